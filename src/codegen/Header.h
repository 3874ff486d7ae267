// The part of the generated source before the main loop's element code:
// directives and configuration word, variable equates, reset vector,
// interrupt routine and subroutines, initialisation, label MAIN.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/Device.h"
#include "model/Analysis.h"
#include "model/Document.h"

namespace vx {

class Gen;
struct Workspace;

// The configuration symbol of OscillatorType 0 to 4 as the device's include
// file defines it; empty when the device has no such oscillator (or the type
// is not in the device list).
std::string OscillatorSymbol(int type, int oscillator);
// The oscillator's caption in the processor dialog (" RC (ext.)" without the
// leading blank), "?" outside 0 to 4.
std::string OscillatorCaption(int oscillator);

// True when the project's oscillator can be written for its device: an
// OscillatorType of 0 to 4 that the device has, or one above 4 (which adds no
// oscillator part). Otherwise message 21 names the oscillator and the device.
bool CheckOscillator(Workspace& ws);

// "__CONFIG " and its parts for the project's settings and device.
std::string ConfigLine(const ProjectSettings& s, const DeviceParams& dev);

// Rebuilds g.PortOutputBits and g.PortDirectionBits from the bit list of the
// last analysis pass, an output named by the pin or by its port's register
// ("RB.3", "PORTB.3") alike (message 36 naming an output on GP3 or the
// 16F62x's RA5, inputs only, once; a pin a port lacks or the configuration
// takes is reported by the element naming it).
void BuildPortTexts(Gen& g);

// The analysis of a translation pass, run before the pass writes a line: the
// analysis pass with bits (the variable lists, the register table and the
// resource flags that the pass's code is written from), then what the device
// cannot provide is dropped and what the assembler would not take reported.
// The analysis runs in the first pass and is kept for the passes after it:
// between passes only the page marks change, which no element declares
// variables from, so a fresh one would give the same lists, register table,
// resource flags and messages again. Each pass shows the messages anew, as
// only those of the last pass reach the user.
class PassAnalysis {
public:
  // A message of the checks after the analysis pass.
  struct Finding {
    int number;
    std::string text1;
    std::string text2;
  };

  // keep false: a fresh analysis pass in every pass.
  explicit PassAnalysis(bool keep = true) : keep_(keep) {}
  // Puts the kept analysis back when it still stands (same plan, device and
  // settings, and nothing written since registered a variable or took a
  // register), else runs a fresh one; then shows its messages. True when a
  // variable is named like a word of the assembler or a symbol of the
  // include file: the source is not for assembly.
  bool Run(Workspace& ws);

private:
  bool Stands(const Workspace& ws) const;

  bool keep_;
  bool kept_ = false;
  std::uint64_t revision_ = 0;
  int type_ = -1;
  bool icd_ = false;
  std::size_t bytes_ = 0;
  std::size_t bits_ = 0;
  std::uint16_t byteVarCount_ = 0;
  DeviceParams device_;
  RegisterTable regs_;
  ResourceFlags resources_;
  std::vector<Finding> findings_;
  bool faulty_ = false;
};

// Writes everything up to the element code of the main loop from the pass's
// analysis (PassAnalysis). Leaves InstructionCounter at the first main-loop
// word and MainAddress at label MAIN.
void WriteProgramHeader(Gen& g);

// The option and the port directions once more, as the initialisation
// writes them (the 12-bit wake-up from sleep resets both).
void WriteWakeUpPortSetup(Gen& g);

}  // namespace vx
