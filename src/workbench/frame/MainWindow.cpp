/*
 * Hosts the page windows and the variable and source views in an MDI area, and builds the menus
 * that drive the document commands. Reading, writing, clearing and recalculating the document, the
 * file-name prompts and the language choice all go through seams_, which setDefaultSeams fills
 * with the real functions wherever the caller gave none. Optional dialogs arrive through
 * setCommandDialogs, which also enables their menu items. Construction sets start values and reads
 * the settings (FormCreate). The first showing opens the splash box, opens the project named on
 * the command line or used last, and restores the page windows recorded in the settings
 * (FormShow). Closing asks to save, and the destructor writes the settings and deletes the page
 * windows that remain.
 */
#include "workbench/frame/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStatusBar>
#include <QTimer>

#include "codegen/Build.h"
#include "model/DeviceState.h"
#include "model/Bauteil.h"
#include "model/Editing.h"
#include "model/Messages.h"
#include "model/ProjectFile.h"
#include "model/Variables.h"
#include "model/Workspace.h"
#include "workbench/frame/AboutBox.h"
#include "workbench/commands/BuildCommands.h"
#include "workbench/frame/DialogKeys.h"
#include "workbench/commands/EditCommands.h"
#include "workbench/commands/SourceDialogs.h"
#include "workbench/Help.h"
#include "workbench/frame/LanguageDialog.h"
#include "workbench/simulation/LcdWindow.h"
#include "workbench/frame/MenuTexts.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/frame/QtLanguage.h"
#include "workbench/pages/QtCanvas.h"
#include "workbench/simulation/SimulationRun.h"
#include "workbench/tools/SourceView.h"
#include "workbench/tools/TextEditor.h"
#include "workbench/frame/StatusPanels.h"
#include "workbench/frame/ToolBars.h"
#include "workbench/Texts.h"
#include "workbench/tools/VarView.h"
#include "workbench/WbKit.h"
#include "workbench/WindowPlaces.h"

namespace vx::wb {

namespace {

// This is the unnamed project's file name. DateiSpeichernClick turns Save into Save As while the
// project still has it, and FormCreate never reopens it as the last file.
constexpr const char* kNoName = "NONAME.PIC";

// A maximised child window keeps its own title bar inside the document
// area, so the toolkit never writes the frame's title: the frame names the
// file and the window in front itself (updateTitle).
class ChildTitleBarStyle : public QProxyStyle {
public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    // Returning 1 makes a maximised child fill the whole document area instead of the toolkit's
    // default.
    if (hint == SH_Workspace_FillSpaceOnMaximize) return 1;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

// File names stay in the system's encoding, so that the core can open them.

}  // namespace

MainWindow::MainWindow(Workspace& ws, WorkbenchSettings& wb, QStringList params,
                       DocumentSeams seams)
    : ws_(ws), wb_(wb), params_(std::move(params)), seams_(std::move(seams)) {
  setObjectName("TMainForm");
  // The seams are filled before anything else, so FormCreate's calls to clearDocument and
  // recalculate have targets.
  setDefaultSeams();
  InstallDialogKeys();
  resize(800, 600);

  mdi_ = new QMdiArea(this);
  mdi_->setObjectName("MdiArea");
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Pages 2 to 10 keep their own places in front of a maximised page 1.
  mdi_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
  setCentralWidget(mdi_);
  // The style is owned by the window through setParent; eventFilter hands it to each child window
  // as it is added to the viewport.
  childStyle_ = new ChildTitleBarStyle;
  childStyle_->setParent(this);
  mdi_->viewport()->installEventFilter(this);
  statusBar()->setSizeGripEnabled(true);

  createMenus();
  connect(mdi_, &QMdiArea::subWindowActivated, this, &MainWindow::frontWindowChanged);

  bars_ = new ToolBars(*this, ws_, session_);
  // The tool bars ask for the page through this lambda each time, so they follow
  // session_.CurrentPage as it changes.
  bars_->seams.currentPageView = [this]() -> PageView* {
    PageWindow* w = pageWindow(session_.CurrentPage);
    return w ? w->view() : nullptr;
  };
  bars_->seams.refreshAllPages = [this] { RefreshAllPages(); };
  panels_ = new StatusPanels(*this, ws_);
  panels_->seams.processorDialog = [this] { Prozessor1Click(); };
  panels_->seams.sourceViewOpen = [this] { return !sourceView.isNull(); };
  // Set here and cleared in the destructor, so the core does not call back into a window that is
  // gone.
  ws_.seams.views = this;
  ws_.seams.measure = &ScreenTextMeasure();
  // Elements made before measure with the screen's fonts from now on.
  FitAllToText(ws_);
  new LcdWindows(ws_, this);

  sim_ = new SimulationRun(*this, ws_);
  bars_->seams.switchSimulation = [this](bool on) { sim_->Switch(on); };
  // A fault that stops the run raises the buttons too.
  connect(sim_, &SimulationRun::runningChanged, bars_, [this] { bars_->syncSimulationButtons(); });
  // FormCreate must follow the creation of bars_, panels_ and build_, because it calls
  // build_->RebuildToolsMenu and bars_->syncDisplayButtons.
  FormCreate();
  showProjectName();
  UpdateMenuItems();
}

void MainWindow::updateStatusPanels() { panels_->UpdateStatusPanels(); }

MainWindow::~MainWindow() {
  // The child windows still open go with the frame; by then this is no
  // MainWindow any more, so their activation changes must not reach it.
  disconnect(mdi_, nullptr, this, nullptr);
  ws_.seams.views = nullptr;
  ws_.seams.measure = nullptr;
  // The settings are written only when the configuration folder exists or could be made.
  if (EnsureConfigDir()) {
    IniFile ini(SettingsFilePath());
    WriteSettings(ini, ws_, wb_);
    ini.save();
  }
  CloseHelp();
  // The page windows record their places as they go.
  for (auto& w : pageWindows_) {
    if (!w) continue;
    disconnect(w, nullptr, this, nullptr);
    // The page windows are deleted here, with their connections to this window cut first. Their
    // destroyed handlers (UpdateMenuItems, SpezialClick) therefore never run on a frame being torn
    // down.
    delete w.data();
  }
  pageWindows_.fill(nullptr);
}

void MainWindow::setDefaultSeams() {
  if (!seams_.readProject)
    seams_.readProject = [](Workspace& ws, const std::string& file) { ReadProjectFile(ws, file); };
  if (!seams_.writeProject)
    seams_.writeProject = [](Workspace& ws) { return WriteProjectFile(ws); };
  if (!seams_.clearDocument) seams_.clearDocument = [](Workspace& ws) { ClearDocument(ws); };
  if (!seams_.recalculate)
    seams_.recalculate = [](Workspace& ws) { RecalculateProject(ws, false); };
  if (!seams_.askOpenName)
    seams_.askOpenName = [this](const std::string& current) -> std::optional<std::string> {
      const QString name = QFileDialog::getOpenFileName(this, QString(), FromFileName(current),
                                                        openFilter_, nullptr,
                                                        QFileDialog::DontUseNativeDialog);
      if (name.isEmpty()) return std::nullopt;
      return ToFileName(name);
    };
  if (!seams_.askSaveName)
    seams_.askSaveName = [this](const std::string& current) -> std::optional<std::string> {
      // Only the bare file name is offered; the folder is the current directory, which
      // DateiSpeichernUnterClick sets to the project's folder before asking.
      const QString start = QFileInfo(FromFileName(current)).fileName();
      // The same German filter in every language.
      const QString name = QFileDialog::getSaveFileName(
          this, QString(), start, QStringLiteral("Vorlix (*.pic);;Alle Dateien (*.*)"), nullptr,
          QFileDialog::DontUseNativeDialog);
      if (name.isEmpty()) return std::nullopt;
      return ToFileName(name);
    };
  if (!seams_.chooseLanguage)
    seams_.chooseLanguage = [this](Workspace& ws) {
      LanguageDialog dlg(ws, this);
      dlg.exec();
    };
}

void MainWindow::showProjectName() {
  // The caption puts the full project file name in brackets; updateTitle may append the title of a
  // maximised front window after it.
  caption_ = QStringLiteral("Vorlix - [") + FromFileName(ws_.doc.ProjectFileName) + "]";
  updateTitle();
}

void MainWindow::showHint(const QString& hint) { panels_->ApplicationHint(hint); }

void MainWindow::Build1Click() { build_->Build1Click(); }

bool MainWindow::EditFile(const std::string& path) {
  // A configured external editor is started detached with the file as its argument. If it cannot
  // start, an error naming the editor's path is shown and the built-in editor is not tried.
  if (!wb_.EditorPath.empty()) {
    std::string error;
    if (StartDetached({wb_.EditorPath, path}, "", error)) return true;
    ShowError(ws_, msg::EditorNotFound, kMsgError, wb_.EditorPath);
    return false;
  }
  TextEditor* e = EditorWindowFor(*this);
  // The built-in editor first stores its own unsaved changes; if that is refused or fails, the
  // other file is not loaded.
  if (!e->StoreChanged()) return false;
  if (!QFileInfo::exists(FromFileName(path))) {
    // A file that does not exist yet opens as an empty text under that name, to be created when
    // saved.
    e->StartEmpty(path);
    return true;
  }
  return e->LoadFile(path);
}

// ----------------------------------------------------------------- creation

void MainWindow::FormCreate() {
  // Start values; the settings file then overrides what it holds.
  Document& doc = ws_.doc;
  DisplaySettings& d = ws_.display;
  ProjectSettings& s = doc.Settings;
  ws_.WindowsDir = WindowsDirectory();
  pageWindows_.fill(nullptr);
  session_.CurrentPage = 0;
  d.DrawFontName = "ARIAL";
  d.DrawFontHeight = 14;
  session_.CurrentTool = 0;
  d.Draw3D = false;
  d.WireArrows = false;
  d.RightClickCenters = false;
  d.AutoArrangeWindows = true;
  d.AutoSignalNames = true;
  d.ShowNodes = true;
  d.ShowGrid = true;
  // The document is cleared before the names and settings are set, so these start values replace
  // whatever the clear leaves in them.
  seams_.clearDocument(ws_);
  doc.ProjectFileName = kNoName;
  doc.AsmFileName = "NONAME.ASM";
  doc.ProjectSaved = true;
  s.ProcessorType = kDefaultDeviceType;
  s.OscillatorType = 2;
  s.ClockFrequency = 4000000.0;
  s.WatchdogOn = false;
  s.BrownOutOn = false;
  s.CodeProtectOn = false;
  s.IcdMode = false;
  s.PowerUpTimerOn = true;
  s.PullUpsOn = true;
  s.MclrMode = 0;
  ws_.device.RomSize = 1024;
  ws_.device.RamSize = 36;
  const DateTime now = Now(ws_);
  s.ProjectCreated = now;
  s.ProjectChanged = now;
  s.AutoIncrementBuild = true;
  s.VersionMajor = 1;
  s.VersionMinor = 0;
  s.VersionBuild = 0;
  s.ProjectPassword.clear();
  wb_.OpenFileDirect = false;
  wb_.LastFile.clear();
  ws_.sim.SimulationRunning = false;
  wb_.ToolList.clear();

  // Everything above is a default; ReadSettings overrides only what the file holds.
  const IniFile ini(SettingsFilePath());
  ReadSettings(ini, ws_, wb_);
  ApplyQtLanguage(ws_.Language);
  build_->RebuildToolsMenu();
  // A last file equal to the unnamed project's name is not reopened at start.
  wb_.OpenFileDirect = !wb_.LastFile.empty() && wb_.LastFile != kNoName;
  bars_->syncDisplayButtons();
  seams_.recalculate(ws_);
}

void MainWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // shown_ limits this to the first showing, so restoring the window later does not run FormShow
  // again.
  if (shown_) return;
  shown_ = true;
  // After the window is on the screen, as its first showing.
  QTimer::singleShot(0, this, [this] { FormShow(); });
}

void MainWindow::FormShow() {
  ApplyLanguage(ws_.Language);
  // This box deletes itself after three seconds or on a click.
  new AboutBox(ws_, this);
  // Pending events are handled so the splash box is painted before a project load that may take a
  // while.
  ProcessPendingMessages();

  // Exactly one command-line argument is opened as the project; with none or several, the last
  // file from the settings is used if there is one.
  if (params_.size() == 1) {
    wb_.OpenFileDirect = true;
    // Absolute: opening changes the current folder to the project's.
    wb_.LastFile = AbsoluteFileName(ToFileName(params_.front()));
    DateiOeffnenClick();
    // DateiOeffnenClick clears the flag only after DateiNeuClick agreed, so this reset covers the
    // case where the open stopped early.
    wb_.OpenFileDirect = false;
  } else if (wb_.OpenFileDirect) {
    DateiOeffnenClick();
    wb_.OpenFileDirect = false;
  }

  const IniFile ini(SettingsFilePath());
  // n runs over page indexes 1 to 9 (pages 2 to 10); page index 0 comes from the open command's
  // DateiNeuClick.
  for (int n = 1; n <= 9; ++n) {
    const PageWindowPlace place = ReadPageWindowPlace(ini, n);
    if (!place.open) continue;
    // A hand-edited or outgrown place is fitted into the area we have.
    if (PageWindow* w = ShowPage(n)) {
      // At its own place, also in front of a maximised page 1.
      w->showNormal();
      w->setGeometry(
          FitIntoArea(QRect(place.x, place.y, place.w, place.h), mdi_->viewport()->size()));
    }
  }
}

// ------------------------------------------------------------------- menus

void MainWindow::createMenus() {
  // Every menu action is created with an empty text; ApplyMenuCaptions names it later by its
  // object name in the chosen language.
  auto action = [this](QMenu* menu, const char* name, const QKeySequence& key = {}) {
    QAction* a = menu->addAction(QString());
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
  };

  Datei = menuBar()->addMenu(QString());
  Datei->setObjectName("Datei");
  DateiNeu = action(Datei, "DateiNeu", QKeySequence(Qt::CTRL | Qt::Key_N));
  DateiNeu->setStatusTip("Neue Datei erzeugen");
  Datei->addSeparator();
  DateiOeffnen = action(Datei, "DateiOeffnen");
  DateiOeffnen->setStatusTip(QStringLiteral(u"Existierende Datei \u00F6ffnen"));
  Datei->addSeparator();
  DateiSchliessen = action(Datei, "DateiSchliessen");
  DateiSchliessen->setStatusTip(QStringLiteral(u"Aktuelle Datei schlie\u00DFen"));
  DateiSpeichern = action(Datei, "DateiSpeichern", QKeySequence(Qt::CTRL | Qt::Key_S));
  DateiSpeichern->setStatusTip("Aktuelle Datei speichern");
  DateiSpeichernUnter = action(Datei, "DateiSpeichernUnter");
  DateiSpeichernUnter->setStatusTip("Aktuelle Datei speichern unter...");
  Datei->addSeparator();
  // BuildCommands is created at this point so that its file actions sit between Save As and Print.
  build_ = new BuildCommands(*this);
  build_->addFileActions(Datei);
  Drucken = action(Datei, "Drucken");
  DruckerEinrichten = action(Datei, "DruckerEinrichten");
  Datei->addSeparator();
  DateiBeenden = action(Datei, "DateiBeenden", QKeySequence(Qt::ALT | Qt::Key_F4));
  connect(Drucken, &QAction::triggered, this, &MainWindow::DruckenClick);
  connect(DruckerEinrichten, &QAction::triggered, this, &MainWindow::DruckerEinrichtenClick);

  connect(DateiNeu, &QAction::triggered, this, &MainWindow::DateiNeuClick);
  connect(DateiOeffnen, &QAction::triggered, this, &MainWindow::DateiOeffnenClick);
  connect(DateiSchliessen, &QAction::triggered, this, &MainWindow::DateiSchliessenClick);
  connect(DateiSpeichern, &QAction::triggered, this, [this] { DateiSpeichernClick(); });
  connect(DateiSpeichernUnter, &QAction::triggered, this, [this] { DateiSpeichernUnterClick(); });
  connect(DateiBeenden, &QAction::triggered, this, &MainWindow::DateiBeendenClick);

  edit_ = new EditCommands(*this);
  edit_->createMenu(menuBar());

  Einstellungen1 = menuBar()->addMenu(QString());
  Einstellungen1->setObjectName("Einstellungen1");
  Prozessor1 = action(Einstellungen1, "Prozessor1");
  Signale1 = action(Einstellungen1, "Signale1");
  Farben1 = Einstellungen1->addMenu(QString());
  Farben1->setObjectName("Farben1");
  Standard1 = action(Farben1, "Standard1");
  Simulation1 = action(Farben1, "Simulation1");
  Tools2 = action(Einstellungen1, "Tools2");
  Einstellungen1->addSeparator();
  Projekt1 = action(Einstellungen1, "Projekt1");
  connect(Prozessor1, &QAction::triggered, this, &MainWindow::Prozessor1Click);
  connect(Signale1, &QAction::triggered, this, &MainWindow::Signale1Click);
  connect(Standard1, &QAction::triggered, this, &MainWindow::Standard1Click);
  connect(Simulation1, &QAction::triggered, this, &MainWindow::Simulation1Click);
  connect(Tools2, &QAction::triggered, this, &MainWindow::Tools2Click);
  connect(Projekt1, &QAction::triggered, this, &MainWindow::Projekt1Click);

  build_->createToolsMenu(menuBar());

  Fenster = menuBar()->addMenu(QString());
  Fenster->setObjectName("Fenster");
  Funktionsplan = Fenster->addMenu(QString());
  Funktionsplan->setObjectName("Funktionsplan");
  for (int i = 0; i < 10; ++i) {
    // Actions Seite1 to Seite10 open page indexes 0 to 9.
    Seite[static_cast<std::size_t>(i)] = action(Funktionsplan,
                                                qPrintable(QStringLiteral("Seite%1").arg(i + 1)));
    connect(Seite[static_cast<std::size_t>(i)], &QAction::triggered, this,
            [this, i] { ShowPage(i); });
  }
  FensterVariable = action(Fenster, "FensterVariable");
  FensterQuelltext = action(Fenster, "FensterQuelltext");
  connect(FensterVariable, &QAction::triggered, this, &MainWindow::FensterVariableClick);
  connect(FensterQuelltext, &QAction::triggered, this, &MainWindow::FensterQuelltextClick);
  Fenster->addSeparator();
  Spezial1 = action(Fenster, "Spezial1");
  WindowCascadeItem = action(Fenster, "WindowCascadeItem");
  WindowCascadeItem->setStatusTip(QStringLiteral(u"Fenster \u00FCberlappend anordnen"));
  WindowTileItem = action(Fenster, "WindowTileItem");
  WindowTileItem->setStatusTip(QStringLiteral(u"Fenster nicht \u00FCberlappend anordnen"));
  WindowArrangeItem = action(Fenster, "WindowArrangeItem");
  WindowArrangeItem->setStatusTip("Fenstersymbole am unteren Rand des Hauptfensters anordnen");
  WindowMinimizeItem = action(Fenster, "WindowMinimizeItem");
  WindowMinimizeItem->setStatusTip("Alle Fenster verkleinern");
  connect(Spezial1, &QAction::triggered, this, &MainWindow::SpezialClick);
  connect(WindowCascadeItem, &QAction::triggered, this, [this] {
    mdi_->cascadeSubWindows();
    // The toolkit's cascade leaves the windows too small to work in.
    const QSize area = mdi_->viewport()->size();
    for (QMdiSubWindow* w : mdi_->subWindowList())
      if (!w->isMinimized() && !w->isMaximized())
        w->setGeometry(FitIntoArea(QRect(w->pos(), UsableWindowSize(area)), area));
  });
  connect(WindowTileItem, &QAction::triggered, mdi_, &QMdiArea::tileSubWindows);
  connect(WindowArrangeItem, &QAction::triggered, this, [this] {
    // Minimised windows in a row along the bottom edge.
    int x = 0;
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
      if (!w->isMinimized()) continue;
      w->move(x, mdi_->viewport()->height() - w->height());
      x += w->width();
    }
  });
  connect(WindowMinimizeItem, &QAction::triggered, this, [this] {
    const auto list = mdi_->subWindowList();
    // The windows are minimised from the last in the list to the first.
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->showMinimized();
  });
  // The window list is rebuilt each time just before the menu opens, so it matches the windows
  // open at that moment.
  connect(Fenster, &QMenu::aboutToShow, this, &MainWindow::fillWindowList);

  Hilfe = menuBar()->addMenu(QString());
  Hilfe->setObjectName("Hilfe");
  Inhalt = action(Hilfe, "Inhalt", QKeySequence(Qt::Key_F1));
  Hilfe->addSeparator();
  HilfeUeber = action(Hilfe, "HilfeUeber");
  connect(Inhalt, &QAction::triggered, this, &MainWindow::InhaltClick);
  connect(HilfeUeber, &QAction::triggered, this, &MainWindow::HilfeUeberClick);

  // With no dialogs given yet, every optional dialog item starts disabled. ApplyLanguage(1) gives
  // German captions until FormShow applies the chosen language.
  setCommandDialogs({});
  ApplyLanguage(1);
}

void MainWindow::ApplyLanguage(int lang) {
  if (!KnownLanguage(lang)) return;
  ApplyMenuCaptions(this, lang);
  // bars_ and panels_ are still null during createMenus's own call, hence the checks. build_
  // already exists by then.
  if (bars_) bars_->ApplyLanguage(lang);
  if (panels_) panels_->ApplyLanguage(lang);
  build_->ApplyLanguage(lang);
  const QString all = Tr3(lang, "Alle Dateien (*.*)", "all files (*.*)", "Tutti i dati (*.*)");
  openFilter_ = "Vorlix (*.pic);;" + all;
  saveFilter_ = "Vorlix (*.pic);;Assembler (*.asm);;" + all;
}

void MainWindow::UpdateMenuItems() {
  // Close, the save commands and the arrangement commands need at least one child window.
  const bool any = !mdi_->subWindowList().isEmpty();
  for (QAction* a : {DateiSchliessen, DateiSpeichern, DateiSpeichernUnter, WindowCascadeItem,
                     WindowTileItem, WindowArrangeItem, WindowMinimizeItem})
    a->setEnabled(any);
  // Each view item is enabled only while its opening dialog is given and its view is not open.
  FensterVariable->setEnabled(dialogs_.openVarView && !varView);
  FensterQuelltext->setEnabled(dialogs_.openSourceView && !sourceView);
}

void MainWindow::fillWindowList() {
  // The entries added at the previous opening carry these properties; they are removed first, the
  // separator included.
  for (QAction* a : Fenster->actions())
    if (a->property("mdiChild").isValid() || a->property("mdiChildSeparator").isValid()) {
      Fenster->removeAction(a);
      a->deleteLater();
    }
  const QList<QMdiSubWindow*> children = mdi_->subWindowList();
  if (children.isEmpty()) return;
  Fenster->addSeparator()->setProperty("mdiChildSeparator", true);
  int n = 0;
  for (QMdiSubWindow* w : children) {
    ++n;
    const QString title = w->windowTitle();
    // The first nine windows get accelerators &1 to &9; from the tenth on, the entry is just the
    // title.
    QAction* a = Fenster->addAction(n <= 9 ? QStringLiteral("&%1 %2").arg(n).arg(title) : title);
    int page = -1;
    for (int p = 0; p <= 9; ++p)
      if (pageWindow(p) == w) page = p;
    // mdiChild holds the page index, or -1 for a window that is not a page; being set at all marks
    // the action for removal.
    a->setProperty("mdiChild", page);
    a->setCheckable(true);
    a->setChecked(w == mdi_->activeSubWindow());
    // The QPointer leaves the action harmless if its window closed while the entry was still in
    // the menu.
    connect(a, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(w)] {
      if (!sub) return;
      if (sub->isMinimized()) sub->showNormal();
      mdi_->setActiveSubWindow(sub);
    });
  }
}

// ------------------------------------------------------------ page windows

PageWindow* MainWindow::pageWindow(int page) const {
  // Any index outside 0 to kPageCount - 1 gives null instead of reaching outside the array.
  if (page < 0 || page >= kPageCount) return nullptr;
  return pageWindows_[static_cast<std::size_t>(page)].data();
}

PageWindow* MainWindow::ShowPage(int page) {
  if (page < 0 || page >= kPageCount) return nullptr;
  session_.CurrentPage = page;
  // A page comes in the state of the window in front: maximised among
  // maximised windows, else as a normal window inside the visible area.
  bool maximised = false;
  int normal = 0;
  for (QMdiSubWindow* other : mdi_->subWindowList()) {
    if (other->isMaximized())
      maximised = true;
    else if (!other->isMinimized() && other->isVisible())
      ++normal;
  }
  // The front window decides over the scan: if it is not maximised, the new page opens normal even
  // when some other window is maximised.
  if (QMdiSubWindow* front = mdi_->currentSubWindow()) maximised = front->isMaximized();
  PageWindow* w = pageWindow(page);
  if (w) {
    // An existing window changes state only if it is minimised; otherwise it is just activated and
    // raised below.
    if (w->isMinimized()) maximised ? w->showMaximized() : w->showNormal();
  } else {
    w = new PageWindow(ws_, session_);
    pageWindows_[static_cast<std::size_t>(page)] = w;
    connect(w->view(), &PageView::toolCleared, bars_, &ToolBars::releaseElementButtons);
    mdi_->addSubWindow(w);
    connect(w, &QObject::destroyed, this, [this] {
      // The entry empties itself; the others take the freed room.
      UpdateMenuItems();
      if (ws_.display.AutoArrangeWindows) QTimer::singleShot(0, this, [this] { SpezialClick(); });
    });
    // The frame's title follows the state (the toolkit's own change of it
    // comes first).
    connect(w, &QMdiSubWindow::windowStateChanged, this,
            [this] { QTimer::singleShot(0, this, [this] { updateTitle(); }); });
    if (maximised) {
      w->showMaximized();
    } else {
      // normal counts the visible normal windows, so the new page takes the next cascade place
      // after them.
      w->setGeometry(CascadePlace(normal, mdi_->viewport()->size()));
      w->show();
    }
    if (ws_.display.AutoArrangeWindows) SpezialClick();
  }
  mdi_->setActiveSubWindow(w);
  w->raise();
  UpdateMenuItems();
  updateTitle();
  return w;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
  // Every QMdiSubWindow added to the viewport gets the proxy style, page windows and views alike.
  if (watched == mdi_->viewport() && e->type() == QEvent::ChildAdded)
    if (auto* child = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(e)->child()))
      child->setStyle(childStyle_);
  return QMainWindow::eventFilter(watched, e);
}

void MainWindow::updateTitle() {
  QString title = caption_;
  QMdiSubWindow* front = mdi_ ? mdi_->currentSubWindow() : nullptr;
  // The front window's title is added in brackets only when that window is maximised and has a
  // title.
  if (front && front->isMaximized() && !front->windowTitle().isEmpty())
    title += " - [" + front->windowTitle() + "]";
  // The title is set only when it differs, since several state and activation changes lead here.
  if (windowTitle() != title) setWindowTitle(title);
}

void MainWindow::frontWindowChanged(QMdiSubWindow* front) {
  // The page in front is the current page (zoom, Select all, placing).
  for (int p = 0; p <= 9; ++p)
    if (front && pageWindow(p) == front) session_.CurrentPage = p;
  UpdateMenuItems();
  updateTitle();
  // A second update after the event loop catches the title change the toolkit makes after the
  // activation.
  QTimer::singleShot(0, this, [this] { updateTitle(); });
}

void MainWindow::RefreshAllPages() {
  for (auto& w : pageWindows_)
    if (w) w->view()->invalidatePage();
}

void MainWindow::ProcessPendingMessages() { QCoreApplication::processEvents(); }

void MainWindow::SpezialClick() {
  // No arranging while an error window or the editor window is open.
  if (errorWindow || editorWindow) return;
  const QSize client = mdi_->viewport()->size();
  const int h = client.height() - 4;
  PageWindow* page1 = pageWindow(0);
  if (varView) {
    varView->showNormal();
    // The variable view takes a 170-pixel strip at the right, 174 in from the edge, over the full
    // height minus 4.
    varView->setGeometry(client.width() - 174, 0, 170, h);
  }
  if (page1) {
    if (!varView && !sourceView) {
      page1->showMaximized();
    } else {
      page1->showNormal();
      int w = varView ? client.width() - 174 : client.width();
      // With an 800-pixel area and both views open, page 1 gets (800 - 174) / 2 - 4 = 309 pixels.
      if (sourceView) w = w / 2 - 4;
      page1->setGeometry(0, 0, w, h);
    }
  }
  if (sourceView) {
    sourceView->showNormal();
    int w = varView ? client.width() - 174 : client.width() - 4;
    int left = 0;
    if (page1) {
      // With the same 800-pixel area, the source view gets 626 / 2 - 2 = 311 pixels starting at x
      // = 311, which leaves a 2-pixel gap after page 1.
      w = w / 2 - 2;
      left = w;
    }
    sourceView->setGeometry(left, 0, w, h);
  }
}

void MainWindow::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  if (ws_.display.AutoArrangeWindows) SpezialClick();
}

// ---------------------------------------------------------------- commands

bool MainWindow::DateiNeuClick() {
  // A locked document stops the command before any question is asked.
  if (DocumentLocked(ws_)) return false;
  if (!ws_.doc.ProjectSaved) {
    // Cancel, and a save that was cancelled or failed, keep the work.
    const int answer = ShowError(ws_, msg::SaveChanges, kMsgQuestion);
    if (answer == kAnswerCancel) return false;
    if (answer == kAnswerYes && !DateiSpeichernClick()) return false;
  }
  // Once the user has answered No or saved, the document counts as saved, so the steps below never
  // ask again.
  ws_.doc.ProjectSaved = true;
  seams_.clearDocument(ws_);
  ws_.doc.ProjectFileName = kNoName;
  ws_.doc.AsmFileName = "NONAME.ASM";
  showProjectName();
  ProjectSettings& s = ws_.doc.Settings;
  const DateTime now = Now(ws_);
  s.ProjectCreated = now;
  s.ProjectChanged = now;
  s.VersionMajor = 1;
  s.VersionMinor = 0;
  s.VersionBuild = 0;
  s.ProjectPassword.clear();
  seams_.recalculate(ws_);
  // The fresh document starts with undo switched off.
  edit_->setUndoEnabled(false);
  // The source view shows the document it belongs to.
  ws_.seams.sourceViews().refreshSourceView();
  for (int page = 0; page < kPageCount; ++page) {
    QPointer<PageWindow> w = pageWindow(page);
    // A window that agreed to close goes at once (it records its place as
    // it goes), so the new page-1 window cannot meet the old one.
    if (w && w->close()) delete w.data();
  }
  // Page 1 always comes back for the new document.
  ShowPage(0);
  return true;
}

void MainWindow::DateiOeffnenClick() {
  // A fresh document first (asking to save a modified one), so that the
  // page-1 window exists whatever the file holds. A document the user
  // kept stops the command.
  if (!DateiNeuClick()) return;
  if (wb_.OpenFileDirect) {
    ws_.doc.ProjectFileName = wb_.LastFile;
    const QString folder = QFileInfo(FromFileName(wb_.LastFile)).absolutePath();
    // A folder that cannot be entered is reported, but the read still goes ahead.
    if (!QDir::setCurrent(folder)) ShowError(ws_, msg::NoPath, kMsgError, ToFileName(folder));
    wb_.OpenFileDirect = false;
  } else {
    const std::optional<std::string> chosen = seams_.askOpenName(ws_.doc.ProjectFileName);
    if (!chosen) return;
    ws_.doc.ProjectFileName = *chosen;
  }
  showProjectName();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  seams_.readProject(ws_, ws_.doc.ProjectFileName);
  QGuiApplication::restoreOverrideCursor();
  // A file that could not be read leaves a new, unnamed document.
  showProjectName();
  RefreshAllPages();
  ws_.seams.sourceViews().refreshSourceView();
}

void MainWindow::DateiSchliessenClick() {
  if (QMdiSubWindow* w = mdi_->activeSubWindow()) w->close();
}

bool MainWindow::DateiSpeichernClick() {
  // An unnamed project goes through Save As instead.
  if (ws_.doc.ProjectFileName != kNoName) return seams_.writeProject(ws_);
  return DateiSpeichernUnterClick();
}

bool MainWindow::DateiSpeichernUnterClick() {
  const QString folder = QFileInfo(FromFileName(ws_.doc.ProjectFileName)).absolutePath();
  // The dialog starts in the project's folder, or in the program's folder if that cannot be
  // entered.
  if (!QDir::setCurrent(folder)) QDir::setCurrent(QCoreApplication::applicationDirPath());
  const std::optional<std::string> chosen = seams_.askSaveName(ws_.doc.ProjectFileName);
  if (!chosen) return false;
  // Named after the file only once written there: a path that cannot be
  // written is neither the next save's target nor the next dialog's folder.
  const std::pair<std::string, std::string> before{ws_.doc.ProjectFileName, ws_.doc.AsmFileName};
  // A new name drops the assembler file name back to its default.
  if (*chosen != ws_.doc.ProjectFileName) ws_.doc.AsmFileName = "NONAME.ASM";
  ws_.doc.ProjectFileName = *chosen;
  // A name without an extension gets .pic, so "motor" is written as "motor.pic".
  if (QFileInfo(FromFileName(*chosen)).suffix().isEmpty()) ws_.doc.ProjectFileName += ".pic";
  const bool written = seams_.writeProject(ws_);
  if (!written) std::tie(ws_.doc.ProjectFileName, ws_.doc.AsmFileName) = before;
  showProjectName();
  return written;
}

void MainWindow::DateiBeendenClick() { close(); }

void MainWindow::Signale1Click() {
  // The toolkit's texts are switched first, then element sizes are refitted to the new texts, and
  // only then are captions and pages redone.
  seams_.chooseLanguage(ws_);
  ApplyQtLanguage(ws_.Language);
  FitAllToText(ws_);
  ApplyLanguage(ws_.Language);
  wb_.HelpFile = HelpFileFor(ws_.Language);
  for (auto& w : pageWindows_)
    if (w) w->ApplyLanguage(ws_.Language);
  if (auto* v = qobject_cast<SourceView*>(sourceView.data())) v->ApplyLanguage(ws_.Language);
  if (auto* v = qobject_cast<VarView*>(varView.data())) v->ApplyLanguage(ws_.Language);
  RefreshAllPages();
  if (ws_.display.AutoArrangeWindows) SpezialClick();
}

void MainWindow::InhaltClick() { ShowHelp(ws_.Language, 0, this); }

void MainWindow::HilfeUeberClick() { ShowAboutModal(ws_, this); }

// ------------------------------------------------- commands of later dialogs

void MainWindow::setCommandDialogs(CommandDialogs dialogs) {
  dialogs_ = std::move(dialogs);
  const std::pair<QAction*, bool> items[] = {
      {Drucken, bool(dialogs_.print)},          {DruckerEinrichten, bool(dialogs_.printerSetup)},
      {Prozessor1, bool(dialogs_.processor)},   {Standard1, bool(dialogs_.colours)},
      {Simulation1, bool(dialogs_.simColours)}, {Tools2, bool(dialogs_.programs)},
      {Projekt1, bool(dialogs_.project)}};
  for (const auto& [action, given] : items) action->setEnabled(given);
  if (mdi_) UpdateMenuItems();
}

void MainWindow::DruckenClick() {
  if (dialogs_.print) dialogs_.print();
}

void MainWindow::DruckerEinrichtenClick() {
  if (dialogs_.printerSetup) dialogs_.printerSetup();
}

void MainWindow::Prozessor1Click() {
  if (DocumentLocked(ws_) || !dialogs_.processor) return;
  dialogs_.processor();
  // Whatever the answer: the device again, and the figures that hang on it.
  ResetDevice(ws_);
  RefreshAllPages();
  if (sourceView) {
    ws_.seams.sourceViews().refreshSourceView();
  } else {
    // Without an open source view, the status panel's own handler runs instead.
    panels_->Panel6Click();
  }
}

void MainWindow::Standard1Click() {
  if (!dialogs_.colours) return;
  dialogs_.colours();
  // The drawing font goes with the sheet's look: sizes that follow it first.
  FitAllToText(ws_);
  RefreshAllPages();
}

void MainWindow::Simulation1Click() {
  if (dialogs_.simColours) dialogs_.simColours();
}

void MainWindow::Tools2Click() {
  if (dialogs_.programs) dialogs_.programs();
}

void MainWindow::Projekt1Click() {
  if (DocumentLocked(ws_)) return;
  // As with the processor dialog, a locked document does not open the project dialog.
  if (dialogs_.project) dialogs_.project();
}

void MainWindow::FensterVariableClick() {
  // Opening the view runs the analysis pass, which must not run inside a
  // translation's own pass.
  if (varView || !dialogs_.openVarView || ws_.doc.Translating) return;
  dialogs_.openVarView();
  seams_.recalculate(ws_);
  UpdateMenuItems();
  if (ws_.display.AutoArrangeWindows) SpezialClick();
}

void MainWindow::FensterQuelltextClick() {
  if (sourceView || !dialogs_.openSourceView) return;
  dialogs_.openSourceView();
  ws_.seams.sourceViews().refreshSourceView();
  if (ws_.display.AutoArrangeWindows) SpezialClick();
  UpdateMenuItems();
}

// ----------------------------------------------------------------- closing

void MainWindow::closeEvent(QCloseEvent* e) {
  // While the document is locked, the window refuses to close.
  if (DocumentLocked(ws_)) {
    e->ignore();
    return;
  }
  bool canClose = true;
  if (!ws_.doc.ProjectSaved) {
    const int answer = ShowError(ws_, msg::SaveChanges, kMsgQuestion);
    // A save that was cancelled or failed keeps the window open: closing now
    // would lose the changes the user just asked to keep.
    if (answer == kAnswerCancel)
      canClose = false;
    else if (answer == kAnswerYes)
      canClose = DateiSpeichernClick();
  }
  // The saved page-window flags are cleared whether or not the close goes ahead.
  if (EnsureConfigDir()) {
    IniFile ini(SettingsFilePath());
    ClearPageWindowFlags(ini);
    ini.save();
  }
  if (!canClose) {
    e->ignore();
    return;
  }
  // Help is closed only once the close is certain.
  CloseHelp();
  e->accept();
}

}  // namespace vx::wb
