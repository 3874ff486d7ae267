// The A/D read routines in whole programs: every converter family assembles
// at the counted addresses with every channel read, and in gpsim (PIC16C71,
// PIC16F877) the routines convert the pin levels and leave ADCON1 and the
// port directions as the plan set them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen/Gen.h"
#include "codegen/Translate.h"
#include "devices/Device.h"
#include "model/Bauteil.h"
#include "model/DeviceState.h"
#include "support/Differential.h"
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
using Strings = std::vector<std::string>;

// Declares analog names and output pins and, in the main loop, copies the
// converter's registers as the routines left them into SNAP bytes.
class AnalogUser : public TBauteil {
public:
  AnalogUser(Workspace& ws, Strings names, Strings snap, Strings outputs)
      : names_(std::move(names)), snap_(std::move(snap)), outputs_(std::move(outputs)) {
    Init(ws, 0, 0);
    Kind = 3;
    Name = "USER";
  }
  void Draw(Canvas&, int, int) override {}
  void RegisterBytes(const std::string& name) override {
    if (!name.empty()) return TBauteil::RegisterBytes(name);
    for (const std::string& n : names_) TBauteil::RegisterBytes(n);
    for (std::size_t i = 0; i < snap_.size(); ++i)
      TBauteil::RegisterBytes("SNAP" + std::to_string(i));
    TBauteil::RegisterBytes("SYS_TMP1");
  }
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override {
    if (!name.empty()) return TBauteil::RegisterBits(name, kind, flag);
    for (const std::string& pin : outputs_) TBauteil::RegisterBits(pin, 2, 0);
  }
  void EmitMain(Gen& g) override {
    for (std::size_t i = 0; i < snap_.size(); ++i) {
      EmitRegister(g, "MOVF ", snap_[i], ",W");
      EmitRegister(g, "MOVWF ", "SNAP" + std::to_string(i), "");
    }
  }

private:
  static void EmitRegister(Gen& g, const std::string& op, const std::string& reg,
                           const std::string& tail) {
    g.EmitBankSelect(reg);
    g.Instr(op + reg + tail);
  }
  Strings names_;
  Strings snap_;
  Strings outputs_;
};

Translation Translate(Workspace& ws, int type, const Strings& names, const Strings& snap = {},
                      const Strings& outputs = {}) {
  test::ChooseDevice(ws, type);
  ws.doc.Bauteile.append(std::make_unique<AnalogUser>(ws, names, snap, outputs));
  return GenerateSource(ws);
}

class AnalogGpasm : public ::testing::Test {
protected:
  void SetUp() override {
    if (!oracle.available()) GTEST_SKIP() << oracle.unavailableReason();
  }
  GpasmOracle oracle;
};

// Every type with a converter, every channel, wide where the family reads
// ten bits; channels without a pin give message 37 and still assemble.
TEST_F(AnalogGpasm, EveryFamilyAssemblesEveryChannelAtTheCountedAddresses) {
  Strings names;
  for (int n = 0; n < 8; ++n) {
    names.push_back("ADC" + std::to_string(n));
    if (n % 2 == 0) names.push_back("ADC" + std::to_string(n) + "_HI");
  }
  int families = 0;
  for (int type = 0; type < kDeviceTypeCount; ++type) {
    const DeviceInfo* info = DeviceInfoFor(type);
    if (!info->AdcFamily) continue;
    ++families;
    test::TestWorkspace t;
    // Every select written out on every other type.
    t.ws.OptimizeBankSelect = families % 2 == 0;
    const Translation tr = Translate(t.ws, type, names);
    ASSERT_EQ(tr.status, TranslateStatus::Written) << info->Name;
    for (int n = 0; n < 8; ++n)
      EXPECT_NE(tr.text.find("READ_AN" + std::to_string(n) + "\r\n"), std::string::npos)
          << info->Name << " AN" << n;
    const GpasmResult r = oracle.assemble(tr.text, tr.instructionLines);
    EXPECT_TRUE(AssembledCleanly(r)) << info->Name;
  }
  EXPECT_EQ(families, 23);
}

// A 400 kHz clock writes the NOP in place of the loop; 2 MHz loops twice.
TEST_F(AnalogGpasm, SlowClocksAssembleTheirDelayForms) {
  for (const double f : {400e3, 2e6}) {
    test::TestWorkspace t;
    t.ws.doc.Settings.ClockFrequency = f;
    const Translation tr = Translate(t.ws, 0, {"ADC1"});
    EXPECT_NE(tr.text.find(f < 1e6 ? "\tNOP\r\n\r\n\tBSF ADCON0,GO" : "\tMOVLW 2\r\n"),
              std::string::npos)
        << tr.text;
    EXPECT_TRUE(AssembledCleanly(oracle.assemble(tr.text, tr.instructionLines))) << f;
  }
}

struct RunCase {
  int type;
  Strings names;
  Strings highPins;  // driven to 1; every other read pin to 0
  Strings lowPins;
  Strings outputs;  // pins the plan drives: their directions come back
  struct Want {
    const char* var;
    int value;
  };
  std::vector<Want> ram;
  std::vector<Want> snapshot;  // SNAP<i> after the reads: register, value
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << DeviceName(c.type); }

class AnalogRun : public AnalogGpasm, public ::testing::WithParamInterface<RunCase> {};

TEST_P(AnalogRun, RoutinesConvertThePinsAndRestoreThePort) {
  const RunCase& c = GetParam();
  test::TestWorkspace t;
  Strings snap;
  for (const RunCase::Want& w : c.snapshot) snap.push_back(w.var);
  const Translation tr = Translate(t.ws, c.type, c.names, snap, c.outputs);
  ASSERT_EQ(tr.status, TranslateStatus::Written);
  EXPECT_TRUE(t.sink.shown.empty());
  const GpasmResult r = oracle.assemble(tr.text, tr.instructionLines);
  ASSERT_TRUE(AssembledCleanly(r));
  if (!GpsimRunner::available()) GTEST_SKIP() << "gpsim is not installed";

  GpsimPlan plan;
  for (const std::string& p : c.highPins) plan.drives.push_back({p, 1, {}});
  for (const std::string& p : c.lowPins) plan.drives.push_back({p, 0, {}});
  GpsimStep s;
  s.cycle = 20000;
  for (const RunCase::Want& w : c.ram) s.readRam.push_back(FindRegisterAddress(t.ws, w.var));
  for (std::size_t i = 0; i < snap.size(); ++i)
    s.readRam.push_back(FindRegisterAddress(t.ws, "SNAP" + std::to_string(i)));
  plan.steps.push_back(s);
  const GpsimResult run = GpsimRunner().run(r.codPath, plan);
  ASSERT_TRUE(run.ok) << run.failure;
  for (const RunCase::Want& w : c.ram)
    EXPECT_EQ(run.ram(0, FindRegisterAddress(t.ws, w.var)), w.value) << w.var;
  for (std::size_t i = 0; i < snap.size(); ++i)
    EXPECT_EQ(run.ram(0, FindRegisterAddress(t.ws, "SNAP" + std::to_string(i))),
              c.snapshot[i].value)
        << c.snapshot[i].var;
}

INSTANTIATE_TEST_SUITE_P(
    Models, AnalogRun,
    ::testing::Values(
        // PIC16C71: ADCON1 back at 3, port A with RA4 an output again,
        // ADCON0 on the last channel with the RC clock, the converter on and
        // its done flag set.
        RunCase{0,
                {"ADC0", "ADC2"},
                {"RA.0"},
                {"RA.2"},
                {"RA.4"},
                {{"ADC0", 255}, {"ADC2", 0}},
                {{"ADCON1", 3}, {"TRISA", 0xEF}, {"ADCON0", 0xD3}}},
        // PIC16F877: AN0 left-justified (eight bits), AN5 on RE0 right-
        // justified (ten bits); port E restored to its default directions.
        RunCase{23,
                {"ADC0", "ADC5", "ADC5_HI"},
                {"RA.0", "RE.0"},
                {},
                {"RA.4", "RE.1"},
                {{"ADC0", 255}, {"ADC5", 255}, {"ADC5_HI", 3}},
                {{"ADCON1", 0x06}, {"TRISA", 0xEF}, {"TRISE", 0x05}, {"ADCON0", 0xE9}}}),
    [](const auto& info) { return DeviceName(info.param.type); });

}  // namespace
}  // namespace vx
