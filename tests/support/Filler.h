// A test element of a fixed code size for page-break tests: its main-loop
// code is exactly `words` instruction words, optionally counting its own
// passes in a byte variable (bank select, INCF, then NOPs).
#pragma once

#include <cstdint>
#include <string>

#include "model/Bauteil.h"

namespace vx::test {

class FillerElement : public TBauteil {
public:
  // kind: the element type code the translator sees (3 = gate by default).
  FillerElement(Workspace& ws, int words, const std::string& counter = "", std::uint8_t kind = 3);

  void Draw(Canvas&, int, int) override {}
  void RegisterBytes(const std::string& name) override;
  void EmitMain(Gen& g) override;

  int words;
  std::string counter;  // byte variable incremented on every pass; "" = none
  // Program address of the first and last word of the last EmitMain.
  std::int32_t firstAddress = -1;
  std::int32_t lastAddress = -1;
  int emitCalls = 0;
};

// A test element that declares `bytes` byte variables F0, F1, ... (so the
// names after it in the list take higher registers) and writes `words` NOPs
// into the subroutine section, never run (so the subroutines after it move
// towards a page boundary).
class SubroutineFiller : public TBauteil {
public:
  SubroutineFiller(Workspace& ws, int words, int bytes = 0);

  void Draw(Canvas&, int, int) override {}
  void PrepareVariables(const std::string& text) override;
  void EmitSubroutines(Gen& g) override;

  int words;
  int bytes;
  // Each word a GOTO to itself instead of a NOP: a jump that lands there
  // stops the program where a test sees it.
  bool trap = false;
  std::int32_t firstAddress = -1;  // of the last EmitSubroutines
};

// A filler appended to the document's list.
FillerElement* AddFiller(Workspace& ws, int words, const std::string& counter = "",
                         std::uint8_t kind = 3);

}  // namespace vx::test
