// What the pin and port rules take assembles: the edge cases of each device
// (bit 0 and the last pin of a port, its first and last port, GPIO, the
// built-in EEPROM's lines), and every hostile plan that the reader lets through and the
// translation calls clean.
#include <gtest/gtest.h>

#include "BlockKit.h"
#include "blocks/Data8.h"
#include "blocks/EEPROM.h"
#include "blocks/Gate.h"
#include "blocks/LCDBase.h"
#include "blocks/UData.h"
#include "blocks/Uart.h"
#include "codegen/Translate.h"
#include "model/DeviceState.h"
#include "model/ProjectFile.h"
#include "support/GpasmOracle.h"
#include "support/HostilePlan.h"
#include "support/PlanBuilder.h"

namespace vx {
namespace {

using test::AssembledCleanly;
using test::BlockWorkspace;
using test::GpasmOracle;
using test::Place;

TEST(PinNamesAssemble, TheEdgeCasesTheRulesTake) {
  GpasmOracle oracle;
  if (!oracle.available()) GTEST_SKIP() << oracle.unavailableReason();
  struct Edge {
    int type;
    const char *lcdPort, *lcdEnable, *uartDir, *sda, *scl, *gateOut;
  };
  const Edge edges[] = {
      {3, "RB", "RA.4", "", "RA.0", "RA.1", "RB.7"},               // 16F84, RA0-RA4
      {19, "RA", "RB.7", "RB.0", "RB.6", "RB.5", "RA.7"},          // 16F628, USART
      {23, "RD", "RE.2", "RC.0", "RD.0", "RD.1", "RE.0"},          // 16F877, RE0-RE2
      {34, "GP", "GP.5", "", "GP.0", "GP.1", "GP.4"},              // 12C671, GPIO
      {27, "RB", "RA.0", "", "EEINTF.1", "EEINTF.2", "STATUS.0"},  // 16CE623's EEPROM lines
  };
  for (const Edge& e : edges) {
    SCOPED_TRACE(DeviceName(e.type));
    BlockWorkspace t;
    NewDocument(t.ws);
    t.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(e.type);
    ResetDevice(t.ws);
    // The internal oscillator leaves RA6/RA7 and GP4/GP5 to the port.
    if (e.type == 19 || e.type == 34) t.ws.doc.Settings.OscillatorType = 4;
    auto* value = Place<TData8>(t.ws, 100, 400);
    value->Name = value->ConnectorAt(0)->Name = "SPEED";
    auto* lcd = Place<TLCDBase>(t.ws, 300, 100);
    lcd->PortName = e.lcdPort;
    lcd->EnablePin = e.lcdEnable;
    auto* gate = Place<TGatter>(t.ws, 100, 100);
    gate->Inputs[0].Name = "FLAG_0X1F.0";
    gate->Inputs[1].Name = "_X.7";
    gate->Output.Name = e.gateOut;
    auto* flags = Place<TGatter>(t.ws, 100, 250);
    flags->SetInputCount(1);
    flags->Inputs[0].Name = e.lcdEnable;
    flags->Output.Name = "FLAG_0X1F.0";
    auto* other = Place<TGatter>(t.ws, 100, 300);
    other->SetInputCount(1);
    other->Inputs[0].Name = e.lcdEnable;
    other->Output.Name = "_X.7";
    if (*e.uartDir) {
      auto* uart = Place<TUart>(t.ws, 300, 300);
      uart->Rs485 = 1;
      uart->DirPin = e.uartDir;
      auto* frame = Place<TUData>(t.ws, 500, 300);
      frame->UartName = uart->Name;
      frame->AddVarName("SPEED");
      frame->EN.Name = "FLAG_0X1F.0";
      frame->ACT.Name = "FLAG_0X1F.1";
    }
    auto* ee = Place<TEE>(t.ws, 500, 100);
    ee->External = 1;
    ee->ExtSize = 256;
    ee->SdaName = e.sda;
    ee->SclName = e.scl;
    ee->VarNames = {"SPEED"};
    ee->PRG.Name = "_X.7";

    // Read back as a file, then translated and assembled.
    test::PlanWorkspace back;
    ASSERT_EQ(ParseProject(back.ws, SerializeProject(t.ws), "EDGES.PIC"), OpenResult::Ok)
        << (back.sink.shown.empty() ? "" : back.sink.shown[0].text);
    const Translation tr = GenerateSource(back.ws);
    ASSERT_EQ(tr.status, TranslateStatus::Written)
        << (back.sink.shown.empty() ? "" : back.sink.shown[0].text);
    EXPECT_EQ(test::BitAboveSeven(tr.text), "");
    const test::GpasmResult r = oracle.assemble(tr.text, tr.instructionLines);
    EXPECT_TRUE(AssembledCleanly(r, {302})) << r.describe();
  }
}

TEST(PinNamesAssemble, EveryCleanHostilePlan) {
  GpasmOracle oracle;
  if (!oracle.available()) GTEST_SKIP() << oracle.unavailableReason();
  int assembled = 0;
  for (std::uint64_t seed = 0; seed < 120; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    BlockWorkspace t;
    test::PlanWorkspace back;
    const auto tr = test::HostileRound(t.ws, back.ws, seed);
    if (!tr || tr->status != TranslateStatus::Written) continue;
    ++assembled;
    EXPECT_EQ(test::ElementSharingAPin(back.ws), "");
    const test::GpasmResult r = oracle.assemble(tr->text, tr->instructionLines);
    EXPECT_TRUE(r.errors.empty() && r.ran) << r.describe();
  }
  EXPECT_GT(assembled, 10);
}

}  // namespace
}  // namespace vx
