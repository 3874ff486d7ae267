// One simulation clock tick (both passes over all open pages) without
// painting, on the wired stress plan at 1x and 2.5x, compared with the
// default clock interval of 100 ms. sim_paint_bench measures the tick with
// the page windows' painting.
#include <benchmark/benchmark.h>

#include "BestTimes.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "model/Simulation.h"
#include "support/Fakes.h"
#include "support/StressPlan.h"

namespace {

constexpr int kPages = 10;

// range(0): the plan's scale in tenths.
void BM_SimulationTick(benchmark::State& state) {
  vx::test::TestWorkspace tw;
  const vx::test::StressPlanSize size = vx::test::BuildStressPlan(
      tw.ws, static_cast<double>(state.range(0)) / 10.0);
  vx::Workspace& ws = tw.ws;
  std::vector<vx::NullCanvas> canvases(kPages);
  std::vector<vx::SimPage> pages;
  for (int p = 0; p < kPages; ++p)
    pages.push_back({p, &canvases[static_cast<std::size_t>(p)], 0, 0});
  ws.sim.SimRate = 100;
  vx::SimulationSwitchOn(ws);
  for (auto _ : state) {
    if (vx::SimulationTick(ws, pages) != vx::SimTickResult::Stepped)
      state.SkipWithError("the tick did not step");
  }
  vx::SimulationSwitchOff(ws);
  state.counters["elements"] = size.elements;
  state.counters["nodes"] = size.nodes;
}
BENCHMARK(BM_SimulationTick)->ArgName("scale10")->Arg(10)->Arg(25)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  vx::bench::BestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double one = reporter.ms("BM_SimulationTick/scale10:10");
  const double more = reporter.ms("BM_SimulationTick/scale10:25");
  if (one >= 0)
    std::printf("\none tick %.3f ms: %.2f %% of the default SimRate of 100 ms (goal below 1 %%)\n",
                one, one);
  if (one > 0 && more >= 0)
    std::printf("at 2.5x %.3f ms: %.2f times as long (goal linear, at most 3)\n", more, more / one);
  return 0;
}
