/*
 * Tests the project file format by comparing SerializeProject output with bytes built by hand, and
 * by reading files back with ParseProject or ReadProjectFile. The fixture gives each test a
 * workspace with the test element types registered, a new document and its own temporary folder,
 * which is removed afterwards. Other tests damage, truncate or cut short a good file and check
 * that reading fails with the right message number, leaves an empty NONAME.PIC document and keeps
 * the user's device settings. The write tests check that WriteProjectFile keeps permissions and
 * symlinks, refuses a write-protected file and leaves only the target in the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/Bauteil.h"
#include "model/Factory.h"
#include "model/Invariants.h"
#include "model/Knoten.h"
#include "model/ProjectFile.h"
#include "model/Workspace.h"
#include "support/Fakes.h"
#include "support/Wiring.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::TestWorkspace;

// The expected header, built from the layout table, not from the writer.
std::string ExpectedHeader(const DateTime& created, const DateTime& changed) {
  std::string h;
  // clang-format off
  auto u8 = [&](int v) { h.push_back(static_cast<char>(v)); };
  // Two-byte values go low byte first, so 343 is written as 0x57 then 0x01.
  auto u16 = [&](int v) { u8(v & 0xFF); u8((v >> 8) & 0xFF); };
  // A date takes six bytes: day, month, two-byte year, hour, minute; seconds are not stored.
  auto date = [&](const DateTime& d) {
    u8(d.day); u8(d.month); u16(d.year); u8(d.hour); u8(d.minute);
  };
  u8(48);
  h += ProjectSignature();
  h += std::string(1002, '\0');
  u16(343);
  u8(0);  // OscCalValue
  u8(0);  // IcdMode
  u8(0);  // MclrMode
  u8(0);  // no password
  u8(1);  // AutoIncrementBuild: on for a new project
  u8(1); u8(0); u8(0);  // version 1.0.0
  date(created);
  date(changed);
  u8(3);  // PIC16F84
  u8(2);  // XT
  u8(0); u8(1); u8(0); u8(1); u8(0);  // watchdog, power-up, protect, pull-ups, brown-out
  // A length byte of 7 comes before the seven-character clock text, so the clock is stored as
  // decimal text rather than as a number.
  u8(7);
  h += "4000000";
  return h;
  // clang-format on
}

struct ProjectFileTest : ::testing::Test {
  // NewDocument must run after the types are registered, so the fixture's workspace holds a fresh
  // document before each test body runs.
  ProjectFileTest() {
    test::RegisterStandInTypes(t.ws);
    NewDocument(t.ws);
    // The process id and test name keep folders apart when tests run in parallel or in more than
    // one process.
    dir = fs::temp_directory_path() /
          ("vorlix-pf-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  // remove_all also removes any files and symlinks a test left behind.
  ~ProjectFileTest() override { fs::remove_all(dir); }

  TestWorkspace t;
  fs::path dir;
};

TEST_F(ProjectFileTest, EmptyProjectIsTheHeaderAndThreeZeroBytes) {
  // ProjectCreated is read before the clock is set, so only the change date should follow the
  // clock.
  const DateTime created = t.ws.doc.Settings.ProjectCreated;
  t.clock.time = {2026, 12, 24, 18, 5, 0};
  const std::string bytes = SerializeProject(t.ws);
  EXPECT_EQ(bytes, ExpectedHeader(created, t.clock.time) + std::string(3, '\0'));
  // Serializing stamps the document's change date with the clock, so saving changes the model as
  // well as producing bytes.
  EXPECT_EQ(t.ws.doc.Settings.ProjectChanged, t.clock.time);
}

TEST_F(ProjectFileTest, OneGateIsItsTypeByteAndRecordAfterTheHeader) {
  TBauteil* gate = CreateBauteil(t.ws, 3, 100, 200);
  ASSERT_NE(gate, nullptr);
  // The header is built after CreateBauteil, using the unchanged fixture clock, because
  // SerializeProject writes that clock as the change date.
  const std::string header = ExpectedHeader(t.ws.doc.Settings.ProjectCreated, t.clock.time);
  ByteWriter record;
  gate->SaveToFile(record);
  // An element is written as a type byte followed by its own SaveToFile record, and the file ends
  // with three zero bytes.
  EXPECT_EQ(SerializeProject(t.ws), header + "\x03" + record.data() + std::string(3, '\0'));
  // The gate record begins with its base record: kind 3 at (100, 200), number 1, "LG1".
  EXPECT_EQ(record.data().substr(0, 15), std::string("\x03\x64\x00\xC8\x00", 5) +
                                             record.data().substr(5, 4) +
                                             std::string("\x01\x00\x03LG1", 6));
}

TEST_F(ProjectFileTest, TwoLinkedNodesWriteFourLinkPairs) {
  auto* a = test::AddStub(t.ws, 100, 100, 3, 16, 1);
  auto* b = test::AddStub(t.ws, 400, 100, 3, 16, 1);
  TKnoten* n1 = test::AddNode(t.ws, 200, 120);
  TKnoten* n2 = test::AddNode(t.ws, 300, 120);
  n1->Connect(&a->out(0));
  ASSERT_TRUE(LinkNodes(*n1, *n2));
  n2->Connect(&b->in(0));
  RenumberBauteile(t.ws);
  ByteWriter links;
  WriteLinkList(t.ws, links);
  auto pair = [](int x, int y) {
    return std::string{static_cast<char>(x & 0xFF), static_cast<char>(x >> 8),
                       static_cast<char>(y & 0xFF), static_cast<char>(y >> 8)};
  };
  const int na = n1->Number, nb = n2->Number;
  // Each link between two nodes is written in both directions, so one LinkNodes call gives two of
  // the four pairs; the list ends with a two-byte zero.
  EXPECT_EQ(links.data(), pair(na, a->out(0).Number) + pair(na, nb) + pair(nb, na) +
                              pair(nb, b->in(0).Number) + std::string(2, '\0'));
}

TEST_F(ProjectFileTest, SaveLoadSaveGivesTheSameBytesButForTheChangeDate) {
  auto* a = test::AddStub(t.ws, 100, 100, 3, 16, 1);
  auto* b = test::AddStub(t.ws, 400, 300, 3, 16, 1);
  a->SetName("MOTOR");
  a->out(0).Inverted = 1;
  TKnoten* n1 = test::AddNode(t.ws, 200, 120);
  TKnoten* n2 = test::AddNode(t.ws, 300, 120);
  n1->Connect(&a->out(0));
  LinkNodes(*n1, *n2);
  n2->Connect(&b->in(3));
  n1->SetName("RB.3");
  b->Page = 2;
  n2->Page = 2;
  t.ws.doc.Settings.ProcessorType = 22;
  t.ws.doc.Settings.ClockFrequency = 20e6;
  t.ws.doc.Settings.VersionBuild = 77;
  // Renumbering gives the elements and connectors the numbers the link list refers to, so it runs
  // before serializing.
  RenumberBauteile(t.ws);
  const std::string first = SerializeProject(t.ws);

  TestWorkspace u;
  test::RegisterStandInTypes(u.ws);
  // A different clock in the reading workspace makes the second save differ only in its change
  // date.
  u.clock.time = {2027, 1, 2, 3, 4, 0};
  ASSERT_EQ(ParseProject(u.ws, first, "A.PIC"), OpenResult::Ok);
  EXPECT_EQ(checkInvariants(u.ws), "");
  EXPECT_TRUE(u.sink.shown.empty());
  EXPECT_EQ(u.ws.doc.ProjectFileName, "A.PIC");
  EXPECT_EQ(u.ws.doc.LoadedFormatVersion, 343);
  ASSERT_EQ(u.ws.doc.Bauteile.size(), 4u);
  // After reading, the list is in the order the elements were added (a, b, n1, n2), so index 2 is
  // n1, with a link to a's output and one to n2.
  auto* n1b = dynamic_cast<TKnoten*>(u.ws.doc.Bauteile.at(2));
  ASSERT_NE(n1b, nullptr);
  EXPECT_EQ(n1b->LinkCount(), 2);
  EXPECT_EQ(u.ws.doc.Bauteile.at(0)->Name, "MOTOR");
  EXPECT_EQ(u.ws.doc.Bauteile.at(1)->Page, 2);
  EXPECT_EQ(u.ws.doc.Bauteile.at(3)->Page, 2);

  const std::string second = SerializeProject(u.ws);
  ASSERT_EQ(first.size(), second.size());
  // The sum walks the header to the change date: leading byte, 48 counted for the signature, 1002
  // zero bytes, format number, four setting bytes, auto-increment, three version bytes and the
  // six-byte creation date.
  const std::size_t changedAt = 1 + 48 + 1002 + 2 + 4 + 1 + 3 + 6;
  EXPECT_EQ(first.substr(0, changedAt), second.substr(0, changedAt));
  EXPECT_EQ(first.substr(changedAt + 6), second.substr(changedAt + 6));
  // The six bytes are u's clock, 2027-01-02 03:04, in the date layout, with the year low byte
  // first.
  EXPECT_EQ(second.substr(changedAt, 6), std::string("\x02\x01\xEB\x07\x03\x04", 6));
}

TEST_F(ProjectFileTest, ANodePageOfElevenIsReadAsTheFirstPage) {
  TKnoten* n = test::AddNode(t.ws, 200, 120);
  n->Page = 11;
  const std::string bytes = SerializeProject(t.ws);
  TestWorkspace u;
  ASSERT_EQ(ParseProject(u.ws, bytes, "N.PIC"), OpenResult::Ok);
  // The test pins down that a node stored with page 11 is read back on page 0, with the stored
  // value showing up in Width.
  EXPECT_EQ(u.ws.doc.Bauteile.at(0)->Page, 0);
  EXPECT_EQ(u.ws.doc.Bauteile.at(0)->Width, 11);
}

TEST_F(ProjectFileTest, ImpossibleDatesAreReplacedByTheMomentOfReading) {
  // The cases are one year too early, one too late, a day past the end of February and month 13;
  // each must be replaced by the reading clock.
  for (DateTime bad : {DateTime{1899, 5, 5, 1, 1, 0}, DateTime{2301, 5, 5, 1, 1, 0},
                       DateTime{2020, 2, 30, 1, 1, 0}, DateTime{2020, 13, 1, 1, 1, 0}}) {
    t.ws.doc.Settings.ProjectCreated = bad;
    const std::string bytes = SerializeProject(t.ws);
    TestWorkspace u;
    u.clock.time = {2030, 6, 7, 8, 9, 0};
    ASSERT_EQ(ParseProject(u.ws, bytes, "D.PIC"), OpenResult::Ok);
    EXPECT_EQ(u.ws.doc.Settings.ProjectCreated, u.clock.time) << bad.year << "-" << bad.month;
  }
}

TEST_F(ProjectFileTest, PasswordIsStoredAsAHashAndChecked) {
  t.ws.doc.Settings.ProjectPassword = HashProjectPassword("Geheim");
  const std::string bytes = SerializeProject(t.ws);
  // Only the hash is written, so the typed password never appears in the file bytes.
  EXPECT_EQ(bytes.find("Geheim"), std::string::npos);

  auto answer = [](std::string typed) {
    // Each dialog the reader shows is answered from the script: the given text is put in as if
    // typed, and the dialog is accepted.
    return [typed](DialogData& d) {
      dynamic_cast<PasswordDialogData&>(d).typed = typed;
      return true;
    };
  };
  TestWorkspace good;
  good.dialogs.script = {answer("Geheim")};
  EXPECT_EQ(ParseProject(good.ws, bytes, "P.PIC"), OpenResult::Ok);
  EXPECT_TRUE(good.sink.shown.empty());

  TestWorkspace wrong;
  // The check is case-sensitive: the lowercase spelling is refused with message 9 and the document
  // falls back to NONAME.PIC.
  wrong.dialogs.script = {answer("geheim")};
  EXPECT_EQ(ParseProject(wrong.ws, bytes, "P.PIC"), OpenResult::WrongPassword);
  ASSERT_EQ(wrong.sink.shown.size(), 1u);
  EXPECT_EQ(wrong.sink.shown[0].text.substr(0, 8), "Error 9 ");
  EXPECT_EQ(wrong.ws.doc.ProjectFileName, "NONAME.PIC");
}

// Damaged files: each is refused with message 8 and leaves a new empty document.
TEST_F(ProjectFileTest, DamagedFilesAreRefusedAndLeaveAnEmptyDocument) {
  auto* a = test::AddStub(t.ws, 100, 100, 3, 16, 1);
  TKnoten* n = test::AddNode(t.ws, 200, 120);
  n->Connect(&a->out(0));
  RenumberBauteile(t.ws);
  const std::string good = SerializeProject(t.ws);
  const std::size_t header = ExpectedHeader({}, {}).size();
  // Counting back from the end of the header: seven clock characters, their length byte, five fuse
  // bytes, then the oscillator and device bytes, so deviceAt is the device byte.
  const std::size_t deviceAt = header - 1 - 7 - 5 - 2;

  struct Case {
    const char* what;
    std::function<std::string(std::string)> damage;
  };
  const Case cases[] = {
      {"wrong signature",
       [](std::string s) {
         s[5] ^= 1;
         return s;
       }},
      {"unknown type code",
       [&](std::string s) {
         s[header] = 99;
         return s;
       }},
      {"record kind differs",
       [&](std::string s) {
         // The byte after the type byte is the record's kind; a value different from the type byte
         // makes the file damaged.
         s[header + 1] = 5;
         return s;
       }},
      {"device type 50",
       [&](std::string s) {
         s[deviceAt] = 50;
         return s;
       }},
      {"oscillator 5",
       [&](std::string s) {
         s[deviceAt + 1] = 5;
         return s;
       }},
      {"link to nothing",
       [](std::string s) {
         // With one link in the file, the last pair sits just before the two-byte terminator, so
         // size minus 4 is the low byte of its target number.
         s[s.size() - 4] = 0x7F;
         return s;
       }},
      {"link from a connector",
       [&](std::string s) {
         // Swapping both two-byte halves of that pair makes the connector the source and the node
         // the target.
         const std::size_t first = s.size() - 6;
         std::swap(s[first], s[first + 2]);
         std::swap(s[first + 1], s[first + 3]);
         return s;
       }},
      {"page 11 of an element",
       [&](std::string s) {
         ByteWriter rec;
         a->SaveToFile(rec);
         // The index is header plus one type byte plus rec.size() - 5, which falls inside the
         // stub's record near its end.
         s[header + rec.size() - 4 - 1 + 1] = 10;
         return s;
       }},
  };
  for (const auto& c : cases) {
    TestWorkspace u;
    test::RegisterStandInTypes(u.ws);
    // Each case reads into a fresh workspace, so a failure cannot leave anything behind for the
    // next case.
    EXPECT_NE(ParseProject(u.ws, c.damage(good), "BAD.PIC"), OpenResult::Ok) << c.what;
    ASSERT_EQ(u.sink.shown.size(), 1u) << c.what;
    EXPECT_EQ(u.sink.shown[0].text.substr(0, 8), "Error 8 ") << c.what;
    EXPECT_TRUE(u.ws.doc.Bauteile.empty()) << c.what;
    EXPECT_EQ(u.ws.doc.ProjectFileName, "NONAME.PIC") << c.what;
    EXPECT_EQ(checkInvariants(u.ws), "") << c.what;
  }
}

// A file that does not open leaves the document as New does: the device,
// oscillator, fuses, clock and auto-increment the user had stay.
TEST_F(ProjectFileTest, AFailedOpenKeepsTheProjectSettingsAsNewDoes) {
  TestWorkspace other;
  other.ws.doc.Settings.ProcessorType = 22;
  other.ws.doc.Settings.ClockFrequency = 10e6;
  other.ws.doc.Settings.ProjectPassword = HashProjectPassword("x");
  const std::string protectedFile = SerializeProject(other.ws);
  const std::string plain = SerializeProject(t.ws);
  const std::size_t header = ExpectedHeader({}, {}).size();
  const struct {
    const char* what;
    std::string bytes;
    OpenResult result;
  } cases[] = {
      {"not a project", std::string(1, '\x30') + std::string(60, 'x'), OpenResult::NotVorlix},
      {"cut short", "hello", OpenResult::Damaged},
      {"wrong password", protectedFile, OpenResult::WrongPassword},
      {"cut after the clock", plain.substr(0, header), OpenResult::Damaged},
      {"device 50",
       [&] {
         std::string b = plain;
         b[header - 15] = 50;
         return b;
       }(),
       OpenResult::Damaged},
  };
  for (const auto& c : cases) {
    TestWorkspace u;
    test::RegisterStandInTypes(u.ws);
    ProjectSettings& s = u.ws.doc.Settings;
    s.ProcessorType = 30;  // PIC12C508A
    s.OscillatorType = 4;
    s.WatchdogOn = true;
    s.PullUpsOn = false;
    s.MclrMode = 1;
    s.ClockFrequency = 32768;
    s.AutoIncrementBuild = false;
    s.VersionBuild = 7;
    EXPECT_EQ(ParseProject(u.ws, c.bytes, "X.PIC"), c.result) << c.what;
    EXPECT_EQ(s.ProcessorType, 30) << c.what;
    EXPECT_TRUE(u.ws.device.Core12Bit) << c.what;
    EXPECT_EQ(s.OscillatorType, 4) << c.what;
    EXPECT_TRUE(s.WatchdogOn) << c.what;
    EXPECT_FALSE(s.PullUpsOn) << c.what;
    EXPECT_EQ(s.MclrMode, 1) << c.what;
    EXPECT_EQ(s.ClockFrequency, 32768) << c.what;
    EXPECT_FALSE(s.AutoIncrementBuild) << c.what;
    // As with New, the build number and password are reset while the device, oscillator, fuses,
    // clock and auto-increment stay.
    EXPECT_EQ(s.VersionBuild, 0) << c.what;
    EXPECT_EQ(s.ProjectPassword, "") << c.what;
    EXPECT_EQ(u.ws.doc.ProjectFileName, "NONAME.PIC") << c.what;
  }
  TestWorkspace v;
  v.ws.doc.Settings.ProcessorType = 22;
  // A file that cannot be opened at all leaves the settings untouched.
  EXPECT_EQ(ReadProjectFile(v.ws, (dir / "none.pic").string()), OpenResult::CannotOpen);
  EXPECT_EQ(v.ws.doc.Settings.ProcessorType, 22);
}

// Save keeps what the user set on the file: its permissions, the link that
// names it, and a write protection, which refuses the save with message 5.
TEST_F(ProjectFileTest, SaveRespectsTheFileAsTheUserSetIt) {
  const fs::path target = dir / "PLAN.PIC";
  std::ofstream(target) << "previous";
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  // The document names the link, so the save must write through it to the target and not replace
  // the link with a plain file.
  fs::create_symlink(target, dir / "link.pic");
  t.ws.doc.ProjectFileName = (dir / "link.pic").string();
  ASSERT_TRUE(WriteProjectFile(t.ws));
  EXPECT_TRUE(fs::is_symlink(dir / "link.pic"));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  TestWorkspace u;
  EXPECT_EQ(ReadProjectFile(u.ws, target.string()), OpenResult::Ok);

  // Removing write permission makes the next save fail before anything is written, so the size
  // stays as it was.
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto size = fs::file_size(target);
  t.ws.doc.ProjectSaved = false;
  EXPECT_FALSE(WriteProjectFile(t.ws));
  EXPECT_FALSE(t.ws.doc.ProjectSaved);
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_EQ(t.sink.shown[0].text.substr(0, 8), "Error 5 ");
  EXPECT_EQ(fs::file_size(target), size);
}

TEST(ProjectSettingsTest, AutoIncrementStartsOn) {
  EXPECT_TRUE(ProjectSettings{}.AutoIncrementBuild);
}

TEST_F(ProjectFileTest, EveryTruncationIsRefusedWithoutCrashing) {
  auto* a = test::AddStub(t.ws, 100, 100, 3, 16, 1);
  TKnoten* n = test::AddNode(t.ws, 200, 120);
  n->Connect(&a->out(0));
  RenumberBauteile(t.ws);
  const std::string good = SerializeProject(t.ws);
  // Steps of 97 bytes while the length is below 1100, then single bytes up to the full length;
  // every prefix must be refused.
  for (std::size_t len = 0; len < good.size(); len += (len < 1100 ? 97 : 1)) {
    TestWorkspace u;
    test::RegisterStandInTypes(u.ws);
    EXPECT_NE(ParseProject(u.ws, good.substr(0, len), "T.PIC"), OpenResult::Ok) << len;
    EXPECT_TRUE(u.ws.doc.Bauteile.empty()) << len;
    // A refused read must not leave the document marked as saved under the name it tried to read.
    EXPECT_FALSE(u.ws.doc.ProjectSaved && u.ws.doc.ProjectFileName == "T.PIC") << len;
  }
}

TEST_F(ProjectFileTest, WritingGoesThroughATemporaryFileAndReportsFailure) {
  const fs::path target = dir / "PLAN.PIC";
  { std::ofstream(target) << "previous"; }
  t.ws.doc.ProjectFileName = target.string();
  t.ws.doc.ProjectSaved = false;
  ASSERT_TRUE(WriteProjectFile(t.ws));
  EXPECT_TRUE(t.ws.doc.ProjectSaved);
  // Only PLAN.PIC is left in the folder, so the temporary file used for writing is renamed or
  // removed.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);

  TestWorkspace u;
  ASSERT_EQ(ReadProjectFile(u.ws, target.string()), OpenResult::Ok);
  // A freshly read project counts as saved.
  EXPECT_TRUE(u.ws.doc.ProjectSaved);

  t.ws.doc.ProjectFileName = (dir / "missing" / "PLAN.PIC").string();
  EXPECT_FALSE(WriteProjectFile(t.ws));
  EXPECT_FALSE(t.ws.doc.ProjectSaved);
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_EQ(t.sink.shown[0].text.substr(0, 8), "Error 5 ");

  TestWorkspace v;
  EXPECT_EQ(ReadProjectFile(v.ws, (dir / "none.pic").string()), OpenResult::CannotOpen);
  EXPECT_EQ(v.sink.shown[0].text.substr(0, 8), "Error 7 ");
  // Opening a folder fails the same way as a missing file.
  EXPECT_EQ(ReadProjectFile(v.ws, dir.string()), OpenResult::CannotOpen);  // a folder
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// The clock is stored in whole Hz: a text that is no number, or one that
// rounds below 1 Hz or lies beyond 1 GHz, reads as 4 MHz, so a file read and
// saved again reads back the same.
TEST_F(ProjectFileTest, ImpossibleClockTextsReadAsFourMegahertz) {
  const struct {
    double stored;
    double read;
  } cases[] = {{0.3, 4e6}, {1e40, 4e6}, {-5, 4e6}, {32768, 32768}, {20e6, 20e6}, {1.6, 2}};
  for (const auto& c : cases) {
    t.ws.doc.Settings.ClockFrequency = c.stored;
    const std::string bytes = SerializeProject(t.ws);
    TestWorkspace u;
    ASSERT_EQ(ParseProject(u.ws, bytes, "C.PIC"), OpenResult::Ok) << c.stored;
    EXPECT_EQ(u.ws.doc.Settings.ClockFrequency, c.read) << c.stored;
    const std::string again = SerializeProject(u.ws);
    TestWorkspace v;
    ASSERT_EQ(ParseProject(v.ws, again, "C.PIC"), OpenResult::Ok) << c.stored;
    // Reading the second file and saving again must give the same bytes, so a replaced clock value
    // stays stable.
    EXPECT_EQ(SerializeProject(v.ws), again) << c.stored;
  }
}

}  // namespace
}  // namespace vx
