// Byte and word inputs that take a variable or a number, as the arithmetic
// element, the limiter and the Schmitt trigger read them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "blocks/Routing.h"

namespace vx {

class Gen;
class TBauteil;

// The value of a numeric name. While translating, a value outside 0 to 255
// (bits 8, message 43) or 0 to 65535 (bits 16, message 20) is reported with
// the element's name and the text: the chip only holds its low bits.
std::optional<std::int32_t> CheckedNumber(Gen& g, const TBauteil& element, const std::string& name,
                                          int bits);

// The decimal literal of a numeric name for an input of `bits` bits: as
// NumericLiteral writes it when the value fits, otherwise its low bits.
std::string WidthLiteral(const std::string& name, int bits);

// A byte variable on a 16-bit input: its high byte counts as 0 (no "_HI"
// register).
bool IsByteVariable(const Gen& g, const std::string& net, const std::string& operand);

// The mask of a width: 255 or 65535.
inline std::int32_t WidthMask(bool wide) { return wide ? 0xFFFF : 0xFF; }

}  // namespace vx
