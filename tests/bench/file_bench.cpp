// Opening and saving the wired stress plan (timers, gates and RS flip-flops
// joined by junction nodes on ten pages of a PIC16F877) at its normal size and
// at 2.5 times that. Open is the whole open command on the file's bytes:
// reading the records, resolving the wire links, the analysis pass; save
// is writing the file through its temporary file. Prints open + save against
// the 20 ms goal and how the time grows with the plan (linear would be 2.5x).
#include <benchmark/benchmark.h>

#include "BestTimes.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "model/Factory.h"
#include "model/ProjectFile.h"
#include "support/Fakes.h"
#include "support/PlanBuilder.h"
#include "support/StressPlan.h"

namespace {

namespace fs = std::filesystem;

struct Saved {
  explicit Saved(double scale) {
    size = vx::test::BuildStressPlan(tw.ws, scale);
    folder = fs::temp_directory_path() / ("vorlix-file-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    tw.ws.doc.ProjectFileName =
        (folder / ("STRESS" + std::to_string(int(scale * 10)) + ".PIC")).string();
    bytes = vx::SerializeProject(tw.ws);
  }
  ~Saved() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  vx::test::PlanWorkspace tw;
  vx::test::StressPlanSize size;
  fs::path folder;
  std::string bytes;
};

Saved& Plan(double scale) {
  static std::map<int, std::unique_ptr<Saved>> plans;
  auto& p = plans[static_cast<int>(scale * 10)];
  if (!p) p = std::make_unique<Saved>(scale);
  return *p;
}

double ScaleOf(const benchmark::State& state) { return static_cast<double>(state.range(0)) / 10; }

void Count(benchmark::State& state, const Saved& plan) {
  state.counters["objects"] = static_cast<double>(plan.size.elements + plan.size.nodes);
  state.counters["numbers"] = static_cast<double>(vx::NumbersInUse(plan.tw.ws));
  state.counters["KiB"] = static_cast<double>(plan.bytes.size()) / 1024;
}

void BM_Open(benchmark::State& state) {
  Saved& plan = Plan(ScaleOf(state));
  for (auto _ : state) {
    vx::test::PlanWorkspace fresh;
    if (vx::ParseProject(fresh.ws, plan.bytes, plan.tw.ws.doc.ProjectFileName) !=
        vx::OpenResult::Ok) {
      state.SkipWithError("the plan did not read back");
      return;
    }
    benchmark::DoNotOptimize(fresh.ws.doc.Bauteile.size());
    state.PauseTiming();  // freeing the document is no part of opening it
    fresh.ws.doc.Bauteile.clear();
    state.ResumeTiming();
  }
  Count(state, plan);
}
BENCHMARK(BM_Open)->Arg(10)->Arg(25)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
  Saved& plan = Plan(ScaleOf(state));
  for (auto _ : state)
    if (!vx::WriteProjectFile(plan.tw.ws)) state.SkipWithError("the plan was not saved");
  Count(state, plan);
}
BENCHMARK(BM_Save)->Arg(10)->Arg(25)->Unit(benchmark::kMillisecond)->UseRealTime();

// The record and link bytes alone, without the file system.
void BM_Serialize(benchmark::State& state) {
  Saved& plan = Plan(ScaleOf(state));
  for (auto _ : state) benchmark::DoNotOptimize(vx::SerializeProject(plan.tw.ws).size());
  Count(state, plan);
}
BENCHMARK(BM_Serialize)->Arg(10)->Arg(25)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  vx::bench::BestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto get = [&](const std::string& name) { return reporter.ms(name); };
  double sum[2] = {0, 0};
  const char* args[2] = {"10", "25"};
  for (int i = 0; i < 2; ++i) {
    const double open = get(std::string("BM_Open/") + args[i]);
    const double save = get(std::string("BM_Save/") + args[i]);
    sum[i] = open + save;
    std::printf("\nscale %s: open %.3f ms + save %.3f ms = %.3f ms", i ? "2.5" : "1  ", open, save,
                sum[i]);
    if (i == 0) std::printf(" (goal <= 20 ms)");
  }
  if (sum[0] > 0 && sum[1] > 0)
    std::printf("\ngrowth 1 -> 2.5: %.2fx (linear 2.5x, goal <= 3x)", sum[1] / sum[0]);
  std::printf("\n");
  return 0;
}
