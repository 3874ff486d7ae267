// Analogue inputs through a whole plan: data elements ADC<n> feed
// comparators and distributors that drive output pins. gpsim holds the
// analogue pins at stepped voltages and converts them; the on-screen
// simulation gets the very value the chip converted, and both must show the
// same pins. PIC16C71 (8-bit results in ADRES) and PIC16F877 (8 bits from
// ADRESH, or 10 bits right-justified in ADC<n> and ADC<n>_HI).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/E2EKit.h"

namespace vx::test {
namespace {

using Strings = std::vector<std::string>;

// From 0 V to 5 V in steps, with points around the thresholds the plans use.
std::vector<double> Sweep(std::vector<double> around) {
  std::vector<double> v;
  for (int i = 0; i <= 10; ++i) v.push_back(0.5 * i);
  for (double t : around)
    for (double d : {-0.03, -0.01, 0.0, 0.01, 0.03}) v.push_back(std::clamp(t + d, 0.0, 5.0));
  v.push_back(0);
  return v;
}

// A few values of another channel, repeated over the sweep's length.
std::vector<double> Cycle(const std::vector<double>& values, std::size_t n) {
  std::vector<double> v;
  for (std::size_t i = 0; i < n; ++i) v.push_back(values[i % values.size()]);
  return v;
}

class AnalogPlans : public E2ETest {
protected:
  // Runs the schedule over analogue inputs only and checks that each
  // converted value took part on both sides of its threshold and that the
  // first `toggling` observed pins (all when negative) showed both levels.
  void Run(Schedule& s, const std::vector<int>& thresholds, int toggling = -1) {
    s.steps.assign(s.analog.front().volts.size(), 0);
    s.cyclesPerStep = 6000;  // conversions wait in a called routine
    const DifferentialResult r = Check(s);
    ASSERT_TRUE(r.ran) << r.failure;
    const std::size_t n = toggling < 0 ? s.observed.size() : static_cast<std::size_t>(toggling);
    for (std::size_t i = 0; i < n; ++i) EXPECT_TRUE(SeenAtBothLevels(r, s, i));
    for (std::size_t a = 0; a < thresholds.size() && a < s.analog.size(); ++a) {
      int below = 0;
      int above = 0;
      for (const std::vector<int>& step : r.converted) {
        below += step[a] < thresholds[a];
        above += step[a] > thresholds[a];
      }
      EXPECT_GT(below, 0) << s.analog[a].variable;
      EXPECT_GT(above, 0) << s.analog[a].variable;
    }
  }
};

using Analog8 = AnalogPlans;

// PIC16C71: ADC0 against a number and against ADC1, ADC1 against a number,
// and ADC0's upper seven bits spread onto port B and RA.3.
TEST_P(Analog8, ComparatorAndDistributorFollowTheConvertedByte) {
  TData8* adc0 = plan.Data("ADC0", false);
  TData8* adc1 = plan.Data("ADC1", false);
  TVergl* above = plan.Comparator(TVergl::kGreater, false, "", "$64", "RB.0");
  TVergl* versus = plan.Comparator(TVergl::kGreaterEqual, false, "", "", "RB.1", true);
  // Port A mixes both kinds: RA.2 and RA.3 stay digital outputs while RA.0
  // and RA.1 are converted.
  TVergl* small = plan.Comparator(TVergl::kLess, false, "", "0x40", "RA.2");
  TBV* bits = plan.Distributor(
      TBV::kByteToBit, {"", "RA.3", "RB.2", "RB.3", "RB.4", "RB.5", "RB.6", "RB.7"}, 0x10, "");
  plan.Net({&adc0->Output, &above->A, &versus->A, &bits->Byte});
  plan.Net({&adc1->Output, &versus->B, &small->A});
  plan.Finish();

  Schedule s;
  s.observed = {"RB.0", "RB.1", "RB.2", "RB.3", "RB.4", "RB.5", "RB.6", "RB.7", "RA.2", "RA.3"};
  const std::vector<double> v0 = Sweep({100 * 5.0 / 255, 2.5});
  s.analog = {{"RA.0", "ADC0", v0}, {"RA.1", "ADC1", Cycle({2.5, 1.0, 4.0}, v0.size())}};
  Run(s, {100});
}

// PIC16C71 at 20 MHz: a 16-bit data element on a converter of eight bits
// reads its high byte as 0 on both sides; AN3 switches the whole port to
// analogue while it converts.
TEST_P(Analog8, AWordOnAnEightBitConverterHasAZeroHighByte) {
  ws.doc.Settings.ClockFrequency = 20e6;
  TData8* adc3 = plan.Data("ADC3", true);
  TData8* adc2 = plan.Data("ADC2", false);
  TVergl* atLeast = plan.Comparator(TVergl::kGreaterEqual, true, "", "0x80", "RB.0");
  TVergl* same = plan.Comparator(TVergl::kEqual, true, "", "", "RB.1");
  TVergl* never = plan.Comparator(TVergl::kGreater, true, "", "255", "RB.2", true);
  TBV* bits = plan.Distributor(
      TBV::kByteToBit, {"", "", "", "", "", "RB.3", "RB.4", "RB.5", "RB.6", "RB.7"}, 0x100, "");
  plan.Net({&adc3->Output, &atLeast->A, &same->A, &never->A, &bits->Byte});
  plan.Net({&adc2->Output, &same->B});
  plan.Finish();

  Schedule s;
  s.observed = {"RB.0", "RB.1", "RB.3", "RB.4", "RB.5", "RB.2", "RB.6", "RB.7"};
  const std::vector<double> v3 = Sweep({0x80 * 5.0 / 255});
  std::vector<double> v2 = v3;
  for (std::size_t i = 0; i < v2.size(); i += 3) v2[i] = 5.0 - v2[i];
  s.analog = {{"RA.3", "ADC3", v3}, {"RA.2", "ADC2", v2}};
  Run(s, {0x80}, 5);
}

INSTANTIATE_TEST_SUITE_P(Devices, Analog8, ::testing::Values(E2EDevice{0, "PIC16C71", {}, {}}),
                         DeviceTestName);

using Analog16 = AnalogPlans;

// PIC16F877: ADC0 left-justified (eight bits) onto port D and against a
// number; ADC5 on RE0 right-justified (ten bits) against word numbers and
// spread over port C and RB.2, RB.3.
TEST_P(Analog16, EightAndTenBitChannelsReachThePins) {
  TData8* adc0 = plan.Data("ADC0", false);
  TData8* adc5 = plan.Data("ADC5", true);
  TVergl* half = plan.Comparator(TVergl::kGreater, false, "", "0x80", "RB.0");
  TVergl* word = plan.Comparator(TVergl::kGreaterEqual, true, "", "512", "RB.1");
  TVergl* full = plan.Comparator(TVergl::kEqual, true, "", "$3FF", "RB.4");
  TVergl* low = plan.Comparator(TVergl::kLess, true, "", "0x0100", "RB.5", true);
  TBV* eight = plan.Distributor(
      TBV::kByteToBit, {"RD.0", "RD.1", "RD.2", "RD.3", "RD.4", "RD.5", "RD.6", "RD.7"}, 0x01, "");
  TBV* ten = plan.Distributor(
      TBV::kByteToBit,
      {"RC.0", "RC.1", "RC.2", "RC.3", "RC.4", "RC.5", "RC.6", "RC.7", "RB.2", "RB.3"}, 0x200, "");
  plan.Net({&adc0->Output, &half->A, &eight->Byte});
  plan.Net({&adc5->Output, &word->A, &full->A, &low->A, &ten->Byte});
  plan.Finish();

  Schedule s;
  s.observed = {"RB.0", "RB.1", "RB.4", "RB.5", "RB.2", "RB.3"};
  for (int k = 0; k < 8; ++k) s.observed.push_back("RD." + std::to_string(k));
  for (int k = 0; k < 8; ++k) s.observed.push_back("RC." + std::to_string(k));
  std::vector<double> v5 = Sweep({2.5, 256 * 5.0 / 1023});
  v5.push_back(5.0);
  s.analog = {{"RA.0", "ADC0", Cycle({0.3, 2.49, 2.52, 4.2, 5.0, 1.7, 3.3}, v5.size())},
              {"RE.0", "ADC5", v5}};
  Run(s, {0x80, 512});
}

INSTANTIATE_TEST_SUITE_P(Devices, Analog16, ::testing::Values(E2EDevice{23, "PIC16F877", {}, {}}),
                         DeviceTestName);

using AnalogPortA = AnalogPlans;

// PIC16F873: AN4 on RA5 read in ten bits and AN1 in eight, while RA.0 and
// RA.2 stay digital outputs driven from the converted values.
TEST_P(AnalogPortA, OutputsOnTheConvertedPortKeepTheirLevels) {
  TData8* adc4 = plan.Data("ADC4", true);
  TData8* adc1 = plan.Data("ADC1", false);
  TVergl* high = plan.Comparator(TVergl::kGreater, true, "", "0x2FF", "RA.0");
  TVergl* low = plan.Comparator(TVergl::kLessEqual, false, "", "$20", "RA.2", true);
  TBV* bits = plan.Distributor(TBV::kByteToBit,
                               {"", "", "", "", "", "", "RB.0", "RB.1", "RB.2", "RB.3"}, 0, "");
  plan.Net({&adc4->Output, &high->A, &bits->Byte});
  plan.Net({&adc1->Output, &low->A});
  plan.Finish();

  Schedule s;
  s.observed = {"RA.0", "RA.2", "RB.0", "RB.1", "RB.2", "RB.3"};
  const std::vector<double> v4 = Sweep({0x2FF * 5.0 / 1023});
  s.analog = {{"RA.5", "ADC4", v4}, {"RA.1", "ADC1", Cycle({0.2, 0.6, 0.7, 3.0}, v4.size())}};
  Run(s, {0x2FF, 0x20});
}

INSTANTIATE_TEST_SUITE_P(Devices, AnalogPortA,
                         ::testing::Values(E2EDevice{20, "PIC16F873", {}, {}}), DeviceTestName);

}  // namespace
}  // namespace vx::test
