// The comparator in real programs: plans of comparators in every mode, width
// and operand kind assemble at the counted addresses, and in gpsim their
// output bits follow swept input values exactly as the on-screen simulation
// shows them (PIC16F84, the 12-bit PIC12C509A and the four-bank PIC16F877).
// One gpsim script per plan pokes each value into RAM and reads the result
// bytes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks/BlockKit.h"
#include "blocks/Comparator.h"
#include "codegen/Translate.h"
#include "devices/Device.h"
#include "model/DeviceState.h"
#include "model/Simulation.h"
#include "model/Variables.h"
#include "support/Differential.h"
#include "support/GpasmOracle.h"
#include "support/GpsimRunner.h"
#include "support/TextKit.h"
#include "support/Vars.h"

namespace vx {
namespace {

using test::AssembledCleanly;
using test::BlockWorkspace;
using test::GpasmOracle;
using test::GpasmResult;
using test::GpsimPlan;
using test::GpsimResult;
using test::GpsimRunner;
using test::GpsimStep;
using test::Place;
using test::ReplaceAll;
using test::Vars;
using Strings = std::vector<std::string>;

struct Device {
  int type;
  const char* standIn;  // PROCESSOR gpsim runs, "" = the part itself
  const char* include;
  int fill;  // filler bytes declared before the inputs
};
const Device k16F84{3, "", "", 0};
const Device k12C509A{31, "12C509", "P12C509.INC", 22};  // banks 0 and 1
const Device k16F877{23, "", "", 170};                   // banks 1 and 2

// A row: six comparators, one per mode, over the same inputs; their outputs
// are the bits 0 to 5 of one result byte (the "=" one inverted).
struct Row {
  const char* a;
  const char* b;
};

struct SweepPlan {
  int resolution;
  Strings vars;  // declared variables
  std::vector<Row> rows;
  const char* swept;                               // the variable the sweep writes
  std::vector<std::pair<const char*, int>> fixed;  // other variables and values
  std::vector<int> values;
};

std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

class VerglGpasm : public ::testing::Test {
protected:
  void SetUp() override {
    if (!oracle.available()) GTEST_SKIP() << oracle.unavailableReason();
  }

  std::vector<TVergl*> Build(Workspace& ws, const Device& d, const SweepPlan& p) {
    test::ChooseDevice(ws, d.type);
    // Filler bytes make the inputs and results straddle two banks.
    Strings vars;
    for (int i = 0; i < d.fill; ++i) vars.push_back("F" + std::to_string(i));
    vars.insert(vars.end(), p.vars.begin(), p.vars.end());
    ws.doc.Bauteile.append(std::make_unique<Vars>(ws, vars));
    std::vector<TVergl*> out;
    for (std::size_t r = 0; r < p.rows.size(); ++r) {
      for (int mode = 0; mode < TVergl::kModes; ++mode) {
        auto* c = Place<TVergl>(ws, 100 + 100 * mode, 100 + 100 * static_cast<int>(r));
        c->Mode = static_cast<std::uint8_t>(mode);
        c->Resolution = static_cast<std::uint8_t>(p.resolution);
        c->A.Name = p.rows[r].a;
        c->B.Name = p.rows[r].b;
        c->Output.Name = "RES" + std::to_string(r) + "." + std::to_string(mode);
        c->Output.Inverted = mode == TVergl::kEqual ? 1 : 0;
        out.push_back(c);
      }
    }
    RecalculateProject(ws, false);
    return out;
  }

  // Translates and assembles the plan; for gpsim under the stand-in name.
  GpasmResult Assemble(Workspace& ws, const Device& d, std::vector<std::string>* messages) {
    const Translation tr = GenerateSource(ws);
    EXPECT_EQ(tr.status, TranslateStatus::Written);
    const GpasmResult own = oracle.assemble(tr.text, tr.instructionLines);
    EXPECT_TRUE(AssembledCleanly(own)) << tr.text;
    if (!*d.standIn) return own;
    const DeviceInfo* info = DeviceInfoFor(d.type);
    std::string text = ReplaceAll(tr.text, std::string("PROCESSOR ") + info->AsmName,
                                  std::string("PROCESSOR ") + d.standIn);
    text = ReplaceAll(text, std::string("INCLUDE ") + info->IncludeName,
                      std::string("INCLUDE ") + d.include);
    const GpasmResult run = oracle.assemble(text);
    EXPECT_TRUE(AssembledCleanly(run));
    return run;
  }

  void Sweep(const Device& d, const SweepPlan& p) {
    BlockWorkspace t;
    Workspace& ws = t.ws;
    const std::vector<TVergl*> cmps = Build(ws, d, p);
    const GpasmResult r = Assemble(ws, d, nullptr);
    ASSERT_TRUE(r.ok) << r.describe();
    EXPECT_TRUE(t.sink.shown.empty()) << t.sink.shown.front().text;
    if (!GpsimRunner::available()) GTEST_SKIP() << "gpsim is not installed";

    const bool wide = p.resolution == 1;
    auto address = [&](const std::string& name) {
      const int a = FindRegisterAddress(ws, name);
      EXPECT_GE(a, 0) << name;
      return a;
    };
    auto poke = [&](GpsimStep& s, const std::string& var, int value) {
      s.pokes.push_back({std::to_string(address(var)), value & 0xFF});
      if (wide && FindRegisterAddress(ws, var + "_HI") >= 0)
        s.pokes.push_back({std::to_string(address(var + "_HI")), (value >> 8) & 0xFF});
    };

    // Step i pokes value i; the results of value i are read at step i + 1,
    // after the main loop has passed at least twice.
    const std::uint64_t start = 3000;
    const std::uint64_t period = 2500;
    GpsimPlan plan;
    plan.timeoutMs = 120000;
    for (std::size_t i = 0; i <= p.values.size(); ++i) {
      GpsimStep s;
      s.cycle = start + period * i;
      if (i == 0)
        for (const auto& [var, value] : p.fixed) poke(s, var, value);
      if (i < p.values.size()) poke(s, p.swept, p.values[i]);
      if (i > 0)
        for (std::size_t row = 0; row < p.rows.size(); ++row)
          s.readRam.push_back(address("RES" + std::to_string(row)));
      plan.steps.push_back(s);
    }
    const GpsimResult run = GpsimRunner().run(r.codPath, plan);
    ASSERT_TRUE(run.ok) << run.failure;

    // The same values on screen.
    NullCanvas none;
    const std::vector<SimPage> pages = {{0, &none, 0, 0}};
    SimulationSwitchOn(ws);
    for (const auto& [var, value] : p.fixed) *FindLastByteVar(ws, var) = value;
    int mismatches = 0;
    for (std::size_t i = 0; i < p.values.size(); ++i) {
      *FindLastByteVar(ws, p.swept) = p.values[i];
      ASSERT_EQ(SimulationTick(ws, pages), SimTickResult::Stepped);
      for (std::size_t k = 0; k < cmps.size(); ++k) {
        const std::size_t row = k / TVergl::kModes;
        const int bit = static_cast<int>(k % TVergl::kModes);
        const int chip = (run.ram(i + 1, address("RES" + std::to_string(row))) >> bit) & 1;
        const int screen = cmps[k]->Output.Selected;
        if (chip != screen && ++mismatches <= 12)
          ADD_FAILURE() << p.swept << " = " << p.values[i] << ": " << cmps[k]->A.Name << " "
                        << TVergl::ModeLabel(bit) << " " << cmps[k]->B.Name << " ("
                        << (wide ? 16 : 8) << "-bit) chip " << chip << ", screen " << screen;
      }
    }
    SimulationSwitchOff(ws);
    EXPECT_EQ(mismatches, 0);
  }

  GpasmOracle oracle;
};

// 8-bit: a variable against a number either way round, against a variable,
// and against a word variable of which only the low byte counts.
SweepPlan EightBit() {
  return {0,
          {"VA", "VB", "VW", "VW_HI"},
          {{"VA", "100"}, {"100", "VA"}, {"VA", "VB"}, {"VA", "VW"}, {"$FF", "VA"}},
          "VA",
          {{"VB", 77}, {"VW", 0x0164}},
          Range(0, 255)};
}

// 16-bit around the high byte's step: a word against a number either way
// round, against a word variable, and a byte variable against the word.
SweepPlan SixteenBit() {
  std::vector<int> values = Range(0x00F0, 0x0110);
  for (int v : {0x0000, 0x0001, 0x00FF, 0x01FF, 0x0200, 0x7FFF, 0x8000, 0xFF00, 0xFFFE, 0xFFFF})
    values.push_back(v);
  return {1,
          {"VW", "VW_HI", "VX", "VX_HI", "VC"},
          {{"VW", "0x0100"}, {"256", "VW"}, {"VW", "VX"}, {"VC", "VW"}, {"VW", "VC"}},
          "VW",
          {{"VX", 0x00FF}, {"VC", 0xF8}},
          values};
}

TEST_F(VerglGpasm, EightBitSweepOnPIC16F84) { Sweep(k16F84, EightBit()); }
TEST_F(VerglGpasm, EightBitSweepOnPIC12C509A) { Sweep(k12C509A, EightBit()); }
TEST_F(VerglGpasm, SixteenBitSweepOnPIC16F84) { Sweep(k16F84, SixteenBit()); }
TEST_F(VerglGpasm, SixteenBitSweepOnPIC12C509A) { Sweep(k12C509A, SixteenBit()); }
TEST_F(VerglGpasm, EightBitSweepOnPIC16F877) { Sweep(k16F877, EightBit()); }
TEST_F(VerglGpasm, SixteenBitSweepOnPIC16F877) { Sweep(k16F877, SixteenBit()); }

// Both inputs numbers, both widths, every mode: a single bit instruction
// whose level the chip shows at once.
TEST_F(VerglGpasm, FoldedComparisonsAssembleAndMatchTheScreen) {
  SweepPlan p{0, {"VA"}, {{"5", "3"}, {"$0A", "XA"}, {"300", "44"}}, "VA", {}, {0}};
  Sweep(k16F84, p);
  SweepPlan w{1, {"VW", "VW_HI", "VA"}, {{"0x100", "255"}, {"VA", "300"}}, "VA", {}, {0, 200}};
  Sweep(k12C509A, w);
}

// Four banks and four code pages: the selects around the check label.
TEST_F(VerglGpasm, FourBankPartAssemblesAtTheCountedAddresses) {
  for (const int resolution : {0, 1}) {
    BlockWorkspace t;
    Workspace& ws = t.ws;
    ws.OptimizeBankSelect = resolution == 0;
    test::ChooseDevice(ws, 23);
    // Push the inputs into banks 1 to 3 with filler bytes.
    Strings vars;
    for (int i = 0; i < 200; ++i) vars.push_back("F" + std::to_string(i));
    for (const char* v : {"VW", "VW_HI", "VA"}) vars.push_back(v);
    ws.doc.Bauteile.append(std::make_unique<Vars>(ws, vars));
    for (int mode = 0; mode < TVergl::kModes; ++mode) {
      for (const Row& row : {Row{"VW", "F3"}, Row{"200", "VW"}, Row{"VA", "RB"}}) {
        auto* c = Place<TVergl>(ws, 100, 100);
        c->Mode = static_cast<std::uint8_t>(mode);
        c->Resolution = static_cast<std::uint8_t>(resolution);
        c->A.Name = row.a;
        c->B.Name = row.b;
        c->Output.Name = "RD." + std::to_string(mode);
      }
    }
    const Translation tr = GenerateSource(ws);
    ASSERT_EQ(tr.status, TranslateStatus::Written);
    EXPECT_TRUE(t.sink.shown.empty()) << t.sink.shown.front().text;
    EXPECT_NE(tr.text.find("\tBSF STATUS,RP1\t; Bank"), std::string::npos);
    EXPECT_TRUE(AssembledCleanly(oracle.assemble(tr.text, tr.instructionLines)));
  }
}

// A threshold on an analog input: the pin's level is converted by the A/D
// routine and compared; the screen shows the same for the converted value.
TEST_F(VerglGpasm, ThresholdOnAnAnalogInput) {
  for (const int type : {0, 23}) {  // PIC16C71, PIC16F877 (ten bits)
    BlockWorkspace t;
    Workspace& ws = t.ws;
    test::ChooseDevice(ws, type);
    const bool wide = type == 23;
    ws.doc.Bauteile.append(std::make_unique<Vars>(
        ws, wide ? Strings{"ADC0", "ADC0_HI", "SYS_TMP1"} : Strings{"ADC0", "SYS_TMP1"}));
    auto* c = Place<TVergl>(ws, 100, 100);
    c->Mode = TVergl::kGreater;
    c->Resolution = wide ? 1 : 0;
    c->A.Name = "ADC0";
    c->B.Name = wide ? "512" : "128";
    c->Output.Name = "RB.0";
    RecalculateProject(ws, false);
    const Translation tr = GenerateSource(ws);
    EXPECT_TRUE(t.sink.shown.empty()) << t.sink.shown.front().text;
    const GpasmResult r = oracle.assemble(tr.text, tr.instructionLines);
    ASSERT_TRUE(AssembledCleanly(r));
    if (!GpsimRunner::available()) GTEST_SKIP() << "gpsim is not installed";
    GpsimPlan plan;
    plan.drives.push_back({"RA.0", 0, {{20000, 1}, {40000, 0}}});
    for (const std::uint64_t at : {19000, 39000, 59000}) {
      GpsimStep s;
      s.cycle = at;
      s.readPins = {"RB.0"};
      plan.steps.push_back(s);
    }
    const GpsimResult run = GpsimRunner().run(r.codPath, plan);
    ASSERT_TRUE(run.ok) << run.failure;
    const int full = wide ? 1023 : 255;
    NullCanvas none;
    const std::vector<SimPage> pages = {{0, &none, 0, 0}};
    SimulationSwitchOn(ws);
    const int levels[] = {0, full, 0};
    for (std::size_t i = 0; i < 3; ++i) {
      *FindLastByteVar(ws, "ADC0") = levels[i];
      ASSERT_EQ(SimulationTick(ws, pages), SimTickResult::Stepped);
      EXPECT_EQ(run.pin(i, "RB.0"), levels[i] ? 1 : 0) << DeviceName(type) << " step " << i;
      EXPECT_EQ(c->Output.Selected, levels[i] ? 1 : 0) << DeviceName(type) << " step " << i;
    }
    SimulationSwitchOff(ws);
  }
}

// A number beyond the byte is reported; gpasm keeps its low bits, as the
// simulation does.
TEST_F(VerglGpasm, ANumberBeyondTheByteIsReportedAndAssemblesItsLowBits) {
  BlockWorkspace t;
  Workspace& ws = t.ws;
  SweepPlan p{0, {"VA"}, {{"VA", "300"}}, "VA", {}, {}};
  Build(ws, k16F84, p);
  const Translation tr = GenerateSource(ws);
  ASSERT_FALSE(t.sink.shown.empty());
  EXPECT_EQ(t.sink.shown.front().text, "Error 43 : value less 0 or greater 255 ! IF1 300");
  const GpasmResult r = oracle.assemble(tr.text, tr.instructionLines);
  EXPECT_TRUE(AssembledCleanly(r, {202}));
}

}  // namespace
}  // namespace vx
