// Variable allocation in the register table.
#pragma once

#include <cstdint>
#include <string>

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

}  // namespace vx
