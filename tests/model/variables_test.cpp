/*
 * Exercises how elements register bit and byte variables in the workspace analysis, and how
 * RecalculateProject runs its passes over all elements. TestWorkspace and StubElement provide a
 * workspace and a plain element. CountingElement overrides the pass hooks to log each call, so the
 * tests can check the order of phases, which elements get a second pass, and that each run starts
 * from cleared analysis state. The device type is set and ResetDevice called before elements
 * register, because register assignment and the skipped system names depend on the device.
 */
#include <gtest/gtest.h>

#include "model/DeviceState.h"
#include "model/Bauteil.h"
#include "model/Factory.h"
#include "model/Variables.h"
#include "model/Workspace.h"
#include "support/Fakes.h"
#include "support/Stubs.h"

namespace vx {
namespace {

using test::StubElement;
using test::TestWorkspace;

// Names of the registered byte variables, in list order.
std::vector<std::string> ByteNames(const Workspace& ws) {
  std::vector<std::string> names;
  for (const auto& v : ws.analysis.ByteVarList) names.push_back(v.Name);
  return names;
}

TEST(RegisterBits, AddsEachBitOnceWithKindAndFlag) {
  TestWorkspace t;
  StubElement e(t.ws, 0, 0, 3, 0, 0);
  // "RB.3" is split at the dot into the name RB and bit 3.
  e.TBauteil::RegisterBits("RB.3", 2, 0);
  // A repeat of the same name and bit adds nothing.
  e.TBauteil::RegisterBits("RB.3", 2, 0);
  e.TBauteil::RegisterBits("RB.4", 1, 1);
  // The same bit with another kind and flag is still a duplicate: the first registration's kind
  // and flag stay.
  e.TBauteil::RegisterBits("RB.3", 0, 1);
  // A name without a dot is listed with bit number 8.
  e.TBauteil::RegisterBits("X", 0, 0);
  // "." here and "" below have no name and are skipped.
  e.TBauteil::RegisterBits(".", 2, 0);
  e.TBauteil::RegisterBits("", 2, 0);
  e.TBauteil::RegisterBits("A.12", 0, 0);
  const auto& list = t.ws.analysis.BitVarList;
  ASSERT_EQ(list.size(), 4u);
  auto it = list.begin();
  EXPECT_EQ(it->Name, "RB");
  EXPECT_EQ(it->BitNo, 3);
  EXPECT_EQ(it->Kind, 2);
  EXPECT_EQ(it->Flag, 0);
  ++it;
  EXPECT_EQ(it->BitNo, 4);
  EXPECT_EQ(it->Kind, 1);
  EXPECT_EQ(it->Flag, 1);
  ++it;
  EXPECT_EQ(it->Name, "X");
  EXPECT_EQ(it->BitNo, 8);
  ++it;
  EXPECT_EQ(it->Name, "A");
  EXPECT_EQ(it->BitNo, 2);  // the last character counts
}

struct ByteCase {
  int device;
  const char* name;
  const char* registered;  // "" when nothing is registered
};

// A bit suffix is dropped ("FLAG.3" gives FLAG), and port names are never registered. Whether GP
// and the SYS_ save bytes are registered depends on the device type, as devices 33 and 40 show.
// Numeric names such as "5", "$1F" and the hex "XA" are skipped, even with "_HI" or a bit suffix.
TEST(RegisterBytes, SkipsPortsAndUnneededSystemBytes) {
  const ByteCase cases[] = {
      {3, "FLAG.3", "FLAG"},
      {3, "RB", ""},
      {3, "RA", ""},
      {33, "GP", ""},
      {3, "GP", "GP"},
      {3, "SYS_WSAV", "SYS_WSAV"},
      {40, "SYS_WSAV", ""},
      {40, "SYS_SSAV", ""},
      {40, "SYS_PSAV", ""},
      {3, ".", ""},
      {3, "", ""},
      {3, "RBX", "RBX"},
      // A number (and its high byte) is no variable; 10A and X are names.
      {3, "5", ""},
      {3, "$1F_HI", ""},
      {3, "XA.2", ""},
      {3, "10A", "10A"},
      {3, "X_HI", "X_HI"},
  };
  for (const auto& c : cases) {
    TestWorkspace t;
    // The type must be set before ResetDevice so the reset loads that device's tables.
    t.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(c.device);
    ResetDevice(t.ws);
    StubElement e(t.ws, 0, 0, 3, 0, 0);
    e.TBauteil::RegisterBytes(c.name);
    const auto names = ByteNames(t.ws);
    if (*c.registered) {
      ASSERT_EQ(names.size(), 1u) << c.name << " on " << c.device;
      EXPECT_EQ(names[0], c.registered);
    } else {
      EXPECT_TRUE(names.empty()) << c.name << " on " << c.device;
    }
  }
}

// "ADC8" is registered as a byte but marks no analogue channel, while "ADC3" marks channel 3 and
// its "_HI" partner makes that channel wide.
TEST(RegisterBytes, AnalogNamesSetTheirChannels) {
  TestWorkspace t;
  ResetDevice(t.ws);
  StubElement e(t.ws, 0, 0, 3, 0, 0);
  e.TBauteil::RegisterBytes("ADC8");
  EXPECT_FALSE(t.ws.analysis.Resources.AnalogUsed);
  e.TBauteil::RegisterBytes("ADC3");
  EXPECT_TRUE(t.ws.analysis.Resources.AnalogUsed);
  EXPECT_TRUE(t.ws.analysis.Resources.AnalogChannelUsed[3]);
  EXPECT_FALSE(t.ws.analysis.Resources.AnalogChannelWide[3]);
  e.TBauteil::RegisterBytes("ADC3_HI");
  EXPECT_TRUE(t.ws.analysis.Resources.AnalogChannelWide[3]);
  const std::vector<std::string> expected{"ADC8", "ADC3", "ADC3_HI"};
  EXPECT_EQ(ByteNames(t.ws), expected);
}

// Registers are handed out from the first RAM register in first-registration order; the repeated
// "B" keeps register 12.
TEST(RegisterBytes, GivesRegistersInRegistrationOrder) {
  TestWorkspace t;
  t.ws.doc.Settings.ProcessorType = 3;  // PIC16F84: RAM from 12
  ResetDevice(t.ws);
  StubElement e(t.ws, 0, 0, 3, 0, 0);
  e.TBauteil::RegisterBytes("B");
  e.TBauteil::RegisterBytes("A");
  e.TBauteil::RegisterBytes("B");
  EXPECT_EQ(t.ws.regs[12].Name, "B");
  EXPECT_EQ(t.ws.regs[13].Name, "A");
  EXPECT_EQ(t.ws.analysis.ByteVarList.size(), 2u);
}

// Counts the analysis pass's calls.
class CountingElement : public StubElement {
public:
  CountingElement(Workspace& ws, std::uint8_t kind, std::string var, std::vector<std::string>& log)
      : StubElement(ws, 0, 0, kind, 0, 0), var_(std::move(var)), log_(log) {}
  void PrepareVariables(const std::string&) override { log_.push_back("prepare " + var_); }
  // Besides logging, this forwards the element's own variable name to the base so the byte list
  // really fills; RegisterBits below only logs.
  void RegisterBytes(const std::string&) override {
    log_.push_back("bytes " + var_);
    TBauteil::RegisterBytes(var_);
  }
  void RegisterBits(const std::string&, std::uint8_t, std::uint8_t) override {
    log_.push_back("bits " + var_);
  }
  void FinishVariables(const std::string&) override { log_.push_back("finish " + var_); }

private:
  std::string var_;
  std::vector<std::string>& log_;
};

// Prepare, bytes and finish each run over all elements in list order before the next phase starts.
// T1 and M1 then register bytes once more, which leaves the byte count at 3.
TEST(RecalculateProject, RunsThePhasesInOrderAndTimersTwice) {
  test::RecordingViews views;
  TestWorkspace t;
  // Timers and mono-flops count ticks.
  ElementType ticking;
  ticking.facts.countsTicks = true;
  for (std::uint8_t kind : {kKindTimer, kKindMonoFlop})
    t.ws.factory.registerType(
        kind, [](Workspace&, int, int) { return std::unique_ptr<TBauteil>(); }, ticking);
  std::vector<std::string> log;
  t.ws.doc.Bauteile.append(std::make_unique<CountingElement>(t.ws, 5, "T1", log));
  t.ws.doc.Bauteile.append(std::make_unique<CountingElement>(t.ws, 3, "G", log));
  t.ws.doc.Bauteile.append(std::make_unique<CountingElement>(t.ws, 7, "M1", log));
  t.ws.seams.views = &views;

  RecalculateProject(t.ws, false);
  const std::vector<std::string> expected{"prepare T1", "prepare G", "prepare M1", "bytes T1",
                                          "bytes G",    "bytes M1",  "finish T1",  "finish G",
                                          "finish M1",  "bytes T1",  "bytes M1"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(t.ws.analysis.ByteVarCount, 3);
  // One status update per run, through the views seam.
  EXPECT_EQ(views.statusUpdates, 1);

  log.clear();
  // Passing true also collects bits: T1 is asked twice, G once.
  RecalculateProject(t.ws, true);
  EXPECT_EQ(std::count(log.begin(), log.end(), "bits T1"), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "bits G"), 1);
}

// An open variable view makes the run collect bits even when the flag is false.
TEST(RecalculateProject, OpenVariableViewCollectsBitsToo) {
  test::RecordingSourceViews sources;
  TestWorkspace t;
  std::vector<std::string> log;
  t.ws.doc.Bauteile.append(std::make_unique<CountingElement>(t.ws, 3, "G", log));
  sources.varOpen = true;
  t.ws.seams.sources = &sources;
  RecalculateProject(t.ws, false);
  EXPECT_EQ(std::count(log.begin(), log.end(), "bits G"), 1);
}

// Each run clears the previous analysis: the second run, with no elements, drops the analogue use,
// the preset TimeBaseUsed flag and all byte variables. The register after the last variable is
// named "RAM", marking the first free one.
TEST(RecalculateProject, StartsFromScratchAndMarksTheFirstFreeRegister) {
  TestWorkspace t;
  t.ws.doc.Settings.ProcessorType = 3;
  std::vector<std::string> log;
  t.ws.doc.Bauteile.append(std::make_unique<CountingElement>(t.ws, 3, "ADC1", log));
  RecalculateProject(t.ws, false);
  EXPECT_TRUE(t.ws.analysis.Resources.AnalogUsed);
  EXPECT_EQ(t.ws.regs[12].Name, "ADC1");
  EXPECT_EQ(t.ws.regs[13].Name, "RAM");

  t.ws.doc.Bauteile.clear();
  t.ws.analysis.Resources.TimeBaseUsed = true;
  RecalculateProject(t.ws, false);
  EXPECT_FALSE(t.ws.analysis.Resources.AnalogUsed);
  EXPECT_FALSE(t.ws.analysis.Resources.TimeBaseUsed);
  EXPECT_TRUE(t.ws.analysis.ByteVarList.empty());
  EXPECT_EQ(t.ws.regs[12].Name, "RAM");
}

// While SimulationRunning is set, the recalculation calls no hook and leaves the flags and byte
// variables as they were.
TEST(RecalculateProject, DoesNothingWhileASimulationRuns) {
  TestWorkspace t;
  std::vector<std::string> log;
  t.ws.doc.Bauteile.append(std::make_unique<CountingElement>(t.ws, 3, "G", log));
  RecalculateProject(t.ws, false);
  t.ws.analysis.Resources.TimeBaseUsed = true;
  t.ws.sim.SimulationRunning = true;
  log.clear();
  RecalculateProject(t.ws, true);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(t.ws.analysis.Resources.TimeBaseUsed);
  EXPECT_EQ(ByteNames(t.ws), std::vector<std::string>{"G"});
}

}  // namespace
}  // namespace vx
