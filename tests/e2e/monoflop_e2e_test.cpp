// Mono-flops and delays in time: the same input pulses drive the chip (in
// gpsim, measured in instruction cycles) and the on-screen simulation (in
// 1 ms steps), and every output edge comes at the same time on both, and at
// the time the element's length promises. A main loop longer than three
// time-base ticks checks the delays' 16-bit compare.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "blocks/Mathe.h"
#include "blocks/MonoFlop.h"
#include "devices/Device.h"
#include "model/DeviceState.h"
#include "codegen/Translate.h"
#include "e2e/E2EKit.h"
#include "model/Factory.h"
#include "support/Filler.h"

namespace vx::test {
namespace {

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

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

  // Runs chip and screen over `waves` until `untilMs`, and compares the edges
  // of outputs MO.0 ... with `expects` (in output bit order).
  void Run(const std::vector<Wave>& waves, const std::vector<Expect>& expects, int untilMs) {
    const E2EDevice& dev = GetParam();
    plan.Finish();
    const double f = ws.doc.Settings.ClockFrequency;
    const double cyclesPerMs = f / 4 / 1000;
    const double tickMs = 256 / cyclesPerMs;

    // ---- translate and assemble (as gpsim's model where it differs) ----
    const Translation tr = GenerateSource(ws);
    ASSERT_EQ(tr.status, TranslateStatus::Written);
    ASSERT_TRUE(w.sink.shown.empty()) << w.sink.shown.front().text;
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
    const double loopCycles =
        2.0 * static_cast<double>(loopWords) + (ws.device.Core12Bit ? 40.0 * expects.size() : 0);
    // An edge on either side may come a tick and a loop pass late; the
    // screen steps in whole ms; the chip is sampled every quarter ms.
    const double sampleMs = 0.25;
    const double tolerance =
        std::max(tickMs, (loopCycles + 256) / cyclesPerMs) + 1.0 + sampleMs;

    // ---- the chip ----
    const double t0 = 30;  // ms before the first input change: start-up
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
    }
    screen.Stop();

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
  if (GetParam().type == 31) GTEST_SKIP() << "the 12-bit core polls its time base";
  SetClock();
  // 196 ms at 4 MHz (0x2FE ticks) and lengths just above whose ticks end
  // in 0xFF; three of them started at different phases of the loop.
  const double f = ws.doc.Settings.ClockFrequency;
  auto ticks = [f](int ms) {
    return static_cast<int>(MonoFlopTicks(static_cast<std::uint16_t>(ms), f));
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
  AddFiller(ws, 600);
  Run(waves, expects, lengths.back() + 150);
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

INSTANTIATE_TEST_SUITE_P(Devices, MonoFlopTiming, ::testing::ValuesIn(E2EDevices()),
                         DeviceTestName);

}  // namespace
}  // namespace vx::test
