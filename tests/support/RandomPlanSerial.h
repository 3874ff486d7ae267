// The serial parts of random plans: frames received by the UART and byte
// nets kept in the data EEPROM. They are drawn after the other parts from
// numbers of their own, so that a seed's plan without them stays as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "support/RandomPlan.h"

namespace vx {
class TAnschluss;
class TUart;
struct Workspace;
}  // namespace vx

namespace vx::test {

class PlanBuilder;

// What the serial parts add to a plan's timing.
struct SerialDraw {
  bool timed = false;  // a receiver: the plan runs on time
  bool uart = false;   // the plan holds a UART element
};

// Appends serial parts to a plan whose other parts are drawn.
SerialDraw AddSerialParts(RandomPlan& plan, const RandomOptions& options,
                          const RandomDevice& device);

// After the schedule: frames on the receive line, one byte a step, in runs
// of steps whose inputs behind EN stay as they are (so that no enable edge
// meets a byte on one side and not on the other).
void PlaceLineBytes(RandomPlan& plan);

// The hooks of the plan's building that a serial part uses.
struct SerialBuild {
  PlanBuilder& b;
  Workspace& ws;
  std::function<void(TAnschluss&, const PlanRef&, int)> bind;
  std::function<void(TAnschluss&, int, int)> out;
  std::function<void(int)> written;  // a net written without a connector
  TUart*& uart;                      // the plan's UART, made by its first user
};
void BuildSerialPart(const RandomPlan& plan, const PlanPart& p, SerialBuild& s);

// The schedule's serial side for the parts kept: the receive line, the
// EEPROM cells compared, the step length a byte needs.
void ScheduleSerialParts(const RandomPlan& plan, const std::vector<bool>& keep, Workspace& ws,
                         Schedule& s);

}  // namespace vx::test
