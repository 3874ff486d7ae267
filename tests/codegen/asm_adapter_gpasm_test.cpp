// vorlix-asm, the assembler Build runs, with the real gpasm: the files it
// leaves, the lines it adds when nothing was assembled, and a whole Build
// through it. The adapter is found through the compile definition
// VORLIX_ASM_ADAPTER, the environment variable of that name, or beside the
// main program in the build tree (src/workbench next to tests/).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "codegen/Build.h"
#include "model/ProjectFile.h"
#include "support/Fakes.h"
#include "support/GpasmOracle.h"
#include "support/TextKit.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;

// The compile definition takes precedence, then a non-empty environment variable. Otherwise the
// path is found from the running test binary, two folders up. An unreadable /proc link gives an
// empty path, which fails the existence assertion in SetUp.
std::string AdapterPath() {
#ifdef VORLIX_ASM_ADAPTER
  return VORLIX_ASM_ADAPTER;
#else
  if (const char* env = std::getenv("VORLIX_ASM_ADAPTER"); env && *env) return env;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return (self.parent_path().parent_path() / "src" / "workbench" / "vorlix-asm").string();
#endif
}

// The lines end in CRLF, as the program's own generated sources do.
const char* const kGoodSource =
    "\tPROCESSOR 16F84\r\n"
    "\tINCLUDE P16F84.INC\r\n"
    "\tRADIX DEC\r\n"
    "\tORG 0\r\n"
    "MAIN\r\n"
    "\tBSF PORTB,0\r\n"
    "\tNOP\r\n"
    "\tGOTO MAIN\r\n"
    "\tEND\r\n";

// Line 7 names a symbol nobody defined.
const char* const kBrokenSource =
    "\tPROCESSOR 16F84\r\n"
    "\tINCLUDE P16F84.INC\r\n"
    "\tRADIX DEC\r\n"
    "\tORG 0\r\n"
    "MAIN\r\n"
    "\tBSF PORTB,0\r\n"
    "\tMOVWF UNDEFINED\r\n"
    "\tGOTO MAIN\r\n"
    "\tEND\r\n";

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
public:
  // The old value is stored only if the variable was set, so that the destructor can tell
  // "restore" from "unset".
  EnvVar(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvVar() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

private:
  const char* name_;
  std::optional<std::string> old_;
};

// The process id and test name in the root folder keep concurrent runs and tests from sharing
// files.
struct AdapterTest : ::testing::Test {
  AdapterTest() {
    root = fs::temp_directory_path() /
           ("vorlix-asm-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A dotted folder and a blank on the way to the source.
    folder = root / "j.doe" / "my dir";
    fs::create_directories(folder);
    source = folder / "MOTOR.V2.ASM";
    // Pointing XDG_CACHE_HOME under root puts the header link folder (checked in the cache-folder
    // test) inside the temporary tree, so it is removed with it.
    cache = std::make_unique<EnvVar>("XDG_CACHE_HOME", (root / "cache").string());
  }
  ~AdapterTest() override {
    // The environment is restored before removal. Passing an error_code keeps remove_all from
    // throwing in the destructor.
    cache.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // SetUp runs the assertions, because a failed assertion there stops the test before its body.
  void SetUp() override {
    adapter = AdapterPath();
    ASSERT_TRUE(fs::exists(adapter))
        << "vorlix-asm not found at '" << adapter << "'; build the tools/asm-adapter target";
    ASSERT_TRUE(test::ProgramOnPath("gpasm")) << "gpasm is not installed (package gputils)";
  }

  // Binary mode writes the CRLF endings byte for byte.
  void Write(const std::string& text) { std::ofstream(source, std::ios::binary) << text; }

  // Runs the adapter from the root folder, not the source's.
  test::ProcessResult Run(const std::vector<std::string>& args) {
    std::vector<std::string> argv{adapter};
    argv.insert(argv.end(), args.begin(), args.end());
    // The working folder is root, so the output paths must come from the source's full path rather
    // than the current folder.
    return test::RunProcess(argv, root.string(), 30000);
  }

  // MOTOR.V2.ASM becomes MOTOR.V2.ERR beside it: only the last extension is replaced, and the
  // dotted stem is kept.
  fs::path Output(const char* ext) const { return OutputFileFor(source.string(), ext); }

  std::string adapter;
  fs::path root, folder, source;
  std::unique_ptr<EnvVar> cache;
};

TEST_F(AdapterTest, AGoodSourceLeavesTheUpperCaseFilesAndAnEmptyErrorFile) {
  Write(kGoodSource);
  const auto r = Run({"/C-", "/Q+", source.string()});
  ASSERT_TRUE(r.started) << r.failure;
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Output("ERR"), (folder / "MOTOR.V2.ERR").string());
  ASSERT_TRUE(fs::exists(Output("ERR")));
  EXPECT_EQ(fs::file_size(Output("ERR")), 0u) << ReadAll(Output("ERR"));
  EXPECT_TRUE(fs::exists(Output("LST")));
  EXPECT_TRUE(fs::exists(Output("COD")));
  const std::string hex = ReadAll(Output("HEX"));
  ASSERT_FALSE(hex.empty());
  EXPECT_EQ(hex[0], ':');
  // ":00000001FF" is the Intel HEX end-of-file record, so it shows a complete hex file.
  EXPECT_NE(hex.find(":00000001FF"), std::string::npos);
  for (const char* lower : {"MOTOR.V2.err", "MOTOR.V2.lst", "MOTOR.V2.hex", "MOTOR.V2.cod"})
    EXPECT_FALSE(fs::exists(folder / lower)) << lower;
  // The upper-case device header resolves without gpasm's case warning.
  EXPECT_EQ(r.output.find("231"), std::string::npos) << r.output;
  // The listing puts label MAIN at address 0.
  EXPECT_NE(ReadAll(Output("LST")).find("MAIN"), std::string::npos);
}

TEST_F(AdapterTest, TheWholeCommandLineMayComeAsOneText) {
  Write(kGoodSource);
  // The leading blank and the single argument check that the adapter splits a whole command line
  // on its own.
  const auto r = Run({" /C- /Q+ " + source.string()});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::exists(Output("HEX")));
}

TEST_F(AdapterTest, AnErrorNamesTheSourceByItsFullPathAndLine) {
  // Files of an earlier run must not survive a failed one.
  std::ofstream(Output("HEX")) << "stale";
  Write(kBrokenSource);
  const auto r = Run({"/C-", "/Q+", source.string()});
  EXPECT_NE(r.exitCode, 0);
  // The stale HEX written first must be gone, while the listing is still written.
  EXPECT_FALSE(fs::exists(Output("HEX")));
  EXPECT_TRUE(fs::exists(Output("LST")));
  const std::string err = ReadAll(Output("ERR"));
  ASSERT_FALSE(err.empty());
  const std::string first = err.substr(0, err.find('\n'));
  EXPECT_EQ(first.rfind("Error[113]   ", 0), 0u) << first;
  const auto loc = ParseErrorLine(first);
  ASSERT_TRUE(loc.has_value()) << first;
  EXPECT_EQ(loc->file, source.string());
  EXPECT_EQ(loc->line, 7);
}

TEST_F(AdapterTest, AMissingGpasmIsReportedInTheErrorFile) {
  Write(kGoodSource);
  // VORLIX_GPASM names a file that does not exist, so the assembler cannot start. The failure must
  // still land in the ERR file with a parsable location.
  EnvVar gpasm("VORLIX_GPASM", (root / "no-gpasm").string());
  const auto r = Run({"/C-", "/Q+", source.string()});
  EXPECT_NE(r.exitCode, 0);
  const std::string err = ReadAll(Output("ERR"));
  EXPECT_NE(err.find("cannot start"), std::string::npos) << err;
  const auto loc = ParseErrorLine(err.substr(0, err.find('\n')));
  ASSERT_TRUE(loc.has_value()) << err;
  EXPECT_EQ(loc->file, source.string());
  EXPECT_FALSE(fs::exists(Output("HEX")));
}

// The error file is written through a temporary made exclusively under an
// unguessable name: a link planted under the old predictable name is left
// alone, and no temporary stays behind.
TEST_F(AdapterTest, TheErrorFileIsWrittenWithoutFollowingAPlantedLink) {
  Write(kGoodSource);
  EnvVar gpasm("VORLIX_GPASM", (root / "no-gpasm").string());
  const fs::path victim = root / "victim";
  std::ofstream(victim) << "keep";
  // The adapter's process id is not known ahead; links under the names of
  // the next few ids cover the usual case of a quiet machine.
  const pid_t self = ::getpid();
  // These are 64 links named ERR plus ".tmp" and a process id, from the test's own id upward, all
  // pointing at the file that must keep "keep".
  for (pid_t p = self; p < self + 64; ++p)
    fs::create_symlink(victim, fs::path(Output("ERR").string() + ".tmp" + std::to_string(p)));
  const auto r = Run({"/C-", "/Q+", source.string()});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(ReadAll(victim), "keep");
  EXPECT_NE(ReadAll(Output("ERR")).find("cannot start"), std::string::npos);
  EXPECT_FALSE(fs::is_symlink(Output("ERR")));
  int temporaries = 0;
  // Only entries with ".tmp" that are not links are counted, so the planted links themselves do
  // not count as left-behind temporaries.
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().find(".tmp") != std::string::npos &&
        !fs::is_symlink(e.symlink_status()))
      ++temporaries;
  EXPECT_EQ(temporaries, 0);
}

TEST_F(AdapterTest, AnAssemblerThatFailsWithoutAWordDoesNotPassForSuccess) {
  Write(kGoodSource);
  // "false" exits with 1 and prints nothing. The adapter must report both the silent failure and
  // the missing listing.
  EnvVar gpasm("VORLIX_GPASM", "false");
  const auto r = Run({"/C-", "/Q+", source.string()});
  EXPECT_NE(r.exitCode, 0);
  const std::string err = ReadAll(Output("ERR"));
  EXPECT_NE(err.find("exit code 1 and reported no error"), std::string::npos) << err;
  EXPECT_NE(err.find("wrote no listing file"), std::string::npos) << err;
}

TEST_F(AdapterTest, AMissingSourceIsReportedInsteadOfAssemblingNothing) {
  // No Write call is made here, so the source path does not exist when the adapter runs.
  const auto r = Run({"/C-", "/Q+", source.string()});
  EXPECT_NE(r.exitCode, 0);
  const std::string err = ReadAll(Output("ERR"));
  EXPECT_NE(err.find("cannot read the source file"), std::string::npos) << err;
}

TEST_F(AdapterTest, TheHeaderLinksLiveInAPrivateCacheFolder) {
  Write(kGoodSource);
  Run({"/C-", "/Q+", source.string()});
  const fs::path links = root / "cache" / "vorlix" / "gpasm-include";
  struct stat st {};
  ASSERT_EQ(::stat(links.c_str(), &st), 0);
  // The link folder must be exactly 0700, and its parent must have no group or other permission
  // bits.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((root / "cache" / "vorlix").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
  EXPECT_TRUE(fs::is_symlink(links / "P16F84.INC"));
  // fs::exists follows the link, so this checks that the header link resolves to a real file.
  EXPECT_TRUE(fs::exists(links / "P16F84.INC"));
}

// ------------------------------------------------------ Build through it

struct NullIni : IniDocument {
  // Writes are dropped and saving reports success, so Build writes no settings file during the
  // test.
  void writeString(const std::string&, const std::string&, const std::string&) override {}
  bool save() override { return true; }
};

TEST_F(AdapterTest, BuildAssemblesAnEmptyPlanAndOpensNoErrorWindow) {
  test::TestWorkspace t;
  NewDocument(t.ws);
  t.ws.doc.ProjectFileName = (folder / "MOTOR.V2.PIC").string();
  t.ws.doc.AsmFileName = source.string();
  BuildEnv env;
  env.AssemblerPath = adapter;
  env.OpenIni = [](const std::string&) { return std::make_unique<NullIni>(); };
  std::vector<std::string> shown;
  env.ShowErrorFile = [&](const std::string& f) { shown.push_back(f); };
  // No Translate is given here, so the empty plan from NewDocument is translated and then
  // assembled through the adapter.
  const BuildResult r = Build(t.ws, env);
  EXPECT_EQ(r.outcome, BuildOutcome::Finished);
  EXPECT_TRUE(shown.empty()) << ReadAll(Output("ERR"));
  EXPECT_TRUE(fs::exists(Output("HEX")));
  EXPECT_EQ(fs::file_size(Output("ERR")), 0u);
  EXPECT_TRUE(t.sink.shown.empty());
}

TEST_F(AdapterTest, BuildShowsTheErrorFileOfABrokenSource) {
  test::TestWorkspace t;
  NewDocument(t.ws);
  t.ws.doc.AsmFileName = source.string();
  BuildEnv env;
  env.AssemblerPath = adapter;
  env.Translate = [](Workspace& ws) {
    // The broken source is written in place of a translation, and true is returned so that Build
    // goes on to assemble it.
    std::ofstream(ws.doc.AsmFileName, std::ios::binary) << kBrokenSource;
    return true;
  };
  env.OpenIni = [](const std::string&) { return std::make_unique<NullIni>(); };
  std::vector<std::string> shown;
  env.ShowErrorFile = [&](const std::string& f) { shown.push_back(f); };
  const BuildResult r = Build(t.ws, env);
  EXPECT_TRUE(r.errorFileShown);
  EXPECT_EQ(shown, std::vector<std::string>{Output("ERR").string()});
}

TEST_F(AdapterTest, BuildWithAMissingAdapterShowsMessage2) {
  test::TestWorkspace t;
  NewDocument(t.ws);
  t.ws.doc.AsmFileName = source.string();
  BuildEnv env;
  // Pointing AssemblerPath at a missing file must end in AssemblerNotStarted, with exactly one
  // message containing "2 :".
  env.AssemblerPath = (root / "no-adapter").string();
  env.OpenIni = [](const std::string&) { return std::make_unique<NullIni>(); };
  EXPECT_EQ(Build(t.ws, env).outcome, BuildOutcome::AssemblerNotStarted);
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_NE(t.sink.shown[0].text.find("2 :"), std::string::npos);
}

}  // namespace
}  // namespace vx
