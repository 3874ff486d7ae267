// Whole translations assembled by gpasm (every instruction line at its
// counted address): the empty plan and a matrix of project settings on every
// device type, page breaks with filler elements run in gpsim, and the
// clear-RAM block of every shape run in gpsim.
#include <gtest/gtest.h>

#include "support/NeedTool.h"

#include <algorithm>
#include <string>
#include <vector>

#include "codegen/ClearRam.h"
#include "model/DeviceState.h"
#include "codegen/Gen.h"
#include "codegen/Header.h"
#include "codegen/IncludeSymbols.h"
#include "codegen/Translate.h"
#include "support/Fakes.h"
#include "support/Filler.h"
#include "support/GpasmOracle.h"
#include "support/GpsimRunner.h"
#include "support/TextKit.h"

namespace vx {
namespace {

using test::AssembledCleanly;
using test::FillerElement;
using test::GpasmOracle;
using test::GpasmResult;
using test::ReplaceAll;

// Source line (1-based) of the label alone on its line, 0 when absent.
int LineOfLabel(const std::string& text, const std::string& label) {
  int line = 1;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    const std::string l = text.substr(pos,
                                      end == std::string::npos ? std::string::npos : end - pos);
    if (l == label) return line;
    if (end == std::string::npos) break;
    pos = end + 2;
    ++line;
  }
  return 0;
}

class TranslateGpasm : public ::testing::Test {
protected:
  void SetUp() override {
    if (!oracle.available()) VORLIX_SKIP_WITHOUT_TOOL(oracle.unavailableReason());
  }
  GpasmOracle oracle;
};

// ---------------------------------------------------------------- empty plan

class EmptyPlanGpasm : public TranslateGpasm, public ::testing::WithParamInterface<int> {};

TEST_P(EmptyPlanGpasm, AssemblesWithEveryWordAtItsCountedAddress) {
  const int type = GetParam();
  test::TestWorkspace t;
  t.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(type);
  t.ws.doc.Settings.OscillatorType = 2;  // XT: every device has it
  const Translation tr = GenerateSource(t.ws);
  ASSERT_EQ(tr.status, TranslateStatus::Written);
  EXPECT_TRUE(t.sink.shown.empty());
  const GpasmResult r = oracle.assemble(tr.text, tr.instructionLines);
  EXPECT_TRUE(AssembledCleanly(r)) << DeviceName(type);
  EXPECT_GT(r.checkedLines, 10);
  const int mainLine = LineOfLabel(tr.text, "MAIN");
  ASSERT_GT(mainLine, 0);
  EXPECT_EQ(r.addressOfLine(mainLine), tr.mainAddress) << DeviceName(type);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, EmptyPlanGpasm, ::testing::Range(0, kDeviceTypeCount),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return DeviceName(i.param);
                         });

// ---------------------------------------------------------------- settings

struct SettingsCombo {
  bool watchdog, codeProtect, brownOut, powerUp, pullUps;
  int mclr;
  bool icd;
};

// Every switch appears on and off; oscillators are paired with them in turn.
constexpr SettingsCombo kCombos[] = {
    {false, false, false, false, true, 0, false},
    {true, true, true, true, false, 1, true},
    {true, false, false, true, false, 0, true},
    {false, true, true, false, true, 1, false},
};

class SettingsMatrixGpasm : public TranslateGpasm, public ::testing::WithParamInterface<int> {};

TEST_P(SettingsMatrixGpasm, EveryOscillatorAndFuseAssembles) {
  const int type = GetParam();
  std::vector<int> oscillators;
  for (int o = 0; o <= 4; ++o)
    if (!OscillatorSymbol(type, o).empty()) oscillators.push_back(o);
  ASSERT_GE(oscillators.size(), 3u);
  const bool hasIcd = DeviceInfoFor(type)->IcdRomSize != 0;
  const std::size_t runs = std::max(oscillators.size(), std::size(kCombos));
  for (std::size_t i = 0; i < runs; ++i) {
    const SettingsCombo& c = kCombos[i % std::size(kCombos)];
    test::TestWorkspace t;
    ProjectSettings& s = t.ws.doc.Settings;
    s.ProcessorType = static_cast<std::uint8_t>(type);
    s.OscillatorType = static_cast<std::uint8_t>(oscillators[i % oscillators.size()]);
    s.WatchdogOn = c.watchdog;
    s.CodeProtectOn = c.codeProtect;
    s.BrownOutOn = c.brownOut;
    s.PowerUpTimerOn = c.powerUp;
    s.PullUpsOn = c.pullUps;
    s.MclrMode = static_cast<std::uint8_t>(c.mclr);
    s.IcdMode = c.icd && hasIcd;
    s.VersionMajor = static_cast<std::uint8_t>(i + 1);
    s.VersionMinor = 0xAB;
    const Translation tr = GenerateSource(t.ws);
    ASSERT_EQ(tr.status, TranslateStatus::Written) << DeviceName(type) << " run " << i;
    const GpasmResult r = oracle.assemble(tr.text, tr.instructionLines);
    EXPECT_TRUE(AssembledCleanly(r)) << DeviceName(type) << " oscillator "
                                     << OscillatorCaption(s.OscillatorType) << " run " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, SettingsMatrixGpasm, ::testing::Range(0, kDeviceTypeCount),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return DeviceName(i.param);
                         });

// ---------------------------------------------------------------- page breaks

struct PageBreakCase {
  const char* title;
  int type;
  std::vector<int> words;  // filler sizes, each counting its passes
  int minPasses;           // at least one pass per boundary crossed
  const char* asmName;     // PROCESSOR name for gpsim ("" = gpsim lacks the part)
  const char* standIn;     // same memory map under a name gpsim knows ("" = the part itself)
  const char* standInInclude;
};
// Keeps test listings short: the case's title instead of its bytes.
void PrintTo(const PageBreakCase& c, std::ostream* os) { *os << c.title; }

const PageBreakCase kPageBreakCases[] = {
    // 16F873: two pages of 2048 words, one boundary.
    {"TwoPages14Bit", 20, {700, 700, 700, 300, 10}, 2, "16F873", "", ""},
    // 16F876: four pages, three boundaries, one of them inside a long run.
    {"FourPages14Bit", 22, {1200, 1200, 1200, 1200, 700, 50, 20}, 4, "16F876", "", ""},
    // 12C509A: two pages of 512 words on the 12-bit core.
    {"TwoPages12Bit", 31, {200, 200, 200, 100, 20}, 2, "12C509A", "12C509", "P12C509.INC"},
    // 16C56A: two pages of 512 words, 12-bit core with ports A and B (gpsim's
    // 16C56 ignores the page bit on GOTO, so it is assembled only).
    {"TwoPages16C56A", 40, {300, 300, 150, 50}, 2, "", "", ""},
    // 16C57C: four pages of 512 words on the 12-bit core (gpsim lacks the part).
    {"FourPages12Bit", 41, {350, 350, 350, 350, 100, 20}, 4, "", "", ""},
};

class PageBreakGpasm : public TranslateGpasm,
                       public ::testing::WithParamInterface<PageBreakCase> {};

TEST_P(PageBreakGpasm, NoElementSpansTwoPagesAndTheLoopRunsBackToMain) {
  const PageBreakCase& c = GetParam();
  test::TestWorkspace t;
  t.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(c.type);
  std::vector<FillerElement*> fillers;
  for (std::size_t i = 0; i < c.words.size(); ++i)
    fillers.push_back(test::AddFiller(t.ws, c.words[i], "CNT" + std::to_string(i)));
  const Translation tr = GenerateSource(t.ws);
  ASSERT_EQ(tr.status, TranslateStatus::Written);
  EXPECT_GE(tr.passes, c.minPasses);
  int breaks = 0;
  for (FillerElement* f : fillers) {
    EXPECT_EQ(CodePageOf(t.ws.device, f->firstAddress), CodePageOf(t.ws.device, f->lastAddress))
        << f->counter << " from " << f->firstAddress << " to " << f->lastAddress;
    if (f->Mark) {
      ++breaks;
      EXPECT_EQ(f->firstAddress % t.ws.device.PageSize, 0) << f->counter;
    }
  }
  EXPECT_EQ(breaks, c.minPasses - 1);
  EXPECT_EQ(tr.passes, breaks + 1);

  const GpasmResult r = oracle.assemble(tr.text, tr.instructionLines);
  ASSERT_TRUE(AssembledCleanly(r));
  const int mainLine = LineOfLabel(tr.text, "MAIN");
  EXPECT_EQ(r.addressOfLine(mainLine), tr.mainAddress);

  if (std::string(c.asmName).empty()) return;
  if (!test::GpsimRunner::available()) VORLIX_SKIP_WITHOUT_TOOL("gpsim is not installed");
  GpasmResult run = r;
  if (!std::string(c.standIn).empty()) {
    const DeviceInfo* info = DeviceInfoFor(c.type);
    std::string text = ReplaceAll(tr.text, std::string("PROCESSOR ") + c.asmName,
                                  std::string("PROCESSOR ") + c.standIn);
    text = ReplaceAll(text, std::string("INCLUDE ") + info->IncludeName,
                      std::string("INCLUDE ") + c.standInInclude);
    run = oracle.assemble(text, tr.instructionLines);
    ASSERT_TRUE(AssembledCleanly(run));
  }
  // About three rounds of the main loop after the start-up.
  const std::int32_t loopWords = tr.instructionCounter - tr.mainAddress;
  test::GpsimPlan plan;
  test::GpsimStep step;
  step.cycle = static_cast<std::uint64_t>(20000 + 3 * loopWords);
  for (FillerElement* f : fillers) step.readRam.push_back(FindRegisterAddress(t.ws, f->counter));
  plan.steps.push_back(step);
  const test::GpsimResult sim = test::GpsimRunner().run(run.codPath, plan);
  ASSERT_TRUE(sim.ok) << sim.failure;
  int previous = 1000;
  const int first = sim.ram(0, step.readRam.front());
  for (std::size_t i = 0; i < fillers.size(); ++i) {
    const int n = sim.ram(0, step.readRam[i]);
    // Every element ran at least twice: the loop went back to MAIN.
    EXPECT_GE(n, 2) << fillers[i]->counter;
    EXPECT_LE(n, previous) << fillers[i]->counter;
    EXPECT_GE(n, first - 1) << fillers[i]->counter;
    previous = n;
  }
}

INSTANTIATE_TEST_SUITE_P(Fillers, PageBreakGpasm, ::testing::ValuesIn(kPageBreakCases),
                         [](const ::testing::TestParamInfo<PageBreakCase>& i) {
                           return std::string(i.param.title);
                         });

// One word before the boundary, the element still starts on it (a NOP fills
// the word); the code runs across the boundary.
TEST_F(TranslateGpasm, OneWordBeforeTheBoundaryIsFilledAndRunsThrough) {
  test::TestWorkspace t;
  t.ws.doc.Settings.ProcessorType = 20;  // 16F873, two pages
  const Translation empty = GenerateSource(t.ws);
  // After A the select for page 1 (one word) leaves one word before 2048.
  FillerElement* a = test::AddFiller(t.ws, 2046 - empty.mainAddress, "CNTA");
  FillerElement* b = test::AddFiller(t.ws, 100, "CNTB");
  const Translation tr = GenerateSource(t.ws);
  ASSERT_EQ(tr.status, TranslateStatus::Written);
  EXPECT_EQ(a->lastAddress, 2045);
  EXPECT_EQ(b->firstAddress, 2048);
  EXPECT_EQ(tr.text.find("GOTO 2048"), std::string::npos);
  const GpasmResult r = oracle.assemble(tr.text, tr.instructionLines);
  ASSERT_TRUE(AssembledCleanly(r));
  if (!test::GpsimRunner::available()) VORLIX_SKIP_WITHOUT_TOOL("gpsim is not installed");
  test::GpsimPlan plan;
  test::GpsimStep step;
  step.cycle = 20000;
  step.readRam = {FindRegisterAddress(t.ws, "CNTA"), FindRegisterAddress(t.ws, "CNTB")};
  plan.steps.push_back(step);
  const test::GpsimResult sim = test::GpsimRunner().run(r.codPath, plan);
  ASSERT_TRUE(sim.ok) << sim.failure;
  EXPECT_GE(sim.ram(0, step.readRam[1]), 2);
  EXPECT_GE(sim.ram(0, step.readRam[0]), sim.ram(0, step.readRam[1]));
}

// ---------------------------------------------------------------- clear RAM

struct ClearRamCase {
  int type;
  bool icd;
  const char* standIn;  // PROCESSOR gpsim runs the block on
  const char* standInInclude;
};
void PrintTo(const ClearRamCase& c, std::ostream* os) {
  *os << "type " << c.type << (c.icd ? " with debugger" : "");
}

// One case per shape (both debugger variants where they differ); a part
// gpsim lacks is stood in for by one with the same RAM map.
const ClearRamCase kClearRamCases[] = {
    {3, false, "16F84", "P16F84.INC"},     // shape 1
    {0, false, "16C71", "P16C71.INC"},     // shape 1, smaller RAM
    {5, false, "16C712", "P16C712.INC"},   // shape 2
    {10, false, "16C73", "P16C73.INC"},    // shape 3
    {16, false, "16F876", "P16F876.INC"},  // shape 4 (16C76 map)
    {18, false, "16F627", "P16F627.INC"},  // shape 5
    {20, false, "16F873", "P16F873.INC"},  // shape 6
    {20, true, "16F873", "P16F873.INC"},   // shape 6, debugger
    {22, false, "16F876", "P16F876.INC"},  // shape 7
    {22, true, "16F876", "P16F876.INC"},   // shape 7, debugger
    {24, false, "16C712", "P16C712.INC"},  // shape 8 (16C620A map in bank 0)
    {26, false, "16C712", "P16C712.INC"},  // shape 9 (16C622A map)
    {30, false, "12C508", "P12C508.INC"},  // shape 10
    {31, false, "12C509", "P12C509.INC"},  // shape 11
    {38, false, "16C54", "P16C54.INC"},    // shape 12
    {39, false, "16C55", "P16C55.INC"},    // shape 12, from 8
    {41, false, "16F505", "P16F505.INC"},  // shape 13 (16C57 map)
};

class ClearRamGpsim : public TranslateGpasm, public ::testing::WithParamInterface<ClearRamCase> {};

TEST_P(ClearRamGpsim, LeavesEveryGeneralPurposeRegisterZero) {
  const ClearRamCase& c = GetParam();
  if (!test::GpsimRunner::available()) VORLIX_SKIP_WITHOUT_TOOL("gpsim is not installed");
  test::TestWorkspace t;
  t.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(c.type);
  t.ws.doc.Settings.IcdMode = c.icd;
  ResetDevice(t.ws);
  const DeviceInfo& info = *DeviceInfoFor(c.type);

  Gen g(t.ws);
  const std::string& ind = g.AsmIndent;
  g.Line(ind + "PROCESSOR " + c.standIn);
  g.Line(ind + "INCLUDE " + c.standInInclude);
  g.Line(ind + "RADIX DEC");
  g.Line(ind + "__CONFIG _WDT_OFF");
  g.Line("ZERO" + ind + "EQU Z");
  g.Line("CARRY" + ind + " EQU C");
  g.Line(ind + "ORG 0");
  EmitClearRam(g);
  g.Label("DONE");
  g.Instr("GOTO DONE");
  test::WriteFrameEnd(g);
  const GpasmResult r = oracle.assemble(g);
  ASSERT_TRUE(AssembledCleanly(r));

  std::vector<int> cleared;
  for (const RamRange& range : info.Ram)
    for (int a = range.First; a <= range.Last; ++a) cleared.push_back(a);
  std::vector<int> kept;  // the debugger's own addresses
  if (c.icd)
    for (const RamRange& range : info.IcdReserved)
      for (int a = range.First; a <= range.Last; ++a) {
        kept.push_back(a);
        cleared.erase(std::remove(cleared.begin(), cleared.end(), a), cleared.end());
      }

  test::GpsimPlan plan;
  test::GpsimStep fill;  // every register to be cleared starts non-zero
  for (int a : cleared) fill.pokes.push_back({std::to_string(a), 0x5A});
  for (int a : kept) fill.pokes.push_back({std::to_string(a), 0x5A});
  test::GpsimStep after;
  after.cycle = 20000;
  after.readRam = cleared;
  after.readRam.insert(after.readRam.end(), kept.begin(), kept.end());
  after.readRegisters = {"pcl"};
  plan.steps = {fill, after};
  const test::GpsimResult sim = test::GpsimRunner().run(r.codPath, plan);
  ASSERT_TRUE(sim.ok) << sim.failure;
  // Stopped in the closing loop (PCL may already point past its GOTO).
  const int donePcl = r.addressOfLine(LineOfLabel(g.text(), "DONE") + 1) & 0xFF;
  const int pcl = sim.reg(1, "pcl");
  EXPECT_TRUE(pcl == donePcl || pcl == ((donePcl + 1) & 0xFF))
      << "the loop did not end: PCL " << pcl;
  for (int a : cleared) EXPECT_EQ(sim.ram(1, a), 0) << "address 0x" << std::hex << a;
  for (int a : kept) EXPECT_EQ(sim.ram(1, a), 0x5A) << "debugger address 0x" << std::hex << a;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ClearRamGpsim, ::testing::ValuesIn(kClearRamCases),
                         [](const ::testing::TestParamInfo<ClearRamCase>& i) {
                           return DeviceName(i.param.type) + (i.param.icd ? "Icd" : "");
                         });

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// Every word the translation refuses as a variable name really breaks the
// source (on at least one core: a plan moves between devices), the way the
// generated header defines variables; an ordinary name assembles on both.
TEST_F(TranslateGpasm, EveryRefusedAssemblerWordBreaksTheSource) {
  auto source = [](const std::string& name, bool core12) {
    const std::string crlf = "\r\n";
    std::string s = core12 ? "\tLIST P=12C508A" + crlf + "\tINCLUDE \"P12C508A.INC\"" + crlf +
                                 "#DEFINE RETURN RETLW 0" + crlf
                           : "\tLIST P=16F84" + crlf + "\tINCLUDE \"P16F84.INC\"" + crlf;
    s += "ZERO\tEQU Z" + crlf + "CARRY\t EQU C" + crlf;
    s += name + "\t= 12\t; located in Bank 0" + crlf;
    s += "\tORG 0" + crlf + "\tMOVWF " + name + crlf + "\tBSF " + name + ",0" + crlf + "\tEND" +
         crlf;
    return s;
  };
  for (const bool core12 : {false, true})
    EXPECT_TRUE(oracle.assemble(source("MOTOR", core12)).errors.empty()) << core12;
  for (const std::string& word : AssemblerWords())
    EXPECT_TRUE(!oracle.assemble(source(word, false)).errors.empty() ||
                !oracle.assemble(source(word, true)).errors.empty())
        << word;
}

}  // namespace
}  // namespace vx
