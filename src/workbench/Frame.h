// What the rooms below the frame ask of the main window. The main window
// implements it and hands itself to the windows and commands it makes; a
// form that the core shows looks for it among the top-level windows.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <string>

class QMdiArea;
class QMdiSubWindow;
class QString;
class QWidget;

namespace vx {
struct Workspace;
}

namespace vx::wb {

class PageWindow;
struct Session;
struct WorkbenchSettings;

class Frame {
public:
  virtual Workspace& ws() const = 0;
  virtual WorkbenchSettings& settings() const = 0;
  virtual Session& session() = 0;
  // The main window as a widget: the parent of dialogs and tool windows.
  virtual QMainWindow* widget() = 0;
  virtual QMdiArea* mdiArea() const = 0;

  // Brings page `page` (0 to 9) to the front, opening its window if needed.
  virtual PageWindow* ShowPage(int page) = 0;
  virtual PageWindow* pageWindow(int page) const = 0;
  virtual void RefreshAllPages() = 0;
  // The automatic layout of the page-1 window and the two views.
  virtual void SpezialClick() = 0;
  virtual void UpdateMenuItems() = 0;
  // The frame's caption for the project file the document has now.
  virtual void showProjectName() = 0;
  // The status line shows `hint`.
  virtual void showHint(const QString& hint) = 0;
  // File > Build.
  virtual void Build1Click() = 0;
  // Opens `path` in the user's editor: the external one when set, else the
  // editor window (empty when there is no such file). False when nothing
  // opened.
  virtual bool EditFile(const std::string& path) = 0;

  // The source view, the used-variables view, the assembler error window
  // and the editor take part in the automatic layout.
  QPointer<QMdiSubWindow> sourceView;
  QPointer<QMdiSubWindow> varView;
  QPointer<QWidget> errorWindow;
  QPointer<QWidget> editorWindow;

protected:
  ~Frame() = default;
};

}  // namespace vx::wb
