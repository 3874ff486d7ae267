// What the analysis pass and the translation find out about the plan: the
// variable lists, the resources used, the size of the program. Worked out
// again by every pass, never saved; the workspace keeps it beside the
// document.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace vx {

struct VarListIndex;

// Cell of BitVarList and ByteVarList. Values live in std::list nodes, so the
// references that elements keep to Value during a simulation stay valid.
struct TVarEntry {
  std::string Name;
  std::uint8_t BitNo = 0;
  std::uint8_t Kind = 0;
  std::uint8_t Flag = 0;
  std::int32_t Value = 0;
};
using VarList = std::list<TVarEntry>;

// What the analysis pass found the plan to use; the translation reads it.
struct ResourceFlags {
  bool TimeBaseUsed = false;
  bool AnalogUsed = false;
  bool RBChangeUsed = false;
  bool TMR0HighUsed = false;
  bool InterruptUsed = false;
  bool SysMul8Used = false;
  bool SysMul16Used = false;
  bool SysDiv8Used = false;
  bool SysDiv16Used = false;
  bool TableJumpUsed = false;
  std::array<bool, 4> PulseInUsed{};
  std::array<bool, 4> PulseInFalling{};
  std::array<bool, 8> AnalogChannelUsed{};
  std::array<bool, 8> AnalogChannelWide{};
};

// A byte name an element declared that is longer than a name is kept (a
// stored name of full length with a suffix such as "_HI"): its register is
// declared cut, while the element's code names it whole. The first per
// element.
struct OverlongName {
  std::string element;
  std::string name;
};

struct AnalysisResults {
  std::uint16_t ByteVarCount = 0;
  VarList BitVarList;
  VarList ByteVarList;
  std::vector<OverlongName> OverlongNames;
  // The names in both lists while an analysis pass fills them, else null.
  VarListIndex* VarIndex = nullptr;
  ResourceFlags Resources;
  // InstructionCounter as the last translation left it (status bar).
  std::int32_t LastInstructionCount = 0;
};

}  // namespace vx
