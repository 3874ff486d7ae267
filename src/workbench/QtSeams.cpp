/*
 * Puts the core's messages and property dialogs on screen with Qt, and draws the wiring cursor.
 * The message box and the registered forms both get their parent from DialogParent. The message
 * box converts its texts with FromCp1252 and reads the workspace's language on each call to label
 * its buttons and its standard captions.
 */
#include "workbench/QtSeams.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "model/Bauteil.h"
#include "model/Workspace.h"
#include "workbench/Cp1252.h"
#include "workbench/Texts.h"

namespace vx::wb {

// A modal dialog open at the time comes before the active window, so a message raised from inside
// a dialog is parented to that dialog. With no visible main window the result is nullptr, and the
// box has no parent.
QWidget* DialogParent() {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  if (QWidget* w = QApplication::activeWindow()) return w;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
  return nullptr;
}

int QtMessageSink::showMessage(const std::string& caption, const std::string& text, int kind) {
  const int lang = ws_.Language;
  QMessageBox box(DialogParent());
  // The box's caption in the program's language ("Error" and "Message" in
  // English).
  if (caption == "Error")
    box.setWindowTitle(Tr3(lang, "Fehler", "Error", "Errore"));
  else if (caption == "Message")
    box.setWindowTitle(Tr3(lang, "Meldung", "Message", "Messaggio"));
  else
    box.setWindowTitle(FromCp1252(caption));
  box.setText(FromCp1252(text));
  // Kind 3 returns which of the three buttons was clicked. Any other ending, such as Escape (bound
  // to Cancel) or closing the box, falls through to kAnswerCancel.
  if (kind == 3) {
    box.setIcon(QMessageBox::Question);
    QPushButton* yes = box.addButton(Tr3(lang, "&Ja", "&Yes", QStringLiteral(u"&S\u00EC")),
                                     QMessageBox::YesRole);
    QPushButton* no = box.addButton(Tr3(lang, "&Nein", "&No", "&No"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(Tr3(lang, "Abbrechen", "Cancel", "Annulla"),
                                        QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes) return kAnswerYes;
    if (box.clickedButton() == no) return kAnswerNo;
    return kAnswerCancel;
  }
  // Every kind other than 3 gets the same warning box with a single OK button and returns 0.
  box.setIcon(QMessageBox::Warning);
  box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.exec();
  return 0;
}

int QtDialogHost::language() const { return ws_.Language; }

bool QtDialogHost::showDialog(DialogData& data) {
  // The key is the typeid of the passed data, matched against the Data types given to
  // registerForm. With no match, false is returned and the form is treated as cancelled.
  const auto it = forms_.find(std::type_index(typeid(data)));
  if (it == forms_.end()) return false;
  return it->second(data, DialogParent());
}

QCursor ConnectorCursor() {
  // A cross hair with a small plug: the point where the wire will attach.
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, false);
  // The white cross is drawn one pixel down and right of the black one, so the cross hair shows on
  // light and dark backgrounds alike. The hot spot 8,8 is the black cross's centre.
  auto cross = [&p](const QColor& c, int o) {
    p.setPen(QPen(c, 1));
    p.drawLine(8 + o, 1, 8 + o, 15);
    p.drawLine(1, 8 + o, 15, 8 + o);
  };
  cross(Qt::white, 1);
  cross(Qt::black, 0);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawRect(13, 13, 8, 6);
  p.drawLine(21, 15, 27, 15);
  p.drawLine(21, 17, 27, 17);
  p.drawLine(11, 16, 13, 16);
  p.end();
  return QCursor(pm, 8, 8);
}

}  // namespace vx::wb
