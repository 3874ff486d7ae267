// What the end-to-end tests share: the devices they run on, with the pins
// each drives and reads, and a fixture with the harness and a workspace.
#pragma once

#include <gtest/gtest.h>

#include "support/NeedTool.h"

#include <ostream>
#include <string>
#include <vector>

#include "support/Differential.h"
#include "support/PlanBuilder.h"

namespace vx::test {

struct E2EDevice {
  int type;
  const char* name;                  // in test names
  std::vector<std::string> inputs;   // input pins, in schedule bit order
  std::vector<std::string> outputs;  // output pins
};

inline void PrintTo(const E2EDevice& d, std::ostream* os) { *os << d.name; }

// PIC16F84 (14-bit core, one bank), PIC12C509A (12-bit core, GPIO, two
// banks through FSR; run on gpsim's 12C509) and PIC16F877 (four banks, four
// code pages).
inline const std::vector<E2EDevice>& E2EDevices() {
  static const std::vector<E2EDevice> kDevices = {
      {3,
       "PIC16F84",
       {"RB.0", "RB.1", "RB.2", "RB.3", "RB.4", "RB.5", "RB.6", "RB.7", "RA.0", "RA.1"},
       {"RA.2", "RA.3"}},
      {31, "PIC12C509A", {"GP.0", "GP.1", "GP.3", "GP.4", "GP.5"}, {"GP.2"}},
      {23,
       "PIC16F877",
       {"RC.0", "RC.1", "RC.2", "RC.3", "RC.4", "RC.5", "RC.6", "RC.7", "RD.0", "RD.1", "RD.2",
        "RD.3", "RD.4", "RD.5", "RD.6", "RD.7"},
       {"RB.0", "RB.1", "RB.2", "RB.3", "RB.4", "RB.5", "RB.6", "RB.7"}},
  };
  return kDevices;
}

inline std::string DeviceTestName(const ::testing::TestParamInfo<E2EDevice>& info) {
  return info.param.name;
}

// A workspace set to the device, the harness, and a plan builder.
class E2ETest : public ::testing::TestWithParam<E2EDevice> {
protected:
  void SetUp() override {
    if (!harness.available()) VORLIX_SKIP_WITHOUT_TOOL(harness.reason());
    ChooseDevice(ws, GetParam().type);
  }

  // Runs the schedule and expects chip and screen to agree at every step.
  DifferentialResult Check(const Schedule& s) {
    DifferentialResult r = harness.Run(ws, s);
    EXPECT_TRUE(Agrees(r, s));
    return r;
  }

  PlanWorkspace w;
  Workspace& ws = w.ws;
  PlanBuilder plan{w.ws};
  Differential harness;
};

// True when the observed net shows both levels on the chip during the run,
// so that the comparison of that net means something.
inline ::testing::AssertionResult SeenAtBothLevels(const DifferentialResult& r, const Schedule& s,
                                                   std::size_t observed) {
  bool low = false;
  bool high = false;
  for (const std::vector<int>& step : r.chip) {
    if (observed >= step.size()) break;
    low = low || step[observed] == 0;
    high = high || step[observed] == 1;
  }
  if (low && high) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << s.observed[observed] << " never shows " << (low ? "1" : "0") << " on the chip";
}

}  // namespace vx::test
