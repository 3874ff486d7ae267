// The RS flip-flop: construction, record, dialog, code, variables and the
// reset priority in simulation.
#include <gtest/gtest.h>

#include <algorithm>

#include "blocks/BlockKit.h"
#include "blocks/RSFF.h"
#include "devices/Device.h"
#include "model/Variables.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Lines;
using test::Place;
using test::RecordingCanvas;
using Strings = std::vector<std::string>;

// Each test starts with one flip-flop placed at (200,100) in a fresh workspace.
class RSFFTest : public ::testing::Test {
protected:
  RSFFTest() { ff = Place<TRSFF>(t.ws, 200, 100); }
  BlockWorkspace t;
  TRSFF* ff = nullptr;
};

TEST_F(RSFFTest, NewFlipFlopHasRAboveSAndYOnTheRight) {
  EXPECT_EQ(ff->Kind, 14);
  EXPECT_EQ(ff->Name, "RS1");
  EXPECT_EQ(ff->Width, 50);
  EXPECT_EQ(ff->Height, 40);
  struct Want {
    const TAnschluss* c;
    int x, y, side, kind;
    const char* label;
  };
  // R sits above S (y 10 against 30) on side 0 with kind 1; Y sits on side 1 with kind 2, midway
  // at y 20.
  for (const Want& w : {Want{&ff->S, 10, 30, 0, 1, "S"}, Want{&ff->R, 10, 10, 0, 1, "R"},
                        Want{&ff->Y, 40, 20, 1, 2, "Y"}}) {
    EXPECT_EQ(w.c->X, w.x) << w.label;
    EXPECT_EQ(w.c->Y, w.y) << w.label;
    EXPECT_EQ(w.c->Side, w.side) << w.label;
    EXPECT_EQ(w.c->Kind, w.kind) << w.label;
    EXPECT_EQ(w.c->Label, w.label);
    // A connector without a variable holds the name ".".
    EXPECT_EQ(w.c->Name, ".");
  }
}

// The element takes number 1 and its connectors the next three numbers, in the order S, R, Y.
TEST_F(RSFFTest, NumberingIsSThenRThenY) {
  EXPECT_EQ(ff->Number, 1);
  ASSERT_EQ(ff->ConnectorCount(), 3);
  EXPECT_EQ(ff->ConnectorAt(0), &ff->S);
  EXPECT_EQ(ff->ConnectorAt(1), &ff->R);
  EXPECT_EQ(ff->ConnectorAt(2), &ff->Y);
  EXPECT_EQ(ff->S.Number, 2);
  EXPECT_EQ(ff->R.Number, 3);
  EXPECT_EQ(ff->Y.Number, 4);
}

// Drawing first places the connectors; the points are absolute, e.g. Y at 200+40, 100+20. On the
// line y 120 itself neither input is hit, while 121 already hits S and 119 hits R.
TEST_F(RSFFTest, FindAnschlussTestsYThenSThenR) {
  RecordingCanvas c;
  ff->Draw(c, 0, 0);
  EXPECT_EQ(ff->FindAnschluss(240, 120), &ff->Y);
  EXPECT_EQ(ff->FindAnschluss(210, 130), &ff->S);
  EXPECT_EQ(ff->FindAnschluss(210, 110), &ff->R);
  EXPECT_EQ(ff->FindAnschluss(200, 121), &ff->S);
  EXPECT_EQ(ff->FindAnschluss(220, 119), &ff->R);
  EXPECT_EQ(ff->FindAnschluss(210, 120), nullptr);
  EXPECT_EQ(ff->FindAnschluss(225, 120), nullptr);
}

TEST_F(RSFFTest, RecordIsBaseThreeConnectorsPageAndZeroRun) {
  ff->S.Name = "RB.0";
  ff->R.Name = "RB.1";
  ff->R.Inverted = 1;
  ff->Y.Name = "MERK.5";
  ff->Page = 2;
  ByteWriter w;
  ff->SaveToFile(w);
  std::string e;
  // clang-format off
  auto u8 = [&](int v) { e.push_back(static_cast<char>(v)); };
  // 16-bit values are stored low byte first.
  auto u16 = [&](int v) { u8(v & 0xFF); u8(v >> 8); };
  // Strings are stored as a length byte followed by the characters.
  auto text = [&](const std::string& s) { u8(static_cast<int>(s.size())); e += s; };
  // Header: kind 14, x 200, y 100, width 50, height 40, number 1, then the name.
  u8(14); u16(200); u16(100); u16(50); u16(40); u16(1); text("RS1");
  // Each connector entry holds kind, x, y, two 16-bit values of 10, number and name, then two
  // bytes; R's second byte is 1 here, matching its Inverted flag.
  u8(1); u16(10); u16(30); u16(10); u16(10); u16(2); text("RB.0"); u8(0); u8(0);
  u8(1); u16(10); u16(10); u16(10); u16(10); u16(3); text("RB.1"); u8(0); u8(1);
  u8(2); u16(40); u16(20); u16(10); u16(10); u16(4); text("MERK.5"); u8(1); u8(0);
  // clang-format on
  u8(2);
  e += std::string(255, '\0');
  EXPECT_EQ(w.data(), e);

  // An extra byte after the record shows the reader stops exactly at the record's end.
  w.put(0x5A);
  BlockWorkspace other;
  TRSFF copy(other.ws, 0, 0);
  ByteReader r(w.data());
  copy.LoadFromFile(r);
  EXPECT_EQ(r.get(), 0x5A);
  EXPECT_TRUE(r.atEnd());
  EXPECT_EQ(copy.Name, "RS1");
  EXPECT_EQ(copy.Page, 2);
  EXPECT_EQ(copy.S.Name, "RB.0");
  EXPECT_EQ(copy.R.Name, "RB.1");
  EXPECT_EQ(copy.R.Inverted, 1);
  EXPECT_EQ(copy.Y.Name, "MERK.5");
  EXPECT_EQ(copy.Y.Number, 4);
  EXPECT_TRUE(copy.RecordValid());

  std::string swapped = e;
  // Offset 15 is S's kind byte: 11 header bytes plus the length byte and three characters of
  // "RS1".
  swapped[15] = 2;  // S recorded as an output
  TRSFF bad(other.ws, 0, 0);
  ByteReader rb(swapped);
  bad.LoadFromFile(rb);
  EXPECT_FALSE(bad.RecordValid());
}

// The body spans x 210 to 240, 10 pixels in from each side of the 50-wide element, and the name is
// written 16 pixels above it.
TEST_F(RSFFTest, DrawsBodyNameAndTheLabelledConnectors) {
  RecordingCanvas c;
  ff->Draw(c, 0, 0);
  const Strings& k = c.calls;
  EXPECT_NE(std::find(k.begin(), k.end(), "rectangle 210,100 240,140"), k.end());
  EXPECT_NE(std::find(k.begin(), k.end(), "textOut 210,84 RS1"), k.end());
  EXPECT_NE(std::find(k.begin(), k.end(), "textOut 214,123 S"), k.end());
  EXPECT_NE(std::find(k.begin(), k.end(), "textOut 214,103 R"), k.end());
  EXPECT_NE(std::find(k.begin(), k.end(), "textOut 228,113 Y"), k.end());
}

// ---------------------------------------------------------------- editing

RSFFDialogData& Form(DialogData& d) { return static_cast<RSFFDialogData&>(d); }

// The dialog carries the name and help context 15 and hides the input choice; the entered name is
// stored in capitals.
TEST_F(RSFFTest, EditAsksOnlyForTheNameWithoutTheInputChoice) {
  t.dialogs.script = {[](DialogData& d) {
    EXPECT_EQ(typeid(d), typeid(RSFFDialogData));
    EXPECT_EQ(Form(d).name, "RS1");
    EXPECT_EQ(Form(d).helpContext, 15);
    EXPECT_FALSE(Form(d).showInputs);
    Form(d).name = "speicher";
    return true;
  }};
  ff->Edit();
  EXPECT_EQ(ff->Name, "SPEICHER");
}

// Each rejected name shows a message and opens the dialog again with the previous name, here
// "KEEP" twice, until cancel keeps it. An empty name gives the default, and after moving the
// element to position 1, renumbering renames "RS1" to "RS2".
TEST_F(RSFFTest, RejectedNamesAndCancelLeaveTheNameAndEmptyGivesRS1) {
  Strings seen;
  t.dialogs.script = {
      [](DialogData& d) {
        Form(d).name = "_MEM";
        return true;
      },
      [&](DialogData& d) {
        seen.push_back(Form(d).name);
        Form(d).name = "7UP";
        return true;
      },
      [&](DialogData& d) {
        seen.push_back(Form(d).name);
        return false;
      },
  };
  ff->SetName("KEEP");
  ff->Edit();
  EXPECT_EQ(ff->Name, "KEEP");
  EXPECT_EQ(seen, (Strings{"KEEP", "KEEP"}));
  ASSERT_EQ(t.sink.shown.size(), 2u);
  EXPECT_NE(t.sink.shown[0].text.find("14"), std::string::npos);

  t.dialogs.script = {[](DialogData& d) {
    Form(d).name = "";
    return true;
  }};
  ff->Edit();
  EXPECT_EQ(ff->Name, "RS1");
  Place<TRSFF>(t.ws, 0, 0);
  ff->SetName("RS1");
  t.ws.doc.Bauteile.moveTo(ff, 1);
  RenumberBauteile(t.ws);
  EXPECT_EQ(ff->Name, "RS2");
}

// ---------------------------------------------------------------- code

class RSFFCode : public RSFFTest {
protected:
  // Port B pins on device type 3, recalculated so the generator resolves RB.0, RB.1 and RB.7 to
  // PORTB bits.
  RSFFCode() {
    t.ws.doc.Settings.ProcessorType = 3;
    ff->S.Name = "RB.0";
    ff->R.Name = "RB.1";
    ff->Y.Name = "RB.7";
    RecalculateProject(t.ws, false);
  }
  Gen g{t.ws};
};

// Bank 1 is assumed selected on entry. Only the reset path selects bank 0, so the two paths meet
// at ENDE with different banks and the bank is marked unknown. The 8 instructions are the two
// tests, their three GOTOs, BSF, the bank select and BCF; labels and comments do not count.
TEST_F(RSFFCode, ResetHasPriorityAndTheBankIsForgottenAtTheEnd) {
  g.SetBankState(1);
  ff->EmitMain(g);
  // clang-format off
  EXPECT_EQ(Lines(g.text()),
            (Strings{";***************************************************",
                     "; RS-FLIP-FLOP -> RS1",
                     ";***************************************************",
                     "",
                     "\tBTFSC PORTB,1",
                     "\tGOTO LABEL_RS1_RESET",
                     "\tBTFSS PORTB,0",
                     "\tGOTO LABEL_RS1_ENDE",
                     "\tBSF PORTB,7\t; Ausgang setzen",
                     "\tGOTO LABEL_RS1_ENDE",
                     "LABEL_RS1_RESET",
                     "\tBCF STATUS,RP0\t; Bank 0",
                     "\tBCF PORTB,7\t; Ausgang zur\xFC" "cksetzen",
                     "LABEL_RS1_ENDE",
                     ""}));
  // clang-format on
  EXPECT_EQ(g.InstructionCounter, 8);
  EXPECT_EQ(g.CurrentBank, 255);
}

// A fresh generator knows no bank, so a bank select comes first: 8 instructions plus it make 9.
// Inverted inputs swap BTFSC and BTFSS, and the inverted output swaps BSF and BCF.
TEST_F(RSFFCode, InversionsSwapTestsAndWritesWithTheirComments) {
  ff->S.Inverted = 1;
  ff->R.Inverted = 1;
  ff->Y.Inverted = 1;
  ff->EmitMain(g);
  const Strings lines = Lines(g.text());
  // clang-format off
  EXPECT_EQ(Strings(lines.begin() + 4, lines.end()),
            (Strings{"\tBCF STATUS,RP0\t; Bank 0",
                     "\tBTFSS PORTB,1",
                     "\tGOTO LABEL_RS1_RESET",
                     "\tBTFSC PORTB,0",
                     "\tGOTO LABEL_RS1_ENDE",
                     "\tBCF PORTB,7\t; Ausgang zur\xFC" "cksetzen",
                     "\tGOTO LABEL_RS1_ENDE",
                     "LABEL_RS1_RESET",
                     "\tBCF STATUS,RP0\t; Bank 0",
                     "\tBSF PORTB,7\t; Ausgang setzen",
                     "LABEL_RS1_ENDE",
                     ""}));
  // clang-format on
  EXPECT_EQ(g.InstructionCounter, 9);
}

// On the one-bank GPIO part no bank select is emitted, leaving 7 instructions.
TEST_F(RSFFCode, SevenWordsOnAOneBankPart) {
  t.ws.doc.Settings.ProcessorType = 30;
  ff->S.Name = "GP.0";
  ff->R.Name = "GP.1";
  ff->Y.Name = "GP.2";
  RecalculateProject(t.ws, false);
  Gen one(t.ws);
  ff->EmitMain(one);
  EXPECT_EQ(one.InstructionCounter, 7);
  EXPECT_NE(one.text().find("\tBSF GPIO,2\t; Ausgang setzen"), std::string::npos);
}

// The flip-flop claims a bit variable of its own name with bit number 8, the whole byte, while
// MERK.5 adds the bit entry and one byte variable MERK.
TEST_F(RSFFTest, DeclaresItsNameAsAWholeByteBitAndTheOutputNet) {
  ff->Y.Name = "MERK.5";
  RecalculateProject(t.ws, true);
  ASSERT_EQ(t.ws.analysis.BitVarList.size(), 2u);
  const TVarEntry& own = t.ws.analysis.BitVarList.front();
  EXPECT_EQ(own.Name, "RS1");
  EXPECT_EQ(own.BitNo, 8);
  EXPECT_EQ(own.Kind, 14);
  EXPECT_EQ(own.Flag, 0);
  EXPECT_EQ(t.ws.analysis.BitVarList.back().Name, "MERK");
  EXPECT_EQ(t.ws.analysis.BitVarList.back().BitNo, 5);
  ASSERT_EQ(t.ws.analysis.ByteVarList.size(), 1u);
  EXPECT_EQ(t.ws.analysis.ByteVarList.front().Name, "MERK");
}

// ---------------------------------------------------------------- simulation

struct Step {
  // The levels at S and R for one tick, and the plain output expected after it.
  int s, r, y;
};

TEST_F(RSFFTest, ResetPriorityAndHold) {
  RecordingCanvas c;
  const Step steps[] = {{0, 0, 0}, {1, 0, 1}, {0, 0, 1}, {1, 1, 0}, {0, 0, 0}, {1, 0, 1},
                        {1, 1, 0}, {0, 1, 0}, {1, 0, 1}, {0, 1, 0}, {0, 0, 0}};
  for (bool inverted : {false, true}) {
    SCOPED_TRACE(inverted ? "inverted connectors" : "plain");
    // SimStop clears the states left over from the previous pass.
    ff->SimStop();
    ff->S.Inverted = inverted;
    ff->R.Inverted = inverted;
    ff->Y.Inverted = inverted;
    // An inverted output starts as set (its net at 0 means the state 1).
    int state = inverted ? 1 : 0;
    for (const Step& st : steps) {
      // Selected holds the net level, so an inverted connector receives the logical value XORed
      // with 1.
      ff->S.Selected = st.s ^ inverted;
      ff->R.Selected = st.r ^ inverted;
      test::Tick(t.ws, c, {ff});
      // Reference model: R resets even when S is also 1; with both at 0 the state holds.
      if (st.r)
        state = 0;
      else if (st.s)
        state = 1;
      // GetState gives the logical state; Selected gives the net level, inverted when Y is
      // inverted.
      EXPECT_EQ(ff->Y.GetState(), state) << "S " << st.s << " R " << st.r;
      EXPECT_EQ(ff->Y.Selected, state ^ inverted);
      if (!inverted) {
        EXPECT_EQ(state, st.y);
      }
    }
  }
}

// All three connectors are set to 1 first, so SimStop must clear each one.
TEST_F(RSFFTest, StopClearsAllThreeStates) {
  ff->S.Selected = 1;
  ff->R.Selected = 1;
  ff->Y.Selected = 1;
  ff->SimStop();
  EXPECT_EQ(ff->S.Selected, 0);
  EXPECT_EQ(ff->R.Selected, 0);
  EXPECT_EQ(ff->Y.Selected, 0);
}

}  // namespace
}  // namespace vx
