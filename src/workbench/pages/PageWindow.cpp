/*
 * Shows one function-plan page in an MDI child window and adapts Qt's mouse, key and paint events
 * to the page editor and the element list. PageView converts window pixels to sheet units through
 * the zoom and forwards events to a PageEditor, which reaches back through the EditorHost adapter
 * and uses the view itself as its PageEditState. A full render paints the bare sheet into sheet_,
 * copies it into image_, then draws each object of the page there while a PaintIndex records the
 * tiles it touched. repaintChanged later redraws only marked tiles over sheet_'s pixels, and falls
 * back to a full render when the index no longer matches the window or the list. paintEvent only
 * copies image_ to the viewport, and PageWindow wraps the view and records its place when it is
 * destroyed.
 */
#include "workbench/pages/PageWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "model/Bauteil.h"
#include "model/Factory.h"
#include "model/Variables.h"
#include "model/Workspace.h"
#include "workbench/Frame.h"
#include "workbench/Session.h"
#include "workbench/pages/QtCanvas.h"
#include "workbench/QtSeams.h"
#include "workbench/settings/Settings.h"
#include "workbench/pages/PaintIndex.h"
#include "workbench/pages/SimPaint.h"
#include "workbench/Texts.h"
#include "workbench/WbKit.h"

namespace vx::wb {

namespace {

KeyMods ModsOf(Qt::KeyboardModifiers m) {
  return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier),
          m.testFlag(Qt::AltModifier)};
}

// Any button other than right or left, such as a side button, is reported as Middle.
MouseButton ButtonOf(Qt::MouseButton b) {
  if (b == Qt::RightButton) return MouseButton::Right;
  if (b == Qt::LeftButton) return MouseButton::Left;
  return MouseButton::Middle;
}

// Only the keys the editor reacts to get their own value; every other key becomes Other, which
// keyPressEvent hands to the scroll area.
EditKey KeyOf(int key) {
  switch (key) {
    case Qt::Key_End: return EditKey::End;
    case Qt::Key_Home: return EditKey::Home;
    case Qt::Key_PageUp: return EditKey::PageUp;
    case Qt::Key_PageDown: return EditKey::PageDown;
    case Qt::Key_Shift: return EditKey::Shift;
    case Qt::Key_Control: return EditKey::Control;
    default: return EditKey::Other;
  }
}

}  // namespace

// The page editor's view of this window.
class PageView::EditorHost : public PageEditorHost {
public:
  explicit EditorHost(PageView& v) : v_(v) {}
  int Page() const override { return v_.Page(); }
  int ScrollX() const override { return v_.ScrollX(); }
  int ScrollY() const override { return v_.ScrollY(); }
  TBauteil* BauteilFind(int x, int y) const override { return v_.BauteilFind(x, y); }
  // Renders the whole backing image at once, then schedules the viewport to copy it.
  void Repaint() override {
    v_.renderPage();
    v_.viewport()->update();
  }
  void DrawOnPage(const std::function<void(Canvas&)>& draw) override { v_.drawOnPage(draw); }
  void CenterViewAt(int x, int y) override { v_.CenterViewAt(x, y); }
  void SetCursorShape(CursorShape shape) override {
    switch (shape) {
      case CursorShape::Connector: v_.viewport()->setCursor(ConnectorCursor()); break;
      case CursorShape::Move: v_.viewport()->setCursor(Qt::SizeAllCursor); break;
      default: v_.viewport()->unsetCursor(); break;
    }
  }
  int HorizontalScroll() const override { return v_.horizontalScrollBar()->value(); }
  int VerticalScroll() const override { return v_.verticalScrollBar()->value(); }
  void ScrollTo(int h, int v) override {
    v_.horizontalScrollBar()->setValue(h);
    v_.verticalScrollBar()->setValue(v);
  }
  // Does nothing unless the view's top-level window is a Frame.
  void ShowPage(int page) override {
    if (auto* frame = dynamic_cast<Frame*>(v_.window())) frame->ShowPage(page);
  }
  void MakePageCurrent() override { v_.session_.CurrentPage = v_.Page(); }
  int CurrentTool() const override { return v_.session_.CurrentTool; }
  // The signal lets the tool buttons come up after the tool is reset.
  void ClearTool() override {
    v_.session_.CurrentTool = 0;
    emit v_.toolCleared();
  }

private:
  PageView& v_;
};

// page is zero-based and the caption counts from one, so page 0 in English gives "1
// Function-Sheet".
QString PageCaption(int page, int language) {
  return QString::number(page + 1) + " " +
         Tr3(language, "Funktions-Plan Seite", "Function-Sheet", "Seleziona- Pagina");
}

// ---------------------------------------------------------------- PageView

namespace {
// Counts the live PageViews so that the destructor can tell when the last one goes.
int openViews = 0;  // the page views alive
}

// Mouse tracking delivers moves without a pressed button to the editor, and the opaque flag skips
// Qt's erase because paintEvent covers the viewport from image_. host_ is built before editor_,
// which keeps a reference to it, and the view itself serves as the editor's state.
PageView::PageView(Workspace& ws, Session& session, int page, QWidget* parent)
    : QAbstractScrollArea(parent), ws_(ws), session_(session), page_(page) {
  ++openViews;
  setObjectName("PageView");
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  horizontalScrollBar()->setSingleStep(10);
  verticalScrollBar()->setSingleStep(10);
  viewport()->setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  host_ = std::make_unique<EditorHost>(*this);
  editor_ = std::make_unique<PageEditor>(ws, *host_, *this);
  updateScrollRanges();
}

PageView::~PageView() {
  // The texts of the pages shown so far go with the last window: a plan
  // opened next draws its own (and a big one's would slow every lookup).
  if (--openViews == 0) DropTextCaches();
}

// zoom_ is how many sheet units fill 3000 pixels, so logical = device * zoom_ / 3000, rounded to
// nearest; at zoom 6000 a 100-pixel offset is 200 units, at 750 it is 25. SetZoom rejects zoom_
// values of zero or below.
void PageView::DeviceToLogical(int& x, int& y) const {
  x = static_cast<int>(std::lround(static_cast<double>(x) * zoom_ / 3000.0));
  y = static_cast<int>(std::lround(static_cast<double>(y) * zoom_ / 3000.0));
}

// Inverse of DeviceToLogical: at zoom 1500, 1000 sheet units become 2000 pixels.
void PageView::LogicalToDevice(int& x, int& y) const {
  x = static_cast<int>(std::lround(static_cast<double>(x) * 3000.0 / zoom_));
  y = static_cast<int>(std::lround(static_cast<double>(y) * 3000.0 / zoom_));
}

// Scans the whole document list in order and returns the first object of this page whose rectangle
// contains the point. Both edges are inclusive, so an object covers Width + 1 units across.
TBauteil* PageView::BauteilFind(int x, int y) const {
  for (TBauteil* obj : ws_.doc.Bauteile) {
    if (obj->Page != page_) continue;
    if (x >= obj->AbsX && x <= obj->AbsX + obj->Width && y >= obj->AbsY &&
        y <= obj->AbsY + obj->Height)
      return obj;
  }
  return nullptr;
}

// The range lets the sheet's far edge reach the viewport's far edge. At zoom 3000 the sheet is
// 3000 pixels wide, so an 800-pixel viewport gives a horizontal range of 0 to 2200; a sheet
// narrower than the viewport gives 0.
void PageView::updateScrollRanges() {
  int w = kSheetWidth, h = kSheetHeight;
  LogicalToDevice(w, h);
  const QSize vp = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, w - vp.width()));
  verticalScrollBar()->setRange(0, std::max(0, h - vp.height()));
  horizontalScrollBar()->setPageStep(std::max(10, vp.width()));
  verticalScrollBar()->setPageStep(std::max(10, vp.height()));
}

// Keeps the sheet point under the viewport centre at the centre. The centre pixel plus scroll
// becomes sheet units under the old zoom, then pixels under the new zoom, minus half the viewport.
// From 3000 to 1500 with the centre at sheet x 1000 and an 800-pixel viewport, the scroll becomes
// 2000 - 400 = 1600. Updates are off so the intermediate scroll positions never show.
void PageView::SetZoom(int extent) {
  if (extent <= 0) return;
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
  // The scroll bars clamp a negative value to 0, so a view coming from the whole sheet opens at
  // the sheet's top-left corner.
  horizontalScrollBar()->setValue(cx - vp.width() / 2);
  verticalScrollBar()->setValue(cy - vp.height() / 2);
  setUpdatesEnabled(true);
  invalidatePage();
}

// Does nothing unless the display setting RightClickCenters is on. The point is relative to the
// visible area, so in pixels it is added to the current scroll: at 600 pixels in an 800-pixel-wide
// viewport the scroll grows by 200.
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

// Rendering waits for the next paintEvent, so several invalidations in a row cost one render.
void PageView::invalidatePage() {
  needsRender_ = true;
  viewport()->update();
}

// area is in device pixels; the sheet rectangle is drawn shifted by the scroll offset in sheet
// units.
void PageView::paintSheet(QtCanvas& c, const QRect& area) {
  const Color back = ws_.display.BackColor;
  // Around the sheet (visible when it is smaller than the window).
  c.painter().fillRect(area, palette().color(QPalette::Dark));

  c.setPenMode(PenMode::Copy);
  c.setPenWidth(1);
  c.setPenColor(0x808080);
  c.setBrushStyle(BrushStyle::Solid);
  c.setBrushColor(back);
  c.rectangle(-scrollX_, -scrollY_, kSheetWidth - scrollX_, kSheetHeight - scrollY_);

  if (!ws_.display.ShowGrid) return;
  // Only the dots inside the window; the scroll offsets are multiples of 10,
  // so the dots stay on the sheet's grid.
  int left = std::max(0, area.left()), top = std::max(0, area.top());
  int right = area.right() + 1, bottom = area.bottom() + 1;
  DeviceToLogical(left, top);
  DeviceToLogical(right, bottom);
  // The range starts one grid step before the first visible grid line and ends one step past the
  // visible edge, both clamped to the sheet, so partly visible dots at the borders are drawn too.
  const int x0 = std::max(0, (left + scrollX_) / kGrid * kGrid - kGrid);
  const int y0 = std::max(0, (top + scrollY_) / kGrid * kGrid - kGrid);
  const int x1 = std::min(kSheetWidth, right + scrollX_ + kGrid);
  const int y1 = std::min(kSheetHeight, bottom + scrollY_ + kGrid);
  QPolygon dots;
  for (int y = y0; y <= y1; y += kGrid)
    for (int x = x0; x <= x1; x += kGrid) dots << c.toDevice(x - scrollX_, y - scrollY_);
  QPen pen(ToQColor(ws_.display.GridColor), 1);
  // A cosmetic pen stays one pixel wide at any zoom.
  pen.setCosmetic(true);
  c.painter().setPen(pen);
  c.painter().drawPoints(dots);
}

// The images are reallocated only when the viewport size changes, and are at least 1 by 1 so a
// collapsed viewport still gives a valid image. The feedback marks are reset because a fresh image
// holds no exclusive-or feedback until PaintFeedback draws it at the end.
const QImage& PageView::renderPage() {
  const QSize size = viewport()->size().expandedTo(QSize(1, 1));
  if (sheet_.size() != size) sheet_ = QImage(size, QImage::Format_RGB32);
  needsRender_ = false;
  LastFeedbackX = LastFeedbackY = -30000;

  int sx = horizontalScrollBar()->value();
  int sy = verticalScrollBar()->value();
  DeviceToLogical(sx, sy);
  // The pixel scroll position is turned into sheet units and snapped with RoundToGrid, which keeps
  // the grid dots on the sheet's grid.
  scrollX_ = RoundToGrid(sx);
  scrollY_ = RoundToGrid(sy);

  {
    // The block closes this canvas, so the sheet's drawing is finished before sheet_ is copied.
    QtCanvas s(&sheet_, ZoomMapping(zoom_));
    paintSheet(s, sheet_.rect());
  }
  // sheet_ stays as the bare sheet; repaintTiles restores its pixels under the objects it redraws.
  image_ = sheet_;
  QtCanvas c(&image_, ZoomMapping(zoom_));
  c.setPaper(ws_.display.BackColor);
  if (!index_) index_ = std::make_unique<PaintIndex>();
  index_->reset(size);
  // When the list's revision later differs from this one, repaintChanged renders in full instead
  // of trusting the index.
  indexRevision_ = ws_.doc.Bauteile.revision();
  std::vector<QRect> pieces;
  for (TBauteil* obj : ws_.doc.Bauteile) {
    if (obj->Page != page_) continue;
    pieces.clear();
    // The canvas collects the boxes each object draws into pieces, which the index turns into that
    // object's tiles.
    c.trackPieces(&pieces);
    obj->Draw(c, -scrollX_, -scrollY_);
    index_->add(obj, pieces);
  }
  c.trackPieces(nullptr);
  // The value boxes of a running simulation stay while the view does.
  if (tick_) {
    // Value boxes are dropped once the simulation stops or the zoom or scroll differs from theirs,
    // since their positions would no longer match. takeDirty then clears the dirty region, because
    // everything has just been painted.
    if (!ws_.sim.SimulationRunning || !tick_->showsView(zoom_, scrollX_, scrollY_)) tick_->clear();
    for (const OverlayItem& item : tick_->items()) item.replay(c);
    tick_->takeDirty();
  }
  // Drawn last, so the feedback overlays sit on top of objects and value boxes.
  editor_->PaintFeedback(c);
  return image_;
}

// The tick canvas is made on first use. A stale or missized image is rendered first so that
// scrollX_ and scrollY_ match what is shown before the tick records them.
Canvas& PageView::simCanvas() {
  if (!tick_) tick_ = std::make_unique<SimTickCanvas>();
  // The offsets the tick draws with are those of a current painting.
  if (viewport()->isVisible() &&
      (needsRender_ || image_.isNull() || image_.size() != viewport()->size()))
    renderPage();
  tick_->setView(zoom_, scrollX_, scrollY_);
  return *tick_;
}

void PageView::repaintChanged(const std::vector<TBauteil*>& changed) {
  // The dirty value boxes are taken even when the window is hidden, because the full render it
  // will need replays every box anyway.
  const QRegion boxes = tick_ ? tick_->takeDirty() : QRegion();
  if (!viewport()->isVisible()) {
    needsRender_ = true;
    return;
  }
  // A full render is needed when the image is stale or missized, no index exists yet, or the
  // element list's revision changed since the index was built.
  if (needsRender_ || image_.isNull() || image_.size() != viewport()->size() || !index_ ||
      indexRevision_ != ws_.doc.Bauteile.revision()) {
    renderPage();
    viewport()->update();
    return;
  }
  // The tiles the changed objects drew in, and those of the value boxes.
  TileMask mask;
  index_->newMask(mask);
  bool any = false;
  for (const QRect& r : boxes) {
    index_->markRect(r, mask);
    any = true;
  }
  for (TBauteil* obj : changed) {
    // Objects of other pages and those with an Owner are skipped, as are those the last render did
    // not index (find gives -1).
    if (obj->Page != page_ || obj->Owner) continue;
    const int i = index_->find(obj);
    if (i < 0) continue;
    index_->markObject(i, mask);
    any = true;
  }
  if (any) repaintTiles(mask);
}

// When more than 40% of the tiles are dirty, every tile is marked and clipping is skipped; with
// 1000 tiles, 401 dirty ones trigger this. The marked region first gets sheet_'s pixels back, then
// each object that drew in a marked tile is drawn again, in drawing order.
void PageView::repaintTiles(TileMask& mask) {
  const QRect window = image_.rect();
  // Much of the window: one rectangle, without the bookkeeping (the objects
  // under the marked tiles are most of the window's then, and drawing them
  // clipped costs more than drawing them whole).
  const auto dirtyTiles = std::count(mask.dirty.begin(), mask.dirty.end(), 1);
  if (dirtyTiles == 0) return;
  const bool whole = dirtyTiles * 10 > static_cast<long>(mask.dirty.size()) * 4;
  if (whole) std::fill(mask.dirty.begin(), mask.dirty.end(), 1);
  const QRegion region = index_->regionOf(mask);
  if (region.isEmpty()) return;
  // Each object once, in drawing order, under one clip.
  const std::vector<int> objects = index_->objectsIn(mask);
  std::vector<QRect> grown;
  {
    QtCanvas c(&image_, ZoomMapping(zoom_));
    c.setPaper(ws_.display.BackColor);
    QPainter& p = c.painter();
    // Source composition copies the sheet pixels exactly instead of blending them over the old
    // picture.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : region) p.drawImage(r, sheet_, r);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!whole) {
      c.clipTo(region);
      // The clip region and the mask hold the redrawn objects to the marked tiles, so neighbouring
      // tiles keep their pixels.
      c.maskTo(&mask);
    }
    for (int i : objects) {
      QRect drawn;
      c.trackBounds(&drawn);
      index_->object(i)->Draw(c, -scrollX_, -scrollY_);
      c.trackBounds(nullptr);
      // A picture that grew with its level: the rest is painted next.
      if (!index_->bounds(i).contains(drawn)) {
        index_->grow(i, drawn);
        // Only the part inside the window is kept for the pass that follows.
        grown.push_back(drawn & window);
      }
    }
    if (tick_)
      for (const OverlayItem& item : tick_->items())
        if (mask.touches(item.bounds)) item.replay(c);
  }
  // One rectangle: a paint event over many would clip every copy to a
  // complex region, the painter's slow way; copying the unchanged pixels
  // between costs less.
  viewport()->update(region.boundingRect());
  if (grown.empty()) return;
  // The area an object grew into is repainted in a further pass, so objects that lie under or over
  // it are drawn there as well.
  TileMask more;
  index_->newMask(more);
  for (const QRect& r : grown) index_->markRect(r, more);
  // Tiles already painted now hold the grown picture.
  for (std::size_t t = 0; t < more.dirty.size(); ++t)
    if (mask.dirty[t]) more.dirty[t] = 0;
  repaintTiles(more);
}

// Renders first when the image is stale, so the drawing lands on the current page. It goes into
// image_ only, not sheet_, so the next full render or a tile repaint over that area removes it.
void PageView::drawOnPage(const std::function<void(Canvas&)>& draw) {
  if (image_.isNull() || needsRender_) renderPage();
  {
    QtCanvas c(&image_, ZoomMapping(zoom_));
    draw(c);
  }
  viewport()->update();
}

// A stale or missized image is rendered and copied whole; otherwise only the exposed rectangles
// are copied from image_.
void PageView::paintEvent(QPaintEvent* e) {
  // No hourglass here: a page paints in milliseconds, and a cursor flashing
  // at every scroll step would only distract.
  if (needsRender_ || image_.size() != viewport()->size()) {
    renderPage();
    QPainter p(viewport());
    p.drawImage(0, 0, image_);
    return;
  }
  QPainter p(viewport());
  for (const QRect& r : e->region()) p.drawImage(r, image_, r);
}

// The scroll ranges depend on the viewport size, and the backing image must be rebuilt at the new
// size.
void PageView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  updateScrollRanges();
  invalidatePage();
}

// Any scroll changes the offsets every object is drawn at, so the whole page is rendered again; dx
// and dy are not used.
void PageView::scrollContentsBy(int, int) { invalidatePage(); }

// The position is truncated to whole pixels and converted through the zoom but not snapped to the
// grid, since the editor expects the raw point.
static QPoint LogicalPoint(const PageView& v, const QPointF& pos) {
  int x = pos.toPoint().x(), y = pos.toPoint().y();
  v.DeviceToLogical(x, y);
  return {x, y};
}

void PageView::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = LogicalPoint(*this, e->position());
  editor_->MouseMove(p.x(), p.y(), ModsOf(e->modifiers()));
}

void PageView::mousePressEvent(QMouseEvent* e) {
  const QPoint p = LogicalPoint(*this, e->position());
  editor_->MouseDown(ButtonOf(e->button()), p.x(), p.y(), ModsOf(e->modifiers()));
}

void PageView::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = LogicalPoint(*this, e->position());
  editor_->MouseUp(ButtonOf(e->button()), p.x(), p.y(), ModsOf(e->modifiers()));
}

void PageView::leaveEvent(QEvent* e) {
  QAbstractScrollArea::leaveEvent(e);
  editor_->MouseLeave();
}

// A modifier key's own event may or may not carry its modifier; the editor
// gets the state after the change.
static KeyMods KeyEventMods(const QKeyEvent* e, bool down) {
  KeyMods m = ModsOf(e->modifiers());
  // Pressing Shift may report no Shift modifier yet, and releasing it may still report one; here
  // the key's own state overrides both.
  if (e->key() == Qt::Key_Shift) m.shift = down;
  if (e->key() == Qt::Key_Control) m.ctrl = down;
  return m;
}

// KeyDown runs for every key first. Esc and single-digit text also go to KeyPress. Any other key
// that maps to Other goes to the scroll area, so arrows scroll, and is left unaccepted. The mapped
// keys (End, Home, the page keys, Shift, Control) are accepted and never reach the scroll area.
void PageView::keyPressEvent(QKeyEvent* e) {
  const EditKey key = KeyOf(e->key());
  editor_->KeyDown(key, KeyEventMods(e, true));
  if (e->key() == Qt::Key_Escape) {
    editor_->KeyPress(27);
  } else if (e->text().size() == 1 && e->text()[0] >= QLatin1Char('0') &&
             e->text()[0] <= QLatin1Char('9')) {
    editor_->KeyPress(static_cast<char>(e->text()[0].unicode()));
  } else if (key == EditKey::Other) {
    // Arrow keys and the rest scroll as in any scroll area.
    QAbstractScrollArea::keyPressEvent(e);
    return;
  }
  e->accept();
}

// Every release goes to the editor and then to the scroll area.
void PageView::keyReleaseEvent(QKeyEvent* e) {
  editor_->KeyUp(KeyOf(e->key()), KeyEventMods(e, false));
  QAbstractScrollArea::keyReleaseEvent(e);
}

// -------------------------------------------------------------- PageWindow

PageWindow::PageWindow(Workspace& ws, Session& session, QWidget* parent)
    : QMdiSubWindow(parent), ws_(ws) {
  // The object name carries the page number. With delete-on-close, closing the window destroys it,
  // which runs the destructor that saves its place.
  setObjectName(QStringLiteral("TWorkWindow%1").arg(session.CurrentPage));
  setAttribute(Qt::WA_DeleteOnClose);
  view_ = new PageView(ws, session, session.CurrentPage, this);
  setWidget(view_);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // The interval is 100 ms; the timer is not started here.
  Timer1->setInterval(100);
  ApplyLanguage(ws.Language);
}

// Only pages 0 to kPageCount - 1 are recorded, and nothing is written when the settings directory
// cannot be made. The view is a child widget and still exists here, because Qt deletes children
// later, in the QObject destructor.
PageWindow::~PageWindow() {
  const int page = Page();
  if (page < 0 || page >= kPageCount) return;
  const QRect g = geometry();
  if (!EnsureConfigDir()) return;
  IniFile ini(SettingsFilePath());
  WritePageWindowPlace(ini, page, g.x(), g.y(), g.width(), g.height());
  ini.save();
}

void PageWindow::ApplyLanguage(int language) {
  setWindowTitle(PageCaption(Page(), language));
  setStatusTip(Tr3(language, "Funktions-Plan", "Function plan", "Seleziona pagina"));
}

void PageWindow::closeEvent(QCloseEvent* e) {
  // While a simulation runs the close request is ignored and the window stays open.
  if (ws_.sim.SimulationRunning) {
    e->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(e);
}

}  // namespace vx::wb
