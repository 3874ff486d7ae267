// The start-up loop that sets all general-purpose RAM to zero.
#pragma once

namespace vx {

class Gen;

// Writes the clear-RAM block for the device type (inline, through FSR and
// INDF, no bank selects), counts its words and leaves the tracked bank
// unknown. A type outside the device list gets the heading only.
void EmitClearRam(Gen& g);

}  // namespace vx
