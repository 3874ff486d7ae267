// The LCD module and output element without a chip: escapes, the form's
// corrections, the simulated display, records, the simulation and the lines
// the translation writes where they carry a rule.
#include <gtest/gtest.h>

#include "blocks/BlockKit.h"
#include "blocks/LCDBase.h"
#include "blocks/LCDText.h"
#include "blocks/LcdScreen.h"
#include "codegen/Translate.h"
#include "devices/Registers.h"
#include "model/ProjectFile.h"
#include "model/Simulation.h"
#include "model/Variables.h"
#include "support/Differential.h"
#include "support/Vars.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Place;
using test::Vars;
using Strings = std::vector<std::string>;

// Substring test for the generated-source checks; an empty part would always match, so every call
// passes a non-empty fragment.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// ------------------------------------------------------------------ escapes

TEST(LcdEscapes, CodesPreviewAndRefusals) {
  // Each case gives the entered text, the character codes it stands for, the preview the form
  // shows and the escape that is refused.
  struct Case {
    const char* text;
    std::vector<int> codes;
    const char* shown;
    const char* bad;  // "" when accepted
  };
  // Worked: in "Temp #223,o#C" the escape between the two '#' gives code 223, and the 'o' after
  // the comma is its preview; "##" is a literal '#'; an escape without a comma previews as '#'.
  // Code 0, codes from 256 up and a non-number, which reads as 0, are refused, and the refused
  // escape's own text is what BadLcdEscape returns.
  const Case cases[] = {
      {"Temp #223,o#C", {84, 101, 109, 112, 32, 223, 67}, "Temp oC", ""},
      {"##", {35}, "#", ""},
      {"a#65#b", {97, 65, 98}, "a#b", ""},
      {"#0#", {0}, "#", "#0#"},
      {"#256#", {256}, "#", "#256#"},
      {"x#300#", {120, 300}, "x#", "#300#"},
      {"#AB#", {0}, "#", "#AB#"},
      {"#65,", {65}, "#", ""},   // trailing comma: nothing read past the end
      {"#65,A", {65}, "A", ""},  // unterminated: ends at the text's end
      {"#65,A#Z", {65, 90}, "AZ", ""},
  };
  // All three readers run on the same text, so codes, preview and refusal must agree for every
  // case.
  for (const Case& c : cases) {
    EXPECT_EQ(LcdTextCodes(c.text), c.codes) << c.text;
    EXPECT_EQ(LcdExpandText(c.text), c.shown) << c.text;
    const auto bad = BadLcdEscape(c.text);
    EXPECT_EQ(bad.value_or(""), c.bad) << c.text;
  }
  // Control codes such as 9 and 13 go into a comment as an escape, while printable codes, 223
  // included, go out as their raw byte.
  EXPECT_EQ(LcdCommentChar(9), "#9");
  EXPECT_EQ(LcdCommentChar(13), "#13");
  EXPECT_EQ(LcdCommentChar(65), "A");
  EXPECT_EQ(LcdCommentChar(223), "\xDF");
}

TEST(LcdDigits, FormCorrectionsAndClamps) {
  struct Entry {
    const char* typed;
    int kind;
    const char* shown;
  };
  // Kind 1 keeps to 1..5 and kind 3 to 1..16. A non-number becomes 3, an empty entry stays empty,
  // and kind 2 keeps 9 as typed.
  for (const Entry& e : {Entry{"", 1, ""}, Entry{"x", 1, "3"}, Entry{"0", 1, "1"},
                         Entry{"-4", 3, "1"}, Entry{"9", 1, "5"}, Entry{"5", 1, "5"},
                         Entry{"17", 3, "16"}, Entry{"12", 3, "12"}, Entry{"9", 2, "9"}})
    EXPECT_EQ(CorrectLcdDigitsEntry(e.typed, e.kind), e.shown) << e.typed << " kind " << e.kind;
  // The flag raises the ceiling from 3 to 5 digits for decimal and from 8 to 16 for binary; a
  // count of 0 is raised to 1.
  EXPECT_EQ(ClampLcdDigits(TLCDText::kDecimal, false, 5), 3);
  EXPECT_EQ(ClampLcdDigits(TLCDText::kDecimal, true, 9), 5);
  EXPECT_EQ(ClampLcdDigits(TLCDText::kBinary, false, 15), 8);
  EXPECT_EQ(ClampLcdDigits(TLCDText::kBinary, true, 16), 16);
  EXPECT_EQ(ClampLcdDigits(TLCDText::kDecimal, true, 0), 1);
}

// ---------------------------------------------------------- the display

TEST(LcdScreenModel, WritesAreClippedToTheCells) {
  LcdScreen s;
  int repaints = 0;
  // Repaint counts accepted writes, so rejected writes and ClearLCD can be told apart from real
  // ones.
  s.Repaint = [&] { ++repaints; };
  // Each row starts as 255 spaces.
  EXPECT_EQ(s.text(0), std::string(255, ' '));
  s.WriteLCD(128, 0, "AB");
  EXPECT_EQ(s.text(0).substr(128, 2), "AB");
  EXPECT_EQ(repaints, 1);
  // Column 128 is accepted as a start, but 129, a negative column and rows outside 0..3 are
  // dropped without a repaint.
  for (auto [x, y] : {std::pair{129, 0}, std::pair{-1, 0}, std::pair{0, 4}, std::pair{0, -1}})
    s.WriteLCD(x, y, "Z");
  EXPECT_EQ(repaints, 1);
  EXPECT_EQ(s.text(0).find('Z'), std::string::npos);
  // Text running past the row is cut at the row's end: from column 100 only 155 of the 200
  // characters fit.
  s.WriteLCD(100, 3, std::string(200, 'q'));
  EXPECT_EQ(s.text(3), std::string(100, ' ') + std::string(155, 'q'));
  // An empty text at a valid place still counts as a write and repaints.
  s.WriteLCD(0, 1, "");
  EXPECT_EQ(repaints, 3);
  // Clearing blanks every row but does not call Repaint.
  s.ClearLCD();
  EXPECT_EQ(repaints, 3);
  EXPECT_EQ(s.text(3), std::string(255, ' '));
  EXPECT_EQ(s.visible(1, 20), std::string(20, ' '));
  // A row outside the display reads as an empty string.
  EXPECT_EQ(s.text(7), "");
}

// ------------------------------------------------------------ the module

TEST(LcdModuleForm, EntriesStoredAsTheFormGivesThem) {
  struct Case {
    const char* rows;
    const char* chars;
    int wantRows;
    int wantChars;
  };
  // Worked values: rows "1" stays 1 and "0" stays 0, while "2", "7" and an empty entry each give
  // 4; chars "16" and "20" are kept and "x" gives 20.
  for (const Case& c : {Case{"7", "16", 4, 16}, Case{"0", "20", 0, 20}, Case{"2", "x", 4, 20},
                        Case{"", "20", 4, 20}, Case{"1", "16", 1, 16}}) {
    LCDBaseDialogData d;
    // An empty name is replaced by LB, and the port and enable pin come back upper-cased.
    d.name = "";
    d.rows = c.rows;
    d.chars = c.chars;
    d.port = "rb";
    d.enable = "ra.2";
    d.delay = 1;
    const LCDBaseEntries e = AcceptLCDBaseEntries(d);
    EXPECT_EQ(e.rows, c.wantRows) << c.rows;
    EXPECT_EQ(e.chars, c.wantChars) << c.chars;
    EXPECT_EQ(e.name, "LB");
    EXPECT_EQ(e.port, "RB");
    EXPECT_EQ(e.enable, "RA.2");
    EXPECT_EQ(e.delay, 1);
  }
}

TEST(LcdRecords, BothElementsRoundTripWithASignedWindowPlace) {
  BlockWorkspace t;
  auto* m = Place<TLCDBase>(t.ws, 100, 100);
  m->Rows = 2;
  m->CharsPerLine = 16;
  m->DelayFactor = 2;
  m->EnablePin = "RA.3";
  m->PortName = "RC";
  // A negative window place must come back unchanged from the record.
  m->WindowLeft = -100;
  m->WindowTop = 300;
  auto* o = Place<TLCDText>(t.ws, 300, 100);
  o->ModuleName = m->Name;
  o->DisplayKind = TLCDText::kBinary;
  o->LcdText = "Temp #223,o#C";
  o->XVariable = "COL";
  o->YNumber = 1;
  o->LeadingZeros = 1;
  o->FixedLength = 1;
  o->DigitCount = 12;
  o->CF.Name = "RA.0";
  o->CF.Inverted = 1;
  o->VAL.Name = "VALUE";
  // Renumbering runs before writing, and the output's ModuleName reads back as LB1.
  RenumberBauteile(t.ws);
  const std::string bytes = SerializeProject(t.ws);

  BlockWorkspace other;
  // The fresh workspace gets the module first and the output second, so the casts below rely on
  // that order.
  ASSERT_EQ(ParseProject(other.ws, bytes, "T.PIC"), OpenResult::Ok);
  ASSERT_EQ(other.ws.doc.Bauteile.size(), 2u);
  auto* m2 = static_cast<TLCDBase*>(other.ws.doc.Bauteile.at(0));
  auto* o2 = static_cast<TLCDText*>(other.ws.doc.Bauteile.at(1));
  EXPECT_EQ(m2->Rows, 2);
  EXPECT_EQ(m2->CharsPerLine, 16);
  EXPECT_EQ(m2->DelayFactor, 2);
  EXPECT_EQ(m2->EnablePin, "RA.3");
  EXPECT_EQ(m2->PortName, "RC");
  EXPECT_EQ(m2->WindowLeft, -100);
  EXPECT_EQ(m2->WindowTop, 300);
  EXPECT_EQ(o2->ModuleName, "LB1");
  EXPECT_EQ(o2->DisplayKind, TLCDText::kBinary);
  EXPECT_EQ(o2->LcdText, "Temp #223,o#C");
  EXPECT_EQ(o2->XVariable, "COL");
  EXPECT_EQ(o2->YNumber, 1);
  EXPECT_EQ(o2->LeadingZeros, 1);
  EXPECT_EQ(o2->FixedLength, 1);
  EXPECT_EQ(o2->DigitCount, 12);
  EXPECT_EQ(o2->CF.Name, "RA.0");
  EXPECT_EQ(o2->CF.Inverted, 1);
  EXPECT_EQ(o2->VAL.Name, "VALUE");

  // The module's record: base, 3 bytes, two texts, 5 bytes, 251 zeros; a
  // stale digit count from a file is brought into its kind's range.
  std::string damaged = bytes;
  // 0x0D is 13, the length of the 13-character text before it, so the text ends 14 bytes after
  // this length byte.
  const std::size_t at = damaged.find(std::string("\x0DTemp #223,o#C"));
  ASSERT_NE(at, std::string::npos);
  // The fixed-length flag is at at+14 and the digit count at at+15; 40 is outside the binary
  // kind's range and reads back as 16.
  damaged[at + 14 + 1] = 40;  // DigitCount after the fixed-length flag
  BlockWorkspace third;
  ASSERT_EQ(ParseProject(third.ws, damaged, "T.PIC"), OpenResult::Ok);
  EXPECT_EQ(static_cast<TLCDText*>(third.ws.doc.Bauteile.at(1))->DigitCount, 16);
}

// ---------------------------------------------------------- simulation

TEST(LcdSimulation, OutputsWriteTheModulesDisplayOnTheirEdge) {
  // The host checks the caption and moves the window to 77; after switching off, the module's
  // WindowLeft holds 77, so the window's place is taken back when it closes.
  struct Windows : LcdWindowHost {
    void openLcdWindow(LcdScreen& s) override {
      ++opened;
      EXPECT_EQ(s.Caption, "LCD-Modul-LB1");
      s.Left = 77;
    }
    void closeLcdWindow(LcdScreen&) override { ++closed; }
    int opened = 0;
    int closed = 0;
  } windows;
  BlockWorkspace t;
  test::ChooseDevice(t.ws, 19);
  t.ws.doc.Bauteile.append(std::make_unique<Vars>(t.ws, Strings{"V8", "VW", "VW_HI", "COL"}));
  auto* m = Place<TLCDBase>(t.ws, 100, 100);
  t.ws.seams.lcd = &windows;
  struct Out {
    std::uint8_t kind;
    const char* val;
    int x, y;
    std::uint8_t zeros, fixed, digits;
    const char* text;
  };
  // Unless the fixed-length flag is set, the width comes from the value rather than the digit
  // count: 3 for V8 in decimal, 5 for VW in decimal, 8 for V8 in binary, 4 for VW in hex.
  const Out outs[] = {
      {TLCDText::kText, "", 0, 0, 0, 0, 3, "Temp #223,o#C"},
      {TLCDText::kDecimal, "V8", 0, 1, 0, 0, 3, ""},   // "  7"
      {TLCDText::kDecimal, "V8", 4, 1, 0, 1, 2, ""},   // " 7"
      {TLCDText::kBinary, "V8", 8, 1, 0, 0, 3, ""},    // "     111"
      {TLCDText::kHex, "VW", 0, 2, 0, 0, 3, ""},       // "00FF"
      {TLCDText::kDecimal, "VW", 5, 2, 1, 0, 3, ""},   // "00255"
      {TLCDText::kDecimal, "V8", 11, 2, 0, 1, 5, ""},  // clamped to 3: "  7"
      {TLCDText::kText, "", 0, 3, 0, 0, 3, "Col"},
  };
  std::vector<TLCDText*> els;
  for (const Out& o : outs) {
    auto* e = Place<TLCDText>(t.ws, 300, 100);
    e->ModuleName = "LB1";
    e->DisplayKind = o.kind;
    e->VAL.Name = o.val;
    e->XNumber = static_cast<std::uint8_t>(o.x);
    e->YNumber = static_cast<std::uint8_t>(o.y);
    e->LeadingZeros = o.zeros;
    e->FixedLength = o.fixed;
    e->DigitCount = o.digits;
    e->LcdText = o.text;
    els.push_back(e);
  }
  // The last output takes its column from COL, set to 12 below, so "Col" lands at column 12 of row
  // 3 although XNumber is 0.
  els.back()->XVariable = "COL";
  RecalculateProject(t.ws, false);
  NullCanvas none;
  const std::vector<SimPage> pages = {{0, &none, 0, 0}};
  // Switching on opens one window for the one module and gives it a display that the outputs write
  // to.
  SimulationSwitchOn(t.ws);
  ASSERT_EQ(windows.opened, 1);
  ASSERT_TRUE(m->Display);
  *FindLastByteVar(t.ws, "V8") = 7;
  *FindLastByteVar(t.ws, "VW") = 255;
  *FindLastByteVar(t.ws, "COL") = 12;
  // With every trigger low nothing is written: a write needs the trigger to rise between ticks.
  ASSERT_EQ(SimulationTick(t.ws, pages), SimTickResult::Stepped);
  EXPECT_EQ(m->Display->visible(0, 20), std::string(20, ' '));
  for (TLCDText* e : els) e->CF.Selected = 1;
  ASSERT_EQ(SimulationTick(t.ws, pages), SimTickResult::Stepped);
  EXPECT_EQ(m->Display->visible(0, 20), "Temp oC             ");
  EXPECT_EQ(m->Display->visible(1, 20), "  7  7       111    ");
  EXPECT_EQ(m->Display->visible(2, 20), "00FF 00255   7      ");
  EXPECT_EQ(m->Display->visible(3, 20), "            Col     ");
  // Held high: nothing more; an empty text clears the display.
  els[0]->LcdText = "";
  // The trigger is still high, so the emptied text writes nothing and row 3 still shows Col.
  ASSERT_EQ(SimulationTick(t.ws, pages), SimTickResult::Stepped);
  EXPECT_EQ(m->Display->visible(3, 20), "            Col     ");
  // Taking the trigger low and then high again makes a new edge, and the empty text now blanks the
  // display.
  els[0]->CF.Selected = 0;
  ASSERT_EQ(SimulationTick(t.ws, pages), SimTickResult::Stepped);
  els[0]->CF.Selected = 1;
  ASSERT_EQ(SimulationTick(t.ws, pages), SimTickResult::Stepped);
  EXPECT_EQ(m->Display->visible(3, 20), std::string(20, ' '));
  // Switching off closes the one window and drops the display from the module and from every
  // output.
  SimulationSwitchOff(t.ws);
  EXPECT_EQ(windows.closed, 1);
  EXPECT_EQ(m->WindowLeft, 77);
  EXPECT_FALSE(m->Display);
  EXPECT_FALSE(els[0]->Display);
  // Stopping again, with no window open, is harmless.
  m->SimStop();
  // The count stays at 1, so a second stop does not close again.
  EXPECT_EQ(windows.closed, 1);
}

TEST(LcdSimulation, InvertedTriggerFiresWhenThePinFalls) {
  BlockWorkspace t;
  Place<TLCDBase>(t.ws, 100, 100);
  auto* e = Place<TLCDText>(t.ws, 300, 100);
  // With Inverted set, the output acts when the pin falls; Selected holds the pin level.
  e->CF.Inverted = 1;
  e->LcdText = "X";
  RecalculateProject(t.ws, false);
  NullCanvas none;
  const std::vector<SimPage> pages = {{0, &none, 0, 0}};
  SimulationSwitchOn(t.ws);
  e->CF.Selected = 0;  // pin low: level 1 since the start, no edge
  ASSERT_EQ(SimulationTick(t.ws, pages), SimTickResult::Stepped);
  ASSERT_TRUE(e->Display);
  EXPECT_EQ(e->Display->visible(0, 1), " ");
  // Pin high gives an inverted level of 0, so nothing is written yet.
  e->CF.Selected = 1;
  ASSERT_EQ(SimulationTick(t.ws, pages), SimTickResult::Stepped);
  e->CF.Selected = 0;
  // The pin falls, the inverted level rises, and "X" is written at column 0 of row 0 of the shared
  // display.
  ASSERT_EQ(SimulationTick(t.ws, pages), SimTickResult::Stepped);
  EXPECT_EQ(e->Display->visible(0, 1), "X");
  SimulationSwitchOff(t.ws);
}

// ------------------------------------------------------ generated lines

struct Plan {
  // Plan builds a workspace with a device, four declared variables, one module of the given size
  // and one output triggered by RA.0; tests change fields before calling Source.
  BlockWorkspace t;
  TLCDBase* module = nullptr;
  TLCDText* out = nullptr;
  Plan(int device, int rows, int chars) {
    test::ChooseDevice(t.ws, device);
    t.ws.doc.Bauteile.append(std::make_unique<Vars>(t.ws, Strings{"COL", "V8", "VW", "VW_HI"}));
    module = Place<TLCDBase>(t.ws, 100, 100);
    module->Rows = static_cast<std::uint8_t>(rows);
    module->CharsPerLine = static_cast<std::uint8_t>(chars);
    out = Place<TLCDText>(t.ws, 300, 100);
    out->CF.Name = "RA.0";
  }
  // Recalculating first brings changes made after construction into the translation, which must
  // end written.
  std::string Source() {
    RecalculateProject(t.ws, false);
    const Translation tr = GenerateSource(t.ws);
    EXPECT_EQ(tr.status, TranslateStatus::Written);
    return tr.text;
  }
};

TEST(LcdCode, OneRowModulesSplitTheColumnByTheirOwnLength) {
  {
    // Worked: a one-row module of 16 with column 10 is expected to load 2 into SYS_TMP1 and 1 into
    // SYS_TMP2, that is 10 = 8 + 2, half 1.
    Plan p(19, 1, 16);
    p.out->XNumber = 10;
    const std::string s = p.Source();
    EXPECT_TRUE(Has(s, "\tMOVLW 2\r\n\tMOVWF SYS_TMP1")) << s;
    EXPECT_TRUE(Has(s, "\tMOVLW 1\r\n\tMOVWF SYS_TMP2"));
    EXPECT_TRUE(Has(s, "\tMOVLW 9\r\n"));  // the half-line switch in WRITECHAR
  }
  {
    // With 20 characters a variable column is compared with 10, and no ANDLW 9 appears.
    Plan p(19, 1, 20);
    p.out->XVariable = "COL";
    const std::string s = p.Source();
    EXPECT_TRUE(Has(s, "\tMOVLW 10\r\n")) << s;
    EXPECT_FALSE(Has(s, "ANDLW 9"));
  }
  {
    // Column 3 on a one-character line is reported with message 21.
    Plan p(19, 1, 1);
    p.out->XNumber = 3;
    p.Source();
    ASSERT_FALSE(p.t.sink.shown.empty());
    EXPECT_TRUE(Has(p.t.sink.shown.front().text, "21 :"));
  }
}

TEST(LcdCode, TableCommentsNeverCarryControlCharacters) {
  Plan p(19, 2, 16);
  // Code 9 is a tab, so its table comment must read "#9" and no raw tab may follow "; ".
  p.out->LcdText = "A#9#B";
  const std::string s = p.Source();
  EXPECT_TRUE(Has(s, "RETLW 9\t; #9\r\n")) << s;
  // The table ends in RETLW 0, marked as the end.
  EXPECT_TRUE(Has(s, "RETLW 0\t; end"));
  EXPECT_FALSE(Has(s, "\t\t; \t"));
}

TEST(LcdCode, WriteStrGivesPclathBackAndWaitsFollowTheClock) {
  for (int delay : {0, 1, 2}) {
    Plan p(19, 2, 16);
    p.module->DelayFactor = static_cast<std::uint8_t>(delay);
    const std::string s = p.Source();
    // For every delay factor PCLATH is restored after WRITESTR and the power-on wait loads 27.
    EXPECT_TRUE(Has(s, "\tMOVWF PCLATH\t; PCLATH back")) << delay;
    // The power-on wait is the same count of 256-pass waits for every factor.
    EXPECT_TRUE(Has(s, "\tMOVLW 27\t; power-on wait")) << s;
  }
}

TEST(LcdCode, TwelveBitBinaryWithBlanksHasNoAddlw) {
  // For device 40 a binary output is expected with no ADDLW, no SUBLW and no WRITESTR.
  Plan p(40, 2, 16);
  p.out->DisplayKind = TLCDText::kBinary;
  p.out->VAL.Name = "V8";
  const std::string s = p.Source();
  EXPECT_FALSE(Has(s, "ADDLW")) << s;
  EXPECT_FALSE(Has(s, "SUBLW"));
  EXPECT_FALSE(Has(s, "WRITESTR"));
}

TEST(LcdCode, TwelveBitOneRowDecimalIsReported) {
  // On the same device a decimal output on a one-row module is reported, naming the module and its
  // 1 x 16 size.
  Plan p(40, 1, 16);
  p.out->DisplayKind = TLCDText::kDecimal;
  p.out->VAL.Name = "V8";
  p.Source();
  ASSERT_FALSE(p.t.sink.shown.empty());
  EXPECT_TRUE(Has(p.t.sink.shown.front().text, "LB1 1 x 16"));
}

TEST(LcdCode, NumericValueIsALiteralAndAnUnknownOneIsReported) {
  {
    Plan p(19, 2, 16);
    p.out->DisplayKind = TLCDText::kDecimal;
    // "$1F" is read as the number 31 and loaded as a literal, with no message.
    p.out->VAL.Name = "$1F";
    const std::string s = p.Source();
    EXPECT_TRUE(Has(s, "\tMOVLW LOW 31\r\n")) << s;
    EXPECT_TRUE(p.t.sink.shown.empty());
  }
  {
    Plan p(19, 2, 16);
    p.out->DisplayKind = TLCDText::kHex;
    // A name that is neither a number nor a variable is reported with message 18.
    p.out->VAL.Name = "NOPE";
    p.Source();
    ASSERT_FALSE(p.t.sink.shown.empty());
    EXPECT_TRUE(Has(p.t.sink.shown.front().text, "18 :"));
  }
}

TEST(LcdCode, DelayCountFromTheClock) {
  BlockWorkspace t;
  auto* m = Place<TLCDBase>(t.ws, 100, 100);
  struct Case {
    double hz;
    int k;
  };
  // 37 us need 2^K passes of three cycles: 4 MHz takes 16 passes.
  for (const Case c : {Case{1e6, 3}, Case{4e6, 4}, Case{8e6, 5}, Case{10e6, 6}, Case{20e6, 7}})
    EXPECT_EQ(m->LCDDelayCount(c.hz), c.k) << c.hz;
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// Casts the data each scripted dialog receives to the LCD text form; the scripts rely on Edit
// showing that form.
LCDTextDialogData& TextForm(DialogData& d) { return static_cast<LCDTextDialogData&>(d); }

TEST(LcdTextEdit, BadEscapeIsRefusedAndOkClampsTheDigitCount) {
  BlockWorkspace t;
  auto* m = Place<TLCDBase>(t.ws, 100, 100);
  m->Rows = 2;
  m->CharsPerLine = 16;
  auto* e = Place<TLCDText>(t.ws, 300, 100);
  e->DigitCount = 12;
  // A refused escape shows message 21, puts the stored text back and asks
  // again; Cancel then keeps everything.
  t.dialogs.script.push_back([](DialogData& d) {
    // The form offers each module by name with its line length, here LB1 with 16.
    EXPECT_EQ(TextForm(d).modules, Strings{"LB1"});
    EXPECT_EQ(TextForm(d).moduleChars, std::vector<int>{16});
    TextForm(d).text = "T #300#";
    return true;
  });
  t.dialogs.script.push_back([](DialogData& d) {
    // The second showing carries the stored default text, not the refused entry.
    EXPECT_EQ(TextForm(d).text, "LCD-Display");
    TextForm(d).text = "gone";
    return false;
  });
  e->Edit();
  EXPECT_EQ(e->LcdText, "LCD-Display");
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_TRUE(Has(t.sink.shown[0].text, "21 :"));
  EXPECT_TRUE(Has(t.sink.shown[0].text, "#300#"));

  // OK: the kind's range for the count, numbers or variables for the place.
  t.dialogs.script.push_back([](DialogData& d) {
    auto& f = TextForm(d);
    // The stored count 12 is offered as text.
    EXPECT_EQ(f.digits, "12");
    f.kind = TLCDText::kDecimal;
    f.text = "#223,o#";
    f.column = "col";
    f.line = "1";
    f.fixedLength = true;
    return true;
  });
  e->Edit();
  EXPECT_EQ(e->DisplayKind, TLCDText::kDecimal);
  // With fixed length and the decimal kind, 12 is cut to 5, the decimal maximum.
  EXPECT_EQ(e->DigitCount, 5);
  // "col" is not a number, so it becomes the variable COL and XNumber is reset to 0; "1" is a
  // number, so YNumber takes it and the line variable stays empty.
  EXPECT_EQ(e->XVariable, "COL");
  EXPECT_EQ(e->XNumber, 0);
  EXPECT_EQ(e->YVariable, "");
  EXPECT_EQ(e->YNumber, 1);
  EXPECT_EQ(e->LcdText, "#223,o#");
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// The routines select no bank between some scratch bytes: a table that put
// one of them into another bank is reported when translating.
TEST(LcdCode, ScratchBytesOutsideOneBankAreReported) {
  BlockWorkspace t;
  test::ChooseDevice(t.ws, 23);
  auto* m = Place<TLCDBase>(t.ws, 100, 100);
  RecalculateProject(t.ws, false);
  // With the registers as allocated for this device, the scratch bytes share a bank and emitting
  // the routines reports nothing.
  EXPECT_TRUE(LcdScratchInOneBank(t.ws.regs, m->Rows));
  Gen ok(t.ws);
  m->EmitSubroutines(ok);
  EXPECT_TRUE(t.sink.shown.empty());

  // Two of them moved out of the common bytes into banks 1 and 2.
  auto move = [&](const std::string& name, std::uint8_t mask) {
    const int at = FindRegisterAddress(t.ws.regs, name);
    ASSERT_GE(at, 0);
    t.ws.regs[static_cast<std::size_t>(at)].Name.clear();
    for (TRegisterEntry& e : t.ws.regs)
      if (e.Reserved == 0 && e.Name.empty() && e.BankMask == mask) {
        e.Name = name;
        return;
      }
    FAIL() << "no free register in bank mask " << int(mask);
  };
  move("SYS_TMP9", 2);
  move("SYS_TMP10", 4);
  // After the move the check fails, and emitting the routines reports message 22.
  EXPECT_FALSE(LcdScratchInOneBank(t.ws.regs, m->Rows));
  Gen g(t.ws);
  m->EmitSubroutines(g);
  ASSERT_FALSE(t.sink.shown.empty());
  EXPECT_TRUE(Has(t.sink.shown.front().text, "22 :"));
}

}  // namespace
}  // namespace vx
