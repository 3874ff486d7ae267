/*
 * Tests the editing commands against real files in a temporary data folder, where CopySelection
 * writes the clipboard CUT.BIC and delete and cut write the backup KILL.BIC. A copy writes the
 * selection numbered from 30000 and then restores the document's numbering from 1. A paste reads
 * the clipboard, empties it, places the copies beside the originals and renumbers the document.
 * Delete and cut first save the whole project as the backup, which UndoDelete reads back. Most
 * tests end with checkInvariants, requiring damaged files and failed writes to leave the document
 * consistent.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "model/Bauteil.h"
#include "model/Editing.h"
#include "model/Factory.h"
#include "model/Invariants.h"
#include "model/Knoten.h"
#include "model/ProjectFile.h"
#include "support/Fakes.h"
#include "support/TextKit.h"
#include "support/Wiring.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::StubElement;
using test::TestWorkspace;

// Packs two 16-bit values low byte first, the form in which the clipboard's link list is written.
std::string Pair(int a, int b) {
  return std::string{static_cast<char>(a & 0xFF), static_cast<char>((a >> 8) & 0xFF),
                     static_cast<char>(b & 0xFF), static_cast<char>((b >> 8) & 0xFF)};
}

// A plan on page 1: gate A's output wired through nodes N1 and N2 to gate B's
// input 0, and N1 also to gate C's input 0.
//
//   A.out -- N1 -- N2 -- B.in0
//             |
//             +-- C.in0
struct EditingTest : ::testing::Test {
  // Each test gets its own folder, named by process id and test name, so no test sees another's
  // clipboard or backup. The recording views count the page and source refreshes that edits cause.
  EditingTest() {
    test::RegisterStandInTypes(t.ws);
    NewDocument(t.ws);
    dir = fs::temp_directory_path() /
          ("vorlix-edit-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    t.ws.WindowsDir = dir.string() + "/";
    t.ws.seams.views = &views;
    t.ws.seams.sources = &sources;
  }
  // Uses the error_code overload so that cleanup never throws out of the destructor.
  ~EditingTest() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Renumbers so that numbering starts at 1, and marks the project saved so a test can see an edit
  // clear the flag. The invariants must hold before any edit.
  void BuildPlan() {
    a = static_cast<StubElement*>(CreateBauteil(t.ws, 3, 100, 100));
    b = static_cast<StubElement*>(CreateBauteil(t.ws, 3, 400, 100));
    c = static_cast<StubElement*>(CreateBauteil(t.ws, 3, 400, 400));
    n1 = test::AddNode(t.ws, 200, 120);
    n2 = test::AddNode(t.ws, 300, 120);
    n1->Connect(&a->out(0));
    ASSERT_TRUE(LinkNodes(*n1, *n2));
    n2->Connect(&b->in(0));
    n1->Connect(&c->in(0));
    RenumberBauteile(t.ws);
    t.ws.doc.ProjectSaved = true;
    ASSERT_EQ(checkInvariants(t.ws), "");
  }

  // The number of every element and each of its connectors in list order, used to prove that a
  // command left the numbering alone.
  std::vector<std::int16_t> Numbers() {
    std::vector<std::int16_t> v;
    for (TBauteil* obj : t.ws.doc.Bauteile) {
      v.push_back(obj->Number);
      for (int i = 0; i < obj->ConnectorCount(); ++i) v.push_back(obj->ConnectorAt(i)->Number);
    }
    return v;
  }

  fs::path Clipboard() const { return dir / "CUT.BIC"; }
  fs::path Backup() const { return dir / "KILL.BIC"; }

  test::RecordingViews views;
  test::RecordingSourceViews sources;
  TestWorkspace t;
  fs::path dir;
  StubElement* a = nullptr;
  StubElement* b = nullptr;
  StubElement* c = nullptr;
  TKnoten* n1 = nullptr;
  TKnoten* n2 = nullptr;
};

// ------------------------------------------------------------------ copy

TEST_F(EditingTest, CopyWritesTheSelectionNumberedFrom30000AndOnlyItsOwnWires) {
  // The expected bytes are built by renumbering in paste mode around the two SaveToFile calls,
  // each preceded by its kind byte. Normal numbering is restored afterwards. The link pair is N1's
  // number followed by A's output number, and the two zero bytes end the link list.
  BuildPlan();
  a->Selected = 1;
  n1->Selected = 1;
  const auto numbersBefore = Numbers();
  ASSERT_TRUE(CopySelection(t.ws));
  EXPECT_EQ(Numbers(), numbersBefore) << "the document keeps its numbering from 1";
  EXPECT_EQ(a->Number, 1);

  // The expected bytes: A's record and N1's record as numbered from 30000
  // (A 30000, its 16 inputs 30001-30016, output 30017; N1 30018), the end
  // byte, then N1's link to A's output only (N2 and C stay behind).
  RenumberBauteile(t.ws, /*pasteMode=*/true);
  ByteWriter expected;
  expected.put(3);
  a->SaveToFile(expected);
  expected.put(4);
  n1->SaveToFile(expected);
  expected.put(0);
  RenumberBauteile(t.ws);
  const std::string want = expected.data() + Pair(30018, 30017) + std::string(2, '\0');
  EXPECT_EQ(ReadAll(Clipboard()), want);
  EXPECT_EQ(checkInvariants(t.ws), "");
}

// With an empty WindowsDir the path is empty; with a folder that does not exist the write fails.
// Either way there is no message, and the numbering is back at 1.
TEST_F(EditingTest, CopyWithoutDataFolderOrIntoMissingFolderFailsSilently) {
  BuildPlan();
  a->Selected = 1;
  t.ws.WindowsDir.clear();
  EXPECT_FALSE(CopySelection(t.ws));
  t.ws.WindowsDir = (dir / "missing").string() + "/";
  EXPECT_FALSE(CopySelection(t.ws));
  EXPECT_TRUE(t.sink.shown.empty());
  EXPECT_EQ(a->Number, 1);
}

// ----------------------------------------------------------------- paste

TEST_F(EditingTest, PasteOnAnotherPageGivesSelectedCopiesBesideTheOriginals) {
  // The copies land 50 right and down on page 2, selected, and every original, C included, is
  // deselected. ConnectorAt(16) is the pasted gate's output, after its 16 inputs. After
  // renumbering, the copies follow N2, the last original.
  BuildPlan();
  a->Selected = 1;
  n1->Selected = 1;
  ASSERT_TRUE(CopySelection(t.ws));
  c->Selected = 1;  // deselected by the paste
  const std::size_t before = t.ws.doc.Bauteile.size();
  ASSERT_TRUE(PasteClipboard(t.ws, 2));

  ASSERT_EQ(t.ws.doc.Bauteile.size(), before + 2);
  TBauteil* a2 = t.ws.doc.Bauteile.at(before);
  auto* n12 = static_cast<TKnoten*>(t.ws.doc.Bauteile.at(before + 1));
  ASSERT_EQ(a2->Kind, 3);
  ASSERT_EQ(n12->Kind, kKindKnoten);
  EXPECT_EQ(a2->X, a->X + 50);
  EXPECT_EQ(a2->Y, a->Y + 50);
  EXPECT_EQ(n12->X, n1->X + 50);
  EXPECT_EQ(a2->Page, 2);
  EXPECT_EQ(n12->Page, 2);
  EXPECT_TRUE(a2->Selected && n12->Selected);
  EXPECT_FALSE(a->Selected || n1->Selected || c->Selected);
  // The pasted node keeps only the wire to the pasted gate.
  ASSERT_EQ(n12->LinkCount(), 1);
  EXPECT_EQ(n12->Links()[0], a2->ConnectorAt(16));
  EXPECT_EQ(n1->LinkCount(), 3) << "the original keeps its wires";
  // Normal numbering again, the copies after the originals.
  EXPECT_EQ(a2->Number, n2->Number + 1);
  EXPECT_FALSE(t.ws.doc.ProjectSaved);
  EXPECT_GE(views.pageRefreshes, 1);
  EXPECT_GE(sources.sourceRefreshes, 1);
  EXPECT_EQ(checkInvariants(t.ws), "");
}

// Pasting empties the clipboard file to zero bytes, so a second paste returns false without adding
// anything or marking the project unsaved.
TEST_F(EditingTest, ASecondPasteFindsTheClipboardEmptied) {
  BuildPlan();
  b->Selected = 1;
  ASSERT_TRUE(CopySelection(t.ws));
  ASSERT_TRUE(PasteClipboard(t.ws, 0));
  EXPECT_EQ(fs::file_size(Clipboard()), 0u);
  const std::size_t size = t.ws.doc.Bauteile.size();
  t.ws.doc.ProjectSaved = true;
  EXPECT_FALSE(PasteClipboard(t.ws, 0));
  EXPECT_EQ(t.ws.doc.Bauteile.size(), size);
  EXPECT_TRUE(t.ws.doc.ProjectSaved);
  EXPECT_EQ(checkInvariants(t.ws), "");
}

// At 2960,1960 a shift of +50 would cross the sheet's edge, so the copy moves 50 left and up
// instead.
TEST_F(EditingTest, PasteNearTheSheetEdgeGoesLeftAndUp) {
  StubElement* e = static_cast<StubElement*>(CreateBauteil(t.ws, 3, 2960, 1960));
  e->Selected = 1;
  ASSERT_TRUE(CopySelection(t.ws));
  ASSERT_TRUE(PasteClipboard(t.ws, 0));
  TBauteil* copy = t.ws.doc.Bauteile.at(1);
  EXPECT_EQ(copy->X, 2910);
  EXPECT_EQ(copy->Y, 1910);
}

// Both a missing file and a nine-byte file of zeros make the paste return false without a message
// or any change.
TEST_F(EditingTest, PasteIgnoresAMissingOrTooShortClipboard) {
  BuildPlan();
  EXPECT_FALSE(PasteClipboard(t.ws, 0));  // no file yet
  std::ofstream(Clipboard(), std::ios::binary) << std::string(9, '\0');
  EXPECT_FALSE(PasteClipboard(t.ws, 0));
  EXPECT_EQ(t.ws.doc.Bauteile.size(), 5u);
  EXPECT_TRUE(t.sink.shown.empty());
}

// Cutting 3 bytes off the link list makes the paste fail as a whole: the list size and the
// numbering are unchanged, and one message containing "8 :" is shown.
TEST_F(EditingTest, ADamagedClipboardLeavesTheDocumentAsItWas) {
  BuildPlan();
  a->Selected = 1;
  n1->Selected = 1;
  ASSERT_TRUE(CopySelection(t.ws));
  std::string bytes = ReadAll(Clipboard());
  bytes.resize(bytes.size() - 3);  // the link list is cut short
  std::ofstream(Clipboard(), std::ios::binary | std::ios::trunc) << bytes;
  const auto numbers = Numbers();
  EXPECT_FALSE(PasteClipboard(t.ws, 0));
  EXPECT_EQ(t.ws.doc.Bauteile.size(), 5u);
  EXPECT_EQ(Numbers(), numbers);
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_NE(t.sink.shown[0].text.find("8 :"), std::string::npos);
  EXPECT_EQ(checkInvariants(t.ws), "");
}

// The one-sided link from N1's copy to N2's copy must be undone with the rest, so the originals
// keep 3 and 2 links. A damaged clipboard is not emptied.
TEST_F(EditingTest, AClipboardCutAfterAOneSidedNodeLinkPastesNothingAndFreesCleanly) {
  BuildPlan();
  a->Selected = 1;
  n1->Selected = 1;
  n2->Selected = 1;
  ASSERT_TRUE(CopySelection(t.ws));
  // The links are (N1, A.out), (N1, N2), (N2, N1), ...: keeping the first two
  // leaves N1 linked to N2 while N2 does not know N1, then the file ends.
  std::string bytes = ReadAll(Clipboard());
  const std::string firstTwo = Pair(30018, 30017) + Pair(30018, 30019);
  const auto at = bytes.find(firstTwo);
  ASSERT_NE(at, std::string::npos);
  bytes.resize(at + firstTwo.size());
  std::ofstream(Clipboard(), std::ios::binary | std::ios::trunc) << bytes;
  const auto numbers = Numbers();
  EXPECT_FALSE(PasteClipboard(t.ws, 0));
  EXPECT_EQ(t.ws.doc.Bauteile.size(), 5u);
  EXPECT_EQ(Numbers(), numbers);
  EXPECT_EQ(n1->LinkCount(), 3);
  EXPECT_EQ(n2->LinkCount(), 2);
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_NE(t.sink.shown[0].text.find("8 :"), std::string::npos);
  EXPECT_EQ(checkInvariants(t.ws), "");
  EXPECT_EQ(ReadAll(Clipboard()), bytes) << "a damaged clipboard is kept as it was";
}

// ------------------------------------------------------- cut and delete

TEST_F(EditingTest, CutCopiesBacksUpAndDeletesButLeavesTheWireNodes) {
  // The backup equals the whole project serialized before the cut. N2 survives because it still
  // has its link to N1. The cut element can then be pasted back.
  BuildPlan();
  b->Selected = 1;
  const std::string whole = SerializeProject(t.ws);
  const EditOutcome r = CutSelection(t.ws);
  EXPECT_TRUE(r.done);
  EXPECT_TRUE(r.backupWritten);
  EXPECT_FALSE(t.ws.doc.Bauteile.contains(b));
  EXPECT_EQ(t.ws.doc.Bauteile.size(), 4u);
  EXPECT_EQ(n2->LinkCount(), 1) << "N2 stays with its wire to N1";
  EXPECT_GT(fs::file_size(Clipboard()), 9u);
  EXPECT_EQ(ReadAll(Backup()), whole);
  EXPECT_FALSE(t.ws.doc.ProjectSaved);
  EXPECT_EQ(checkInvariants(t.ws), "");

  // What was cut pastes back.
  ASSERT_TRUE(PasteClipboard(t.ws, 0));
  EXPECT_EQ(t.ws.doc.Bauteile.size(), 5u);
  EXPECT_EQ(checkInvariants(t.ws), "");
}

// A plain file sits where the data folder should be, so both writes fail and two messages appear,
// the second naming CUT.BIC. The selection stays, B keeps its links, and the project still counts
// as saved.
TEST_F(EditingTest, ACutWhoseClipboardCannotBeWrittenDeletesNothing) {
  BuildPlan();
  b->Selected = 1;
  // A file where the data folder should be: neither backup nor clipboard
  // can be written, whatever the user's rights.
  std::ofstream(dir / "blocked") << "x";
  t.ws.WindowsDir = (dir / "blocked").string() + "/";
  const EditOutcome r = CutSelection(t.ws);
  EXPECT_FALSE(r.done);
  EXPECT_FALSE(r.backupWritten);
  EXPECT_TRUE(t.ws.doc.Bauteile.contains(b));
  EXPECT_EQ(n2->LinkCount(), 2);
  EXPECT_TRUE(t.ws.doc.ProjectSaved);
  ASSERT_EQ(t.sink.shown.size(), 2u);  // the backup's and the clipboard's
  EXPECT_NE(t.sink.shown[1].text.find("CUT.BIC"), std::string::npos);
  EXPECT_EQ(checkInvariants(t.ws), "");
}

// N1 and N2 stay because they still hold each other, and N1 is renumbered to 1. Deleting N1
// afterwards leaves N2 without links, so it is removed as loose.
TEST_F(EditingTest, DeleteRemovesTheSelectionAndTheNodesLeftWithoutWires) {
  BuildPlan();
  a->Selected = 1;
  b->Selected = 1;
  c->Selected = 1;
  const EditOutcome r = DeleteSelection(t.ws);
  EXPECT_TRUE(r.done);
  EXPECT_TRUE(r.backupWritten);
  // N1 and N2 still hold each other: not loose.
  ASSERT_EQ(t.ws.doc.Bauteile.size(), 2u);
  EXPECT_EQ(n1->LinkCount(), 1);
  EXPECT_EQ(n1->Number, 1);
  EXPECT_FALSE(fs::exists(Clipboard())) << "delete leaves the clipboard alone";
  EXPECT_EQ(checkInvariants(t.ws), "");

  n1->Selected = 1;
  DeleteSelection(t.ws);
  // N2 lost its last wire with N1 and goes too.
  EXPECT_TRUE(t.ws.doc.Bauteile.empty());
  EXPECT_EQ(checkInvariants(t.ws), "");
}

// Writing the backup leaves ProjectChanged untouched even though the clock has moved, but it still
// clears ProjectSaved. The backup keeps the password hash, so parsing it in another workspace
// shows one dialog, returns WrongPassword and loads nothing.
TEST_F(EditingTest, TakingTheBackupIsNotASave) {
  BuildPlan();
  t.ws.doc.Settings.ProjectPassword = HashProjectPassword("geheim");
  const DateTime changed = t.ws.doc.Settings.ProjectChanged;
  t.clock.time = {2030, 1, 2, 3, 4, 0};
  a->Selected = 1;
  t.ws.doc.ProjectSaved = true;
  DeleteSelection(t.ws);
  EXPECT_EQ(t.ws.doc.Settings.ProjectChanged, changed);
  EXPECT_FALSE(t.ws.doc.ProjectSaved);
  // The backup keeps the password: it is no unprotected copy of the plan.
  TestWorkspace other;
  test::RegisterStandInTypes(other.ws);
  EXPECT_EQ(ParseProject(other.ws, ReadAll(Backup()), Backup().string()),
            OpenResult::WrongPassword);
  EXPECT_EQ(other.dialogs.shows, 1);
  EXPECT_TRUE(other.ws.doc.Bauteile.empty());
}

// The pointer passed is a connector, not a listed element, so nothing is removed, but the
// renumbering still runs: 77 becomes 1 again.
TEST_F(EditingTest, DeleteBauteilOfAnUnlistedObjectOnlyRenumbers) {
  BuildPlan();
  a->Number = 77;
  DeleteBauteil(t.ws, &b->in(0));
  EXPECT_EQ(t.ws.doc.Bauteile.size(), 5u);
  EXPECT_EQ(a->Number, 1);
}

// Only nodes without any link are removed; the plan's wired nodes stay.
TEST_F(EditingTest, DeleteLooseKnotenRemovesEveryUnwiredNode) {
  BuildPlan();
  TKnoten* x = test::AddNode(t.ws, 600, 600);
  TKnoten* y = test::AddNode(t.ws, 700, 600);
  DeleteLooseKnoten(t.ws);
  EXPECT_FALSE(t.ws.doc.Bauteile.contains(x));
  EXPECT_FALSE(t.ws.doc.Bauteile.contains(y));
  EXPECT_EQ(t.ws.doc.Bauteile.size(), 5u);
  EXPECT_EQ(checkInvariants(t.ws), "");
}

// The element list and both variable lists are emptied.
TEST_F(EditingTest, ClearDocumentEmptiesListAndVariables) {
  BuildPlan();
  t.ws.analysis.ByteVarList.push_back(TVarEntry{"X"});
  t.ws.analysis.BitVarList.push_back(TVarEntry{"X", 1});
  ClearDocument(t.ws);
  EXPECT_TRUE(t.ws.doc.Bauteile.empty());
  EXPECT_TRUE(t.ws.analysis.ByteVarList.empty());
  EXPECT_TRUE(t.ws.analysis.BitVarList.empty());
}

// ---------------------------------------------------------- undo delete

TEST_F(EditingTest, UndoAfterDeleteBringsBackElementsAndWires) {
  // The restored list keeps the backup's order, with B at index 1 and the nodes at 3 and 4. Wires
  // come back on both sides, including the input's Partner. The project and ASM file names stay,
  // and the project counts as unsaved.
  BuildPlan();
  t.ws.doc.ProjectFileName = (dir / "MOTOR.PIC").string();
  t.ws.doc.AsmFileName = (dir / "MOTOR.ASM").string();
  b->SetName("MOTOR");
  b->Selected = 1;
  n2->Selected = 1;
  DeleteSelection(t.ws);
  ASSERT_EQ(t.ws.doc.Bauteile.size(), 3u);
  t.ws.doc.ProjectSaved = true;

  ASSERT_TRUE(UndoDelete(t.ws));
  const BauteilList& list = t.ws.doc.Bauteile;
  ASSERT_EQ(list.size(), 5u);
  auto* b2 = static_cast<StubElement*>(list.at(1));
  auto* m1 = static_cast<TKnoten*>(list.at(3));
  auto* m2 = static_cast<TKnoten*>(list.at(4));
  EXPECT_EQ(b2->Name, "MOTOR");
  EXPECT_EQ(m1->LinkCount(), 3);
  EXPECT_TRUE(m2->IsLinkedTo(&b2->in(0)));
  EXPECT_EQ(b2->in(0).Partner, m2);
  // The names stay; the restored plan is not what was saved.
  EXPECT_EQ(t.ws.doc.ProjectFileName, (dir / "MOTOR.PIC").string());
  EXPECT_EQ(t.ws.doc.AsmFileName, (dir / "MOTOR.ASM").string());
  EXPECT_FALSE(t.ws.doc.ProjectSaved);
  EXPECT_TRUE(t.sink.shown.empty());
  EXPECT_EQ(checkInvariants(t.ws), "");
}

// The backup carries the current hash, so the undo asks no password (shows stays 0) and keeps the
// hash.
TEST_F(EditingTest, UndoAfterCutKeepsTheCurrentPassword) {
  BuildPlan();
  const std::string hash = HashProjectPassword("geheim");
  t.ws.doc.Settings.ProjectPassword = hash;
  c->Selected = 1;
  CutSelection(t.ws);
  ASSERT_TRUE(UndoDelete(t.ws));
  EXPECT_EQ(t.ws.doc.Bauteile.size(), 5u);
  EXPECT_EQ(t.ws.doc.Settings.ProjectPassword, hash);
  EXPECT_EQ(t.dialogs.shows, 0);
  EXPECT_EQ(checkInvariants(t.ws), "");
}

// Without a backup the undo returns false with one message containing "7 :", leaving the list and
// the saved flag as they were.
TEST_F(EditingTest, AMissingBackupKeepsTheDocument) {
  BuildPlan();
  t.ws.doc.ProjectSaved = true;
  EXPECT_FALSE(UndoDelete(t.ws));
  EXPECT_EQ(t.ws.doc.Bauteile.size(), 5u);
  EXPECT_TRUE(t.ws.doc.ProjectSaved);
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_NE(t.sink.shown[0].text.find("7 :"), std::string::npos);
  EXPECT_EQ(checkInvariants(t.ws), "");
}

// A backup cut short by 5 bytes fails as a whole: the list and the numbering are unchanged, and
// exactly one message containing "8 :" is shown.
TEST_F(EditingTest, ADamagedBackupKeepsTheDocument) {
  BuildPlan();
  a->Selected = 1;
  DeleteSelection(t.ws);
  std::string bytes = ReadAll(Backup());
  bytes.resize(bytes.size() - 5);
  std::ofstream(Backup(), std::ios::binary | std::ios::trunc) << bytes;
  const auto numbers = Numbers();
  EXPECT_FALSE(UndoDelete(t.ws));
  EXPECT_EQ(Numbers(), numbers);
  EXPECT_EQ(t.ws.doc.Bauteile.size(), 4u);
  ASSERT_EQ(t.sink.shown.size(), 1u) << "the message is shown once";
  EXPECT_NE(t.sink.shown[0].text.find("8 :"), std::string::npos);
  EXPECT_EQ(checkInvariants(t.ws), "");
}

// Both paths are WindowsDir plus the file name, and both are empty when WindowsDir is empty, which
// is why a copy without a data folder fails without a message.
TEST_F(EditingTest, BackupAndClipboardLiveInTheDataFolder) {
  EXPECT_EQ(ClipboardFilePath(t.ws), dir.string() + "/CUT.BIC");
  EXPECT_EQ(BackupFilePath(t.ws), dir.string() + "/KILL.BIC");
  t.ws.WindowsDir.clear();
  EXPECT_EQ(ClipboardFilePath(t.ws), "");
  EXPECT_EQ(BackupFilePath(t.ws), "");
}

}  // namespace
}  // namespace vx
