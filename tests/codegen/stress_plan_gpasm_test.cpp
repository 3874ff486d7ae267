// The wired stress plan as a program: the part of it the chip holds
// translates in one piece and assembles at the counted addresses; the whole
// plan is more than the program memory takes, and that is all the
// translation has to say about it.
#include <gtest/gtest.h>

#include "codegen/Translate.h"
#include "support/Fakes.h"
#include "support/GpasmOracle.h"
#include "support/NeedTool.h"
#include "support/StressPlan.h"

namespace vx {
namespace {

TEST(StressPlanGpasm, WhatTheChipHoldsAssemblesAtTheCountedAddresses) {
  test::TestWorkspace tw;
  const test::StressPlanSize size = test::BuildStressPlan(tw.ws, 0.35);
  EXPECT_EQ(size.elements, 690);
  const Translation tr = GenerateSource(tw.ws);
  ASSERT_EQ(tr.status, TranslateStatus::Written);
  EXPECT_TRUE(tw.sink.shown.empty()) << tw.sink.shown.front().text;
  EXPECT_GT(tr.passes, 2) << "the main loop crosses code pages";
  test::GpasmOracle oracle;
  if (!oracle.available()) VORLIX_SKIP_WITHOUT_TOOL(oracle.unavailableReason());
  EXPECT_TRUE(test::AssembledCleanly(oracle.assemble(tr.text, tr.instructionLines)));
}

TEST(StressPlanGpasm, WholePlanReportsOnlyTheFullProgramMemory) {
  test::TestWorkspace tw;
  const test::StressPlanSize size = test::BuildStressPlan(tw.ws, 1.0);
  EXPECT_EQ(size.elements, 2000);
  const Translation tr = GenerateSource(tw.ws);
  EXPECT_EQ(tr.status, TranslateStatus::OutOfMemory);
  ASSERT_EQ(tw.sink.shown.size(), 1u);
  EXPECT_NE(tw.sink.shown[0].text.find("39"), std::string::npos) << tw.sink.shown[0].text;
}

}  // namespace
}  // namespace vx
