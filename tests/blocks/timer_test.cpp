// The timer: construction, record, drawing, dialog with its period limits,
// tick count, generated code, variables and simulation.
#include <gtest/gtest.h>

#include <algorithm>

#include "blocks/BlockKit.h"
#include "blocks/Timer.h"
#include "codegen/SystemRoutines.h"
#include "model/DeviceState.h"
#include "model/Variables.h"
#include "support/Stubs.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Lines;
using test::Place;
using test::RecordingCanvas;
using Strings = std::vector<std::string>;

// Each test gets a fresh workspace holding one timer placed at 100,200, and most coordinates in
// the tests below are measured from that origin.
class TimerTest : public ::testing::Test {
protected:
  TimerTest() { timer = Place<TTimerBauteil>(t.ws, 100, 200); }
  // Texts of the messages shown so far through the workspace's sink, in the order shown; the
  // dialog and code tests compare them whole or search them for an error number.
  std::vector<std::string> Messages() const { return t.sink.Texts(); }
  BlockWorkspace t;
  TTimerBauteil* timer = nullptr;
};

// Downcast of the dialog data handed to a scripted dialog; it is only correct when the timer
// passes TimerDialogData, which the edit test checks with typeid before the first use.
TimerDialogData& Form(DialogData& d) { return static_cast<TimerDialogData&>(d); }

// ---------------------------------------------------------------- structure

TEST_F(TimerTest, NewTimerHasItsDefaultsAndOneOutput) {
  EXPECT_EQ(timer->Kind, 5);
  EXPECT_EQ(timer->Name, "TR1");
  EXPECT_EQ(timer->HalfPeriod, 1000);
  EXPECT_EQ(timer->FromVariable, 0);
  EXPECT_EQ(timer->VarName, "");
  EXPECT_EQ(timer->VarIs16, 0);
  EXPECT_EQ(timer->Width, 70);
  EXPECT_EQ(timer->Height, 40);
  EXPECT_EQ(timer->Output.X, 60);
  EXPECT_EQ(timer->Output.Y, 20);
  EXPECT_EQ(timer->Output.Side, 1);
  EXPECT_EQ(timer->Output.Kind, kKindOutput);
  EXPECT_EQ(timer->Output.Label, "");
  ASSERT_EQ(timer->ConnectorCount(), 1);
  EXPECT_EQ(timer->ConnectorAt(0), &timer->Output);
  EXPECT_EQ(timer->Output.Number, 2);
  RecordingCanvas c;
  timer->Draw(c, 0, 0);
  // 160,220 is the origin 100,200 plus the output's offset 60,20, so the hit test finds the output
  // there; 120,220 lies inside the body but on no connector.
  EXPECT_EQ(timer->FindAnschluss(160, 220), &timer->Output);
  EXPECT_EQ(timer->FindAnschluss(120, 220), nullptr);
}

// ---------------------------------------------------------------- record

TEST_F(TimerTest, RecordPutsThePeriodBeforeAndTheVariableAfterTheOutput) {
  // Every field that reaches the record is given a value other than its default, so a field
  // written in the wrong place shows up as a byte mismatch.
  timer->HalfPeriod = 0x1234;
  timer->FromVariable = 1;
  timer->VarName = "SPEED";
  timer->Output.Name = "RB.3";
  timer->Output.Inverted = 1;
  timer->Page = 7;
  ByteWriter w;
  timer->SaveToFile(w);
  std::string e;
  // The expected bytes are built from single bytes, 16-bit values with the low byte first, and
  // strings as a length byte followed by their characters with no terminator.
  auto u8 = [&e](int v) { e.push_back(static_cast<char>(v & 0xFF)); };
  auto u16 = [&](int v) {
    u8(v);
    u8(v >> 8);
  };
  auto text = [&](const std::string& s) {
    u8(static_cast<int>(s.size()));
    e += s;
  };
  u8(5), u16(100), u16(200), u16(70), u16(40), u16(1), text("TR1");
  u16(0x1234);
  // The output's own record, with its name "RB.3", lies between the half period and the
  // variable-mode flag, which is the before and after of the test name.
  u8(2), u16(60), u16(20), u16(10), u16(10), u16(2), text("RB.3"), u8(1), u8(1);
  u8(1);
  text("SPEED");
  u8(7);
  // The record ends with a run of 253 zero bytes; the round-trip test shows that loading stops
  // right after it.
  e += std::string(253, '\0');
  EXPECT_EQ(w.data(), e);
}

TEST_F(TimerTest, SaveAndLoadRoundTripAndStopAfterTheZeroRun) {
  // Two passes: constant mode with a 250 ms half period and no variable, then variable mode with
  // half period 0 and a 32-character variable name, which must survive its length byte.
  for (const char* var : {"", "A_LONGER_VARIABLE_NAME_OF_32_CHA"}) {
    timer->FromVariable = *var ? 1 : 0;
    timer->VarName = var;
    timer->HalfPeriod = *var ? 0 : 250;
    timer->SetName("BLINK");
    timer->Output.Name = "RA.1";
    timer->Page = 3;
    ByteWriter w;
    timer->SaveToFile(w);
    const std::size_t length = w.size();
    // A sentinel byte after the record proves LoadFromFile reads exactly the record: the reader
    // must stand at `length` and still return 0x5A.
    w.put(0x5A);
    BlockWorkspace other;
    // The copy lives in a separate workspace, so what it holds after loading can only come from
    // the bytes.
    TTimerBauteil copy(other.ws, 0, 0);
    ByteReader r(w.data());
    copy.LoadFromFile(r);
    EXPECT_EQ(r.position(), length);
    EXPECT_EQ(r.get(), 0x5A);
    EXPECT_EQ(copy.Name, "BLINK");
    EXPECT_EQ(copy.HalfPeriod, timer->HalfPeriod);
    EXPECT_EQ(copy.FromVariable, timer->FromVariable);
    EXPECT_EQ(copy.VarName, var);
    EXPECT_EQ(copy.Output.Name, "RA.1");
    EXPECT_EQ(copy.Page, 3);
    EXPECT_TRUE(copy.RecordValid());
  }
}

TEST_F(TimerTest, AFlagByteOtherThanOneLoadsAsConstantModeAndABadOutputIsRefused) {
  ByteWriter w;
  timer->SaveToFile(w);
  std::string bytes = w.data();
  // Offset of the half period: 1 kind byte, 8 bytes for the four 16-bit position and size values,
  // 2 for the next 16-bit value, and 1 length byte plus 3 characters for "TR1", giving 15; base +
  // 2 is then the output's type code.
  const std::size_t base = 1 + 8 + 2 + 1 + 3;
  // With the default output name this comes to 15 + 2 + 15 = 32. Only the value 1 in that byte
  // selects variable mode, as the load of 2 shows.
  const std::size_t flag = base + 2 + (1 + 8 + 2 + 2 + 1 + 1);  // after "." side inverted
  bytes[flag] = 2;
  TTimerBauteil copy(t.ws, 0, 0);
  ByteReader r(bytes);
  copy.LoadFromFile(r);
  EXPECT_EQ(copy.FromVariable, 0);
  // bytes still holds the flag value 2, so this load differs from the first only in the output's
  // type code.
  bytes[base + 2] = 1;  // the output's type code
  TTimerBauteil bad(t.ws, 0, 0);
  ByteReader rb(bytes);
  bad.LoadFromFile(rb);
  EXPECT_FALSE(bad.RecordValid());
  // Variable mode without a variable name.
  std::string noVar = w.data();
  // A fresh copy of the saved record, whose variable name after the flag is empty; setting the
  // flag alone gives variable mode with no variable, which loads but fails validation.
  noVar[flag] = 1;
  TTimerBauteil empty(t.ws, 0, 0);
  ByteReader re(noVar);
  empty.LoadFromFile(re);
  EXPECT_EQ(empty.FromVariable, 1);
  EXPECT_FALSE(empty.RecordValid());
}

// ---------------------------------------------------------------- drawing

TEST_F(TimerTest, DrawsBodyNamePeriodWaveAndOutput) {
  RecordingCanvas c;
  // The stored half period 1 is drawn as the full period, 2 ms, the same doubling the dialog
  // shows.
  timer->HalfPeriod = 1;  // a typed 3 ms
  // The offset -20,-30 shifts every coordinate, so the body at 100,200 is drawn from 80,170.
  timer->Draw(c, -20, -30);
  const Strings& k = c.calls;
  auto has = [&k](const std::string& s) { return std::find(k.begin(), k.end(), s) != k.end(); };
  EXPECT_TRUE(has("rectangle 80,170 140,210"));
  EXPECT_TRUE(has("textOut 80,154 TR1"));
  EXPECT_TRUE(has("textOut 85,174 PD="));
  EXPECT_TRUE(has("textOut 85,190 2ms"));
  // The wave starts 30 right of and 15 below the shifted body corner and steps in 5-pixel units, 5
  // pixels high.
  const auto wave = std::find(k.begin(), k.end(), "moveTo 110,185");
  ASSERT_NE(wave, k.end());
  EXPECT_EQ(*(wave - 1), "pen 0x0000FF");  // the identifier colour
  EXPECT_EQ(Strings(wave + 1, wave + 10),
            (Strings{"lineTo 115,185", "lineTo 115,180", "lineTo 120,180", "lineTo 120,185",
                     "lineTo 125,185", "lineTo 125,180", "lineTo 130,180", "lineTo 130,185",
                     "lineTo 135,185"}));
  EXPECT_TRUE(has("lineTo 151,190"));  // the output stub after the wave
  RecordingCanvas v;
  timer->FromVariable = 1;
  timer->VarName = "SPEED";
  timer->Draw(v, 0, 0);
  // In variable mode the variable name is drawn 5 right of and 20 below the unshifted origin.
  EXPECT_NE(std::find(v.calls.begin(), v.calls.end(), "textOut 105,220 SPEED"), v.calls.end());
}

// ---------------------------------------------------------------- periods

TEST(TimerPeriods, LimitsFollowTheClock) {
  // A time-base tick is 1024 clock periods. At 4 MHz, 65535 ticks of 0.256 ms make a half period
  // of 16776.96 ms, a full period of about 33554; at 20 MHz a tick is 0.0512 ms, giving 6711. At 1
  // MHz the limit is 131070, twice 65535.
  EXPECT_EQ(TimerMaxPeriod(4e6), 33554);
  EXPECT_EQ(TimerMaxPeriod(1e6), 131070);
  EXPECT_EQ(TimerMaxPeriod(20e6), 6711);
  // At 4 MHz a 1 ms half period is already 3.9 ticks, so the shortest period is 2 ms.
  EXPECT_EQ(TimerMinPeriod(4e6), 2);
  // 32768 Hz: a tick is 31.25 ms; half a tick rounds to none (halves to even).
  EXPECT_EQ(TimerMinPeriod(32768), 32);
  // Ticks are the half period over the tick length, rounded: 1000 / 0.256 = 3906.25 gives 3906, 16
  // / 31.25 = 0.512 gives 1, and 15 / 31.25 = 0.48 gives 0.
  EXPECT_EQ(TimeBaseTicks(1000, 4e6), 3906);
  EXPECT_EQ(TimeBaseTicks(16, 32768), 1);
  EXPECT_EQ(TimeBaseTicks(15, 32768), 0);
}

// Each row holds the clock, the name and period as typed, the message numbers expected in order
// (14 for the name, 33 for the period), and the stored entries, which are checked only when no
// message is expected.
TEST(TimerPeriods, DialogEntriesAcceptedAndRejected) {
  struct Case {
    double clock;
    const char* name;
    const char* period;
    std::vector<int> messages;
    bool fromVariable;
    int half;
    const char* var;
  };
  // Periods are full periods halved with the remainder dropped ("3" gives 1, "$10" is hex 16 and
  // gives 8). An identifier typed as period selects variable mode upper-cased, while "_V", "A.3"
  // and an empty text are refused. An empty name becomes "TR", and both fields are checked in one
  // call, 14 before 33.
  const Case cases[] = {
      {4e6, "TR1", "2000", {}, false, 1000, ""},
      {4e6, "TR1", "3", {}, false, 1, ""},
      {4e6, "TR1", "2", {}, false, 1, ""},
      {4e6, "TR1", "1", {33}, false, 0, ""},
      {4e6, "TR1", "0", {33}, false, 0, ""},
      {4e6, "TR1", "-5", {33}, false, 0, ""},  // mended: was stored as 65534
      {1e6, "TR1", "-200", {33}, false, 0, ""},
      {4e6, "TR1", "33554", {}, false, 16777, ""},
      {4e6, "TR1", "40000", {33}, false, 0, ""},
      {1e6, "TR1", "131070", {}, false, 65535, ""},
      {1e6, "TR1", "500000", {}, false, 65535, ""},  // counts as 131070
      {32768, "TR1", "20", {33}, false, 0, ""},      // mended: 0 ticks
      {32768, "TR1", "32", {}, false, 16, ""},
      {4e6, "TR1", "$10", {}, false, 8, ""},
      {4e6, "TR1", "speed", {}, true, 0, "SPEED"},
      {4e6, "TR1", "V_1", {}, true, 0, "V_1"},
      {4e6, "TR1", "_V", {33}, false, 0, ""},
      {4e6, "TR1", "", {33}, false, 0, ""},
      {4e6, "TR1", "A.3", {33}, false, 0, ""},
      {4e6, "", "100", {}, false, 50, ""},
      {4e6, "1X", "100", {14}, false, 50, ""},
      {4e6, "1X", "1", {14, 33}, false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clock << " '" << c.name << "' '" << c.period << "'");
    TimerDialogData d;
    d.name = c.name;
    d.period = c.period;
    TimerEntries e;
    const auto verdicts = CheckTimerEntries(d, c.clock, e);
    std::vector<int> got;
    for (const auto& v : verdicts) got.push_back(v.message);
    EXPECT_EQ(got, c.messages);
    // After a rejection the entries' content is not compared.
    if (!c.messages.empty()) continue;
    EXPECT_EQ(e.name, *c.name ? c.name : "TR");
    EXPECT_EQ(e.fromVariable, c.fromVariable);
    EXPECT_EQ(e.halfPeriod, c.half);
    EXPECT_EQ(e.varName, c.var);
  }
}

// ---------------------------------------------------------------- editing

TEST_F(TimerTest, EditFillsTheFormAndStoresAConstantOrAVariablePeriod) {
  // The form the timer fills shows its name and the full period, twice the stored half period
  // 1000.
  t.dialogs.script = {[](DialogData& d) {
    EXPECT_EQ(typeid(d), typeid(TimerDialogData));
    EXPECT_EQ(Form(d).name, "TR1");
    EXPECT_EQ(Form(d).period, "2000");
    Form(d).name = "blink";
    Form(d).period = "3";
    return true;
  }};
  timer->Edit();
  // The name is stored upper-cased, and the typed "3" halves to 1.
  EXPECT_EQ(timer->Name, "BLINK");
  EXPECT_EQ(timer->HalfPeriod, 1);
  EXPECT_EQ(timer->FromVariable, 0);

  t.dialogs.script = {[](DialogData& d) {
    // The form now shows 2, twice the stored half period 1, not the 3 typed before.
    EXPECT_EQ(Form(d).period, "2");
    Form(d).period = "speed";
    return true;
  }};
  timer->Edit();
  EXPECT_EQ(timer->FromVariable, 1);
  EXPECT_EQ(timer->VarName, "SPEED");
  EXPECT_EQ(timer->HalfPeriod, 0);

  t.dialogs.script = {[](DialogData& d) {
    // In variable mode the period field shows the variable name; typing a number again returns to
    // constant mode and clears VarName.
    EXPECT_EQ(Form(d).period, "SPEED");
    Form(d).period = "500";
    return true;
  }};
  timer->Edit();
  EXPECT_EQ(timer->FromVariable, 0);
  EXPECT_EQ(timer->VarName, "");
  EXPECT_EQ(timer->HalfPeriod, 250);
  // None of the three edits shows a message.
  EXPECT_TRUE(t.sink.shown.empty());
}

// Mended: the corrected period used to stay when the form was then
// cancelled.
TEST_F(TimerTest, RejectedPeriodShowsTheShortestAndCancelChangesNothing) {
  // The record saved before editing is the reference: cancelling the reopened form must leave
  // every saved byte as it was.
  ByteWriter before;
  timer->SaveToFile(before);
  Strings shown;
  // Scripted dialogs run in order, one for each time the form is shown: the first submits an empty
  // name and a period beyond the 33554 ms limit, the second records what the reopened form shows
  // and cancels.
  t.dialogs.script = {
      [](DialogData& d) {
        Form(d).name = "";
        Form(d).period = "40000";
        return true;
      },
      [&](DialogData& d) {
        shown = {Form(d).name, Form(d).period};
        return false;
      },
  };
  timer->Edit();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Error 33 : invalid period duration !  ");
  // The reopened form holds "TR" for the empty name and the shortest period, 2.
  EXPECT_EQ(shown, (Strings{"TR", "2"}));
  ByteWriter after;
  timer->SaveToFile(after);
  EXPECT_EQ(after.data(), before.data());
}

TEST_F(TimerTest, NameAndPeriodAreCheckedInOnePass) {
  Strings shown;
  t.dialogs.script = {
      [](DialogData& d) {
        Form(d).name = "9T";
        Form(d).period = "-4";
        return true;
      },
      [&](DialogData& d) {
        shown = {Form(d).name, Form(d).period};
        Form(d).name = "OK";
        return true;
      },
  };
  // At 32768 Hz the shortest period is 32, so "-4" is refused together with "9T", whose first
  // character is a digit.
  t.ws.doc.Settings.ClockFrequency = 32768;
  timer->Edit();
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_NE(Messages()[0].find("14"), std::string::npos);
  EXPECT_NE(Messages()[1].find("33"), std::string::npos);
  // At this clock the shortest period that still counts a tick.
  EXPECT_EQ(shown, (Strings{"TR1", "32"}));
  // The second form keeps the suggested period 32 and changes only the name, so the timer stores
  // half period 16.
  EXPECT_EQ(timer->Name, "OK");
  EXPECT_EQ(timer->HalfPeriod, 16);
}

// ---------------------------------------------------------------- code

class TimerCode : public TimerTest {
protected:
  // The code tests use processor type 3 and drive RB.2, which the toggle below sets and clears as
  // PORTB,2.
  TimerCode() {
    timer->Output.Name = "RB.2";
    t.ws.doc.Settings.ProcessorType = 3;
  }
  // Recalculates the project so the registers exist, emits the timer's main-loop code from bank
  // state 1 and returns the text as lines; it also checks that the instruction counter equals the
  // emitted instruction lines and that the bank state ends at 255.
  Strings Emit() {
    RecalculateProject(t.ws, false);
    Gen g(t.ws);
    g.SetBankState(1);
    timer->EmitMain(g);
    words = g.InstructionCounter;
    EXPECT_EQ(words, static_cast<int>(g.instructionLines().size()));
    EXPECT_EQ(g.CurrentBank, 255);
    return Lines(g.text());
  }
  int words = 0;
};

// The toggle tests the output bit and jumps to the clear branch when it is set, otherwise sets it;
// both paths meet at LABEL_TR1_ENDE, the label the comparison jumps to while the count is below
// the limit.
const Strings kToggle = {"LABEL_TR1_SET\t; toggel output",
                         "\tBTFSC PORTB,2",
                         "\tGOTO LABEL_TR1_CLR",
                         "\tBSF PORTB,2",
                         "\tGOTO LABEL_TR1_ENDE",
                         "LABEL_TR1_CLR",
                         "\tBCF PORTB,2",
                         "LABEL_TR1_ENDE",
                         ""};

TEST_F(TimerCode, ConstantModeComparesAndSubtractsTheTickCount) {
  timer->Output.Inverted = 1;  // plays no part in the toggle
  // The default half period of 1000 ms at 4 MHz is 3906 ticks, 0x0F42: high byte 15, low byte 66.
  // A high byte other than 15 lets that subtraction's carry decide; only equal high bytes fall
  // through to the low bytes. Once the count reaches the limit the limit is subtracted, with the
  // low byte's borrow decrementing TR1_HI, so ticks beyond it stay in the count.
  Strings expected = {";***************************************************",
                      "; Timer -> TR1",
                      ";***************************************************",
                      "",
                      "\tMOVLW 15\t; Test auf >=",
                      "\tSUBWF TR1_HI,W\t;F-W -> W",
                      "\tBTFSS STATUS,ZERO",
                      "\tGOTO LABEL_TR1_CHECK",
                      "\tMOVLW 66",
                      "\tSUBWF TR1,W\t;F-W -> W",
                      "LABEL_TR1_CHECK",
                      "\tBTFSS STATUS,CARRY",
                      "\tGOTO LABEL_TR1_ENDE",
                      "",
                      "LABEL_TR1_RESET",
                      "\tMOVLW 15\t; Test auf >=",
                      "\tSUBWF TR1_HI,F\t;F-W -> F",
                      "\tMOVLW 66",
                      "\tSUBWF TR1,F\t;F-W -> F",
                      "\tBTFSS STATUS,CARRY",
                      "\tDECF TR1_HI,F",
                      ""};
  expected.insert(expected.end(), kToggle.begin(), kToggle.end());
  EXPECT_EQ(Emit(), expected);
  // 8 instructions compare, 6 subtract and 5 toggle.
  EXPECT_EQ(words, 19);
}

TEST_F(TimerCode, MoreThan65535TicksGiveMessage34AndTheLargestCount) {
  t.ws.doc.Settings.ClockFrequency = 20e6;
  // 60000 ms at 20 MHz is 60000 / 0.0512 = 1171875 ticks, beyond 16 bits, so both bytes of the
  // limit become 255.
  timer->HalfPeriod = 60000;
  const Strings lines = Emit();
  EXPECT_EQ(Messages(), (Strings{"Error 34 : the impuls-length not valid - Timer TR1 !"}));
  EXPECT_EQ(lines[4], "\tMOVLW 255\t; Test auf >=");
  EXPECT_EQ(lines[8], "\tMOVLW 255");
}

// The count has 16 bits against an 8-bit period as well (a main-loop pass
// may bring it past 255): a high byte not zero is past any such period.
TEST_F(TimerCode, VariableModeWithAnEightBitVariableCountsInSixteenBits) {
  timer->FromVariable = 1;
  timer->VarName = "SPEED";
  // An 8-bit period's high byte is the literal 0; the reset part subtracts only the low byte, and
  // only its borrow reaches TR1_HI.
  Strings expected = {";***************************************************",
                      "; Timer -> TR1",
                      ";***************************************************",
                      "",
                      "\tMOVLW 0",
                      "\tSUBWF TR1_HI,W\t;F-W -> W",
                      "\tBTFSS STATUS,ZERO",
                      "\tGOTO LABEL_TR1_CHECK",
                      "",
                      "\tMOVFW SPEED",
                      "\tSUBWF TR1,W\t;F-W -> W",
                      "LABEL_TR1_CHECK",
                      "\tBTFSS STATUS,CARRY",
                      "\tGOTO LABEL_TR1_ENDE",
                      "",
                      "LABEL_TR1_RESET",
                      "\tMOVFW SPEED",
                      "\tSUBWF TR1,F\t;F-W -> F",
                      "\tBTFSS STATUS,CARRY",
                      "\tDECF TR1_HI,F",
                      ""};
  expected.insert(expected.end(), kToggle.begin(), kToggle.end());
  EXPECT_EQ(Emit(), expected);
  // 8 instructions compare, 4 subtract and 5 toggle; with no SPEED_HI declared anywhere, the
  // variable counts as 8 bits.
  EXPECT_EQ(words, 17);
  EXPECT_EQ(timer->VarIs16, 0);
}

// Mended: the high bytes were compared with the carry, so a counter past the
// period waited for its low byte (up to 256 ticks); now equal high bytes
// alone hand over to the low bytes.
TEST_F(TimerCode, VariableModeWithASixteenBitVariableTestsTheZeroFlagBetweenTheBytes) {
  timer->FromVariable = 1;
  timer->VarName = "SPEED";
  // A stub element whose output net SPEED is 16 bits wide supplies SPEED_HI.
  auto word = std::make_unique<test::StubElement>(t.ws, 0, 0, 8, 0, 1, 16, "W");
  word->wide = true;
  word->out(0).Name = "SPEED";
  t.ws.doc.Bauteile.append(std::move(word));  // declared after the timer
  Strings expected = {";***************************************************",
                      "; Timer -> TR1",
                      ";***************************************************",
                      "",
                      "\tMOVFW SPEED_HI",
                      "\tSUBWF TR1_HI,W\t;F-W -> W",
                      "\tBTFSS STATUS,ZERO",
                      "\tGOTO LABEL_TR1_CHECK",
                      "",
                      "\tMOVFW SPEED",
                      "\tSUBWF TR1,W\t;F-W -> W",
                      "LABEL_TR1_CHECK",
                      "\tBTFSS STATUS,CARRY",
                      "\tGOTO LABEL_TR1_ENDE",
                      "",
                      "LABEL_TR1_RESET",
                      "\tMOVFW SPEED_HI",
                      "\tSUBWF TR1_HI,F\t;F-W -> F",
                      "\tMOVFW SPEED",
                      "\tSUBWF TR1,F\t;F-W -> F",
                      "\tBTFSS STATUS,CARRY",
                      "\tDECF TR1_HI,F",
                      ""};
  expected.insert(expected.end(), kToggle.begin(), kToggle.end());
  EXPECT_EQ(Emit(), expected);
  // 8 instructions compare, 6 subtract and 5 toggle; the recalculation inside Emit found SPEED_HI
  // and set VarIs16.
  EXPECT_EQ(words, 19);
  EXPECT_EQ(timer->VarIs16, 1);
}

// Where the counter's two bytes lie in different banks, the bank after
// LABEL_<NAME>_CHECK is unknown and the reset part selects in full.
TEST_F(TimerCode, CounterBytesInTwoBanksForgetTheBankAtTheCheckLabel) {
  t.ws.doc.Settings.ProcessorType = 5;  // 16C712: variables need selects
  // Registers are assigned once here and the code is emitted directly rather than through Emit,
  // which would recalculate the project after the swap.
  RecalculateProject(t.ws, false);
  const int lo = FindRegisterAddress(t.ws, "TR1");
  const int hi = FindRegisterAddress(t.ws, "TR1_HI");
  ASSERT_GE(lo, 0);
  ASSERT_GE(hi, 0);
  // Swapping the names moves TR1_HI to address 0xA1, so the counter's low and high bytes lie in
  // different banks.
  std::swap(t.ws.regs[static_cast<std::size_t>(hi)].Name, t.ws.regs[0xA1].Name);
  Gen g(t.ws);
  g.SetBankState(1);
  timer->EmitMain(g);
  const Strings lines = Lines(g.text());
  const auto check = std::find(lines.begin(), lines.end(), "LABEL_TR1_CHECK");
  ASSERT_NE(check, lines.end());
  const auto reset = std::find(check, lines.end(), "LABEL_TR1_RESET");
  // After the reset label the literal load comes first, then a select of bank 1 ahead of the
  // high-byte subtraction.
  EXPECT_EQ(*(reset + 2), "\tBSF STATUS,RP0\t; Bank 1");
  EXPECT_EQ(*(reset + 3), "\tSUBWF TR1_HI,F\t;F-W -> F");
}

// ---------------------------------------------------------------- variables

Strings ByteNames(const Workspace& ws) {
  // Names of the byte variables in declaration order, as the last recalculation left them.
  Strings out;
  for (const TVarEntry& e : ws.analysis.ByteVarList) out.push_back(e.Name);
  return out;
}

TEST_F(TimerTest, DeclaresTheTimeBaseCounterAndOutputInOrder) {
  timer->Output.Name = "LED.1";
  struct Case {
    int type;
    Strings bytes;
  };
  // Types 3 and 16 declare the saved registers first, 16 adding SYS_PSAV; type 31 declares
  // SYS_OLDTMR0 instead. The timer's TR1 and TR1_HI follow, and the output's net LED comes last.
  for (const Case& c : {Case{3, {"SYS_WSAV", "SYS_SSAV", "TR1", "TR1_HI", "LED"}},
                        Case{16, {"SYS_WSAV", "SYS_SSAV", "SYS_PSAV", "TR1", "TR1_HI", "LED"}},
                        Case{31, {"SYS_OLDTMR0", "TR1", "TR1_HI", "LED"}}}) {
    t.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(c.type);
    RecalculateProject(t.ws, true);
    EXPECT_EQ(ByteNames(t.ws), c.bytes) << c.type;
    EXPECT_TRUE(t.ws.analysis.Resources.TimeBaseUsed);
    int bits = 0;
    // LED's entry has kind 2; every other bit has kind 5 and flag 0, and their count shows eight
    // bits for each byte other than LED.
    for (const TVarEntry& e : t.ws.analysis.BitVarList) {
      if (e.Name == "LED") {
        EXPECT_EQ(e.Kind, 2);
        continue;
      }
      EXPECT_EQ(e.Kind, 5) << e.Name;
      EXPECT_EQ(e.Flag, 0);
      ++bits;
    }
    EXPECT_EQ(bits, 8 * static_cast<int>(c.bytes.size() - 1)) << c.type;
  }
}

// The count's high byte comes after every other variable, where a word
// period declared by a later element puts it too; the period's high byte
// only for a word.
TEST_F(TimerTest, VariableModeDeclaresTheCountsHighByteLastAndThePeriodsOnlyForAWord) {
  timer->FromVariable = 1;
  timer->VarName = "SPEED";
  t.ws.doc.Settings.ProcessorType = 3;
  RecalculateProject(t.ws, true);
  // In variable mode the count's high byte comes after the period variable SPEED.
  EXPECT_EQ(ByteNames(t.ws), (Strings{"SYS_WSAV", "SYS_SSAV", "TR1", "SPEED", "TR1_HI"}));
  EXPECT_EQ(timer->VarIs16, 0);
  // A later element declares SPEED_HI: the second call sees it.
  auto word = std::make_unique<test::StubElement>(t.ws, 0, 0, 8, 0, 1, 16, "W");
  word->wide = true;
  word->out(0).Name = "SPEED";
  t.ws.doc.Bauteile.append(std::move(word));
  RecalculateProject(t.ws, true);
  EXPECT_EQ(timer->VarIs16, 1);
  EXPECT_EQ(ByteNames(t.ws),
            (Strings{"SYS_WSAV", "SYS_SSAV", "TR1", "SPEED", "SPEED_HI", "TR1_HI"}));
}

// ---------------------------------------------------------------- simulation

TEST_F(TimerTest, HalfPeriodOfFiveTicksTogglesEveryFifthTick) {
  // Each test::Tick adds 100 to the count, as the final value shows: it reaches 500 at the fifth
  // and tenth ticks, where the output toggles and 500 is subtracted, and the two ticks after the
  // second toggle leave 200.
  timer->HalfPeriod = 500;
  timer->Output.Name = "RB.0";
  RecalculateProject(t.ws, false);
  RecordingCanvas c;
  timer->SimStart();
  std::vector<int> levels;
  for (int tick = 0; tick < 12; ++tick) {
    test::Tick(t.ws, c, {timer});
    levels.push_back(timer->Output.GetState());
  }
  EXPECT_EQ(levels, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0}));
  // The counter variable sees the time since the last toggle.
  const std::int32_t* count = FindLastByteVar(t.ws, "TR1");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(*count, 200);
  timer->SimStop();
  EXPECT_EQ(timer->Output.Selected, 0);
}

TEST_F(TimerTest, ALimitOfZeroTogglesInBothPassesOfATick) {
  // With a limit of 0 the count is at the limit after any step, so the output toggles with SimRate
  // 100 and again with SimRate 0.
  timer->HalfPeriod = 0;
  RecordingCanvas c;
  timer->SimStart();
  t.ws.sim.SimRate = 100;
  timer->SimStep(c, 0, 0);
  EXPECT_EQ(timer->Output.GetState(), 1);
  t.ws.sim.SimRate = 0;
  timer->SimStep(c, 0, 0);
  EXPECT_EQ(timer->Output.GetState(), 0);
}

// The chip counts a variable period in time-base ticks (1024 clock periods:
// 0.256 ms at 4 MHz) and keeps what passed beyond it: 25 ms steps are 97.66
// ticks, so 200 ticks pass in the third step and again in the fifth.
TEST_F(TimerTest, AVariablePeriodCountsTicksMaskedToItsWidth) {
  timer->FromVariable = 1;
  timer->VarName = "SPEED";
  t.ws.doc.Settings.ClockFrequency = 4e6;
  RecalculateProject(t.ws, false);
  std::int32_t* speed = FindLastByteVar(t.ws, "SPEED");
  ASSERT_NE(speed, nullptr);
  *speed = 0x100 + 200;  // an 8-bit variable: 200
  RecordingCanvas c;
  // The count runs 97.66, 195.31, then 292.97 at the third step, which toggles and leaves 92.97;
  // 190.63, then 288.28 at the fifth, which toggles and leaves 88.28; 185.94 at the sixth.
  t.ws.sim.SimRate = 25;
  timer->SimStart();
  std::vector<int> levels;
  for (int tick = 0; tick < 6; ++tick) {
    test::Tick(t.ws, c, {timer});
    levels.push_back(timer->Output.GetState());
  }
  EXPECT_EQ(levels, (std::vector<int>{0, 0, 1, 1, 0, 0}));
  EXPECT_TRUE(t.sink.shown.empty());
}

TEST_F(TimerTest, AnUnknownPeriodVariableIsReportedAndStopsTheSimulation) {
  timer->FromVariable = 1;
  timer->VarName = "NOWHERE";
  RecordingCanvas c;
  timer->SimStart();
  // The unknown variable is reported at SimStart with the timer's name; the next step marks the
  // simulation as failed and leaves the output low.
  EXPECT_EQ(Messages(), (Strings{"Error 12 : only numbers allowed ! TR1 !"}));
  timer->SimStep(c, 0, 0);
  EXPECT_TRUE(t.ws.sim.SimulationError);
  EXPECT_EQ(timer->Output.GetState(), 0);
}

}  // namespace
}  // namespace vx
