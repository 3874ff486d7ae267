// The variable lists and the analysis pass that fills them.
#pragma once

#include <bitset>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "devices/Registers.h"

namespace vx {

struct Workspace;
struct AnalysisResults;

// The names in the variable lists and the register table, so that each
// registration or register lookup is one lookup instead of a walk. The
// analysis pass keeps one while it fills the lists; a translation pass keeps
// one over what its analysis pass left.
struct VarListIndex {
  explicit VarListIndex(const RegisterTable& table) : registers(table) {}
  // Over the lists and the table as they stand.
  VarListIndex(const AnalysisResults& lists, const RegisterTable& table);
  std::unordered_set<std::string> bytes;
  // Per byte name, the bit numbers listed (8 stands for the whole byte).
  std::unordered_map<std::string, std::bitset<256>> bits;
  // The register table, which only fills during the pass.
  RegisterIndex registers;
};

// Rebuilds BitVarList and ByteVarList from the element list (nothing while a
// simulation runs). withBits: also collect the bit list. An index the caller
// keeps (VarIndexScope) is brought up to date.
void RecalculateProject(Workspace& ws, bool withBits);

// Keeps an index of the lists and the register table in ws.analysis.VarIndex
// for as long as it lives. Every change to them must go through the
// registration and allocation calls meanwhile. withLists false: the lists are
// not indexed yet, for a caller whose next step is an analysis pass (which
// fills them and the index anew).
class VarIndexScope {
public:
  explicit VarIndexScope(Workspace& ws, bool withLists = true);
  ~VarIndexScope();
  VarIndexScope(const VarIndexScope&) = delete;
  VarIndexScope& operator=(const VarIndexScope&) = delete;

private:
  Workspace& ws_;
  VarListIndex index_;
  VarListIndex* previous_;
};

}  // namespace vx
