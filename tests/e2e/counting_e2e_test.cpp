// Counters and shift registers on the chip and on screen: hundreds of clock
// edges, reset held (with a clock rising during it), inverted clocks and
// data. Each element's own byte is compared with the screen through outputs
// named after its bits, so the count in RAM is what is compared.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Counter.h"
#include "blocks/ShiftRegister.h"
#include "e2e/E2EKit.h"
#include "blocks/Gate.h"
#include "model/DeviceState.h"
#include "model/Factory.h"
#include "support/Vars.h"

namespace vx::test {
namespace {

template <class T>
T* Make(Workspace& ws, int x, int y) {
  return static_cast<T*>(CreateBauteil(ws, T::kKind, x, y));
}

// Outputs Q0 to Q7 named after the element's own byte bits (its count in
// RAM); `pin` takes Q0 instead when given.
template <class T>
void OutputsOnOwnBits(T* e, const std::string& pin = "") {
  e->OutputCount = 8;
  for (int i = 0; i < 8; ++i)
    e->Q[static_cast<std::size_t>(i)].Name = e->Name + "." + std::to_string(i);
  if (!pin.empty()) e->Q[0].Name = pin;
}

void Observe(Schedule& s, const std::string& byte) {
  for (int i = 0; i < 8; ++i) s.observed.push_back(byte + "." + std::to_string(i));
}

int ByteAt(const std::vector<int>& levels, std::size_t first) {
  int v = 0;
  for (int i = 0; i < 8; ++i) v |= (levels[first + static_cast<std::size_t>(i)] == 1) << i;
  return v;
}

// Bits: 0 clock, 1 reset, 2 data.
constexpr std::uint32_t kClk = 1, kRes = 2, kD = 4;

using Counting = E2ETest;

TEST_P(Counting, ThreeHundredEdgesResetHeldAndInversions) {
  const E2EDevice& dev = GetParam();
  if (dev.type == 23) {
    ws.doc.Settings.ClockFrequency = 20e6;
    ws.doc.Settings.OscillatorType = 3;  // HS
  }
  const std::string& clk = dev.inputs[0];
  const std::string& res = dev.inputs[1];
  const std::string& d = dev.inputs[2];
  auto* up = Make<TZaehler>(ws, 100, 100);
  auto* down = Make<TZaehler>(ws, 100, 300);
  auto* sa = Make<TSRegist>(ws, 300, 100);
  auto* sb = Make<TSRegist>(ws, 300, 300);
  up->SetName("CNTA");
  down->SetName("CNTB");
  sa->SetName("SHA");
  sb->SetName("SHB");
  for (TZaehler* z : {up, down}) {
    z->Clk.Name = clk;
    z->Res.Name = res;
  }
  down->Clk.Inverted = 1;  // counts the pin's falling edges
  for (TSRegist* s : {sa, sb}) {
    s->Clk.Name = clk;
    s->Res.Name = res;
    s->D.Name = d;
  }
  sb->D.Inverted = 1;
  OutputsOnOwnBits(up, dev.outputs[0]);
  OutputsOnOwnBits(down);
  OutputsOnOwnBits(sa);
  OutputsOnOwnBits(sb);
  plan.Finish();

  Schedule s;
  s.inputs = {clk, res, d};
  // CNTA's bit 0 is seen on the pin its Q0 drives.
  for (const char* b : {"CNTA", "CNTB", "SHA", "SHB"}) Observe(s, b);
  s.observed[0] = dev.outputs[0];
  Combinations& st = s.steps;
  st = {0, 0};
  // 300 pulses; D is 1 for the first eight, 0 for the ninth, then varies.
  // It changes with the falling clock, well away from the rising edge.
  std::uint32_t data = kD;
  std::vector<std::size_t> after;  // the step after pulse n (1-based)
  for (int n = 1; n <= 300; ++n) {
    st.push_back(data | kClk);
    data = n < 8 ? kD : n == 8 ? 0 : (n * 7 % 5 < 2 ? kD : 0);
    st.push_back(data);
    after.push_back(st.size() - 1);
  }
  // Reset held: pulses are ignored; a clock rising during the reset and
  // still high after it is no edge; then two more pulses.
  const std::size_t resetFrom = st.size();
  for (std::uint32_t c :
       {kRes, kRes | kClk, kRes, kRes | kClk, kRes | kClk, kClk, kClk, 0u, kClk, 0u, kClk, 0u})
    st.push_back(c);
  const DifferentialResult r = Check(s);
  ASSERT_TRUE(r.ran) << r.describe(s);

  // The chip's counts themselves, not only their agreement with the screen.
  for (int n : {1, 7, 255, 256, 300}) {
    const std::vector<int>& row = r.chip[after[static_cast<std::size_t>(n - 1)]];
    EXPECT_EQ(ByteAt(row, 0), n % 256) << "rising edges after " << n << " pulses";
    EXPECT_EQ(ByteAt(row, 8), n % 256) << "falling edges after " << n << " pulses";
  }
  EXPECT_EQ(ByteAt(r.chip[after[7]], 16), 255);
  EXPECT_EQ(ByteAt(r.chip[after[7]], 24), 0);
  EXPECT_EQ(ByteAt(r.chip[after[8]], 16), 254);
  EXPECT_EQ(ByteAt(r.chip[after[8]], 24), 1);
  EXPECT_EQ(ByteAt(r.chip[1], 0), 0) << "no pulse yet";
  for (std::size_t k = resetFrom; k < resetFrom + 5; ++k) EXPECT_EQ(ByteAt(r.chip[k], 0), 0);
  // After the reset: the clock that rose during it is not counted, the two
  // pulses after it are (rising), the falling edge at its end counts too.
  EXPECT_EQ(ByteAt(r.chip[resetFrom + 6], 0), 0);
  EXPECT_EQ(ByteAt(r.chip.back(), 0), 2);
  EXPECT_EQ(ByteAt(r.chip.back(), 8), 3);
}

// Under RAM pressure the element's byte lands in the RAM all banks share, so
// its accesses select no bank: a reset reaches the outputs in the bank of
// RES, a count in that of CLK. With the two in different banks and an output
// in the bank of CLK, the reset must still clear that output.
TEST(CountingBanks, ByteInSharedRamWithResetAndClockInDifferentBanks) {
  struct Case {
    const char* title;
    bool shift;
  };
  const Case cases[] = {{"counter", false}, {"shift register", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    PlanWorkspace w;
    Workspace& ws = w.ws;
    PlanBuilder plan{ws};
    Differential harness;
    if (!harness.available()) VORLIX_SKIP_WITHOUT_TOOL(harness.reason());
    ChooseDevice(ws, 23);  // PIC16F877
    // Bank 0 full up to the shared RAM, the byte at its start, the clock and
    // the output beyond it in bank 1.
    std::vector<std::string> names;
    for (int i = 1; i <= 80; ++i) names.push_back("FILL" + std::to_string(i));
    names.push_back("CNT");
    for (int i = 81; i <= 85; ++i) names.push_back("FILL" + std::to_string(i));
    names.insert(names.end(), {"CK", "QV"});
    ws.doc.Bauteile.append(std::make_unique<Vars>(ws, names, Vars::Order::BeforeAll));
    plan.Gate(TGatter::kAnd, {"RC.1", "RC.1"}, 0, "CK.0", false);
    TClockedByte* e = c.shift ? static_cast<TClockedByte*>(Make<TSRegist>(ws, 100, 300))
                              : Make<TZaehler>(ws, 100, 300);
    e->SetName("CNT");
    e->Res.Name = "RC.0";
    e->Clk.Name = "CK.0";
    // The shift register takes its data from the clock's bank too.
    if (auto* sr = dynamic_cast<TSRegist*>(e)) sr->D.Name = "CK.0";
    e->OutputCount = 1;
    e->Q[0].Name = "QV.0";
    plan.Finish();

    Schedule s;
    s.inputs = {"RC.0", "RC.1"};
    s.observed = {"QV.0"};
    s.observedBytes = {"CNT"};
    const std::uint32_t res = 1, clk = 2;
    s.steps = {0, clk, 0, res, 0, clk, 0, res, 0};
    const DifferentialResult r = harness.Run(ws, s);
    EXPECT_TRUE(Agrees(r, s));
    ASSERT_TRUE(r.ran) << r.describe(s);
    EXPECT_TRUE(SeenAtBothLevels(r, s, 0));
    const int cnt = FindRegisterAddress(ws, "CNT");
    EXPECT_GE(cnt, 0x70);
    EXPECT_LT(cnt, 0x80);
    EXPECT_GE(FindRegisterAddress(ws, "CK"), 0xA0);
    EXPECT_GE(FindRegisterAddress(ws, "QV"), 0xA0);
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, Counting, ::testing::ValuesIn(E2EDevices()), DeviceTestName);

}  // namespace
}  // namespace vx::test
