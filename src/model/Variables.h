// The variable lists and the analysis pass that fills them.
#pragma once

namespace vx {

struct Workspace;

// Rebuilds BitVarList and ByteVarList from the element list (nothing while a
// simulation runs). withBits: also collect the bit list.
void RecalculateProject(Workspace& ws, bool withBits);

}  // namespace vx
