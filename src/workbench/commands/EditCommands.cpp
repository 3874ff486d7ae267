/*
 * Builds the Edit menu and sends each item either to the model's editing functions for the page in
 * front or to the text widget when a text window is in front. Copy and Select all act on that text
 * first, then on the plan only when planInFront() holds; Insert, Cut, Delete and Undo delete act
 * on the plan only. Cut and Delete turn Undo delete on or off according to whether a backup was
 * written, and a successful undo turns it off again, so a delete can be undone once. Search and
 * Object order stay disabled until their dialogs are set.
 */
#include "workbench/commands/EditCommands.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "model/Bauteil.h"
#include "model/Editing.h"
#include "model/Factory.h"
#include "model/Workspace.h"
#include "workbench/Frame.h"
#include "workbench/Session.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/WbKit.h"

namespace vx::wb {

namespace {

// The text of the window in front, when that is a text window.
QPlainTextEdit* FrontText(const Frame& main) {
  // This is the first plain-text editor among the front subwindow's children; it is null with no
  // window in front or with one that holds no such widget.
  QMdiSubWindow* front = main.mdiArea()->currentSubWindow();
  return front ? front->findChild<QPlainTextEdit*>() : nullptr;
}

}  // namespace

EditCommands::EditCommands(Frame& main) : QObject(main.widget()), main_(main) {
  setObjectName("EditCommands");
}

QMenu* EditCommands::createMenu(QMenuBar* bar) {
  Bearbeiten1 = bar->addMenu(QString());
  Bearbeiten1->setObjectName("Bearbeiten1");
  auto action = [this](const char* name, const QKeySequence& key) {
    QAction* a = Bearbeiten1->addAction(QString());
    a->setObjectName(name);
    a->setShortcut(key);
    return a;
  };
  // Undo delete starts disabled; only a Cut or Delete that wrote a backup turns it on.
  Wiederherstellen1 = action("Wiederherstellen1", QKeySequence(Qt::ALT | Qt::Key_Backspace));
  Wiederherstellen1->setEnabled(false);
  Bearbeiten1->addSeparator();
  MarkAll = action("MarkAll", QKeySequence(Qt::CTRL | Qt::Key_A));
  Kopieren1 = action("Kopieren1", QKeySequence(Qt::CTRL | Qt::Key_C));
  Einfgen1 = action("Einfgen1", QKeySequence(Qt::CTRL | Qt::Key_V));
  Ausschneiden = action("Ausschneiden", QKeySequence(Qt::CTRL | Qt::Key_X));
  Lschen1 = action("Lschen1", QKeySequence(Qt::Key_Delete));
  Bearbeiten1->addSeparator();
  Suchen1 = action("Suchen1", QKeySequence(Qt::CTRL | Qt::Key_F));
  Suchen1->setEnabled(false);
  Objektreihenfolge1 = action("Objektreihenfolge1", QKeySequence(Qt::CTRL | Qt::Key_O));
  Objektreihenfolge1->setEnabled(false);

  connect(Wiederherstellen1, &QAction::triggered, this, [this] { Wiederherstellen1Click(); });
  connect(MarkAll, &QAction::triggered, this, [this] { MarkAllClick(); });
  connect(Kopieren1, &QAction::triggered, this, [this] { Kopieren1Click(); });
  connect(Einfgen1, &QAction::triggered, this, [this] { Einfgen1Click(); });
  connect(Ausschneiden, &QAction::triggered, this, [this] { AusschneidenClick(); });
  connect(Lschen1, &QAction::triggered, this, [this] { Lschen1Click(); });
  // Search runs only when a dialog has been given and the document is not locked.
  connect(Suchen1, &QAction::triggered, this, [this] {
    if (search_ && !blocked()) search_();
  });
  connect(Objektreihenfolge1, &QAction::triggered, this, [this] {
    if (!objectOrder_ || blocked()) return;
    // After the dialog, the elements are renumbered, all pages and the source view are redrawn and
    // the project is marked unsaved, whether or not anything moved.
    objectOrder_();
    Workspace& ws = main_.ws();
    RenumberBauteile(ws);
    main_.RefreshAllPages();
    ws.seams.sourceViews().refreshSourceView();
    ws.doc.ProjectSaved = false;
  });
  return Bearbeiten1;
}

bool EditCommands::blocked() const { return DocumentLocked(main_.ws()); }

bool EditCommands::planInFront() const {
  // A text window in front makes this false even when the document is free.
  return !blocked() && qobject_cast<PageWindow*>(main_.mdiArea()->currentSubWindow());
}

void EditCommands::setUndoEnabled(bool enabled) {
  if (Wiederherstellen1) Wiederherstellen1->setEnabled(enabled);
}

void EditCommands::setSearchDialog(std::function<void()> dialog) {
  search_ = std::move(dialog);
  if (Suchen1) Suchen1->setEnabled(static_cast<bool>(search_));
}

void EditCommands::setObjectOrderDialog(std::function<void()> dialog) {
  objectOrder_ = std::move(dialog);
  if (Objektreihenfolge1) Objektreihenfolge1->setEnabled(static_cast<bool>(objectOrder_));
}

// --------------------------------------------------------------- commands

bool EditCommands::MarkAllClick() {
  // The text gets its selection even while the document is locked; only the plan part checks
  // planInFront().
  if (QPlainTextEdit* text = FrontText(main_)) text->selectAll();
  if (!planInFront()) return false;
  Workspace& ws = main_.ws();
  // Selects every element on the current page and leaves selections on other pages as they were.
  for (TBauteil* obj : ws.doc.Bauteile)
    if (obj->Page == main_.session().CurrentPage) obj->Selected = 1;
  main_.RefreshAllPages();
  return true;
}

bool EditCommands::Kopieren1Click() {
  if (QPlainTextEdit* text = FrontText(main_)) text->copy();
  if (!planInFront()) return false;
  BusyCursor busy;
  // A clipboard that cannot be written ends the copy without a word.
  return CopySelection(main_.ws());
}

bool EditCommands::Einfgen1Click() {
  if (!planInFront()) return false;
  BusyCursor busy;
  return PasteClipboard(main_.ws(), main_.session().CurrentPage);
}

bool EditCommands::AusschneidenClick() {
  if (!planInFront()) return false;
  BusyCursor busy;
  // A Cut that did nothing leaves Undo delete unchanged; one that did something but wrote no
  // backup disables it.
  const EditOutcome r = CutSelection(main_.ws());
  // Undo delete needs the backup of the state just before.
  if (r.done) setUndoEnabled(r.backupWritten);
  return r.done;
}

bool EditCommands::Lschen1Click() {
  if (!planInFront()) return false;
  BusyCursor busy;
  const EditOutcome r = DeleteSelection(main_.ws());
  if (r.done) setUndoEnabled(r.backupWritten);
  return r.done;
}

bool EditCommands::Wiederherstellen1Click() {
  if (!planInFront()) return false;
  Workspace& ws = main_.ws();
  bool replaced = false;
  {
    // The braces end the BusyCursor's scope right after UndoDelete, before the caption and pages
    // are redrawn.
    BusyCursor busy;
    replaced = UndoDelete(ws);
  }
  // A backup that could not be read left the document as it was; the item
  // stays for another try.
  if (!replaced) return false;
  // The document was replaced, so its name goes into the caption again.
  main_.showProjectName();
  main_.RefreshAllPages();
  // There is one level only: the item stays off until the next Cut or Delete writes a backup.
  setUndoEnabled(false);
  return true;
}

}  // namespace vx::wb
