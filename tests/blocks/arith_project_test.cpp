// The arithmetic element, the limiter and the Schmitt trigger in project
// files: factory prefixes and connector numbering, a wired project read back
// to the same bytes, and damaged settings refused.
#include <gtest/gtest.h>

#include "blocks/Arithmetic.h"
#include "blocks/BlockKit.h"
#include "blocks/Limit.h"
#include "blocks/SchmittTrigger.h"
#include "model/Invariants.h"
#include "model/Knoten.h"
#include "model/ProjectFile.h"
#include "support/Wiring.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Place;

// Each placed element is named from its kind's prefix with the count 1, because it is the first of
// its kind in the workspace.
TEST(ArithProject, PrefixesAndConnectorNumbering) {
  BlockWorkspace t;
  auto* m = Place<TMathe>(t.ws, 0, 0);
  auto* l = Place<TLimit>(t.ws, 100, 0);
  auto* s = Place<TSTrigg8>(t.ws, 200, 0);
  EXPECT_EQ(t.ws.factory.prefix(20), "AF");
  EXPECT_EQ(t.ws.factory.prefix(26), "LM");
  EXPECT_EQ(t.ws.factory.prefix(9), "ST");
  EXPECT_EQ(m->Name, "AF1");
  EXPECT_EQ(l->Name, "LM1");
  EXPECT_EQ(s->Name, "ST1");
  // RenumberBauteile numbers each element and then its connectors in list order. The arithmetic
  // element takes 1 and its three connectors 2 to 4. The limiter takes 5 and its four connectors 6
  // to 9. The trigger takes 10 and its four connectors 11 to 14.
  RenumberBauteile(t.ws);
  const TAnschluss* order[] = {&m->A,      &m->B,         &m->Output,     &l->Input,
                               &l->Output, &l->OverLimit, &l->UnderLimit, &s->IN,
                               &s->SP,     &s->HY,        &s->Q};
  EXPECT_EQ(m->Number, 1);
  EXPECT_EQ(l->Number, 5);
  EXPECT_EQ(s->Number, 10);
  const int numbers[] = {2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14};
  for (std::size_t i = 0; i < std::size(order); ++i) EXPECT_EQ(order[i]->Number, numbers[i]);
}

TEST(ArithProject, WiredProjectReadsBackToTheSameBytes) {
  BlockWorkspace t;
  NewDocument(t.ws);
  auto* m = Place<TMathe>(t.ws, 100, 100);
  auto* l = Place<TLimit>(t.ws, 300, 100);
  auto* s = Place<TSTrigg8>(t.ws, 500, 100);
  m->Operation = TMathe::kDiv;
  m->Resolution = 1;
  m->A.Name = "X";
  m->B.Name = "1000";
  l->Resolution = 1;
  l->UpperLimit = "TOP";
  l->LowerLimit = "12";
  l->OverLimit.Name = "RA.0";
  s->SP.Name = "500";
  s->HY.Name = "$10";
  s->Q.Inverted = 1;
  s->Page = 2;
  // Node a joins the arithmetic output to the limiter input, and node b joins the limiter output
  // to the trigger input, so every element takes part in the wiring that is read back.
  auto* a = test::AddNode(t.ws, 200, 130);
  ASSERT_TRUE(a->Connect(&m->Output));
  ASSERT_TRUE(a->Connect(&l->Input));
  auto* b = test::AddNode(t.ws, 400, 130);
  ASSERT_TRUE(b->Connect(&l->Output));
  ASSERT_TRUE(b->Connect(&s->IN));
  // The node is named after both connections are made; after reading back, the limiter input
  // carries this name (checked below).
  a->SetName("RESULT");
  ASSERT_EQ(checkInvariants(t.ws), "");

  const std::string bytes = SerializeProject(t.ws);
  BlockWorkspace u;
  ASSERT_EQ(ParseProject(u.ws, bytes, "T.PIC"), OpenResult::Ok);
  ASSERT_EQ(checkInvariants(u.ws), "");
  // The elements come back in the order they were placed. If that order changed, these casts would
  // give null and the assertion below would stop the test.
  auto* hm = dynamic_cast<TMathe*>(u.ws.doc.Bauteile.at(0));
  auto* hl = dynamic_cast<TLimit*>(u.ws.doc.Bauteile.at(1));
  auto* hs = dynamic_cast<TSTrigg8*>(u.ws.doc.Bauteile.at(2));
  ASSERT_TRUE(hm && hl && hs);
  EXPECT_EQ(hm->Operation, TMathe::kDiv);
  EXPECT_EQ(hm->B.Name, "1000");
  EXPECT_EQ(hl->UpperLimit, "TOP");
  EXPECT_EQ(hl->OverLimit.Name, "RA.0");
  EXPECT_EQ(hs->HY.Name, "$10");
  EXPECT_EQ(hs->Q.Inverted, 1);
  EXPECT_EQ(hs->Page, 2);
  EXPECT_NE(hm->Output.Partner, nullptr);
  // Both connectors name the same partner after reading, so the node and its two connections
  // survive the round trip.
  EXPECT_EQ(hm->Output.Partner, hl->Input.Partner);
  EXPECT_EQ(hl->Input.Name, "RESULT");
  // The second workspace's clock is set to the first one's before serializing again, so only the
  // project content decides whether the bytes match.
  u.clock.time = t.clock.time;
  EXPECT_EQ(SerializeProject(u.ws), bytes);
}

TEST(ArithProject, DamagedSettingsRefuseTheFile) {
  struct Case {
    std::uint8_t kind;
    std::size_t offset;  // of the damaged byte after the name
    std::uint8_t value;
  };
  // Operation 4; limiter width 2; trigger width 2 (after its four connectors).
  for (const Case& c : {Case{20, 0, 4}, Case{26, 0, 2}, Case{9, 0, 0}}) {
    BlockWorkspace t;
    NewDocument(t.ws);
    TBauteil* e = CreateBauteil(t.ws, c.kind, 100, 100);
    e->SetName("Q");
    std::string bytes = SerializeProject(t.ws);
    const std::string base = std::string(1, static_cast<char>(c.kind)) +
                             std::string(1, static_cast<char>(c.kind));
    // The record is found through the kind byte written twice and a fixed four-byte pattern after
    // it. The name "Q" is then found as a length byte of 1 followed by the letter.
    const std::size_t at = bytes.find(base + std::string("\x64\x00\x64\x00", 4));
    ASSERT_NE(at, std::string::npos);
    const std::size_t name = bytes.find(std::string("\x01Q", 2), at);
    ASSERT_NE(name, std::string::npos);
    // For the arithmetic element and the limiter, the damaged byte is the first one after the
    // name: the operation for the arithmetic element and the width for the limiter.
    std::size_t pos = name + 2 + c.offset;
    if (c.kind == 9) {
      // Past the four connector records to the width byte.
      ByteWriter w;
      e->SaveToFile(w);
      // The record that SaveToFile writes starts one byte after the match, and the target is the
      // first of its last 256 bytes.
      pos = at + 1 + w.size() - 256;
    }
    // The trigger case holds 0 in the table but writes 2 into the file.
    bytes[pos] = static_cast<char>(c.value == 0 ? 2 : c.value);
    BlockWorkspace u;
    // Each damaged file is refused as Damaged, and the reading workspace is left without any
    // elements.
    EXPECT_EQ(ParseProject(u.ws, bytes, "T.PIC"), OpenResult::Damaged) << int(c.kind);
    EXPECT_TRUE(u.ws.doc.Bauteile.empty());
  }
}

}  // namespace
}  // namespace vx
