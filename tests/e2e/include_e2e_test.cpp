// An include element that fills almost a whole code page: the gate after it
// goes to the next page and still works on the chip as on screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "blocks/Gate.h"
#include "blocks/Include.h"
#include "e2e/E2EKit.h"
#include "codegen/Translate.h"
#include "model/DeviceState.h"
#include "model/Factory.h"
#include "model/Variables.h"
#include "support/GpasmOracle.h"
#include "support/GpsimRunner.h"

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

// Declares the byte variables the included files use.
class IncludeVars : public TBauteil {
public:
  IncludeVars(Workspace& ws, std::vector<std::string> names) : names_(std::move(names)) {
    Init(ws, 0, 0);
    Kind = 11;
    Name = "VARS";
  }
  void Draw(Canvas&, int, int) override {}
  void PrepareVariables(const std::string&) override {
    for (const std::string& n : names_) TBauteil::RegisterBytes(n);
  }

private:
  std::vector<std::string> names_;
};

// An include at the interrupt position is the only user of the interrupt
// routine: the routine is written around it. The end of the initialisation
// enables the timer interrupt, the interrupt file counts TMR0's overflows
// and spoils W and Z, and the main loop checks that a value it keeps in W
// across four NOPs is still there: on the chip every overflow counts and
// the main loop never finds W or Z spoilt.
TEST(IncludeE2E, AnIncludeAloneMakesTheInterruptRoutineOnThePic16F84) {
  GpasmOracle oracle;
  if (!oracle.available()) VORLIX_SKIP_WITHOUT_TOOL(oracle.unavailableReason());
  if (!GpsimRunner::available()) VORLIX_SKIP_WITHOUT_TOOL("gpsim is not installed");
  PlanWorkspace w;
  ChooseDevice(w.ws, 3);
  w.ws.doc.Bauteile.append(
      std::make_unique<IncludeVars>(w.ws, std::vector<std::string>{"TICKS", "LOOPS", "SPOILT"}));
  const fs::path folder = fs::temp_directory_path() / ("vorlix-tick-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  struct File {
    int position;
    const char* name;
    const char* text;
    int words;
  };
  const File files[] = {
      {1, "ENABLE.INC", "\tBSF INTCON,T0IE\n", 1},
      {TInc::kInterruptPlace, "TICK.INC", "\tMOVLW 0\n\tINCF TICKS,F\n", 2},
      {3, "CHECK.INC",
       "\tMOVLW H'5A'\n\tNOP\n\tNOP\n\tNOP\n\tNOP\n\tXORLW H'5A'\n\tBTFSS STATUS,Z\n"
       "\tINCF SPOILT,F\n\tINCF LOOPS,F\n",
       9},
  };
  for (const File& f : files) {
    std::ofstream(folder / f.name, std::ios::binary) << f.text;
    auto* inc = static_cast<TInc*>(CreateBauteil(w.ws, TInc::kKind, 100, 100 + 60 * f.position));
    inc->FileName = (folder / f.name).string();
    inc->Position = static_cast<std::uint8_t>(f.position);
    inc->CodeLength = static_cast<std::uint16_t>(f.words);
  }
  RecalculateProject(w.ws, false);
  const Translation tr = GenerateSource(w.ws);
  ASSERT_EQ(tr.status, TranslateStatus::Written);
  EXPECT_TRUE(w.sink.shown.empty()) << w.sink.shown.front().text;
  const std::size_t tick = tr.text.find("TICK.INC");
  EXPECT_LT(tr.text.find("MOVWF SYS_WSAV"), tick);
  EXPECT_LT(tick, tr.text.find("RETFIE"));
  const GpasmResult r = oracle.assemble(tr.text, tr.instructionLines);
  fs::remove_all(folder);
  ASSERT_TRUE(AssembledCleanly(r)) << r.describe();

  const std::vector<int> vars = {FindRegisterAddress(w.ws, "TICKS"),
                                 FindRegisterAddress(w.ws, "LOOPS"),
                                 FindRegisterAddress(w.ws, "SPOILT")};
  GpsimPlan plan;
  constexpr std::uint64_t kFrom = 5000;
  constexpr int kOverflows = 60;
  for (const std::uint64_t cycle : {kFrom, kFrom + 256 * kOverflows}) {
    GpsimStep st;
    st.cycle = cycle;
    st.readRam = vars;
    plan.steps.push_back(st);
  }
  const GpsimResult run = GpsimRunner().run(r.codPath, plan);
  ASSERT_TRUE(run.ok) << run.failure;
  EXPECT_GT(run.ram(0, vars[0]), 0);
  EXPECT_EQ((run.ram(1, vars[0]) - run.ram(0, vars[0])) & 0xFF, kOverflows);
  EXPECT_NE(run.ram(1, vars[1]), run.ram(0, vars[1])) << "the main loop stands still";
  EXPECT_EQ(run.ram(1, vars[2]), 0) << "W or Z spoilt by the interrupt";
}

}  // namespace
}  // namespace vx::test
