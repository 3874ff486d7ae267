// The differential end-to-end check: a plan is translated through the real
// Save-source path, assembled with gpasm, run in gpsim with its input pins
// driven by a schedule, and the pins and variable bits the chip shows after
// its main loop has settled are compared with what the on-screen simulation
// shows for the same schedule.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/Device.h"
#include "model/Simulation.h"
#include "support/BankCheck.h"
#include "support/GpasmOracle.h"
#include "support/GpsimRunner.h"

namespace vx {
struct Workspace;
}  // namespace vx

namespace vx::test {

// ------------------------------------------------ the on-screen simulation

// A document's simulation run headless through the simulation switch and
// the clock tick of the workbench, with every open page drawn on a canvas
// that draws nothing.
class ScreenSimulation {
public:
  explicit ScreenSimulation(Workspace& ws);
  ~ScreenSimulation();
  ScreenSimulation(const ScreenSimulation&) = delete;
  ScreenSimulation& operator=(const ScreenSimulation&) = delete;

  void Start();
  void Tick();
  void Stop();
  bool running() const { return running_; }

  // Sets a net's level as clicks do: every junction node of that name and
  // every unwired input connector of that name that shows another level gets
  // SetState with the new one (a node spreads it over its wires). False when
  // no node or input connector carries the name.
  bool Drive(const std::string& net, int level);
  // The level a net shows: that of the last output connector of that name in
  // list order (the last writer, as in the main loop), else of a node, else
  // of an input connector; -1 when nothing carries the name.
  int Level(const std::string& net) const;

  // Pages with an open window; all ten unless changed.
  std::array<bool, 10> openPages;

private:
  Workspace& ws_;
  NullCanvas canvas_;
  bool running_ = false;
};

// ------------------------------------------------------------- schedules

// Input combinations in order; bit i of a combination drives input i.
using Combinations = std::vector<std::uint32_t>;

// Every combination of n inputs, counting up.
Combinations AllCombinations(int n);
// Between two combinations the bits in `latching` change one at a time
// (after all other bits), each a step of its own. Inputs change at any point
// of the chip's main loop; where a flip-flop is fed through gates, a loop
// pass that sees some new inputs and not yet others can latch a level that no
// settled combination gives, while the simulation sets a whole combination at
// once.
Combinations OneLatchingBitAtATime(const Combinations& combos, std::uint32_t latching);

// What is driven and what is compared.
struct Schedule {
  // Input pins ("RB.0", "GP.3"): the net of that name is driven on screen and
  // the pin in gpsim. Bit i of a combination is inputs[i].
  std::vector<std::string> inputs;
  // Compared after every step: pins ("RA.1", "GP.2") are read from the port,
  // variable bits ("FLAG.3", "S1.0") from the register the translation gave
  // the byte.
  std::vector<std::string> observed;
  // Pins with a pull-down resistor in gpsim, a load as on a board: a pin the
  // program leaves an input reads 0 (unloaded, gpsim reads it as its latch).
  std::vector<std::string> pulledDown;
  Combinations steps;
  // Clock ticks of the on-screen simulation per step (chains against list
  // and page order need more than one).
  int ticksPerStep = 1;
  // Main-loop passes the chip gets per step (at least two).
  int passesPerStep = 4;

  // Analogue inputs: in gpsim the pin is held at volts[k] during step k; the
  // value the chip converted into `variable` (ADC<n>, with ADC<n>_HI as its
  // high byte when declared) is read at every step and given to that
  // variable on screen before the step's ticks, as the value-entry window
  // would, so that chip and screen run on the same number.
  struct Analog {
    std::string pin;
    std::string variable;
    std::vector<double> volts;  // one per step
  };
  std::vector<Analog> analog;
  // Chip cycles per step; 0 works them out from the main loop's length (a
  // conversion's wait in a called routine is not in that length).
  std::uint64_t cyclesPerStep = 0;
  // Cycles a main-loop pass spends in called routines (arithmetic), added
  // per pass when the step's length is worked out.
  std::uint64_t extraCyclesPerPass = 0;

  // The chip is read at the main loop's start, some way into the step,
  // instead of at the step's end wherever the loop is: elements that write a
  // byte twice in a pass (a limiter's value, then its limit) are not caught
  // half way.
  bool readAtLoopStart = false;
  // Byte variables compared whole after every step ("COUNT", "SUM_HI"): the
  // chip's register against the variable on screen (a word's high byte
  // from the word's cell).
  std::vector<std::string> observedBytes;
  // Elements that run on time (timers, mono-flops): the screen ticks this
  // many ms, and before the first step it runs the start-up cycles the chip
  // runs before its first step, so both clocks start together. 0 leaves the
  // simulation's own rate (untimed plans).
  int msPerTick = 0;
  // With msPerTick: a step lasts whole ticks, at least the chip's passes.
  // Nets or bytes whose edges may come this many ms apart on the two sides
  // (timed outputs and what follows from them): a step's level on screen
  // counts as agreeing when the chip shows it within that time and a step.
  std::map<std::string, double> toleranceMs;
  // An on-screen simulation that stops with an error (a table looked up
  // beyond its end) ends the comparison there instead of failing the run.
  bool screenErrorEndsRun = false;
  // The bytes the program hands to the USART (its writes to TXREG) over the
  // whole run against the bytes the screen's UART elements sent; compared
  // once, after the last step.
  bool compareSentBytes = false;
  // LCD modules whose display is compared after every step: the chip's
  // writes to the module's port, decoded as the controller takes them,
  // against the screen's window. The chip's start is later by the module's
  // power-on waits; a broken timing rule on the bus is a mismatch too.
  struct Lcd {
    std::string module;  // the module element's name
    std::string port;    // "RB": D4-D7 on bits 0-3, RS on bit 4
    int enableBit = 5;   // E, a bit of the same port
    int rows = 2;
    int chars = 16;
    // With msPerTick: the display may show a write this many ms apart on
    // the two sides (a timed trigger), as for toleranceMs.
    double toleranceMs = 0;
  };
  std::vector<Lcd> lcds;
  // Bytes that reach the receive pin of the plan's UART during each step
  // (one list per step, or none): in gpsim the pin is driven bit by bit from
  // the step's start at the UART's preset rate, on screen they arrive at the
  // step's start. The steps must be long enough for their bytes.
  std::vector<std::vector<std::uint8_t>> lineBytes;
  // EEPROM elements in list order, whose cells are compared after the last
  // step: the chip's data EEPROM (or the serial EEPROM on the external
  // elements' bus: a fresh one of 256 bytes, or the one a PIC12CE51x has
  // on GPIO.6 and GPIO.7) against the variables the
  // screen showed at each element's last write edge (the data EEPROM's image
  // holds zeros). Then the chip is reset: at its main loop's start the
  // variables of each element that wrote hold what it wrote (not on a
  // PIC12CE51x's own EEPROM, whose SDA line gpsim reads as 0).
  struct EepromStore {
    std::string prg;  // the net on PRG
    bool inverted = false;
    bool checksum = false;
    std::vector<std::string> vars;
    bool external = false;
    std::string sda, scl;  // the bus pins of an external one
  };
  std::vector<EepromStore> eeprom;
};

// One observed net that differs after a step.
struct Mismatch {
  std::size_t step = 0;
  std::uint32_t combination = 0;
  std::string net;
  int chip = -1;
  int screen = -1;
};

struct DifferentialResult {
  bool ran = false;     // translated, assembled and simulated
  std::string failure;  // why not
  // The translation showed messages (numbered, naming the element; then
  // failure says so and nothing ran): the plan was refused.
  bool refused = false;
  std::vector<std::string> messages;
  std::string source;     // the written source
  std::string asmPath;    // where the translation wrote it
  std::string processor;  // the model gpsim ran
  std::int32_t mainAddress = 0;
  std::int32_t loopWords = 0;
  std::uint64_t startCycle = 0;
  std::uint64_t period = 0;
  int ticksPerStep = 0;  // screen ticks a step had
  // With screenErrorEndsRun: the step at which the screen stopped with an
  // error (steps before it were compared), else -1.
  int screenStoppedAt = -1;
  // With compareSentBytes: what each side sent.
  std::vector<int> sentChip;
  std::vector<int> sentScreen;
  // With eeprom: the cells the elements use on each side.
  std::vector<int> eepromChip;
  std::vector<int> eepromScreen;
  std::vector<int> busChip;  // the serial EEPROM's
  std::vector<int> busScreen;
  // After a reset at the end, the stored variables of the elements that
  // wrote: as the chip read them back, and as they were written.
  std::vector<int> restoredChip;
  std::vector<int> restoredScreen;
  std::vector<Mismatch> mismatches;
  // The RAM bank bits followed through the assembled program (14-bit parts).
  BankCheckResult banks;
  // Levels per step, in `observed` order, then the bytes of `observedBytes`.
  std::vector<std::vector<int>> chip;
  std::vector<std::vector<int>> screen;
  // Per step, in `analog` order: the value the chip converted.
  std::vector<std::vector<int>> converted;
  // Per step, in `lcds` order: the lines each side's display shows,
  // joined by "|".
  std::vector<std::vector<std::string>> lcdChip;
  std::vector<std::vector<std::string>> lcdScreen;

  // A table of the first mismatches (and the failure, if any).
  std::string describe(const Schedule& s, std::size_t maxRows = 24) const;
};

// A byte variable's value on screen (a word's high byte "NAME_HI" from the
// word's cell); -1 when there is none.
int ScreenByteValue(Workspace& ws, const std::string& name);

// gpsim's model for a device type: the assembler's processor name, or the
// model of the same memory map that gpsim has (its 12C508 and 12C509 for the
// 12C508A and 12C509A). Empty when gpsim has no model for it.
std::string GpsimProcessorFor(int deviceType);

// The source with the operands of its PROCESSOR and INCLUDE lines set to
// gpsim's model for the device.
std::string Retarget(const std::string& text, const DeviceInfo& info, const std::string& model);

// Sets a device type as the chip runs it in the tests: no power-up timer, no
// watchdog; the eight-pin parts on their internal oscillator with MCLR off,
// so GP3 to GP5 are pins.
void ChooseDevice(Workspace& ws, int deviceType);

class Differential {
public:
  // Sources, listings and gpsim scripts go below the oracle's temporary
  // folder (kept with VORLIX_KEEP_TEMP).
  Differential();

  // Both tools are there; otherwise reason() says which is missing.
  bool available() const;
  std::string reason() const;

  // Translates the document with TranslateProject into a fresh folder (the
  // document's AsmFileName is pointed there), checks the word counts against
  // gpasm's listing, runs gpsim through the schedule and the on-screen
  // simulation through the same schedule. The document must be ready for
  // translation (wired, named, analysed); it is left with its simulation
  // switched off.
  DifferentialResult Run(Workspace& ws, const Schedule& schedule);

  // Cycles from reset by which the program has reached its main loop.
  std::uint64_t startCycles = 20000;
  // Pages whose window is open on screen; all ten by default.
  std::array<bool, 10> openPages{true, true, true, true, true, true, true, true, true, true};

  GpasmOracle& oracle() { return oracle_; }

private:
  GpasmOracle oracle_;
};

// gtest assertion: the run worked, chip and screen agree at every step and no
// banked register is reached in the wrong bank.
::testing::AssertionResult Agrees(const DifferentialResult& r, const Schedule& s);

}  // namespace vx::test
