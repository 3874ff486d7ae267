// One simulation clock tick (both passes over all open pages) on a stress
// plan: ten pages of 200 wired elements each (timers, gates and RS
// flip-flops, 200 junction nodes per page), compared with the default
// clock interval of 100 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "blocks/Blocks.h"
#include "blocks/Gatter.h"
#include "blocks/RSFF.h"
#include "blocks/Timer.h"
#include "model/Factory.h"
#include "model/Knoten.h"
#include "model/Simulation.h"
#include "model/Variables.h"
#include "support/Fakes.h"

namespace {

constexpr int kPages = 10;
constexpr int kGroupsPerPage = 50;  // four elements each

template <class T>
T* Make(vx::Workspace& ws, int x, int y) {
  return static_cast<T*>(vx::CreateBauteil(ws, T::kKind, x, y));
}

// Per group: a timer feeds an AND and an exclusive OR gate; the AND sets and
// the exclusive OR resets a flip-flop; the exclusive OR also feeds the next
// group's AND. Every wire is a node linking one output to its inputs.
struct StressPlan {
  StressPlan() {
    vx::Workspace& ws = tw.ws;
    vx::RegisterBlockTypes(ws.factory);
    ws.doc.PasteMode = true;  // no renumbering after every placement
    for (int page = 0; page < kPages; ++page) {
      ws.doc.CurrentPage = page;
      vx::TAnschluss* carry = nullptr;
      std::vector<vx::TAnschluss*> pending;
      for (int k = 0; k < kGroupsPerPage; ++k) {
        const int x = 100 + (k % 10) * 280;
        const int y = 100 + (k / 10) * 380;
        auto* timer = Make<vx::TTimerBauteil>(ws, x, y);
        timer->HalfPeriod = static_cast<std::uint16_t>(100 * (1 + k % 7));
        auto* andGate = Make<vx::TGatter>(ws, x + 90, y);
        auto* xorGate = Make<vx::TGatter>(ws, x + 90, y + 100);
        xorGate->GateKind = vx::TGatter::kXor;
        auto* ff = Make<vx::TRSFF>(ws, x + 170, y + 50);
        Wire(&timer->Output, {&andGate->Inputs[0], &xorGate->Inputs[1]}, x + 80, y + 60);
        Wire(&andGate->Output, {&ff->S, &xorGate->Inputs[0]}, x + 150, y + 200);
        if (carry) Wire(carry, {&andGate->Inputs[1]}, x + 20, y + 300);
        Wire(&xorGate->Output, {&ff->R}, x + 160, y + 250);
        carry = &ff->Y;
      }
    }
    ws.doc.PasteMode = false;
    vx::RenumberBauteile(ws);
    vx::RecalculateProject(ws, false);
  }
  void Wire(vx::TAnschluss* out, std::vector<vx::TAnschluss*> ins, int x, int y) {
    auto* node = static_cast<vx::TKnoten*>(vx::CreateBauteil(tw.ws, vx::kKindKnoten, x, y));
    node->Connect(out);
    for (vx::TAnschluss* in : ins) node->Connect(in);
  }
  vx::test::TestWorkspace tw;
};

void BM_SimulationTick(benchmark::State& state) {
  StressPlan plan;
  vx::Workspace& ws = plan.tw.ws;
  std::vector<vx::NullCanvas> canvases(kPages);
  std::vector<vx::SimPage> pages;
  for (int p = 0; p < kPages; ++p) pages.push_back({p, &canvases[static_cast<std::size_t>(p)], 0, 0});
  ws.sim.SimRate = 100;
  vx::SimulationSwitchOn(ws);
  for (auto _ : state) {
    if (vx::SimulationTick(ws, pages) != vx::SimTickResult::Stepped)
      state.SkipWithError("the tick did not step");
  }
  vx::SimulationSwitchOff(ws);
  int elements = 0, nodes = 0;
  for (vx::TBauteil* obj : ws.doc.Bauteile) (obj->Kind == vx::kKindKnoten ? nodes : elements)++;
  state.counters["elements"] = elements;
  state.counters["nodes"] = nodes;
}
BENCHMARK(BM_SimulationTick)->Unit(benchmark::kMicrosecond);

class CollectingReporter : public benchmark::ConsoleReporter {
public:
  CollectingReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (!r.error_occurred) realMs[r.run_name.function_name] = r.GetAdjustedRealTime() / 1000.0;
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
  const auto it = reporter.realMs.find("BM_SimulationTick");
  if (it != reporter.realMs.end())
    std::printf("\none tick %.3f ms: %.2f %% of the default SimRate of 100 ms (goal below 1 %%)\n",
                it->second, it->second);
  return 0;
}
