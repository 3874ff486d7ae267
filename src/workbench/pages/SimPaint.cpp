/*
 * Records drawing calls made between beginOverlay and endOverlay as lists of canvas ops, one
 * overlay item per outermost pair, and can replay an item onto any Canvas. While recording, each
 * drawing call is also passed to a measuring canvas whose tracked bounds become the item's box in
 * device pixels at the current zoom. An item is filed under the place of its first drawing call. A
 * later recording there with different ops replaces it, and both the old and the new box are added
 * to a dirty region that takeDirty hands out once. Text extents are kept per font so repeated
 * measuring does not reach the measuring canvas.
 */
#include "workbench/pages/SimPaint.h"

#include <algorithm>
#include <tuple>

namespace vx::wb {

namespace {

// Arguments a call does not use stay zero, and the text stays empty.
CanvasOp Op(CanvasOp::Kind kind, int a = 0, int b = 0, int c = 0, int d = 0,
            std::string text = {}) {
  CanvasOp op;
  op.kind = kind;
  op.a = a;
  op.b = b;
  op.c = c;
  op.d = d;
  op.text = std::move(text);
  return op;
}

}  // namespace

// Ops run in recorded order; since every item begins with the full pen, brush, font and position
// state, what it draws does not depend on the state the target canvas was left in.
void OverlayItem::replay(Canvas& c) const {
  for (const CanvasOp& op : ops) {
    switch (op.kind) {
      case CanvasOp::PenColor: c.setPenColor(static_cast<Color>(op.a)); break;
      case CanvasOp::PenWidth: c.setPenWidth(op.a); break;
      case CanvasOp::PenMode: c.setPenMode(static_cast<PenMode>(op.a)); break;
      case CanvasOp::BrushColor: c.setBrushColor(static_cast<Color>(op.a)); break;
      case CanvasOp::BrushStyle: c.setBrushStyle(static_cast<BrushStyle>(op.a)); break;
      case CanvasOp::Font: c.setFont(op.text, op.a); break;
      case CanvasOp::FontPoints: c.setFontPoints(op.text, op.a); break;
      case CanvasOp::FontColor: c.setFontColor(static_cast<Color>(op.a)); break;
      case CanvasOp::FontStyle: c.setFontStyle(static_cast<std::uint8_t>(op.a)); break;
      case CanvasOp::MoveTo: c.moveTo(op.a, op.b); break;
      case CanvasOp::LineTo: c.lineTo(op.a, op.b); break;
      case CanvasOp::Rectangle: c.rectangle(op.a, op.b, op.c, op.d); break;
      case CanvasOp::FillRect: c.fillRect(op.a, op.b, op.c, op.d); break;
      case CanvasOp::Ellipse: c.ellipse(op.a, op.b, op.c, op.d); break;
      case CanvasOp::Polygon: c.polygon(op.points); break;
      case CanvasOp::TextOut: c.textOut(op.a, op.b, op.text); break;
    }
  }
}

SimTickCanvas::SimTickCanvas() : measure_(nullptr) {}

// The same view keeps its items; a new zoom or scroll drops every item and the dirty region, and
// the measuring canvas gets the page windows' mapping for the zoom, so later boxes are in the new
// device pixels.
void SimTickCanvas::setView(int zoom, int scrollX, int scrollY) {
  if (showsView(zoom, scrollX, scrollY)) return;
  clear();
  zoom_ = zoom;
  scrollX_ = scrollX;
  scrollY_ = scrollY;
  measure_.setMapping(ZoomMapping(zoom));
}

void SimTickCanvas::clear() {
  items_.clear();
  index_.clear();
  dirty_ = QRegion();
}

// The swap hands the region over and leaves dirty_ empty, so each dirty area is reported once.
QRegion SimTickCanvas::takeDirty() {
  QRegion r;
  r.swap(dirty_);
  return r;
}

// The state is kept for the boxes and passed on for measuring.
void SimTickCanvas::setPenColor(Color c) {
  penColor_ = c;
  if (recording()) record(Op(CanvasOp::PenColor, static_cast<int>(c)));
}
// Width is the only pen setting passed on for measuring, since it changes how far a line or
// outline reaches.
void SimTickCanvas::setPenWidth(int w) {
  penWidth_ = w;
  measure_.setPenWidth(w);
  if (recording()) record(Op(CanvasOp::PenWidth, w));
}
void SimTickCanvas::setPenMode(PenMode m) {
  penMode_ = m;
  if (recording()) record(Op(CanvasOp::PenMode, static_cast<int>(m)));
}
void SimTickCanvas::setBrushColor(Color c) {
  brushColor_ = c;
  if (recording()) record(Op(CanvasOp::BrushColor, static_cast<int>(c)));
}
void SimTickCanvas::setBrushStyle(BrushStyle s) {
  brushStyle_ = s;
  if (recording()) record(Op(CanvasOp::BrushStyle, static_cast<int>(s)));
}
// Only a real change of name, height or unit calls fontChanged, but the op is recorded every time,
// so the item replays the font it drew with.
void SimTickCanvas::setFont(const std::string& name, int height) {
  if (fontInPoints_ || height != fontSize_ || name != fontName_) {
    fontName_ = name;
    fontSize_ = height;
    fontInPoints_ = false;
    fontChanged();
  }
  if (recording()) record(Op(CanvasOp::Font, height, 0, 0, 0, name));
}
void SimTickCanvas::setFontPoints(const std::string& name, int points) {
  if (!fontInPoints_ || points != fontSize_ || name != fontName_) {
    fontName_ = name;
    fontSize_ = points;
    fontInPoints_ = true;
    fontChanged();
  }
  if (recording()) record(Op(CanvasOp::FontPoints, points, 0, 0, 0, name));
}
void SimTickCanvas::setFontColor(Color c) {
  fontColor_ = c;
  if (recording()) record(Op(CanvasOp::FontColor, static_cast<int>(c)));
}
void SimTickCanvas::setFontStyle(std::uint8_t style) {
  if (style != fontStyle_) {
    fontStyle_ = style;
    fontChanged();
  }
  if (recording()) record(Op(CanvasOp::FontStyle, style));
}

// Outside a recording only pos_ moves; the measuring canvas catches up at the next lineTo or
// beginOverlay.
void SimTickCanvas::moveTo(int x, int y) {
  pos_ = {x, y};
  if (recording()) {
    measure_.moveTo(x, y);
    record(Op(CanvasOp::MoveTo, x, y));
  }
}

// The measuring canvas is moved to pos_ first because moves made outside a recording never reached
// it.
void SimTickCanvas::lineTo(int x, int y) {
  if (recording()) {
    measure_.moveTo(pos_.x, pos_.y);
    measure_.lineTo(x, y);
    record(Op(CanvasOp::LineTo, x, y));
    currentDraws_ = true;
  }
  pos_ = {x, y};
}

// Drawing outside an overlay is neither recorded nor measured.
void SimTickCanvas::rectangle(int x1, int y1, int x2, int y2) {
  if (!recording()) return;
  measure_.rectangle(x1, y1, x2, y2);
  record(Op(CanvasOp::Rectangle, x1, y1, x2, y2));
  currentDraws_ = true;
}

void SimTickCanvas::fillRect(int x1, int y1, int x2, int y2) {
  if (!recording()) return;
  measure_.fillRect(x1, y1, x2, y2);
  record(Op(CanvasOp::FillRect, x1, y1, x2, y2));
  currentDraws_ = true;
}

void SimTickCanvas::ellipse(int x1, int y1, int x2, int y2) {
  if (!recording()) return;
  measure_.ellipse(x1, y1, x2, y2);
  record(Op(CanvasOp::Ellipse, x1, y1, x2, y2));
  currentDraws_ = true;
}

void SimTickCanvas::polygon(const std::vector<Point>& pts) {
  if (!recording()) return;
  measure_.polygon(pts);
  CanvasOp op = Op(CanvasOp::Polygon);
  op.points = pts;
  record(std::move(op));
  currentDraws_ = true;
}

void SimTickCanvas::textOut(int x, int y, const std::string& text) {
  if (!recording()) return;
  syncMeasureFont();
  measure_.textOut(x, y, text);
  record(Op(CanvasOp::TextOut, x, y, 0, 0, text));
  currentDraws_ = true;
}

// The font reaches the measuring canvas only when text is drawn or measured, and not again while
// measureFontSet_ holds.
void SimTickCanvas::syncMeasureFont() {
  if (measureFontSet_) return;
  if (fontInPoints_)
    measure_.setFontPoints(fontName_, fontSize_);
  else
    measure_.setFont(fontName_, fontSize_);
  measure_.setFontStyle(fontStyle_);
  measureFontSet_ = true;
}

// The last index found answers first; otherwise a linear search by size, unit, style and name;
// otherwise a new entry, with the whole list dropped first once kMaxFonts are held, so the new one
// becomes index 0.
SimTickCanvas::FontExtents& SimTickCanvas::currentExtents() {
  if (font_ >= 0) return *fonts_[static_cast<std::size_t>(font_)];
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    const FontExtents& f = *fonts_[i];
    if (f.size == fontSize_ && f.points == fontInPoints_ && f.style == fontStyle_ &&
        f.name == fontName_) {
      font_ = static_cast<int>(i);
      return *fonts_[i];
    }
  }
  if (fonts_.size() >= kMaxFonts) fonts_.clear();
  auto f = std::make_unique<FontExtents>();
  f->name = fontName_;
  f->size = fontSize_;
  f->points = fontInPoints_;
  f->style = fontStyle_;
  f->key = ExtentFontKey(fontName_, fontSize_, fontInPoints_, fontStyle_);
  fonts_.push_back(std::move(f));
  font_ = static_cast<int>(fonts_.size() - 1);
  return *fonts_.back();
}

// Only a text not yet in the current font's cache is measured, after the measuring canvas's font
// is brought up to date.
TextSize SimTickCanvas::textExtent(const std::string& text) {
  GenerationCache<TextSize>& known = currentExtents().extents;
  if (const TextSize* size = known.find(text)) return *size;
  syncMeasureFont();
  return known.insert(text, measure_.textExtent(text));
}

// Nested begins only count depth; the outermost starts a fresh list whose first nine ops restate
// the canvas state.
void SimTickCanvas::beginOverlay() {
  if (depth_++ > 0) return;
  // The box starts from the state the canvas is in.
  current_.clear();
  current_.push_back(Op(CanvasOp::PenColor, static_cast<int>(penColor_)));
  current_.push_back(Op(CanvasOp::PenWidth, penWidth_));
  current_.push_back(Op(CanvasOp::PenMode, static_cast<int>(penMode_)));
  current_.push_back(Op(CanvasOp::BrushColor, static_cast<int>(brushColor_)));
  current_.push_back(Op(CanvasOp::BrushStyle, static_cast<int>(brushStyle_)));
  current_.push_back(
      Op(fontInPoints_ ? CanvasOp::FontPoints : CanvasOp::Font, fontSize_, 0, 0, 0, fontName_));
  current_.push_back(Op(CanvasOp::FontStyle, fontStyle_));
  current_.push_back(Op(CanvasOp::FontColor, static_cast<int>(fontColor_)));
  current_.push_back(Op(CanvasOp::MoveTo, pos_.x, pos_.y));
  measure_.moveTo(pos_.x, pos_.y);
  currentBounds_ = QRect();
  currentDraws_ = false;
  measure_.trackBounds(&currentBounds_);
}

// An end with no begin open is ignored; only the outermost end stops tracking and files the item.
void SimTickCanvas::endOverlay() {
  if (depth_ == 0 || --depth_ > 0) return;
  measure_.trackBounds(nullptr);
  finishItem();
}

// An overlay without a drawing call leaves no item and dirties nothing.
void SimTickCanvas::finishItem() {
  if (!currentDraws_) return;
  // The first drawing call's place names the box.
  const CanvasOp* first = nullptr;
  // Kinds from LineTo on are taken as drawing calls; one exists here because currentDraws_ is set
  // only by them.
  for (const CanvasOp& op : current_)
    if (op.kind >= CanvasOp::LineTo) {
      first = &op;
      break;
    }
  // The x coordinate sits in the high half and y as unsigned in the low half, e.g. (10, -1) gives
  // (10 << 32) ^ 0xFFFFFFFF, so a box drawn at the same place each tick finds its item again.
  const std::int64_t key = (static_cast<std::int64_t>(first->a) << 32) ^
                           static_cast<std::uint32_t>(first->b);
  const auto found = index_.find(key);
  if (found != index_.end()) {
    OverlayItem& item = items_[found->second];
    // Identical ops repaint nothing; current_ is cleared at the next begin.
    if (item.ops == current_) return;
    // Both the old box, to erase it, and the new one are repainted.
    dirty_ += item.bounds;
    item.ops.swap(current_);
    item.bounds = currentBounds_;
  } else {
    index_.emplace(key, items_.size());
    items_.push_back(OverlayItem{std::move(current_), currentBounds_});
  }
  dirty_ += currentBounds_;
  current_.clear();
}

}  // namespace vx::wb
