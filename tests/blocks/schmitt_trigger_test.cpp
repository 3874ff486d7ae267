// The Schmitt trigger: structure, record (width after the connectors), the
// flip-flop's form with the width, code for both widths with the lower
// threshold never below 0, scratch bytes, and the simulated ramps.
#include <gtest/gtest.h>

#include <algorithm>

#include "blocks/ArithKit.h"
#include "blocks/RSFF.h"
#include "blocks/SchmittTrigger.h"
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

class STriggTest : public ::testing::Test {
protected:
  STriggTest() {
    t.ws.doc.Settings.ProcessorType = 3;
    s = Place<TSTrigg8>(t.ws, 100, 200);
    s->Q.Name = "RB.0";
  }
  Strings Messages() const { return t.sink.Texts(); }
  BlockWorkspace t;
  TSTrigg8* s = nullptr;
};

// A new trigger is 60 by 70 with its connectors in a fixed order: IN is connector 0 and Q is
// connector 3, the last of the four.
TEST_F(STriggTest, NewTriggerAndItsRecord) {
  EXPECT_EQ(s->Kind, 9);
  EXPECT_EQ(s->Name, "ST1");
  EXPECT_EQ(s->Width, 60);
  EXPECT_EQ(s->Height, 70);
  ASSERT_EQ(s->ConnectorCount(), 4);
  EXPECT_EQ(s->ConnectorAt(0), &s->IN);
  EXPECT_EQ(s->ConnectorAt(3), &s->Q);
  EXPECT_EQ(s->SP.Y, 40);
  EXPECT_EQ(s->HY.Y, 60);
  // Q.X is relative to the block, so the hit test at 150,230 finds Q because the block sits at X
  // 100 and 100 plus 50 gives 150.
  EXPECT_EQ(s->Q.X, 50);
  EXPECT_EQ(s->Q.Label, "Q");
  RecordingCanvas c;
  // Drawing with offset 0,0 still draws at the block's place, which is why the expected label text
  // lands near 140,255 and not near the origin.
  s->Draw(c, 0, 0);
  EXPECT_NE(std::find(c.calls.begin(), c.calls.end(), "textOut 140,255 8"), c.calls.end());
  EXPECT_EQ(s->FindAnschluss(150, 230), &s->Q);

  s->Resolution = 1;
  s->SP.Name = "1000";
  s->Page = 2;
  ByteWriter w;
  s->SaveToFile(w);
  // The length is taken before anything else is appended, because it is compared later with the
  // reader's position.
  const std::size_t length = w.size();
  // ... connectors, then width and page, then 254 zeros.
  EXPECT_EQ(w.data().substr(length - 256, 2), "\x01\x02");
  EXPECT_EQ(w.data().substr(length - 254), std::string(254, '\0'));
  // The extra byte past the record checks that loading stops at the record's own end: the reader
  // must end at the saved length, not at the end of the buffer.
  w.put(0x11);
  // The copy lives in a workspace of its own, so every value it shows after loading must come from
  // the bytes and not from the fixture's trigger.
  BlockWorkspace other;
  TSTrigg8 copy(other.ws, 0, 0);
  ByteReader r(w.data());
  copy.LoadFromFile(r);
  EXPECT_EQ(r.position(), length);
  EXPECT_EQ(copy.Resolution, 1);
  EXPECT_EQ(copy.SP.Name, "1000");
  // Q's name was set in the fixture constructor and travels through the record along with the
  // values set in this test.
  EXPECT_EQ(copy.Q.Name, "RB.0");
  EXPECT_EQ(copy.Page, 2);
  EXPECT_TRUE(copy.RecordValid());
}

// Each scripted reply answers one opening of the dialog, so this test needs two replies for one
// Edit call.
TEST_F(STriggTest, FlipFlopFormWithTheWidthChoice) {
  t.dialogs.script.push_back([](DialogData& d) {
    auto& f = static_cast<RSFFDialogData&>(d);
    EXPECT_TRUE(f.showInputs);
    EXPECT_EQ(f.helpContext, 19);
    EXPECT_EQ(f.name, "ST1");
    // A name that starts with a digit is rejected with message 14. The dialog then opens again
    // with the old name put back, which the second reply checks.
    f.name = "9X";
    // The dialog's inputs field carries the width choice: 1 ends up as Resolution 1.
    f.inputs = 1;
    return true;
  });
  t.dialogs.script.push_back([](DialogData& d) {
    auto& f = static_cast<RSFFDialogData&>(d);
    EXPECT_EQ(f.name, "ST1");  // put back after the rejection
    f.name = "";
    f.inputs = 1;
    return true;
  });
  s->Edit();
  EXPECT_EQ(Messages(), (Strings{"Error 14 : invalid name ! ST1 !"}));
  EXPECT_EQ(s->Name, "ST");
  EXPECT_EQ(s->Resolution, 1);
  // Returning false cancels the dialog: the inputs value 0 written here must not reach Resolution,
  // which stays 1.
  t.dialogs.script.push_back([](DialogData& d) {
    static_cast<RSFFDialogData&>(d).inputs = 0;
    return false;
  });
  s->Edit();
  EXPECT_EQ(s->Resolution, 1);
}

TEST_F(STriggTest, EightBitThresholdsWithTheHysteresisNeverBelowZero) {
  Declare(t.ws, {"X", "SPV", "HYV"});
  s->IN.Name = "X";
  struct Case {
    const char* sp;
    const char* hy;
    Strings hysteresis;  // the lines after LABEL_ST1_MH and its blank
  };
  // Literal pairs are folded when the code is generated: 100 and 10 give MOVLW 90, and 5 and 10,
  // which would go below 0, give MOVLW 0. When either value is a variable, the subtraction runs on
  // the chip and a clear carry, that is a borrow, loads 0 instead.
  const Case cases[] = {
      {"100", "10", {"\tMOVLW 90"}},
      {"5", "10", {"\tMOVLW 0"}},  // mended: not -5 (251 on the chip)
      {"SPV",
       "10",
       {"\tMOVLW 10\t; Hysterese", "\tSUBWF SPV,W", "\tBTFSS STATUS,CARRY", "\tMOVLW 0"}},
      {"100",
       "HYV",
       {"\tMOVLW 100", "\tMOVWF SYS_TMP1", "\tMOVFW HYV\t; Hysterese", "\tSUBWF SYS_TMP1,W",
        "\tBTFSS STATUS,CARRY", "\tMOVLW 0"}},
  };
  for (const Case& c : cases) {
    s->SP.Name = c.sp;
    s->HY.Name = c.hy;
    const test::Emitted e = EmitOne(t.ws, *s);
    EXPECT_EQ(e.lines[1], "; Schmitt-Trigger 8-Bit -> ST1");
    // While Q is set, BTFSC does not skip, so the GOTO leads to the lowered threshold; while Q is
    // clear, the plain set point is loaded and control jumps to LABEL_ST1_TEST.
    Strings expected = {"\tBTFSC PORTB,0\t; Ausgang gesetzt ?",
                        "\tGOTO LABEL_ST1_MH\t; dann mit Hysterese ?", ""};
    // A variable set point is read with MOVFW and a literal one with MOVLW.
    expected.push_back(std::string(c.sp) == "SPV" ? "\tMOVFW SPV" : "\tMOVLW " + std::string(c.sp));
    for (const char* l : {"\tGOTO LABEL_ST1_TEST", "", "LABEL_ST1_MH", ""}) expected.push_back(l);
    expected.insert(expected.end(), c.hysteresis.begin(), c.hysteresis.end());
    // At LABEL_ST1_TEST, SUBWF X,W computes X minus the threshold. A clear carry means X is below
    // it and leads to RESET; otherwise Q is set.
    for (const char* l : {"LABEL_ST1_TEST", "", "\tSUBWF X,W", "\tBCF STATUS,RP0\t; Bank 0",
                          "\tBTFSS STATUS,CARRY", "\tGOTO LABEL_ST1_RESET", "",
                          "\tBSF PORTB,0\t; if greater or equal", "\tGOTO LABEL_ST1_ENDE", "",
                          "LABEL_ST1_RESET", "\tBCF PORTB,0\t; if less", "LABEL_ST1_ENDE", ""})
      expected.push_back(l);
    EXPECT_EQ(Body(e), expected) << c.sp << " " << c.hy;
  }
  EXPECT_TRUE(t.sink.shown.empty());
}

TEST_F(STriggTest, InvertedOutputSwapsTheTestAndBothWrites) {
  Declare(t.ws, {"X"});
  s->IN.Name = "X";
  s->SP.Name = "100";
  s->HY.Name = "10";
  // With an inverted output the state test becomes BTFSS and the set and clear writes trade
  // places, so the hysteresis path is taken while the pin is clear.
  s->Q.Inverted = 1;
  const Strings body = Body(EmitOne(t.ws, *s));
  EXPECT_EQ(body[0], "\tBTFSS PORTB,0\t; Ausgang gesetzt ?");
  EXPECT_NE(std::find(body.begin(), body.end(), "\tBCF PORTB,0\t; if greater or equal"),
            body.end());
  EXPECT_NE(std::find(body.begin(), body.end(), "\tBSF PORTB,0\t; if less"), body.end());
}

TEST_F(STriggTest, SixteenBitThresholdInTwoScratchBytes) {
  // The 16-bit input and the variable hysteresis also need their _HI bytes declared.
  Declare(t.ws, {"X", "X_HI", "HYV", "HYV_HI"});
  s->Resolution = 1;
  s->IN.Name = "X";
  s->SP.Name = "1000";
  s->HY.Name = "24";
  const test::Emitted e = EmitOne(t.ws, *s);
  EXPECT_EQ(e.lines[1], "; Schmitt-Trigger 16-Bit -> ST1");
  const Strings body = Body(e);
  // The set point goes into SYS_TMP1 (low byte) and SYS_TMP2 (high byte). The high byte of the
  // hysteresis is subtracted first, then the low byte; a borrow from the low byte decrements the
  // high byte. With 1000 and 24 the threshold is 976.
  EXPECT_EQ(
      Strings(body.begin(), body.begin() + 17),
      (Strings{"\tMOVLW LOW 1000", "\tMOVWF SYS_TMP1", "\tMOVLW HIGH 1000", "\tMOVWF SYS_TMP2", "",
               "\tBTFSS PORTB,0\t; Ausgang gesetzt ?", "\tGOTO LABEL_ST1_TEST\t; without Hysterese",
               "", "\tMOVLW HIGH 24", "\tSUBWF SYS_TMP2,F", "\tMOVLW LOW 24", "\tSUBWF SYS_TMP1,F",
               "\tBTFSS STATUS,CARRY", "\tDECF SYS_TMP2,F", "", "LABEL_ST1_TEST",
               "\tMOVFW SYS_TMP2"}));
  // Set point below the hysteresis: the threshold is 0.
  s->SP.Name = "10";
  // With 10 below 24, the folded result would be negative, so the two subtractions are replaced by
  // clearing both scratch bytes.
  const Strings low = Body(EmitOne(t.ws, *s));
  EXPECT_EQ(Strings(low.begin() + 8, low.begin() + 10),
            (Strings{"\tCLRF SYS_TMP1", "\tCLRF SYS_TMP2"}));
  // A variable hysteresis: a borrow anywhere gives 0.
  s->SP.Name = "1000";
  s->HY.Name = "HYV";
  const Strings var = Body(EmitOne(t.ws, *s));
  // The high byte is subtracted first and a borrow there goes straight to ZERO. If the low byte
  // borrows, 1 more is taken from the high byte, and only a borrow there as well falls through to
  // ZERO.
  EXPECT_EQ(
      Strings(var.begin() + 8, var.begin() + 22),
      (Strings{"\tMOVFW HYV_HI", "\tSUBWF SYS_TMP2,F", "\tBTFSS STATUS,CARRY",
               "\tGOTO LABEL_ST1_ZERO", "\tMOVFW HYV", "\tSUBWF SYS_TMP1,F", "\tBTFSC STATUS,CARRY",
               "\tGOTO LABEL_ST1_TEST", "\tMOVLW 1", "\tSUBWF SYS_TMP2,F", "\tBTFSC STATUS,CARRY",
               "\tGOTO LABEL_ST1_TEST", "LABEL_ST1_ZERO", "\tCLRF SYS_TMP1"}));
  EXPECT_TRUE(t.sink.shown.empty());
}

TEST_F(STriggTest, ScratchBytesAndReports) {
  struct Case {
    int width;
    const char* hy;
    Strings scratch;
  };
  // The 8-bit case with a literal hysteresis folds it into MOVLW and needs no scratch byte. A
  // variable hysteresis with a literal set point uses SYS_TMP1, and the 16-bit width uses both
  // bytes.
  const Case cases[] = {
      {0, "10", {}}, {0, "HYV", {"SYS_TMP1"}}, {1, "10", {"SYS_TMP1", "SYS_TMP2"}}};
  Declare(t.ws, {"X", "X_HI", "HYV", "HYV_HI"});
  s->IN.Name = "X";
  s->SP.Name = "100";
  for (const Case& c : cases) {
    s->Resolution = static_cast<std::uint8_t>(c.width);
    s->HY.Name = c.hy;
    RecalculateProject(t.ws, true);
    Strings got;
    for (const TVarEntry& v : t.ws.analysis.ByteVarList)
      if (v.Name.rfind("SYS_TMP", 0) == 0) got.push_back(v.Name);
    EXPECT_EQ(got, c.scratch) << c.width << " " << c.hy;
  }
  s->Resolution = 0;
  // A numeric input is no variable, which gives message 18, and 300 does not fit 8 bits, which
  // gives message 43. Both are reported from the same emit, in that order.
  s->IN.Name = "7";
  s->SP.Name = "300";
  s->HY.Name = "10";
  EmitOne(t.ws, *s);
  EXPECT_EQ(Messages(), (Strings{"Error 18 : unknown variable at input ST1 7",
                                 "Error 43 : value less 0 or greater 255 ! ST1 300"}));
}

// IN ramps up and down: with SP 100 and HY 10 Q switches on at 100 and off
// at 89; a hysteresis above the set point keeps Q on.
TEST_F(STriggTest, SimulatedRampsSwitchAtTheThresholds) {
  struct Case {
    int width;
    const char* sp;
    const char* hy;
    int on, off;  // -1: never off
  };
  // The variable case reaches the same switch points as 100 and 10 only because SPV and HYV are
  // given those values after SimStart. With 5 and 10 the threshold while Q is on is 0, which X
  // never goes below, so Q never switches off.
  const Case cases[] = {{0, "100", "10", 100, 89},
                        {1, "1000", "24", 1000, 975},
                        {0, "5", "10", 5, -1},
                        {0, "SPV", "HYV", 100, 89}};
  Declare(t.ws, {"X", "X_HI", "SPV", "HYV"});
  s->IN.Name = "X";
  s->Q.Name = "F.0";
  for (const Case& c : cases) {
    s->Resolution = static_cast<std::uint8_t>(c.width);
    s->SP.Name = c.sp;
    s->HY.Name = c.hy;
    // Names are resolved again for each case, and then SimStart binds the block to the cells
    // found.
    RecalculateProject(t.ws, false);
    s->SimStart();
    ASSERT_TRUE(t.sink.shown.empty());
    *FindLastByteVar(t.ws, "SPV") = 100;
    *FindLastByteVar(t.ws, "HYV") = 10;
    std::int32_t* x = FindLastByteVar(t.ws, "X");
    RecordingCanvas canvas;
    int switchedOn = -1;
    int switchedOff = -1;
    // The 16-bit ramp goes up to 1100 so that it passes the set point of 1000; the 8-bit ramp
    // stops at 255.
    const int top = c.width ? 1100 : 255;
    for (int v = 0; v <= top; ++v) {
      *x = v;
      s->SimStep(canvas, 0, 0);
      if (switchedOn < 0 && s->Q.GetState() == 1) switchedOn = v;
    }
    // The falling ramp starts with Q on. With 100 and 10, Q stays on down to 90 and first reads 0
    // at 89; with 1000 and 24 it first reads 0 at 975.
    for (int v = top; v >= 0; --v) {
      *x = v;
      s->SimStep(canvas, 0, 0);
      if (switchedOff < 0 && s->Q.GetState() == 0) switchedOff = v;
    }
    EXPECT_EQ(switchedOn, c.on) << c.sp;
    EXPECT_EQ(switchedOff, c.off) << c.sp;
    // SimStop ends each case before the next one changes width and names.
    s->SimStop();
  }
  // An unknown input stops the run at once.
  s->SP.Name = "NOPE";
  // An undeclared set point is reported as message 18 when SimStart runs and sets SimulationError,
  // before any step.
  s->SimStart();
  EXPECT_EQ(Messages(), (Strings{"Error 18 : unknown variable at input ST1 !"}));
  EXPECT_TRUE(t.ws.sim.SimulationError);
}

}  // namespace
}  // namespace vx
