// Outputs and inputs joined by their bit name alone: the chip writes and
// reads the same bit, and the screen shows the same levels, on the output's
// page and on others.
#include <gtest/gtest.h>

#include "e2e/E2EKit.h"

namespace vx::test {
namespace {

using BitNames = E2ETest;

TEST_P(BitNames, AnOutputReachesInputsOfItsNameWithoutAWire) {
  const E2EDevice& dev = GetParam();
  // The readers come first in the list and one sits on another page.
  plan.Gate(TGatter::kAnd, {"FLAG.1", dev.inputs[1]}, 0, dev.outputs[0], false, 0);
  plan.Gate(TGatter::kXor, {"FLAG.1"}, 0, dev.outputs[1], true, 1);
  plan.Gate(TGatter::kOr, {dev.inputs[0]}, 1, "FLAG.1", false, 0);
  plan.Finish();

  Schedule s;
  s.inputs = {dev.inputs[0], dev.inputs[1]};
  s.observed = {"FLAG.1", dev.outputs[0], dev.outputs[1]};
  s.steps = {0, 1, 3, 2, 3, 1, 0, 2};
  const DifferentialResult r = Check(s);
  ASSERT_TRUE(r.ran);
  for (std::size_t i = 0; i < s.observed.size(); ++i) EXPECT_TRUE(SeenAtBothLevels(r, s, i));
}

INSTANTIATE_TEST_SUITE_P(Devices, BitNames, ::testing::Values(E2EDevices()[0]), DeviceTestName);

}  // namespace
}  // namespace vx::test
