// SYSTABJMP: the computed jump into a table's RETLW block.
#pragma once

namespace vx {

class Gen;

// Jumps to the program address in SYS_TMP2 (high byte) and SYS_TMP1 (low
// byte); the RETLW found there returns to the caller with the value in W.
// On the 14-bit core with interrupts GIE is left cleared; the page bits
// (PCLATH, or STATUS on the 12-bit core) are left on the table's page.
void EmitTableJump(Gen& g);

}  // namespace vx
