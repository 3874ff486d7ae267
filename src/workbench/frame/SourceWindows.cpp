/*
 * Wires the main window's source-related commands. Two openers add MDI sub-windows and remember
 * them in the window's pointers. A FrameSourceViews object is handed to the workspace so that
 * model code can refresh those views. Build and edit callbacks save or open the editor and run the
 * search and order dialogs.
 */
#include "workbench/frame/SourceWindows.h"

#include <QMdiArea>

#include "model/Workspace.h"
#include "workbench/commands/BuildCommands.h"
#include "workbench/commands/EditCommands.h"
#include "workbench/commands/SourceDialogs.h"
#include "workbench/frame/MainWindow.h"
#include "workbench/tools/SourceView.h"
#include "workbench/tools/TextEditor.h"
#include "workbench/tools/VarView.h"

namespace vx::wb {

namespace {

// The frame's source and used-variables views; goes with the frame.
class FrameSourceViews : public QObject, public SourceViews {
public:
  // Parented to the main window, so it is deleted with it.
  explicit FrameSourceViews(MainWindow& main) : QObject(&main), main_(main) {}
  void refreshSourceView() override {
    // The cast yields null when the view is closed, so a refresh then does nothing.
    if (auto* v = qobject_cast<SourceView*>(main_.sourceView.data())) v->Refresh();
  }
  bool varViewOpen() const override { return !main_.varView.isNull(); }
  void refreshVarView() override {
    if (auto* v = qobject_cast<VarView*>(main_.varView.data())) v->Refresh();
  }

private:
  MainWindow& main_;
};

}  // namespace

void InstallSourceWindows(MainWindow& main) {
  MainWindow* m = &main;
  Workspace& ws = main.ws();
  CommandDialogs d = main.commandDialogs();
  d.openSourceView = [m] {
    auto* v = new SourceView(*m);
    m->mdiArea()->addSubWindow(v);
    m->sourceView = v;
    v->resize(500, 400);
    v->show();
  };
  d.openVarView = [m] {
    auto* v = new VarView(*m);
    m->mdiArea()->addSubWindow(v);
    m->varView = v;
    v->resize(170, 400);
    v->show();
  };
  main.setCommandDialogs(std::move(d));
  ws.seams.sources = new FrameSourceViews(main);
  Workspace* w = &ws;
  // The views object dies with the main window, and clearing the seam then keeps the workspace
  // from holding its stale pointer.
  QObject::connect(&main, &QObject::destroyed, [w] { w->seams.sources = nullptr; });
  BuildCommands* build = main.buildCommands();
  build->seams.storeEditorChanges = [m] {
    auto* e = qobject_cast<TextEditor*>(m->editorWindow.data());
    // True when no editor is open; otherwise the editor's own store result decides.
    return !e || e->StoreChanged();
  };
  build->seams.openFileAt = [m](const std::string& file, int line) {
    TextEditor* e = EditorWindowFor(*m);
    // When storing fails the file is not opened, so unsaved edits stay in the editor.
    if (!e->StoreChanged()) return;
    e->OpenAt(file, line);
  };
  main.editCommands()->setSearchDialog([m] {
    SearchDialog dlg(*m);
    dlg.exec();
  });
  main.editCommands()->setObjectOrderDialog([m] {
    ObjectOrderDialog dlg(m->ws(), m);
    dlg.exec();
  });
}

}  // namespace vx::wb
