// The arithmetic element, the limiter and the Schmitt trigger on the chip
// and on screen: operand values are poked into the variables' RAM in gpsim
// and set in the simulated variables, and the result bytes (and flag bits)
// the chip holds after its main loop has run are compared with the on-screen
// simulation and with the expected values. Many values go through one gpsim
// script per device.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "blocks/ArithKit.h"
#include "blocks/Arithmetic.h"
#include "blocks/Limit.h"
#include "blocks/SchmittTrigger.h"
#include "codegen/Translate.h"
#include "model/DeviceState.h"
#include "model/ProjectFile.h"
#include "model/Simulation.h"
#include "support/Differential.h"
#include "support/Filler.h"
#include "support/GpasmOracle.h"
#include "support/GpsimRunner.h"

namespace vx {
namespace {

using test::AssembledCleanly;
using test::Declare;
using test::GpasmOracle;
using test::GpasmResult;
using test::GpsimPlan;
using test::GpsimResult;
using test::GpsimRunner;
using test::GpsimStep;
using test::Place;

struct Device {
  int type;
  const char* name;
  int filler;       // words before the elements (12-bit: puts them into page 1)
  const char* pin;  // an output pin
};

void PrintTo(const Device& d, std::ostream* os) { *os << d.name; }
std::string DeviceName(const ::testing::TestParamInfo<Device>& i) { return i.param.name; }

const Device kDevices[] = {{3, "PIC16F84", 0, "RA.2"},
                           {31, "PIC12C509A", 0, "GP.2"},
                           {31, "PIC12C509A_Page1", 300, "GP.2"},
                           {23, "PIC16F877", 0, "RB.0"}};

// Last in the main loop: waits until the test pokes STEPGO, then lets that
// many passes run. The results are read while it waits, so no byte of a
// result is read half written.
class PassGate : public TBauteil {
public:
  explicit PassGate(Workspace& ws) {
    Init(ws, 0, 0);
    Kind = 11;
    Name = "GATE";
  }
  void Draw(Canvas&, int, int) override {}
  void RegisterBytes(const std::string& name) override {
    if (name.empty()) TBauteil::RegisterBytes("STEPGO");
  }
  void EmitMain(Gen& g) override {
    g.Label("STEP_WAIT");
    ForgetBank(g);
    EmitOnRegister(g, "MOVF ", "STEPGO,F");
    g.Instr("BTFSC STATUS,ZERO");
    g.Instr("GOTO STEP_WAIT");
    g.Instr("DECF STEPGO,F");
    ForgetBank(g);
  }
};

// A value of the plan: a byte variable, or a word one (its low byte holds
// the whole value on screen).
struct Var {
  std::string name;
  bool wide = false;
};

// Values to set before a step and what is compared after it.
using Values = std::map<std::string, int>;

struct Observed {
  std::vector<Var> values;
  std::vector<std::pair<std::string, TAnschluss*>> flags;  // "FL.3", its output connector
};

struct StepResult {
  Values chip;
  Values screen;
};

class ValueHarness {
public:
  explicit ValueHarness(Workspace& ws) : ws_(ws) {}

  bool available() const { return oracle_.available() && GpsimRunner::available(); }

  // Translates, assembles and runs `steps` on the chip and on screen. The
  // step's values are set, then the chip runs `period` cycles and the
  // observed values are read.
  std::vector<StepResult> Run(const std::vector<Values>& steps, const std::vector<Var>& inputs,
                              const Observed& observed, std::uint64_t period, int passes = 2) {
    std::vector<StepResult> out;
    ws_.doc.Bauteile.append(std::make_unique<PassGate>(ws_));
    const std::string cod = Build();
    if (cod.empty()) return out;
    return Simulate(cod, steps, inputs, observed, period, passes);
  }

  // Translates and assembles (for gpsim's model of the part); the .cod
  // file, or "" after a reported failure.
  std::string Build() {
    RecalculateProject(ws_, false);
    test::RecordingMessageSink sink;
    MessageSink* kept = ws_.messages;
    ws_.messages = &sink;
    const Translation tr = GenerateSource(ws_);
    ws_.messages = kept;
    for (const auto& m : sink.shown) ADD_FAILURE() << m.text;
    if (tr.status != TranslateStatus::Written) {
      ADD_FAILURE() << "not translated";
      return {};
    }
    const DeviceInfo* info = DeviceInfoFor(ws_.doc.Settings.ProcessorType);
    const std::string model = test::GpsimProcessorFor(info->Type);
    std::string text = tr.text;
    auto replace = [&text](const std::string& from, const std::string& to) {
      const std::size_t at = text.find(from);
      if (at != std::string::npos) text.replace(at, from.size(), to);
    };
    replace(std::string("PROCESSOR ") + info->AsmName + "\r\n", "PROCESSOR " + model + "\r\n");
    replace(std::string("INCLUDE ") + info->IncludeName + "\r\n", "INCLUDE P" + model + ".INC\r\n");
    const GpasmResult a = oracle_.assemble(text, tr.instructionLines);
    EXPECT_TRUE(AssembledCleanly(a)) << text;
    if (!a.ok) return {};
    source = text;
    return a.codPath;
  }

  std::vector<StepResult> Simulate(const std::string& cod, const std::vector<Values>& steps,
                                   const std::vector<Var>& inputs, const Observed& observed,
                                   std::uint64_t period, int passes) {
    std::vector<StepResult> out;

    auto address = [this](const std::string& name) {
      const int at = FindRegisterAddress(ws_, name);
      EXPECT_GE(at, 0) << name;
      return at;
    };
    std::map<std::string, bool> wide;
    for (const Var& v : inputs) wide[v.name] = v.wide;
    GpsimPlan plan;
    plan.timeoutMs = 120000;
    const std::uint64_t start = 30000;
    for (std::size_t k = 0; k <= steps.size(); ++k) {
      GpsimStep s;
      s.cycle = start + k * period;
      if (k < steps.size()) s.pokes.push_back({std::to_string(address("STEPGO")), passes});
      if (k < steps.size())
        for (const auto& [name, value] : steps[k]) {
          s.pokes.push_back({std::to_string(address(name)), value & 0xFF});
          if (wide[name])
            s.pokes.push_back({std::to_string(address(name + "_HI")), (value >> 8) & 0xFF});
        }
      for (const Var& v : observed.values) {
        s.readRam.push_back(address(v.name));
        if (v.wide) s.readRam.push_back(address(v.name + "_HI"));
      }
      for (const auto& [bit, c] : observed.flags)
        s.readRam.push_back(address(bit.substr(0, bit.find('.'))));
      plan.steps.push_back(s);
    }
    const GpsimResult run = GpsimRunner().run(cod, plan);
    EXPECT_TRUE(run.ok) << run.failure;
    if (!run.ok) return out;

    // The screen: the same values, one clock tick (two passes) per step.
    NullCanvas none;
    const std::vector<SimPage> pages = {{0, &none, 0, 0}};
    SimulationSwitchOn(ws_);
    for (std::size_t k = 0; k < steps.size(); ++k) {
      StepResult r;
      for (const auto& [name, value] : steps[k]) {
        std::int32_t* cell = FindLastByteVar(ws_, name);
        EXPECT_NE(cell, nullptr) << name;
        if (cell) *cell = value;
      }
      EXPECT_EQ(SimulationTick(ws_, pages), SimTickResult::Stepped);
      for (const Var& v : observed.values) {
        const std::int32_t* cell = FindLastByteVar(ws_, v.name);
        r.screen[v.name] = cell ? *cell : -1;
        int chip = run.ram(k + 1, address(v.name));
        if (v.wide) chip |= run.ram(k + 1, address(v.name + "_HI")) << 8;
        r.chip[v.name] = chip;
      }
      for (const auto& [bit, c] : observed.flags) {
        const int byte = run.ram(k + 1, address(bit.substr(0, bit.find('.'))));
        r.chip[bit] = (byte >> (bit.back() - '0')) & 1;
        r.screen[bit] = c->Selected;
      }
      out.push_back(r);
    }
    SimulationSwitchOff(ws_);
    return out;
  }

  std::string source;

private:
  Workspace& ws_;
  GpasmOracle oracle_;
};

class ArithE2E : public ::testing::TestWithParam<Device> {
protected:
  void SetUp() override {
    if (!harness.available()) GTEST_SKIP() << "gpasm or gpsim is not installed";
    NewDocument(ws);
    test::ChooseDevice(ws, GetParam().type);
    if (GetParam().filler) test::AddFiller(ws, GetParam().filler, "", 11);
  }
  test::BlockWorkspace t;
  Workspace& ws = t.ws;
  ValueHarness harness{t.ws};
};

std::uint32_t Expected(int op, bool wide, std::uint32_t a, std::uint32_t b) {
  const std::uint32_t mask = wide ? 0xFFFF : 0xFF;
  a &= mask;
  b &= mask;
  switch (op) {
    case 0: return (a + b) & mask;
    case 1: return (a - b) & mask;
    case 2: return (a * b) & mask;
    default: return b == 0 ? mask : a / b;
  }
}

// Every operation in both widths, on variables and with a number on either
// side, over edge cases and random pairs.
TEST_P(ArithE2E, ArithmeticSweepAgreesOnChipAndScreen) {
  Declare(ws, {"A8", "B8", "A16", "A16_HI", "B16", "B16_HI"});
  struct Out {
    std::string q;
    int op;
    bool wide;
    const char* a;
    const char* b;
  };
  std::vector<Out> outs;
  for (int op = 0; op < 4; ++op)
    for (const bool w : {false, true})
      outs.push_back(
          {"Q" + std::to_string(outs.size()), op, w, w ? "A16" : "A8", w ? "B16" : "B8"});
  outs.push_back({"K0", 1, false, "200", "B8"});
  outs.push_back({"K1", 1, true, "50000", "B16"});
  outs.push_back({"K2", 0, false, "A8", "$4D"});
  outs.push_back({"K3", 2, true, "A16", "300"});
  outs.push_back({"K4", 3, false, "100", "B8"});
  // Byte variables in word arithmetic: a high byte of 0.
  outs.push_back({"K5", 1, true, "A8", "B16"});
  outs.push_back({"K6", 0, true, "A16", "B8"});
  Observed observed;
  for (const Out& o : outs) {
    auto* m = Place<TMathe>(ws, 100, 100);
    m->Operation = static_cast<std::uint8_t>(o.op);
    m->Resolution = o.wide ? 1 : 0;
    m->A.Name = o.a;
    m->B.Name = o.b;
    m->Output.Name = o.q;
    observed.values.push_back({o.q, o.wide});
  }

  const std::vector<int> edge8 = {0, 1, 2, 7, 127, 128, 200, 254, 255};
  const std::vector<int> edge16 = {0, 1, 255, 256, 300, 1000, 32767, 32768, 65534, 65535, 7};
  std::vector<Values> steps;
  for (std::size_t i = 0; i < 20; ++i)
    steps.push_back({{"A8", edge8[i % edge8.size()]},
                     {"B8", edge8[(i * 5 + 3) % edge8.size()]},
                     {"A16", edge16[i % edge16.size()]},
                     {"B16", edge16[(i * 7 + 2) % edge16.size()]}});
  std::mt19937 rng(17);
  for (int i = 0; i < 24; ++i)
    steps.push_back({{"A8", static_cast<int>(rng() % 256)},
                     {"B8", static_cast<int>(rng() % 256)},
                     {"A16", static_cast<int>(rng() % 65536)},
                     {"B16", static_cast<int>(rng() % (i % 3 ? 65536 : 300))}});
  const std::vector<Var> inputs = {{"A8", false}, {"B8", false}, {"A16", true}, {"B16", true}};
  const std::vector<StepResult> r = harness.Run(steps, inputs, observed, 5000);
  ASSERT_EQ(r.size(), steps.size());
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const Values& in = steps[k];
    for (const Out& o : outs) {
      auto operand = [&](const char* name) -> std::uint32_t {
        const auto it = in.find(name);
        return it != in.end() ? static_cast<std::uint32_t>(it->second)
                              : static_cast<std::uint32_t>(*NumericName(name));
      };
      const int expected = static_cast<int>(Expected(o.op, o.wide, operand(o.a), operand(o.b)));
      const std::string what = o.q + " = " + o.a + " op" + std::to_string(o.op) + " " + o.b +
                               " at step " + std::to_string(k);
      EXPECT_EQ(r[k].chip.at(o.q), expected) << what;
      EXPECT_EQ(r[k].screen.at(o.q), expected) << what;
    }
  }
}

// Subtraction from a number with B the output's own net: B is read before
// Q is written (on the 12-bit core too), so Q alternates between 100 and 0
// from the cleared RAM, pass by pass, on the chip as on screen (never stuck
// at 0).
TEST_P(ArithE2E, SubtractionFromANumberFedBackFromItsOutput) {
  Declare(ws, {"FB"});
  auto* m = Place<TMathe>(ws, 100, 100);
  m->Operation = TMathe::kSub;
  m->A.Name = "100";
  m->B.Name = "FB";
  m->Output.Name = "FB";
  const std::vector<Values> steps(6);
  Observed observed;
  observed.values.push_back({"FB", false});
  const std::vector<StepResult> r = harness.Run(steps, {}, observed, 400, 1);
  ASSERT_EQ(r.size(), steps.size());
  for (std::size_t k = 0; k < r.size(); ++k)
    EXPECT_EQ(r[k].chip.at("FB"), k % 2 ? 100 : 0)
        << "step " << k;  // one pass ran before the first step
  m->SimStart();
  NullCanvas none;
  for (const int expected : {100, 0, 100}) {
    m->SimStep(none, 0, 0);
    EXPECT_EQ(*FindLastByteVar(ws, "FB"), expected);
  }
  m->SimStop();
}

// Ramps up and down through limiters and triggers of both widths, with
// numeric and variable limits and thresholds.
TEST_P(ArithE2E, LimiterAndTriggerRampsAgreeOnChipAndScreen) {
  Declare(ws, {"IN8", "IN16", "IN16_HI", "LIMU", "LIML", "SPV", "HYV", "HYW", "HYW_HI", "LIMW",
               "LIMW_HI", "FL"});
  Observed observed;
  auto limiter = [&](bool wide, const char* in, const char* up, const char* lo,
                     const std::string& out, int flagBit, const std::string& flags = "FL") {
    auto* l = Place<TLimit>(ws, 100, 100);
    l->Resolution = wide ? 1 : 0;
    l->Input.Name = in;
    l->Output.Name = out;
    l->UpperLimit = up;
    l->LowerLimit = lo;
    l->OverLimit.Name = flags + "." + std::to_string(flagBit);
    l->UnderLimit.Name = flags + "." + std::to_string(flagBit + 1);
    observed.values.push_back({out, wide});
    observed.flags.push_back({l->OverLimit.Name, &l->OverLimit});
    observed.flags.push_back({l->UnderLimit.Name, &l->UnderLimit});
  };
  limiter(false, "IN8", "120", "90", "Y8", 0);
  limiter(true, "IN16", "1010", "LIMW", "Y16", 2);
  limiter(false, "IN8", "LIMU", "LIML", "YV", 4);  // lower above upper
  auto trigger = [&](bool wide, const char* in, const char* sp, const char* hy,
                     const std::string& q) {
    auto* s = Place<TSTrigg8>(ws, 100, 100);
    s->Resolution = wide ? 1 : 0;
    s->IN.Name = in;
    s->SP.Name = sp;
    s->HY.Name = hy;
    s->Q.Name = q;
    observed.flags.push_back({s->Q.Name, &s->Q});
  };
  Declare(ws, {"FT"});
  trigger(false, "IN8", "100", "10", "FL.6");
  trigger(true, "IN16", "1000", "24", "FL.7");
  trigger(false, "IN8", "SPV", "HYV", "FT.0");   // SP 100, HY 10 from variables
  trigger(false, "IN8", "5", "HYV", "FT.1");     // HY above SP: stays on
  trigger(true, "IN16", "1000", "HYW", "FT.2");  // 16-bit HY variable 24
  trigger(true, "IN16", "10", "HYW", "FT.3");    // 16-bit HY above SP
  // Byte variables on 16-bit inputs: a high byte of 0.
  trigger(true, "IN8", "100", "HYV", "FT.4");
  limiter(true, "IN8", "120", "LIML", "YB", 5, "FT");

  std::vector<Values> steps;
  steps.push_back({{"LIMU", 10},
                   {"LIML", 20},
                   {"SPV", 100},
                   {"HYV", 10},
                   {"HYW", 24},
                   {"IN8", 0},
                   {"IN16", 0}});
  steps.back()["LIML"] = 20;
  auto at = [&](int x8, int x16) { steps.push_back({{"IN8", x8}, {"IN16", x16}}); };
  for (int v = 80; v <= 125; v += 3) at(v, 970 + 3 * (v - 80));
  for (int v = 125; v >= 80; v -= 2) at(v, 970 + 3 * (v - 80));
  at(0, 0);
  at(255, 65535);
  at(88, 975);
  at(89, 976);
  const std::vector<Var> inputs = {{"IN8", false}, {"IN16", true}, {"LIMU", false}, {"LIML", false},
                                   {"SPV", false}, {"HYV", false}, {"HYW", true},   {"LIMW", true}};
  const std::vector<StepResult> r = harness.Run(steps, inputs, observed, 2500);
  ASSERT_EQ(r.size(), steps.size());
  bool triggerOn = false;
  bool triggerOff = false;
  for (std::size_t k = 0; k < r.size(); ++k) {
    for (const auto& [name, chip] : r[k].chip)
      EXPECT_EQ(chip, r[k].screen.at(name)) << name << " at step " << k;
    triggerOn = triggerOn || r[k].chip.at("FL.6") == 1;
    triggerOff = triggerOff || (k > 0 && r[k].chip.at("FL.6") == 0);
  }
  EXPECT_TRUE(triggerOn && triggerOff);
  // Lower limit above the upper: the lower limit with both flags.
  EXPECT_EQ(r[1].chip.at("YV"), 20);
  EXPECT_EQ(r[1].chip.at("FL.4"), 1);
  EXPECT_EQ(r[1].chip.at("FL.5"), 1);
  // The hysteresis above the set point keeps Q on once set.
  EXPECT_EQ(r.back().chip.at("FT.1"), 1);
  EXPECT_EQ(r[r.size() - 4].chip.at("FT.1"), 1);  // after X8 = 0
  EXPECT_EQ(r[r.size() - 4].chip.at("FT.3"), 1);
}

// A limiter's flag on a pin keeps its level through every pass while the
// value stays beyond the limit: sampled every few cycles over many passes.
TEST_P(ArithE2E, LimiterFlagPinHoldsItsLevelThroughThePasses) {
  Declare(ws, {"IN8"});
  auto* l = Place<TLimit>(ws, 100, 100);
  l->Input.Name = "IN8";
  l->Output.Name = "Y8";
  l->UpperLimit = "100";
  l->LowerLimit = "50";
  l->OverLimit.Name = GetParam().pin;
  const std::string cod = harness.Build();
  ASSERT_FALSE(cod.empty());
  const int in = FindRegisterAddress(ws, "IN8");
  GpsimPlan plan;
  plan.timeoutMs = 60000;
  std::vector<int> expected;  // per step, -1 for the pokes
  for (const int value : {200, 20}) {
    const std::uint64_t from = plan.steps.empty() ? 30000 : plan.steps.back().cycle + 500;
    GpsimStep poke;
    poke.cycle = from;
    poke.pokes = {{std::to_string(in), value}};
    plan.steps.push_back(poke);
    expected.push_back(-1);
    // A pass (with the filler) has run before the first sample.
    for (std::uint64_t c = from + 1000; c < from + 1400; c += 3) {
      GpsimStep s;
      s.cycle = c;
      s.readPins = {GetParam().pin};
      plan.steps.push_back(s);
      expected.push_back(value > 100 ? 1 : 0);
    }
  }
  const GpsimResult run = GpsimRunner().run(cod, plan);
  ASSERT_TRUE(run.ok) << run.failure;
  int highs = 0;
  int lows = 0;
  for (std::size_t k = 0; k < plan.steps.size(); ++k) {
    if (expected[k] < 0) continue;
    const int level = run.pin(k, GetParam().pin);
    EXPECT_EQ(level, expected[k]) << "cycle " << plan.steps[k].cycle;
    (level ? highs : lows)++;
  }
  EXPECT_GT(highs, 100);
  EXPECT_GT(lows, 100);
}

INSTANTIATE_TEST_SUITE_P(Devices, ArithE2E, ::testing::ValuesIn(kDevices), DeviceName);

}  // namespace
}  // namespace vx
