// One simulation clock tick with its painting: ten page windows (offscreen,
// each showing its whole sheet) on a wired stress plan at 1x and 2.5x, with
// the paint events the tick causes. Compared with the goal of 5 ms a tick and
// with linear growth.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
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
#include "workbench/PageWindow.h"
#include "workbench/QtCanvas.h"
#include "workbench/SimulationRun.h"

namespace {

constexpr int kPages = 10;
constexpr int kType16F877 = 23;

template <class T>
T* Make(vx::Workspace& ws, int x, int y) {
  return static_cast<T*>(vx::CreateBauteil(ws, T::kKind, x, y));
}

// Per group of four elements: a timer feeds an AND and an exclusive OR gate;
// the AND sets and the exclusive OR resets a flip-flop whose output feeds
// the next group's AND. Wires are junction nodes with automatic net names.
struct StressPlan {
  explicit StressPlan(int groupsPerPage) {
    vx::Workspace& ws = tw.ws;
    vx::RegisterBlockTypes(ws.factory);
    ws.doc.Settings.ProcessorType = kType16F877;
    ws.doc.PasteMode = true;
    for (int page = 0; page < kPages; ++page) {
      ws.doc.CurrentPage = page;
      vx::TAnschluss* carry = nullptr;
      for (int k = 0; k < groupsPerPage; ++k) {
        const int x = 20 + (k % 12) * 248;
        const int y = 30 + (k / 12) * 178;
        auto* timer = Make<vx::TTimerBauteil>(ws, x, y);
        timer->HalfPeriod = static_cast<std::uint16_t>(100 * (1 + k % 7));
        auto* andGate = Make<vx::TGatter>(ws, x + 80, y);
        auto* xorGate = Make<vx::TGatter>(ws, x + 80, y + 90);
        xorGate->GateKind = vx::TGatter::kXor;
        auto* ff = Make<vx::TRSFF>(ws, x + 160, y + 40);
        Wire(&timer->Output, {&andGate->Inputs[0], &xorGate->Inputs[1]}, x + 70, y + 60);
        Wire(&andGate->Output, {&ff->S, &xorGate->Inputs[0]}, x + 150, y + 80);
        if (carry) Wire(carry, {&andGate->Inputs[1]}, x + 60, y + 10);
        Wire(&xorGate->Output, {&ff->R}, x + 150, y + 140);
        carry = &ff->Y;
      }
    }
    ws.doc.PasteMode = false;
    vx::NameSignals(ws);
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

// Ten page windows showing their whole sheets, painted once.
struct Windows {
  explicit Windows(vx::Workspace& ws) {
    for (int p = 0; p < kPages; ++p) {
      auto v = std::make_unique<vx::wb::PageView>(ws, p);
      v->resize(770, 520);
      v->SetZoom(vx::wb::kZoomWholeSheet);
      v->show();
      views.push_back(std::move(v));
    }
    QApplication::processEvents();
  }
  std::vector<vx::wb::PageView*> list() const {
    std::vector<vx::wb::PageView*> out;
    for (const auto& v : views) out.push_back(v.get());
    return out;
  }
  std::vector<std::unique_ptr<vx::wb::PageView>> views;
};

void BM_TickWithPainting(benchmark::State& state) {
  const int groups = static_cast<int>(state.range(0));
  StressPlan plan(groups);
  vx::Workspace& ws = plan.tw.ws;
  ws.hooks.MeasureText = vx::wb::MeasureTextQt;
  Windows windows(ws);
  ws.sim.SimRate = 100;
  vx::SimulationSwitchOn(ws);
  vx::LevelSnapshot levels;
  levels.Take(ws);
  for (auto* v : windows.list()) v->invalidatePage();
  QApplication::processEvents();
  const auto views = windows.list();
  for (auto _ : state) {
    if (vx::wb::TickPageViews(ws, views, levels) != vx::SimTickResult::Stepped)
      state.SkipWithError("the tick did not step");
    // The paint events the tick asked for.
    QApplication::processEvents();
  }
  vx::SimulationSwitchOff(ws);
  state.counters["elements"] = 4 * groups * kPages;
}
BENCHMARK(BM_TickWithPainting)->Arg(50)->Arg(125)->Unit(benchmark::kMillisecond);

class CollectingReporter : public benchmark::ConsoleReporter {
public:
  CollectingReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (!r.error_occurred) realMs[r.run_name.args] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> realMs;
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto one = reporter.realMs.find("50");
  const auto more = reporter.realMs.find("125");
  if (one != reporter.realMs.end())
    std::printf("\ntick with painting, 10 pages x 200 elements: %.2f ms (goal at most 5 ms)\n",
                one->second);
  if (one != reporter.realMs.end() && more != reporter.realMs.end() && one->second > 0)
    std::printf("at 2.5 times the plan: %.2f ms, %.2f times as long (goal linear, at most 3)\n",
                more->second, more->second / one->second);
  return 0;
}
