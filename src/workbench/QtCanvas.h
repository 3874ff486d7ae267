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
#include <cstdint>
#include <QFont>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QTransform>
#include <vector>

#include "model/Seams.h"

namespace vx::wb {

QColor ToQColor(Color c);
Color FromQColor(const QColor& c);

// The page windows' isotropic mapping: window extent `extent` by `extent`
// onto a viewport of 3000 by 3000, so that 3000 is one unit per pixel.
QTransform ZoomMapping(int extent);

// The extent of a text as a QtCanvas at one pixel per unit draws it (the
// core's text-measure hook).
TextSize MeasureTextQt(const FontSpec& font, const std::string& text);

// The pixels of a one-pixel sloped line from `a` towards `b`, `b` left out,
// that lie inside `clip`, in drawing order.
void SlopedLinePixels(const QPoint& a, const QPoint& b, const QRect& clip, QPolygon& out);

// The tiles of a window that are painted again: drawing that touches none
// of them is left out before it reaches the painter.
struct TileMask {
  int tile = 16;
  int cols = 0;
  int rows = 0;
  std::vector<std::uint8_t> dirty;
  bool touches(const QRect& r) const;
};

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
  void setFontStyle(std::uint8_t style) override { fontStyle_ = style; }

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

  // Direct access for the window's own drawing (grid, sheet background).
  QPainter& painter() { return painter_; }
  QPoint toDevice(int x, int y) const;
  const QTransform& mapping() const { return map_; }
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
  void maskTo(const TileMask* mask) { mask_ = mask; }

private:
  // Device pixels per logical unit.
  double scale() const { return scale_; }
  int devicePenWidth() const;
  void applyPenMode();
  void applyCopyMode();
  // A device-space box [x1, x2) x [y1, y2) in `color`, one pixel at a time,
  // each pixel once (so exclusive-or drawing is exact).
  void span(int x1, int y1, int x2, int y2, const QColor& color);
  static QFont makeFont(const std::string& name, int height, std::uint8_t style, double factor);
  friend TextSize MeasureTextQt(const FontSpec& font, const std::string& text);
  struct FontCache;
  // The font for the current name and height at `factor`, kept between calls.
  const QFont& currentFont(double factor) { return fontEntry(factor).font; }
  FontCache& fontEntry(double factor);

  void note(const QRect& r) {
    if (bounds_) *bounds_ |= r;
    if (pieces_) pieces_->push_back(r);
  }
  void noteLine(const QPoint& a, const QPoint& b, int w);
  // Nothing to paint: no device, or the box lies outside the clip.
  bool skip(const QRect& r) const {
    return !painter_.isActive() || !limit_.intersects(r) || (mask_ && !mask_->touches(r));
  }

  QPainter painter_;
  QRect* bounds_ = nullptr;
  std::vector<QRect>* pieces_ = nullptr;
  QRect limit_;  // the device, or the clip's bounding box
  const TileMask* mask_ = nullptr;
  QTransform map_;
  double scale_ = 1.0;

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
