// Helpers for the arithmetic, limiter and Schmitt-trigger tests: byte
// variables declared by a plain test element (as a data element would), and
// one element's main-loop code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "blocks/BlockKit.h"
#include "codegen/Gen.h"
#include "model/Variables.h"

namespace vx::test {

// Declares byte variables (kind 11: writes no code, so no 12-bit poll).
class DeclareBytes : public TBauteil {
public:
  DeclareBytes(Workspace& ws, std::vector<std::string> names) : names_(std::move(names)) {
    Init(ws, 0, 0);
    Kind = 11;
    Name = "VARS";
  }
  void Draw(Canvas&, int, int) override {}
  void RegisterBytes(const std::string& name) override {
    if (!name.empty()) return TBauteil::RegisterBytes(name);
    for (const std::string& n : names_) TBauteil::RegisterBytes(n);
  }

private:
  std::vector<std::string> names_;
};

inline DeclareBytes* Declare(Workspace& ws, std::vector<std::string> names) {
  auto d = std::make_unique<DeclareBytes>(ws, std::move(names));
  DeclareBytes* p = d.get();
  ws.doc.Bauteile.append(std::move(d));
  return p;
}

// The element's EmitMain after an analysis pass, from bank 0, as lines.
struct Emitted {
  std::vector<std::string> lines;
  int words = 0;
};
inline Emitted EmitOne(Workspace& ws, TBauteil& e, std::int32_t counter = 0) {
  RecalculateProject(ws, false);
  Gen g(ws);
  g.InstructionCounter = counter;
  g.SetBankState(1);
  e.EmitMain(g);
  return {Lines(g.text()), g.InstructionCounter - counter};
}

// The lines between the banner (four lines) and the end.
inline std::vector<std::string> Body(const Emitted& e) {
  return e.lines.size() > 4 ? std::vector<std::string>(e.lines.begin() + 4, e.lines.end())
                            : std::vector<std::string>{};
}

}  // namespace vx::test
