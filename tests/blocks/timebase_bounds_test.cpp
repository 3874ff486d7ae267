// The 12-bit time base bounds every stretch of the main loop between two
// polls: each element type, made as a click makes it (left unwired, and with
// its connectors named as a user wires them) and placed beside a
// timer on a PIC12C509A, gives no message about TMR0 unless its code waits
// on something outside the chip.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "blocks/BlockKit.h"
#include "blocks/EEPROM.h"
#include "blocks/Include.h"
#include "blocks/LCDBase.h"
#include "blocks/LCDText.h"
#include "blocks/Arithmetic.h"
#include "blocks/PulseOutput.h"
#include "blocks/Timer.h"
#include "support/Differential.h"
#include "codegen/Translate.h"
#include "model/DeviceState.h"
#include "model/Factory.h"
#include "model/Variables.h"

namespace vx {
namespace {

using test::BlockWorkspace;

// The messages about TMR0 and the watchdog of a plan of a timer and one
// element of `kind` (an LCD text with its module).
std::vector<std::string> TimeBaseMessages(std::uint8_t kind, int device, bool watchdog,
                                          bool wired) {
  BlockWorkspace t;
  Workspace& ws = t.ws;
  test::ChooseDevice(ws, device);
  ws.doc.Settings.WatchdogOn = watchdog;
  auto* timer = static_cast<TTimerBauteil*>(CreateBauteil(ws, TTimerBauteil::kKind, 100, 100));
  timer->HalfPeriod = 100;
  timer->Output.Name = "GP.0";
  TLCDBase* module = nullptr;
  if (kind == TLCDText::kKind) {
    module = static_cast<TLCDBase*>(CreateBauteil(ws, TLCDBase::kKind, 100, 300));
    module->PortName = "GP";
    module->EnablePin = "GP.5";
  }
  TBauteil* e = CreateBauteil(ws, kind, 300, 100);
  // Connectors named as a user wires them: bit inputs from a pin, bit
  // outputs to pins, byte outputs to variables, byte inputs from them.
  if (wired) {
    auto* source = static_cast<TMathe*>(CreateBauteil(ws, TMathe::kKind, 100, 400));
    source->Resolution = 1;
    source->A.Name = "1000";
    source->B.Name = "0";
    source->Output.Name = "VW";
    for (int i = 0; i < e->ConnectorCount(); ++i) {
      TAnschluss* c = e->ConnectorAt(i);
      if (!c || !c->Name.empty() || !c->NameEditable) continue;
      const bool out = c->Kind == kKindOutput;
      if (c->Bits() == 1)
        c->Name = out ? "GP." + std::to_string(1 + i % 2) : "GP.3";
      else
        c->Name = out ? "V" + std::to_string(i) : "VW";
    }
  }
  if (kind == TLCDText::kKind) static_cast<TLCDText*>(e)->ModuleName = module->Name;
  if (kind == TEE::kKind) static_cast<TEE*>(e)->VarNames = {"EV"};
  RecalculateProject(ws, false);
  GenerateSource(ws);
  std::vector<std::string> out;
  for (const auto& m : t.sink.shown)
    if (m.text.find("TMR0") != std::string::npos || m.text.find("WDT") != std::string::npos)
      out.push_back(m.text);
  return out;
}

TEST(TimeBaseBounds, EveryElementTypeBesideATimerOnA12BitPart) {
  const std::string invalid = "Error 21 : the value is invalid ! ";
  // Include code has no known length, the pulse output takes TMR0 for its
  // own timing (once, wired or not: its timing loop is the same cause), and
  // the EEPROM write waits on the memory chip.
  const std::map<int, std::string> reported = {
      {TInc::kKind, "U TMR0: cycles ?"},
      {TPulsOut::kKind, "PO1 TMR0 / Interrupt"},
      {TEE::kKind, "EE1 TMR0: cycles ?"},
  };
  BlockWorkspace kinds;
  for (int kind = 1; kind < 128; ++kind) {
    if (!kinds.ws.factory.knows(static_cast<std::uint8_t>(kind))) continue;
    // The serial EEPROM is on the 12CE519 only.
    const int device = kind == TEE::kKind ? 33 : 31;
    for (int variant = 0; variant < 4; ++variant) {
      const bool watchdog = variant & 1;
      const bool wired = variant & 2;
      SCOPED_TRACE("kind " + std::to_string(kind) + (watchdog ? " with the watchdog" : "") +
                   (wired ? " wired" : ""));
      const auto expected = reported.find(kind);
      std::vector<std::string> messages;
      if (expected != reported.end()) messages.push_back(invalid + expected->second);
      EXPECT_EQ(TimeBaseMessages(static_cast<std::uint8_t>(kind), device, watchdog, wired),
                messages);
    }
  }
}

}  // namespace
}  // namespace vx
