// The simulation's painting in a page window: a tick repaints only the places
// whose levels or value boxes changed, from a clean sheet, so that what a
// window shows after many ticks is what a full painting shows.
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>

#include "WbTestSupport.h"
#include "blocks/Blocks.h"
#include "blocks/Counter.h"
#include "blocks/Gate.h"
#include "blocks/Timer.h"
#include "model/Factory.h"
#include "model/Knoten.h"
#include "model/Simulation.h"
#include "model/Variables.h"
#include "model/Workspace.h"
#include "workbench/Session.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/pages/QtCanvas.h"
#include "workbench/pages/SimPaint.h"
#include "workbench/simulation/SimulationRun.h"
#include "support/StressPlan.h"

using namespace vx;
using namespace vx::wb;
using vx::wbtest::TempHome;

namespace {

// The regions the window's viewport was asked to paint.
class PaintLog : public QObject {
public:
  explicit PaintLog(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
  QRegion painted;
};

// A timer of one tick's half period drives a gate through a node; a gate far
// away sees no change; a counter counts the timer's pulses in its value box.
struct Bench {
  Bench() {
    RegisterBlockTypes(ws.factory);
    ws.seams.measure = &ScreenTextMeasure();
    timer = static_cast<TTimerBauteil*>(CreateBauteil(ws, TTimerBauteil::kKind, 100, 100));
    timer->HalfPeriod = 100;
    gate = static_cast<TGatter*>(CreateBauteil(ws, TGatter::kKind, 300, 100));
    far = static_cast<TGatter*>(CreateBauteil(ws, TGatter::kKind, 600, 400));
    node = static_cast<TKnoten*>(CreateBauteil(ws, kKindKnoten, 240, 120));
    node->Connect(&timer->Output);
    node->Connect(&gate->Inputs[0]);
    NameSignals(ws);
    RecalculateProject(ws, false);
    view = std::make_unique<PageView>(ws, session, 0);
    view->resize(900, 600);
    view->show();
    QTest::qWait(20);
  }
  void AddCounter() {
    counter = static_cast<TZaehler*>(CreateBauteil(ws, TZaehler::kKind, 300, 250));
    node->Connect(&counter->Clk);
    NameSignals(ws);
    RecalculateProject(ws, false);
  }
  void SwitchOn() {
    ws.sim.SimRate = 100;
    SimulationSwitchOn(ws);
    levels.Take(ws);
    view->invalidatePage();
    QApplication::processEvents();
  }
  // One tick and the paint events it asked for; returns what was painted.
  QRegion Tick() {
    PaintLog log(view->viewport());
    TickPageViews(ws, {view.get()}, levels);
    QApplication::processEvents();
    return log.painted;
  }
  // The device box an object covers in the window, at the last painting.
  QRect Box(const TBauteil& obj, int margin) const {
    int x1 = obj.AbsX - margin, y1 = obj.AbsY - margin;
    int x2 = obj.AbsX + obj.Width + margin, y2 = obj.AbsY + obj.Height + margin;
    view->LogicalToDevice(x1, y1);
    view->LogicalToDevice(x2, y2);
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
  }

  Workspace ws;
  TTimerBauteil* timer = nullptr;
  TGatter* gate = nullptr;
  TGatter* far = nullptr;
  TKnoten* node = nullptr;
  TZaehler* counter = nullptr;
  Session session;
  std::unique_ptr<PageView> view;
  LevelSnapshot levels;
};

}  // namespace

class SimPaintTest : public QObject {
  Q_OBJECT
private slots:
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void aTickWithoutAChangePaintsNothing();
  void aChangeRepaintsOnlyItsPlaces();
  void manyTicksLookAsAFullPainting();
  void aHiddenWindowPaintsWhenShownAgain();
  void aBusyPageLooksAsAFullPaintingAtEveryZoom_data();
  void aBusyPageLooksAsAFullPaintingAtEveryZoom();
  void textExtentsAreTheMeasuredOnesAcrossFontsAndManyTexts();

private:
  std::unique_ptr<TempHome> home_;
};

void SimPaintTest::aTickWithoutAChangePaintsNothing() {
  Bench b;
  b.timer->HalfPeriod = 60000;  // stays low
  b.SwitchOn();
  const QImage before = b.view->backingImage().copy();
  for (int i = 0; i < 3; ++i) QVERIFY(b.Tick().isEmpty());
  QCOMPARE(b.view->backingImage(), before);
  SimulationSwitchOff(b.ws);
}

void SimPaintTest::aChangeRepaintsOnlyItsPlaces() {
  Bench b;
  b.SwitchOn();
  const QRegion painted = b.Tick();
  QCOMPARE(int(b.timer->Output.GetState()), 1);
  QVERIFY(!painted.isEmpty());
  // The timer, the node's wires and the gate's input, and nothing far away.
  const QRegion near = QRegion(b.Box(*b.timer, 30)) + b.Box(*b.node, 80) + b.Box(*b.gate, 30);
  QVERIFY((painted - near).isEmpty());
  QVERIFY(!painted.intersects(b.Box(*b.far, 0)));
  QVERIFY(painted.boundingRect().width() * painted.boundingRect().height() <
          b.view->viewport()->width() * b.view->viewport()->height() / 4);
  SimulationSwitchOff(b.ws);
}

void SimPaintTest::manyTicksLookAsAFullPainting() {
  Bench b;
  b.AddCounter();
  b.SwitchOn();
  b.Tick();
  const QImage afterOne = b.view->backingImage().copy();
  // The timer toggles on every tick: after twenty more it is high again,
  // with every name and label drawn twenty times over.
  for (int i = 0; i < 20; ++i) b.Tick();
  QCOMPARE(int(b.timer->Output.GetState()), 1);
  const QImage afterMany = b.view->backingImage().copy();
  // Only the counter's value box shows something else.
  const QRect box = b.Box(*b.counter, 60);
  QImage oneOutside = afterOne, manyOutside = afterMany;
  for (QImage* img : {&oneOutside, &manyOutside}) {
    QPainter p(img);
    p.fillRect(box, Qt::black);
  }
  QCOMPARE(manyOutside, oneOutside);
  QVERIFY(afterMany != afterOne);  // the count went on
  // A full painting in the same state (value box included) is the same.
  b.view->renderPage();
  QCOMPARE(b.view->backingImage(), afterMany);
  SimulationSwitchOff(b.ws);
}

void SimPaintTest::aHiddenWindowPaintsWhenShownAgain() {
  Bench b;
  b.SwitchOn();
  b.view->hide();
  b.Tick();
  b.Tick();
  b.Tick();
  QCOMPARE(int(b.timer->Output.GetState()), 1);
  b.view->show();
  QApplication::processEvents();
  const QImage shown = b.view->backingImage().copy();
  b.view->renderPage();
  QCOMPARE(shown, b.view->backingImage());
  SimulationSwitchOff(b.ws);
}

void SimPaintTest::aBusyPageLooksAsAFullPaintingAtEveryZoom_data() {
  QTest::addColumn<int>("zoom");
  QTest::addColumn<int>("scroll");
  QTest::newRow("one to one") << 3000 << 0;
  QTest::newRow("zoomed in, scrolled") << 1500 << 200;
  QTest::newRow("whole sheet") << kZoomWholeSheet << 0;
}

void SimPaintTest::aBusyPageLooksAsAFullPaintingAtEveryZoom() {
  // Timers toggling many nets of sloped wires through junction nodes, names
  // and flip-flops: most tiles change on most ticks.
  QFETCH(int, zoom);
  QFETCH(int, scroll);
  Workspace ws;
  ws.seams.measure = &ScreenTextMeasure();
  vx::test::BuildStressPlan(ws, 0.15);
  Session session;
  PageView view(ws, session, 0);
  view.resize(640, 480);
  view.SetZoom(zoom);
  view.show();
  QTest::qWait(20);
  view.horizontalScrollBar()->setValue(scroll);
  view.verticalScrollBar()->setValue(scroll);
  ws.sim.SimRate = 100;
  SimulationSwitchOn(ws);
  LevelSnapshot levels;
  levels.Take(ws);
  view.invalidatePage();
  QApplication::processEvents();
  int painted = 0;
  for (int i = 0; i < 25; ++i) {
    PaintLog log(view.viewport());
    TickPageViews(ws, {&view}, levels);
    QApplication::processEvents();
    painted += log.painted.isEmpty() ? 0 : 1;
  }
  QVERIFY(painted > 10);
  const QImage ticked = view.backingImage().copy();
  view.renderPage();
  QCOMPARE(ticked, view.backingImage());
  SimulationSwitchOff(ws);
}

// The tick's canvas keeps the extents it measured (elements measure their
// names on every step): what it answers is what a window's canvas measures,
// for every font, however many texts went by.
void SimPaintTest::textExtentsAreTheMeasuredOnesAcrossFontsAndManyTexts() {
  struct Font {
    const char* name;
    int size;
    bool points;
    std::uint8_t style;
  };
  const Font fonts[] = {{"ARIAL", 14, false, 0},
                        {"ARIAL", 22, false, 0},
                        {"COURIER NEW", 10, true, 0},
                        {"ARIAL", 14, false, 1}};
  SimTickCanvas tick;
  QtCanvas plain(nullptr);
  const auto use = [&](const Font& f) {
    for (Canvas* c : {static_cast<Canvas*>(&tick), static_cast<Canvas*>(&plain)}) {
      if (f.points)
        c->setFontPoints(f.name, f.size);
      else
        c->setFont(f.name, f.size);
      c->setFontStyle(f.style);
    }
  };
  const auto same = [&](const std::string& text) {
    const TextSize a = tick.textExtent(text);
    const TextSize b = plain.textExtent(text);
    return a.cx == b.cx && a.cy == b.cy;
  };
  // More texts than the cache keeps, the other fonts now and then between.
  const int kTexts = 34000;
  for (int i = 0; i < kTexts; ++i) {
    use(fonts[0]);
    const std::string text = "S" + std::to_string(i) + ".0";
    QVERIFY2(same(text), text.c_str());
    if (i % 500 == 0)
      for (const Font& f : fonts) {
        use(f);
        QVERIFY2(same(text), text.c_str());
        QVERIFY(same("WWW.1"));
        QVERIFY(same(""));
      }
  }
  // The first ones again, long gone from the cache.
  use(fonts[0]);
  for (int i = 0; i < 200; ++i) QVERIFY(same("S" + std::to_string(i) + ".0"));

  // Any tick canvas in a font measures alike: one key per font.
  SimTickCanvas other;
  std::vector<std::uint64_t> keys;
  for (const Font& f : fonts) {
    use(f);
    if (f.points)
      other.setFontPoints(f.name, f.size);
    else
      other.setFont(f.name, f.size);
    other.setFontStyle(f.style);
    QVERIFY(tick.extentKey() != 0);
    QCOMPARE(other.extentKey(), tick.extentKey());
    QVERIFY(std::find(keys.begin(), keys.end(), tick.extentKey()) == keys.end());
    keys.push_back(tick.extentKey());
    // A window's canvas promises the same: its key is a tick canvas's for
    // the font by height (points it turns into a height: another key),
    // and two fonts never share one.
    QVERIFY(plain.extentKey() != 0);
    if (!f.points) QCOMPARE(plain.extentKey(), tick.extentKey());
    for (std::size_t k = 0; k + 1 < keys.size(); ++k) QVERIFY(plain.extentKey() != keys[k]);
  }
}

QTEST_MAIN(SimPaintTest)
#include "simpaint_test.moc"
