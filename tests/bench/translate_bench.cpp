// Translation speed on a stress plan: ten drawing pages of 200 filler
// elements each on a four-page PIC16F877 (the main loop crosses two code-page
// boundaries, so the source is written three times). Measures the analysis pass,
// the whole translation and gpasm assembling the result, and prints how they
// compare.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "codegen/Translate.h"
#include "model/Variables.h"
#include "support/Fakes.h"
#include "support/Filler.h"
#include "support/GpasmOracle.h"

namespace {

constexpr int kPages = 10;
constexpr int kPerPage = 200;
constexpr int kType16F877 = 23;

// Fillers of three words (bank select, INCF, NOP or two); their counters come
// from a pool of 150 byte variables, so the analysis pass finds most names
// already declared.
struct StressPlan {
  StressPlan() {
    tw.ws.doc.Settings.ProcessorType = kType16F877;
    for (int page = 0; page < kPages; ++page) {
      tw.ws.doc.CurrentPage = page;
      for (int i = 0; i < kPerPage; ++i)
        vx::test::AddFiller(tw.ws, 3, "V" + std::to_string((page * kPerPage + i) % 150));
    }
  }
  vx::test::TestWorkspace tw;
};

StressPlan& Plan() {
  static StressPlan plan;
  return plan;
}

void BM_AnalysisPass(benchmark::State& state) {
  vx::Workspace& ws = Plan().tw.ws;
  for (auto _ : state) {
    vx::RecalculateProject(ws, true);
    benchmark::DoNotOptimize(ws.doc.ByteVarList.size());
  }
  state.counters["elements"] = static_cast<double>(ws.doc.Bauteile.size());
}
BENCHMARK(BM_AnalysisPass)->Unit(benchmark::kMillisecond);

void BM_Translation(benchmark::State& state) {
  vx::Workspace& ws = Plan().tw.ws;
  int passes = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const vx::Translation tr = vx::GenerateSource(ws);
    passes = tr.passes;
    bytes = tr.text.size();
    if (tr.status != vx::TranslateStatus::Written) state.SkipWithError("translation failed");
  }
  state.counters["passes"] = passes;
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Translation)->Unit(benchmark::kMillisecond);

void BM_GpasmAssemble(benchmark::State& state) {
  static vx::test::GpasmOracle oracle;  // header links for the upper-case INCLUDE
  if (!oracle.available()) {
    state.SkipWithError(oracle.unavailableReason().c_str());
    return;
  }
  const std::string text = vx::GenerateSource(Plan().tw.ws).text;
  const std::string folder = oracle.root() + "/bench";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/STRESS.ASM", std::ios::binary) << text;
  for (auto _ : state) {
    const vx::test::ProcessResult p = vx::test::RunProcess(
        {"gpasm", "-i", "-I", oracle.includeDir(), "STRESS.ASM"}, folder, 120000);
    if (!p.failure.empty() || p.exitCode != 0) state.SkipWithError("gpasm failed");
  }
}
BENCHMARK(BM_GpasmAssemble)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's time per iteration for the closing comparison.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
  CollectingReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (!r.error_occurred) realMs[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> realMs;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto& t = reporter.realMs;
  const auto get = [&](const char* name) {
    const auto it = t.find(name);
    return it == t.end() ? -1.0 : it->second;
  };
  const double analysis = get("BM_AnalysisPass");
  const double translation = get("BM_Translation");
  const double gpasm = get("BM_GpasmAssemble");
  std::printf("\nanalysis pass %.3f ms (goal <= 2 ms)\n", analysis);
  std::printf("translation   %.3f ms, gpasm %.3f ms", translation, gpasm);
  if (translation > 0 && gpasm > 0)
    std::printf(": %.1f %% of gpasm (goal <= 25 %%)", 100.0 * translation / gpasm);
  std::printf("\n");
  return 0;
}
