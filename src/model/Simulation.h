// The on-screen simulation's clock, without the windows: switching on and
// off, and one tick over the open pages. The workbench's page-1 window timer
// calls the tick; tests and benchmarks call it directly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/Canvas.h"

namespace vx {

struct Workspace;
class TBauteil;
class TAnschluss;

// A canvas that draws nothing: levels spread over wires that no window shows.
class NullCanvas : public Canvas {
public:
  void setPenColor(Color c) override { pen_ = c; }
  void setPenWidth(int) override {}
  void setPenMode(PenMode) override {}
  void setBrushColor(Color c) override { brush_ = c; }
  void setBrushStyle(BrushStyle) override {}
  void setFont(const std::string&, int) override {}
  void setFontPoints(const std::string&, int) override {}
  void setFontColor(Color) override {}
  Color penColor() const override { return pen_; }
  Color brushColor() const override { return brush_; }
  void moveTo(int x, int y) override { pos_ = {x, y}; }
  void lineTo(int x, int y) override { pos_ = {x, y}; }
  Point penPos() const override { return pos_; }
  void rectangle(int, int, int, int) override {}
  void fillRect(int, int, int, int) override {}
  void ellipse(int, int, int, int) override {}
  void polygon(const std::vector<Point>&) override {}
  void textOut(int, int, const std::string&) override {}
  TextSize textExtent(const std::string& text) override {
    return {static_cast<int>(text.size()) * 8, 14};
  }

private:
  Color pen_ = 0;
  Color brush_ = 0;
  Point pos_;
};

// A page with an open window, as the clock steps it: the window's canvas
// (with its mapping set) and the offsets -ScrollX, -ScrollY.
struct SimPage {
  int page = 0;
  Canvas* canvas = nullptr;
  int dx = 0;
  int dy = 0;
};

// Switching on: error and hold cleared, the running flag set, SimStart on
// every object in list order (bound to the variable lists of the last
// analysis pass), the selection cleared (the marks become levels), inverted
// outputs given the level the program's port set-up gives them (1: value 0
// seen through the inversion), and the level colours in place of the line
// and selection colours. The caller starts its clock and repaints.
void SimulationSwitchOn(Workspace& ws);

// Switching off: the sheet colours back, the selection cleared, the running
// flag reset, SimStop on every object. Nothing when it is not running.
void SimulationSwitchOff(Workspace& ws);

enum class SimTickResult {
  Stepped,  // both passes ran over the pages
  Held,     // an element shows a message: nothing done
  Stopped,  // an element met a fault: switched off, message 41 shown
  Idle,     // not running: nothing done
};

// One clock tick. Pages are stepped in page order: first every page with
// the tick's SimRate, then every page again with an elapsed time of 0.
// SimRate comes back afterwards (also when a step throws). On a fault
// flagged by an earlier step the simulation is switched off, `beforeMessage`
// (the workbench's part: clock, buttons, menus) runs, and message 41 is
// shown. A message an element shows while stepping runs `showSoFar` first,
// so that the windows show what the tick has computed up to then.
SimTickResult SimulationTick(Workspace& ws, const std::vector<SimPage>& pages,
                             const std::function<void()>& beforeMessage = {},
                             const std::function<void()>& showSoFar = {});

// The bit a 1-bit net name stands for on the chip, as the name of its net
// in the screen simulation: the short port spellings become the register's
// (RB.3 -> PORTB.3, GP.0 -> GPIO.0 on eight-pin parts), as the program
// translates them; every other name stays as it is.
std::string BitNetKey(const std::string& name, bool eightPinDevice);

// The inputs and nodes the output's bit name reaches while the simulation
// runs (the output itself and its own net included), or null. Built again
// after a change to the list, to a name or to the device.
const std::vector<TBauteil*>* BitNameReadersOf(Workspace& ws, TAnschluss& out);

// The last byte variable of each name, for FindLastByteVar while the
// switch-on binds the elements.
struct ByteVarCellIndex {
  std::unordered_map<std::string, std::int32_t*> cells;
};

// The levels the objects and their connectors show, so that a window
// repaints only what a tick or a click changed.
class LevelSnapshot {
public:
  // Records the levels as they are now.
  void Take(const Workspace& ws);
  // The top-level objects (elements, nodes) whose level or one of whose
  // connectors' levels differs from the record, each with the object a
  // changed connector is wired to (its wire shows the level); then records
  // the levels as they are now. After a change to the list every object
  // counts as changed.
  std::vector<TBauteil*> Changed(const Workspace& ws);

private:
  std::vector<std::uint8_t> levels_;
  std::uint64_t revision_ = 0;
  bool taken_ = false;
};

}  // namespace vx
