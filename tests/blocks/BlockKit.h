// Helpers for the function-block tests: a workspace that knows the block
// types, placing elements, and the simulation clock's two passes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "blocks/Blocks.h"
#include "blocks/Element.h"
#include "codegen/Gen.h"
#include "model/Factory.h"
#include "support/Fakes.h"
#include "support/TextKit.h"

namespace vx::test {

struct BlockWorkspace : TestWorkspace {
  BlockWorkspace() { RegisterBlockTypes(ws.factory); }
};

// A new element of type T made by the factory on `page` (appended and
// renumbered).
template <class T>
T* Place(Workspace& ws, int x, int y, int page = 0) {
  return static_cast<T*>(CreateBauteil(ws, T::kKind, x, y, page));
}

// One clock tick over the given elements: a pass with the tick's time, then
// one with none.
inline void Tick(Workspace& ws, Canvas& c, const std::vector<TBauteil*>& elements) {
  const auto rate = ws.sim.SimRate;
  for (TBauteil* e : elements) e->SimStep(c, 0, 0);
  ws.sim.SimRate = 0;
  for (TBauteil* e : elements) e->SimStep(c, 0, 0);
  ws.sim.SimRate = rate;
}

// Instruction words an emitter wrote, from the writer's own line record.
inline int WordsSince(const Gen& g, std::size_t firstLine) {
  return static_cast<int>(g.instructionLines().size() - firstLine);
}

}  // namespace vx::test
