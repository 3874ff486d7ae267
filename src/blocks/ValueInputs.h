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

// A byte or word input in the generated code: a number (written in decimal
// within the width) or a variable.
struct WidthValue {
  bool number = false;
  std::int32_t value = 0;  // a number, modulo the width
  std::string lit;         // the number's literal
  std::string reg;         // the variable
  bool byteVar = false;    // a byte variable in 16-bit mode: high byte 0
};

// The input `name` as typed (a number's range reported as CheckedNumber
// does); `operand` is the register a variable stands for.
WidthValue ReadWidthValue(Gen& g, const TBauteil& element, const std::string& name,
                          const std::string& operand, bool wide);

// W := the value's low byte (its only one in 8 bits).
void LoadLow(Gen& g, const WidthValue& v, bool wide);
// W := the value's high byte.
void LoadHigh(Gen& g, const WidthValue& v);

}  // namespace vx
