// Numbered messages in the user's language.
#pragma once

#include <string>

namespace vx {

struct Workspace;

enum : int { kMsgError = 0, kMsgQuestion = 3 };

// Shows message `number` (1 to 52) in ws.Language with two appended texts.
// Message 2 names the assembler: its text1 stands in place of "mpasmwin.exe".
// kind 0: error box, result 0; kind 3: question, result 6 Yes, 7 No, 2 Cancel;
// any other kind shows nothing and returns 0.
int ShowError(Workspace& ws, int number, int kind, const std::string& text1 = "",
              const std::string& text2 = "");

// The message line of `number` for a language (1, 2, 3), as shown after the
// title; empty for numbers outside 1 to 52.
std::string MessageText(int language, int number);
// Title line: kind 0 "Fehler"/"Error"/"Errore", kind 3 "Hinweis"/"Hint"/"Indicazione".
std::string MessageTitle(int language, int kind);
// The whole text ShowError puts in the box (title, blanks, texts, cut to 255).
std::string ComposeMessage(int language, int number, int kind, const std::string& text1,
                           const std::string& text2);

}  // namespace vx
