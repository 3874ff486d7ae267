// Project and clipboard files of large wired plans: reading resolves every
// wire by number in one pass, the clipboard's numbers never meet the
// document's, and the 16-bit object numbers are never exceeded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "blocks/Gate.h"
#include "blocks/Include.h"
#include "model/Editing.h"
#include "model/Factory.h"
#include "model/Invariants.h"
#include "model/Knoten.h"
#include "model/ProjectFile.h"
#include "support/PlanBuilder.h"
#include "support/StressPlan.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

constexpr int kGateNumbers = 18;  // the gate, its 16 inputs, its output

// The wiring of a document as (node, linked object) numbers, for comparing
// two documents.
std::vector<std::pair<int, int>> Wiring(const Workspace& ws) {
  std::vector<std::pair<int, int>> out;
  for (TBauteil* obj : ws.doc.Bauteile) {
    if (obj->Kind != kKindKnoten) continue;
    for (TBauteil* l : static_cast<TKnoten*>(obj)->Links())
      if (l) out.emplace_back(UnsignedNumber(obj->Number), UnsignedNumber(l->Number));
  }
  return out;
}

struct PlanFileTest : ::testing::Test {
  PlanFileTest() {
    NewDocument(ws());
    dir = fs::temp_directory_path() /
          ("vorlix-planfile-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    ws().WindowsDir = dir.string() + "/";
  }
  ~PlanFileTest() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  Workspace& ws() { return t.ws; }

  // Many objects made at once, numbered once (as a paste makes them).
  template <class Fill>
  void Bulk(Fill fill) {
    bulk_ = true;
    fill();
    bulk_ = false;
    RenumberBauteile(ws());
  }
  TGatter* Gate(int x = 100, int y = 100) {
    return static_cast<TGatter*>(CreateBauteil(ws(), TGatter::kKind, x, y, 0, bulk_));
  }
  TKnoten* Node(int x = 200, int y = 100) {
    return static_cast<TKnoten*>(CreateBauteil(ws(), kKindKnoten, x, y, 0, bulk_));
  }
  // gates count gates, then `nodes` nodes, each node wiring the output of
  // one gate to input 0 of the next (from the first gates on).
  void GatesAndNodes(int gates, int nodes) {
    Bulk([&] {
      std::vector<TGatter*> g;
      for (int i = 0; i < gates; ++i)
        g.push_back(Gate(100 + i % 25 * 100, 100 + i / 25 % 18 * 100));
      for (int i = 0; i < nodes; ++i) {
        TKnoten* n = Node();
        if (i + 1 < gates) {
          n->Connect(&g[static_cast<std::size_t>(i)]->Output);
          n->Connect(&g[static_cast<std::size_t>(i + 1)]->Inputs[0]);
        }
      }
    });
  }
  void SelectAll() {
    for (TBauteil* obj : ws().doc.Bauteile) obj->Selected = 1;
  }
  std::size_t Messages() const { return t.sink.shown.size(); }
  std::string LastMessage() const { return t.sink.shown.empty() ? "" : t.sink.shown.back().text; }

  test::PlanWorkspace t;
  fs::path dir;
  bool bulk_ = false;  // in paste mode: not numbered one by one
};

// ------------------------------------------------------------- reading

TEST_F(PlanFileTest, AWiredPlanReadsBackWithEveryWireAndSavesTheSameBytes) {
  test::BuildStressPlan(ws(), 0.2);
  ASSERT_EQ(checkInvariants(ws()), "");
  const std::string bytes = SerializeProject(ws());

  test::PlanWorkspace back;
  ASSERT_EQ(ParseProject(back.ws, bytes, "PLAN.PIC"), OpenResult::Ok);
  EXPECT_TRUE(back.sink.shown.empty());
  EXPECT_EQ(checkInvariants(back.ws), "");
  EXPECT_EQ(Wiring(back.ws), Wiring(ws()));
  EXPECT_EQ(SerializeProject(back.ws), bytes);
}

TEST_F(PlanFileTest, OpeningAPlanTakesTimeInProportionToItsSize) {
  // 12,000 objects: read one at a time with a renumbering and a walk of the
  // list for every wire this took seconds.
  test::BuildStressPlan(ws(), 2.5);
  const std::string bytes = SerializeProject(ws());
  test::PlanWorkspace back;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(ParseProject(back.ws, bytes, "PLAN.PIC"), OpenResult::Ok);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(1500));
  EXPECT_EQ(back.ws.doc.Bauteile.size(), ws().doc.Bauteile.size());
  EXPECT_EQ(SerializeProject(back.ws), bytes);
}

TEST_F(PlanFileTest, ReadingGivesTheDocumentItsOwnNumberingOnce) {
  // Records whose stored numbers are not the numbering of their list order
  // (another writer) still link by what they store, and the document then
  // carries the normal numbering.
  Bulk([&] {
    TGatter* a = Gate();
    TGatter* b = Gate(300);
    TKnoten* n = Node();
    n->Connect(&a->Output);
    n->Connect(&b->Inputs[3]);
  });
  for (TBauteil* obj : ws().doc.Bauteile) {
    obj->Number = static_cast<std::int16_t>(obj->Number + 1000);
    for (int i = 0; i < obj->ConnectorCount(); ++i)
      obj->ConnectorAt(i)->Number = static_cast<std::int16_t>(obj->ConnectorAt(i)->Number + 1000);
  }
  test::PlanWorkspace back;
  ASSERT_EQ(ParseProject(back.ws, SerializeProject(ws()), "PLAN.PIC"), OpenResult::Ok);
  auto* a = static_cast<TGatter*>(back.ws.doc.Bauteile.at(0));
  auto* b = static_cast<TGatter*>(back.ws.doc.Bauteile.at(1));
  auto* n = static_cast<TKnoten*>(back.ws.doc.Bauteile.at(2));
  EXPECT_TRUE(n->IsLinkedTo(&a->Output));
  EXPECT_TRUE(n->IsLinkedTo(&b->Inputs[3]));
  EXPECT_EQ(a->Number, 1);
  EXPECT_EQ(b->Number, 19);
  EXPECT_EQ(n->Number, 37);
}

// ------------------------------------------------------- the clipboard

TEST_F(PlanFileTest, APasteIntoAPlanNumberedPast30000LinksTheCopiesOnly) {
  // 1,800 gates take the numbers 1 to 32,400: the clipboard's 30000 and
  // up are numbers of the document too.
  GatesAndNodes(1800, 0);
  Bulk([&] {
    TGatter* a = Gate(500, 500);
    TGatter* b = Gate(700, 500);
    TKnoten* n = Node(600, 500);
    n->Connect(&a->Output);
    n->Connect(&b->Inputs[1]);
    a->Selected = b->Selected = n->Selected = 1;
  });
  ASSERT_GT(UnsignedNumber(ws().doc.Bauteile.at(1700)->Number), 30000);
  ASSERT_TRUE(CopySelection(ws()));
  const std::size_t before = ws().doc.Bauteile.size();

  ASSERT_TRUE(PasteClipboard(ws(), 0));
  EXPECT_EQ(Messages(), 0u) << LastMessage();
  ASSERT_EQ(ws().doc.Bauteile.size(), before + 3);
  auto* a = static_cast<TGatter*>(ws().doc.Bauteile.at(before));
  auto* b = static_cast<TGatter*>(ws().doc.Bauteile.at(before + 1));
  auto* n = static_cast<TKnoten*>(ws().doc.Bauteile.at(before + 2));
  EXPECT_EQ(n->LinkCount(), 2);
  EXPECT_TRUE(n->IsLinkedTo(&a->Output));
  EXPECT_TRUE(n->IsLinkedTo(&b->Inputs[1]));
  EXPECT_EQ(a->Output.Partner, n);
  EXPECT_EQ(b->Inputs[1].Partner, n);
  // The originals keep their wire; no gate of the document got a partner.
  for (std::size_t i = 0; i < 1800; ++i)
    EXPECT_EQ(static_cast<TGatter*>(ws().doc.Bauteile.at(i))->Output.Partner, nullptr) << i;
  EXPECT_EQ(checkInvariants(ws()), "");
}

TEST_F(PlanFileTest, ASelectionOfMoreThan35536NumbersIsCopiedWithoutMeetingZero) {
  // Numbered from 30000, the clipboard passes 65535 and goes on at 1.
  GatesAndNodes(2300, 2299);  // 41,400 + 2,299 numbers
  SelectAll();
  const auto wiring = Wiring(ws());
  ASSERT_TRUE(CopySelection(ws()));
  NewDocument(ws());
  ASSERT_TRUE(PasteClipboard(ws(), 0));
  EXPECT_EQ(Messages(), 0u) << LastMessage();
  EXPECT_EQ(ws().doc.Bauteile.size(), 2300u + 2299u);
  EXPECT_EQ(Wiring(ws()), wiring);
  EXPECT_EQ(checkInvariants(ws()), "");
}

// ------------------------------------------- the 16-bit number space

TEST_F(PlanFileTest, ADocumentAtTheLimitRefusesPlacingNodesGatesAndPastes) {
  // 3,640 gates and 15 nodes take exactly 65,535 numbers.
  GatesAndNodes(3640, 14);
  ASSERT_EQ(NumbersInUse(ws()), kMaxObjectNumbers - 1);
  ASSERT_NE(Node(), nullptr);  // the last number
  ASSERT_EQ(NumbersInUse(ws()), kMaxObjectNumbers);
  ws().doc.Bauteile.at(0)->Selected = 1;
  ASSERT_TRUE(CopySelection(ws()));
  const std::size_t before = ws().doc.Bauteile.size();
  const std::string saved = SerializeProject(ws());

  EXPECT_EQ(Gate(), nullptr);
  EXPECT_EQ(Node(), nullptr);
  EXPECT_FALSE(PasteClipboard(ws(), 0));
  ASSERT_EQ(Messages(), 3u);
  for (const auto& m : t.sink.shown) EXPECT_EQ(m.text.rfind("Error 40 :", 0), 0u) << m.text;
  EXPECT_NE(LastMessage().find("65553 > 65535"), std::string::npos) << LastMessage();
  EXPECT_EQ(ws().doc.Bauteile.size(), before);
  EXPECT_EQ(SerializeProject(ws()), saved);

  // The refused paste keeps the clipboard: with room made it pastes.
  DeselectAll(ws());
  ws().doc.Bauteile.at(5)->Selected = 1;
  DeleteSelected(ws());
  EXPECT_TRUE(PasteClipboard(ws(), 0));
  EXPECT_EQ(NumbersInUse(ws()), kMaxObjectNumbers);
  EXPECT_EQ(checkInvariants(ws()), "");
}

TEST_F(PlanFileTest, AGateFitsWhereItsNumbersAreLeftAndNoWhereElse) {
  GatesAndNodes(3639, 16);  // 17 numbers left
  ASSERT_EQ(NumbersInUse(ws()), kMaxObjectNumbers - 17);
  EXPECT_EQ(Gate(), nullptr);
  ASSERT_NE(Node(), nullptr);
  DeselectAll(ws());
  ws().doc.Bauteile.at(ws().doc.Bauteile.size() - 1)->Selected = 1;
  ws().doc.Bauteile.at(ws().doc.Bauteile.size() - 2)->Selected = 1;
  DeleteSelected(ws());
  EXPECT_NE(Gate(), nullptr);
  EXPECT_EQ(NumbersInUse(ws()), kMaxObjectNumbers);
}

TEST_F(PlanFileTest, APlanOfTheLargestSizeSavesAndReadsBack) {
  // Wires to numbers above 32767 (held as negative values) and to the very
  // last number.
  GatesAndNodes(3640, 15);
  ASSERT_EQ(NumbersInUse(ws()), kMaxObjectNumbers);
  TKnoten* last = static_cast<TKnoten*>(ws().doc.Bauteile.at(ws().doc.Bauteile.size() - 1));
  ASSERT_EQ(UnsignedNumber(last->Number), 65535);
  auto* farGate = static_cast<TGatter*>(ws().doc.Bauteile.at(3639));
  last->Connect(&farGate->Inputs[1]);
  ASSERT_EQ(UnsignedNumber(farGate->Inputs[1].Number), 65505);
  ws().doc.ProjectFileName = (dir / "BIG.PIC").string();
  ASSERT_TRUE(WriteProjectFile(ws()));

  test::PlanWorkspace back;
  ASSERT_EQ(ReadProjectFile(back.ws, ws().doc.ProjectFileName), OpenResult::Ok);
  EXPECT_TRUE(back.sink.shown.empty());
  EXPECT_EQ(NumbersInUse(back.ws), kMaxObjectNumbers);
  EXPECT_EQ(Wiring(back.ws), Wiring(ws()));
  EXPECT_EQ(SerializeProject(back.ws), SerializeProject(ws()));
}

TEST_F(PlanFileTest, AFileWithMoreObjectsThanNumbersIsRefused) {
  // Only a writer that let the numbers wrap makes such a file: its links
  // would name objects twice.
  Bulk([&] {
    for (int i = 0; i < 3641; ++i) Gate();
  });
  const std::string bytes = SerializeProject(ws());
  test::PlanWorkspace back;
  EXPECT_EQ(ParseProject(back.ws, bytes, "BIG.PIC"), OpenResult::Damaged);
  ASSERT_EQ(back.sink.shown.size(), 1u);
  EXPECT_EQ(back.sink.shown[0].text.rfind("Error 8 :", 0), 0u);
  EXPECT_TRUE(back.ws.doc.Bauteile.empty());
}

TEST_F(PlanFileTest, LabelsMadeFromObjectNumbersCarryNoMinusSign) {
  auto* inc = static_cast<TInc*>(CreateBauteil(ws(), TInc::kKind, 100, 100));
  ASSERT_NE(inc, nullptr);
  inc->Number = static_cast<std::int16_t>(40000);
  EXPECT_EQ(inc->BeginLabel(), "BEGININC40000");
  EXPECT_EQ(inc->EndLabel(), "ENDINC40000");
}

}  // namespace
}  // namespace vx
