// The Edit menu: Undo delete, Select all, Copy, Insert, Cut and Delete over
// the core's editing operations (model/Editing.h), which rename the nets, run
// the analysis pass, repaint and mark the document modified; this side adds
// the menu, the Undo delete item's state and the caption after an undo.
// These commands act on the plan only while a page window is in front; with
// a text window in front (source, error list, editor) Select all and Copy
// take its text and the others do nothing. Menu item and shortcut take the
// same way, so a key never reaches the plan past the text that has it.
#pragma once

#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;

namespace vx::wb {

class Frame;

class EditCommands : public QObject {
  Q_OBJECT
public:
  explicit EditCommands(Frame& main);

  QMenu* createMenu(QMenuBar* bar);

  // The commands. None of them touches the document while a simulation runs
  // or a translation is under way, or while no page window is in front; each
  // returns true when the document changed (Copy: when the plan's clipboard
  // was written).
  bool Wiederherstellen1Click();  // Undo delete
  bool MarkAllClick();            // Select all (the current page)
  bool Kopieren1Click();          // Copy
  bool Einfgen1Click();           // Insert
  bool AusschneidenClick();       // Cut
  bool Lschen1Click();            // Delete

  void setUndoEnabled(bool enabled);
  // Search and Object order stay disabled until their dialogs are given.
  void setSearchDialog(std::function<void()> dialog);
  void setObjectOrderDialog(std::function<void()> dialog);

  QMenu* Bearbeiten1 = nullptr;
  QAction* Wiederherstellen1 = nullptr;
  QAction* MarkAll = nullptr;
  QAction* Kopieren1 = nullptr;
  QAction* Einfgen1 = nullptr;
  QAction* Ausschneiden = nullptr;
  QAction* Lschen1 = nullptr;
  QAction* Suchen1 = nullptr;
  QAction* Objektreihenfolge1 = nullptr;

private:
  bool blocked() const;
  // Neither blocked nor another window than a page in front.
  bool planInFront() const;

  Frame& main_;
  std::function<void()> search_;
  std::function<void()> objectOrder_;
};

}  // namespace vx::wb
