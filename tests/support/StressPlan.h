// The wired stress plan of the scale measurements: ten drawing pages of real
// elements on a PIC16F877, wired the way a user draws them. On every page
// timers feed groups of gates and RS flip-flops; each gate reads its group's
// timer and the flip-flop before it, each flip-flop is set by its gate and
// reset while the timer is low. The last flip-flop of a page drives a pin and
// closes the page's chain into its first gate. Nets carry the automatic
// names the editor gives; only the pin nets are named.
#pragma once

#include "model/Workspace.h"

namespace vx::test {

struct StressPlanSize {
  int elements = 0;  // timers, gates and flip-flops
  int nodes = 0;     // junction nodes
};

// Builds the plan into an empty document: about 200 * scale elements on each
// of the ten pages, then the automatic names, the numbering and the analysis
// pass that follow an edit. Four timers a page (times scale) keep the
// variables within the chip's RAM up to scale 1; the program memory holds the
// code of about scale 0.35 (at scale 1 the translation stops at its end with
// the out-of-ROM message). Scale 2.5 is about as much as the object numbers
// hold. Registers the element types when the factory does not know them yet.
StressPlanSize BuildStressPlan(Workspace& ws, double scale = 1.0);

}  // namespace vx::test
