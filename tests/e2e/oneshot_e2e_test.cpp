// One-shots on the chip and on screen: each rising edge of the input, held
// high for many loop passes or for a short glitch, gives one pass of output,
// which a counter wired behind it counts; an inverted input answers the
// falling edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Counter.h"
#include "blocks/OneShot.h"
#include "e2e/E2EKit.h"
#include "model/Factory.h"

namespace vx::test {
namespace {

int Value(const std::vector<int>& levels, std::size_t first) {
  int v = 0;
  for (int i = 0; i < 8; ++i) v |= (levels[first + static_cast<std::size_t>(i)] == 1) << i;
  return v;
}

using OneShots = E2ETest;

TEST_P(OneShots, EveryEdgeGivesOnePassCountedBehind) {
  const E2EDevice& dev = GetParam();
  const char* names[] = {"OSA", "OSB"};
  for (int k = 0; k < 2; ++k) {
    auto* shot = static_cast<TShot*>(CreateBauteil(ws, TShot::kKind, 100, 100 + 200 * k));
    auto* count = static_cast<TZaehler*>(CreateBauteil(ws, TZaehler::kKind, 300, 100 + 200 * k));
    shot->In.Name = dev.inputs[0];
    shot->In.Inverted = static_cast<std::uint8_t>(k);
    count->SetName(names[k]);
    count->Res.Name = dev.inputs[1];
    count->OutputCount = 8;
    for (int i = 0; i < 8; ++i)
      count->Q[static_cast<std::size_t>(i)].Name = count->Name + "." + std::to_string(i);
    plan.Net({&shot->Out, &count->Clk});
  }
  plan.Finish();

  Schedule s;
  s.inputs = {dev.inputs[0], dev.inputs[1]};
  for (const char* n : {"OSA", "OSB"})
    for (int i = 0; i < 8; ++i) s.observed.push_back(std::string(n) + "." + std::to_string(i));
  // Long holds, single-step glitches high and low.
  s.steps = {0, 0};
  int rising = 0;
  for (int k = 0; k < 40; ++k) {
    const int high = k % 3 == 0 ? 5 : 1;
    const int low = k % 4 == 1 ? 1 : 3;
    for (int i = 0; i < high; ++i) s.steps.push_back(1);
    for (int i = 0; i < low; ++i) s.steps.push_back(0);
    ++rising;
  }
  const DifferentialResult r = Check(s);
  ASSERT_TRUE(r.ran) << r.describe(s);
  EXPECT_EQ(Value(r.chip.back(), 0), rising);
  // The inverted input is active from the start (pin at 0): one more.
  EXPECT_EQ(Value(r.chip.back(), 8), rising + 1);
}

INSTANTIATE_TEST_SUITE_P(Devices, OneShots, ::testing::ValuesIn(E2EDevices()), DeviceTestName);

}  // namespace
}  // namespace vx::test
