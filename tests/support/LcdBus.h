// Test helper: decodes what a program sends to an HD44780-type display in
// 4-bit mode from the logged writes to its port (D4-D7 on bits 0-3, RS on
// bit 4, E on a bit of the same port): nibbles and RS are latched on each
// falling edge of E and replayed into a small display model (DDRAM, address
// counter, entry mode), and the controller's timing rules are checked.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/GpsimRunner.h"

namespace vx::test {

struct LcdBusResult {
  std::array<std::uint8_t, 128> ddram{};
  int address = 0;
  bool increment = true;
  bool fourBit = false;
  int bytes = 0;                        // bytes written in 4-bit mode
  std::vector<std::string> violations;  // broken timing or protocol rules

  // The cells of display line `row` as a module of rows x columns shows
  // them; a one-line module is addressed as two half lines.
  std::string line(int row, int rows, int columns) const;
};

// Replays the writes to port `address`; E is bit `enableBit` of that port.
LcdBusResult DecodeLcdBus(const std::vector<LoggedWrite>& writes, int address, int enableBit,
                          double clockHz);

}  // namespace vx::test
