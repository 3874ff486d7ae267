#include "codegen/SystemRoutines.h"

#include <cmath>

#include "codegen/Gen.h"
#include "model/Bauteil.h"

namespace vx {

namespace {

const char* const kStars40 = ";****************************************";

}  // namespace

// The interrupt forms and the arithmetic routines are not written yet: an
// empty plan needs none of them, and the header only calls them when an
// element has asked for them through its resource flags.

void EmitInterruptEntry(Gen&) {}
void EmitTimeBaseTick(Gen&) {}
void EmitInterruptExit(Gen&) {}
void EmitRBChangeInterrupt(Gen&) {}
void EmitRBChangeTimerInterrupt(Gen&) {}
void EmitMathSubroutines(Gen&) {}
void EmitAnalogReads(Gen&, const std::array<std::string, 16>&, int) {}

int AnalogDelayCount(double clockFrequency) {
  // 15 us / (4 / f) / 3 = f * 1.25e-6; nearbyint rounds half to even.
  if (!(clockFrequency > 0)) return 0;
  return static_cast<int>(std::nearbyint(clockFrequency * 1.25e-6));
}

void WriteSubroutineSection(Gen& g) {
  Workspace& ws = g.ws;
  g.Blank();
  g.Comment(kStars40);
  g.Comment("; Subroutines");
  g.Comment(kStars40);
  g.Blank();
  // The table jump (SYSTABJMP) joins here once the table elements use it.
  EmitAnalogReads(g, g.PortDirectionBits, AnalogDelayCount(ws.doc.Settings.ClockFrequency));
  for (std::size_t i = 0; i < ws.doc.Bauteile.size(); ++i) ws.doc.Bauteile.at(i)->EmitSubroutines(g);
}

}  // namespace vx
