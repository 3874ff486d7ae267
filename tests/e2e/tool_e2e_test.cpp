// vorlix-translate, and plans that come from project files: the committed
// fixtures are the plans built here, the tool writes what Save source writes
// for them, and loaded from disk they run on the chip as on screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "codegen/Translate.h"
#include "e2e/E2EKit.h"
#include "model/Messages.h"
#include "model/ProjectFile.h"

namespace fs = std::filesystem;

namespace vx::test {
namespace {

const std::string kTool = VORLIX_TRANSLATE_TOOL;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The source without its "; at" line, the time it was written.
std::string WithoutTimeLine(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("; at ", 0) != 0) out += line + "\n";
  return out;
}

// A fresh folder, removed at the end of the test.
class TempFolder {
public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "vorlix-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  bool ok() const { return !path_.empty(); }

private:
  std::string path_;
};

ProcessResult Translate(const std::vector<std::string>& args, const std::string& folder) {
  std::vector<std::string> argv = {kTool};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv, folder, 30000);
}

// A small plan of each element type, wired: an exclusive OR on pins, a
// flip-flop with an inverted output set through a gate over a node, and a
// chain over automatically named nets, on two pages. Returns its schedule.
Schedule BuildMixedPlan(PlanBuilder& plan, const E2EDevice& dev) {
  const std::vector<std::string>& in = dev.inputs;
  const std::string& out = dev.outputs[0];
  plan.Gate(TGatter::kXor, {in[0], in[1], in[2]}, 2, out, false);
  auto* set = plan.Gate(TGatter::kAnd, {in[0], in[1]}, 1, "", false);
  auto* ff = plan.FlipFlop("", in[2], "MEM.3", false, false, true, 1);
  auto* chain1 = plan.Gate(TGatter::kOr, {in[1], in[3]}, 0, "", false, 1);
  auto* chain2 = plan.Gate(TGatter::kAnd, {"", "", in[0]}, 4, "", true);
  plan.Net({&set->Output, &ff->S, &chain2->Inputs[1]});
  plan.Net({&chain1->Output, &chain2->Inputs[0]});
  plan.Net({&chain2->Output});
  plan.Finish();
  Schedule s;
  s.inputs = {in[0], in[1], in[2], in[3]};
  s.observed = {out, "MEM.3", set->Output.Name, chain2->Output.Name};
  Combinations combos;
  for (std::uint32_t v : AllCombinations(4)) combos.push_back(v ^ (v >> 1));
  for (std::uint32_t v : {0x6u, 0x2u, 0x3u, 0x7u, 0x1u, 0x5u, 0x0u}) combos.push_back(v);
  s.steps = OneLatchingBitAtATime(combos, 0x7);
  s.ticksPerStep = 2;
  return s;
}

std::string FixtureName(const E2EDevice& dev) {
  return std::string(VORLIX_TEST_DATA) + "/e2e/mixed-" + dev.name + ".pic";
}

using ProjectFiles = E2ETest;

// The committed fixture holds exactly the plan built here (set
// VORLIX_UPDATE_FIXTURES=1 to write it anew); loaded from disk, it runs on the
// chip as on screen, and the tool writes the source Save source writes.
TEST_P(ProjectFiles, FixtureRunsAsBuiltAndTranslatesLikeSaveSource) {
  const E2EDevice& dev = GetParam();
  const Schedule s = BuildMixedPlan(plan, dev);
  const std::string path = FixtureName(dev);
  const std::string bytes = SerializeProject(ws);
  if (std::getenv("VORLIX_UPDATE_FIXTURES")) WriteFile(path, bytes);
  ASSERT_EQ(ReadFile(path), bytes) << path
                                   << " differs from the plan built in code; set "
                                      "VORLIX_UPDATE_FIXTURES=1 to write it anew";

  PlanWorkspace loaded;
  ASSERT_EQ(ReadProjectFile(loaded.ws, path), OpenResult::Ok);
  ASSERT_TRUE(loaded.sink.shown.empty());

  TempFolder tmp;
  ASSERT_TRUE(tmp.ok());
  const ProcessResult tool = Translate({path, tmp.file("TOOL.ASM")}, tmp.file(""));
  ASSERT_EQ(tool.exitCode, 0) << tool.output;
  EXPECT_EQ(tool.output, "");
  loaded.ws.doc.AsmFileName = tmp.file("SAVED.ASM");
  ASSERT_EQ(TranslateProject(loaded.ws), TranslateStatus::Written);
  const std::string saved = ReadFile(tmp.file("SAVED.ASM"));
  EXPECT_NE(saved.find("; Project File    : " + path), std::string::npos);
  EXPECT_EQ(WithoutTimeLine(ReadFile(tmp.file("TOOL.ASM"))), WithoutTimeLine(saved));

  const DifferentialResult r = harness.Run(loaded.ws, s);
  EXPECT_TRUE(Agrees(r, s));
  ASSERT_TRUE(r.ran);
  for (std::size_t i = 0; i < s.observed.size(); ++i) EXPECT_TRUE(SeenAtBothLevels(r, s, i));
}

INSTANTIATE_TEST_SUITE_P(Devices, ProjectFiles, ::testing::ValuesIn(E2EDevices()), DeviceTestName);

// ------------------------------------------------------------ the tool

class TranslateTool : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.ok());
    ChooseDevice(w.ws, 3);
  }
  // Saves the workspace's plan as a project file in the folder.
  std::string Save(const std::string& name) {
    w.ws.doc.ProjectFileName = tmp.file(name);
    EXPECT_TRUE(WriteProjectFile(w.ws));
    return w.ws.doc.ProjectFileName;
  }
  static std::string Message(int number) { return MessageText(2, number); }

  TempFolder tmp;
  PlanWorkspace w;
  PlanBuilder plan{w.ws};
};

// Failures exit with 1 and say why on stderr, writing nothing.
TEST_F(TranslateTool, FailuresExitWithOneAndTheMessage) {
  plan.Gate(TGatter::kAnd, {"RB.0", "RB.1"}, 0, "RA.0", false);
  plan.Finish();
  const std::string good = Save("GOOD.PIC");
  WriteFile(tmp.file("TEXT.PIC"), "not a project\n");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {"no arguments", {}, "usage: vorlix-translate"},
      {"one argument", {good}, "usage: vorlix-translate"},
      {"three arguments", {good, tmp.file("A.ASM"), tmp.file("B.ASM")}, "usage:"},
      {"no such project", {tmp.file("NONE.PIC"), tmp.file("OUT.ASM")}, Message(7)},
      {"not a project", {tmp.file("TEXT.PIC"), tmp.file("OUT.ASM")}, Message(8)},
      {"no such folder", {good, tmp.file("NO/DIR/OUT.ASM")}, Message(5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProcessResult p = Translate(c.args, tmp.file(""));
    EXPECT_EQ(p.exitCode, 1) << p.output;
    EXPECT_NE(p.output.find(c.says), std::string::npos) << p.output;
  }
  EXPECT_FALSE(fs::exists(tmp.file("OUT.ASM")));
  EXPECT_FALSE(fs::exists(tmp.file("A.ASM")));
}

// A source that is written while the translation reports a problem exits
// with 2, the message naming the element on stderr.
TEST_F(TranslateTool, ReportedProblemsExitWithTwo) {
  plan.Gate(TGatter::kAnd, {"RB.0", "NOBIT"}, 0, "RA.0", false);
  plan.Finish();
  const std::string project = Save("BAD.PIC");
  const ProcessResult p = Translate({project, tmp.file("BAD.ASM")}, tmp.file(""));
  EXPECT_EQ(p.exitCode, 2) << p.output;
  EXPECT_NE(p.output.find("vorlix-translate: Error: "), std::string::npos) << p.output;
  EXPECT_NE(p.output.find(Message(1)), std::string::npos) << p.output;
  EXPECT_TRUE(fs::exists(tmp.file("BAD.ASM")));
}

// A protected project opens with its password only.
TEST_F(TranslateTool, ProtectedProjectNeedsItsPassword) {
  plan.Gate(TGatter::kOr, {"RB.0", "RB.1"}, 0, "RA.0", false);
  plan.Finish();
  w.ws.doc.Settings.ProjectPassword = HashProjectPassword("geheim");
  ASSERT_FALSE(w.ws.doc.Settings.ProjectPassword.empty());
  const std::string project = Save("LOCKED.PIC");

  const ProcessResult none = Translate({project, tmp.file("A.ASM")}, tmp.file(""));
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.output.find(Message(9)), std::string::npos) << none.output;
  const ProcessResult wrong = Translate({"--password", "falsch", project, tmp.file("A.ASM")},
                                        tmp.file(""));
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_FALSE(fs::exists(tmp.file("A.ASM")));

  const ProcessResult right = Translate({"--password", "geheim", project, tmp.file("B.ASM")},
                                        tmp.file(""));
  EXPECT_EQ(right.exitCode, 0) << right.output;
  const std::string source = ReadFile(tmp.file("B.ASM"));
  EXPECT_NE(source.find("; ODER - Gatter -> LG1"), std::string::npos) << source;
}

// A relative output name is taken in the working folder, as the file dialog's
// choice would be, and an existing source is replaced.
TEST_F(TranslateTool, ReplacesTheSourceInTheWorkingFolder) {
  plan.Gate(TGatter::kXor, {"RB.0", "RB.1"}, 0, "RA.0", false);
  plan.Finish();
  const std::string project = Save("PLAN.PIC");
  WriteFile(tmp.file("PLAN.ASM"), "old\n");
  const ProcessResult p = Translate({project, "PLAN.ASM"}, tmp.file(""));
  ASSERT_EQ(p.exitCode, 0) << p.output;
  const std::string source = ReadFile(tmp.file("PLAN.ASM"));
  EXPECT_EQ(source.rfind("; Source created with Vorlix", 0), 0u) << source.substr(0, 200);
  EXPECT_NE(source.find("\tPROCESSOR 16F84\r\n"), std::string::npos);
  EXPECT_NE(source.find("; EXKLUSIVODER - Gatter -> LG1"), std::string::npos);
}

}  // namespace
}  // namespace vx::test
