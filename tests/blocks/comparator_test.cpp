// The comparator: construction, record with the old-layout upgrade, drawing,
// dialog, generated code in both widths and on both cores, the translation's
// range and name reports, and the simulation's relation.
#include <gtest/gtest.h>

#include <algorithm>

#include "blocks/BlockKit.h"
#include "blocks/Comparator.h"
#include "devices/Device.h"
#include "model/Knoten.h"
#include "model/ProjectFile.h"
#include "model/Variables.h"
#include "support/Vars.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Lines;
using test::Place;
using test::RecordingCanvas;
using test::Vars;
using Strings = std::vector<std::string>;

// Fixture for every comparator test: a fresh workspace with one comparator placed at 100,200.
// Later tests rely on that position for hit-testing and drawing coordinates, and on it being the
// first comparator, so that its name is IF1.
class VerglTest : public ::testing::Test {
protected:
  VerglTest() { cmp = Place<TVergl>(t.ws, 100, 200); }
  // Texts of the messages shown so far through the workspace's message sink. Tests compare them
  // whole against the expected error lines.
  Strings Messages() const { return t.sink.Texts(); }
  BlockWorkspace t;
  TVergl* cmp = nullptr;
};

// Unchecked downcast of the dialog data to the comparator form. FormTable checks the dynamic type
// with typeid beside each use.
VerglDialogData& Form(DialogData& d) { return static_cast<VerglDialogData&>(d); }

// ---------------------------------------------------------------- structure

TEST_F(VerglTest, NewComparatorHasTwoWordInputsAndOneOutput) {
  // Kind 19 is also the first byte of the stored record built by Record below.
  EXPECT_EQ(cmp->Kind, 19);
  EXPECT_EQ(cmp->Name, "IF1");
  EXPECT_EQ(cmp->Width, 70);
  EXPECT_EQ(cmp->Height, 60);
  EXPECT_EQ(cmp->Mode, 0);
  EXPECT_EQ(cmp->Resolution, 0);
  // Each row gives a connector's expected offset within the block, side, kind, width, number,
  // label and name. The two inputs share kind 1 and width 16, while the output has kind 2 and
  // width 1.
  struct Want {
    const TAnschluss* c;
    int x, y, side, kind, bits, number;
    const char* label;
    const char* name;
  };
  for (const Want& w :
       {Want{&cmp->A, 10, 10, 0, 1, 16, 2, "A", ""}, Want{&cmp->B, 10, 50, 0, 1, 16, 3, "B", ""},
        Want{&cmp->Output, 60, 30, 1, 2, 1, 4, "A>B", "."}}) {
    EXPECT_EQ(w.c->X, w.x) << w.label;
    EXPECT_EQ(w.c->Y, w.y) << w.label;
    EXPECT_EQ(w.c->Side, w.side) << w.label;
    EXPECT_EQ(w.c->Kind, w.kind) << w.label;
    EXPECT_EQ(w.c->Bits(), w.bits) << w.label;
    EXPECT_EQ(w.c->Number, w.number) << w.label;
    EXPECT_EQ(w.c->Label, w.label);
    EXPECT_EQ(w.c->Name, w.name) << w.label;
  }
  // Connector order is A, B, Output, so index 2 is the output.
  ASSERT_EQ(cmp->ConnectorCount(), 3);
  EXPECT_EQ(cmp->ConnectorAt(0), &cmp->A);
  EXPECT_EQ(cmp->ConnectorAt(2), &cmp->Output);
  // The hit test works in sheet coordinates, that is the block origin plus the connector offset.
  // For example, A at 100+10, 200+10 gives 110,210, and 135,230 lies in the body between the
  // stubs, so it hits nothing.
  RecordingCanvas c;
  cmp->Draw(c, 0, 0);
  EXPECT_EQ(cmp->FindAnschluss(110, 210), &cmp->A);
  EXPECT_EQ(cmp->FindAnschluss(110, 250), &cmp->B);
  EXPECT_EQ(cmp->FindAnschluss(160, 230), &cmp->Output);
  EXPECT_EQ(cmp->FindAnschluss(135, 230), nullptr);
}

// Default names count up per comparator. A renamed block keeps its name when a later one is
// placed.
TEST_F(VerglTest, NamesAreNumberedWithIF) {
  auto* second = Place<TVergl>(t.ws, 300, 200);
  EXPECT_EQ(second->Name, "IF2");
  second->SetName("LEVEL");
  Place<TVergl>(t.ws, 500, 200);
  EXPECT_EQ(second->Name, "LEVEL");
}

// ------------------------------------------------------------------ record

// clang-format off
std::string Record(int y, int height, int ay, int by, int qy, int mode, int resolution) {
  // Byte image of one comparator record, built field by field to compare against SaveToFile output
  // and to feed LoadFromFile.
  std::string e;
  auto u8 = [&](int v) { e.push_back(static_cast<char>(v)); };
  // Little-endian: u16(200) yields 0xC8 then 0x00.
  auto u16 = [&](int v) { u8(v & 0xFF); u8((v >> 8) & 0xFF); };
  // Strings carry a one-byte length prefix, so "IF1" becomes 3,'I','F','1'.
  auto text = [&](const std::string& s) { u8(static_cast<int>(s.size())); e += s; };
  u8(19); u16(100); u16(y); u16(70); u16(height); u16(1); text("IF1");
  // Mode and resolution come right after the block name. The damaged-file test finds the mode byte
  // by this order.
  u8(mode); u8(resolution);
  u8(1); u16(10); u16(ay); u16(10); u16(10); u16(2); text("TEMP"); u8(0); u8(0);
  u8(1); u16(10); u16(by); u16(10); u16(10); u16(3); text("$1F"); u8(0); u8(0);
  // For the output the two trailing bytes are 1,1, where the inputs have 0,0. The round-trip test
  // sets Output.Inverted to 1 for this record.
  u8(2); u16(60); u16(qy); u16(10); u16(10); u16(4); text("RB.2"); u8(1); u8(1);
  // Page byte, matching cmp->Page = 3 in the round-trip test.
  u8(3);
  // A run of 255 zero bytes ends the record. The loader must consume all of it, which the sentinel
  // byte checks.
  e += std::string(255, '\0');
  // clang-format on
  return e;
}

// Saves a configured comparator and compares the bytes with Record(y 200, height 60, A at 10, B at
// 50, output at 30, mode 3, resolution 1). It then loads them back into a comparator of another
// workspace.
TEST_F(VerglTest, RecordIsModeWidthThreeConnectorsPageAndZeroRun) {
  cmp->Mode = TVergl::kLessEqual;
  cmp->Resolution = 1;
  cmp->A.Name = "TEMP";
  cmp->B.Name = "$1F";
  cmp->Output.Name = "RB.2";
  cmp->Output.Inverted = 1;
  cmp->Page = 3;
  ByteWriter w;
  cmp->SaveToFile(w);
  EXPECT_EQ(w.data(), Record(200, 60, 10, 50, 30, 3, 1));

  // Sentinel after the record: reading 0x5A next, and then reaching the end, proves LoadFromFile
  // read exactly one record.
  w.put(0x5A);
  BlockWorkspace other;
  TVergl copy(other.ws, 0, 0);
  ByteReader r(w.data());
  copy.LoadFromFile(r);
  EXPECT_EQ(r.get(), 0x5A);
  EXPECT_TRUE(r.atEnd());
  EXPECT_EQ(copy.Mode, 3);
  EXPECT_EQ(copy.Resolution, 1);
  EXPECT_EQ(copy.A.Name, "TEMP");
  EXPECT_EQ(copy.B.Name, "$1F");
  EXPECT_EQ(copy.Output.Name, "RB.2");
  EXPECT_EQ(copy.Output.Inverted, 1);
  EXPECT_EQ(copy.Page, 3);
  EXPECT_EQ(copy.Y, 200);
  EXPECT_EQ(copy.Height, 60);
  EXPECT_TRUE(copy.RecordValid());
}

// An old record of height 40 (A at 0, B at 40, output at 20) loads as height 60 with the stubs at
// 10, 50 and 30. Y moves up by 10 so A stays put: 200 becomes 190.
TEST_F(VerglTest, OldLayoutLoadsTallerWithTheStubsInPlace) {
  struct Case {
    int y, expectY;
  };
  // Y 10 becomes 0. Y 0 also stays 0, because Y is not taken below zero, so in that case A moves
  // down by 10 and the check below is skipped.
  for (const Case c : {Case{200, 190}, Case{10, 0}, Case{0, 0}}) {
    TVergl copy(t.ws, 0, 0);
    ByteReader r(Record(c.y, 40, 0, 40, 20, 0, 0));
    copy.LoadFromFile(r);
    EXPECT_EQ(copy.Height, 60);
    EXPECT_EQ(copy.Y, c.expectY) << c.y;
    EXPECT_EQ(copy.A.Y, 10);
    EXPECT_EQ(copy.B.Y, 50);
    EXPECT_EQ(copy.Output.Y, 30);
    if (c.y >= 10) {
      EXPECT_EQ(copy.Y + copy.A.Y, c.y);  // A keeps its place on the sheet
    }
    EXPECT_TRUE(copy.RecordValid());
  }
}

// Mode 6 and above, and resolution 2, fall outside the six modes and the two widths. Such records
// load but are marked invalid.
TEST_F(VerglTest, ModeOrWidthOutOfRangeIsRefused) {
  for (const auto& [mode, resolution] : {std::pair{6, 0}, {255, 0}, {0, 2}}) {
    TVergl copy(t.ws, 0, 0);
    ByteReader r(Record(200, 60, 10, 50, 30, mode, resolution));
    copy.LoadFromFile(r);
    EXPECT_FALSE(copy.RecordValid()) << mode << " " << resolution;
  }
}

// A whole project: the comparator and its wire come back; a damaged mode
// refuses the file with message 8.
TEST_F(VerglTest, ProjectFileRoundTripAndADamagedModeRefusesTheFile) {
  cmp->SetName("CMPX");
  cmp->Mode = TVergl::kNotEqual;
  cmp->Resolution = 1;
  cmp->A.Name = "LEVEL";
  cmp->B.Name = "1000";
  auto* next = Place<TVergl>(t.ws, 300, 200);
  // A node wired to the comparator's output. After parsing, the output's Partner must point at the
  // third block, which shows that the wire is restored.
  auto* node = static_cast<TKnoten*>(CreateBauteil(t.ws, kKindKnoten, 250, 230));
  ASSERT_NE(node, nullptr);
  ASSERT_TRUE(node->Connect(&cmp->Output));
  next->B.Name = "LEVEL";
  // Blocks are renumbered before serializing.
  RenumberBauteile(t.ws);
  const std::string bytes = SerializeProject(t.ws);

  BlockWorkspace other;
  ASSERT_EQ(ParseProject(other.ws, bytes, "T.PIC"), OpenResult::Ok);
  ASSERT_EQ(other.ws.doc.Bauteile.size(), 3u);
  // Blocks come back in placement order: comparator, second comparator, node.
  auto* back = static_cast<TVergl*>(other.ws.doc.Bauteile.at(0));
  EXPECT_EQ(back->Kind, TVergl::kKind);
  EXPECT_EQ(back->Name, "CMPX");
  EXPECT_EQ(back->Mode, TVergl::kNotEqual);
  EXPECT_EQ(back->Resolution, 1);
  EXPECT_EQ(back->A.Name, "LEVEL");
  EXPECT_EQ(back->B.Name, "1000");
  EXPECT_EQ(back->Output.Partner, other.ws.doc.Bauteile.at(2));
  EXPECT_EQ(static_cast<TVergl*>(other.ws.doc.Bauteile.at(1))->B.Name, "LEVEL");

  std::string damaged = bytes;
  // The literal is split because a hex escape takes every following hex digit: "\x04CMPX" would
  // read \x04C as one escape. The 4 is the name's length prefix.
  const std::size_t at = damaged.find(
      "\x04"
      "CMPX");
  ASSERT_NE(at, std::string::npos);
  // at+5 skips the length byte and the four name characters. Mode 9 is out of range.
  damaged[at + 5] = 9;  // the mode byte follows the name
  BlockWorkspace third;
  EXPECT_NE(ParseProject(third.ws, damaged, "T.PIC"), OpenResult::Ok);
  // The refused file shows a message containing "8 :" and leaves the workspace with no blocks.
  ASSERT_FALSE(third.sink.shown.empty());
  EXPECT_NE(third.sink.shown.back().text.find("8 :"), std::string::npos);
  EXPECT_TRUE(third.ws.doc.Bauteile.empty());
}

// ----------------------------------------------------------------- drawing

TEST_F(VerglTest, DrawsWidthAndTheModeLabelOfTheOutput) {
  RecordingCanvas c;
  cmp->Draw(c, 0, 0);
  const Strings& k = c.calls;
  // The body spans x 110 to 160, inside the stubs, over the full height 200 to 260. The name is
  // written above it at y 184.
  EXPECT_NE(std::find(k.begin(), k.end(), "rectangle 110,200 160,260"), k.end());
  EXPECT_NE(std::find(k.begin(), k.end(), "textOut 110,184 IF1"), k.end());
  // At resolution 0 the body shows width "8" at x 150. With resolution 1, "16" is drawn at x 144.
  EXPECT_NE(std::find(k.begin(), k.end(), "textOut 150,244 8"), k.end());
  for (int mode = 0; mode < TVergl::kModes; ++mode) {
    cmp->Mode = static_cast<std::uint8_t>(mode);
    cmp->Resolution = 1;
    RecordingCanvas d;
    cmp->Draw(d, 0, 0);
    // After a draw, the output label follows the mode in table order 0 to 5: >, >=, =, <=, <, <>.
    EXPECT_EQ(cmp->Output.Label, (Strings{"A>B", "A>=B", "A=B", "A<=B", "A<B", "A<>B"}[mode]));
    EXPECT_NE(std::find(d.calls.begin(), d.calls.end(), "textOut 144,244 16"), d.calls.end());
  }
}

// -------------------------------------------------------------------- edit

TEST_F(VerglTest, FormTable) {
  // Each case starts from mode 2 and resolution 0 and enters new values. Cancel (ok false) and any
  // out-of-range entry (mode below 0 or above 5, resolution below 0) leave both fields unchanged.
  // Valid entries are taken.
  struct Case {
    bool ok;
    int mode, resolution;  // entered
    int expectMode, expectResolution;
  };
  for (const Case c : {Case{true, 4, 1, 4, 1}, Case{true, 0, 0, 0, 0}, Case{false, 5, 1, 2, 0},
                       Case{true, -1, 1, 2, 0}, Case{true, 3, -1, 2, 0}, Case{true, 6, 0, 2, 0},
                       Case{true, 5, 1, 5, 1}}) {
    cmp->Mode = 2;
    cmp->Resolution = 0;
    t.dialogs.script = {[&](DialogData& d) {
      EXPECT_EQ(typeid(d), typeid(VerglDialogData));
      EXPECT_EQ(Form(d).mode, 2);
      EXPECT_EQ(Form(d).resolution, 0);
      Form(d).mode = c.mode;
      Form(d).resolution = c.resolution;
      return c.ok;
    }};
    cmp->Edit();
    EXPECT_EQ(cmp->Mode, c.expectMode) << c.mode;
    EXPECT_EQ(cmp->Resolution, c.expectResolution) << c.resolution;
    EXPECT_EQ(cmp->Name, "IF1");
  }
  // Rejected entries show no message, and the name is never touched by this form.
  EXPECT_TRUE(t.sink.shown.empty());
}

// -------------------------------------------------------------------- code

class VerglCode : public VerglTest {
protected:
  // Selects the processor type and adds a variables block. By the tests, VA and VB are byte
  // variables, and VW and VX are words whose high bytes are VW_HI and VX_HI. The project is then
  // recalculated so that translation knows these variables.
  void Use(int type, Strings vars = {"VA", "VB", "VW", "VW_HI", "VX", "VX_HI"}) {
    t.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(type);
    t.ws.doc.Bauteile.append(std::make_unique<Vars>(t.ws, vars));
    RecalculateProject(t.ws, false);
  }
  // Sets the inputs, output, mode and width, then translates the comparator alone. TemporarySource
  // marks the source view's copy, which reports no range errors.
  Strings Emit(const std::string& a, const std::string& b, int mode, int resolution,
               const std::string& q = "RB.0", bool temporary = false) {
    cmp->A.Name = a;
    cmp->B.Name = b;
    cmp->Output.Name = q;
    cmp->Mode = static_cast<std::uint8_t>(mode);
    cmp->Resolution = static_cast<std::uint8_t>(resolution);
    Gen g(t.ws);
    g.TemporarySource = temporary;
    // Starting in bank 1 makes the code select bank 0 for the output after the check label; kBank0
    // is that line.
    g.SetBankState(1);
    cmp->EmitMain(g);
    words = g.InstructionCounter;
    Strings lines = Lines(g.text());
    // The first four lines are the three-line banner and its blank line.
    return Strings(lines.begin() + 4, lines.end());  // without the banner
  }
  // Instruction words counted by the last Emit. Labels and blank lines count nothing.
  int words = 0;
};

// The output's bank, selected afresh after the check label.
const std::string kBank0 = "\tBCF STATUS,RP0\t; Bank 0";
// Shared ending: the true branch sets RB.0 and jumps to the exit, while the false branch clears
// it. Inverted outputs swap BSF and BCF.
const Strings kTail = {"",
                       "LABEL_IF1_TRUE",
                       "\tBSF PORTB,0",
                       "\tGOTO LABEL_IF1_EXIT",
                       "",
                       "LABEL_IF1_FALSE",
                       "\tBCF PORTB,0",
                       "",
                       "LABEL_IF1_EXIT"};

Strings Join(Strings a, const Strings& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Two literal inputs are decided during generation and leave a single BSF or BCF: 5 > 3 gives one
// word.
TEST_F(VerglCode, BannerAndTwoNumbersWriteOneBitInstruction) {
  Use(3);
  cmp->A.Name = "5";
  cmp->B.Name = "3";
  cmp->Output.Name = "RB.0";
  Gen g(t.ws);
  g.SetBankState(1);
  cmp->EmitMain(g);
  EXPECT_EQ(Lines(g.text()),
            (Strings{";***************************************************", "; Vergleich -> IF1",
                     ";***************************************************", "", "\tBSF PORTB,0",
                     "", ""}));
  EXPECT_EQ(g.InstructionCounter, 1);
  struct Case {
    const char *a, *b;
    int mode, resolution;
    bool inverted;
    const char* line;
  };
  // "$0A" and "XA" both count as 10 (compare SUBLW 10 below). "0x100" < 255 is false at 16 bits.
  // For 7 <> 7, false, the inverted output gives BSF.
  for (const Case c :
       {Case{"5", "3", 0, 0, true, "\tBCF PORTB,0"}, Case{"3", "5", 0, 0, false, "\tBCF PORTB,0"},
        Case{"$0A", "XA", 2, 0, false, "\tBSF PORTB,0"},
        Case{"300", "44", 1, 0, false, "\tBSF PORTB,0"},  // in full
        Case{"0x100", "255", 4, 1, false, "\tBCF PORTB,0"},
        Case{"7", "7", 5, 1, true, "\tBSF PORTB,0"}}) {
    cmp->Output.Inverted = c.inverted ? 1 : 0;
    const Strings lines = Emit(c.a, c.b, c.mode, c.resolution);
    EXPECT_EQ(lines, (Strings{c.line, "", ""})) << c.a << " " << c.b;
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(VerglCode, EightBitVariablesAndNumbersInDecimal) {
  Use(3);
  // SUBWF VA,W computes VA−VB. Carry set means no borrow (VA >= VB), and zero means equal, so >
  // needs carry set and zero clear. The count is 2 subtract + 4 test + 3 branch + 1 bank.
  EXPECT_EQ(Emit("VA", "VB", TVergl::kGreater, 0),
            Join({"\tMOVFW VB", "\tSUBWF VA,W\t; F - W -> W", "", "LABEL_IF1_CHECK", kBank0,
                  "\tBTFSS STATUS,CARRY\t; Test auf -> >", "\tGOTO LABEL_IF1_FALSE",
                  "\tBTFSC STATUS,ZERO", "\tGOTO LABEL_IF1_FALSE"},
                 kTail));
  EXPECT_EQ(words, 2 + 4 + 3 + 1);
  // A literal B is loaded with MOVLW in decimal ($1F gives 31). >= tests only the carry, which
  // takes 2 words.
  EXPECT_EQ(Emit("VA", "$1F", TVergl::kGreaterEqual, 0),
            Join({"\tMOVLW 31", "\tSUBWF VA,W\t; F - W -> W", "", "LABEL_IF1_CHECK", kBank0,
                  "\tBTFSS STATUS,CARRY\t; Test auf -> >=", "\tGOTO LABEL_IF1_FALSE"},
                 kTail));
  EXPECT_EQ(words, 2 + 2 + 3 + 1);
  // A literal A uses SUBLW, which computes 10−VB. Carry clear (10 < VB) jumps straight to TRUE;
  // otherwise only zero (equal) reaches TRUE.
  EXPECT_EQ(Emit("XA", "VB", TVergl::kLessEqual, 0),
            Join({"\tMOVFW VB", "\tSUBLW 10\t; K - W -> W", "", "LABEL_IF1_CHECK", kBank0,
                  "\tBTFSS STATUS,CARRY\t; Test auf -> <=", "\tGOTO LABEL_IF1_TRUE",
                  "\tBTFSS STATUS,ZERO", "\tGOTO LABEL_IF1_FALSE"},
                 kTail));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(VerglCode, EveryModeTestsItsFlags) {
  Use(3);
  const Strings tests[] = {{"\tBTFSS STATUS,CARRY\t; Test auf -> >", "\tGOTO LABEL_IF1_FALSE",
                            "\tBTFSC STATUS,ZERO", "\tGOTO LABEL_IF1_FALSE"},
                           {"\tBTFSS STATUS,CARRY\t; Test auf -> >=", "\tGOTO LABEL_IF1_FALSE"},
                           {"\tBTFSS STATUS,ZERO\t; Test auf -> =", "\tGOTO LABEL_IF1_FALSE"},
                           {"\tBTFSS STATUS,CARRY\t; Test auf -> <=", "\tGOTO LABEL_IF1_TRUE",
                            "\tBTFSS STATUS,ZERO", "\tGOTO LABEL_IF1_FALSE"},
                           {"\tBTFSC STATUS,CARRY\t; Test auf -> <", "\tGOTO LABEL_IF1_FALSE"},
                           {"\tBTFSC STATUS,ZERO\t; Test auf -> <>", "\tGOTO LABEL_IF1_FALSE"}};
  for (int mode = 0; mode < TVergl::kModes; ++mode) {
    const Strings lines = Emit("VA", "VB", mode, 0);
    // The slice skips the two subtract lines, the blank, the check label and the bank line, and
    // drops the tail, leaving only the flag tests.
    EXPECT_EQ(Strings(lines.begin() + 5, lines.end() - static_cast<long>(kTail.size())),
              tests[mode])
        << mode;
  }
}

TEST_F(VerglCode, SixteenBitComparesHighBytesFirst) {
  Use(3);
  // The high bytes are subtracted first. If they differ, their flags go straight to the check.
  // Only if they are equal are the low bytes subtracted. The literal 0x0100 appears as 256 with
  // HIGH and LOW, and the count is 6+4+3+1.
  EXPECT_EQ(Emit("VW", "0x0100", TVergl::kGreater, 1),
            Join({"\tMOVLW HIGH 256", "\tSUBWF VW_HI,W\t; F - W -> W", "",
                  "\tBTFSS STATUS,ZERO\t; Wenn ZERO gesetzt LOW-Byte testen",
                  "\tGOTO LABEL_IF1_CHECK", "\tMOVLW LOW 256", "\tSUBWF VW,W\t; F - W -> W", "",
                  "LABEL_IF1_CHECK", kBank0, "\tBTFSS STATUS,CARRY\t; Test auf -> >",
                  "\tGOTO LABEL_IF1_FALSE", "\tBTFSC STATUS,ZERO", "\tGOTO LABEL_IF1_FALSE"},
                 kTail));
  EXPECT_EQ(words, 6 + 4 + 3 + 1);
  const Strings both = Emit("VW", "VX", TVergl::kEqual, 1);
  EXPECT_EQ(Strings(both.begin(), both.begin() + 7),
            (Strings{"\tMOVFW VX_HI", "\tSUBWF VW_HI,W\t; F - W -> W", "",
                     "\tBTFSS STATUS,ZERO\t; Wenn ZERO gesetzt LOW-Byte testen",
                     "\tGOTO LABEL_IF1_CHECK", "\tMOVFW VX", "\tSUBWF VW,W\t; F - W -> W"}));
  const Strings literalA = Emit("1000", "VW", TVergl::kLess, 1);
  EXPECT_EQ(Strings(literalA.begin(), literalA.begin() + 7),
            (Strings{"\tMOVFW VW_HI", "\tSUBLW HIGH 1000\t; K - W -> W", "",
                     "\tBTFSS STATUS,ZERO\t; Wenn ZERO gesetzt LOW-Byte testen",
                     "\tGOTO LABEL_IF1_CHECK", "\tMOVFW VW", "\tSUBLW LOW 1000\t; K - W -> W"}));
}

// A byte variable has no high byte to read: it counts as zero there.
TEST_F(VerglCode, SixteenBitWithAByteVariable) {
  Use(3);
  // Against a word variable: the zero high byte is a literal.
  const Strings word = Emit("VA", "VW", TVergl::kGreater, 1);
  EXPECT_EQ(Strings(word.begin(), word.begin() + 2),
            (Strings{"\tMOVFW VW_HI", "\tSUBLW 0\t; K - W -> W"}));
  // Against a number with a high byte: decided by the high bytes alone.
  EXPECT_EQ(Emit("VA", "300", TVergl::kLess, 1), (Strings{"\tBSF PORTB,0", "", ""}));
  EXPECT_EQ(Emit("VA", "300", TVergl::kGreaterEqual, 1), (Strings{"\tBCF PORTB,0", "", ""}));
  // Against a number below 256: the low bytes alone.
  EXPECT_EQ(Emit("VA", "200", TVergl::kEqual, 1),
            Join({"\tMOVLW LOW 200", "\tSUBWF VA,W\t; F - W -> W", "", "LABEL_IF1_CHECK", kBank0,
                  "\tBTFSS STATUS,ZERO\t; Test auf -> =", "\tGOTO LABEL_IF1_FALSE"},
                 kTail));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(VerglCode, InvertedOutputSwapsBothBranches) {
  Use(3);
  cmp->Output.Inverted = 1;
  const Strings lines = Emit("VA", "VB", TVergl::kEqual, 0);
  // Only the set and clear swap; the labels and jumps stay the same.
  EXPECT_EQ(Strings(lines.end() - 9, lines.end()),
            (Strings{"", "LABEL_IF1_TRUE", "\tBCF PORTB,0", "\tGOTO LABEL_IF1_EXIT", "",
                     "LABEL_IF1_FALSE", "\tBSF PORTB,0", "", "LABEL_IF1_EXIT"}));
}

// The 12-bit core has no SUBLW: A literal subtracts from B and the relation
// is mirrored.
TEST_F(VerglCode, TwelveBitCoreSubtractsALiteralFromTheVariable) {
  Use(31);
  // MOVLW 100, SUBWF VB,W computes VB−100, the reverse of A−B. So > is tested as <, >= as <=, <=
  // as >=, and < as >, while = and <> stay.
  const Strings mirror[] = {{"\tBTFSC STATUS,CARRY\t; Test auf -> <", "\tGOTO LABEL_IF1_FALSE"},
                            {"\tBTFSS STATUS,CARRY\t; Test auf -> <=", "\tGOTO LABEL_IF1_TRUE",
                             "\tBTFSS STATUS,ZERO", "\tGOTO LABEL_IF1_FALSE"},
                            {"\tBTFSS STATUS,ZERO\t; Test auf -> =", "\tGOTO LABEL_IF1_FALSE"},
                            {"\tBTFSS STATUS,CARRY\t; Test auf -> >=", "\tGOTO LABEL_IF1_FALSE"},
                            {"\tBTFSS STATUS,CARRY\t; Test auf -> >", "\tGOTO LABEL_IF1_FALSE",
                             "\tBTFSC STATUS,ZERO", "\tGOTO LABEL_IF1_FALSE"},
                            {"\tBTFSC STATUS,ZERO\t; Test auf -> <>", "\tGOTO LABEL_IF1_FALSE"}};
  for (int mode = 0; mode < TVergl::kModes; ++mode) {
    const Strings lines = Emit("100", "VB", mode, 0, "GP.0");
    for (const std::string& l : lines) EXPECT_EQ(l.find("SUBLW"), std::string::npos) << l;
    const auto check = std::find(lines.begin(), lines.end(), "LABEL_IF1_CHECK");
    ASSERT_NE(check, lines.end());
    EXPECT_EQ(Strings(lines.begin(), lines.begin() + 2),
              (Strings{"\tMOVLW 100", "\tSUBWF VB,W\t; F - W -> W"}));
    // Slicing off kTail's length works for GP.0 because the tail has the same number of lines for
    // either port.
    const Strings tests(check + 1, lines.end() - static_cast<long>(kTail.size()));
    EXPECT_EQ(tests, mirror[mode]) << mode;
  }
  // At 16 bits the literal $1234 appears as 4660 and is still subtracted from the variable, here
  // VW's low byte.
  const Strings wide = Emit("$1234", "VW", TVergl::kGreater, 1, "GP.0");
  for (const std::string& l : wide) EXPECT_EQ(l.find("SUBLW"), std::string::npos) << l;
  EXPECT_NE(std::find(wide.begin(), wide.end(), "\tMOVLW HIGH 4660"), wide.end());
  EXPECT_NE(std::find(wide.begin(), wide.end(), "\tSUBWF VW,W\t; F - W -> W"), wide.end());
  const Strings byteVar = Emit("VA", "VW", TVergl::kGreater, 1, "GP.0");
  for (const std::string& l : byteVar) EXPECT_EQ(l.find("SUBLW"), std::string::npos) << l;
  // The missing high byte of VA is loaded as literal 0 and subtracted from VW_HI in the same
  // mirrored order.
  EXPECT_EQ(Strings(byteVar.begin(), byteVar.begin() + 2),
            (Strings{"\tMOVLW 0", "\tSUBWF VW_HI,W\t; F - W -> W"}));
  // A literal B needs no mirror.
  const Strings plain = Emit("VB", "100", TVergl::kGreater, 0, "GP.0");
  EXPECT_EQ(Strings(plain.begin(), plain.begin() + 2),
            (Strings{"\tMOVLW 100", "\tSUBWF VB,W\t; F - W -> W"}));
}

TEST_F(VerglCode, NumbersBeyondTheWidthAreReportedWhenTranslating) {
  Use(3);
  struct Case {
    const char *a, *b;
    int resolution;
    const char* message;  // "" for none
  };
  // In 8-bit a number above 255 or below 0 gives error 43. In 16-bit 300 is allowed, but 70000
  // gives error 20. Two numbers are checked against 0 to 65535, so 300 vs 5 passes while -5 gives
  // error 20. The message ends with the block name and the offending text.
  for (const Case c :
       {Case{"VA", "300", 0, "Error 43 : value less 0 or greater 255 ! IF1 300"},
        Case{"-1", "VB", 0, "Error 43 : value less 0 or greater 255 ! IF1 -1"},
        Case{"VA", "255", 0, ""}, Case{"VA", "300", 1, ""},
        Case{"VW", "70000", 1,
             "Error 20 : the value must lie between 0 and 255 or 65535 ! IF1 70000"},
        Case{"300", "5", 0, ""},
        Case{"-5", "5", 0, "Error 20 : the value must lie between 0 and 255 or 65535 ! IF1 -5"}}) {
    t.sink.shown.clear();
    Emit(c.a, c.b, TVergl::kGreater, c.resolution);
    const Strings want = *c.message ? Strings{c.message} : Strings{};
    EXPECT_EQ(Messages(), want) << c.a << " " << c.b;
  }
  // Not in the source view's copy.
  t.sink.shown.clear();
  // The source view's copy (TemporarySource) reports nothing.
  Emit("VA", "300", TVergl::kGreater, 0, "RB.0", true);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(VerglCode, AnInputWithoutVariableIsReportedWhenTranslating) {
  Use(3);
  // An empty input is reported with "!" where the name would be.
  Emit("NOSUCH", "VB", TVergl::kGreater, 0);
  Emit("VA", "", TVergl::kGreater, 0);
  EXPECT_EQ(Messages(), (Strings{"Error 18 : unknown variable at input IF1 NOSUCH",
                                 "Error 18 : unknown variable at input IF1 !"}));
  t.sink.shown.clear();
  // A port name alone counts as a register, not an unknown variable.
  Emit("RB", "VB", TVergl::kGreater, 0);  // the port is a register
  EXPECT_TRUE(Messages().empty());
}

TEST_F(VerglCode, DeclaresOnlyItsOutput) {
  // With no variables declared, analysis lists FLAGS, from the output's FLAGS.3, as a byte
  // variable, but not the inputs X1 and X2.
  Use(3, {});
  cmp->Output.Name = "FLAGS.3";
  cmp->A.Name = "X1";
  cmp->B.Name = "X2";
  RecalculateProject(t.ws, true);
  Strings bytes;
  for (const TVarEntry& e : t.ws.analysis.ByteVarList) bytes.push_back(e.Name);
  EXPECT_EQ(bytes, (Strings{"FLAGS"}));
}

// ------------------------------------------------------------- simulation

TEST(VerglRelation, ChipArithmeticInEachWidth) {
  struct Case {
    int mode, resolution;
    CompareInput a, b;
    bool result;
  };
  // CompareInput here is {is a number, is a word variable, value}.
  const auto num = [](int v) { return CompareInput{true, false, v}; };
  const auto byte = [](int v) { return CompareInput{false, false, v}; };
  const auto word = [](int v) { return CompareInput{false, true, v}; };
  // 8-bit: the low byte of a word variable and of a number is used, so 0x1FF > 0x10 holds but
  // 0x100 > 0x10 does not, and 300 reads as 44, which is not above 100. Two numbers compare in
  // full, with -1 read as 65535. At 16 bits a byte variable reads as a byte, so 0x1FF becomes
  // 0xFF, and 0x10000 wraps to 0.
  for (const Case c : {
           Case{0, 0, byte(5), byte(3), true},
           Case{0, 0, byte(3), byte(3), false},
           Case{1, 0, byte(3), byte(3), true},
           Case{2, 0, byte(0), byte(0), true},
           Case{3, 0, byte(2), byte(3), true},
           Case{4, 0, byte(3), byte(3), false},
           Case{5, 0, byte(1), byte(2), true},
           // 8-bit: the chip reads a byte of a word variable and of a number.
           Case{0, 0, word(0x1FF), byte(0x10), true},
           Case{0, 0, word(0x100), byte(0x10), false},
           Case{0, 0, byte(300), num(100), false},
           Case{0, 0, num(300), byte(100), false},
           // Two numbers compare in full, modulo 65536.
           Case{0, 0, num(300), num(100), true},
           Case{4, 0, num(-1), num(5), false},
           // 16-bit: word variables and numbers in full, byte variables as bytes.
           Case{0, 1, word(0x100), word(0xFF), true},
           Case{4, 1, word(0xFF), num(0x100), true},
           Case{0, 1, byte(0x1FF), num(0x100), false},
           Case{2, 1, word(0x10000), num(0), true},
       })
    EXPECT_EQ(CompareValues(c.mode, c.resolution, c.a, c.b), c.result)
        << c.mode << " " << c.resolution << " " << c.a.value << " " << c.b.value;
}

// Runs the comparator in simulation. Start configures it and calls SimStart, Step ticks only this
// block, and Set writes a variable's storage directly.
class VerglSim : public VerglCode {
protected:
  void Start(const std::string& a, const std::string& b, int mode, int resolution) {
    cmp->A.Name = a;
    cmp->B.Name = b;
    cmp->Output.Name = "RB.0";
    cmp->Mode = static_cast<std::uint8_t>(mode);
    cmp->Resolution = static_cast<std::uint8_t>(resolution);
    cmp->SimStart();
  }
  int Step() {
    RecordingCanvas c;
    test::Tick(t.ws, c, {cmp});
    return cmp->Output.Selected;  // the level of the output's net
  }
  // Writes through the pointer FindLastByteVar returns for the name.
  void Set(const std::string& var, int value) { *FindLastByteVar(t.ws, var) = value; }
};

TEST_F(VerglSim, FollowsItsInputsInEveryMode) {
  Use(3);
  for (int mode = 0; mode < TVergl::kModes; ++mode) {
    Start("VA", "VB", mode, 0);
    // The three pairs give greater, equal and less, so every mode sees both outcomes.
    for (const auto& [a, b] : {std::pair{5, 3}, {3, 3}, {2, 3}}) {
      Set("VA", a);
      Set("VB", b);
      const bool want[] = {a > b, a >= b, a == b, a <= b, a < b, a != b};
      EXPECT_EQ(Step(), want[mode] ? 1 : 0) << mode << " " << a << " " << b;
    }
    cmp->SimStop();
  }
}

TEST_F(VerglSim, NumbersAndWidthsAsTheChipHasThem) {
  Use(3);
  Start("VW", "0x0100", TVergl::kGreater, 1);
  // 16-bit VW > 256: VW 256 gives 0 and VW 257 gives 1.
  Set("VW", 0x0100);
  EXPECT_EQ(Step(), 0);
  Set("VW", 0x0101);
  EXPECT_EQ(Step(), 1);
  cmp->SimStop();
  // The 8-bit comparison of a word variable sees its low byte.
  Start("VW", "16", TVergl::kGreater, 0);
  // The 8-bit compare sees the low byte 5 of 0x0105, which is not above 16.
  Set("VW", 0x0105);
  EXPECT_EQ(Step(), 0);
  cmp->SimStop();
  // An inverted output shows the opposite.
  cmp->Output.Inverted = 1;
  // XA counts as 10, which is above 9, so the inverted output shows 0.
  Start("XA", "9", TVergl::kGreater, 0);
  EXPECT_EQ(Step(), 0);
  cmp->SimStop();
  EXPECT_FALSE(t.ws.sim.SimulationError);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(VerglSim, AnUnknownInputIsReportedAndStopsTheSimulation) {
  Use(3);
  Start("NOSUCH", "VB", TVergl::kGreater, 0);
  // SimStart reports the unknown input with "!" instead of the name. The error flag is set only by
  // the next Step.
  EXPECT_EQ(Messages(), (Strings{"Error 18 : unknown variable at input IF1 !"}));
  EXPECT_FALSE(t.ws.sim.SimulationError);
  Step();
  EXPECT_TRUE(t.ws.sim.SimulationError);
  // After stopping, the output is back at 0 and input A holds no binding.
  cmp->SimStop();
  EXPECT_EQ(cmp->Output.Selected, 0);
  EXPECT_FALSE(cmp->ValueA.bound());
}

}  // namespace
}  // namespace vx
