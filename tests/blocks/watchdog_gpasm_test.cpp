// The 12-bit time base gives TMR0 the prescaler, so a running watchdog times
// out after its bare period (18 ms nominal, 9 ms at the least). A main loop
// the translation bounds under 9 ms runs in gpsim without a reset; one it
// reports does reset the chip there.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "blocks/Arithmetic.h"
#include "blocks/BlockKit.h"
#include "blocks/Timer.h"
#include "codegen/Translate.h"
#include "devices/Device.h"
#include "model/DeviceState.h"
#include "model/Factory.h"
#include "model/Variables.h"
#include "support/Differential.h"
#include "support/GpasmOracle.h"
#include "support/GpsimRunner.h"
#include "support/TextKit.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::ReplaceAll;

TEST(WatchdogGpasm, TwelveBitMainLoopUnderTheBoundRunsAndOneOverItResets) {
  test::GpasmOracle oracle;
  if (!oracle.available()) GTEST_SKIP() << oracle.unavailableReason();
  const double hz = 1e6;  // 9 ms are 2250 cycles, 18 ms 4500
  for (const int divisions : {1, 14}) {
    SCOPED_TRACE(std::to_string(divisions) + " divisions");
    BlockWorkspace t;
    Workspace& ws = t.ws;
    test::ChooseDevice(ws, 31);
    ws.doc.Settings.WatchdogOn = true;
    ws.doc.Settings.ClockFrequency = hz;
    auto* timer = static_cast<TTimerBauteil*>(CreateBauteil(ws, TTimerBauteil::kKind, 100, 100));
    timer->HalfPeriod = 100;
    timer->Output.Name = "GP.0";
    auto* load = static_cast<TMathe*>(CreateBauteil(ws, TMathe::kKind, 100, 200));
    load->Resolution = 1;
    load->A.Name = "65535";
    load->B.Name = "0";
    load->Output.Name = "DV";
    for (int i = 0; i < divisions; ++i) {
      auto* m = static_cast<TMathe*>(CreateBauteil(ws, TMathe::kKind, 300, 100 + 60 * i));
      m->Operation = TMathe::kDiv;
      m->Resolution = 1;
      m->A.Name = "DV";
      m->B.Name = "1";
      m->Output.Name = "Q" + std::to_string(i);
    }
    RecalculateProject(ws, false);
    const Translation tr = GenerateSource(ws);
    ASSERT_EQ(tr.status, TranslateStatus::Written);
    const std::vector<std::string> shown = t.sink.Texts();
    const bool over = divisions > 1;
    if (over) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_NE(shown[0].find("21 :"), std::string::npos) << shown[0];
      EXPECT_NE(shown[0].find("WDT > 9 ms"), std::string::npos) << shown[0];
    } else {
      EXPECT_TRUE(shown.empty()) << shown.front();
    }

    // gpsim models the 12C509, of the same memory map as the 12C509A.
    const DeviceInfo* info = DeviceInfoFor(31);
    std::string text = ReplaceAll(tr.text, std::string("PROCESSOR ") + info->AsmName,
                                  "PROCESSOR 12C509");
    text = ReplaceAll(text, std::string("INCLUDE ") + info->IncludeName, "INCLUDE P12C509.INC");
    const test::GpasmResult r = oracle.assemble(text);
    ASSERT_TRUE(r.ok) << r.describe();
    if (!test::GpsimRunner::available()) GTEST_SKIP() << "gpsim is not installed";
    const std::string folder = r.codPath.substr(0, r.codPath.find_last_of('/'));
    const std::string cod = r.codPath.substr(r.codPath.find_last_of('/') + 1);
    {
      // 100 ms; a reset stops the run before its break point.
      std::ofstream script(folder + "/VXWDT.STC", std::ios::binary | std::ios::trunc);
      script << "frequency " << static_cast<long>(hz) << "\nbreak c "
             << static_cast<long>(hz / 4 / 10) << "\nrun\nquit\n";
    }
    const test::ProcessResult p = test::RunProcess(
        {"gpsim", "-i", "-S", "disable", "-s", cod, "-c", "VXWDT.STC"}, folder, 60000,
        "quit\nquit\n");
    ASSERT_TRUE(p.started) << p.failure;
    EXPECT_EQ(p.output.find("WDT_RESET") != std::string::npos, over) << p.output;
  }
}

}  // namespace
}  // namespace vx
