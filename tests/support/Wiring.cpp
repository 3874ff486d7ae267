#include "support/Wiring.h"

#include <memory>

#include "model/Factory.h"
#include "model/Workspace.h"

namespace vx::test {

StubElement* AddStub(Workspace& ws, int x, int y, std::uint8_t kind, int inputs, int outputs,
                     int bits, const std::string& name) {
  auto e = std::make_unique<StubElement>(ws, x, y, kind, inputs, outputs, bits, name);
  // The pointer is taken before the move; afterwards the document list owns the element.
  StubElement* raw = e.get();
  ws.doc.Bauteile.append(std::move(e));
  return raw;
}

TKnoten* AddNode(Workspace& ws, int x, int y, int page) {
  // The cast relies on the factory returning a node for kKindKnoten.
  return static_cast<TKnoten*>(CreateBauteil(ws, kKindKnoten, x, y, page));
}

void RegisterStandInTypes(Workspace& ws) {
  ws.factory.registerType(
      3,
      [](Workspace& w, int x, int y) { return std::make_unique<StubElement>(w, x, y, 3, 16, 1); },
      "LG");
  ElementType timer;
  timer.prefix = "TR";
  timer.facts.countsTicks = true;
  ws.factory.registerType(
      5,
      [](Workspace& w, int x, int y) {
        return std::make_unique<StubElement>(w, x, y, 5, 0, 1, 1, "TR");
      },
      timer);
  ElementType data;
  // Designated initialisers must name the fields in their declared order.
  data.facts = {.nameBorrowed = true, .polledAfter = false, .namesOutputNet = true};
  ws.factory.registerType(
      8,
      [](Workspace& w, int x, int y) {
        return std::make_unique<StubElement>(w, x, y, 8, 0, 1, 8, "100");
      },
      data);
}

}  // namespace vx::test
