// Up/down counters on the chip and on screen: 300 edges up in 16 bits, down
// through the borrow at 0x0100, down from 0, a reset while the clock is
// high, and an inverted clock. The counts in RAM are compared through
// outputs named after their own bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/UpDownCounter.h"
#include "e2e/E2EKit.h"
#include "model/Factory.h"

namespace vx::test {
namespace {

constexpr std::uint32_t kClk = 1, kRes = 2, kDown = 4;

int Value(const std::vector<int>& levels, std::size_t first, int bits) {
  int v = 0;
  for (int i = 0; i < bits; ++i) v |= (levels[first + static_cast<std::size_t>(i)] == 1) << i;
  return v;
}

using UpDown = E2ETest;

TEST_P(UpDown, SixteenBitsBorrowResetAndInvertedClock) {
  const E2EDevice& dev = GetParam();
  auto* wide = static_cast<TVRZaehl*>(CreateBauteil(ws, TVRZaehl::kKind, 100, 100));
  auto* narrow = static_cast<TVRZaehl*>(CreateBauteil(ws, TVRZaehl::kKind, 100, 500));
  wide->SetName("UDA");
  narrow->SetName("UDB");
  wide->Resolution = 1;
  wide->OutputCount = 16;
  narrow->OutputCount = 8;
  narrow->CLK.Inverted = 1;  // counts the pin's falling edges
  for (TVRZaehl* z : {wide, narrow}) {
    z->CLK.Name = dev.inputs[0];
    z->RES.Name = dev.inputs[1];
    z->RV.Name = dev.inputs[2];
    for (int i = 0; i < z->OutputCount; ++i)
      z->Outputs[static_cast<std::size_t>(i)].Name = z->Name + (i < 8 ? "." : "_HI.") +
                                                     std::to_string(i % 8);
  }
  plan.Finish();

  Schedule s;
  s.inputs = {dev.inputs[0], dev.inputs[1], dev.inputs[2]};
  for (int i = 0; i < 16; ++i)
    s.observed.push_back("UDA" + std::string(i < 8 ? "." : "_HI.") + std::to_string(i % 8));
  for (int i = 0; i < 8; ++i) s.observed.push_back("UDB." + std::to_string(i));
  Combinations& st = s.steps;
  st = {0, 0};
  auto pulses = [&st](int n, std::uint32_t dir) {
    for (int i = 0; i < n; ++i) {
      st.push_back(dir | kClk);
      st.push_back(dir);
    }
  };
  pulses(300, 0);
  const std::size_t up300 = st.size() - 1;
  st.push_back(kDown);
  pulses(44, kDown);
  const std::size_t at256 = st.size() - 1;
  pulses(1, kDown);
  const std::size_t at255 = st.size() - 1;
  // A clock that rises during a reset and is still high after it is
  // counted once (the reset does not arm the edge memory).
  for (std::uint32_t c : {0u, kRes, kRes | kClk, kRes | kClk, kClk, kClk}) st.push_back(c);
  const std::size_t afterReset = st.size() - 1;
  st.push_back(0);
  pulses(2, kDown);  // down from 1 through 0
  const DifferentialResult r = Check(s);
  ASSERT_TRUE(r.ran) << r.describe(s);
  EXPECT_EQ(Value(r.chip[up300], 0, 16), 300);
  EXPECT_EQ(Value(r.chip[up300], 16, 8), 300 % 256);
  EXPECT_EQ(Value(r.chip[at256], 0, 16), 0x100);
  EXPECT_EQ(Value(r.chip[at255], 0, 16), 0xFF);
  EXPECT_EQ(Value(r.chip[afterReset], 0, 16), 1);
  EXPECT_EQ(Value(r.chip.back(), 0, 16), 0xFFFF);
}

INSTANTIATE_TEST_SUITE_P(Devices, UpDown, ::testing::ValuesIn(E2EDevices()), DeviceTestName);

}  // namespace
}  // namespace vx::test
