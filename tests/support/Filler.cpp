/*
 * Builds test elements whose emitted code has a known size. FillerElement writes an optional bank
 * select and INCF of its counter into the main loop, then NOPs up to `words`, and records the
 * address range it filled. SubroutineFiller declares byte variables F0, F1 and so on, and writes
 * `words` words into the subroutine section. AddFiller hands ownership to the document's element
 * list and returns a pointer into it.
 */
#include "support/Filler.h"

#include <memory>

#include "codegen/Gen.h"
#include "model/Workspace.h"

namespace vx::test {

FillerElement::FillerElement(Workspace& ws, int w, const std::string& c, std::uint8_t kind)
    : words(w), counter(c) {
  Init(ws, 0, 0);
  Kind = kind;
  Name = c.empty() ? "FILL" : c;
}

void FillerElement::RegisterBytes(const std::string& name) {
  // A filler registers its counter only for the call with an empty name. Calls for other names
  // register nothing.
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
  // With `words` 0 and no counter, lastAddress ends one below firstAddress.
  lastAddress = g.InstructionCounter - 1;
}

SubroutineFiller::SubroutineFiller(Workspace& ws, int w, int b) : words(w), bytes(b) {
  Init(ws, 0, 0);
  Kind = 11;
  Name = "SUBFILL";
}

void SubroutineFiller::PrepareVariables(const std::string&) {
  for (int i = 0; i < bytes; ++i) TBauteil::RegisterBytes("F" + std::to_string(i));
}

void SubroutineFiller::EmitSubroutines(Gen& g) {
  firstAddress = g.InstructionCounter;
  // "GOTO $" jumps to its own address, so each trap word is a loop of its own.
  for (int i = 0; i < words; ++i) g.Instr(trap ? "GOTO $" : "NOP");
}

FillerElement* AddFiller(Workspace& ws, int words, const std::string& counter, std::uint8_t kind) {
  auto f = std::make_unique<FillerElement>(ws, words, counter, kind);
  FillerElement* raw = f.get();
  ws.doc.Bauteile.append(std::move(f));
  return raw;
}

}  // namespace vx::test
