#include "codegen/TableJump.h"

#include <string>

#include "codegen/Gen.h"
#include "model/Bauteil.h"
#include "model/Factory.h"
#include "model/Messages.h"

namespace vx {

namespace {
const std::string kStars40 = ";" + std::string(40, '*');

// The first table lookup of the plan, which calls the routine (it carries
// the name of the table it reads); none when nothing calls it.
const TBauteil* FirstLookup(const BauteilList& list) {
  for (const TBauteil* b : list)
    if (FactsOf(*b).callsTableJump) return b;
  return nullptr;
}
}  // namespace

void EmitTableJump(Gen& g) {
  const DeviceParams& dev = g.device();
  g.SetBankState(255);
  g.Comment(kStars40);
  g.Comment("; Direct jump into a table");
  g.Comment(kStars40);
  g.Blank();
  // A 12-bit CALL reaches only the first 256 words of a page: the lookups
  // could not call the routine.
  if (dev.Core12Bit && dev.PageSize > 0 && g.InstructionCounter % dev.PageSize >= 256 &&
      !g.TemporarySource) {
    if (const TBauteil* lookup = FirstLookup(g.elements()))
      g.Error(msg::InvalidValue, lookup->Name, "SYSTABJMP");
  }
  g.Label("SYSTABJMP");
  const std::int32_t start = g.InstructionCounter;
  if (dev.HasInterrupts) {
    g.Instr("BCF INTCON,GIE");
    g.Instr("BTFSC INTCON,GIE");
    g.Instr("GOTO SYSTABJMP");
  }
  if (dev.Core12Bit) {
    // PA0 and PA1 are STATUS bits 5 and 6: address bits 9 and 10.
    EmitOnRegister(g, "SWAPF ", "SYS_TMP2,W");
    g.Instr("MOVWF STATUS");
  } else {
    EmitOnRegister(g, "MOVFW ", "SYS_TMP2");
    g.Instr("MOVWF PCLATH");
  }
  EmitOnRegister(g, "MOVFW ", "SYS_TMP1");
  g.Instr("MOVWF PCL");
  // Straight into the table's RETLW, two cycles a word, with the CALL; an
  // interrupt between BCF and BTFSC runs the GIE test once more.
  const std::int32_t words = g.InstructionCounter - start + (dev.HasInterrupts ? 3 : 0);
  g.RoutineCycles["SYSTABJMP"] = std::int64_t{2} * (1 + words + 1);
}

}  // namespace vx
