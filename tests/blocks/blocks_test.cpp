// The registered block types in the document: the factory, the numbering
// across types, and whole project files with wires.
#include <gtest/gtest.h>

#include "blocks/BlockKit.h"
#include "blocks/Gate.h"
#include "blocks/RSFF.h"
#include "model/Invariants.h"
#include "model/Knoten.h"
#include "model/ProjectFile.h"
#include "support/Wiring.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Place;

TEST(BlockTypes, FactoryMakesGatesAndFlipFlopsWithTheirPrefixes) {
  BlockWorkspace t;
  EXPECT_TRUE(t.ws.factory.knows(3));
  EXPECT_TRUE(t.ws.factory.knows(14));
  EXPECT_EQ(t.ws.factory.prefix(3), "LG");
  EXPECT_EQ(t.ws.factory.prefix(14), "RS");
  // 131 is kind 3 with the top bit added (128 + 3), yet it still yields a gate, so that bit does
  // not change the kind; the position 37, 44 comes back as 30, 40.
  TBauteil* gate = CreateBauteil(t.ws, 131, 37, 44);  // top bit set
  ASSERT_NE(gate, nullptr);
  EXPECT_NE(dynamic_cast<TGatter*>(gate), nullptr);
  EXPECT_EQ(gate->X, 30);
  EXPECT_EQ(gate->Y, 40);
  TBauteil* ff = CreateBauteil(t.ws, 14, 0, 0, 6);
  EXPECT_NE(dynamic_cast<TRSFF*>(ff), nullptr);
  EXPECT_EQ(ff->Page, 6);
  EXPECT_EQ(static_cast<TRSFF*>(ff)->Y.Page, 6);
}

TEST(BlockTypes, NumberingRunsThroughGatesAndFlipFlopsInListOrder) {
  BlockWorkspace t;
  auto* g1 = Place<TGatter>(t.ws, 0, 0);
  auto* ff = Place<TRSFF>(t.ws, 100, 0);
  auto* g2 = Place<TGatter>(t.ws, 200, 0);
  g1->SetName("MAIN");
  // Blocks and connectors share one count in list order. A gate holds sixteen inputs before its
  // output: g1 takes 1, inputs 2 to 17 and output 18. The flip-flop takes 19, then 20 to 22 for S,
  // R and Y. g2 starts again at 23.
  RenumberBauteile(t.ws);
  EXPECT_EQ(g1->Number, 1);
  EXPECT_EQ(g1->Output.Number, 18);
  EXPECT_EQ(ff->Number, 19);
  EXPECT_EQ(ff->S.Number, 20);
  EXPECT_EQ(ff->R.Number, 21);
  EXPECT_EQ(ff->Y.Number, 22);
  EXPECT_EQ(g2->Number, 23);
  EXPECT_EQ(g2->Inputs[0].Number, 24);
  EXPECT_EQ(g2->Output.Number, 40);
  EXPECT_EQ(g1->Name, "MAIN");
  // Default names count per prefix in list order: the flip-flop is the first RS, and g2 is still
  // the second gate although the first was renamed MAIN.
  EXPECT_EQ(ff->Name, "RS1");
  EXPECT_EQ(g2->Name, "LG2");  // MAIN counts
  EXPECT_EQ(FindAnschlussByNumber(t.ws, 17), &g1->Inputs[15]);
  EXPECT_EQ(FindAnschlussByNumber(t.ws, 21), &ff->R);
  // 19 is the flip-flop's own number, not a connector's, so the connector lookup finds nothing.
  EXPECT_EQ(FindAnschlussByNumber(t.ws, 19), nullptr);
}

TEST(BlockTypes, ProjectWithWiresReadsBackToTheSameConnectorsAndBytes) {
  BlockWorkspace t;
  NewDocument(t.ws);
  auto* g1 = Place<TGatter>(t.ws, 100, 100);
  auto* ff = Place<TRSFF>(t.ws, 300, 100);
  auto* g2 = Place<TGatter>(t.ws, 500, 100);
  g1->GateKind = TGatter::kXor;
  g1->SetInputCount(16);
  g1->Inputs[15].Name = "RB.5";
  g2->SetInputCount(1);
  ff->Page = 3;
  // Node a carries g1's output to b, and b fans it out to the flip-flop's R and g2's single input.
  auto* a = test::AddNode(t.ws, 200, 120);
  auto* b = test::AddNode(t.ws, 250, 120);
  ASSERT_TRUE(a->Connect(&g1->Output));
  ASSERT_TRUE(LinkNodes(*a, *b));
  ASSERT_TRUE(b->Connect(&ff->R));
  ASSERT_TRUE(b->Connect(&g2->Inputs[0]));
  auto* c = test::AddNode(t.ws, 50, 400);
  ASSERT_TRUE(c->Connect(&g1->Inputs[15]));  // an unused input keeps its wire
  ASSERT_TRUE(c->Connect(&ff->Y));
  // The name set on node a reaches the far end of the linked nodes: after reading back, the
  // flip-flop's R carries it.
  a->SetName("NET.1");
  ASSERT_EQ(checkInvariants(t.ws), "");

  const std::string bytes = SerializeProject(t.ws);
  BlockWorkspace u;
  ASSERT_EQ(ParseProject(u.ws, bytes, "T.PIC"), OpenResult::Ok);
  ASSERT_EQ(checkInvariants(u.ws), "");
  // Six entries: the three blocks, then the three nodes, in the order they were placed.
  ASSERT_EQ(u.ws.doc.Bauteile.size(), 6u);
  auto* h1 = dynamic_cast<TGatter*>(u.ws.doc.Bauteile.at(0));
  auto* hf = dynamic_cast<TRSFF*>(u.ws.doc.Bauteile.at(1));
  auto* h2 = dynamic_cast<TGatter*>(u.ws.doc.Bauteile.at(2));
  auto* ha = dynamic_cast<TKnoten*>(u.ws.doc.Bauteile.at(3));
  auto* hb = dynamic_cast<TKnoten*>(u.ws.doc.Bauteile.at(4));
  auto* hc = dynamic_cast<TKnoten*>(u.ws.doc.Bauteile.at(5));
  ASSERT_TRUE(h1 && hf && h2 && ha && hb && hc);
  EXPECT_EQ(h1->GateKind, TGatter::kXor);
  EXPECT_EQ(h1->InputCount, 16);
  EXPECT_EQ(h1->Height, 320);
  // The one-input gate reads back with its output inverted.
  EXPECT_EQ(h2->Output.Inverted, 1);
  EXPECT_EQ(hf->Page, 3);
  EXPECT_EQ(h1->Output.Partner, ha);
  EXPECT_TRUE(ha->IsLinkedTo(hb));
  EXPECT_TRUE(hb->IsLinkedTo(ha));
  EXPECT_EQ(hf->R.Partner, hb);
  EXPECT_EQ(h2->Inputs[0].Partner, hb);
  EXPECT_EQ(h1->Inputs[15].Partner, hc);
  EXPECT_EQ(hf->Y.Partner, hc);
  EXPECT_EQ(hf->S.Partner, nullptr);
  EXPECT_EQ(hf->R.Name, "NET.1");
  EXPECT_EQ(h1->Inputs[15].Name, "RB.5");

  // The saved bytes depend on the workspace clock, so the second workspace takes the first's time
  // before the bytes are compared.
  u.clock.time = t.clock.time;
  EXPECT_EQ(SerializeProject(u.ws), bytes);
}

TEST(BlockTypes, DamagedGateSettingsRefuseTheFile) {
  BlockWorkspace t;
  NewDocument(t.ws);
  auto* g = Place<TGatter>(t.ws, 100, 100);
  g->SetName("Q");
  std::string bytes = SerializeProject(t.ws);
  // The gate's record follows the header; its settings follow "Q".
  const std::string base = std::string("\x03\x03\x64\x00\x64\x00\x32\x00\x28\x00\x01\x00\x01Q", 14);
  const std::size_t at = bytes.find(base);
  ASSERT_NE(at, std::string::npos);
  // One byte past the matched record sits the input count; 40 is more than the sixteen inputs a
  // gate holds here, so the reader must refuse the file.
  bytes[at + base.size() + 1] = 40;  // InputCount
  BlockWorkspace u;
  EXPECT_EQ(ParseProject(u.ws, bytes, "T.PIC"), OpenResult::Damaged);
  // A refused file adds no blocks, and the workspace still passes the invariant check.
  EXPECT_TRUE(u.ws.doc.Bauteile.empty());
  EXPECT_EQ(checkInvariants(u.ws), "");
}

}  // namespace
}  // namespace vx
