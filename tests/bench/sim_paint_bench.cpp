// One simulation clock tick with its painting: ten offscreen page windows on
// the wired stress plan at 1x and 2.5x, with the paint events the tick
// causes. Compared with the goal of 5 ms a tick and with linear growth.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BestTimes.h"
#include "model/Simulation.h"
#include "support/Fakes.h"
#include "support/StressPlan.h"
#include "workbench/Session.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/pages/QtCanvas.h"
#include "workbench/pages/SimPaint.h"
#include "workbench/simulation/SimulationRun.h"

namespace {

constexpr int kPages = 10;

struct Plan {
  explicit Plan(double scale) { size = vx::test::BuildStressPlan(tw.ws, scale); }
  vx::test::TestWorkspace tw;
  vx::test::StressPlanSize size;
};

// Ten page windows, painted once: each showing its whole sheet (every
// change visible), or at the first zoom step in 800 by 600 pixels.
struct Windows {
  Windows(vx::Workspace& ws, bool wholeSheet) {
    for (int p = 0; p < kPages; ++p) {
      auto v = std::make_unique<vx::wb::PageView>(ws, session, p);
      if (wholeSheet) {
        v->resize(770, 520);
        v->SetZoom(vx::wb::kZoomWholeSheet);
      } else {
        v->resize(800, 600);
      }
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
  vx::wb::Session session;
  std::vector<std::unique_ptr<vx::wb::PageView>> views;
};

// The paint events a tick asked for; a function of its own so that a
// profiler can count the loop's painting apart from the windows' setup.
[[gnu::noinline]] void PaintWhatTheTickChanged() { QApplication::processEvents(); }

// range(0): the plan's scale in tenths; range(1): 1 for whole sheets.
void BM_TickWithPainting(benchmark::State& state) {
  Plan plan(static_cast<double>(state.range(0)) / 10.0);
  vx::Workspace& ws = plan.tw.ws;
  ws.seams.measure = &vx::wb::ScreenTextMeasure();
  Windows windows(ws, state.range(1) != 0);
  ws.sim.SimRate = 100;
  vx::SimulationSwitchOn(ws);
  vx::LevelSnapshot levels;
  levels.Take(ws);
  for (auto* v : windows.list()) v->invalidatePage();
  QApplication::processEvents();
  const auto views = windows.list();
  // VORLIX_PROFILE_TICKS=n: n more ticks before the timed ones, the same n
  // on every run (for counting instructions under a profiler).
  if (const char* n = std::getenv("VORLIX_PROFILE_TICKS"))
    for (int i = std::atoi(n); i > 0; --i) {
      vx::wb::TickPageViews(ws, views, levels);
      PaintWhatTheTickChanged();
    }
  for (auto _ : state) {
    if (vx::wb::TickPageViews(ws, views, levels) != vx::SimTickResult::Stepped)
      state.SkipWithError("the tick did not step");
    PaintWhatTheTickChanged();
  }
  vx::SimulationSwitchOff(ws);
  state.counters["elements"] = plan.size.elements;
  state.counters["nodes"] = plan.size.nodes;
}
BENCHMARK(BM_TickWithPainting)
    ->ArgNames({"scale10", "whole"})
    ->Args({10, 1})
    ->Args({25, 1})
    ->Args({10, 0})
    ->Args({25, 0})
    ->Unit(benchmark::kMillisecond);

// The tick alone on the ten windows' tick canvases, without the windows'
// repainting: the simulation's own part of BM_TickWithPainting.
// range(0): the plan's scale in tenths; range(1): 1 for whole sheets.
void BM_TickOnTickCanvases(benchmark::State& state) {
  Plan plan(static_cast<double>(state.range(0)) / 10.0);
  vx::Workspace& ws = plan.tw.ws;
  ws.seams.measure = &vx::wb::ScreenTextMeasure();
  std::vector<std::unique_ptr<vx::wb::SimTickCanvas>> canvases;
  std::vector<vx::SimPage> pages;
  for (int p = 0; p < kPages; ++p) {
    canvases.push_back(std::make_unique<vx::wb::SimTickCanvas>());
    canvases.back()->setView(state.range(1) != 0 ? vx::wb::kZoomWholeSheet : 3000, 0, 0);
    pages.push_back({p, canvases.back().get(), 0, 0});
  }
  ws.sim.SimRate = 100;
  vx::SimulationSwitchOn(ws);
  for (auto _ : state) {
    if (vx::SimulationTick(ws, pages) != vx::SimTickResult::Stepped)
      state.SkipWithError("the tick did not step");
    for (auto& c : canvases) c->takeDirty();
  }
  vx::SimulationSwitchOff(ws);
  state.counters["elements"] = plan.size.elements;
}
BENCHMARK(BM_TickOnTickCanvases)
    ->ArgNames({"scale10", "whole"})
    ->Args({10, 1})
    ->Args({25, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  vx::bench::BestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto report = [&](const char* whole, const char* what) {
    const double one = reporter.ms(std::string("BM_TickWithPainting/scale10:10/whole:") + whole);
    const double more = reporter.ms(std::string("BM_TickWithPainting/scale10:25/whole:") + whole);
    if (one < 0) return;
    std::printf("\n%s: tick with painting %.2f ms (goal at most 5 ms)", what, one);
    if (more >= 0 && one > 0)
      std::printf(", at 2.5x %.2f ms: %.2f times as long (goal linear, at most 3)", more,
                  more / one);
    std::printf("\n");
  };
  report("1", "ten windows showing whole sheets");
  report("0", "ten 800 x 600 windows at the first zoom step");
  const double one = reporter.ms("BM_TickOnTickCanvases/scale10:10/whole:1");
  const double more = reporter.ms("BM_TickOnTickCanvases/scale10:25/whole:1");
  if (one > 0 && more >= 0)
    std::printf(
        "\nthe tick alone on the ten tick canvases: %.2f ms, at 2.5x %.2f ms: %.2f times "
        "as long\n",
        one, more, more / one);
  return 0;
}
