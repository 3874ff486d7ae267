// Save source, Build and the Tools menu in the main window: a wired plan is
// saved, assembled through the real adapter and gpasm and run in gpsim; an
// assembler error opens the error window, whose double click shows the
// source at the reported line.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "WbTestSupport.h"
#include "blocks/Blocks.h"
#include "blocks/Gate.h"
#include "blocks/Include.h"
#include "blocks/LCDBase.h"
#include "blocks/RSFF.h"
#include "codegen/Build.h"
#include "codegen/Translate.h"
#include "model/Factory.h"
#include "model/Knoten.h"
#include "model/Variables.h"
#include "model/Workspace.h"
#include "support/GpsimRunner.h"
#include "support/NeedTool.h"
#include "workbench/commands/BuildCommands.h"
#include "workbench/tools/ErrorWindow.h"
#include "workbench/frame/MainWindow.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/simulation/SimulationRun.h"
#include "workbench/frame/StatusPanels.h"

using namespace vx;
using namespace vx::wb;
using vx::wbtest::ModalScript;
using vx::wbtest::ReadAll;
using vx::wbtest::ScriptedSink;
using vx::wbtest::TempHome;
using vx::wbtest::WriteAll;

namespace {

std::string AdapterPath() {
#ifdef VORLIX_ASM_ADAPTER
  return VORLIX_ASM_ADAPTER;
#else
  return {};
#endif
}

// A shown text is numbered message n.
bool IsMessage(const std::string& shown, int n) {
  return shown.find(" " + std::to_string(n) + " : ") != std::string::npos;
}

std::string Local(const QString& s) { return QFile::encodeName(s).toStdString(); }

// A main window over real project files, with the block types, a scripted
// message sink and the real assembler adapter.
struct Shell {
  Shell() {
    RegisterBlockTypes(ws.factory);
    ws.seams.messages = &sink;
    DocumentSeams seams;
    seams.askSaveName = [this](const std::string&) -> std::optional<std::string> {
      return projectName;
    };
    main = std::make_unique<MainWindow>(ws, wb, QStringList{}, seams);
    main->settings().AssemblerPath = AdapterPath();
    build = main->buildCommands();
    main->show();
    QTRY_VERIFY(main->shown());
    QTest::qWait(30);
  }

  // The project saved under `path`, the source still unnamed.
  void saveProjectAs(const QString& path) {
    projectName = Local(path);
    QVERIFY(main->DateiSpeichernUnterClick());
    QCOMPARE(ws.doc.AsmFileName, std::string(kNoNameAsm));
  }

  Workspace ws;
  WorkbenchSettings wb;
  ScriptedSink sink;
  std::optional<std::string> projectName;
  std::unique_ptr<MainWindow> main;
  BuildCommands* build = nullptr;
};

TGatter* Gate(Workspace& ws, int x, int y, std::vector<std::string> inputs, std::string output) {
  auto* g = static_cast<TGatter*>(CreateBauteil(ws, TGatter::kKind, x, y));
  g->SetInputCount(static_cast<int>(inputs.size()));
  for (std::size_t i = 0; i < inputs.size(); ++i) g->Inputs[i].Name = inputs[i];
  g->Output.Name = output;
  return g;
}

// RB.5 := not (RB.0 and RB.1); a flip-flop set by the same net and reset by
// RB.2 drives RB.7. The AND gate's output reaches the inverter and the
// flip-flop through a junction node, so the net is named by NameSignals.
void WiredPlan(Workspace& ws) {
  ProjectSettings& s = ws.doc.Settings;
  s.ProcessorType = 3;  // PIC16F84
  s.PowerUpTimerOn = false;
  s.WatchdogOn = false;
  TGatter* andGate = Gate(ws, 100, 100, {"RB.0", "RB.1"}, ".");
  TGatter* inverter = Gate(ws, 300, 60, {"."}, "RB.5");
  auto* ff = static_cast<TRSFF*>(CreateBauteil(ws, TRSFF::kKind, 300, 200));
  ff->R.Name = "RB.2";
  ff->Y.Name = "RB.7";
  auto* node = static_cast<TKnoten*>(CreateBauteil(ws, kKindKnoten, 250, 120));
  QVERIFY(node->Connect(&andGate->Output));
  QVERIFY(node->Connect(&inverter->Inputs[0]));
  QVERIFY(node->Connect(&ff->S));
  NameSignals(ws);
  RecalculateProject(ws, false);
  QVERIFY(!node->Name.empty());
  QCOMPARE(ff->S.Name, node->Name);
  QCOMPARE(inverter->Inputs[0].Name, node->Name);
  ws.doc.ProjectSaved = false;
}

bool ToolsInstalled() {
  return !QStandardPaths::findExecutable("gpasm").isEmpty() && !AdapterPath().empty();
}

// The splash goes, and the main window takes the keys.
void ActivateMain(MainWindow& main) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != &main && w->isVisible()) w->close();
  main.activateWindow();
  QTRY_VERIFY(main.isActiveWindow());
}

}  // namespace

class BuildTest : public QObject {
  Q_OBJECT
private slots:
  void init() {
    home_ = std::make_unique<TempHome>();
    // A folder with a blank and a dot, as users' folders can be.
    dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/vx build.v2-XXXXXX");
    QVERIFY(dir_->isValid());
  }
  void cleanup() {
    dir_.reset();
    home_.reset();
  }

  void menusCarryTheCommandsInEveryLanguage();
  void buildAssemblesTheWiredPlanAndItRunsInGpsim();
  void anAssemblerErrorOpensTheErrorWindowAtTheLine();
  void errorLinesWithBlanksOpenTheNamedFileAtTheLine();
  void cancellingTheSourceDialogStopsTheBuild();
  void assemblerThatCannotStartShowsMessage2();
  void nothingBuildsWhileSimulating();
  void commandsDuringATranslationChangeNothing();
  void f10StartsTheBuild();
  void toolsMenuRunsTheUserPrograms();
  void anAssemblerThatNeverEndsCanBeCancelled();
  void onlyAFreshImageIsSuccessAndEveryFailureIsSaid();
  void aPlainGpasmEntryBuildsThroughTheAdapter();
  void aFaultySourceIsNotAssembled();
  void everyEndOfABuildLeavesNoOldOutputAndIsSaid();

private:
  QString path(const QString& name) const { return dir_->path() + "/" + name; }
  std::unique_ptr<TempHome> home_;
  std::unique_ptr<QTemporaryDir> dir_;
};

void BuildTest::menusCarryTheCommandsInEveryLanguage() {
  Shell s;
  BuildCommands* b = s.build;
  QMenu* file = s.main->findChild<QMenu*>("Datei");
  QVERIFY(file);
  // Save as, separator, the source commands and Build, separator.
  const QList<QAction*> items = file->actions();
  const qsizetype at = items.indexOf(b->DateiQuelltextspeichern);
  QVERIFY(at > 0);
  QVERIFY(items[at - 1]->isSeparator());
  QCOMPARE(items[at + 1], b->DateiQuelltextspeichernunter);
  QCOMPARE(items[at + 2], b->Build1);
  QVERIFY(items[at + 3]->isSeparator());
  QCOMPARE(b->Build1->shortcut(), QKeySequence(Qt::Key_F10));
  // File, Edit, Settings, Tools, Window, Help.
  QStringList menus;
  for (QAction* a : s.main->menuBar()->actions()) menus << a->menu()->objectName();
  QCOMPARE(menus,
           (QStringList{"Datei", "Bearbeiten1", "Einstellungen1", "Tools1", "Fenster", "Hilfe"}));

  struct Row {
    int lang;
    const char* save;
    const char* saveAs;
    const char* tools3;
  };
  const Row rows[] = {
      {1, "&Quelltext speichern", "Q&uelltext speichern unter...", "T&ools konfigurieren..."},
      {2, "Save source", "Save source as...", "T&ools configuration..."},
      {3, "Salva ASM", "Salva ASM con nome...", "&Configurare Tools..."},
  };
  for (const Row& r : rows) {
    s.main->ApplyLanguage(r.lang);
    QCOMPARE(b->DateiQuelltextspeichern->text(), QString(r.save));
    QCOMPARE(b->DateiQuelltextspeichernunter->text(), QString(r.saveAs));
    QCOMPARE(b->Build1->text(), QString("&Build..."));
    QCOMPARE(b->Tools1->title(), QString("&Tools"));
    QCOMPARE(b->Tools3->text(), QString(r.tools3));
  }
  // No tools dialog yet: its item cannot be chosen.
  QVERIFY(!b->Tools3->isEnabled());
  b->setConfigureTools([] {});
  QVERIFY(b->Tools3->isEnabled());
}

void BuildTest::buildAssemblesTheWiredPlanAndItRunsInGpsim() {
  if (!ToolsInstalled()) {
    if (test::MissingToolFails()) QFAIL("gpasm or the assembler adapter is missing in CI");
    QSKIP("gpasm or the assembler adapter is missing");
  }
  Shell s;
  s.main->ShowPage(0);
  WiredPlan(s.ws);
  s.saveProjectAs(path("MOTOR.pic"));
  QVERIFY(s.ws.doc.ProjectSaved);
  const std::uint8_t buildBefore = s.ws.doc.Settings.VersionBuild;
  s.ws.doc.Settings.AutoIncrementBuild = true;

  // The real source dialog: it proposes MOTOR.ASM in the project's folder.
  QString proposed, folder;
  ModalScript script({[&](QWidget* w) {
    auto* dlg = qobject_cast<QFileDialog*>(w);
    QVERIFY(dlg);
    folder = dlg->directory().absolutePath();
    if (auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit")) proposed = edit->text();
    dlg->selectFile(path("MOTOR.ASM"));
    static_cast<QDialog*>(dlg)->accept();
  }});
  s.build->Build1->trigger();
  QVERIFY(script.done());
  QCOMPARE(proposed, QString("MOTOR.ASM"));
  QCOMPARE(folder, QDir(dir_->path()).absolutePath());
  QCOMPARE(s.ws.doc.AsmFileName, Local(path("MOTOR.ASM")));

  QVERIFY2(s.sink.shown.empty(), s.sink.shown.empty() ? "" : s.sink.shown.front().c_str());
  QVERIFY(QFileInfo(path("MOTOR.HEX")).size() > 0);
  QVERIFY(QFileInfo(path("MOTOR.LST")).size() > 0);
  QVERIFY(QFileInfo::exists(path("MOTOR.ERR")));
  QCOMPARE(QFileInfo(path("MOTOR.ERR")).size(), qint64(0));
  QVERIFY(QFileInfo::exists(path("MOTOR.PJT")));
  QVERIFY(QFileInfo::exists(path("MOTOR.WAT")));
  QVERIFY(!s.build->errorWindow());
  // Success is said, not only failure.
  QVERIFY2(s.main->statusPanels()->StatusLine->text().contains("MOTOR.HEX"),
           qPrintable(s.main->statusPanels()->StatusLine->text()));
  // One build, one step of the build number; the project is not modified.
  QCOMPARE(int(s.ws.doc.Settings.VersionBuild), buildBefore + 1);
  QVERIFY(s.ws.doc.ProjectSaved);

  // A second Build asks no more: the source has its name.
  // (On a busy machine the assembler's progress dialog may show meanwhile.)
  QString asked;
  ModalScript none({[&](QWidget* w) {
    if (!qobject_cast<QProgressDialog*>(w)) asked = w->objectName();
  }});
  QVERIFY(s.build->Build1Click().outcome == BuildOutcome::Finished);
  QTest::qWait(60);
  QCOMPARE(asked, QString());

  if (!test::GpsimRunner::available()) {
    if (test::MissingToolFails()) QFAIL("gpsim is missing in CI");
    QSKIP("gpsim is not installed");
  }
  // Inputs as bits 0 to 2 of each step (RB.0, RB.1, RB.2).
  const std::vector<int> combos = {4, 0, 1, 3, 2, 0, 4, 0, 3, 1, 2, 6, 0};
  const std::uint64_t start = 20000, period = 2000;
  test::GpsimPlan plan;
  for (int bit = 0; bit < 3; ++bit) {
    test::PinDrive d;
    d.pin = "RB." + std::to_string(bit);
    d.initial = (combos[0] >> bit) & 1;
    int level = d.initial;
    for (std::size_t k = 1; k < combos.size(); ++k) {
      const int next = (combos[k] >> bit) & 1;
      if (next != level) d.changes.push_back({start + k * period, next});
      level = next;
    }
    plan.drives.push_back(d);
  }
  for (std::size_t k = 0; k < combos.size(); ++k) {
    test::GpsimStep st;
    st.cycle = start + k * period + period - 20;
    st.readPins = {"RB.5", "RB.7"};
    plan.steps.push_back(st);
  }
  plan.timeoutMs = 60000;
  const test::GpsimResult r = test::GpsimRunner().run(Local(path("MOTOR.COD")), plan);
  QVERIFY2(r.ok, r.failure.c_str());
  int stored = 0;
  for (std::size_t k = 0; k < combos.size(); ++k) {
    const bool set = (combos[k] & 3) == 3;
    const bool reset = (combos[k] & 4) != 0;
    if (set)
      stored = 1;
    else if (reset)
      stored = 0;
    QCOMPARE(r.pin(k, "RB.5"), set ? 0 : 1);
    QCOMPARE(r.pin(k, "RB.7"), stored);
  }
}

void BuildTest::anAssemblerErrorOpensTheErrorWindowAtTheLine() {
  if (!ToolsInstalled()) {
    if (test::MissingToolFails()) QFAIL("gpasm or the assembler adapter is missing in CI");
    QSKIP("gpasm or the assembler adapter is missing");
  }
  Shell s;
  PageWindow* page1 = s.main->ShowPage(0);
  QVERIFY(page1->isMaximized());
  s.ws.doc.Settings.ProcessorType = 3;
  Gate(s.ws, 100, 100, {"RB.1", "RB.0"}, "RB.5");
  // The translation checks the plan's own names; what only the assembler
  // finds comes from an included file: UNDEF is defined nowhere.
  std::string code;
  for (int i = 0; i < 80; ++i) code += "\tNOP\r\n";  // the line lies below the first screen
  WriteAll(path("BAD.INC"), code + "\tMOVWF UNDEF\r\n");
  auto* inc = static_cast<TInc*>(CreateBauteil(s.ws, TInc::kKind, 300, 100));
  inc->FileName = "BAD.INC";
  inc->Position = 3;
  RecalculateProject(s.ws, false);
  s.saveProjectAs(path("BAD.pic"));
  s.build->seams.askSourceName = [&](const std::string& name, const std::string& folder) {
    return std::optional<std::string>(folder + name);
  };
  const BuildResult result = s.build->Build1Click();
  QVERIFY(result.outcome == BuildOutcome::Finished);
  QVERIFY(result.errorFileShown);
  QCOMPARE(s.ws.doc.AsmFileName, Local(path("BAD.ASM")));

  ErrorWindow* ew = s.build->errorWindow();
  QVERIFY(ew);
  QCOMPARE(ew->windowTitle(), QString("BAD.ERR"));
  QCOMPARE(s.main->errorWindow.data(), static_cast<QWidget*>(ew));
  // The memo's lines are the file's lines.
  QCOMPARE(ew->Memo1->document()->blockCount(), int(ew->Lines().size()));

  int index = -1;
  for (std::size_t i = 0; i < ew->Lines().size(); ++i)
    if (ew->Lines()[i].find("UNDEF") != std::string::npos) index = int(i);
  QVERIFY(index >= 0);
  const std::optional<ErrorLocation> where = ew->ParseErrorLine(index);
  QVERIFY(where);
  QCOMPARE(where->file, Local(path("BAD.INC")));
  // The reported line of the file reads the undefined name.
  const QStringList source = QString::fromLatin1(ReadAll(path("BAD.INC"))).split("\r\n");
  QVERIFY(where->line >= 1 && where->line <= source.size());
  QVERIFY(source[where->line - 1].contains("UNDEF"));

  // While the error window is open the automatic layout waits.
  page1->showNormal();
  s.main->SpezialClick();
  QVERIFY(!page1->isMaximized());

  // A double click on the line shows the source there.
  QTextCursor c(ew->Memo1->document()->findBlockByNumber(index));
  ew->Memo1->setTextCursor(c);
  ew->Memo1->ensureCursorVisible();
  const QPoint at = ew->Memo1->cursorRect(c).center() + QPoint(4, 0);
  QTest::mouseDClick(ew->Memo1->viewport(), Qt::LeftButton, {}, at);
  QCOMPARE(ew->CaretLine(), index);
  auto* view = qobject_cast<FileLineView*>(s.main->editorWindow.data());
  QVERIFY(view);
  QCOMPARE(view->windowTitle(), "Vorlix - Editor [" + path("BAD.INC") + "]");
  QCOMPARE(view->FileName(), Local(path("BAD.INC")));
  // The reported line is on screen, as near the top as the text allows.
  const QTextBlock line = view->text()->document()->findBlockByNumber(where->line - 1);
  QVERIFY(line.isValid());
  QVERIFY(view->FirstVisibleLine() > 1);
  QVERIFY(view->FirstVisibleLine() <= where->line);
  const QScrollBar* bar = view->text()->verticalScrollBar();
  QVERIFY(view->FirstVisibleLine() == where->line || bar->value() == bar->maximum());
  QCOMPARE(view->text()->textCursor().position(), 0);

  // Mended: the next Build closes the window and, with no errors left,
  // opens none.
  WriteAll(path("BAD.INC"), "\tMOVF PORTB,W\r\n");
  s.sink.shown.clear();
  QVERIFY(s.build->Build1Click().outcome == BuildOutcome::Finished);
  QVERIFY(!s.build->errorWindow());
  QVERIFY(!s.main->errorWindow);
  QCOMPARE(QFileInfo(path("BAD.ERR")).size(), qint64(0));
  QVERIFY(s.sink.shown.empty());
  // The view still holds the layout back; closing it gives it back.
  view->close();
  QTRY_VERIFY(!s.main->editorWindow);
  QVERIFY(page1->isMaximized());
}

void BuildTest::errorLinesWithBlanksOpenTheNamedFileAtTheLine() {
  Shell s;
  const QString target = path("MOTOR.V2.ASM");
  std::string text;
  for (int i = 1; i <= 300; ++i) text += "\tNOP\t; line " + std::to_string(i) + "\r\n";
  WriteAll(target, text);
  const std::string t = Local(target);
  const std::string lines[] = {
      "Error[113]   " + t + " 57 : Symbol not previously defined (XY)",
      "Warning[205] " + t + " 120 : Found directive in column 1. (END)",
      "no place here",
      "Error[000]   " + Local(path("MISSING.ASM")) + " 3 : gone",
  };
  std::string err;
  for (const std::string& l : lines) err += l + "\r\n";
  WriteAll(path("MOTOR.V2.ERR"), err);

  ErrorWindow* ew = s.build->ShowErrorFile(Local(path("MOTOR.V2.ERR")));
  QVERIFY(ew);
  QCOMPARE(ew->objectName(), QString("TEWindow"));
  QCOMPARE(ew->windowTitle(), QString("MOTOR.V2.ERR"));
  QCOMPARE(ew->Memo1->toPlainText().split('\n').size(), 4);
  QVERIFY(ew->Memo1->isReadOnly());
  QCOMPARE(ew->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
  QCOMPARE(ew->widget()->size(), QSize(792, 118));

  const auto first = ew->ParseErrorLine(0);
  QVERIFY(first);
  QCOMPARE(first->file, t);
  QCOMPARE(first->line, 57);
  QCOMPARE(ew->ParseErrorLine(1)->line, 120);
  QVERIFY(!ew->ParseErrorLine(2));
  QVERIFY(!ew->ParseErrorLine(9));

  ew->OpenLine(0);
  auto* view = qobject_cast<FileLineView*>(s.main->editorWindow.data());
  QVERIFY(view);
  QCOMPARE(view->FirstVisibleLine(), 57);
  QCOMPARE(view->text()->textCursor().position(), 0);
  ew->OpenLine(1);
  QCOMPARE(qobject_cast<FileLineView*>(s.main->editorWindow.data()), view);  // one view
  QCOMPARE(view->FirstVisibleLine(), 120);

  // A line that points nowhere does nothing.
  ew->OpenLine(2);
  QVERIFY(s.sink.shown.empty());
  QCOMPARE(view->FirstVisibleLine(), 120);

  // A file that cannot be read: message 7, the view empty under its name.
  ew->OpenLine(3);
  QCOMPARE(s.sink.shown.size(), std::size_t(1));
  QVERIFY(IsMessage(s.sink.shown[0], 7));
  QVERIFY(view->text()->toPlainText().isEmpty());
  QVERIFY(view->windowTitle().endsWith("MISSING.ASM]"));

  // Showing another file reuses the window.
  WriteAll(path("OTHER.ERR"), "x\r\n");
  QCOMPARE(s.build->ShowErrorFile(Local(path("OTHER.ERR"))), ew);
  QCOMPARE(ew->windowTitle(), QString("OTHER.ERR"));
  s.build->CloseErrorWindow();
  QVERIFY(!s.build->errorWindow());
}

void BuildTest::cancellingTheSourceDialogStopsTheBuild() {
  Shell s;
  s.main->settings().AssemblerPath = "/nonexistent/assembler";
  s.ws.doc.ProjectFileName = Local(path("A.B.PIC"));
  std::string askedName, askedFolder;
  s.build->seams.askSourceName = [&](const std::string& name, const std::string& folder) {
    askedName = name;
    askedFolder = folder;
    return std::optional<std::string>();
  };
  int runs = 0;
  s.build->seams.runAssembler = [&](const std::vector<std::string>&) {
    ++runs;
    return ProcessOutcome{true, 0, {}};
  };
  const BuildResult r = s.build->Build1Click();
  QVERIFY(r.outcome == BuildOutcome::Stopped);
  QCOMPARE(askedName, std::string("A.ASM"));
  QCOMPARE(askedFolder, Local(dir_->path() + "/"));
  QCOMPARE(runs, 0);
  QCOMPARE(s.ws.doc.AsmFileName, std::string(kNoNameAsm));
  QVERIFY(QDir(dir_->path()).entryList(QDir::Files).isEmpty());
  QVERIFY(s.sink.shown.empty());

  // Save source as: a name without extension gets ".asm", and the source
  // with its companions is written.
  s.build->seams.askSourceName = [&](const std::string&, const std::string&) {
    return std::optional<std::string>(Local(path("ampel")));
  };
  s.build->DateiQuelltextspeichernunter->trigger();
  QCOMPARE(s.ws.doc.AsmFileName, Local(path("ampel.asm")));
  QVERIFY(QFileInfo(path("ampel.asm")).size() > 0);
  QVERIFY(QFileInfo::exists(path("ampel.PJT")));
  QVERIFY(QFileInfo::exists(path("ampel.WAT")));
  // Save source writes to that name without asking.
  s.build->seams.askSourceName = nullptr;
  QFile::remove(path("ampel.asm"));
  s.build->DateiQuelltextspeichern->trigger();
  QVERIFY(QFileInfo(path("ampel.asm")).size() > 0);
}

void BuildTest::assemblerThatCannotStartShowsMessage2() {
  Shell s;
  s.main->settings().AssemblerPath = Local(path("no-such-assembler"));
  s.ws.doc.AsmFileName = Local(path("X.ASM"));
  const BuildResult r = s.build->Build1Click();
  QVERIFY(r.outcome == BuildOutcome::AssemblerNotStarted);
  QCOMPARE(s.sink.shown.size(), std::size_t(1));
  QVERIFY(IsMessage(s.sink.shown[0], 2));
  // It names the assembler that was configured, not the Windows one.
  QVERIFY2(s.sink.shown[0].find("no-such-assembler") != std::string::npos, s.sink.shown[0].c_str());
  QVERIFY(s.sink.shown[0].find("mpasmwin") == std::string::npos);
  QVERIFY(!s.build->errorWindow());
}

void BuildTest::nothingBuildsWhileSimulating() {
  Shell s;
  s.ws.doc.AsmFileName = Local(path("X.ASM"));
  int runs = 0;
  s.build->seams.runAssembler = [&](const std::vector<std::string>&) {
    ++runs;
    return ProcessOutcome{true, 0, {}};
  };
  s.ws.sim.SimulationRunning = true;
  s.build->Build1->trigger();
  s.build->DateiQuelltextspeichern->trigger();
  QCOMPARE(runs, 0);
  QVERIFY(!QFileInfo::exists(path("X.ASM")));
  s.ws.sim.SimulationRunning = false;
  s.ws.doc.Translating = true;
  s.build->Build1->trigger();
  QCOMPARE(runs, 0);
  s.ws.doc.Translating = false;
  s.build->Build1->trigger();
  QCOMPARE(runs, 1);
}

// A translation lets window messages through once per element. Every
// command that would change the document, its device or its variable lists
// arriving then is refused, and the source holds the whole plan.
void BuildTest::commandsDuringATranslationChangeNothing() {
  struct Command {
    const char* name;
    std::function<bool(Shell&)> run;  // true when it went through
  };
  const QString other = path("other.pic");
  const std::vector<Command> commands = {
      {"new", [](Shell& s) { return s.main->DateiNeuClick(); }},
      {"open",
       [&](Shell& s) {
         s.wb.LastFile = Local(other);
         s.wb.OpenFileDirect = true;
         s.main->DateiOeffnenClick();
         return s.ws.doc.ProjectFileName == Local(other);
       }},
      {"processor",
       [](Shell& s) {
         bool shown = false;
         CommandDialogs d;
         d.processor = [&] {
           shown = true;
           s.ws.doc.Settings.ProcessorType = 28;
         };
         s.main->setCommandDialogs(d);
         s.main->Prozessor1Click();
         return shown;
       }},
      {"project",
       [](Shell& s) {
         bool shown = false;
         CommandDialogs d;
         d.project = [&] { shown = true; };
         s.main->setCommandDialogs(d);
         s.main->Projekt1Click();
         return shown;
       }},
      {"simulation", [](Shell& s) { return s.main->simulation()->Switch(true); }},
      {"close", [](Shell& s) { return s.main->close(); }},
  };
  for (const Command& c : commands) {
    Shell s;
    WiredPlan(s.ws);
    s.ws.doc.ProjectSaved = true;
    s.ws.doc.AsmFileName = Local(path("LOCK.ASM"));
    QFile::remove(path("LOCK.ASM"));
    std::vector<TBauteil*> before;
    for (TBauteil* b : s.ws.doc.Bauteile) before.push_back(b);
    // The frame's views, with the command given at the first pump.
    struct Pump : DocumentViews {
      explicit Pump(DocumentViews& frame) : frame(frame) {}
      void updateStatusPanels() override { frame.updateStatusPanels(); }
      void refreshAllPages() override { frame.refreshAllPages(); }
      void processPendingMessages() override {
        first();
        frame.processPendingMessages();
      }
      DocumentViews& frame;
      std::function<void()> first;
    };
    DocumentViews* const frame = s.ws.seams.views;
    Pump pump(s.ws.seams.documentViews());
    bool fired = false;
    bool wentThrough = false;
    pump.first = [&] {
      if (!fired) {
        fired = true;
        wentThrough = c.run(s);
      }
    };
    s.ws.seams.views = &pump;
    QCOMPARE(TranslateProject(s.ws), TranslateStatus::Written);
    s.ws.seams.views = frame;
    QVERIFY2(fired, c.name);
    QVERIFY2(!wentThrough, c.name);
    std::vector<TBauteil*> after;
    for (TBauteil* b : s.ws.doc.Bauteile) after.push_back(b);
    QVERIFY2(after == before, c.name);
    QCOMPARE(int(s.ws.doc.Settings.ProcessorType), 3);
    QVERIFY2(!s.ws.sim.SimulationRunning, c.name);
    QVERIFY2(s.main->isVisible(), c.name);
    const std::string source = ReadAll(path("LOCK.ASM"));
    QVERIFY2(source.find("PROCESSOR 16F84") != std::string::npos, c.name);
    int gates = 0;
    for (std::size_t at = source.find("Gatter -> "); at != std::string::npos;
         at = source.find("Gatter -> ", at + 1))
      ++gates;
    QVERIFY2(gates == 2, c.name);
    QVERIFY2(source.find("GOTO MAIN") != std::string::npos, c.name);
    // Afterwards the commands work again.
    QVERIFY2(c.name != std::string("new") || s.main->DateiNeuClick(), c.name);
  }
}

void BuildTest::f10StartsTheBuild() {
  Shell s;
  s.ws.doc.AsmFileName = Local(path("X.ASM"));
  std::vector<std::string> argv;
  s.build->seams.runAssembler = [&](const std::vector<std::string>& a) {
    argv = a;
    return ProcessOutcome{true, 0, {}};
  };
  ActivateMain(*s.main);
  QTest::keyClick(s.main.get(), Qt::Key_F10);
  // The assembler, its options and the source as separate arguments; the
  // configured name of the Windows assembler means the adapter.
  QCOMPARE(argv, (std::vector<std::string>{AdapterPath(), "/C-", "/Q+", Local(path("X.ASM"))}));
  QVERIFY(QFileInfo(path("X.ASM")).size() > 0);
  s.main->settings().AssemblerPath = "mpasmwin.exe";
  s.build->Build1Click();
  QCOMPARE(argv.front(), DefaultAssemblerPath());
  QVERIFY(argv.front().ends_with("/vorlix-asm"));
}

void BuildTest::toolsMenuRunsTheUserPrograms() {
  Shell s;
  std::vector<ToolEntry>& tools = s.main->settings().ToolList;
  tools = {{"Brenner", "/opt/burn", "/work", "-p $HEX -x"},
           {"Sim", "/opt/sim", "", "\"$COD\""},
           {"Editor", "/opt/ed", "", ""},
           {"Brenner", "/opt/second", "", ""}};
  s.build->RebuildToolsMenu();
  const QList<QAction*> items = s.build->Tools1->actions();
  QCOMPARE(items.size(), 6);
  QCOMPARE(items[0], s.build->Tools3);
  QVERIFY(items[1]->isSeparator());
  QCOMPARE(items[2]->text(), QString("Brenner"));
  QCOMPARE(items[2]->shortcut(), QKeySequence(Qt::Key_F11));
  QCOMPARE(items[3]->shortcut(), QKeySequence(Qt::Key_F12));
  QVERIFY(items[4]->shortcut().isEmpty());

  std::vector<std::vector<std::string>> started;
  std::vector<std::string> folders;
  bool startWorks = true;
  s.build->seams.launchTool = [&](const std::vector<std::string>& argv, const std::string& dir,
                                  std::string& error) {
    started.push_back(argv);
    folders.push_back(dir);
    if (!startWorks) error = "not there";
    return startWorks;
  };
  const std::string folder = Local(dir_->path() + "/");
  s.ws.doc.AsmFileName = folder + "MOTOR.ASM";
  items[2]->trigger();
  items[3]->trigger();
  QCOMPARE(started.size(), std::size_t(2));
  // The first tool of that title, with the macros expanded.
  QCOMPARE(started[0], (std::vector<std::string>{"/opt/burn", "-p", folder + "MOTOR.HEX", "-x"}));
  QCOMPARE(folders[0], std::string("/work"));
  QCOMPARE(started[1], (std::vector<std::string>{"/opt/sim", folder + "MOTOR.COD"}));
  QVERIFY(s.sink.shown.empty());

  startWorks = false;
  items[4]->trigger();
  QCOMPARE(s.sink.shown.size(), std::size_t(1));
  QVERIFY(IsMessage(s.sink.shown[0], 13));
  QVERIFY(s.sink.shown[0].find("/opt/ed") != std::string::npos);

  // Rebuilding keeps the configuration item and its separator only.
  tools.resize(1);
  s.build->RebuildToolsMenu();
  QCOMPARE(s.build->Tools1->actions().size(), 3);
  QCOMPARE(s.build->toolItems.size(), std::size_t(1));
  QVERIFY(!s.build->RunTool("Sim"));

  // Titles as written: Windows-1252 letters, "&" without a mnemonic, a long
  // one cut short with the whole in the tool tip; a lone "$" drops out.
  started.clear();
  startWorks = true;
  const std::string longTitle(255, 'W');
  tools = {{"Pr\xFC"
            "fer & Co",
            "/opt/check", "", "-a $ -b"},
           {longTitle, "/opt/long", "", ""}};
  s.build->RebuildToolsMenu();
  const QList<QAction*> named = s.build->Tools1->actions();
  QCOMPARE(named[2]->text(), QStringLiteral(u"Pr\u00FCfer && Co"));
  QVERIFY(named[2]->toolTip().isEmpty() ||
          named[2]->toolTip() == QStringLiteral(u"Pr\u00FCfer & Co"));
  QVERIFY(named[3]->text().size() < 100);
  QVERIFY(named[3]->text().endsWith(QChar(0x2026)));
  QCOMPARE(named[3]->toolTip(), QString::fromStdString(longTitle));
  QVERIFY(s.build->Tools1->toolTipsVisible());
  named[2]->trigger();
  named[3]->trigger();
  QCOMPARE(started.size(), std::size_t(2));
  QCOMPARE(started[0], (std::vector<std::string>{"/opt/check", "-a", "-b"}));
  QCOMPARE(started[1], (std::vector<std::string>{"/opt/long"}));
}

// An assembler that never ends: the window keeps running its timers, a
// dialog shows the run, and Cancel stops it without a build number step.
void BuildTest::anAssemblerThatNeverEndsCanBeCancelled() {
  Shell s;
  const QString script = path("hang.sh");
  WriteAll(script, "#!/bin/sh\nexec sleep 600\n");
  QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
  s.main->settings().AssemblerPath = Local(script);
  s.ws.doc.AsmFileName = Local(path("X.ASM"));
  s.ws.doc.Settings.AutoIncrementBuild = true;
  const std::uint8_t before = s.ws.doc.Settings.VersionBuild;
  int ticks = 0;
  QTimer ticker;
  connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(50);
  QString shownText;
  bool wasModal = false;
  QTimer::singleShot(1500, [&] {
    auto* dlg = s.main->findChild<QProgressDialog*>("AssemblerRunning");
    if (!dlg) return;
    wasModal = dlg->isVisible() && dlg->isModal();
    shownText = dlg->labelText();
    if (auto* button = dlg->findChild<QPushButton*>()) button->click();
  });
  QElapsedTimer clock;
  clock.start();
  const BuildResult r = s.build->Build1Click();
  QVERIFY(r.outcome == BuildOutcome::Cancelled);
  QVERIFY(wasModal);
  QVERIFY(clock.elapsed() < 20000);
  QVERIFY(ticks > 10);
  QVERIFY(shownText.contains("hang.sh"));
  QCOMPARE(s.ws.doc.Settings.VersionBuild, before);
  QVERIFY(s.sink.shown.empty());
  QVERIFY(s.main->statusPanels()->StatusLine->text().contains("cancel"));
  // The next Build is not blocked by the one before.
  s.main->settings().AssemblerPath = Local(path("no-such-assembler"));
  QVERIFY(s.build->Build1Click().outcome == BuildOutcome::AssemblerNotStarted);
}

void BuildTest::onlyAFreshImageIsSuccessAndEveryFailureIsSaid() {
  Shell s;
  s.ws.doc.AsmFileName = Local(path("G.ASM"));
  // Stands for gpasm given options it does not know: usage, exit code 0,
  // no file written.
  const QString fake = path("usage-only");
  WriteAll(fake, "#!/bin/sh\necho 'usage: gpasm [options] file'\nexit 0\n");
  QVERIFY(QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  s.main->settings().AssemblerPath = Local(fake);
  // The image of an earlier build beside the source.
  WriteAll(path("G.HEX"), ":00000001FF\n");
  const BuildResult r = s.build->Build1Click();
  QVERIFY(r.outcome == BuildOutcome::Finished);
  QVERIFY(!r.succeeded());
  QVERIFY(!QFileInfo::exists(path("G.HEX")));
  QVERIFY2(s.main->statusPanels()->StatusLine->text() == "Build failed: no G.HEX written",
           qPrintable(s.main->statusPanels()->StatusLine->text()));
  QCOMPARE(s.sink.shown.size(), std::size_t(1));
  QVERIFY2(s.sink.shown[0].find("G.HEX") != std::string::npos, s.sink.shown[0].c_str());

  // Every other end is said too.
  s.sink.shown.clear();
  s.main->settings().AssemblerPath = Local(path("no-such-assembler"));
  s.build->Build1Click();
  QCOMPARE(s.main->statusPanels()->StatusLine->text(),
           QString("Build failed: assembler not started"));
  WriteAll(fake, "#!/bin/sh\nexit 3\n");
  s.main->settings().AssemblerPath = Local(fake);
  s.build->Build1Click();
  QCOMPARE(s.main->statusPanels()->StatusLine->text(),
           QString("Build failed: assembler exit code 3"));
}

void BuildTest::aPlainGpasmEntryBuildsThroughTheAdapter() {
  const QString gpasm = QStandardPaths::findExecutable("gpasm");
  if (!ToolsInstalled()) {
    if (test::MissingToolFails()) QFAIL("gpasm or the assembler adapter is missing in CI");
    QSKIP("gpasm or the assembler adapter is missing");
  }
  Shell s;
  WiredPlan(s.ws);
  s.ws.doc.AsmFileName = Local(path("G.ASM"));
  s.main->settings().AssemblerPath = Local(gpasm);
  const BuildResult r = s.build->Build1Click();
  QVERIFY2(s.sink.shown.empty(), s.sink.shown.empty() ? "" : s.sink.shown.front().c_str());
  QVERIFY(r.succeeded());
  QVERIFY(QFileInfo(path("G.HEX")).size() > 0);
  QVERIFY(QFileInfo(path("G.LST")).size() > 0);
  QCOMPARE(s.main->statusPanels()->StatusLine->text(), QString("Build succeeded: G.HEX"));
}

void BuildTest::aFaultySourceIsNotAssembled() {
  Shell s;
  s.ws.doc.Settings.ProcessorType = 3;
  s.ws.doc.AsmFileName = Local(path("F.ASM"));
  int runs = 0;
  s.build->seams.runAssembler = [&](const std::vector<std::string>&) {
    ++runs;
    return ProcessOutcome{true, 0, {}};
  };
  // An input without a bit name: said once, naming the element and which
  // of its connectors it is, and gpasm never sees "??????????".
  TGatter* gate = Gate(s.ws, 100, 100, {"RB.0", ""}, "RB.5");
  RecalculateProject(s.ws, false);
  s.sink.shown.clear();
  BuildResult r = s.build->Build1Click();
  QVERIFY(r.outcome == BuildOutcome::Stopped);
  QCOMPARE(runs, 0);
  QCOMPARE(s.sink.shown.size(), std::size_t(1));
  QVERIFY2(IsMessage(s.sink.shown[0], 1), s.sink.shown[0].c_str());
  QVERIFY2(s.sink.shown[0].find(gate->Name + " input 2") != std::string::npos,
           s.sink.shown[0].c_str());
  QCOMPARE(s.main->statusPanels()->StatusLine->text(),
           QString("Build failed: source has errors or was not written"));

  // Two elements of one name (a paste that kept it): reported, not assembled.
  gate->Inputs[1].Name = "RB.1";
  TGatter* copy = Gate(s.ws, 100, 300, {"RB.2", "RB.3"}, "RB.6");
  copy->Name = gate->Name;
  s.sink.shown.clear();
  r = s.build->Build1Click();
  QVERIFY(r.outcome == BuildOutcome::Stopped);
  QCOMPARE(runs, 0);
  QCOMPARE(s.sink.shown.size(), std::size_t(1));
  QVERIFY2(IsMessage(s.sink.shown[0], 14), s.sink.shown[0].c_str());

  // Mended, it is assembled.
  copy->Name = "LG99";
  s.sink.shown.clear();
  s.build->Build1Click();
  QCOMPARE(runs, 1);

  // An LCD module whose enable is its own D7: reported, not assembled.
  auto* lcd = static_cast<TLCDBase*>(CreateBauteil(s.ws, TLCDBase::kKind, 300, 100));
  lcd->PortName = "RB";
  lcd->EnablePin = "RB.3";
  RecalculateProject(s.ws, false);
  s.sink.shown.clear();
  r = s.build->Build1Click();
  QVERIFY(r.outcome == BuildOutcome::Stopped);
  QCOMPARE(runs, 1);
  QCOMPARE(s.sink.shown.size(), std::size_t(1));
  QVERIFY2(IsMessage(s.sink.shown[0], 37), s.sink.shown[0].c_str());
  QVERIFY2(s.sink.shown[0].find(lcd->Name + " E = D7 (RB.3)") != std::string::npos,
           s.sink.shown[0].c_str());
}

// The .HEX, .ERR, .LST and .COD of an earlier run beside the source:
// whatever ends the Build, none of them is left to be burnt, read or debugged
// as this run's, and the status line says how it ended.
void BuildTest::everyEndOfABuildLeavesNoOldOutputAndIsSaid() {
  const QString fake = path("assembler");
  struct Row {
    const char* what;
    std::function<void(Shell&)> arrange;
    int message;     // the number shown, 0 for none
    QString status;  // the status line afterwards
  };
  const Row rows[] = {
      {"source not written", [&](Shell&) { QVERIFY(QDir(dir_->path()).mkdir("G.ASM")); }, 5,
       "Build failed: source has errors or was not written"},
      {"translation refused", [&](Shell& s) { s.ws.doc.Settings.ProcessorType = 200; }, 21,
       "Build failed: source has errors or was not written"},
      {"unnamed connector",
       [&](Shell& s) {
         Gate(s.ws, 100, 100, {"RB.0", ""}, "RB.5");
         RecalculateProject(s.ws, false);
       },
       1, "Build failed: source has errors or was not written"},
      {"two elements of one name",
       [&](Shell& s) {
         TGatter* a = Gate(s.ws, 100, 100, {"RB.0", "RB.1"}, "RB.5");
         Gate(s.ws, 100, 300, {"RB.2", "RB.3"}, "RB.6")->Name = a->Name;
         RecalculateProject(s.ws, false);
       },
       14, "Build failed: source has errors or was not written"},
      {"assembler missing",
       [&](Shell& s) { s.main->settings().AssemblerPath = Local(path("no-such-assembler")); }, 2,
       "Build failed: assembler not started"},
      {"assembler failure", [&](Shell&) { WriteAll(fake, "#!/bin/sh\nexit 3\n"); }, 3,
       "Build failed: assembler exit code 3"},
      {"old image that cannot be removed",
       [&](Shell&) {
         QVERIFY(QFile::remove(path("G.HEX")));
         QVERIFY(QDir(dir_->path()).mkpath("G.HEX/inside"));
       },
       3, "Build failed: old G.HEX not removed"},
      {"old symbol file that cannot be removed",
       [&](Shell&) {
         QVERIFY(QFile::remove(path("G.COD")));
         QVERIFY(QDir(dir_->path()).mkpath("G.COD/inside"));
       },
       3, "Build failed: old G.COD not removed"},
      {"success", [&](Shell&) {}, 0, "Build succeeded: G.HEX"},
  };
  for (const Row& row : rows) {
    QDir(dir_->path()).removeRecursively();
    QVERIFY(QDir().mkpath(dir_->path()));
    // Writes a fresh image, as the assembler does.
    WriteAll(fake, "#!/bin/sh\necho ':00000001FF' > \"${3%.*}.HEX\"\n");
    QVERIFY(QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    for (const char* ext : {"HEX", "ERR", "LST", "COD"})
      WriteAll(path(QString("G.") + ext), "old\n");
    Shell s;
    s.ws.doc.Settings.ProcessorType = 3;
    s.ws.doc.AsmFileName = Local(path("G.ASM"));
    s.main->settings().AssemblerPath = Local(fake);
    row.arrange(s);
    s.sink.shown.clear();
    const BuildResult r = s.build->Build1Click();

    const bool success = row.message == 0;
    QVERIFY2(r.succeeded() == success, row.what);
    QVERIFY2(s.sink.shown.size() == (success ? 0u : 1u), row.what);
    if (success) QVERIFY2(ReadAll(path("G.HEX")) == ":00000001FF\n", row.what);
    for (const char* ext : {"HEX", "ERR", "LST", "COD"}) {
      const QString old = path(QString("G.") + ext);
      if (success && old.endsWith("HEX")) continue;
      if (QFileInfo(old).isDir())
        QVERIFY2(s.sink.shown.front().find(Local(old)) != std::string::npos, row.what);
      else
        QVERIFY2(!QFileInfo::exists(old), (std::string(row.what) + ": " + ext).c_str());
    }
    if (!success)
      QVERIFY2(IsMessage(s.sink.shown.front(), row.message),
               (std::string(row.what) + ": " + s.sink.shown.front()).c_str());
    QVERIFY2(s.main->statusPanels()->StatusLine->text() == row.status,
             qPrintable(QString(row.what) + ": " + s.main->statusPanels()->StatusLine->text()));
  }
}

QTEST_MAIN(BuildTest)
#include "build_test.moc"
