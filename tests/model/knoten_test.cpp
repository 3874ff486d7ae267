/*
 * Tests TKnoten, the node that joins wires: where Init puts it, its list of at most four links,
 * how unlinking packs that list, and how Done clears both sides. It also covers renaming a whole
 * net from any of its members, the name check and the edit dialog, passing levels through a looped
 * net in simulation, and drawing. The drawing tests compare the exact call strings a
 * RecordingCanvas records, so the order of pen, brush and shape calls is part of what they pin
 * down. Links are always recorded on both ends, and checkInvariants is used after each wiring
 * change to confirm this.
 */
#include "model/Knoten.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/Factory.h"
#include "model/Invariants.h"
#include "model/Messages.h"
#include "model/Text.h"
#include "support/Fakes.h"
#include "support/Wiring.h"

namespace vx {
namespace {

using test::AddNode;
using test::AddStub;
using test::RecordingCanvas;
using test::StubElement;
using test::TestWorkspace;

class KnotenTest : public ::testing::Test {
protected:
  Workspace& ws() { return t.ws; }
  std::vector<TBauteil*> links(const TKnoten& k) {
    // Only the first LinkCount slots are used; the slots after them are null.
    return {k.Links().begin(), k.Links().begin() + k.LinkCount()};
  }
  TestWorkspace t;
};

// ------------------------------------------------------------ construction

struct PlaceCase {
  int x, y;
  int wantX, wantY;
};

TEST_F(KnotenTest, InitPutsTheCentreOnTheGridPoint) {
  const PlaceCase cases[] = {
      {100, 200, 95, 195}, {107, 209, 95, 195}, {0, 0, -5, -5}, {2990, 1990, 2985, 1985}};
  for (const auto& c : cases) {
    TKnoten k;
    k.Init(ws(), c.x, c.y);
    EXPECT_EQ(k.X, c.wantX) << c.x;
    EXPECT_EQ(k.Y, c.wantY) << c.y;
    EXPECT_EQ(k.Kind, kKindKnoten);
    EXPECT_EQ(k.Width, 11);
    EXPECT_EQ(k.Height, 11);
    EXPECT_EQ(k.LinkCount(), 0);
    EXPECT_TRUE(k.HasFreeLink());
    // Links() covers all four slots, so every slot starts out null.
    for (TBauteil* l : k.Links()) EXPECT_EQ(l, nullptr);
  }
}

TEST_F(KnotenTest, InitialNameFollowsAutoSignalNames) {
  TKnoten on;
  on.Init(ws(), 100, 100);
  // A new node is named "S0.0" when AutoSignalNames is on, and "." when it is off.
  EXPECT_EQ(on.Name, "S0.0");
  ws().display.AutoSignalNames = false;
  TKnoten off;
  off.Init(ws(), 100, 100);
  EXPECT_EQ(off.Name, ".");
}

TEST_F(KnotenTest, FactoryMakesNodesForCodeFourWithOrWithoutTopBitOnTheirPage) {
  TBauteil* a = CreateBauteil(ws(), 4, 100, 200);
  // 4 | 0x80 still creates a node, and the argument 3 sets the page.
  TBauteil* b = CreateBauteil(ws(), 4 | 0x80, 300, 200, 3);
  ASSERT_NE(dynamic_cast<TKnoten*>(a), nullptr);
  ASSERT_NE(dynamic_cast<TKnoten*>(b), nullptr);
  EXPECT_EQ(a->X, 95);
  EXPECT_EQ(a->Page, 0);
  EXPECT_EQ(b->Page, 3);
  EXPECT_EQ(b->Kind, kKindKnoten);
  EXPECT_EQ(ws().doc.Bauteile.size(), 2u);
  // Nodes have no connectors, so the two nodes are numbered 1 and 2.
  EXPECT_EQ(a->Number, 1);
  EXPECT_EQ(b->Number, 2);
}

// ------------------------------------------------------------------- links

TEST_F(KnotenTest, ConnectFillsLinksInOrderUpToFour) {
  StubElement* e = AddStub(ws(), 200, 100, 3, 4, 1);
  TKnoten* k = AddNode(ws(), 100, 100);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(k->HasFreeLink());
    EXPECT_TRUE(k->Connect(&e->in(i)));
    EXPECT_EQ(k->LinkCount(), i + 1);
    // Connect also sets the connector's Partner, so both sides agree.
    EXPECT_EQ(e->in(i).Partner, k);
  }
  EXPECT_FALSE(k->HasFreeLink());
  EXPECT_EQ(links(*k), (std::vector<TBauteil*>{&e->in(0), &e->in(1), &e->in(2), &e->in(3)}));

  // A fifth link is ignored and leaves the connector free.
  EXPECT_FALSE(k->Connect(&e->out(0)));
  EXPECT_EQ(k->LinkCount(), 4);
  EXPECT_EQ(e->out(0).Partner, nullptr);
  EXPECT_EQ(checkInvariants(ws()), "");
}

TEST_F(KnotenTest, ConnectRefusesWhatCannotBeALink) {
  StubElement* e = AddStub(ws(), 200, 100, 3, 1, 1);
  TKnoten* k = AddNode(ws(), 100, 100);
  EXPECT_FALSE(k->Connect(nullptr));
  EXPECT_FALSE(k->Connect(k));
  // Only nodes and connectors can be linked; an element, null, the node itself or an object
  // already linked are refused.
  EXPECT_FALSE(k->Connect(e));  // an element is no wire end
  EXPECT_TRUE(k->Connect(&e->in(0)));
  EXPECT_FALSE(k->Connect(&e->in(0)));  // already linked
  EXPECT_EQ(k->LinkCount(), 1);
  EXPECT_EQ(checkInvariants(ws()), "");
}

TEST_F(KnotenTest, RemovingTheFirstOfThreeLinksPacksTheRest) {
  StubElement* e = AddStub(ws(), 200, 100, 3, 3, 0);
  TKnoten* k = AddNode(ws(), 100, 100);
  for (int i = 0; i < 3; ++i) k->Connect(&e->in(i));
  k->Disconnect(&e->in(0));
  EXPECT_EQ(k->LinkCount(), 2);
  // Later links move forward one slot and keep their order.
  EXPECT_EQ(links(*k), (std::vector<TBauteil*>{&e->in(1), &e->in(2)}));
  EXPECT_EQ(k->Links()[2], nullptr);
  EXPECT_EQ(k->Links()[3], nullptr);
  EXPECT_EQ(e->in(0).Partner, nullptr);
  EXPECT_EQ(checkInvariants(ws()), "");
}

TEST_F(KnotenTest, RemovingTheMiddleLinkKeepsTheOrder) {
  StubElement* e = AddStub(ws(), 200, 100, 3, 4, 0);
  TKnoten* k = AddNode(ws(), 100, 100);
  for (int i = 0; i < 4; ++i) k->Connect(&e->in(i));
  k->Disconnect(&e->in(1));
  // Removes the two middle links one after the other, leaving in(0) and in(3) packed at the front.
  k->Disconnect(&e->in(2));
  EXPECT_EQ(links(*k), (std::vector<TBauteil*>{&e->in(0), &e->in(3)}));
  EXPECT_EQ(checkInvariants(ws()), "");
}

TEST_F(KnotenTest, DisconnectingAnUnlinkedObjectKeepsTheLinkCount) {
  StubElement* e = AddStub(ws(), 200, 100, 3, 2, 0);
  TKnoten* k = AddNode(ws(), 100, 100);
  k->Connect(&e->in(0));
  // Disconnecting an object that is not linked, or null, does nothing.
  k->Disconnect(&e->in(1));  // never linked
  k->Disconnect(nullptr);
  EXPECT_EQ(k->LinkCount(), 1);
  k->Disconnect(&e->in(0));
  k->Disconnect(&e->in(0));  // a second time
  EXPECT_EQ(k->LinkCount(), 0);
  EXPECT_TRUE(k->HasFreeLink());
  EXPECT_EQ(checkInvariants(ws()), "");
}

TEST_F(KnotenTest, ConnectorDoneUnlinksFromItsNode) {
  StubElement* e = AddStub(ws(), 200, 100, 3, 2, 0);
  TKnoten* k = AddNode(ws(), 100, 100);
  k->Connect(&e->in(0));
  k->Connect(&e->in(1));
  // remove runs the element's Done, which unlinks each of its connectors from the node.
  ws().doc.Bauteile.remove(e);  // the element's Done unlinks its connectors
  EXPECT_EQ(k->LinkCount(), 0);
  EXPECT_EQ(checkInvariants(ws()), "");
}

TEST_F(KnotenTest, NodeDoneFreesEveryLinkOnTheOtherSide) {
  StubElement* e = AddStub(ws(), 200, 100, 3, 2, 0);
  TKnoten* k = AddNode(ws(), 100, 100);
  TKnoten* other = AddNode(ws(), 100, 300);
  k->Connect(&e->in(0));
  k->Connect(&e->in(1));
  ASSERT_TRUE(LinkNodes(*k, *other));
  // Removing the node runs its Done, which clears each connector's Partner and drops it from the
  // other node's list.
  ws().doc.Bauteile.remove(k);
  EXPECT_EQ(e->in(0).Partner, nullptr);
  EXPECT_EQ(e->in(1).Partner, nullptr);
  EXPECT_EQ(other->LinkCount(), 0);
  EXPECT_EQ(checkInvariants(ws()), "");
}

TEST_F(KnotenTest, DisconnectBetweenNodesForgetsBothSides) {
  TKnoten* a = AddNode(ws(), 100, 100);
  TKnoten* b = AddNode(ws(), 200, 100);
  ASSERT_TRUE(LinkNodes(*a, *b));
  // One call between nodes clears both sides at once.
  a->Disconnect(b);
  EXPECT_EQ(a->LinkCount(), 0);
  EXPECT_EQ(b->LinkCount(), 0);
  b->Disconnect(a);  // the caller's second half finds nothing left to do
  EXPECT_EQ(b->LinkCount(), 0);
  EXPECT_EQ(checkInvariants(ws()), "");
}

TEST_F(KnotenTest, ConnectingAWiredConnectorTakesItFromItsOldNode) {
  StubElement* e = AddStub(ws(), 200, 100, 3, 1, 0);
  TKnoten* r = AddNode(ws(), 100, 120);
  TKnoten* n = AddNode(ws(), 150, 120);
  r->Connect(&e->in(0));
  // Inserting a node into the wire from R to the connector: N takes the
  // connector, R lets it go and links N instead.
  n->Connect(r);
  n->Connect(&e->in(0));
  r->Disconnect(&e->in(0));
  r->Connect(n);
  EXPECT_EQ(e->in(0).Partner, n);
  EXPECT_EQ(links(*r), (std::vector<TBauteil*>{n}));
  // n lists r before the connector because links are appended in the order Connect is called.
  EXPECT_EQ(links(*n), (std::vector<TBauteil*>{r, &e->in(0)}));
  EXPECT_EQ(checkInvariants(ws()), "");
}

TEST_F(KnotenTest, LinkNodesLinksNeitherWhenOneIsFull) {
  StubElement* e = AddStub(ws(), 200, 100, 3, 4, 0);
  TKnoten* full = AddNode(ws(), 100, 100);
  TKnoten* other = AddNode(ws(), 100, 300);
  for (int i = 0; i < 4; ++i) full->Connect(&e->in(i));
  // LinkNodes checks both sides before writing, so the free node gains no one-sided link; linking
  // a node to itself is refused too.
  EXPECT_FALSE(LinkNodes(*other, *full));
  EXPECT_EQ(other->LinkCount(), 0);
  EXPECT_FALSE(LinkNodes(*other, *other));
  EXPECT_EQ(checkInvariants(ws()), "");
}

TEST_F(KnotenTest, OneSidedNodeLinksAreDropped) {
  TKnoten* a = AddNode(ws(), 100, 100);
  TKnoten* b = AddNode(ws(), 200, 100);
  TKnoten* c = AddNode(ws(), 300, 100);
  LinkNodes(*a, *b);
  c->Connect(a);  // as a damaged link list may leave it
  EXPECT_NE(checkInvariants(ws()), "");
  // Returns how many links it dropped: c's link to a, which a does not list.
  EXPECT_EQ(DropOneSidedNodeLinks(ws().doc.Bauteile), 1);
  EXPECT_EQ(c->LinkCount(), 0);
  EXPECT_EQ(a->LinkCount(), 1);
  EXPECT_EQ(checkInvariants(ws()), "");
}

// ----------------------------------------------------------------- renaming

TEST_F(KnotenTest, RenamingANodeRenamesTheNetAcrossThreeNodes) {
  StubElement* src = AddStub(ws(), 0, 100, 3, 0, 1);
  StubElement* dst = AddStub(ws(), 400, 100, 3, 2, 0);
  TKnoten* a = AddNode(ws(), 100, 120);
  TKnoten* b = AddNode(ws(), 200, 120);
  TKnoten* c = AddNode(ws(), 300, 120);
  a->Connect(&src->out(0));
  LinkNodes(*a, *b);
  LinkNodes(*b, *c);
  c->Connect(&dst->in(0));
  c->Connect(&dst->in(1));

  // The name is stored in upper case and spreads through links to every node and end connector of
  // the net.
  b->SetName("flag.1");
  for (TBauteil* o : std::vector<TBauteil*>{a, b, c, &src->out(0), &dst->in(0), &dst->in(1)})
    EXPECT_EQ(o->Name, "FLAG.1");
  EXPECT_EQ(checkInvariants(ws()), "");

  // Renaming from a connector reaches the nodes too.
  dst->in(1).SetName("RB.3");
  for (TBauteil* o : std::vector<TBauteil*>{a, b, c, &src->out(0), &dst->in(0)})
    EXPECT_EQ(o->Name, "RB.3");
}

TEST_F(KnotenTest, RenamingEndsInANetWithALoop) {
  StubElement* e = AddStub(ws(), 400, 100, 3, 1, 0);
  TKnoten* a = AddNode(ws(), 100, 100);
  TKnoten* b = AddNode(ws(), 200, 100);
  TKnoten* c = AddNode(ws(), 200, 200);
  LinkNodes(*a, *b);
  LinkNodes(*b, *c);
  LinkNodes(*c, *a);
  b->Connect(&e->in(0));
  // A long lower-case text: the stored name differs from it (cut, upper
  // case), which must not keep the walk going round the loop.
  const std::string text(40, 'x');
  // 40 lower-case characters are stored as 32 upper-case ones.
  c->SetName(text);
  const std::string want(32, 'X');
  EXPECT_EQ(a->Name, want);
  EXPECT_EQ(b->Name, want);
  EXPECT_EQ(c->Name, want);
  EXPECT_EQ(e->in(0).Name, want);
}

TEST_F(KnotenTest, AFixedConnectionNameStopsTheWalk) {
  StubElement* fixed = AddStub(ws(), 0, 100, 22, 0, 1, 1, "GND");
  // A connector with NameEditable 0 keeps its name while the rest of the net is renamed.
  fixed->out(0).NameEditable = 0;
  fixed->out(0).Name = "GND.0";
  StubElement* dst = AddStub(ws(), 300, 100, 3, 1, 0);
  TKnoten* a = AddNode(ws(), 100, 120);
  a->Connect(&fixed->out(0));
  a->Connect(&dst->in(0));
  a->SetName("X.2");
  EXPECT_EQ(a->Name, "X.2");
  EXPECT_EQ(dst->in(0).Name, "X.2");
  EXPECT_EQ(fixed->out(0).Name, "GND.0");
}

// -------------------------------------------------------------- the dialog

struct NameCase {
  const char* entry;
  int message;
  const char* accepted;
};

TEST(ValidateNodeName, AcceptsNetNamesAndRejectsBadOnes) {
  // The return value is 0 on acceptance or message 14 on rejection. The bit after a dot must be a
  // single digit up to 7, only one dot is allowed, spaces and hyphens are refused, and accepted
  // names come back in upper case.
  const NameCase cases[] = {
      {"", 0, ""},
      {".", 0, "."},
      {"rb.1", 0, "RB.1"},
      {"FLAG.7", 0, "FLAG.7"},
      {"SPEED", 0, "SPEED"},
      {"_A1", 0, "_A1"},
      {"5", 0, "5"},
      {".3", 0, ".3"},
      {"RB.", 14, ""},
      {"RB.A", 14, ""},
      {"X.12", 14, ""},
      {"X.8", 14, ""},
      {"A.B.1", 14, ""},
      {"A B", 14, ""},
      {"A-B", 14, ""},
      {"\xFC"
       "B",
       14, ""},
  };
  for (const auto& c : cases) {
    std::string accepted = "unchanged";
    // accepted is checked only on success; what a rejection leaves in it is not tested.
    const int msg = ValidateNodeName(c.entry, accepted);
    EXPECT_EQ(msg, c.message) << c.entry;
    if (msg == 0) {
      EXPECT_EQ(accepted, c.accepted) << c.entry;
    }
  }
}

TEST_F(KnotenTest, EditRenamesTheNetFromTheByteDialog) {
  StubElement* e = AddStub(ws(), 300, 100, 3, 1, 0);
  TKnoten* k = AddNode(ws(), 100, 120);
  k->Connect(&e->in(0));
  k->SetName("OLD.1");
  std::vector<std::string> shownNames;
  auto answer = [&](const std::string& text) {
    // text is captured by value because the parameter goes away once answer returns; shownNames is
    // captured by reference so every dialog showing adds to the same vector.
    return [&, text](DialogData& d) {
      auto& a = dynamic_cast<AnschlussDialogData&>(d);
      EXPECT_EQ(a.bits, 8);
      EXPECT_TRUE(a.forNode);
      shownNames.push_back(a.name);
      a.name = text;
      return true;
    };
  };
  // A byte net's name leaves room for its high byte's "_HI".
  const std::string wide(kNameStemLength + 1, 'W');
  // Each script entry answers one showing of the dialog in turn: the first two entries are
  // rejected and make Edit ask again.
  t.dialogs.script = {answer("x.12"), answer(wide), answer("motor.3")};
  k->Edit();
  // After a rejection the dialog opens again with the rejected entry in upper case.
  EXPECT_EQ(shownNames, (std::vector<std::string>{"OLD.1", "X.12", wide}));
  ASSERT_EQ(t.sink.shown.size(), 2u);
  for (const auto& shown : t.sink.shown)
    EXPECT_NE(shown.text.find(MessageText(ws().Language, 14)), std::string::npos);
  EXPECT_EQ(k->Name, "MOTOR.3");
  EXPECT_EQ(e->in(0).Name, "MOTOR.3");
}

TEST_F(KnotenTest, EditCancelledChangesNothing) {
  TKnoten* k = AddNode(ws(), 100, 120);
  k->SetName("KEEP.0");
  k->Edit();  // the empty script answers Cancel
  // The dialog was shown exactly once and then cancelled.
  EXPECT_EQ(t.dialogs.shows, 1);
  EXPECT_EQ(k->Name, "KEEP.0");
  EXPECT_TRUE(t.sink.shown.empty());
}

// --------------------------------------------------------------- simulation

// An input that counts the levels it receives.
class CountingInput : public TAnschluss {
public:
  // Counts every call and then defers to the base class, so the stored level and Selected still
  // update.
  void SetState(Canvas& c, int dx, int dy, std::uint8_t v) override {
    ++received;
    TAnschluss::SetState(c, dx, dy, v);
  }
  int received = 0;
};

class KnotenSimTest : public KnotenTest {
protected:
  void SetUp() override {
    owner = AddStub(ws(), 400, 100, 3, 0, 0);
    for (int i = 0; i < 3; ++i) {
      auto c = std::make_unique<CountingInput>();
      // The third connector is an output; the first two are inputs.
      c->Init(owner, 10, 20 + 20 * i, 0, i == 2 ? kKindOutput : kKindInput, "");
      inputs.push_back(c.get());
      owner->conns.push_back(std::move(c));
    }
    // Three nodes in a loop; inputs 0 and 1 and the output 2 hang on them.
    a = AddNode(ws(), 100, 100);
    b = AddNode(ws(), 200, 100);
    c = AddNode(ws(), 200, 200);
    LinkNodes(*a, *b);
    LinkNodes(*b, *c);
    LinkNodes(*c, *a);
    a->Connect(inputs[0]);
    b->Connect(inputs[1]);
    c->Connect(inputs[2]);
  }
  StubElement* owner = nullptr;
  std::vector<CountingInput*> inputs;
  TKnoten *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(KnotenSimTest, AChangedLevelReachesEveryInputOnce) {
  RecordingCanvas canvas;
  // Raising the level on a passes it round the loop to each input once; the nodes and inputs show
  // the high level through Selected, and the change is redrawn.
  a->SetState(canvas, 0, 0, 1);
  EXPECT_EQ(inputs[0]->received, 1);
  EXPECT_EQ(inputs[1]->received, 1);
  EXPECT_EQ(inputs[2]->received, 0);  // an output is never written from the net
  EXPECT_EQ(inputs[0]->Selected, 1);
  EXPECT_EQ(inputs[1]->GetState(), 1);
  EXPECT_EQ(a->Selected, 1);
  EXPECT_EQ(b->Selected, 1);
  EXPECT_EQ(c->Selected, 1);
  EXPECT_FALSE(canvas.calls.empty());
}

TEST_F(KnotenSimTest, ThePresentLevelDoesNothingAndDrawsNothing) {
  RecordingCanvas canvas;
  // Setting the level the net already has returns before anything is drawn or passed on.
  a->SetState(canvas, 0, 0, 0);
  EXPECT_TRUE(canvas.calls.empty());
  EXPECT_EQ(inputs[0]->received, 0);
}

TEST_F(KnotenSimTest, AnOutputDrivesItsNet) {
  RecordingCanvas canvas;
  inputs[2]->SetState(canvas, 0, 0, 1);
  EXPECT_EQ(inputs[2]->Selected, 1);
  EXPECT_EQ(inputs[0]->received, 1);
  EXPECT_EQ(inputs[1]->received, 1);
  // The output drives the net but is not written again by it.
  EXPECT_EQ(inputs[2]->received, 1);  // only its own call
}

// ------------------------------------------------------------------ drawing

class KnotenDrawTest : public KnotenTest {
protected:
  // Flat drawing, with nodes shown and wire arrows on, is the baseline the exact call lists below
  // assume.
  void SetUp() override {
    ws().display.Draw3D = false;
    ws().display.ShowNodes = true;
    ws().display.WireArrows = true;
  }
  // Only the calls that put something on the canvas.
  static std::vector<std::string> Shapes(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    // rfind(prefix, 0) == 0 is a starts-with test, so "rect" also matches "rectangle".
    for (const auto& s : calls)
      if (s.rfind("lineTo", 0) == 0 || s.rfind("moveTo", 0) == 0 || s.rfind("rect", 0) == 0 ||
          s.rfind("polygon", 0) == 0 || s.rfind("textOut", 0) == 0 || s.rfind("fillRect", 0) == 0)
        out.push_back(s);
    return out;
  }
  RecordingCanvas canvas;
};

TEST_F(KnotenDrawTest, TwoStraightWiresWithTheNodeOutlineAndName) {
  // An input stub ends at (200, 200), level with the centre; a node below.
  StubElement* e = AddStub(ws(), 200, 180, 3, 1, 0);
  TKnoten* k = AddNode(ws(), 100, 200);
  TKnoten* below = AddNode(ws(), 100, 300);
  k->Connect(&e->in(0));
  LinkNodes(*k, *below);
  k->SetName("N.1");
  k->Draw(canvas, 0, 0);
  // The outline spans the node's 95..105 box, and the name is drawn at the node's left edge, 15
  // above its top.
  const std::vector<std::string> want = {
      "penMode copy", "pen 0x00FFFF", "brush 0x000000", "brushStyle clear",
      "rectangle 95,195 105,205", "font ARIAL 14", "fontColor 0x00FF00", "textOut 95,180 N.1",
      // wire to the connector's stub end
      "pen 0x00FFFF", "brush 0x00FFFF", "brushStyle solid", "moveTo 100,200", "pen 0x00FFFF",
      "lineTo 200,200",
      // wire to the other node's centre
      "pen 0x00FFFF", "brush 0x00FFFF", "brushStyle solid", "moveTo 100,200", "pen 0x00FFFF",
      "lineTo 100,300", "pen 0x00FFFF", "brush 0x00FFFF", "brushStyle solid"};
  EXPECT_EQ(canvas.calls, want);
}

TEST_F(KnotenDrawTest, ScrollOffsetMovesEverything) {
  StubElement* e = AddStub(ws(), 200, 180, 3, 0, 1);  // output stub ends at (260, 200)
  TKnoten* k = AddNode(ws(), 100, 200);
  TKnoten* k2 = AddNode(ws(), 400, 400);
  k->Connect(&e->out(0));
  LinkNodes(*k, *k2);
  ws().display.WireArrows = false;
  // Every point is shifted by the offset: the node's AbsX is 95 - 50 = 45, and the output end
  // (260, 200) becomes (210, 100).
  k->Draw(canvas, -50, -100);
  EXPECT_EQ(k->AbsX, 45);
  EXPECT_EQ(e->out(0).AbsX, 200);
  const auto shapes = Shapes(canvas.calls);
  EXPECT_NE(std::find(shapes.begin(), shapes.end(), "lineTo 210,100"), shapes.end());
  // The other node's centre (400, 400) is shifted to (350, 300).
  EXPECT_NE(std::find(shapes.begin(), shapes.end(), "lineTo 350,300"), shapes.end());
}

TEST_F(KnotenDrawTest, ALooseEndIsOutlinedInAquaEvenWithNodesHidden) {
  ws().display.ShowNodes = false;
  StubElement* e = AddStub(ws(), 200, 180, 3, 1, 0);
  TKnoten* k = AddNode(ws(), 100, 200);
  k->Connect(&e->in(0));
  k->Draw(canvas, 0, 0);
  // With a single link, the outline is drawn in a different pen even though ShowNodes is off.
  const std::vector<std::string> head(canvas.calls.begin(), canvas.calls.begin() + 7);
  EXPECT_EQ(head, (std::vector<std::string>{"penMode copy", "pen 0x00FFFF", "brush 0x000000",
                                            "brushStyle clear", "pen 0xFFFF00",
                                            "rectangle 95,195 105,205", "pen 0x00FFFF"}));
  EXPECT_EQ(Shapes(canvas.calls), (std::vector<std::string>{"rectangle 95,195 105,205",
                                                            "moveTo 100,200", "lineTo 200,200"}));
}

TEST_F(KnotenDrawTest, ThreeLinksDrawAFilledJunctionSquare) {
  TKnoten* k = AddNode(ws(), 100, 200);
  TKnoten* n1 = AddNode(ws(), 100, 100);
  TKnoten* n2 = AddNode(ws(), 100, 300);
  TKnoten* n3 = AddNode(ws(), 200, 200);
  LinkNodes(*k, *n1);
  LinkNodes(*k, *n2);
  LinkNodes(*k, *n3);
  k->SetName("J");
  k->Draw(canvas, 0, 0);
  // With three links, the small junction square 97,197..104,204 takes the place of the outline and
  // is drawn after all the wires, so it lies on top of them.
  EXPECT_EQ(Shapes(canvas.calls),
            (std::vector<std::string>{"textOut 95,180 J", "moveTo 100,200", "lineTo 100,100",
                                      "moveTo 100,200", "lineTo 100,300", "moveTo 100,200",
                                      "lineTo 200,200", "rectangle 97,197 104,204"}));
  const std::vector<std::string> tail(canvas.calls.end() - 4, canvas.calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"pen 0x00FFFF", "brush 0x00FFFF", "brushStyle solid",
                                            "rectangle 97,197 104,204"}));
}

TEST_F(KnotenDrawTest, ThreeDJunctionUsesTheBoxAndWireLines) {
  ws().display.Draw3D = true;
  TKnoten* k = AddNode(ws(), 100, 200);
  TKnoten* n1 = AddNode(ws(), 100, 100);
  TKnoten* n2 = AddNode(ws(), 100, 300);
  TKnoten* n3 = AddNode(ws(), 200, 200);
  LinkNodes(*k, *n1);
  LinkNodes(*k, *n2);
  LinkNodes(*k, *n3);
  n3->Selected = 1;  // a high net during simulation, or a selected node
  k->Draw(canvas, 0, 0);
  const auto shapes = Shapes(canvas.calls);
  // Wire lines with their shadows: vertical ones to the right, the
  // horizontal one below, the active one in red with a navy shadow.
  const std::vector<std::string> wires(shapes.begin() + 1, shapes.begin() + 1 + 15);
  EXPECT_EQ(wires, (std::vector<std::string>{
                       "moveTo 100,200", "lineTo 100,100", "moveTo 101,200", "lineTo 101,100",
                       "moveTo 100,200", "lineTo 100,300", "moveTo 101,200", "lineTo 101,300",
                       "moveTo 100,200", "lineTo 200,200", "moveTo 100,201", "lineTo 200,201",
                       "rectangle 97,197 104,204", "rectangle 98,198 103,203", "moveTo 103,203"}));
  auto pos = std::find(canvas.calls.begin(), canvas.calls.end(), "lineTo 200,200");
  ASSERT_NE(pos, canvas.calls.end());
  // The wire to the selected node uses the active pen, and its shadow uses a second pen.
  EXPECT_EQ(*(pos - 1), "pen 0x0000FF");
  EXPECT_EQ(*(pos + 1), "pen 0x800000");
}

struct ArrowCase {
  int ddx, ddy;
  std::string tipLine;
  std::string polygon;
  std::string text;
};

TEST_F(KnotenDrawTest, SlopedWiresBecomeNamedArrows) {
  // For a 100-by-50 slope the drawn shaft stops 27 across and 13 down from the centre, with the
  // head at the tip. The name sits at the tip, moved 16 left when the wire heads left and 16 up
  // when it heads up.
  const ArrowCase cases[] = {
      {100, 50, "lineTo 127,213", "polygon 127,213 115,213 120,204", "textOut 127,213 AR"},
      {-100, 50, "lineTo 73,213", "polygon 73,213 80,204 85,213", "textOut 57,213 AR"},
      {-100, -50, "lineTo 73,187", "polygon 73,187 85,187 80,196", "textOut 57,171 AR"},
      {100, -50, "lineTo 127,187", "polygon 127,187 120,196 115,187", "textOut 127,171 AR"},
  };
  for (const auto& c : cases) {
    TestWorkspace local;
    local.ws.display.ShowNodes = false;
    local.ws.display.WireArrows = true;
    // An input stub ends 10 units left of its connector.
    const int ex = 100 + c.ddx;
    const int ey = 200 + c.ddy;
    // The input connector's end lies 20 below the stub's y, level with ey.
    StubElement* e = AddStub(local.ws, ex, ey - 20, 3, 1, 0);
    TKnoten* k = AddNode(local.ws, 100, 200);
    k->Connect(&e->in(0));
    TKnoten* k2 = AddNode(local.ws, 300, 500);  // a second link keeps the outline off
    LinkNodes(*k, *k2);
    k->SetName("AR");
    RecordingCanvas cv;
    k->Draw(cv, 0, 0);
    const auto shapes = Shapes(cv.calls);
    ASSERT_GE(shapes.size(), 4u);
    EXPECT_EQ(shapes[0], "moveTo 100,200") << c.ddx << "," << c.ddy;
    EXPECT_EQ(shapes[1], c.tipLine) << c.ddx << "," << c.ddy;
    EXPECT_EQ(shapes[2], c.polygon) << c.ddx << "," << c.ddy;
    EXPECT_EQ(shapes[3], c.text) << c.ddx << "," << c.ddy;
    // The arrow head is filled in the pen colour, the name on the background.
    auto poly = std::find(cv.calls.begin(), cv.calls.end(), c.polygon);
    // The head is filled with the pen colour, while the name is painted solid on the background
    // colour.
    EXPECT_EQ(*(poly - 2), "brush 0x00FFFF");
    auto text = std::find(cv.calls.begin(), cv.calls.end(), c.text);
    EXPECT_EQ(*(text - 2), "brush 0x000000");
    EXPECT_EQ(*(text - 1), "brushStyle solid");
  }
}

TEST_F(KnotenDrawTest, LevelOrOffArrowsGiveFullStraightWires) {
  struct Case {
    int ddx, ddy;
    bool arrows;
  };
  // Arrows off on a sloped wire, a level wire and a vertical wire all give a full line to the
  // connector end.
  const Case cases[] = {{100, 50, false}, {100, 0, true}, {0, -60, true}};
  for (const auto& c : cases) {
    TestWorkspace local;
    local.ws.display.WireArrows = c.arrows;
    local.ws.display.ShowNodes = false;
    StubElement* e = AddStub(local.ws, 100 + c.ddx, 200 + c.ddy - 20, 3, 1, 0);
    TKnoten* k = AddNode(local.ws, 100, 200);
    k->Connect(&e->in(0));
    RecordingCanvas cv;
    k->Draw(cv, 0, 0);
    const auto shapes = Shapes(cv.calls);
    const std::string end = "lineTo " + std::to_string(100 + c.ddx) + "," +
                            std::to_string(200 + c.ddy);
    EXPECT_NE(std::find(shapes.begin(), shapes.end(), end), shapes.end()) << end;
    // No call may start with "polygon".
    for (const auto& s : shapes) EXPECT_NE(s.rfind("polygon", 0), 0u) << s;
  }
}

TEST_F(KnotenDrawTest, ThreeDArrowHasAWhiteOutlineAndSilverFill) {
  ws().display.Draw3D = true;
  ws().display.ShowNodes = false;
  // The connector end is at (200, 250), the same slope as the first arrow case, so the head has
  // the same coordinates.
  StubElement* e = AddStub(ws(), 200, 230, 3, 1, 0);
  TKnoten* k = AddNode(ws(), 100, 200);
  k->Connect(&e->in(0));
  k->Draw(canvas, 0, 0);
  auto poly = std::find(canvas.calls.begin(), canvas.calls.end(),
                        "polygon 127,213 115,213 120,204");
  ASSERT_NE(poly, canvas.calls.end());
  // In 3D the head uses its own pen and brush, set three and two calls before the polygon.
  EXPECT_EQ(*(poly - 3), "pen 0xFFFFFF");
  EXPECT_EQ(*(poly - 2), "brush 0xC0C0C0");
  // The shaft is a wire line: silver with a grey shadow one unit lower.
  const auto shapes = Shapes(canvas.calls);
  // The shaft is drawn twice, the second time one unit lower as its shadow.
  EXPECT_EQ(std::vector<std::string>(shapes.begin() + 1, shapes.begin() + 5),
            (std::vector<std::string>{"moveTo 100,200", "lineTo 127,213", "moveTo 100,201",
                                      "lineTo 127,214"}));
}

TEST_F(KnotenDrawTest, SelectedNodeDrawsInTheSelectionColour) {
  StubElement* e = AddStub(ws(), 200, 180, 3, 1, 0);
  TKnoten* k = AddNode(ws(), 100, 200);
  k->Connect(&e->in(0));
  k->Selected = 1;
  k->Draw(canvas, 0, 0);
  auto line = std::find(canvas.calls.begin(), canvas.calls.end(), "lineTo 200,200");
  ASSERT_NE(line, canvas.calls.end());
  EXPECT_EQ(*(line - 1), "pen 0x0000FF");
  // calls[1] is the outline pen, which also switches to the selection colour.
  EXPECT_EQ(canvas.calls[1], "pen 0x0000FF");
}

}  // namespace
}  // namespace vx
