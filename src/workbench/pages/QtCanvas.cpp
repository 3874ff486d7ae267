#include "workbench/pages/QtCanvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPolygon>
#include <QStaticText>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "model/Seams.h"
#include "workbench/Cp1252.h"
#include "workbench/pages/GenerationCache.h"

namespace vx::wb {

QTransform ZoomMapping(int extent) {
  const double f = 3000.0 / static_cast<double>(extent > 0 ? extent : 3000);
  return QTransform::fromScale(f, f);
}

QtCanvas::QtCanvas(QPaintDevice* device, const QTransform& mapping) : map_(mapping) {
  if (device) {
    limit_ = QRect(0, 0, device->width(), device->height());
    painter_.begin(device);
    if (device->devType() == QInternal::Image) {
      auto* img = static_cast<QImage*>(device);
      const QImage::Format f = img->format();
      if (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
          f == QImage::Format_ARGB32_Premultiplied)
        image_ = img;
    }
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
  }
  mappingChanged();
}

void QtCanvas::setMapping(const QTransform& mapping) {
  map_ = mapping;
  mappingChanged();
}

void QtCanvas::mappingChanged() {
  scale_ = std::sqrt(std::abs(map_.determinant()));
  if (scale_ <= 0) scale_ = 1.0;
  scaleOnly_ = map_.type() <= QTransform::TxScale;
}

bool TileMask::touches(const QRect& r) const {
  if (r.isEmpty() || cols <= 0) return false;
  const int x0 = std::max(0, r.left() / tile), x1 = std::min(cols - 1, r.right() / tile);
  const int y0 = std::max(0, r.top() / tile), y1 = std::min(rows - 1, r.bottom() / tile);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (dirty[index(x, y)]) return true;
  return false;
}

void QtCanvas::clipTo(const QRegion& region) {
  if (!painter_.isActive()) return;
  painter_.setClipRegion(region);
  limit_ &= region.boundingRect();
  clipRects_.assign(region.begin(), region.end());
}

QtCanvas::~QtCanvas() {
  if (painter_.isActive()) painter_.end();
}

QPoint QtCanvas::toDevice(int x, int y) const {
  // The sums QTransform does for a scale, without its call.
  const QPointF p = scaleOnly_ ? QPointF(map_.m11() * x + map_.dx(), map_.m22() * y + map_.dy())
                               : map_.map(QPointF(x, y));
  return QPoint(qRound(p.x()), qRound(p.y()));
}

int QtCanvas::devicePenWidth() const {
  // A pen width is a logical size and grows with the zoom; it never gets
  // thinner than one pixel.
  return std::max(1, static_cast<int>(std::lround(std::max(penWidth_, 1) * scale_)));
}

void QtCanvas::applyPenMode() {
  rasterOp_ = penMode_ != PenMode::Copy;
  switch (penMode_) {
    case PenMode::Copy: setComposition(QPainter::CompositionMode_SourceOver); break;
    case PenMode::Xor: setComposition(QPainter::RasterOp_SourceXorDestination); break;
    case PenMode::NotXor: setComposition(QPainter::RasterOp_NotSourceXorDestination); break;
  }
}

void QtCanvas::applyCopyMode() {
  rasterOp_ = false;
  setComposition(QPainter::CompositionMode_SourceOver);
}

void QtCanvas::setComposition(QPainter::CompositionMode mode) {
  // Setting the mode marks the painter's state dirty even when it is the
  // same; lines and boxes ask for it on every call.
  if (painter_.isActive() && painter_.compositionMode() != mode) painter_.setCompositionMode(mode);
}

void QtCanvas::span(int x1, int y1, int x2, int y2, const QColor& color) {
  if (x2 <= x1 || y2 <= y1 || !painter_.isActive()) return;
  const QRect r(x1, y1, x2 - x1, y2 - y1);
  if (directCopy())
    fillDirect(r, color.rgb());
  else
    painter_.fillRect(r, color);
}

bool QtCanvas::directCopy() {
  if (!image_ || rasterOp_) return false;
  if (!bits_) {
    bits_ = image_->bits();
    stride_ = image_->bytesPerLine();
  }
  return true;
}

void QtCanvas::fillRows(const QRect& r, QRgb rgb) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    std::fill_n(
        reinterpret_cast<QRgb*>(bits_ + static_cast<std::ptrdiff_t>(y) * stride_) + r.left(),
        r.width(), rgb);
}

void QtCanvas::fillDirect(const QRect& box, QRgb rgb) {
  rgb |= 0xFF000000u;
  const QRect r = box & limit_;
  if (r.isEmpty()) return;
  if (mask_) {
    // The marked tiles are the clip.
    const TileMask& m = *mask_;
    const int tx0 = r.left() / m.tile, tx1 = std::min(m.cols - 1, r.right() / m.tile);
    const int ty0 = r.top() / m.tile, ty1 = std::min(m.rows - 1, r.bottom() / m.tile);
    for (int ty = ty0; ty <= ty1; ++ty)
      for (int tx = tx0; tx <= tx1; ++tx) {
        if (!m.dirty[m.index(tx, ty)]) continue;
        fillRows(r & QRect(tx * m.tile, ty * m.tile, m.tile, m.tile), rgb);
      }
  } else if (!clipRects_.empty()) {
    for (const QRect& c : clipRects_) fillRows(r & c, rgb);
  } else {
    fillRows(r, rgb);
  }
}

void QtCanvas::noteLine(const QPoint& a, const QPoint& b, int w) {
  if (bounds_) Unite(*bounds_, LineBox(a, b, w));
  if (!pieces_) return;
  constexpr int kPiece = 24;
  const int dx = b.x() - a.x(), dy = b.y() - a.y();
  const int n = std::max(1, std::max(std::abs(dx), std::abs(dy)) / kPiece);
  QPoint from = a;
  for (int i = 1; i <= n; ++i) {
    const QPoint to(a.x() + dx * i / n, a.y() + dy * i / n);
    pieces_->push_back(LineBox(from, to, w));
    from = to;
  }
}

void QtCanvas::lineTo(int x, int y) {
  const QPoint a = toDevice(pos_.x, pos_.y);
  const QPoint b = toDevice(x, y);
  pos_ = {x, y};
  if (a == b) return;
  const int w = devicePenWidth();
  const QRect box = LineBox(a, b, w);
  noteLine(a, b, w);
  if (skip(box)) return;
  applyPenMode();
  const QColor color = ToQColor(penColor_);
  if (w > 1) {
    QPen pen(color, w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter_.setPen(pen);
    painter_.drawLine(a, b);
    applyCopyMode();
    return;
  }
  if (a.y() == b.y()) {
    if (a.x() < b.x())
      span(a.x(), a.y(), b.x(), a.y() + 1, color);
    else
      span(b.x() + 1, a.y(), a.x() + 1, a.y() + 1, color);
  } else if (a.x() == b.x()) {
    if (a.y() < b.y())
      span(a.x(), a.y(), a.x() + 1, b.y(), color);
    else
      span(a.x(), b.y() + 1, a.x() + 1, a.y() + 1, color);
  } else {
    // Bresenham from a towards b, stopping before b. The pixel of step i
    // along the major axis is known in closed form, so only the steps
    // inside the clip are visited (long wires mostly lie outside it).
    if (penMode_ == PenMode::Copy && directCopy()) {
      // Set straight into the image: a painter call per point costs a
      // hundred times as much, and a changed net may have long wires.
      const QRgb rgb = ToQRgb(penColor_);
      if (mask_) {
        setSlopedLine<true>(a, b, limit_, rgb, mask_);
      } else if (clipRects_.empty()) {
        setSlopedLine<false>(a, b, limit_, rgb, nullptr);
      } else {
        // The clip's rectangles do not overlap: each pixel is set once.
        for (const QRect& r : clipRects_)
          if (r.intersects(box)) setSlopedLine<false>(a, b, r & limit_, rgb, nullptr);
      }
      return;
    }
    QPolygon pts;
    SlopedLinePixels(a, b, limit_, pts);
    if (!pts.isEmpty()) {
      QPen pen(color, 1);
      pen.setCosmetic(true);
      painter_.setPen(pen);
      painter_.drawPoints(pts);
    }
  }
  applyCopyMode();
}

template <bool Masked>
void QtCanvas::setSlopedLine(const QPoint& a, const QPoint& b, const QRect& clip, QRgb rgb,
                             const TileMask* mask) {
  SlopedLineSteps s;
  if (!PlanSlopedLine(a, b, clip, s)) return;
  // Step by step with a pointer (most stretches of a sloped wire are a
  // pixel or two long), reading the mask only when the line enters
  // another tile.
  const std::ptrdiff_t across = 4, down = stride_;
  const std::ptrdiff_t major = s.majorStep * (s.xMajor ? across : down);
  const std::ptrdiff_t minor = s.minorStep * (s.xMajor ? down : across);
  uchar* p = s.xMajor ? bits_ + s.n * down + s.m * across : bits_ + s.m * down + s.n * across;
  const int shift = Masked ? std::countr_zero(static_cast<unsigned>(mask->tile)) : 0;
  const auto marked = [&](int mt, int nt) {
    return mask->dirty[static_cast<std::size_t>(s.xMajor ? nt * mask->cols + mt
                                                         : mt * mask->cols + nt)] != 0;
  };
  int nc = s.n;
  int mt = s.m >> shift, nt = nc >> shift;
  // Steps left before the major axis enters the next tile.
  int left = s.majorStep > 0 ? ((mt + 1) << shift) - s.m : s.m - (mt << shift) + 1;
  bool on = !Masked || marked(mt, nt);
  std::int64_t rem = s.rem;
  for (std::int64_t i = 0;;) {
    if (on) *reinterpret_cast<QRgb*>(p) = rgb;
    if (++i == s.count) break;
    p += major;
    bool moved = false;
    if (Masked && --left == 0) {
      left = mask->tile;
      mt += s.majorStep;
      moved = true;
    }
    rem += s.inc;
    if (rem >= s.den) {
      rem -= s.den;
      p += minor;
      nc += s.minorStep;
      if (Masked && (nc >> shift) != nt) {
        nt = nc >> shift;
        moved = true;
      }
    }
    if (Masked && moved) on = marked(mt, nt);
  }
}

void QtCanvas::rectangle(int x1, int y1, int x2, int y2) {
  QPoint a = toDevice(x1, y1);
  QPoint b = toDevice(x2, y2);
  const int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
  const int t = std::min(a.y(), b.y()), bo = std::max(a.y(), b.y());
  if (r <= l || bo <= t) return;
  const QRect box(QPoint(l, t), QPoint(r - 1, bo - 1));
  note(box);
  if (skip(box)) return;
  applyPenMode();
  const QColor pen = ToQColor(penColor_);
  const int w = std::min({devicePenWidth(), (r - l + 1) / 2, (bo - t + 1) / 2});
  if (brushStyle_ == BrushStyle::Solid) span(l + w, t + w, r - w, bo - w, ToQColor(brushColor_));
  // The frame lies inside the box, each pixel drawn once.
  span(l, t, r, t + w, pen);
  span(l, bo - w, r, bo, pen);
  span(l, t + w, l + w, bo - w, pen);
  span(r - w, t + w, r, bo - w, pen);
  applyCopyMode();
}

void QtCanvas::fillRect(int x1, int y1, int x2, int y2) {
  const QPoint a = toDevice(x1, y1);
  const QPoint b = toDevice(x2, y2);
  // The brush alone, always copied.
  const int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
  const int t = std::min(a.y(), b.y()), bo = std::max(a.y(), b.y());
  if (r > l && bo > t) note(QRect(QPoint(l, t), QPoint(r - 1, bo - 1)));
  applyCopyMode();
  span(l, t, r, bo, ToQColor(brushColor_));
}

void QtCanvas::ellipse(int x1, int y1, int x2, int y2) {
  const QPoint a = toDevice(x1, y1);
  const QPoint b = toDevice(x2, y2);
  const int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
  const int t = std::min(a.y(), b.y()), bo = std::max(a.y(), b.y());
  if (r <= l || bo <= t) return;
  const QRect box = QRect(QPoint(l, t), QPoint(r - 1, bo - 1)).adjusted(-1, -1, 1, 1);
  note(box);
  if (skip(box)) return;
  applyPenMode();
  const int w = devicePenWidth();
  QPen pen(ToQColor(penColor_), w);
  if (w == 1) pen.setCosmetic(true);
  painter_.setPen(pen);
  if (brushStyle_ == BrushStyle::Solid)
    painter_.setBrush(ToQColor(brushColor_));
  else
    painter_.setBrush(Qt::NoBrush);
  if (w == 1) {
    painter_.drawEllipse(QRect(l, t, r - l - 1, bo - t - 1));
  } else {
    const double half = w / 2.0;
    painter_.drawEllipse(QRectF(l + half, t + half, r - l - w, bo - t - w));
  }
  painter_.setBrush(Qt::NoBrush);
  applyCopyMode();
}

void QtCanvas::polygon(const std::vector<Point>& pts) {
  if (pts.size() < 2) return;
  QPolygon poly;
  for (const Point& p : pts) poly << toDevice(p.x, p.y);
  const int w = devicePenWidth();
  const QRect box = poly.boundingRect().adjusted(-w, -w, w, w);
  note(box);
  if (skip(box)) return;
  applyPenMode();
  QPen pen(ToQColor(penColor_), w);
  if (w == 1) pen.setCosmetic(true);
  painter_.setPen(pen);
  if (brushStyle_ == BrushStyle::Solid)
    painter_.setBrush(ToQColor(brushColor_));
  else
    painter_.setBrush(Qt::NoBrush);
  painter_.drawPolygon(poly, Qt::OddEvenFill);
  painter_.setBrush(Qt::NoBrush);
  applyCopyMode();
}

QFont QtCanvas::makeFont(const std::string& name, int height, std::uint8_t style, double factor) {
  // A face the system lacks is drawn with Qt's substitute for it.
  QFont f(FromCp1252(name));
  f.setStyleHint(QFont::SansSerif);
  f.setBold((style & kFontBold) != 0);
  f.setItalic((style & kFontItalic) != 0);
  f.setUnderline((style & kFontUnderline) != 0);
  f.setStrikeOut((style & kFontStrikeOut) != 0);
  if (height < 0) {
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(-height * factor))));
    return f;
  }
  // A positive Windows height is the whole cell (ascent and descent).
  const int cell = std::max(1, static_cast<int>(std::lround(height * factor)));
  f.setPixelSize(cell);
  const QFontMetrics fm(f);
  const int got = fm.ascent() + fm.descent();
  if (got > 0 && got != cell) f.setPixelSize(std::max(1, cell * cell / got));
  return f;
}

QtCanvas::FontCache& QtCanvas::fontEntry(double factor) {
  FontCache& c = fonts_[factor == 1.0 ? 1 : 0];
  if (c.factor != factor || c.height != fontHeight_ || c.name != fontName_ ||
      c.style != fontStyle_) {
    c.font = makeFont(fontName_, fontHeight_, fontStyle_, factor);
    c.name = fontName_;
    c.height = fontHeight_;
    c.style = fontStyle_;
    c.factor = factor;
    const QFontMetrics fm(c.font);
    c.ascent = fm.ascent();
    c.descent = fm.descent();
    // The caches' keys start with the font's number and the factor: a few
    // bytes to hash instead of the font's whole description.
    const std::uint64_t number = ExtentFontKey(fontName_, fontHeight_, false, fontStyle_);
    c.key.assign(reinterpret_cast<const char*>(&number), sizeof number);
    c.key.append(reinterpret_cast<const char*>(&factor), sizeof factor);
  }
  return c;
}

// A text as drawn in one font and colour, on a transparent picture: page
// windows blend the picture, which costs a fraction of drawing the glyphs
// again on every repaint.
struct TextPicture {
  QImage image;
  QPoint offset;  // of the picture's corner from the text's top-left corner
  // The text's box from its top-left corner, overhangs included, and its
  // advance: a drawing that finds the picture needs no layout.
  QRect box;
  int advance = 0;
  // Its rows from the first to the last inked pixel (most of a text's box
  // is empty); a blank pixel inside leaves what lies under it unchanged.
  struct Run {
    int y, x0, x1;
    int at;  // of its first pixel in `ink` and `onPaper`
  };
  std::vector<Run> runs;
  std::vector<QRgb> ink;  // the runs' pixels, premultiplied
  // The runs' pixels blended onto one paper colour, made when first needed.
  mutable std::vector<QRgb> onPaper;
  mutable QRgb paper = 0;  // 0 (no opaque colour): not made yet
  void composeOn(QRgb paper) const;
};

namespace {

// A text laid out once in a font: windows draw the same names on every
// repaint, and laying out is most of the cost of drawing a text.
struct LaidText {
  QStaticText text;
  int advance = 0;
  QRect ink;  // relative to the left end of the baseline
};

GenerationCache<LaidText>& LaidTexts() {
  static GenerationCache<LaidText> cache(20000);
  return cache;
}

const LaidText& Laid(const QFont& font, const std::string& fontKey, const std::string& text) {
  GenerationCache<LaidText>& cache = LaidTexts();
  static std::string key;
  key.assign(fontKey);
  key += text;
  if (const LaidText* t = cache.find(key)) return *t;
  const QString s = FromCp1252(text);
  const QFontMetrics fm(font);
  LaidText t;
  t.text = QStaticText(s);
  t.text.setTextFormat(Qt::PlainText);
  t.text.setPerformanceHint(QStaticText::AggressiveCaching);
  t.text.prepare(QTransform(), font);
  t.advance = fm.horizontalAdvance(s);
  t.ink = fm.boundingRect(s);
  return cache.insert(key, std::move(t));
}

// Pictures by font, colour and text.
GenerationCache<TextPicture>& Pictures() {
  static GenerationCache<TextPicture> cache(16384, 24u << 20);
  return cache;
}

const std::string& PictureKey(const std::string& fontKey, Color color, const std::string& text) {
  static std::string key;
  key.assign(fontKey);
  key.append(reinterpret_cast<const char*>(&color), sizeof color);
  key += text;
  return key;
}

// A text's box from its top-left corner, overhangs (italics, accents)
// included.
QRect TextBox(const LaidText& laid, int ascent, int descent) {
  const int height = ascent + descent;
  const int m = 2 + height / 4;
  return QRect(0, 0, laid.advance, height)
      .united(laid.ink.translated(0, ascent))
      .adjusted(-m, -2, m, 2);
}

// The picture of a laid-out text in `color`, kept under `key`.
const TextPicture& MakePicture(const QFont& font, const std::string& key, const LaidText& laid,
                               const QRect& box, Color color) {
  TextPicture p;
  p.box = box;
  p.advance = laid.advance;
  p.offset = box.topLeft();
  p.image = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
  p.image.fill(Qt::transparent);
  {
    QPainter painter(&p.image);
    painter.setFont(font);
    painter.setPen(ToQColor(color));
    painter.drawStaticText(-box.topLeft(), laid.text);
  }
  for (int y = 0; y < p.image.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(p.image.constScanLine(y));
    int x0 = 0, x1 = p.image.width() - 1;
    while (x0 <= x1 && qAlpha(row[x0]) == 0) ++x0;
    while (x1 >= x0 && qAlpha(row[x1]) == 0) --x1;
    if (x0 > x1) continue;
    p.runs.push_back({y, x0, x1, static_cast<int>(p.ink.size())});
    p.ink.insert(p.ink.end(), row + x0, row + x1 + 1);
  }
  const auto bytes = static_cast<std::size_t>(p.image.sizeInBytes()) +
                     p.ink.size() * 2 * sizeof(QRgb);
  return Pictures().insert(key, std::move(p), bytes);
}

}  // namespace

void DropTextCaches() {
  Pictures().clear();
  LaidTexts().clear();
}

void QtCanvas::setFont(const std::string& name, int height) {
  if (height == fontHeight_ && name == fontName_) return;
  fontName_ = name;
  fontHeight_ = height;
  extentKey_ = 0;
}

void QtCanvas::setFontPoints(const std::string& name, int points) {
  // Points at the screen's 96 dots per inch, as a character height.
  setFont(name, -static_cast<int>(std::lround(points * 96.0 / 72.0)));
}

std::uint64_t QtCanvas::extentKey() {
  // Every canvas measures in the font at one pixel a unit, whatever it
  // draws at.
  if (!extentKey_) extentKey_ = ExtentFontKey(fontName_, fontHeight_, false, fontStyle_);
  return extentKey_;
}

std::uint64_t ExtentFontKey(const std::string& name, int size, bool points, std::uint8_t style) {
  static std::vector<std::tuple<std::string, int, bool, std::uint8_t>> known;
  const auto font = std::make_tuple(name, size, points, style);
  const auto it = std::find(known.begin(), known.end(), font);
  if (it != known.end()) return static_cast<std::uint64_t>(it - known.begin()) + 1;
  known.push_back(font);
  return known.size();
}

namespace {

// A premultiplied pixel over an opaque one: two channels a multiply, rounded
// as the painter's own source-over.
inline QRgb Over(QRgb s, QRgb d) {
  const unsigned a = qAlpha(s);
  if (a == 255) return s;
  const unsigned k = 255 - a;
  unsigned rb = (d & 0xFF00FFu) * k;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu) + 0x800080u) >> 8) & 0xFF00FFu;
  unsigned ag = ((d >> 8) & 0xFF00FFu) * k;
  ag = (ag + ((ag >> 8) & 0xFF00FFu) + 0x800080u) & 0xFF00FF00u;
  return (s + (ag | rb)) | 0xFF000000u;
}

// Whether the n pixels from p all are v.
bool AllEqual(const QRgb* p, int n, QRgb v) {
  int i = 0;
#ifdef __SSE2__
  const __m128i vv = _mm_set1_epi32(static_cast<int>(v));
  for (; i + 4 <= n; i += 4) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(x, vv)) != 0xFFFF) return false;
  }
#endif
  for (; i < n; ++i)
    if (p[i] != v) return false;
  return true;
}

}  // namespace

void TextPicture::composeOn(QRgb colour) const {
  onPaper.resize(ink.size());
  for (std::size_t i = 0; i < ink.size(); ++i) onPaper[i] = Over(ink[i], colour);
  paper = colour;
}

void QtCanvas::blendDirect(const TextPicture& pic, const QPoint& at) {
  const QRect all = QRect(at, pic.image.size()) & limit_;
  if (all.isEmpty()) return;
  // Where the text lies on the paper (nearly everywhere) its pixels are
  // known already: the same sums, done once.
  const bool onPaper = hasPaper_;
  if (onPaper && pic.paper != paper_) pic.composeOn(paper_);
  const QRgb paper = paper_;
  // A mask whose tiles cover the whole text needs no looking at (nor does
  // the clip, which is the same tiles).
  const TileMask* m = mask_;
  const int shift = m ? std::countr_zero(static_cast<unsigned>(m->tile)) : 0;
  bool unclipped = clipRects_.empty();
  if (m) {
    bool covered = true;
    for (int ty = all.top() >> shift; covered && ty <= all.bottom() >> shift; ++ty) {
      const std::uint8_t* tiles = m->dirty.data() + static_cast<std::ptrdiff_t>(ty) * m->cols;
      for (int tx = all.left() >> shift; tx <= all.right() >> shift; ++tx)
        if (!tiles[tx]) {
          covered = false;
          break;
        }
    }
    if (covered) {
      m = nullptr;
      unclipped = true;
    }
  }
  for (const TextPicture::Run& run : pic.runs) {
    const int y = at.y() + run.y;
    if (y < all.top() || y > all.bottom()) continue;
    const int x0 = std::max(at.x() + run.x0, all.left());
    const int x1 = std::min(at.x() + run.x1, all.right());
    if (x0 > x1) continue;
    const std::ptrdiff_t origin = run.at - run.x0 - at.x();
    const QRgb* from = pic.ink.data() + origin;
    const QRgb* composed = onPaper ? pic.onPaper.data() + origin : nullptr;
    QRgb* to = reinterpret_cast<QRgb*>(bits_ + static_cast<std::ptrdiff_t>(y) * stride_);
    const auto blend = [&](int a, int b) {
      if (composed) {
        // A stretch wholly on the paper (most are) is a copy.
        if (AllEqual(to + a, b - a + 1, paper)) {
          std::copy(composed + a, composed + b + 1, to + a);
          return;
        }
        for (int x = a; x <= b; ++x) {
          const QRgb d = to[x];
          to[x] = d == paper ? composed[x] : Over(from[x], d);
        }
      } else {
        for (int x = a; x <= b; ++x) to[x] = Over(from[x], to[x]);
      }
    };
    if (m) {
      // Tile by tile: the marked ones only.
      const std::uint8_t* tiles = m->dirty.data() +
                                  static_cast<std::ptrdiff_t>(y >> shift) * m->cols;
      for (int tx = x0 >> shift; tx <= x1 >> shift; ++tx) {
        if (!tiles[tx]) continue;
        blend(std::max(x0, tx << shift), std::min(x1, ((tx + 1) << shift) - 1));
      }
      continue;
    }
    if (unclipped) {
      blend(x0, x1);
      continue;
    }
    for (int x = x0; x <= x1; ++x)
      if (inClipRects(x, y)) blend(x, x);
  }
}

bool QtCanvas::inClipRects(int x, int y) const {
  for (const QRect& r : clipRects_)
    if (r.contains(x, y)) return true;
  return false;
}

void QtCanvas::textOut(int x, int y, const std::string& text) {
  if (text.empty()) return;
  const FontCache& f = fontEntry(scale_);
  const QPoint at = toDevice(x, y);
  const int height = f.ascent + f.descent;
  // Images blend the text's picture; a printer lays the text out itself.
  if (painter_.device() && painter_.device()->devType() == QInternal::Image) {
    const std::string& key = PictureKey(f.key, fontColor_, text);
    const TextPicture* found = Pictures().find(key);
    const LaidText* laid = found ? nullptr : &Laid(f.font, f.key, text);
    const QRect box = found ? found->box : TextBox(*laid, f.ascent, f.descent);
    note(box.translated(at));
    if (skip(box.translated(at))) return;
    // Made only for a text that shows.
    const TextPicture& pic = found ? *found : MakePicture(f.font, key, *laid, box, fontColor_);
    applyCopyMode();
    if (brushStyle_ == BrushStyle::Solid)
      painter_.fillRect(QRect(at.x(), at.y(), pic.advance, height), ToQColor(brushColor_));
    // Small texts straight into the image (a painter call costs more than
    // their pixels; on the paper a pixel is one comparison); large ones
    // through the painter's vector blending.
    const std::size_t direct = hasPaper_ ? 2048 : 256;
    if (pic.ink.size() < direct && image_->format() == QImage::Format_RGB32 && directCopy())
      blendDirect(pic, at + pic.offset);
    else
      painter_.drawImage(at + pic.offset, pic.image);
    return;
  }
  const LaidText& t = Laid(f.font, f.key, text);
  const QRect box = TextBox(t, f.ascent, f.descent).translated(at);
  note(box);
  if (skip(box)) return;
  applyCopyMode();
  if (brushStyle_ == BrushStyle::Solid)
    painter_.fillRect(QRect(at.x(), at.y(), t.advance, height), ToQColor(brushColor_));
  painter_.setFont(f.font);
  painter_.setPen(ToQColor(fontColor_));
  painter_.drawText(QPoint(at.x(), at.y() + f.ascent), FromCp1252(text));
}

TextSize MeasureTextQt(const FontSpec& font, const std::string& text) {
  const QFontMetrics fm(QtCanvas::makeFont(font.name, font.height, font.style, 1.0));
  return {fm.horizontalAdvance(FromCp1252(text)), fm.ascent() + fm.descent()};
}

namespace {
class ScreenMeasure : public TextMeasure {
public:
  TextSize measureText(const FontSpec& font, const std::string& text) const override {
    return MeasureTextQt(font, text);
  }
};
}  // namespace

const TextMeasure& ScreenTextMeasure() {
  static const ScreenMeasure measure;
  return measure;
}

TextSize QtCanvas::textExtent(const std::string& text) {
  const FontCache& f = fontEntry(1.0);
  if (text.empty()) return {0, f.ascent + f.descent};
  return {Laid(f.font, f.key, text).advance, f.ascent + f.descent};
}

}  // namespace vx::wb
