// Random function plans for the differential check: a seed gives a device,
// a plan of elements joined through nets (named pins, variable bits and
// bytes, or wires), optional pressure on RAM and code pages, and a schedule
// of input changes. The same seed gives the same plan; a plan prints as a
// readable list, and a subset of its parts can be built again (so a failing
// plan can be cut down and replayed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/Differential.h"
#include "support/SplitMix64.h"

namespace vx {
struct Workspace;
}  // namespace vx

namespace vx::test {

// A device gpsim models, with the pins a random plan drives and reads.
struct RandomDevice {
  int type;
  const char* name;
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
};

// The devices random plans run on: 14-bit and 12-bit, one to four pages.
const std::vector<RandomDevice>& RandomDevices();
const RandomDevice* RandomDeviceOfType(int type);

// Patterns that once made chip and screen part. Mended ones are drawn unless
// VORLIX_RANDOM_ALLOW names the ones to draw (comma-separated; "" draws none,
// as the older regression rows were found).
struct KnownFaults {
  // The 12-bit core's time base loses ticks while a long routine runs
  // (16-bit multiply and divide): no timed element beside them there.
  bool timeBaseBesideLongRoutines = false;  // "timebase"
  // Mono-flops whose length comes from a variable.
  bool monoFlopVariableMode = false;  // "monoflop-variable"
  // Byte connectors left without a name or wire.
  bool unwiredByteConnectors = false;  // "unwired-bytes"
  // An include element where the interrupt routine's code goes.
  bool includeAtInterrupt = false;  // "include-interrupt"
  // UART frames in plans whose RAM is filled (the buffers may not be one
  // run of registers).
  bool uartUnderRamPressure = false;  // "uart-ram"
  // Timers whose half period comes from a variable.
  bool timerVariableMode = false;  // "timer-variable"
  // Not a fault of the program: a mono-flop whose length net and input share
  // a source (a pass that meets the source's change between the two reads
  // times by a length no settled level gives). Only older rows draw it.
  bool lengthBesideInput = false;  // "length-race"

  // Reads VORLIX_RANDOM_ALLOW; without it, kMended.
  static KnownFaults FromEnvironment();
  // The patterns named in a comma-separated list ("timebase,uart-ram").
  static KnownFaults Allowing(const std::string& names);
  static constexpr const char* kMended =
      "timebase,include-interrupt,monoflop-variable,unwired-bytes,uart-ram,timer-variable";
  std::string describe() const;  // the patterns still left out
};

struct RandomOptions {
  // Device type; -1 picks one of RandomDevices() from the seed.
  int device = -1;
  // RAM filled with variables in front of the plan's own, and filler code
  // between the elements so that the main loop crosses the code pages.
  bool pressure = false;
  // Element kinds allowed (PartKind values); empty allows every kind.
  std::vector<int> kinds;
  int maxParts = 12;
  int steps = 48;
  // Serial parts (UART receive, EEPROM stores) drawn after the others, from
  // numbers of their own: a plan without them is what it was before. Drawn
  // for serialPercent of the plans (where they fit).
  bool serial = true;
  int serialPercent = 40;
  KnownFaults faults;
  // Percent of plans that drive an LCD module where the device has the pins
  // (0: none, as the older regression rows were found).
  int lcdPercent = 35;
};

enum class PartKind : int {
  Gate,
  FlipFlop,
  Counter,
  Compare,
  BitsToByte,
  ByteToBits,
  Shift,
  UpDown,
  Arith,
  Limit,
  Schmitt,
  Mux,
  Label,
  OneShot,
  Timer,
  MonoFlop,
  Table,        // a table and a lookup into it
  UartSend,     // a frame of bytes sent at EN's edge (one UART element per plan)
  LcdText,      // an LCD output (text, decimal, hex, binary) to the plan's module
  UartReceive,  // a frame received after EN's edge (bytes on the line: lineBytes)
  EepromStore,  // byte nets kept in the data EEPROM, written at PRG's edge
  Count         // not a kind
};
const char* PartKindName(PartKind k);

// A connector's source: a net, or (for byte inputs) a number.
struct PlanRef {
  int net = -1;
  int number = -1;
  bool inverted = false;
};

struct PlanNet {
  std::string name;  // pin ("RB.0"), variable bit ("V0.3") or byte ("B2")
  bool byte = false;
  bool wide = false;   // a 16-bit value (NAME and NAME_HI)
  int source = -1;     // the part writing it; -1 for an input pin
  bool wire = false;   // joined by a wire where its connectors share a page
  int labelPage = -1;  // carried by labels to that page
  int top = -1;        // a byte's largest value where it is known to be small
};

struct PlanPart {
  PartKind kind = PartKind::Gate;
  int page = 0;
  std::string name;  // the element's name where it has one
  int mode = 0;      // gate kind, comparison, operation ...
  int wide = 0;      // 16-bit
  int value = 0;     // period, length, limits ...
  int value2 = 0;
  std::vector<PlanRef> in;
  std::vector<int> out;  // nets written
  int fillerBefore = 0;  // filler words in front of the element
  std::string text;      // an LCD output's text
};

// The LCD module of a plan (data on port bits 0-3, RS on bit 4, E on bit 5)
// and the pins the plan drives and reads beside it.
struct RandomLcd {
  bool on = false;
  std::string port;
  std::string enable;
  int rows = 2;
  int chars = 16;
  int delay = 0;   // the module's delay factor
  int filler = 0;  // words of subroutines in front of the module's (pressure)
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
};

struct RandomPlan {
  std::uint64_t seed = 0;
  int device = 0;
  bool pressure = false;
  int ramFill = 0;  // bytes declared in front of the plan's
  // Include elements of NOPs: (position 0 to 4, words).
  std::vector<std::pair<int, int>> includes;
  std::vector<PlanNet> nets;
  std::vector<int> netDepth;  // timed stages in front of each net
  std::vector<PlanPart> parts;
  std::vector<std::string> inputs;  // the pins driven, in schedule bit order
  Combinations steps;
  // Per step, the bytes reaching the UART's receive pin (empty: none).
  std::vector<std::vector<std::uint8_t>> lineBytes;
  bool timed = false;  // holds timers or mono-flops
  RandomLcd lcd;       // used by the LCD outputs among the parts

  // "seed 17 PIC16F84 pressure ram 40" and a line per part.
  std::string describe(const std::vector<bool>& keep = {}) const;
};

RandomPlan GenerateRandomPlan(std::uint64_t seed, const RandomOptions& options);

// Builds the parts kept (all when keep is empty) into an empty workspace
// set to the plan's device, and fills the schedule: inputs, steps, every
// net an element writes to a pin or a variable (bits and bytes), timing.
// Include files are written into `folder`.
void BuildRandomPlan(const RandomPlan& plan, Workspace& ws, Schedule& schedule,
                     const std::vector<bool>& keep = {}, const std::string& folder = "");

// The outcome of one plan.
struct RandomVerdict {
  bool agreed = false;         // ran and agreed, or the translation refused with a message
  bool refused = false;        // the translation refused
  bool screenStopped = false;  // the screen stopped with an error message on the way
  std::string report;          // the failure or the mismatch table
  int observed = 0;            // nets and bytes compared
  int sent = 0;                // UART bytes the chip sent
};

// Builds, translates, assembles and runs one plan (the parts kept).
RandomVerdict RunRandomPlan(const RandomPlan& plan, const std::vector<bool>& keep = {});

// The smallest set of parts (dropping one at a time) that still fails.
std::vector<bool> MinimiseRandomPlan(const RandomPlan& plan, int maxRuns = 60);

}  // namespace vx::test
