// Bytes across the pin boundary: pins packed into a byte or word by one
// distributor and spread onto pins again by another, with inverted inputs
// and outputs; data-element constants and variables driving distributors
// onto pins. Chip and screen must agree at every step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/Registers.h"
#include "e2e/E2EKit.h"

namespace vx::test {
namespace {

using Strings = std::vector<std::string>;

struct RoundTrip {
  int type;
  const char* name;
  Strings in;
  Strings out;
  unsigned inInverted;
  unsigned outInverted;
  // Data elements declared ahead of the value, pushing it out of bank 0.
  int fillers;
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

// All at 0 and 1, each bit alone at 1 and at 0, and a few mixed patterns.
Combinations Walk(int n) {
  const std::uint32_t all = (1u << n) - 1u;
  Combinations out = {0, all};
  for (int i = 0; i < n; ++i) out.push_back(1u << i);
  for (int i = 0; i < n; ++i) out.push_back(all ^ (1u << i));
  for (std::uint32_t p : {0x5555u, 0xAAAAu, 0x0F0Fu, 0x3C3Cu}) out.push_back(p & all);
  out.push_back(0);
  return out;
}

class BytesRoundTrip : public ::testing::TestWithParam<RoundTrip> {
protected:
  void SetUp() override {
    if (!harness.available()) GTEST_SKIP() << harness.reason();
    ChooseDevice(w.ws, GetParam().type);
  }
  PlanWorkspace w;
  PlanBuilder plan{w.ws};
  Differential harness;
};

TEST_P(BytesRoundTrip, PinsToByteToPins) {
  const RoundTrip& c = GetParam();
  for (int i = 0; i < c.fillers; ++i) plan.Data("F" + std::to_string(i), false);
  plan.Distributor(TBV::kBitToByte, c.in, c.inInverted, "VAL");
  plan.Distributor(TBV::kByteToBit, c.out, c.outInverted, "VAL");
  plan.Finish();
  if (c.fillers > 0) {
    EXPECT_GE(FindRegisterAddress(w.ws.regs, "VAL"), 0x80)
        << "the value should lie in bank 1 or up";
  }
  Schedule s;
  s.inputs = c.in;
  s.observed = c.out;
  s.steps = Walk(static_cast<int>(c.in.size()));
  const DifferentialResult r = harness.Run(w.ws, s);
  EXPECT_TRUE(Agrees(r, s));
  ASSERT_TRUE(r.ran);
  for (std::size_t i = 0; i < s.observed.size(); ++i) EXPECT_TRUE(SeenAtBothLevels(r, s, i));
}

const RoundTrip kRoundTrips[] = {
    {3,
     "PIC16F84",
     {"RB.0", "RB.1", "RB.2", "RB.3", "RB.4", "RB.5"},
     {"RA.0", "RA.1", "RA.2", "RA.3", "RB.6", "RB.7"},
     0x05,
     0x22,
     0},
    {23,
     "PIC16F877_Word",
     {"RC.0", "RC.1", "RC.2", "RC.3", "RC.4", "RC.5", "RC.6", "RC.7", "RD.0", "RD.1", "RD.2",
      "RD.3"},
     {"RB.0", "RB.1", "RB.2", "RB.3", "RB.4", "RB.5", "RB.6", "RB.7", "RD.4", "RD.5", "RD.6",
      "RD.7"},
     0x0481,
     0x0902,
     0},
    {23,
     "PIC16F877_Bank1",
     {"RC.0", "RC.1", "RC.2", "RC.3", "RD.0", "RD.1", "RD.2", "RD.3", "RC.4"},
     {"RB.0", "RB.1", "RB.2", "RB.3", "RB.4", "RB.5", "RB.6", "RB.7", "RD.7"},
     0x102,
     0x011,
     100},
    {30, "PIC12C508", {"GP.0", "GP.1", "GP.3"}, {"GP.2", "GP.4", "GP.5"}, 0x2, 0x4, 0},
};

INSTANTIATE_TEST_SUITE_P(Devices, BytesRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// Data elements feeding distributors: constants (typed in hexadecimal) give
// fixed pins, a variable written from pins is read back onto pins.
class DataOntoPins : public E2ETest {};

TEST_P(DataOntoPins, ConstantsAndVariablesReachThePins) {
  const int type = GetParam().type;
  Schedule s;
  if (type == 23) {
    // A 16-bit constant over sixteen outputs, one of them inverted.
    Strings out;
    for (int k = 0; k < 8; ++k) out.push_back("RB." + std::to_string(k));
    for (int k = 0; k < 8; ++k) out.push_back("RD." + std::to_string(k));
    TData8* word = plan.Data("0x8421", true);
    TBV* spread = plan.Distributor(TBV::kByteToBit, out, 0x0010, "");
    plan.Net({&word->Output, &spread->Byte});
    s.observed = out;
    // A variable: pins into LEVEL, and the data element LEVEL onto pins.
    plan.Distributor(TBV::kBitToByte, {"RC.0", "RC.1", "RC.2"}, 0, "LEVEL");
    TData8* level = plan.Data("LEVEL", false);
    TBV* back = plan.Distributor(TBV::kByteToBit, {"RE.0", "RE.1", "RE.2"}, 0x1, "");
    plan.Net({&level->Output, &back->Byte});
    s.inputs = {"RC.0", "RC.1", "RC.2"};
    for (const char* pin : {"RE.0", "RE.1", "RE.2"}) s.observed.push_back(pin);
  } else if (type == 3) {
    TData8* xa = plan.Data("XA", false);
    TBV* a = plan.Distributor(TBV::kByteToBit, {"RA.0", "RA.1", "RA.2", "RA.3"}, 0x4, "");
    plan.Net({&xa->Output, &a->Byte});
    plan.Distributor(TBV::kBitToByte, {"RB.0", "RB.1", "RB.2", "RB.3"}, 0x8, "LEVEL");
    TData8* level = plan.Data("LEVEL", false);
    TBV* b = plan.Distributor(TBV::kByteToBit, {"RB.4", "RB.5", "RB.6", "RB.7"}, 0x0, "");
    plan.Net({&level->Output, &b->Byte});
    s.inputs = {"RB.0", "RB.1", "RB.2", "RB.3"};
    s.observed = {"RA.0", "RA.1", "RA.2", "RA.3", "RB.4", "RB.5", "RB.6", "RB.7"};
  } else {
    TData8* c = plan.Data("$05", false);
    TBV* a = plan.Distributor(TBV::kByteToBit, {"GP.2", "GP.4"}, 0x2, "");
    plan.Net({&c->Output, &a->Byte});
    plan.Distributor(TBV::kBitToByte, {"GP.0", "GP.1"}, 0x1, "LEVEL");
    TData8* level = plan.Data("LEVEL", false);
    TBV* b = plan.Distributor(TBV::kByteToBit, {"GP.5"}, 0, "");
    plan.Net({&level->Output, &b->Byte});
    s.inputs = {"GP.0", "GP.1"};
    s.observed = {"GP.2", "GP.4", "GP.5"};
  }
  plan.Finish();
  s.steps = Walk(static_cast<int>(s.inputs.size()));
  s.ticksPerStep = 2;  // the data element's net is read after it is written
  Check(s);
}

INSTANTIATE_TEST_SUITE_P(Devices, DataOntoPins, ::testing::ValuesIn(E2EDevices()), DeviceTestName);

}  // namespace
}  // namespace vx::test
