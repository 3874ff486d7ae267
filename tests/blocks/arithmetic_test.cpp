// The arithmetic element: structure, record with the old layout's upgrade,
// form, variables and routine requests, the code for each operation, width
// and core, the reports at translation, and the simulation.
#include <gtest/gtest.h>

#include <algorithm>

#include "blocks/ArithKit.h"
#include "blocks/Arithmetic.h"
#include "blocks/Comparator.h"
#include "model/Variables.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Body;
using test::Declare;
using test::EmitOne;
using test::Place;
using test::RecordingCanvas;
using Strings = std::vector<std::string>;

// Fixture with device type 3, the 14-bit core named in the code table. The arithmetic element is
// placed at 100,200, so its drawing and connector positions below are offsets from that point.
class MatheTest : public ::testing::Test {
protected:
  MatheTest() {
    t.ws.doc.Settings.ProcessorType = 3;
    m = Place<TMathe>(t.ws, 100, 200);
  }
  // Returns the texts of the messages the sink has collected, in the order they were shown.
  Strings Messages() const { return t.sink.Texts(); }
  BlockWorkspace t;
  TMathe* m = nullptr;
};

// ---------------------------------------------------------------- structure

TEST_F(MatheTest, NewElementHasItsDefaultsAndThreeWordConnectors) {
  EXPECT_EQ(m->Kind, 20);
  EXPECT_EQ(m->Name, "AF1");
  EXPECT_EQ(m->Width, 70);
  EXPECT_EQ(m->Height, 60);
  EXPECT_EQ(m->Operation, 0);
  EXPECT_EQ(m->Resolution, 0);
  ASSERT_EQ(m->ConnectorCount(), 3);
  EXPECT_EQ(m->ConnectorAt(0), &m->A);
  EXPECT_EQ(m->ConnectorAt(2), &m->Output);
  // A, B and Output take the three numbers after the element's own number, so Output's number is
  // the element's number plus 3.
  EXPECT_EQ(m->Output.Number, m->Number + 3);
  const TAnschluss16* c[] = {&m->A, &m->B, &m->Output};
  // Each row holds a connector's X, Y and Side, taken relative to the element's corner.
  const int places[][3] = {{10, 10, 0}, {10, 50, 0}, {60, 30, 1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(c[i]->X, places[i][0]);
    EXPECT_EQ(c[i]->Y, places[i][1]);
    EXPECT_EQ(c[i]->Side, places[i][2]);
    // All three connectors are 16 bits wide, whatever the element's Resolution.
    EXPECT_EQ(c[i]->Bits(), 16);
  }
  EXPECT_EQ(m->A.Label, "A");
  EXPECT_EQ(m->B.Label, "B");
}

TEST_F(MatheTest, DrawShowsWidthAndTheOperationsLabel) {
  const char* labels[] = {"A + B", "A - B", "A x B", "A DIV B"};
  for (int op = 0; op < 4; ++op) {
    m->Operation = static_cast<std::uint8_t>(op);
    // Odd operations use width 1 and even operations width 0, so both width marks are drawn across
    // the loop.
    m->Resolution = static_cast<std::uint8_t>(op % 2);
    RecordingCanvas c;
    m->Draw(c, 0, 0);
    EXPECT_EQ(m->Output.Label, labels[op]);
    const auto& k = c.calls;
    // The body is inset 10 from the left and right edges of the element at 100,200 with width 70:
    // it runs from x 110 to 160 and from y 200 to 260.
    EXPECT_NE(std::find(k.begin(), k.end(), "rectangle 110,200 160,260"), k.end());
    // Width 1 draws the mark "16" at x 144 and width 0 draws "8" at x 150.
    EXPECT_NE(std::find(k.begin(), k.end(), op % 2 ? "textOut 144,244 16" : "textOut 150,244 8"),
              k.end());
  }
  // A point on A's place, 110,210, finds A. Output lies at 160,230, and the point 170,230, ten to
  // its right, still finds Output.
  EXPECT_EQ(m->FindAnschluss(110, 210), &m->A);
  EXPECT_EQ(m->FindAnschluss(170, 230), &m->Output);
}

// Selected in the 3D look, the width mark stays black, as the comparator's:
// the selection shows on the body, not in the mark.
TEST_F(MatheTest, WidthMarkIsNotDrawnActiveWhenSelected) {
  t.ws.display.Draw3D = true;
  auto* cmp = Place<TVergl>(t.ws, 100, 200);
  for (TBauteil* e : std::vector<TBauteil*>{m, cmp}) {
    e->Selected = 1;
    RecordingCanvas c;
    e->Draw(c, 0, 0);
    const auto& k = c.calls;
    // Both elements draw the 8-bit mark at the same point, because the comparator is placed at the
    // same position.
    const auto mark = std::find(k.begin(), k.end(), "textOut 150,244 8");
    ASSERT_NE(mark, k.end()) << e->Name;
    const auto isColour = [](const std::string& s) { return s.rfind("fontColor", 0) == 0; };
    // Searches backwards from the mark for the most recent fontColor call, which is the colour the
    // mark is drawn in.
    const auto colour = std::find_if(std::make_reverse_iterator(mark), k.rend(), isColour);
    ASSERT_NE(colour, k.rend()) << e->Name;
    EXPECT_EQ(*colour, "fontColor 0x000000") << e->Name;
  }
}

// ---------------------------------------------------------------- record

TEST_F(MatheTest, RecordHoldsOperationWidthConnectorsPageAndZeroRun) {
  m->Operation = 3;
  m->Resolution = 1;
  m->A.Name = "X";
  m->B.Name = "$10";
  m->Output.Name = "Q";
  m->Page = 4;
  ByteWriter w;
  m->SaveToFile(w);
  const std::size_t length = w.size();
  // The offset counts the type byte, four 16-bit values for x, y, w and h, a 16-bit number, and
  // the name "AF1" with its length byte: 1 + 8 + 2 + 1 + 3 = 15.
  const std::size_t base = 1 + 8 + 2 + 1 + 3;  // type, x y w h, number, "AF1"
  EXPECT_EQ(static_cast<std::uint8_t>(w.data()[base]), 3);
  EXPECT_EQ(static_cast<std::uint8_t>(w.data()[base + 1]), 1);
  // The record ends with 256 bytes: the page byte 4 and then 255 zeros.
  EXPECT_EQ(w.data().substr(length - 256), std::string(1, '\4') + std::string(255, '\0'));
  // A byte appended after the record checks that loading stops exactly at the record's end and
  // does not read past it.
  w.put(0x5A);
  BlockWorkspace other;
  TMathe copy(other.ws, 0, 0);
  ByteReader r(w.data());
  copy.LoadFromFile(r);
  EXPECT_EQ(r.position(), length);
  EXPECT_EQ(copy.Operation, 3);
  EXPECT_EQ(copy.Resolution, 1);
  EXPECT_EQ(copy.A.Name, "X");
  EXPECT_EQ(copy.B.Name, "$10");
  EXPECT_EQ(copy.Output.Name, "Q");
  EXPECT_EQ(copy.Page, 4);
  EXPECT_EQ(copy.Height, 60);
  EXPECT_TRUE(copy.RecordValid());
}

TEST_F(MatheTest, OldFortyHighLayoutIsUpgradedAndBadChoicesAreRefused) {
  // Gives the element the 40-high shape, with A at the top edge, B at the bottom edge and Output
  // between them.
  m->Height = 40;
  m->A.Y = 0;
  m->B.Y = 40;
  m->Output.Y = 20;
  ByteWriter w;
  m->SaveToFile(w);
  TMathe copy(t.ws, 0, 0);
  ByteReader r(w.data());
  copy.LoadFromFile(r);
  // Loading upgrades the shape to 60 high. The element moves up 10 (from 200 to 190), and each
  // connector moves down 10: A from 0 to 10, B from 40 to 50, and Output from 20 to 30.
  EXPECT_EQ(copy.Height, 60);
  EXPECT_EQ(copy.Y, 190);
  EXPECT_EQ(copy.A.Y, 10);
  EXPECT_EQ(copy.B.Y, 50);
  EXPECT_EQ(copy.Output.Y, 30);
  for (int field : {0, 1}) {
    std::string bytes = w.data();
    // Field 0 is the operation, set to 4, and field 1 is the width, set to 2. Both are beyond the
    // last valid choice, so RecordValid must report each as invalid.
    bytes[1 + 8 + 2 + 1 + 3 + static_cast<std::size_t>(field)] = field ? 2 : 4;
    TMathe bad(t.ws, 0, 0);
    ByteReader rb(bytes);
    bad.LoadFromFile(rb);
    EXPECT_FALSE(bad.RecordValid()) << field;
  }
}

// ---------------------------------------------------------------- form

TEST_F(MatheTest, FormShowsAndStoresBothChoicesCancelKeepsThem) {
  int shownOp = -1;
  int shownWidth = -1;
  // The scripted form first checks the values it was shown, then changes both choices and returns
  // true, which confirms the form.
  t.dialogs.script.push_back([&](DialogData& d) {
    auto& f = static_cast<MatheDialogData&>(d);
    EXPECT_EQ(typeid(d), typeid(MatheDialogData));
    shownOp = f.operation;
    shownWidth = f.resolution;
    f.operation = 2;
    f.resolution = 1;
    return true;
  });
  m->Edit();
  EXPECT_EQ(shownOp, 0);
  EXPECT_EQ(shownWidth, 0);
  EXPECT_EQ(m->Operation, 2);
  EXPECT_EQ(m->Resolution, 1);
  // Returning false cancels the form, so its changed operation must not reach the element.
  t.dialogs.script.push_back([](DialogData& d) {
    static_cast<MatheDialogData&>(d).operation = 0;
    return false;
  });
  m->Edit();
  EXPECT_EQ(m->Operation, 2);
}

// ---------------------------------------------------------------- variables

TEST_F(MatheTest, MultiplyAndDivideDeclareScratchBytesAndAskForTheirRoutine) {
  struct Case {
    int op, width;
    const char* a;
    int scratch;
    bool mul8, mul16, div8, div16;
  };
  // clang-format off
  const Case cases[] = {
      {0, 0, "X", 0, false, false, false, false}, {1, 1, "X", 0, false, false, false, false},
      {2, 0, "X", 4, true, false, false, false},  {2, 1, "X", 7, false, true, false, false},
      {3, 0, "X", 4, false, false, true, false},  {3, 1, "X", 7, false, false, false, true},
      // Two numbers are folded: no routine.
      {2, 1, "7", 0, false, false, false, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    m->Operation = static_cast<std::uint8_t>(c.op);
    m->Resolution = static_cast<std::uint8_t>(c.width);
    m->A.Name = c.a;
    m->B.Name = "9";
    m->Output.Name = "Q";
    // Each case recalculates the whole project, so the variable lists and resource flags hold only
    // the current case's requests.
    RecalculateProject(t.ws, true);
    int scratch = 0;
    // Counts byte variables whose names start with SYS_TMP.
    for (const TVarEntry& v : t.ws.analysis.ByteVarList) scratch += v.Name.rfind("SYS_TMP", 0) == 0;
    EXPECT_EQ(scratch, c.scratch) << c.op << "/" << c.width;
    const ResourceFlags& r = t.ws.analysis.Resources;
    EXPECT_EQ(r.SysMul8Used, c.mul8);
    EXPECT_EQ(r.SysMul16Used, c.mul16);
    EXPECT_EQ(r.SysDiv8Used, c.div8);
    EXPECT_EQ(r.SysDiv16Used, c.div16);
    EXPECT_NE(FindLastByteVar(t.ws, "Q"), nullptr);
    // Q_HI is declared only for width 1, where Q holds the low byte of the result.
    EXPECT_EQ(FindLastByteVar(t.ws, "Q_HI") != nullptr, c.width == 1);
    int tmpBits = 0;
    for (const TVarEntry& v : t.ws.analysis.BitVarList) tmpBits += v.Name.rfind("SYS_TMP", 0) == 0;
    // Each scratch byte also brings eight bit variables, so 4 scratch bytes give 32 bits.
    EXPECT_EQ(tmpBits, 8 * c.scratch);
  }
}

// ---------------------------------------------------------------- code

struct CodeCase {
  const char* what;
  int type;  // 3: 16F84 (14-bit), 31: 12C509A (12-bit)
  int op, width;
  const char* a;
  const char* b;
  Strings body;
};

// clang-format off
const CodeCase kCode[] = {
    {"14-bit X + 5", 3, 0, 0, "X", "5",
     {"\tMOVFW X", "\tADDLW 5", "\tMOVWF Q", "", "LABEL_AF1_EXIT"}},
    {"12-bit X + 5 without ADDLW", 31, 0, 0, "X", "5",
     {"\tMOVFW X", "\tMOVWF Q", "\tMOVLW 5", "\tADDWF Q,F", "", "LABEL_AF1_EXIT"}},
    {"a typed hex number in decimal", 3, 0, 0, "$0A", "Y",
     {"\tMOVLW 10", "\tADDWF Y,W", "\tMOVWF Q", "", "LABEL_AF1_EXIT"}},
    {"16-bit numbers after LOW and HIGH", 3, 0, 1, "X", "1000",
     {"\tMOVFW X_HI", "\tADDLW HIGH 1000", "\tMOVWF Q_HI", "\tMOVFW X", "\tADDLW LOW 1000",
      "\tMOVWF Q", "\tBTFSC STATUS,CARRY", "\tINCF Q_HI,F", "", "LABEL_AF1_EXIT"}},
    {"14-bit subtraction from a number", 3, 1, 0, "200", "Y",
     {"\tMOVFW Y", "\tSUBLW 200\t; L - W -> W", "\tMOVWF Q", "", "LABEL_AF1_EXIT"}},
    {"14-bit subtraction of variables", 3, 1, 0, "X", "Y",
     {"\tMOVFW Y", "\tSUBWF X,W\t; F - W -> W", "\tMOVWF Q", "", "LABEL_AF1_EXIT"}},
    // Mended: B is read before Q is written (B may be Q's own net).
    {"12-bit subtraction from a number reads B first", 31, 1, 0, "200", "Y",
     {"\tCOMF Y,W", "\tMOVWF Q", "\tMOVLW 201", "\tADDWF Q,F", "", "LABEL_AF1_EXIT"}},
    {"12-bit 16-bit subtraction from a number reads B first", 31, 1, 1, "0", "Y",
     {"\tCOMF Y,W", "\tMOVWF Q", "\tCOMF Y_HI,W", "\tMOVWF Q_HI", "\tMOVLW LOW 1",
      "\tADDWF Q,F", "\tBTFSC STATUS,CARRY", "\tINCF Q_HI,F", "\tMOVLW HIGH 1",
      "\tADDWF Q_HI,F", "", "LABEL_AF1_EXIT"}},
    {"16-bit subtraction", 3, 1, 1, "X", "Y",
     {"\tMOVFW Y_HI", "\tSUBWF X_HI,W", "\tMOVWF Q_HI", "\tMOVFW Y", "\tSUBWF X,W",
      "\tMOVWF Q", "\tBTFSS STATUS,CARRY", "\tDECF Q_HI,F", "", "LABEL_AF1_EXIT"}},
    {"8-bit multiplication", 3, 2, 0, "X", "7",
     {"\tMOVFW X", "\tMOVWF SYS_TMP1", "\tMOVLW 7", "\tMOVWF SYS_TMP2", "\tCALL SYSMUL8",
      "\tMOVFW SYS_TMP3", "\tMOVWF Q", "", "LABEL_AF1_EXIT"}},
    {"16-bit division", 3, 3, 1, "X", "300",
     {"\tMOVFW X", "\tMOVWF SYS_TMP1", "\tMOVFW X_HI", "\tMOVWF SYS_TMP2", "\tMOVLW LOW 300",
      "\tMOVWF SYS_TMP3", "\tMOVLW HIGH 300", "\tMOVWF SYS_TMP4", "\tCALL SYSDIV16",
      "\tMOVFW SYS_TMP5", "\tMOVWF Q", "\tMOVFW SYS_TMP6", "\tMOVWF Q_HI", "",
      "LABEL_AF1_EXIT"}},
    {"two numbers added", 3, 0, 0, "250", "10", {"\tMOVLW 4", "\tMOVWF Q", "", ""}},
    {"two numbers subtracted in 16 bits", 3, 1, 1, "1", "2",
     {"\tMOVLW LOW 65535", "\tMOVWF Q", "\tMOVLW HIGH 65535", "\tMOVWF Q_HI", "", ""}},
    {"two numbers multiplied", 3, 2, 1, "300", "300",
     {"\tMOVLW LOW 24464", "\tMOVWF Q", "\tMOVLW HIGH 24464", "\tMOVWF Q_HI", "", ""}},
    {"two numbers divided by 0", 31, 3, 0, "7", "0", {"\tMOVLW 255", "\tMOVWF Q", "", ""}},
};
// clang-format on

TEST_F(MatheTest, CodeForEachOperationWidthAndCore) {
  // X and Y are declared with their high bytes so 16-bit cases can read X_HI and Y_HI.
  Declare(t.ws, {"X", "X_HI", "Y", "Y_HI"});
  for (const CodeCase& c : kCode) {
    t.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(c.type);
    m->Operation = static_cast<std::uint8_t>(c.op);
    m->Resolution = static_cast<std::uint8_t>(c.width);
    m->A.Name = c.a;
    m->B.Name = c.b;
    m->Output.Name = "Q";
    const test::Emitted e = EmitOne(t.ws, *m);
    EXPECT_EQ(Body(e), c.body) << c.what;
    // The first four lines are a banner naming the element, before the body that Body returns.
    EXPECT_EQ(Strings(e.lines.begin(), e.lines.begin() + 4),
              (Strings{BannerStars(), ";AF1", BannerStars(), ""}));
    int instructions = 0;
    // Lines that start with a tab are instructions, and their count must equal the words the
    // emitter counted. If the two disagree, code addresses after the element would be wrong.
    for (const std::string& l : e.lines) instructions += !l.empty() && l[0] == '\t';
    EXPECT_EQ(e.words, instructions) << c.what;
  }
  EXPECT_TRUE(t.sink.shown.empty()) << t.sink.shown.front().text;
}

// The 14-bit call sequence with code pages: PCLATH for the routine, then for
// the element's own code behind its label. The routine may return in any
// bank: Q gets a fresh select (SYS_TMP3 lies in every bank here).
TEST_F(MatheTest, FourteenBitCallWithPagesAndTheBankAfterIt) {
  t.ws.doc.Settings.ProcessorType = 23;  // 16F877: four pages, four banks
  Declare(t.ws, {"X", "Y"});
  m->Operation = 2;
  m->A.Name = "X";
  m->B.Name = "Y";
  m->Output.Name = "Q";
  const Strings body = Body(EmitOne(t.ws, *m));
  // The tail from the routine's page select on is compared. The page is selected for the routine
  // before CALL, and again for the element's own label after it returns.
  const Strings tail(std::find(body.begin(), body.end(), "\tMOVLW HIGH SYSMUL8"), body.end());
  EXPECT_EQ(tail, (Strings{"\tMOVLW HIGH SYSMUL8", "\tMOVWF PCLATH", "\tCALL SYSMUL8",
                           "\tMOVLW HIGH LABEL_AF1", "\tMOVWF PCLATH", "LABEL_AF1",
                           "\tMOVFW SYS_TMP3", "\tBCF STATUS,RP0\t; Bank 0",
                           "\tBCF STATUS,RP1\t; Bank 0", "\tMOVWF Q", "", "LABEL_AF1_EXIT"}));
}

TEST_F(MatheTest, NumbersBeyondTheWidthAndUnknownInputsAreReported) {
  Declare(t.ws, {"X", "Y", "Y_HI"});
  // In 8 bits, 300 exceeds 255. It is used as 300 - 256 = 44 and reported as error 43.
  m->A.Name = "300";
  m->B.Name = "X";
  m->Output.Name = "Q";
  const Strings body = Body(EmitOne(t.ws, *m));
  EXPECT_EQ(body.front(), "\tMOVLW 44");
  EXPECT_EQ(Messages(), (Strings{"Error 43 : value less 0 or greater 255 ! AF1 300"}));
  t.sink.shown.clear();
  m->Resolution = 1;
  // A is 16 bits wide here, and "-1" is reported as error 20. B names a variable that does not
  // exist, which gives error 18 after it.
  m->A.Name = "-1";  // 16 bits: all ones, reported
  m->B.Name = "NOWHERE";
  EmitOne(t.ws, *m);
  EXPECT_EQ(Messages(),
            (Strings{"Error 20 : the value must lie between 0 and 255 or 65535 ! AF1 -1",
                     "Error 18 : unknown variable at input AF1 NOWHERE"}));
  t.sink.shown.clear();
  // 65535 fits 16 bits, and Y has a declared Y_HI, so no message is shown.
  m->A.Name = "65535";
  m->B.Name = "Y";
  EmitOne(t.ws, *m);
  EXPECT_TRUE(Messages().empty());
}

// A byte variable in word arithmetic counts with a high byte of 0, as the
// comparator does; on the 12-bit core a subtraction from it negates B's
// high byte in Q without SUBLW.
TEST_F(MatheTest, ByteVariablesInWordArithmeticHaveAHighByteOfZero) {
  Declare(t.ws, {"X", "Y", "Y_HI"});
  m->Resolution = 1;
  m->Output.Name = "Q";
  // A is Y, which has a high byte, and B is X, which has none. Adding X therefore adds 0 to Y_HI,
  // and the carry from the low bytes increments Q_HI.
  m->A.Name = "Y";
  m->B.Name = "X";
  EXPECT_EQ(Body(EmitOne(t.ws, *m)),
            (Strings{"\tMOVFW Y_HI", "\tADDLW 0", "\tMOVWF Q_HI", "\tMOVFW Y", "\tADDWF X,W",
                     "\tMOVWF Q", "\tBTFSC STATUS,CARRY", "\tINCF Q_HI,F", "", "LABEL_AF1_EXIT"}));
  // On the 12-bit core, A is the byte X and B is the word Y. Q_HI is formed as 0 - Y_HI through
  // COMF and INCF, and the low-byte borrow then decrements it.
  t.ws.doc.Settings.ProcessorType = 31;
  m->Operation = TMathe::kSub;
  m->A.Name = "X";
  m->B.Name = "Y";
  EXPECT_EQ(Body(EmitOne(t.ws, *m)),
            (Strings{"\tMOVFW Y_HI", "\tMOVWF Q_HI", "\tCOMF Q_HI,F", "\tINCF Q_HI,F", "\tMOVFW Y",
                     "\tSUBWF X,W", "\tMOVWF Q", "\tBTFSS STATUS,CARRY", "\tDECF Q_HI,F", "",
                     "LABEL_AF1_EXIT"}));
  EXPECT_TRUE(Messages().empty());
}

// ---------------------------------------------------------------- simulation

TEST(MatheResultTest, EdgeCases) {
  struct Case {
    int op;
    bool wide;
    int a, b, r;
  };
  // Results wrap at the width: 200 + 100 = 300 becomes 44, 300 * 300 = 90000 becomes 24464 in 16
  // bits, and 255 * 7 = 1785 becomes 249 in 8 bits. Division by 0 gives all ones (255 or 65535).
  // In 8 bits, A = 300 is cut to 44 first, so 44 / 7 = 6.
  const Case cases[] = {
      {0, false, 200, 100, 44}, {1, false, 5, 7, 254},      {2, false, 20, 20, 144},
      {3, false, 7, 0, 255},    {0, true, 65535, 1, 0},     {2, true, 300, 300, 24464},
      {3, true, 1, 0, 65535},   {2, true, 65535, 65535, 1}, {3, false, 300, 7, 6},
      {1, true, 0, 1, 65535},   {3, true, 65535, 256, 255}, {2, false, 255, 7, 249},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatheResult(c.op, c.wide, c.a, c.b), c.r) << c.op << " " << c.a << " " << c.b;
}

TEST_F(MatheTest, SimulationWritesTheResultVariableAndShowsIt) {
  Declare(t.ws, {"X", "Y"});
  m->Operation = 1;
  m->A.Name = "X";
  m->B.Name = "XA";  // the number 10
  m->Output.Name = "Q";
  // Recalculating the project declares Q, which SimStep writes.
  RecalculateProject(t.ws, false);
  // Starting the simulation with known inputs and a known output shows no message.
  m->SimStart();
  EXPECT_TRUE(t.sink.shown.empty());
  *FindLastByteVar(t.ws, "X") = 4;
  RecordingCanvas c;
  m->Draw(c, 0, 0);
  // The step reads X = 4 and B = 10 and writes 4 - 10 wrapped to 8 bits, 250, into Q. It also
  // draws the value in the label box at 175,236.
  m->SimStep(c, 0, 0);
  EXPECT_EQ(*FindLastByteVar(t.ws, "Q"), 250);
  EXPECT_NE(std::find(c.calls.begin(), c.calls.end(), "textOut 175,236 250"), c.calls.end())
      << "label box";
  EXPECT_FALSE(t.ws.sim.SimulationError);
  m->SimStop();
  // Unknown input and output: messages 18 and 17, then the step stops the run.
  m->A.Name = "NOPE";
  m->Output.Name = "NONE";
  // SimStart reports the unknown input and output. The following step then sets SimulationError,
  // which ends the run.
  m->SimStart();
  EXPECT_EQ(Messages(), (Strings{"Error 18 : unknown variable at input AF1 !",
                                 "Error 17 : unknown variable at output AF1 !"}));
  m->SimStep(c, 0, 0);
  EXPECT_TRUE(t.ws.sim.SimulationError);
  m->SimStop();
}

}  // namespace
}  // namespace vx
