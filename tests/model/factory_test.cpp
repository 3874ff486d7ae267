#include "model/Factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/Invariants.h"
#include "model/Knoten.h"
#include "support/Fakes.h"
#include "support/Wiring.h"

namespace vx {
namespace {

using test::AddNode;
using test::AddStub;
using test::StubElement;
using test::TestWorkspace;

class FactoryTest : public ::testing::Test {
protected:
  // Runs before every test, so kinds 3, 5 and 8 are known with the prefixes the later name checks
  // expect, such as "LG" and "TR".
  void SetUp() override { test::RegisterStandInTypes(ws()); }
  Workspace& ws() { return t.ws; }
  StubElement* Create(std::uint8_t kind, int x = 100, int y = 100) {
    // The cast gives null both when nothing was created and when the created object is not a
    // StubElement, such as a node for code 4.
    return dynamic_cast<StubElement*>(CreateBauteil(ws(), kind, x, y));
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    // Collects names in list order, which is also the numbering order.
    for (TBauteil* o : ws().doc.Bauteile) out.push_back(o->Name);
    return out;
  }
  TestWorkspace t;
};

// ----------------------------------------------------------------- factory

TEST_F(FactoryTest, CreatesByCodeAndAppendsAtTheTail) {
  StubElement* g = Create(3, 137, 244);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Kind, 3);
  // The stored position is the requested one rounded down to a multiple of 10: 137 becomes 130 and
  // 244 becomes 240.
  EXPECT_EQ(g->X, 130);
  EXPECT_EQ(g->Y, 240);
  StubElement* tr = Create(5);
  ASSERT_EQ(ws().doc.Bauteile.size(), 2u);
  EXPECT_EQ(ws().doc.Bauteile.at(0), g);
  EXPECT_EQ(ws().doc.Bauteile.at(1), tr);
}

TEST_F(FactoryTest, TheTopBitOfTheCodeIsIgnored) {
  // 131 is 128 + 3, so masking the top bit leaves kind 3; knows and prefix apply the same mask.
  StubElement* g = Create(131);  // 3 with the top bit set
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Kind, 3);
  EXPECT_TRUE(ws().factory.knows(131));
  EXPECT_EQ(ws().factory.prefix(131), "LG");
}

TEST_F(FactoryTest, AnUnknownCodeCreatesNothingAndLeavesTheListAlone) {
  Create(3);
  // 0x80 and 0x81 mask to 0 and 1, so they stay unknown just like the plain small codes.
  const std::uint8_t unknown[] = {0, 1, 2, 7, 33, 99, 127, 0x80, 0x81, 255};
  for (std::uint8_t code : unknown) {
    EXPECT_EQ(CreateBauteil(ws(), code, 100, 100), nullptr) << int(code);
    EXPECT_FALSE(ws().factory.knows(code)) << int(code);
  }
  EXPECT_EQ(ws().doc.Bauteile.size(), 1u);
  // An empty report means the document is still consistent after the failed creations.
  EXPECT_EQ(checkInvariants(ws()), "");
}

TEST_F(FactoryTest, RegistrationOutsideTheElementCodesIsIgnored) {
  int made = 0;
  auto creator = [&made](Workspace& w, int x, int y) -> std::unique_ptr<TBauteil> {
    ++made;
    return std::make_unique<StubElement>(w, x, y, 1, 0, 0);
  };
  // Codes 1 and 33 are dropped at registration, so the creator never runs and made stays 0.
  ws().factory.registerType(1, creator);
  ws().factory.registerType(33, creator);
  EXPECT_EQ(CreateBauteil(ws(), 1, 0, 0), nullptr);
  EXPECT_EQ(CreateBauteil(ws(), 33, 0, 0), nullptr);
  EXPECT_EQ(made, 0);
  EXPECT_TRUE(ws().doc.Bauteile.empty());
}

TEST_F(FactoryTest, ACreatorThatGivesNothingLeavesNoEntry) {
  // A creator that returns an empty pointer still registers the code, but CreateBauteil then
  // returns null and appends nothing.
  ws().factory.registerType(9, [](Workspace&, int, int) { return std::unique_ptr<TBauteil>(); });
  EXPECT_TRUE(ws().factory.knows(9));
  EXPECT_EQ(CreateBauteil(ws(), 9, 0, 0), nullptr);
  EXPECT_TRUE(ws().doc.Bauteile.empty());
}

TEST_F(FactoryTest, EveryWorkspaceKnowsTheJunctionNode) {
  TestWorkspace fresh;
  EXPECT_TRUE(fresh.ws.factory.knows(4));
  // The fresh workspace has not gone through SetUp, yet code 4 is known, with an empty prefix, so
  // nodes get no prefixed default name.
  EXPECT_EQ(fresh.ws.factory.prefix(4), "");
  EXPECT_NE(dynamic_cast<TKnoten*>(CreateBauteil(fresh.ws, 4, 50, 50)), nullptr);
}

// --------------------------------------------------------------- numbering

TEST_F(FactoryTest, NumbersElementsThenTheirConnectors) {
  StubElement* g1 = Create(3);
  StubElement* tr = Create(5);
  StubElement* g2 = Create(3);
  StubElement* g3 = Create(3);
  struct Want {
    StubElement* e;
    int number, firstConnector, lastConnector;
  };
  // Kind 3 here has 17 connectors and kind 5 has one: g1 is 1 with 2..18, tr is 19 with 20, g2 is
  // 21 with 22..38, and g3 is 39 with 40..56.
  const Want want[] = {{g1, 1, 2, 18}, {tr, 19, 20, 20}, {g2, 21, 22, 38}, {g3, 39, 40, 56}};
  for (const auto& w : want) {
    EXPECT_EQ(w.e->Number, w.number);
    // Connector numbers follow the connector index without gaps.
    for (int i = 0; i < w.e->ConnectorCount(); ++i)
      EXPECT_EQ(w.e->ConnectorAt(i)->Number, w.firstConnector + i);
    EXPECT_EQ(w.e->ConnectorAt(w.e->ConnectorCount() - 1)->Number, w.lastConnector);
  }
  // The kind-5 element in between does not advance the LG counter.
  EXPECT_EQ(Names(), (std::vector<std::string>{"LG1", "TR1", "LG2", "LG3"}));
  // One past the last connector number handed out, 56 + 1.
  EXPECT_EQ(ws().doc.NextBauteilNumber, 57);
}

TEST_F(FactoryTest, NodesTakeANumberOfTheirOwn) {
  StubElement* g = Create(3);
  TKnoten* k = AddNode(ws(), 300, 300);
  StubElement* tr = Create(5);
  EXPECT_EQ(g->Number, 1);
  // A node has no connectors, so it uses only 19, and the next element starts at 20.
  EXPECT_EQ(k->Number, 19);
  EXPECT_EQ(tr->Number, 20);
  EXPECT_EQ(tr->out(0).Number, 21);
}

TEST_F(FactoryTest, DefaultNamesCountUserNamesKeepTheirs) {
  StubElement* g1 = Create(3);
  StubElement* g2 = Create(3);
  StubElement* g3 = Create(3);
  StubElement* g4 = Create(3);
  // MAIN does not begin with the prefix and is kept, while LGX does and is replaced by a default
  // name.
  g3->SetName("MAIN");
  g4->SetName("LGX");
  RenumberBauteile(ws());
  // The counter also advances for the user-named element, so g4 becomes LG4 and not LG3.
  EXPECT_EQ(Names(), (std::vector<std::string>{"LG1", "LG2", "MAIN", "LG4"}));
  ws().doc.Bauteile.remove(g2);
  RenumberBauteile(ws());
  // With g2 gone, every later kind-3 element moves up 18 numbers and g4 takes the third LG name.
  EXPECT_EQ(Names(), (std::vector<std::string>{"LG1", "MAIN", "LG3"}));
  EXPECT_EQ(g1->Number, 1);
  EXPECT_EQ(g3->Number, 19);
  EXPECT_EQ(g4->Number, 37);
}

TEST_F(FactoryTest, EachPrefixHasItsOwnCounter) {
  Create(5);
  Create(3);
  Create(5);
  Create(8);  // no prefix: the name stays
  Create(3);
  // TR and LG keep separate counters, and the unprefixed kind-8 element touches neither.
  EXPECT_EQ(Names(), (std::vector<std::string>{"TR1", "LG1", "TR2", "100", "LG2"}));
}

TEST_F(FactoryTest, PasteModeNumbersOnlyTheSelectionFrom30000) {
  StubElement* a = Create(5);
  StubElement* b = Create(5);
  StubElement* c = Create(5);
  b->Selected = 1;
  c->Selected = 1;
  c->SetName("TR");
  // Only objects with Selected set are renumbered; a keeps 1 and 2 from creation.
  RenumberBauteile(ws(), /*pasteMode=*/true);
  EXPECT_EQ(a->Number, 1);
  EXPECT_EQ(a->out(0).Number, 2);
  // Selected objects are numbered from 30000 in list order, connectors included, just like the
  // normal run.
  EXPECT_EQ(b->Number, 30000);
  EXPECT_EQ(b->out(0).Number, 30001);
  EXPECT_EQ(c->Number, 30002);
  EXPECT_EQ(c->out(0).Number, 30003);
  // The selection's names are counted among themselves.
  EXPECT_EQ(b->Name, "TR1");
  EXPECT_EQ(c->Name, "TR2");

  // No renumbering while pasting: the new object keeps number 0.
  auto* d = dynamic_cast<StubElement*>(CreateBauteil(ws(), 5, 100, 100, 0, /*pasteMode=*/true));
  EXPECT_EQ(d->Number, 0);
  RenumberBauteile(ws());
  // A normal renumber recounts everything: a 1-2, b 3-4, c 5-6, and d 7.
  EXPECT_EQ(d->Number, 7);
  EXPECT_EQ(d->Name, "TR4");
}

// A label element; sources number their automatic names.
class LabelStub : public StubElement {
public:
  LabelStub(Workspace& ws, bool source, const std::string& name)
      : StubElement(ws, 0, 0, kKindLabel, 0, 1, 8, name), source_(source) {}
  // Decides whether RenumberBauteile may rewrite this label's automatic name.
  bool IsLabelSource() const override { return source_; }

private:
  bool source_;
};

TEST_F(FactoryTest, LabelSourcesNumberTheirAutomaticNames) {
  auto add = [&](bool source, const std::string& name, int page) {
    auto l = std::make_unique<LabelStub>(ws(), source, name);
    // Page counts from 0, and the rewritten name shows it plus one, so page 2 gives "P3".
    l->Page = static_cast<std::uint8_t>(page);
    LabelStub* raw = l.get();
    // The label is appended directly, bypassing the factory, so its numbers come only from the
    // RenumberBauteile call below.
    ws().doc.Bauteile.append(std::move(l));
    return raw;
  };
  LabelStub* s1 = add(true, "P:X", 2);
  LabelStub* user = add(true, "P1:MOTOR", 0);
  LabelStub* sink = add(false, "P:X", 0);
  LabelStub* s2 = add(true, "P3:X1", 0);
  LabelStub* noColon = add(true, "PX", 0);
  RenumberBauteile(ws());
  // s1 is the first automatic source, on page 2, so it becomes P3 with counter 1.
  EXPECT_EQ(s1->Name, "P3:X1");
  EXPECT_EQ(user->Name, "P1:MOTOR");
  EXPECT_EQ(sink->Name, "P:X");
  // The old "P3:X1" is treated as automatic and recounted: it is the second such source and sits
  // on page 0.
  EXPECT_EQ(s2->Name, "P1:X2");
  EXPECT_EQ(noColon->Name, "PX");
  // Labels are numbered with their connector like any element.
  EXPECT_EQ(s1->Number, 1);
  EXPECT_EQ(s1->out(0).Number, 2);
  // Five labels use two numbers each, so the last output gets 10.
  EXPECT_EQ(noColon->out(0).Number, 10);
}

// ------------------------------------------------------- lookup by number

TEST_F(FactoryTest, FindAnschlussByNumberFindsNodesAndConnectorsOnly) {
  StubElement* g = Create(3);
  TKnoten* k = AddNode(ws(), 300, 300);
  StubElement* tr = Create(5);
  Workspace& w = ws();
  // Inputs come first: g's first input is 2 and its output is its last connector, 18.
  EXPECT_EQ(FindAnschlussByNumber(w, 2), &g->in(0));
  EXPECT_EQ(FindAnschlussByNumber(w, 18), &g->out(0));
  EXPECT_EQ(FindAnschlussByNumber(w, 19), k);
  EXPECT_EQ(FindAnschlussByNumber(w, 21), &tr->out(0));
  // Element numbers are not wire ends, so they resolve to null just like unused, zero or negative
  // numbers.
  EXPECT_EQ(FindAnschlussByNumber(w, 1), nullptr);   // the gate itself
  EXPECT_EQ(FindAnschlussByNumber(w, 20), nullptr);  // the timer itself
  EXPECT_EQ(FindAnschlussByNumber(w, 22), nullptr);
  EXPECT_EQ(FindAnschlussByNumber(w, 0), nullptr);
  EXPECT_EQ(FindAnschlussByNumber(w, -5), nullptr);
}

TEST_F(FactoryTest, FindAnschlussByNumberResolvesTheClipboardNumbering) {
  Create(5);
  StubElement* b = Create(5);
  b->Selected = 1;
  RenumberBauteile(ws(), /*pasteMode=*/true);
  // b is 30000 after the paste renumber, so its output, 30001, must be found through the clipboard
  // numbering.
  EXPECT_EQ(FindAnschlussByNumber(ws(), 30001), &b->out(0));
}

// ------------------------------------------------------------- net names

class NameSignalsTest : public FactoryTest {
protected:
  // A node alone, named as given.
  TKnoten* Node(const std::string& name) {
    // Each new node sits 20 units further right for every object already in the list.
    TKnoten* k = AddNode(ws(), 100 + 20 * static_cast<int>(ws().doc.Bauteile.size()), 100);
    k->SetName(name);
    return k;
  }
};

// "" and "SPEED" count as byte nets and take S0 and S1; "." and "S7.3" count as bit nets and fill
// the next byte, S2, bit by bit.
TEST_F(NameSignalsTest, NineBitNetsFillOneByteNameThenTheNext) {
  std::vector<TKnoten*> bytes = {Node(""), Node("SPEED")};
  std::vector<TKnoten*> bits;
  for (int i = 0; i < 9; ++i) bits.push_back(Node(i % 2 ? "S7.3" : "."));
  NameSignals(ws());
  EXPECT_EQ(bytes[0]->Name, "S0");
  EXPECT_EQ(bytes[1]->Name, "S1");
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(bits[static_cast<std::size_t>(i)]->Name, "S2." + std::to_string(i));
  // The ninth bit overflows into the next byte number, S3.
  EXPECT_EQ(bits[8]->Name, "S3.0");
}

TEST_F(NameSignalsTest, UserNamesNotBeginningWithSAreKept) {
  TKnoten* a = Node("MOTOR.1");
  TKnoten* b = Node("COUNT");
  TKnoten* c = Node("SPEED");
  NameSignals(ws());
  EXPECT_EQ(a->Name, "MOTOR.1");
  EXPECT_EQ(b->Name, "COUNT");
  // Only names starting with S are taken as automatic, so SPEED is renamed while the others keep
  // theirs.
  EXPECT_EQ(c->Name, "S0");
}

TEST_F(NameSignalsTest, OffLeavesEveryNameAlone) {
  // Turning AutoSignalNames off makes NameSignals leave even automatic-looking names unchanged.
  ws().display.AutoSignalNames = false;
  TKnoten* a = Node("SPEED");
  TKnoten* b = Node(".");
  NameSignals(ws());
  EXPECT_EQ(a->Name, "SPEED");
  EXPECT_EQ(b->Name, ".");
}

TEST_F(NameSignalsTest, ANetOfSeveralNodesTakesOneName) {
  // Kind-3 stubs with 0 inputs and 1 output, and with 1 input and 0 outputs, give the net one
  // driver end and one reader end.
  StubElement* src = AddStub(ws(), 0, 300, 3, 0, 1);
  StubElement* dst = AddStub(ws(), 600, 300, 3, 1, 0);
  TKnoten* lone = Node(".");
  TKnoten* a = AddNode(ws(), 100, 320);
  TKnoten* b = AddNode(ws(), 200, 320);
  TKnoten* c = AddNode(ws(), 300, 320);
  a->Connect(&src->out(0));
  LinkNodes(*a, *b);
  LinkNodes(*b, *c);
  c->Connect(&dst->in(0));
  a->SetName("S9.9");  // a stale automatic name on the whole net
  TKnoten* last = Node(".");
  NameSignals(ws());
  // Bits are handed out in list order: the lone node was added before a, so it gets bit 0.
  EXPECT_EQ(lone->Name, "S0.0");
  // All three nodes and both connectors are one net, so they share a single bit name, and the
  // stale S9.9 is overwritten.
  for (TBauteil* o : std::vector<TBauteil*>{a, b, c, &src->out(0), &dst->in(0)})
    EXPECT_EQ(o->Name, "S0.1");
  EXPECT_EQ(last->Name, "S0.2");
  EXPECT_EQ(checkInvariants(ws()), "");
}

TEST_F(NameSignalsTest, DataElementsNameTheNetOfTheirOutput) {
  StubElement* data = Create(8);
  data->SetName("LIMIT");
  // The reader here is a kind-20 stub with one input.
  StubElement* dst = AddStub(ws(), 600, 300, 20, 1, 0, 8, "AF");
  TKnoten* k = AddNode(ws(), 300, 300);
  k->Connect(&data->out(0));
  k->Connect(&dst->in(0));
  k->SetName("");
  TKnoten* other = Node("");
  NameSignals(ws());
  EXPECT_EQ(data->out(0).Name, "LIMIT");
  EXPECT_EQ(k->Name, "LIMIT");
  EXPECT_EQ(dst->in(0).Name, "LIMIT");
  // The data net first takes byte S0 and is then given the data element's own name, so the next
  // byte net gets S1.
  EXPECT_EQ(other->Name, "S1");  // S0 went to the data net before its value
}

}  // namespace
}  // namespace vx
