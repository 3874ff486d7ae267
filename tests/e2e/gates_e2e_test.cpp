// Every gate function, with one, two and sixteen inputs and mixed
// inversions, translated, run on the chip and on screen over the same input
// combinations.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/E2EKit.h"

namespace vx::test {
namespace {

// The pin levels at which each input of a sixteen-input gate reads 0 (a pin
// whose inputs are inverted reads 0 at level 1), per kind.
constexpr std::uint32_t kPattern[3] = {0xA5C3, 0x3C96, 0x81E7};

// Input combinations for gates over more pins than can be run exhaustively:
// every combination of the first four pins (the small gates' inputs), for
// each sixteen-input gate the combination where every input reads 0, where
// every input reads 1, and each of those with one pin changed, then a fixed
// pseudo-random sequence.
Combinations GateSample(int pins, const std::vector<std::uint32_t>& readsZeroAt) {
  const std::uint32_t all = (1u << pins) - 1u;
  Combinations out = AllCombinations(4);
  for (std::uint32_t zero : readsZeroAt) {
    for (std::uint32_t base : {zero & all, ~zero & all}) {
      out.push_back(base);
      for (int p = 0; p < pins; ++p) out.push_back(base ^ (1u << p));
    }
  }
  std::uint32_t x = 20261214u;
  for (int i = 0; i < 24; ++i) {
    x = x * 1103515245u + 12345u;
    out.push_back((x >> 8) & all);
  }
  return out;
}

using GateFunctions = E2ETest;

TEST_P(GateFunctions, EveryFunctionAgreesWithTheChip) {
  const E2EDevice& dev = GetParam();
  const std::vector<std::string>& pins = dev.inputs;
  const int n = static_cast<int>(pins.size());

  // Outputs: the device's output pins first, then variable bits.
  Schedule s;
  std::size_t nextPin = 0;
  int nextBit = 0;
  auto output = [&]() {
    std::string net = nextPin < dev.outputs.size()
                          ? dev.outputs[nextPin++]
                          : "Q" + std::to_string(nextBit / 8) + "." + std::to_string(nextBit % 8);
    if (net[0] == 'Q') ++nextBit;
    s.observed.push_back(net);
    return net;
  };

  const std::uint8_t kinds[3] = {TGatter::kAnd, TGatter::kOr, TGatter::kXor};
  std::vector<std::uint32_t> readsZeroAt;
  for (std::uint8_t kind : kinds) {
    // Sixteen inputs over the pins in turn; each pin's inputs share their
    // inversion, except that the exclusive OR's last input on a pin used
    // more than once is inverted against the others, so that exactly one
    // input can read 1 where pins repeat.
    const std::uint32_t pattern = kPattern[kind] & ((1u << n) - 1u);
    std::vector<std::string> inputs;
    unsigned mask = 0;
    for (int i = 0; i < TGatter::kMaxInputs; ++i) {
      inputs.push_back(pins[static_cast<std::size_t>(i % n)]);
      if ((pattern >> (i % n)) & 1u) mask |= 1u << i;
    }
    if (kind == TGatter::kXor && n < TGatter::kMaxInputs) mask ^= 1u << 15;
    plan.Gate(kind, inputs, mask, output(), kind == TGatter::kOr);
    readsZeroAt.push_back(pattern);
  }
  for (std::uint8_t kind : kinds) {
    // Two inputs: every inversion of the inputs, the output's alternating.
    for (unsigned m = 0; m < 4; ++m)
      plan.Gate(kind, {pins[0], pins[1]}, m, output(), ((m ^ kind) & 1u) != 0);
    // One input: the inverter the dialog makes, and a buffer.
    plan.Gate(kind, {pins[2]}, 0, output(), true);
    plan.Gate(kind, {pins[3]}, 1, output(), false);
  }
  plan.Finish();

  s.inputs = pins;
  s.steps = n <= 8 ? AllCombinations(n) : GateSample(n, readsZeroAt);
  const DifferentialResult r = Check(s);
  ASSERT_TRUE(r.ran);
  for (std::size_t i = 0; i < s.observed.size(); ++i) EXPECT_TRUE(SeenAtBothLevels(r, s, i));
}

// Three inputs of an exclusive OR at 1 and 1 and 0 give 0 on both sides,
// with every input on its own pin and the output on a pin.
TEST_P(GateFunctions, ExclusiveOrIsOneForExactlyOneInput) {
  const E2EDevice& dev = GetParam();
  plan.Gate(TGatter::kXor, {dev.inputs[0], dev.inputs[1], dev.inputs[2]}, 0, dev.outputs[0], false);
  plan.Finish();
  Schedule s;
  s.inputs = {dev.inputs[0], dev.inputs[1], dev.inputs[2]};
  s.observed = {dev.outputs[0]};
  s.steps = AllCombinations(3);
  const DifferentialResult r = Check(s);
  ASSERT_EQ(r.chip.size(), 8u);
  const int expected[8] = {0, 1, 1, 0, 1, 0, 0, 0};
  for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(r.chip[k][0], expected[k]) << "combination " << k;
}

INSTANTIATE_TEST_SUITE_P(Devices, GateFunctions, ::testing::ValuesIn(E2EDevices()), DeviceTestName);

}  // namespace
}  // namespace vx::test
