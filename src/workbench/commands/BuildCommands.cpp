/*
 * Wires the File menu's Save source, Save source as and Build items, and the Tools menu, to the
 * core's build functions, and holds the error window that Build opens. Each command first checks
 * blocked(), then passes the workspace and a BuildEnv from env() to the core. env() fills every
 * hook left empty in seams with the Qt default, such as the save dialog, the wait cursor and the
 * responsive assembler run. Build1Click sets building_ around the run, so events dispatched while
 * the assembler works cannot start another command, and then puts BuildStatusText in the hint
 * line. The Tools menu keeps its configuration item and separator first and rebuilds the user
 * items from the settings' tool list.
 */
#include "workbench/commands/BuildCommands.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "model/Workspace.h"
#include "workbench/commands/AssemblerRun.h"
#include "workbench/Cp1252.h"
#include "workbench/tools/ErrorWindow.h"
#include "workbench/Frame.h"
#include "workbench/settings/Settings.h"
#include "workbench/Texts.h"
#include "workbench/WbKit.h"
#include "workbench/WindowPlaces.h"

namespace vx::wb {

namespace {

// Client area of the error window.
constexpr int kErrorWidth = 792;
// Both sizes are for the list inside the window; ShowErrorFile adds the frame it measures at run
// time.
constexpr int kErrorHeight = 118;

}  // namespace

// main_ is a reference, so the Frame must outlive this object; the QObject parent makes Qt delete
// it with the frame's widget.
BuildCommands::BuildCommands(Frame& main) : QObject(main.widget()), main_(main) {
  setObjectName("BuildCommands");
}

void BuildCommands::addFileActions(QMenu* file) {
  // The actions start with empty text; ApplyLanguage gives them their words, so it must run after
  // this.
  DateiQuelltextspeichern = file->addAction(QString());
  DateiQuelltextspeichern->setObjectName("DateiQuelltextspeichern");
  DateiQuelltextspeichernunter = file->addAction(QString());
  DateiQuelltextspeichernunter->setObjectName("DateiQuelltextspeichernunter");
  Build1 = file->addAction(QString());
  Build1->setObjectName("Build1");
  // F10 goes through the same triggered signal, so it meets the same blocked() check as the menu
  // item.
  Build1->setShortcut(QKeySequence(Qt::Key_F10));
  file->addSeparator();
  // The lambdas drop the commands' results; only direct callers see them.
  connect(DateiQuelltextspeichern, &QAction::triggered, this,
          [this] { DateiQuelltextspeichernClick(); });
  connect(DateiQuelltextspeichernunter, &QAction::triggered, this,
          [this] { DateiQuelltextspeichernunterClick(); });
  connect(Build1, &QAction::triggered, this, [this] { Build1Click(); });
}

QMenu* BuildCommands::createToolsMenu(QMenuBar* bar) {
  Tools1 = bar->addMenu(QString());
  Tools1->setObjectName("Tools1");
  Tools1->setToolTipsVisible(true);
  Tools3 = Tools1->addAction(QString());
  Tools3->setObjectName("Tools3");
  // This only reflects a dialog set before the menu exists; setConfigureTools updates the item for
  // one given later.
  Tools3->setEnabled(static_cast<bool>(seams.configureTools));
  Tools1->addSeparator();
  connect(Tools3, &QAction::triggered, this, &BuildCommands::Tools3Click);
  return Tools1;
}

void BuildCommands::ApplyLanguage(int lang) {
  // An unknown language leaves every text as it was.
  if (!KnownLanguage(lang)) return;
  // Each menu may not have been made yet, so each group of texts is set only when its menu exists.
  if (DateiQuelltextspeichern) {
    DateiQuelltextspeichern->setText(Tr3(lang, "&Quelltext speichern", "Save source", "Salva ASM"));
    DateiQuelltextspeichernunter->setText(
        Tr3(lang, "Q&uelltext speichern unter...", "Save source as...", "Salva ASM con nome..."));
    Build1->setText(Tr3(lang, "&Build...", "&Build...", "&Build..."));
  }
  if (Tools1) {
    Tools1->setTitle(Tr3(lang, "&Tools", "&Tools", "&Tools"));
    Tools3->setText(
        Tr3(lang, "T&ools konfigurieren...", "T&ools configuration...", "&Configurare Tools..."));
  }
}

// building_ keeps every command that checks this refused while Build waits for the assembler with
// events still being dispatched.
bool BuildCommands::blocked() const { return DocumentLocked(main_.ws()) || building_; }

// A fresh BuildEnv is made on each call: a seam left empty gets the Qt default, and a set one is
// passed on unchanged.
BuildEnv BuildCommands::env() {
  BuildEnv e;
  e.AssemblerPath = main_.settings().AssemblerPath;
  e.AskSourceName = seams.askSourceName;
  if (!e.AskSourceName)
    e.AskSourceName = [this](const std::string& fileName,
                             const std::string& folder) -> std::optional<std::string> {
      // The same German filter in every language.
      const QString name = QFileDialog::getSaveFileName(
          main_.widget(), QString(), FromFileName(folder + fileName),
          QStringLiteral("Assembler (*.asm);;Alle Dateien (*.*)"), nullptr,
          QFileDialog::DontUseNativeDialog);
      // An empty name from the dialog means Cancel, which the core receives as nullopt.
      if (name.isEmpty()) return std::nullopt;
      return ToFileName(name);
    };
  // The text editor stores its changes here once it exists; the read-only
  // view that stands in for it has none.
  e.StoreEditorChanges = seams.storeEditorChanges;
  e.CloseErrorWindow = [this] { CloseErrorWindow(); };
  e.ShowErrorFile = [this](const std::string& errorFile) { ShowErrorFile(errorFile); };
  // Qt keeps override cursors on a stack, so each SetBusy(true) needs exactly one SetBusy(false)
  // to bring the old cursor back.
  e.SetBusy = [](bool busy) {
    if (busy)
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QGuiApplication::restoreOverrideCursor();
  };
  e.RunAssembler = seams.runAssembler;
  if (!e.RunAssembler)
    e.RunAssembler = [this](const std::vector<std::string>& argv) {
      // The hint goes up before the run, because the run's own dialog appears only after quietMs.
      main_.showHint(Tr3(main_.ws().Language, QStringLiteral(u"Assembler l\u00E4uft ..."),
                         "Assembler running ...", "Assembler in esecuzione ..."));
      return RunAssemblerResponsive(argv, main_.widget(), main_.ws().Language);
    };
  e.OpenIni = seams.openIni;
  return e;
}

SaveSourceResult BuildCommands::DateiQuelltextspeichernClick() {
  // While blocked, no dialog opens and the result is Cancelled.
  if (blocked()) return SaveSourceResult::Cancelled;
  return SaveSource(main_.ws(), env());
}

SaveSourceResult BuildCommands::DateiQuelltextspeichernunterClick() {
  if (blocked()) return SaveSourceResult::Cancelled;
  return SaveSourceAs(main_.ws(), env());
}

BuildResult BuildCommands::Build1Click() {
  // Refused while blocked: a default BuildResult comes back, and no hint is shown.
  if (blocked()) return {};
  // Set before the core runs and cleared right after it returns, so blocked() holds for the whole
  // run.
  building_ = true;
  BuildResult r = Build(main_.ws(), env());
  building_ = false;
  main_.showHint(BuildStatusText(r, main_.ws().doc.AsmFileName, main_.ws().Language));
  return r;
}

// The checks run in order: success, then the outcome, and for a Finished run the error file, then
// the exit code, and last the missing image.
QString BuildStatusText(const BuildResult& r, const std::string& asmFileName, int lang) {
  const QString hex = FromFileName(FileNameOf(OutputFileFor(asmFileName, "HEX")));
  if (r.succeeded())
    return Tr3(lang, "Build erfolgreich: %1", "Build succeeded: %1", "Build riuscito: %1").arg(hex);
  switch (r.outcome) {
    case BuildOutcome::Cancelled:
      return Tr3(lang, "Build abgebrochen", "Build cancelled", "Build annullato");
    case BuildOutcome::Stopped:
      // A Stopped build whose source save was cancelled reads as cancelled, not as failed.
      if (r.save == SaveSourceResult::Cancelled)
        return Tr3(lang, "Build abgebrochen", "Build cancelled", "Build annullato");
      return Tr3(lang,
                 QStringLiteral(u"Build gescheitert: Quelltext fehlerhaft oder nicht geschrieben"),
                 "Build failed: source has errors or was not written",
                 "Build fallito: sorgente con errori o non scritto");
    case BuildOutcome::AssemblerNotStarted:
      return Tr3(lang, "Build gescheitert: Assembler nicht gestartet",
                 "Build failed: assembler not started", "Build fallito: assembler non avviato");
    case BuildOutcome::CycleLimit:
      return Tr3(lang, QStringLiteral(u"Build gescheitert: zu viele Durchl\u00E4ufe"),
                 "Build failed: too many cycles", "Build fallito: troppi cicli");
    case BuildOutcome::OldOutputKept:
      return Tr3(lang, QStringLiteral(u"Build gescheitert: altes %1 nicht gel\u00F6scht"),
                 "Build failed: old %1 not removed", "Build fallito: %1 vecchio non cancellato")
          .arg(FromFileName(FileNameOf(r.keptFile)));
    // Finished leaves the switch to the checks below, which tell why a finished run did not
    // succeed.
    case BuildOutcome::Finished: break;
  }
  // A shown error file ranks above the exit code, so an assembler that reports errors and also
  // exits nonzero is described by its error file.
  if (r.errorFileShown)
    return Tr3(lang, "Build gescheitert: Assembler meldet Fehler (%1)",
               "Build failed: the assembler reported errors (%1)",
               "Build fallito: errori dell'assembler (%1)")
        .arg(FromFileName(FileNameOf(OutputFileFor(asmFileName, "ERR"))));
  if (r.exitCode != 0)
    return Tr3(lang, "Build gescheitert: Assembler-Ende %1", "Build failed: assembler exit code %1",
               "Build fallito: codice d'uscita %1")
        .arg(r.exitCode);
  // Exit code zero yet no success: no image was written.
  return Tr3(lang, "Build gescheitert: kein %1 geschrieben", "Build failed: no %1 written",
             "Build fallito: nessun %1 scritto")
      .arg(hex);
}

// ------------------------------------------------------------ error window

ErrorWindow* BuildCommands::errorWindow() const {
  // main_.errorWindow may hold any QObject; the cast gives null when it holds nothing or a window
  // of another type.
  return qobject_cast<ErrorWindow*>(main_.errorWindow.data());
}

ErrorWindow* BuildCommands::ShowErrorFile(const std::string& errorFile) {
  ErrorWindow* w = errorWindow();
  // The window is made once and kept in the frame; later calls reuse it and only bring it back to
  // normal size.
  if (!w) {
    w = new ErrorWindow(main_);
    // Only a set openFileAt replaces the window's own openAt.
    if (seams.openFileAt) w->openAt = seams.openFileAt;
    main_.errorWindow = w;
    QMdiArea* mdi = main_.mdiArea();
    mdi->addSubWindow(w);
    // The window is shown first, and the frame is then measured as its size minus that of its
    // inner widget.
    w->showNormal();
    // The list gets the client size; the frame comes around it.
    const QSize frame = w->size() - w->widget()->size();
    const QSize area = mdi->viewport()->size();
    // Within the area, so its close button stays in reach in a small window.
    const QSize size(kErrorWidth + frame.width(), kErrorHeight + frame.height());
    // Centred in the viewport: for an 800x400 viewport and an 8x30 frame the window is 800x148 at
    // (0,126) before FitIntoArea.
    w->setGeometry(FitIntoArea(
        QRect(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size),
        area));
  } else {
    w->showNormal();
  }
  // The file is loaded on every call, whether the window is new or reused.
  w->ShowErrorFile(errorFile);
  // Activated and raised, so the window comes in front of any page.
  main_.mdiArea()->setActiveSubWindow(w);
  w->raise();
  return w;
}

void BuildCommands::CloseErrorWindow() {
  // A QPointer, because close() may delete the window itself, which would leave a plain pointer
  // dangling.
  QPointer<ErrorWindow> w = errorWindow();
  if (!w) return;
  // If close() has already deleted it, the QPointer is null and the delete below is skipped.
  w->close();
  // Gone before the cycle goes on, not at the next turn of the event loop.
  if (w) delete w.data();
}

// ------------------------------------------------------------------ tools

void BuildCommands::RebuildToolsMenu() {
  // There is nothing to rebuild before createToolsMenu has run.
  if (!Tools1) return;
  // The items made last time are taken out of the menu and deleted.
  for (QAction* a : toolItems) {
    Tools1->removeAction(a);
    delete a;
  }
  toolItems.clear();
  // Anything else past the configuration item and its separator goes too.
  const QList<QAction*> rest = Tools1->actions();
  // Index 2 skips the configuration item and its separator; only actions owned by the menu are
  // deleted, and others are just removed.
  for (qsizetype i = 2; i < rest.size(); ++i) {
    Tools1->removeAction(rest[i]);
    if (rest[i]->parent() == Tools1) delete rest[i];
  }
  const std::vector<ToolEntry>& tools = main_.settings().ToolList;
  for (std::size_t i = 0; i < tools.size(); ++i) {
    // The title as written: "&" is no mnemonic, and a long one is cut
    // short so that the menu stays on the screen (whole in the tool tip).
    const QString title = FromCp1252(tools[i].Title);
    // The width is capped at fifty average characters of the menu font.
    const QFontMetrics fm(Tools1->font());
    const QString shown = fm.elidedText(title, Qt::ElideRight, 50 * fm.averageCharWidth());
    // Doubling '&' shows it as written instead of making the next letter a mnemonic; eliding comes
    // first, so the cut never splits a doubled pair.
    QAction* a = Tools1->addAction(QString(shown).replace(QLatin1Char('&'), QLatin1String("&&")));
    a->setObjectName(QStringLiteral("Tool%1").arg(i));
    // The data keeps the full, unescaped title, which RunTool compares with the settings; the
    // shown text may be cut.
    a->setData(title);
    if (shown != title) a->setToolTip(title);
    // Only the first two tools get keys; the rest are reached through the menu.
    if (i == 0) a->setShortcut(QKeySequence(Qt::Key_F11));
    if (i == 1) a->setShortcut(QKeySequence(Qt::Key_F12));
    // The caption is read from the action's data at click time.
    connect(a, &QAction::triggered, this, [this, a] { RunTool(a->data().toString()); });
    toolItems.push_back(a);
  }
}

bool BuildCommands::RunTool(const QString& caption) {
  if (blocked()) return false;
  // The current settings are searched by title, so with duplicate titles the first entry runs, and
  // a title no longer listed returns false.
  for (const ToolEntry& t : main_.settings().ToolList) {
    if (FromCp1252(t.Title) != caption) continue;
    return vx::RunTool(main_.ws(), t.Program, t.WorkDir, t.Param, seams.launchTool);
  }
  return false;
}

void BuildCommands::Tools3Click() {
  // An unset dialog or a blocked document makes the click do nothing.
  if (!seams.configureTools || blocked()) return;
  seams.configureTools();
  // The items are rebuilt even when the dialog changed nothing.
  RebuildToolsMenu();
}

void BuildCommands::setConfigureTools(std::function<void()> dialog) {
  seams.configureTools = std::move(dialog);
  // Tools3 may not exist yet; createToolsMenu then reads the seam itself.
  if (Tools3) Tools3->setEnabled(static_cast<bool>(seams.configureTools));
}

}  // namespace vx::wb
