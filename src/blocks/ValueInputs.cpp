/*
 * Reads byte and word inputs that are either a number or a variable, and writes the instructions
 * that load them into W. ReadWidthValue reports an out-of-range number through CheckedNumber and
 * keeps its low bits; LoadLow and LoadHigh then emit a literal or a register read.
 */
#include "blocks/ValueInputs.h"

#include "blocks/Element.h"
#include "codegen/Gen.h"
#include "model/DeviceState.h"
#include "model/Messages.h"

namespace vx {

std::optional<std::int32_t> CheckedNumber(Gen& g, const TBauteil& element, const std::string& name,
                                          int bits) {
  const auto v = NumericName(name);
  // Not a number: the empty result tells ReadWidthValue to treat the name as a variable.
  if (!v) return v;
  const std::int32_t max = bits == 16 ? 0xFFFF : 0xFF;
  if (*v < 0 || *v > max)
    ReportWhileTranslating(g, bits == 16 ? msg::ValueRange : msg::ByteRange, element.Name, name);
  return v;
}

std::string WidthLiteral(const std::string& name, int bits) {
  const auto v = NumericName(name);
  if (!v) return name;
  const std::int32_t max = bits == 16 ? 0xFFFF : 0xFF;
  if (*v >= 0 && *v <= max) return NumericLiteral(name);
  // An out-of-range value keeps its low bits: 300 in 8 bits gives 300 & 255 = 44, and -1 gives
  // 255.
  return std::to_string(static_cast<std::uint32_t>(*v) & static_cast<std::uint32_t>(max));
}

bool IsByteVariable(const Gen& g, const std::string& net, const std::string& operand) {
  return !NumericName(net) && !g.IsWordVariable(operand);
}

WidthValue ReadWidthValue(Gen& g, const TBauteil& element, const std::string& name,
                          const std::string& operand, bool wide) {
  WidthValue v;
  const int bits = wide ? 16 : 8;
  if (const auto n = CheckedNumber(g, element, name, bits)) {
    v.number = true;
    v.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(*n) & WidthMask(wide));
    v.lit = WidthLiteral(name, bits);
  } else {
    v.reg = operand;
    // Only a 16-bit input can have a byte variable whose high byte reads as 0.
    v.byteVar = wide && IsByteVariable(g, name, operand);
  }
  return v;
}

void LoadLow(Gen& g, const WidthValue& v, bool wide) {
  if (v.number)
    g.Instr((wide ? "MOVLW LOW " : "MOVLW ") + v.lit);
  else
    EmitOnRegister(g, "MOVFW ", v.reg);
}

void LoadHigh(Gen& g, const WidthValue& v) {
  if (v.number)
    g.Instr("MOVLW HIGH " + v.lit);
  else if (v.byteVar)
    g.Instr("MOVLW 0");
  else
    EmitOnRegister(g, "MOVFW ", v.reg + "_HI");
}

}  // namespace vx
