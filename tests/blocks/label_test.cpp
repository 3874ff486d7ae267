// The label: record, automatic names, the renames that walk from label to
// label and along their wires, joining and leaving nets through the dialog
// and by deletion, drawing and the copying of levels in the simulation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks/BlockKit.h"
#include "blocks/Gate.h"
#include "blocks/Label.h"
#include "model/Knoten.h"
#include "model/ProjectFile.h"
#include "support/Wiring.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Place;
using test::RecordingCanvas;

// Each test gets a fresh BlockWorkspace in `t`, and the helpers below all place their parts in it.
class LabelTest : public ::testing::Test {
protected:
  TSpl* Label(int page = 0) {
    // The x position steps by 100 for each part already in the document, so labels never overlap.
    // With two parts placed, the next label lands at x = 300.
    return Place<TSpl>(t.ws, 100 + 100 * static_cast<int>(t.ws.doc.Bauteile.size()), 100, page);
  }
  // A destination joined to `source` through the dialog's OK.
  TSpl* Destination(const std::string& joined, int page = 0) {
    TSpl* d = Label(page);
    LabelDialogData data;
    data.isSource = 0;
    data.joined = joined;
    // Apply with isSource 0 is the dialog's OK path, so the label joins a source by name rather
    // than by wire.
    d->Apply(data);
    return d;
  }
  // A wire from the label's connector to a gate input.
  TKnoten* Wire(TSpl* l, TAnschluss& other) {
    // The node sits 40 below the label. It is connected to the label's pin first, then to the
    // other connector, so the label's net reaches `other` through this one wire.
    TKnoten* n = test::AddNode(t.ws, l->X, l->Y + 40);
    n->Connect(&l->Pin);
    n->Connect(&other);
    return n;
  }
  BlockWorkspace t;
};

TEST_F(LabelTest, NewLabelIsANumberedSourceWithItsConnectorInside) {
  // Page index 2 gives the automatic prefix "P3", so page names count from 1.
  auto* l = Place<TSpl>(t.ws, 105, 207, 2);
  EXPECT_EQ(l->Kind, 25);
  EXPECT_EQ(l->IsSource, 1);
  EXPECT_EQ(l->Spare, 0);
  EXPECT_EQ(l->Name, "P3:X1");
  EXPECT_EQ(l->Pin.Label, "P3:X1");
  EXPECT_EQ(l->Width, 50);
  EXPECT_EQ(l->Height, 20);
  EXPECT_EQ(l->Pin.X, 10);
  EXPECT_EQ(l->Pin.Y, 10);
  EXPECT_EQ(l->Pin.Kind, kKindInput);
  EXPECT_EQ(l->Pin.Name, "");
  EXPECT_EQ(l->Pin.Bits(), 16);
  // The connector takes the number right after its label's.
  EXPECT_EQ(l->Pin.Number, l->Number + 1);
  auto* second = Place<TSpl>(t.ws, 300, 200, 2);
  EXPECT_EQ(second->Name, "P3:X2");
  second->SetName("MOTOR");
  // Renumbering rewrites only automatic names. A name set through SetName survives it.
  RenumberBauteile(t.ws);
  EXPECT_EQ(second->Name, "MOTOR");
}

// Renames, each from a fresh plan: a source A on a wire, destinations of A
// on wires, and an unrelated source B.
TEST_F(LabelTest, RenamesReachWhatTheyShould) {
  // Each case is one action on the four labels, with the labels' names and their connectors' nets
  // expected afterwards.
  struct Case {
    const char* what;
    std::function<void(TSpl* a, TSpl* d1, TSpl* d2, TSpl* b)> act;
    std::vector<std::string> names;  // a, d1, d2, b afterwards
    std::vector<std::string> nets;   // their connectors' names
  };
  // Names and nets come out upper-cased ("pump" becomes "PUMP", "x.3" becomes "X.3"). Once the
  // source is deleted, its destinations are named "NC" and their nets ".".
  const std::vector<Case> cases = {
      {"source renamed",
       [](TSpl* a, TSpl*, TSpl*, TSpl*) { a->SetName("pump"); },
       {"PUMP", "PUMP", "PUMP", "B"},
       {"NET.1", "NET.1", "NET.1", "OTHER.2"}},
      {"destination renamed",
       [](TSpl*, TSpl* d1, TSpl*, TSpl*) { d1->SetName("SOLO"); },
       {"A", "SOLO", "A", "B"},
       {"NET.1", "NET.1", "NET.1", "OTHER.2"}},
      {"net renamed at a destination",
       [](TSpl*, TSpl*, TSpl* d2, TSpl*) {
         static_cast<TKnoten*>(d2->Pin.Partner)->SetName("x.3");
       },
       {"A", "A", "A", "B"},
       {"X.3", "X.3", "X.3", "OTHER.2"}},
      {"source deleted",
       [](TSpl* a, TSpl*, TSpl*, TSpl*) { a->ws().doc.Bauteile.remove(a); },
       {"", "NC", "NC", "B"},
       {"", ".", ".", "OTHER.2"}},
      {"destination deleted",
       [](TSpl*, TSpl* d1, TSpl*, TSpl*) { d1->ws().doc.Bauteile.remove(d1); },
       {"A", "", "A", "B"},
       {"NET.1", "", "NET.1", "OTHER.2"}},
      {"source made a destination of B",
       [](TSpl* a, TSpl*, TSpl*, TSpl*) {
         LabelDialogData d;
         d.isSource = 0;
         d.joined = "b";
         a->Apply(d);
       },
       {"B", "A", "A", "B"},
       {"OTHER.2", ".", ".", "OTHER.2"}},
  };
  for (const Case& c : cases) {
    // A workspace per case keeps one case's renames and deletions from reaching the next.
    BlockWorkspace w;
    std::vector<TSpl*> labels;
    std::vector<TGatter*> gates;
    for (int i = 0; i < 4; ++i) {
      labels.push_back(Place<TSpl>(w.ws, 100 + 100 * i, 100));
      gates.push_back(Place<TGatter>(w.ws, 100 + 100 * i, 300));
    }
    TSpl* a = labels[0];
    TSpl* b = labels[3];
    a->SetName("A");
    b->SetName("B");
    for (int i = 0; i < 4; ++i) {
      TKnoten* n = test::AddNode(w.ws, 100 + 100 * i, 200);
      n->Connect(&labels[static_cast<std::size_t>(i)]->Pin);
      // Labels 0 and 3 are sources, driven by gate outputs. Labels 1 and 2 will become
      // destinations feeding gate inputs.
      n->Connect(i == 0 || i == 3
                     ? static_cast<TAnschluss*>(&gates[static_cast<std::size_t>(i)]->Output)
                     : &gates[static_cast<std::size_t>(i)]->Inputs[0]);
    }
    // The nets are named before the destinations join, so joining must copy NET.1 onto the
    // destinations' wires.
    static_cast<TKnoten*>(a->Pin.Partner)->SetName("NET.1");
    static_cast<TKnoten*>(b->Pin.Partner)->SetName("OTHER.2");
    for (int i : {1, 2}) {
      LabelDialogData d;
      d.isSource = 0;
      d.joined = "a";  // typed in lower case: joins A all the same
      labels[static_cast<std::size_t>(i)]->Apply(d);
    }
    // These preconditions stop the case early if the join itself failed, so a later failure is
    // never blamed on the action.
    ASSERT_EQ(labels[1]->Pin.Name, "NET.1") << c.what;
    ASSERT_EQ(gates[2]->Inputs[0].Name, "NET.1") << c.what;
    c.act(labels[0], labels[1], labels[2], labels[3]);
    for (std::size_t i = 0; i < 4; ++i) {
      // Labels the action removed are skipped, so their empty expected entries are never compared.
      if (!w.ws.doc.Bauteile.contains(labels[i])) continue;
      EXPECT_EQ(labels[i]->Name, c.names[i]) << c.what << " label " << i;
      EXPECT_EQ(labels[i]->Pin.Label, c.names[i]) << c.what << " label " << i;
      EXPECT_EQ(labels[i]->Pin.Name, c.nets[i]) << c.what << " label " << i;
      // The wire carries the label's net.
      const TAnschluss& far = i == 0 || i == 3 ? gates[i]->Output : gates[i]->Inputs[0];
      EXPECT_EQ(far.Name, c.nets[i]) << c.what << " wire " << i;
    }
  }
}

// Names as older files may hold them, and labels wired to each other: every
// rename ends, and labels join by their normalised names.
TEST_F(LabelTest, RenameWalksEndWhateverTheStoredNames) {
  // 33 characters is one more than the 32 the expectations below allow.
  const std::string long33(33, 'Q');
  struct Case {
    const char* what;
    std::string first, second;  // the two labels' stored names
    bool wiredToEachOther;
  };
  const std::vector<Case> cases = {
      {"lower case", "p1:x1", "P1:X1", false},
      {"33 characters", long33, long33.substr(0, 32), false},
      {"both lower case, wired to each other", "tank", "tank", true},
      {"same name, wired to each other", "TANK", "TANK", true},
      {"33 characters, wired to each other", long33, long33, true},
  };
  for (const Case& c : cases) {
    BlockWorkspace w;
    auto* a = Place<TSpl>(w.ws, 100, 100);
    auto* b = Place<TSpl>(w.ws, 300, 100);
    auto* g = Place<TGatter>(w.ws, 300, 300);
    // Assigning the field directly skips SetName's normalising, just as a file load would.
    a->Name = c.first;  // as read from a file
    b->Name = c.second;
    b->IsSource = 0;
    TKnoten* n = test::AddNode(w.ws, 200, 200);
    n->Connect(&a->Pin);
    // When wired to each other, both labels share node `n`. Otherwise `b` sits alone on `m` with
    // the gate.
    if (c.wiredToEachOther) n->Connect(&b->Pin);
    TKnoten* m = test::AddNode(w.ws, 300, 250);
    if (!c.wiredToEachOther) m->Connect(&b->Pin);
    m->Connect(&g->Inputs[0]);
    // Linking `n` to `m` keeps the gate on the shared net when both labels sit on `n`.
    if (c.wiredToEachOther) LinkNodes(*n, *m);
    n->SetName("lvl.4");
    // The lower-case "lvl.4" reaches every connector upper-cased, through the wire and through the
    // name join alike.
    EXPECT_EQ(a->Pin.Name, "LVL.4") << c.what;
    EXPECT_EQ(b->Pin.Name, "LVL.4") << c.what;
    EXPECT_EQ(g->Inputs[0].Name, "LVL.4") << c.what;
    // A 34-character name reaches the destination cut to 32 characters.
    a->Pin.SetName(long33 + "X");
    EXPECT_EQ(b->Pin.Name, long33.substr(0, 32)) << c.what;
    // The source's rename takes its destination along, normalised.
    a->SetName("new name");
    // The space is kept; only the letters change case.
    EXPECT_EQ(b->Name, "NEW NAME") << c.what;
  }
}

// Joining a name that no source carries takes the destination off its old net. Its wire becomes
// ".", the source keeps NET.1, and the pin moves to the right side.
TEST_F(LabelTest, DestinationOfATypedNameWithoutLabelLeavesItsNet) {
  auto* a = Label();
  a->SetName("A");
  auto* g = Place<TGatter>(t.ws, 500, 500);
  auto* gin = Place<TGatter>(t.ws, 500, 700);
  Wire(a, g->Output)->SetName("NET.1");
  TSpl* d = Destination("A");
  Wire(d, gin->Inputs[0]);
  // Copying the net onto the destination's pin puts NET.1 on its wire, so the later "." shows the
  // leave.
  d->Pin.SetName(a->Pin.Name);
  EXPECT_EQ(gin->Inputs[0].Name, "NET.1");
  LabelDialogData data;
  data.isSource = 0;
  data.joined = "NOWHERE";
  d->Apply(data);
  EXPECT_EQ(d->Name, "NOWHERE");
  EXPECT_EQ(gin->Inputs[0].Name, ".");
  EXPECT_EQ(a->Pin.Name, "NET.1");
  EXPECT_EQ(d->Pin.Side, 1);
  // The destination's connector sits 10 in from its right edge, mirroring a source's x = 10.
  EXPECT_EQ(d->Pin.X, d->Width - 10);
}

// Two sources named ZED must appear once in the list.
TEST_F(LabelTest, EditFillsTheSourceListOnceSortedAndCancelChangesNothing) {
  auto* a = Label();
  a->SetName("ZED");
  auto* b = Label();
  b->SetName("ALPHA");
  auto* c = Label();
  c->SetName("ZED");
  TSpl* d = Destination("ALPHA");
  LabelDialogData seen;
  // The script returning false stands for Cancel; the captured data shows what the dialog was
  // filled with.
  t.dialogs.script.push_back([&seen](DialogData& data) {
    seen = static_cast<LabelDialogData&>(data);
    return false;
  });
  d->Edit();
  EXPECT_EQ(seen.sources, (std::vector<std::string>{"ALPHA", "ZED"}));
  EXPECT_EQ(seen.isSource, 0);
  EXPECT_EQ(seen.joined, "ALPHA");
  // After Cancel the name is unchanged.
  EXPECT_EQ(d->Name, "ALPHA");
  // An empty source name becomes automatic.
  t.dialogs.script.push_back([](DialogData& data) {
    auto& l = static_cast<LabelDialogData&>(data);
    l.isSource = 1;
    l.name = "";
    return true;
  });
  c->Edit();
  RenumberBauteile(t.ws);
  // Only the prefix is checked, since the number depends on how many labels exist.
  EXPECT_EQ(c->Name.substr(0, 4), "P1:X");
  (void)a;
  (void)b;
}

TEST_F(LabelTest, RecordRoundTripsAndALoadedDestinationKeepsItsConnection) {
  auto* l = Place<TSpl>(t.ws, 100, 200, 4);
  l->SetName("MOTOR");
  l->IsSource = 0;
  l->Spare = 7;
  l->Pin.Name = "M.3";
  l->Pin.Side = 1;
  ByteWriter w;
  l->SaveToFile(w);
  std::string e;
  // u8 keeps the low byte, u16 writes low then high, and text writes a one-byte length before the
  // characters.
  auto u8 = [&e](int v) { e.push_back(static_cast<char>(v & 0xFF)); };
  auto u16 = [&](int v) {
    u8(v);
    u8(v >> 8);
  };
  auto text = [&](const std::string& s) {
    u8(static_cast<int>(s.size()));
    e += s;
  };
  u8(25), u16(100), u16(200), u16(50), u16(20), u16(l->Number), text("MOTOR");
  u8(4);
  u8(1), u16(10), u16(10), u16(10), u16(10), u16(l->Pin.Number), text("M.3"), u8(1), u8(0);
  u8(7), u8(0);
  // The record ends with 256 zero bytes.
  e += std::string(256, '\0');
  EXPECT_EQ(w.data(), e);

  TSpl copy(t.ws, 0, 0);
  ByteReader r(w.data() + "\x19");
  copy.LoadFromFile(r);
  EXPECT_EQ(r.position(), w.size());
  EXPECT_EQ(copy.Name, "MOTOR");
  EXPECT_EQ(copy.Pin.Label, "MOTOR");
  EXPECT_EQ(copy.Pin.Name, "M.3");
  EXPECT_EQ(copy.IsSource, 0);
  EXPECT_EQ(copy.Spare, 7);
  EXPECT_EQ(copy.Page, 4);
  // A loaded label's connector name is not editable.
  EXPECT_EQ(copy.Pin.NameEditable, 0);
  EXPECT_TRUE(copy.RecordValid());
  // Editing that connector shows exactly one message, and its text contains "47".
  copy.Pin.Edit();
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_NE(t.sink.shown[0].text.find("47"), std::string::npos);
  // A role value of 2 fails the record check.
  copy.IsSource = 2;
  EXPECT_FALSE(copy.RecordValid());
}

TEST_F(LabelTest, DrawsAFlagAsWideAsItsNamePointingByItsRole) {
  auto* l = Label();
  l->SetName("ABCDEF");  // 48 units wide in the recording canvas
  RecordingCanvas c;
  l->Draw(c, 0, 0);
  // The width grows from 50 to 90 for a 48-unit name.
  EXPECT_EQ(l->Width, 90);
  // The label sits at (100, 100). A source's flag points right, with its tip at (180, 110), half
  // the height down.
  const std::string src = "polygon 110,120 170,120 180,110 170,100 110,100";
  EXPECT_NE(std::find(c.calls.begin(), c.calls.end(), src), c.calls.end());
  l->IsSource = 0;
  RecordingCanvas d;
  l->Draw(d, 0, 0);
  // A destination's flag points left, so its connector moves to Width − 10 = 90 − 10 = 80.
  EXPECT_EQ(l->Pin.X, 80);
  const std::string dst = "polygon 180,120 120,120 110,110 120,100 180,100";
  EXPECT_NE(std::find(d.calls.begin(), d.calls.end(), dst), d.calls.end());
}

TEST_F(LabelTest, SimulationCopiesTheSourcesLevelToEveryDestinationsWire) {
  auto* src = Label(0);
  src->SetName("RUN");
  auto* drive = Place<TGatter>(t.ws, 500, 500);
  auto* reader = Place<TGatter>(t.ws, 700, 500);
  auto* other = Place<TGatter>(t.ws, 900, 500);
  Wire(src, drive->Output)->SetName("RUN.0");
  // This destination is on page 3 and the source on page 0: the level still crosses pages.
  TSpl* d1 = Destination("RUN", 3);
  TSpl* d2 = Destination("RUN", 0);
  Wire(d1, reader->Inputs[0]);
  Wire(d2, other->Inputs[1]);
  d1->Pin.SetName(src->Pin.Name);
  RecordingCanvas c;
  drive->Output.SetState(c, 0, 0, 1);
  // Driving the wire sets the source pin's level.
  EXPECT_EQ(src->Pin.Selected, 1);
  // Destinations stepped before the source pass the level in the next pass.
  std::vector<TBauteil*> order{d2, src, d1};
  test::Tick(t.ws, c, order);
  EXPECT_EQ(reader->Inputs[0].GetState(), 1);
  EXPECT_EQ(other->Inputs[1].GetState(), 1);
  EXPECT_EQ(src->Selected, 1);
  drive->Output.SetState(c, 0, 0, 0);
  test::Tick(t.ws, c, order);
  EXPECT_EQ(reader->Inputs[0].GetState(), 0);
  EXPECT_EQ(other->Inputs[1].GetState(), 0);
  // A deleted source passes nothing on.
  drive->Output.SetState(c, 0, 0, 1);
  // With its source removed, d1's wire falls back to "." and keeps the old level of 0.
  t.ws.doc.Bauteile.remove(src);
  test::Tick(t.ws, c, {d2, d1});
  EXPECT_EQ(reader->Inputs[0].GetState(), 0);
  EXPECT_EQ(reader->Inputs[0].Name, ".");
  // SimStop clears the level held on the destination's pin.
  d1->SimStop();
  EXPECT_EQ(d1->Pin.Selected, 0);
}

}  // namespace
}  // namespace vx
