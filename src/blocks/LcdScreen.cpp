/*
 * Keeps four fixed-width lines of character cells, clips each write to that grid and calls the
 * optional repaint hook after any accepted write.
 */
#include "blocks/LcdScreen.h"

namespace vx {

LcdScreen::LcdScreen() { ClearLCD(); }

void LcdScreen::WriteLCD(int x, int y, const std::string& text) {
  if (x < 0 || x > kLastStart || y < 0 || y >= kLines) return;
  std::string& line = lines_[static_cast<std::size_t>(y)];
  // A write starting at column 120 with 200 characters stores only the first 135 of them.
  for (std::size_t i = 0; i < text.size() && x + static_cast<int>(i) < kColumns; ++i)
    line[static_cast<std::size_t>(x) + i] = text[i];
  if (Repaint) Repaint();
}

void LcdScreen::ClearLCD() {
  for (std::string& l : lines_) l.assign(kColumns, ' ');
}

const std::string& LcdScreen::text(int row) const {
  // Rows outside the range get a static empty string, so the returned reference stays valid.
  static const std::string none;
  return row >= 0 && row < kLines ? lines_[static_cast<std::size_t>(row)] : none;
}

std::string LcdScreen::visible(int row, int columns) const {
  const std::string& l = text(row);
  // A negative count gives an empty string, and a count above 255 returns the whole line.
  return l.substr(0, static_cast<std::size_t>(columns < 0 ? 0 : columns));
}

}  // namespace vx
