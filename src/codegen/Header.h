// The part of the generated source before the main loop's element code:
// directives and configuration word, variable equates, reset vector,
// interrupt routine and subroutines, initialisation, label MAIN.
#pragma once

#include <string>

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

// Writes everything up to the element code of the main loop, running the
// analysis pass (with bits) first. Leaves InstructionCounter at the first
// main-loop word and MainAddress at label MAIN. The device parameters must
// be those of the project's type.
void WriteProgramHeader(Gen& g);

// The option and the port directions once more, as the initialisation
// writes them (the 12-bit wake-up from sleep resets both).
void WriteWakeUpPortSetup(Gen& g);

}  // namespace vx
