// Labels, multiplexers, tables and lookups through gpasm on every device
// type: the source assembles without errors or warnings and every
// instruction sits at the address the generator counted, the table jump
// included; tables on the 12-bit core stay in the lower half of a page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks/BlockKit.h"
#include "blocks/Label.h"
#include "blocks/Mux.h"
#include "blocks/Table.h"
#include "blocks/TableCall.h"
#include "codegen/Translate.h"
#include "devices/Device.h"
#include "model/Knoten.h"
#include "model/ProjectFile.h"
#include "support/GpasmOracle.h"
#include "support/Vars.h"
#include "support/Wiring.h"

namespace vx {
namespace {

using test::AssembledCleanly;
using test::BlockWorkspace;
using test::GpasmOracle;
using test::GpasmResult;
using test::Place;
using test::Vars;

// Every routing element in one plan, on several pages.
void BuildPlan(Workspace& ws) {
  ws.doc.Bauteile.append(std::make_unique<Vars>(
      ws, std::vector<std::string>{"XIN0", "XIN1", "XSEL", "XIDX", "XWORD", "XWORD_HI"}));
  auto* mux = Place<TMux>(ws, 100, 100);
  mux->Apply({"MXA", 3, 0, 0});
  mux->W[0].SetName("XIN0");
  mux->W[1].SetName("XIN1");
  mux->W[2].SetName("$1F");
  mux->Select.SetName("XSEL");
  auto* src = Place<TSpl>(ws, 300, 100);
  src->SetName("CARRIED");
  TKnoten* n = test::AddNode(ws, 250, 150);
  n->Connect(&mux->Common);
  n->Connect(&src->Pin);
  n->SetName("XOUT");
  auto* demux = Place<TMux>(ws, 100, 300, 1);
  demux->Apply({"MXB", 4, 1, 1});
  demux->Common.SetName("XWORD");
  demux->Select.SetName("XSEL");
  for (int i = 0; i < 4; ++i)
    demux->W[static_cast<std::size_t>(i)].SetName("XO" + std::to_string(i));
  auto* dst = Place<TSpl>(ws, 300, 300, 1);
  LabelDialogData d;
  d.isSource = 0;
  d.joined = "CARRIED";
  dst->Apply(d);
  auto* t8 = Place<TTabelle>(ws, 500, 300, 1);
  t8->SetName("T8");
  t8->Length = 16;
  auto* t16 = Place<TTabelle>(ws, 600, 300, 1);
  t16->SetName("T16");
  t16->Resolution = 1;
  t16->Length = 8;
  t16->Entries[7] = 65535;
  auto* c8 = Place<TCall>(ws, 500, 500, 1);
  c8->SetName("T8");
  TKnoten* m = test::AddNode(ws, 450, 400, 1);
  m->Connect(&dst->Pin);
  m->Connect(&c8->In);
  m->SetName("XOUT");
  c8->Out.SetName("XV8");
  auto* c16 = Place<TCall>(ws, 700, 500, 1);
  c16->SetName("T16");
  c16->Resolution = 1;
  c16->In.SetName("XIDX");
  c16->Out.SetName("XV16");
  RenumberBauteile(ws);
}

TEST(RoutingGpasm, EveryDeviceTypeAssemblesAtTheCountedAddresses) {
  GpasmOracle oracle;
  if (!oracle.available()) GTEST_SKIP() << oracle.unavailableReason();
  // One of each memory map: pages, banks, cores, shared RAM.
  for (int type : {0, 3, 8, 10, 13, 16, 18, 19, 23, 24, 30, 31, 34, 38, 40, 41, 42, 43, 45, 48}) {
    BlockWorkspace t;
    NewDocument(t.ws);
    t.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(type);
    t.ws.doc.Settings.WatchdogOn = false;
    BuildPlan(t.ws);
    const Translation tr = GenerateSource(t.ws);
    const std::string name = DeviceInfoFor(type)->Name;
    ASSERT_EQ(tr.status, TranslateStatus::Written) << name;
    for (const auto& m : t.sink.shown) ADD_FAILURE() << name << ": " << m.text;
    const GpasmResult a = oracle.assemble(tr.text, tr.instructionLines);
    EXPECT_TRUE(AssembledCleanly(a)) << name;
    // One jump routine, three calls to it, and the page of every lookup
    // selected again behind it where there are pages.
    const std::vector<std::string> lines = test::Lines(tr.text);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "SYSTABJMP"), 1) << name;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "\tCALL SYSTABJMP"), 3) << name;
    const bool core12 = t.ws.device.Core12Bit;
    if (core12) {
      // Every RETLW of a table lies in the lower half of its page.
      for (const Gen::InstrLine& il : tr.instructionLines) {
        const std::string& l = lines[static_cast<std::size_t>(il.line - 1)];
        if (l.rfind("\tRETLW ", 0) == 0 && l.find("INDEX") != std::string::npos) {
          EXPECT_LT(il.address % t.ws.device.PageSize, 256) << name << ": " << l;
        }
      }
      EXPECT_EQ(tr.text.find("INTCON"), std::string::npos) << name;
    }
  }
}

// SYSTABJMP as each core needs it.
TEST(RoutingGpasm, TableJumpPerCore) {
  struct Case {
    int type;
    std::vector<std::string> body;
  };
  const std::vector<Case> cases = {
      {3,
       {"\tBCF INTCON,GIE", "\tBTFSC INTCON,GIE", "\tGOTO SYSTABJMP", "\tMOVFW SYS_TMP2",
        "\tMOVWF PCLATH", "\tMOVFW SYS_TMP1", "\tMOVWF PCL"}},
      {30, {"\tSWAPF SYS_TMP2,W", "\tMOVWF STATUS", "\tMOVFW SYS_TMP1", "\tMOVWF PCL"}},
  };
  for (const Case& c : cases) {
    BlockWorkspace t;
    NewDocument(t.ws);
    t.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(c.type);
    Place<TTabelle>(t.ws, 100, 100);  // a table alone still gets the routine
    const Translation tr = GenerateSource(t.ws);
    const std::vector<std::string> lines = test::Lines(tr.text);
    const auto at = std::find(lines.begin(), lines.end(), "SYSTABJMP");
    ASSERT_NE(at, lines.end()) << c.type;
    ASSERT_EQ(*(at - 3), "; Direct jump into a table");
    const std::vector<std::string> body(at + 1,
                                        at + 1 + static_cast<std::ptrdiff_t>(c.body.size()));
    EXPECT_EQ(body, c.body) << c.type;
    GpasmOracle oracle;
    if (oracle.available()) {
      EXPECT_TRUE(AssembledCleanly(oracle.assemble(tr.text, tr.instructionLines)));
    }
  }
}

}  // namespace
}  // namespace vx
