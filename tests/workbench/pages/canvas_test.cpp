// The Qt canvas keeps the pixel rules the elements' drawing is written for.
#include <QImage>
#include <QStaticText>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "workbench/Cp1252.h"
#include "workbench/pages/QtCanvas.h"

using namespace vx;
using namespace vx::wb;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

QImage Blank(int w = 64, int h = 48) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

// Pixel colour as 0x00BBGGRR, the canvas's colour form.
Color At(const QImage& img, int x, int y) { return FromQColor(QColor(img.pixel(x, y))); }

// The set pixels (not white) of a row or column segment as a string of
// '#' and '.', for readable comparisons.
QString Row(const QImage& img, int y, int x0, int x1) {
  QString s;
  for (int x = x0; x <= x1; ++x) s += img.pixel(x, y) == kWhite ? '.' : '#';
  return s;
}
QString Column(const QImage& img, int x, int y0, int y1) {
  QString s;
  for (int y = y0; y <= y1; ++y) s += img.pixel(x, y) == kWhite ? '.' : '#';
  return s;
}

// Bresenham step by step from a towards b, b left out: what the closed form
// in the canvas must give, pixel for pixel.
// A mask of 8-pixel tiles, `cols` by `rows`, with the tiles `marked` (row
// by row from 0) marked; `tiles` gets their pixels.
TileMask MaskOf(int cols, int rows, const std::vector<int>& marked, QRegion& tiles) {
  TileMask mask;
  mask.tile = 8;
  mask.cols = cols;
  mask.rows = rows;
  mask.dirty.assign(static_cast<std::size_t>(cols * rows), 0);
  for (const int t : marked) {
    mask.dirty[static_cast<std::size_t>(t)] = 1;
    tiles += QRect((t % cols) * 8, (t / cols) * 8, 8, 8);
  }
  return mask;
}

QPolygon SteppedLine(QPoint a, const QPoint& b, const QRect& clip) {
  QPolygon pts;
  int x0 = a.x(), y0 = a.y();
  const int dx = std::abs(b.x() - x0), sx = x0 < b.x() ? 1 : -1;
  const int dy = -std::abs(b.y() - y0), sy = y0 < b.y() ? 1 : -1;
  int err = dx + dy;
  while (!(x0 == b.x() && y0 == b.y())) {
    if (clip.contains(x0, y0)) pts << QPoint(x0, y0);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  return pts;
}

bool AnyInk(const QImage& img, const QRect& r) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (img.pixel(x, y) != kWhite) return true;
  return false;
}

}  // namespace

class CanvasTest : public QObject {
  Q_OBJECT
private slots:
  void colourValuesAreBgr();
  void rectangleLeavesOutRightAndBottomEdge();
  void clearBrushLeavesTheInside();
  void lineLeavesOutItsEndPixel_data();
  void lineLeavesOutItsEndPixel();
  void slopedLinesMatchTheStepByStepForm();
  void slopedLinesKeepToAClipRegion();
  void penPositionFollowsMoveAndLine();
  void fillRectUsesTheBrushOnly();
  void xorPenErasesOnTheSecondDrawing();
  void notXorPen();
  void zoomMapsBeforeThePixelRules();
  void penWidthGrowsWithTheZoom();
  void ellipseStaysInsideItsBox();
  void textIsPlacedByItsTopLeftCorner();
  void textExtentIsInLogicalUnits();
  void textOnAnImageLooksAsDrawnGlyphs();
  void textKeepsToMarkedTiles();
  void textOnPaperEqualsTheBlend();
  void windows1252RoundTrip();
};

void CanvasTest::colourValuesAreBgr() {
  QCOMPARE(ToQColor(0x0000FF), QColor(255, 0, 0));
  QCOMPARE(ToQColor(0x00FF00), QColor(0, 255, 0));
  QCOMPARE(ToQColor(0xFF0000), QColor(0, 0, 255));
  QCOMPARE(FromQColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
  QImage img = Blank();
  {
    QtCanvas c(&img);
    c.setPenColor(0x0000FF);
    c.moveTo(0, 0);
    c.lineTo(5, 0);
  }
  QCOMPARE(QColor(img.pixel(0, 0)), QColor(255, 0, 0));
}

void CanvasTest::slopedLinesMatchTheStepByStepForm() {
  // Every direction and slope up to 40 pixels, unclipped and clipped.
  const QRect all(-1000, -1000, 2000, 2000);
  const QRect window(3, -7, 11, 9);
  for (int dx = -40; dx <= 40; ++dx)
    for (int dy = -40; dy <= 40; ++dy) {
      if (dx == 0 || dy == 0) continue;
      const QPoint a(2, -3), b(2 + dx, -3 + dy);
      for (const QRect& clip : {all, window}) {
        QPolygon got;
        SlopedLinePixels(a, b, clip, got);
        if (got != SteppedLine(a, b, clip))
          QFAIL(qPrintable(QString("line by %1,%2 in %3x%4")
                               .arg(dx)
                               .arg(dy)
                               .arg(clip.width())
                               .arg(clip.height())));
      }
    }
  // Wires across a whole sheet at a high zoom, seen through a small window.
  const QRect view(400, 300, 800, 600);
  for (const auto& [a, b] : {std::pair{QPoint(-9000, 17), QPoint(12001, 1000)},
                             std::pair{QPoint(700, -20000), QPoint(650, 30000)},
                             std::pair{QPoint(30000, 29800), QPoint(-29999, -30500)}}) {
    QPolygon got;
    SlopedLinePixels(a, b, view, got);
    QCOMPARE(got, SteppedLine(a, b, view));
    QVERIFY(!got.isEmpty());
  }
}

void CanvasTest::slopedLinesKeepToAClipRegion() {
  // Set straight into a 32-bit image, or through the painter into another
  // format: the same pixels, none outside the region.
  const QRegion region = QRegion(5, 4, 20, 9) + QRegion(30, 10, 7, 30) + QRegion(12, 30, 9, 9);
  const std::vector<std::pair<QPoint, QPoint>> lines = {
      {{0, 0}, {63, 47}},
      {{63, 2}, {1, 40}},
      {{33, 0}, {20, 47}},
      {{2, 45}, {60, 30}},
      // Long stretches across several tiles, both ways.
      {{0, 3}, {63, 9}},
      {{62, 20}, {-5, 16}},
      {{40, 0}, {44, 47}},
      {{9, 47}, {6, -2}}};
  QImage expected = Blank();
  for (const auto& [a, b] : lines)
    for (const QPoint& p : SteppedLine(a, b, expected.rect()))
      if (region.contains(p)) expected.setPixel(p, qRgb(255, 0, 0));
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
    QImage img = Blank().convertToFormat(format);
    {
      QtCanvas c(&img);
      c.clipTo(region);
      c.setPenColor(0x0000FF);
      for (const auto& [a, b] : lines) {
        c.moveTo(a.x(), a.y());
        c.lineTo(b.x(), b.y());
      }
    }
    QCOMPARE(img.convertToFormat(QImage::Format_RGB32), expected);
  }
  {
    // Without a clip: every pixel of every line, ends leaving the image.
    QImage want = Blank();
    for (const auto& [a, b] : lines)
      for (const QPoint& p : SteppedLine(a, b, want.rect())) want.setPixel(p, qRgb(255, 0, 0));
    QImage img = Blank();
    {
      QtCanvas c(&img);
      c.setPenColor(0x0000FF);
      for (const auto& [a, b] : lines) {
        c.moveTo(a.x(), a.y());
        c.lineTo(b.x(), b.y());
      }
    }
    QCOMPARE(img, want);
  }
  // Marked tiles as the clip (a window's repaint after a tick): lines and
  // boxes only within them.
  QRegion tiles;
  const TileMask mask = MaskOf(8, 6, {0, 9, 10, 11, 20, 27, 28, 36, 45, 47}, tiles);
  QImage want = Blank();
  for (const auto& [a, b] : lines)
    for (const QPoint& p : SteppedLine(a, b, want.rect()))
      if (tiles.contains(p)) want.setPixel(p, qRgb(255, 0, 0));
  for (const QRect& r : tiles) {
    const QRect box = r & QRect(3, 5, 50, 30);
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) want.setPixel(x, y, qRgb(0, 0, 255));
  }
  QImage img = Blank();
  {
    QtCanvas c(&img);
    c.clipTo(tiles);
    c.maskTo(&mask);
    c.setPenColor(0x0000FF);
    for (const auto& [a, b] : lines) {
      c.moveTo(a.x(), a.y());
      c.lineTo(b.x(), b.y());
    }
    c.setBrushColor(0xFF0000);
    c.fillRect(3, 5, 53, 35);
  }
  QCOMPARE(img, want);
}

void CanvasTest::rectangleLeavesOutRightAndBottomEdge() {
  QImage img = Blank();
  {
    QtCanvas c(&img);
    c.setPenColor(0x0000FF);
    c.setBrushColor(0xFF0000);
    c.rectangle(10, 10, 20, 15);
  }
  QCOMPARE(Row(img, 10, 9, 21), QString(".##########.."));
  QCOMPARE(Column(img, 10, 9, 16), QString(".#####.."));
  QCOMPARE(At(img, 19, 14), 0x0000FFu);  // frame's last pixel
  QCOMPARE(At(img, 20, 14), 0xFFFFFFu);  // right edge left out
  QCOMPARE(At(img, 19, 15), 0xFFFFFFu);  // bottom edge left out
  QCOMPARE(At(img, 15, 12), 0xFF0000u);  // brush inside
  QCOMPARE(At(img, 11, 11), 0xFF0000u);
  // Corners given the other way round cover the same pixels.
  QImage swapped = Blank();
  {
    QtCanvas c(&swapped);
    c.setPenColor(0x0000FF);
    c.setBrushColor(0xFF0000);
    c.rectangle(20, 15, 10, 10);
  }
  QCOMPARE(swapped, img);
}

void CanvasTest::clearBrushLeavesTheInside() {
  QImage img = Blank();
  img.setPixel(15, 12, qRgb(1, 2, 3));
  {
    QtCanvas c(&img);
    c.setPenColor(0x000000);
    c.setBrushStyle(BrushStyle::Clear);
    c.rectangle(10, 10, 20, 15);
  }
  QCOMPARE(QColor(img.pixel(15, 12)), QColor(1, 2, 3));
  QCOMPARE(QColor(img.pixel(11, 11)), QColor(Qt::white));
  QCOMPARE(QColor(img.pixel(10, 12)), QColor(Qt::black));
}

void CanvasTest::lineLeavesOutItsEndPixel_data() {
  QTest::addColumn<QPoint>("from");
  QTest::addColumn<QPoint>("to");
  QTest::addColumn<int>("pixels");
  QTest::newRow("right") << QPoint(2, 5) << QPoint(12, 5) << 10;
  QTest::newRow("left") << QPoint(12, 5) << QPoint(2, 5) << 10;
  QTest::newRow("down") << QPoint(5, 2) << QPoint(5, 12) << 10;
  QTest::newRow("up") << QPoint(5, 12) << QPoint(5, 2) << 10;
  QTest::newRow("diagonal") << QPoint(2, 2) << QPoint(12, 12) << 10;
  QTest::newRow("steep") << QPoint(2, 2) << QPoint(6, 14) << 12;
  QTest::newRow("single") << QPoint(3, 3) << QPoint(4, 3) << 1;
  QTest::newRow("nothing") << QPoint(3, 3) << QPoint(3, 3) << 0;
}

void CanvasTest::lineLeavesOutItsEndPixel() {
  QFETCH(QPoint, from);
  QFETCH(QPoint, to);
  QFETCH(int, pixels);
  QImage img = Blank();
  {
    QtCanvas c(&img);
    c.setPenColor(0x000000);
    c.moveTo(from.x(), from.y());
    c.lineTo(to.x(), to.y());
  }
  int count = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) count += img.pixel(x, y) != kWhite;
  QCOMPARE(count, pixels);
  QCOMPARE(img.pixel(to), kWhite);
  if (pixels > 0) QVERIFY(img.pixel(from) != kWhite);
}

void CanvasTest::penPositionFollowsMoveAndLine() {
  QImage img = Blank();
  QtCanvas c(&img);
  c.moveTo(3, 4);
  QCOMPARE(c.penPos(), (Point{3, 4}));
  c.lineTo(9, 4);
  QCOMPARE(c.penPos(), (Point{9, 4}));
  // A polyline: each segment leaves out its end, which the next one starts on.
  c.lineTo(9, 10);
  c.painter().end();
  QCOMPARE(Row(img, 4, 2, 10), QString(".#######."));
  QCOMPARE(Column(img, 9, 3, 11), QString(".######.."));
}

void CanvasTest::fillRectUsesTheBrushOnly() {
  QImage img = Blank();
  {
    QtCanvas c(&img);
    c.setPenColor(0x0000FF);
    c.setBrushColor(0x00FF00);
    c.setPenMode(PenMode::Xor);  // does not apply to filling
    c.fillRect(4, 4, 8, 6);
  }
  QCOMPARE(Row(img, 4, 3, 9), QString(".####.."));
  QCOMPARE(Column(img, 4, 3, 7), QString(".##.."));
  QCOMPARE(At(img, 7, 5), 0x00FF00u);
}

void CanvasTest::xorPenErasesOnTheSecondDrawing() {
  QImage img = Blank();
  img.fill(QColor(0x20, 0x40, 0x60));
  const QImage before = img.copy();
  {
    QtCanvas c(&img);
    c.setPenMode(PenMode::Xor);
    c.setPenColor(0xFFFF00);
    c.setBrushStyle(BrushStyle::Clear);
    c.rectangle(5, 5, 30, 20);
    c.moveTo(0, 40);
    c.lineTo(40, 25);
  }
  // Pen 0xFFFF00 is cyan; xor with (0x20, 0x40, 0x60).
  QCOMPARE(QColor(img.pixel(5, 5)), QColor(0x20, 0xBF, 0x9F));
  QCOMPARE(QColor(img.pixel(10, 10)), QColor(0x20, 0x40, 0x60));
  QCOMPARE(qAlpha(img.pixel(5, 5)), 255);
  {
    QtCanvas c(&img);
    c.setPenMode(PenMode::Xor);
    c.setPenColor(0xFFFF00);
    c.setBrushStyle(BrushStyle::Clear);
    c.rectangle(5, 5, 30, 20);
    c.moveTo(0, 40);
    c.lineTo(40, 25);
  }
  QCOMPARE(img, before);
}

void CanvasTest::notXorPen() {
  QImage img = Blank();
  {
    QtCanvas c(&img);
    c.setPenMode(PenMode::NotXor);
    c.setPenColor(0x000000);
    c.moveTo(0, 0);
    c.lineTo(3, 0);
  }
  // not (black xor white) = black; red on black gives cyan.
  QCOMPARE(QColor(img.pixel(0, 0)), QColor(Qt::black));
  img.fill(Qt::black);
  {
    QtCanvas c(&img);
    c.setPenMode(PenMode::NotXor);
    c.setPenColor(0x0000FF);
    c.moveTo(0, 0);
    c.lineTo(3, 0);
  }
  QCOMPARE(QColor(img.pixel(0, 0)), QColor(0, 255, 255));
}

void CanvasTest::zoomMapsBeforeThePixelRules() {
  // Half size (extent 6000): a 100-unit box is 50 pixels.
  QImage img = Blank(120, 120);
  {
    QtCanvas c(&img, ZoomMapping(6000));
    c.setPenColor(0x000000);
    c.setBrushStyle(BrushStyle::Clear);
    c.rectangle(0, 0, 100, 100);
  }
  QVERIFY(img.pixel(49, 0) != kWhite);
  QCOMPARE(img.pixel(50, 0), kWhite);
  QVERIFY(img.pixel(0, 49) != kWhite);
  QCOMPARE(img.pixel(0, 50), kWhite);
  // Double size (extent 1500): a 10-unit line is 20 pixels.
  QImage big = Blank(120, 120);
  {
    QtCanvas c(&big, ZoomMapping(1500));
    c.setPenColor(0x000000);
    c.moveTo(5, 10);
    c.lineTo(15, 10);
  }
  QVERIFY(big.pixel(10, 20) != kWhite);
  QVERIFY(big.pixel(29, 20) != kWhite);
  QCOMPARE(big.pixel(30, 20), kWhite);
  QCOMPARE(big.pixel(9, 20), kWhite);
  QCOMPARE(ZoomMapping(3000), QTransform());
}

void CanvasTest::penWidthGrowsWithTheZoom() {
  QImage img = Blank(120, 120);
  {
    QtCanvas c(&img, ZoomMapping(750));  // four pixels a unit
    c.setPenColor(0x000000);
    c.setBrushStyle(BrushStyle::Clear);
    c.rectangle(2, 2, 20, 20);
  }
  QCOMPARE(Row(img, 20, 7, 13), QString(".####.."));
  QImage small = Blank(120, 120);
  {
    QtCanvas c(&small, ZoomMapping(12000));  // a quarter: never thinner than a pixel
    c.setPenColor(0x000000);
    c.moveTo(0, 40);
    c.lineTo(200, 40);
  }
  QCOMPARE(Column(small, 20, 9, 11), QString(".#."));
}

void CanvasTest::ellipseStaysInsideItsBox() {
  QImage img = Blank();
  {
    QtCanvas c(&img);
    c.setPenColor(0x000000);
    c.setBrushColor(0x0000FF);
    c.ellipse(10, 10, 30, 30);
  }
  QVERIFY(!AnyInk(img, QRect(30, 0, 34, 48)));
  QVERIFY(!AnyInk(img, QRect(0, 30, 64, 18)));
  QVERIFY(AnyInk(img, QRect(29, 10, 1, 20)));
  QCOMPARE(At(img, 20, 20), 0x0000FFu);
}

void CanvasTest::textOnAnImageLooksAsDrawnGlyphs() {
  // Images blend a kept picture of the text: within a step of rounding of
  // what the painter draws glyph by glyph, over a coloured background too,
  // in a second colour, bold and zoomed.
  struct Case {
    Color color;
    std::uint8_t style;
    int zoom;
    bool clipped;
  };
  const QRegion clip = QRegion(0, 0, 200, 17) + QRegion(30, 17, 9, 40);
  for (const Case& k : {Case{0x000000, 0, 3000, false}, Case{0x0000FF, 1, 3000, false},
                        Case{0x808000, 0, 1500, false}, Case{0x000000, 0, 1500, true}}) {
    QImage img = Blank(200, 60);
    img.fill(QColor(200, 230, 210));
    QImage glyphs = img;
    const int x = 20, y = 10;
    QPoint at;
    {
      QtCanvas c(&img, ZoomMapping(k.zoom));
      if (k.clipped) c.clipTo(clip);
      c.setFont("ARIAL", 14);
      c.setFontStyle(k.style);
      c.setFontColor(k.color);
      c.setBrushStyle(BrushStyle::Clear);
      c.textOut(x, y, "Hg_Q3");
      at = c.toDevice(x, y);
    }
    {
      QtCanvas probe(nullptr, ZoomMapping(k.zoom));
      probe.setFont("ARIAL", 14);
      probe.setFontStyle(k.style);
      QPainter p(&glyphs);
      if (k.clipped) p.setClipRegion(clip);
      QFont f = probe.deviceFont();
      p.setFont(f);
      p.setPen(ToQColor(k.color));
      QStaticText t(QStringLiteral("Hg_Q3"));
      t.prepare(QTransform(), f);
      p.drawStaticText(at, t);
    }
    int worst = 0;
    for (int yy = 0; yy < img.height(); ++yy)
      for (int xx = 0; xx < img.width(); ++xx) {
        const QRgb a = img.pixel(xx, yy), b = glyphs.pixel(xx, yy);
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
      }
    QVERIFY2(worst <= 2, qPrintable(QString("differs by %1").arg(worst)));
    QVERIFY(img != Blank(200, 60));
  }
}

void CanvasTest::textOnPaperEqualsTheBlend() {
  // Texts blended from their picture composed on the paper colour give the
  // same bytes as the blend pixel by pixel, also where the text crosses
  // something else (a box, a line) and when the paper colour changes.
  for (const Color paper : {Color{0xFFFFFF}, Color{0x203040}, Color{0xFFFFFF}}) {
    const auto draw = [&](bool withPaper) {
      QImage img = Blank(200, 60);
      img.fill(ToQColor(paper));
      QtCanvas c(&img, ZoomMapping(3000));
      if (withPaper) c.setPaper(paper);
      c.setBrushStyle(BrushStyle::Solid);
      c.setBrushColor(0x00FFFF);
      c.setPenColor(0x0000FF);
      c.rectangle(25, 8, 40, 30);
      c.moveTo(0, 18);
      c.lineTo(150, 22);
      c.setFont("ARIAL", 14);
      c.setBrushStyle(BrushStyle::Clear);
      for (const Color ink : {Color{0x000000}, Color{0x00C000}}) {
        c.setFontColor(ink);
        c.textOut(20, 10, "Wg_Q3");
        c.textOut(36, 12, "S1.2");
      }
      return img;
    };
    const QImage plain = draw(false);
    QCOMPARE(draw(true), plain);
    QVERIFY(plain != Blank(200, 60));
    // Laid out and drawn anew once the kept ones are dropped: the same.
    DropTextCaches();
    QCOMPARE(draw(true), plain);
  }
}

void CanvasTest::textKeepsToMarkedTiles() {
  // A repaint under marked tiles: the text's pixels in those tiles, the
  // background elsewhere (drawn twice, an edge would turn bold).
  for (const bool large : {false, true}) {
    const std::string text = large ? "A long name of a net, large" : "N12";
    QImage whole = Blank(240, 48);
    {
      QtCanvas c(&whole);
      c.setFont("ARIAL", large ? 24 : 14);
      c.setBrushStyle(BrushStyle::Clear);
      c.textOut(3, 5, text);
    }
    std::vector<int> every3rd;
    for (int t = 0; t < 180; t += 3) every3rd.push_back(t);
    QRegion tiles;
    const TileMask mask = MaskOf(30, 6, every3rd, tiles);
    QImage img = Blank(240, 48);
    {
      QtCanvas c(&img);
      c.clipTo(tiles);
      c.maskTo(&mask);
      c.setFont("ARIAL", large ? 24 : 14);
      c.setBrushStyle(BrushStyle::Clear);
      c.textOut(3, 5, text);
    }
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 240; ++x) {
        const QRgb want = tiles.contains(QPoint(x, y)) ? whole.pixel(x, y) : Blank().pixel(0, 0);
        if (img.pixel(x, y) != want) QFAIL(qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
      }
    QVERIFY(whole != Blank(240, 48));
  }
}

void CanvasTest::textIsPlacedByItsTopLeftCorner() {
  QImage img = Blank(200, 60);
  TextSize size;
  {
    QtCanvas c(&img);
    c.setFont("ARIAL", 14);
    c.setFontColor(0x000000);
    c.setBrushColor(0x00FFFF);  // yellow text background
    size = c.textExtent("Hg");
    c.textOut(20, 10, "Hg");
  }
  QCOMPARE(At(img, 20, 10), 0x00FFFFu);
  QCOMPARE(At(img, 20 + size.cx - 1, 10 + size.cy - 1), 0x00FFFFu);
  QVERIFY(!AnyInk(img, QRect(0, 0, 200, 10)));
  QVERIFY(!AnyInk(img, QRect(0, 0, 20, 60)));
  QVERIFY(!AnyInk(img, QRect(0, 10 + size.cy + 1, 200, 60 - size.cy - 11)));
  // Dark glyph pixels inside the box.
  bool dark = false;
  for (int y = 10; y < 10 + size.cy; ++y)
    for (int x = 20; x < 20 + size.cx; ++x) dark |= qGray(img.pixel(x, y)) < 80;
  QVERIFY(dark);

  // A transparent brush leaves the background.
  QImage clear = Blank(200, 60);
  {
    QtCanvas c(&clear);
    c.setFont("ARIAL", 14);
    c.setBrushStyle(BrushStyle::Clear);
    c.setBrushColor(0x00FFFF);
    c.textOut(20, 10, "Hg");
  }
  QCOMPARE(clear.pixel(20, 10), kWhite);
}

void CanvasTest::textExtentIsInLogicalUnits() {
  QImage img = Blank(400, 100);
  QtCanvas plain(&img);
  plain.setFont("ARIAL", 14);
  const TextSize a = plain.textExtent("LG12");
  QVERIFY(qAbs(a.cy - 14) <= 1);
  QVERIFY(a.cx > 10 && a.cx < 60);
  QCOMPARE(plain.textExtent("").cx, 0);
  plain.painter().end();
  QtCanvas zoomed(&img, ZoomMapping(1500));
  zoomed.setFont("ARIAL", 14);
  const TextSize b = zoomed.textExtent("LG12");
  QCOMPARE(b.cx, a.cx);
  QCOMPARE(b.cy, a.cy);
  zoomed.setFontPoints("MS Sans Serif", 10);
  QVERIFY(zoomed.textExtent("A").cy >= 13);
}

void CanvasTest::windows1252RoundTrip() {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  QCOMPARE(ToCp1252(FromCp1252(all)), all);
  QCOMPARE(FromCp1252("Schl\xFC"
                      "ssel"),
           QStringLiteral(u"Schl\u00FCssel"));
  QCOMPARE(FromCp1252("\x80\x9F"), QStringLiteral(u"\u20AC\u0178"));
  QCOMPARE(ToCp1252(QStringLiteral(u"Anschlu\u00DF \u20AC")), std::string("Anschlu\xDF \x80"));
  QCOMPARE(ToCp1252(QStringLiteral(u"\u4E2D")), std::string("?"));
}

QTEST_MAIN(CanvasTest)
#include "canvas_test.moc"
