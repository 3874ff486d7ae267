/*
 * Builds the shift register on TClockedByte, adding the D input and its shift step. AfterEdge
 * computes the shift during simulation. EmitEdge emits the same shift as generated code.
 */
#include "blocks/ShiftRegister.h"

#include "codegen/Gen.h"

namespace vx {

TSRegist::TSRegist(Workspace& ws, int x, int y) {
  InitClockedByte(ws, x, y, kKind, 70, 70, TSRegist::kPrefix, kHelpContext);
  D.Init(this, 10, 10, 0, kKindInput, "D");
  Clk.Init(this, 10, 30, 0, kKindInput, "CLK");
  Res.Init(this, 10, 50, 0, kKindInput, "RES");
  AddConnector(D);
  AddConnector(Clk);
  AddConnector(Res);
}

std::vector<TAnschluss*> TSRegist::RecordOrder() {
  // The record keeps every output in Q, while hit testing takes only the outputs in use.
  std::vector<TAnschluss*> order{&D, &Clk, &Res};
  for (TAnschluss& q : Q) order.push_back(&q);
  return order;
}

std::vector<TAnschluss*> TSRegist::HitTestOrder() {
  std::vector<TAnschluss*> order{&D, &Clk, &Res};
  for (TAnschluss* q : UsedOutputList()) order.push_back(q);
  return order;
}

bool TSRegist::RecordValid() const {
  return OutputsValid() && D.Kind == kKindInput && Clk.Kind == kKindInput && Res.Kind == kKindInput;
}

std::int32_t TSRegist::AfterEdge(std::int32_t value) {
  // Example: value 0x81 with D active gives 0x102 & 0xFF = 0x02, then 0x03. Bit 7 is lost.
  return ((value * 2) & 0xFF) | (D.GetState() ? 1 : 0);
}

void TSRegist::EmitEdge(Gen& g) {
  // The carry comes from D before the register's bank select, which leaves
  // the carry alone.
  g.Instr("BCF STATUS,CARRY");
  EmitOnRegister(g, SkipIfClear(D.Inverted != 0), BitOperand(g, *this, D));
  g.Instr("BSF STATUS,CARRY");
  g.Blank();
  // RLF moves the carry, preset from D, into bit 0.
  EmitOnRegister(g, "RLF ", Name + ",F");
}

void TSRegist::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  RegisterOwnBits(false);
  for (TAnschluss* q : UsedOutputList()) q->RegisterBits(name, kind, flag);
}

}  // namespace vx
