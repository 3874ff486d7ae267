// The simulated display of an LCD module: four lines of 255 character cells
// that the LCD output elements write into while a simulation runs. The
// workbench shows it in a window of its own; tests read it with text().
#pragma once

#include <array>
#include <functional>
#include <string>

namespace vx {

class LcdScreen {
public:
  static constexpr int kLines = 4;
  static constexpr int kColumns = 255;
  // The last column a write may start at.
  static constexpr int kLastStart = 128;

  LcdScreen();

  // Writes the text into line y from column x; a start outside the lines or
  // beyond column 128 changes nothing, characters past column 254 are
  // dropped. Repaints in every case but the refused one.
  void WriteLCD(int x, int y, const std::string& text);
  // Every cell blank; no repaint.
  void ClearLCD();

  // Line `row` as its 255 cells (Windows-1252 bytes); empty outside 0 to 3.
  const std::string& text(int row) const;
  // The first `columns` cells of a line.
  std::string visible(int row, int columns) const;

  // Set by the module for the window: caption, geometry, screen position.
  std::string Caption;
  int Columns = 20;
  int Rows = 4;
  int Left = 50;
  int Top = 50;
  // The workbench's window: repaint now (unset headless).
  std::function<void()> Repaint;

private:
  std::array<std::string, kLines> lines_;
};

}  // namespace vx
