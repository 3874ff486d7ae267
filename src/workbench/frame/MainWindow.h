// The MDI frame: document defaults and settings at creation, the splash,
// the start-up project and the page windows of the last session at the first
// showing, the close query and the settings written back at the end.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "model/Seams.h"
#include "workbench/Frame.h"
#include "workbench/Session.h"
#include "workbench/settings/Settings.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStyle;

namespace vx {
struct Workspace;
}

namespace vx::wb {

class PageWindow;
class MainWindow;
class BuildCommands;
class EditCommands;
class SimulationRun;
class ToolBars;
class StatusPanels;

// What the main window calls in the core and in the file dialogs. An empty
// entry gets the real one in the constructor; tests put recorders here.
struct DocumentSeams {
  // Reads a project into the new document (the project-file reader).
  std::function<void(Workspace&, const std::string& fileName)> readProject;
  // Writes the document to ProjectFileName; false when that failed (and was
  // reported).
  std::function<bool(Workspace&)> writeProject;
  // Frees the element list and the variable lists.
  std::function<void(Workspace&)> clearDocument;
  // The analysis pass without bits.
  std::function<void(Workspace&)> recalculate;
  // The open and save dialogs: a file name, or nothing for Cancel.
  std::function<std::optional<std::string>(const std::string& current)> askOpenName;
  std::function<std::optional<std::string>(const std::string& current)> askSaveName;
  // The language part of the environment dialog until that dialog exists.
  std::function<void(Workspace&)> chooseLanguage;
};

// The dialogs behind the Settings, Print and Window commands, supplied by
// whoever builds them. A command whose entry is empty stays in its menu,
// disabled.
struct CommandDialogs {
  std::function<void()> print;         // File > Print
  std::function<void()> printerSetup;  // File > Printer setup
  std::function<void()> processor;     // Settings > Microcontroller, the device panel
  std::function<void()> colours;       // Settings > Colours > Standard
  std::function<void()> simColours;    // Settings > Colours > Simulation
  std::function<void()> programs;      // Settings > Programs
  std::function<void()> project;       // Settings > Project
  // Window > Used variables and Source: make the view and set varView or
  // sourceView.
  std::function<void()> openVarView;
  std::function<void()> openSourceView;
};

class MainWindow : public QMainWindow, public Frame, private DocumentViews {
  Q_OBJECT
public:
  // `params`: the command-line parameters after the program name.
  MainWindow(Workspace& ws, WorkbenchSettings& wb, QStringList params = {},
             DocumentSeams seams = {});
  ~MainWindow() override;

  Workspace& ws() const override { return ws_; }
  WorkbenchSettings& settings() const override { return wb_; }
  Session& session() override { return session_; }
  QMainWindow* widget() override { return this; }
  QMdiArea* mdiArea() const override { return mdi_; }
  DocumentSeams& seams() { return seams_; }

  void ApplyLanguage(int language);
  // Brings page `page` (0 to 9) to the front, opening its window if needed.
  PageWindow* ShowPage(int page) override;
  PageWindow* pageWindow(int page) const override;
  void RefreshAllPages() override;
  void ProcessPendingMessages();

  // Menu commands.
  // False when the user kept the modified document (Cancel to message 4, or
  // its save was cancelled or failed).
  bool DateiNeuClick();
  void DateiOeffnenClick();
  void DateiSchliessenClick();
  // True when the project was written.
  bool DateiSpeichernClick();
  bool DateiSpeichernUnterClick();
  void DateiBeendenClick();
  void Signale1Click();
  void SpezialClick() override;
  void InhaltClick();
  void HilfeUeberClick();
  void UpdateMenuItems() override;
  // Commands that open a dialog of CommandDialogs; each does nothing while
  // its dialog is missing.
  void DruckenClick();
  void DruckerEinrichtenClick();
  void Prozessor1Click();
  void Standard1Click();
  void Simulation1Click();
  void Tools2Click();
  void Projekt1Click();
  void FensterVariableClick();
  void FensterQuelltextClick();
  void setCommandDialogs(CommandDialogs dialogs);
  const CommandDialogs& commandDialogs() const { return dialogs_; }

  // The frame's own caption, "Vorlix - [" + the project file + "]"; while
  // the window in front is maximised the frame shows it with that window's
  // caption appended, as MDI frames do.
  const QString& caption() const { return caption_; }

  // The caption for the project file the document has now.
  void showProjectName() override;
  // The frame's title from the caption and the window in front.
  void updateTitle();

  // For the rooms below: the status line, File > Build, the user's editor.
  void showHint(const QString& hint) override;
  void Build1Click() override;
  bool EditFile(const std::string& path) override;

  // Save source, Build, the error window and the Tools menu; the Edit menu.
  BuildCommands* buildCommands() const { return build_; }
  EditCommands* editCommands() const { return edit_; }
  // The simulation switch, clock and value-entry window.
  SimulationRun* simulation() const { return sim_; }
  // The two tool bars and the status bar.
  ToolBars* toolBars() const { return bars_; }
  StatusPanels* statusPanels() const { return panels_; }

  // Set once the first showing has run.
  bool shown() const { return shown_; }

protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  // The workspace's document views while the frame lives.
  void updateStatusPanels() override;
  void refreshAllPages() override { RefreshAllPages(); }
  void processPendingMessages() override { ProcessPendingMessages(); }
  void FormCreate();
  void FormShow();
  void createMenus();
  void setDefaultSeams();
  // The Window menu's list of the open child windows, after its items.
  void fillWindowList();
  // Another child window came to the front.
  void frontWindowChanged(QMdiSubWindow* front);

  Workspace& ws_;
  WorkbenchSettings& wb_;
  QStringList params_;
  DocumentSeams seams_;
  Session session_;
  BuildCommands* build_ = nullptr;
  EditCommands* edit_ = nullptr;
  SimulationRun* sim_ = nullptr;
  ToolBars* bars_ = nullptr;
  StatusPanels* panels_ = nullptr;
  CommandDialogs dialogs_;
  QMdiArea* mdi_ = nullptr;
  QStyle* childStyle_ = nullptr;
  std::array<QPointer<PageWindow>, kPageCount> pageWindows_{};
  bool shown_ = false;
  QString caption_;
  // The file dialogs' filters in the current language.
  QString openFilter_;
  QString saveFilter_;

  QMenu* Datei = nullptr;
  QMenu* Einstellungen1 = nullptr;
  QMenu* Farben1 = nullptr;
  QMenu* Fenster = nullptr;
  QMenu* Funktionsplan = nullptr;
  QMenu* Hilfe = nullptr;
  QAction* DateiNeu = nullptr;
  QAction* DateiOeffnen = nullptr;
  QAction* DateiSchliessen = nullptr;
  QAction* DateiSpeichern = nullptr;
  QAction* DateiSpeichernUnter = nullptr;
  QAction* Drucken = nullptr;
  QAction* DruckerEinrichten = nullptr;
  QAction* DateiBeenden = nullptr;
  QAction* Prozessor1 = nullptr;
  QAction* Signale1 = nullptr;
  QAction* Standard1 = nullptr;
  QAction* Simulation1 = nullptr;
  QAction* Tools2 = nullptr;
  QAction* Projekt1 = nullptr;
  QAction* FensterVariable = nullptr;
  QAction* FensterQuelltext = nullptr;
  std::array<QAction*, kPageCount> Seite{};
  QAction* Spezial1 = nullptr;
  QAction* WindowCascadeItem = nullptr;
  QAction* WindowTileItem = nullptr;
  QAction* WindowArrangeItem = nullptr;
  QAction* WindowMinimizeItem = nullptr;
  QAction* Inhalt = nullptr;
  QAction* HilfeUeber = nullptr;
};

}  // namespace vx::wb
