// The main window's Save source, Save source as and Build commands, the
// assembler-error window they show, and the Tools menu with the user's
// programs. The work itself is the core's (codegen/Build.h); this side fills
// its BuildEnv with the source dialog, the busy cursor and the error window.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "codegen/Build.h"

class QAction;
class QMenu;
class QMenuBar;

namespace vx::wb {

class Frame;
class ErrorWindow;

// The status line after Build: success names the new image, anything else
// says that and why it failed.
QString BuildStatusText(const BuildResult& r, const std::string& asmFileName, int language);

class BuildCommands : public QObject {
  Q_OBJECT
public:
  // What the commands ask of the outside world; an empty entry gets the
  // real one (the file dialog, the process runner, the program starter).
  struct Seams {
    // The source's save dialog on `fileName` in `folder` (ends with '/';
    // empty: the current folder). Nothing for Cancel.
    std::function<std::optional<std::string>(const std::string& fileName,
                                             const std::string& folder)>
        askSourceName;
    std::function<ProcessOutcome(const std::vector<std::string>& argv)> runAssembler;
    ToolLauncher launchTool;
    // The tools dialog; Tools configuration stays disabled while unset.
    std::function<void()> configureTools;
    // The settings files of the .PJT and .WAT export (default: IniFile).
    IniOpener openIni;
    // The text editor: stores or drops its changes before the assembler
    // runs (false: Build stops); opens a file at a line for the error
    // window. Unset: no editor.
    std::function<bool()> storeEditorChanges;
    std::function<void(const std::string& file, int line)> openFileAt;
  };

  explicit BuildCommands(Frame& main);

  // Save source, Save source as, Build and the separator after Build, added
  // to the File menu at its end.
  void addFileActions(QMenu* file);
  // The Tools menu: Tools configuration, a separator, then the user tools.
  QMenu* createToolsMenu(QMenuBar* bar);
  void ApplyLanguage(int language);

  // The environment Build and the source saves run with.
  BuildEnv env();

  // The commands; nothing happens while a simulation runs or a translation
  // is under way.
  SaveSourceResult DateiQuelltextspeichernClick();
  SaveSourceResult DateiQuelltextspeichernunterClick();
  BuildResult Build1Click();

  // The user-tool items again from the settings' tools list (the first gets
  // F11, the second F12).
  void RebuildToolsMenu();
  // The click on the user-tool item with that caption: the first tool of the
  // list with that title runs. False when none did.
  bool RunTool(const QString& caption);
  // Tools configuration: the dialog, then the items again.
  void Tools3Click();
  // Enables Tools configuration once a dialog is there.
  void setConfigureTools(std::function<void()> dialog);

  // The error window, made and shown when needed, with the error file.
  ErrorWindow* ShowErrorFile(const std::string& errorFile);
  // Closes it now, when open.
  void CloseErrorWindow();
  ErrorWindow* errorWindow() const;

  Seams seams;

  QAction* DateiQuelltextspeichern = nullptr;
  QAction* DateiQuelltextspeichernunter = nullptr;
  QAction* Build1 = nullptr;
  QMenu* Tools1 = nullptr;
  QAction* Tools3 = nullptr;
  // The user-tool items in menu order.
  std::vector<QAction*> toolItems;

private:
  bool blocked() const;

  Frame& main_;
  // Set while Build waits for the assembler.
  bool building_ = false;
};

}  // namespace vx::wb
