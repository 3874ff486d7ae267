// The simulation on screen: the switch with its menus and clock, the ticks
// driving a timer and colouring its wire, the stop after a fault, clicks on
// connectors, the value-entry window, and the timer's property form.
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "WbTestSupport.h"
#include "blocks/Blocks.h"
#include "blocks/Counter.h"
#include "blocks/Gate.h"
#include "blocks/PulseInput.h"
#include "blocks/Table.h"
#include "blocks/TableCall.h"
#include "blocks/Timer.h"
#include "blocks/Uart.h"
#include "model/Factory.h"
#include "model/Knoten.h"
#include "model/Messages.h"
#include "model/Variables.h"
#include "model/Workspace.h"
#include "workbench/frame/MainWindow.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/pages/QtCanvas.h"
#include "workbench/QtSeams.h"
#include "workbench/simulation/SimulationRun.h"
#include "workbench/simulation/SerialLineWindow.h"
#include "workbench/simulation/SimulationValueWindow.h"
#include "workbench/forms/logic/TimerDialog.h"
#include "workbench/forms/ElementDialogs.h"

using namespace vx;
using namespace vx::wb;
using vx::wbtest::ModalScript;
using vx::wbtest::ScriptedSink;
using vx::wbtest::TempHome;

namespace {

// These unusual colours are installed by Shell as the simulation's high and low colours, so
// CountColour finds only pixels drawn in a signal level.
constexpr Color kHigh = 0x12AB34;
constexpr Color kLow = 0x5634CD;

// A data value as the value-entry window sees it (its element type comes
// later): kind 8, a 16-bit or 8-bit simulated value.
class DataStand : public TBauteil {
public:
  // The 60×40 box makes the pointer offsets of +20,+20 used by the tests land inside the element.
  DataStand(Workspace& ws, int x, int y, const std::string& name, bool wide) : wide_(wide) {
    Init(ws, x, y);
    Kind = 8;
    Name = name;
    Width = 60;
    Height = 40;
  }
  void Draw(Canvas& c, int dx, int dy) override {
    // The absolute position is stored while drawing, and the tests read it to work out which
    // pixels to click or hover.
    AbsX = dx;
    AbsY = dy;
    AbsolutePosition(AbsX, AbsY);
    c.rectangle(AbsX, AbsY, AbsX + Width, AbsY + Height);
  }
  // The width is reported through the out-parameter. An unbound value returns null, which the
  // value window treats as nothing to show.
  std::int32_t* SimValueCell(bool& wide) override {
    wide = wide_;
    return bound ? &value : nullptr;
  }
  std::int32_t value = 0;
  bool bound = true;

private:
  bool wide_;
};

// An element that meets a fault or holds the clock when told.
class Faulty : public TBauteil {
public:
  // It is placed far from the other test elements, so it never lies under a click.
  explicit Faulty(Workspace& ws) {
    Init(ws, 500, 500);
    Kind = 3;
    Name = "F";
  }
  void Draw(Canvas&, int, int) override {}
  // Every call is counted. With fault set it raises SimulationError, which the run acts on at a
  // later tick.
  void SimStep(Canvas&, int, int) override {
    ++steps;
    if (fault) ws().sim.SimulationError = true;
  }
  bool fault = false;
  int steps = 0;
};

// An element that shows a message in its step once a byte variable reaches
// a value.
class Speaker : public TBauteil {
public:
  Speaker(Workspace& ws, std::string watched, std::int32_t at)
      : watched_(std::move(watched)), at_(at) {
    Init(ws, 500, 500);
    Kind = 3;
    Name = "SP";
  }
  void Draw(Canvas&, int, int) override {}
  // The cell is looked up when the run starts, so each step reads the live variable.
  void SimStart() override { cell_ = FindLastByteVar(ws(), watched_); }
  void SimStep(Canvas&, int, int) override {
    // spoken_ limits the message to one, even if the value stays at `at`.
    if (cell_ && *cell_ == at_ && !spoken_) {
      spoken_ = true;
      ShowError(ws(), msg::InvalidValue, kMsgError, Name, std::to_string(at_));
    }
  }

private:
  std::string watched_;
  std::int32_t at_;
  std::int32_t* cell_ = nullptr;
  bool spoken_ = false;
};

// Records each message and runs `at` the moment it reaches the user.
class MomentSink : public MessageSink {
public:
  // Running `at` from inside showMessage lets a test inspect the window and variables while the
  // tick that raised the message is still under way.
  int showMessage(const std::string&, const std::string& text, int) override {
    texts.push_back(text);
    if (at) at();
    return 0;
  }
  std::function<void()> at;
  std::vector<std::string> texts;
};

struct Shell {
  // A fresh workspace gets the block types registered and its messages sent to the scripted sink.
  // The constructor then waits until the main window is shown and closes every other visible
  // top-level window except the value window. Last, it installs the two test colours.
  Shell() {
    RegisterBlockTypes(ws.factory);
    ws.seams.messages = &sink;
    main = std::make_unique<MainWindow>(ws, wb);
    sim = main->simulation();
    main->show();
    QTRY_VERIFY(main->shown());
    QTest::qWait(30);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != main.get() && w->isVisible() && w != sim->valueWindow()) w->close();
    ws.display.SimColorHigh = kHigh;
    ws.display.SimColorLow = kLow;
  }
  // The result is null until ShowPage(0) has created the page-1 window.
  PageView* view() const { return main->pageWindow(0)->view(); }
  // The viewport pixel of a point in window sheet units, after a paint.
  QPoint Pixel(int x, int y) const {
    // LogicalToDevice converts x and y in place, so the copies taken by value come back as
    // viewport pixels.
    view()->LogicalToDevice(x, y);
    return {x, y};
  }
  // A press followed by a release at the same point makes one click.
  void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mousePress(view()->viewport(), b, Qt::NoModifier, p);
    QTest::mouseRelease(view()->viewport(), b, Qt::NoModifier, p);
  }
  // The move has no buttons held, as a hover. sendEvent delivers it synchronously, so checks made
  // right after see its effect.
  void Move(QPoint p) {
    QMouseEvent e(QEvent::MouseMove, p, view()->viewport()->mapToGlobal(p), Qt::NoButton,
                  Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view()->viewport(), &e);
  }
  // Only exact RGB matches in the backing image are counted, which is why kHigh and kLow are
  // colours nothing else on the page uses.
  int CountColour(Color c) const {
    const QImage& img = view()->backingImage();
    const QRgb want = ToQColor(c).rgb();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) == want) ++n;
    return n;
  }

  Workspace ws;
  WorkbenchSettings wb;
  ScriptedSink sink;
  std::unique_ptr<MainWindow> main;
  SimulationRun* sim = nullptr;
};

// A menu counts as enabled only when it exists and its menu action is enabled, so a missing menu
// reads as disabled.
bool MenuEnabled(MainWindow& m, const char* name) {
  QMenu* menu = m.findChild<QMenu*>(name);
  return menu && menu->menuAction()->isEnabled();
}

}  // namespace

class SimulationTest : public QObject {
  Q_OBJECT
private slots:
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void switchingOnNeedsThePageOneWindow();
  void switchingBlocksMenusRunsTheClockAndSwapsColours();
  void clockDrivesATimerAndColoursItsWire();
  void aFaultStopsAtTheNextTickWithMessage41();
  void aMessageInMidTickShowsTheTickSoFar_data();
  void aMessageInMidTickShowsTheTickSoFar();
  void holdingSkipsTicks();
  void clicksToggleConnectorsAndNodes();
  void clickOnAUartOpensItsLine();
  void hoveringOverADataValueShowsTheValueWindow();
  void valueWindowEntries();
  void hoveringOverAPulseInputEntersItsLength();
  void timerFormCaptions_data();
  void timerFormCaptions();
  void timerEditThroughTheForm();

private:
  std::unique_ptr<TempHome> home_;
};

// Before any page-1 window exists, switching on is refused: the state, the signal and the menus
// are all unchanged. In every case here, Switch returns the running state left afterwards.
void SimulationTest::switchingOnNeedsThePageOneWindow() {
  Shell s;
  QVERIFY(!s.main->pageWindow(0));
  QSignalSpy spy(s.sim, &SimulationRun::runningChanged);
  QVERIFY(!s.sim->Switch(true));
  QVERIFY(!s.ws.sim.SimulationRunning);
  QCOMPARE(spy.count(), 0);
  QVERIFY(MenuEnabled(*s.main, "Datei"));
  s.main->ShowPage(0);
  QVERIFY(s.sim->Switch(true));
  QVERIFY(s.ws.sim.SimulationRunning);
  QCOMPARE(spy.count(), 1);
  QVERIFY(!s.sim->Switch(false));
}

void SimulationTest::switchingBlocksMenusRunsTheClockAndSwapsColours() {
  Shell s;
  s.main->ShowPage(0);
  // SimRate becomes the interval of the page window's clock in milliseconds.
  s.ws.sim.SimRate = 40;
  const Color line = s.ws.display.LineColor;
  const Color selected = s.ws.display.ObjectSelectedBorderColor;
  QSignalSpy spy(s.sim, &SimulationRun::runningChanged);
  QVERIFY(s.sim->SwitchOn());
  QTimer* clock = s.main->pageWindow(0)->Timer1;
  QVERIFY(clock->isActive());
  QCOMPARE(clock->interval(), 40);
  // Only menus that exist are checked, and "Fenster" stays enabled throughout the run.
  for (const char* name : {"Datei", "Bearbeiten1", "Einstellungen1", "Tools1"})
    if (s.main->findChild<QMenu*>(name)) QVERIFY2(!MenuEnabled(*s.main, name), name);
  QVERIFY(MenuEnabled(*s.main, "Fenster"));
  // While the run is on, the line colour takes the low colour and the selected-border colour takes
  // the high colour. SwitchOff puts both back.
  QCOMPARE(s.ws.display.LineColor, kLow);
  QCOMPARE(s.ws.display.ObjectSelectedBorderColor, kHigh);
  // Closing is refused while it runs.
  QVERIFY(!s.main->pageWindow(0)->close());
  QVERIFY(!s.main->close());

  s.sim->SwitchOff();
  QVERIFY(!clock->isActive());
  QVERIFY(!s.ws.sim.SimulationRunning);
  for (const char* name : {"Datei", "Bearbeiten1", "Einstellungen1", "Tools1"})
    if (s.main->findChild<QMenu*>(name)) QVERIFY2(MenuEnabled(*s.main, name), name);
  QCOMPARE(s.ws.display.LineColor, line);
  QCOMPARE(s.ws.display.ObjectSelectedBorderColor, selected);
  // runningChanged carries the new state: true when switched on and false when switched off.
  QCOMPARE(spy.count(), 2);
  QCOMPARE(spy.at(0).at(0).toBool(), true);
  QCOMPARE(spy.at(1).at(0).toBool(), false);
}

void SimulationTest::clockDrivesATimerAndColoursItsWire() {
  Shell s;
  s.main->ShowPage(0);
  // With SimRate 30, two ticks make 60 ms, so the output stays 0 after the first tick and flips on
  // the second.
  auto* timer = static_cast<TTimerBauteil*>(CreateBauteil(s.ws, TTimerBauteil::kKind, 100, 100));
  timer->HalfPeriod = 60;
  auto* gate = static_cast<TGatter*>(CreateBauteil(s.ws, TGatter::kKind, 300, 100));
  // The node joins the timer's output to the gate's first input. The signals are named and the
  // project recalculated before switching on.
  auto* node = static_cast<TKnoten*>(CreateBauteil(s.ws, kKindKnoten, 240, 120));
  node->Connect(&timer->Output);
  node->Connect(&gate->Inputs[0]);
  NameSignals(s.ws);
  RecalculateProject(s.ws, false);
  s.ws.sim.SimRate = 30;
  QVERIFY(s.sim->SwitchOn());
  s.view()->renderPage();
  // Before any tick the wire is drawn in the low colour only.
  QCOMPARE(s.CountColour(kHigh), 0);
  QVERIFY(s.CountColour(kLow) > 0);
  s.sim->Tick();
  QCOMPARE(int(timer->Output.GetState()), 0);
  s.sim->Tick();  // 60 ms
  QCOMPARE(int(timer->Output.GetState()), 1);
  // The node's Selected flag mirrors the level of the net it joins.
  QCOMPARE(int(node->Selected), 1);
  QCOMPARE(int(gate->Inputs[0].GetState()), 1);
  // Drawn at once in the level colour, without a repaint of the page.
  QVERIFY(s.CountColour(kHigh) > 20);
  // The page-1 window's timer ticks on its own.
  QTRY_COMPARE_WITH_TIMEOUT(int(timer->Output.GetState()), 0, 2000);
  s.sim->SwitchOff();
  s.view()->renderPage();
  QCOMPARE(s.CountColour(kHigh), 0);
  // Switching off clears the node's level and leaves no high-coloured pixels.
  QCOMPARE(int(node->Selected), 0);
}

void SimulationTest::aFaultStopsAtTheNextTickWithMessage41() {
  Shell s;
  s.main->ShowPage(0);
  auto f = std::make_unique<Faulty>(s.ws);
  Faulty* faulty = f.get();
  // The element goes straight into Bauteile, without CreateBauteil.
  s.ws.doc.Bauteile.append(std::move(f));
  QVERIFY(s.sim->SwitchOn());
  // The spy is created after switching on, so it sees only the stop.
  QSignalSpy spy(s.sim, &SimulationRun::runningChanged);
  faulty->fault = true;
  s.sim->Tick();
  // One tick steps the element twice here. The fault raised during the tick does not stop it yet.
  QCOMPARE(faulty->steps, 2);
  QVERIFY(s.ws.sim.SimulationRunning);
  // The next tick acts on the fault before stepping anything. It stops the run with one message
  // containing "41 :", halts Timer1, re-enables the menus and emits a single false signal.
  s.sim->Tick();
  QCOMPARE(faulty->steps, 2);
  QVERIFY(!s.ws.sim.SimulationRunning);
  QCOMPARE(s.sink.shown.size(), std::size_t(1));
  QVERIFY(QString::fromLatin1(s.sink.shown[0].c_str()).contains("41 :"));
  QVERIFY(!s.main->pageWindow(0)->Timer1->isActive());
  QVERIFY(MenuEnabled(*s.main, "Datei"));
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy.at(0).at(0).toBool(), false);
}

void SimulationTest::aMessageInMidTickShowsTheTickSoFar_data() {
  QTest::addColumn<bool>("lookup");
  QTest::newRow("lookup past its table") << true;
  QTest::newRow("another element's step message") << false;
}

// A timer clocks the counter ZR1; a lookup of the 8-entry table SQ at ZR1, or
// another element watching ZR1, speaks up in the step after ZR1's. The window
// shows then what the tick has computed so far: the counter's new value, as a
// whole painting of the page shows it, not the previous tick's.
void SimulationTest::aMessageInMidTickShowsTheTickSoFar() {
  QFETCH(bool, lookup);
  Shell s;
  s.main->ShowPage(0);
  auto* timer = static_cast<TTimerBauteil*>(CreateBauteil(s.ws, TTimerBauteil::kKind, 100, 100));
  // With HalfPeriod equal to SimRate, each tick flips the timer output that clocks the counter.
  timer->HalfPeriod = 500;
  auto* counter = static_cast<TZaehler*>(CreateBauteil(s.ws, TZaehler::kKind, 300, 100));
  auto* node = static_cast<TKnoten*>(CreateBauteil(s.ws, kKindKnoten, 240, 120));
  node->Connect(&timer->Output);
  node->Connect(&counter->Clk);
  std::int32_t speaksAt = 3;
  if (lookup) {
    auto* table = static_cast<TTabelle*>(CreateBauteil(s.ws, TTabelle::kKind, 100, 300));
    table->SetName("SQ");
    // The table has 8 entries, so index 8 is the first out of range; a lookup at the counter's
    // value speaks when ZR1 reaches 8.
    table->Length = 8;
    auto* call = static_cast<TCall*>(CreateBauteil(s.ws, TCall::kKind, 300, 300));
    call->SetName("SQ");
    call->In.Name = counter->Name;
    call->Out.Name = "VAL";
    speaksAt = 8;
  } else {
    s.ws.doc.Bauteile.append(std::make_unique<Speaker>(s.ws, counter->Name, speaksAt));
  }
  NameSignals(s.ws);
  RecalculateProject(s.ws, false);
  s.ws.sim.SimRate = 500;
  MomentSink moment;
  // Shell's sink is replaced, so `at` fires at the moment the message is shown.
  s.ws.seams.messages = &moment;
  QVERIFY(s.sim->SwitchOn());
  // Once Timer1 is stopped, only the test's own Tick calls advance the simulation.
  s.main->pageWindow(0)->Timer1->stop();  // the test ticks
  QCOMPARE(moment.texts.size(), std::size_t(0));
  const std::int32_t* count = FindLastByteVar(s.ws, counter->Name);
  QVERIFY(count);
  auto window = [&s] { return s.view()->viewport()->grab().toImage(); };
  QImage before, shown, whole;
  std::int32_t countShown = -1;
  // At the message, the hook records the counter and grabs the window as shown. It then forces a
  // full repaint and grabs again, so the two images can be compared.
  moment.at = [&] {
    countShown = *count;
    shown = window();
    s.view()->invalidatePage();
    whole = window();
  };
  // `before` holds the window just ahead of each tick. The loop ends at the first message or after
  // 40 ticks.
  for (int i = 0; i < 40 && moment.texts.empty(); ++i) {
    before = window();
    s.sim->Tick();
  }
  QCOMPARE(moment.texts.size(), std::size_t(1));
  // The expected text depends on which element speaks: the table call or the Speaker's
  // InvalidValue message.
  QVERIFY2(QString::fromLatin1(moment.texts[0].c_str()).contains(lookup ? "45 :" : "21 :"),
           moment.texts[0].c_str());
  QCOMPARE(countShown, speaksAt);
  // The shown image differs from the one before the tick, and it equals a full repaint, so the
  // counter's new value is already on screen.
  QVERIFY(shown != before);
  QVERIFY(shown == whole);
  s.sim->SwitchOff();
}

void SimulationTest::holdingSkipsTicks() {
  Shell s;
  s.main->ShowPage(0);
  auto f = std::make_unique<Faulty>(s.ws);
  Faulty* faulty = f.get();
  s.ws.doc.Bauteile.append(std::move(f));
  QVERIFY(s.sim->SwitchOn());
  // While SimulationHold is set, a tick steps nothing. Once it is cleared, a tick steps the
  // element twice again.
  s.ws.sim.SimulationHold = true;
  s.sim->Tick();
  QCOMPARE(faulty->steps, 0);
  s.ws.sim.SimulationHold = false;
  s.sim->Tick();
  QCOMPARE(faulty->steps, 2);
  s.sim->SwitchOff();
}

void SimulationTest::clicksToggleConnectorsAndNodes() {
  Shell s;
  s.main->ShowPage(0);
  auto* a = static_cast<TGatter*>(CreateBauteil(s.ws, TGatter::kKind, 100, 100));
  auto* b = static_cast<TGatter*>(CreateBauteil(s.ws, TGatter::kKind, 300, 100));
  auto* inv = static_cast<TGatter*>(CreateBauteil(s.ws, TGatter::kKind, 100, 300));
  inv->SetInputCount(1);  // an inverted output
  auto* node = static_cast<TKnoten*>(CreateBauteil(s.ws, kKindKnoten, 240, 120));
  node->Connect(&a->Output);
  node->Connect(&b->Inputs[0]);
  NameSignals(s.ws);
  RecalculateProject(s.ws, false);
  QVERIFY(s.sim->SwitchOn());
  s.view()->renderPage();
  // After switching on, the inverted output starts at 1.
  QCOMPARE(int(inv->Output.Selected), 1);  // the program's port set-up: 1

  // An input: only what it sees changes.
  s.Press(s.Pixel(a->Inputs[1].AbsX - 5, a->Inputs[1].AbsY));
  QCOMPARE(int(a->Inputs[1].Selected), 1);
  s.Press(s.Pixel(a->Inputs[1].AbsX - 5, a->Inputs[1].AbsY), Qt::RightButton);
  QCOMPARE(int(a->Inputs[1].Selected), 0);
  // A plain output: its net follows.
  s.Press(s.Pixel(a->Output.AbsX + 5, a->Output.AbsY));
  QCOMPARE(int(a->Output.Selected), 1);
  QCOMPARE(int(node->Selected), 1);
  QCOMPARE(int(b->Inputs[0].Selected), 1);
  // An inverted output keeps its level.
  s.Press(s.Pixel(inv->Output.AbsX + 5, inv->Output.AbsY));
  QCOMPARE(int(inv->Output.Selected), 1);
  // A node: the net follows it.
  s.Press(s.Pixel(node->AbsX + 5, node->AbsY + 5));
  QCOMPARE(int(node->Selected), 0);
  QCOMPARE(int(b->Inputs[0].Selected), 0);
  // Nothing was edited.
  QCOMPARE(s.ws.doc.Bauteile.size(), std::size_t(4));
  s.sim->SwitchOff();
}

// A click on a UART while the simulation runs opens its line window once;
// switching off closes it.
void SimulationTest::clickOnAUartOpensItsLine() {
  Shell s;
  s.main->ShowPage(0);
  s.ws.doc.Settings.ProcessorType = 19;
  auto* uart = static_cast<TUart*>(CreateBauteil(s.ws, TUart::kKind, 100, 100));
  RecalculateProject(s.ws, false);
  QVERIFY(s.sim->SwitchOn());
  s.view()->renderPage();
  const QPoint inside = s.Pixel(uart->AbsX + 20, uart->AbsY + 20);
  // The second click on the same UART finds its window already open and adds no second one.
  s.Press(inside);
  s.Press(inside);
  QCOMPARE(s.sim->lineWindows().size(), std::size_t(1));
  QPointer<SerialLineWindow> w = s.sim->lineWindows().front();
  QVERIFY(w->isVisible());
  QCOMPARE(w->uart(), uart);
  s.sim->SwitchOff();
  // SwitchOff leaves the window for deferred deletion. Running those posted events deletes it,
  // which turns the QPointer null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!w);
  QVERIFY(s.sim->lineWindows().empty());
}

void SimulationTest::hoveringOverADataValueShowsTheValueWindow() {
  Shell s;
  s.main->ShowPage(0);
  s.ws.doc.Settings.ProcessorType = 22;
  auto adc = std::make_unique<DataStand>(s.ws, 100, 100, "ADC0", true);
  auto temp = std::make_unique<DataStand>(s.ws, 100, 200, "TEMP", true);
  auto small = std::make_unique<DataStand>(s.ws, 100, 300, "B", false);
  auto lost = std::make_unique<DataStand>(s.ws, 300, 300, "LOST", false);
  DataStand* a = adc.get();
  DataStand* t = temp.get();
  DataStand* b = small.get();
  // LOST reports no cell, so hovering over it must hide the window.
  lost->bound = false;
  a->value = 700;
  t->value = 333;
  b->value = 7;
  // The elements are released from their unique_ptrs only after the raw pointers are taken, then
  // rewrapped as they go into Bauteile.
  for (auto* e : {adc.release(), temp.release(), small.release(), lost.release()})
    s.ws.doc.Bauteile.append(std::unique_ptr<TBauteil>(e));
  QVERIFY(s.sim->SwitchOn());
  s.view()->renderPage();
  SimulationValueWindow* w = s.sim->valueWindow();
  // A non-zero tool shows that hovering resets CurrentTool to 0.
  s.main->session().CurrentTool = 5;

  // ADC0 opens unscaled with a range of 0..1023, and the bar equals the value 700.
  s.Move(s.Pixel(a->AbsX + 20, a->AbsY + 20));
  QCOMPARE(s.main->session().CurrentTool, 0);
  QVERIFY(w->isVisible());
  QCOMPARE(w->Target, &a->value);
  QCOMPARE(int(w->Mode), 1);
  QVERIFY(w->Unscaled);
  QCOMPARE(w->ScrollBar1->maximum(), 1023);
  QCOMPARE(w->ScrollBar1->value(), 700);
  QCOMPARE(w->Edit1->text(), QString("700"));

  // TEMP is also 16-bit but scaled, so the bar shows half the value (333 gives 166) and writes
  // back double (100 gives 200).
  s.Move(s.Pixel(t->AbsX + 20, t->AbsY + 20));
  QCOMPARE(w->Target, &t->value);
  QVERIFY(!w->Unscaled);
  QCOMPARE(w->ScrollBar1->maximum(), 0x7FFF);
  QCOMPARE(w->ScrollBar1->value(), 166);
  QCOMPARE(t->value, 333);  // pointing at a value does not change it
  w->ScrollBar1->setValue(100);
  QCOMPARE(t->value, 200);
  QCOMPARE(w->Edit1->text(), QString("200"));

  // The 8-bit value uses Mode 0 with a range of 0..255, one to one.
  s.Move(s.Pixel(b->AbsX + 20, b->AbsY + 20));
  QCOMPARE(int(w->Mode), 0);
  QCOMPARE(w->ScrollBar1->maximum(), 255);
  QCOMPARE(w->ScrollBar1->value(), 7);

  // Unbound, and nothing under the pointer: hidden.
  s.Move(s.Pixel(310, 310));
  QVERIFY(!w->isVisible());
  QCOMPARE(w->Target, nullptr);
  s.Move(s.Pixel(b->AbsX + 20, b->AbsY + 20));
  QVERIFY(w->isVisible());
  s.Move(s.Pixel(900, 900));
  QVERIFY(!w->isVisible());
  s.sim->SwitchOff();
  QVERIFY(!w->isVisible());
}

void SimulationTest::valueWindowEntries() {
  SimulationValueWindow w(2);
  QCOMPARE(w.windowTitle(), QString("change value"));
  w.ApplyLanguage(1);
  QCOMPARE(w.windowTitle(), QStringLiteral(u"Wert \u00E4ndern"));
  w.ApplyLanguage(3);
  QCOMPARE(w.windowTitle(), QString("Cambia il valore"));
  QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
  QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

  std::int32_t v = 10;
  // In byte mode, "300" is clamped to 255 and the edit is rewritten. "abc" leaves the value alone,
  // and "-1" writes the maximum 255.
  w.SetTarget(&v, 0, false, 255);
  w.Edit1->setText("300");
  QCOMPARE(v, 255);
  QCOMPARE(w.Edit1->text(), QString("255"));
  w.Edit1->setText("abc");
  QCOMPARE(v, 255);
  w.Edit1->setText("12");
  QCOMPARE(v, 12);
  w.Edit1->setText("-1");
  QCOMPARE(v, 255);

  // In 16-bit scaled mode, the edit takes values up to 65535 and treats a negative as 65535. The
  // bar writes double its position, so 5 gives 10.
  w.SetTarget(&v, 1, false, 0x7FFF);
  w.Edit1->setText("-5");
  QCOMPARE(v, 65535);
  QCOMPARE(w.Edit1->text(), QString("65535"));
  w.Edit1->setText("65536");
  QCOMPARE(v, 65535);
  w.Edit1->setText("40000");
  QCOMPARE(v, 40000);
  w.ScrollBar1->setValue(5);
  QCOMPARE(v, 10);
  QCOMPARE(w.Edit1->text(), QString("10"));

  // In unscaled mode the bar writes its position unchanged.
  w.SetTarget(&v, 1, true, 1023);
  w.ScrollBar1->setValue(1000);
  QCOMPARE(v, 1000);
  // With a null target, moving the bar writes nowhere and v keeps 1000.
  w.SetTarget(nullptr, 0, false, 255);
  w.ScrollBar1->setValue(3);  // nothing to write to
  QCOMPARE(v, 1000);
}

// The pulse input's length is entered as the chip measures it, in
// instruction cycles: the value window writes RB<n>TIME itself, and the
// length stays with the element after the run.
void SimulationTest::hoveringOverAPulseInputEntersItsLength() {
  Shell s;
  s.main->ShowPage(0);
  s.ws.doc.Settings.ProcessorType = 3;
  auto* in = static_cast<TPulsIn*>(CreateBauteil(s.ws, TPulsIn::kKind, 100, 100));
  in->InputIndex = 2;
  in->Length = 1234;
  RecalculateProject(s.ws, false);
  // The zoom separates sheet units from pixels, which tests both Pixel and where the window is
  // placed.
  s.view()->SetZoom(3750);  // sheet units are no longer pixels
  QVERIFY(s.sim->SwitchOn());
  s.view()->renderPage();
  SimulationValueWindow* w = s.sim->valueWindow();
  s.Move(s.Pixel(in->AbsX + 20, in->AbsY + 20));
  QVERIFY(w->isVisible());
  // For input index 2 the window targets the RB6TIME variable rather than a field of the element.
  std::int32_t* cell = FindLastByteVar(s.ws, "RB6TIME");
  QVERIFY(cell);
  QCOMPARE(w->Target, cell);
  QCOMPARE(int(w->Mode), 1);
  QVERIFY(!w->Unscaled);
  QCOMPARE(w->Edit1->text(), QString("1234"));
  // 1234 is scaled, so the bar sits at half of it, 617.
  QCOMPARE(w->ScrollBar1->value(), 617);
  // Beside the element on screen, as a data value's window.
  QCOMPARE(w->pos(), s.view()->viewport()->mapToGlobal(s.Pixel(in->AbsX, in->AbsY)));
  w->Edit1->setText("40000");
  QCOMPARE(*cell, 40000);
  w->ScrollBar1->setValue(1000);
  // Bar 1000 writes 2000. After switching off, the element's Length holds that last written value.
  QCOMPARE(*cell, 2000);
  s.sim->SwitchOff();
  QCOMPARE(in->Length, 2000);
}

void SimulationTest::timerFormCaptions_data() {
  QTest::addColumn<int>("language");
  QTest::addColumn<QStringList>("texts");  // title, period, name, OK, Cancel, Help
  QTest::newRow("German") << 1 << QStringList{"Timer - Info", "Periodendauer (ms):",
                                              "Name",         "&OK",
                                              "&Abbruch",     "Hilfe"};
  QTest::newRow("English") << 2 << QStringList{"Timer - Info", "Period-duration (ms):",
                                               "Name",         "&OK",
                                               "&Cancel",      "&Help"};
  QTest::newRow("Italian") << 3 << QStringList{"Generatore di clock",
                                               "Durata periodo (ms)",
                                               "Nome",
                                               "&OK",
                                               "&Annulla",
                                               "Ai&uto"};
}

void SimulationTest::timerFormCaptions() {
  QFETCH(int, language);
  QFETCH(QStringList, texts);
  TimerDialog f(language);
  // The object name and the edit names looked up below stay the same in every language; only the
  // captions change.
  QCOMPARE(f.objectName(), QString("TDialogTimer"));
  const QStringList got{f.windowTitle(), f.Label1->text(),    f.Label2->text(),
                        f.OKBtn->text(), f.CancelBtn->text(), f.HelpBtn->text()};
  QCOMPARE(got, texts);
  for (const char* name : {"IName", "IPDauer"}) QVERIFY(f.findChild<QLineEdit*>(name));
}

void SimulationTest::timerEditThroughTheForm() {
  // There is no main window here: a Qt dialog host with the element dialogs registered serves the
  // timer's Edit.
  Workspace ws;
  RegisterBlockTypes(ws.factory);
  QtDialogHost host(ws);
  RegisterElementDialogs(host, ws);
  ScriptedSink sink;
  ws.seams.dialogs = &host;
  ws.seams.messages = &sink;
  QVERIFY(host.hasForm<TimerDialogData>());
  auto* timer = static_cast<TTimerBauteil*>(CreateBauteil(ws, TTimerBauteil::kKind, 100, 100));
  QStringList shown;
  // Each lambda handles the next modal dialog in turn. Entering "0" brings the form up a second
  // time, and that second form shows "2" as the period. Typing a name there makes the timer read
  // its period from that variable.
  ModalScript script({
      [&](QWidget* w) {
        auto* f = qobject_cast<TimerDialog*>(w);
        QVERIFY(f);
        shown << f->IName->text() + "|" + f->IPDauer->text();
        f->IPDauer->clear();
        QTest::keyClicks(f->IPDauer, "0");
        f->OKBtn->click();
      },
      [&](QWidget* w) {
        auto* f = qobject_cast<TimerDialog*>(w);
        QVERIFY(f);
        shown << f->IName->text() + "|" + f->IPDauer->text();
        f->IPDauer->clear();
        QTest::keyClicks(f->IPDauer, "speed");  // upper case as typed
        f->OKBtn->click();
      },
  });
  // Edit runs both modal rounds before it returns, so the checks below see their results.
  timer->Edit();
  QVERIFY(script.done());
  QCOMPARE(shown, (QStringList{"TR1|2000", "TR1|2"}));
  QCOMPARE(sink.shown.size(), std::size_t(1));
  // The two rounds together produce one message, and it contains "33 :".
  QVERIFY(QString::fromLatin1(sink.shown[0].c_str()).contains("33 :"));
  // The typed "speed" is stored upper-cased and marks the timer as reading its period from a
  // variable.
  QCOMPARE(timer->VarName, std::string("SPEED"));
  QCOMPARE(int(timer->FromVariable), 1);
}

QTEST_MAIN(SimulationTest)
#include "simulation_test.moc"
