// Variable allocation in the register table.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "devices/Device.h"

namespace vx {

// Gives the byte variable a register unless the name has one already:
// names longer than "SYS_" that start with it take a system slot first, all
// others (and system names once the slots are gone) the lowest free address.
// Without a free register the name stays unallocated, silently.
void AllocateRegister(RegisterTable& regs, const std::string& name);
// A run of count consecutive free registers named NAME, NAME1, NAME2, ...;
// false (and nothing changed) when the name exists or no run is long enough.
bool AllocateRegisters(RegisterTable& regs, const std::string& name, std::uint16_t count);
// Bank mask of the first entry with that name, 0 when none.
std::uint8_t FindRegisterBanks(const RegisterTable& regs, const std::string& name);
// Address of the first entry with exactly that name, -1 when none.
int FindRegisterAddress(const RegisterTable& regs, const std::string& name);

// The same calls through an index of the table's names and its lowest free
// and system addresses, so that each is one lookup. Valid while every change
// to the table goes through it and no register is given back (one analysis
// pass); built over the table as it stands.
class RegisterIndex {
public:
  explicit RegisterIndex(const RegisterTable& regs);
  void Allocate(RegisterTable& regs, const std::string& name);
  bool Allocate(RegisterTable& regs, const std::string& name, std::uint16_t count);
  int Find(const std::string& name) const;

private:
  void Note(const std::string& cutName, int address);
  void Take(RegisterTable& regs, int address, const std::string& cutName);

  std::unordered_map<std::string, int> first_;  // lowest address of each name
  int free_ = 0;                                // no free register below it
  int sys_ = 0;                                 // no system slot below it
};

}  // namespace vx
