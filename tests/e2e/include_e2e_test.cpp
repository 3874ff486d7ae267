// An include element that fills almost a whole code page: the gate after it
// goes to the next page and still works on the chip as on screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "blocks/Gatter.h"
#include "blocks/Include.h"
#include "e2e/E2EKit.h"
#include "codegen/Translate.h"
#include "model/Factory.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

TEST(IncludeE2E, AGateAfterAPageOfIncludedCodeWorksOnThePic16F877) {
  Differential harness;
  if (!harness.available()) GTEST_SKIP() << harness.reason();
  const E2EDevice& dev = E2EDevices()[2];
  ASSERT_EQ(std::string(dev.name), "PIC16F877");
  PlanWorkspace w;
  ChooseDevice(w.ws, dev.type);

  const fs::path file = fs::temp_directory_path() /
                        ("vorlix-nops-" + std::to_string(::getpid()) + ".inc");
  {
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < 2040; ++i) out << "\tNOP\n";
  }
  auto* inc = static_cast<TInc*>(CreateBauteil(w.ws, TInc::kKind, 100, 400));
  inc->FileName = file.string();
  inc->CodeLength = 2040;
  PlanBuilder plan{w.ws};
  plan.Gate(TGatter::kAnd, {dev.inputs[0], dev.inputs[1]}, 0, dev.outputs[0], false);
  plan.Finish();

  // The included code runs over the page boundary; the gate's jumps then
  // select the second code page.
  const Translation src = GenerateSource(w.ws);
  const std::size_t end = src.text.find("ENDINC1");
  ASSERT_NE(end, std::string::npos);
  const std::size_t select = src.text.find("BSF PCLATH,3", end);
  ASSERT_NE(select, std::string::npos);
  EXPECT_LT(select, src.text.find("LABEL_LG1_1", end));

  Schedule s;
  s.inputs = {dev.inputs[0], dev.inputs[1]};
  s.observed = {dev.outputs[0]};
  s.steps = AllCombinations(2);
  const DifferentialResult r = harness.Run(w.ws, s);
  fs::remove(file);
  ASSERT_TRUE(r.ran);
  EXPECT_TRUE(Agrees(r, s));
  ASSERT_EQ(r.chip.size(), 4u);
  EXPECT_EQ(r.chip[3][0], 1);
  EXPECT_EQ(r.chip[0][0], 0);
}

}  // namespace
}  // namespace vx::test
