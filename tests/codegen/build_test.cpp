/*
 * Checks the build chain from file naming through assembling to launching user tools. The
 * `BuildTest` fixture gives `Build` and `SaveSourceAs` a `BuildEnv` whose callbacks append to
 * `log`, write files into a temporary folder and record each assembler command line in `runs`.
 * Each test changes a few fixture flags before the call, so the test decides whether translation,
 * assembler start, hex output or exit code fail. `ProcessTest` runs real programs through
 * `RunAndWait` and `StartDetached`. The tool tests check `$` word expansion and argument
 * splitting, and they pass a launcher lambda so that no tool actually starts.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "codegen/Build.h"
#include "model/Factory.h"
#include "model/ProjectFile.h"
#include "support/Fakes.h"
#include "support/Stubs.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::TestWorkspace;

// ------------------------------------------------------------------ names

TEST(BuildNames, OutputFilesReplaceTheFileNamesLastExtensionOnly) {
  // One table row: a source path, the extension to put in place, and the exact result expected.
  struct Case {
    const char* source;
    const char* ext;
    const char* want;
  };
  // Only the text after the last dot of the file name is replaced. Dots in folder names and
  // earlier dots in the name stay, so "/p/MOTOR.V2.ASM" with "ERR" gives "/p/MOTOR.V2.ERR". A name
  // with no dot, or only a leading dot as in ".hidden", gets the extension appended. The extension
  // keeps the case it is given, so "hex" stays lower case.
  const Case cases[] = {
      {"/p/MOTOR.ASM", "ERR", "/p/MOTOR.ERR"},
      {"/home/j.doe/MOTOR.ASM", "LST", "/home/j.doe/MOTOR.LST"},
      {"/home/j.doe/motor", "HEX", "/home/j.doe/motor.HEX"},
      {"/p/MOTOR.V2.ASM", "ERR", "/p/MOTOR.V2.ERR"},
      {"/home/my dir/A B.asm", "ERR", "/home/my dir/A B.ERR"},
      {"MOTOR.ASM", "PJT", "MOTOR.PJT"},
      {"/p/.hidden", "ERR", "/p/.hidden.ERR"},
      {"/p/MOTOR.ASM", "hex", "/p/MOTOR.hex"},
  };
  // The source path is streamed after a failure so the message names the row that broke.
  for (const Case& c : cases) EXPECT_EQ(OutputFileFor(c.source, c.ext), c.want) << c.source;
}

// Unlike `OutputFileFor`, the derived source name cuts at the first dot of the file name, so
// "A.B.PIC" becomes "A.ASM". A name with no dot gets no extension at all.
TEST(BuildNames, TheSourceNameIsDerivedFromTheProjectUpToItsFirstDot) {
  EXPECT_EQ(DerivedAsmFileName("/p/MOTOR.PIC"), "MOTOR.ASM");
  EXPECT_EQ(DerivedAsmFileName("/p/A.B.PIC"), "A.ASM");
  EXPECT_EQ(DerivedAsmFileName("/home/j.doe/NOEXT"), "NOEXT");
  EXPECT_EQ(DerivedAsmFileName("NONAME.PIC"), "NONAME.ASM");
  // `FolderOf` keeps the trailing slash and gives an empty string for a bare name. `FileStemOf`
  // drops only the last extension.
  EXPECT_EQ(FolderOf("/p/x/MOTOR.PIC"), "/p/x/");
  EXPECT_EQ(FolderOf("MOTOR.PIC"), "");
  EXPECT_EQ(FileNameOf("/p/x/MOTOR.PIC"), "MOTOR.PIC");
  EXPECT_EQ(FileStemOf("/p/j.doe/MOTOR.V2.ASM"), "MOTOR.V2");
}

// The file part of a message may contain blanks. The expected file ends just before the number
// that precedes " : ", or the end of the line, or any further text.
TEST(BuildNames, ErrorLinesGiveFileAndLineEvenWithBlanksInThePath) {
  struct Case {
    std::string line;
    std::string file;
    int number;
  };
  // The fourth row has a second " : " and number inside the message text; the first number after
  // the file must win. The last two rows show that the colon and message text are optional.
  const Case good[] = {
      {"Error[113]   /p/MOTOR.ASM 57 : Symbol not previously defined (X)", "/p/MOTOR.ASM", 57},
      {"Warning[202] /home/my dir/A 2.ASM 7 : Argument out of range", "/home/my dir/A 2.ASM", 7},
      {"Message[302] MOTOR.ASM 12 : Register in operand not in bank 0", "MOTOR.ASM", 12},
      {"Error[000]   /p/X.ASM 1 : vorlix-asm: 3 : odd text", "/p/X.ASM", 1},
      {"Error[113]   /p/MOTOR.ASM 57", "/p/MOTOR.ASM", 57},
      {"Error[113]   /p/MOTOR.ASM 57 rest without colon", "/p/MOTOR.ASM", 57},
  };
  for (const Case& c : good) {
    const auto loc = ParseErrorLine(c.line);
    ASSERT_TRUE(loc.has_value()) << c.line;
    EXPECT_EQ(loc->file, c.file);
    EXPECT_EQ(loc->line, c.number);
  }
  // These lines must yield no location: an empty line, a tag with nothing after it, a missing or
  // non-numeric line number, and plain progress text.
  for (const std::string& bad :
       {std::string(""), std::string("Error[113]   "),
        std::string("Error[113]   /p/MOTOR.ASM : no number"),
        std::string("Error[113]   /p/MOTOR.ASM x7 : text"), std::string("Building...")})
    EXPECT_FALSE(ParseErrorLine(bad).has_value()) << bad;
}

// Options and source path go in as separate vector elements, so a source path with a blank stays
// one argument. An empty entry or the Windows executable name resolves to the default assembler.
TEST(BuildNames, TheAssemblerGetsTheMicrochipOptionsAsSeparateArguments) {
  EXPECT_EQ(AssemblerCommand("/opt/v/vorlix-asm", "/home/my dir/M.ASM"),
            (std::vector<std::string>{"/opt/v/vorlix-asm", "/C-", "/Q+", "/home/my dir/M.ASM"}));
  EXPECT_EQ(ResolveAssemblerPath(""), DefaultAssemblerPath());
  EXPECT_EQ(ResolveAssemblerPath("MPASMWIN.EXE"), DefaultAssemblerPath());
  EXPECT_EQ(ResolveAssemblerPath("/usr/bin/other-asm"), "/usr/bin/other-asm");
  EXPECT_EQ(FileNameOf(DefaultAssemblerPath()), "vorlix-asm");
  // gpasm does not take this command line: the adapter runs it.
  EXPECT_TRUE(IsPlainGpasm("/usr/bin/gpasm"));
  EXPECT_TRUE(IsPlainGpasm("gpasm"));
  EXPECT_FALSE(IsPlainGpasm("/usr/bin/gpasm-wrapper"));
  EXPECT_FALSE(IsPlainGpasm("/opt/gpasm/vorlix-asm"));
  EXPECT_EQ(AssemblerCommand("/opt/gputils/bin/gpasm", "/home/my dir/M.ASM"),
            (std::vector<std::string>{"env", "VORLIX_GPASM=/opt/gputils/bin/gpasm",
                                      DefaultAssemblerPath(), "/C-", "/Q+", "/home/my dir/M.ASM"}));
}

// The build number rolls over after 255. At 254 it goes to 255 with the minor number unchanged.
// From 255 it wraps to 0 and the minor number goes from 4 to 5.
TEST(BuildNumber, RisesByOneAndCarriesIntoTheMinorNumber) {
  ProjectSettings s;
  s.VersionMinor = 4;
  s.VersionBuild = 254;
  IncrementBuildNumber(s);
  EXPECT_EQ(s.VersionBuild, 255);
  EXPECT_EQ(s.VersionMinor, 4);
  IncrementBuildNumber(s);
  EXPECT_EQ(s.VersionBuild, 0);
  EXPECT_EQ(s.VersionMinor, 5);
}

// ------------------------------------------------------------------ Build

// An element that asks for another pass a given number of times.
class PassAsker : public test::StubElement {
public:
  // `CheckBuild` returns false, which means another pass is wanted, for the first `again` calls.
  // With `again` = 1, the first call sets `asked` to 1 and returns false, and the second sets it
  // to 2 and returns true.
  PassAsker(Workspace& ws, int again) : StubElement(ws, 100, 100, 3, 1, 1), again_(again) {}
  bool CheckBuild() override {
    ++asked;
    return asked > again_;
  }
  // Read by the tests to count how many cycles asked this element.
  int asked = 0;

private:
  int again_;
};

// A settings document that discards every write and always saves successfully, so builds can write
// their companion files without touching disk through this path.
class NullIni : public IniDocument {
public:
  void writeString(const std::string&, const std::string&, const std::string&) override {}
  bool save() override { return true; }
};

struct BuildTest : ::testing::Test {
  // The folder name contains the process id and the test name, so tests and parallel runs do not
  // share files. The destructor removes the folder again.
  BuildTest() {
    NewDocument(t.ws);
    dir = fs::temp_directory_path() /
          ("vorlix-build-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    // Placing the project file in the temporary folder makes the folder the default for the source
    // dialog and for the derived `MOTOR.ASM`.
    t.ws.doc.ProjectFileName = (dir / "MOTOR.PIC").string();
    t.ws.seams.sources = &sources;
    sources.onSourceRefresh = [this] { log.push_back("refresh"); };

    env.AssemblerPath = "/opt/vorlix/vorlix-asm";
    // Translation writes a minimal source file at `AsmFileName` only when `translateOk` is set.
    // Returning false here is how a test makes source saving fail.
    env.Translate = [this](Workspace& ws) {
      log.push_back("translate " + ws.doc.AsmFileName);
      if (!translateOk) return false;
      std::ofstream(ws.doc.AsmFileName) << "\tEND\r\n";
      return true;
    };
    // Returns `answer`, which is empty by default. A test that does not set it therefore simulates
    // a cancelled dialog.
    env.AskSourceName = [this](const std::string& name, const std::string& folder) {
      log.push_back("ask " + name + " in " + folder);
      return answer;
    };
    env.CloseErrorWindow = [this] { log.push_back("close errors"); };
    env.ShowErrorFile = [this](const std::string& file) { log.push_back("show " + file); };
    // Stands in for the assembler. It records the command line and, if the start is allowed,
    // writes the error text for this run and, when `writesHex` is set, a one-line hex image next
    // to the source, which is the last argument. Run i takes `errorFiles[i]`; runs past the end of
    // that list get an empty error file.
    env.RunAssembler = [this](const std::vector<std::string>& argv) {
      runs.push_back(argv);
      ProcessOutcome r;
      r.started = assemblerStarts;
      if (!r.started) return r;
      const std::size_t i = runs.size() - 1;
      const std::string err = i < errorFiles.size() ? errorFiles[i] : "";
      std::ofstream(OutputFileFor(argv.back(), "ERR"), std::ios::trunc) << err;
      if (writesHex)
        std::ofstream(OutputFileFor(argv.back(), "HEX"), std::ios::trunc) << ":00000001FF\n";
      r.exitCode = exitCode;
      return r;
    };
    env.OpenIni = [](const std::string&) { return std::make_unique<NullIni>(); };
  }
  ~BuildTest() override { fs::remove_all(dir); }

  // The workspace takes ownership of the element, and the raw pointer stays valid for the whole
  // test so it can read `asked`.
  PassAsker* AddAsker(int again) {
    auto e = std::make_unique<PassAsker>(t.ws, again);
    PassAsker* raw = e.get();
    t.ws.doc.Bauteile.append(std::move(e));
    return raw;
  }

  std::string Source() const { return (dir / "MOTOR.ASM").string(); }

  // Declared before `t` so it is built first, since the constructor hands its address to the
  // workspace.
  test::RecordingSourceViews sources;
  TestWorkspace t;
  fs::path dir;
  BuildEnv env;
  std::vector<std::string> log;
  std::vector<std::vector<std::string>> runs;
  std::vector<std::string> errorFiles;
  std::optional<std::string> answer;
  bool translateOk = true;
  bool assemblerStarts = true;
  bool writesHex = true;
  int exitCode = 0;
};

// The first build must close the error window, ask for the source in the project's folder (with
// trailing slash), write it, assemble it and refresh the source views, in that order. It must also
// write the `.PJT` companion.
TEST_F(BuildTest, TheFirstBuildAsksForTheSourceInTheProjectsFolderThenAssemblesIt) {
  answer = Source();
  const BuildResult r = Build(t.ws, env);
  EXPECT_EQ(r.outcome, BuildOutcome::Finished);
  EXPECT_EQ(r.cycles, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"close errors", "ask MOTOR.ASM in " + dir.string() + "/",
                                           "translate " + Source(), "refresh"}));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{"/opt/vorlix/vorlix-asm", "/C-", "/Q+", Source()}));
  EXPECT_EQ(t.ws.doc.AsmFileName, Source());
  EXPECT_TRUE(fs::exists(dir / "MOTOR.PJT"));
  EXPECT_FALSE(r.errorFileShown) << "an empty error file opens no window";
}

TEST_F(BuildTest, AfterTheFirstSaveTheSourceIsWrittenWithoutAsking) {
  t.ws.doc.AsmFileName = Source();
  Build(t.ws, env);
  // Counts log entries that start with "ask"; none may appear once the source already has a name.
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& s) { return s.rfind("ask", 0) == 0; }),
            0);
  EXPECT_EQ(runs.size(), 1u);
}

// No answer is set, so the dialog is cancelled. The source name must stay at `kNoNameAsm`, no
// companion may be written, and the build number must not rise even with auto-increment on.
TEST_F(BuildTest, CancellingTheSourceDialogStopsTheBuild) {
  t.ws.doc.Settings.AutoIncrementBuild = true;
  const BuildResult r = Build(t.ws, env);
  EXPECT_EQ(r.outcome, BuildOutcome::Stopped);
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(t.ws.doc.AsmFileName, kNoNameAsm) << "the next Save source asks again";
  EXPECT_FALSE(fs::exists(dir / "MOTOR.PJT"));
  EXPECT_EQ(t.ws.doc.Settings.VersionBuild, 0);
}

TEST_F(BuildTest, ASourceThatCannotBeWrittenStopsTheBuild) {
  t.ws.doc.AsmFileName = Source();
  translateOk = false;
  EXPECT_EQ(Build(t.ws, env).outcome, BuildOutcome::Stopped);
  EXPECT_TRUE(runs.empty());
}

// Only the watch companion goes through `OpenIni`, so a failing save there must stop the build
// before the assembler and show one message numbered 5 that names `MOTOR.WAT`.
TEST_F(BuildTest, ACompanionThatCannotBeWrittenStopsTheBuildWithMessage5) {
  t.ws.doc.AsmFileName = Source();
  struct Unwritable : IniDocument {
    void writeString(const std::string&, const std::string&, const std::string&) override {}
    bool save() override { return false; }
  };
  env.OpenIni = [](const std::string&) { return std::make_unique<Unwritable>(); };
  EXPECT_EQ(Build(t.ws, env).outcome, BuildOutcome::Stopped);
  EXPECT_TRUE(runs.empty());
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_NE(t.sink.shown[0].text.find("5 :"), std::string::npos);
  EXPECT_NE(t.sink.shown[0].text.find("MOTOR.WAT"), std::string::npos);
}

TEST_F(BuildTest, TheEditorsCancelStopsTheBuild) {
  t.ws.doc.AsmFileName = Source();
  // A `StoreEditorChanges` callback that returns false acts as the editor's Cancel.
  env.StoreEditorChanges = [] { return false; };
  EXPECT_EQ(Build(t.ws, env).outcome, BuildOutcome::Stopped);
  EXPECT_TRUE(runs.empty());
}

// A failed start must be reported once with message 2, naming the resolved path, and the build
// number stays 0 even with auto-increment on.
TEST_F(BuildTest, AnAssemblerThatCannotBeStartedShowsMessage2AndKeepsTheBuildNumber) {
  t.ws.doc.AsmFileName = Source();
  t.ws.doc.Settings.AutoIncrementBuild = true;
  assemblerStarts = false;
  const BuildResult r = Build(t.ws, env);
  EXPECT_EQ(r.outcome, BuildOutcome::AssemblerNotStarted);
  ASSERT_EQ(t.sink.shown.size(), 1u);
  // It names the assembler that was tried, not the Windows one.
  EXPECT_NE(t.sink.shown[0].text.find("2 : assembler (" + ResolveAssemblerPath(env.AssemblerPath) +
                                      ") not found !"),
            std::string::npos)
      << t.sink.shown[0].text;
  EXPECT_EQ(t.ws.doc.Settings.VersionBuild, 0);
}

TEST_F(BuildTest, ANonEmptyErrorFileIsShown) {
  t.ws.doc.AsmFileName = Source();
  // The error text is given to the first and only run, so the error file is not empty and its path
  // is the last logged entry.
  errorFiles = {"Error[113]   " + Source() + " 3 : Symbol not previously defined\n"};
  const BuildResult r = Build(t.ws, env);
  EXPECT_TRUE(r.errorFileShown);
  EXPECT_EQ(log.back(), "show " + (dir / "MOTOR.ERR").string());
}

// Exit code 1 with an empty error file must still produce exactly one message that mentions the
// code.
TEST_F(BuildTest, AFailingAssemblerWithoutErrorFileDoesNotPassForSuccess) {
  t.ws.doc.AsmFileName = Source();
  exitCode = 1;
  Build(t.ws, env);
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_NE(t.sink.shown[0].text.find("exit code 1"), std::string::npos);
}

// The first build writes both an image and an empty error file, which is the only combination
// counted as success with no message.
TEST_F(BuildTest, OnlyAnImageWrittenByThisRunCountsAsSuccess) {
  t.ws.doc.AsmFileName = Source();
  {
    const BuildResult r = Build(t.ws, env);
    EXPECT_TRUE(r.hexWritten);
    EXPECT_TRUE(r.succeeded());
    EXPECT_TRUE(t.sink.shown.empty());
  }
  // An assembler that ends content without writing anything (gpasm given
  // options it does not know prints its usage and exits 0): the image of the
  // build before is gone, and the build failed with a word.
  std::ofstream(dir / "MOTOR.LST") << "old listing\n";
  writesHex = false;
  const BuildResult r = Build(t.ws, env);
  EXPECT_EQ(r.outcome, BuildOutcome::Finished);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.hexWritten);
  EXPECT_FALSE(r.succeeded());
  EXPECT_FALSE(fs::exists(dir / "MOTOR.HEX"));
  EXPECT_FALSE(fs::exists(dir / "MOTOR.LST")) << "no listing of an earlier run is read";
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_NE(t.sink.shown[0].text.find("MOTOR.HEX"), std::string::npos) << t.sink.shown[0].text;
}

// Every file an earlier assembler run left beside the source (image, error
// file, listing, symbol file) goes in every Build, also when it stops before
// the assembler; one that cannot be removed stops the Build before the
// assembler, with a word. Files of other names stay.
TEST_F(BuildTest, NoOutputOfAnEarlierRunOutlivesABuild) {
  // Outputs share the source's stem. The neighbours differ by stem, by extension or by having
  // none, and must survive every row.
  const std::vector<std::string> outputs = {"MOTOR.HEX", "MOTOR.ERR", "MOTOR.LST", "MOTOR.COD"};
  const std::vector<std::string> neighbours = {"OTHER.COD", "MOTOR.INC", "MOTOR.V2.HEX", "MOTOR"};
  struct Row {
    const char* what;
    std::function<void()> arrange;
    BuildOutcome outcome;
    // When set, this output is made into a folder, so removing it fails and the build must stop
    // with `OldOutputKept`.
    const char* kept = nullptr;  // the output made unremovable
  };
  const Row rows[] = {
      {"source named in the first Build's dialog, translation failed",
       [&] {
         t.ws.doc.AsmFileName = kNoNameAsm;
         answer = Source();
         translateOk = false;
       },
       BuildOutcome::Stopped},
      {"the editor's Cancel", [&] { env.StoreEditorChanges = [] { return false; }; },
       BuildOutcome::Stopped},
      {"assembler not started", [&] { assemblerStarts = false; },
       BuildOutcome::AssemblerNotStarted},
      {"an old image that cannot be removed", [] {}, BuildOutcome::OldOutputKept, "MOTOR.HEX"},
      {"an old error file that cannot be removed", [] {}, BuildOutcome::OldOutputKept, "MOTOR.ERR"},
      {"an old listing that cannot be removed", [] {}, BuildOutcome::OldOutputKept, "MOTOR.LST"},
      {"an old symbol file that cannot be removed", [] {}, BuildOutcome::OldOutputKept,
       "MOTOR.COD"},
  };
  // Each row first restores the defaults, because earlier rows changed the fixture flags, the
  // editor callback and the source name.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    t.ws.doc.AsmFileName = Source();
    translateOk = assemblerStarts = true;
    env.StoreEditorChanges = nullptr;
    runs.clear();
    t.sink.shown.clear();
    for (const std::string& name : outputs) {
      // `remove_all` is needed because an earlier row may have left this name as a folder, which a
      // stream could not overwrite.
      fs::remove_all(dir / name);
      std::ofstream(dir / name) << "old\n";
    }
    for (const std::string& name : neighbours) std::ofstream(dir / name) << "mine\n";
    if (row.kept) {
      // A folder of that name: unlink cannot take it.
      fs::remove(dir / row.kept);
      fs::create_directories(dir / row.kept / "inside");
    }
    // Runs after the reset, so a row such as the first can set the source name back to
    // `kNoNameAsm` and answer the dialog.
    row.arrange();
    const BuildResult r = Build(t.ws, env);
    EXPECT_EQ(r.outcome, row.outcome);
    for (const std::string& name : outputs)
      EXPECT_EQ(fs::exists(dir / name), row.kept && name == row.kept) << name;
    for (const std::string& name : neighbours) EXPECT_TRUE(fs::exists(dir / name)) << name;
    // The remaining checks apply only to rows with an unremovable output.
    if (!row.kept) continue;
    EXPECT_TRUE(runs.empty()) << "the assembler would leave the old file standing";
    const std::string kept = (dir / row.kept).string();
    EXPECT_EQ(r.keptFile, kept);
    ASSERT_EQ(t.sink.shown.size(), 1u);
    EXPECT_NE(t.sink.shown[0].text.find(kept + " could not be removed"), std::string::npos)
        << t.sink.shown[0].text;
  }
}

TEST_F(BuildTest, APlainGpasmEntryRunsThroughTheAdapterOrIsRefused) {
  t.ws.doc.AsmFileName = Source();
  env.AssemblerPath = "/usr/bin/gpasm";
  // The expected result depends on whether the adapter is executable on this machine, so both
  // branches are checked and neither is skipped.
  const bool adapterThere = ::access(DefaultAssemblerPath().c_str(), X_OK) == 0;
  const BuildResult r = Build(t.ws, env);
  if (adapterThere) {
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].front(), "env");
    EXPECT_EQ(runs[0][1], "VORLIX_GPASM=/usr/bin/gpasm");
    EXPECT_EQ(runs[0][2], DefaultAssemblerPath());
  } else {
    // Without the adapter beside the program, gpasm is not started with
    // options it does not understand.
    EXPECT_EQ(r.outcome, BuildOutcome::AssemblerNotStarted);
    EXPECT_TRUE(runs.empty());
    ASSERT_EQ(t.sink.shown.size(), 1u);
    EXPECT_NE(t.sink.shown[0].text.find("2 : assembler (" + DefaultAssemblerPath()),
              std::string::npos)
        << t.sink.shown[0].text;
    EXPECT_NE(t.sink.shown[0].text.find("/usr/bin/gpasm"), std::string::npos);
  }
}

// Each asker wants one extra pass, so both are asked twice and the build takes two cycles. The
// first cycle's warning is followed by an empty error file in the second, so no window opens,
// because only the last cycle's error file counts.
TEST_F(BuildTest, EveryElementIsAskedAndTwoRequestsInOneCycleGiveOneMoreCycle) {
  t.ws.doc.AsmFileName = Source();
  t.ws.doc.Settings.AutoIncrementBuild = true;
  // Starting at 255 shows that the build number is raised once for the whole build, wrapping to 0
  // and carrying the minor number to 1.
  t.ws.doc.Settings.VersionBuild = 255;
  t.ws.doc.ProjectSaved = true;
  PassAsker* a = AddAsker(1);
  PassAsker* b = AddAsker(1);
  errorFiles = {"Warning[202] x 1 : first\n", ""};
  const BuildResult r = Build(t.ws, env);
  EXPECT_EQ(r.outcome, BuildOutcome::Finished);
  EXPECT_EQ(r.cycles, 2);
  EXPECT_EQ(a->asked, 2);
  EXPECT_EQ(b->asked, 2);
  EXPECT_FALSE(r.errorFileShown);
  // Each cycle starts by closing the error window and saving again.
  EXPECT_EQ(std::count(log.begin(), log.end(), "close errors"), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "translate " + Source()), 2);
  // Raised once, after the last cycle; not a modification of the project.
  EXPECT_EQ(t.ws.doc.Settings.VersionBuild, 0);
  EXPECT_EQ(t.ws.doc.Settings.VersionMinor, 1);
  EXPECT_TRUE(t.ws.doc.ProjectSaved);
}

// The element never becomes content, so the build runs the assembler `kMaxBuildCycles` times and
// then reports the limit. The message text shows that limit as 10. The build number still rises
// once, from 0 to 1.
TEST_F(BuildTest, AnElementThatNeverIsContentEndsTheBuildAfterTheCycleLimit) {
  t.ws.doc.AsmFileName = Source();
  t.ws.doc.Settings.AutoIncrementBuild = true;
  AddAsker(1000);
  const BuildResult r = Build(t.ws, env);
  EXPECT_EQ(r.outcome, BuildOutcome::CycleLimit);
  EXPECT_EQ(r.cycles, kMaxBuildCycles);
  EXPECT_EQ(runs.size(), static_cast<std::size_t>(kMaxBuildCycles));
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_NE(t.sink.shown[0].text.find("stopped after 10 cycles"), std::string::npos);
  EXPECT_EQ(t.ws.doc.Settings.VersionBuild, 1);
}

TEST_F(BuildTest, SaveSourceAsAppendsTheExtensionWhenNoneIsGiven) {
  // A chosen name without extension gets a lower-case ".asm" appended, and the `.PJT` companion
  // follows the new name.
  answer = (dir / "PROG").string();
  EXPECT_EQ(SaveSourceAs(t.ws, env), SaveSourceResult::Saved);
  EXPECT_EQ(t.ws.doc.AsmFileName, (dir / "PROG.asm").string());
  EXPECT_TRUE(fs::exists(dir / "PROG.asm"));
  EXPECT_TRUE(fs::exists(dir / "PROG.PJT"));
}

TEST_F(BuildTest, SaveSourceAsProposesTheCurrentSourceName) {
  // The dialog must propose the current source's file name and folder. Cancelling leaves the name
  // unchanged.
  t.ws.doc.AsmFileName = (dir / "OTHER.ASM").string();
  answer = std::nullopt;
  EXPECT_EQ(SaveSourceAs(t.ws, env), SaveSourceResult::Cancelled);
  EXPECT_EQ(log.back(), "ask OTHER.ASM in " + dir.string() + "/");
  EXPECT_EQ(t.ws.doc.AsmFileName, (dir / "OTHER.ASM").string());
}

TEST_F(BuildTest, AProjectNeverSavedOpensTheDialogInTheCurrentFolder) {
  // For a project with no folder, the dialog is asked with an empty folder.
  t.ws.doc.ProjectFileName = "NONAME.PIC";
  SaveSource(t.ws, env);
  EXPECT_EQ(log.back(), "ask NONAME.ASM in ");
}

// ------------------------------------------------------------- processes

struct ProcessTest : ::testing::Test {
  ProcessTest() {
    // Same per-test folder scheme as `BuildTest`, removed in the destructor.
    dir = fs::temp_directory_path() /
          ("vorlix-proc-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  ~ProcessTest() override { fs::remove_all(dir); }
  fs::path dir;
};

// Relies on the standard `true` and `false` programs being found on the search path.
TEST_F(ProcessTest, RunAndWaitGivesTheExitCode) {
  const ProcessOutcome ok = RunAndWait({"true"});
  EXPECT_TRUE(ok.started);
  EXPECT_EQ(ok.exitCode, 0);
  const ProcessOutcome bad = RunAndWait({"false"});
  EXPECT_TRUE(bad.started);
  EXPECT_EQ(bad.exitCode, 1);
}

TEST_F(ProcessTest, RunAndWaitRunsInTheWorkingFolderWithArgumentsKeptWhole) {
  // The argument contains a semicolon and `$HOME`. The file made must carry that exact name, which
  // shows that no shell splits or expands it and that the working folder is used.
  const ProcessOutcome r = RunAndWait({"touch", "a file with blanks; and $HOME"}, dir.string());
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_TRUE(fs::exists(dir / "a file with blanks; and $HOME"));
}

// Each of these must report `started` false: a missing absolute path, a name not on the search
// path, a missing working folder, and a file without execute permission. The first must also name
// the program in `error`.
TEST_F(ProcessTest, ProgramsThatCannotStartAreReported) {
  const ProcessOutcome missing = RunAndWait({(dir / "no-such-program").string()});
  EXPECT_FALSE(missing.started);
  EXPECT_NE(missing.error.find("no-such-program"), std::string::npos);
  EXPECT_FALSE(RunAndWait({"no-such-program-on-path-xyz"}).started);
  EXPECT_FALSE(RunAndWait({"true"}, (dir / "missing").string()).started);
  std::ofstream(dir / "plain") << "not a program";
  EXPECT_FALSE(RunAndWait({(dir / "plain").string()}).started);
  std::string error;
  EXPECT_FALSE(StartDetached({(dir / "no-such-program").string()}, "", error));
  EXPECT_FALSE(error.empty());
}

TEST_F(ProcessTest, StartDetachedDoesNotWait) {
  std::string error;
  ASSERT_TRUE(StartDetached({"touch", "made"}, dir.string(), error)) << error;
  // Because the call does not wait, the file is polled for at most 200 × 10 ms, that is 2 seconds.
  for (int i = 0; i < 200 && !fs::exists(dir / "made"); ++i) ::usleep(10000);
  EXPECT_TRUE(fs::exists(dir / "made"));
}

// ------------------------------------------------------------- user tools

TEST(ToolMacros, DollarWordsNameTheProjectsFiles) {
  TestWorkspace t;
  t.ws.doc.AsmFileName = "/P/MOTOR.ASM";
  EXPECT_EQ(ExpandToolParameters(t.ws, "-p $PJT -x"), "-p /P/MOTOR.PJT -x");
  EXPECT_EQ(ExpandToolParameters(t.ws, "$ alone"), " alone");
  EXPECT_EQ(ExpandToolParameters(t.ws, "end $"), "end ");
  EXPECT_EQ(ExpandToolParameters(t.ws, "$hex"), "/P/MOTOR.hex") << "the word as typed";
  EXPECT_EQ(ExpandToolParameters(t.ws, "-f$HEX,x"), "-f/P/MOTOR.HEX,x");
  t.ws.doc.AsmFileName = "/home/j.doe/MOTOR.V2.ASM";
  EXPECT_EQ(ExpandToolParameters(t.ws, "$HEX"), "/home/j.doe/MOTOR.V2.HEX");
  // While the source has no name, the project's name is the base.
  t.ws.doc.AsmFileName = kNoNameAsm;
  t.ws.doc.ProjectFileName = "/q/PROJ.PIC";
  EXPECT_EQ(ExpandToolParameters(t.ws, "$HEX"), "/q/PROJ.HEX");
  const std::string longLine(300, 'x');
  // Expanded text is cut to 255 characters; a 300-character line comes back 255 long.
  EXPECT_EQ(ExpandToolParameters(t.ws, longLine).size(), 255u);
}

TEST(ToolMacros, ArgumentsKeepPathsWithBlanksWhole) {
  TestWorkspace t;
  t.ws.doc.AsmFileName = "/home/my dir/M.ASM";
  // Double quotes group words into one argument, and "" gives an empty argument. A path produced
  // by expansion stays one argument even though it contains a blank, and doubled blanks produce no
  // empty arguments.
  EXPECT_EQ(ToolArguments(t.ws, "-p $PJT  \"two words\" $HEX \"\""),
            (std::vector<std::string>{"-p", "/home/my dir/M.PJT", "two words", "/home/my dir/M.HEX",
                                      ""}));
  EXPECT_TRUE(ToolArguments(t.ws, "   ").empty());
  // A lone "$" disappears instead of passing an empty argument.
  EXPECT_EQ(ToolArguments(t.ws, "-p $ -x $"), (std::vector<std::string>{"-p", "-x"}));
  // Inside quotes, the lone `$` still vanishes, but the quotes keep the now empty argument.
  EXPECT_EQ(ToolArguments(t.ws, "\"$\""), (std::vector<std::string>{""}));
}

TEST(ToolRun, TheProgramGetsItsArgumentsAndFolder) {
  TestWorkspace t;
  t.ws.doc.AsmFileName = "/P/MOTOR.ASM";
  std::vector<std::string> argv;
  std::string folder;
  // A fake launcher that captures the command line and working folder and reports success, so
  // nothing runs.
  const ToolLauncher launch = [&](const std::vector<std::string>& a, const std::string& w,
                                  std::string&) {
    argv = a;
    folder = w;
    return true;
  };
  EXPECT_TRUE(RunTool(t.ws, "/usr/bin/mplab", "/P", "$PJT", launch));
  // The program path becomes the first element of the command line, followed by the expanded
  // parameters.
  EXPECT_EQ(argv, (std::vector<std::string>{"/usr/bin/mplab", "/P/MOTOR.PJT"}));
  EXPECT_EQ(folder, "/P");
  EXPECT_TRUE(t.sink.shown.empty());
}

TEST(ToolRun, AToolThatCannotRunShowsMessage13WithItsProgram) {
  TestWorkspace t;
  // No launcher is given here, and the program path does not exist, so one message numbered 13
  // naming the program is expected.
  EXPECT_FALSE(RunTool(t.ws, "/nowhere/brenner", "", "-x"));
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_NE(t.sink.shown[0].text.find("13 : executing"), std::string::npos);
  EXPECT_NE(t.sink.shown[0].text.find("/nowhere/brenner"), std::string::npos);
}

TEST(ToolRun, ADocumentIsHandedToTheDesktop) {
  TestWorkspace t;
  // A plain text file, not a program: it is passed to `xdg-open` alone, and the `$HEX` parameters
  // are not appended.
  const fs::path doc = fs::temp_directory_path() / ("vorlix-doc-" + std::to_string(::getpid()));
  std::ofstream(doc) << "text";
  std::vector<std::string> argv;
  RunTool(t.ws, doc.string(), "", "$HEX",
          [&](const std::vector<std::string>& a, const std::string&, std::string&) {
            argv = a;
            return true;
          });
  fs::remove(doc);
  EXPECT_EQ(argv, (std::vector<std::string>{"xdg-open", doc.string()}));
}

}  // namespace
}  // namespace vx
