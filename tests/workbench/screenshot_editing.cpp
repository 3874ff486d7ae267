// Draws a small plan on page 1 the way a user does, with mouse events on the
// page window (placing two gates and a flip-flop, wiring them, naming the
// inputs), and saves pictures of it: at the normal zoom, zoomed in, in the
// 3D look (also zoomed in), with a wire being drawn, and the gate's property form. Run by
// tools/screenshot.sh under a virtual X server.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include "WbTestSupport.h"
#include "blocks/Gate.h"
#include "blocks/RSFF.h"
#include "model/Workspace.h"
#include "workbench/frame/MainWindow.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/frame/Program.h"
#include "workbench/Resources.h"
#include "workbench/forms/logic/GatterDialog.h"

using namespace vx;
using namespace vx::wb;

namespace {

void Send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton b,
          Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                                   : Qt::MouseButtons(b);
  QMouseEvent e(type, p, w->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : b, held,
                mods);
  QApplication::sendEvent(w, &e);
}

void Click(QWidget* w, QPoint p) {
  Send(w, QEvent::MouseButtonPress, p, Qt::LeftButton);
  Send(w, QEvent::MouseButtonRelease, p, Qt::LeftButton);
}

void Drag(QWidget* w, QPoint from, QPoint to) {
  Send(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
  Send(w, QEvent::MouseMove, to, Qt::LeftButton);
  Send(w, QEvent::MouseButtonRelease, to, Qt::LeftButton);
}

TAnschluss* In(TBauteil* e, int i) {
  if (e->Kind == TGatter::kKind)
    return &static_cast<TGatter*>(e)->Inputs[static_cast<std::size_t>(i)];
  auto* rs = static_cast<TRSFF*>(e);
  return i == 0 ? &rs->S : &rs->R;
}

bool Grab(QWidget* frame, const QString& file) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect r = frame->frameGeometry();
  const QPixmap shot = screen->grabWindow(0, r.x(), r.y(), r.width(), r.height());
  const bool ok = shot.save(file);
  qInfo("%s %s", ok ? "saved" : "could not save", qPrintable(file));
  return ok;
}

// Draws the plan through the page window's mouse handling (the view shows
// the sheet one unit to the pixel from its origin).
void DrawPlan(Workspace& ws, Session& session, PageView* view) {
  QWidget* vp = view->viewport();
  session.CurrentTool = TGatter::kKind;
  Click(vp, QPoint(100, 80));
  Click(vp, QPoint(100, 200));
  session.CurrentTool = TRSFF::kKind;
  Click(vp, QPoint(300, 130));
  session.CurrentTool = 0;
  TBauteil* g1 = ws.doc.Bauteile.at(0);
  TBauteil* g2 = ws.doc.Bauteile.at(1);
  TBauteil* rs = ws.doc.Bauteile.at(2);
  // Gate outputs at (140, 100) and (140, 220); the flip-flop's S at (310, 160),
  // R at (310, 140), Y at (340, 150).
  Drag(vp, QPoint(145, 100), QPoint(220, 140));  // a corner at (220, 100)
  Drag(vp, QPoint(220, 140), QPoint(305, 140));  // on to R
  Drag(vp, QPoint(145, 220), QPoint(250, 160));  // a corner at (250, 220)
  Drag(vp, QPoint(250, 160), QPoint(305, 160));  // on to S
  Drag(vp, QPoint(345, 150), QPoint(460, 150));  // the output, a loose end
  // The gates' inputs come from port A, wired to the left.
  int row = 0;
  for (TBauteil* g : {g1, g2}) {
    for (int i = 0; i < 2; ++i) {
      TAnschluss* in = In(g, i);
      Drag(vp, QPoint(in->AbsX - 5, in->AbsY), QPoint(40, in->AbsY));
      in->SetName("RA." + std::to_string(row++));
    }
  }
  static_cast<TGatter*>(g2)->GateKind = TGatter::kOr;
  (void)rs;
  ws.seams.documentViews().refreshAllPages();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  QDir().mkpath(outDir);

  ProgramContext ctx;
  WriteLanguageToFile(2);
  SettleLanguage(ctx.ws);
  ctx.ws.display.ShowGrid = true;
  ctx.ws.display.AutoArrangeWindows = true;
  QApplication::setWindowIcon(ProgramIcon());
  MainWindow main(ctx.ws, ctx.wb);
  main.move(20, 20);
  main.resize(900, 640);
  main.show();

  // One sequence after the splash; every step waits for the screen.
  QTimer::singleShot(3600, [&] {
    auto settle = [] {
      QElapsedTimer t;
      t.start();
      while (t.elapsed() < 300) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
      }
    };
    auto zoom = [&](PageView* v, int extent) {
      v->SetZoom(extent);
      v->horizontalScrollBar()->setValue(0);
      v->verticalScrollBar()->setValue(0);
      settle();
    };
    // The page-1 window, maximised in the frame.
    PageView* view = main.ShowPage(0)->view();
    zoom(view, 3000);
    view->renderPage();
    DrawPlan(ctx.ws, main.session(), view);
    main.statusBar()->showMessage("Ready");
    settle();
    Grab(&main, outDir + "/editing-plan.png");
    zoom(view, 1500);
    Grab(&main, outDir + "/editing-zoom1500.png");
    zoom(view, 6000);
    Grab(&main, outDir + "/editing-zoom6000.png");
    zoom(view, 3000);
    ctx.ws.display.Draw3D = true;
    main.RefreshAllPages();
    settle();
    Grab(&main, outDir + "/editing-3d.png");
    zoom(view, 1500);
    Grab(&main, outDir + "/editing-3d-zoom1500.png");
    zoom(view, 3000);
    ctx.ws.display.Draw3D = false;
    main.RefreshAllPages();
    settle();
    // A wire on its way from the flip-flop's output node, with its corner.
    Send(view->viewport(), QEvent::MouseButtonPress, QPoint(460, 150), Qt::LeftButton);
    Send(view->viewport(), QEvent::MouseMove, QPoint(560, 260), Qt::LeftButton);
    settle();
    Grab(&main, outDir + "/editing-wiring.png");
    Send(view->viewport(), QEvent::MouseButtonRelease, QPoint(560, 260), Qt::LeftButton);
    auto* form = new GatterDialog(ctx.ws.Language, &main);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->IName->setText("LG2");
    form->IAnzahl->setText("2");
    form->SetItemIndex(1);
    form->show();
    form->move(main.geometry().center() - QPoint(form->width() / 2, form->height() / 2));
    settle();
    Grab(&main, outDir + "/editing-gate-dialog.png");
    form->close();
    // Nothing to save: quitting closes the main window without asking.
    ctx.ws.doc.ProjectSaved = true;
    QApplication::quit();
  });
  const int rc = QApplication::exec();
  ctx.ws.doc.ProjectSaved = true;
  ctx.ws.doc.Bauteile.clear();
  return rc;
}
