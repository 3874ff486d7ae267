// Measured pulse lengths feeding the plan: on the chip a pulse of W cycles on
// RB4 (high time) or RB5 (low time) is measured as about W, and a comparator
// fed with the measurement sets its pin as the on-screen simulation does when
// the same length is entered in the value window, in cycles as well.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Comparator.h"
#include "blocks/PulseInput.h"
#include "codegen/Translate.h"
#include "devices/Device.h"
#include "model/DeviceState.h"
#include "model/Factory.h"
#include "model/Workspace.h"
#include "support/Differential.h"
#include "support/NeedTool.h"
#include "support/PlanBuilder.h"

namespace vx::test {
namespace {

struct PulseDevice {
  int type;
  const char* name;
};

void PrintTo(const PulseDevice& d, std::ostream* os) { *os << d.name; }

template <class T>
T* Make(Workspace& ws, int x, int y) {
  return static_cast<T*>(CreateBauteil(ws, T::kKind, x, y));
}

// The thresholds: 768 needs the high byte's borrow (0x2FF against 0x300),
// 300 lies above one byte as well.
constexpr int kHighThreshold = 768;  // RB4's high time >= 768 -> RA.1
constexpr int kLowThreshold = 300;   // RB5's low time < 300 -> RA.2

// How far a measurement may lie from the pulse's length in cycles. TMR0 runs
// on through the routine, and every change is read the same number of
// cycles after the interrupt: an edge that finds the main program running
// is measured exactly (one cycle for the latency behind a two-cycle
// instruction). An edge that meets TMR0's overflow interrupt waits for it
// or is taken with it: in gpsim up to 9 cycles on the 16F84 and 16F628 and
// 10 on the 16F877 for the pulse.
int Tolerance(int type) { return type == 23 ? 12 : 10; }
constexpr int kCleanTolerance = 1;

// TMR0 read just before an edge: the overflow's interrupt (about 25 cycles
// with its latency) is not under way.
bool ClearOfOverflow(int tmr0) { return tmr0 >= 32 && tmr0 <= 250; }

class PulseInputDownstream : public ::testing::TestWithParam<PulseDevice> {
protected:
  void SetUp() override {
    if (!harness.available()) VORLIX_SKIP_WITHOUT_TOOL(harness.reason());
    ChooseDevice(ws, GetParam().type);
  }

  PlanWorkspace w;
  Workspace& ws = w.ws;
  PlanBuilder plan{w.ws};
  Differential harness;
};

TEST_P(PulseInputDownstream, ComparatorOnTheMeasuredLengthAgreesWithTheScreen) {
  const int type = GetParam().type;
  const int tol = Tolerance(type);

  auto* high = Make<TPulsIn>(ws, 100, 100);
  auto* low = Make<TPulsIn>(ws, 100, 200);
  low->InputIndex = 1;
  low->FallingEdge = 1;
  auto* atLeast = Make<TVergl>(ws, 300, 100);
  atLeast->Resolution = 1;
  atLeast->Mode = TVergl::kGreaterEqual;
  atLeast->B.Name = std::to_string(kHighThreshold);
  atLeast->Output.Name = "RA.1";
  auto* below = Make<TVergl>(ws, 300, 200);
  below->Resolution = 1;
  below->Mode = TVergl::kLess;
  below->B.Name = std::to_string(kLowThreshold);
  below->Output.Name = "RA.2";
  plan.Net({&high->Output, &atLeast->A});
  plan.Net({&low->Output, &below->A});
  plan.Finish();
  ASSERT_EQ(atLeast->A.Name, "RB4TIME");
  ASSERT_EQ(below->A.Name, "RB5TIME");

  // Lengths clear of the thresholds by more than the tolerance (the value a
  // user would enter), far off, and a sweep across each threshold in steps
  // of four so that some measurements land right at it.
  struct Pulse {
    int rb4;
    int rb5;
    bool clear;  // both lengths lie outside threshold +- tolerance
  };
  std::vector<Pulse> pulses = {
      {kHighThreshold - tol - 2, kLowThreshold + tol + 2, true},
      {kHighThreshold + tol + 2, kLowThreshold - tol - 2, true},
      {100, 2000, true},
      {5000, 60, true},
  };
  for (int d = -tol; d <= tol; d += 4)
    pulses.push_back({kHighThreshold + d, kLowThreshold - d, false});

  const Translation tr = GenerateSource(ws);
  ASSERT_EQ(tr.status, TranslateStatus::Written);
  const DeviceInfo* info = DeviceInfoFor(type);
  std::string text = tr.text;
  const std::string model = GpsimProcessorFor(type);
  ASSERT_FALSE(model.empty());
  // The source as the part gpsim models (the same memory map).
  if (model != info->AsmName) {
    auto replace = [&text](const std::string& from, const std::string& to) {
      const std::size_t at = text.find(from);
      if (at != std::string::npos) text.replace(at, from.size(), to);
    };
    replace(std::string("PROCESSOR ") + info->AsmName, "PROCESSOR " + model);
    replace(std::string("INCLUDE ") + info->IncludeName, "INCLUDE P" + model + ".INC");
  }
  const GpasmResult a = harness.oracle().assemble(text, tr.instructionLines);
  ASSERT_TRUE(AssembledCleanly(a)) << text;

  // Each slot: RB4's pulse, then RB5's, apart; the reading well after both.
  constexpr std::uint64_t kStart = 20000;
  constexpr std::uint64_t kSlot = 14000;
  GpsimPlan run;
  PinDrive rb4{"RB.4", 0, {}};
  PinDrive rb5{"RB.5", 1, {}};
  const int addresses[] = {
      FindRegisterAddress(ws, "RB4TIME"), FindRegisterAddress(ws, "RB4TIME_HI"),
      FindRegisterAddress(ws, "RB5TIME"), FindRegisterAddress(ws, "RB5TIME_HI")};
  for (int address : addresses) ASSERT_GE(address, 0);
  std::vector<std::size_t> readings;
  for (std::size_t k = 0; k < pulses.size(); ++k) {
    const std::uint64_t at = kStart + k * kSlot;
    const std::uint64_t at5 = at + 6000;
    rb4.changes.push_back({at, 1});
    rb4.changes.push_back({at + static_cast<std::uint64_t>(pulses[k].rb4), 0});
    rb5.changes.push_back({at5, 0});
    rb5.changes.push_back({at5 + static_cast<std::uint64_t>(pulses[k].rb5), 1});
    // TMR0 right before each edge: does the edge meet the overflow?
    for (std::uint64_t edge : {at, at + static_cast<std::uint64_t>(pulses[k].rb4), at5,
                               at5 + static_cast<std::uint64_t>(pulses[k].rb5)}) {
      GpsimStep s;
      s.cycle = edge - 1;
      s.readRegisters = {"tmr0"};
      run.steps.push_back(s);
    }
    GpsimStep read;
    read.cycle = at + kSlot - 100;
    read.readPins = {"RA.1", "RA.2"};
    read.readRam.assign(std::begin(addresses), std::end(addresses));
    readings.push_back(run.steps.size());
    run.steps.push_back(read);
  }
  run.drives = {rb4, rb5};
  run.timeoutMs = 60000;
  const GpsimResult chip = GpsimRunner().run(a.codPath, run);
  ASSERT_TRUE(chip.ok) << chip.failure;

  // The screen: the value window writes the pulse input's cell, whose
  // variable the comparator reads.
  ScreenSimulation screen(ws);
  screen.Start();
  bool wide = false;
  std::int32_t* cell4 = high->SimValueCell(wide);
  ASSERT_NE(cell4, nullptr);
  EXPECT_TRUE(wide);
  std::int32_t* cell5 = low->SimValueCell(wide);
  ASSERT_NE(cell5, nullptr);
  auto onScreen = [&](int v4, int v5) {
    *cell4 = v4;
    *cell5 = v5;
    screen.Tick();
    screen.Tick();
    return std::vector<int>{screen.Level("RA.1"), screen.Level("RA.2")};
  };

  int highSeen[2] = {0, 0};
  int clean = 0;
  for (std::size_t k = 0; k < pulses.size(); ++k) {
    const Pulse& p = pulses[k];
    SCOPED_TRACE(testing::Message() << "RB4 high " << p.rb4 << ", RB5 low " << p.rb5);
    const std::size_t r = readings[k];
    const int m4 = chip.ram(r, addresses[0]) + 256 * chip.ram(r, addresses[1]);
    const int m5 = chip.ram(r, addresses[2]) + 256 * chip.ram(r, addresses[3]);
    EXPECT_NEAR(m4, p.rb4, tol);
    EXPECT_NEAR(m5, p.rb5, tol);
    // The four TMR0 readings come right before the reading step.
    auto clear = [&](std::size_t edge) { return ClearOfOverflow(chip.reg(r - 4 + edge, "tmr0")); };
    if (clear(0) && clear(1)) {
      ++clean;
      EXPECT_NEAR(m4, p.rb4, kCleanTolerance);
    }
    if (clear(2) && clear(3)) {
      ++clean;
      EXPECT_NEAR(m5, p.rb5, kCleanTolerance);
    }
    const std::vector<int> pins = {chip.pin(r, "RA.1"), chip.pin(r, "RA.2")};
    ++highSeen[pins[0] == 1];
    // The chip's own measurement entered on screen gives its levels exactly.
    EXPECT_EQ(onScreen(m4, m5), pins) << "measured " << m4 << ", " << m5;
    // The pulse's length in cycles as a user enters it: the same levels
    // wherever the tolerance cannot carry the measurement across.
    if (p.clear) {
      EXPECT_EQ(onScreen(p.rb4, p.rb5), pins);
    }
    EXPECT_EQ(pins[0], m4 >= kHighThreshold ? 1 : 0);
    EXPECT_EQ(pins[1], m5 < kLowThreshold ? 1 : 0);
  }
  EXPECT_GT(highSeen[0], 0);
  EXPECT_GT(highSeen[1], 0);
  EXPECT_GT(clean, 4);
  screen.Stop();
  EXPECT_FALSE(ws.sim.SimulationError);
}

INSTANTIATE_TEST_SUITE_P(Parts, PulseInputDownstream,
                         ::testing::Values(PulseDevice{3, "PIC16F84"}, PulseDevice{19, "PIC16F628"},
                                           PulseDevice{23, "PIC16F877"}),
                         [](const ::testing::TestParamInfo<PulseDevice>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
}  // namespace vx::test
