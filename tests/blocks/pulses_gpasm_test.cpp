// Pulse input, pulse output, PWM and sleep in real programs: every plan
// assembles at the counted addresses on the device families, and in gpsim
// the chip measures, pulses, modulates and sleeps as the elements promise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "blocks/BlockKit.h"
#include "blocks/Gate.h"
#include "blocks/PulseInput.h"
#include "blocks/PulseOutput.h"
#include "blocks/Sleep.h"
#include "blocks/Timer.h"
#include "devices/Device.h"
#include "devices/Registers.h"
#include "codegen/Translate.h"
#include "model/ProjectFile.h"
#include "support/Differential.h"
#include "support/Filler.h"
#include "support/PlanBuilder.h"
#include "support/GpasmOracle.h"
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
using test::PinDrive;
using test::Place;
using test::ReplaceAll;

// Gives a variable its value at the end of the initialisation.
class VarSet : public TBauteil {
public:
  VarSet(Workspace& ws, std::string var, int value) : var_(std::move(var)), value_(value) {
    Init(ws, 0, 0);
    Kind = 11;  // writes no main-loop code
    Name = "SET";
  }
  void Draw(Canvas&, int, int) override {}
  void RegisterBytes(const std::string& name) override {
    if (!name.empty()) return TBauteil::RegisterBytes(name);
    TBauteil::RegisterBytes(var_);
    TBauteil::RegisterBytes(var_ + "_HI");
  }
  void EmitInitLast(Gen& g) override {
    g.Instr("MOVLW " + std::to_string(value_ & 0xFF));
    EmitOnRegister(g, "MOVWF ", var_);
    g.Instr("MOVLW " + std::to_string((value_ >> 8) & 0xFF));
    EmitOnRegister(g, "MOVWF ", var_ + "_HI");
  }

private:
  std::string var_;
  int value_;
};

class PulsesGpasm : public ::testing::Test {
protected:
  void SetUp() override {
    if (!oracle.available()) GTEST_SKIP() << oracle.unavailableReason();
  }

  void Device(int type, double clock = 4e6) {
    NewDocument(t.ws);
    test::ChooseDevice(t.ws, type);
    t.ws.doc.Settings.ClockFrequency = clock;
  }

  // Translates and assembles; for gpsim under the model's name.
  GpasmResult Build(Translation& tr, const std::vector<int>& allowedMessages = {}) {
    tr = GenerateSource(t.ws);
    EXPECT_EQ(tr.status, TranslateStatus::Written);
    for (const auto& m : t.sink.shown) {
      const int n = std::atoi(m.text.c_str() + (m.text.rfind("Error ", 0) == 0 ? 6 : 0));
      EXPECT_NE(std::find(allowedMessages.begin(), allowedMessages.end(), n), allowedMessages.end())
          << m.text;
    }
    t.sink.shown.clear();
    GpasmResult own = oracle.assemble(tr.text, tr.instructionLines);
    EXPECT_TRUE(AssembledCleanly(own)) << tr.text;
    const DeviceInfo* info = DeviceInfoFor(t.ws.doc.Settings.ProcessorType);
    const std::string model = test::GpsimProcessorFor(info->Type);
    if (model.empty() || model == info->AsmName) return own;
    std::string text = ReplaceAll(tr.text, std::string("PROCESSOR ") + info->AsmName,
                                  "PROCESSOR " + model);
    text = ReplaceAll(text, std::string("INCLUDE ") + info->IncludeName,
                      "INCLUDE P" + model + ".INC");
    GpasmResult run = oracle.assemble(text);
    EXPECT_TRUE(AssembledCleanly(run)) << text;
    return run;
  }

  int Ram(const std::string& name) { return FindRegisterAddress(t.ws.regs, name); }

  BlockWorkspace t;
  GpasmOracle oracle;
};

// ------------------------------------------------------------- a gpsim log

// Runs gpsim on the program with pins driven from outside, logging every
// write to one register; returns (cycle, value) of each write.
struct Write {
  std::uint64_t cycle;
  int value;
};
struct Poke {
  std::uint64_t cycle;
  int address;
  int value;
};
std::vector<Write> LogWrites(const std::string& codPath, int address,
                             const std::vector<PinDrive>& drives, const std::vector<Poke>& pokes,
                             std::uint64_t until, double frequency, std::string& failure) {
  const std::string folder = codPath.substr(0, codPath.find_last_of('/'));
  const std::string cod = codPath.substr(codPath.find_last_of('/') + 1);
  std::ostringstream sc;
  if (frequency > 0) sc << "frequency " << static_cast<long>(frequency) << "\n";
  for (std::size_t i = 0; i < drives.size(); ++i) {
    std::string port;
    int bit = 0;
    test::GpsimPinName(drives[i].pin, port, bit);
    sc << "stimulus asynchronous_stimulus\ninitial_state " << drives[i].initial
       << "\nstart_cycle 0\n{ 1, " << drives[i].initial;
    for (const auto& c : drives[i].changes) sc << ", " << c.first << ", " << c.second;
    sc << " }\nname st" << i << "\nend\nnode nd" << i << "\nattach nd" << i << " st" << i << " "
       << port << bit << "\n";
  }
  sc << "log on VXLOG.TXT\nlog w 0x" << std::hex << address << std::dec << "\n";
  // One stop per cycle: a break that falls inside a two-cycle instruction
  // right after another stop may never be reached.
  for (std::size_t i = 0; i < pokes.size(); ++i) {
    if (i == 0 || pokes[i].cycle != pokes[i - 1].cycle)
      sc << "break c " << pokes[i].cycle << "\nrun\n";
    sc << "reg(" << pokes[i].address << ") = " << pokes[i].value << "\n";
  }
  sc << "break c " << until << "\nrun\nlog off\nquit\n";
  {
    std::ofstream out(folder + "/VXLOG.STC", std::ios::binary | std::ios::trunc);
    out << sc.str();
  }
  const test::ProcessResult p = test::RunProcess(
      {"gpsim", "-i", "-S", "disable", "-s", cod, "-c", "VXLOG.STC"}, folder, 120000,
      "quit\nquit\n", 1u << 20);
  failure = p.failure;
  std::vector<Write> out;
  std::ifstream log(folder + "/VXLOG.TXT");
  std::string line;
  std::uint64_t cycle = 0;
  while (std::getline(log, line)) {
    // An instruction line: its cycle, 16 hex digits (after a line number
    // where the previous instruction wrote nothing).
    const std::size_t x = line.find("0x");
    if (x != std::string::npos && line.size() > x + 19 && line[x + 18] == ' ' &&
        line.find("Wrote") == std::string::npos && line.find("Read") == std::string::npos) {
      cycle = std::stoull(line.substr(x + 2, 16), nullptr, 16);
      continue;
    }
    // Only the register asked for (a bank select logs STATUS too).
    char reg[16];
    std::snprintf(reg, sizeof reg, "(0x%04X)", address);
    const std::size_t w = line.find("Wrote: 0x");
    if (w != std::string::npos && line.find(reg) != std::string::npos)
      out.push_back({cycle, std::stoi(line.substr(w + 9, 4), nullptr, 16)});
  }
  if (out.empty() && failure.empty()) failure = "no writes logged:\n" + p.output;
  return out;
}

// Runs a gpsim script body after the pin drives; returns the console output.
std::string RunGpsim(const std::string& codPath, const std::vector<PinDrive>& drives,
                     const std::string& body, std::string& failure) {
  const std::string folder = codPath.substr(0, codPath.find_last_of('/'));
  const std::string cod = codPath.substr(codPath.find_last_of('/') + 1);
  std::ostringstream sc;
  for (std::size_t i = 0; i < drives.size(); ++i) {
    std::string port;
    int bit = 0;
    test::GpsimPinName(drives[i].pin, port, bit);
    sc << "stimulus asynchronous_stimulus\ninitial_state " << drives[i].initial
       << "\nstart_cycle 0\n{ 1, " << drives[i].initial;
    for (const auto& c : drives[i].changes) sc << ", " << c.first << ", " << c.second;
    sc << " }\nname st" << i << "\nend\nnode nd" << i << "\nattach nd" << i << " st" << i << " "
       << port << bit << "\n";
  }
  sc << body << "quit\n";
  {
    std::ofstream out(folder + "/VXOWN.STC", std::ios::binary | std::ios::trunc);
    out << sc.str();
  }
  const test::ProcessResult p = test::RunProcess(
      {"gpsim", "-i", "-S", "disable", "-s", cod, "-c", "VXOWN.STC"}, folder, 30000, "quit\nquit\n",
      1u << 20);
  failure = p.failure;
  return p.output;
}

// High times of one bit: from each write that sets it to the next that
// clears it.
std::vector<std::pair<std::uint64_t, std::uint64_t>> HighTimes(const std::vector<Write>& w,
                                                               int bit) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  bool high = false;
  std::uint64_t from = 0;
  for (const Write& x : w) {
    const bool level = (x.value >> bit) & 1;
    if (level && !high) from = x.cycle;
    if (!level && high) out.push_back({from, x.cycle - from});
    high = level;
  }
  return out;
}

// ---------------------------------------------------------------- assembly

// Each plan on each family assembles cleanly at the counted addresses.
TEST_F(PulsesGpasm, PlansAssembleOnEveryFamily) {
  struct Case {
    int type;
    bool pulseIn;
    bool pwm;
    int ccp;
    bool timer;
    bool sleepChange;
  };
  const Case cases[] = {
      {3, true, false, 1, true, true},    {3, true, false, 1, false, false},
      {3, false, false, 1, false, true},  {19, true, true, 1, true, true},
      {23, true, true, 2, true, true},    {23, false, true, 1, false, false},
      {10, true, true, 2, false, true},   {8, false, true, 1, true, false},
      {44, false, true, 1, false, true},  {46, true, true, 1, true, true},
      {5, true, true, 1, true, false},    {34, false, false, 1, true, true},
      {30, false, false, 1, true, true},  {31, false, false, 1, false, true},
      {38, false, false, 1, true, false}, {41, false, false, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << (c.pulseIn ? " pulse-in" : "")
                                    << (c.pwm ? " pwm" : "") << (c.timer ? " timer" : ""));
    Device(c.type);
    const bool eight = c.type >= 30 && c.type <= 37;
    const bool core12 = DeviceInfoFor(c.type)->Has(kCore12Bit);
    const std::string in = eight ? "GP.3" : "RA.0";
    const std::string out = eight ? "GP.0" : "RA.1";
    std::vector<int> allowed;
    if (c.pulseIn) {
      auto* a = Place<TPulsIn>(t.ws, 100, 100);
      auto* b = Place<TPulsIn>(t.ws, 100, 200);
      b->InputIndex = 3;
      b->FallingEdge = 1;
      (void)a;
    }
    auto* pulse = Place<TPulsOut>(t.ws, 300, 100);
    pulse->Value.Name = "LEN";
    pulse->En.Name = in;
    pulse->Output.Name = out;
    if (c.pulseIn || c.timer) allowed.push_back(21);  // the pulse holds interrupts off
    if (c.pwm) {
      auto* pwm = Place<TPulsOut>(t.ws, 300, 200);
      pwm->PulseKind = 1;
      pwm->CcpUnit = static_cast<std::uint8_t>(c.ccp);
      pwm->Value.Name = "LEN";
      pwm->En.Name = in;
      pwm->En.Inverted = 1;
    }
    auto* sleep = Place<TSleep>(t.ws, 500, 100);
    sleep->In.Name = in;
    sleep->WakeOnRB0 = eight ? 0 : 1;
    sleep->WakeOnRBChange = c.sleepChange ? 1 : 0;
    if (c.timer) Place<TTimerBauteil>(t.ws, 500, 200)->Output.Name = eight ? "GP.1" : "RA.2";
    t.ws.doc.Bauteile.append(std::make_unique<VarSet>(t.ws, "LEN", 1000));
    Translation tr;
    const GpasmResult r = Build(tr, allowed);
    EXPECT_TRUE(r.ok) << r.describe();
    const bool sleepPart = !core12 && (c.timer || c.pulseIn);
    EXPECT_EQ(tr.text.find("NORB0") != std::string::npos, sleepPart && !eight);
    EXPECT_EQ(tr.text.find("BTFSC STATUS,NOT_PD") == std::string::npos, !core12);
    if (c.pwm) {
      EXPECT_NE(tr.text.find("CCP" + std::to_string(c.ccp) + "CON"), std::string::npos);
    }
  }
}

// ------------------------------------------------------------- pulse input

// Pulses on RB4 (high time) and RB5 (low time), overlapping, while a timer
// runs: both lengths come out close to the pulses in cycles.
TEST_F(PulsesGpasm, PulseInputMeasuresHighAndLowTimesOnThreeParts) {
  if (!GpsimRunner::available()) GTEST_SKIP() << "gpsim is not installed";
  for (int type : {3, 19, 23}) {
    SCOPED_TRACE(type);
    Device(type);
    auto* rise = Place<TPulsIn>(t.ws, 100, 100);
    auto* fall = Place<TPulsIn>(t.ws, 100, 200);
    fall->InputIndex = 1;
    fall->FallingEdge = 1;
    auto* timer = Place<TTimerBauteil>(t.ws, 300, 100);
    timer->Output.Name = "RA.1";
    timer->HalfPeriod = 5;
    // A sleep element that never sleeps (RA.2 low) but takes RB0 edges as
    // interrupts: they must not count as timer overflows in the lengths.
    Place<TSleep>(t.ws, 300, 200)->In.Name = "RA.2";
    Translation tr;
    const GpasmResult r = Build(tr);
    ASSERT_TRUE(r.ok) << r.describe();
    EXPECT_EQ(rise->Output.Name, "RB4TIME");
    EXPECT_EQ(fall->Output.Name, "RB5TIME");

    // RB4 high 3000 cycles from 20000; RB5 low 4000 cycles from 21000
    // (inside RB4's pulse); then RB4 alone for 700 cycles.
    PinDrive rb4{"RB.4", 0, {{20000, 1}, {23000, 0}, {30000, 1}, {30700, 0}}};
    PinDrive rb5{"RB.5", 1, {{21000, 0}, {25000, 1}}};
    GpsimPlan plan;
    PinDrive rb0{
        "RB.0", 0, {{20300, 1}, {20400, 0}, {22300, 1}, {22400, 0}, {30200, 1}, {30300, 0}}};
    PinDrive ra2{"RA.2", 0, {}};
    plan.drives = {rb4, rb5, rb0, ra2};
    // TMR0 is read before each edge as well (it runs on; the reads change
    // nothing).
    for (std::uint64_t edge : {20000, 21000, 23000, 25000, 30000, 30700}) {
      GpsimStep s;
      s.cycle = edge - 1;
      s.readRegisters = {"tmr0"};
      plan.steps.push_back(s);
    }
    GpsimStep first;
    first.cycle = 29000;
    first.readRam = {Ram("RB4TIME"), Ram("RB4TIME_HI"), Ram("RB5TIME"), Ram("RB5TIME_HI")};
    plan.steps.insert(plan.steps.begin() + 4, first);
    GpsimStep last = first;
    last.cycle = 33000;
    plan.steps.push_back(last);
    const GpsimResult sim = GpsimRunner().run(r.codPath, plan);
    ASSERT_TRUE(sim.ok) << sim.failure;
    auto word = [&](std::size_t step, const char* name) {
      return sim.ram(step, Ram(name)) + 256 * sim.ram(step, Ram(std::string(name) + "_HI"));
    };
    // TMR0 runs on through the measurement, so the other pin's edges inside
    // a pulse cost nothing; an edge may still wait for a timer tick or an
    // RB0 interrupt under way (about 35 cycles at most). An RB0 interrupt
    // counted as an overflow would add 256.
    const int tol = 40;
    EXPECT_NEAR(word(4, "RB4TIME"), 3000, tol);
    EXPECT_NEAR(word(4, "RB5TIME"), 4000, tol);
    EXPECT_NEAR(word(plan.steps.size() - 1, "RB4TIME"), 700, tol);
    EXPECT_EQ(word(plan.steps.size() - 1, "RB5TIME"), word(4, "RB5TIME"));
  }
}

// A sleep element that wakes on a port-B change as well (and never sleeps
// here): its part must not take the change from the measurement. Without a
// timer the routine serves RBIF ahead of the elements' parts.
TEST_F(PulsesGpasm, PulseInputBesideASleepElementWakingOnPortBChange) {
  if (!GpsimRunner::available()) GTEST_SKIP() << "gpsim is not installed";
  Device(3);
  Place<TPulsIn>(t.ws, 100, 100);
  auto* sleep = Place<TSleep>(t.ws, 300, 200);
  sleep->In.Name = "RA.2";
  sleep->WakeOnRBChange = 1;
  Translation tr;
  const GpasmResult r = Build(tr);
  ASSERT_TRUE(r.ok) << r.describe();
  GpsimPlan plan;
  plan.drives = {PinDrive{"RB.4", 0, {{20000, 1}, {21234, 0}}}, PinDrive{"RA.2", 0, {}}};
  GpsimStep read;
  read.cycle = 25000;
  read.readRam = {Ram("RB4TIME"), Ram("RB4TIME_HI")};
  plan.steps.push_back(read);
  const GpsimResult sim = GpsimRunner().run(r.codPath, plan);
  ASSERT_TRUE(sim.ok) << sim.failure;
  EXPECT_NEAR(sim.ram(0, Ram("RB4TIME")) + 256 * sim.ram(0, Ram("RB4TIME_HI")), 1234, 12);
}

// The time base beside busy pulse inputs: TMR0 runs on through the
// measurements and an overflow met at a change still ticks, so a timer's
// half period is the same with a change every 200 cycles as without.
TEST_F(PulsesGpasm, TimerKeepsItsPeriodBesideBusyPulseInputs) {
  if (!GpsimRunner::available()) GTEST_SKIP() << "gpsim is not installed";
  Device(3);
  Place<TPulsIn>(t.ws, 100, 100);
  auto* timer = Place<TTimerBauteil>(t.ws, 300, 100);
  timer->Output.Name = "RB.1";
  timer->HalfPeriod = 5;
  Translation tr;
  const GpasmResult r = Build(tr);
  ASSERT_TRUE(r.ok) << r.describe();
  constexpr std::uint64_t kUntil = 60000;
  PinDrive busy{"RB.4", 0, {}};
  for (std::uint64_t at = 10000; at < kUntil; at += 200)
    busy.changes.push_back({at, (at / 200) & 1});
  auto halves = [&](const PinDrive& rb4) {
    std::string failure;
    const std::vector<Write> w = LogWrites(r.codPath, 6, {rb4}, {}, kUntil, 0, failure);
    EXPECT_TRUE(failure.empty()) << failure;
    std::vector<std::uint64_t> out;
    for (const auto& h : HighTimes(w, 1))
      if (h.first > 12000) out.push_back(h.second);
    return out;
  };
  const std::vector<std::uint64_t> quiet = halves(PinDrive{"RB.4", 0, {}});
  const std::vector<std::uint64_t> loaded = halves(busy);
  ASSERT_GE(quiet.size(), 3u);
  ASSERT_EQ(loaded.size(), quiet.size());
  // The main loop sees the end of a half period up to one pass late.
  for (std::size_t i = 0; i < quiet.size(); ++i)
    EXPECT_NEAR(static_cast<double>(loaded[i]), static_cast<double>(quiet[i]), 60.0) << i;
}

// ------------------------------------------------------------- pulse output

// One program, the length poked before each enable: the high time is the
// length plus one constant for every length; a length of 0 or an inactive
// enable gives no pulse.
TEST_F(PulsesGpasm, PulseOutputHoldsTheLengthInCycles) {
  if (!GpsimRunner::available()) GTEST_SKIP() << "gpsim is not installed";
  for (int type : {3, 30}) {
    SCOPED_TRACE(type);
    Device(type);
    const bool eight = type == 30;
    auto* p = Place<TPulsOut>(t.ws, 100, 100);
    p->Value.Name = "LEN";
    p->En.Name = eight ? "GP.3" : "RA.0";
    p->Output.Name = eight ? "GP.0" : "RB.1";
    const int bit = eight ? 0 : 1;
    t.ws.doc.Bauteile.append(std::make_unique<VarSet>(t.ws, "LEN", 0));
    Translation tr;
    const GpasmResult r = Build(tr);
    ASSERT_TRUE(r.ok) << r.describe();

    const std::vector<int> lengths = {1, 255, 256, 257, 1000, 65535};
    PinDrive en{p->En.Name, 0, {}};
    std::vector<Poke> pokes;
    std::uint64_t at = 5000;
    auto poke = [&](int len) {
      pokes.push_back({at, Ram("LEN"), len & 0xFF});
      pokes.push_back({at, Ram("LEN_HI"), len >> 8});
    };
    for (int len : lengths) {
      poke(len);
      // Active for 40 cycles: one pass of the main loop starts the pulse.
      en.changes.push_back({at + 100, 1});
      en.changes.push_back({at + 140, 0});
      at += 100 + static_cast<std::uint64_t>(len) + 2000;
    }
    poke(0);  // active without a length
    en.changes.push_back({at + 100, 1});
    en.changes.push_back({at + 1100, 0});
    at += 2000;
    poke(50);  // a length without the enable
    std::string failure;
    const std::vector<Write> w = LogWrites(r.codPath, eight ? 6 : 6, {en}, pokes, at + 3000, 0,
                                           failure);
    ASSERT_TRUE(failure.empty()) << failure;
    const auto highs = HighTimes(w, bit);
    // Short lengths may run twice while EN is active: take the first pulse
    // after each poke.
    std::vector<std::uint64_t> first;
    std::size_t k = 0;
    for (const auto& h : highs) {
      if (k < lengths.size() && h.first > pokes[2 * k].cycle) {
        first.push_back(h.second);
        ++k;
      }
    }
    ASSERT_EQ(first.size(), lengths.size());
    for (const auto& h : highs) EXPECT_LT(h.first, pokes[2 * lengths.size()].cycle);
    // The constant: the words from setting the output to the first wait and
    // from the last wait to clearing it, less the two cycles TMR0 stands
    // after the write. The wait looks at TMR0 every 7 to 9 cycles, so the
    // end is seen up to one such pass late.
    const std::int64_t c = static_cast<std::int64_t>(first[0]) - 1;
    EXPECT_GE(c, 0);
    EXPECT_LE(c, 20);
    for (std::size_t i = 0; i < lengths.size(); ++i)
      EXPECT_NEAR(static_cast<std::int64_t>(first[i]), lengths[i] + c, 9)
          << "length " << lengths[i];
  }
}

// At a 32768 Hz clock the watchdog (about 18 ms x 128) runs out within a
// pulse of 65535 cycles: the wait loop keeps it from resetting the chip.
TEST_F(PulsesGpasm, LongPulseWithTheWatchdogOnDoesNotReset) {
  if (!GpsimRunner::available()) GTEST_SKIP() << "gpsim is not installed";
  Device(3, 32768);
  t.ws.doc.Settings.WatchdogOn = true;
  auto* p = Place<TPulsOut>(t.ws, 100, 100);
  p->Value.Name = "LEN";
  p->En.Name = "RA.0";
  p->Output.Name = "RB.1";
  t.ws.doc.Bauteile.append(std::make_unique<VarSet>(t.ws, "LEN", 65535));
  Translation tr;
  const GpasmResult r = Build(tr);
  ASSERT_TRUE(r.ok) << r.describe();
  std::string failure;
  const std::vector<Write> w = LogWrites(r.codPath, 6, {PinDrive{"RA.0", 1, {}}}, {}, 3 * 66000,
                                         32768, failure);
  ASSERT_TRUE(failure.empty()) << failure;
  const auto highs = HighTimes(w, 1);
  ASSERT_GE(highs.size(), 2u);
  for (const auto& h : highs) EXPECT_NEAR(static_cast<std::int64_t>(h.second), 65535 + 10, 15);
  // Besides the pulses only the initialisation wrote the port: a reset
  // would have written it again.
  EXPECT_LE(w.size(), 2 * highs.size() + 2);
}

// ---------------------------------------------------------------------- PWM

// The duty cycle takes the value at the enable's active edge only; the pin
// then stays high for that share of each 256-cycle period.
TEST_F(PulsesGpasm, PwmDutyFollowsTheValueAtTheEnablesEdge) {
  if (!GpsimRunner::available()) GTEST_SKIP() << "gpsim is not installed";
  struct Case {
    int type;
    int unit;
    const char* pin;
  };
  for (const Case c : {Case{19, 1, "RB.3"}, Case{23, 1, "RC.2"}, Case{23, 2, "RC.1"}}) {
    SCOPED_TRACE(testing::Message() << c.type << " CCP" << c.unit);
    Device(c.type);
    auto* p = Place<TPulsOut>(t.ws, 100, 100);
    p->PulseKind = 1;
    p->CcpUnit = static_cast<std::uint8_t>(c.unit);
    p->Value.Name = "DUTY";
    p->En.Name = "RA.0";
    t.ws.doc.Bauteile.append(std::make_unique<VarSet>(t.ws, "DUTY", 512));
    Translation tr;
    const GpasmResult r = Build(tr);
    ASSERT_TRUE(r.ok) << r.describe();
    EXPECT_EQ(p->Output.Name, c.pin);
    const std::string u = std::to_string(c.unit);
    const std::string ccpr = "ccpr" + u + "l";
    const std::string con = "ccp" + u + "con";
    GpsimPlan plan;
    plan.drives = {PinDrive{"RA.0", 0, {{10000, 1}, {14000, 0}, {18000, 1}}}};
    auto read = [&](std::uint64_t cycle, std::vector<std::pair<std::string, int>> pokes = {}) {
      GpsimStep s;
      s.cycle = cycle;
      s.readRegisters = {ccpr, con};
      s.pokes = std::move(pokes);
      plan.steps.push_back(s);
    };
    read(9000);
    read(11000, {{std::to_string(Ram("DUTY")), 0xFF}, {std::to_string(Ram("DUTY_HI")), 2}});
    read(13000);
    read(15000);
    read(19000);
    const std::size_t samplesFrom = plan.steps.size();
    for (std::uint64_t k = 0; k < 128; ++k) {
      GpsimStep s;
      s.cycle = 20000 + 4 * k;
      s.readPins = {c.pin};
      plan.steps.push_back(s);
    }
    const GpsimResult sim = GpsimRunner().run(r.codPath, plan);
    ASSERT_TRUE(sim.ok) << sim.failure;
    EXPECT_EQ(sim.reg(0, ccpr), 0);
    EXPECT_EQ(sim.reg(0, con) & 0x3F, 12);
    // 512: bits 9 to 2 in the low register, bits 1 and 0 (none) in CON.
    EXPECT_EQ(sim.reg(1, ccpr), 128);
    EXPECT_EQ(sim.reg(1, con) & 0x3F, 12);
    EXPECT_EQ(sim.reg(2, ccpr), 128);  // the new value waits for the edge
    EXPECT_EQ(sim.reg(3, ccpr), 128);  // a falling edge takes nothing
    EXPECT_EQ(sim.reg(4, ccpr), 0x2FF >> 2);
    EXPECT_EQ(sim.reg(4, con) & 0x3F, 0x3C);
    // 767 of 1024: 96 of 128 samples, give or take one sample at each of the
    // four edges that fall between samples.
    int high = 0;
    for (std::size_t i = samplesFrom; i < plan.steps.size(); ++i) high += sim.pin(i, c.pin);
    EXPECT_NEAR(high, 96, 4);
  }
}

// -------------------------------------------------------------------- sleep

// The chip sleeps while IN is active; each rising RB0 edge and each change
// of RB4 wakes it for one pass of the main loop; without and with a timer
// (form A and form B of the main-loop code).
TEST_F(PulsesGpasm, SleepWakesOnRB0AndPortChangeAndSleepsAgain) {
  if (!GpsimRunner::available()) GTEST_SKIP() << "gpsim is not installed";
  for (bool timer : {false, true}) {
    SCOPED_TRACE(timer ? "with a timer" : "alone");
    Device(3);
    auto* s = Place<TSleep>(t.ws, 100, 100);
    s->In.Name = "RA.0";
    s->WakeOnRBChange = 1;
    if (timer) Place<TTimerBauteil>(t.ws, 300, 100)->Output.Name = "RA.1";
    test::AddFiller(t.ws, 3, "PASSES");
    Translation tr;
    const GpasmResult r = Build(tr);
    ASSERT_TRUE(r.ok) << r.describe();
    EXPECT_EQ(tr.text.find("NORB0") != std::string::npos, timer);
    GpsimPlan plan;
    plan.drives = {PinDrive{"RA.0", 1, {}},
                   PinDrive{"RB.0", 0, {{20000, 1}, {20500, 0}, {40000, 1}, {40500, 0}}},
                   PinDrive{"RB.4", 0, {{60000, 1}}}};
    for (std::uint64_t c : {15000, 19990, 21000, 39990, 41000, 59990, 61000, 80000}) {
      GpsimStep st;
      st.cycle = c;
      st.readRam = {Ram("PASSES")};
      plan.steps.push_back(st);
    }
    const GpsimResult sim = GpsimRunner().run(r.codPath, plan);
    ASSERT_TRUE(sim.ok) << sim.failure;
    const int a = Ram("PASSES");
    EXPECT_EQ(sim.ram(1, a), sim.ram(0, a)) << "asleep before the edge";
    EXPECT_EQ(sim.ram(2, a), sim.ram(1, a) + 1) << "one pass after the rising edge";
    EXPECT_EQ(sim.ram(3, a), sim.ram(2, a)) << "the falling edge wakes nothing";
    EXPECT_EQ(sim.ram(4, a), sim.ram(3, a) + 1);
    EXPECT_EQ(sim.ram(5, a), sim.ram(4, a));
    // gpsim 0.31 leaves this program asleep on the port change when no
    // interrupt routine exists (T0IF is set there, T0IE not); the chip
    // wakes on RBIF with RBIE whatever T0IF says.
    if (timer) {
      EXPECT_EQ(sim.ram(6, a), sim.ram(5, a) + 1) << "the port change wakes it";
    }
    EXPECT_LE(sim.ram(6, a), sim.ram(5, a) + 1);
    EXPECT_EQ(sim.ram(7, a), sim.ram(6, a));
  }
}

// A pin change wakes the 12C508 by a reset: the program sets OPTION and the
// directions again and goes on behind the SLEEP, so GP0 still drives the
// gate's output and RAM is kept. GP0 is pulled low from outside: it reads 1
// only while the chip drives it. gpsim stops a run at every reset, so the
// script runs on once after each wake-up.
TEST_F(PulsesGpasm, TwelveBitWakeUpKeepsTheOutputsDriven) {
  if (!GpsimRunner::available()) GTEST_SKIP() << "gpsim is not installed";
  Device(30);
  // The gate first: it drives GP0 before the chip first goes to sleep.
  test::PlanBuilder(t.ws).Gate(TGatter::kAnd, {"GP.4"}, 0, "GP.0", false);
  auto* s = Place<TSleep>(t.ws, 100, 100);
  s->In.Name = "GP.3";
  s->WakeOnRB0 = 0;
  s->WakeOnRBChange = 1;
  test::AddFiller(t.ws, 3, "PASSES");
  Translation tr;
  const GpasmResult r = Build(tr);
  ASSERT_TRUE(r.ok) << r.describe();
  const std::vector<PinDrive> drives = {PinDrive{"GP.3", 1, {}}, PinDrive{"GP.4", 1, {}},
                                        PinDrive{"GP.0", 0, {}},
                                        PinDrive{"GP.1", 0, {{20000, 1}, {40000, 0}}}};
  struct Stop {
    std::uint64_t cycle;
    bool afterReset;
  };
  const Stop stops[] = {
      {15000, false}, {19990, false}, {21000, true}, {39990, false}, {41000, true}};
  std::ostringstream body;
  for (std::size_t i = 0; i < std::size(stops); ++i) {
    body << "break c " << stops[i].cycle << "\nrun\n";
    if (stops[i].afterReset) body << "run\n";
    body << "echo @@VX" << i << "\nreg(" << Ram("PASSES") << ")\ngpio\n";
  }
  std::string failure;
  const std::string out = RunGpsim(r.codPath, drives, body.str(), failure);
  ASSERT_TRUE(failure.empty()) << failure;
  std::vector<int> passes, gpio;
  for (std::size_t i = 0; i < std::size(stops); ++i) {
    const std::size_t at = out.find("@@VX" + std::to_string(i) + "\n");
    ASSERT_NE(at, std::string::npos) << out;
    const std::size_t reg = out.find("= $", at);
    const std::size_t port = out.find("gpio = 0x", at);
    ASSERT_NE(reg, std::string::npos);
    ASSERT_NE(port, std::string::npos);
    passes.push_back(std::stoi(out.substr(reg + 3, 2), nullptr, 16));
    gpio.push_back(std::stoi(out.substr(port + 9, 2), nullptr, 16));
  }
  EXPECT_EQ(passes[1], passes[0]) << "asleep";
  EXPECT_EQ(passes[2], passes[1] + 1) << "one pass after the wake-up, RAM kept";
  EXPECT_EQ(passes[3], passes[2]);
  EXPECT_EQ(passes[4], passes[3] + 1);
  for (std::size_t i = 0; i < gpio.size(); ++i) EXPECT_EQ(gpio[i] & 1, 1) << "stop " << i;
}

}  // namespace
}  // namespace vx
