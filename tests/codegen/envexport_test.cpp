/*
 * Checks the export of an MPLAB-style project file (`.PJT`) and its watch file (`.WAT`) next to
 * the source, both written with CRLF line ends. `TestIni` models a settings file that keeps every
 * line it is not told to change. `EnvExportTest` passes an opener that records each opened path
 * and returns a `TestIni`. Register entries start cleared, and `Var` names single data memory
 * cells. The tests cover a new project file, an existing file being updated, the processor
 * identifier for each device type, the watch list built from variables, file naming and failure
 * handling.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "codegen/Build.h"
#include "devices/Device.h"
#include "codegen/EnvExport.h"
#include "model/ProjectFile.h"
#include "support/TextKit.h"
#include "util/Files.h"
#include "support/Fakes.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::TestWorkspace;

// Lowers ASCII letters only; used to compare section and key names without case.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A settings file as the export sees it: names compare without case, lines
// it does not write stay as they were, new keys go to the end of their
// section, new sections to the end of the file.
class TestIni : public IniDocument {
public:
  // Reads the whole file and drops a trailing CR from each line, so CRLF files compare like LF
  // files.
  explicit TestIni(std::string path) : path_(std::move(path)) {
    std::istringstream in(ReadAll(path_));
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines_.push_back(line);
    }
  }
  void writeString(const std::string& section, const std::string& key,
                   const std::string& value) override {
    // Finds the section header, compared without case. A missing section is appended at the end of
    // the file with this one key.
    std::size_t i = 0;
    for (; i < lines_.size(); ++i)
      if (Lower(lines_[i]) == "[" + Lower(section) + "]") break;
    if (i == lines_.size()) {
      lines_.push_back("[" + section + "]");
      lines_.push_back(key + "=" + value);
      return;
    }
    // Scans the section up to the next header. `last` keeps the last non-empty line, so a new key
    // goes before the blank separator. With "[Fuses]", "WDTEnable=0", "Frequency=1000" and ""
    // before "[Users]", a new key lands after "Frequency=1000".
    std::size_t j = i + 1;
    std::size_t last = i;
    for (; j < lines_.size() && (lines_[j].empty() || lines_[j][0] != '['); ++j) {
      if (!lines_[j].empty()) last = j;
      const std::size_t eq = lines_[j].find('=');
      // An existing key, compared without case, keeps its spelling and gets only its value
      // replaced.
      if (eq != std::string::npos && Lower(lines_[j].substr(0, eq)) == Lower(key)) {
        lines_[j] = lines_[j].substr(0, eq) + "=" + value;
        return;
      }
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(last + 1), key + "=" + value);
  }
  bool save() override {
    // Binary mode with explicit "\r\n" writes CRLF on every platform. The returned stream state
    // makes write errors show as a failed save.
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    for (const std::string& l : lines_) out << l << "\r\n";
    return static_cast<bool>(out);
  }

private:
  std::string path_;
  std::vector<std::string> lines_;
};

struct EnvExportTest : ::testing::Test {
  EnvExportTest() {
    NewDocument(t.ws);
    dir = fs::temp_directory_path() /
          ("vorlix-env-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    t.ws.doc.AsmFileName = (dir / "MOTOR.ASM").string();
    // Records every path the export opens. This shows which companions go through the opener.
    opener = [this](const std::string& path) -> std::unique_ptr<IniDocument> {
      opened.push_back(path);
      return std::make_unique<TestIni>(path);
    };
    // No variables unless a test names some.
    for (TRegisterEntry& e : t.ws.regs) e = TRegisterEntry{};
  }
  ~EnvExportTest() override { fs::remove_all(dir); }

  // Names one data memory cell and sets its bank mask to 1. A non-zero `reserved` marks it as not
  // a variable.
  void Var(int address, const std::string& name, std::uint8_t reserved = 0) {
    TRegisterEntry& e = t.ws.regs[static_cast<std::size_t>(address)];
    e.BankMask = 1;
    e.Name = name;
    e.Reserved = reserved;
  }

  TestWorkspace t;
  fs::path dir;
  IniOpener opener;
  std::vector<std::string> opened;
};

TEST_F(EnvExportTest, ANewProjectFileHasTheFixedLines) {
  // The Windows entries carry the source's folder with a trailing slash in front of the file
  // names.
  const std::string d = dir.string() + "/";
  t.ws.doc.Settings.ClockFrequency = 4000000.0;
  ASSERT_TRUE(ExportMplabProject(t.ws, opener).ok);
  const std::string expected =
      "[PROJECT]\r\n"
      "Target=MOTOR.HEX\r\n"
      "Development_Mode=2\r\n"
      "Processor=0x684a\r\n"
      "ToolSuite=Microchip\r\n"
      "\r\n"
      "[Fuses]\r\n"
      "WDTEnable=1\r\n"
      "StackBreak=1\r\n"
      "Frequency=4000000\r\n"
      "\r\n"
      "[Target Data]\r\n"
      "Filelist=MOTOR.ASM;\r\n"
      "BuildTool=MPASM\r\n"
      "OptionString=/e+;/l+;/x-;/w0;/c-;/m-;\r\n"
      "\r\n"
      "[MOTOR.ASM]\r\n"
      "Type=4\r\n"
      "\r\n"
      "[Windows]\r\n"
      "0=0000 " +
      d +
      "MOTOR.ASM 0 0 500 480 9 0\r\n"
      "1=0020 500 0 850 250 9 0\r\n"
      "2=0002 " +
      d + "MOTOR.WAT 500 250 850 480 9 0\r\n";
  EXPECT_EQ(ReadAll(dir / "MOTOR.PJT"), expected);
}

TEST_F(EnvExportTest, DebuggerModeAndRoundedClockAndWatchdogAlwaysOn) {
  // 3579545.4 Hz must be written as 3579545. `WDTEnable` stays 1 even with the watchdog off, and
  // debugger mode gives `Development_Mode=4`.
  t.ws.doc.Settings.IcdMode = true;
  t.ws.doc.Settings.ClockFrequency = 3579545.4;
  t.ws.doc.Settings.WatchdogOn = false;
  t.ws.doc.Settings.ProcessorType = 23;
  const std::string text = MplabProjectText(t.ws);
  EXPECT_NE(text.find("\r\nDevelopment_Mode=4\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nFrequency=3579545\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nProcessor=0x877f\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nWDTEnable=1\r\n"), std::string::npos);
}

TEST(EnvExportIds, EveryDeviceTypeHasItsEnvironmentIdentifier) {
  static const char* const kIds[50] = {
      "0x6c71", "0x6711", "0x6c84", "0x684a", "0x6f84", "0x6712", "0x6715", "0x6716", "0x6c72",
      "0x672a", "0x6c73", "0x673a", "0x673b", "0x6c74", "0x674a", "0x674b", "0x6c76", "0x6c77",
      "0x6627", "0x6628", "0x873f", "0x874f", "0x876f", "0x877f", "0x620a", "0x621a", "0x622a",
      "0x6623", "0x6624", "0x6625", "0x508a", "0x509a", "0x2518", "0x2519", "0x2671", "0x2672",
      "0x2673", "0x2674", "0x654c", "0x655a", "0x656a", "0x657c", "0x658b", "0x6c61", "0x662B",
      "0x663A", "0x664A", "0x665B", "0x6c66", "0x6c67"};
  // Each device type 0 to 49 must produce its own identifier from the table. Type 50, past the
  // table, gives an empty `Processor` value.
  for (int type = 0; type < 50; ++type) {
    TestWorkspace t;
    t.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(type);
    t.ws.doc.AsmFileName = "/p/X.ASM";
    EXPECT_NE(MplabProjectText(t.ws).find(std::string("\r\nProcessor=") + kIds[type] + "\r\n"),
              std::string::npos)
        << "type " << type;
  }
  TestWorkspace t;
  t.ws.doc.Settings.ProcessorType = 50;
  EXPECT_NE(MplabProjectText(t.ws).find("\r\nProcessor=\r\n"), std::string::npos);
}

// Only `Development_Mode`, `Processor` and `Frequency` are rewritten. `Target`, `WDTEnable=0` and
// the user's own section stay byte for byte.
TEST_F(EnvExportTest, AnExistingProjectFileKeepsEverythingButThreeKeys) {
  std::ofstream(dir / "MOTOR.PJT", std::ios::binary)
      << "[PROJECT]\r\nTarget=OWN.HEX\r\nDevelopment_Mode=2\r\nProcessor=0x6c71\r\n"
         "ToolSuite=Microchip\r\n\r\n[Fuses]\r\nWDTEnable=0\r\nFrequency=1000\r\n"
         "\r\n[Users]\r\nMine=kept\r\n";
  t.ws.doc.Settings.IcdMode = true;
  t.ws.doc.Settings.ClockFrequency = 20e6;
  ASSERT_TRUE(ExportMplabProject(t.ws, opener).ok);
  EXPECT_EQ(ReadAll(dir / "MOTOR.PJT"),
            "[PROJECT]\r\nTarget=OWN.HEX\r\nDevelopment_Mode=4\r\nProcessor=0x684a\r\n"
            "ToolSuite=Microchip\r\n\r\n[Fuses]\r\nWDTEnable=0\r\nFrequency=20000000\r\n"
            "\r\n[Users]\r\nMine=kept\r\n");
}

TEST_F(EnvExportTest, AProjectWithoutVariablesGivesOnlyTheWatchName) {
  ASSERT_TRUE(ExportMplabProject(t.ws, opener).ok);
  EXPECT_EQ(ReadAll(dir / "MOTOR.WAT"), "[Watch_Name]\r\nWatch_Name=MOTOR\r\n");
}

// The reserved `PORTA` and the bare `SYS_` slot are left out. `CNT` followed by `CNT_HI` becomes
// one BIT16 entry, and `CNT_HI` is not listed. `X_FD` is shown in binary. `_FD` is too short to
// count as flags and stays decimal.
TEST_F(EnvExportTest, TheWatchListFollowsDataMemoryWithWordsOnceAndFlagsInBinary) {
  Var(0x05, "PORTA", 1);  // reserved: not a variable
  Var(0x0C, "SYS_");      // an empty system slot
  Var(0x0D, "SYS_TMP1");
  Var(0x0E, "CNT");
  Var(0x0F, "CNT_HI");
  Var(0x10, "X_FD");
  Var(0x11, "_FD");  // too short to count as flags
  ASSERT_TRUE(ExportMplabProject(t.ws, opener).ok);
  EXPECT_EQ(ReadAll(dir / "MOTOR.WAT"),
            "[Watch_Name]\r\nWatch_Name=MOTOR\r\n"
            "[Watch_Offset]\r\n0=LOW\r\n1=LOW\r\n2=LOW\r\n3=LOW\r\n"
            "[Watch_Registers]\r\n0=SYS_TMP1\r\n1=CNT\r\n2=X_FD\r\n3=_FD\r\n"
            "[Watch_Format]\r\n0=DEC\r\n1=DEC\r\n2=BIN\r\n3=DEC\r\n"
            "[Watch_Size]\r\n0=BIT8\r\n1=BIT16\r\n2=BIT8\r\n3=BIT8\r\n"
            "[Watch_Bit]\r\n0=\r\n1=\r\n2=\r\n3=\r\n");
}

TEST_F(EnvExportTest, KeysOfALongerEarlierListStayInTheWatchFile) {
  Var(0x0C, "A");
  Var(0x0D, "B");
  ASSERT_TRUE(ExportMplabProject(t.ws, opener).ok);
  // The second export lists only `A`. Since the writer only overwrites keys, "1=B" from the first
  // list remains.
  t.ws.regs[0x0D] = TRegisterEntry{};
  ASSERT_TRUE(ExportMplabProject(t.ws, opener).ok);
  const std::string wat = ReadAll(dir / "MOTOR.WAT");
  EXPECT_NE(wat.find("[Watch_Registers]\r\n0=A\r\n1=B\r\n"), std::string::npos);
}

// The dot in the folder name must not cut the name: the companions take the source's stem
// "MOTOR.V2". Only the watch file is opened through the opener.
TEST_F(EnvExportTest, CompanionsAreNamedAfterTheSourceFileNotItsFolder) {
  fs::create_directories(dir / "j.doe");
  t.ws.doc.AsmFileName = (dir / "j.doe" / "MOTOR.V2.ASM").string();
  ASSERT_TRUE(ExportMplabProject(t.ws, opener).ok);
  EXPECT_TRUE(fs::exists(dir / "j.doe" / "MOTOR.V2.PJT"));
  EXPECT_TRUE(fs::exists(dir / "j.doe" / "MOTOR.V2.WAT"));
  const std::string pjt = ReadAll(dir / "j.doe" / "MOTOR.V2.PJT");
  EXPECT_NE(pjt.find("\r\nTarget=MOTOR.V2.HEX\r\n"), std::string::npos);
  EXPECT_NE(pjt.find("\r\nFilelist=MOTOR.V2.ASM;\r\n"), std::string::npos);
  EXPECT_NE(pjt.find("\r\n[MOTOR.V2.ASM]\r\n"), std::string::npos);
  EXPECT_EQ(opened, std::vector<std::string>{(dir / "j.doe" / "MOTOR.V2.WAT").string()});
}

TEST_F(EnvExportTest, AProjectFileThatCannotBeWrittenLeavesTheWatchFileAlone) {
  // The folder does not exist, so writing the project file fails. `failedFile` names it, and the
  // opener is never called for the watch file.
  t.ws.doc.AsmFileName = (dir / "missing" / "MOTOR.ASM").string();
  const ExportResult r = ExportMplabProject(t.ws, opener);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failedFile, (dir / "missing" / "MOTOR.PJT").string());
  EXPECT_TRUE(opened.empty());
}

TEST_F(EnvExportTest, WithoutAnOpenerTheProgramsOwnIniClassWritesTheWatchFile) {
  // An empty opener makes the export use the program's own settings class; the test checks only
  // that a section header is written.
  const ExportResult r = ExportMplabProject(t.ws, IniOpener{});
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(fs::exists(dir / "MOTOR.PJT"));
  ASSERT_TRUE(fs::exists(dir / "MOTOR.WAT"));
  std::string text;
  ASSERT_EQ(ReadWholeFile((dir / "MOTOR.WAT").string(), text, 1 << 20), ReadStatus::Ok);
  EXPECT_NE(text.find('['), std::string::npos);
}

}  // namespace
}  // namespace vx
