// The part of the generated source before the main loop's element code:
// directives and configuration word, variable equates, reset vector,
// interrupt routine and subroutines, initialisation, label MAIN.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/Device.h"
#include "model/Analysis.h"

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
std::string ConfigLine(const Workspace& ws);

// Rebuilds g.PortOutputBits and g.PortDirectionBits from the bit list of the
// last analysis pass (messages 36 and 37 for GP pins that cannot be used).
void BuildPortTexts(Gen& g);

// The analysis pass of a translation, run in its first pass and kept for the
// passes after it. Between passes only the page marks change, which no
// element declares variables from, so a fresh pass would give the same lists,
// register table and resource flags again.
class PassAnalysis {
public:
  // keep false: a fresh analysis pass in every pass.
  explicit PassAnalysis(bool keep = true) : keep_(keep) {}
  // Before a pass: keeps the last analysis when it still stands (same plan,
  // device and settings, and nothing written since registered a variable or
  // took a register); otherwise resets the device for a fresh one.
  void BeginPass(Workspace& ws);
  // In the header: the analysis pass with bits, or the kept one in place.
  void Run(Workspace& ws);

private:
  bool Stands(const Workspace& ws) const;

  bool keep_;
  bool kept_ = false;
  bool reuse_ = false;
  std::uint64_t revision_ = 0;
  int type_ = -1;
  bool icd_ = false;
  std::size_t bytes_ = 0;
  std::size_t bits_ = 0;
  std::uint16_t byteVarCount_ = 0;
  DeviceParams device_;
  RegisterTable regs_;
  ResourceFlags resources_;
};

// Writes everything up to the element code of the main loop, running the
// analysis pass (with bits) first, through `analysis` when given. Leaves
// InstructionCounter at the first main-loop word and MainAddress at label
// MAIN. The device parameters must be those of the project's type.
void WriteProgramHeader(Gen& g, PassAnalysis* analysis = nullptr);

// The option and the port directions once more, as the initialisation
// writes them (the 12-bit wake-up from sleep resets both).
void WriteWakeUpPortSetup(Gen& g);

}  // namespace vx
