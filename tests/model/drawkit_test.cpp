/*
 * Checks the drawing helpers against RecordingCanvas, which logs every canvas call as a line of
 * text with colours in hex, so each test fixes both the calls and their order. Covered are the 3D
 * ellipse and box, the label box whose size comes from the font height, shadow text, and wire
 * lines whose shadow offset depends on the slope and on whether a simulation runs.
 */
#include "model/DrawKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Fakes.h"

namespace vx {
namespace {

using test::RecordingCanvas;
using Calls = std::vector<std::string>;

// The pen width is raised to 2 for the outline and set back to 1 as the last call. active only
// changes the fill brush.
TEST(DrawKit, EllipseInGreyOutlineWithSilverOrMaroonFill) {
  for (bool active : {false, true}) {
    RecordingCanvas c;
    Draw3DEllipse(c, 10, 20, 50, 60, active);
    EXPECT_EQ(c.calls, (Calls{"penMode copy", "pen 0x808080", "penWidth 2", "brushStyle solid",
                              active ? "brush 0x000080" : "brush 0xC0C0C0", "ellipse 10,20 50,60",
                              "penWidth 1"}))
        << active;
  }
}

// The frame is the rectangle plus one inset by 1, drawn in the white pen. Then, from the
// lower-right corner, two grey lines run up and left at 49/59 and again at 48/58, one and two
// units inside the outer corner.
TEST(DrawKit, BoxWithWhiteFrameAndGreyLowerRightEdges) {
  for (bool active : {false, true}) {
    RecordingCanvas c;
    Draw3DBox(c, 10, 20, 50, 60, active);
    EXPECT_EQ(c.calls, (Calls{"penMode copy", "pen 0xFFFFFF", "brushStyle solid",
                              active ? "brush 0x000080" : "brush 0xC0C0C0", "rectangle 10,20 50,60",
                              "rectangle 11,21 49,59", "pen 0x808080", "moveTo 49,59",
                              "lineTo 49,20", "moveTo 49,59", "lineTo 10,59", "moveTo 48,58",
                              "lineTo 48,21", "moveTo 48,58", "lineTo 11,58"}))
        << active;
  }
}

// The width is always 40 and the height is the font height plus 2: 14 gives 50 to 66. The text
// starts 5 right of and 1 below the corner. The white lower and right edges lie one unit inside.
TEST(DrawKit, LabelBoxHasOneWidthWhateverTheText) {
  Workspace ws;
  // "AAAAA" is 40 wide and texts 14 high on the recording canvas.
  for (const std::string text : {"1", "65535", "1234567"}) {
    RecordingCanvas c;
    DrawLabelBox(c, ws, 100, 50, text);
    EXPECT_EQ(c.calls,
              (Calls{"fontPt ARIAL 10", "fontColor 0x00FFFF", "brushStyle solid", "brush 0xFF0000",
                     "penMode copy", "pen 0x808080", "rectangle 100,50 140,66", "pen 0xFFFFFF",
                     "moveTo 139,65", "lineTo 139,50", "moveTo 139,65", "lineTo 100,65",
                     "brushStyle clear", "textOut 105,51 " + text}))
        << text;
  }
}

// A font height of 10 gives a box of 40 by 12. calls[6] is the rectangle in the call order checked
// above.
TEST(DrawKit, LabelBoxUsesTheDrawingFontName) {
  Workspace ws;
  ws.display.DrawFontName = "COURIER";
  RecordingCanvas c;
  c.fontHeight = 10;
  DrawLabelBox(c, ws, 0, 0, "7");
  EXPECT_EQ(c.calls[0], "fontPt COURIER 10");
  EXPECT_EQ(c.calls[6], "rectangle 0,0 40,12");
}

// The grey copy goes one unit right and down first, so the text drawn at the place itself lies on
// top of it.
TEST(DrawKit, ShadowTextGreyBelowRightThenBlackOrMaroon) {
  for (bool active : {false, true}) {
    RecordingCanvas c;
    DrawShadowText(c, 10, 20, "IN", active);
    EXPECT_EQ(c.calls,
              (Calls{"brushStyle clear", "fontColor 0x808080", "textOut 11,21 IN",
                     active ? "fontColor 0x000080" : "fontColor 0x000000", "textOut 10,20 IN"}))
        << active;
  }
}

// The start point of the line, its end point, its level, whether a simulation runs, and the call
// log expected.
struct WireCase {
  int fromX, fromY, toX, toY;
  bool level;
  bool simulating;
  Calls want;
};

// When |dx| > |dy| the shadow is one unit lower; otherwise, including exactly 45 degrees, it is
// one unit to the right. The line runs from the current pen position, and the shadow starts with a
// moveTo at the shifted start. While simulating, the line takes the high or low level colour and
// the shadow always takes the low colour.
TEST(DrawKit, WireLineWithItsShadow) {
  const WireCase cases[] = {
      // More horizontal than vertical: shadow one unit lower.
      {0,
       0,
       100,
       30,
       false,
       false,
       {"pen 0xC0C0C0", "lineTo 100,30", "pen 0x808080", "moveTo 0,1", "lineTo 100,31"}},
      {0,
       0,
       100,
       30,
       true,
       false,
       {"pen 0x0000FF", "lineTo 100,30", "pen 0x800000", "moveTo 0,1", "lineTo 100,31"}},
      // Exactly 45 degrees and vertical: shadow one unit to the right.
      {0,
       0,
       50,
       50,
       false,
       false,
       {"pen 0xC0C0C0", "lineTo 50,50", "pen 0x808080", "moveTo 1,0", "lineTo 51,50"}},
      {20,
       80,
       20,
       10,
       true,
       false,
       {"pen 0x0000FF", "lineTo 20,10", "pen 0x800000", "moveTo 21,80", "lineTo 21,10"}},
      // During a simulation: the level colours, the low colour as shadow.
      {0,
       0,
       100,
       0,
       true,
       true,
       {"pen 0x112233", "lineTo 100,0", "pen 0x445566", "moveTo 0,1", "lineTo 100,1"}},
      {0,
       0,
       100,
       0,
       false,
       true,
       {"pen 0x445566", "lineTo 100,0", "pen 0x445566", "moveTo 0,1", "lineTo 100,1"}},
  };
  for (const auto& w : cases) {
    Workspace ws;
    ws.sim.SimulationRunning = w.simulating;
    ws.display.SimColorHigh = 0x112233;
    ws.display.SimColorLow = 0x445566;
    RecordingCanvas c;
    // The pen is placed at the start and the log is then cleared, so only DrawWireLine's own calls
    // are compared.
    c.moveTo(w.fromX, w.fromY);
    c.calls.clear();
    DrawWireLine(c, ws, w.toX, w.toY, w.level);
    EXPECT_EQ(c.calls, w.want) << w.toX << "," << w.toY << " level " << w.level;
  }
}

}  // namespace
}  // namespace vx
