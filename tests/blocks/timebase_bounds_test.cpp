// The 12-bit time base bounds every stretch of the main loop between two
// polls: each element type, made as a click makes it and placed beside a
// timer on a PIC12C509A, gives no message about TMR0 unless its code waits
// on something outside the chip.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "blocks/BlockKit.h"
#include "blocks/Timer.h"
#include "support/Differential.h"
#include "codegen/Translate.h"
#include "model/DeviceState.h"
#include "model/Factory.h"
#include "model/Variables.h"

namespace vx {
namespace {

using test::BlockWorkspace;

std::vector<std::string> TimeBaseMessages(std::uint8_t kind, bool watchdog) {
  BlockWorkspace t;
  Workspace& ws = t.ws;
  test::ChooseDevice(ws, 31);
  ws.doc.Settings.WatchdogOn = watchdog;
  auto* timer = static_cast<TTimerBauteil*>(CreateBauteil(ws, TTimerBauteil::kKind, 100, 100));
  timer->HalfPeriod = 100;
  timer->Output.Name = "GP.0";
  CreateBauteil(ws, kind, 300, 100);
  RecalculateProject(ws, false);
  GenerateSource(ws);
  std::vector<std::string> out;
  for (const auto& m : t.sink.shown)
    if (m.text.find("TMR0") != std::string::npos || m.text.find("WDT") != std::string::npos)
      out.push_back(m.text);
  return out;
}

TEST(TimeBaseBounds, EveryElementTypeBesideATimerOnA12C509A) {
  BlockWorkspace kinds;
  for (int kind = 1; kind < 128; ++kind) {
    if (!kinds.ws.factory.knows(static_cast<std::uint8_t>(kind))) continue;
    for (bool watchdog : {false, true}) {
      const std::vector<std::string> got = TimeBaseMessages(static_cast<std::uint8_t>(kind), watchdog);
      for (const std::string& m : got) ADD_FAILURE() << kind << (watchdog ? " wdt: " : ": ") << m;
    }
  }
}

}  // namespace
}  // namespace vx
