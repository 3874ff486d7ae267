// Test oracle: follows the RAM bank bits (STATUS RP0/RP1) through an
// assembled 14-bit program and reports every instruction that reads or
// writes a banked register while a bank may be selected in which its
// address names another register.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/GpasmOracle.h"

namespace vx::test {

struct BankFinding {
  int line = 0;                // source line (1-based)
  std::int32_t address = 0;    // program address
  std::string text;            // the instruction as listed
  std::int32_t register_ = 0;  // the register's full data address
  unsigned banks = 0;          // possible RP1:RP0 values before it, bit k = value k
};

struct BankCheckResult {
  bool checked = false;  // a 14-bit listing was read and followed
  std::string why;       // why nothing was checked
  int accesses = 0;      // banked accesses looked at
  int unresolved = 0;    // register operands it could not tie to an address
  std::vector<BankFinding> findings;
  std::string describe() const;
};

// Reads the listing (code words, symbol table) of an assembled source for
// the device type and checks every banked register access.
BankCheckResult CheckBanks(const GpasmResult& assembled, int deviceType);

}  // namespace vx::test
