// The abstract drawing surface: elements draw on it, the workbench puts it
// over QPainter, tests record or measure with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/Values.h"

namespace vx {

enum class PenMode { Copy, Xor, NotXor };
enum class BrushStyle { Solid, Clear };

// GDI-shaped drawing surface. Coordinates are logical page units.
// lineTo leaves out the end pixel; rectangle and ellipse leave out the right
// and bottom edge; textOut places the text by its top-left corner. Texts are
// Windows-1252 bytes.
class Canvas {
public:
  virtual ~Canvas() = default;

  virtual void setPenColor(Color c) = 0;
  virtual void setPenWidth(int w) = 0;
  virtual void setPenMode(PenMode m) = 0;
  virtual void setBrushColor(Color c) = 0;
  virtual void setBrushStyle(BrushStyle s) = 0;
  // Font height in logical units (a Windows font's Height, positive).
  virtual void setFont(const std::string& name, int height) = 0;
  // Font size in points (a Windows font's Size).
  virtual void setFontPoints(const std::string& name, int points) = 0;
  virtual void setFontColor(Color c) = 0;
  // Style bits of the font set next (and of the current one); 0 by default.
  virtual void setFontStyle(std::uint8_t style) {}

  virtual Color penColor() const = 0;
  virtual Color brushColor() const = 0;

  virtual void moveTo(int x, int y) = 0;
  virtual void lineTo(int x, int y) = 0;
  virtual Point penPos() const = 0;
  virtual void rectangle(int x1, int y1, int x2, int y2) = 0;
  virtual void fillRect(int x1, int y1, int x2, int y2) = 0;
  virtual void ellipse(int x1, int y1, int x2, int y2) = 0;
  virtual void polygon(const std::vector<Point>& pts) = 0;
  virtual void textOut(int x, int y, const std::string& text) = 0;
  virtual TextSize textExtent(const std::string& text) = 0;
  // Names the measuring of the current font: any canvas answering the same
  // nonzero key gives every text the same extent, so a caller may keep the
  // extents it measured under that key. 0: no such promise.
  virtual std::uint64_t extentKey() { return 0; }

  // Brackets drawing that belongs to no object's own picture (a simulation
  // value box): a window that repaints from the objects keeps it apart.
  virtual void beginOverlay() {}
  virtual void endOverlay() {}
  // False where only the overlays are kept: a picture without one need not
  // be drawn there.
  virtual bool keepsPictures() const { return true; }
};

}  // namespace vx
