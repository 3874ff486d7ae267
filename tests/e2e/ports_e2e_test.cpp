// Every pin of each device used as an input and, in another plan, as an
// output: the port set-up the translation writes (directions, digital
// inputs, the timer's clock pin) lets every one work as the screen shows.
#include <gtest/gtest.h>

#include "support/NeedTool.h"

#include <string>
#include <utility>
#include <vector>

#include "e2e/E2EKit.h"

namespace vx::test {
namespace {

struct PortCase {
  int type;
  const char* name;
  // Each output follows its input, inverted for every second pair.
  std::vector<std::pair<std::string, std::string>> pairs;
  int oscillator = -1;  // the set-up's choice unless given
};

void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }

// Each input alone at 1 and alone at 0, between all 0 and all 1.
Combinations WalkingBits(int n) {
  const std::uint32_t all = (1u << n) - 1u;
  Combinations out = {0, all};
  for (int i = 0; i < n; ++i) out.push_back(1u << i);
  for (int i = 0; i < n; ++i) out.push_back(all ^ (1u << i));
  out.push_back(0);
  return out;
}

// A workspace set to the case's device, the harness and a plan builder.
template <class Case>
class DeviceTest : public ::testing::TestWithParam<Case> {
protected:
  void SetUp() override {
    if (!harness.available()) VORLIX_SKIP_WITHOUT_TOOL(harness.reason());
    ChooseDevice(w.ws, this->GetParam().type);
  }
  PlanWorkspace w;
  PlanBuilder plan{w.ws};
  Differential harness;
};

using Ports = DeviceTest<PortCase>;

TEST_P(Ports, EveryPinWorksAsInputAndAsOutput) {
  if (GetParam().oscillator >= 0)
    w.ws.doc.Settings.OscillatorType = static_cast<std::uint8_t>(GetParam().oscillator);
  Schedule s;
  bool inverted = false;
  for (const auto& [in, out] : GetParam().pairs) {
    plan.Gate(TGatter::kOr, {in}, 0, out, inverted);
    inverted = !inverted;
    s.inputs.push_back(in);
    s.observed.push_back(out);
  }
  plan.Finish();
  s.steps = WalkingBits(static_cast<int>(s.inputs.size()));
  const DifferentialResult r = harness.Run(w.ws, s);
  EXPECT_TRUE(Agrees(r, s));
  ASSERT_TRUE(r.ran);
  for (std::size_t i = 0; i < s.observed.size(); ++i) EXPECT_TRUE(SeenAtBothLevels(r, s, i));
}

// RA.4 is an open-drain output on these parts and is used as an input only;
// GP.3 is input only.
const PortCase kPortCases[] = {
    {3,
     "PIC16F84_AtoB",
     {{"RA.0", "RB.0"}, {"RA.1", "RB.1"}, {"RA.2", "RB.2"}, {"RA.3", "RB.3"}, {"RA.4", "RB.4"}}},
    {3,
     "PIC16F84_BtoA",
     {{"RB.0", "RA.0"},
      {"RB.1", "RA.1"},
      {"RB.2", "RA.2"},
      {"RB.3", "RA.3"},
      {"RB.4", "RB.5"},
      {"RB.7", "RB.6"}}},
    // Bit 7 of the 12-bit core's port: on the 12CE519 the built-in EEPROM's
    // clock line, a pin of GPIO to the program.
    {33, "PIC12CE519_ToGP7", {{"GP.0", "GP.7"}}},
    {31, "PIC12C509A_ToGP2", {{"GP.0", "GP.2"}}},
    // The last pins of port A on the 16F628: RA6 and RA7 are pins with the
    // internal oscillator.
    {19, "PIC16F628_ToRA6RA7", {{"RB.0", "RA.6"}, {"RB.1", "RA.7"}}, 4},
    // The external RC takes RA7 and GP5 only: RA6 and GP4 stay pins.
    {19, "PIC16F628_ExtRC_ToRA6", {{"RB.0", "RA.6"}}, 0},
    {31, "PIC12C509A_ExtRC_FromGP4", {{"GP.4", "GP.0"}}, 0},
    {31, "PIC12C509A_FromGP3", {{"GP.3", "GP.0"}, {"GP.4", "GP.1"}, {"GP.5", "GP.2"}}},
    {31, "PIC12C509A_ToGP4GP5", {{"GP.0", "GP.4"}, {"GP.1", "GP.5"}, {"GP.3", "GP.2"}}},
    {23,
     "PIC16F877_AEtoBC",
     {{"RA.0", "RB.0"},
      {"RA.1", "RB.1"},
      {"RA.2", "RB.2"},
      {"RA.3", "RB.3"},
      {"RA.4", "RB.4"},
      {"RA.5", "RB.5"},
      {"RE.0", "RB.6"},
      {"RE.1", "RB.7"},
      {"RE.2", "RC.0"}}},
    {23,
     "PIC16F877_BCtoAE",
     {{"RB.0", "RA.0"},
      {"RB.1", "RA.1"},
      {"RB.2", "RA.2"},
      {"RB.3", "RA.3"},
      {"RB.4", "RA.5"},
      {"RB.5", "RE.0"},
      {"RB.6", "RE.1"},
      {"RB.7", "RE.2"}}},
    {23,
     "PIC16F877_CDtoDC",
     {{"RC.0", "RD.0"},
      {"RC.1", "RD.1"},
      {"RC.2", "RD.2"},
      {"RC.3", "RD.3"},
      {"RD.4", "RC.4"},
      {"RD.5", "RC.5"},
      {"RD.6", "RC.6"},
      {"RD.7", "RC.7"}}},
};

INSTANTIATE_TEST_SUITE_P(Devices, Ports, ::testing::ValuesIn(kPortCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An output named by its port's register (PORTB.3, GPIO.1) is the pin: the
// chip drives it against a pull-down as the screen shows, and gates reading
// it by either name see the level the output wrote.
struct RegisterCase {
  int type;
  const char* name;
  const char* input;
  const char* output;  // by the register
  const char* pin;     // the same pin
  const char* byPin;   // follows `pin`
  const char* byName;  // follows `output`
};

void PrintTo(const RegisterCase& c, std::ostream* os) { *os << c.name; }

using RegisterNamedOutputs = DeviceTest<RegisterCase>;

TEST_P(RegisterNamedOutputs, DriveTheirPinAsTheScreenShows) {
  const RegisterCase& c = GetParam();
  plan.Gate(TGatter::kOr, {c.input}, 0, c.output, false);
  plan.Gate(TGatter::kOr, {c.pin}, 0, c.byPin, false);
  plan.Gate(TGatter::kOr, {c.output}, 0, c.byName, true);
  plan.Finish();
  Schedule s;
  s.inputs = {c.input};
  s.observed = {c.pin, c.byPin, c.byName};
  s.pulledDown = {c.pin};
  s.steps = {0, 1, 0, 1, 1, 0};
  const DifferentialResult r = harness.Run(w.ws, s);
  EXPECT_TRUE(Agrees(r, s));
  ASSERT_TRUE(r.ran);
  for (std::size_t i = 0; i < s.observed.size(); ++i) EXPECT_TRUE(SeenAtBothLevels(r, s, i));
}

const RegisterCase kRegisterCases[] = {
    {3, "PIC16F84_PORTB3", "RB.0", "PORTB.3", "RB.3", "RB.4", "RB.5"},
    {19, "PIC16F628_PORTA1", "RB.0", "PORTA.1", "RA.1", "RB.4", "RB.5"},
    {31, "PIC12C509A_GPIO1", "GP.0", "GPIO.1", "GP.1", "GP.2", "GP.4"},
};

INSTANTIATE_TEST_SUITE_P(Devices, RegisterNamedOutputs, ::testing::ValuesIn(kRegisterCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vx::test
