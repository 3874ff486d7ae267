// The variable lists and the analysis pass that fills them.
#pragma once

#include <bitset>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "devices/Registers.h"

namespace vx {

struct Workspace;

// The names the analysis pass has put into the variable lists so far, so
// that each registration is one lookup instead of a walk through the list.
struct VarListIndex {
  explicit VarListIndex(const RegisterTable& table) : registers(table) {}
  std::unordered_set<std::string> bytes;
  // Per byte name, the bit numbers listed (8 stands for the whole byte).
  std::unordered_map<std::string, std::bitset<256>> bits;
  // The register table, which only fills during the pass.
  RegisterIndex registers;
};

// Rebuilds BitVarList and ByteVarList from the element list (nothing while a
// simulation runs). withBits: also collect the bit list.
void RecalculateProject(Workspace& ws, bool withBits);

}  // namespace vx
