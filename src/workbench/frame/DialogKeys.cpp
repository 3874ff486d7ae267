/*
 * An application-wide event filter reacts to each QDialog's Show event and settles which push
 * button takes Enter. A button already marked default wins. Otherwise the accept-role button of a
 * button box is used, and failing that a button whose text, without ampersands, reads OK. Every
 * other push button loses auto-default. The filter never consumes an event.
 */
#include "workbench/frame/DialogKeys.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QPushButton>

namespace vx::wb {

namespace {

class DialogKeys : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Show)
      if (auto* dialog = qobject_cast<QDialog*>(watched)) OnlyOkTakesEnter(*dialog);
    // Returning false lets every event, Show included, go on to its target unchanged.
    return false;
  }

private:
  static void OnlyOkTakesEnter(QDialog& dialog) {
    // The program's own dialogs only: the toolkit's are all classes of
    // their own.
    const QLatin1String name(dialog.metaObject()->className());
    // A class such as QFileDialog starts with Q and is skipped, but a plain QDialog is treated as
    // the program's own.
    if (name.startsWith(QLatin1Char('Q')) && name != QLatin1String("QDialog")) return;
    const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    QPushButton* ok = nullptr;
    // If several buttons are marked default, the last one found wins.
    for (QPushButton* b : buttons)
      if (b->isDefault()) ok = b;
    if (!ok) {
      for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons())
          if (box->buttonRole(b) == QDialogButtonBox::AcceptRole && !ok)
            ok = qobject_cast<QPushButton*>(b);
      // Else a button that reads OK, wherever it sits.
      for (QPushButton* b : buttons)
        if (!ok && QString(b->text())
                           .remove(QLatin1Char('&'))
                           .compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0)
          ok = b;
      if (!ok) return;
      ok->setDefault(true);
    }
    // This runs on every showing, so a dialog shown again is sorted out again.
    for (QPushButton* b : buttons)
      if (b != ok) b->setAutoDefault(false);
  }
};

}  // namespace

void InstallDialogKeys() {
  // The static pointer turns every later call into a no-op. The filter is parented to qApp, so it
  // lives as long as the application.
  static DialogKeys* keys = nullptr;
  if (keys || !qApp) return;
  keys = new DialogKeys(qApp);
  qApp->installEventFilter(keys);
}

}  // namespace vx::wb
