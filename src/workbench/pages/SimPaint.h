// What a page window keeps of the simulation's drawing. A tick draws on a
// SimTickCanvas: the objects' own pictures are not painted there (the window
// repaints the objects whose levels changed, from a clean sheet), only the
// value boxes are kept, each as its recorded drawing, and a box that shows
// something new marks its place for repainting.
#pragma once

#include <QRect>
#include <QRegion>
#include <QTransform>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/Canvas.h"

namespace vx {
class TBauteil;
}
#include "workbench/pages/GenerationCache.h"
#include "workbench/pages/QtCanvas.h"

namespace vx::wb {

// One recorded canvas call.
struct CanvasOp {
  enum Kind : std::uint8_t {
    PenColor,
    PenWidth,
    PenMode,
    BrushColor,
    BrushStyle,
    Font,
    FontPoints,
    FontColor,
    FontStyle,
    MoveTo,
    LineTo,
    Rectangle,
    FillRect,
    Ellipse,
    Polygon,
    TextOut,
  };
  Kind kind = MoveTo;
  int a = 0, b = 0, c = 0, d = 0;
  std::string text;
  std::vector<Point> points;
  bool operator==(const CanvasOp&) const = default;
};

// A value box as drawn: its calls (the canvas state it started from
// included) and the device pixels it covers.
struct OverlayItem {
  std::vector<CanvasOp> ops;
  QRect bounds;
  void replay(Canvas& c) const;
};

class SimTickCanvas : public Canvas {
public:
  SimTickCanvas();

  // Sets the window's mapping and scroll position for the next tick. The
  // kept boxes belong to one mapping and position: another one drops them.
  void setView(int zoom, int scrollX, int scrollY);
  bool showsView(int zoom, int scrollX, int scrollY) const {
    return zoom == zoom_ && scrollX == scrollX_ && scrollY == scrollY_;
  }
  // Drops the kept boxes.
  void clear();
  const std::vector<OverlayItem>& items() const { return items_; }
  // The device region whose boxes changed since the last call.
  QRegion takeDirty();

  void setPenColor(Color c) override;
  void setPenWidth(int w) override;
  void setPenMode(PenMode m) override;
  void setBrushColor(Color c) override;
  void setBrushStyle(BrushStyle s) override;
  void setFont(const std::string& name, int height) override;
  void setFontPoints(const std::string& name, int points) override;
  void setFontColor(Color c) override;
  void setFontStyle(std::uint8_t style) override;
  Color penColor() const override { return penColor_; }
  Color brushColor() const override { return brushColor_; }
  void moveTo(int x, int y) override;
  void lineTo(int x, int y) override;
  Point penPos() const override { return pos_; }
  void rectangle(int x1, int y1, int x2, int y2) override;
  void fillRect(int x1, int y1, int x2, int y2) override;
  void ellipse(int x1, int y1, int x2, int y2) override;
  void polygon(const std::vector<Point>& pts) override;
  void textOut(int x, int y, const std::string& text) override;
  TextSize textExtent(const std::string& text) override;
  // Every tick canvas measures a font alike (at the scale of the sheet).
  std::uint64_t extentKey() override { return currentExtents().key; }
  void beginOverlay() override;
  void endOverlay() override;
  bool keepsPictures() const override { return recording(); }

private:
  bool recording() const { return depth_ > 0; }
  void record(CanvasOp op) { current_.push_back(std::move(op)); }
  void finishItem();

  QtCanvas measure_;
  int zoom_ = 0, scrollX_ = 0, scrollY_ = 0;
  // The state the next box starts from.
  Color penColor_ = 0x000000;
  int penWidth_ = 1;
  PenMode penMode_ = PenMode::Copy;
  Color brushColor_ = 0xFFFFFF;
  BrushStyle brushStyle_ = BrushStyle::Solid;
  std::string fontName_ = "ARIAL";
  int fontSize_ = 14;
  bool fontInPoints_ = false;
  Color fontColor_ = 0x000000;
  std::uint8_t fontStyle_ = 0;
  Point pos_;

  int depth_ = 0;
  std::vector<CanvasOp> current_;
  QRect currentBounds_;
  bool currentDraws_ = false;
  std::vector<OverlayItem> items_;
  // A box is known by the place of its first drawing call.
  std::unordered_map<std::int64_t, std::size_t> index_;
  QRegion dirty_;
  // Text extents by font and text: the objects measure their names on
  // every step.
  struct FontExtents {
    std::string name;
    int size = 0;
    bool points = false;
    std::uint8_t style = 0;
    std::uint64_t key = 0;  // the font's number among all tick canvases'
    GenerationCache<TextSize> extents{kExtentGeneration};
  };
  static constexpr std::size_t kExtentGeneration = 16384;
  static constexpr std::size_t kMaxFonts = 16;
  FontExtents& currentExtents();
  // The measuring canvas follows the font only when it measures or draws.
  void syncMeasureFont();
  void fontChanged() {
    font_ = -1;
    measureFontSet_ = false;
  }
  std::vector<std::unique_ptr<FontExtents>> fonts_;
  int font_ = -1;  // the current font's entry in fonts_, -1: to be found
  bool measureFontSet_ = false;
};

}  // namespace vx::wb
