// The mono-flop and delays: record, length limits that follow the clock,
// the form's checks and edit cycle, the generated code's compare and edge
// memory, variables and simulation.
#include <gtest/gtest.h>

#include <algorithm>

#include "blocks/BlockKit.h"
#include "blocks/MonoFlop.h"
#include "codegen/SystemRoutines.h"
#include "model/ProjectFile.h"
#include "model/Variables.h"
#include "support/Stubs.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Lines;
using test::Place;
using test::RecordingCanvas;
using test::Tick;
using Strings = std::vector<std::string>;

// Casts the shown form to the mono-flop's data; used only inside scripts run by Edit on a TPuls.
MonoFlopDialogData& Form(DialogData& d) { return static_cast<MonoFlopDialogData&>(d); }

TEST(MonoFlopRecord, FieldsAroundTheConnectorsRoundTrip) {
  BlockWorkspace t;
  auto* m = Place<TPuls>(t.ws, 100, 100);
  EXPECT_EQ(m->Name, "MF1");
  EXPECT_EQ(m->Length, 20);
  EXPECT_EQ(m->Width, 90);
  EXPECT_EQ(m->ConnectorAt(0), &m->Input);
  EXPECT_EQ(m->ConnectorAt(1), &m->Output);
  // A variable length with Length 0 and every option set, so each flag byte in the record is
  // non-zero.
  m->VarName = "LEN";
  m->FromVariable = 1;
  m->Length = 0;
  m->Retrigger = 1;
  m->Function = 1;
  m->DelayKind = 1;
  m->Input.Name = "RB.4";
  m->Output.Name = "RA.0";
  m->Output.Inverted = 1;
  m->Page = 6;
  ByteWriter w;
  m->SaveToFile(w);
  const std::string b = w.data();
  const std::size_t base = 1 + 8 + 2 + 1 + 3;  // type .. name "MF1"
  // The variable name follows the base record as a length byte and its characters.
  EXPECT_EQ(b.substr(base, 4), std::string("\x03LEN", 4));
  // The four bytes after the name hold the zero Length and then two flag bytes of 1.
  EXPECT_EQ(b.substr(base + 4, 4), std::string("\0\0\x01\x01", 4));
  // The Input connector record is written before the Output's.
  EXPECT_LT(b.find("RB.4"), b.find("RA.0"));
  // After the Output name come 2 more connector bytes, then 3 block bytes and 253 zeros, so the
  // record ends 4+2+3+253 bytes after the start of "RA.0".
  EXPECT_EQ(b.size(), b.find("RA.0") + 4 + 2 + 2 + 1 + 253);
  // The last 256 bytes are the 3 block bytes, here 1, 1 and 6 as set for Function, DelayKind and
  // Page, followed by the 253 zeros.
  EXPECT_EQ(b.substr(b.size() - 256, 3), std::string("\x01\x01\x06", 3));
  w.put(0x5A);
  BlockWorkspace other;
  TPuls copy(other.ws, 0, 0);
  ByteReader r(w.data());
  copy.LoadFromFile(r);
  // The appended byte is the next one read, so loading consumed exactly the record; re-saving the
  // copy gives the original bytes.
  EXPECT_EQ(r.get(), 0x5A);
  ByteWriter again;
  copy.SaveToFile(again);
  EXPECT_EQ(again.data(), b);
  EXPECT_TRUE(copy.RecordValid());
  // With FromVariable set, an empty variable name makes the record invalid.
  copy.VarName.clear();
  EXPECT_FALSE(copy.RecordValid());
}

// The maximum length falls as the clock rises: 16777 at 4 MHz becomes 16777/5 = 3355 at 20 MHz. At
// 1 MHz the fourfold value would pass 65535, so it is capped there.
TEST(MonoFlopLengths, LimitsFollowTheClock) {
  EXPECT_EQ(MonoFlopMaxLength(4e6), 16777);
  EXPECT_EQ(MonoFlopMaxLength(20e6), 3355);
  EXPECT_EQ(MonoFlopMaxLength(1e6), 65535);
  EXPECT_EQ(MonoFlopMinLength(4e6), 1);
  EXPECT_EQ(MonoFlopMinLength(20e6), 1);
  EXPECT_EQ(MonoFlopMinLength(32768), 16);  // a tick is 31.25 ms
  // 196 ms at 4 MHz gives 0x2FE ticks: high byte 2 and low byte 0xFE (254). These are the two
  // literals the delay code compares against below.
  EXPECT_EQ(TimeBaseTicks(196, 4e6), 0x2FE);
  // Bounds are wrapped in angle brackets, and a one-digit bound gets a leading space.
  EXPECT_EQ(LengthBound(1), "< 1>");
  EXPECT_EQ(LengthBound(16777), "<16777>");
}

TEST(MonoFlopForm, EntriesAcceptedAndRejectedWithTheBoundsOfTheClock) {
  // Expected messages are listed in order. text1 and text2 are the lower and upper bounds that
  // message 28 carries for the given clock.
  struct Case {
    double clock;
    const char* name;
    const char* length;
    std::vector<int> messages;
    const char* text1;
    const char* text2;
  };
  // Length 0 and lengths above the clock's maximum get 28. A lower-case length is taken as a
  // variable, while "_LEN" and an empty length get 29, and a name starting with a digit gets 14.
  // Every failing entry is reported, so "2MF" with "A.1" yields 14 and then 29.
  const Case cases[] = {
      {4e6, "MF1", "20", {}, "", ""},
      {4e6, "", "16777", {}, "", ""},
      {4e6, "MF1", "16778", {28}, "< 1>", "<16777>"},
      {4e6, "MF1", "20000", {28}, "< 1>", "<16777>"},
      {4e6, "MF1", "0", {28}, "< 1>", "<16777>"},
      {20e6, "MF1", "3356", {28}, "< 1>", "<3355>"},
      {32768, "MF1", "15", {28}, "<16>", "<65535>"},  // mended: no tick
      {32768, "MF1", "16", {}, "", ""},
      {4e6, "MF1", "len", {}, "", ""},
      {4e6, "MF1", "_LEN", {29}, "", ""},
      {4e6, "MF1", "", {29}, "", ""},
      {4e6, "2MF", "20", {14}, "", ""},
      {4e6, "2MF", "A.1", {14, 29}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clock << " '" << c.name << "' '" << c.length << "'");
    MonoFlopDialogData d;
    d.name = c.name;
    d.length = c.length;
    MonoFlopEntries e;
    const auto verdicts = CheckMonoFlopEntries(d, c.clock, e);
    std::vector<int> got;
    for (const auto& v : verdicts) got.push_back(v.message);
    EXPECT_EQ(got, c.messages);
    for (const auto& v : verdicts) {
      if (v.message != 28) continue;
      EXPECT_EQ(v.text1, c.text1);
      EXPECT_EQ(v.text2, c.text2);
    }
  }
}

TEST(MonoFlopForm, NothingIsStoredBeforeEveryEntryPasses) {
  BlockWorkspace t;
  auto* m = Place<TPuls>(t.ws, 100, 100);
  // Snapshot of the record before editing, compared byte for byte after the cancelled edit.
  ByteWriter before;
  m->SaveToFile(before);
  Strings again;
  // The first show changes every entry and gives an out-of-range length. The failure reopens the
  // form with the entered name and length still in it, and the second show cancels.
  t.dialogs.script = {
      [](DialogData& d) {
        EXPECT_EQ(typeid(d), typeid(MonoFlopDialogData));
        EXPECT_EQ(Form(d).length, "20");
        Form(d).name = "PULSE";
        Form(d).length = "99999";
        Form(d).function = 1;
        Form(d).retrigger = true;
        return true;
      },
      [&](DialogData& d) {
        again = {Form(d).name, Form(d).length};
        return false;
      },
  };
  m->Edit();
  ASSERT_EQ(t.sink.shown.size(), 1u);
  // The single message carries both bounds for the default clock.
  EXPECT_NE(t.sink.shown[0].text.find("< 1>"), std::string::npos) << t.sink.shown[0].text;
  EXPECT_NE(t.sink.shown[0].text.find("<16777>"), std::string::npos);
  EXPECT_EQ(again, (Strings{"PULSE", "99999"}));
  ByteWriter after;
  m->SaveToFile(after);
  EXPECT_EQ(after.data(), before.data());

  // A lower-case length is accepted as a variable: it is stored upper-cased, FromVariable is set
  // and Length drops to 0.
  t.dialogs.script = {[](DialogData& d) {
    Form(d).length = "speed";
    Form(d).function = 1;
    Form(d).delayKind = 1;
    return true;
  }};
  m->Edit();
  EXPECT_EQ(m->FromVariable, 1);
  EXPECT_EQ(m->VarName, "SPEED");
  EXPECT_EQ(m->Length, 0);
  EXPECT_EQ(m->Function, 1);
  EXPECT_EQ(m->DelayKind, 1);
}

// Fixture for device 3 with the input on RB.0 and the output on RB.1.
class MonoFlopCode : public ::testing::Test {
protected:
  MonoFlopCode() {
    t.ws.doc.Settings.ProcessorType = 3;
    m = Place<TPuls>(t.ws, 100, 100);
    m->Input.Name = "RB.0";
    m->Output.Name = "RB.1";
  }
  // Emit drops blank lines and every line containing STATUS,RP0, so instruction sequences can be
  // matched without bank selection lines.
  Strings Emit() {
    RecalculateProject(t.ws, true);
    Gen g(t.ws);
    m->EmitMain(g);
    Strings out;
    for (const std::string& l : Lines(g.text()))
      if (l.find("STATUS,RP0") == std::string::npos && !l.empty()) out.push_back(l);
    return out;
  }
  static bool Has(const Strings& s, const std::string& line) {
    return std::find(s.begin(), s.end(), line) != s.end();
  }
  BlockWorkspace t;
  TPuls* m = nullptr;
};

// Mended: the delay tested the carry of each byte, so a counter past the
// length with a smaller low byte waited 256 ticks more.
TEST_F(MonoFlopCode, DelaysCompareTheHighBytesForEquality) {
  m->Function = 1;
  m->Length = 196;  // 0x2FE ticks at 4 MHz
  const Strings s = Emit();
  // The first load of the high-byte literal 2 of 0x2FE; the nine lines from it hold the whole
  // compare.
  const auto hi = std::find(s.begin(), s.end(), "\tMOVLW 2");
  ASSERT_NE(hi, s.end());
  EXPECT_EQ(Strings(hi, hi + 9),
            (Strings{"\tMOVLW 2", "\tSUBWF MF1_HI,W", "\tBTFSS STATUS,ZERO",
                     "\tGOTO LABEL_MF1_CHECK", "\tMOVLW 254", "\tSUBWF MF1,W", "LABEL_MF1_CHECK",
                     "\tBTFSS STATUS,CARRY", "\tGOTO LABEL_MF1_EXIT"}));
  EXPECT_TRUE(Has(s, "; Anzug-Verz\xF6gerung -> MF1"));
  EXPECT_TRUE(Has(s, "\tBTFSC PORTB,0\t; Eingang auf High ?"));
}

// Mended: a pass that found the input at the level already kept read it a
// second time to store it, losing an edge that came in between.
TEST_F(MonoFlopCode, EdgeTestNeverReadsTheInputTwice) {
  // Without retrigger, an input that is not high jumps straight to ENDE; with retrigger it jumps
  // to CHKTIME instead.
  Strings s = Emit();
  auto edge = std::find(s.begin(), s.end(), "\tBTFSS PORTB,0");
  ASSERT_NE(edge, s.end());
  EXPECT_EQ(*(edge + 1), "\tGOTO LABEL_MF1_ENDE");
  m->Retrigger = 1;
  s = Emit();
  edge = std::find(s.begin(), s.end(), "\tBTFSS PORTB,0");
  ASSERT_NE(edge, s.end());
  EXPECT_EQ(*(edge + 1), "\tGOTO LABEL_MF1_CHKTIME");
  // The level is kept before the timing, which therefore reads no pin.
  const auto chk = std::find(s.begin(), s.end(), "LABEL_MF1_CHKTIME");
  const auto store = std::find(s.begin(), s.end(), "LABEL_MF1_SETFD");
  ASSERT_NE(chk, s.end());
  EXPECT_LT(store, chk);
  EXPECT_EQ(std::count(chk, s.end(), "\tBTFSS PORTB,0"), 0);
}

// The counter MF1 comes first, then the length variable, the two saved bytes and the edge memory
// MF1_FD.
TEST_F(MonoFlopCode, VariablesInTheirOrderAndTheTickCounterWidth) {
  m->FromVariable = 1;
  m->VarName = "LEN";
  m->Length = 0;
  RecalculateProject(t.ws, true);
  Strings bytes;
  for (const TVarEntry& e : t.ws.analysis.ByteVarList) bytes.push_back(e.Name);
  ASSERT_GE(bytes.size(), 5u);
  EXPECT_EQ(Strings(bytes.begin(), bytes.begin() + 5),
            (Strings{"MF1", "LEN", "SYS_WSAV", "SYS_SSAV", "MF1_FD"}));
  // An 8-bit length variable keeps the counter at one byte, so MF1 is cleared but no MF1_HI is.
  EXPECT_EQ(m->VarIs16, 0);
  EXPECT_TRUE(t.ws.analysis.Resources.TimeBaseUsed);
  const Strings s = Emit();
  EXPECT_TRUE(Has(s, "\tCLRF MF1"));
  EXPECT_FALSE(Has(s, "\tCLRF MF1_HI"));
}

// SimRate 10 with Length 30 makes a pulse three steps long. Each step sets the input level, ticks
// once and records the output as a digit.
TEST(MonoFlopSimulation, PulsesRetriggerAndDelays) {
  BlockWorkspace t;
  auto* m = Place<TPuls>(t.ws, 100, 100);
  m->Length = 30;
  t.ws.sim.SimRate = 10;
  RecordingCanvas c;
  auto run = [&](const std::vector<int>& input) {
    RecalculateProject(t.ws, false);
    m->SimStart();
    std::string out;
    for (int in : input) {
      m->Input.Selected = static_cast<std::uint8_t>(in);
      Tick(t.ws, c, {m});
      out += static_cast<char>('0' + m->Output.GetState());
    }
    m->SimStop();
    return out;
  };
  const std::vector<int> in = {0, 1, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
  // The rise at step 1 makes steps 1–3 high. The rise at step 4 falls inside that pulse and is
  // ignored. The rise at step 9 makes steps 9–11 high.
  EXPECT_EQ(run(in), "01110000011100000000");
  m->Retrigger = 1;
  // With retrigger, the rise at step 4 starts a new three-step pulse, so the output stays high
  // through step 6.
  EXPECT_EQ(run(in), "01111110011100000000");
  m->Retrigger = 0;
  m->Input.Inverted = 1;  // the pin's falling edges
  // The falls at steps 3 and 15 start pulses; the fall at step 5 lands inside the first pulse and
  // is ignored.
  EXPECT_EQ(run(in), "00011100000000011100");
  m->Input.Inverted = 0;
  m->Function = 1;
  // As an on-delay, only the high run from step 9 to 14 outlasts the length. The output rises at
  // step 11 and falls with the input at step 15.
  EXPECT_EQ(run(in), "00000000000111100000");
  m->DelayKind = 1;
  // With DelayKind 1, the output rises with the input and drops two steps after the input goes
  // low, at steps 7 and 17.
  EXPECT_EQ(run(in), "01111110011111111000");
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// With the block at 100,200, the mark "R" appears only with retrigger. It reads "V" once Function
// and FromVariable are set, and the variable name is drawn where the length text was.
TEST(MonoFlopDrawing, LengthOrVariableAndTheKindMark) {
  BlockWorkspace t;
  auto* m = Place<TPuls>(t.ws, 100, 200);
  auto draw = [m] {
    test::RecordingCanvas c;
    m->Draw(c, 0, 0);
    return c.calls;
  };
  auto has = [](const Strings& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  };
  Strings c = draw();
  EXPECT_TRUE(has(c, "rectangle 110,200 180,240"));
  EXPECT_TRUE(has(c, "textOut 110,184 MF1"));
  EXPECT_TRUE(has(c, "textOut 115,204 PD="));
  EXPECT_TRUE(has(c, "textOut 115,220 20 ms"));
  EXPECT_TRUE(has(c, "moveTo 140,215"));  // the pulse glyph
  EXPECT_FALSE(has(c, "textOut 170,224 R"));
  m->Retrigger = 1;
  EXPECT_TRUE(has(draw(), "textOut 170,224 R"));
  m->Function = 1;
  m->FromVariable = 1;
  m->VarName = "LEN";
  c = draw();
  EXPECT_TRUE(has(c, "textOut 170,224 V"));
  EXPECT_TRUE(has(c, "textOut 112,220 LEN"));
}

}  // namespace
}  // namespace vx
