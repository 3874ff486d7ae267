// The program's life: language choice at the first start, the main window's
// creation and first showing, the close query and the settings written back.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "WbTestSupport.h"
#include "model/Knoten.h"
#include "model/ProjectFile.h"
#include "model/Workspace.h"
#include "workbench/frame/LanguageDialog.h"
#include "workbench/frame/MainWindow.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/WindowPlaces.h"
#include "workbench/frame/Program.h"

using namespace vx;
using namespace vx::wb;
using vx::wbtest::DemoBlock;
using vx::wbtest::ModalScript;
using vx::wbtest::ScriptedSink;
using vx::wbtest::TempHome;

namespace {

// Clock whose now() returns one fixed moment, so the creation and change stamps of a new project
// can be compared exactly.
class FixedClock : public Clock {
public:
  DateTime now() const override { return {2026, 12, 14, 9, 30, 0}; }
};

// A main window with recording seams and a scripted message sink.
struct Shell {
  // The message and clock seams are set before the MainWindow is built, because its construction
  // already uses them: the creation stamps come from this clock. With realFiles false, project
  // reads and writes go to the recorders below; with true, those two seams stay as DocumentSeams
  // has them, and the tests that pass true read and write real project files.
  explicit Shell(QStringList params = {}, bool realFiles = false) {
    ws.seams.messages = &sink;
    ws.seams.clock = &clock;
    DocumentSeams seams;
    if (!realFiles)
      seams.readProject = [this](Workspace&, const std::string& f) { opened.push_back(f); };
    if (!realFiles)
      seams.writeProject = [this](Workspace& w) {
        written.push_back(w.doc.ProjectFileName);
        if (writeSucceeds) w.doc.ProjectSaved = true;
        return writeSucceeds;
      };
    // Counts the save dialogs and answers with saveAs; an empty optional acts as a cancelled
    // dialog.
    seams.askSaveName = [this](const std::string&) -> std::optional<std::string> {
      ++saveDialogs;
      return saveAs;
    };
    main = std::make_unique<MainWindow>(ws, wb, params, seams);
  }
  // Waits until the window reports its first showing, then gives queued start-up work a short
  // time. Page windows can still appear later, so tests wait for them with QTRY.
  void showAndSettle() {
    main->show();
    QTRY_VERIFY(main->shown());
    QTest::qWait(50);
  }
  // Closes as the user would; true when the window went.
  bool close() { return main->close(); }

  Workspace ws;
  WorkbenchSettings wb;
  ScriptedSink sink;
  FixedClock clock;
  std::vector<std::string> opened;
  std::vector<std::string> written;
  // False by default, so a save through the recorder fails unless a test sets this.
  bool writeSucceeds = false;
  std::optional<std::string> saveAs;
  int saveDialogs = 0;
  // Declared last, so it is built after and destroyed before the workspace, settings, sink and
  // clock it points to.
  std::unique_ptr<MainWindow> main;
};

// Text of the i-th top-level menu. The first menu's text shows which language's texts were
// installed.
QString MenuTitle(MainWindow& w, int i) { return w.menuBar()->actions().at(i)->text(); }

}  // namespace

// Each test runs against a fresh temporary home that holds the settings file and the data folder.
class StartupTest : public QObject {
  Q_OBJECT
private slots:
  // Qt calls this before every test function and before every data row, so no test sees another's
  // settings file.
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void firstStartAsksInEnglishAndKeepsTheCloseBox();
  void theChoiceMadeIsWritten();
  // Each _data slot fills the table that the slot of the same name then runs once per row.
  void aKnownLanguageAsksNothing_data();
  void aKnownLanguageAsksNothing();
  void creationSetsTheDocumentDefaults();
  void creationReadsTheSettings();
  void firstShowingOpensTheStartProject_data();
  void firstShowingOpensTheStartProject();
  void theLastProjectIsReadAtStart();
  void aRelativeStartProjectOpensAndIsRememberedAbsolute();
  void anUnreadableLastProjectLeavesANewDocument();
  void pagesOfTheLastSessionReopenWhereTheyWere();
  void outsizedPlacesAreFittedIntoTheArea();
  void closingAsksAboutAModifiedProject_data();
  void closingAsksAboutAModifiedProject();
  void closingIsRefusedWhileSimulating();
  void exitWritesTheSettings();
  void newClearsAndOpensPageOne();
  void saveAsNamesTheProject();
  void aFailedSaveAsKeepsTheNames_data();
  void aFailedSaveAsKeepsTheNames();
  void everyProjectCommandNamesTheFileAlike();
  void programMainRunsTheWholeLife();

private:
  std::unique_ptr<TempHome> home_;
};

// No settings file exists, so SettleLanguage opens the LanguageDialog modally. The script reads
// its texts and the preselected second item, then leaves through the close box. The preselected
// choice is still returned and written.
void StartupTest::firstStartAsksInEnglishAndKeepsTheCloseBox() {
  Workspace ws;
  QString title, button;
  bool englishChosen = false;
  // The single handler is given the modal widget that SettleLanguage opens.
  ModalScript script({[&](QWidget* w) {
    auto* dlg = qobject_cast<LanguageDialog*>(w);
    QVERIFY(dlg);
    title = dlg->windowTitle();
    button = dlg->Button1->text();
    englishChosen = dlg->Items[1]->isChecked();
    dlg->close();  // the close box
  }});
  QCOMPARE(SettleLanguage(ws), 2);
  QVERIFY(script.done());
  QCOMPARE(title, QString("Choose language"));
  QCOMPARE(button, QString("&Ok"));
  QVERIFY(englishChosen);
  // Exact text: at this point the language section is all that has been written.
  QCOMPARE(home_->iniText(), std::string("[Language]\nLang=2\n"));
}

// Clicking the first item retitles the dialog at once, before Ok is pressed. Ok then returns and
// stores 1.
void StartupTest::theChoiceMadeIsWritten() {
  Workspace ws;
  QString retitled;
  ModalScript script({[&](QWidget* w) {
    auto* dlg = qobject_cast<LanguageDialog*>(w);
    dlg->Items[0]->click();
    retitled = dlg->windowTitle();
    dlg->Button1->click();
  }});
  QCOMPARE(SettleLanguage(ws), 1);
  QCOMPARE(retitled, QStringLiteral(u"Sprache ausw\u00E4hlen"));
  QCOMPARE(home_->iniText(), std::string("[Language]\nLang=1\n"));
}

void StartupTest::aKnownLanguageAsksNothing_data() {
  QTest::addColumn<QString>("value");
  QTest::addColumn<int>("language");
  QTest::addColumn<QString>("fileMenu");
  // Columns: stored value, language expected back, first menu's text after showing.
  QTest::newRow("german") << "1" << 1 << "&Datei";
  QTest::newRow("italian") << "3" << 3 << "&File";
  // Written by hand: taken as it is, and the menus keep their German texts.
  QTest::newRow("unknown") << "7" << 7 << "&Datei";
}

// A stored language must not open the dialog. The watchdog would close any modal widget, and after
// 60 ms it has handled none.
void StartupTest::aKnownLanguageAsksNothing() {
  QFETCH(QString, value);
  QFETCH(int, language);
  QFETCH(QString, fileMenu);
  // Section and key are written in different case from what SettleLanguage writes, and they must
  // still be found.
  home_->writeIni("[LANGUAGE]\nlang=" + value.toStdString() + "\n");
  Workspace ws;
  ModalScript watchdog({[](QWidget* w) { w->close(); }});
  QCOMPARE(SettleLanguage(ws), language);
  QTest::qWait(60);
  QCOMPARE(watchdog.handled(), 0);

  // A main window built in the same home takes the language from the settings; the menu texts are
  // checked after showing.
  Shell s;
  QCOMPARE(int(s.ws.Language), language);
  s.showAndSettle();
  QCOMPARE(MenuTitle(*s.main, 0), fileMenu);
}

// Defaults of a window built with an empty home and the fixed clock.
void StartupTest::creationSetsTheDocumentDefaults() {
  Shell s;
  const Workspace& ws = s.ws;
  const ProjectSettings& p = ws.doc.Settings;
  QCOMPARE(QString::fromStdString(ws.WindowsDir), home_->dataDir() + "/vorlix/");
  QCOMPARE(int(ws.Language), 2);
  QCOMPARE(ws.doc.ProjectFileName, std::string("NONAME.PIC"));
  QCOMPARE(ws.doc.AsmFileName, std::string("NONAME.ASM"));
  QVERIFY(ws.doc.ProjectSaved);
  // Page and tool indices both start at 0.
  QCOMPARE(s.main->session().CurrentPage, 0);
  QCOMPARE(s.main->session().CurrentTool, 0);
  QCOMPARE(int(p.ProcessorType), 3);
  QCOMPARE(int(p.OscillatorType), 2);
  QCOMPARE(p.ClockFrequency, 4000000.0);
  QVERIFY(!p.WatchdogOn && !p.BrownOutOn && !p.CodeProtectOn && !p.IcdMode);
  QVERIFY(p.PowerUpTimerOn && p.PullUpsOn);
  QCOMPARE(int(p.MclrMode), 0);
  // The analysis pass at the end of the creation has set the device's own
  // parameters over the start values.
  QCOMPARE(int(ws.device.RomSize), 1024);
  // Both stamps equal the FixedClock moment.
  QCOMPARE(p.ProjectCreated, (DateTime{2026, 12, 14, 9, 30, 0}));
  QCOMPARE(p.ProjectChanged, (DateTime{2026, 12, 14, 9, 30, 0}));
  QVERIFY(p.AutoIncrementBuild);
  QCOMPARE(int(p.VersionMajor), 1);
  QCOMPARE(int(p.VersionMinor), 0);
  QCOMPARE(int(p.VersionBuild), 0);
  QVERIFY(p.ProjectPassword.empty());
  QCOMPARE(ws.display.DrawFontName, std::string("ARIAL"));
  QCOMPARE(ws.display.DrawFontHeight, 14);
  // The switches the start-up table sets false are read back from the
  // settings file's defaults.
  QVERIFY(ws.display.WireArrows);
  QVERIFY(ws.display.RightClickCenters);
  QVERIFY(!ws.display.Draw3D);
  QVERIFY(!ws.sim.SimulationRunning);
  // Without a LastFile entry nothing is marked for opening, and without a [Tools] section the tool
  // list stays empty.
  QVERIFY(!s.wb.OpenFileDirect);
  QVERIFY(s.wb.ToolList.empty());
  QCOMPARE(s.main->windowTitle(), QString("Vorlix - [NONAME.PIC]"));
  // Size before any saved place is applied.
  QCOMPARE(s.main->size(), QSize(800, 600));
}

// SimRate=0 in the file comes back as 100. A LastFile entry sets OpenFileDirect during creation,
// while the file itself is read only at the first showing.
void StartupTest::creationReadsTheSettings() {
  home_->writeIni(
      "[Colors]\nBackColor=16777215\n[Umgebung]\n3D=1\n[Simulator]\nSimRate=0\n"
      "[Recent]\nLastFile=/p/ampel.pic\n[Tools]\ncount=1\nTitel0=Brenner\n");
  Shell s;
  QCOMPARE(s.ws.display.BackColor, 0xFFFFFFu);
  QVERIFY(s.ws.display.Draw3D);
  QCOMPARE(int(s.ws.sim.SimRate), 100);
  QCOMPARE(s.wb.LastFile, std::string("/p/ampel.pic"));
  QVERIFY(s.wb.OpenFileDirect);
  QCOMPARE(s.wb.ToolList.size(), std::size_t(1));
  QVERIFY(s.opened.empty());  // opened at the first showing, not before
}

void StartupTest::firstShowingOpensTheStartProject_data() {
  QTest::addColumn<QString>("lastFile");
  QTest::addColumn<QStringList>("params");
  QTest::addColumn<QStringList>("opened");
  QTest::newRow("last project") << "/p/ampel.pic" << QStringList() << QStringList{"/p/ampel.pic"};
  // A never-saved name and an empty entry both open nothing.
  QTest::newRow("never saved") << "NONAME.PIC" << QStringList() << QStringList();
  QTest::newRow("none") << "" << QStringList() << QStringList();
  // A single command-line parameter wins over LastFile.
  QTest::newRow("command line") << "/p/ampel.pic" << QStringList{"/q/tor.pic"}
                                << QStringList{"/q/tor.pic"};
  // Taken against the folder the program was started in.
  QTest::newRow("command line only")
      << "" << QStringList{"tor.pic"} << QStringList{QDir::current().absoluteFilePath("tor.pic")};
  // With two parameters neither is used, and LastFile is opened instead.
  QTest::newRow("two parameters") << "/p/ampel.pic" << QStringList{"a.pic", "b.pic"}
                                  << QStringList{"/p/ampel.pic"};
}

// In every row the flag is cleared once the first showing has dealt with the start project.
void StartupTest::firstShowingOpensTheStartProject() {
  QFETCH(QString, lastFile);
  QFETCH(QStringList, params);
  QFETCH(QStringList, opened);
  // With no last file, no settings file is written at all.
  if (!lastFile.isEmpty()) home_->writeIni("[Recent]\nLastFile=" + lastFile.toStdString() + "\n");
  Shell s(params);
  s.showAndSettle();
  QStringList got;
  for (const auto& f : s.opened) got << QString::fromStdString(f);
  QCOMPARE(got, opened);
  QVERIFY(!s.wb.OpenFileDirect);
  // The splash is up over the main window.
  QVERIFY(s.main->findChild<QWidget*>("TInfoBox"));
}

// Writes a real project holding one named node, then a settings file that names it and stores a
// place for page index 3. The start then reads the real file.
void StartupTest::theLastProjectIsReadAtStart() {
  const std::string file = home_->dataDir().toStdString() + "/plan.pic";
  {
    Workspace ws;
    FixedClock clock;
    ws.seams.clock = &clock;
    auto node = std::make_unique<TKnoten>();
    node->Init(ws, 100, 200);
    node->SetName("RB.0");
    ws.doc.Bauteile.append(std::move(node));
    ws.doc.ProjectFileName = file;
    QVERIFY(WriteProjectFile(ws));
  }
  home_->writeIni("[Recent]\nLastFile=" + file +
                  "\n[Windows]\nWindowOpen3=1\nX3Window=30\n"
                  "Y3Window=40\nW3Window=320\nH3Window=240\n");
  Shell s({}, true);
  s.showAndSettle();
  QVERIFY(s.sink.shown.empty());
  // Page 1 comes from the open, maximised; page 4 in front at its place.
  QTRY_VERIFY(s.main->pageWindow(3));
  // Page windows are indexed from 0; their titles count from 1.
  QVERIFY(s.main->pageWindow(0)->isMaximized());
  QCOMPARE(s.main->pageWindow(3)->geometry(), QRect(30, 40, 320, 240));
  QCOMPARE(s.main->mdiArea()->activeSubWindow(), s.main->pageWindow(3));
  QCOMPARE(s.ws.doc.Bauteile.size(), std::size_t(1));
  QCOMPARE(s.ws.doc.Bauteile.at(0)->Name, std::string("RB.0"));
  QCOMPARE(int(s.ws.doc.LoadedFormatVersion), 343);
  QCOMPARE(s.ws.doc.ProjectFileName, file);
  QCOMPARE(s.main->caption(), QString::fromStdString("Vorlix - [" + file + "]"));
  QVERIFY(s.main->pageWindow(0));
  // A freshly read project counts as saved.
  QVERIFY(s.ws.doc.ProjectSaved);
  QVERIFY(s.close());
}

// A relative parameter is resolved against the current folder at start. The project keeps the
// absolute name, and that name is what the settings remember.
void StartupTest::aRelativeStartProjectOpensAndIsRememberedAbsolute() {
  const QString start = QDir::currentPath();
  const QString dataDir = home_->dataDir();
  QVERIFY(QDir().mkpath(dataDir + "/sub"));
  // Paths go through encodeName so they compare as the byte strings the project stores.
  const std::string file = QFile::encodeName(dataDir + "/sub/plan.pic").toStdString();
  {
    Workspace ws;
    FixedClock clock;
    ws.seams.clock = &clock;
    ws.doc.ProjectFileName = file;
    QVERIFY(WriteProjectFile(ws));
  }
  // From here "sub/plan.pic" resolves to the file just written.
  QVERIFY(QDir::setCurrent(dataDir));
  {
    Shell s({"sub/plan.pic"}, true);
    s.showAndSettle();
    // On failure, prints the first message shown.
    QVERIFY2(s.sink.shown.empty(), s.sink.shown.empty() ? "" : s.sink.shown.front().c_str());
    QCOMPARE(s.ws.doc.ProjectFileName, file);
    QVERIFY(s.close());
  }
  // (The folder the test began in may be gone by now.)
  if (!QDir::setCurrent(start)) QDir::setCurrent(QDir::tempPath());
  // The next start, from anywhere, finds it.
  QVERIFY(QString::fromStdString(home_->iniText())
              .contains("LastFile=" + QString::fromStdString(file)));
}

// LastFile points to a missing file. One message is shown, the new document stays, and page 1 is
// opened for it.
void StartupTest::anUnreadableLastProjectLeavesANewDocument() {
  const std::string file = home_->dataDir().toStdString() + "/gone.pic";
  home_->writeIni("[Recent]\nLastFile=" + file + "\n");
  Shell s({}, true);
  s.showAndSettle();
  QCOMPARE(s.sink.shown.size(), std::size_t(1));  // message 7
  QCOMPARE(s.ws.doc.ProjectFileName, std::string("NONAME.PIC"));
  QCOMPARE(s.main->caption(), QString("Vorlix - [NONAME.PIC]"));
  QVERIFY(s.main->pageWindow(0));
}

// Open flags for indices 0, 3 and 9, with a place for 3; index 5 has a coordinate but is flagged
// closed. Index 0 is not reopened from its flag, index 9 without a place gets 200 by 200, and the
// current page ends at 9.
void StartupTest::pagesOfTheLastSessionReopenWhereTheyWere() {
  home_->writeIni(
      "[Windows]\nWindowOpen0=1\nWindowOpen3=1\nX3Window=30\nY3Window=40\nW3Window=320\n"
      "H3Window=240\nWindowOpen5=0\nX5Window=1\nWindowOpen9=1\n");
  {
    Shell s;
    s.showAndSettle();
    QTRY_VERIFY(s.main->pageWindow(9));
    QVERIFY(!s.main->pageWindow(0));  // page 1 comes from New or Open
    QVERIFY(!s.main->pageWindow(5));
    PageWindow* p3 = s.main->pageWindow(3);
    QVERIFY(p3);
    QCOMPARE(p3->geometry(), QRect(30, 40, 320, 240));
    QCOMPARE(p3->windowTitle(), QString("4 Function-Sheet"));
    QCOMPARE(s.main->pageWindow(9)->geometry().size(), QSize(200, 200));
    QCOMPARE(s.main->session().CurrentPage, 9);
    // The user closes page 10 now: it records itself as open all the same,
    // until the close query at the end clears every flag.
    s.main->pageWindow(9)->close();
    QTRY_VERIFY(!s.main->pageWindow(9));
    // Right after page 10 is closed, the settings file still lists it as open.
    QVERIFY(ReadPageWindowPlace(IniFile(SettingsFilePath()), 9).open);
    // Moved before closing, so the place written at exit must be this new one.
    p3->setGeometry(50, 60, 300, 220);
    QVERIFY(s.close());
  }
  const IniFile ini(SettingsFilePath());
  // After the close only index 3 is still flagged open.
  for (int n = 0; n <= 9; ++n) QCOMPARE(ReadPageWindowPlace(ini, n).open, n == 3);
  const PageWindowPlace p = ReadPageWindowPlace(ini, 3);
  QCOMPARE(QRect(p.x, p.y, p.w, p.h), QRect(50, 60, 300, 220));
}

// Places from a larger screen or a hand-edited file: the windows come back
// inside the area, at a size one can work with; new and cascaded windows
// get a usable size too.
void StartupTest::outsizedPlacesAreFittedIntoTheArea() {
  // Page index 2 has a position far outside the area and a huge size; index 4 has a fitting
  // position but a tiny width and a negative height.
  home_->writeIni(
      "[Windows]\nWindowOpen2=1\nX2Window=-500\nY2Window=5000\nW2Window=60000\n"
      "H2Window=60000\nWindowOpen4=1\nX4Window=30\nY4Window=40\nW4Window=10\nH4Window=-7\n");
  Shell s;
  s.showAndSettle();
  QTRY_VERIFY(s.main->pageWindow(4));
  // The area is the MDI viewport, with its origin at 0,0.
  const QRect area(QPoint(0, 0), s.main->mdiArea()->viewport()->size());
  for (int page : {2, 4}) {
    const QRect g = s.main->pageWindow(page)->geometry();
    QVERIFY2(area.contains(g), qPrintable(QStringLiteral("page %1").arg(page + 1)));
    // Every fitted window keeps at least 160 by 120.
    QVERIFY(g.width() >= 160 && g.height() >= 120);
  }
  // Page index 4 already fitted, so it keeps its position and only its size grows.
  QCOMPARE(s.main->pageWindow(4)->geometry().topLeft(), QPoint(30, 40));
  // A page without a stored place gets at least 400 by 300, or the whole area if that is smaller,
  // lies inside the area and becomes active.
  PageWindow* fresh = s.main->ShowPage(6);
  QVERIFY(fresh->width() >= std::min(400, area.width()));
  QVERIFY(fresh->height() >= std::min(300, area.height()));
  QVERIFY(area.contains(fresh->geometry()));
  QCOMPARE(s.main->mdiArea()->activeSubWindow(), fresh);
  // Cascading is started through the menu action, found by its object name. Each window stays
  // inside the area, at most 40 narrower than a new one.
  s.main->findChild<QAction*>("WindowCascadeItem")->trigger();
  for (int page : {2, 4, 6}) {
    const QRect g = s.main->pageWindow(page)->geometry();
    QVERIFY(area.contains(g));
    QVERIFY(g.width() >= std::min(400, area.width()) - 40);
  }

  // Worked cases: 700,500 with 300 by 200 in 800 by 600 moves to 500,400, which is 800-300 and
  // 600-200. 60000 square shrinks to the area, 5 square grows to 160 by 120, and in a 100 by 50
  // area it is capped at 100 by 50.
  const struct {
    QRect wanted;
    QSize area;
    QRect fitted;
  } cases[] = {
      {{10, 20, 300, 200}, {800, 600}, {10, 20, 300, 200}},
      {{-5, -5, 300, 200}, {800, 600}, {0, 0, 300, 200}},
      {{700, 500, 300, 200}, {800, 600}, {500, 400, 300, 200}},
      {{0, 0, 60000, 60000}, {800, 600}, {0, 0, 800, 600}},
      {{0, 0, 5, 5}, {800, 600}, {0, 0, 160, 120}},
      {{0, 0, 5, 5}, {100, 50}, {0, 0, 100, 50}},
  };
  for (const auto& c : cases) QCOMPARE(FitIntoArea(c.wanted, c.area), c.fitted);
  // Expected sizes: a 1200 by 900 area gives 800 by 600, 500 by 400 gives 400 by 300, and an area
  // below 400 by 300 is used whole.
  QCOMPARE(UsableWindowSize(QSize(1200, 900)), QSize(800, 600));
  QCOMPARE(UsableWindowSize(QSize(500, 400)), QSize(400, 300));
  QCOMPARE(UsableWindowSize(QSize(300, 200)), QSize(300, 200));
  QVERIFY(s.close());
}

// Columns: reply to the question, project name, write result, whether the save dialog returns a
// name, whether the window closes, expected number of writes.
void StartupTest::closingAsksAboutAModifiedProject_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("project");
  QTest::addColumn<bool>("writeSucceeds");
  QTest::addColumn<bool>("chooseName");
  QTest::addColumn<bool>("closes");
  QTest::addColumn<int>("writes");
  QTest::newRow("cancel") << int(kAnswerCancel) << "/p/a.pic" << true << false << false << 0;
  QTest::newRow("no") << int(kAnswerNo) << "/p/a.pic" << true << false << true << 0;
  QTest::newRow("yes saves") << int(kAnswerYes) << "/p/a.pic" << true << false << true << 1;
  // The changes must not be lost when they could not be saved.
  QTest::newRow("yes, write fails")
      << int(kAnswerYes) << "/p/a.pic" << false << false << false << 1;
  // A NONAME project asks for a name first; the empty saveAs cancels, so nothing is written and
  // the window stays.
  QTest::newRow("yes, save dialog cancelled")
      << int(kAnswerYes) << "NONAME.PIC" << true << false << false << 0;
  QTest::newRow("yes, saved as") << int(kAnswerYes) << "NONAME.PIC" << true << true << true << 1;
}

// Page index 2 is reopened so the settings file has an open flag for the close to clear.
void StartupTest::closingAsksAboutAModifiedProject() {
  QFETCH(int, answer);
  QFETCH(QString, project);
  QFETCH(bool, writeSucceeds);
  QFETCH(bool, chooseName);
  QFETCH(bool, closes);
  QFETCH(int, writes);
  home_->writeIni("[Windows]\nWindowOpen2=1\n");
  Shell s;
  s.showAndSettle();
  QTRY_VERIFY(s.main->pageWindow(2));
  s.ws.doc.ProjectFileName = project.toStdString();
  // Set after showing, so only the close question remains to be answered.
  s.ws.doc.ProjectSaved = false;
  s.writeSucceeds = writeSucceeds;
  if (chooseName) s.saveAs = home_->dataDir().toStdString() + "/neu";
  // Queued reply for the message box. Each close asks exactly once.
  s.sink.answers = {answer};
  QCOMPARE(s.close(), closes);
  QCOMPARE(s.sink.shown.size(), std::size_t(1));
  QCOMPARE(int(s.written.size()), writes);
  // The chosen name ends in "/neu" and is written with ".pic" added.
  if (chooseName) QCOMPARE(s.written.front(), home_->dataDir().toStdString() + "/neu.pic");
  QCOMPARE(s.main->isVisible(), !closes);
  // The page flags are cleared in any case; an open window sets its own
  // again when it goes.
  QVERIFY(!ReadPageWindowPlace(IniFile(SettingsFilePath()), 2).open);
}

// While a simulation runs, the close is refused before any question, even with an unsaved project.
void StartupTest::closingIsRefusedWhileSimulating() {
  Shell s;
  s.showAndSettle();
  s.ws.doc.ProjectSaved = false;
  s.ws.sim.SimulationRunning = true;
  QVERIFY(!s.close());
  QVERIFY(s.sink.shown.empty());
  QVERIFY(s.main->isVisible());
  s.ws.sim.SimulationRunning = false;
}

// The settings file has a leading comment, a section of its own and a tool entry. Exit must keep
// all three and add the program's own values.
void StartupTest::exitWritesTheSettings() {
  home_->writeIni("; mine\n[Private]\nkeep=me\n[Tools]\ncount=1\nTitel0=Brenner\n");
  {
    Shell s;
    s.showAndSettle();
    s.ws.display.GridColor = 0x00FF00;
    s.ws.Language = 3;
    QVERIFY(s.close());
  }
  const IniFile ini(SettingsFilePath());
  QCOMPARE(ini.readInteger("Language", "Lang", 0), 3);
  QCOMPARE(ini.readInteger("Colors", "GridColor", 0), 0x00FF00);
  QCOMPARE(ini.readString("Recent", "LastFile", ""), std::string("NONAME.PIC"));
  // Default tool, simulator and environment keys are written even though the file never had them.
  QCOMPARE(ini.readString("Tools", "Assembler", ""), std::string("mpasmwin.exe"));
  QCOMPARE(ini.readInteger("Simulator", "SimRate", 0), 100);
  QVERIFY(ini.hasKey("Umgebung", "Optimize"));
  QCOMPARE(ini.readString("Private", "keep", ""), std::string("me"));
  QCOMPARE(ini.text().rfind("; mine\n", 0), std::size_t(0));
  QCOMPARE(ini.readString("Tools", "Titel0", ""), std::string("Brenner"));
}

// Replies are used in order: Cancel, then Yes with a failing write (writeSucceeds is false), then
// No. Only the third New clears the document.
void StartupTest::newClearsAndOpensPageOne() {
  Shell s;
  s.showAndSettle();
  s.ws.doc.Settings.ProcessorType = 12;
  s.ws.doc.Bauteile.append(std::make_unique<DemoBlock>(s.ws, 100, 100, "LG1", "&", 2));
  s.ws.doc.ProjectSaved = false;
  s.ws.doc.ProjectFileName = "/p/a.pic";
  // Cancel, and Yes with a save that fails, keep the work; No clears it.
  s.sink.answers = {kAnswerCancel, kAnswerYes, kAnswerNo};
  QVERIFY(!s.main->DateiNeuClick());
  // Yes tries one write; it fails, so New returns false and the parts and name stay.
  QVERIFY(!s.main->DateiNeuClick());
  QCOMPARE(s.written.size(), std::size_t(1));
  QCOMPARE(s.ws.doc.Bauteile.size(), std::size_t(1));
  QCOMPARE(s.ws.doc.ProjectFileName, std::string("/p/a.pic"));
  QVERIFY(s.main->DateiNeuClick());
  QCOMPARE(s.sink.shown.size(), std::size_t(3));
  QVERIFY(s.ws.doc.Bauteile.empty());
  QVERIFY(s.ws.doc.ProjectSaved);
  QCOMPARE(s.ws.doc.ProjectFileName, std::string("NONAME.PIC"));
  // The processor choice survives New.
  QCOMPARE(int(s.ws.doc.Settings.ProcessorType), 12);
  QCOMPARE(s.main->caption(), QString("Vorlix - [NONAME.PIC]"));
  PageWindow* p1 = s.main->pageWindow(0);
  QVERIFY(p1);
  QCOMPARE(p1->windowTitle(), QString("1 Function-Sheet"));
  // Alone, the page-1 window fills the frame.
  QVERIFY(p1->isMaximized());
  QCOMPARE(s.main->session().CurrentPage, 0);
  // The document is now unsaved-free, so New runs again without using a reply, and page 1 is not
  // opened twice.
  s.main->DateiNeuClick();
  QVERIFY(s.main->pageWindow(0));
  QCOMPARE(s.main->mdiArea()->subWindowList().size(), 1);
}

// Save on a NONAME project asks for a name and adds ".pic". The new name resets the source name; a
// named project is then written without a dialog. Save As with the same name keeps the source
// name, making three writes.
void StartupTest::saveAsNamesTheProject() {
  Shell s;
  s.writeSucceeds = true;
  s.ws.doc.AsmFileName = "/p/a.asm";
  s.saveAs = "/tmp/ampel";
  QVERIFY(s.main->DateiSpeichernClick());  // NONAME asks for a name
  QCOMPARE(s.saveDialogs, 1);
  QCOMPARE(s.ws.doc.ProjectFileName, std::string("/tmp/ampel.pic"));
  // "/p/a.asm" gives way to NONAME.ASM because the project was renamed.
  QCOMPARE(s.ws.doc.AsmFileName, std::string("NONAME.ASM"));
  QCOMPARE(s.main->caption(), QString("Vorlix - [/tmp/ampel.pic]"));
  s.ws.doc.AsmFileName = "/tmp/ampel.asm";
  QVERIFY(s.main->DateiSpeichernClick());  // named: written directly
  QCOMPARE(s.saveDialogs, 1);
  s.saveAs = "/tmp/ampel.pic";
  QVERIFY(s.main->DateiSpeichernUnterClick());
  QCOMPARE(s.ws.doc.AsmFileName, std::string("/tmp/ampel.asm"));  // same name keeps it
  QCOMPARE(s.written.size(), std::size_t(3));
}

void StartupTest::aFailedSaveAsKeepsTheNames_data() {
  // "@" stands for the folder of the saved plan. Each fails for root too.
  QTest::addColumn<QString>("target");
  QTest::newRow("folder that does not exist") << "@/gone/plan2.pic";
  QTest::newRow("file used as a folder") << "@/plan.pic/plan2.pic";
  QTest::newRow("no files in /proc") << "/proc/x.pic";
}

// Message 5, and the plan is not named after a file it was not written to:
// the title, the next save's target and the next dialog's folder stay.
void StartupTest::aFailedSaveAsKeepsTheNames() {
  QFETCH(QString, target);
  const QString folder = home_->dataDir();
  QVERIFY(QDir().mkpath(folder));
  // Converts to the byte-string form the program stores paths in.
  const auto local = [](const QString& path) { return QFile::encodeName(path).toStdString(); };
  const std::string plan = local(folder + "/plan.pic");
  const std::string source = local(folder + "/plan.asm");
  const std::string failing = local(QString(target).replace("@", folder));
  // Real files: the first Save As writes the plan, then the document is changed and marked
  // unsaved.
  Shell s({}, true);
  s.showAndSettle();
  s.saveAs = plan;
  QVERIFY(s.main->DateiSpeichernUnterClick());
  s.ws.doc.AsmFileName = source;
  auto node = std::make_unique<TKnoten>();
  node->Init(s.ws, 100, 200);
  s.ws.doc.Bauteile.append(std::move(node));
  s.ws.doc.ProjectSaved = false;
  const QString caption = s.main->caption();
  QCOMPARE(caption, QString::fromStdString("Vorlix - [" + plan + "]"));

  s.saveAs = failing;
  s.sink.shown.clear();
  // The failing Save As returns false and shows one message that carries " 5 : " and the target
  // path, and no file appears there.
  QVERIFY(!s.main->DateiSpeichernUnterClick());
  QCOMPARE(s.sink.shown.size(), std::size_t(1));
  QVERIFY2(s.sink.shown[0].find(" 5 : ") != std::string::npos, s.sink.shown[0].c_str());
  QVERIFY2(s.sink.shown[0].find(failing) != std::string::npos, s.sink.shown[0].c_str());
  QVERIFY(!QFileInfo::exists(QString::fromStdString(failing)));
  QCOMPARE(s.ws.doc.ProjectFileName, plan);
  QCOMPARE(s.ws.doc.AsmFileName, source);
  QCOMPARE(s.main->caption(), caption);
  QVERIFY(s.main->windowTitle().startsWith(caption));
  QVERIFY(!s.ws.doc.ProjectSaved);
  QCOMPARE(s.ws.doc.Bauteile.size(), std::size_t(1));

  // The next dialog starts from the plan's own name and folder.
  std::string offered;
  QString openedIn;
  // Replaces the dialog to capture the name offered and the current folder at that moment;
  // returning nothing cancels.
  s.main->seams().askSaveName = [&](const std::string& current) -> std::optional<std::string> {
    offered = current;
    openedIn = QDir::currentPath();
    return std::nullopt;
  };
  QVERIFY(!s.main->DateiSpeichernUnterClick());
  QCOMPARE(offered, plan);
  // The dialog runs with the plan's folder current, compared in canonical form.
  QCOMPARE(openedIn, QFileInfo(folder).canonicalFilePath());
  // Ctrl+S (and so the save question at exit) writes the plan where it was.
  QVERIFY(QFile::remove(QString::fromStdString(plan)));
  QVERIFY(s.main->DateiSpeichernClick());
  QVERIFY(s.ws.doc.ProjectSaved);
  Workspace back;
  // Read back into a fresh workspace, the plan holds the one node added above.
  QCOMPARE(ReadProjectFile(back, plan), OpenResult::Ok);
  QCOMPARE(back.doc.Bauteile.size(), std::size_t(1));
  QVERIFY(s.close());
}

// Open, Save As, Close and New run in this order, each on the state the previous one left. Close
// keeps the name Save As gave.
void StartupTest::everyProjectCommandNamesTheFileAlike() {
  Shell s;
  s.writeSucceeds = true;
  s.showAndSettle();
  // The open dialog always answers with one path; the Shell's recorder stands in for the read.
  s.main->seams().askOpenName = [](const std::string&) -> std::optional<std::string> {
    return "/p/plan.pic";
  };
  struct Step {
    const char* command;
    std::function<void()> run;
    const char* caption;
  };
  const Step steps[] = {
      {"open", [&] { s.main->DateiOeffnenClick(); }, "Vorlix - [/p/plan.pic]"},
      {"save as",
       [&] {
         s.saveAs = "/tmp/ampel";
         s.main->DateiSpeichernUnterClick();
       },
       "Vorlix - [/tmp/ampel.pic]"},
      {"close", [&] { s.main->DateiSchliessenClick(); }, "Vorlix - [/tmp/ampel.pic]"},
      {"new", [&] { s.main->DateiNeuClick(); }, "Vorlix - [NONAME.PIC]"},
  };
  for (const Step& step : steps) {
    step.run();
    QVERIFY2(s.main->caption() == step.caption, step.command);
    // The frame shows it, with the caption of a maximised window in front.
    QVERIFY2(s.main->windowTitle().startsWith(step.caption), step.command);
  }
  // After all four commands, one page window remains.
  QVERIFY(s.main->mdiArea()->subWindowList().size() == 1);
  s.main->DateiSchliessenClick();
  // The title follows a close later, so it is polled.
  QTRY_COMPARE(s.main->windowTitle(), QString("Vorlix - [NONAME.PIC]"));
}

// Runs the whole program. A stored language keeps the dialog away. A timer polls the top-level
// widgets until the main window is shown with its splash, records the title and display name, and
// closes the window, which lets ProgramMain return 0.
void StartupTest::programMainRunsTheWholeLife() {
  home_->writeIni("[Language]\nLang=2\n");
  QString title, display;
  bool splash = false;
  QTimer poll;
  poll.setInterval(50);
  connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* m = qobject_cast<MainWindow*>(w);
      if (!m || !m->isVisible() || !m->shown()) continue;
      // Main window up but no splash yet: wait for the next tick instead of closing early.
      if (!m->findChild<QWidget*>("TInfoBox")) return;
      splash = true;
      title = m->windowTitle();
      display = QGuiApplication::applicationDisplayName();
      poll.stop();
      m->close();
    }
  });
  poll.start();
  QCOMPARE(ProgramMain({}), 0);
  QVERIFY(splash);
  // No display name of its own: the platform would append it to every
  // caption, which already names the program.
  QCOMPARE(display, QCoreApplication::applicationName());
  QCOMPARE(title, QString("Vorlix - [NONAME.PIC]"));
  // Exit wrote the settings: the last file is the NONAME project and the color section exists.
  const IniFile ini(SettingsFilePath());
  QCOMPARE(ini.readString("Recent", "LastFile", ""), std::string("NONAME.PIC"));
  QVERIFY(ini.hasKey("Colors", "BackColor"));
}

// Creates the application object and runs the slots above.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
