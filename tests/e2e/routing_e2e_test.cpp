// Labels, multiplexers, tables and table lookups in real programs: each
// plan is translated, assembled at the counted addresses and run in gpsim,
// with byte variables poked into RAM step by step; the bytes the chip holds
// after each step are compared with what the on-screen simulation shows for
// the same values. Signals carried by labels go through the pin harness.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "blocks/Label.h"
#include "blocks/Mux.h"
#include "blocks/Table.h"
#include "blocks/TableCall.h"
#include "codegen/Translate.h"
#include "devices/Device.h"
#include "devices/Registers.h"
#include "e2e/E2EKit.h"
#include "model/Factory.h"
#include "model/Variables.h"
#include "support/Fakes.h"
#include "support/Vars.h"

namespace vx::test {
namespace {

// Declares all the names by appending one Vars block to the document, so the order of calls
// decides declaration order; FillFirstBank relies on this to push later variables out of the first
// bank.
void DeclareBytes(Workspace& ws, const std::vector<std::string>& names) {
  ws.doc.Bauteile.append(std::make_unique<Vars>(ws, names));
}

// Values set before each step: variable -> value (a word sets NAME_HI too
// where it has one).
using Values = std::vector<std::pair<std::string, int>>;

// One run's script: each entry of steps is poked on the chip and written on screen as one step, in
// the listed order.
struct ByteSchedule {
  std::vector<Values> steps;
  // Byte variables compared after every step ("VAL", "VAL_HI").
  std::vector<std::string> observed;
  // Registers read on the chip only ("portb").
  std::vector<std::string> chipRegisters;
  // Used only on the screen side, as the number of Tick calls per step; the chip side times its
  // steps with the period computed in RunBytes.
  int ticksPerStep = 3;
};

// A non-empty failure means the run stopped early. Chip and screen hold one map per step; screen
// can be shorter when the screen part stops, and SameBytes reports that.
struct ByteRun {
  std::string failure;
  std::string source;
  Translation tr;
  std::vector<std::map<std::string, int>> chip;    // observed and registers, per step
  std::vector<std::map<std::string, int>> screen;  // observed, per step
  std::vector<std::string> screenMessages;
};

// Translates with messages recorded, assembles the source for the device's gpsim model, and runs
// the chip with a poke step and a read step for each schedule step. It then replays the same
// values on the screen simulation and collects both sides per step.
ByteRun RunBytes(Differential& h, Workspace& ws, const ByteSchedule& s) {
  ByteRun r;
  const DeviceInfo* info = DeviceInfoFor(ws.doc.Settings.ProcessorType);
  const std::string model = GpsimProcessorFor(ws.doc.Settings.ProcessorType);
  if (!info || model.empty()) {
    r.failure = "no gpsim model";
    return r;
  }
  RecordingMessageSink sink;
  // Messages from the translation go to a recording sink so they can fail the run; the previous
  // sink is restored right after.
  MessageSink* kept = ws.seams.messages;
  ws.seams.messages = &sink;
  r.tr = GenerateSource(ws);
  ws.seams.messages = kept;
  // Every shown message becomes one line of the failure, so any translation message fails the run
  // before assembly.
  for (const ShownMessage& m : sink.shown) r.failure += "translation message: " + m.text + "\n";
  if (!r.failure.empty()) return r;
  r.source = r.tr.text;
  const GpasmResult a = h.oracle().assemble(Retarget(r.tr.text, *info, model),
                                            r.tr.instructionLines, "E2E.ASM");
  if (const auto clean = AssembledCleanly(a); !clean) {
    r.failure = clean.message();
    return r;
  }

  // ---- the chip ----
  auto address = [&ws](const std::string& n) { return FindRegisterAddress(ws.regs, n); };
  // The first poke lands at cycle 20000. Each step lasts period cycles.
  const std::uint64_t start = 20000;
  // Four cycles per instruction from the main address to the end of the program, plus 400. For
  // example, instructionCounter 300 and mainAddress 100 give 4*200+400 = 1200 cycles.
  const std::uint64_t period = 4u * static_cast<std::uint64_t>(r.tr.instructionCounter -
                                                               r.tr.mainAddress) +
                               400u;
  GpsimPlan plan;
  std::vector<int> ram;
  // Observed names are resolved to RAM addresses before anything runs; an unknown name fails the
  // run.
  for (const std::string& n : s.observed) {
    if (address(n) < 0) {
      r.failure = "no register for " + n;
      return r;
    }
    ram.push_back(address(n));
  }
  // Pokes at the start of a step, reads at its end: a step reads after its
  // pokes only once the program has run.
  for (std::size_t k = 0; k < s.steps.size(); ++k) {
    GpsimStep poke;
    // For step k the pokes land at start + k*period. With period 1200, step 2 pokes at cycle
    // 22400.
    poke.cycle = start + k * period;
    for (const auto& [name, value] : s.steps[k]) {
      if (address(name) < 0) {
        r.failure = "no register for " + name;
        return r;
      }
      // Only the low byte goes to NAME. When a NAME_HI register exists, it gets the next byte, so
      // 0x1234 pokes 0x34 into DIN and 0x12 into DIN_HI.
      poke.pokes.push_back({std::to_string(address(name)), value & 0xFF});
      if (address(name + "_HI") >= 0)
        poke.pokes.push_back({std::to_string(address(name + "_HI")), (value >> 8) & 0xFF});
    }
    plan.steps.push_back(poke);
    GpsimStep read;
    // The read lands 10 cycles before the next step's pokes. With period 1200, step 0 reads at
    // 21190.
    read.cycle = start + (k + 1) * period - 10;
    read.readRam = ram;
    read.readRegisters = s.chipRegisters;
    plan.steps.push_back(read);
  }
  plan.timeoutMs = 60000;
  const GpsimResult chip = GpsimRunner().run(a.codPath, plan);
  if (!chip.ok) {
    r.failure = chip.failure;
    return r;
  }
  for (std::size_t k = 0; k < s.steps.size(); ++k) {
    std::map<std::string, int> got;
    // Plan steps alternate poke and read, so step k's read is result 2k+1.
    for (const std::string& n : s.observed) got[n] = chip.ram(2 * k + 1, address(n));
    for (const std::string& reg : s.chipRegisters) got[reg] = chip.reg(2 * k + 1, reg);
    r.chip.push_back(got);
  }

  // ---- the screen ----
  ws.seams.messages = &sink;
  // Messages during the screen run are kept in screenMessages; they do not fail the run.
  ScreenSimulation screen(ws);
  screen.Start();
  for (const ShownMessage& m : sink.shown) r.screenMessages.push_back(m.text);
  for (const Values& step : s.steps) {
    for (const auto& [name, value] : step) {
      // Each value goes into the last byte variable of that name. A missing name sets the failure;
      // the loop stops after this step's ticks.
      std::int32_t* v = FindLastByteVar(ws, name);
      if (!v) {
        r.failure = "no variable " + name + " on screen";
        break;
      }
      *v = value;
    }
    for (int t = 0; t < s.ticksPerStep; ++t) screen.Tick();
    // A stopped or erroring simulation ends the screen part, leaving r.screen shorter than the
    // schedule.
    if (!screen.running() || ws.sim.SimulationError) r.failure = "the simulation stopped";
    if (!r.failure.empty()) break;
    std::map<std::string, int> got;
    for (const std::string& n : s.observed) got[n] = ScreenByteValue(ws, n);
    r.screen.push_back(got);
  }
  // The sink was swapped in again at the screen start and is restored here on every path that
  // reaches the end.
  screen.Stop();
  ws.seams.messages = kept;
  return r;
}

::testing::AssertionResult SameBytes(const ByteRun& r, const ByteSchedule& s) {
  // A run that failed anywhere reports only its failure text.
  if (!r.failure.empty()) return ::testing::AssertionFailure() << r.failure;
  std::ostringstream o;
  int bad = 0;
  // Only steps the screen reached are compared. Every mismatch is counted, but only the first 20
  // are printed.
  for (std::size_t k = 0; k < r.screen.size(); ++k)
    for (const std::string& n : s.observed) {
      const int chip = r.chip[k].at(n);
      const int screen = r.screen[k].at(n);
      if (chip == screen) continue;
      if (++bad <= 20)
        o << "step " << k << " " << n << ": chip " << chip << " screen " << screen << "\n";
    }
  if (r.screen.size() != s.steps.size()) o << "the screen ran " << r.screen.size() << " steps\n";
  if (bad == 0 && r.screen.size() == s.steps.size()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << o.str();
}

// Fixture for the routing tests; each instance runs on one device from E2EDevices.
class Routing : public E2ETest {
protected:
  // Bytes that fill the first bank, so the variables declared after them
  // lie in the next one (the 16F84 has one bank).
  void FillFirstBank() {
    // Type 23 gets 96 filler bytes and type 31 gets 22; other types get none. The bank checks in
    // MultiplexersSweptOverSelect depend on these counts.
    const int count = GetParam().type == 23 ? 96 : GetParam().type == 31 ? 22 : 0;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("FILL" + std::to_string(i));
    if (count > 0) DeclareBytes(ws, names);
  }
  template <class T>
  T* Make(int page = 0) {
    // Each block is placed 150 units right of the previous one at y 600, so no two blocks made by
    // one test share an x position.
    auto* e = static_cast<T*>(CreateBauteil(ws, T::kKind, 100 + 150 * next_, 600, page));
    ++next_;
    return e;
  }
  // Makes a label with isSource 0 on the given page, joined by name to the source label.
  TSpl* Destination(const std::string& source, int page) {
    auto* d = Make<TSpl>(page);
    LabelDialogData data;
    data.isSource = 0;
    data.joined = source;
    d->Apply(data);
    return d;
  }
  int next_ = 0;
};

// ----------------------------------------------------------- multiplexers

TEST_P(Routing, MultiplexersSweptOverSelect) {
  FillFirstBank();
  // The word DIN has a DIN_HI byte, so pokes of DIN split across both.
  std::vector<std::string> vars = {"SEL", "SEL2", "DIN", "DIN_HI"};
  for (int i = 0; i < 7; ++i) vars.push_back("W" + std::to_string(i));
  DeclareBytes(ws, vars);
  auto* mux = Make<TMux>();
  mux->Apply({"MXA", 8, 0, 0});
  for (int i = 0; i < 7; ++i) mux->W[static_cast<std::size_t>(i)].SetName("W" + std::to_string(i));
  mux->W[7].SetName("$A5");  // a number: written as 165
  mux->Select.SetName("SEL");
  mux->Common.SetName("Q");
  // A second multiplexer on page 1, routing DIN out to O0..O2 by SEL2.
  auto* demux = Make<TMux>(1);
  demux->Apply({"MXB", 3, 1, 1});
  demux->Common.SetName("DIN");
  demux->Select.SetName("SEL2");
  for (int i = 0; i < 3; ++i)
    demux->W[static_cast<std::size_t>(i)].SetName("O" + std::to_string(i));
  plan.Finish();

  ByteSchedule s;
  // O0..O2 are observed with their _HI bytes, so both halves of each routed word are compared.
  s.observed = {"Q", "O0", "O0_HI", "O1", "O1_HI", "O2", "O2_HI", "W3"};
  Values ways;
  // The ways hold 3, 20, 37, … up to 105 for W6, poked once in the first step.
  for (int i = 0; i < 7; ++i) ways.push_back({"W" + std::to_string(i), 17 * i + 3});
  // The demultiplexer's input and selector change in steps of their own: a
  // selector and the value it routes poked at once may meet the chip's loop
  // between the test and the copy.
  for (int sel = 0; sel <= 9; ++sel) {
    Values v = sel == 0 ? ways : Values{};
    v.push_back({"SEL", sel});
    v.push_back({"SEL2", 255});
    s.steps.push_back(v);
    s.steps.push_back({{"DIN", 0x1234 + 0x0101 * sel}});
    s.steps.push_back({{"SEL2", sel % 4}});
  }
  // Steps 30 and 31: W3 is changed to 99 while SEL points nowhere, then SEL 3 must copy the new 99
  // into Q (checked at r.chip[31]).
  s.steps.push_back({{"SEL", 255}, {"SEL2", 255}, {"W3", 99}});
  s.steps.push_back({{"SEL", 3}});
  const ByteRun r = RunBytes(harness, ws, s);
  ASSERT_TRUE(SameBytes(r, s));
  EXPECT_TRUE(r.screenMessages.empty());
  // The selector and the ways in different banks.
  if (GetParam().type == 23) {
    // With 96 filler bytes on type 23, SEL lies at 0xA0 or above.
    EXPECT_GE(FindRegisterAddress(ws.regs, "SEL"), 0xA0);
  }
  if (GetParam().type == 31) {
    EXPECT_GE(FindRegisterAddress(ws.regs, "W3"), 0x30);
  }
  EXPECT_NE(r.source.find("\tMOVLW 165"), std::string::npos);
  // What the chip shows, against what the ways hold.
  auto at = [&r](int sel, int part) { return r.chip[static_cast<std::size_t>(3 * sel + part)]; };
  for (int sel = 0; sel < 7; ++sel) EXPECT_EQ(at(sel, 0).at("Q"), 17 * sel + 3);
  EXPECT_EQ(at(7, 0).at("Q"), 165);
  // Selectors 8 and 9 are beyond the eight ways, so Q keeps the 165 copied at selector 7.
  EXPECT_EQ(at(9, 0).at("Q"), 165) << "SELECT beyond the ways copies nothing";
  EXPECT_EQ(r.chip[31].at("Q"), 99);
  // At sel 2, DIN is 0x1234 + 0x0202 = 0x1436, routed to O2 as 0x36 and 0x14.
  EXPECT_EQ(at(2, 2).at("O2"), 0x36);
  EXPECT_EQ(at(2, 2).at("O2_HI"), 0x14);
  // At sel 3, SEL2 becomes 3, beyond three ways, so O0 keeps its value from the sel 2 steps.
  EXPECT_EQ(at(3, 2).at("O0"), at(2, 2).at("O0")) << "SELECT 3 of three ways copies nothing";
}

// ------------------------------------------------------------------ tables

TEST_P(Routing, TableSweptThroughLookups) {
  // On type 31 no call writes RB and no port register is read.
  const bool portB = GetParam().type != 31;
  FillFirstBank();
  DeclareBytes(ws, {"IDX"});
  auto* table = Make<TTabelle>();
  table->SetName("CURVE");
  table->Length = 16;
  for (int i = 0; i < 16; ++i)
    table->Entries[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>((i * 37 + 5) & 0xFF);
  auto* call = Make<TCall>(2);
  call->SetName("CURVE");
  call->In.SetName("IDX");
  call->Out.SetName("VAL");
  if (portB) {
    // A second lookup of the same table writes RB, checked through the chip's portb register.
    auto* port = Make<TCall>(2);
    port->SetName("CURVE");
    port->In.SetName("IDX");
    port->Out.SetName("RB");
  }
  plan.Finish();
  ByteSchedule s;
  s.observed = {"VAL"};
  if (portB) s.chipRegisters = {"portb"};
  // All sixteen indexes, then 3, 15 and 0 again, to revisit entries after other lookups.
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 3, 15, 0})
    s.steps.push_back({{"IDX", i}});
  const ByteRun r = RunBytes(harness, ws, s);
  ASSERT_TRUE(SameBytes(r, s));
  for (std::size_t k = 0; k < s.steps.size(); ++k) {
    // The step's only poke is IDX, so its value is the index looked up.
    const int i = s.steps[k][0].second;
    EXPECT_EQ(r.chip[k].at("VAL"), (i * 37 + 5) & 0xFF) << i;
    if (portB) {
      EXPECT_EQ(r.chip[k].at("portb"), (i * 37 + 5) & 0xFF) << i;
    }
  }
}

// An index at or beyond the table's length leaves the output as it was on
// the chip (the screen stops with message 45 instead; see the block tests).
TEST_P(Routing, IndexBeyondTheTableLeavesTheOutput) {
  DeclareBytes(ws, {"IDX"});
  auto* table = Make<TTabelle>();
  table->SetName("SHORT");
  table->Length = 4;
  for (int i = 0; i < 4; ++i)
    table->Entries[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(200 + i);
  auto* call = Make<TCall>();
  call->SetName("SHORT");
  call->In.SetName("IDX");
  call->Out.SetName("VAL");
  auto* pad = Make<TTabelle>();  // would be jumped into without the guard
  pad->SetName("AFTER");
  pad->Length = 64;
  plan.Finish();
  ByteSchedule s;
  s.observed = {"VAL"};
  // Only the first step (IDX 2) is kept for the screen comparison.
  for (int i : {2, 4, 3, 5, 255, 1}) s.steps.push_back({{"IDX", i}});
  s.steps.resize(1);  // the screen part: only the first step is in range for both
  ByteRun r = RunBytes(harness, ws, s);
  ASSERT_TRUE(SameBytes(r, s));
  // The chip alone, through every index.
  GpsimPlan p;
  // A second, chip-only run pokes every index, including ones beyond the table.
  const std::string model = GpsimProcessorFor(GetParam().type);
  const GpasmResult a = harness.oracle().assemble(
      Retarget(r.tr.text, *DeviceInfoFor(GetParam().type), model), r.tr.instructionLines);
  ASSERT_TRUE(AssembledCleanly(a));
  const int idx = FindRegisterAddress(ws.regs, "IDX");
  const int val = FindRegisterAddress(ws.regs, "VAL");
  // Here the period counts every instruction, not only those from the main address.
  const std::uint64_t period = 4u * static_cast<std::uint64_t>(r.tr.instructionCounter) + 400u;
  const std::vector<int> indexes = {2, 4, 3, 5, 255, 1, 128};
  for (std::size_t k = 0; k < indexes.size(); ++k) {
    GpsimStep poke;
    poke.cycle = 20000 + k * period;
    poke.pokes = {{std::to_string(idx), indexes[k]}};
    p.steps.push_back(poke);
    GpsimStep read;
    read.cycle = 20000 + (k + 1) * period - 10;
    read.readRam = {val};
    p.steps.push_back(read);
  }
  const GpsimResult chip = GpsimRunner().run(a.codPath, p);
  ASSERT_TRUE(chip.ok) << chip.failure;
  // Index 2 gives 202. Index 4 keeps 202. Index 3 gives 203, which 5 and 255 keep. Index 1 gives
  // 201, which 128 keeps.
  const std::vector<int> want = {202, 202, 203, 203, 203, 201, 201};
  for (std::size_t k = 0; k < want.size(); ++k)
    EXPECT_EQ(chip.ram(2 * k + 1, val), want[k]) << "index " << indexes[k];
}

// A 16-bit table placed across a 256-word boundary (the 14-bit core), or
// pushed to the next page to stay in the lower half (the 12-bit core).
TEST_P(Routing, WordTableBehindPadding) {
  const bool core12 = GetParam().type == 31;
  DeclareBytes(ws, {"IDX"});
  auto* pad = Make<TTabelle>();
  pad->SetName("PAD");
  auto* table = Make<TTabelle>();
  table->SetName("WORDS");
  table->Resolution = 1;
  table->Length = 16;
  for (int i = 0; i < 16; ++i)
    table->Entries[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(1000 * i + 7);
  auto* call = Make<TCall>(1);
  call->SetName("WORDS");
  call->Resolution = 1;
  call->In.SetName("IDX");
  call->Out.SetName("VAL");
  plan.Finish();

  // Where the padding begins decides its length: the word table starts 5
  // words before a 256-word boundary (14-bit), or 20 words before the upper
  // half of page 0 (12-bit).
  auto labelAddress = [](const Translation& tr, const std::string& label) {
    std::istringstream in(tr.text);
    std::string line;
    int n = 0;
    int at = 0;
    while (std::getline(in, line)) {
      ++n;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line == label) at = n;
    }
    for (const Gen::InstrLine& il : tr.instructionLines)
      if (il.line > at) return il.address;
    return -1;
  };
  // A first translation with the padding table at its initial length gives the address where the
  // padding begins.
  const Translation first = GenerateSource(ws);
  const int padAt = labelAddress(first, "PAD");
  ASSERT_GT(padAt, 0);
  // On the 12-bit core the target is 236. Otherwise it is 0xFB, five words before 0x100, or 0x1FB
  // once the padding already starts at 0xFB or later. For example, padAt 0x40 gives a padding
  // length of 0xBB.
  const int target = core12 ? 256 - 20 : (padAt < 0xFB ? 0xFB : 0x1FB);
  // The padding length must lie between 1 and 256.
  ASSERT_GT(target - padAt, 0);
  ASSERT_LE(target - padAt, 256);
  pad->Length = target - padAt;
  plan.Finish();
  const Translation placed = GenerateSource(ws);
  const int tableAt = labelAddress(placed, "WORDS");
  if (core12) {
    EXPECT_EQ(tableAt, 512) << "moved to the lower half of page 1";
  } else {
    EXPECT_EQ(tableAt, target);
    // The check treats the table as 32 words, so starting at target it runs past target+5, the
    // 256-word boundary.
    EXPECT_GT(tableAt + 32, target + 5);
  }

  ByteSchedule s;
  s.observed = {"VAL", "VAL_HI"};
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 2})
    s.steps.push_back({{"IDX", i}});
  const ByteRun r = RunBytes(harness, ws, s);
  ASSERT_TRUE(SameBytes(r, s));
  for (std::size_t k = 0; k < s.steps.size(); ++k) {
    const int v = 1000 * s.steps[k][0].second + 7;
    EXPECT_EQ(r.chip[k].at("VAL"), v & 0xFF);
    EXPECT_EQ(r.chip[k].at("VAL_HI"), v >> 8);
  }
}

// ------------------------------------------------------------------ labels

TEST_P(Routing, SignalCarriedAcrossPagesByLabels) {
  const E2EDevice& dev = GetParam();
  // AND of the first two inputs on page 0, whose output feeds the RUN source label.
  auto* g1 = plan.Gate(TGatter::kAnd, {dev.inputs[0], dev.inputs[1]}, 0, "", false, 0);
  auto* src = Make<TSpl>(0);
  src->SetName("RUN");
  auto* d1 = Destination("RUN", 2);
  // This destination is joined as "run" in lower case; the check below expects g3 to receive the
  // AND output just as g2 does through "RUN".
  auto* d2 = Destination("run", 1);
  auto* g2 = plan.Gate(TGatter::kOr, {"", ""}, 0, dev.outputs[0], false, 2);
  auto* g3 = plan.Gate(TGatter::kXor, {"", dev.inputs[2]}, 0, "", false, 1);
  plan.Net({&g1->Output, &src->Pin}, "", 0);
  plan.Net({&d1->Pin, &g2->Inputs[0]}, "", 2);
  plan.Net({&d2->Pin, &g3->Inputs[0]}, "", 1);
  plan.Net({&g3->Output, &g2->Inputs[1]}, "", 1);
  plan.Finish();
  ASSERT_NE(g2->Inputs[0].Name, ".");
  EXPECT_EQ(g2->Inputs[0].Name, g1->Output.Name);
  EXPECT_EQ(g3->Inputs[0].Name, g1->Output.Name);

  Schedule s;
  s.inputs = {dev.inputs[0], dev.inputs[1], dev.inputs[2]};
  s.observed = {dev.outputs[0], g1->Output.Name, g3->Output.Name};
  // All eight input combinations, then 3, 0, 7, 4, 3 to revisit states.
  s.steps = AllCombinations(3);
  s.steps.insert(s.steps.end(), {3, 0, 7, 4, 3});
  s.ticksPerStep = 3;
  const DifferentialResult r = Check(s);
  ASSERT_TRUE(r.ran);
  for (std::size_t i = 0; i < s.observed.size(); ++i) EXPECT_TRUE(SeenAtBothLevels(r, s, i));
}

TEST_P(Routing, ByteCarriedAcrossPagesByLabels) {
  DeclareBytes(ws, {"VA", "VB", "SELM"});
  auto* mux = Make<TMux>(0);
  mux->Apply({"MXL", 2, 0, 0});
  mux->W[0].SetName("VA");
  mux->W[1].SetName("VB");
  mux->Select.SetName("SELM");
  auto* src = Make<TSpl>(0);
  src->SetName("LEVEL");
  // The multiplexer output and the LEVEL source share net name LVL on page 0. The page-3
  // destination feeds the lookup's input through a net of the same name.
  plan.Net({&mux->Common, &src->Pin}, "LVL", 0);
  auto* table = Make<TTabelle>(3);
  table->SetName("SQUARE");
  table->Length = 16;
  for (int i = 0; i < 16; ++i)
    table->Entries[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i * i);
  auto* dst = Destination("LEVEL", 3);
  auto* call = Make<TCall>(3);
  call->SetName("SQUARE");
  call->Out.SetName("VAL");
  plan.Net({&dst->Pin, &call->In}, "LVL", 3);
  plan.Finish();
  ASSERT_EQ(call->In.Name, "LVL");

  ByteSchedule s;
  s.observed = {"LVL", "VAL"};
  s.steps = {{{"VA", 3}, {"VB", 12}, {"SELM", 0}},
             {{"SELM", 1}},
             {{"VA", 7}},
             {{"SELM", 0}},
             {{"VB", 15}},
             {{"SELM", 1}}};
  const ByteRun r = RunBytes(harness, ws, s);
  ASSERT_TRUE(SameBytes(r, s));
  // LVL follows SELM: 3→9, 12→144, 144 again since SELM stays 1 while VA changes, 7→49, 49 again
  // while VB changes under SELM 0, then 15→225.
  const int want[] = {9, 144, 144, 49, 49, 225};
  for (std::size_t k = 0; k < s.steps.size(); ++k) EXPECT_EQ(r.chip[k].at("VAL"), want[k]);
}

// Each test runs once per device from E2EDevices, named by DeviceTestName.
INSTANTIATE_TEST_SUITE_P(Devices, Routing, ::testing::ValuesIn(E2EDevices()), DeviceTestName);

}  // namespace
}  // namespace vx::test
