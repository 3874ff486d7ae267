// Gates and flip-flops in real programs: the generated code assembles at the
// addresses the writer counted, and gpsim running it shows on its pins what
// the on-screen simulation shows for the same inputs.
#include <gtest/gtest.h>

#include "support/NeedTool.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "blocks/BlockKit.h"
#include "blocks/Gate.h"
#include "blocks/RSFF.h"
#include "model/DeviceState.h"
#include "codegen/Translate.h"
#include "model/ProjectFile.h"
#include "model/Variables.h"
#include "support/Differential.h"
#include "support/GpasmOracle.h"
#include "support/GpsimRunner.h"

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
using test::OneLatchingBitAtATime;
using test::Place;

struct Device {
  int type;  // device table row (parameters, banks)
  const char* processor;
  const char* include;
  const char* config;
};

const Device k16F84{3, "16F84", "P16F84.INC", "_CP_OFF & _WDT_OFF & _XT_OSC & _PWRTE_OFF"};
const Device k16F877{23, "16F877", "P16F877.INC",
                     "_CP_OFF & _WDT_OFF & _XT_OSC & _LVP_OFF & _PWRTE_OFF"};
// gpsim knows the 12C509, whose memory map the 12C509A row describes.
const Device k12C509{31, "12C509", "P12C509.INC", "_CP_OFF & _WDT_OFF & _IntRC_OSC & _MCLRE_OFF"};

// A port and its direction bits (1 = input).
struct PortSetup {
  std::string port;
  int tris;
};

std::string Binary(int v) {
  std::string s = "B'";
  for (int b = 7; b >= 0; --b) s += ((v >> b) & 1) ? '1' : '0';
  return s + "'";
}

// Moves a variable of the last analysis pass to another register, so that
// the code has to select that register's bank.
void Relocate(Workspace& ws, const std::string& name, int address) {
  const int old = FindRegisterAddress(ws, name);
  ASSERT_GE(old, 0) << name;
  ASSERT_EQ(ws.regs[static_cast<std::size_t>(address)].Reserved, 0) << address;
  ASSERT_TRUE(ws.regs[static_cast<std::size_t>(address)].Name.empty()) << address;
  ws.regs[static_cast<std::size_t>(old)].Name.clear();
  ws.regs[static_cast<std::size_t>(address)].Name = name;
}

// A small program around the document's elements: header, the equates of the
// analysis pass, port set-up, cleared variables, and the main loop with every
// element's code.
class Program {
public:
  Program(Workspace& ws, const Device& dev, const std::vector<PortSetup>& ports,
          const std::map<std::string, int>& relocations = {})
      : ws_(ws), g(ws) {
    ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(dev.type);
    RecalculateProject(ws, true);
    for (const auto& [name, address] : relocations) Relocate(ws, name, address);

    g.Line(g.AsmIndent + "PROCESSOR " + dev.processor);
    g.Line(g.AsmIndent + "INCLUDE " + dev.include);
    g.Line(g.AsmIndent + "RADIX DEC");
    g.Line(g.AsmIndent + "__CONFIG " + dev.config);
    g.Line("ZERO" + g.AsmIndent + "EQU Z");
    for (const TVarEntry& v : ws.analysis.ByteVarList) {
      const int address = FindRegisterAddress(ws, v.Name);
      EXPECT_GE(address, 0) << v.Name;
      g.Line(v.Name + g.AsmIndent + "EQU " + std::to_string(address));
    }
    g.Line(g.AsmIndent + "ORG 0");
    g.InstructionCounter = 0;
    g.SetBankState(255);
    for (const PortSetup& p : ports) {
      g.Instr("MOVLW " + Binary(p.tris));
      if (ws.device.Core12Bit) {
        g.Instr("TRIS " + p.port);
        g.Instr("MOVLW B'11011111'");  // GP2 is a pin, not the timer's clock input
        g.Instr("OPTION");
      } else {
        EmitOnRegister(g, "MOVWF ", "TRIS" + p.port.substr(4));
      }
      EmitOnRegister(g, "CLRF ", p.port);
    }
    for (const TVarEntry& v : ws.analysis.ByteVarList) EmitOnRegister(g, "CLRF ", v.Name);
    g.Label("MAIN");
    ForgetBank(g);
    mainAddress = g.InstructionCounter;
    for (TBauteil* e : ws.doc.Bauteile) {
      const std::int32_t before = g.InstructionCounter;
      const std::size_t lines = g.instructionLines().size();
      e->EmitMain(g);
      EXPECT_EQ(g.InstructionCounter - before, test::WordsSince(g, lines)) << e->Name;
    }
    g.Instr("GOTO MAIN");
    g.Blank();
    g.Line(g.AsmIndent + "END");
    loopWords = g.InstructionCounter - mainAddress;
  }

  Workspace& ws_;
  Gen g;
  std::int32_t mainAddress = 0;
  std::int32_t loopWords = 0;
};

// The on-screen simulation of the document's elements over named nets: each
// input reads the level of its net, each output sets the level of its net,
// in list order, in the two passes of a clock tick.
class NetSim {
public:
  explicit NetSim(Workspace& ws) : ws_(ws) {
    for (TBauteil* e : ws.doc.Bauteile) e->SimStart();
  }
  void tick() {
    const auto rate = ws_.sim.SimRate;
    for (int pass = 0; pass < 2; ++pass) {
      for (TBauteil* e : ws_.doc.Bauteile) {
        for (int i = 0; i < e->ConnectorCount(); ++i) {
          TAnschluss* c = e->ConnectorAt(i);
          if (c->Kind == kKindInput) c->Selected = static_cast<std::uint8_t>(nets[c->Name]);
        }
        e->SimStep(canvas, 0, 0);
        for (int i = 0; i < e->ConnectorCount(); ++i) {
          TAnschluss* c = e->ConnectorAt(i);
          if (c->Kind == kKindOutput) nets[c->Name] = c->Selected;
        }
      }
      ws_.sim.SimRate = 0;
    }
    ws_.sim.SimRate = rate;
  }
  std::map<std::string, int> nets;

private:
  Workspace& ws_;
  test::RecordingCanvas canvas;
};

// A schedule of input combinations on pins, and what is compared after each.
struct Comparison {
  std::vector<std::string> inputs;   // pin names, bit i of a combination drives inputs[i]
  std::vector<std::string> outputs;  // pin names compared with their nets
  std::vector<std::string> ramBits;  // variable bits (NAME.b) compared with their nets
  std::vector<unsigned> combos;
};

class BlocksGpasm : public ::testing::Test {
protected:
  void SetUp() override {
    if (!oracle.available()) VORLIX_SKIP_WITHOUT_TOOL(oracle.unavailableReason());
  }

  // Assembles the program, runs it in gpsim through the schedule and compares
  // every step with the on-screen simulation.
  void RunAndCompare(Program& p, const Comparison& cmp) {
    RunAndCompare(p.ws_, p.g.text(), p.g.instructionLines(), p.loopWords, 200, cmp);
  }

  // The same for any source of the document: `start` is the cycle by which
  // the program has reached its main loop.
  void RunAndCompare(Workspace& ws, const std::string& source,
                     const std::vector<Gen::InstrLine>& lines, int loopWords, std::uint64_t start,
                     const Comparison& cmp) {
    const GpasmResult r = oracle.assemble(source, lines);
    ASSERT_TRUE(AssembledCleanly(r)) << source;
    if (!GpsimRunner::available()) VORLIX_SKIP_WITHOUT_TOOL("gpsim is not installed");

    auto address = [&ws](const std::string& bit) {
      return FindRegisterAddress(ws, bit.substr(0, bit.find('.')));
    };
    const std::uint64_t period = static_cast<std::uint64_t>(std::max(200, 4 * loopWords));
    GpsimPlan plan;
    for (std::size_t i = 0; i < cmp.inputs.size(); ++i) {
      test::PinDrive d;
      d.pin = cmp.inputs[i];
      d.initial = (cmp.combos.front() >> i) & 1;
      int level = d.initial;
      for (std::size_t k = 1; k < cmp.combos.size(); ++k) {
        const int next = (cmp.combos[k] >> i) & 1;
        if (next != level) d.changes.push_back({start + k * period, next});
        level = next;
      }
      plan.drives.push_back(d);
    }
    std::set<int> addresses;
    for (const std::string& bit : cmp.ramBits) addresses.insert(address(bit));
    for (std::size_t k = 0; k < cmp.combos.size(); ++k) {
      GpsimStep st;
      st.cycle = start + k * period + period - 20;
      st.readPins = cmp.outputs;
      st.readRam.assign(addresses.begin(), addresses.end());
      plan.steps.push_back(st);
    }
    plan.timeoutMs = 60000;
    const GpsimResult s = GpsimRunner().run(r.codPath, plan);
    ASSERT_TRUE(s.ok) << s.failure;

    NetSim sim(ws);
    for (std::size_t k = 0; k < cmp.combos.size(); ++k) {
      for (std::size_t i = 0; i < cmp.inputs.size(); ++i)
        sim.nets[cmp.inputs[i]] = (cmp.combos[k] >> i) & 1;
      sim.tick();
      for (const std::string& pin : cmp.outputs)
        EXPECT_EQ(s.pin(k, pin), sim.nets[pin]) << "pin " << pin << " at combination " << k
                                                << " (0x" << std::hex << cmp.combos[k] << ")";
      for (const std::string& bit : cmp.ramBits) {
        const int value = s.ram(k, address(bit));
        ASSERT_GE(value, 0) << bit;
        EXPECT_EQ((value >> (bit.back() - '0')) & 1, sim.nets[bit])
            << bit << " at combination " << k << " (0x" << std::hex << cmp.combos[k] << ")";
      }
    }
  }

  BlockWorkspace t;
  GpasmOracle oracle;
};

TGatter* Gate(Workspace& ws, std::uint8_t kind, const std::vector<std::string>& inputs,
              unsigned invMask, const std::string& output, bool outInv) {
  auto* g = Place<TGatter>(ws, 0, 0);
  g->GateKind = kind;
  g->SetInputCount(static_cast<int>(inputs.size()));
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    g->Inputs[i].Name = inputs[i];
    g->Inputs[i].Inverted = (invMask >> i) & 1;
  }
  g->Output.Name = output;
  g->Output.Inverted = outInv;
  return g;
}

TRSFF* FlipFlop(Workspace& ws, const std::string& s, const std::string& r, const std::string& y,
                bool sInv = false, bool rInv = false, bool yInv = false) {
  auto* ff = Place<TRSFF>(ws, 0, 0);
  ff->S.Name = s;
  ff->R.Name = r;
  ff->Y.Name = y;
  ff->S.Inverted = sInv;
  ff->R.Inverted = rInv;
  ff->Y.Inverted = yInv;
  return ff;
}

// RS set/reset sequences (bit 0 S, bit 1 R) crossed with all gate inputs.
std::vector<unsigned> RsAndGateCombos(int gateBits, int rsShift) {
  const unsigned rs[] = {0, 1, 0, 3, 0, 2, 0, 1, 3, 2, 1, 0};
  std::vector<unsigned> out;
  for (unsigned step : rs)
    for (unsigned v = 0; v < (1u << gateBits); ++v) out.push_back(v | (step << rsShift));
  return out;
}

// ---------------------------------------------------------------- assembly

// Every gate function with one, two and sixteen inputs and mixed inversions,
// and both flip-flop forms, on each device.
TEST_F(BlocksGpasm, EveryGateFormAssemblesAtItsCountedAddresses) {
  struct Case {
    Device dev;
    std::vector<std::string> pins;
    std::string out;
  };
  const Case cases[] = {
      {k16F84, {"RB.0", "RB.1", "RB.2", "RB.3", "RA.0", "RA.1", "RA.2", "RA.3"}, "RB.7"},
      {k16F877, {"RC.0", "RC.1", "RD.2", "RD.3", "RE.0", "RA.1", "RB.2", "RB.3"}, "RB.7"},
      {k12C509, {"GP.0", "GP.1", "GP.3", "GP.0", "GP.1", "GP.3", "GP.0", "GP.1"}, "GP.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dev.processor);
    BlockWorkspace w;
    std::vector<std::string> sixteen = c.pins;
    sixteen.insert(sixteen.end(), c.pins.begin(), c.pins.end());
    int n = 0;
    for (std::uint8_t kind : {TGatter::kAnd, TGatter::kOr, TGatter::kXor}) {
      Gate(w.ws, kind, {c.pins[0]}, 0, c.out, true);
      Gate(w.ws, kind, {c.pins[0], c.pins[1]}, 2, c.out, false);
      Gate(w.ws, kind, sixteen, 0x5A3C, "FLAG" + std::to_string(n++) + ".3", true);
    }
    FlipFlop(w.ws, c.pins[0], c.pins[1], c.out);
    FlipFlop(w.ws, c.pins[0], "FLAG1.3", "MEM.7", true, true, true);
    Program p(w.ws, c.dev, {});
    const GpasmResult r = oracle.assemble(p.g);
    EXPECT_TRUE(AssembledCleanly(r)) << p.g.text();
    EXPECT_EQ(r.checkedLines, static_cast<int>(p.g.instructionLines().size()));
  }
}

// ---------------------------------------------------------------- gpsim

// PIC16F84: three gate inputs on RB.0 to RB.2, exhaustively, crossed with a
// set/reset sequence on RB.3 and RB.4; a chain of two gates through a
// variable bit.
TEST_F(BlocksGpasm, SixteenF84PinsFollowTheSimulation) {
  Workspace& ws = t.ws;
  Gate(ws, TGatter::kAnd, {"RB.0", "RB.1"}, 2, "RA.0", false);
  Gate(ws, TGatter::kOr, {"RB.0", "RB.1", "RB.2"}, 1, "RA.1", true);
  Gate(ws, TGatter::kXor, {"RB.0", "RB.1", "RB.2"}, 4, "RA.2", false);
  Gate(ws, TGatter::kAnd, {"RB.2"}, 0, "RA.3", true);  // inverter
  Gate(ws, TGatter::kAnd, {"RB.0", "RB.1"}, 0, "FLAG.0", false);
  Gate(ws, TGatter::kOr, {"FLAG.0", "RB.2"}, 0, "RB.5", false);
  FlipFlop(ws, "RB.3", "RB.4", "RB.7");
  FlipFlop(ws, "RB.3", "RB.4", "RB.6", true, false, true);
  Program p(ws, k16F84, {{"PORTA", 0x10}, {"PORTB", 0x1F}});
  Comparison cmp;
  cmp.inputs = {"RB.0", "RB.1", "RB.2", "RB.3", "RB.4"};
  cmp.outputs = {"RA.0", "RA.1", "RA.2", "RA.3", "RB.5", "RB.6", "RB.7"};
  cmp.ramBits = {"FLAG.0"};
  cmp.combos = RsAndGateCombos(3, 3);
  RunAndCompare(p, cmp);
}

// PIC12C509: the 12-bit core with GPIO; variables moved into both banks so
// the code selects them through FSR.
TEST_F(BlocksGpasm, TwelveC509PinsFollowTheSimulation) {
  Workspace& ws = t.ws;
  Gate(ws, TGatter::kXor, {"GP.0", "GP.1", "GP.3"}, 0, "GP.2", false);
  Gate(ws, TGatter::kOr, {"GP.0", "GP.1"}, 1, "M.0", false);
  Gate(ws, TGatter::kAnd, {"M.0", "GP.3"}, 0, "GP.4", true);
  FlipFlop(ws, "GP.0", "GP.3", "GP.5");
  FlipFlop(ws, "M.0", "GP.1", "N.6", false, true, false);
  Program p(ws, k12C509, {{"GPIO", 0x0B}}, {{"M", 0x30}, {"N", 0x10}, {"SYS_TMP1", 0x3F}});
  EXPECT_NE(p.g.text().find("\tBSF FSR,5\t; Bank 1"), std::string::npos) << p.g.text();
  Comparison cmp;
  cmp.inputs = {"GP.0", "GP.1", "GP.3"};
  cmp.outputs = {"GP.2", "GP.4", "GP.5"};
  cmp.ramBits = {"M.0", "N.6"};
  std::vector<unsigned> combos;
  for (int round = 0; round < 3; ++round)
    for (unsigned v : {0u, 1u, 3u, 2u, 6u, 4u, 5u, 7u, 0u, 4u, 1u, 2u, 7u, 0u}) combos.push_back(v);
  // GP.0 and GP.1 reach RS2 through M.0 and directly.
  cmp.combos = OneLatchingBitAtATime(combos, 0x3);
  RunAndCompare(p, cmp);
}

// PIC16F877: sixteen inputs on ports C and D, outputs on port B, and a chain
// of gates and a flip-flop through variables in banks 1, 2 and 3.
TEST_F(BlocksGpasm, SixteenF877PinsAndBankedVariablesFollowTheSimulation) {
  Workspace& ws = t.ws;
  std::vector<std::string> sixteen;
  for (const char* port : {"RC.", "RD."})
    for (int b = 0; b < 8; ++b) sixteen.push_back(port + std::to_string(b));
  Gate(ws, TGatter::kAnd, sixteen, 0xA5C3, "RB.0", false);
  Gate(ws, TGatter::kOr, sixteen, 0x0F0F, "RB.1", true);
  Gate(ws, TGatter::kXor, sixteen, 0x8001, "RB.2", false);
  Gate(ws, TGatter::kXor, {"RC.0", "RD.7"}, 0, "RB.3", false);
  Gate(ws, TGatter::kOr, {"RC.1", "RD.1"}, 0, "V1.0", false);
  Gate(ws, TGatter::kAnd, {"V1.0", "RC.2"}, 2, "V2.3", false);
  FlipFlop(ws, "V2.3", "RD.6", "V3.0");
  Gate(ws, TGatter::kAnd, {"V3.0"}, 0, "RB.4", true);
  FlipFlop(ws, "RC.3", "V1.0", "RB.5", false, false, true);
  Program p(ws, k16F877, {{"PORTB", 0x00}, {"PORTC", 0xFF}, {"PORTD", 0xFF}},
            {{"V1", 0xA0}, {"V2", 0x120}, {"V3", 0x1A0}, {"SYS_TMP1", 0x1A1}});
  EXPECT_NE(p.g.text().find("\tBSF STATUS,RP1\t; Bank 3"), std::string::npos);

  Comparison cmp;
  cmp.inputs = sixteen;
  cmp.outputs = {"RB.0", "RB.1", "RB.2", "RB.3", "RB.4", "RB.5"};
  cmp.ramBits = {"V1.0", "V2.3", "V3.0"};
  std::vector<unsigned> combos = {
      0x0000, 0xFFFF, 0xA5C3, 0x5A3C, 0x0F0F, 0xF0F0,          0x8001,         0x7FFE, 0x0001,
      0x8000, 0x0002, 0x0004, 0x4000, 0x0006, 0x0000,          0x0008,         0x0002, 0x4002,
      0x0000, 0x0046, 0x4046, 0x0040, 0x0000, 0xA5C3 ^ 0x0010, 0xA5C3 ^ 0x1000};
  // A few more from a fixed pseudo-random sequence.
  unsigned x = 12345;
  for (int i = 0; i < 20; ++i) {
    x = x * 1103515245u + 12345u;
    combos.push_back((x >> 8) & 0xFFFF);
  }
  // RC.1, RC.2, RC.3, RD.1 and RD.6 reach the flip-flops.
  cmp.combos = OneLatchingBitAtATime(combos, 0x420E);
  EXPECT_GT(cmp.combos.size(), combos.size());
  RunAndCompare(p, cmp);
}

// ---------------------------------------------------------------- whole program

struct TranslatedCase {
  int type;
  const char* processor;  // as gpsim knows it, "" for assembly only
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
};

void PrintTo(const TranslatedCase& c, std::ostream* os) { *os << "device type " << c.type; }

class BlocksTranslated : public BlocksGpasm,
                         public ::testing::WithParamInterface<TranslatedCase> {};

// The program the translator writes (header, port set-up, cleared RAM) around
// an exclusive OR, a flip-flop with an inverted output and a chain of gates.
TEST_P(BlocksTranslated, TranslatedPlanFollowsTheSimulation) {
  const TranslatedCase& c = GetParam();
  Workspace& ws = t.ws;
  NewDocument(ws);
  ProjectSettings& set = ws.doc.Settings;
  set.ProcessorType = static_cast<std::uint8_t>(c.type);
  set.PowerUpTimerOn = false;
  set.WatchdogOn = false;
  if (DeviceInfoFor(c.type)->Family == DeviceFamily::P12c5xx) {
    set.OscillatorType = 4;  // internal RC: GP4 and GP5 are pins
    set.MclrMode = 1;
  }
  const auto& in = c.inputs;
  Gate(ws, TGatter::kXor, {in[0], in[1], in[2]}, 2, c.outputs[0], false);
  FlipFlop(ws, in[0], in[2], c.outputs[1], false, false, true);
  Gate(ws, TGatter::kOr, {in[0], in[1]}, 0, "M.1", false);
  Gate(ws, TGatter::kAnd, {"M.1", in[2]}, 2, c.outputs[2], false);
  const Translation tr = GenerateSource(ws);
  ASSERT_EQ(tr.status, TranslateStatus::Written);
  EXPECT_TRUE(t.sink.shown.empty());
  if (!*c.processor) {
    EXPECT_TRUE(AssembledCleanly(oracle.assemble(tr.text, tr.instructionLines))) << tr.text;
    return;
  }
  ASSERT_NE(tr.text.find(std::string("PROCESSOR ") + c.processor), std::string::npos);

  Comparison cmp;
  cmp.inputs = c.inputs;
  cmp.outputs = c.outputs;
  cmp.ramBits = {"M.1"};
  // The program starts the inverted flip-flop output at 1 (state 0); the
  // schedule begins with a reset so both sides start from the same state.
  cmp.combos = {4, 0, 1, 3, 2, 6, 7, 5, 4, 0, 1, 0, 2, 6, 4, 5, 7, 3, 1, 0};
  RunAndCompare(ws, tr.text, tr.instructionLines, tr.instructionCounter - tr.mainAddress, 20000,
                cmp);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, BlocksTranslated,
    ::testing::Values(
        TranslatedCase{3, "16F84", {"RB.0", "RB.1", "RB.2"}, {"RB.5", "RB.6", "RB.7"}},
        TranslatedCase{23, "16F877", {"RC.0", "RD.4", "RB.2"}, {"RB.5", "RD.6", "RC.7"}},
        TranslatedCase{33, "12CE519", {"GP.0", "GP.1", "GP.3"}, {"GP.2", "GP.4", "GP.5"}},
        TranslatedCase{31, "", {"GP.0", "GP.1", "GP.3"}, {"GP.2", "GP.4", "GP.5"}}),
    [](const auto& info) { return "Type" + std::to_string(info.param.type); });

}  // namespace
}  // namespace vx
