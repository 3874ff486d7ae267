// Editing a page through the real window with mouse and key events: placing
// gates, wiring them, moving one, saving and loading the result; the
// feedback drawn on the page; the page keys through the main window.
#include <QMdiArea>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <set>
#include <sstream>

#include "WbTestSupport.h"
#include "blocks/Blocks.h"
#include "blocks/Gate.h"
#include "model/Factory.h"
#include "model/Invariants.h"
#include "model/Knoten.h"
#include "model/ProjectFile.h"
#include "model/Workspace.h"
#include "workbench/frame/MainWindow.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/QtSeams.h"
#include "workbench/forms/ElementDialogs.h"

using namespace vx;
using namespace vx::wb;
using vx::wbtest::ScriptedSink;
using vx::wbtest::TempHome;

namespace {

// Elements by name and place, then the wires as sorted pairs of ends.
std::string Describe(const Workspace& ws) {
  // Nodes add only wire lines and elements add only their own line, so a node never appears by
  // name and place. The std::set drops duplicate wire lines and sorts them, so the text does not
  // depend on the order of Bauteile.
  std::ostringstream out;
  std::set<std::string> wires;
  // A node is named by its centre, five units in from its top-left corner. A connector is named by
  // its owner's name and its index in the owner's connector list, found by scanning that list. If
  // no index matches, the name is empty.
  auto end = [](const TBauteil* obj) {
    std::ostringstream s;
    if (obj->Kind == kKindKnoten) {
      s << "N(" << obj->X + 5 << "," << obj->Y + 5 << ")";
    } else {
      TBauteil* owner = obj->Owner;
      for (int i = 0; i < owner->ConnectorCount(); ++i)
        if (owner->ConnectorAt(i) == obj) s << owner->Name << "#" << i;
    }
    return s.str();
  };
  for (TBauteil* obj : ws.doc.Bauteile) {
    if (auto* node = dynamic_cast<TKnoten*>(obj)) {
      for (TBauteil* l : node->Links()) {
        // Empty link slots are skipped, so only made links count as wires.
        if (!l) continue;
        std::string a = end(node), b = end(l);
        // The two ends are put in order, so the same link gives the same text from either side.
        if (b < a) std::swap(a, b);
        wires.insert(a + "-" + b + " " + node->Name);
      }
      continue;
    }
    out << obj->Name << " kind " << int(obj->Kind) << " at " << obj->X << "," << obj->Y << " page "
        << int(obj->Page) << "\n";
  }
  for (const std::string& w : wires) out << w << "\n";
  return out.str();
}

// Builds the move event by hand so that the held buttons and the modifiers travel with it. The
// global position comes from the widget's mapToGlobal.
void Move(QWidget* w, QPoint p, Qt::MouseButtons held = Qt::NoButton,
          Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, held, mods);
  QApplication::sendEvent(w, &e);
}

// One move goes halfway and one goes to the end point, so the view sees the pointer travel while
// the button is down before the release.
void Drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::mousePress(w, Qt::LeftButton, mods, from);
  Move(w, (from + to) / 2, Qt::LeftButton, mods);
  Move(w, to, Qt::LeftButton, mods);
  QTest::mouseRelease(w, Qt::LeftButton, mods, to);
}

// A shown PageView for page 0 over an empty workspace. Right-angle wires are on, the background is
// black and the grid is off, so the unlit pixels the feedback test reads are plain black.
struct ViewRig {
  // The view is built from ws and session, so those members must be declared above it; members are
  // initialised in declaration order.
  ViewRig() : view(ws, session, 0) {
    RegisterBlockTypes(ws.factory);
    ws.seams.messages = &sink;
    ws.display.RightAngleWires = true;
    ws.display.BackColor = 0x000000;
    ws.display.ShowGrid = false;
    view.resize(820, 620);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
  }
  QWidget* vp() { return view.viewport(); }
  // Returns the i-th gate in document order, counting only gate kinds, or nullptr when there are
  // fewer than i+1 gates.
  TGatter* gate(int i) {
    int n = 0;
    for (TBauteil* obj : ws.doc.Bauteile)
      if (obj->Kind == TGatter::kKind && n++ == i) return static_cast<TGatter*>(obj);
    return nullptr;
  }
  Workspace ws;
  ScriptedSink sink;
  Session session;
  PageView view;
};

}  // namespace

class PageEditingWidgetTest : public QObject {
  Q_OBJECT
private slots:
  // Each test function gets a fresh TempHome, and cleanup destroys it again.
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void placeWireMoveSaveLoad();
  void wiringWhenZoomedOut();
  void feedbackIsDrawnAndErased();
  void ctrlDragsANode();
  void escAndRightClickDropTheTool();
  void rightClickEditsTheGateInItsForm();
  void pageKeysShowPages();

private:
  std::unique_ptr<TempHome> home_;
};

void PageEditingWidgetTest::placeWireMoveSaveLoad() {
  ViewRig r;
  QString problems;
  // Collects invariant failures under the name of the step, so one comparison at the end reports
  // all of them.
  auto check = [&](const char* step) {
    const std::string s = checkInvariants(r.ws);
    if (!s.empty()) problems += QString(step) + ": " + QString::fromStdString(s);
  };
  r.session.CurrentTool = TGatter::kKind;
  // The click points are off the grid on purpose. The comparisons below show that placing snaps
  // the points: (102, 98) gives (100, 100) and (301, 204) gives (300, 200).
  QTest::mouseClick(r.vp(), Qt::LeftButton, Qt::NoModifier, QPoint(102, 98));
  check("first gate");
  QTest::mouseClick(r.vp(), Qt::LeftButton, Qt::NoModifier, QPoint(301, 204));
  check("second gate");
  // Escape drops the tool, so later presses wire and drag instead of placing more gates.
  QTest::keyClick(&r.view, Qt::Key_Escape);
  QCOMPARE(r.session.CurrentTool, 0);
  TGatter* g1 = r.gate(0);
  TGatter* g2 = r.gate(1);
  QVERIFY(g1 && g2);
  QCOMPARE(QPoint(g1->X, g1->Y), QPoint(100, 100));
  QCOMPARE(QPoint(g2->X, g2->Y), QPoint(300, 200));
  QCOMPARE(g2->Name, std::string("LG2"));

  // Output of LG1 (140, 120) to input 1 of LG2 (310, 210).
  Drag(r.vp(), QPoint(145, 121), QPoint(307, 212));
  check("wire");
  QVERIFY(g1->Output.Partner);
  // Both ends of the new wire are linked to the same node in the middle.
  QCOMPARE(g1->Output.Partner, g2->Inputs[0].Partner);
  auto* mid = dynamic_cast<TKnoten*>(g1->Output.Partner);
  QVERIFY(mid);
  QCOMPARE(QPoint(mid->X + 5, mid->Y + 5), QPoint(220, 160));
  // The wire gives both connectors the same signal name.
  QCOMPARE(g2->Inputs[0].Name, g1->Output.Name);
  // Any wiring marks the project as unsaved.
  QVERIFY(!r.ws.doc.ProjectSaved);

  // Move LG2 by its body; the wire stays on its input.
  Drag(r.vp(), QPoint(325, 236), QPoint(425, 336));
  check("move");
  QCOMPARE(QPoint(g2->X, g2->Y), QPoint(400, 300));
  QCOMPARE(g2->Inputs[0].Partner, mid);
  QCOMPARE(problems, QString());

  const std::string before = Describe(r.ws);
  // The project is round-tripped through bytes into a second workspace. That workspace needs the
  // same block types registered before ParseProject can rebuild elements by kind.
  const std::string bytes = SerializeProject(r.ws);
  Workspace loaded;
  RegisterBlockTypes(loaded.factory);
  QCOMPARE(ParseProject(loaded, bytes, "PLAN.PIC"), OpenResult::Ok);
  QCOMPARE(Describe(loaded), before);
  QCOMPARE(checkInvariants(loaded), std::string());
  // The output wire is listed with the output at connector index 16 of LG1, linked to the middle
  // node.
  QVERIFY(before.find("LG1#16-N(220,160)") != std::string::npos);
}

void PageEditingWidgetTest::wiringWhenZoomedOut() {
  ViewRig r;
  CreateBauteil(r.ws, TGatter::kKind, 200, 200);
  // After the zoom the scroll bars are reset to 0 and the page is rendered again, so the hit tests
  // use the new layout before the drag.
  r.view.SetZoom(6000);
  r.view.horizontalScrollBar()->setValue(0);
  r.view.verticalScrollBar()->setValue(0);
  r.view.renderPage();
  // Two sheet units to the pixel: the output's stub end (250, 220) is at
  // pixel (125, 110); a wire to the empty sheet at (400, 300) turns at
  // (400, 220).
  Drag(r.vp(), QPoint(122, 110), QPoint(200, 150));
  TGatter* g = r.gate(0);
  auto* end = dynamic_cast<TKnoten*>(g->Output.Partner);
  QVERIFY(end);
  // The output's partner is the corner node, linked both to the output and to the end node at
  // (400, 300). That makes two links and three objects: the gate and two nodes.
  QCOMPARE(QPoint(end->X + 5, end->Y + 5), QPoint(400, 220));
  QCOMPARE(end->LinkCount(), 2);
  QCOMPARE(checkInvariants(r.ws), std::string());
  QCOMPARE(r.ws.doc.Bauteile.size(), std::size_t(3));
}

void PageEditingWidgetTest::feedbackIsDrawnAndErased() {
  ViewRig r;
  CreateBauteil(r.ws, TGatter::kKind, 100, 100);
  r.view.renderPage();
  const QRgb black = QColor(Qt::black).rgb();
  const QRgb cyan = QColor(Qt::cyan).rgb();  // 0xFFFF00 in the sheet's BGR
  // Reads the view's backing image directly, so each check sees what was drawn last.
  auto pixel = [&](int x, int y) { return r.view.backingImage().pixel(x, y); };
  // Pressing on the output stub starts a wire, and the move with the button held draws its
  // feedback.
  QTest::mousePress(r.vp(), Qt::LeftButton, Qt::NoModifier, QPoint(145, 120));
  Move(r.vp(), QPoint(300, 300), Qt::LeftButton);
  // From the stub end (150, 120) along the row to the corner, then down.
  QCOMPARE(pixel(200, 120), cyan);
  QCOMPARE(pixel(300, 200), cyan);
  // Moving to column 250 must erase the old vertical leg at column 300 and draw the new one.
  Move(r.vp(), QPoint(250, 300), Qt::LeftButton);
  QCOMPARE(pixel(300, 200), black);
  QCOMPARE(pixel(250, 200), cyan);
  // Shift turns the corner at the start's column.
  QTest::keyPress(&r.view, Qt::Key_Shift, Qt::ShiftModifier);
  QVERIFY(r.view.CornerFlip);
  // With Shift held the corner is at column 150, so the row segment at 250 is gone and the leg at
  // 150 is drawn.
  QCOMPARE(pixel(150, 200), cyan);
  QCOMPARE(pixel(250, 200), black);
  QTest::keyRelease(&r.view, Qt::Key_Shift, Qt::NoModifier);
  QVERIFY(!r.view.CornerFlip);
  // The release finishes the wire, which ends the wire state.
  QTest::mouseRelease(r.vp(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 300));
  QVERIFY(!r.view.WireActive);
  // The finished wire is drawn in the wire colour, the feedback is gone.
  QCOMPARE(pixel(200, 120), QColor(0xFF, 0xFF, 0x00).rgb());  // LineColor 0x00FFFF
  QCOMPARE(pixel(150, 200), black);
}

void PageEditingWidgetTest::ctrlDragsANode() {
  ViewRig r;
  // Creating a node at (300, 300) puts its centre there, which is why the checks add five to X and
  // Y.
  auto* n = static_cast<TKnoten*>(CreateBauteil(r.ws, kKindKnoten, 300, 300));
  r.view.renderPage();
  // With Ctrl held, pressing on the node moves its centre to the release point, and no object is
  // created.
  Drag(r.vp(), QPoint(300, 300), QPoint(350, 420), Qt::ControlModifier);
  QCOMPARE(QPoint(n->X + 5, n->Y + 5), QPoint(350, 420));
  QCOMPARE(r.ws.doc.Bauteile.size(), std::size_t(1));
  // Without Ctrl the same gesture draws a wire from it.
  Drag(r.vp(), QPoint(350, 420), QPoint(350, 500));
  QCOMPARE(n->LinkCount(), 1);
  QCOMPARE(checkInvariants(r.ws), std::string());
}

void PageEditingWidgetTest::escAndRightClickDropTheTool() {
  ViewRig r;
  int cleared = 0;
  // Counts each toolCleared signal, so each way of dropping the tool must emit it exactly once.
  QObject::connect(&r.view, &PageView::toolCleared, [&] { ++cleared; });
  r.session.CurrentTool = TGatter::kKind;
  QTest::mouseClick(r.vp(), Qt::RightButton, Qt::NoModifier, QPoint(400, 400));
  QCOMPARE(r.session.CurrentTool, 0);
  QCOMPARE(cleared, 1);
  r.session.CurrentTool = TGatter::kKind;
  QTest::keyClick(&r.view, Qt::Key_Escape);
  QCOMPARE(r.session.CurrentTool, 0);
  QCOMPARE(cleared, 2);
  // Neither the right click nor Escape places an element.
  QVERIFY(r.ws.doc.Bauteile.empty());
}

void PageEditingWidgetTest::rightClickEditsTheGateInItsForm() {
  ViewRig r;
  // The dialog host and the element forms are wired into the workspace, so a right click opens a
  // real form.
  QtDialogHost host(r.ws);
  RegisterElementDialogs(host, r.ws);
  r.ws.seams.dialogs = &host;
  r.ws.Language = 1;
  auto* g = static_cast<TGatter*>(CreateBauteil(r.ws, TGatter::kKind, 100, 100));
  r.view.renderPage();
  QString title;
  // The scripted step runs on the modal form. It sets the input count field to 3 and presses OK.
  vx::wbtest::ModalScript script({[&](QWidget* w) {
    title = w->windowTitle();
    auto* count = w->findChild<QLineEdit*>("IAnzahl");
    QVERIFY(count);
    count->setText("3");
    w->findChild<QPushButton*>("OKBtn")->click();
  }});
  QTest::mouseClick(r.vp(), Qt::RightButton, Qt::NoModifier, QPoint(125, 118));
  // The form is modal, so the check waits until the script has run before reading the results.
  QTRY_VERIFY(script.done());
  // With Language set to 1, the gate form is expected to carry this title.
  QCOMPARE(title, QString("Gatter Info"));
  QCOMPARE(int(g->InputCount), 3);
  // The page shows the new height at once: the third input's stub at (100, 150).
  QCOMPARE(r.view.BauteilFind(125, 158), g);
  QVERIFY(g->FindAnschluss(105, 150));
  // Closing the form with OK marks the project as unsaved.
  QVERIFY(!r.ws.doc.ProjectSaved);
}

void PageEditingWidgetTest::pageKeysShowPages() {
  Workspace ws;
  RegisterBlockTypes(ws.factory);
  WorkbenchSettings wb;
  DocumentSeams seams;
  // Reading a project is stubbed out, so the main window starts with the empty workspace.
  seams.readProject = [](Workspace&, const std::string&) {};
  MainWindow main(ws, wb, {}, seams);
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  PageWindow* first = main.ShowPage(0);
  QVERIFY(first);
  // Digit keys count pages from one: 3 opens page index 2 and makes it current, and 0 opens page
  // index 9.
  QTest::keyClick(first->view(), Qt::Key_3);
  QVERIFY(main.pageWindow(2));
  QCOMPARE(main.session().CurrentPage, 2);
  QTest::keyClick(main.pageWindow(2)->view(), Qt::Key_0);
  QVERIFY(main.pageWindow(9));
  // The new page window's title must match PageCaption for that index and language.
  QCOMPARE(main.pageWindow(9)->windowTitle(), PageCaption(9, ws.Language));
}

QTEST_MAIN(PageEditingWidgetTest)
#include "pageediting_widget_test.moc"
