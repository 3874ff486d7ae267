/*
 * Tests checkInvariants, the consistency checker whose report is empty for a well-wired document.
 * The first tests build small documents by hand, break one link rule each and look for a phrase of
 * the report. RandomSession then runs seeded random sequences of creating, wiring, unwiring,
 * renaming, naming and deleting through the model's own calls. The property test asserts an empty
 * report after every step and checks every 50 steps that node links still resolve through
 * FindAnschlussByNumber after renumbering.
 */
#include "model/Invariants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/Factory.h"
#include "model/Knoten.h"
#include "support/Fakes.h"
#include "support/Wiring.h"

namespace vx {
namespace {

using test::AddNode;
using test::AddStub;
using test::StubElement;
using test::TestWorkspace;

// Substring match, so the tests depend only on key phrases and not on the full report text.
bool Mentions(const std::string& report, const std::string& what) {
  return report.find(what) != std::string::npos;
}

// ---------------------------------------------------- the checker itself

class InvariantsTest : public ::testing::Test {
protected:
  Workspace& ws() { return t.ws; }
  TestWorkspace t;
};

TEST_F(InvariantsTest, AnEmptyOrProperlyWiredDocumentIsFine) {
  EXPECT_EQ(checkInvariants(ws()), "");
  // A kind-3 stub with two inputs and one output; every wire below is recorded on both of its
  // ends.
  StubElement* e = AddStub(ws(), 300, 100, 3, 2, 1);
  TKnoten* a = AddNode(ws(), 100, 100);
  TKnoten* b = AddNode(ws(), 200, 100);
  a->Connect(&e->out(0));
  LinkNodes(*a, *b);
  b->Connect(&e->in(0));
  b->Connect(&e->in(1));
  EXPECT_EQ(checkInvariants(ws()), "");
}

TEST_F(InvariantsTest, AConnectorClaimingANodeThatDoesNotLinkIt) {
  StubElement* e = AddStub(ws(), 300, 100, 3, 1, 0);
  TKnoten* a = AddNode(ws(), 100, 100);
  // Setting Partner directly bypasses Connect, so only the connector's side records the link.
  e->in(0).Partner = a;
  EXPECT_TRUE(Mentions(checkInvariants(ws()), "does not link it"));
}

TEST_F(InvariantsTest, ANodeLinkingAConnectorWiredElsewhere) {
  StubElement* e = AddStub(ws(), 300, 100, 3, 1, 0);
  TKnoten* a = AddNode(ws(), 100, 100);
  a->Connect(&e->in(0));
  // Clearing the partner leaves the node still listing the connector.
  e->in(0).Partner = nullptr;
  EXPECT_TRUE(Mentions(checkInvariants(ws()), "does not name the node as its partner"));
}

TEST_F(InvariantsTest, ANodeLinkRecordedOnOneSideOnly) {
  TKnoten* a = AddNode(ws(), 100, 100);
  TKnoten* b = AddNode(ws(), 200, 100);
  // Connect on one node records only that node's side, until b->Connect(a) below adds the other
  // side.
  a->Connect(b);
  EXPECT_TRUE(Mentions(checkInvariants(ws()), "not recorded there"));
  b->Connect(a);
  EXPECT_EQ(checkInvariants(ws()), "");
}

TEST_F(InvariantsTest, LinksToObjectsOutsideTheDocument) {
  StubElement* e = AddStub(ws(), 300, 100, 3, 1, 0);
  TKnoten* a = AddNode(ws(), 100, 100);
  TKnoten* b = AddNode(ws(), 200, 100);
  a->Connect(&e->in(0));
  LinkNodes(*a, *b);
  // Taken out of the list without Done: its links stay behind.
  std::unique_ptr<TBauteil> gone = ws().doc.Bauteile.release(b);
  std::unique_ptr<TBauteil> goneElement = ws().doc.Bauteile.release(e);
  const std::string report = checkInvariants(ws());
  EXPECT_TRUE(Mentions(report, "link 0 to an object not in the document")) << report;
  EXPECT_TRUE(Mentions(report, "link 1 to an object not in the document")) << report;
  // Put right by their Done.
  gone->Done();
  goneElement->Done();
  EXPECT_EQ(checkInvariants(ws()), "");
}

TEST_F(InvariantsTest, ALinkToAFreedObjectIsReportedWithoutFollowingIt) {
  StubElement* e = AddStub(ws(), 300, 100, 3, 1, 0);
  TKnoten* a = AddNode(ws(), 100, 100);
  a->Connect(&e->in(0));
  // The freed connector is found missing by comparing against the document, since the dangling
  // pointer is never read.
  ws().doc.Bauteile.release(e).reset();  // freed without Done
  EXPECT_TRUE(Mentions(checkInvariants(ws()), "not in the document"));
  // The workspace is torn down without running Done on the broken node.
}

TEST_F(InvariantsTest, AConnectorWithAForeignOwner) {
  StubElement* e = AddStub(ws(), 300, 100, 3, 1, 0);
  StubElement* f = AddStub(ws(), 500, 100, 3, 1, 0);
  // The connector stays in e's list but now names f as its owner.
  e->in(0).Owner = f;
  EXPECT_TRUE(Mentions(checkInvariants(ws()), "owner is not its element"));
}

// ------------------------------------------------- random editing sessions

// Random wiring, unwiring and deleting, as the page window and the editing
// commands do it; the document must stay consistent after every step.
class RandomSession {
public:
  explicit RandomSession(std::uint32_t seed) : rng_(seed) {
    test::RegisterStandInTypes(ws());
    ws().factory.registerType(
        14,
        [](Workspace& w, int x, int y) { return std::make_unique<StubElement>(w, x, y, 14, 2, 1); },
        "RS");
    ws().factory.registerType(
        20,
        [](Workspace& w, int x, int y) {
          return std::make_unique<StubElement>(w, x, y, 20, 2, 1, 16, "AF");
        },
        "AF");
  }

  Workspace& ws() { return t_.ws; }

  // One random operation; returns its description.
  std::string Step() {
    // Wiring is drawn more often than it is taken apart.
    std::uint32_t op = Pick(16);
    // Folds the top four draws onto wiring: 12 and 13 become connect and 14 and 15 become link, so
    // connect is drawn 4 times in 16 and link 3 times.
    if (op >= 12) op = op < 14 ? 3 : 5;
    switch (op) {
      case 0: {
        static const std::uint8_t kinds[] = {3, 5, 8, 14, 20};
        const std::uint8_t k = kinds[Pick(5)];
        // Positions fall in 0..2899 by 0..1899.
        CreateBauteil(ws(), k, static_cast<int>(Pick(2900)), static_cast<int>(Pick(1900)));
        return "create " + std::to_string(k);
      }
      case 1:
      case 2:
        CreateBauteil(ws(), kKindKnoten, static_cast<int>(Pick(2900)),
                      static_cast<int>(Pick(1900)));
        return "create node";
      case 3:
      case 4: {
        TKnoten* n = RandomNode();
        TAnschluss* c = RandomConnector();
        if (!n || !c) return "connect (nothing)";
        n->Connect(c);  // may take a wired connector from its old node
        return "connect node #" + std::to_string(n->Number) + " connector #" +
               std::to_string(c->Number);
      }
      case 5: {
        TKnoten* a = RandomNode();
        TKnoten* b = RandomNode();
        // Both nodes need a free slot before either side is written, otherwise the link would be
        // one-sided.
        if (!a || !b || a == b || !a->HasFreeLink() || !b->HasFreeLink()) return "link (nothing)";
        // Records the link on both sides, like LinkNodes.
        a->Connect(b);
        b->Connect(a);
        return "link nodes";
      }
      case 6: {
        TKnoten* n = RandomNode();
        if (!n) return "disconnect (nothing)";
        // Either a linked object or anything at all, linked or not.
        TBauteil* target = nullptr;
        // Each Pick consumes a number from the generator, so a seed fixes which branch is taken.
        if (Pick(2) == 0 && n->LinkCount() > 0)
          target = n->Links()[Pick(static_cast<std::uint32_t>(n->LinkCount()))];
        else if (Pick(2) == 0)
          target = RandomConnector();
        else
          target = RandomNode();
        // The target may be unlinked, null or n itself.
        n->Disconnect(target);
        return "disconnect";
      }
      case 7: {
        TAnschluss* c = RandomConnector();
        if (!c || !c->Partner) return "unwire connector (nothing)";
        // Drops the link from the node's side first, then from the connector's side.
        c->Partner->Disconnect(c);
        c->Disconnect(c->Partner);
        return "unwire connector";
      }
      case 8: {
        TBauteil* obj = RandomObject();
        if (!obj) return "delete (nothing)";
        // remove runs the object's Done, which unlinks it from everything it touches, and
        // renumbering keeps the numbers dense.
        ws().doc.Bauteile.remove(obj);
        RenumberBauteile(ws());
        return "delete";
      }
      case 9: {
        // Delete loose nodes, as the delete command does.
        for (;;) {
          TBauteil* loose = nullptr;
          // Finds the first node with no links left.
          for (TBauteil* o : ws().doc.Bauteile)
            if (auto* n = dynamic_cast<TKnoten*>(o); n && n->LinkCount() == 0) {
              loose = n;
              break;
            }
          if (!loose) break;
          // The scan restarts after each removal, because the list has changed under the range
          // loop.
          ws().doc.Bauteile.remove(loose);
        }
        RenumberBauteile(ws());
        return "delete loose nodes";
      }
      case 10: {
        TKnoten* n = RandomNode();
        if (!n) return "rename (nothing)";
        static const char* names[] = {".", "", "FLAG.3", "speed", "S4.1", "X"};
        n->SetName(names[Pick(6)]);
        return "rename";
      }
      default: NameSignals(ws()); return "name signals";
    }
  }

  // Every node link resolves through the numbering, as the link list of a
  // saved project does.
  std::string CheckLinkNumbers() {
    // Renumbering first, so every Number matches the current list.
    RenumberBauteile(ws());
    for (TBauteil* o : ws().doc.Bauteile) {
      auto* n = dynamic_cast<TKnoten*>(o);
      if (!n) continue;
      // The node's own number and each linked object's number must resolve back to the same
      // object.
      if (FindAnschlussByNumber(ws(), n->Number) != n) return "node number does not resolve";
      for (int i = 0; i < n->LinkCount(); ++i) {
        TBauteil* l = n->Links()[static_cast<std::size_t>(i)];
        if (FindAnschlussByNumber(ws(), l->Number) != l) return "link number does not resolve";
      }
    }
    return "";
  }

  int TotalLinks() {
    int total = 0;
    for (TKnoten* n : Nodes()) total += n->LinkCount();
    return total;
  }

private:
  // n must be above zero; every caller checks for empty lists before calling.
  std::uint32_t Pick(std::uint32_t n) { return rng_() % n; }

  std::vector<TKnoten*> Nodes() {
    std::vector<TKnoten*> out;
    for (TBauteil* o : ws().doc.Bauteile)
      if (auto* n = dynamic_cast<TKnoten*>(o)) out.push_back(n);
    return out;
  }
  TKnoten* RandomNode() {
    auto nodes = Nodes();
    return nodes.empty() ? nullptr : nodes[Pick(static_cast<std::uint32_t>(nodes.size()))];
  }
  TAnschluss* RandomConnector() {
    std::vector<TAnschluss*> all;
    for (TBauteil* o : ws().doc.Bauteile)
      for (int i = 0; i < o->ConnectorCount(); ++i) all.push_back(o->ConnectorAt(i));
    return all.empty() ? nullptr : all[Pick(static_cast<std::uint32_t>(all.size()))];
  }
  TBauteil* RandomObject() {
    const auto n = ws().doc.Bauteile.size();
    return n == 0 ? nullptr : ws().doc.Bauteile.at(Pick(static_cast<std::uint32_t>(n)));
  }

  // Seeded, so each seed replays the same session when a failure is reported.
  std::mt19937 rng_;
  TestWorkspace t_;
};

TEST(InvariantsProperty, RandomConnectDisconnectDeleteKeepTheDocumentConsistent) {
  for (std::uint32_t seed : {1u, 7u, 42u, 1234u, 99991u}) {
    RandomSession s(seed);
    int mostLinks = 0;
    for (int step = 0; step < 400; ++step) {
      const std::string op = s.Step();
      const std::string report = checkInvariants(s.ws());
      // Stops at the first inconsistent step and reports the seed, the step and the operation that
      // caused it.
      ASSERT_EQ(report, "") << "seed " << seed << " step " << step << ": " << op;
      mostLinks = std::max(mostLinks, s.TotalLinks());
      // Runs at steps 49, 99 and so on.
      if (step % 50 == 49) {
        ASSERT_EQ(s.CheckLinkNumbers(), "") << "seed " << seed << " step " << step;
      }
    }
    // The session really built some wiring.
    EXPECT_GE(mostLinks, 12) << "seed " << seed;
    // Clearing the list must leave no dangling links behind.
    s.ws().doc.Bauteile.clear();
    EXPECT_EQ(checkInvariants(s.ws()), "");
  }
}

}  // namespace
}  // namespace vx
