// The timer and the interrupt routine in real programs: the translated plan
// assembles at the counted addresses; in gpsim the timer's pin keeps its
// period and the on-screen simulation toggles at the same times; the
// interrupt routine keeps W, STATUS and PCLATH of the interrupted program
// and counts one tick per 256 instruction cycles on every device family.
#include <gtest/gtest.h>

#include "support/NeedTool.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "blocks/BlockKit.h"
#include "blocks/Timer.h"
#include "codegen/SystemRoutines.h"
#include "model/DeviceState.h"
#include "codegen/Translate.h"
#include "model/ProjectFile.h"
#include "model/Simulation.h"
#include "model/Variables.h"
#include "support/GpasmOracle.h"
#include "support/Filler.h"
#include "support/GpsimRunner.h"
#include "support/TextKit.h"

namespace vx {
namespace {

using test::AssembledCleanly;
using test::BlockWorkspace;
using test::GpasmOracle;
using test::GpasmResult;
using test::GpsimPlan;
using test::GpsimResult;
using test::GpsimRunner;
using test::GpsimStep;
using test::Place;
using test::ReplaceAll;

constexpr double kClock = 4e6;  // one instruction cycle per microsecond

// Gives a variable its value right after the RAM is cleared; declares its
// high byte too when the value needs one.
class VarSet : public TBauteil {
public:
  VarSet(Workspace& ws, std::string var, int value, bool wide)
      : var_(std::move(var)), value_(value), wide_(wide) {
    Init(ws, 0, 0);
    Kind = 11;  // writes no main-loop code: no poll after it on the 12-bit core
    Name = "SET";
  }
  void Draw(Canvas&, int, int) override {}
  void RegisterBytes(const std::string& name) override {
    if (!name.empty()) return TBauteil::RegisterBytes(name);
    TBauteil::RegisterBytes(var_);
    if (wide_) TBauteil::RegisterBytes(var_ + "_HI");
  }
  void EmitInitLast(Gen& g) override {
    g.Instr("MOVLW " + std::to_string(value_ & 0xFF));
    EmitOnRegister(g, "MOVWF ", var_);
    if (!wide_) return;
    g.Instr("MOVLW " + std::to_string(value_ >> 8));
    EmitOnRegister(g, "MOVWF ", var_ + "_HI");
  }

private:
  std::string var_;
  int value_;
  bool wide_;
};

// Main-loop code that sets W, the STATUS flags, the bank bits and the low
// bits of PCLATH to a pattern, waits for interrupts to come and go, and
// checks every one of them; then the opposite pattern. CHKPASS counts clean
// rounds, CHKERR rounds in which something changed.
class Checker : public TBauteil {
public:
  explicit Checker(Workspace& ws) {
    Init(ws, 0, 0);
    Kind = 3;
    Name = "CHK";
  }
  void Draw(Canvas&, int, int) override {}
  void RegisterBytes(const std::string& name) override {
    if (!name.empty()) return TBauteil::RegisterBytes(name);
    TBauteil::RegisterBytes("CHKPASS");
    TBauteil::RegisterBytes("CHKERR");
  }
  void EmitMain(Gen& g) override {
    const bool rp1 = g.device().BankCount >= 4;
    const std::string err = "CHK_ERR";
    auto wait = [&g] {
      for (int i = 0; i < 37; ++i) g.Instr("NOP");
    };
    auto test = [&g, &err](const std::string& skip, const std::string& bit) {
      g.Instr(skip + bit);
      g.Instr("GOTO " + err);
    };
    // Pattern: PCLATH low bits 1, W 0x3C, Z C DC set, bank 1 (or 3).
    g.Instr("MOVLW 7");
    g.Instr("MOVWF PCLATH");
    g.Instr("MOVLW 0x5A");
    g.Instr("ADDLW 0xA6");
    g.Instr("MOVLW 0x3C");
    g.Instr("BSF STATUS,RP0");
    if (rp1) g.Instr("BSF STATUS,RP1");
    wait();
    for (const char* bit : {"STATUS,Z", "STATUS,C", "STATUS,DC", "STATUS,RP0"}) test("BTFSS ", bit);
    if (rp1) test("BTFSS ", "STATUS,RP1");
    for (const char* bit : {"PCLATH,0", "PCLATH,1", "PCLATH,2"}) test("BTFSS ", bit);
    g.Instr("XORLW 0x3C");
    test("BTFSS ", "STATUS,Z");
    // The opposite: PCLATH 0, W 0xC3, flags clear, bank 0.
    g.Instr("CLRF PCLATH");
    g.Instr("MOVLW 1");
    g.Instr("ADDLW 1");
    g.Instr("MOVLW 0xC3");
    g.Instr("BCF STATUS,RP0");
    if (rp1) g.Instr("BCF STATUS,RP1");
    wait();
    for (const char* bit : {"STATUS,Z", "STATUS,C", "STATUS,DC", "STATUS,RP0"}) test("BTFSC ", bit);
    if (rp1) test("BTFSC ", "STATUS,RP1");
    for (const char* bit : {"PCLATH,0", "PCLATH,1", "PCLATH,2"}) test("BTFSC ", bit);
    g.Instr("XORLW 0xC3");
    test("BTFSS ", "STATUS,Z");
    ForgetBank(g);
    EmitOnRegister(g, "INCF ", "CHKPASS,F");
    g.Instr("GOTO CHK_END");
    g.Label(err);
    ForgetBank(g);
    EmitOnRegister(g, "INCF ", "CHKERR,F");
    g.Label("CHK_END");
    ForgetBank(g);
  }
};

// Words from MAIN to the jump back to it.
std::int64_t LoopWords(const Translation& tr) {
  int line = 0;
  std::size_t at = 0;
  for (std::size_t next; (next = tr.text.find("\r\n", at)) != std::string::npos; at = next + 2) {
    ++line;
    if (tr.text.compare(at, next - at, "\tGOTO MAIN") != 0) continue;
    for (const Gen::InstrLine& il : tr.instructionLines)
      if (il.line == line) return il.address - tr.mainAddress;
  }
  ADD_FAILURE() << "no GOTO MAIN";
  return 0;
}

struct Device {
  int type;
  const char* standIn;  // PROCESSOR and INCLUDE gpsim runs, "" = the part itself
  const char* include;
  const char* pin;  // the timer's output
};

void SetUpProject(Workspace& ws, int type) {
  NewDocument(ws);
  ProjectSettings& s = ws.doc.Settings;
  s.ProcessorType = static_cast<std::uint8_t>(type);
  s.ClockFrequency = kClock;
  s.PowerUpTimerOn = false;
  s.WatchdogOn = false;
  if (DeviceInfoFor(type)->Family == DeviceFamily::P12c5xx) {
    s.OscillatorType = 4;  // internal RC: the GP pins are free
    s.MclrMode = 1;
  }
}

class TimerGpasm : public ::testing::Test {
protected:
  void SetUp() override {
    if (!oracle.available()) VORLIX_SKIP_WITHOUT_TOOL(oracle.unavailableReason());
  }

  // Translates the document and assembles it, for gpsim under the stand-in
  // name where the part has one.
  GpasmResult Build(const Device& d, Translation& tr, const std::string& edit = {},
                    const std::string& replacement = {}) {
    tr = GenerateSource(t.ws);
    EXPECT_EQ(tr.status, TranslateStatus::Written);
    EXPECT_TRUE(t.sink.shown.empty()) << t.sink.shown.front().text;
    const GpasmResult own = oracle.assemble(tr.text, tr.instructionLines);
    EXPECT_TRUE(AssembledCleanly(own)) << tr.text;
    std::string text = tr.text;
    if (!edit.empty()) {
      EXPECT_NE(text.find(edit), std::string::npos) << edit;
      text = ReplaceAll(text, edit, replacement);
    }
    if (!*d.standIn) {
      if (edit.empty()) return own;
      return oracle.assemble(text);
    }
    const DeviceInfo* info = DeviceInfoFor(d.type);
    text = ReplaceAll(text, std::string("PROCESSOR ") + info->AsmName,
                      std::string("PROCESSOR ") + d.standIn);
    text = ReplaceAll(text, std::string("INCLUDE ") + info->IncludeName,
                      std::string("INCLUDE ") + d.include);
    const GpasmResult run = oracle.assemble(text);
    EXPECT_TRUE(AssembledCleanly(run)) << text;
    return run;
  }

  // Cycles at which the pin's level was first seen changed, sampled every
  // `step` cycles from `from` to `to`.
  std::vector<std::uint64_t> Toggles(const std::string& cod, const std::string& pin,
                                     std::uint64_t from, std::uint64_t to, std::uint64_t step) {
    GpsimPlan plan;
    for (std::uint64_t c = from; c <= to; c += step) {
      GpsimStep s;
      s.cycle = c;
      s.readPins = {pin};
      plan.steps.push_back(s);
    }
    plan.timeoutMs = 120000;
    const GpsimResult r = GpsimRunner().run(cod, plan);
    EXPECT_TRUE(r.ok) << r.failure;
    std::vector<std::uint64_t> out;
    if (!r.ok) return out;
    for (std::size_t i = 1; i < plan.steps.size(); ++i)
      if (r.pin(i, pin) != r.pin(i - 1, pin)) out.push_back(plan.steps[i].cycle);
    return out;
  }

  // The toggle times to within `fine` cycles: a coarse look over the whole
  // run, then a close one around each change it found.
  std::vector<std::uint64_t> FineToggles(const std::string& cod, const std::string& pin,
                                         std::uint64_t until, std::uint64_t coarse,
                                         std::uint64_t fine) {
    const std::vector<std::uint64_t> rough = Toggles(cod, pin, 0, until, coarse);
    std::vector<std::uint64_t> out;
    for (std::uint64_t at : rough) {
      const std::vector<std::uint64_t> close = Toggles(cod, pin, at - coarse, at, fine);
      EXPECT_EQ(close.size(), 1u) << "around cycle " << at;
      if (!close.empty()) out.push_back(close.front());
    }
    return out;
  }

  BlockWorkspace t;
  GpasmOracle oracle;
};

// ---------------------------------------------------------------- timer period

struct PeriodCase {
  Device dev;
  const char* mode;   // "constant", "byte" or "word"
  int halfPeriodMs;   // the constant (ms); with a variable the time its ticks take
  int ticks;          // the program's half period in ticks
  int simRate;        // ms per simulation tick
  int loopWords = 0;  // a main loop this long besides the timer (words)
};

void PrintTo(const PeriodCase& c, std::ostream* os) {
  *os << "type " << c.dev.type << " " << c.mode;
}

class TimerPeriod : public TimerGpasm, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(TimerPeriod, PinKeepsThePeriodAndTheSimulationTogglesWithIt) {
  const PeriodCase& c = GetParam();
  Workspace& ws = t.ws;
  SetUpProject(ws, c.dev.type);
  const std::string mode = c.mode;
  if (mode != "constant") {
    auto v = std::make_unique<VarSet>(ws, "HALF", c.ticks, mode == "word");
    ws.doc.Bauteile.append(std::move(v));
  }
  auto* timer = Place<TTimerBauteil>(ws, 100, 100);
  timer->Output.Name = c.dev.pin;
  if (c.loopWords) test::AddFiller(ws, c.loopWords);
  if (mode == "constant") {
    timer->HalfPeriod = static_cast<std::uint16_t>(c.halfPeriodMs);
    ASSERT_EQ(TimeBaseTicks(timer->HalfPeriod, kClock), c.ticks);
  } else {
    timer->FromVariable = 1;
    timer->VarName = "HALF";
    timer->HalfPeriod = 0;
  }
  Translation tr;
  const GpasmResult r = Build(c.dev, tr);
  ASSERT_TRUE(r.ok) << r.describe();
  EXPECT_EQ(timer->VarIs16, mode == "word" ? 1 : 0);
  if (!GpsimRunner::available()) VORLIX_SKIP_WITHOUT_TOOL("gpsim is not installed");

  const int toggles = 6;
  const std::uint64_t half = static_cast<std::uint64_t>(c.ticks) * 256;
  const std::uint64_t until = (toggles + 1) * half - half / 2;
  const std::uint64_t coarse = std::max<std::uint64_t>(256, half / 40);
  const std::uint64_t fine = 8;
  const std::vector<std::uint64_t> chip = FineToggles(r.codPath, c.dev.pin, until, coarse, fine);
  ASSERT_EQ(chip.size(), static_cast<std::size_t>(toggles)) << tr.text;

  // A tick is 256 cycles; a toggle waits for the main loop to come round
  // (on the 12-bit core with the polls after each element).
  const std::int64_t loopCycles = 2 * LoopWords(tr) + 60;
  const std::int64_t slack = 256 + loopCycles + 2 * static_cast<std::int64_t>(fine);
  for (int k = 1; k < toggles; ++k) {
    const std::int64_t measured = static_cast<std::int64_t>(chip[k] - chip[k - 1]);
    EXPECT_LE(std::llabs(measured - static_cast<std::int64_t>(half)), slack)
        << "half period " << k << ": " << measured << " cycles";
  }
  // The remainder is kept: no drift over the periods.
  const std::int64_t total = static_cast<std::int64_t>(chip.back() - chip.front());
  EXPECT_LE(std::llabs(total - static_cast<std::int64_t>((toggles - 1) * half)), slack);

  // The simulation of the same plan, the variable holding the same ticks
  // as on the chip.
  if (mode != "constant") {
    std::int32_t* v = FindLastByteVar(ws, "HALF");
    ASSERT_NE(v, nullptr);
    *v = c.ticks;
  }
  ws.sim.SimRate = static_cast<std::uint16_t>(c.simRate);
  NullCanvas none;
  const std::vector<SimPage> pages = {{0, &none, 0, 0}};
  SimulationSwitchOn(ws);
  std::vector<double> sim;
  std::uint8_t level = timer->Output.GetState();
  for (int tick = 1; sim.size() < chip.size() && tick < 100000; ++tick) {
    ASSERT_EQ(SimulationTick(ws, pages), SimTickResult::Stepped);
    if (timer->Output.GetState() != level) {
      level = timer->Output.GetState();
      sim.push_back(tick * c.simRate);
    }
  }
  SimulationSwitchOff(ws);
  ASSERT_EQ(sim.size(), chip.size());
  for (std::size_t k = 0; k < chip.size(); ++k) {
    const double chipMs = static_cast<double>(chip[k]) / (kClock / 4 / 1000);
    EXPECT_LE(std::abs(chipMs - sim[k]), c.simRate)
        << "toggle " << k << ": chip at " << chipMs << " ms, screen at " << sim[k] << " ms";
  }
}

const Device k16F84{3, "", "", "RB.1"};
const Device k12C509{31, "12C509", "P12C509.INC", "GP.1"};

INSTANTIATE_TEST_SUITE_P(Devices, TimerPeriod,
                         ::testing::Values(PeriodCase{k16F84, "constant", 10, 39, 1},
                                           PeriodCase{k16F84, "byte", 10, 39, 1},
                                           PeriodCase{k16F84, "word", 70, 273, 5},
                                           // A loop of about three ticks passes 0x5FF mostly
                                           // without seeing it: the high bytes must decide.
                                           PeriodCase{k16F84, "word", 393, 0x5FF, 1, 700},
                                           PeriodCase{k12C509, "constant", 10, 39, 1},
                                           PeriodCase{k12C509, "byte", 10, 39, 1},
                                           PeriodCase{k12C509, "word", 70, 273, 5}),
                         [](const auto& info) {
                           return "Type" + std::to_string(info.param.dev.type) + "_" +
                                  info.param.mode + (info.param.loopWords ? "_slowLoop" : "");
                         });

// The fault the zero test mends: with the carry test between the bytes, a
// counter that has passed 0x1FF to 0x200 waits for its low byte to reach
// 0xFF again, some 256 ticks late.
TEST_F(TimerGpasm, CarryTestBetweenTheBytesMakesHalfPeriodsLate) {
  Workspace& ws = t.ws;
  SetUpProject(ws, k16F84.type);
  ws.doc.Bauteile.append(std::make_unique<VarSet>(ws, "HALF", 511, true));
  auto* timer = Place<TTimerBauteil>(ws, 100, 100);
  timer->Output.Name = k16F84.pin;
  timer->FromVariable = 1;
  timer->VarName = "HALF";
  test::AddFiller(ws, 700);
  Translation tr;
  const GpasmResult r = Build(k16F84, tr, "\tSUBWF TR1_HI,W\t;F-W -> W\r\n\tBTFSS STATUS,ZERO",
                              "\tSUBWF TR1_HI,W\t;F-W -> W\r\n\tBTFSS STATUS,CARRY");
  ASSERT_TRUE(r.ran) << r.describe();
  if (!GpsimRunner::available()) VORLIX_SKIP_WITHOUT_TOOL("gpsim is not installed");
  const std::uint64_t half = 511 * 256;
  const std::vector<std::uint64_t> chip = FineToggles(r.codPath, k16F84.pin, 7 * half, half / 40,
                                                      64);
  ASSERT_GE(chip.size(), 2u);
  std::uint64_t longest = chip.front();
  for (std::size_t k = 1; k < chip.size(); ++k) longest = std::max(longest, chip[k] - chip[k - 1]);
  EXPECT_GT(longest, half + 128 * 256);
}

// ---------------------------------------------------------------- families

struct FamilyCase {
  Device dev;
  int fill;  // byte variables that fill bank 0 before the timer's counter
};

void PrintTo(const FamilyCase& c, std::ostream* os) { *os << "type " << c.dev.type; }

// Byte variables declared in list order, to push later ones into bank 1.
class Filler : public TBauteil {
public:
  Filler(Workspace& ws, int count) : count_(count) {
    Init(ws, 0, 0);
    Kind = 11;
    Name = "FILL";
  }
  void Draw(Canvas&, int, int) override {}
  void RegisterBytes(const std::string& name) override {
    if (!name.empty()) return TBauteil::RegisterBytes(name);
    for (int i = 0; i < count_; ++i) TBauteil::RegisterBytes("FILL" + std::to_string(i));
  }

private:
  int count_;
};

class InterruptFamily : public TimerGpasm, public ::testing::WithParamInterface<FamilyCase> {
protected:
  // A checker (14-bit core) and a timer whose half period is far longer than
  // the run, so its counter shows every tick.
  TTimerBauteil* Plan(const FamilyCase& c) {
    Workspace& ws = t.ws;
    SetUpProject(ws, c.dev.type);
    if (!DeviceInfoFor(c.dev.type)->Has(kCore12Bit))
      ws.doc.Bauteile.append(std::make_unique<Checker>(ws));
    if (c.fill) ws.doc.Bauteile.append(std::make_unique<Filler>(ws, c.fill));
    auto* timer = Place<TTimerBauteil>(ws, 100, 100);
    timer->Output.Name = c.dev.pin;
    timer->HalfPeriod = 16000;
    return timer;
  }

  struct Run {
    int ticks = -1;         // counted between the two reads
    bool checking = false;  // the checker still goes round at the end
    int errors = -1;
  };
  Run RunIt(const std::string& cod, std::uint64_t from, std::uint64_t to) {
    Workspace& ws = t.ws;
    const int lo = FindRegisterAddress(ws, "TR1");
    const int hi = FindRegisterAddress(ws, "TR1_HI");
    GpsimPlan plan;
    for (std::uint64_t at : {from, to, to + 1000}) {
      GpsimStep s;
      s.cycle = at;
      s.readRam = {lo, hi};
      if (!ws.device.Core12Bit)
        s.readRam.insert(s.readRam.end(),
                         {FindRegisterAddress(ws, "CHKPASS"), FindRegisterAddress(ws, "CHKERR")});
      plan.steps.push_back(s);
    }
    const GpsimResult r = GpsimRunner().run(cod, plan);
    EXPECT_TRUE(r.ok) << r.failure;
    Run out;
    if (!r.ok) return out;
    out.ticks = (r.ram(1, lo) + 256 * r.ram(1, hi)) - (r.ram(0, lo) + 256 * r.ram(0, hi));
    if (!ws.device.Core12Bit) {
      const int passes = FindRegisterAddress(ws, "CHKPASS");
      out.checking = r.ram(2, passes) != r.ram(1, passes);
      out.errors = r.ram(2, FindRegisterAddress(ws, "CHKERR"));
    }
    return out;
  }
};

TEST_P(InterruptFamily, ContextSurvivesAndOneTickPer256Cycles) {
  const FamilyCase& c = GetParam();
  Plan(c);
  Translation tr;
  const GpasmResult r = Build(c.dev, tr);
  ASSERT_TRUE(r.ok) << r.describe();
  if (c.fill) {
    ASSERT_GE(FindRegisterAddress(t.ws, "TR1"), 0x80) << "the counter must lie in bank 1";
  }
  if (!GpsimRunner::available()) VORLIX_SKIP_WITHOUT_TOOL("gpsim is not installed");
  const std::uint64_t from = 50000, to = 50000 + 256 * 1000;
  const Run run = RunIt(r.codPath, from, to);
  EXPECT_NEAR(run.ticks, 1000, 1);
  if (t.ws.device.Core12Bit) return;
  EXPECT_EQ(run.errors, 0);
  EXPECT_TRUE(run.checking);
}

// The checker sees the fault the exit's bank select mends: without it the
// exit restores STATUS from the counter's bank.
TEST_F(InterruptFamily, WithoutTheExitSelectTheInterruptedProgramIsCorrupted) {
  const FamilyCase c{{5, "", "", "RB.0"}, 85};
  Plan(c);
  Translation tr;
  const GpasmResult r = Build(c.dev, tr, "\tBCF STATUS,RP0\t; Bank 0\r\n\tSWAPF SYS_SSAV,W",
                              "\tSWAPF SYS_SSAV,W");
  ASSERT_TRUE(r.ran) << r.describe();
  if (!GpsimRunner::available()) VORLIX_SKIP_WITHOUT_TOOL("gpsim is not installed");
  const Run run = RunIt(r.codPath, 50000, 50000 + 256 * 1000);
  EXPECT_GT(run.errors, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, InterruptFamily,
    ::testing::Values(FamilyCase{{3, "", "", "RB.0"}, 0},   // 16C71x: 16F84
                      FamilyCase{{5, "", "", "RB.0"}, 85},  // 16C712, counter in bank 1
                      FamilyCase{{10, "", "", "RB.0"}, 0},  // 16C7x: two pages
                      FamilyCase{{19, "", "", "RB.0"}, 0},  // 16F62x: four banks
                      FamilyCase{{23, "", "", "RB.0"}, 0},  // 16F87x: four pages
                      FamilyCase{{44, "16C62A", "P16C62A.INC", "RB.0"}, 85},  // 16C6x, bank 1
                      FamilyCase{{47, "16C65A", "P16C65A.INC", "RB.0"}, 0},   // 16C6x, two pages
                      FamilyCase{{31, "12C509", "P12C509.INC", "GP.1"}, 0},   // 12C5xx, polled
                      FamilyCase{{38, "16C54", "P16C54.INC", "RB.0"}, 0}),    // 16C5x, polled
    [](const auto& info) { return "Type" + std::to_string(info.param.dev.type); });

// A main-loop element that calls a wait of some 40000 cycles (about 157
// ticks), its count recorded for the time base's stretch bound.
class SlowCall : public TBauteil {
public:
  explicit SlowCall(Workspace& ws) {
    Init(ws, 0, 0);
    Kind = 3;
    Name = "SLOW";
  }
  void Draw(Canvas&, int, int) override {}
  void RegisterBytes(const std::string& name) override {
    if (!name.empty()) return TBauteil::RegisterBytes(name);
    TBauteil::RegisterBytes("SLOWI");
    TBauteil::RegisterBytes("SLOWO");
  }
  void EmitSubroutines(Gen& g) override {
    constexpr int kOuter = 52;
    ForgetBank(g);
    g.Label("SLOW_WAIT");
    g.Instr("MOVLW " + std::to_string(kOuter));
    EmitOnRegister(g, "MOVWF ", "SLOWO");
    g.Label("SLOW_WAIT_1");
    EmitOnRegister(g, "CLRF ", "SLOWI");
    g.Label("SLOW_WAIT_2");
    EmitOnRegister(g, "DECFSZ ", "SLOWI,F");
    g.Instr("GOTO SLOW_WAIT_2");
    EmitOnRegister(g, "DECFSZ ", "SLOWO,F");
    g.Instr("GOTO SLOW_WAIT_1");
    g.Instr("RETURN");
    // CALL, two words once, per outer pass its CLRF, DECFSZ and GOTO and
    // 256 inner passes of two words, RETURN; two cycles a word.
    g.RoutineCycles["SLOW_WAIT"] = 2 * (1 + 2 + kOuter * (3 + 256 * 2) + 1);
  }
  void EmitMain(Gen& g) override { EmitCallOut(g, "SLOW_WAIT"); }
};

// Far more than a tick between two polls, yet fewer than 256: the 12-bit
// time base counts every tick all the same (its counter grows by the ticks
// passed at each poll), as the interrupt does on the 14-bit core.
TEST_F(TimerGpasm, TicksSurviveALongStretchBetweenPolls) {
  for (const Device& d : {Device{3, "", "", "RB.0"}, Device{31, "12C509", "P12C509.INC", "GP.1"}}) {
    SCOPED_TRACE(d.type);
    t.sink.shown.clear();
    Workspace& ws = t.ws;
    SetUpProject(ws, d.type);
    ws.doc.Bauteile.append(std::make_unique<SlowCall>(ws));
    auto* timer = Place<TTimerBauteil>(ws, 100, 100);
    timer->Output.Name = d.pin;
    timer->HalfPeriod = 16000;
    Translation tr;
    const GpasmResult r = Build(d, tr);
    ASSERT_TRUE(r.ok) << r.describe();
    if (!GpsimRunner::available()) VORLIX_SKIP_WITHOUT_TOOL("gpsim is not installed");
    const int lo = FindRegisterAddress(ws, timer->Name);
    GpsimPlan plan;
    GpsimStep end;
    end.cycle = 50000 + 256 * 2000;
    plan.steps.push_back(end);
    plan.logWrites = {lo};
    const GpsimResult run = GpsimRunner().run(r.codPath, plan);
    ASSERT_TRUE(run.ok) << run.failure;
    // Summed write by write (each adds less than 256): the ticks between the
    // first write after the start-up and the last.
    std::int64_t ticks = 0;
    std::uint64_t first = 0, last = 0;
    int low = -1, largest = 0;
    for (const test::LoggedWrite& w : run.writes) {
      if (w.address != lo || w.cycle < 50000) continue;
      if (low < 0) {
        first = w.cycle;
      } else {
        const int step = (w.value - low + 256) % 256;
        ticks += step;
        largest = std::max(largest, step);
      }
      low = w.value;
      last = w.cycle;
    }
    const double elapsed = static_cast<double>(last - first) / 256;
    EXPECT_GT(elapsed, 1500);
    EXPECT_NEAR(static_cast<double>(ticks), elapsed, 1.0);
    if (ws.device.Core12Bit) {
      EXPECT_GT(largest, 150) << "ticks added at one poll";
    }
  }
}

// ---------------------------------------------------------------- pulse inputs

// What a pulse input on RB4 declares (its element type comes later).
class PulseStand : public TBauteil {
public:
  explicit PulseStand(Workspace& ws) {
    Init(ws, 0, 0);
    Kind = 17;
    Name = "PI";
  }
  void Draw(Canvas&, int, int) override {}
  void RegisterBytes(const std::string& name) override {
    if (!name.empty()) return TBauteil::RegisterBytes(name);
    for (const char* b : {"SYS_WSAV", "SYS_SSAV", "TMR0H", "RBSTATUS", "RBCHANGED", "RBTMP",
                          "RB4STARTTIME", "RB4STARTTIME_HI", "RB4TIME", "RB4TIME_HI"})
      TBauteil::RegisterBytes(b);
    if (ws().device.PagingNeeded) TBauteil::RegisterBytes("SYS_PSAV");
  }
  bool PulseInputInfo(int& index, bool& falling) const override {
    index = 0;
    falling = false;
    return true;
  }
};

struct PulseCase {
  Device dev;
  bool timer;  // with the time base: the combined routine
};

void PrintTo(const PulseCase& c, std::ostream* os) {
  *os << "type " << c.dev.type << (c.timer ? " with timer" : "");
}

class PulseRoutine : public TimerGpasm, public ::testing::WithParamInterface<PulseCase> {};

// Pulses on RB4 while the checker runs: the context survives the port-B
// change interrupts, and the measured length is the pulse's in cycles
// (TMR0H:TMR0).
TEST_P(PulseRoutine, MeasuresPulsesAndKeepsTheContext) {
  const PulseCase& c = GetParam();
  Workspace& ws = t.ws;
  SetUpProject(ws, c.dev.type);
  ws.doc.Bauteile.append(std::make_unique<Checker>(ws));
  ws.doc.Bauteile.append(std::make_unique<PulseStand>(ws));
  if (c.timer) {
    auto* timer = Place<TTimerBauteil>(ws, 100, 100);
    timer->Output.Name = c.dev.pin;
    timer->HalfPeriod = 16000;
  }
  Translation tr;
  const GpasmResult r = Build(c.dev, tr);
  ASSERT_TRUE(r.ok) << r.describe();
  if (!GpsimRunner::available()) VORLIX_SKIP_WITHOUT_TOOL("gpsim is not installed");

  const int lengths[] = {3000, 700, 12345};
  const std::vector<int> reads = {
      FindRegisterAddress(ws, "RB4TIME"), FindRegisterAddress(ws, "RB4TIME_HI"),
      FindRegisterAddress(ws, "CHKERR"), FindRegisterAddress(ws, "CHKPASS")};
  test::PinDrive drive;
  drive.pin = "RB.4";
  GpsimPlan plan;
  // TMR0 is read right before each edge too (it runs on through the
  // routine; the reads change nothing).
  auto stopAt = [&plan](std::uint64_t cycle, std::vector<int> ram = {}) {
    GpsimStep s;
    s.cycle = cycle;
    s.readRam = std::move(ram);
    if (s.readRam.empty()) s.readRegisters = {"tmr0"};
    plan.steps.push_back(s);
    return plan.steps.size() - 1;
  };
  std::uint64_t at = 20000;
  std::vector<std::size_t> after;
  for (int len : lengths) {
    const std::uint64_t end = at + static_cast<std::uint64_t>(len);
    drive.changes.push_back({at, 1});
    drive.changes.push_back({end, 0});
    stopAt(at - 1);
    stopAt(end - 1);
    after.push_back(stopAt(end + 2000, reads));
    at = end + 5000;
  }
  const std::size_t last = stopAt(at, reads);
  plan.drives.push_back(drive);
  const GpsimResult sim = GpsimRunner().run(r.codPath, plan);
  ASSERT_TRUE(sim.ok) << sim.failure;
  // Both edges are read the same number of cycles after the interrupt, so
  // what is left is an edge that meets TMR0's overflow interrupt and waits
  // for it (7 cycles on type 5 here).
  const int slack = 12;
  for (std::size_t k = 0; k < std::size(lengths); ++k) {
    const int measured = sim.ram(after[k], reads[0]) + 256 * sim.ram(after[k], reads[1]);
    EXPECT_NEAR(measured, lengths[k], slack) << "pulse " << k;
  }
  EXPECT_EQ(sim.ram(last, reads[2]), 0) << "checker errors";
  EXPECT_NE(sim.ram(last, reads[3]), sim.ram(after.back(), reads[3])) << "the checker stopped";
}

INSTANTIATE_TEST_SUITE_P(
    Devices, PulseRoutine,
    ::testing::Values(PulseCase{{3, "", "", "RB.0"}, false}, PulseCase{{3, "", "", "RB.0"}, true},
                      PulseCase{{5, "", "", "RB.0"}, false}, PulseCase{{10, "", "", "RB.0"}, false},
                      PulseCase{{23, "", "", "RB.0"}, true}),
    [](const auto& info) {
      return "Type" + std::to_string(info.param.dev.type) + (info.param.timer ? "_timer" : "");
    });

}  // namespace
}  // namespace vx
