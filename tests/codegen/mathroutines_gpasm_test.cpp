// The shared multiply and divide routines on the chip: each routine of the
// operand table runs in gpsim with its temporaries in one bank and spread
// over two, on a 14-bit four-bank part and on a 12-bit two-bank part; the
// products and quotients are read back from RAM, and no call takes longer
// than the cycles the routine's writer counts for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/DeviceState.h"
#include "codegen/Gen.h"
#include "codegen/SystemRoutines.h"
#include "support/Fakes.h"
#include "support/GpasmOracle.h"
#include "support/GpsimRunner.h"

namespace vx {
namespace {

using test::AssembledCleanly;
using test::GpasmOracle;
using test::GpasmResult;
using test::GpsimPlan;
using test::GpsimResult;
using test::GpsimRunner;
using test::GpsimStep;

struct RoutineCase {
  const char* routine;
  int a;
  int b;
  int expected;
};

// The operand table; products keep the low bits of the width, a divisor of
// 0 gives all ones.
const RoutineCase kCases[] = {
    {"SYSMUL8", 255, 7, 249},      {"SYSMUL8", 255, 255, 1},      {"SYSMUL8", 16, 16, 0},
    {"SYSMUL8", 0, 9, 0},          {"SYSMUL8", 13, 11, 143},      {"SYSMUL16", 300, 300, 24464},
    {"SYSMUL16", 65535, 65535, 1}, {"SYSMUL16", 1234, 53, 65402}, {"SYSDIV8", 200, 7, 28},
    {"SYSDIV8", 5, 0, 255},        {"SYSDIV8", 7, 200, 0},        {"SYSDIV8", 255, 1, 255},
    {"SYSDIV16", 10000, 7, 1428},  {"SYSDIV16", 1, 0, 65535},     {"SYSDIV16", 32768, 3, 10922},
    {"SYSDIV16", 65535, 65535, 1}, {"SYSDIV16", 65535, 1, 65535},
};

bool Wide(const RoutineCase& c) { return std::string(c.routine).find("16") != std::string::npos; }

struct Layout {
  const char* name;
  int type;
  const char* processor;  // as gpsim knows it
  const char* include;
  std::vector<int> temps;    // SYS_TMP1 to SYS_TMP7
  std::vector<int> results;  // free RAM for the results, in order
};

std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int a = from; a <= to; ++a) v.push_back(a);
  return v;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<Layout>& Layouts() {
  static const std::vector<Layout> kLayouts = {
      // Temporaries in bank 1, results in bank 0.
      {"PIC16F877_OneBank", 23, "16F877", "P16F877.INC", Range(0xA0, 0xA6), Range(0x20, 0x4F)},
      // Split so that the routines' loops and error exits arrive in
      // another bank than the one written before their labels: SYS_TMP2
      // and SYS_TMP5 away from SYS_TMP3, SYS_TMP4, SYS_TMP6 and SYS_TMP7.
      {"PIC16F877_TwoBanks",
       23,
       "16F877",
       "P16F877.INC",
       {0xA0, 0xA1, 0x110, 0x111, 0xA2, 0x112, 0x113},
       Range(0x20, 0x4F)},
      {"PIC12C509A_OneBank", 31, "12C509", "P12C509.INC", Range(0x30, 0x36),
       Join(Range(0x08, 0x1F), Range(0x37, 0x3F))},
      {"PIC12C509A_TwoBanks",
       31,
       "12C509",
       "P12C509.INC",
       {0x1C, 0x1D, 0x30, 0x31, 0x1E, 0x32, 0x33},
       Join(Range(0x08, 0x1B), Range(0x34, 0x3F))},
  };
  return kLayouts;
}

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

std::string Name(const ::testing::TestParamInfo<Layout>& info) { return info.param.name; }

class MathRoutines : public ::testing::TestWithParam<Layout> {
protected:
  void SetUp() override {
    if (!oracle.available()) GTEST_SKIP() << oracle.unavailableReason();
  }
  GpasmOracle oracle;
};

// Every routine, then a driver that loads each case's operands, calls the
// routine from an unknown bank and copies the result into RAM.
TEST_P(MathRoutines, OperandTableOnTheChip) {
  const Layout& l = GetParam();
  test::TestWorkspace tw;
  Workspace& ws = tw.ws;
  ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(l.type);
  ResetDevice(ws);
  ws.analysis.Resources.SysMul8Used = ws.analysis.Resources.SysMul16Used = true;
  ws.analysis.Resources.SysDiv8Used = ws.analysis.Resources.SysDiv16Used = true;
  Gen g(ws);
  test::WriteFrameStart(g, l.processor, l.include);
  g.Line("ZERO" + g.AsmIndent + "EQU Z");
  g.Line("CARRY" + g.AsmIndent + "EQU C");
  for (int i = 0; i < 7; ++i) {
    const std::string name = "SYS_TMP" + std::to_string(i + 1);
    const int a = l.temps[static_cast<std::size_t>(i)];
    ASSERT_EQ(ws.regs[a].Reserved, 0) << name;
    ws.regs[a].Name = name;
    g.Line(name + g.AsmIndent + "EQU " + std::to_string(a));
  }
  // Written right before each CALL and right after its return, and logged:
  // on the 12-bit core not a register below 0x10, which bank 1 reaches
  // through a mirror whose writes gpsim does not log.
  std::vector<int> results = l.results;
  const auto markAt = std::find_if(results.begin(), results.end(),
                                   [&ws](int a) { return !ws.device.Core12Bit || a >= 0x10; });
  ASSERT_NE(markAt, results.end());
  const int mark = *markAt;
  results.erase(markAt);
  ws.regs[mark].Name = "MARK";
  g.Line("MARK" + g.AsmIndent + "EQU " + std::to_string(mark));
  std::size_t nextResult = 0;
  auto result = [&](const std::string& name) {
    const int a = results.at(nextResult++);
    ws.regs[a].Name = name;
    g.Line(name + g.AsmIndent + "EQU " + std::to_string(a));
    return a;
  };
  auto marker = [&g] {
    g.CurrentBank = 255;
    g.EmitBankSelect("MARK");
    g.Instr("MOVWF MARK");
  };
  std::vector<std::vector<int>> resultAt;
  for (std::size_t k = 0; k < std::size(kCases); ++k) {
    std::vector<int> bytes{result("RES" + std::to_string(k))};
    if (Wide(kCases[k])) bytes.push_back(result("RES" + std::to_string(k) + "_HI"));
    resultAt.push_back(bytes);
  }
  if (ws.device.Core12Bit) g.Instr("CLRF FSR");
  g.Instr("GOTO START");
  EmitMathSubroutines(g);
  EXPECT_TRUE(tw.sink.shown.empty());
  for (const char* r : {"SYSMUL8", "SYSMUL16", "SYSDIV8", "SYSDIV16"})
    EXPECT_EQ(g.RoutineAddresses.count(r), 1u) << r;

  g.Blank();
  g.Label("START");
  auto put = [&g](int value, const std::string& reg) {
    g.Instr("MOVLW " + std::to_string(value));
    g.CurrentBank = 255;  // the routine may have left any bank
    g.EmitBankSelect(reg);
    g.Instr("MOVWF " + reg);
  };
  for (std::size_t k = 0; k < std::size(kCases); ++k) {
    const RoutineCase& c = kCases[k];
    const std::string kk = std::to_string(k);
    if (Wide(c)) {
      put(c.a & 0xFF, "SYS_TMP1");
      put(c.a >> 8, "SYS_TMP2");
      put(c.b & 0xFF, "SYS_TMP3");
      put(c.b >> 8, "SYS_TMP4");
    } else {
      put(c.a, "SYS_TMP1");
      put(c.b, "SYS_TMP2");
    }
    marker();
    g.Instr(std::string("CALL ") + c.routine);
    marker();
    g.CurrentBank = 255;
    const std::vector<std::pair<std::string, std::string>> copies =
        Wide(c) ? std::vector<std::pair<std::string, std::string>>{{"SYS_TMP5", "RES" + kk},
                                                                   {"SYS_TMP6", "RES" + kk + "_HI"}}
                : std::vector<std::pair<std::string, std::string>>{{"SYS_TMP3", "RES" + kk}};
    for (const auto& [from, to] : copies) {
      g.EmitBankSelect(from);
      g.Instr("MOVFW " + from);
      g.EmitBankSelect(to);
      g.Instr("MOVWF " + to);
    }
  }
  g.Label("DONE");
  g.Instr("GOTO DONE");
  test::WriteFrameEnd(g);

  const GpasmResult asmResult = oracle.assemble(g);
  ASSERT_TRUE(AssembledCleanly(asmResult)) << g.text();
  if (!GpsimRunner::available()) GTEST_SKIP() << "gpsim is not installed";
  GpsimPlan plan;
  GpsimStep end;
  end.cycle = 60000;
  for (const auto& bytes : resultAt)
    end.readRam.insert(end.readRam.end(), bytes.begin(), bytes.end());
  plan.steps.push_back(end);
  plan.logWrites = {mark};
  const GpsimResult run = GpsimRunner().run(asmResult.codPath, plan);
  ASSERT_TRUE(run.ok) << run.failure;
  ASSERT_EQ(run.writes.size(), 2 * std::size(kCases));
  for (std::size_t k = 0; k < std::size(kCases); ++k) {
    const RoutineCase& c = kCases[k];
    // From the first marker: itself, the CALL, the routine, the second
    // marker's select (at most two words).
    const auto took = static_cast<std::int64_t>(run.writes[2 * k + 1].cycle -
                                                run.writes[2 * k].cycle);
    EXPECT_LE(took, g.RoutineCycles.at(c.routine) + 3) << c.routine << " " << c.a << ", " << c.b;
  }
  for (std::size_t k = 0; k < std::size(kCases); ++k) {
    const RoutineCase& c = kCases[k];
    int got = run.ram(0, resultAt[k][0]);
    if (Wide(c)) got |= run.ram(0, resultAt[k][1]) << 8;
    EXPECT_EQ(got, c.expected) << c.routine << " " << c.a << ", " << c.b;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, MathRoutines, ::testing::ValuesIn(Layouts()), Name);

// A 12-bit CALL reaches only the first half of a page: a routine written
// behind it is reported, one before it is not.
TEST(MathRoutineReach, TwelveBitRoutineInTheUpperHalfOfAPageIsReported) {
  for (const int start : {0x0F0, 0x100, 0x2F0, 0x310}) {
    test::TestWorkspace tw;
    tw.ws.doc.Settings.ProcessorType = 31;
    ResetDevice(tw.ws);
    Gen g(tw.ws);
    g.InstructionCounter = start;
    EmitSysMul8(g);
    const bool reachable = start % 512 < 256;
    ASSERT_EQ(tw.sink.shown.size(), reachable ? 0u : 1u) << start;
    if (!reachable) {
      EXPECT_NE(tw.sink.shown[0].text.find("21 : the value is invalid ! CALL SYSMUL8"),
                std::string::npos)
          << tw.sink.shown[0].text;
    }
    EXPECT_EQ(g.RoutineAddresses.at("SYSMUL8"), start);
    // The source view's copy shows no message.
    test::TestWorkspace quiet;
    quiet.ws.doc.Settings.ProcessorType = 31;
    ResetDevice(quiet.ws);
    Gen q(quiet.ws);
    q.TemporarySource = true;
    q.InstructionCounter = start;
    EmitSysMul8(q);
    EXPECT_TRUE(quiet.sink.shown.empty());
  }
  // The 14-bit CALL holds a whole page address.
  test::TestWorkspace tw;
  tw.ws.doc.Settings.ProcessorType = 3;
  ResetDevice(tw.ws);
  Gen g(tw.ws);
  g.InstructionCounter = 0x180;
  EmitSysDiv16(g);
  EXPECT_TRUE(tw.sink.shown.empty());
}

}  // namespace
}  // namespace vx
