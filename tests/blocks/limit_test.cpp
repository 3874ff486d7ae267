// The limiter: structure, record, form validation (nothing stored before
// every entry is valid), code for both widths, reports, and simulation.
#include <gtest/gtest.h>

#include <algorithm>

#include "blocks/ArithKit.h"
#include "blocks/Limit.h"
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

// Fixture placing one limiter at 100,200 in a fresh workspace. ProcessorType is set to 3 before
// placing, so every test in this fixture generates and simulates for that device.
class LimitTest : public ::testing::Test {
protected:
  LimitTest() {
    t.ws.doc.Settings.ProcessorType = 3;
    l = Place<TLimit>(t.ws, 100, 200);
  }
  // Texts of the messages the workspace has shown so far, in order; tests compare the whole list.
  Strings Messages() const { return t.sink.Texts(); }
  BlockWorkspace t;
  TLimit* l = nullptr;
};

TEST_F(LimitTest, NewLimiterHasItsDefaultsAndConnectorOrders) {
  EXPECT_EQ(l->Kind, 26);
  EXPECT_EQ(l->Name, "LM1");
  EXPECT_EQ(l->Width, 60);
  EXPECT_EQ(l->Height, 60);
  EXPECT_EQ(l->UpperLimit, "255");
  EXPECT_EQ(l->LowerLimit, "0");
  EXPECT_EQ(l->Resolution, 0);
  ASSERT_EQ(l->ConnectorCount(), 4);
  // Connector index order is Input, Output, OverLimit, UnderLimit. Places are relative to the
  // block, so with the block at 100,200 the Output at 50,30 is found at 150,230.
  const TAnschluss* order[] = {&l->Input, &l->Output, &l->OverLimit, &l->UnderLimit};
  const int places[][2] = {{10, 30}, {50, 30}, {50, 10}, {50, 50}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(l->ConnectorAt(i), order[i]);
    EXPECT_EQ(order[i]->X, places[i][0]);
    EXPECT_EQ(order[i]->Y, places[i][1]);
  }
  // An unwired connector carries the name "."; tests below leave the flags at this name to get
  // code without flag lines.
  EXPECT_EQ(l->OverLimit.Name, ".");
  RecordingCanvas c;
  l->Draw(c, 0, 0);
  // Hit tests come after Draw and use absolute canvas coordinates: 100+50, 200+30 for Output and
  // 100+10, 200+30 for Input.
  EXPECT_EQ(l->FindAnschluss(150, 230), &l->Output);
  EXPECT_EQ(l->FindAnschluss(110, 230), &l->Input);
  const auto& k = c.calls;
  // The two texts are the default limits, upper 255 above and lower 0 below. The search only needs
  // each call to appear somewhere in the recording, not in this order.
  for (const char* call : {"textOut 115,202 255", "textOut 115,242 0", "moveTo 130,219",
                           "lineTo 130,239", "lineTo 125,234"})
    EXPECT_NE(std::find(k.begin(), k.end(), call), k.end()) << call;
}

TEST_F(LimitTest, RecordRoundTripWithItsLongerZeroRun) {
  l->Resolution = 1;
  l->UpperLimit = "A_LIMIT_NAME_OF_THIRTY_TWO_CHARS";
  l->LowerLimit = "12";
  l->Input.Name = "IN";
  l->UnderLimit.Name = "RA.1";
  l->UnderLimit.Inverted = 1;
  l->Page = 9;
  ByteWriter w;
  l->SaveToFile(w);
  const std::size_t length = w.size();
  // Offset of the first limiter field. It follows the shared base record, in which the name "LM1"
  // takes a length byte plus 3 characters.
  const std::size_t base = 1 + 8 + 2 + 1 + 3;
  // Resolution comes first, then UpperLimit as a length-prefixed string, here 32 characters long.
  EXPECT_EQ(w.data()[base], 1);
  EXPECT_EQ(w.data()[base + 1], 32);
  // The record ends with the Page byte 9 followed by 256 zero bytes, three more than the 253 the
  // mono-flop and multiplexer records end with.
  EXPECT_EQ(w.data().substr(length - 257), std::string(1, '\x09') + std::string(256, '\0'));
  // A byte appended after the record lets the test check that loading stops at the saved length
  // and leaves 0x77 unread.
  w.put(0x77);
  BlockWorkspace other;
  TLimit copy(other.ws, 0, 0);
  ByteReader r(w.data());
  copy.LoadFromFile(r);
  EXPECT_EQ(r.position(), length);
  EXPECT_EQ(copy.UpperLimit, l->UpperLimit);
  EXPECT_EQ(copy.LowerLimit, "12");
  EXPECT_EQ(copy.Resolution, 1);
  EXPECT_EQ(copy.Input.Name, "IN");
  EXPECT_EQ(copy.UnderLimit.Name, "RA.1");
  EXPECT_EQ(copy.UnderLimit.Inverted, 1);
  EXPECT_EQ(copy.Page, 9);
  EXPECT_TRUE(copy.RecordValid());
  std::string bad = w.data();
  // A Resolution byte of 2 is outside the two widths, so the loaded record must be refused.
  bad[base] = 2;
  TLimit wrong(other.ws, 0, 0);
  ByteReader rb(bad);
  wrong.LoadFromFile(rb);
  EXPECT_FALSE(wrong.RecordValid());
}

// ---------------------------------------------------------------- form

TEST(LimitEntriesTest, ValidationTable) {
  // One form entry and its expected verdict. A message of 0 means accepted; otherwise field names
  // the entry the message belongs to.
  struct Case {
    const char* name;
    const char* upper;
    const char* lower;
    int width;
    int message;  // 0 accepted
    int field;
  };
  // Numbers are checked against the chosen width: 255 for 8 bits, 65535 for 16. Negative numbers
  // are refused at both widths, names are accepted as variables, and "$FF" and "x10" are taken as
  // numbers. A lower limit above the upper gets 42 on the lower field, an empty upper gets 23, and
  // an unusable lower such as "1A" or "LOW-1" gets 24.
  const Case cases[] = {
      {"LM1", "255", "0", 0, 0, 0},
      {"", "200", "10", 0, 0, 0},  // empty name: LM
      {"1LM", "200", "10", 0, 14, kLimitFieldName},
      {"LM1", "256", "0", 0, 20, kLimitFieldUpper},
      {"LM1", "256", "0", 1, 0, 0},
      {"LM1", "65535", "65535", 1, 0, 0},
      {"LM1", "65536", "0", 1, 20, kLimitFieldUpper},
      {"LM1", "200", "-5", 0, 20, kLimitFieldLower},  // not 251 on the chip
      {"LM1", "-1", "0", 1, 20, kLimitFieldUpper},
      {"LM1", "10", "20", 0, 42, kLimitFieldLower},
      {"LM1", "$FF", "x10", 0, 0, 0},
      {"LM1", "max", "min", 0, 0, 0},  // variables, upper-cased
      {"LM1", "", "0", 0, 23, kLimitFieldUpper},
      {"LM1", "100", "1A", 0, 24, kLimitFieldLower},
      {"LM1", "TOP", "LOW-1", 0, 24, kLimitFieldLower},
  };
  for (const Case& c : cases) {
    LimitDialogData d;
    d.name = c.name;
    d.upper = c.upper;
    d.lower = c.lower;
    d.resolution = c.width;
    LimitEntries e;
    const EditVerdict v = CheckLimitEntries(d, e);
    EXPECT_EQ(v.message, c.message) << c.upper << " " << c.lower;
    EXPECT_EQ(v.field, c.field) << c.upper << " " << c.lower;
    // Resolution is copied into the entries only when the whole form passes.
    if (v.accepted()) {
      EXPECT_EQ(e.resolution, c.width);
    }
  }
  // An empty name falls back to "LM", and variable limits are stored upper-cased.
  LimitDialogData d;
  d.name = "";
  d.upper = "max";
  d.lower = "min";
  LimitEntries e;
  ASSERT_TRUE(CheckLimitEntries(d, e).accepted());
  EXPECT_EQ(e.name, "LM");
  EXPECT_EQ(e.upper, "MAX");
  EXPECT_EQ(e.lower, "MIN");
}

// Each scripted show fills the form and returns OK or Cancel. A rejected entry makes Edit show the
// form again, so three scripts give three shows.
TEST_F(LimitTest, RejectedEntryShowsItsMessageAndCancelKeepsEverything) {
  int shows = 0;
  auto entry = [&](const char* upper, const char* lower, int width, bool ok) {
    t.dialogs.script.push_back([=, &shows](DialogData& d) {
      auto& f = static_cast<LimitDialogData&>(d);
      ++shows;
      f.upper = upper;
      f.lower = lower;
      f.resolution = width;
      return ok;
    });
  };
  // Upper 10 below lower 20 in 16 bits fails with 42, and 300 in 8 bits fails with 20. The third
  // show is cancelled, so none of these entries reaches the block.
  entry("10", "20", 1, true);
  entry("300", "5", 0, true);
  entry("300", "5", 0, false);
  l->Edit();
  EXPECT_EQ(shows, 3);
  EXPECT_EQ(Messages(), (Strings{"Error 42 : bottom-limit is greater then upper-limit !  ",
                                 "Error 20 : the value must lie between 0 and 255 or 65535 !  "}));
  EXPECT_EQ(l->UpperLimit, "255");
  EXPECT_EQ(l->LowerLimit, "0");
  EXPECT_EQ(l->Resolution, 0);
  // A numeric upper and a variable lower in 16 bits pass, and all three fields are stored
  // together.
  entry("1000", "LOWER", 1, true);
  l->Edit();
  EXPECT_EQ(l->UpperLimit, "1000");
  EXPECT_EQ(l->LowerLimit, "LOWER");
  EXPECT_EQ(l->Resolution, 1);
}

// ---------------------------------------------------------------- code

TEST_F(LimitTest, EightBitCodeClampsAboveAndBelow) {
  Declare(t.ws, {"X", "LO"});
  l->Input.Name = "X";
  l->Output.Name = "Y";
  l->OverLimit.Name = "RA.0";
  l->UnderLimit.Name = "RA.1";
  // An inverted flag swaps its writes: the under branch clears PORTA,1 and the not-under branch
  // sets it.
  l->UnderLimit.Inverted = 1;
  // "$C8" is a hex entry; the code writes it in decimal as 200.
  l->UpperLimit = "$C8";
  l->LowerLimit = "LO";
  const test::Emitted e = EmitOne(t.ws, *l);
  EXPECT_EQ(e.lines[1], "; Limiter -> LM1");
  // Each flag is set or cleared once per pass: no pulse on its pin.
  EXPECT_EQ(Body(e),
            (Strings{"\tMOVFW X", "\tMOVWF Y", "\tMOVLW 200", "\tSUBWF Y,W", "\tBTFSS STATUS,CARRY",
                     "\tGOTO LABEL_LM1_NOTOVER", "\tBTFSC STATUS,ZERO", "\tGOTO LABEL_LM1_NOTOVER",
                     "\tBSF PORTA,0", "\tMOVLW 200", "\tMOVWF Y",
                     // A value cut down goes on into the lower test.
                     "\tGOTO LABEL_LM1_BOTTOM", "LABEL_LM1_NOTOVER", "\tBCF STATUS,RP0\t; Bank 0",
                     "\tBCF PORTA,0", "LABEL_LM1_BOTTOM", "\tMOVFW LO", "\tSUBWF Y,W",
                     "\tBTFSC STATUS,CARRY", "\tGOTO LABEL_LM1_NOTUNDER",
                     "\tBCF STATUS,RP0\t; Bank 0", "\tBCF PORTA,1", "\tMOVFW LO", "\tMOVWF Y",
                     "\tGOTO LABEL_LM1_EXIT", "LABEL_LM1_NOTUNDER", "\tBCF STATUS,RP0\t; Bank 0",
                     "\tBSF PORTA,1", "LABEL_LM1_EXIT", ""}));
  // The body has 30 lines, but the word count is 25 because the four labels and the trailing empty
  // line are not instructions.
  EXPECT_EQ(e.words, 25);
  EXPECT_TRUE(t.sink.shown.empty());
}

// Both "0" and "00" count as zero, so no lower test is written and the only label left is EXIT.
// The flags stay unwired, so no BSF or BCF appears either.
TEST_F(LimitTest, LowerLimitZeroWritesNoTestAndUnwiredFlagsNoLine) {
  Declare(t.ws, {"X"});
  l->Input.Name = "X";
  l->Output.Name = "Y";
  for (const char* zero : {"0", "00"}) {
    l->LowerLimit = zero;
    EXPECT_EQ(Body(EmitOne(t.ws, *l)),
              (Strings{"\tMOVFW X", "\tMOVWF Y", "\tMOVLW 255", "\tSUBWF Y,W",
                       "\tBTFSS STATUS,CARRY", "\tGOTO LABEL_LM1_EXIT", "\tBTFSC STATUS,ZERO",
                       "\tGOTO LABEL_LM1_EXIT", "\tMOVLW 255", "\tMOVWF Y", "LABEL_LM1_EXIT", ""}));
  }
}

// In 16 bits the input copy moves both bytes. The upper compare subtracts the high bytes first and
// subtracts the low bytes only when the high bytes are equal (ZERO set). The carry tested after
// CHECK1 therefore comes from whichever subtraction decided. HIGH and LOW split the literal 1000.
TEST_F(LimitTest, SixteenBitCodeComparesHighBytesFirst) {
  Declare(t.ws, {"X", "X_HI", "LO", "LO_HI"});
  l->Resolution = 1;
  l->Input.Name = "X";
  l->Output.Name = "Y";
  l->UpperLimit = "1000";
  l->LowerLimit = "LO";
  const Strings body = Body(EmitOne(t.ws, *l));
  const Strings head(body.begin(), body.begin() + 13);
  EXPECT_EQ(head, (Strings{"\tMOVFW X", "\tMOVWF Y", "\tMOVFW X_HI", "\tMOVWF Y_HI", "",
                           "\tMOVLW HIGH 1000", "\tSUBWF Y_HI,W", "\tBTFSS STATUS,ZERO",
                           "\tGOTO LABEL_LM1_CHECK1", "\tMOVLW LOW 1000", "\tSUBWF Y,W",
                           "LABEL_LM1_CHECK1", "\tBTFSS STATUS,CARRY"}));
  // The lower-limit variable is read together with its _HI byte and gets its own CHECK2 join. Only
  // one branch jumps to EXIT.
  EXPECT_NE(std::find(body.begin(), body.end(), "\tMOVFW LO_HI"), body.end());
  EXPECT_NE(std::find(body.begin(), body.end(), "LABEL_LM1_CHECK2"), body.end());
  EXPECT_EQ(std::count(body.begin(), body.end(), "\tGOTO LABEL_LM1_EXIT"), 1);
  EXPECT_TRUE(t.sink.shown.empty());
}

TEST_F(LimitTest, TranslationReportsNumbersOnTheInputAndBeyondTheWidth) {
  l->Input.Name = "12";  // read as a file register
  l->Output.Name = "Y";
  l->UpperLimit = "300";  // a file written elsewhere: 8-bit
  // A number on the input stops translation of the block, leaving a single comment line. The upper
  // limit is still checked and reported with 43.
  Strings body = Body(EmitOne(t.ws, *l));
  EXPECT_EQ(Messages(), (Strings{"Error 18 : unknown variable at input LM1 12",
                                 "Error 43 : value less 0 or greater 255 ! LM1 300"}));
  EXPECT_EQ(body, (Strings{"; LM1 not translated: unknown variable", ""}));
  t.sink.shown.clear();
  Declare(t.ws, {"X"});
  l->Input.Name = "X";
  body = Body(EmitOne(t.ws, *l));
  // Once the input is a variable, the out-of-width 300 is still reported, but code is written with
  // the literal cut to its low byte: 300 - 256 = 44.
  EXPECT_EQ(Messages(), (Strings{"Error 43 : value less 0 or greater 255 ! LM1 300"}));
  EXPECT_NE(std::find(body.begin(), body.end(), "\tMOVLW 44"), body.end());
}

// ---------------------------------------------------------------- simulation

struct SimCase {
  // One simulation step: the limits as text, the value put into X, and the expected Y and flag
  // states.
  const char* what;
  int width;
  const char* upper;
  const char* lower;
  int in, out, over, under;
};

TEST_F(LimitTest, SimulationClampsAndSetsTheFlags) {
  // A value equal to the upper limit is not above it. When lower exceeds upper, 50 is first cut to
  // 10 and then raised to 20, so both flags are set. LO holds 300 in every step, so in 16 bits an
  // input of 200 is raised to 300.
  const SimCase cases[] = {
      {"inside", 0, "200", "10", 100, 100, 0, 0},
      {"above", 0, "200", "10", 201, 200, 1, 0},
      {"equal to the upper limit", 0, "200", "10", 200, 200, 0, 0},
      {"below", 0, "200", "10", 9, 10, 0, 1},
      {"lower above upper", 0, "10", "20", 50, 20, 1, 1},
      {"lower above upper, below both", 0, "10", "20", 5, 20, 0, 1},
      {"300 acts as 44 in 8 bits", 0, "300", "0", 100, 44, 1, 0},
      {"the input's low byte in 8 bits", 0, "255", "0", 300, 44, 0, 0},
      {"16 bits", 1, "1000", "LO", 1500, 1000, 1, 0},
      {"16-bit lower variable", 1, "1000", "LO", 200, 300, 0, 1},
  };
  Declare(t.ws, {"X", "X_HI", "LO", "LO_HI"});
  l->Input.Name = "X";
  l->Output.Name = "Y";
  l->OverLimit.Name = "OV.0";
  l->UnderLimit.Name = "UN.0";
  for (const SimCase& c : cases) {
    l->Resolution = static_cast<std::uint8_t>(c.width);
    l->UpperLimit = c.upper;
    l->LowerLimit = c.lower;
    // The project is recalculated after the limits change, before SimStart resolves the names.
    RecalculateProject(t.ws, false);
    l->SimStart();
    ASSERT_TRUE(t.sink.shown.empty()) << c.what;
    *FindLastByteVar(t.ws, "X") = c.in;
    *FindLastByteVar(t.ws, "LO") = 300;
    RecordingCanvas canvas;
    l->SimStep(canvas, 0, 0);
    EXPECT_EQ(*FindLastByteVar(t.ws, "Y"), c.out) << c.what;
    EXPECT_EQ(l->OverLimit.GetState(), c.over) << c.what;
    EXPECT_EQ(l->UnderLimit.GetState(), c.under) << c.what;
    l->SimStop();
  }
  // Unknown bindings: messages at the start; without input or output the
  // limiter stands still, an unknown limit stops the run.
  l->Input.Name = "NOPE";
  l->UpperLimit = "NOLIMIT";
  l->LowerLimit = "NOLOW";
  RecalculateProject(t.ws, false);
  l->SimStart();
  EXPECT_EQ(Messages(), (Strings{"Error 18 : unknown variable at input LM1 !",
                                 "Error 23 : unknown variable upper limit LM1 !",
                                 "Error 24 : unknown variable bottom limit LM1 !"}));
  RecordingCanvas canvas;
  l->SimStep(canvas, 0, 0);
  // With the input unknown, the step leaves everything as it is and raises no error.
  EXPECT_FALSE(t.ws.sim.SimulationError);
  l->Input.Name = "X";
  RecalculateProject(t.ws, false);
  l->SimStart();
  l->SimStep(canvas, 0, 0);
  // With the input bound but both limits still unknown, the step sets SimulationError.
  EXPECT_TRUE(t.ws.sim.SimulationError);
}

}  // namespace
}  // namespace vx
