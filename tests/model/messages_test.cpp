/*
 * Tests the message catalogue and its display path. MessageText looks up a numbered text by
 * language: 1 German, 2 English, 3 Italian, and any other value English. MessageTitle gives a
 * localised title per kind. ComposeMessage joins title, text and two extra strings into one line
 * capped at 255 characters, and ShowError passes that line to the workspace's message sink.
 * Expected accented texts are typed in UTF-8 and narrowed by Ansi, and each ShowError case builds
 * a fresh TestWorkspace and inspects what its recording sink captured.
 */
#include "model/Messages.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/Fakes.h"

namespace vx {
namespace {

// The expected texts below are typed as UTF-8; the program keeps Windows-1252
// bytes. Every character used here lies in Latin-1, where both agree.
std::string Ansi(const std::string& utf8) {
  // Built one byte per character, so the result can be compared directly with the single-byte
  // catalogue strings.
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // Bytes below 0x80 are ASCII and are the same in both encodings.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // A lead byte takes the next byte as its continuation. Its low five bits, shifted up six,
      // are joined with the continuation's low six bits, so "ü" (C3 BC) gives (0x03 << 6) | 0x3C =
      // 0xFC. This only works for characters encoded in two bytes, which covers all of Latin-1.
      const auto c2 = static_cast<unsigned char>(utf8[++i]);
      out += static_cast<char>(((c & 0x1F) << 6) | (c2 & 0x3F));
    }
  }
  return out;
}

// Covers numbers 1 to 52 except 3, 31 and 32, which only the prefix test reaches. Texts are
// compared byte for byte, doubled blanks included.
const std::vector<std::pair<int, std::string>> kEnglish = {
    {1, "1 : no bit-name at object"},
    {2, "2 : assembler (mpasmwin.exe) not found !"},
    {4, "4 : current file not saved ! Save  now ?"},
    {5, "5 : couldn't save file ! write protected ?"},
    {6, "6 : the path doesn't exit !"},
    {7, "7 : the file doesn't exist or is write protected !"},
    {8, "8 : this is no Vorlix file !"},
    {9, "9 : wrong password !"},
    {10, "10 : external editor not found !"},
    {11, "11 : at clock-frequency  !"},
    {12, "12 : only numbers allowed !"},
    {13, "13 : executing"},
    {14, "14 : invalid name !"},
    {15, "15 : number of inputs must between 1 and 16 !"},
    {16, "16 : number of outputs must between 1 and 16 !"},
    {17, "17 : unknown variable at output"},
    {18, "18 : unknown variable at input"},
    {19, "19 : have to be a 16-bit variable"},
    {20, "20 : the value must lie between 0 and 255 or 65535 !"},
    {21, "21 : the value is invalid !"},
    {22, "22 : no free memory bank at"},
    {23, "23 : unknown variable upper limit"},
    {24, "24 : unknown variable bottom limit"},
    {25, "25 : number of inputs must lie between 2 and 8 !"},
    {26, "26 : number of outputs must lie between 2 and 8 !"},
    {27, "27 : unknown variable at Select-input"},
    {28, "28 : Impuls-length <min> <max> -"},
    {29, "29 : the name of the length is invalid !"},
    {30, "30 : the impuls-length not valid - Mono-Flop"},
    {33, "33 : invalid period duration !"},
    {34, "34 : the impuls-length not valid - Timer"},
    {35, "35 : the file in the editor changed. Save ? ->"},
    {36, "36 : the pin GP3 can only be used as input !"},
    {37, "37 : the pin doesn't exist ->"},
    {38, "38 : the source is invalid. The used PIC has no A/D-convert !"},
    {39, "39 : the used PIC is out of memory (ROM) !"},
    {40, "40 : objects will leave working-array - function canceled !"},
    {41, "41 : simulation canceled !"},
    {42, "42 : bottom-limit is greater then upper-limit !"},
    {43, "43 : value less 0 or greater 255 !"},
    {44, "44 : table-length !"},
    {45, "45 : the value at the input exceed table-length ! Call"},
    {46, "46 : no table found ->"},
    {47, "47 : this pin can't change !"},
    {48, "48 : number of outputs must lie between 1 and 8  !"},
    {49, "49 : number of outputs must lie between 0 and 8  !"},
    {50, "50 : number of outputs must lie between 0 and 16  !"},
    {51, "51 : at outputs !"},
    {52, "52 : UART not available at this PIC ->"},
};

// Pairs a message number with its German and Italian texts, both written as UTF-8 and narrowed
// before comparing.
struct FixedText {
  int number;
  const char* german;
  const char* italian;
};

// Mixes plain texts with ones carrying ü, ä, ß, è and ò, so the narrowing and the stored bytes are
// both exercised.
const std::vector<FixedText> kGermanItalian = {
    {1, "1 : keine Bit-Bezeichnung bei Bauteil",
     "1: specificare il bit-name del blocco funzionale"},
    {4, "4 : aktuelle Datei wurde noch nicht gespeichert !  Speichern ?",
     "4 : I dati attuali non sono stati salvati ! Salvare ?"},
    {5, "5 : datei konnte nicht gespeichert werden ! Schreibgeschützt ?",
     "5 : I dati non possono essere salvati ! write protected ?"},
    {6, "6 : der angegebene Pfad existiert nicht !", "6 : Il percorso è inesistente....  exit !"},
    {7, "7 : die angegebene Datei existiert nicht oder ist schreibgeschützt !",
     "7 : Impossibile trovare il file , oppure il file è protetto!"},
    {8, "8 : dieses ist keine Vorlix Datei !", "8 : I dati non sono in formato Vorlix !"},
    {9, "9 : das eingegebene Passwort ist falsch !", "9 : la password non è corretta !"},
    {11, "11 : bei Taktfrequenz !", "11 : alla frequenza di clock !"},
    {14, "14 : ungültiger Name !", "14 : Il nome non è valido !"},
    {22, "22 : keine Speicherbank mehr frei bei", "22 : banco memoria esaurito"},
    {35, "35 : soll die Datei im Editor gespeichert werden ? ->",
     "35 : Editor:  dati sono stati cambiati. Salvare ?"},
    {40, "40 : Objekte würden den Arbeitsbereich verlassen - Funktion abgebrochen !",
     "40 : objects will leave working-array - funzione cancellata !"},
    {41, "41 : Simulation abgebrochen !", "41 : Simulazione non valida: abortita !"},
    {47, "47 : dieser Anschluß kann nicht verändert werden !",
     "47 : Gestione pin : questo pin non si può cambiare !"},
    {52, "52 : UART bei diesem PIC nicht verfügbar ->",
     "52 : Gestione UART : questo PIC non dispone di UART"},
};

TEST(MessageTexts, EnglishTextsAreExact) {
  for (const auto& [number, text] : kEnglish)
    EXPECT_EQ(MessageText(2, number), text) << "message " << number;
}

TEST(MessageTexts, FixedGermanAndItalianTextsAreExact) {
  for (const auto& t : kGermanItalian) {
    // Language 1 is German and language 3 is Italian; English is covered by the test above.
    EXPECT_EQ(MessageText(1, t.number), Ansi(t.german)) << "message " << t.number;
    EXPECT_EQ(MessageText(3, t.number), Ansi(t.italian)) << "message " << t.number;
  }
}

TEST(MessageTexts, AccentsAreSingleAnsiBytes) {
  // Spells the expected bytes out directly, so this test does not depend on Ansi: ü is 0xFC, ß
  // 0xDF, ä 0xE4, è 0xE8 and ò 0xF2.
  EXPECT_EQ(MessageText(1, 14),
            "14 : ung\xFC"
            "ltiger Name !");
  EXPECT_EQ(MessageText(1, 47),
            "47 : dieser Anschlu\xDF kann nicht ver\xE4"
            "ndert werden !");
  EXPECT_EQ(MessageText(3, 9), "9 : la password non \xE8 corretta !");
  EXPECT_EQ(MessageText(3, 47), "47 : Gestione pin : questo pin non si pu\xF2 cambiare !");
  // Message 15 is not in the fixed table; it checks an ä and a ß within one German text.
  EXPECT_EQ(MessageText(1, 15),
            "15 : Anzahl der Eing\xE4"
            "nge mu\xDF zwischen 1 und 16 liegen !");
  // A German text with no accents must pass through unchanged.
  EXPECT_EQ(MessageText(1, 18), "18 : unbekannte Variable am Eingang");
}

TEST(MessageTexts, EveryMessageExistsInEveryLanguageWithItsNumber) {
  for (int language = 1; language <= 3; ++language) {
    for (int number = 1; number <= 52; ++number) {
      const std::string text = MessageText(language, number);
      const std::string prefix = std::to_string(number) +
                                 (language == 3 && number == 1 ? ": " : " : ");
      // ASSERT rather than EXPECT, so substr below never runs on a text shorter than its prefix;
      // it also demands some text after the number.
      ASSERT_GT(text.size(), prefix.size()) << language << "/" << number;
      EXPECT_EQ(text.substr(0, prefix.size()), prefix) << language << "/" << number;
    }
  }
}

TEST(MessageTexts, NumbersOutsideTheRangeHaveNoText) {
  // 0 and 53 sit just outside the catalogue's 1 to 52 range; -1 and 255 probe further out.
  for (int number : {-1, 0, 53, 255}) EXPECT_EQ(MessageText(2, number), "") << number;
}

TEST(MessageTexts, UnknownLanguageReadsEnglish) {
  for (int language : {0, 4, 255, -1}) {
    // Language is a uint8_t in the workspace, but MessageText takes these values directly and
    // falls back to English for all of them.
    EXPECT_EQ(MessageText(language, 14), "14 : invalid name !") << language;
    EXPECT_EQ(MessageTitle(language, kMsgError), "Error") << language;
    EXPECT_EQ(MessageTitle(language, kMsgQuestion), "Hint") << language;
  }
}

TEST(MessageTexts, Titles) {
  EXPECT_EQ(MessageTitle(1, kMsgError), "Fehler");
  EXPECT_EQ(MessageTitle(2, kMsgError), "Error");
  EXPECT_EQ(MessageTitle(3, kMsgError), "Errore");
  EXPECT_EQ(MessageTitle(1, kMsgQuestion), "Hinweis");
  EXPECT_EQ(MessageTitle(2, kMsgQuestion), "Hint");
  EXPECT_EQ(MessageTitle(3, kMsgQuestion), "Indicazione");
}

TEST(ComposeMessage, TitleMessageAndTextsJoinedByBlanks) {
  // Title, blank, message, blank, first text, blank, second text: "Error" + " " + "18 : unknown
  // variable at input" + " " + "LG1" + " " + "!".
  EXPECT_EQ(ComposeMessage(2, 18, kMsgError, "LG1", "!"),
            "Error 18 : unknown variable at input LG1 !");
  // Empty texts still bring their separating blanks, so the line ends in two blanks.
  EXPECT_EQ(ComposeMessage(3, 41, kMsgError, "", ""),
            "Errore 41 : Simulazione non valida: abortita !  ");
  // An empty first text leaves two blanks between the message and the second text.
  EXPECT_EQ(ComposeMessage(2, 13, kMsgError, "", "C:\\TOOLS\\X.EXE"),
            "Error 13 : executing  C:\\TOOLS\\X.EXE");
}

TEST(ComposeMessage, CutAt255Characters) {
  const std::string longText(300, 'A');
  const std::string shown = ComposeMessage(2, 1, kMsgError, "LG1", longText);
  // The head is 36 characters, so only 219 of the 300 'A's survive.
  ASSERT_EQ(shown.size(), 255u);
  const std::string head = "Error 1 : no bit-name at object LG1 ";
  EXPECT_EQ(shown.substr(0, head.size()), head);
  EXPECT_EQ(shown.substr(head.size()), std::string(255 - head.size(), 'A'));

  // Exactly 255 stays whole.
  const std::string fit(255 - head.size(), 'B');
  // 219 'B's make the line exactly 255 characters, and no character is dropped.
  EXPECT_EQ(ComposeMessage(2, 1, kMsgError, "LG1", fit), head + fit);
}

TEST(ComposeMessage, OtherKindsComposeNothing) {
  // Only the error and question kinds have titles; any other kind yields an empty line and an
  // empty title.
  EXPECT_EQ(ComposeMessage(2, 14, 1, "A", "B"), "");
  EXPECT_EQ(MessageTitle(2, 2), "");
}

TEST(ShowError, GermanErrorWithEmptyTexts) {
  test::TestWorkspace t;
  t.ws.Language = 1;
  // The text uses the German title "Fehler", yet the caption stays English.
  EXPECT_EQ(ShowError(t.ws, 14, kMsgError, "", ""), 0);
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_EQ(t.sink.shown[0].caption, "Error");
  EXPECT_EQ(t.sink.shown[0].kind, kMsgError);
  // Title, blank, message line, then the blanks of the two empty texts.
  EXPECT_EQ(t.sink.shown[0].text,
            "Fehler 14 : ung\xFC"
            "ltiger Name !  ");
}

TEST(ShowError, CaptionIsEnglishInEveryLanguage) {
  for (int language = 1; language <= 3; ++language) {
    test::TestWorkspace t;
    t.ws.Language = static_cast<std::uint8_t>(language);
    // Omitted texts behave like empty strings, as the trailing two blanks at the end of this file
    // show.
    ShowError(t.ws, 41, kMsgError);
    ShowError(t.ws, 4, kMsgQuestion);
    ASSERT_EQ(t.sink.shown.size(), 2u);
    EXPECT_EQ(t.sink.shown[0].caption, "Error");
    EXPECT_EQ(t.sink.shown[1].caption, "Message");
  }
}

TEST(ShowError, EnglishQuestionReturnsTheAnswer) {
  for (int answer : {kAnswerYes, kAnswerNo, kAnswerCancel}) {
    test::TestWorkspace t;
    t.ws.Language = 2;
    t.sink.answer = answer;
    // For questions the sink's answer is returned unchanged when it is Yes, No or Cancel.
    EXPECT_EQ(ShowError(t.ws, 4, kMsgQuestion, "", ""), answer);
    ASSERT_EQ(t.sink.shown.size(), 1u);
    EXPECT_EQ(t.sink.shown[0].caption, "Message");
    EXPECT_EQ(t.sink.shown[0].kind, kMsgQuestion);
    EXPECT_EQ(t.sink.shown[0].text, "Hint 4 : current file not saved ! Save  now ?  ");
  }
}

TEST(ShowError, QuestionWithAppendedFileName) {
  test::TestWorkspace t;
  t.ws.Language = 1;
  t.sink.answer = kAnswerNo;
  // Only the first text is given; the defaulted second one leaves a single trailing blank.
  EXPECT_EQ(ShowError(t.ws, 35, kMsgQuestion, "C:\\PROJ\\MAIN.INC"), kAnswerNo);
  EXPECT_EQ(t.sink.shown.at(0).text,
            "Hinweis 35 : soll die Datei im Editor gespeichert werden ? -> C:\\PROJ\\MAIN.INC ");
}

TEST(ShowError, LongTextsAreCutAt255) {
  test::TestWorkspace t;
  // 200 + 200 characters plus title and message far exceed the cap, so the shown text is cut to
  // 255.
  ShowError(t.ws, 17, kMsgError, std::string(200, 'N'), std::string(200, '!'));
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_EQ(t.sink.shown[0].text.size(), 255u);
}

TEST(ShowError, OtherKindsShowNothing) {
  test::TestWorkspace t;
  // Unrecognised kinds return 0 and never reach the sink.
  for (int kind : {1, 2, 4, 5, 255, -1}) EXPECT_EQ(ShowError(t.ws, 14, kind, "A", "B"), 0) << kind;
  EXPECT_TRUE(t.sink.shown.empty());
}

TEST(ShowError, WithoutSinkNothingIsShown) {
  test::TestWorkspace t;
  // With no sink, an error still returns 0 and a question returns Cancel, so callers treat a
  // missing display as declined.
  t.ws.seams.messages = nullptr;
  EXPECT_EQ(ShowError(t.ws, 14, kMsgError), 0);
  EXPECT_EQ(ShowError(t.ws, 4, kMsgQuestion), kAnswerCancel);
  EXPECT_TRUE(t.sink.shown.empty());
}

TEST(ShowError, UnknownLanguageShowsEnglish) {
  test::TestWorkspace t;
  t.ws.Language = 0;
  ShowError(t.ws, 41, kMsgError);
  EXPECT_EQ(t.sink.shown.at(0).text, "Error 41 : simulation canceled !  ");
}

// A box that reports something other than the three buttons (closed by the
// window manager, say) counts as Cancel; an error box always gives 0.
class OddSink : public MessageSink {
public:
  int showMessage(const std::string&, const std::string&, int) override { return 1; }
};

TEST(ShowError, OddAnswersAreNormalised) {
  test::TestWorkspace t;
  OddSink odd;
  // Errors return 0 whatever the sink reports; a question's unexpected answer becomes Cancel.
  t.ws.seams.messages = &odd;
  EXPECT_EQ(ShowError(t.ws, 4, kMsgQuestion), kAnswerCancel);
  EXPECT_EQ(ShowError(t.ws, 14, kMsgError), 0);
}

}  // namespace
}  // namespace vx
