// Starts the workbench with a small plan on page 1 and saves pictures of the
// screen: the splash over the main window, the main window, and a connection
// dialog over it, and the first start's language dialog. Run by tools/screenshot.sh under a virtual
// X server.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QStatusBar>
#include <QScreen>
#include <QTimer>

#include "WbTestSupport.h"
#include "model/Factory.h"
#include "model/Knoten.h"
#include "workbench/forms/ConnectionDialog.h"
#include "workbench/frame/LanguageDialog.h"
#include "workbench/frame/MainWindow.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/frame/Program.h"
#include "workbench/Resources.h"

using namespace vx;
using namespace vx::wb;
using vx::wbtest::DemoBlock;

namespace {

// An element of a real type when the factory has it, else a stand-in.
TBauteil* Element(Workspace& ws, std::uint8_t kind, int x, int y, const char* name, const char* sym,
                  int inputs, int bits = 1) {
  if (ws.factory.knows(kind)) return CreateBauteil(ws, kind, x, y);
  auto b = std::make_unique<DemoBlock>(ws, x, y, name, sym, inputs, bits);
  TBauteil* raw = b.get();
  ws.doc.Bauteile.append(std::move(b));
  return raw;
}

// The i-th input, or the output, in the element's connector order.
TAnschluss* Pin(TBauteil* e, std::uint8_t kind, int i) {
  for (int k = 0; k < e->ConnectorCount(); ++k) {
    TAnschluss* c = e->ConnectorAt(k);
    if (c->Kind == kind && i-- == 0) return c;
  }
  return nullptr;
}
TAnschluss* In(TBauteil* e, int i) { return Pin(e, kKindInput, i); }
TAnschluss* Out(TBauteil* e) { return Pin(e, kKindOutput, 0); }

// Where a wire meets the connector: the outer end of its stub.
QPoint StubEnd(const TAnschluss* c) {
  int x = 0, y = 0;
  c->AbsolutePosition(x, y);
  return QPoint(c->Side == 0 ? x - 10 : x + 10, y);
}

TKnoten* Node(Workspace& ws, int x, int y) {
  auto n = std::make_unique<TKnoten>();
  n->Init(ws, x, y);
  TKnoten* raw = n.get();
  ws.doc.Bauteile.append(std::move(n));
  return raw;
}

// A wire from an output to an input, turning at column x when the two lie
// in different rows.
void Wire(Workspace& ws, TAnschluss* from, TAnschluss* to, int x, const char* net) {
  if (!from || !to) return;
  const QPoint a = StubEnd(from), b = StubEnd(to);
  TKnoten* first = Node(ws, x, a.y());
  first->Connect(from);
  if (a.y() == b.y()) {
    first->Connect(to);
  } else {
    TKnoten* second = Node(ws, x, b.y());
    LinkNodes(*first, *second);
    second->Connect(to);
  }
  first->SetName(net);
}

void BuildPlan(Workspace& ws) {
  TBauteil* and1 = Element(ws, 3, 100, 100, "LG1", "&", 2);
  TBauteil* and2 = Element(ws, 3, 300, 150, "LG2", "&", 2);
  TBauteil* rs = Element(ws, 14, 500, 140, "RS1", "RS", 2);
  TBauteil* add = Element(ws, 20, 300, 330, "ADD1", "+", 2, 8);
  In(and1, 0)->SetName("RA.0");
  In(and1, 1)->SetName("RA.1");
  In(and2, 1)->SetName("RA.2");
  In(and2, 1)->Inverted = 1;
  if (TAnschluss* reset = In(rs, 1)) reset->SetName("RA.3");
  if (TAnschluss* a = In(add, 0)) a->SetName("ADC0");
  if (TAnschluss* b = In(add, 1)) b->SetName("5");
  rs->Selected = 1;
  Wire(ws, Out(and1), In(and2, 0), 240, "S0.0");
  Wire(ws, Out(and2), In(rs, 0), 440, "S0.1");
  // An output wire with a loose end.
  if (TAnschluss* q = Out(rs)) {
    const QPoint e = StubEnd(q);
    TKnoten* n = Node(ws, e.x() + 60, e.y());
    n->Connect(q);
    n->SetName("RB.0");
  }
  if (TAnschluss* sum = Out(add)) {
    const QPoint e = StubEnd(sum);
    TKnoten* n = Node(ws, e.x() + 60, e.y());
    n->Connect(sum);
    n->SetName("SUM");
  }
  RenumberBauteile(ws);
}

bool Grab(QWidget* frame, const QString& file) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect r = frame->frameGeometry();
  const QPixmap shot = screen->grabWindow(0, r.x(), r.y(), r.width(), r.height());
  const bool ok = shot.save(file);
  qInfo("%s %s", ok ? "saved" : "could not save", qPrintable(file));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  QDir().mkpath(outDir);

  ProgramContext ctx;
  WriteLanguageToFile(2);
  SettleLanguage(ctx.ws);
  QApplication::setWindowIcon(ProgramIcon());
  MainWindow main(ctx.ws, ctx.wb);
  main.move(20, 20);
  main.resize(900, 640);
  main.show();

  QTimer::singleShot(800, [&] {
    main.ShowPage(0);
    BuildPlan(ctx.ws);
    main.RefreshAllPages();
    main.statusBar()->showMessage("Ready");
  });
  QTimer::singleShot(1500, [&] { Grab(&main, outDir + "/vorlix-splash.png"); });
  QTimer::singleShot(4200, [&] { Grab(&main, outDir + "/vorlix-main.png"); });
  QTimer::singleShot(4500, [&] {
    auto* dlg = new ConnectionDialog(8, ctx.ws.Language, &main);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->IVerbindung->setText("SUM");
    dlg->show();
    dlg->move(main.geometry().center() - QPoint(dlg->width() / 2, dlg->height() / 2));
  });
  QTimer::singleShot(5200, [&] { Grab(&main, outDir + "/vorlix-dialog.png"); });
  // The first start's language dialog, on its own.
  Workspace firstStart;
  firstStart.Language = 0;
  QTimer::singleShot(5400, [&] {
    auto* lang = new LanguageDialog(firstStart);
    lang->setAttribute(Qt::WA_DeleteOnClose);
    lang->show();
    lang->move(400, 300);
  });
  QTimer::singleShot(6000, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<LanguageDialog*>(w)) Grab(w, outDir + "/vorlix-language.png");
    QApplication::quit();
  });
  const int rc = QApplication::exec();
  ctx.ws.doc.Bauteile.clear();
  return rc;
}
