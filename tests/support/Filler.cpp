#include "support/Filler.h"

#include <memory>

#include "codegen/Gen.h"

namespace vx::test {

FillerElement::FillerElement(Workspace& ws, int w, const std::string& c, std::uint8_t kind)
    : words(w), counter(c) {
  Init(ws, 0, 0);
  Kind = kind;
  Name = c.empty() ? "FILL" : c;
}

void FillerElement::RegisterBytes(const std::string& name) {
  if (name.empty() && !counter.empty()) TBauteil::RegisterBytes(counter);
}

void FillerElement::EmitMain(Gen& g) {
  ++emitCalls;
  const std::int32_t start = g.InstructionCounter;
  firstAddress = start;
  if (!counter.empty()) {
    g.EmitBankSelect(counter);
    g.Instr("INCF " + counter + ",F");
  }
  while (g.InstructionCounter - start < words) g.Instr("NOP");
  lastAddress = g.InstructionCounter - 1;
}

FillerElement* AddFiller(Workspace& ws, int words, const std::string& counter, std::uint8_t kind) {
  auto f = std::make_unique<FillerElement>(ws, words, counter, kind);
  FillerElement* raw = f.get();
  ws.doc.Bauteile.append(std::move(f));
  return raw;
}

}  // namespace vx::test
