// The simulation on screen: the switch, the page-1 window's clock, the
// clicks and the hovering on the pages while it runs, and the value-entry
// window. The clock's work is the core's SimulationTick; this class gives it
// the open pages' canvases and does the windows' part.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

#include "model/Simulation.h"

namespace vx {
struct Workspace;
}

namespace vx::wb {

class Frame;
class PageView;
class PageWindow;
class SerialLineWindow;
class SimulationValueWindow;

// One clock tick over the views of the open page windows: the core's tick on
// their simulation canvases, then each view repaints what changed against
// `levels` (the levels the windows show). `stop` is the windows' part of a
// stop after a fault.
SimTickResult TickPageViews(Workspace& ws, const std::vector<PageView*>& views,
                            LevelSnapshot& levels, const std::function<void()>& stop = {});
// Repaints, in each view, the objects whose levels differ from `levels`.
void RepaintChangedLevels(Workspace& ws, const std::vector<PageView*>& views,
                          LevelSnapshot& levels);

class SimulationRun : public QObject {
  Q_OBJECT
public:
  SimulationRun(Frame& main, Workspace& ws);
  ~SimulationRun() override;

  // The simulation button (SpeedButton21Click): on when down, off when up.
  // Returns whether the simulation runs afterwards.
  bool Switch(bool on);
  // Switching on needs the page-1 window, whose timer becomes the clock;
  // false (nothing done) without it.
  bool SwitchOn();
  void SwitchOff();
  bool running() const;

  // The clock (Timer1Timer of the page-1 window).
  void Tick();

  // A button pressed and the pointer moved on a page while it runs; x, y in
  // window sheet units (the scroll offset not added).
  void MouseDown(PageView& view, Qt::MouseButton button, int x, int y);
  void MouseMove(PageView& view, int x, int y);

  SimulationValueWindow* valueWindow() const { return value_; }
  // The line windows of the UARTs clicked in this run.
  std::vector<SerialLineWindow*> lineWindows() const;

signals:
  // The simulation went on or off (also when a fault stopped it): the
  // simulation buttons follow.
  void runningChanged(bool running);

protected:
  // Routes the mouse on every page view to MouseDown and MouseMove while it
  // runs.
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  // The windows' part of switching off: clock, menus, value window, repaint.
  void afterSwitchOff();
  void enableMenus(bool enabled);
  std::vector<PageView*> pageViews() const;

  Frame& main_;
  Workspace& ws_;
  SimulationValueWindow* value_ = nullptr;
  std::vector<QPointer<SerialLineWindow>> lines_;
  QPointer<PageWindow> clockWindow_;
  bool filtering_ = false;
  LevelSnapshot levels_;
};

}  // namespace vx::wb
