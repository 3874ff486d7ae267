// LCD outputs in random plans: the module a plan drives, drawing an output
// element through the generator's own input rules, building it, and what
// the schedule compares (the display the chip's port writes leave against
// the screen's window).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "support/RandomPlan.h"

namespace vx {
struct Workspace;
class TAnschluss;
}  // namespace vx

namespace vx::test {

class PlanBuilder;

// Whether a plan drives an LCD module, and how. Drawn from a stream of its
// own, so that plans without one stay what they were.
void DrawRandomLcd(std::uint64_t seed, const RandomOptions& options, const RandomDevice& device,
                   bool pressure, RandomLcd& lcd);

// What drawing an output element needs of the generator; the inputs keep
// its rules for elements that hold state.
struct LcdDraw {
  std::function<int(int)> below;
  std::function<bool(PlanPart&)> bit;        // a bit input (CF)
  std::function<bool(PlanPart&, int)> byte;  // a byte net or a number up to that (VAL)
  std::function<bool(int)> usable;           // a net the element may read
  std::function<void(PlanPart&, int)> take;  // reads that net
  std::function<bool()> settle;              // after the inputs
  std::function<std::uint32_t(int)> pins;    // the input pins a net follows
  std::function<bool(int)> timed;            // a net following a timer or a delay
};

// An output element: kind in mode, place and format packed in value, the
// text in text; inputs CF, VAL, column and line variables (net -1: none).
bool DrawLcdText(const RandomPlan& plan, LcdDraw& draw, PlanPart& part);

// Builds an output element (and, first, the module and its filler).
void BuildLcdText(const RandomPlan& plan, const PlanPart& part, const std::vector<bool>& keep,
                  Workspace& ws, PlanBuilder& b,
                  const std::function<void(TAnschluss&, const PlanRef&, int)>& bind);

// The module's display compared at every step, and a step long enough for
// the outputs' writes.
void ScheduleLcd(const RandomPlan& plan, const std::vector<bool>& keep, Schedule& s);

// The column, line and format packed into an output's value.
struct LcdPlace {
  int x = 0;
  int y = 0;
  int zeros = 0;
  int fixed = 0;
  int digits = 3;
  static LcdPlace From(int value);
  int pack() const;
};

}  // namespace vx::test
