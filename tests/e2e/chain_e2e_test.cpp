// Gates wired into chains over junction nodes: automatic and given net names,
// nets over several nodes, elements on several pages and against list order,
// and chains long enough to spread their variables over every bank and their
// code over more than one code page.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/DeviceState.h"
#include "e2e/E2EKit.h"

namespace vx::test {
namespace {

using Chains = E2ETest;

// Depth five, built from the end of the chain backwards on pages 3 to 0, so
// both the main loop and the screen's page order meet each gate before the
// gate that feeds it. An input pin reaches two gates over a named net, and
// one gate output fans out to seven inputs over a chain of three nodes.
TEST_P(Chains, GatesAcrossNodesPagesAndListOrder) {
  const E2EDevice& dev = GetParam();
  const std::string& a = dev.inputs[0];
  const std::string& b = dev.inputs[1];
  const std::string& c = dev.inputs[2];
  const std::string& out = dev.outputs[0];

  auto* last = plan.Gate(TGatter::kAnd, {"", "", "", ""}, 0, out, false, 0);
  std::vector<TGatter*> fan;
  const std::uint8_t fanKinds[4] = {TGatter::kOr, TGatter::kXor, TGatter::kAnd, TGatter::kOr};
  for (int i = 0; i < 4; ++i)
    fan.push_back(
        plan.Gate(fanKinds[i], {"", i == 0 ? c : ""}, static_cast<unsigned>(i & 1), "", i == 3, 1));
  auto* mix = plan.Gate(TGatter::kXor, {"", c, ""}, 0x2, "", false, 2);
  auto* both = plan.Gate(TGatter::kAnd, {"", b}, 0, "", false, 0);
  auto* first = plan.Gate(TGatter::kAnd, {""}, 0, "", true, 3);

  plan.Net({&first->Inputs[0], &fan[1]->Inputs[1]}, a, 3);
  plan.Net({&fan[3]->Inputs[1], &first->Output, &both->Inputs[0], &mix->Inputs[2]});
  // Where the device has a second output pin, a net runs over it: the chip
  // reads back the pin it drives.
  plan.Net({&both->Output, &mix->Inputs[0]}, dev.outputs.size() > 1 ? dev.outputs[1] : "", 2);
  plan.Net({&mix->Output, &fan[0]->Inputs[0], &fan[1]->Inputs[0], &fan[2]->Inputs[0],
            &fan[3]->Inputs[0], &last->Inputs[3], &fan[2]->Inputs[1]},
           "", 1);
  for (std::size_t i = 0; i < 3; ++i) plan.Net({&fan[i]->Output, &last->Inputs[i]});
  plan.Net({&fan[3]->Output}, "LINK.5", 1);
  plan.Finish();

  Schedule s;
  s.inputs = {a, b, c};
  s.observed = {out, first->Output.Name, both->Output.Name, mix->Output.Name};
  for (TGatter* g : fan) s.observed.push_back(g->Output.Name);
  EXPECT_EQ(s.observed.back(), "LINK.5");
  // The automatic names share a byte.
  EXPECT_EQ(first->Output.Name.substr(0, 1), "S");
  EXPECT_EQ(first->Output.Name.substr(0, first->Output.Name.find('.')),
            mix->Output.Name.substr(0, mix->Output.Name.find('.')));
  EXPECT_EQ(fan[2]->Inputs[1].Name, mix->Output.Name);

  const Combinations once = AllCombinations(3);
  s.steps = once;
  s.steps.insert(s.steps.end(), once.rbegin(), once.rend());
  for (std::uint32_t v : {5u, 2u, 7u, 0u, 6u, 1u, 4u, 3u}) s.steps.push_back(v);
  s.ticksPerStep = 3;
  s.passesPerStep = 6;
  const DifferentialResult r = Check(s);
  ASSERT_TRUE(r.ran);
  for (std::size_t i = 0; i < s.observed.size(); ++i) EXPECT_TRUE(SeenAtBothLevels(r, s, i));
}

// One gate or flip-flop per byte variable, each reading the previous one: on the 16F877
// the chain fills all four banks and its code runs over three code pages; on
// the 12C509A it reaches the second bank through FSR and the second code
// page. Each gate passes or inverts its predecessor while the enable pin is 1.
TEST_P(Chains, LongChainThroughTheBanks) {
  const E2EDevice& dev = GetParam();
  // Gates, and the inputs of the AND and OR gates (the enable repeated).
  struct Length {
    int type;
    int gates;
    int width;
  };
  int gates = 0;
  int width = 2;
  for (const Length& l : {Length{3, 60, 2}, Length{31, 36, 6}, Length{23, 330, 2}}) {
    if (l.type != dev.type) continue;
    gates = l.gates;
    width = l.width;
  }
  ASSERT_GT(gates, 0);
  const std::string& in = dev.inputs[0];
  const std::string& enable = dev.inputs[1];

  // Every tenth link is a flip-flop that follows its input (set by it, reset
  // by it inverted).
  struct Link {
    std::vector<TAnschluss*> inputs;
    TAnschluss* output;
  };
  std::vector<Link> chain;
  for (int k = 0; k < gates; ++k) {
    const std::string output = k + 1 == gates ? dev.outputs[0] : "";
    if (k % 10 == 9 && k + 1 < gates) {
      auto* ff = plan.FlipFlop("", "", output, false, true, false);
      chain.push_back({{&ff->S, &ff->R}, &ff->Y});
      continue;
    }
    const std::uint8_t kind = static_cast<std::uint8_t>(k % 3);
    // AND with the enable, OR with the inverted enable, XOR with the enable.
    std::vector<std::string> inputs(kind == TGatter::kXor ? 2 : static_cast<std::size_t>(width),
                                    enable);
    inputs[0] = k == 0 ? in : "";
    const unsigned mask = kind == TGatter::kOr ? ((1u << inputs.size()) - 2u) : 0u;
    auto* g = plan.Gate(kind, inputs, mask, output, false);
    chain.push_back({{&g->Inputs[0]}, &g->Output});
  }
  // Three sixteen-input gates read sixteen nets along the chain, so their
  // inputs lie in every bank. With both pins at 1 a net is 1 unless an odd
  // number of exclusive ORs lies before it; the inversions make the AND
  // gate 1, the OR gate 0 and the exclusive OR 1 exactly then.
  std::vector<int> high(chain.size());
  for (int k = 0, v = 1; k < gates; ++k) {
    if (!(k % 10 == 9 && k + 1 < gates) && k % 3 == TGatter::kXor) v ^= 1;
    high[static_cast<std::size_t>(k)] = v;
  }
  std::vector<std::size_t> taps;
  for (int j = 0; j < TGatter::kMaxInputs; ++j)
    taps.push_back(static_cast<std::size_t>(j * (gates - 2) / (TGatter::kMaxInputs - 1)));
  std::vector<TGatter*> wide;
  for (std::uint8_t kind : {TGatter::kAnd, TGatter::kOr, TGatter::kXor}) {
    unsigned mask = 0;
    for (int j = 0; j < TGatter::kMaxInputs; ++j) {
      const bool h = high[taps[static_cast<std::size_t>(j)]] != 0;
      if (kind == TGatter::kOr ? h : !h) mask |= 1u << j;
    }
    if (kind == TGatter::kXor) mask ^= 1u;
    wide.push_back(plan.Gate(kind, std::vector<std::string>(TGatter::kMaxInputs, ""), mask,
                             "WIDE." + std::to_string(kind), false));
  }
  for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
    std::vector<TAnschluss*> net = chain[k + 1].inputs;
    net.insert(net.begin(), chain[k].output);
    for (std::size_t j = 0; j < taps.size(); ++j)
      if (taps[j] == k)
        for (TGatter* g : wide) net.push_back(&g->Inputs[j]);
    plan.Net(net, "C" + std::to_string(k) + ".0");
  }
  plan.Finish();

  Schedule s;
  s.inputs = {in, enable};
  for (int k : {0, gates / 4, gates / 2, 3 * gates / 4, gates - 2})
    s.observed.push_back("C" + std::to_string(k) + ".0");
  for (const char* bit : {"WIDE.0", "WIDE.1", "WIDE.2"}) s.observed.push_back(bit);
  s.observed.push_back(dev.outputs[0]);
  s.steps = {2, 3, 3, 2, 3, 1, 0, 1, 3, 2};
  s.passesPerStep = 2;
  const DifferentialResult r = Check(s);
  ASSERT_TRUE(r.ran);

  const int lastByte = FindRegisterAddress(ws, "C" + std::to_string(gates - 2));
  if (dev.type == 23) {
    EXPECT_GE(lastByte, 0x190) << "the chain should reach bank 3";
    EXPECT_GT(r.mainAddress + r.loopWords, ws.device.PageSize) << "the loop should pass page 0";
  } else if (dev.type == 31) {
    EXPECT_GE(lastByte, 0x30) << "the chain should reach bank 1";
    EXPECT_GT(r.mainAddress + r.loopWords, ws.device.PageSize) << "the loop should pass page 0";
  }
  for (std::size_t i = 0; i < s.observed.size(); ++i) EXPECT_TRUE(SeenAtBothLevels(r, s, i));
}

INSTANTIATE_TEST_SUITE_P(Devices, Chains, ::testing::ValuesIn(E2EDevices()), DeviceTestName);

}  // namespace
}  // namespace vx::test
