/*
 * Shows one page of the sheet: PageView renders the page's elements into an off-screen image only
 * when it is marked stale, and paintEvent copies that image to the screen. Device pixels map to
 * logical sheet units through zoom_/3000, and scroll offsets and cursor positions snap to the
 * 10-unit grid. A right click on empty space centres the view, and one on an element opens a
 * dialog, after which the variable lists are rebuilt and the pages repainted. PageWindow wraps one
 * PageView in an MDI subwindow, saves its place to the settings file when destroyed, and stays
 * open while a simulation runs.
 */
#include "workbench/PageWindow.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

#include "model/Bauteil.h"
#include "model/Factory.h"
#include "model/Variables.h"
#include "model/Workspace.h"
#include "workbench/QtCanvas.h"
#include "workbench/QtSeams.h"
#include "workbench/Settings.h"
#include "workbench/Texts.h"

namespace vx::wb {

namespace {

// 14 gives 10, 15 gives 20, and -15 gives -20.
int RoundToGrid(int v) {
  // Nearest multiple of 10, halves away from zero as (v + 5) div 10 * 10 does
  // for the non-negative values a window produces.
  return v >= 0 ? (v + 5) / 10 * 10 : -((-v + 5) / 10 * 10);
}

// The shape in use is kept in currentCursor_, so the cursor changes only when the shape does.
enum CursorShape { kCursorNormal = 0, kCursorConnector = 1, kCursorMove = 2 };

}  // namespace

// Page 0 in English (2) gives "1 Function-Sheet".
QString PageCaption(int page, int language) {
  return QString::number(page + 1) + " " +
         Tr3(language, "Funktions-Plan Seite", "Function-Sheet", "Seleziona- Pagina");
}

// ---------------------------------------------------------------- PageView

PageView::PageView(Workspace& ws, int page, QWidget* parent)
    : QAbstractScrollArea(parent), ws_(ws), page_(page) {
  setObjectName("PageView");
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  horizontalScrollBar()->setSingleStep(10);
  verticalScrollBar()->setSingleStep(10);
  // Tracking reports moves with no button held, so the cursor shape follows the mouse.
  viewport()->setMouseTracking(true);
  // The image covers the whole viewport, so Qt needs no background erase first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  updateScrollRanges();
}

// A zoom_ of 3000 maps 1:1; at 6000, device 100 becomes logical 200, rounded to nearest.
void PageView::DeviceToLogical(int& x, int& y) const {
  x = static_cast<int>(std::lround(static_cast<double>(x) * zoom_ / 3000.0));
  y = static_cast<int>(std::lround(static_cast<double>(y) * zoom_ / 3000.0));
}

void PageView::LogicalToDevice(int& x, int& y) const {
  x = static_cast<int>(std::lround(static_cast<double>(x) * 3000.0 / zoom_));
  y = static_cast<int>(std::lround(static_cast<double>(y) * 3000.0 / zoom_));
}

// The first element in list order on this page whose rectangle, edges included, holds the logical
// point.
TBauteil* PageView::BauteilFind(int x, int y) const {
  for (TBauteil* obj : ws_.doc.Bauteile) {
    if (obj->Page != page_) continue;
    if (x >= obj->AbsX && x <= obj->AbsX + obj->Width && y >= obj->AbsY &&
        y <= obj->AbsY + obj->Height)
      return obj;
  }
  return nullptr;
}

// The range is the sheet in device pixels less the viewport, never negative, so a sheet smaller
// than the window does not scroll.
void PageView::updateScrollRanges() {
  int w = kSheetWidth, h = kSheetHeight;
  LogicalToDevice(w, h);
  const QSize vp = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, w - vp.width()));
  verticalScrollBar()->setRange(0, std::max(0, h - vp.height()));
  horizontalScrollBar()->setPageStep(std::max(10, vp.width()));
  verticalScrollBar()->setPageStep(std::max(10, vp.height()));
}

// Keeps the sheet point under the viewport's centre at the centre across the zoom change; extent
// <= 0 is refused, which also keeps zoom_ non-zero for LogicalToDevice.
void PageView::SetZoom(int extent) {
  if (extent <= 0) return;
  // Updates stay off while the scroll values change, each of which would invalidate through
  // scrollContentsBy.
  setUpdatesEnabled(false);
  const QSize vp = viewport()->size();
  int cx = vp.width() / 2 + horizontalScrollBar()->value();
  int cy = vp.height() / 2 + verticalScrollBar()->value();
  DeviceToLogical(cx, cy);
  // From the whole-sheet view the new view starts at the sheet's origin.
  if (zoom_ == kZoomWholeSheet) cx = cy = 0;
  zoom_ = extent;
  updateScrollRanges();
  LogicalToDevice(cx, cy);
  horizontalScrollBar()->setValue(cx - vp.width() / 2);
  verticalScrollBar()->setValue(cy - vp.height() / 2);
  setUpdatesEnabled(true);
  invalidatePage();
}

// x and y are viewport-relative logical points, so moving the scroll values by their device offset
// less half the viewport puts that point at the centre. ViewCentred tells the following release
// that the click is used up; it stays false when RightClickCenters is off.
void PageView::CenterViewAt(int x, int y) {
  if (!ws_.display.RightClickCenters) return;
  setUpdatesEnabled(false);
  LogicalToDevice(x, y);
  const QSize vp = viewport()->size();
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + x - vp.width() / 2);
  verticalScrollBar()->setValue(verticalScrollBar()->value() + y - vp.height() / 2);
  setUpdatesEnabled(true);
  invalidatePage();
  ViewCentred = true;
}

void PageView::invalidatePage() {
  needsRender_ = true;
  viewport()->update();
}

// Fills the whole image with the palette's dark colour, then draws the sheet in the background
// colour with a grey border, shifted by the scroll offsets.
void PageView::paintSheet(QtCanvas& c) {
  const Color back = ws_.display.BackColor;
  // Around the sheet (visible when it is smaller than the window).
  c.painter().fillRect(QRect(QPoint(0, 0), image_.size()), palette().color(QPalette::Dark));

  c.setPenMode(PenMode::Copy);
  c.setPenWidth(1);
  c.setPenColor(0x808080);
  c.setBrushStyle(BrushStyle::Solid);
  c.setBrushColor(back);
  c.rectangle(-scrollX_, -scrollY_, kSheetWidth - scrollX_, kSheetHeight - scrollY_);

  if (!ws_.display.ShowGrid) return;
  // Only the dots inside the window; the scroll offsets are multiples of 10,
  // so the dots stay on the sheet's grid.
  int left = 0, top = 0, right = image_.width(), bottom = image_.height();
  DeviceToLogical(left, top);
  DeviceToLogical(right, bottom);
  // The first dot is rounded down to the grid and the last lies one grid step past the window's
  // edge, so partly visible dots still show.
  const int x0 = std::max(0, (left + scrollX_) / kGrid * kGrid);
  const int y0 = std::max(0, (top + scrollY_) / kGrid * kGrid);
  const int x1 = std::min(kSheetWidth, right + scrollX_ + kGrid);
  const int y1 = std::min(kSheetHeight, bottom + scrollY_ + kGrid);
  QPolygon dots;
  for (int y = y0; y <= y1; y += kGrid)
    for (int x = x0; x <= x1; x += kGrid) dots << c.toDevice(x - scrollX_, y - scrollY_);
  QPen pen(ToQColor(ws_.display.GridColor), 1);
  // A cosmetic pen keeps each dot one pixel at any zoom.
  pen.setCosmetic(true);
  c.painter().setPen(pen);
  c.painter().drawPoints(dots);
}

const QImage& PageView::renderPage() {
  const QSize size = viewport()->size().expandedTo(QSize(1, 1));
  // The image is reallocated only when the viewport size changes.
  if (image_.size() != size) image_ = QImage(size, QImage::Format_RGB32);
  needsRender_ = false;
  LastFeedbackX = LastFeedbackY = -30000;

  int sx = horizontalScrollBar()->value();
  int sy = verticalScrollBar()->value();
  DeviceToLogical(sx, sy);
  // Snapping the offsets keeps them multiples of 10, which the grid dots in paintSheet depend on.
  scrollX_ = RoundToGrid(sx);
  scrollY_ = RoundToGrid(sy);

  QtCanvas c(&image_, ZoomMapping(zoom_));
  paintSheet(c);
  for (TBauteil* obj : ws_.doc.Bauteile)
    if (obj->Page == page_) obj->Draw(c, -scrollX_, -scrollY_);
  // The wire, drag and rubber-band feedback of the editing operations is
  // drawn here, in exclusive-or mode, once those operations exist.
  return image_;
}

// Draws on top of the current image (rendering it first if stale) without a full render; what it
// draws stays until the next renderPage replaces the image.
void PageView::drawOnPage(const std::function<void(Canvas&)>& draw) {
  if (image_.isNull() || needsRender_) renderPage();
  {
    QtCanvas c(&image_, ZoomMapping(zoom_));
    draw(c);
  }
  viewport()->update();
}

void PageView::paintEvent(QPaintEvent*) {
  // No hourglass here: a page paints in milliseconds, and a cursor flashing
  // at every scroll step would only distract.
  if (needsRender_ || image_.size() != viewport()->size()) renderPage();
  QPainter p(viewport());
  p.drawImage(0, 0, image_);
}

void PageView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  updateScrollRanges();
  invalidatePage();
}

// renderPage reads the offsets from the scroll bars, so any scroll re-renders.
void PageView::scrollContentsBy(int, int) { invalidatePage(); }

// CursorX and CursorY are logical positions relative to the viewport, snapped to the grid; the
// scroll offset is not added.
void PageView::updateCursorPoint(const QPoint& pos) {
  int x = pos.x(), y = pos.y();
  DeviceToLogical(x, y);
  CursorX = RoundToGrid(x);
  CursorY = RoundToGrid(y);
}

// On a node or a connector the cursor shows a connector, or move with Ctrl held; elsewhere on an
// element it shows move; off all elements it is the normal cursor.
void PageView::updateCursorShape(const QPoint& pos, Qt::KeyboardModifiers mods) {
  int x = pos.x(), y = pos.y();
  DeviceToLogical(x, y);
  int shape = kCursorNormal;
  if (TBauteil* obj = BauteilFind(x, y)) {
    const bool onConnector = obj->Kind == kKindKnoten || obj->FindAnschluss(x, y) != nullptr;
    if (onConnector) shape = (mods & Qt::ControlModifier) ? kCursorMove : kCursorConnector;
    else shape = kCursorMove;
  }
  if (shape == currentCursor_) return;
  currentCursor_ = shape;
  switch (shape) {
    case kCursorConnector: viewport()->setCursor(ConnectorCursor()); break;
    case kCursorMove: viewport()->setCursor(Qt::SizeAllCursor); break;
    default: viewport()->unsetCursor(); break;
  }
}

void PageView::mouseMoveEvent(QMouseEvent* e) {
  updateCursorPoint(e->position().toPoint());
  updateCursorShape(e->position().toPoint(), e->modifiers());
}

void PageView::mousePressEvent(QMouseEvent* e) {
  updateCursorPoint(e->position().toPoint());
  if (e->button() == Qt::RightButton && ws_.doc.CurrentTool == 0 &&
      !ws_.sim.SimulationRunning) {
    int x = e->position().toPoint().x(), y = e->position().toPoint().y();
    DeviceToLogical(x, y);
    // Only a right press in empty space, with tool 0 and no simulation, centres the view.
    if (!BauteilFind(x, y)) CenterViewAt(CursorX, CursorY);
  }
}

void PageView::mouseReleaseEvent(QMouseEvent* e) {
  updateCursorPoint(e->position().toPoint());
  // Ignored for other buttons, while a wire or rubber band is in progress, and while simulating.
  if (e->button() != Qt::RightButton || WireActive || BandActive || ws_.sim.SimulationRunning)
    return;
  if (ViewCentred) {
    ViewCentred = false;
    return;
  }
  // A right click on an object opens the dialog of the connector under the
  // point, else the object's own.
  int x = e->position().toPoint().x(), y = e->position().toPoint().y();
  DeviceToLogical(x, y);
  TBauteil* obj = BauteilFind(x, y);
  if (!obj) return;
  // After the dialog the signal names are settled before the lists are rebuilt without bits, and
  // the pages are repainted last.
  if (TAnschluss* con = obj->FindAnschluss(x, y)) con->Edit();
  else obj->Edit();
  NameSignals(ws_);
  if (ws_.hooks.RefreshSourceView) ws_.hooks.RefreshSourceView();
  RecalculateProject(ws_, false);
  // Without the hook only this page repaints.
  if (ws_.hooks.RefreshAllPages) ws_.hooks.RefreshAllPages();
  else invalidatePage();
}

// -------------------------------------------------------------- PageWindow

PageWindow::PageWindow(Workspace& ws, QWidget* parent) : QMdiSubWindow(parent), ws_(ws) {
  // The page comes from ws.doc.CurrentPage, so the caller sets it before constructing the window.
  setObjectName(QStringLiteral("TWorkWindow%1").arg(ws.doc.CurrentPage));
  setAttribute(Qt::WA_DeleteOnClose);
  view_ = new PageView(ws, ws.doc.CurrentPage, this);
  setWidget(view_);
  // The 100 ms timer is set up here but not started.
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(100);
  ApplyLanguage(ws.Language);
}

// Stores the window's geometry for pages 0 to 9 in the settings file; nothing is saved when the
// settings folder cannot be made.
PageWindow::~PageWindow() {
  const int page = Page();
  if (page < 0 || page > 9) return;
  const QRect g = geometry();
  if (!EnsureConfigDir()) return;
  IniFile ini(SettingsFilePath());
  WritePageWindowPlace(ini, page, g.x(), g.y(), g.width(), g.height());
  ini.save();
}

void PageWindow::ApplyLanguage(int language) {
  setWindowTitle(PageCaption(Page(), language));
  setStatusTip(Tr3(language, "Funktions-Plan", "Funktions-Plan", "Seleziona pagina"));
}

void PageWindow::closeEvent(QCloseEvent* e) {
  // A running simulation keeps every page window open.
  if (ws_.sim.SimulationRunning) {
    e->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(e);
}

}  // namespace vx::wb
