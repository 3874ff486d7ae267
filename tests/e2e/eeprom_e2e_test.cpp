// Values kept by the EEPROM element survive a reset on the chip: in gpsim the
// program stores its variables at the PRG edge into the data EEPROM, and
// after a reset reads them back (PIC16F84, PIC16F628, and the four-bank
// PIC16F877 with the variables in banks 2 and 3). A memory that was never
// written, was erased, or holds a wrong sum leaves the initial values; a
// cell that never verifies does not stop the program. gpsim keeps the data
// EEPROM over `reset`, and `dump e` shows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "blocks/Blocks.h"
#include "blocks/EEPROM.h"
#include "codegen/Gen.h"
#include "codegen/Translate.h"
#include "devices/Device.h"
#include "model/DeviceState.h"
#include "model/Factory.h"
#include "model/Variables.h"
#include "support/Differential.h"
#include "support/Fakes.h"
#include "support/Filler.h"
#include "support/GpasmOracle.h"
#include "support/GpsimRunner.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Whether `at` was written on page 1 with its page-0 twin inside the
// trap's words (past the first 16): a return to the wrong page lands there.
bool TwinInTrap(const FillerElement& at, const SubroutineFiller& trap, int page) {
  const int twin = at.firstAddress % page;
  return at.firstAddress / page == 1 && twin >= trap.firstAddress + 16 &&
         twin < trap.firstAddress + trap.words;
}

// Byte variables with initial values, as outputs with an initial level give
// them; declared after the stored names (list order).
class InitVars : public TBauteil {
public:
  InitVars(Workspace& ws, std::vector<std::pair<std::string, int>> vars, Strings fill = {})
      : vars_(std::move(vars)), fill_(std::move(fill)) {
    Init(ws, 0, 0);
    Kind = 11;
    Name = "VARS";
  }
  void Draw(Canvas&, int, int) override {}
  void PrepareVariables(const std::string&) override {
    for (const std::string& n : fill_) TBauteil::RegisterBytes(n);
    for (const auto& v : vars_) TBauteil::RegisterBytes(v.first);
  }
  void RegisterBits(const std::string&, std::uint8_t, std::uint8_t) override {
    for (const auto& [name, value] : vars_)
      for (int b = 0; b < 8; ++b)
        if (value & (1 << b)) TBauteil::RegisterBits(name + "." + std::to_string(b), 1, 1);
  }

private:
  std::vector<std::pair<std::string, int>> vars_;
  Strings fill_;
};

// A gpsim script with its questions: RAM bytes and the EEPROM dump.
class ChipScript {
public:
  // An input pin's level from cycle 0, then (cycle, level) changes.
  void Drive(const std::string& port, int bit, std::vector<std::pair<std::uint64_t, int>> changes) {
    const std::string n = std::to_string(stimuli_++);
    head_ << "stimulus asynchronous_stimulus\ninitial_state 0\nstart_cycle 0\n{ ";
    for (std::size_t k = 0; k < changes.size(); ++k)
      head_ << (k ? ", " : "") << changes[k].first << ", " << changes[k].second;
    head_ << " }\nname vx_s" << n << "\nend\nnode vx_n" << n << "\nattach vx_n" << n << " vx_s" << n
          << " " << port << bit << "\n";
  }
  // A set-up line before the run (modules, nodes).
  void Setup(const std::string& line) { head_ << line << "\n"; }
  // A command whose printed " = $xx" values or dump rows are the answer.
  int Ask(const std::string& command) {
    body_ << "echo @@Q" << questions_ << "\n" << command << "\n";
    return questions_++;
  }
  // Each command's output is fenced off from the answers by a marker.
  void RunTo(std::uint64_t cycle) { body_ << "echo @@R\nbreak c " << cycle << "\nrun\n"; }
  void Reset() { body_ << "echo @@R\nreset\n"; }
  void Poke(int address, int value) {
    body_ << "echo @@P\nreg(0x" << std::hex << address << std::dec << ") = " << value << "\n";
  }
  int Ram(int address) {
    body_ << "echo @@Q" << questions_ << "\nreg(0x" << std::hex << address << std::dec << ")\n";
    return questions_++;
  }
  int Eeprom() {
    body_ << "echo @@Q" << questions_ << "\ndump e\n";
    return questions_++;
  }

  // Runs the script on the program; the answers by question number.
  bool Execute(const std::string& codPath, std::string& failure) {
    const fs::path cod = fs::absolute(codPath);
    const std::string script = cod.parent_path().string() + "/EE.STC";
    std::ofstream(script, std::ios::binary | std::ios::trunc)
        << head_.str() << body_.str() << "echo @@Q" << questions_ << "\nquit\nquit\n";
    const ProcessResult p = RunProcess(
        {"gpsim", "-i", "-S", "disable", "-s", cod.filename().string(), "-c", "EE.STC"},
        cod.parent_path().string(), 60000, "quit\nquit\n", 1u << 20);
    output = p.output;
    if (!p.failure.empty()) {
      failure = p.failure;
      return false;
    }
    std::string out = p.output;
    const std::string prompt = "**gpsim> ";
    for (std::size_t at; (at = out.find(prompt)) != std::string::npos;)
      out.erase(at, prompt.size());
    for (int q = 0; q < questions_; ++q) {
      const std::string mark = "@@Q" + std::to_string(q) + "\n";
      const std::size_t from = out.find(mark);
      const std::size_t to = out.find("\n@@", from + mark.size());
      if (from == std::string::npos || to == std::string::npos) {
        failure = "question " + std::to_string(q) + " not answered";
        return false;
      }
      std::istringstream text(out.substr(from + mark.size(), to - from - mark.size()));
      std::vector<int>& bytes = answers[q];
      for (std::string line; std::getline(text, line);) {
        const std::size_t colon = line.find(":  ");
        const std::size_t eq = line.find(" = $");
        const std::size_t eqx = line.find(" = 0x");
        if (eq == std::string::npos && eqx != std::string::npos) {
          bytes.push_back(static_cast<int>(std::strtol(line.c_str() + eqx + 5, nullptr, 16)));
        } else if (eq != std::string::npos) {
          bytes.push_back(static_cast<int>(std::strtol(line.c_str() + eq + 4, nullptr, 16)));
        } else if (colon == 4) {
          std::istringstream hex(line.substr(colon + 3, 16 * 3));
          for (std::string b; hex >> b && bytes.size() < 4096;)
            bytes.push_back(static_cast<int>(std::strtol(b.c_str(), nullptr, 16)));
        }
      }
    }
    return true;
  }

  std::map<int, std::vector<int>> answers;
  std::string output;

private:
  std::ostringstream head_;
  std::ostringstream body_;
  int stimuli_ = 0;
  int questions_ = 0;
};

struct ChipDevice {
  int type;
  const char* name;
  int fill;  // bytes declared before the stored names
};

std::ostream& operator<<(std::ostream& os, const ChipDevice& d) { return os << d.name; }

class EEPROMChip : public ::testing::Test {
public:
  void SetUp() override {
    if (!oracle.available()) GTEST_SKIP() << oracle.unavailableReason();
    if (!GpsimRunner::available()) GTEST_SKIP() << "gpsim is not installed";
    RegisterBlockTypes(t.ws.factory);
  }

  // The plan: an element storing the names at the rising edge of RB.0, the
  // variables with their initial values, and a counter of main-loop passes.
  // With `mainWords`, a main loop that long ahead of the element; subFill
  // puts words into the subroutine section (see SplitAcrossPages).
  TEE* Build(const ChipDevice& d, const Strings& names, bool checksum, bool verify,
             const std::vector<std::pair<std::string, int>>& initial, int mainWords = 0) {
    ChooseDevice(t.ws, d.type);
    Strings fill;
    for (int i = 0; i < d.fill; ++i) fill.push_back("F" + std::to_string(i));
    // The filler takes its registers first: it comes first in the list.
    t.ws.doc.Bauteile.append(std::make_unique<InitVars>(t.ws, initial, fill));
    auto sub = std::make_unique<SubroutineFiller>(t.ws, 0);
    subFill = sub.get();
    t.ws.doc.Bauteile.append(std::move(sub));
    if (mainWords) mainFill = AddFiller(t.ws, mainWords);
    auto* ee = static_cast<TEE*>(CreateBauteil(t.ws, TEE::kKind, 100, 100));
    ee->VarNames = names;
    ee->Checksum = checksum ? 1 : 0;
    ee->Verify = verify ? 1 : 0;
    ee->PRG.Name = "RB.0";
    AddFiller(t.ws, 1, "PASSES");
    RecalculateProject(t.ws, false);
    return ee;
  }

  // Translated and assembled; `patch` may change the source first.
  GpasmResult Assemble(const std::function<std::string(std::string)>& patch = {}) {
    const Translation tr = GenerateSource(t.ws);
    EXPECT_EQ(tr.status, TranslateStatus::Written);
    EXPECT_TRUE(t.sink.shown.empty()) << t.sink.shown.front().text;
    if (patch) return oracle.assemble(patch(tr.text));
    GpasmResult r = oracle.assemble(tr.text, tr.instructionLines);
    EXPECT_TRUE(AssembledCleanly(r)) << tr.text;
    return r;
  }

  // The fewest subroutine words that leave the shared routines at the end
  // of one code page and put the element's own on the next; 0 if none does.
  int SplitAcrossPages(TEE* ee, int from, int to) {
    const int page = t.ws.device.PageSize;
    for (int n = from; n < to; ++n) {
      subFill->words = n;
      GenerateSource(t.ws);
      if (ee->SharedWriteAddress >= 0 && ee->WriteAddress / page != ee->SharedWriteAddress / page &&
          ee->SharedWriteAddress % page >= page - 300)
        return n;
    }
    return 0;
  }

  int At(const std::string& name) {
    const int a = FindRegisterAddress(t.ws, name);
    EXPECT_GE(a, 0) << name;
    return a;
  }

  TestWorkspace t;
  GpasmOracle oracle;
  SubroutineFiller* subFill = nullptr;
  FillerElement* mainFill = nullptr;  // the long main loop ahead of the element
};

// The data EEPROM block with the given first bytes, the rest as `rest`.
std::string WithEeprom(std::string source, const std::vector<int>& first, int rest) {
  const std::size_t org = source.find("ORG H'2100'");
  EXPECT_NE(org, std::string::npos);
  const std::size_t end = source.find("\tEND", org);
  std::string block = "ORG H'2100'\r\n\tDE ";
  for (int i = 0; i < 64; ++i) {
    if (i) block += ",";
    block += std::to_string(i < static_cast<int>(first.size()) ? first[i] : rest);
  }
  return source.substr(0, org) + block + "\r\n" + source.substr(end);
}

constexpr int kA = 0x05;  // initial values
constexpr int kB = 0x80;
constexpr std::uint64_t kStarted = 20000;

class EEPROMStoreRestore : public EEPROMChip, public ::testing::WithParamInterface<ChipDevice> {};

// Values poked at run time are stored at the PRG edge (sum first, then the
// names in storage order) and read back after a reset; the programmed image
// holds zeros, so before the first store the initial values stay.
void ExpectStoredAndRestored(EEPROMChip& chip, const ChipDevice& d, const GpasmResult& r) {
  ASSERT_TRUE(r.ok) << r.describe();
  const int a = chip.At("VA"), b = chip.At("VB"), c = chip.At("VC");
  if (d.fill > 0) {
    // The names straddle banks 2 and 3: two blocks with IRP set.
    EXPECT_GE(a, 0x100);
    EXPECT_GE(c, 0x180);
  }

  ChipScript s;
  s.Drive("portb", 0, {{kStarted + 1000, 1}, {kStarted + 150000, 0}});
  s.RunTo(kStarted);
  const int fresh = s.Eeprom();
  const int a0 = s.Ram(a), b0 = s.Ram(b);
  s.Poke(a, 0x12);
  s.Poke(b, 0x34);
  s.Poke(c, 0x56);
  s.RunTo(kStarted + 200000);
  const int stored = s.Eeprom();
  s.Poke(a, 0);
  s.Poke(b, 0);
  s.Poke(c, 0);
  s.Reset();
  s.RunTo(kStarted + 200000 + kStarted);
  const int a1 = s.Ram(a), b1 = s.Ram(b), c1 = s.Ram(c);
  std::string failure;
  ASSERT_TRUE(s.Execute(r.codPath, failure)) << failure << "\n" << s.output;

  // The programmed image holds zeros: the sum fails, the initial values stay.
  ASSERT_GE(s.answers[fresh].size(), 4u) << s.output;
  EXPECT_EQ(s.answers[fresh][0], 0);
  EXPECT_EQ(s.answers[a0], std::vector<int>{kA});
  EXPECT_EQ(s.answers[b0], std::vector<int>{kB});
  // Sum first, then the names in storage order.
  ASSERT_GE(s.answers[stored].size(), 4u) << s.output;
  const int sum = (EEChecksumSeed(3) + 0x12 + 0x34 + 0x56) & 0xFF;
  EXPECT_EQ(std::vector<int>(s.answers[stored].begin(), s.answers[stored].begin() + 4),
            (std::vector<int>{sum, 0x12, 0x34, 0x56}))
      << s.output;
  EXPECT_EQ(s.answers[a1], std::vector<int>{0x12});
  EXPECT_EQ(s.answers[b1], std::vector<int>{0x34});
  EXPECT_EQ(s.answers[c1], std::vector<int>{0x56});
}

TEST_P(EEPROMStoreRestore, StoredAtTheEdgeAndReadBackAfterReset) {
  const ChipDevice d = GetParam();
  Build(d, {"VA", "VB", "VC"}, true, true, {{"VA", kA}, {"VB", kB}});
  ExpectStoredAndRestored(*this, d, Assemble());
}

// The shared routines at the end of page 0, the element's on page 1, its
// main-loop code on page 2: every CALL and jump selects its page.
TEST_F(EEPROMChip, RoutinesOnSeveralCodePagesStillStoreAndRestore) {
  const ChipDevice d{23, "PIC16F877", 257};
  TEE* ee = Build(d, {"VA", "VB", "VC"}, true, true, {{"VA", kA}, {"VB", kB}}, 1900);
  ASSERT_GT(SplitAcrossPages(ee, 1700, 2100), 0);
  const GpasmResult r = Assemble();
  const int page = t.ws.device.PageSize;
  EXPECT_EQ(ee->SharedWriteAddress / page, 0);
  EXPECT_EQ(ee->WriteAddress / page, 1);
  EXPECT_EQ(ee->ReadAddress / page, 1);
  EXPECT_EQ((mainFill->lastAddress + 1) / page, 2);
  ExpectStoredAndRestored(*this, d, r);
}

INSTANTIATE_TEST_SUITE_P(Devices, EEPROMStoreRestore,
                         ::testing::Values(ChipDevice{3, "PIC16F84", 0},
                                           ChipDevice{19, "PIC16F628", 0},
                                           ChipDevice{23, "PIC16F877", 257}),
                         [](const auto& info) { return std::string(info.param.name); });

// After the element's CALL the main loop's page is selected again: with the
// routines on page 0 and the main loop on page 1, a GOTO that kept the
// routine's page would land in the trap at the start of page 0 and stop the
// loop, which counts its passes behind the element.
TEST_F(EEPROMChip, MainLoopGoesOnOnItsOwnPageAfterTheCall) {
  TEE* ee = Build({23, "PIC16F877", 0}, {"VA", "VB"}, true, false, {{"VA", kA}, {"VB", kB}});
  auto* passes = static_cast<FillerElement*>(t.ws.doc.Bauteile.at(t.ws.doc.Bauteile.size() - 1));
  ASSERT_EQ(passes->counter, "PASSES");
  subFill->trap = true;
  const int page = t.ws.device.PageSize;
  // Page 0's twin of the address behind the element inside the trap.
  auto twinInTrap = [&] { return TwinInTrap(*passes, *subFill, page); };
  for (int n = 1500; n < page && !twinInTrap(); n += 4) {
    subFill->words = n;
    GenerateSource(t.ws);
  }
  ASSERT_TRUE(twinInTrap()) << "no layout with the main loop on page 1";
  EXPECT_EQ(ee->WriteAddress / page, 0);
  const GpasmResult r = Assemble();
  ASSERT_TRUE(r.ok) << r.describe();

  const int counter = At("PASSES");
  ChipScript s;
  s.Drive("portb", 0, {{kStarted + 1000, 1}});  // one rising edge; PRG stays high
  s.RunTo(kStarted);
  const int before = s.Ram(counter);
  s.RunTo(kStarted + 200000);
  const int stored = s.Eeprom();
  const int p1 = s.Ram(counter);
  s.RunTo(kStarted + 200100);
  const int p2 = s.Ram(counter);
  std::string failure;
  ASSERT_TRUE(s.Execute(r.codPath, failure)) << failure << "\n" << s.output;
  ASSERT_GE(s.answers[stored].size(), 3u) << s.output;
  const int sum = (EEChecksumSeed(2) + kA + kB) & 0xFF;
  EXPECT_EQ(std::vector<int>(s.answers[stored].begin(), s.answers[stored].begin() + 3),
            (std::vector<int>{sum, kA, kB}))
      << "the write did not happen";
  EXPECT_NE(s.answers[before], s.answers[p1]);
  EXPECT_NE(s.answers[p1], s.answers[p2]) << "the main loop stopped after the write";
}

TEST_F(EEPROMChip, OnlyAMemoryWithTheRightSumReplacesTheInitialValues) {
  Build({3, "PIC16F84", 0}, {"VA", "VB"}, true, false, {{"VA", kA}, {"VB", kB}});
  const int sum = (EEChecksumSeed(2) + 0x12 + 0x34) & 0xFF;
  struct Image {
    const char* what;
    std::vector<int> first;
    int rest;
    int a, b;
  };
  for (const Image& img : {Image{"cleared", {}, 0, kA, kB}, Image{"erased", {}, 0xFF, kA, kB},
                           Image{"wrong sum", {sum ^ 1, 0x12, 0x34}, 0, kA, kB},
                           Image{"right sum", {sum, 0x12, 0x34}, 0, 0x12, 0x34}}) {
    const GpasmResult r = Assemble(
        [&](std::string src) { return WithEeprom(src, img.first, img.rest); });
    ASSERT_TRUE(AssembledCleanly(r)) << img.what;
    ChipScript s;
    s.RunTo(kStarted);
    const int a = s.Ram(At("VA")), b = s.Ram(At("VB"));
    std::string failure;
    ASSERT_TRUE(s.Execute(r.codPath, failure)) << failure;
    EXPECT_EQ(s.answers[a], std::vector<int>{img.a}) << img.what;
    EXPECT_EQ(s.answers[b], std::vector<int>{img.b}) << img.what;
  }
}

TEST_F(EEPROMChip, ACellThatNeverVerifiesIsGivenUpAndTheProgramGoesOn) {
  // TMR0 changes every cycle: its byte never reads back equal.
  Build({3, "PIC16F84", 0}, {"TMR0", "VA"}, false, true, {{"VA", kA}});
  const GpasmResult r = Assemble();
  ASSERT_TRUE(r.ok) << r.describe();
  ChipScript s;
  s.Drive("portb", 0, {{kStarted + 1000, 1}});
  s.RunTo(kStarted);
  s.Poke(At("VA"), 0x42);  // without a sum the cleared memory was read in
  s.RunTo(kStarted + 300000);
  const int p1 = s.Ram(At("PASSES"));
  const int stored = s.Eeprom();
  s.RunTo(kStarted + 310000);
  const int p2 = s.Ram(At("PASSES"));
  std::string failure;
  ASSERT_TRUE(s.Execute(r.codPath, failure)) << failure;
  EXPECT_NE(s.answers[p1], s.answers[p2]) << "the main loop stopped";  // passes mod 256
  ASSERT_GE(s.answers[stored].size(), 2u);
  EXPECT_EQ(s.answers[stored][1], 0x42) << "the byte after the failing one was not written";
}

// ------------------------------------------------------------ external kind

class EEPROMBus : public EEPROMChip {
protected:
  // SDA on bit 0 of `port`, SCL on bit 1, each with a pull-up; the serial
  // EEPROM when `device` is set.
  void Wire(ChipScript& s, bool device, const std::string& port = "porta") {
    s.Setup("module library libgpsim_modules");
    if (device) s.Setup("module load I2C-EEPROM2k ee1");
    s.Setup("module load pullup R1");
    s.Setup("module load pullup R2");
    s.Setup("node sda");
    s.Setup("node scl");
    s.Setup("attach sda " + port + "0" + (device ? " ee1.SDA" : "") + " R1.pin");
    s.Setup("attach scl " + port + "1" + (device ? " ee1.SCL" : "") + " R2.pin");
  }
  TEE* BuildBus(const Strings& names, bool checksum, bool verify, int busAddress = 0,
                const ChipDevice& d = {3, "PIC16F84", 0}, int mainWords = 0) {
    TEE* ee = Build(d, names, checksum, verify, {{"VA", kA}, {"VB", kB}}, mainWords);
    ee->External = 1;
    ee->ExtSize = 256;
    ee->BusAddress = static_cast<std::uint8_t>(busAddress);
    ee->SdaName = "RA.0";
    ee->SclName = "RA.1";
    RecalculateProject(t.ws, false);
    return ee;
  }

  // VA and VB poked at run time are stored on the serial EEPROM at the PRG
  // edge (`prg`, bit `prgBit`) and read back after a reset; before, the
  // fresh device fails the sum and the initial values stay.
  void ExpectStoredOnTheBus(const GpasmResult& r, const std::string& port, const std::string& prg,
                            int prgBit) {
    ASSERT_TRUE(r.ok) << r.describe();
    const int a = At("VA"), b = At("VB");
    ChipScript s;
    Wire(s, true, port);
    s.Drive(prg, prgBit, {{kStarted + 1000, 1}, {kStarted + 400000, 0}});
    s.RunTo(kStarted);
    const int a0 = s.Ram(a), b0 = s.Ram(b);
    s.Poke(a, 0x12);
    s.Poke(b, 0x34);
    s.RunTo(kStarted + 500000);
    const int stored = s.Ask("ee1.eeData");
    s.Poke(a, 0);
    s.Poke(b, 0);
    s.Reset();
    s.RunTo(kStarted + 500000 + 200000);
    const int a1 = s.Ram(a), b1 = s.Ram(b);
    std::string failure;
    ASSERT_TRUE(s.Execute(r.codPath, failure)) << failure << "\n" << s.output;
    // A fresh device fails the sum: the initial values stay.
    EXPECT_EQ(s.answers[a0], std::vector<int>{kA}) << s.output;
    EXPECT_EQ(s.answers[b0], std::vector<int>{kB});
    ASSERT_GE(s.answers[stored].size(), 3u) << s.output;
    const int sum = (EEChecksumSeed(2) + 0x12 + 0x34) & 0xFF;
    EXPECT_EQ(std::vector<int>(s.answers[stored].begin(), s.answers[stored].begin() + 3),
              (std::vector<int>{sum, 0x12, 0x34}))
        << s.output;
    EXPECT_EQ(s.answers[a1], std::vector<int>{0x12}) << s.output;
    EXPECT_EQ(s.answers[b1], std::vector<int>{0x34});
  }
};

TEST_F(EEPROMBus, StoredOnTheSerialEepromAndReadBackAfterReset) {
  BuildBus({"VA", "VB"}, true, true);
  ExpectStoredOnTheBus(Assemble(), "porta", "portb", 0);
}

// The bus routines at the end of page 0, the element's on page 1, its
// main-loop code on page 2.
TEST_F(EEPROMBus, OnSeveralCodePages) {
  TEE* ee = BuildBus({"VA", "VB"}, true, true, 0, {23, "PIC16F877", 0}, 1900);
  ASSERT_GT(SplitAcrossPages(ee, 1700, 2100), 0);
  const GpasmResult r = Assemble();
  const int page = t.ws.device.PageSize;
  EXPECT_EQ(ee->SharedWriteAddress / page, 0);
  EXPECT_EQ(ee->WriteAddress / page, 1);
  EXPECT_EQ((mainFill->lastAddress + 1) / page, 2);
  ExpectStoredOnTheBus(r, "porta", "portb", 0);
}

TEST_F(EEPROMBus, AnAbsentDeviceDoesNotStopTheProgram) {
  BuildBus({"VA", "VB"}, true, true);
  const GpasmResult r = Assemble();
  ASSERT_TRUE(r.ok) << r.describe();
  ChipScript s;
  Wire(s, false);
  s.Drive("portb", 0, {{kStarted + 300000, 1}});
  s.RunTo(kStarted + 290000);
  const int a0 = s.Ram(At("VA"));
  const int p0 = s.Ram(At("PASSES"));
  s.RunTo(kStarted + 700000);
  const int p1 = s.Ram(At("PASSES"));
  s.RunTo(kStarted + 710000);
  const int p2 = s.Ram(At("PASSES"));
  std::string failure;
  ASSERT_TRUE(s.Execute(r.codPath, failure)) << failure;
  EXPECT_EQ(s.answers[a0], std::vector<int>{kA});
  EXPECT_NE(s.answers[p0], s.answers[p1]) << "start-up did not end";
  EXPECT_NE(s.answers[p1], s.answers[p2]) << "the write did not end";
}

// The 12-bit core: TRIS with the directions kept in RAM, a stack of two,
// and the variables on both banks (PIC12C509A, run as gpsim's 12C509).
class EEPROMBus12 : public EEPROMBus {
protected:
  TEE* Build12() {
    TEE* ee = Build({31, "PIC12C509A", 24}, {"VA", "VB"}, true, true, {{"VA", kA}, {"VB", kB}});
    ee->External = 1;
    ee->ExtSize = 256;
    ee->SdaName = "GP.0";
    ee->SclName = "GP.1";
    ee->PRG.Name = "GP.3";
    RecalculateProject(t.ws, false);
    return ee;
  }

  void ExpectStoredAndRestored() {
    const GpasmResult own = Assemble();
    ASSERT_TRUE(own.ok) << own.describe();
    const GpasmResult r = Assemble([](std::string src) {
      for (auto [from, to] :
           {std::pair<std::string, std::string>{"PROCESSOR 12C509A", "PROCESSOR 12C509"},
            {"INCLUDE P12C509A.INC", "INCLUDE P12C509.INC"}}) {
        const std::size_t at = src.find(from);
        if (at != std::string::npos) src.replace(at, from.size(), to);
      }
      return src;
    });
    ASSERT_TRUE(AssembledCleanly(r));
    EXPECT_GE(At("VB"), 0x20);  // the second one on bank 1
    ExpectStoredOnTheBus(r, "gpio", "gpio", 3);
  }
};

TEST_F(EEPROMBus12, OnThe12BitCoreWithTheDirectionsInRam) {
  Build12();
  ExpectStoredAndRestored();
}

// The bus routines at the end of the first half of page 0 (as far as a CALL
// reaches), the element's on page 1: each CALL selects the page and returns
// to its own.
TEST_F(EEPROMBus12, OnTwoCodePagesOfThe12BitCore) {
  TEE* ee = Build12();
  ASSERT_GT(SplitAcrossPages(ee, 1, 500), 0);
  ExpectStoredAndRestored();
  EXPECT_GE(ee->SharedReadAddress, 200);
  EXPECT_LT(ee->SharedReadAddress, 256);
  EXPECT_EQ(ee->WriteAddress / 512, 1);
}

// The 12-bit core's page bits after the element's CALL: the routines in the
// first half of page 0 with the trap behind them, the element's main-loop
// code on page 1 behind a long main loop, over the trap's twin.
TEST_F(EEPROMBus12, MainLoopGoesOnOnItsOwnPageAfterTheCall) {
  TEE* ee = Build12();
  auto* passes = static_cast<FillerElement*>(t.ws.doc.Bauteile.at(t.ws.doc.Bauteile.size() - 1));
  ASSERT_EQ(passes->counter, "PASSES");
  // A long main loop ahead of the element, the trap's words behind its
  // routines.
  auto fill = std::make_unique<FillerElement>(t.ws, 0);
  FillerElement* ahead = fill.get();
  t.ws.doc.Bauteile.append(std::move(fill));
  t.ws.doc.Bauteile.moveTo(ahead, t.ws.doc.Bauteile.size() - 3);
  ASSERT_EQ(t.ws.doc.Bauteile.at(t.ws.doc.Bauteile.size() - 2), ee);
  auto trapOwner = std::make_unique<SubroutineFiller>(t.ws, 200);
  SubroutineFiller* trap = trapOwner.get();
  trap->trap = true;
  t.ws.doc.Bauteile.append(std::move(trapOwner));
  const int page = t.ws.device.PageSize;
  auto twinInTrap = [&] { return TwinInTrap(*passes, *trap, page); };
  for (int n = 0; n < page && !twinInTrap(); n += 2) {
    ahead->words = n;
    GenerateSource(t.ws);
  }
  ASSERT_TRUE(twinInTrap()) << "no layout with the element on page 1";
  EXPECT_LT(ee->WriteAddress, 256);
  const GpasmResult own = Assemble();
  ASSERT_TRUE(own.ok) << own.describe();
  const GpasmResult r = Assemble([](std::string src) {
    for (auto [from, to] :
         {std::pair<std::string, std::string>{"PROCESSOR 12C509A", "PROCESSOR 12C509"},
          {"INCLUDE P12C509A.INC", "INCLUDE P12C509.INC"}}) {
      const std::size_t at = src.find(from);
      if (at != std::string::npos) src.replace(at, from.size(), to);
    }
    return src;
  });
  ASSERT_TRUE(AssembledCleanly(r));

  const int counter = At("PASSES");
  ChipScript s;
  Wire(s, true, "gpio");
  s.Drive("gpio", 3, {{kStarted + 1000, 1}});  // one rising edge; PRG stays high
  s.RunTo(kStarted);
  const int before = s.Ram(counter);
  s.RunTo(kStarted + 500000);
  const int stored = s.Ask("ee1.eeData");
  const int p1 = s.Ram(counter);
  s.RunTo(kStarted + 502000);
  const int p2 = s.Ram(counter);
  std::string failure;
  ASSERT_TRUE(s.Execute(r.codPath, failure)) << failure << "\n" << s.output;
  ASSERT_GE(s.answers[stored].size(), 3u) << s.output;
  const int sum = (EEChecksumSeed(2) + kA + kB) & 0xFF;
  EXPECT_EQ(std::vector<int>(s.answers[stored].begin(), s.answers[stored].begin() + 3),
            (std::vector<int>{sum, kA, kB}))
      << "the write did not happen";
  EXPECT_NE(s.answers[before], s.answers[p1]);
  EXPECT_NE(s.answers[p1], s.answers[p2]) << "the main loop stopped after the write";
}

}  // namespace
}  // namespace vx::test
