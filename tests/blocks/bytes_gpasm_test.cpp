// The distributor, data and constant-level elements in whole translated
// programs: every edge case assembles with gpasm, each instruction at the
// address the writer counted, on one-bank, four-bank and 12-bit devices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks/Comment.h"
#include "blocks/Gnd.h"
#include "devices/Device.h"
#include "codegen/Translate.h"
#include "support/Differential.h"
#include "support/GpasmOracle.h"
#include "support/PlanBuilder.h"

namespace vx {
namespace {

using test::AssembledCleanly;
using test::GpasmOracle;
using Strings = std::vector<std::string>;

struct Target {
  int type;
  const char* name;
  Strings pins;  // sixteen pins for bits (12-bit: six, reused)
  const char* port;
};

void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

class BytesAssembled : public ::testing::TestWithParam<Target> {
protected:
  void SetUp() override {
    if (!oracle.available()) GTEST_SKIP() << oracle.unavailableReason();
    test::ChooseDevice(w.ws, GetParam().type);
  }
  Strings Pins(int n) const {
    const Strings& p = GetParam().pins;
    Strings out;
    for (int k = 0; k < n; ++k) out.push_back(p[static_cast<std::size_t>(k) % p.size()]);
    return out;
  }
  // Translates, expects the listed messages (by number) and clean assembly.
  void Assemble(const std::vector<int>& messages = {}) {
    plan.Finish();
    const Translation tr = GenerateSource(w.ws);
    ASSERT_EQ(tr.status, TranslateStatus::Written);
    std::vector<int> shown;
    for (const auto& m : w.sink.shown)
      shown.push_back(std::stoi(m.text.substr(m.text.find_first_of("0123456789"))));
    EXPECT_EQ(shown.size(), messages.size());
    for (std::size_t i = 0; i < shown.size() && i < messages.size(); ++i)
      EXPECT_EQ(shown[i], messages[i]);
    EXPECT_TRUE(AssembledCleanly(oracle.assemble(tr.text, tr.instructionLines))) << tr.text;
  }
  test::PlanWorkspace w;
  test::PlanBuilder plan{w.ws};
  GpasmOracle oracle;
};

TEST_P(BytesAssembled, SixteenBitsIntoAWordAndOutAgain) {
  plan.Distributor(TBV::kBitToByte, Pins(16), 0xA5C3, "WORD");
  plan.Distributor(TBV::kByteToBit, Pins(16), 0x3C5A, "WORD");
  Assemble();
}

TEST_P(BytesAssembled, GapsAndTheLowByteStoreAtTheEighthBit) {
  Strings in = Pins(9);
  in[0] = in[3] = in[7] = ".";
  plan.Distributor(TBV::kBitToByte, in, 0x100, "W9");
  Strings out = Pins(9);
  out[1] = out[8] = ".";
  plan.Distributor(TBV::kByteToBit, out, 0x0, "W9");
  Assemble();
}

// Mended: bits above 8 of a port (no "_HI") were tested on PORTx_HI, which
// does not assemble; they are written as 0 after message 19.
TEST_P(BytesAssembled, TenBitsOfAPortAreReportedAndStillAssemble) {
  plan.Distributor(TBV::kByteToBit, Pins(10), 0x200, GetParam().port);
  // GPIO cannot be written whole (GP3 is an input).
  if (GetParam().type == 31) return Assemble({19});
  plan.Distributor(TBV::kBitToByte, Pins(10), 0x201, GetParam().port);
  Assemble({19, 19});
}

// Mended: numbers were written as typed ("$0A", "XA") or read as file
// registers; their bits are written as constants.
TEST_P(BytesAssembled, NumbersOnTheByteInputAreConstants) {
  for (const char* number : {"XA", "$0A", "0x8001", "65535"}) {
    TData8* d = plan.Data(number, true);
    TBV* bv = plan.Distributor(TBV::kByteToBit, Pins(16), 0x0101, "");
    plan.Net({&d->Output, &bv->Byte});
  }
  Assemble();
}

TEST_P(BytesAssembled, LevelsCommentsAndVariablesTogether) {
  const Strings p = Pins(3);
  for (int level : {0, 1}) {
    auto* gnd = static_cast<TGnd*>(CreateBauteil(w.ws, TGnd::kKind, 50, 50 + 40 * level));
    gnd->Apply(level, 1);
    gnd->Output.SetName(p[static_cast<std::size_t>(level)]);
  }
  CreateBauteil(w.ws, TText::kKind, 500, 500);
  TData8* v = plan.Data("LEVEL", true);
  TBV* bv = plan.Distributor(TBV::kByteToBit, {p[2]}, 0, "");
  plan.Net({&v->Output, &bv->Byte});
  plan.Distributor(TBV::kBitToByte, {p[0], p[1]}, 0x1, "LEVEL");
  Assemble();
}

const Target kTargets[] = {
    {3,
     "PIC16F84",
     {"RB.0", "RB.1", "RB.2", "RB.3", "RB.4", "RB.5", "RB.6", "RB.7", "RA.0", "RA.1", "RA.2",
      "RA.3", "RA.4", "FLAG.5", "FLAG.6", "FLAG.7"},
     "RB"},
    {23,
     "PIC16F877",
     {"RB.0", "RB.1", "RB.2", "RB.3", "RB.4", "RB.5", "RB.6", "RB.7", "RC.0", "RC.1", "RC.2",
      "RC.3", "RD.4", "RD.5", "RE.0", "RE.1"},
     "RD"},
    {31, "PIC12C509A", {"GP.0", "GP.1", "GP.2", "GP.4", "GP.5", "FLAG.3"}, "GP"},
};

INSTANTIATE_TEST_SUITE_P(Devices, BytesAssembled, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vx
