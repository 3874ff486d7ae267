// The include element through Build with the real assembler: the length is
// measured in the listing and counted from the next pass on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "blocks/BlockKit.h"
#include "blocks/Include.h"
#include "codegen/Build.h"
#include "model/Editing.h"
#include "model/Factory.h"
#include "model/ProjectFile.h"
#include "support/GpasmOracle.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// The path is fixed at build time. Without the definition it is empty, fs::exists then fails and
// SetUp skips the test.
std::string AdapterPath() {
#ifdef VORLIX_ASM_ADAPTER
  return VORLIX_ASM_ADAPTER;
#else
  return {};
#endif
}

// It discards every write and reports a successful save, so Build writes no settings file.
struct NullIni : IniDocument {
  void writeString(const std::string&, const std::string&, const std::string&) override {}
  bool save() override { return true; }
};

// Builds n tab-indented NOP lines and appends last. For example, Nops(5, "\tRETLW 0\n") gives six
// instructions.
std::string Nops(int n, const std::string& last = "") {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\tNOP\n";
  return s + last;
}

class IncludeBuildTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!fs::exists(AdapterPath()) || !test::ProgramOnPath("gpasm"))
      GTEST_SKIP() << "gpasm or vorlix-asm missing";
    // The pid and the test name keep parallel runs apart, and TearDown removes the whole tree.
    root = fs::temp_directory_path() /
           ("vorlix-inc-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Both folder names contain dots. The listing path must still come from the source's own file
    // name.
    folder = root / "j.doe" / "proj.v1";
    fs::create_directories(folder);
    NewDocument(t.ws);
    t.ws.doc.ProjectFileName = (folder / "MOTOR.PIC").string();
    t.ws.doc.AsmFileName = (folder / "MOTOR.ASM").string();
    env.AssemblerPath = AdapterPath();
    env.OpenIni = [](const std::string&) { return std::make_unique<NullIni>(); };
    // Error files are recorded instead of shown, so an empty list after Build means the assembler
    // pointed at none.
    env.ShowErrorFile = [this](const std::string& f) { errorFiles.push_back(f); };
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Each element is placed 60 units below the ones already placed, with an absolute file name. The
  // default position 3 is the main-start place.
  TInc* Include(const std::string& file, const std::string& text, int position = 3) {
    std::ofstream(folder / file, std::ios::binary) << text;
    auto* inc = test::Place<TInc>(t.ws, 100, 100 + 60 * int(t.ws.doc.Bauteile.size()));
    inc->FileName = (folder / file).string();
    inc->Position = static_cast<std::uint8_t>(position);
    return inc;
  }

  test::BlockWorkspace t;
  BuildEnv env;
  fs::path root, folder;
  std::vector<std::string> errorFiles;
};

// A new element has length 0, so the first pass assembles with a wrong length. Measuring 12 in the
// listing changes it, and a second pass follows.
TEST_F(IncludeBuildTest, TwelveNopsAreMeasuredInOneMorePass) {
  TInc* inc = Include("TWELVE.INC", Nops(12));
  const BuildResult r = Build(t.ws, env);
  EXPECT_EQ(r.outcome, BuildOutcome::Finished);
  EXPECT_EQ(r.cycles, 2);
  EXPECT_EQ(inc->CodeLength, 12);
  EXPECT_TRUE(errorFiles.empty());
  EXPECT_TRUE(t.sink.shown.empty());
  // Measured once, the next Build needs one pass.
  EXPECT_EQ(Build(t.ws, env).cycles, 1);
}

TEST_F(IncludeBuildTest, MeasuredOnATwelveBitPartToo) {
  t.ws.doc.Settings.ProcessorType = 31;  // PIC12C509A
  // The label line adds no code: five NOPs plus RETLW measure 6. Position 4 is the subroutine
  // place.
  TInc* inc = Include("SUB.INC", "SUBR\n" + Nops(5, "\tRETLW 0\n"), 4);
  const BuildResult r = Build(t.ws, env);
  EXPECT_EQ(r.outcome, BuildOutcome::Finished);
  EXPECT_TRUE(errorFiles.empty());
  EXPECT_EQ(inc->CodeLength, 6);
}

// No interrupts and no time base to poll: the file has no place. Build says
// so once, naming the file, and assembles the rest without measuring it.
TEST_F(IncludeBuildTest, AnInterruptIncludeOnATwelveBitPartWithoutTimeBaseIsReported) {
  t.ws.doc.Settings.ProcessorType = 31;  // PIC12C509A
  TInc* inc = Include("TICK.INC", Nops(2), TInc::kInterruptPlace);
  // The preset length survives because the block is never written or measured, so one pass is
  // enough.
  inc->CodeLength = 2;
  const BuildResult r = Build(t.ws, env);
  EXPECT_EQ(r.outcome, BuildOutcome::Finished);
  EXPECT_EQ(r.cycles, 1);
  EXPECT_TRUE(errorFiles.empty());
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_NE(t.sink.shown[0].text.find("21 :"), std::string::npos) << t.sink.shown[0].text;
  EXPECT_NE(t.sink.shown[0].text.find("TICK.INC Interrupt"), std::string::npos);
  EXPECT_EQ(inc->CodeLength, 2);
}

TEST_F(IncludeBuildTest, ElementsOneAndTwelveInReverseAreBothMeasured) {
  TInc* twelve = Include("B.INC", Nops(5));
  TInc* one = Include("A.INC", Nops(3));
  // The element numbered 12 comes first in the list. The lookup must not take BEGININC12 for
  // BEGININC1, and both are measured in the same pass.
  twelve->Number = 12;
  one->Number = 1;
  const BuildResult r = Build(t.ws, env);
  EXPECT_EQ(r.outcome, BuildOutcome::Finished);
  EXPECT_EQ(r.cycles, 2);  // both in the same extra pass
  EXPECT_EQ(twelve->CodeLength, 5);
  EXPECT_EQ(one->CodeLength, 3);
}

TEST_F(IncludeBuildTest, AnIncludeEndingTheAssemblyStopsWithAMessage) {
  TInc* inc = Include("END.INC", Nops(4, "\tEND\n"));
  const BuildResult r = Build(t.ws, env);
  // END in the file stops the assembly before the end label. The build must finish within the
  // cycle limit with a message, and the length stays 0.
  EXPECT_LE(r.cycles, kMaxBuildCycles);
  EXPECT_NE(r.outcome, BuildOutcome::Stopped);
  EXPECT_FALSE(t.sink.shown.empty());
  EXPECT_EQ(inc->CodeLength, 0);
}

TEST_F(IncludeBuildTest, ARelativeFileBesideASourceInADottedFolder) {
  TInc* inc = Include("REL.INC", Nops(7), 4);
  // A bare name is resolved beside the source. The 7 NOPs are measured, and the listing lands in
  // that dotted folder.
  inc->FileName = "REL.INC";
  const BuildResult r = Build(t.ws, env);
  EXPECT_EQ(r.outcome, BuildOutcome::Finished);
  EXPECT_TRUE(errorFiles.empty());
  EXPECT_EQ(inc->CodeLength, 7);
  EXPECT_TRUE(fs::exists(folder / "MOTOR.LST"));
}

}  // namespace
}  // namespace vx
