// Building small documents in tests: stand-in elements and junction nodes
// placed straight into a workspace's list.
#pragma once

#include <cstdint>
#include <string>

#include "model/Knoten.h"
#include "support/Stubs.h"

namespace vx::test {

// A StubElement appended to the document's list (no renumbering).
StubElement* AddStub(Workspace& ws, int x, int y, std::uint8_t kind, int inputs, int outputs,
                     int bits = 1, const std::string& name = "LG");

// A junction node with its centre at the grid point (x, y) on `page`, made
// by the factory (so the document is renumbered).
TKnoten* AddNode(Workspace& ws, int x, int y, int page = 0);

// Registers stand-ins with the connector counts and facts of the real types:
// gate (3, sixteen inputs and an output, "LG"), timer (5, one output, "TR",
// counts ticks) and data value (8, one 8-bit output, named "100", no prefix,
// names its output's net).
void RegisterStandInTypes(Workspace& ws);

}  // namespace vx::test
