// RS flip-flops on the chip and on screen: reset priority, setting, holding,
// every inversion, the start level, and flip-flops fed through gates and
// other flip-flops over wires.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/E2EKit.h"

namespace vx::test {
namespace {

// (S, R) as bits 0 and 1: hold at the start, then every transition between
// the four input states once (a de Bruijn sequence), back to hold.
const Combinations kEveryTransition = {0, 0, 1, 0, 2, 0, 3, 1, 1, 2, 1, 3, 2, 2, 3, 3, 0, 1, 0};

// The flip-flop with reset priority, at the connectors' levels.
std::vector<int> ExpectedY(const Combinations& steps, bool sInv, bool rInv, bool yInv) {
  std::vector<int> out;
  int state = 0;  // the chip starts every flip-flop reset
  for (std::uint32_t c : steps) {
    const bool s = ((c & 1u) != 0) != sInv;
    const bool r = ((c & 2u) != 0) != rInv;
    if (r)
      state = 0;
    else if (s)
      state = 1;
    out.push_back(state ^ (yInv ? 1 : 0));
  }
  return out;
}

using FlipFlops = E2ETest;

// Five flip-flops on the same two pins with every inversion: reset wins over
// set, a set survives S going back to 0, and the start level is the chip's.
TEST_P(FlipFlops, ResetPrioritySetAndHoldWithEveryInversion) {
  const E2EDevice& dev = GetParam();
  const std::string& s = dev.inputs[0];
  const std::string& r = dev.inputs[1];
  struct Form {
    bool sInv, rInv, yInv;
    std::string y;
  };
  const std::vector<Form> forms = {
      {false, false, false, dev.outputs[0]},
      {false, false, true, dev.outputs.size() > 1 ? dev.outputs[1] : "FL.1"},
      {true, false, false, "FL.2"},
      {false, true, false, "FL.3"},
      {true, true, true, "FL.4"},
  };
  Schedule sch;
  sch.inputs = {s, r};
  sch.steps = kEveryTransition;
  for (const Form& f : forms) {
    plan.FlipFlop(s, r, f.y, f.sInv, f.rInv, f.yInv);
    sch.observed.push_back(f.y);
  }
  plan.Finish();
  const DifferentialResult res = Check(sch);
  ASSERT_TRUE(res.ran);
  for (std::size_t i = 0; i < forms.size(); ++i) {
    const std::vector<int> want = ExpectedY(sch.steps, forms[i].sInv, forms[i].rInv, forms[i].yInv);
    for (std::size_t k = 0; k < sch.steps.size(); ++k)
      EXPECT_EQ(res.chip[k][i], want[k]) << forms[i].y << " at step " << k;
  }
}

// An inverted output starts at 1 on the chip (the port set-up writes it so)
// and on screen (the simulation switch gives it the same level), and keeps
// it while neither input is active.
TEST_P(FlipFlops, InvertedOutputStartsAtOne) {
  const E2EDevice& dev = GetParam();
  plan.FlipFlop(dev.inputs[0], dev.inputs[1], dev.outputs[0], false, false, true);
  plan.FlipFlop(dev.inputs[0], dev.inputs[1], "FL.5", false, false, true);
  plan.Finish();
  Schedule s;
  s.inputs = {dev.inputs[0], dev.inputs[1]};
  s.observed = {dev.outputs[0], "FL.5"};
  s.steps = {0, 0, 1, 0, 2, 0};
  const DifferentialResult r = Check(s);
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.chip[0], (std::vector<int>{1, 1}));
  EXPECT_EQ(r.chip[3], (std::vector<int>{0, 0}));
  EXPECT_EQ(r.chip[5], (std::vector<int>{1, 1}));
}

// Flip-flops fed through gates over junction nodes, one flip-flop setting
// another, and a gate after a flip-flop. Inputs change one at a time, since
// the chip reads them while they change.
TEST_P(FlipFlops, FedThroughGatesAndOtherFlipFlops) {
  const E2EDevice& dev = GetParam();
  const std::vector<std::string> in(dev.inputs.begin(), dev.inputs.begin() + 5);
  auto* set = plan.Gate(TGatter::kAnd, {in[0], in[1], ""}, 0, "", false);
  auto* reset = plan.Gate(TGatter::kOr, {in[2], in[3]}, 2, "", false);
  auto* ff1 = plan.FlipFlop("", "", "", false, false, false);
  auto* ff2 = plan.FlipFlop("", in[2], "M.6", false, false, true);
  auto* after = plan.Gate(TGatter::kXor, {"", in[4]}, 0, dev.outputs[0], false);
  auto* inv = plan.Gate(TGatter::kAnd, {in[4]}, 0, "", true);
  plan.Net({&inv->Output, &set->Inputs[2]});
  plan.Net({&set->Output, &ff1->S});
  plan.Net({&reset->Output, &ff1->R}, "M.0");
  plan.Net({&ff1->Y, &ff2->S, &after->Inputs[0]});
  plan.Finish();

  Schedule s;
  s.inputs = in;
  s.observed = {dev.outputs[0], "M.0", "M.6", ff1->Y.Name};
  // Every combination, in an order that sets, resets and holds often.
  Combinations combos;
  for (std::uint32_t v : AllCombinations(5)) combos.push_back(v ^ (v >> 1));  // Gray code
  for (std::uint32_t v : {0x03u, 0x00u, 0x13u, 0x1Bu, 0x03u, 0x04u, 0x07u, 0x0Bu, 0x08u, 0x03u})
    combos.push_back(v);
  s.steps = OneLatchingBitAtATime(combos, 0x1F);
  s.ticksPerStep = 2;
  const DifferentialResult r = Check(s);
  ASSERT_TRUE(r.ran);
  for (std::size_t i = 0; i < s.observed.size(); ++i) EXPECT_TRUE(SeenAtBothLevels(r, s, i));
}

INSTANTIATE_TEST_SUITE_P(Devices, FlipFlops, ::testing::ValuesIn(E2EDevices()), DeviceTestName);

}  // namespace
}  // namespace vx::test
