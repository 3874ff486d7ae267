#include "workbench/simulation/SimulationRun.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <array>
#include <functional>
#include <vector>

#include "blocks/Uart.h"
#include "model/Bauteil.h"
#include "model/Factory.h"
#include "model/Simulation.h"
#include "model/Workspace.h"
#include "workbench/Frame.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/simulation/SerialLineWindow.h"
#include "workbench/simulation/SimulationValueWindow.h"
#include "workbench/Session.h"
#include "workbench/WbKit.h"

namespace vx::wb {

namespace {

// The menus a running simulation disables: File, Edit, Settings, Tools.
const char* const kBlockedMenus[] = {"Datei", "Bearbeiten1", "Einstellungen1", "Tools1"};

// The devices with a 10-bit converter.
bool TenBitConverter(int type) {
  const DeviceInfo* info = DeviceInfoFor(type);
  return info && info->AdcBits == 10;
}

}  // namespace

void RepaintChangedLevels(Workspace& ws, const std::vector<PageView*>& views,
                          LevelSnapshot& levels) {
  std::array<std::vector<TBauteil*>, kPageCount> byPage;
  for (TBauteil* obj : levels.Changed(ws))
    if (obj->Page < byPage.size()) byPage[obj->Page].push_back(obj);
  for (PageView* v : views)
    if (v->Page() >= 0 && v->Page() < kPageCount)
      v->repaintChanged(byPage[static_cast<std::size_t>(v->Page())]);
}

SimTickResult TickPageViews(Workspace& ws, const std::vector<PageView*>& views,
                            LevelSnapshot& levels, const std::function<void()>& stop) {
  std::vector<SimPage> pages;
  pages.reserve(views.size());
  for (PageView* v : views) {
    Canvas& c = v->simCanvas();
    pages.push_back({v->Page(), &c, -v->ScrollX(), -v->ScrollY()});
  }
  // An element's message in mid-tick comes after the windows show the tick
  // so far, as if each element had painted its own step.
  const auto showSoFar = [&] {
    RepaintChangedLevels(ws, views, levels);
    for (PageView* v : views) v->viewport()->repaint();
  };
  const SimTickResult r = SimulationTick(ws, pages, stop, showSoFar);
  // A stop has repainted every page already.
  if (r == SimTickResult::Stepped) RepaintChangedLevels(ws, views, levels);
  return r;
}

SimulationRun::SimulationRun(Frame& main, Workspace& ws)
    : QObject(main.widget()), main_(main), ws_(ws) {
  setObjectName("SimulationRun");
  value_ = new SimulationValueWindow(ws.Language, main.widget());
  value_->hide();
}

SimulationRun::~SimulationRun() {
  if (filtering_) qApp->removeEventFilter(this);
}

bool SimulationRun::running() const { return ws_.sim.SimulationRunning; }

bool SimulationRun::Switch(bool on) {
  if (on && !running()) SwitchOn();
  if (!on && running()) SwitchOff();
  return running();
}

bool SimulationRun::SwitchOn() {
  if (running()) return true;
  // The simulation binds to the variable lists a running translation is
  // rebuilding.
  if (ws_.doc.Translating) return false;
  PageWindow* page1 = main_.pageWindow(0);
  if (!page1) return false;
  enableMenus(false);
  SimulationSwitchOn(ws_);
  levels_.Take(ws_);
  clockWindow_ = page1;
  page1->Timer1->setInterval(ws_.sim.SimRate);
  connect(page1->Timer1, &QTimer::timeout, this, &SimulationRun::Tick, Qt::UniqueConnection);
  page1->Timer1->start();
  if (!filtering_) {
    qApp->installEventFilter(this);
    filtering_ = true;
  }
  main_.RefreshAllPages();
  emit runningChanged(true);
  return true;
}

void SimulationRun::SwitchOff() {
  if (!running()) return;
  if (clockWindow_) clockWindow_->Timer1->stop();
  SimulationSwitchOff(ws_);
  afterSwitchOff();
}

void SimulationRun::afterSwitchOff() {
  if (clockWindow_) {
    clockWindow_->Timer1->stop();
    disconnect(clockWindow_->Timer1, &QTimer::timeout, this, &SimulationRun::Tick);
  }
  clockWindow_ = nullptr;
  if (filtering_) {
    qApp->removeEventFilter(this);
    filtering_ = false;
  }
  enableMenus(true);
  for (const QPointer<SerialLineWindow>& w : lines_)
    if (w) w->close();
  lines_.clear();
  value_->hide();
  value_->SetTarget(nullptr, 0, false, 255);
  main_.RefreshAllPages();
  emit runningChanged(false);
}

void SimulationRun::enableMenus(bool enabled) {
  for (const char* name : kBlockedMenus)
    if (QMenu* m = main_.widget()->findChild<QMenu*>(QString::fromLatin1(name)))
      m->menuAction()->setEnabled(enabled);
}

void SimulationRun::Tick() {
  if (!running()) return;
  const auto stop = [this] { afterSwitchOff(); };
  // A hold or a fault needs no canvas: the message then shows with no
  // painting under way.
  if (ws_.sim.SimulationHold || ws_.sim.SimulationError) {
    SimulationTick(ws_, {}, stop);
    return;
  }
  TickPageViews(ws_, pageViews(), levels_, stop);
}

std::vector<PageView*> SimulationRun::pageViews() const {
  std::vector<PageView*> views;
  for (int p = 0; p <= 9; ++p)
    if (PageWindow* w = main_.pageWindow(p)) views.push_back(w->view());
  return views;
}

void SimulationRun::MouseDown(PageView& view, Qt::MouseButton button, int x, int y) {
  if (!running()) return;
  TBauteil* obj = view.BauteilFind(x, y);
  if (!obj) {
    if (button == Qt::RightButton) view.CenterViewAt(RoundToGrid(x), RoundToGrid(y));
    return;
  }
  const int dx = -view.ScrollX();
  const int dy = -view.ScrollY();
  // The windows repaint what the click changed, from a clean sheet.
  NullCanvas none;
  if (TAnschluss* con = obj->FindAnschluss(x, y)) {
    con->SetState(none, dx, dy, static_cast<std::uint8_t>(con->Selected ^ 1));
  } else if (obj->Kind == kKindKnoten) {
    obj->SetState(none, dx, dy, static_cast<std::uint8_t>(obj->Selected ^ 1));
  } else if (auto* uart = dynamic_cast<TUart*>(obj)) {
    // The UART's line: what the program sends, and bytes to send it.
    for (const QPointer<SerialLineWindow>& w : lines_)
      if (w && w->uart() == uart) {
        w->show();
        w->raise();
        return;
      }
    auto* w = new SerialLineWindow(ws_, *uart, main_.widget());
    int px = obj->AbsX, py = obj->AbsY + obj->Height;
    view.LogicalToDevice(px, py);
    w->move(view.viewport()->mapToGlobal(QPoint(px, py)));
    lines_.push_back(w);
    w->show();
    return;
  } else {
    return;
  }
  RepaintChangedLevels(ws_, pageViews(), levels_);
}

std::vector<SerialLineWindow*> SimulationRun::lineWindows() const {
  std::vector<SerialLineWindow*> out;
  for (const QPointer<SerialLineWindow>& w : lines_)
    if (w) out.push_back(w);
  return out;
}

void SimulationRun::MouseMove(PageView& view, int x, int y) {
  if (!running()) return;
  main_.session().CurrentTool = 0;
  TBauteil* obj = view.BauteilFind(x, y);
  bool wide = false;
  // Only the types whose value may be entered have a cell.
  std::int32_t* target = obj ? obj->SimValueCell(wide) : nullptr;
  if (!target) {
    value_->hide();
    value_->SetTarget(nullptr, 0, false, 255);
    return;
  }
  int maximum = wide ? 0x7FFF : 255;
  const bool unscaled = wide && ReadsAnalogChannel(FactsOf(*obj), obj->Name);
  if (unscaled) maximum = TenBitConverter(ws_.doc.Settings.ProcessorType) ? 1023 : 255;
  value_->SetTarget(target, wide ? 1 : 0, unscaled, maximum);
  // At the element on screen: its sheet position taken as pixels would put
  // the window elsewhere on a zoomed page.
  int px = obj->AbsX, py = obj->AbsY;
  view.LogicalToDevice(px, py);
  value_->move(view.viewport()->mapToGlobal(QPoint(px, py)));
  value_->ApplyLanguage(ws_.Language);
  value_->show();
}

bool SimulationRun::eventFilter(QObject* watched, QEvent* e) {
  if (!running()) return false;
  const QEvent::Type t = e->type();
  if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove) return false;
  auto* viewport = qobject_cast<QWidget*>(watched);
  if (!viewport) return false;
  auto* view = qobject_cast<PageView*>(viewport->parentWidget());
  if (!view || view->viewport() != viewport) return false;
  const auto* me = static_cast<QMouseEvent*>(e);
  int x = me->position().toPoint().x();
  int y = me->position().toPoint().y();
  view->DeviceToLogical(x, y);
  if (t == QEvent::MouseButtonPress)
    MouseDown(*view, me->button(), x, y);
  else
    MouseMove(*view, x, y);
  // The page still follows the pointer (its page and cursor point); its
  // editing is blocked while the simulation runs.
  return false;
}

}  // namespace vx::wb
