// Analysis and translation speed on the wired stress plan (ten pages of
// timers, gates and RS flip-flops on a PIC16F877) at three sizes: 0.35 (the
// most the program memory holds, so gpasm gets a complete program), 1 (200
// elements a page) and 2.5 (about the most the object numbers hold). The
// chip's memory ends the translation of the two larger plans at 8K words;
// their analysis passes still see every element. Measures the analysis pass
// of an edit, the analysis with bits, the whole translation and gpasm on the
// same source, and prints them side by side with the growth from 1 to 2.5.
#include <benchmark/benchmark.h>

#include "BestTimes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "codegen/Translate.h"
#include "model/Variables.h"
#include "support/Fakes.h"
#include "support/GpasmOracle.h"
#include "support/StressPlan.h"

namespace {

// Plan sizes as benchmark arguments: the scale in hundredths.
constexpr int kSizes[] = {35, 100, 250};

struct Plan {
  explicit Plan(int percent) { size = vx::test::BuildStressPlan(tw.ws, percent / 100.0); }
  vx::test::TestWorkspace tw;
  vx::test::StressPlanSize size;
};

Plan& PlanAt(int percent) {
  static std::map<int, std::unique_ptr<Plan>> plans;
  std::unique_ptr<Plan>& p = plans[percent];
  if (!p) p = std::make_unique<Plan>(percent);
  return *p;
}

void Describe(benchmark::State& state, const Plan& plan) {
  state.counters["elements"] = plan.size.elements;
  state.counters["nodes"] = plan.size.nodes;
}

// The pass that follows every edit in a page window.
void BM_AnalysisPass(benchmark::State& state) {
  Plan& plan = PlanAt(static_cast<int>(state.range(0)));
  vx::Workspace& ws = plan.tw.ws;
  for (auto _ : state) {
    vx::RecalculateProject(ws, false);
    benchmark::DoNotOptimize(ws.analysis.ByteVarList.size());
  }
  Describe(state, plan);
  state.counters["bytes"] = static_cast<double>(ws.analysis.ByteVarList.size());
}

// The pass of every translation pass and of the open variable view.
void BM_AnalysisWithBits(benchmark::State& state) {
  Plan& plan = PlanAt(static_cast<int>(state.range(0)));
  vx::Workspace& ws = plan.tw.ws;
  for (auto _ : state) {
    vx::RecalculateProject(ws, true);
    benchmark::DoNotOptimize(ws.analysis.BitVarList.size());
  }
  Describe(state, plan);
  state.counters["bits"] = static_cast<double>(ws.analysis.BitVarList.size());
}

void BM_Translation(benchmark::State& state) {
  Plan& plan = PlanAt(static_cast<int>(state.range(0)));
  vx::Workspace& ws = plan.tw.ws;
  int passes = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const vx::Translation tr = vx::GenerateSource(ws);
    passes = tr.passes;
    bytes = tr.text.size();
    if (tr.status != vx::TranslateStatus::Written && tr.status != vx::TranslateStatus::OutOfMemory)
      state.SkipWithError("translation failed");
    plan.tw.sink.shown.clear();  // the larger plans report the full memory
  }
  Describe(state, plan);
  state.counters["passes"] = passes;
  state.counters["source"] = static_cast<double>(bytes);
}

// gpasm on the source of that plan (with errors for the plans the memory
// does not hold: it still reads and assembles the whole source).
void BM_Gpasm(benchmark::State& state) {
  static vx::test::GpasmOracle oracle;  // header links for the upper-case INCLUDE
  if (!oracle.available()) {
    state.SkipWithError(oracle.unavailableReason().c_str());
    return;
  }
  const int percent = static_cast<int>(state.range(0));
  Plan& plan = PlanAt(percent);
  const std::string text = vx::GenerateSource(plan.tw.ws).text;
  plan.tw.sink.shown.clear();
  const std::string folder = oracle.root() + "/bench" + std::to_string(percent);
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/STRESS.ASM", std::ios::binary) << text;
  int exitCode = 0;
  for (auto _ : state) {
    const vx::test::ProcessResult p = vx::test::RunProcess(
        {"gpasm", "-i", "-I", oracle.includeDir(), "STRESS.ASM"}, folder, 120000);
    if (!p.failure.empty()) state.SkipWithError("gpasm did not run");
    exitCode = p.exitCode;
  }
  Describe(state, plan);
  state.counters["exit"] = exitCode;
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int s : kSizes) b->Arg(s);
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_AnalysisPass)->Apply(Sizes);
BENCHMARK(BM_AnalysisWithBits)->Apply(Sizes);
BENCHMARK(BM_Translation)->Apply(Sizes);
BENCHMARK(BM_Gpasm)->Apply(Sizes)->UseRealTime();

// Keeps each run's time per iteration (ms) for the closing comparison.

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  vx::bench::BestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto get = [&](const std::string& name, int size) {
    return reporter.ms(name + "/" + std::to_string(size));
  };
  const auto cell = [](double v) {
    if (v < 0)
      std::printf(" %10s", "-");
    else
      std::printf(" %10.3f", v);
  };
  std::printf("\n%-28s %10s %10s %10s %8s\n", "ms per run", "0.35x", "1x", "2.5x", "growth");
  const struct Row {
    const char* label;
    const char* name;
    const char* goal;
  } rows[] = {
      {"analysis pass (edit)", "BM_AnalysisPass", "goal <= 2 ms at 1x"},
      {"analysis with bits", "BM_AnalysisWithBits", ""},
      {"translation", "BM_Translation", ""},
      {"gpasm, same source", "BM_Gpasm", ""},
  };
  for (const Row& r : rows) {
    std::printf("%-28s", r.label);
    for (int s : kSizes) cell(get(r.name, s));
    const double a = get(r.name, 100);
    const double b = get(r.name, 250);
    if (a > 0 && b > 0)
      std::printf(" %7.2fx", b / a);
    else
      std::printf(" %8s", "-");
    std::printf("  %s\n", r.goal);
  }
  std::printf("%-28s", "translation % of gpasm");
  for (int s : kSizes) {
    const double t = get("BM_Translation", s);
    const double g = get("BM_Gpasm", s);
    if (t > 0 && g > 0)
      std::printf(" %9.1f%%", 100.0 * t / g);
    else
      std::printf(" %10s", "-");
  }
  std::printf(" %8s  goal <= 25 %%\n", "");
  std::printf(
      "growth 1x -> 2.5x: goal linear, at most 3x (the plan grows 2.5x; the\n"
      "translation of both ends at the 8K words of program memory)\n");
  return 0;
}
