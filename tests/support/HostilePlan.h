// Hostile plans: what a project file from elsewhere may hold in the fields
// that name a pin, a port or a variable. A seed gives a device and a gate,
// an LCD module, a UART with a sending frame and an external EEPROM, each
// field drawn from texts the rules take and texts they refuse (a bit above
// 7, a port no device has, a register, a label, a name starting with a
// digit, a text of 32 characters), and now and then one element's two lines
// on one pin (the module's enable on its port's bits 0-4, the UART's DIR on
// TX or RX, RX on TX, SCL on SDA). The plan is built as a file could hold
// it, past the forms; the reader, the translation and the assembler judge it.
// Plain C++: the fuzz seed writer uses it too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "codegen/Translate.h"

namespace vx {
struct Workspace;
}  // namespace vx

namespace vx::test {

// Builds the plan of `seed` into the (empty) document of `ws`, with the
// workspace set to its device. The same seed gives the same plan.
void BuildHostilePlan(Workspace& ws, std::uint64_t seed);

// A round: the plan of `seed` built in `scratch`, written as a file, read
// into `back` and translated there; nothing when the reader refuses the file.
// Both workspaces know the block types.
std::optional<Translation> HostileRound(Workspace& scratch, Workspace& back, std::uint64_t seed);

// The first element of `ws` two of whose own lines name one pin of its device
// (RB.3 and PORTB.3 are one; the module's D4-D7 and RS on its port's bits 0-4
// and E, the UART's TX, RX and with RS485 DIR, the external EEPROM's SDA and
// SCL; an empty field names none), as its name; "" when there is none.
std::string ElementSharingAPin(const Workspace& ws);

// The first instruction line of `source` whose bit operand is a number other
// than 0 to 7 ("BSF PORTB,8", "BCF PORTB,0.1"), or "" when none is.
std::string BitAboveSeven(const std::string& source);

}  // namespace vx::test
