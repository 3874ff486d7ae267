// The tool bars and the status bar on a bare main window: element buttons
// and CurrentTool, the view buttons, the hints in the three languages, the
// device text and the memory gauges.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "WbTestSupport.h"
#include "support/Fakes.h"
#include "blocks/Blocks.h"
#include "model/Factory.h"
#include "model/Variables.h"
#include "model/Workspace.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/frame/StatusPanels.h"
#include "workbench/settings/ProcessorDialog.h"
#include "workbench/Session.h"
#include "workbench/frame/ToolBars.h"

using namespace vx;
using namespace vx::wb;
using vx::wbtest::DemoBlock;
using vx::wbtest::ScriptedSink;
using vx::wbtest::TempHome;

namespace {

// A factory that knows every element type with its real description, but
// makes stand-ins.
void RegisterAllCodes(BauteilFactory& f) {
  // A second factory filled with the real block types supplies each kind and its description, so
  // buttons and hints match the real program while placing a block builds only a DemoBlock.
  BauteilFactory real;
  RegisterBlockTypes(real);
  // Each kind keeps its real description but gets a DemoBlock constructor, so the default Rig
  // shows every element button.
  for (const ElementType* type : real.types())
    f.registerType(
        type->kind,
        [](Workspace& ws, int x, int y) {
          return std::make_unique<DemoBlock>(ws, x, y, "X", "?", 1);
        },
        *type);
}

// Builds a bare main window with both tool bars and the status panels on one workspace and
// session. Members are constructed in declaration order, so ws, sink and session exist before the
// constructor body hands them out. They are destroyed in reverse order, so views outlives ws when
// a test has put it into ws.seams.views.
struct Rig {
  explicit Rig(bool allCodes = true) {
    // Messages go to the scripted sink, so tests can check that nothing was shown;
    // programGaugeAfterRefresh checks sink.shown.
    ws.seams.messages = &sink;
    if (allCodes)
      RegisterAllCodes(ws.factory);
    else
      RegisterBlockTypes(ws.factory);
    // ToolBars must exist before the seam on the next line can be set.
    bars = new ToolBars(main, ws, session);
    // Counts page refreshes instead of redrawing pages; gridAndNodeButtonsToggleTheDisplay expects
    // one per grid or node click.
    bars->seams.refreshAllPages = [this] { ++refreshes; };
    panels = new StatusPanels(main, ws);
    main.resize(900, 400);
  }
  // Looks the action up by object name and returns "<missing>" when there is none, so a failed
  // comparison prints a readable value instead of dereferencing null.
  QString hint(const char* name) {
    QAction* a = main.findChild<QAction*>(name);
    return a ? a->toolTip() : QStringLiteral("<missing>");
  }
  // Left out of the workspace unless a test puts it there.
  vx::test::RecordingViews views;
  Workspace ws;
  ScriptedSink sink;
  Session session;
  QMainWindow main;
  ToolBars* bars = nullptr;
  StatusPanels* panels = nullptr;
  int refreshes = 0;
};

// One element button: its object name, its bar (0 is SpeedPanel, 1 is Panel4), the code passed to
// elementButton and factory.knows, and its hint for language 1, 2 and 3.
struct ElementRow {
  const char* button;
  int bar;
  int code;
  const char16_t* de;
  const char16_t* en;
  const char16_t* it;
};

// Element buttons left to right, with their hints.
const ElementRow kElementRows[] = {
    {"SpeedButton1", 0, 3, u"Und-Oder-Exor-Gatter", u"AND, OR and EXOR Gate",
     u"AND, OR, EXOR Gates"},
    {"SpeedButton2", 0, 14, u"RS-Flip-Flop", u"RS-Flip-Flop", u"RS-Flip-Flop"},
    {"SpeedButton3", 0, 5, u"Timer", u"Timer", u"Generatore di clock"},
    {"SpeedButton4", 0, 7, u"Mono-Flop, Verzögerung", u"Mono-Flop, Delay", u"Monostabili, Ritardo"},
    {"SpeedButton5", 0, 6, u"Zähler einfach", u"Simple counter", u"Contatore 8-Bit"},
    {"SpeedButton7", 0, 21, u"Vor- und Rückw.-Zähler", u"Forward- and Backward-Counter",
     u"Contatore 16-Bit Up/Dw"},
    {"SpeedButton6", 0, 10, u"Schieberegister", u"Shifter", u"Shiftregister"},
    {"SpeedButton11", 0, 8, u"Daten-Quelle, A/D-Wandler", u"Data-source, A/D-convert",
     u"Costante Analogica,A/D converter"},
    {"SpeedButton12", 0, 9, u"Schmitt-Trigger", u"Schmitt-Trigger", u"Schmitt-Trigger"},
    {"SpeedButton13", 0, 13, u"Tabelle", u"Table", u"Tabella"},
    {"SpeedButton14", 0, 15, u"Unterprogramm aufrufen", u"Call Subroutine", u"Call Soubroutine"},
    {"SpeedButton15", 0, 16, u"Multiplexer", u"Multiplexer", u"Multiplexer"},
    {"SpeedButton28", 0, 23, u"Bit- und Byte-Verteiler", u"Bit and byte dispatcher",
     u"Codifica/decodifica"},
    {"SpeedButton16", 0, 12, u"Include-Datei", u"Include-File", u"Include-file"},
    {"SpeedButton17", 0, 11, u"Kommentar", u"Comment", u"Commento"},
    {"SpeedButton8", 0, 22, u"GND, Vcc", u"GND, Vcc", u"GND, Vcc"},
    {"SpeedButton30", 0, 25, u"Label", u"Label", u"Etichetta"},
    {"SpeedButton24", 1, 17, u"Impuls messen", u"Measure pulses",
     u"Condizionatore ipulsi ingresso"},
    {"SpeedButton25", 1, 18, u"Impuls ausgeben, Hardware-PWM", u"Pulse output, hardware PWM",
     u"Uscita impulsi, PWM"},
    {"SpeedButton41", 1, 30, u"One-Shot", u"One-Shot", u"One-Shot"},
    {"SpeedButton26", 1, 19, u"Vergleich", u"Compare", u"Comparatore digitale"},
    {"SpeedButton27", 1, 20, u"Add,Sub,Mul,Div", u"Add,Sub,Mul,Div", u"Add,Sott,Mol,Div"},
    {"SpeedButton29", 1, 24, u"EE-Modul, intern+extern", u"EE module, internal+external",
     u"Modulo EE, interno/esterno"},
    {"SpeedButton37", 1, 26, u"Limiter", u"Limiter", u"Limiter"},
    {"SpeedButton38", 1, 27, u"LCD-Modul", u"LCD module", u"Modulo LCD"},
    {"SpeedButton39", 1, 28, u"LCD Text o. Wert ausgeben", u"LCD Text out or Value",
     u"inserisci Testo LCD"},
    {"SpeedButton40", 1, 29, u"Sleep-Modus", u"Sleep mode", u"Modalit\u00E0 Sleep"},
    {"SpeedButton42", 1, 31, u"UART-Base", u"UART-Base", u"UART modulo base"},
    {"SpeedButton43", 1, 32, u"UART-Data", u"UART-Data", u"UART modulo dati"},
};

// One view button: its object name and its hint for language 1, 2 and 3. The two bars' twins are
// listed separately because some hints differ, for example the English simulation hint and the
// Italian 1:1 hint.
struct ViewRow {
  const char* button;
  const char16_t* de;
  const char16_t* en;
  const char16_t* it;
};

// View buttons of both bars in bar order.
const ViewRow kViewRows[] = {
    {"SpeedButton19", u"Toolbar umschalten", u"Switch Toolbar", u"Seleziona toolbar"},
    {"SpeedButton9", u"Raster-anzeigen", u"Show Grid", u"Inserisci Griglia"},
    {"SpeedButton10", u"Verbindungs-Punkte", u"Connection Points", u"Mostra Colleg."},
    {"SpeedButton21", u"Simulation Ein / Aus", u"Simulation On/Off", u"Simulazione On/Off"},
    {"SpeedButton31", u"verkleinern", u"Zoom out (-)", u"Zoom out"},
    {"SpeedButton32", u"1:1 Darstellung", u"1:1", u"Ripristina"},
    {"SpeedButton33", u"vergrössern", u"Zoom in (+)", u"Zoom in"},
    {"SpeedButton18", u"Toolbar umschalten", u"Switch Toolbar", u"Seleziona toolbar"},
    {"SpeedButton20", u"Raster-anzeigen", u"Show Grid", u"Inserisci Griglia"},
    {"SpeedButton23", u"Verbindungs-Punkte", u"Connection Points", u"Mostra Colleg."},
    {"SpeedButton22", u"Simulation Ein / Aus", u"Simulation On / Off", u"Simulazione On/Off"},
    {"SpeedButton34", u"verkleinern", u"Zoom out (-)", u"Zoom out"},
    {"SpeedButton35", u"1:1 Darstellung", u"1:1", u"1:1 Ripristina"},
    {"SpeedButton36", u"vergrössern", u"Zoom in (+)", u"Zoom in"},
};

// Converts a UTF-16 literal, so non-ASCII hints such as the umlauts and the accented Italian
// letter compare exactly.
QString U(const char16_t* s) { return QString::fromUtf16(s); }

// Lists the object names of visible, non-separator actions in bar order, so the order check
// ignores separators.
QStringList ButtonNames(QToolBar* bar) {
  QStringList names;
  for (QAction* a : bar->actions())
    if (!a->isSeparator() && a->isVisible()) names << a->objectName();
  return names;
}

// Places an element at (x, y) on the current page and runs the analysis
// pass, as a click with a tool chosen does.
TBauteil* Place(Workspace& ws, std::uint8_t code, int x, int y) {
  // The result may be null; callers that need an element wrap Place in QVERIFY.
  TBauteil* obj = CreateBauteil(ws, code, x, y);
  RecalculateProject(ws, false);
  return obj;
}

}  // namespace

class ToolBarsTest : public QObject {
  Q_OBJECT
private slots:
  // Each test function gets a fresh TempHome, and cleanup drops it, so nothing one test writes
  // carries over to the next.
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void zoomExtents();
  void buttonsInBarOrderWithHintsInEveryLanguage();
  void onlyTypesTheFactoryKnowsGetAButton();
  void elementButtonsChooseTheTool();
  void gridAndNodeButtonsToggleTheDisplay();
  void switchButtonSwapsTheBars();
  void simulationButtonsFollowTheRunningFlag();
  void zoomButtonsActOnTheCurrentPage();

  void processorTextListsTheFuses();
  void panelsAfterPlacingOn16F84And16F877();
  void dataGaugeOverflowsYellow();
  void programGaugeAfterRefresh();
  void hintsGoToTheStatusLine();
  void panelClicksReachTheirCommands();

private:
  std::unique_ptr<TempHome> home_;
};

// Zoom extents move in steps of 750 between 750 and 6000. Above that they double or halve: 6000
// zooms out to 12000 and 12000 zooms in to 6000. They clamp at both ends, so 750 zooms in to 750
// and 12000 zooms out to 12000.
void ToolBarsTest::zoomExtents() {
  const struct {
    int from, out, in;
  } rows[] = {
      {750, 1500, 750},   {1500, 2250, 750},   {3000, 3750, 2250},
      {5250, 6000, 4500}, {6000, 12000, 5250}, {12000, 12000, 6000},
  };
  for (const auto& r : rows) {
    QCOMPARE(ZoomOutExtent(r.from), r.out);
    QCOMPARE(ZoomInExtent(r.from), r.in);
  }
}

void ToolBarsTest::buttonsInBarOrderWithHintsInEveryLanguage() {
  Rig r;
  // View buttons first on both bars, then the bar's element buttons.
  QStringList first{"SpeedButton19", "SpeedButton9",  "SpeedButton10", "SpeedButton21",
                    "SpeedButton31", "SpeedButton32", "SpeedButton33"};
  QStringList second{"SpeedButton18", "SpeedButton20", "SpeedButton23", "SpeedButton22",
                     "SpeedButton34", "SpeedButton35", "SpeedButton36"};
  // The table order is the expected left-to-right order; each row is appended to the list of the
  // bar its bar field names.
  for (const ElementRow& e : kElementRows) (e.bar == 0 ? first : second) << e.button;
  QCOMPARE(ButtonNames(r.bars->SpeedPanel()), first);
  QCOMPARE(ButtonNames(r.bars->Panel4()), second);

  // Language 1 is German, 2 English and 3 Italian, matching the choice made for want below.
  for (int lang = 1; lang <= 3; ++lang) {
    r.bars->ApplyLanguage(lang);
    for (const ElementRow& e : kElementRows) {
      const QString want = U(lang == 1 ? e.de : lang == 2 ? e.en : e.it);
      QCOMPARE(r.hint(e.button), want);
      // The status tip must equal the tool tip, because the status line shows status tips (see
      // hintsGoToTheStatusLine).
      QCOMPARE(r.main.findChild<QAction*>(e.button)->statusTip(), want);
    }
    for (const ViewRow& v : kViewRows)
      QCOMPARE(r.hint(v.button), U(lang == 1 ? v.de : lang == 2 ? v.en : v.it));
  }
  // Buttons are 31 by 30 pixels on bars 41 pixels high.
  auto* b = r.main.findChild<QToolButton*>("SpeedButton1");
  QVERIFY(b);
  QCOMPARE(b->size(), QSize(31, 30));
  QCOMPARE(r.bars->SpeedPanel()->height(), 41);
}

void ToolBarsTest::onlyTypesTheFactoryKnowsGetAButton() {
  // Rig(false) registers only the real block types, so a button exists exactly for the codes that
  // factory knows.
  Rig r(false);
  for (const ElementRow& e : kElementRows) {
    const bool known = r.ws.factory.knows(static_cast<std::uint8_t>(e.code));
    QCOMPARE(r.bars->elementButton(static_cast<std::uint8_t>(e.code)) != nullptr, known);
    QCOMPARE(r.main.findChild<QAction*>(e.button) != nullptr, known);
  }
  // The real blocks include at least the gate.
  QVERIFY(r.bars->elementButton(3));

  // Unknown types and types registered without a description get none.
  Workspace ws;
  Session session;
  QMainWindow main;
  BauteilFactory real;
  RegisterBlockTypes(real);
  auto standIn = [](Workspace& w, int x, int y) {
    return std::make_unique<DemoBlock>(w, x, y, "X", "?", 1);
  };
  // The gate gets the real element description, while the RS type below gets only a bare string,
  // and the timer is not registered at all.
  ws.factory.registerType(kKindGate, standIn, *real.type(kKindGate));
  ws.factory.registerType(kKindRSFF, standIn, "RS");
  ToolBars bars(main, ws, session);
  QVERIFY(bars.elementButton(kKindGate));
  QVERIFY(!bars.elementButton(kKindRSFF));
  QVERIFY(!bars.elementButton(kKindTimer));
  QVERIFY(!main.findChild<QAction*>("SpeedButton2"));
  // Eight buttons: the seven view buttons of the first bar plus the gate.
  QCOMPARE(ButtonNames(bars.SpeedPanel()).size(), 8);
}

void ToolBarsTest::elementButtonsChooseTheTool() {
  Rig r;
  QAction* gate = r.bars->elementButton(3);
  QAction* rs = r.bars->elementButton(14);
  QAction* pulse = r.bars->elementButton(17);
  QVERIFY(gate && rs && pulse);

  // Triggering an element button sets CurrentTool to that button's code and checks it; within one
  // bar a second button unchecks the first.
  gate->trigger();
  QCOMPARE(r.session.CurrentTool, 3);
  QVERIFY(gate->isChecked());
  rs->trigger();
  QCOMPARE(r.session.CurrentTool, 14);
  QVERIFY(!gate->isChecked());
  QVERIFY(rs->isChecked());
  // A second click raises it: no tool.
  rs->trigger();
  QCOMPARE(r.session.CurrentTool, 0);
  QVERIFY(!rs->isChecked());

  // Each bar has its own group: the first bar's button stays down.
  gate->trigger();
  // Switches to the second bar. Its buttons form a separate group, so the gate stays checked while
  // CurrentTool follows the last trigger, 17.
  r.bars->SpeedButton19Click();
  pulse->trigger();
  QCOMPARE(r.session.CurrentTool, 17);
  QVERIFY(gate->isChecked());
  QVERIFY(pulse->isChecked());
  // Switching back leaves CurrentTool unchanged.
  r.bars->SpeedButton19Click();
  QCOMPARE(r.session.CurrentTool, 17);

  // A page that drops the tool raises every button.
  r.bars->releaseElementButtons();
  QVERIFY(!gate->isChecked());
  QVERIFY(!pulse->isChecked());
}

void ToolBarsTest::gridAndNodeButtonsToggleTheDisplay() {
  Rig r;
  // The buttons show the inverse of the flags: ShowGrid true leaves the grid buttons up, and
  // ShowNodes false holds the node buttons down.
  r.ws.display.ShowGrid = true;
  r.ws.display.ShowNodes = false;
  r.bars->syncDisplayButtons();
  // Down means off.
  for (int bar = 0; bar < 2; ++bar) {
    QVERIFY(!r.bars->gridButton(bar)->isChecked());
    QVERIFY(r.bars->nodeButton(bar)->isChecked());
  }
  // Each click flips the shared flag, syncs both bars' twins and refreshes all pages once; four
  // clicks in this test give four refreshes.
  r.bars->gridButton(0)->trigger();
  QVERIFY(!r.ws.display.ShowGrid);
  QVERIFY(r.bars->gridButton(0)->isChecked());
  QVERIFY(r.bars->gridButton(1)->isChecked());
  QCOMPARE(r.refreshes, 1);
  // The second bar's twin toggles the same switch.
  r.bars->gridButton(1)->trigger();
  QVERIFY(r.ws.display.ShowGrid);
  QVERIFY(!r.bars->gridButton(0)->isChecked());
  QVERIFY(!r.bars->gridButton(1)->isChecked());

  r.bars->nodeButton(1)->trigger();
  QVERIFY(r.ws.display.ShowNodes);
  QVERIFY(!r.bars->nodeButton(0)->isChecked());
  QVERIFY(!r.bars->nodeButton(1)->isChecked());
  r.bars->nodeButton(0)->trigger();
  QVERIFY(!r.ws.display.ShowNodes);
  QCOMPARE(r.refreshes, 4);
}

void ToolBarsTest::switchButtonSwapsTheBars() {
  Rig r;
  // isVisible is false for a window that was never shown, so the window must be shown and exposed
  // before the bars' visibility means anything.
  r.main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&r.main));
  QVERIFY(r.bars->SpeedPanel()->isVisible());
  QVERIFY(!r.bars->Panel4()->isVisible());
  r.bars->switchButton(0)->trigger();
  QVERIFY(!r.bars->SpeedPanel()->isVisible());
  QVERIFY(r.bars->Panel4()->isVisible());
  r.bars->switchButton(1)->trigger();
  QVERIFY(r.bars->SpeedPanel()->isVisible());
  QVERIFY(!r.bars->Panel4()->isVisible());
}

void ToolBarsTest::simulationButtonsFollowTheRunningFlag() {
  Rig r;
  std::vector<bool> calls;
  bool accept = true;
  // The seam records each requested state. It sets SimulationRunning only when accept is true or
  // the request is to stop, which lets the test model a refused start.
  r.bars->seams.switchSimulation = [&](bool on) {
    calls.push_back(on);
    if (accept || !on) r.ws.sim.SimulationRunning = on;
  };
  // The buttons follow SimulationRunning rather than the click: after an accepted start both twins
  // are down.
  r.bars->simButton(1)->trigger();
  QCOMPARE(calls, std::vector<bool>{true});
  QVERIFY(r.bars->simButton(0)->isChecked());
  QVERIFY(r.bars->simButton(1)->isChecked());
  r.bars->simButton(0)->trigger();
  QCOMPARE(calls, (std::vector<bool>{true, false}));
  QVERIFY(!r.bars->simButton(0)->isChecked());
  QVERIFY(!r.bars->simButton(1)->isChecked());
  // Refused (no page-1 window): both stay up.
  accept = false;
  // A refused start leaves SimulationRunning false, so both buttons are raised again even though
  // the button was clicked.
  r.bars->simButton(0)->trigger();
  QVERIFY(!r.bars->simButton(0)->isChecked());
  QVERIFY(!r.bars->simButton(1)->isChecked());

  // A running simulation places nothing: a chosen tool is put away, its
  // button included, so after the run no button stays down for nothing.
  accept = true;
  QAction* gate = r.bars->elementButton(3);
  gate->trigger();
  QCOMPARE(r.session.CurrentTool, 3);
  // Starting the simulation clears CurrentTool to 0 and raises the gate button. Stopping it does
  // not press the button again, and a new click selects the tool as usual.
  r.bars->simButton(0)->trigger();
  QCOMPARE(r.session.CurrentTool, 0);
  QVERIFY(!gate->isChecked());
  r.bars->simButton(0)->trigger();
  QVERIFY(!gate->isChecked());
  gate->trigger();
  QCOMPARE(r.session.CurrentTool, 3);
}

void ToolBarsTest::zoomButtonsActOnTheCurrentPage() {
  Rig r;
  // The view starts at zoom 3000, the value the 1:1 button restores.
  PageView view(r.ws, r.session, 0);
  view.resize(400, 300);
  PageView* current = nullptr;
  // The zoom buttons ask this seam for the current page's view; while it returns null, a click
  // changes nothing.
  r.bars->seams.currentPageView = [&] { return current; };
  // No window for the current page: nothing.
  r.bars->zoomOutButton(0)->trigger();
  QCOMPARE(view.Zoom(), 3000);

  current = &view;
  // 3000 zooms out to 3750 and in to 2250, as in zoomExtents. Buttons on either bar act on the
  // same view.
  r.bars->zoomOutButton(0)->trigger();
  QCOMPARE(view.Zoom(), 3750);
  r.bars->zoomOneButton(1)->trigger();
  QCOMPARE(view.Zoom(), 3000);
  r.bars->zoomInButton(0)->trigger();
  QCOMPARE(view.Zoom(), 2250);
  // From 6000, zoom out doubles to 12000 and zoom in halves back to 6000.
  view.SetZoom(6000);
  r.bars->zoomOutButton(1)->trigger();
  QCOMPARE(view.Zoom(), 12000);
  r.bars->zoomInButton(1)->trigger();
  QCOMPARE(view.Zoom(), 6000);
}

void ToolBarsTest::processorTextListsTheFuses() {
  Workspace ws;
  ProjectSettings& s = ws.doc.Settings;
  s.ProcessorType = 3;
  s.WatchdogOn = s.PowerUpTimerOn = s.PullUpsOn = s.BrownOutOn = s.CodeProtectOn = false;
  QCOMPARE(ProcessorPanelText(ws), std::string(" PIC16F84"));
  s.PowerUpTimerOn = s.PullUpsOn = true;
  QCOMPARE(ProcessorPanelText(ws), std::string(" PIC16F84-POT-PBPU"));
  s.ProcessorType = 23;
  s.WatchdogOn = s.BrownOutOn = s.CodeProtectOn = true;
  QCOMPARE(ProcessorPanelText(ws), std::string(" PIC16F877-WDT-POT-PBPU-BOD-CP"));
}

void ToolBarsTest::panelsAfterPlacingOn16F84And16F877() {
  // Per processor type: expected panel text, RAM gauge maximum and ROM gauge maximum. Type 3 gives
  // 68 and 1024, type 23 gives 368 and 8192.
  const struct {
    int type;
    const char* text;
    int ram;
    int rom;
  } rows[] = {{3, " PIC16F84-POT-PBPU", 68, 1024}, {23, " PIC16F877-POT-PBPU", 368, 8192}};
  for (const auto& row : rows) {
    // Each row gets a fresh Rig, so elements and analysis counts from the first row do not carry
    // over.
    Rig r(false);
    // With views in the workspace, RecalculateProject reaches onStatusPanels, which refreshes the
    // status panels.
    r.ws.seams.views = &r.views;
    r.views.onStatusPanels = [&r] { r.panels->UpdateStatusPanels(); };
    r.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(row.type);
    RecalculateProject(r.ws, false);
    QCOMPARE(r.panels->Panel5->text(), QString(row.text));
    QCOMPARE(r.panels->RAMbar->maxValue(), row.ram);
    QCOMPARE(r.panels->rombar->maxValue(), row.rom);
    // Byte variables counted on an empty project, the baseline for the check after placing.
    const int empty = r.ws.analysis.ByteVarCount;

    // Every type the real factory knows, placed on page 1.
    int x = 100;
    // Every known kind in the element range except code 4 is placed on page 1, each 200 pixels to
    // the right of the last.
    for (int code = kFirstElementKind; code <= kLastElementKind; ++code) {
      if (code == 4 || !r.ws.factory.knows(static_cast<std::uint8_t>(code))) continue;
      QVERIFY(Place(r.ws, static_cast<std::uint8_t>(code), x, 100));
      x += 200;
    }
    const int vars = r.ws.analysis.ByteVarCount;
    QVERIFY2(vars > empty, "the placed elements declare byte variables");
    // The RAM gauge shows the variable count directly, in red, while it stays within the RAM size.
    QCOMPARE(r.panels->RAMbar->progress(), vars);
    QCOMPARE(r.panels->RAMbar->foreColor(), QColor(Qt::red));
    QCOMPARE(r.panels->RAMbar->toolTip(), QString("RAM: %1 (%2)").arg(vars).arg(row.ram));
    QCOMPARE(r.panels->RAMbar->backColor(), QColor(0, 0x80, 0x80));
    QCOMPARE(r.panels->rombar->backColor(), QColor(0, 0, 0xFF));
    r.ws.doc.Bauteile.clear();
  }
}

void ToolBarsTest::dataGaugeOverflowsYellow() {
  Rig r(false);
  // 40 variables against 36 bytes of RAM: the gauge turns yellow and stops at 36, or 100 percent,
  // while the tool tip still reports the true count 40 with the size 36 in brackets.
  r.ws.device.RamSize = 36;
  r.ws.analysis.ByteVarCount = 40;
  r.panels->UpdateStatusPanels();
  QCOMPARE(r.panels->RAMbar->foreColor(), QColor(Qt::yellow));
  QCOMPARE(r.panels->RAMbar->progress(), 36);
  QCOMPARE(r.panels->RAMbar->percent(), 100);
  QCOMPARE(r.panels->RAMbar->toolTip(), QString("RAM: 40 (36)"));
  // The ROM gauge works the same way: 600 words against 512 clamps at 512, and the tool tip shows
  // 600.
  r.ws.device.RomSize = 512;
  r.ws.analysis.LastInstructionCount = 600;
  r.panels->UpdateStatusPanels();
  QCOMPARE(r.panels->rombar->foreColor(), QColor(Qt::yellow));
  QCOMPARE(r.panels->rombar->progress(), 512);
  QCOMPARE(r.panels->rombar->toolTip(), QString("ROM: 600 (512)"));
  // Exactly full is still in range.
  r.ws.analysis.ByteVarCount = 36;
  r.panels->UpdateStatusPanels();
  QCOMPARE(r.panels->RAMbar->foreColor(), QColor(Qt::red));
  QCOMPARE(r.panels->RAMbar->progress(), 36);
}

void ToolBarsTest::programGaugeAfterRefresh() {
  Rig r(false);
  r.ws.seams.views = &r.views;
  r.views.onStatusPanels = [&r] { r.panels->UpdateStatusPanels(); };
  // The current folder is switched to a temporary one, so any file the translation writes lands
  // there; kept restores it at the end.
  QTemporaryDir dir;
  const QString kept = QDir::currentPath();
  QDir::setCurrent(dir.path());
  Place(r.ws, 3, 100, 100);
  // Placing runs only the analysis pass, so the ROM gauge stays at 0 until a refresh translates
  // the project.
  QCOMPARE(r.panels->rombar->progress(), 0);  // nothing translated yet
  // Panel6Click translates the project, sets LastInstructionCount and updates the gauge. Its tool
  // tip shows that count against 1024, the ROM size under the default settings.
  r.panels->Panel6Click();
  const int words = r.ws.analysis.LastInstructionCount;
  QVERIFY(words > 0);
  QCOMPARE(r.panels->rombar->progress(), words);
  QCOMPARE(r.panels->rombar->toolTip(), QString("ROM: %1 (1024)").arg(words));
  // With the source view closed no temporary source stays behind, and the
  // project's source name is untouched.
  QVERIFY(!QFile::exists("ZIZ1992_.ASM"));
  QCOMPARE(r.ws.doc.AsmFileName, std::string("NONAME.ASM"));
  // With the view open the view writes its temporary source afresh (in a
  // folder of its own, never the current one).
  vx::test::RecordingSourceViews sources;
  r.ws.seams.sources = &sources;
  // The seam reports the source view as open, so the refresh also refreshes the source view,
  // counted by sourceRefreshes.
  r.panels->seams.sourceViewOpen = [] { return true; };
  r.panels->Panel6Click();
  QCOMPARE(sources.sourceRefreshes, 1);
  QVERIFY(!QFile::exists("ZIZ1992_.ASM"));
  // sources is destroyed before r, so the workspace must not keep a pointer to it.
  r.ws.seams.sources = nullptr;
  QCOMPARE(r.ws.doc.AsmFileName, std::string("NONAME.ASM"));
  // A successful refresh shows no message.
  QVERIFY(r.sink.shown.empty());
  QDir::setCurrent(kept);
  r.ws.doc.Bauteile.clear();
}

void ToolBarsTest::hintsGoToTheStatusLine() {
  Rig r;
  // A status tip sent to the main window lands in the panels' StatusLine.
  QStatusTipEvent tip("Und-Oder-Exor-Gatter");
  QApplication::sendEvent(&r.main, &tip);
  QCOMPARE(r.panels->StatusLine->text(), QString("Und-Oder-Exor-Gatter"));
  // The bar's own message area stays empty.
  QVERIFY(r.main.statusBar()->currentMessage().isEmpty());
  // A tip from a child reaches the main window and the line.
  QStatusTipEvent child("RAM: 0 (68)");
  // The tip starts at a child widget and must travel up to the main window.
  QApplication::sendEvent(r.panels->RAMbar, &child);
  QCOMPARE(r.panels->StatusLine->text(), QString("RAM: 0 (68)"));

  // Language 3 is Italian and 2 is English, as for the tool bars; the English set also renames
  // Panel6's text.
  r.panels->ApplyLanguage(3);
  QCOMPARE(r.panels->Panel5->toolTip(), QString("Predisposizione attuale del microprocessore"));
  QCOMPARE(r.panels->Panel6->toolTip(), QString("ROM: clicca per verificare"));
  r.panels->ApplyLanguage(2);
  QCOMPARE(r.panels->Panel5->toolTip(), QString("Current processor settings"));
  QCOMPARE(r.panels->Panel6->toolTip(), QString("Click to update ROM-Status"));
  QCOMPARE(r.panels->Panel6->text(), QString("Refresh"));
}

void ToolBarsTest::panelClicksReachTheirCommands() {
  Rig r(false);
  // The window must be shown and exposed before simulated mouse clicks reach the panels.
  r.main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&r.main));
  int dialogs = 0;
  // Counts calls instead of opening the processor dialog.
  r.panels->seams.processorDialog = [&] { ++dialogs; };
  QTest::mouseClick(r.panels->Panel5, Qt::LeftButton);
  QCOMPARE(dialogs, 1);
  QTemporaryDir dir;
  const QString kept = QDir::currentPath();
  QDir::setCurrent(dir.path());
  Place(r.ws, 3, 100, 100);
  // A real mouse click on Panel6 runs the same translation as Panel6Click, so LastInstructionCount
  // becomes positive.
  QTest::mouseClick(r.panels->Panel6, Qt::LeftButton);
  QVERIFY(r.ws.analysis.LastInstructionCount > 0);
  QDir::setCurrent(kept);
  r.ws.doc.Bauteile.clear();
}

// Creates the application object and runs each private slot as a test, with init before and
// cleanup after every one.
QTEST_MAIN(ToolBarsTest)
#include "toolbars_test.moc"
