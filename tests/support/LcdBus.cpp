/*
 * Rebuilds what an HD44780-type display would show from logged writes to one port, and checks the
 * controller's timing rules. Before the 4-bit switch, each falling edge of E is one 8-bit set-up
 * write. After it, two falls make a byte that execute applies to DDRAM, the address counter and
 * the entry mode. line() then reads a display row back out of DDRAM.
 */
#include "support/LcdBus.h"

#include <cstdio>

namespace vx::test {

// Maps each column to a DDRAM address. A one-line module of 16 columns puts columns 0-7 at
// 0x00-0x07 and columns 8-15 at 0x40-0x47. On a four-line module of 20 columns, row 2 starts at
// 0x14 and row 3 at 0x54.
std::string LcdBusResult::line(int row, int rows, int columns) const {
  std::string out;
  for (int c = 0; c < columns; ++c) {
    int a = 0;
    if (rows == 1) {
      const int h = columns / 2;
      a = c < h ? c : 0x40 + c - h;
    } else {
      static const int kBase[] = {0x00, 0x40, 0x00, 0x40};
      a = kBase[row & 3] + (row >= 2 ? columns : 0) + c;
    }
    out.push_back(static_cast<char>(ddram[static_cast<std::size_t>(a & 0x7F)]));
  }
  return out;
}

LcdBusResult DecodeLcdBus(const std::vector<LoggedWrite>& writes, int address, int enableBit,
                          double clockHz) {
  LcdBusResult r;
  r.ddram.fill(' ');
  // Microseconds per instruction cycle of four clock periods: 1.0 at 4 MHz, 0.2 at 20 MHz.
  const double usPerCycle = 4e6 / clockHz;
  auto us = [&](std::uint64_t cycles) { return static_cast<double>(cycles) * usPerCycle; };
  auto fail = [&](std::uint64_t cycle, const std::string& what) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "at %.1f us: ", us(cycle));
    r.violations.push_back(buf + what);
  };

  int eLevel = 0;
  int initWrites = 0;          // 8-bit writes before the 4-bit switch
  std::uint64_t lastDone = 0;  // fall of the last completed write
  double needUs = 15000;       // what that write needs before the next
  bool half = false;           // a high nibble is pending
  int pending = 0;
  int pendingRs = 0;

  auto execute = [&](std::uint64_t cycle, int rs, int value) {
    if (rs) {
      r.ddram[static_cast<std::size_t>(r.address & 0x7F)] = static_cast<std::uint8_t>(value);
      ++r.bytes;
      if (r.increment) {
        // Incrementing wraps from 0x27 to 0x40 and from 0x67 to 0x00, so writing past the end of
        // one line goes on in the other.
        r.address = r.address == 0x27 ? 0x40 : r.address == 0x67 ? 0x00 : r.address + 1;
      } else {
        r.address = r.address == 0x40 ? 0x27 : r.address == 0x00 ? 0x67 : r.address - 1;
      }
      needUs = 37;
      return;
    }
    ++r.bytes;
    needUs = 37;
    if (value & 0x80) {
      r.address = value & 0x7F;
    } else if (value & 0x40) {
      // character generator address: not modelled
    } else if (value & 0x20) {
      if (!(value & 0x10) && !r.fourBit) fail(cycle, "8-bit function set in 4-bit mode");
    } else if (value & 0x04) {
      r.increment = (value & 0x02) != 0;
    } else if (value & 0x02) {
      r.address = 0;
      needUs = 1520;
    } else if (value & 0x01) {
      r.ddram.fill(' ');
      r.address = 0;
      r.increment = true;
      needUs = 1520;
    }
    (void)cycle;
  };

  for (const LoggedWrite& w : writes) {
    if (w.address != address) continue;
    const int e = (w.value >> enableBit) & 1;
    const bool falling = eLevel == 1 && e == 0;
    eLevel = e;
    if (!falling) continue;
    const int nibble = w.value & 0x0F;
    const int rs = (w.value >> 4) & 1;
    const double since = us(w.cycle - lastDone);
    // Only the first nibble of a byte is timed, against the wait the last complete write set up;
    // lastDone moves only when a write completes.
    if (!half && since < needUs) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "write %d after %.1f us, needs %.1f us", r.bytes + initWrites,
                    since, needUs);
      fail(w.cycle, buf);
    }
    if (!r.fourBit) {
      // 8-bit mode: D4-D7 carry the upper half of an instruction.
      if (rs) fail(w.cycle, "data write before the 4-bit switch");
      ++initWrites;
      lastDone = w.cycle;
      if (nibble == 0x3) {
        // The 0x3 writes must wait 4100, 100 and 37 us in turn. The 0x2 after them passes only as
        // the fourth write or later, since initWrites already counts it.
        needUs = initWrites == 1 ? 4100 : initWrites == 2 ? 100 : 37;
      } else if (nibble == 0x2) {
        if (initWrites < 4) fail(w.cycle, "4-bit switch before three function sets");
        r.fourBit = true;
        needUs = 37;
      } else {
        fail(w.cycle, "unexpected 8-bit write " + std::to_string(nibble));
      }
      continue;
    }
    if (!half) {
      pending = nibble;
      pendingRs = rs;
      half = true;
      continue;
    }
    half = false;
    if (rs != pendingRs) fail(w.cycle, "RS changed between the nibbles of one byte");
    execute(w.cycle, rs, (pending << 4) | nibble);
    lastDone = w.cycle;
  }
  if (half) r.violations.push_back("a byte was left half written");
  return r;
}

}  // namespace vx::test
