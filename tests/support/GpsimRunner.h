// Test helper: runs an assembled program (.cod from gpasm) in gpsim without
// its user interface, drives input pins, pokes registers and reads back RAM,
// registers and pin levels at given cycles.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vx::test {

// An input pin driven from outside: its level from cycle 0 and its changes.
// pin: "RB.4", "RB4", "GP.2", "GP2", or gpsim's own name such as "portb4".
struct PinDrive {
  std::string pin;
  int initial = 0;
  std::vector<std::pair<std::uint64_t, int>> changes;  // (cycle, level), ascending
};

// An analogue input: a pin held at a voltage through a resistor module, so
// the converter reads it; its later voltages are set by the steps.
struct AnalogDrive {
  std::string pin;  // as for PinDrive
  double volts = 0;
};

// One point of the run: simulate up to `cycle` (absolute; equal to the
// previous step's cycle means no simulation), then apply the pokes, then read.
struct GpsimStep {
  std::uint64_t cycle = 0;
  // A reset (the data EEPROM and RAM kept) before the step; with it the
  // step's cycle must equal the previous one's, and stopAtAddress ends the
  // run from the reset.
  bool resetFirst = false;
  // When set, the run goes on from `cycle` until the program is about to
  // run this address (say the main loop's start, where no element is half
  // way through writing its bytes).
  int stopAtAddress = -1;
  // Target: a register name known to gpsim ("portb", "trisb") or a data
  // address in decimal or with 0x ("0x20").
  std::vector<std::pair<std::string, int>> pokes;
  // New voltages of analogue inputs (pin as in GpsimPlan::analog), set with
  // the pokes.
  std::vector<std::pair<std::string, double>> volts;
  std::vector<std::string> readRegisters;  // gpsim register names, lower case
  std::vector<int> readRam;                // data addresses
  std::vector<std::string> readPins;       // pin names as for PinDrive
  bool readEeprom = false;                 // the data EEPROM's cells ("dump e")
  // Array attributes of modules ("ee1.eeData"), every cell from index 0.
  std::vector<std::string> readArrays;
};

struct GpsimPlan {
  std::vector<PinDrive> drives;
  std::vector<AnalogDrive> analog;
  // Read pins that no drive holds by their node's voltage (above 2.5 V is 1)
  // instead of through the port register: a pin the converter has switched
  // to analogue reads 0 in its port while its driver still drives it.
  bool pinsByVoltage = false;
  std::vector<GpsimStep> steps;
  // Script lines after the pins' set-up (modules, their nodes).
  std::vector<std::string> setup;
  // Data addresses whose every write is logged over the whole run.
  std::vector<int> logWrites;
  int timeoutMs = 20000;
};

struct GpsimStepResult {
  std::uint64_t cycle = 0;  // cycle the simulation stopped at
  // With stopAtAddress: the cycle of the last instruction run before the
  // stop there (0 when no stop was seen).
  std::uint64_t stopCycle = 0;
  std::map<std::string, int> registers;
  std::map<int, int> ram;
  std::map<std::string, int> pins;                 // 0 or 1, keyed by the name asked for
  std::vector<int> eeprom;                         // with readEeprom, every cell from address 0
  std::map<std::string, std::vector<int>> arrays;  // readArrays by name
};

// One logged register write: the cycle of its instruction and the value
// the register holds after it.
struct LoggedWrite {
  std::uint64_t cycle = 0;
  int address = 0;
  int value = 0;
};

struct GpsimResult {
  bool ok = false;
  std::vector<LoggedWrite> writes;  // GpsimPlan::logWrites, in order
  std::string failure;              // what went wrong, with the relevant output
  std::string output;               // gpsim's console output
  std::string scriptPath;
  std::vector<GpsimStepResult> steps;

  // Convenience look-ups; -1 when the value was not read.
  int reg(std::size_t step, const std::string& name) const;
  int ram(std::size_t step, int address) const;
  int pin(std::size_t step, const std::string& name) const;
};

// Splits a pin name into gpsim's port register and bit ("RB.3" -> portb, 3;
// "GP.2" -> gpio, 2; "portb3" -> portb, 3). False when it is no pin name.
bool GpsimPinName(const std::string& pin, std::string& portRegister, int& bit);

class GpsimRunner {
public:
  // gpsim is installed.
  static bool available();
  // Runs the program of codPath (its folder is the working folder; the
  // script is written there as VXRUN.STC).
  GpsimResult run(const std::string& codPath, const GpsimPlan& plan) const;
};

}  // namespace vx::test
