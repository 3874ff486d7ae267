#include "devices/Registers.h"

namespace vx {

namespace {

constexpr std::size_t kNameLength = 32;

std::string CutName(const std::string& name) { return name.substr(0, kNameLength); }

bool IsFree(const TRegisterEntry& e) { return e.Reserved == 0 && e.Name.empty(); }

// An empty name never denotes a register: free and unimplemented addresses
// carry it too.
int FindExact(const RegisterTable& regs, const std::string& cutName) {
  if (cutName.empty()) return -1;
  for (int a = 0; a < kRegisterCount; ++a)
    if (regs[a].Name == cutName) return a;
  return -1;
}

}  // namespace

void AllocateRegister(RegisterTable& regs, const std::string& rawName) {
  const std::string name = CutName(rawName);
  if (name.empty() || FindExact(regs, name) >= 0) return;
  if (name.size() > 4 && name.compare(0, 4, "SYS_") == 0) {
    for (TRegisterEntry& e : regs)
      if (e.Reserved == 0 && e.Name == "SYS_") {
        e.Name = name;
        return;
      }
  }
  for (TRegisterEntry& e : regs)
    if (IsFree(e)) {
      e.Name = name;
      return;
    }
}

bool AllocateRegisters(RegisterTable& regs, const std::string& rawName, std::uint16_t count) {
  const std::string name = CutName(rawName);
  // A run of no registers would leave the name without a home.
  if (count == 0 || name.empty() || FindExact(regs, name) >= 0) return false;
  int a = 0;
  while (a < kRegisterCount) {
    if (!IsFree(regs[a])) {
      ++a;
      continue;
    }
    int end = a;
    while (end < kRegisterCount && IsFree(regs[end])) ++end;
    if (end - a >= count) {
      regs[a].Name = name;
      for (int i = 1; i < count; ++i) regs[a + i].Name = CutName(name + std::to_string(i));
      return true;
    }
    a = end;
  }
  return false;
}

std::uint8_t FindRegisterBanks(const RegisterTable& regs, const std::string& name) {
  const int a = FindExact(regs, CutName(name));
  return a >= 0 ? regs[a].BankMask : 0;
}

int FindRegisterAddress(const RegisterTable& regs, const std::string& name) {
  return FindExact(regs, CutName(name));
}

}  // namespace vx
