/*
 * Draws the fixed-colour parts of the 3D look onto a Canvas: ellipses, boxes, value label boxes,
 * shadowed text and wire segments. Each function sets the pen, brush or font colour it needs and
 * leaves that state for the caller; only the ellipse puts its pen width back to 1. DrawShadowText
 * uses whatever font is already selected, and DrawWireLine starts at the canvas's current pen
 * position.
 */
#include "model/DrawKit.h"

#include <cstdlib>

#include "model/Colors.h"
#include "model/Workspace.h"

namespace vx {

void Draw3DEllipse(Canvas& c, int x1, int y1, int x2, int y2, bool active) {
  c.setPenMode(PenMode::Copy);
  c.setPenColor(kGrey);
  c.setPenWidth(2);
  c.setBrushStyle(BrushStyle::Solid);
  c.setBrushColor(active ? kMaroon : kSilver);
  c.ellipse(x1, y1, x2, y2);
  c.setPenWidth(1);
}

void Draw3DBox(Canvas& c, int x1, int y1, int x2, int y2, bool active) {
  c.setPenMode(PenMode::Copy);
  c.setPenColor(kWhite);
  c.setBrushStyle(BrushStyle::Solid);
  c.setBrushColor(active ? kMaroon : kSilver);
  c.rectangle(x1, y1, x2, y2);
  // Two nested white outlines are drawn, then grey lines one and two units in from x2 and y2 shade
  // the right and bottom sides.
  c.rectangle(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  c.setPenColor(kGrey);
  c.moveTo(x2 - 1, y2 - 1);
  c.lineTo(x2 - 1, y1);
  c.moveTo(x2 - 1, y2 - 1);
  c.lineTo(x1, y2 - 1);
  c.moveTo(x2 - 2, y2 - 2);
  c.lineTo(x2 - 2, y1 + 1);
  c.moveTo(x2 - 2, y2 - 2);
  c.lineTo(x1 + 1, y2 - 2);
}

void DrawLabelBox(Canvas& c, const Workspace& ws, int x, int y, const std::string& text) {
  c.beginOverlay();
  c.setFontPoints(ws.display.DrawFontName, 10);
  c.setFontColor(kYellow);
  // A fixed box width, whatever the value's length.
  const int w = c.textExtent("AAAAA").cx;
  // The height follows the text. The box is two units taller than the text, and the text starts
  // five units in.
  const int h = c.textExtent(text).cy;
  c.setBrushStyle(BrushStyle::Solid);
  c.setBrushColor(kBlue);
  c.setPenMode(PenMode::Copy);
  c.setPenColor(kGrey);
  c.rectangle(x, y, x + w, y + h + 2);
  c.setPenColor(kWhite);
  c.moveTo(x + w - 1, y + h + 1);
  c.lineTo(x + w - 1, y);
  c.moveTo(x + w - 1, y + h + 1);
  c.lineTo(x, y + h + 1);
  // A clear brush keeps textOut from filling the text background over the blue box.
  c.setBrushStyle(BrushStyle::Clear);
  c.textOut(x + 5, y + 1, text);
  c.endOverlay();
}

void DrawShadowText(Canvas& c, int x, int y, const std::string& text, bool active) {
  c.setBrushStyle(BrushStyle::Clear);
  c.setFontColor(kGrey);
  // The grey copy is drawn first, one unit down and to the right, so the coloured text drawn
  // second lies on top of it.
  c.textOut(x + 1, y + 1, text);
  c.setFontColor(active ? kMaroon : kBlack);
  c.textOut(x, y, text);
}

void DrawWireLine(Canvas& c, const Workspace& ws, int x, int y, bool level) {
  const Point p = c.penPos();
  const bool sim = ws.sim.SimulationRunning;
  c.setPenColor(sim ? (level ? ws.display.SimColorHigh : ws.display.SimColorLow)
                    : (level ? kRed : kSilver));
  c.lineTo(x, y);
  // While the simulation runs, the shadow always takes the low colour; otherwise it is navy for
  // high and grey for low.
  c.setPenColor(sim ? ws.display.SimColorLow : (level ? kNavy : kGrey));
  // Shallow segments get their shadow one unit below, steep ones one unit to the right. From (0,0)
  // to (10,3), 3 < 10, so the shadow runs from (0,1) to (10,4); a 45-degree segment counts as
  // steep.
  if (std::abs(y - p.y) < std::abs(x - p.x)) {
    c.moveTo(p.x, p.y + 1);
    c.lineTo(x, y + 1);
  } else {
    c.moveTo(p.x + 1, p.y);
    c.lineTo(x + 1, y);
  }
}

}  // namespace vx
