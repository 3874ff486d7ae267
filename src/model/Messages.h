// Numbered messages in the user's language.
#pragma once

#include <string>

namespace vx {

class MessageSink;
struct Workspace;

enum : int { kMsgError = 0, kMsgQuestion = 3 };

// The numbered messages by what they say; ShowError takes the number.
namespace msg {
enum : int {
  NoBitName = 1,
  AssemblerNotFound = 2,
  UnknownError = 3,
  SaveChanges = 4,
  CannotSave = 5,
  NoPath = 6,
  CannotOpen = 7,
  NotVorlixFile = 8,
  WrongPassword = 9,
  EditorNotFound = 10,
  BadClock = 11,
  NumbersOnly = 12,
  Executing = 13,
  InvalidName = 14,
  InputCount = 15,
  OutputCount = 16,
  UnknownOutput = 17,
  UnknownInput = 18,
  NeedsWordVariable = 19,
  ValueRange = 20,
  InvalidValue = 21,
  NoFreeRegister = 22,
  UnknownUpperLimit = 23,
  UnknownLowerLimit = 24,
  WayInputCount = 25,
  WayOutputCount = 26,
  UnknownSelect = 27,
  LengthRange = 28,
  InvalidLengthName = 29,
  MonoFlopLength = 30,
  UnknownError31 = 31,
  UnknownError32 = 32,
  InvalidPeriod = 33,
  TimerLength = 34,
  EditorChanged = 35,
  InputOnlyPin = 36,
  NoSuchPin = 37,
  NoAdc = 38,
  OutOfRom = 39,
  LeavesSheet = 40,
  SimulationStopped = 41,
  LowerAboveUpper = 42,
  ByteRange = 43,
  TableLength = 44,
  IndexBeyondTable = 45,
  NoTable = 46,
  FixedConnection = 47,
  OutputCount1To8 = 48,
  OutputCount0To8 = 49,
  OutputCount0To16 = 50,
  AtOutputs = 51,
  NoUart = 52,
};
}  // namespace msg

// Shows message `number` (1 to 52) in ws.Language with two appended texts.
// Message 2 names the assembler: its text1 stands in place of "mpasmwin.exe";
// message 36 names the pin: its text1 stands in place of "GP3".
// kind 0: error box, result 0; kind 3: question, result 6 Yes, 7 No, 2 Cancel;
// any other kind shows nothing and returns 0.
int ShowError(Workspace& ws, int number, int kind, const std::string& text1 = "",
              const std::string& text2 = "");
// The same through a sink (none: nothing shown) in a language.
int ShowError(MessageSink* sink, int language, int number, int kind, const std::string& text1 = "",
              const std::string& text2 = "");

// The message line of `number` for a language (1, 2, 3), as shown after the
// title; empty for numbers outside 1 to 52.
std::string MessageText(int language, int number);
// Title line: kind 0 "Fehler"/"Error"/"Errore", kind 3 "Hinweis"/"Hint"/"Indicazione".
std::string MessageTitle(int language, int kind);
// What a message says of an entry left empty: "(leer)", "(empty)", "(vuoto)".
std::string EmptyEntryText(int language);
// The whole text ShowError puts in the box (title, blanks, texts, cut to 255).
std::string ComposeMessage(int language, int number, int kind, const std::string& text1,
                           const std::string& text2);

}  // namespace vx
