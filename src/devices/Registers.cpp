/*
 * Hands out byte variables in the 512-entry register table by name, cut to 32 characters. An entry
 * is free when it is open to variables and unnamed, and a system slot when it is open to variables
 * and named "SYS_". The free functions scan the whole table on each call. RegisterIndex gives the
 * same answers from a map of each name's lowest address and two cursors, the lowest free entry and
 * the lowest system slot, so every change to the table must go through it.
 */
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
  // A name already in the table is left alone, so allocating it twice still gives one register.
  if (name.empty() || FindExact(regs, name) >= 0) return;
  // Only a name longer than the "SYS_" marker takes a system slot; with no slot left it falls
  // through to the lowest free register.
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
    // Measures the free run starting at a. With a free run from 12 to 15 and count 3, end is 16
    // and 4 >= 3, so NAME goes to 12, NAME1 to 13 and NAME2 to 14.
    int end = a;
    while (end < kRegisterCount && IsFree(regs[end])) ++end;
    if (end - a >= count) {
      regs[a].Name = name;
      for (int i = 1; i < count; ++i) regs[a + i].Name = CutName(name + std::to_string(i));
      return true;
    }
    // A run that is too short is skipped whole; the entry at end is taken, so the next pass steps
    // over it.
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

// ------------------------------------------------------------ RegisterIndex

namespace {
bool IsSystemSlot(const TRegisterEntry& e) { return e.Reserved == 0 && e.Name == "SYS_"; }
}  // namespace

RegisterIndex::RegisterIndex(const RegisterTable& regs) {
  first_.reserve(kRegisterCount);
  // Walks downward so that a lower address overwrites a higher one, leaving each name mapped to
  // its first entry.
  for (int a = kRegisterCount - 1; a >= 0; --a)
    if (!regs[a].Name.empty()) first_[regs[a].Name] = a;
  while (free_ < kRegisterCount && !IsFree(regs[free_])) ++free_;
  while (sys_ < kRegisterCount && !IsSystemSlot(regs[sys_])) ++sys_;
}

void RegisterIndex::Note(const std::string& cutName, int address) {
  const auto [it, added] = first_.emplace(cutName, address);
  if (!added && address < it->second) it->second = address;
  if (cutName == "SYS_" && address < sys_) sys_ = address;
}

void RegisterIndex::Take(RegisterTable& regs, int address, const std::string& cutName) {
  TRegisterEntry& e = regs[address];
  // When the slot renamed here was the first "SYS_" entry, the map moves to the next slot, or
  // drops the key when none is left. Find("SYS_") then keeps matching a table scan.
  if (e.Name == "SYS_") {
    // The next slot is the name's first entry now.
    e.Name = cutName;
    auto it = first_.find("SYS_");
    if (it != first_.end() && it->second == address) {
      int next = address + 1;
      while (next < kRegisterCount && regs[next].Name != "SYS_") ++next;
      if (next < kRegisterCount)
        it->second = next;
      else
        first_.erase(it);
    }
  } else {
    e.Name = cutName;
  }
  Note(cutName, address);
}

void RegisterIndex::Allocate(RegisterTable& regs, const std::string& rawName) {
  const std::string name = CutName(rawName);
  if (name.empty() || first_.count(name) != 0) return;
  if (name.size() > 4 && name.compare(0, 4, "SYS_") == 0) {
    while (sys_ < kRegisterCount && !IsSystemSlot(regs[sys_])) ++sys_;
    if (sys_ < kRegisterCount) {
      Take(regs, sys_, name);
      return;
    }
  }
  while (free_ < kRegisterCount && !IsFree(regs[free_])) ++free_;
  if (free_ < kRegisterCount) Take(regs, free_, name);
}

bool RegisterIndex::Allocate(RegisterTable& regs, const std::string& rawName, std::uint16_t count) {
  const std::string name = CutName(rawName);
  if (count == 0 || name.empty() || first_.count(name) != 0) return false;
  // Leaves the run search to the table scan, then records each new name so later lookups see them;
  // a run of at least one entry exists once this succeeds.
  if (!AllocateRegisters(regs, name, count)) return false;
  const int a = FindExact(regs, name);
  Note(name, a);
  for (int i = 1; i < count; ++i) Note(regs[a + i].Name, a + i);
  return true;
}

int RegisterIndex::Find(const std::string& name) const {
  const auto it = first_.find(CutName(name));
  return it == first_.end() ? -1 : it->second;
}

}  // namespace vx
