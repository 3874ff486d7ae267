// Page windows: the zoom mapping, scrolling, painting in list order through
// the Qt canvas, hit tests, the wiring cursor and the recorded place.
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "WbTestSupport.h"
#include "model/Workspace.h"
#include "workbench/forms/ConnectionDialog.h"
#include "workbench/Session.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/pages/QtCanvas.h"
#include "workbench/QtSeams.h"
#include "workbench/settings/Settings.h"
#include "workbench/forms/ElementDialogs.h"

using namespace vx;
using namespace vx::wb;
using vx::wbtest::DemoBlock;
using vx::wbtest::ModalScript;
using vx::wbtest::TempHome;

namespace {

// Creates a DemoBlock at (x, y) with the given name, puts it on the given page and appends it to
// the document's block list, which takes ownership. The returned pointer is usable only while the
// list still holds the block. The position is snapped on construction, as 1234, 567 becoming 1230,
// 560 shows further down.
DemoBlock* Place(Workspace& ws, int x, int y, int page, const std::string& name = "LG1") {
  auto b = std::make_unique<DemoBlock>(ws, x, y, name, "&", 2);
  b->Page = static_cast<std::uint8_t>(page);
  DemoBlock* raw = b.get();
  ws.doc.Bauteile.append(std::move(b));
  return raw;
}

// Reads the view's backing image rather than the screen, so colours can be checked right after
// renderPage or drawOnPage without waiting for a paint to reach the display.
QColor Pixel(PageView& v, int x, int y) { return QColor(v.backingImage().pixel(x, y)); }

// A shown view with a fixed viewport.
struct ViewFixture {
  // The colours are set before show so the first paint already uses them, and waiting for exposure
  // makes the viewport size, and with it the scroll ranges, final before any check runs. The
  // viewport may be smaller than the widget size, so checks use vp() rather than 520 by 420.
  explicit ViewFixture(int page = 0, QSize size = QSize(520, 420)) : view(ws, session, page) {
    ws.display.BackColor = 0x000000;
    ws.display.GridColor = 0xC0C0C0;
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
  }
  QSize vp() const { return view.viewport()->size(); }
  void scrollTo(int x, int y) {
    view.horizontalScrollBar()->setValue(x);
    view.verticalScrollBar()->setValue(y);
  }
  // ws and session are declared before view, so they are constructed first and already exist when
  // the view's constructor receives them. Reordering these members would hand the view objects not
  // yet constructed.
  Workspace ws;
  Session session;
  PageView view;
};

// Sends a move with no button held straight to the widget with sendEvent. The handler has
// therefore run, and the cursor has been set, by the time this returns, with no pass of the event
// loop needed.
void MouseMove(QWidget* w, QPoint p) {
  QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

}  // namespace

class PageWindowTest : public QObject {
  Q_OBJECT
private slots:
  // Each test function gets a fresh temporary home, so settings one of them writes, such as a
  // recorded window place, cannot leak into the next.
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void mappingAndScrollRangesFollowTheZoom_data();
  void mappingAndScrollRangesFollowTheZoom();
  void zoomKeepsTheViewCentre();
  void zoomFromTheWholeSheetStartsAtTheOrigin();
  void objectsAreDrawnWithTheRoundedScrollOffset();
  void onlyThePagesObjectsInListOrder();
  void sheetGridAndSurroundings();
  void bauteilFindUsesTheLastPaint();
  void centringNeedsItsSwitch();
  void drawingOutsidePaintEventsShows();
  void cursorOverConnectorsAndBodies();
  void rightClickOpensTheConnectorDialog();
  void pageWindowCaptionsAndPage();
  void closingIsRefusedWhileSimulating();
  void destroyedWindowRecordsItsPlace();

private:
  std::unique_ptr<TempHome> home_;
};

void PageWindowTest::mappingAndScrollRangesFollowTheZoom_data() {
  // A device pixel is zoom/3000 sheet units, and the sheet of 3000 by 2000 units is 3000*3000/zoom
  // pixels wide. For example, at 4500, 300 pixels are 450 units, and 2000 units are 1333 pixels
  // with the fraction dropped.
  QTest::addColumn<int>("zoom");
  QTest::addColumn<int>("logical");  // of 300 device pixels
  QTest::addColumn<int>("sheetWidth");
  QTest::addColumn<int>("sheetHeight");
  QTest::newRow("750") << 750 << 75 << 12000 << 8000;
  QTest::newRow("3000") << 3000 << 300 << 3000 << 2000;
  QTest::newRow("4500") << 4500 << 450 << 2000 << 1333;
  QTest::newRow("6000") << 6000 << 600 << 1500 << 1000;
  QTest::newRow("whole sheet") << 12000 << 1200 << 750 << 500;
}

// The view starts at zoom 3000. Each scroll bar's maximum is the sheet's device size less the
// viewport, clamped at zero for a sheet smaller than the viewport, and the step is 10 pixels at
// every zoom.
void PageWindowTest::mappingAndScrollRangesFollowTheZoom() {
  QFETCH(int, zoom);
  QFETCH(int, logical);
  QFETCH(int, sheetWidth);
  QFETCH(int, sheetHeight);
  ViewFixture f;
  QCOMPARE(f.view.Zoom(), 3000);
  f.view.SetZoom(zoom);
  QCOMPARE(f.view.Zoom(), zoom);
  int x = 300, y = 300;
  f.view.DeviceToLogical(x, y);
  QCOMPARE(x, logical);
  QCOMPARE(y, logical);
  int w = 3000, h = 2000;
  f.view.LogicalToDevice(w, h);
  QCOMPARE(w, sheetWidth);
  QCOMPARE(h, sheetHeight);
  QCOMPARE(f.view.horizontalScrollBar()->maximum(), std::max(0, sheetWidth - f.vp().width()));
  QCOMPARE(f.view.verticalScrollBar()->maximum(), std::max(0, sheetHeight - f.vp().height()));
  QCOMPARE(f.view.horizontalScrollBar()->singleStep(), 10);
  QCOMPARE(f.view.verticalScrollBar()->singleStep(), 10);
}

// The centre is taken in device pixels at zoom 3000. Doubling the zoom to 6000 halves every device
// coordinate, rounding halves up with (cx + 1) / 2, and the new scroll value puts that point back
// in the viewport's middle. With a viewport 500 wide, cx would be 1250 and the value 625 - 250 =
// 375.
void PageWindowTest::zoomKeepsTheViewCentre() {
  ViewFixture f;
  f.scrollTo(1000, 600);
  const int cx = f.vp().width() / 2 + 1000, cy = f.vp().height() / 2 + 600;
  f.view.SetZoom(6000);
  QCOMPARE(f.view.horizontalScrollBar()->value(), (cx + 1) / 2 - f.vp().width() / 2);
  QCOMPARE(f.view.verticalScrollBar()->value(), (cy + 1) / 2 - f.vp().height() / 2);
}

// Even from a scrolled position, zooming in from the whole-sheet zoom starts at the top-left
// corner instead of keeping the centre as the other zoom changes do.
void PageWindowTest::zoomFromTheWholeSheetStartsAtTheOrigin() {
  ViewFixture f(0, QSize(300, 200));
  f.view.SetZoom(12000);
  f.scrollTo(200, 200);
  f.view.SetZoom(1500);
  QCOMPARE(f.view.horizontalScrollBar()->value(), 0);
  QCOMPARE(f.view.verticalScrollBar()->value(), 0);
}

// ScrollX and ScrollY are the scroll values in sheet units rounded to the nearest 10, and
// renderPage sets each block's AbsX/AbsY to its position less that offset. 1003 and 498 give 1000
// and 500, so AbsX is 1230 - 1000 = 230 and AbsY is 560 - 500 = 60. 1006 gives 1010 and AbsX 220,
// while 504 still rounds to 500.
void PageWindowTest::objectsAreDrawnWithTheRoundedScrollOffset() {
  ViewFixture f;
  DemoBlock* b = Place(f.ws, 1234, 567, 0);
  QCOMPARE(b->X, 1230);
  QCOMPARE(b->Y, 560);
  f.scrollTo(1003, 498);
  f.view.renderPage();
  QCOMPARE(f.view.ScrollX(), 1000);
  QCOMPARE(f.view.ScrollY(), 500);
  QCOMPARE(b->AbsX, 230);
  QCOMPARE(b->AbsY, 60);
  f.scrollTo(1006, 504);
  f.view.renderPage();
  QCOMPARE(f.view.ScrollX(), 1010);
  QCOMPARE(b->AbsX, 220);
  QCOMPARE(f.view.ScrollY(), 500);
  // At half size the offsets are sheet units: 600 pixels are 1200 units.
  f.view.SetZoom(6000);
  f.scrollTo(600, 0);
  f.view.renderPage();
  QCOMPARE(f.view.ScrollX(), 1200);
  QCOMPARE(b->AbsX, 30);
}

// Three blocks share one spot, two on page 0 and one on page 1. draws counts each block's paints,
// so only the page's own blocks are painted, each once. The first block is selected, and its
// selected colour 0x0000FF shows as red, so colour values carry red in the low byte.
void PageWindowTest::onlyThePagesObjectsInListOrder() {
  ViewFixture f;
  f.ws.display.ObjectBorderColor = 0xFFFFFF;
  f.ws.display.ObjectSelectedBorderColor = 0x0000FF;
  DemoBlock* under = Place(f.ws, 100, 100, 0);
  under->Selected = 1;
  DemoBlock* over = Place(f.ws, 100, 100, 0, "LG2");
  DemoBlock* elsewhere = Place(f.ws, 100, 100, 1, "LG3");
  f.view.renderPage();
  QCOMPARE(under->draws, 1);
  QCOMPARE(over->draws, 1);
  QCOMPARE(elsewhere->draws, 0);
  // The body's top edge at (110, 100) carries the later block's colour.
  QCOMPARE(Pixel(f.view, 120, 100), QColor(Qt::white));
  // Moving the selected block to index 1 puts it after the other block in the list, so it is
  // painted last and its red selected border now covers the shared edge.
  f.ws.doc.Bauteile.moveTo(under, 1);
  f.view.renderPage();
  QCOMPARE(Pixel(f.view, 120, 100), QColor(Qt::red));
}

// With the grid shown, grid points at multiples of ten, such as 10, 10 and 300, 210, take the grid
// colour, while 15, 15 between points shows the black background. Hiding the grid leaves 10, 10
// black.
void PageWindowTest::sheetGridAndSurroundings() {
  ViewFixture f(0, QSize(900, 700));
  f.view.renderPage();
  QCOMPARE(Pixel(f.view, 10, 10), QColor(0xC0, 0xC0, 0xC0));
  QCOMPARE(Pixel(f.view, 15, 15), QColor(Qt::black));
  QCOMPARE(Pixel(f.view, 300, 210), QColor(0xC0, 0xC0, 0xC0));
  f.ws.display.ShowGrid = false;
  f.view.renderPage();
  QCOMPARE(Pixel(f.view, 10, 10), QColor(Qt::black));
  // The whole sheet is 750 by 500 pixels; beyond it lies the window's colour.
  f.view.SetZoom(12000);
  f.view.renderPage();
  // At the whole-sheet zoom, the last column 749 and the last row 499 carry a mid-grey sheet
  // border, one pixel inside still shows the background, and pixels past the sheet take the
  // palette's Dark colour.
  QCOMPARE(Pixel(f.view, 749, 100), QColor(0x80, 0x80, 0x80));
  QCOMPARE(Pixel(f.view, 100, 499), QColor(0x80, 0x80, 0x80));
  QCOMPARE(Pixel(f.view, 748, 100), QColor(Qt::black));
  QCOMPARE(Pixel(f.view, 760, 100).rgb(), f.view.palette().color(QPalette::Dark).rgb());
  QCOMPARE(Pixel(f.view, 100, 510).rgb(), f.view.palette().color(QPalette::Dark).rgb());
}

// BauteilFind takes viewport points and tests them against the AbsX/AbsY each block got in the
// last renderPage. Scrolled by 50, the block at 100 is found from 50, 100 to 120, 160 inclusive,
// an area 70 by 60. The page-1 block is never painted here, so its would-be place at 250 finds
// nothing.
void PageWindowTest::bauteilFindUsesTheLastPaint() {
  ViewFixture f;
  DemoBlock* first = Place(f.ws, 100, 100, 0);
  DemoBlock* second = Place(f.ws, 100, 100, 0, "LG2");
  Place(f.ws, 300, 100, 1, "LG3");
  f.scrollTo(50, 0);
  f.view.renderPage();
  QCOMPARE(f.view.BauteilFind(50, 100), first);            // top-left corner
  QCOMPARE(f.view.BauteilFind(50 + 70, 100 + 60), first);  // bottom-right, edges included
  QCOMPARE(f.view.BauteilFind(50 + 71, 100), nullptr);
  QCOMPARE(f.view.BauteilFind(250, 110), nullptr);  // other page
  // No repaint follows the reorder, yet the hit changes. The search returns the first hit in list
  // order, so the block moved to the front becomes the answer even though it is now drawn
  // underneath.
  f.ws.doc.Bauteile.moveTo(second, 0);
  QCOMPARE(f.view.BauteilFind(60, 110), second);
}

// CenterViewAt takes a viewport point and, only when RightClickCenters is set, scrolls so that the
// point lands in the viewport's middle. The new value is the old value plus the point minus half
// the viewport, and ViewCentred records whether the view moved.
void PageWindowTest::centringNeedsItsSwitch() {
  ViewFixture f;
  f.scrollTo(500, 500);
  f.ws.display.RightClickCenters = false;
  f.view.CenterViewAt(400, 300);
  QCOMPARE(f.view.horizontalScrollBar()->value(), 500);
  QVERIFY(!f.view.ViewCentred);
  f.ws.display.RightClickCenters = true;
  f.view.CenterViewAt(400, 300);
  QCOMPARE(f.view.horizontalScrollBar()->value(), 500 + 400 - f.vp().width() / 2);
  QCOMPARE(f.view.verticalScrollBar()->value(), 500 + 300 - f.vp().height() / 2);
  QVERIFY(f.view.ViewCentred);
}

// drawOnPage runs the callback at once on a canvas over the backing image, outside any paint
// event, and the change shows without renderPage. invalidatePage followed by renderPage redraws
// from the model and removes it.
void PageWindowTest::drawingOutsidePaintEventsShows() {
  ViewFixture f;
  f.view.renderPage();
  QCOMPARE(Pixel(f.view, 55, 55), QColor(Qt::black));
  f.view.drawOnPage([](Canvas& c) {
    c.setPenColor(0x0000FF);
    c.moveTo(50, 55);
    c.lineTo(60, 55);
  });
  QCOMPARE(Pixel(f.view, 55, 55), QColor(Qt::red));
  // A repaint from the model brings back the page as it is.
  f.view.invalidatePage();
  f.view.renderPage();
  QCOMPARE(Pixel(f.view, 55, 55), QColor(Qt::black));
  // Zoomed, the same call lands where the mapping puts it.
  f.view.SetZoom(6000);
  f.view.renderPage();
  // Canvas calls take sheet units, so at zoom 6000 the line from 100 to 120 at y 110 lands from 50
  // to 60 at y 55. The view stays at the origin, because keeping the centre from scroll 0 gives a
  // negative value that the scroll bar clamps to 0.
  f.view.drawOnPage([](Canvas& c) {
    c.setPenColor(0x0000FF);
    c.moveTo(100, 110);
    c.lineTo(120, 110);
  });
  QCOMPARE(Pixel(f.view, 52, 55), QColor(Qt::red));
}

// The connector's AbsX/AbsY from the last paint is its hot spot. Over it the cursor is a bitmap
// cursor, compared with ConnectorCursor by shape and pixmap size. Over the body it becomes the
// move cursor, and over empty sheet the arrow.
void PageWindowTest::cursorOverConnectorsAndBodies() {
  ViewFixture f;
  DemoBlock* b = Place(f.ws, 100, 100, 0);
  f.view.renderPage();
  QWidget* vp = f.view.viewport();
  const TAnschluss& in = *b->conns[0];
  MouseMove(vp, QPoint(in.AbsX, in.AbsY));
  QCOMPARE(vp->cursor().shape(), Qt::BitmapCursor);
  QCOMPARE(vp->cursor().pixmap().size(), ConnectorCursor().pixmap().size());
  MouseMove(vp, QPoint(b->AbsX + 40, b->AbsY + 30));
  QCOMPARE(vp->cursor().shape(), Qt::SizeAllCursor);
  MouseMove(vp, QPoint(400, 300));
  QCOMPARE(vp->cursor().shape(), Qt::ArrowCursor);
  // The cursor point is on the grid, in window units.
  MouseMove(vp, QPoint(123, 87));
  QCOMPARE(f.view.CursorX, 120);
  QCOMPARE(f.view.CursorY, 90);
}

void PageWindowTest::rightClickOpensTheConnectorDialog() {
  ViewFixture f;
  // The element dialogs are registered on a host, and the host is installed as the workspace's
  // dialog seam before the click.
  QtDialogHost host(f.ws);
  RegisterElementDialogs(host, f.ws);
  f.ws.seams.dialogs = &host;
  DemoBlock* b = Place(f.ws, 100, 100, 0);
  f.view.renderPage();
  const TAnschluss& out = *b->conns[2];
  QString title;
  // ModalScript runs the lambda on the modal dialog the right click opens: it enters a connection
  // name and presses OK, which writes the name into the output connector. QTRY_VERIFY waits
  // because the dialog runs in its own event loop.
  ModalScript script({[&](QWidget* w) {
    title = w->windowTitle();
    static_cast<ConnectionDialog*>(w)->IVerbindung->setText("RB.4");
    static_cast<ConnectionDialog*>(w)->OKBtn->click();
  }});
  QTest::mouseClick(f.view.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(out.AbsX, out.AbsY));
  QTRY_VERIFY(script.done());
  QCOMPARE(title, QString("Connection Info"));
  QCOMPARE(out.Name, std::string("RB.4"));
}

void PageWindowTest::pageWindowCaptionsAndPage() {
  Workspace ws;
  Session session;
  session.CurrentPage = 3;
  ws.Language = 2;
  PageWindow w(ws, session);
  // The caption is the one-based page number followed by the page word in the workspace language,
  // so page index 3 gives "4". Languages 1, 2 and 3 yield German, English and Italian wording, and
  // PageCaption builds the same text for any index. Timer1 starts stopped, with a 100 ms interval.
  QCOMPARE(w.Page(), 3);
  QCOMPARE(w.windowTitle(), QString("4 Function-Sheet"));
  QVERIFY(!w.Timer1->isActive());
  QCOMPARE(w.Timer1->interval(), 100);
  w.ApplyLanguage(1);
  QCOMPARE(w.windowTitle(), QString("4 Funktions-Plan Seite"));
  w.ApplyLanguage(3);
  QCOMPARE(w.windowTitle(), QString("4 Seleziona- Pagina"));
  QCOMPARE(PageCaption(9, 2), QString("10 Function-Sheet"));
}

void PageWindowTest::closingIsRefusedWhileSimulating() {
  Workspace ws;
  Session session;
  QMdiArea area;
  area.resize(800, 600);
  QPointer<PageWindow> w = new PageWindow(ws, session);
  area.addSubWindow(w);
  area.show();
  // While a simulation runs, close() returns false and the window stays. Once the simulation
  // stops, closing succeeds and the window is deleted later; the QPointer shows this by turning
  // null, and QTRY_VERIFY lets the deferred deletion run.
  ws.sim.SimulationRunning = true;
  QVERIFY(!w->close());
  QVERIFY(!w.isNull());
  ws.sim.SimulationRunning = false;
  QVERIFY(w->close());
  QTRY_VERIFY(w.isNull());
}

void PageWindowTest::destroyedWindowRecordsItsPlace() {
  Workspace ws;
  Session session;
  session.CurrentPage = 4;
  QMdiArea area;
  area.resize(800, 600);
  area.show();
  QPointer<PageWindow> w = new PageWindow(ws, session);
  area.addSubWindow(w);
  w->show();
  // When the window is destroyed, it writes its page's place, the open flag and its geometry, to
  // the settings file under the temporary home. Reading page 4's entry back gives the geometry set
  // just before closing.
  w->setGeometry(30, 40, 320, 240);
  w->close();
  QTRY_VERIFY(w.isNull());
  IniFile ini(SettingsFilePath());
  const PageWindowPlace p = ReadPageWindowPlace(ini, 4);
  QVERIFY(p.open);
  QCOMPARE(QRect(p.x, p.y, p.w, p.h), QRect(30, 40, 320, 240));
}

QTEST_MAIN(PageWindowTest)
#include "pagewindow_test.moc"
