// Labels, multiplexers, tables and lookups in whole project files: a wired
// plan reads back to the same bytes, and damaged counts and lengths refuse
// the file with message 8 instead of indexing past their arrays.
#include <gtest/gtest.h>

#include <string>

#include "blocks/BlockKit.h"
#include "blocks/Label.h"
#include "blocks/Mux.h"
#include "blocks/Table.h"
#include "blocks/TableCall.h"
#include "model/Invariants.h"
#include "model/Knoten.h"
#include "codegen/Translate.h"
#include "model/ProjectFile.h"
#include "model/Simulation.h"
#include "support/Wiring.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Place;

// A mux, a source label, a destination label joined to it, a 100-entry table and a lookup are
// wired across pages 0 and 2, written, read into a second workspace and written again; the two
// byte strings must match.
TEST(RoutingProject, WiredPlanReadsBackToTheSameBytes) {
  BlockWorkspace t;
  NewDocument(t.ws);
  auto* mux = Place<TMux>(t.ws, 100, 100);
  // Six ways, so W[5] is the last way and the one node a joins below.
  mux->Apply({"MX1", 6, 1, 1});
  auto* src = Place<TSpl>(t.ws, 300, 100);
  auto* dst = Place<TSpl>(t.ws, 300, 300, 2);
  LabelDialogData d;
  d.isSource = 0;
  // isSource 0 with the source's name turns this label into the destination that carries the
  // source's net onto page 2.
  d.joined = src->Name;
  dst->Apply(d);
  auto* table = Place<TTabelle>(t.ws, 500, 100, 2);
  table->Resolution = 1;
  table->Length = 100;
  // A value above 255 in the last entry reads back intact only if the table's 16-bit resolution
  // and its full length of 100 both survive.
  table->Entries[99] = 0xBEEF;
  auto* call = Place<TCall>(t.ws, 500, 300, 2);
  call->SetName("TAB");
  call->Resolution = 1;
  auto* a = test::AddNode(t.ws, 250, 200, 2);
  ASSERT_TRUE(a->Connect(&mux->W[5]));
  ASSERT_TRUE(a->Connect(&src->Pin));
  auto* b = test::AddNode(t.ws, 400, 350, 2);
  ASSERT_TRUE(b->Connect(&dst->Pin));
  ASSERT_TRUE(b->Connect(&call->In));
  // Naming node a reaches call->In on node b only through the label pair: a holds src, src is
  // joined to dst, and dst sits on b with the lookup's input.
  a->SetName("LEVEL");
  ASSERT_EQ(call->In.Name, "LEVEL");
  // An empty string means no invariant is broken; it is checked again after parsing.
  ASSERT_EQ(checkInvariants(t.ws), "");

  const std::string bytes = SerializeProject(t.ws);
  BlockWorkspace u;
  ASSERT_EQ(ParseProject(u.ws, bytes, "T.PIC"), OpenResult::Ok);
  ASSERT_EQ(checkInvariants(u.ws), "");
  // The indices follow the order of the Place calls: mux 0, source label 1, destination label 2,
  // table 3, lookup 4.
  auto* umux = dynamic_cast<TMux*>(u.ws.doc.Bauteile.at(0));
  auto* udst = dynamic_cast<TSpl*>(u.ws.doc.Bauteile.at(2));
  auto* utable = dynamic_cast<TTabelle*>(u.ws.doc.Bauteile.at(3));
  auto* ucall = dynamic_cast<TCall*>(u.ws.doc.Bauteile.at(4));
  ASSERT_TRUE(umux && udst && utable && ucall);
  EXPECT_EQ(umux->Ways, 6);
  EXPECT_EQ(umux->W[5].Kind, kKindOutput);
  // A non-null partner shows the way's connection to the node was restored, not only its name.
  EXPECT_NE(umux->W[5].Partner, nullptr);
  EXPECT_EQ(udst->IsSource, 0);
  EXPECT_EQ(udst->Page, 2);
  EXPECT_EQ(udst->Pin.NameEditable, 0);
  EXPECT_EQ(utable->Entries[99], 0xBEEF);
  EXPECT_EQ(ucall->In.Name, "LEVEL");
  // The second write uses the first workspace's clock time, so any time the writer stores cannot
  // make the bytes differ.
  u.clock.time = t.clock.time;
  EXPECT_EQ(SerializeProject(u.ws), bytes);
}

// Each case corrupts one byte after the element's name.
TEST(RoutingProject, DamagedCountsAndLengthsRefuseTheFile) {
  struct Case {
    const char* what;
    std::uint8_t kind;
    std::size_t offset;  // after the name
    std::uint8_t value;
  };
  // Each value lies outside what the reader accepts for that field; the label case skips the
  // fields stored before the role byte.
  const std::vector<Case> cases = {
      {"ways 0", TMux::kKind, 0, 0},
      {"ways 9", TMux::kKind, 0, 9},
      {"table length 0", TTabelle::kKind, 0, 0},
      {"table length 257", TTabelle::kKind, 1, 1},  // 8 + 256
      {"label role 2", TSpl::kKind, 1 + 1 + 10 + 1 + 2 + 1, 2},
  };
  for (const Case& c : cases) {
    BlockWorkspace t;
    NewDocument(t.ws);
    // Creating by kind byte lets one loop cover the mux, the table and the label.
    TBauteil* e = CreateBauteil(t.ws, c.kind, 100, 100);
    e->SetName("QQ");
    std::string bytes = SerializeProject(t.ws);
    // The name is stored as a length byte followed by its characters, so this three-byte pattern
    // locates the element's record.
    const std::string name("\x02QQ", 3);
    const std::size_t at = bytes.find(name);
    ASSERT_NE(at, std::string::npos) << c.what;
    // The undamaged copy is kept to show that the single changed byte is what makes the file
    // refused.
    std::string good = bytes;
    bytes[at + name.size() + c.offset] = static_cast<char>(c.value);
    BlockWorkspace u;
    EXPECT_EQ(ParseProject(u.ws, bytes, "T.PIC"), OpenResult::Damaged) << c.what;
    ASSERT_FALSE(u.sink.shown.empty()) << c.what;
    EXPECT_NE(u.sink.shown[0].text.find("8 :"), std::string::npos) << c.what;
    // A refused file leaves no half-read elements behind.
    EXPECT_TRUE(u.ws.doc.Bauteile.empty()) << c.what;
    BlockWorkspace v;
    EXPECT_EQ(ParseProject(v.ws, good, "T.PIC"), OpenResult::Ok) << c.what;
  }
}

// Every byte of the routing elements' records set to 0 and to 255 in turn:
// the reader refuses or loads, and what it loads translates and simulates.
TEST(RoutingProject, DamagedBytesNeverBreakTheReaderTranslationOrSimulation) {
  BlockWorkspace t;
  NewDocument(t.ws);
  auto* mux = Place<TMux>(t.ws, 100, 100);
  mux->Apply({"MX1", 3, 0, 1});
  mux->Select.Name = "SEL";
  mux->Common.Name = "OUT";
  auto* src = Place<TSpl>(t.ws, 300, 100);
  src->SetName("A");
  auto* dst = Place<TSpl>(t.ws, 300, 300);
  LabelDialogData d;
  d.isSource = 0;
  d.joined = "A";
  dst->Apply(d);
  auto* table = Place<TTabelle>(t.ws, 500, 100, 2);
  table->Length = 5;
  auto* call = Place<TCall>(t.ws, 500, 300, 2);
  call->SetName("TAB");
  call->In.Name = "OUT";
  call->Out.Name = "VAL";
  const std::string bytes = SerializeProject(t.ws);
  // The record starts 11 bytes before the mux's name: a kind byte, then x, y, width, height and
  // number as 16-bit values, as the RS flip-flop record test lays out.
  const std::size_t first = bytes.find(std::string("\x03MX1", 4)) - 11;
  int loaded = 0;
  for (std::size_t i = first; i < bytes.size(); ++i) {
    for (char v : {'\0', '\xFF'}) {
      // Writing a byte's own value would change nothing, so that case is skipped.
      if (bytes[i] == v) continue;
      std::string damaged = bytes;
      damaged[i] = v;
      BlockWorkspace u;
      if (ParseProject(u.ws, damaged, "T.PIC") != OpenResult::Ok) continue;
      ++loaded;
      // Every file the reader accepts must satisfy the invariants, whatever byte was damaged.
      ASSERT_EQ(checkInvariants(u.ws), "") << "byte " << i;
      if (i % 5 != 0) continue;  // translating every fifth keeps the test quick
      // Translation and one simulation tick need only finish; the test fails by crashing, not by
      // comparing results.
      GenerateSource(u.ws);
      SimulationSwitchOn(u.ws);
      NullCanvas c;
      SimulationTick(u.ws, {SimPage{0, &c, 0, 0}});
      SimulationSwitchOff(u.ws);
    }
  }
  // The count shows the loop really loaded damaged files and did not just see every one refused.
  EXPECT_GT(loaded, 100);
}

}  // namespace
}  // namespace vx
