// The core's Canvas over a QPainter, with the pixel rules the elements'
// drawing code is written for: a rectangle or ellipse covers its corners'
// pixels up to but not including the right and bottom edge, a line leaves out
// its end pixel, text is placed by its top-left corner, colours are
// 0x00BBGGRR, and the exclusive-or pen mode makes a second drawing erase the
// first. Logical units reach the device through `mapping` (the page window's
// zoom, a printer's scale); the mapping is applied to the coordinates before
// the pixel rules, so the rules hold in device pixels at every zoom.
#pragma once

#include <QColor>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QTransform>
#include <vector>

#include "workbench/WbKit.h"
#include "model/Canvas.h"

namespace vx {
class TextMeasure;
}

namespace vx::wb {

// Forgets the texts laid out and drawn so far (their layouts and pictures
// are kept for the page windows while any is open).
void DropTextCaches();

// The number of a font as every canvas measures it (Canvas::extentKey;
// also what the kept texts are filed under), from 1: a height in points or
// in units, and the style.
std::uint64_t ExtentFontKey(const std::string& name, int size, bool points, std::uint8_t style);

// The same colour as an opaque 32-bit pixel.
inline QRgb ToQRgb(Color c) {
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// Rectangle sums the canvas does for every drawing call, inline (Qt's own
// are library calls): `into` grown to hold `r`, and whether two non-empty
// rectangles share a pixel.
inline void Unite(QRect& into, const QRect& r) {
  if (r.isEmpty()) return;
  if (into.isEmpty()) {
    into = r;
    return;
  }
  into.setCoords(std::min(into.left(), r.left()), std::min(into.top(), r.top()),
                 std::max(into.right(), r.right()), std::max(into.bottom(), r.bottom()));
}
inline bool Meet(const QRect& a, const QRect& b) {
  return !a.isEmpty() && !b.isEmpty() && a.left() <= b.right() && b.left() <= a.right() &&
         a.top() <= b.bottom() && b.top() <= a.bottom();
}
// The box of a line from a to b, grown by w on every side.
inline QRect LineBox(const QPoint& a, const QPoint& b, int w) {
  return QRect(QPoint(std::min(a.x(), b.x()) - w, std::min(a.y(), b.y()) - w),
               QPoint(std::max(a.x(), b.x()) + w, std::max(a.y(), b.y()) + w));
}

// The page windows' isotropic mapping: window extent `extent` by `extent`
// onto a viewport of 3000 by 3000, so that 3000 is one unit per pixel.
QTransform ZoomMapping(int extent);

// The extent of a text as a QtCanvas at one pixel per unit draws it (the
// core's text measure).
TextSize MeasureTextQt(const FontSpec& font, const std::string& text);
// The core's text measure through MeasureTextQt.
const TextMeasure& ScreenTextMeasure();

// The steps of a one-pixel sloped line from `a` towards `b`, `b` left out,
// that lie inside a clip: `count` steps from (m, n) along the major axis,
// the minor coordinate stepping once `rem` reaches `den`. The pixel of step
// i is known in closed form (the minor axis steps once its half-way mark is
// reached, as the step-by-step error term decides), so only the steps
// inside the clip are visited.
struct SlopedLineSteps {
  bool xMajor = true;
  int m = 0, n = 0;  // the first step's major and minor coordinates
  int majorStep = 1, minorStep = 1;
  std::int64_t count = 0, rem = 0, inc = 0, den = 1;
};

// False when no step lies inside `clip`.
inline bool PlanSlopedLine(const QPoint& a, const QPoint& b, const QRect& clip,
                           SlopedLineSteps& s) {
  const std::int64_t ddx = std::abs(b.x() - a.x()), ddy = std::abs(b.y() - a.y());
  const bool xMajor = ddx >= ddy;
  const std::int64_t major = xMajor ? ddx : ddy, minor = xMajor ? ddy : ddx;
  if (major == 0) return false;
  const int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
  const int majorStart = xMajor ? a.x() : a.y(), minorStart = xMajor ? a.y() : a.x();
  const int majorStep = xMajor ? sx : sy, minorStep = xMajor ? sy : sx;
  const int lo = xMajor ? clip.left() : clip.top(), hi = xMajor ? clip.right() : clip.bottom();
  const int minorLo = xMajor ? clip.top() : clip.left();
  const int minorHi = xMajor ? clip.bottom() : clip.right();
  std::int64_t first = 0, last = major - 1;
  if (majorStep > 0) {
    first = std::max<std::int64_t>(first, static_cast<std::int64_t>(lo) - majorStart);
    last = std::min<std::int64_t>(last, static_cast<std::int64_t>(hi) - majorStart);
  } else {
    first = std::max<std::int64_t>(first, static_cast<std::int64_t>(majorStart) - hi);
    last = std::min<std::int64_t>(last, static_cast<std::int64_t>(majorStart) - lo);
  }
  // And whose minor coordinate lies in [minorLo, minorHi]: step i has
  // minor offset j(i) = floor((2*minor*i + major) / (2*major)), rising, so
  // every step from first to last lies inside the clip.
  {
    std::int64_t jlo, jhi;
    if (minorStep > 0) {
      jlo = static_cast<std::int64_t>(minorLo) - minorStart;
      jhi = static_cast<std::int64_t>(minorHi) - minorStart;
    } else {
      jlo = static_cast<std::int64_t>(minorStart) - minorHi;
      jhi = static_cast<std::int64_t>(minorStart) - minorLo;
    }
    if (jhi < 0 || jlo > minor) return false;
    const auto ceilDiv = [](std::int64_t p, std::int64_t q) {
      return p >= 0 ? (p + q - 1) / q : -((-p) / q);
    };
    if (minor > 0 && jlo > 0) first = std::max(first, ceilDiv(2 * major * jlo - major, 2 * minor));
    if (minor > 0 && jhi < minor)
      last = std::min(last, ceilDiv(2 * major * (jhi + 1) - major, 2 * minor) - 1);
  }
  if (first > last) return false;
  // j(first) by one division; from there j rises by at most one a step.
  s.xMajor = xMajor;
  s.majorStep = majorStep;
  s.minorStep = minorStep;
  s.den = 2 * major;
  s.inc = 2 * minor;
  const std::int64_t j = (s.inc * first + major) / s.den;
  s.rem = s.inc * first + major - j * s.den;
  s.m = majorStart + static_cast<int>(first) * majorStep;
  s.n = minorStart + static_cast<int>(j) * minorStep;
  s.count = last - first + 1;
  return true;
}

// Calls `pixel(x, y)` for those steps, in drawing order.
template <typename Pixel>
void ForSlopedLinePixels(const QPoint& a, const QPoint& b, const QRect& clip, Pixel&& pixel) {
  SlopedLineSteps s;
  if (!PlanSlopedLine(a, b, clip, s)) return;
  int m = s.m, n = s.n;
  std::int64_t rem = s.rem;
  for (std::int64_t i = 0; i < s.count; ++i) {
    if (s.xMajor)
      pixel(m, n);
    else
      pixel(n, m);
    m += s.majorStep;
    rem += s.inc;
    if (rem >= s.den) {
      rem -= s.den;
      n += s.minorStep;
    }
  }
}

inline void SlopedLinePixels(const QPoint& a, const QPoint& b, const QRect& clip, QPolygon& out) {
  ForSlopedLinePixels(a, b, clip, [&](int x, int y) { out << QPoint(x, y); });
}

// The tiles of a window that are painted again: drawing that touches none
// of them is left out before it reaches the painter.
struct TileMask {
  int tile = 16;  // a power of two
  int cols = 0;
  int rows = 0;
  std::vector<std::uint8_t> dirty;
  bool touches(const QRect& r) const;
  // The place of tile column x, row y in `dirty`.
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(cols) +
           static_cast<std::size_t>(x);
  }
};

struct TextPicture;

class QtCanvas : public Canvas {
public:
  // A null device measures only: nothing is painted, the bounds are kept.
  explicit QtCanvas(QPaintDevice* device, const QTransform& mapping = QTransform());
  ~QtCanvas() override;
  QtCanvas(const QtCanvas&) = delete;
  QtCanvas& operator=(const QtCanvas&) = delete;

  void setPenColor(Color c) override { penColor_ = c; }
  void setPenWidth(int w) override { penWidth_ = w; }
  void setPenMode(PenMode m) override { penMode_ = m; }
  void setBrushColor(Color c) override { brushColor_ = c; }
  void setBrushStyle(BrushStyle s) override { brushStyle_ = s; }
  void setFont(const std::string& name, int height) override;
  void setFontPoints(const std::string& name, int points) override;
  void setFontColor(Color c) override { fontColor_ = c; }
  void setFontStyle(std::uint8_t style) override {
    if (style == fontStyle_) return;
    fontStyle_ = style;
    extentKey_ = 0;
  }

  Color penColor() const override { return penColor_; }
  Color brushColor() const override { return brushColor_; }

  void moveTo(int x, int y) override { pos_ = {x, y}; }
  void lineTo(int x, int y) override;
  Point penPos() const override { return pos_; }
  void rectangle(int x1, int y1, int x2, int y2) override;
  void fillRect(int x1, int y1, int x2, int y2) override;
  void ellipse(int x1, int y1, int x2, int y2) override;
  void polygon(const std::vector<Point>& pts) override;
  void textOut(int x, int y, const std::string& text) override;
  TextSize textExtent(const std::string& text) override;
  std::uint64_t extentKey() override;

  // Direct access for the window's own drawing (grid, sheet background).
  QPainter& painter() { return painter_; }
  QPoint toDevice(int x, int y) const;
  const QTransform& mapping() const { return map_; }
  // The font text is drawn in at this canvas's mapping.
  QFont deviceFont() { return currentFont(scale_); }
  // Another mapping for what is drawn next (a printed page: the title block
  // in device pixels, then the drawing scaled to the sheet).
  void setMapping(const QTransform& mapping);
  // While set, every drawing adds the device pixels it may touch to *bounds
  // (clipped away or not).
  void trackBounds(QRect* bounds) { bounds_ = bounds; }
  // The same as a list of small boxes (a sloped line in short pieces), so
  // that a long wire does not stand for the whole box around it.
  void trackPieces(std::vector<QRect>* pieces) { pieces_ = pieces; }
  // Paints only within `region` from now on; drawing that lies wholly
  // outside it costs next to nothing.
  void clipTo(const QRegion& region);
  // With a mask, drawing that touches none of its marked tiles is left out,
  // and the marked tiles are taken as the clip (clipTo() the same tiles).
  void maskTo(const TileMask* mask) { mask_ = mask; }
  // The colour most texts lie on (the sheet): texts blend onto it from
  // pictures composed once.
  void setPaper(Color c) {
    paper_ = 0xFF000000u | ToQColor(c).rgb();
    hasPaper_ = true;
  }

private:
  // Device pixels per logical unit.
  double scale() const { return scale_; }
  int devicePenWidth() const;
  void applyPenMode();
  void applyCopyMode();
  void setComposition(QPainter::CompositionMode mode);
  void mappingChanged();
  // A device-space box [x1, x2) x [y1, y2) in `color`, one pixel at a time,
  // each pixel once (so exclusive-or drawing is exact).
  void span(int x1, int y1, int x2, int y2, const QColor& color);
  // Pixels may be set straight into the image (a 32-bit image, copy mode).
  bool directCopy();
  // A sloped one-pixel line's steps inside `clip` set straight into the
  // image; with a mask, only those in its marked tiles.
  template <bool Masked>
  void setSlopedLine(const QPoint& a, const QPoint& b, const QRect& clip, QRgb rgb,
                     const TileMask* mask);
  // An opaque box set straight into the image, within the clip.
  void fillDirect(const QRect& box, QRgb rgb);
  void fillRows(const QRect& r, QRgb rgb);
  // A text's picture blended straight into the image at `at`, within the
  // clip.
  void blendDirect(const TextPicture& pic, const QPoint& at);
  bool inClipRects(int x, int y) const;
  static QFont makeFont(const std::string& name, int height, std::uint8_t style, double factor);
  friend TextSize MeasureTextQt(const FontSpec& font, const std::string& text);
  struct FontCache;
  // The font for the current name and height at `factor`, kept between calls.
  const QFont& currentFont(double factor) { return fontEntry(factor).font; }
  FontCache& fontEntry(double factor);

  void note(const QRect& r) {
    if (bounds_) Unite(*bounds_, r);
    if (pieces_) pieces_->push_back(r);
  }
  void noteLine(const QPoint& a, const QPoint& b, int w);
  // Nothing to paint: no device, or the box lies outside the clip.
  bool skip(const QRect& r) const {
    return !painter_.isActive() || !Meet(limit_, r) || (mask_ && !mask_->touches(r));
  }

  // The image painted on when its pixels can be set directly (32-bit
  // opaque formats), else null.
  QImage* image_ = nullptr;
  bool rasterOp_ = false;  // an exclusive-or mode is applied
  uchar* bits_ = nullptr;
  qsizetype stride_ = 0;
  // The clip's rectangles, for the pixels set directly; empty: no clip
  // beyond limit_.
  std::vector<QRect> clipRects_;

  QPainter painter_;
  QRect* bounds_ = nullptr;
  std::vector<QRect>* pieces_ = nullptr;
  QRect limit_;  // the device, or the clip's bounding box
  const TileMask* mask_ = nullptr;
  QRgb paper_ = 0;
  bool hasPaper_ = false;
  QTransform map_;
  double scale_ = 1.0;
  bool scaleOnly_ = true;  // map_ scales and moves, nothing else

  Color penColor_ = 0x000000;
  int penWidth_ = 1;
  PenMode penMode_ = PenMode::Copy;
  Color brushColor_ = 0xFFFFFF;
  BrushStyle brushStyle_ = BrushStyle::Solid;
  Color fontColor_ = 0x000000;
  std::string fontName_ = "ARIAL";
  // Windows font height: positive = cell height, negative = character height.
  int fontHeight_ = 14;
  std::uint8_t fontStyle_ = 0;
  std::uint64_t extentKey_ = 0;  // of the current font, 0: to be found
  Point pos_;

  struct FontCache {
    std::string name;
    int height = 0;
    std::uint8_t style = 0;
    double factor = 0;
    QFont font;
    // Its metrics, and its name in the laid-out texts' cache.
    int ascent = 0;
    int descent = 0;
    std::string key;
  };
  FontCache fonts_[2];  // device size and logical size
};

}  // namespace vx::wb
