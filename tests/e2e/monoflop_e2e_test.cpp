// Mono-flops and delays in time: the same input pulses drive the chip (in
// gpsim, measured in instruction cycles) and the on-screen simulation (in
// 1 ms steps), and every output edge comes at the same time on both, and at
// the time the element's length promises. A main loop longer than three
// time-base ticks checks the delays' 16-bit compare; a 16-bit division in
// the loop checks that the 12-bit core's polled time base loses no tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "blocks/Element.h"
#include "blocks/Arithmetic.h"
#include "blocks/MonoFlop.h"
#include "codegen/SystemRoutines.h"
#include "blocks/Timer.h"
#include "devices/Device.h"
#include "model/DeviceState.h"
#include "codegen/Translate.h"
#include "e2e/E2EKit.h"
#include "model/Factory.h"
#include "support/Filler.h"
#include "support/TextKit.h"

namespace vx::test {
namespace {

// An input pin's level over time: it starts at 0 and changes at these ms.
struct Wave {
  std::vector<int> changes;
  int at(int ms) const {
    int level = 0;
    for (int c : changes)
      if (c <= ms) level ^= 1;
    return level;
  }
};

// What one element is and what its output should do (edge times in ms).
struct Expect {
  const char* what;
  int input;  // index into the waves
  std::vector<int> edges;
};

class MonoFlopTiming : public E2ETest {
protected:
  TPuls* Add(const char* name, int input, int function, int delayKind, bool retrigger,
             bool inverted, int lengthMs, int outBit) {
    auto* m = static_cast<TPuls*>(CreateBauteil(ws, TPuls::kKind, 100, 100 + 60 * outBit));
    m->SetName(name);
    m->Function = static_cast<std::uint8_t>(function);
    m->DelayKind = static_cast<std::uint8_t>(delayKind);
    m->Retrigger = retrigger ? 1 : 0;
    m->Length = static_cast<std::uint16_t>(lengthMs);
    m->Input.Name = GetParam().inputs[static_cast<std::size_t>(input)];
    m->Input.Inverted = inverted ? 1 : 0;
    m->Output.Name = "MO." + std::to_string(outBit);
    return m;
  }

  // A timer whose half period is longer than any run: its tick counter runs
  // free, and Run checks it against the time (see `freeCounter`).
  void AddFreeRunningTimer(const char* name) {
    auto* t = static_cast<TTimerBauteil*>(CreateBauteil(ws, TTimerBauteil::kKind, 300, 100));
    t->SetName(name);
    t->HalfPeriod = 3000;
    t->Output.Name = "MT.0";
    freeTimer = t;
  }

  // Runs chip and screen over `waves` until `untilMs`, and compares the edges
  // of outputs MO.0 ... with `expects` (in output bit order).
  void Run(const std::vector<Wave>& waves, const std::vector<Expect>& expects, int untilMs) {
    const E2EDevice& dev = GetParam();
    plan.Finish();
    const std::string freeCounter = freeTimer ? freeTimer->Name : "";
    const double f = ws.doc.Settings.ClockFrequency;
    const double cyclesPerMs = f / 4 / 1000;
    const double tickMs = 256 / cyclesPerMs;

    // ---- translate and assemble (as gpsim's model where it differs) ----
    const Translation tr = GenerateSource(ws);
    ASSERT_TRUE(w.sink.shown.empty()) << w.sink.shown.front().text;
    ASSERT_EQ(tr.status, TranslateStatus::Written);
    const DeviceInfo* info = DeviceInfoFor(dev.type);
    const std::string model = GpsimProcessorFor(dev.type);
    std::string text = ReplaceAll(tr.text, std::string("PROCESSOR ") + info->AsmName + "\r\n",
                                  "PROCESSOR " + model + "\r\n");
    text = ReplaceAll(text, std::string("INCLUDE ") + info->IncludeName + "\r\n",
                      "INCLUDE P" + model + ".INC\r\n");
    const GpasmResult a = harness.oracle().assemble(text, tr.instructionLines);
    ASSERT_TRUE(AssembledCleanly(a));

    // The main loop's length in cycles (at most two per word; on the 12-bit
    // core the time base is polled after every element).
    std::int64_t loopWords = 0;
    {
      int line = 0;
      std::size_t at = 0;
      for (std::size_t next; (next = tr.text.find("\r\n", at)) != std::string::npos;
           at = next + 2) {
        ++line;
        if (tr.text.compare(at, next - at, "\tGOTO MAIN") != 0) continue;
        for (const Gen::InstrLine& il : tr.instructionLines)
          if (il.line == line) loopWords = il.address - tr.mainAddress;
        break;
      }
    }
    ASSERT_GT(loopWords, 0);
    const double loopCycles = 2.0 * static_cast<double>(loopWords) +
                              (ws.device.Core12Bit ? 40.0 * expects.size() : 0);
    // An edge on either side may come a tick and a loop pass late; the
    // screen steps in whole ms; the chip is sampled every quarter ms.
    const double sampleMs = 0.25;
    const double tolerance = std::max(tickMs, (loopCycles + 256) / cyclesPerMs) + 1.0 + sampleMs;

    // ---- the chip ----
    const double t0 = startMs;
    auto cycleAt = [&](double ms) { return static_cast<std::uint64_t>((t0 + ms) * cyclesPerMs); };
    GpsimPlan chipPlan;
    for (std::size_t i = 0; i < waves.size(); ++i) {
      PinDrive d;
      d.pin = dev.inputs[i];
      int level = 0;
      for (int c : waves[i].changes) d.changes.push_back({cycleAt(c), level ^= 1});
      chipPlan.drives.push_back(d);
    }
    const int mo = FindRegisterAddress(ws, "MO");
    ASSERT_GE(mo, 0);
    const int counterLow = freeCounter.empty() ? -1 : FindRegisterAddress(ws, freeCounter);
    if (!freeCounter.empty()) {
      ASSERT_GE(counterLow, 0);
      chipPlan.logWrites = {counterLow};
    }
    const int samples = static_cast<int>(untilMs / sampleMs);
    for (int k = 0; k <= samples; ++k) {
      GpsimStep st;
      st.cycle = cycleAt(k * sampleMs);
      st.readRam = {mo};
      chipPlan.steps.push_back(st);
    }
    chipPlan.timeoutMs = 120000;
    const GpsimResult chip = GpsimRunner().run(a.codPath, chipPlan);
    ASSERT_TRUE(chip.ok) << chip.failure;

    // ---- the screen, 1 ms per tick ----
    ws.sim.SimRate = 1;
    ScreenSimulation screen(ws);
    screen.Start();
    std::vector<std::vector<int>> onScreen(expects.size());
    std::vector<int> last(expects.size(), 0);
    int screenCount = -1;
    for (int ms = 0; ms <= untilMs; ++ms) {
      for (std::size_t i = 0; i < waves.size(); ++i)
        ASSERT_TRUE(screen.Drive(dev.inputs[i], waves[i].at(ms)));
      screen.Tick();
      ASSERT_TRUE(screen.running());
      for (std::size_t e = 0; e < expects.size(); ++e) {
        const int level = screen.Level("MO." + std::to_string(e));
        if (level != last[e]) onScreen[e].push_back(ms);
        last[e] = level;
      }
      if (const std::int32_t* count = freeCounter.empty() ? nullptr
                                                          : FindLastByteVar(ws, freeCounter))
        screenCount = *count;
    }
    screen.Stop();

    if (!freeCounter.empty()) {
      // The chip's count grows by every tick: summed write by write (each
      // adds less than 256), from the first write after the start-up to the
      // last, it is the time between them in ticks, within one.
      std::int64_t ticks = 0;
      std::uint64_t first = 0, lastWrite = 0;
      int low = -1;
      for (const LoggedWrite& wr : chip.writes) {
        if (wr.address != counterLow || wr.cycle < cycleAt(0)) continue;
        if (low < 0) {
          first = wr.cycle;
        } else {
          ticks += (wr.value - low + 256) % 256;
        }
        low = wr.value;
        lastWrite = wr.cycle;
      }
      const double elapsed = static_cast<double>(lastWrite - first) / 256;
      EXPECT_GT(elapsed, 0.8 * untilMs / tickMs);
      EXPECT_LE(std::abs(static_cast<double>(ticks) - elapsed), 1.0)
          << freeCounter << ": " << ticks << " ticks counted in " << elapsed;
      // The screen counts milliseconds, one per step.
      EXPECT_EQ(screenCount, untilMs + 1) << freeCounter << " on screen";
    }

    for (std::size_t e = 0; e < expects.size(); ++e) {
      std::vector<double> onChip;
      int level = 0;
      for (int k = 0; k <= samples; ++k) {
        const int v = (chip.ram(static_cast<std::size_t>(k), mo) >> e) & 1;
        if (v != level) onChip.push_back(k * sampleMs);
        level = v;
      }
      std::ostringstream seen;
      seen << expects[e].what << ": chip";
      for (double t : onChip) seen << " " << t;
      seen << "; screen";
      for (int t : onScreen[e]) seen << " " << t;
      seen << "; tolerance " << tolerance << " ms";
      ASSERT_EQ(onChip.size(), expects[e].edges.size()) << seen.str();
      ASSERT_EQ(onScreen[e].size(), expects[e].edges.size()) << seen.str();
      for (std::size_t k = 0; k < onChip.size(); ++k) {
        EXPECT_LE(std::abs(onChip[k] - onScreen[e][k]), tolerance) << seen.str();
        EXPECT_LE(std::abs(onChip[k] - expects[e].edges[k]), tolerance) << seen.str();
      }
    }
  }

  TTimerBauteil* freeTimer = nullptr;  // a timer whose tick counter Run checks
  // Where ms 0 lies on the chip: behind the start-up, before the first input
  // change; a free-running timer counts from the reset.
  double startMs = 30;

  void SetClock() {
    if (GetParam().type == 23) {
      ws.doc.Settings.ClockFrequency = 20e6;
      ws.doc.Settings.OscillatorType = 3;  // HS
    }
  }
};

// Pulses on input 0: 10-15, 40-45, held 100-300. Input 1: 400-430 (too
// short for the on-delay), 500-580.
const std::vector<Wave> kWaves = {{{10, 15, 40, 45, 100, 300}}, {{400, 430, 500, 580}}};

TEST_P(MonoFlopTiming, PulsesRetriggerInversionAndDelays) {
  SetClock();
  Add("MFA", 0, 0, 0, false, false, 50, 0);  // second edge ignored
  Add("MFB", 0, 0, 0, true, false, 50, 1);   // second edge extends
  Add("MFC", 0, 0, 0, false, true, 50, 2);   // falling edges
  Add("DLA", 1, 1, 0, false, false, 50, 3);  // on-delay
  Add("DLB", 1, 1, 1, false, false, 50, 4);  // off-delay
  Run(kWaves,
      {{"mono-flop", 0, {10, 60, 100, 150}},
       {"retriggerable", 0, {10, 90, 100, 150}},
       {"inverted input", 0, {15, 65, 300, 350}},
       {"on-delay", 1, {550, 580}},
       {"off-delay", 1, {400, 480, 500, 630}}},
      700);
}

// Behind a main loop of more than three ticks the on-delay's counter passes
// 0x2FE to 0x300 between two looks: the high bytes decide, not the carry of
// each byte (which waited for the low byte to come round, 256 ticks late).
TEST_P(MonoFlopTiming, LongDelayBehindASlowMainLoop) {
  SetClock();
  // 196 ms at 4 MHz (0x2FE ticks) and lengths just above whose ticks end
  // in 0xFF; three of them started at different phases of the loop.
  const double f = ws.doc.Settings.ClockFrequency;
  auto ticks = [f](int ms) {
    return static_cast<int>(TimeBaseTicks(static_cast<std::uint16_t>(ms), f));
  };
  std::vector<int> lengths;
  for (int ms = 196; lengths.size() < 3; ++ms)
    if (ticks(ms) >= 0x200 && (lengths.empty() ? ticks(ms) % 256 >= 0xFA : ticks(ms) % 256 == 0xFF))
      lengths.push_back(ms);
  std::vector<Wave> waves;
  std::vector<Expect> expects;
  const char* names[] = {"DLC", "DLD", "DLE"};
  for (int i = 0; i < 3; ++i) {
    const int len = lengths[static_cast<std::size_t>(i)];
    const int from = 10 + 7 * i;
    Add(names[i], i, 1, 0, false, false, len, i);
    waves.push_back({{from, from + len + 100}});
    expects.push_back({names[i], i, {from + len, from + len + 100}});
  }
  // 600 words; a 12-bit code page holds 512: there in two elements, each
  // polling the time base after it, one for more than a tick.
  if (GetParam().type == 31) {
    AddFiller(ws, 400);
    AddFiller(ws, 200);
  } else {
    AddFiller(ws, 600);
  }
  Run(waves, expects, lengths.back() + 150);
}

// A 16-bit division by 1 (the longest, several hundred cycles) in the main
// loop beside a mono-flop, an on-delay and a free-running timer: the
// 12-bit core's time base, polled after every element, counts every tick
// that passes meanwhile, as the interrupt does on the 14-bit core.
TEST_P(MonoFlopTiming, TimesBesideASixteenBitDivision) {
  SetClock();
  Add("MFD", 0, 0, 0, false, false, 50, 0);  // mono-flop
  Add("DLF", 1, 1, 0, false, false, 50, 1);  // on-delay
  auto* div = static_cast<TMathe*>(CreateBauteil(ws, TMathe::kKind, 200, 100));
  div->Operation = TMathe::kDiv;
  div->Resolution = 1;
  div->A.Name = "QD";  // a variable: no division at translation
  div->B.Name = "1";
  div->Output.Name = "QD";
  AddFreeRunningTimer("TRF");
  Run({{{10, 15, 200, 205}}, {{100, 300}}},
      {{"mono-flop", 0, {10, 60, 200, 250}}, {"on-delay", 1, {150, 300}}}, 400);
}

// A length from a variable counts time-base ticks on the chip (256
// instruction cycles each: 100 of them are 25.6 ms at 4 MHz, not 100 ms), and
// the screen takes as long. An arithmetic element gives the variables their
// values on both sides; an 8-bit variable and a 16-bit one.
TEST_P(MonoFlopTiming, VariableLengthsCountTicksOnChipAndScreen) {
  SetClock();
  const double f = ws.doc.Settings.ClockFrequency;
  auto setTo = [this](const char* var, const char* value, bool wide, int y) {
    auto* m = static_cast<TMathe*>(CreateBauteil(ws, TMathe::kKind, 300, y));
    m->Operation = TMathe::kAdd;
    m->Resolution = wide ? 1 : 0;
    m->A.Name = value;
    m->B.Name = "0";
    m->Output.Name = var;
  };
  setTo("LEN8", "100", false, 400);
  setTo("LEN16", "1000", true, 460);
  auto fromVariable = [](TPuls* m, const char* var) {
    m->FromVariable = 1;
    m->Length = 0;
    m->VarName = var;
  };
  fromVariable(Add("MFV", 0, 0, 0, false, false, 0, 0), "LEN8");
  fromVariable(Add("DLV", 1, 1, 0, false, false, 0, 1), "LEN16");
  auto ms = [f](int ticks) { return static_cast<int>(std::lround(ticks * 1024000.0 / f)); };
  const int pulse = ms(100);
  const int delay = ms(1000);
  const std::vector<Wave> waves = {{{10, 12}}, {{20, 20 + delay + 60}}};
  Run(waves,
      {{"mono-flop, 8-bit variable", 0, {10, 10 + pulse}},
       {"on-delay, 16-bit variable", 1, {20 + delay, 20 + delay + 60}}},
      20 + delay + 120);
}

// A timer's period from a variable counts time-base ticks as well: 100 of
// them are 25.6 ms at 4 MHz; chip and screen change the output at every
// multiple of them, the part of a tick beyond each change kept.
TEST_P(MonoFlopTiming, TimerPeriodFromAVariableCountsTicksOnChipAndScreen) {
  SetClock();
  const double f = ws.doc.Settings.ClockFrequency;
  auto* m = static_cast<TMathe*>(CreateBauteil(ws, TMathe::kKind, 300, 400));
  m->Operation = TMathe::kAdd;
  m->A.Name = "100";
  m->B.Name = "0";
  m->Output.Name = "PER8";
  auto* t = static_cast<TTimerBauteil*>(CreateBauteil(ws, TTimerBauteil::kKind, 100, 100));
  t->SetName("TV");
  t->FromVariable = 1;
  t->VarName = "PER8";
  t->Output.Name = "MO.0";
  startMs = 0.25;
  std::vector<int> edges;
  for (int k = 1; k <= 8; ++k)
    edges.push_back(static_cast<int>(std::lround(k * 100 * 1024000.0 / f)));
  Run({}, {{"timer, 8-bit variable period", 0, edges}}, edges.back() + edges.front() / 2);
}

// 8-bit lengths and periods near the top behind a main loop of several
// ticks: the count passes them between two looks. A mono-flop's count stops
// at 255 instead of starting again from 0 (which held the output another 256
// ticks). A timer counts in 16 bits and carries the ticks beyond its period
// into the next, as the screen does: over ten periods a tick lost in each
// would add up to more than the tolerance.
TEST_P(MonoFlopTiming, EightBitCountsNearTheTopBehindASlowLoop) {
  SetClock();
  const double f = ws.doc.Settings.ClockFrequency;
  auto ms = [f](int ticks) { return static_cast<int>(std::lround(ticks * 1024000.0 / f)); };
  struct Row {
    const char* what;
    int function;  // 0 mono-flop, 1 on-delay, 2 timer
    const char* value;
  };
  const Row rows[] = {{"mono-flop, 255 ticks", 0, "255"},
                      {"on-delay, 255 ticks", 1, "255"},
                      {"timer, 255 ticks", 2, "255"},
                      {"timer, 254 ticks", 2, "254"}};
  // Ten periods of the longest timer at least; the delays lie inside.
  const int until = ms(10 * 255 + 100);
  std::vector<Wave> waves;
  std::vector<Expect> expects;
  for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
    const Row& row = rows[i];
    const std::string var = "LEN" + std::to_string(i);
    auto* m = static_cast<TMathe*>(CreateBauteil(ws, TMathe::kKind, 300, 400 + 60 * i));
    m->Operation = TMathe::kAdd;
    m->A.Name = row.value;
    m->B.Name = "0";
    m->Output.Name = var;
    const int ticks = std::stoi(row.value);
    if (row.function == 2) {
      auto* t = static_cast<TTimerBauteil*>(CreateBauteil(ws, TTimerBauteil::kKind, 100, 100));
      t->SetName("TW" + std::to_string(i));
      t->FromVariable = 1;
      t->VarName = var;
      t->Output.Name = "MO." + std::to_string(i);
      Expect e{row.what, 0, {}};
      for (int k = 1; ms(k * ticks) <= until - ms(50); ++k) e.edges.push_back(ms(k * ticks));
      expects.push_back(e);
      continue;
    }
    const int in = static_cast<int>(waves.size());
    const int from = 10 + 7 * in;
    TPuls* p = Add(("MW" + std::to_string(i)).c_str(), in, row.function, 0, false, false, 0, i);
    p->FromVariable = 1;
    p->Length = 0;
    p->VarName = var;
    if (row.function == 0) {
      waves.push_back({{from, from + 2}});
      expects.push_back({row.what, in, {from, from + ms(ticks)}});
    } else {
      const int off = from + ms(ticks + 100);
      waves.push_back({{from, off}});
      expects.push_back({row.what, in, {from + ms(ticks), off}});
    }
  }
  // More than a tick between two looks (on the 12-bit core, between two
  // polls of the time base).
  if (GetParam().type == 31) {
    AddFiller(ws, 300);
    AddFiller(ws, 200);
  } else {
    AddFiller(ws, 600);
  }
  startMs = 0.25;
  Run(waves, expects, until);
}

INSTANTIATE_TEST_SUITE_P(Devices, MonoFlopTiming, ::testing::ValuesIn(E2EDevices()),
                         DeviceTestName);

}  // namespace
}  // namespace vx::test
