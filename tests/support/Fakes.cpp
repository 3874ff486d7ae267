/*
 * Records each drawing call of the RecordingCanvas as one text line in `calls`, so a test can
 * compare what was drawn as a list of strings. Colours are written in hex and points as "x,y". The
 * last pen colour, brush colour and pen position are kept so the getters return them. setFont also
 * sets the height that textExtent reports, and widths come from the character count times
 * charWidth.
 */
#include "support/Fakes.h"

#include <cstdio>

namespace vx::test {

namespace {
// Six or more upper-case hex digits after "0x": 0x808080 gives "0x808080", and a value wider than
// 24 bits simply prints more digits.
std::string hex(Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%06X", static_cast<unsigned>(c));
  return buf;
}
// No blank after the comma: (10, 20) gives "10,20", the form the recorded lines are matched
// against.
std::string xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
}  // namespace

void RecordingCanvas::setPenColor(Color c) {
  pen_ = c;
  calls.push_back("pen " + hex(c));
}
void RecordingCanvas::setPenWidth(int w) { calls.push_back("penWidth " + std::to_string(w)); }
void RecordingCanvas::setPenMode(PenMode m) {
  // Any mode other than Copy and Xor is recorded as "notxor".
  calls.push_back(std::string("penMode ") + (m == PenMode::Copy  ? "copy"
                                             : m == PenMode::Xor ? "xor"
                                                                 : "notxor"));
}
void RecordingCanvas::setBrushColor(Color c) {
  brush_ = c;
  calls.push_back("brush " + hex(c));
}
void RecordingCanvas::setBrushStyle(BrushStyle s) {
  // Any style other than Solid is recorded as "clear".
  calls.push_back(std::string("brushStyle ") + (s == BrushStyle::Solid ? "solid" : "clear"));
}
void RecordingCanvas::setFont(const std::string& name, int height) {
  // Only setFont changes the height textExtent reports; setFontPoints records its call and leaves
  // it as it was.
  fontHeight = height;
  calls.push_back("font " + name + " " + std::to_string(height));
}
void RecordingCanvas::setFontPoints(const std::string& name, int points) {
  calls.push_back("fontPt " + name + " " + std::to_string(points));
}
void RecordingCanvas::setFontColor(Color c) { calls.push_back("fontColor " + hex(c)); }
void RecordingCanvas::moveTo(int x, int y) {
  pos_ = {x, y};
  calls.push_back("moveTo " + xy(x, y));
}
void RecordingCanvas::lineTo(int x, int y) {
  // lineTo moves the pen as moveTo does, so penPos after a line is the line's end point.
  pos_ = {x, y};
  calls.push_back("lineTo " + xy(x, y));
}
void RecordingCanvas::rectangle(int x1, int y1, int x2, int y2) {
  calls.push_back("rectangle " + xy(x1, y1) + " " + xy(x2, y2));
}
void RecordingCanvas::fillRect(int x1, int y1, int x2, int y2) {
  calls.push_back("fillRect " + xy(x1, y1) + " " + xy(x2, y2));
}
void RecordingCanvas::ellipse(int x1, int y1, int x2, int y2) {
  calls.push_back("ellipse " + xy(x1, y1) + " " + xy(x2, y2));
}
void RecordingCanvas::polygon(const std::vector<Point>& pts) {
  std::string s = "polygon";
  for (const auto& p : pts) s += " " + xy(p.x, p.y);
  calls.push_back(s);
}
void RecordingCanvas::textOut(int x, int y, const std::string& text) {
  calls.push_back("textOut " + xy(x, y) + " " + text);
}
TextSize RecordingCanvas::textExtent(const std::string& text) {
  // The width counts bytes, not characters: "abc" with the default 8 gives {24, fontHeight}, and a
  // multi-byte UTF-8 character counts once per byte.
  return {static_cast<int>(text.size()) * charWidth, fontHeight};
}

}  // namespace vx::test
