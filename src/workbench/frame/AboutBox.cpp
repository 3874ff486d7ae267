/*
 * Shows a fixed 400 by 300 frameless, always-on-top picture with the program title and file
 * version at the bottom left and the loaded project's format number at the bottom right. The
 * constructor shows the box centred on the primary screen and starts a single-shot three-second
 * timer that closes it. Because of WA_DeleteOnClose, closing also deletes it. ShowAboutModal stops
 * that timer and runs a local event loop that ends only when the widget is destroyed, so in that
 * use a click or Escape is the only way out.
 */
#include "workbench/frame/AboutBox.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "model/Workspace.h"
#include "workbench/Resources.h"

namespace vx::wb {

AboutBox::AboutBox(const Workspace& ws, QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  EnsureResources();
  setObjectName("TInfoBox");
  // Close deletes the box, so the splash use can create it with new and forget it. The destroyed
  // signal that ShowAboutModal waits on also comes from this deletion.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("About Vorlix");
  setFixedSize(400, 300);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 0, 400, 300);
  Image1->setScaledContents(true);
  Image1->setPixmap(QPixmap(":/vorlix/about.jpg"));

  VersionLabel1 = new QLabel(this);
  VersionLabel1->setObjectName("VersionLabel1");
  VersionLabel1->setText(QStringLiteral("%1  (%2)").arg(kProgramTitle, kFileVersion));
  QFont vf = VersionLabel1->font();
  vf.setPixelSize(12);
  VersionLabel1->setFont(vf);
  VersionLabel1->setStyleSheet("color: #404040; background: transparent;");
  VersionLabel1->setGeometry(12, 276, 240, 18);

  Label3 = new QLabel(this);
  Label3->setObjectName("Label3");
  Label3->setText(QString::number(ws.doc.LoadedFormatVersion));
  Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont lf("MS Sans Serif");
  lf.setStyleHint(QFont::SansSerif);
  lf.setPixelSize(12);
  lf.setBold(true);
  Label3->setFont(lf);
  Label3->setStyleSheet("color: #808080; background: transparent;");
  Label3->setGeometry(300, 276, 88, 18);

  Timer2 = new QTimer(this);
  Timer2->setObjectName("Timer2");
  Timer2->setInterval(3000);
  Timer2->setSingleShot(true);
  connect(Timer2, &QTimer::timeout, this, &AboutBox::closeBox);
  Timer2->start();

  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect avail = s->availableGeometry();
    // Moving the centre back by half the fixed size (200, 150) centres the box in the part of the
    // screen not taken by task bars.
    move(avail.center() - QPoint(200, 150));
  }
  show();
}

void AboutBox::stopTimer() { Timer2->stop(); }

void AboutBox::mousePressEvent(QMouseEvent*) { closeBox(); }

void AboutBox::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    closeBox();
    return;
  }
  QWidget::keyPressEvent(e);
}

void AboutBox::closeBox() {
  // The timer is stopped first, so a click within the three seconds leaves no timeout pending
  // while the deletion is still queued.
  Timer2->stop();
  close();
}

void ShowAboutModal(const Workspace& ws, QWidget* owner) {
  // The QPointer becomes null once the box is deleted, so the check before exec skips the loop if
  // the box is already gone.
  QPointer<AboutBox> box = new AboutBox(ws, owner);
  box->stopTimer();
  // Takes the keys while it waits, so Escape reaches it.
  box->setFocusPolicy(Qt::StrongFocus);
  box->activateWindow();
  box->setFocus();
  QEventLoop loop;
  // The loop quits on destroyed, which follows closeBox through WA_DeleteOnClose, so this call
  // returns only after a click or Escape.
  QObject::connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
  if (box) loop.exec();
}

}  // namespace vx::wb
