// The harness itself: it reports the differences it is there to find, and
// refuses schedules it cannot run rather than comparing nothing.
#include <gtest/gtest.h>

#include "support/NeedTool.h"

#include <string>
#include <vector>

#include "e2e/E2EKit.h"

namespace vx::test {
namespace {

class Harness : public ::testing::Test {
protected:
  void SetUp() override {
    if (!harness.available()) VORLIX_SKIP_WITHOUT_TOOL(harness.reason());
    ChooseDevice(ws, 3);
  }
  PlanWorkspace w;
  Workspace& ws = w.ws;
  PlanBuilder plan{w.ws};
  Differential harness;
};

// Pages without an open window are not stepped on screen, while the chip runs
// every element: the harness shows exactly the steps where they part.
TEST_F(Harness, ReportsWhereChipAndScreenDiffer) {
  plan.Gate(TGatter::kAnd, {"RB.0"}, 0, "RA.2", true, /*page=*/2);
  plan.Gate(TGatter::kOr, {"RB.0", "RB.1"}, 0, "RA.3", false, /*page=*/0);
  plan.Finish();
  harness.openPages[2] = false;
  Schedule s;
  s.inputs = {"RB.0", "RB.1"};
  s.observed = {"RA.2", "RA.3"};
  s.steps = {0, 1, 0, 1, 2};
  const DifferentialResult r = harness.Run(ws, s);
  ASSERT_TRUE(r.ran) << r.failure;
  // The inverter's output starts at 1 on both sides and stays there on screen.
  ASSERT_EQ(r.mismatches.size(), 2u) << r.describe(s);
  for (std::size_t i = 0; i < 2; ++i) {
    const Mismatch& m = r.mismatches[i];
    EXPECT_EQ(m.step, 1u + 2u * i);
    EXPECT_EQ(m.net, "RA.2");
    EXPECT_EQ(m.chip, 0);
    EXPECT_EQ(m.screen, 1);
  }
  EXPECT_FALSE(Agrees(r, s));
  const std::string table = r.describe(s);
  EXPECT_NE(table.find("2 mismatch(es)"), std::string::npos) << table;
  EXPECT_NE(table.find("RA.2  0 1"), std::string::npos) << table;
}

// A run that cannot compare what was asked fails with the reason.
TEST_F(Harness, RefusesWhatItCannotCompare) {
  plan.Gate(TGatter::kAnd, {"RB.0", "RB.1"}, 0, "FLAG.1", false);
  plan.Finish();
  struct Case {
    std::vector<std::string> inputs;
    std::vector<std::string> observed;
    Combinations steps;
    const char* reason;
  };
  const Case cases[] = {
      {{"RB.0", "RB.1"}, {"FLAG.1"}, {}, "no steps"},
      {{"FLAG.1"}, {"FLAG.1"}, {0}, "not a pin name"},
      {{"RB.0", "RB.1"}, {"OTHER.2"}, {0}, "has no register"},
      {{"RB.0", "RB.1"}, {"FLAG"}, {0}, "neither a pin nor a variable bit"},
      {{"RB.0", "RB.7"}, {"FLAG.1"}, {0}, "'RB.7'"},  // nothing on screen reads it
      {{"RB.0", "RB.1"}, {"RA.4"}, {0}, "nothing on screen is named 'RA.4'"},
  };
  for (const Case& c : cases) {
    Schedule s;
    s.inputs = c.inputs;
    s.observed = c.observed;
    s.steps = c.steps;
    const DifferentialResult r = harness.Run(ws, s);
    EXPECT_FALSE(r.ran) << c.reason;
    EXPECT_NE(r.failure.find(c.reason), std::string::npos) << r.failure;
  }
}

// The first comparison must find the chip in its main loop; a start-up that
// is not over by then is reported, not compared.
TEST_F(Harness, ChecksThatTheMainLoopWasReached) {
  plan.Gate(TGatter::kAnd, {"RB.0", "RB.1"}, 0, "RA.2", false);
  plan.Finish();
  Schedule s;
  s.inputs = {"RB.0", "RB.1"};
  s.observed = {"RA.2"};
  s.steps = {3};
  harness.startCycles = 0;
  const DifferentialResult early = harness.Run(ws, s);
  EXPECT_FALSE(early.ran);
  EXPECT_NE(early.failure.find("still starting up"), std::string::npos) << early.failure;
  harness.startCycles = 20000;
  EXPECT_TRUE(Agrees(harness.Run(ws, s), s));
}

// A translation that shows a message is not run: the unresolved name would
// only make the assembler fail further on.
TEST_F(Harness, StopsAtMessagesOfTheTranslation) {
  plan.Gate(TGatter::kAnd, {"RB.0", "NOBIT"}, 0, "RA.2", false);
  plan.Finish();
  Schedule s;
  s.inputs = {"RB.0"};
  s.observed = {"RA.2"};
  s.steps = {0, 1};
  const DifferentialResult r = harness.Run(ws, s);
  EXPECT_FALSE(r.ran);
  EXPECT_NE(r.failure.find("showed messages"), std::string::npos) << r.failure;
  EXPECT_NE(r.failure.find("NOBIT"), std::string::npos) << r.failure;
}

}  // namespace
}  // namespace vx::test
