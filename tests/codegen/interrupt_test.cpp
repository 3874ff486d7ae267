// The interrupt routine in its forms (time base, polled time base, pulse
// measurement with and without the time base), checked on the text of whole
// translations; the gpasm tests assemble and run the same forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "blocks/Blocks.h"
#include "blocks/Timer.h"
#include "codegen/Gen.h"
#include "model/DeviceState.h"
#include "codegen/Translate.h"
#include "model/Bauteil.h"
#include "model/Factory.h"
#include "support/Fakes.h"
#include "support/TextKit.h"

namespace vx {
namespace {

using test::TestWorkspace;

using test::Lines;

int Find(const std::vector<std::string>& lines, const std::string& line, int from = 0) {
  for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i)
    if (lines[static_cast<std::size_t>(i)] == line) return i;
  return -1;
}

// The lines from `first` up to and including `last` (both searched from the
// top), or nothing when either is missing.
std::vector<std::string> Between(const std::vector<std::string>& lines, const std::string& first,
                                 const std::string& last) {
  const int a = Find(lines, first);
  const int b = Find(lines, last, a);
  if (a < 0 || b < 0) return {};
  return {lines.begin() + a, lines.begin() + b + 1};
}

// Instruction lines only (an indent, then a mnemonic), without selects.
std::vector<std::string> Instructions(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    if (l.empty() || l[0] != '\t') continue;
    if (l.rfind("\tBCF STATUS,RP", 0) == 0 || l.rfind("\tBSF STATUS,RP", 0) == 0) continue;
    out.push_back(l);
  }
  return out;
}

// A stand-in for the time-base users and pulse inputs of later element
// types: it declares what those declare and nothing else.
class Stand : public TBauteil {
public:
  Stand(Workspace& ws, std::uint8_t kind, const std::string& name) {
    Init(ws, 0, 0);
    Kind = kind;
    Name = name;
  }
  void Draw(Canvas&, int, int) override {}
  void RegisterBytes(const std::string& name) override {
    if (!name.empty()) return TBauteil::RegisterBytes(name);
    for (const std::string& b : bytes) TBauteil::RegisterBytes(b);
    if (timeBase) ws().analysis.Resources.TimeBaseUsed = true;
  }
  bool CountsFromVariable() const override { return fromVariable; }
  bool PulseInputInfo(int& index, bool& f) const override {
    if (pin < 4) return false;
    index = pin - 4;
    f = falling;
    return true;
  }
  void EmitInterrupt(Gen& g) override {
    if (!interruptLine.empty()) g.Instr(interruptLine);
  }

  std::vector<std::string> bytes;
  bool timeBase = false;
  bool fromVariable = false;
  int pin = 0;  // 4 to 7: a pulse input on that pin
  bool falling = false;
  std::string interruptLine;
};

struct Fixture {
  explicit Fixture(int type) {
    RegisterBlockTypes(ws.factory);
    ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(type);
  }
  Stand* AddStand(std::uint8_t kind, const std::string& name) {
    auto s = std::make_unique<Stand>(ws, kind, name);
    Stand* raw = s.get();
    ws.doc.Bauteile.append(std::move(s));
    return raw;
  }
  TTimerBauteil* AddTimer(const std::string& name) {
    auto* t = static_cast<TTimerBauteil*>(CreateBauteil(ws, TTimerBauteil::kKind, 0, 0));
    t->SetName(name);
    // A pin the device has: GPIO on the eight-pin parts.
    t->Output.Name = EightPinType(ws.doc.Settings.ProcessorType) ? "GP.0" : "RB.0";
    return t;
  }
  // A pulse input's declarations (the context save and the measurement).
  Stand* AddPulse(int pin, bool falling = false) {
    Stand* s = AddStand(17, "PI" + std::to_string(pin));
    s->pin = pin;
    s->falling = falling;
    const std::string n = std::to_string(pin);
    s->bytes = {"SYS_WSAV",
                "SYS_SSAV",
                "TMR0H",
                "RBSTATUS",
                "RBCHANGED",
                "RBTMP",
                "RB" + n + "STARTTIME",
                "RB" + n + "STARTTIME_HI",
                "RB" + n + "TIME",
                "RB" + n + "TIME_HI"};
    if (DeviceInfoFor(ws.doc.Settings.ProcessorType)->PageCount > 1) s->bytes.push_back("SYS_PSAV");
    return s;
  }
  // Byte variables that fill the free registers of bank 0, so that later
  // names land in bank 1.
  void FillBankZero(int count) {
    Stand* s = AddStand(3, "FILL");
    for (int i = 0; i < count; ++i) s->bytes.push_back("FILL" + std::to_string(i));
  }
  Translation Generate() {
    Translation tr = GenerateSource(ws);
    lines = Lines(tr.text);
    return tr;
  }
  TestWorkspace tw;
  Workspace& ws = tw.ws;
  std::vector<std::string> lines;
};

// ---------------------------------------------------------------- time base

TEST(InterruptRoutine, TimerOnType3SavesCountsAndRestores) {
  Fixture f(3);
  f.AddTimer("T1");
  f.Generate();
  const std::vector<std::string> expected = {
      "\tNOP",
      "",
      ";****************************************",
      ";Interrupt-Adress",
      ";****************************************",
      "",
      "\tMOVWF SYS_WSAV\t; save register",
      "\tSWAPF STATUS,W",
      "\tCLRF STATUS\t; bank 0",
      "\tMOVWF SYS_SSAV",
      "",
      "\tBCF INTCON,T0IF\t; Interrupt quitieren",
      "",
      "\tINCFSZ T1,F",
      "\tGOTO SYS_INT_LABEL_0",
      "\tINCF T1_HI,F",
      "",
      "SYS_INT_LABEL_0",
      "",
      "EXITINT",
      "",
      "\tSWAPF SYS_SSAV,W\t; Register zur\xFC"
      "ck",
      "\tMOVWF STATUS",
      "\tSWAPF SYS_WSAV,F",
      "\tSWAPF SYS_WSAV,W",
      "",
      "\tRETFIE",
      "",
  };
  const int at = Find(f.lines, ";Interrupt-Adress") - 3;
  ASSERT_GT(at, 0);
  const std::vector<std::string> got(f.lines.begin() + at,
                                     f.lines.begin() + at + static_cast<int>(expected.size()));
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(f.tw.sink.shown.empty());
}

TEST(InterruptRoutine, FourPagesSaveAndRestorePclath) {
  Fixture f(16);
  f.AddTimer("T1");
  f.Generate();
  const auto entry = Instructions(Between(f.lines, ";Interrupt-Adress", "SYS_INT_LABEL_0"));
  ASSERT_GE(entry.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(entry.begin(), entry.begin() + 7),
            (std::vector<std::string>{"\tMOVWF SYS_WSAV\t; save register", "\tSWAPF STATUS,W",
                                      "\tCLRF STATUS\t; bank 0", "\tMOVWF SYS_SSAV",
                                      "\tMOVFW PCLATH", "\tMOVWF SYS_PSAV", "\tCLRF PCLATH"}));
  const auto exit = Instructions(Between(f.lines, "EXITINT", "\tRETFIE"));
  EXPECT_EQ(exit, (std::vector<std::string>{"\tMOVFW SYS_PSAV", "\tMOVWF PCLATH",
                                            "\tSWAPF SYS_SSAV,W\t; Register zur\xFC"
                                            "ck",
                                            "\tMOVWF STATUS", "\tSWAPF SYS_WSAV,F",
                                            "\tSWAPF SYS_WSAV,W", "\tRETFIE"}));
}

TEST(InterruptRoutine, TwelveBitFourBanksPollsTimer0) {
  Fixture f(41);
  f.AddTimer("T1");
  const Translation tr = f.Generate();
  EXPECT_EQ(Find(f.lines, "\tRETFIE"), -1);
  EXPECT_EQ(Find(f.lines, "\tMOVWF SYS_WSAV\t; save register"), -1);
  // TMR0 counts ticks (prescaler 1:256): the routine adds the ticks since
  // the last call to every counter, however many they are.
  EXPECT_NE(Find(f.lines, "\tMOVLW 7"), -1);
  const auto poll = Instructions(Between(f.lines, "SYS_INTERRUPT", "EXITINT"));
  // clang-format off
  const std::vector<std::string> expected = {
      "\tMOVFW SYS_OLDTMR0",
      "\tSUBWF TMR0,W\t; ticks since the last call",
      "\tBTFSC STATUS,ZERO",
      "\tGOTO EXITINT",
      "\tADDWF SYS_OLDTMR0,F\t; now TMR0; W stays the ticks",
      "\tADDWF T1,F",
      "\tBTFSC STATUS,CARRY",
      "\tINCF T1_HI,F"};
  // clang-format on
  EXPECT_EQ(poll, expected);
  EXPECT_EQ(Between(f.lines, "EXITINT", "\tRETURN"),
            (std::vector<std::string>{"EXITINT", "\tBCF FSR,5\t; Bank 0", "\tBCF FSR,6\t; Bank 0",
                                      "\tRETURN"}));
  // The routine returns in bank 0, as the calls after the elements assume.
  EXPECT_NE(Find(f.lines, "\tCALL SYS_INTERRUPT"), -1);
  EXPECT_EQ(tr.status, TranslateStatus::Written);
}

TEST(InterruptRoutine, CountersFollowTheirWidth) {
  Fixture f(3);
  Stand* eight = f.AddStand(7, "MF1");  // length from an 8-bit variable
  eight->fromVariable = true;
  eight->timeBase = true;
  eight->bytes = {"SYS_WSAV", "SYS_SSAV", "MF1"};
  Stand* wide = f.AddStand(7, "MF2");  // from a 16-bit variable: MF2_HI exists
  wide->fromVariable = true;
  wide->timeBase = true;
  wide->bytes = {"MF2", "MF2_HI"};
  Stand* fixed = f.AddStand(7, "MF3");  // constant length
  fixed->timeBase = true;
  fixed->bytes = {"MF3", "MF3_HI"};
  Stand* timer = f.AddStand(5, "TR4");  // 8-bit variable, no TR4_HI declared
  timer->fromVariable = true;
  timer->timeBase = true;
  timer->bytes = {"TR4"};
  f.Generate();
  const auto tick = Between(f.lines, "\tBCF INTCON,T0IF\t; Interrupt quitieren", "EXITINT");
  // clang-format off
  const std::vector<std::string> expected = {
      "\tBCF INTCON,T0IF\t; Interrupt quitieren",
      "",
      "\tINCF MF1,F",
      // An 8-bit count stops at 255: a main loop that misses the tick of a
      // length of 255 must not see the count start again.
      "\tBTFSC STATUS,ZERO",
      "\tDECF MF1,F",
      "",
      "\tINCFSZ MF2,F",
      "\tGOTO SYS_INT_LABEL_0",
      "\tINCF MF2_HI,F",
      "",
      "SYS_INT_LABEL_0",
      "\tINCFSZ MF3,F",
      "\tGOTO SYS_INT_LABEL_1",
      "\tINCF MF3_HI,F",
      "",
      "SYS_INT_LABEL_1",
      // Any counter without a high byte, whatever its kind (a real timer
      // declares one).
      "\tINCF TR4,F",
      "\tBTFSC STATUS,ZERO",
      "\tDECF TR4,F",
      "",
      "",
      "EXITINT"};
  // clang-format on
  EXPECT_EQ(tick, expected);
}

// The 12-bit core adds the ticks since the last call at once: an 8-bit
// count that overflows is set to 255, a 16-bit one carries.
TEST(InterruptRoutine, TwelveBitEightBitCountsStopAt255) {
  Fixture f(31);
  Stand* mono = f.AddStand(7, "MF1");
  mono->fromVariable = true;
  mono->timeBase = true;
  mono->bytes = {"SYS_OLDTMR0", "MF1"};
  Stand* timer = f.AddStand(5, "TR2");
  timer->fromVariable = true;
  timer->timeBase = true;
  timer->bytes = {"TR2"};
  f.Generate();
  const auto poll = Instructions(Between(f.lines, "SYS_INTERRUPT", "EXITINT"));
  // clang-format off
  const std::vector<std::string> expected = {
      "\tMOVFW SYS_OLDTMR0",
      "\tSUBWF TMR0,W\t; ticks since the last call",
      "\tBTFSC STATUS,ZERO",
      "\tGOTO EXITINT",
      "\tADDWF SYS_OLDTMR0,F\t; now TMR0; W stays the ticks",
      "\tADDWF MF1,F",
      "\tBTFSC STATUS,CARRY",
      "\tCLRF MF1",
      "\tBTFSC STATUS,CARRY",
      "\tDECF MF1,F",
      "\tADDWF TR2,F",
      "\tBTFSC STATUS,CARRY",
      "\tCLRF TR2",
      "\tBTFSC STATUS,CARRY",
      "\tDECF TR2,F"};
  // clang-format on
  EXPECT_EQ(poll, expected);
}

TEST(InterruptRoutine, ElementInterruptCodeComesFirst) {
  Fixture f(3);
  f.AddTimer("T1");
  Stand* s = f.AddStand(31, "UART");
  s->interruptLine = "BTFSC PIR1,RCIF";
  s->bytes = {"SYS_WSAV", "SYS_SSAV"};
  f.Generate();
  const int own = Find(f.lines, "\tBTFSC PIR1,RCIF");
  ASSERT_GT(own, Find(f.lines, "\tMOVWF SYS_SSAV"));
  EXPECT_LT(own, Find(f.lines, "\tBCF INTCON,T0IF\t; Interrupt quitieren"));
}

// Mended: without code paging the exit read SYS_SSAV in whatever bank the
// tick left selected. On the 16C712 the save registers lie in bank 0 only.
TEST(InterruptRoutine, ExitSelectsTheSaveRegistersBank) {
  Fixture f(5);
  f.FillBankZero(85);
  f.AddTimer("T1");
  f.Generate();
  ASSERT_GE(FindRegisterAddress(f.ws, "T1"), 0x80) << "the counter must lie in bank 1";
  const auto exit = Between(f.lines, "EXITINT", "\tRETFIE");
  const std::vector<std::string> expected = {"EXITINT",
                                             "",
                                             "\tBCF STATUS,RP0\t; Bank 0",
                                             "\tSWAPF SYS_SSAV,W\t; Register zur\xFC"
                                             "ck",
                                             "\tMOVWF STATUS",
                                             "\tSWAPF SYS_WSAV,F",
                                             "\tSWAPF SYS_WSAV,W",
                                             "",
                                             "\tRETFIE"};
  EXPECT_EQ(exit, expected);
  // The counter itself is reached in bank 1.
  const int inc = Find(f.lines, "\tINCFSZ T1,F");
  EXPECT_EQ(f.lines[static_cast<std::size_t>(inc - 1)], "\tBSF STATUS,RP0\t; Bank 1");
}

// A counter whose bytes lie in two banks: after the label both paths go on
// in the high byte's bank.
TEST(InterruptRoutine, CounterAcrossBanksSelectsTheHighByteAfterTheLabel) {
  Fixture f(5);
  f.FillBankZero(84);  // one register left in bank 0: T1 there, T1_HI in bank 1
  f.AddTimer("T1");
  f.Generate();
  ASSERT_LT(FindRegisterAddress(f.ws, "T1"), 0x80);
  ASSERT_GE(FindRegisterAddress(f.ws, "T1_HI"), 0x80);
  const auto tick = Between(f.lines, "\tINCFSZ T1,F", "SYS_INT_LABEL_0");
  EXPECT_EQ(tick, (std::vector<std::string>{"\tINCFSZ T1,F", "\tGOTO SYS_INT_LABEL_0",
                                            "\tBSF STATUS,RP0\t; Bank 1", "\tINCF T1_HI,F", "",
                                            "SYS_INT_LABEL_0"}));
  const int label = Find(f.lines, "SYS_INT_LABEL_0");
  EXPECT_EQ(f.lines[static_cast<std::size_t>(label + 1)], "\tBSF STATUS,RP0\t; Bank 1");
}

// An element that only asks for interrupts (InterruptUsed) gets the frame
// with its own code and no counters; TMR0 is not started.
class InterruptUser : public Stand {
public:
  using Stand::Stand;
  void RegisterBytes(const std::string& name) override {
    Stand::RegisterBytes(name);
    ws().analysis.Resources.InterruptUsed = true;
  }
};

TEST(InterruptRoutine, InterruptUseWithoutTimeBaseWritesTheFrame) {
  Fixture f(3);
  auto u = std::make_unique<InterruptUser>(f.ws, 29, "SL");
  u->bytes = {"SYS_WSAV", "SYS_SSAV"};
  u->interruptLine = "NOP";
  f.ws.doc.Bauteile.append(std::move(u));
  f.Generate();
  const auto frame = Instructions(Between(f.lines, ";Interrupt-Adress", "\tRETFIE"));
  EXPECT_EQ(frame,
            (std::vector<std::string>{
                "\tMOVWF SYS_WSAV\t; save register", "\tSWAPF STATUS,W", "\tCLRF STATUS\t; bank 0",
                "\tMOVWF SYS_SSAV", "\tNOP", "\tBCF INTCON,T0IF\t; Interrupt quitieren",
                "\tSWAPF SYS_SSAV,W\t; Register zur\xFC"
                "ck",
                "\tMOVWF STATUS", "\tSWAPF SYS_WSAV,F", "\tSWAPF SYS_WSAV,W", "\tRETFIE"}));
  EXPECT_EQ(Find(f.lines, "\tCLRF TMR0"), -1);
  EXPECT_NE(Find(f.lines, "\tBSF INTCON,GIE\t; Interrupt freigeben"), -1);
}

// ---------------------------------------------------------------- pulse inputs

// Mended: the form without code paging counted the timer overflow before
// saving the context, with a bank select that changed the interrupted
// program's STATUS; now it saves first, as the paging form does.
TEST(PulseInterrupt, WithoutPagingSavesTheContextFirst) {
  Fixture f(3);
  f.AddPulse(4);
  f.Generate();
  const int vector = Find(f.lines, "\tMOVWF SYS_WSAV\t; save register");
  ASSERT_GT(vector, 0);
  EXPECT_EQ(f.lines[static_cast<std::size_t>(vector - 1)], "\tNOP");
  const auto head = Instructions(
      Between(f.lines, "\tMOVWF SYS_WSAV\t; save register", "\tGOTO EXITINT2"));
  // clang-format off
  const std::vector<std::string> expected = {
      "\tMOVWF SYS_WSAV\t; save register",
      "\tSWAPF STATUS,W",
      "\tCLRF STATUS\t; Bank 0",
      "\tMOVWF SYS_SSAV",
      "\tBTFSC INTCON,RBIF\t; RBIF ?",
      "\tGOTO RBIF_INTERRUPT2",
      "\tBTFSS INTCON,T0IF\t; TMR0 ?",
      "\tGOTO EXITINT2"};
  // clang-format on
  EXPECT_EQ(head, expected);
  // The overflow's count, the point EXITINT hands a counted overflow to.
  const auto count = Between(f.lines, "\tINCF TMR0H,F\t; High-Byte from TMR0", "RBIF_INTERRUPT2");
  EXPECT_EQ(count, (std::vector<std::string>{
                       "\tINCF TMR0H,F\t; High-Byte from TMR0", "TMR0_INTERRUPT2",
                       "\tBCF INTCON,T0IF\t; clear Interrupt-Flag", "",
                       "\tBTFSS INTCON,RBIF\t; RBIF ?", "\tGOTO EXITINT2", "", "RBIF_INTERRUPT2"}));
  EXPECT_EQ(Find(f.lines, "\tINCFSZ TMR0H,F\t; High-Byte from TMR0"), -1);
}

TEST(PulseInterrupt, PagingFormSavesPclath) {
  Fixture f(10);  // 16C73: two pages
  f.AddPulse(5);
  f.Generate();
  const auto head = Instructions(
      Between(f.lines, "\tMOVWF SYS_WSAV\t; save register", "\tGOTO RBIF_INTERRUPT2"));
  ASSERT_EQ(head.size(), 9u);
  EXPECT_EQ(head[7], "\tBTFSC INTCON,RBIF\t; RBIF ?");
  EXPECT_EQ(head[4], "\tMOVFW PCLATH");
  EXPECT_EQ(head[5], "\tMOVWF SYS_PSAV");
  EXPECT_EQ(head[6], "\tCLRF PCLATH");
  const auto exit = Instructions(Between(f.lines, "EXITINT2", "\tRETFIE"));
  EXPECT_EQ(exit,
            (std::vector<std::string>{"\tCLRF STATUS", "\tMOVFW SYS_PSAV", "\tMOVWF PCLATH",
                                      "\tSWAPF SYS_SSAV,W\t; restore register", "\tMOVWF STATUS",
                                      "\tSWAPF SYS_WSAV,F", "\tSWAPF SYS_WSAV,W", "\tRETFIE"}));
}

// TMR0 runs on: the head reads it first, the same number of cycles after
// the vector on every path; an overflow before that reading that its own
// part has not counted yet is counted here (unless the reading lies so close
// below 256 that the overflow may have come after it), and EXITINT hands the
// rest of that part on.
TEST(PulseInterrupt, HandlerHeadReadsTimer0AndFindsTheChangedPins) {
  Fixture f(3);
  f.AddPulse(4);
  f.Generate();
  const auto head = Between(f.lines, "RBIF_INTERRUPT2", "TESTRB4");
  // clang-format off
  const std::vector<std::string> expected = {
      "RBIF_INTERRUPT2",
      "\tBCF STATUS,RP0\t; Bank 0",
      "\tMOVFW TMR0\t; time of the change",
      "\tMOVWF RBTMP",
      "\tBCF INTCON,RBIF\t; clear Interrupt-Flag",
      "",
      "\tMOVFW PORTB\t; which changed ?",
      "\tXORWF RBSTATUS,W",
      "\tANDLW B'11110000'\t; RB4 to RB7",
      "\tMOVWF RBCHANGED",
      "\tXORWF RBSTATUS,F\t; their new levels",
      "",
      // T0IF is tested 11 cycles after the reading.
      "\tMOVLW D'12'",
      "\tADDWF RBTMP,W\t; overflow after the reading ?",
      "\tBTFSS STATUS,CARRY",
      "\tBTFSS INTCON,T0IF\t; TMR0 Interrupt ?",
      "\tGOTO TESTRB4",
      "\tBSF RBCHANGED,0",
      "\tINCF TMR0H,F\t; High-Byte from TMR0",
      "",
      "TESTRB4"};
  // clang-format on
  // The 16F84 has no bank selects for variables, only for TMR0 from an
  // unknown bank.
  EXPECT_EQ(head, expected);
  EXPECT_EQ(Find(f.lines, "\tBSF OPTION_REG,T0CS\t; external source"), -1);
  const auto exit = Between(f.lines, "EXITINT", "EXITINT2");
  EXPECT_EQ(exit, (std::vector<std::string>{"EXITINT", "\tBTFSS RBCHANGED,0\t; TMR0 counted ?",
                                            "\tGOTO EXITINT2", "\tBCF RBCHANGED,0",
                                            "\tGOTO TMR0_INTERRUPT2", "", "EXITINT2"}));
}

// The reading and the T0IF test lie further apart where the variables need
// bank selects: the margin follows.
TEST(PulseInterrupt, OverflowMarginCountsTheSelectsBetweenReadingAndTest) {
  Fixture f(5);
  Stand* early = f.AddStand(3, "EARLY");
  early->bytes = {"RBCHANGED"};
  f.FillBankZero(84);
  f.AddPulse(4);
  f.Generate();
  ASSERT_GE(FindRegisterAddress(f.ws, "RBSTATUS"), 0x80);
  const int read = Find(f.lines, "\tMOVFW TMR0\t; time of the change");
  const int test = Find(f.lines, "\tBTFSS INTCON,T0IF\t; TMR0 Interrupt ?");
  ASSERT_GT(read, 0);
  ASSERT_GT(test, read);
  int cycles = 0;
  for (int i = read; i < test; ++i)
    if (!f.lines[static_cast<std::size_t>(i)].empty() &&
        f.lines[static_cast<std::size_t>(i)][0] == '\t')
      ++cycles;
  EXPECT_GT(cycles, 11);
  EXPECT_NE(Find(f.lines, "\tMOVLW D'" + std::to_string(cycles + 1) + "'"), -1);
}

TEST(PulseInterrupt, PinsFourAndSixDispatchInOrder) {
  Fixture f(3);
  f.AddPulse(4);
  f.AddPulse(6);
  f.Generate();
  const auto dispatch = Between(f.lines, "TESTRB4", "\tGOTO EXITINT\t ; Oh");
  EXPECT_EQ(dispatch,
            (std::vector<std::string>{"TESTRB4", "\tBTFSC RBCHANGED,4\t; RB4", "\tGOTO CHECKRB4",
                                      "TESTRB6", "\tBTFSC RBCHANGED,6\t; RB6", "\tGOTO CHECKRB6",
                                      "\tGOTO EXITINT\t ; Oh"}));
  const auto rb4 = Between(f.lines, "CHECKRB4\tBTFSC RBSTATUS,4", "\tMOVWF RB4STARTTIME");
  // clang-format off
  const std::vector<std::string> expected = {
      "CHECKRB4\tBTFSC RBSTATUS,4",
      "\tGOTO CHECKRB4START",
      "",
      "\tMOVFW RB4STARTTIME_HI",
      "\tSUBWF TMR0H,W",
      "\tMOVWF RB4TIME_HI",
      "\tMOVFW RB4STARTTIME",
      "\tSUBWF RBTMP,W",
      "\tMOVWF RB4TIME",
      "\tBTFSS STATUS,CARRY",
      "\tDECF RB4TIME_HI,F",
      "",
      "\tGOTO TESTRB6",
      "",
      "CHECKRB4START",
      "\tMOVFW TMR0H",
      "\tMOVWF RB4STARTTIME_HI",
      "\tMOVFW RBTMP",
      "\tMOVWF RB4STARTTIME"};
  // clang-format on
  EXPECT_EQ(rb4, expected);
  const int start4 = Find(f.lines, "\tMOVWF RB4STARTTIME");
  EXPECT_EQ(f.lines[static_cast<std::size_t>(start4 + 2)], "\tGOTO TESTRB6");
  const int start6 = Find(f.lines, "\tMOVWF RB6STARTTIME");
  EXPECT_EQ(f.lines[static_cast<std::size_t>(start6 + 2)], "\tGOTO EXITINT");
  const int end6 = Find(f.lines, "\tDECF RB6TIME_HI,F");
  EXPECT_EQ(f.lines[static_cast<std::size_t>(end6 + 2)], "\tGOTO EXITINT");
}

TEST(PulseInterrupt, PinSevenRunsIntoTheExitAndFallingEdgesTestForZero) {
  Fixture f(3);
  f.AddPulse(7, true);
  f.Generate();
  EXPECT_NE(Find(f.lines, "CHECKRB7\tBTFSS RBSTATUS,7"), -1);
  const int start7 = Find(f.lines, "\tMOVWF RB7STARTTIME");
  ASSERT_GT(start7, 0);
  EXPECT_EQ(f.lines[static_cast<std::size_t>(start7 + 1)], "");
  EXPECT_EQ(f.lines[static_cast<std::size_t>(start7 + 2)], "EXITINT");
}

TEST(PulseInterrupt, WithTimeBaseCountsTicksOutsideTheMeasurement) {
  Fixture f(3);
  f.AddTimer("T1");
  f.AddPulse(5);
  f.Generate();
  const auto head = Instructions(
      Between(f.lines, "\tMOVWF SYS_WSAV\t; save register", "\tBTFSS INTCON,RBIF\t; RBIF ?"));
  // Only a timer overflow counts the high byte and the ticks.
  // clang-format off
  const std::vector<std::string> expected = {
      "\tMOVWF SYS_WSAV\t; save register",
      "\tSWAPF STATUS,W",
      "\tCLRF STATUS\t; Bank 0",
      "\tMOVWF SYS_SSAV",
      "\tBTFSC INTCON,RBIF\t; RBIF ?",
      "\tGOTO RBIF_INTERRUPT2",
      "\tBTFSS INTCON,T0IF\t; TMR0 ?",
      "\tGOTO EXITINT2",
      "\tINCF TMR0H,F\t; High-Byte von TMR0",
      "\tBCF INTCON,T0IF\t; Interrupt quitieren",
      "\tINCFSZ T1,F",
      "\tGOTO SYS_INT_LABEL_0",
      "\tINCF T1_HI,F",
      "\tBTFSS INTCON,RBIF\t; RBIF ?"};
  // clang-format on
  EXPECT_EQ(head, expected);
  EXPECT_EQ(std::count(f.lines.begin(), f.lines.end(), "\tRETFIE"), 1);
  EXPECT_NE(Find(f.lines, "\tMOVLW B'00101000'"), -1);
}

// Jump targets of the measurement start from the bank they are reached in:
// with RBSTATUS in bank 1 and RBCHANGED in bank 0 the CHECKRB line selects
// after its label.
TEST(PulseInterrupt, MeasurementBlocksSelectAfterTheirLabels) {
  Fixture f(5);
  Stand* early = f.AddStand(3, "EARLY");
  early->bytes = {"RBCHANGED"};
  f.FillBankZero(84);
  f.AddPulse(4);
  f.Generate();
  ASSERT_LT(FindRegisterAddress(f.ws, "RBCHANGED"), 0x80);
  ASSERT_GE(FindRegisterAddress(f.ws, "RBSTATUS"), 0x80);
  const int check = Find(f.lines, "CHECKRB4");
  ASSERT_GT(check, 0);
  EXPECT_EQ(f.lines[static_cast<std::size_t>(check + 1)], "\tBSF STATUS,RP0\t; Bank 1");
  EXPECT_EQ(f.lines[static_cast<std::size_t>(check + 2)], "\tBTFSC RBSTATUS,4");
}

// The word counts of every form agree with the addresses: each instruction
// line follows the one before by one word up to the end of the routines.
TEST(InterruptRoutine, EveryFormCountsItsWords) {
  struct Case {
    int type;
    bool timer;
    bool pulse;
  };
  for (const Case c :
       {Case{3, true, false}, Case{10, true, false}, Case{23, true, false}, Case{31, true, false},
        Case{41, true, false}, Case{5, true, false}, Case{3, false, true}, Case{10, false, true},
        Case{3, true, true}, Case{22, true, true}}) {
    SCOPED_TRACE(testing::Message()
                 << "type " << c.type << " timer " << c.timer << " pulse " << c.pulse);
    Fixture f(c.type);
    if (c.timer) f.AddTimer("T1");
    if (c.pulse) {
      f.AddPulse(4);
      f.AddPulse(7, true);
    }
    const Translation tr = f.Generate();
    ASSERT_EQ(tr.status, TranslateStatus::Written);
    for (std::size_t i = 1; i < tr.instructionLines.size(); ++i) {
      const auto& il = tr.instructionLines[i];
      if (il.address == f.ws.device.RomSize) continue;
      EXPECT_EQ(il.address, tr.instructionLines[i - 1].address + 1) << f.lines[il.line - 1];
    }
  }
}

}  // namespace
}  // namespace vx
