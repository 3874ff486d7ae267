// The simulation finds what it passes levels to through indexes built at the
// switch-on: the readers of each bit name, the byte variables by name. What
// a tick draws and the levels it leaves must not depend on them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "blocks/BlockKit.h"
#include "blocks/Gate.h"
#include "blocks/RSFF.h"
#include "blocks/Timer.h"
#include "model/Knoten.h"
#include "model/Simulation.h"
#include "support/PlanBuilder.h"
#include "support/Stubs.h"

namespace vx {
namespace {

using test::PlanBuilder;
using test::PlanWorkspace;
using test::RecordingCanvas;

// Two pages of timers, gates and a flip-flop, wired and joined by bit
// names across the pages (RB.3 written on page 1, read on page 0 as
// PORTB.3; PORTB.5 the other way round as RB.5).
struct SmallPlan {
  SmallPlan() {
    PlanBuilder b(tw.ws);
    TTimerBauteil* t = b.Timer(200, "", 0);
    TGatter* g1 = b.Gate(TGatter::kAnd, {"", "PORTB.3"}, 0, "", false, 0);
    TRSFF* ff = b.FlipFlop("", "RB.5", "FLAG.1", false, false, false, 0);
    b.Net({&t->Output, &g1->Inputs[0]}, "", 0);
    b.Net({&g1->Output, &ff->S}, "", 0);
    TTimerBauteil* t2 = b.Timer(600, "", 1);
    TGatter* g2 = b.Gate(TGatter::kOr, {"FLAG.1", ""}, 0, "RB.3", false, 1);
    TGatter* g3 = b.Gate(TGatter::kAnd, {"", "FLAG.1"}, 0, "PORTB.5", false, 1);
    b.Net({&t2->Output, &g2->Inputs[1], &g3->Inputs[0]}, "", 1);
    b.Finish();
  }
  // Ticks and writes down every canvas call and every level.
  std::string Run(int ticks, bool rebuildEachTick) {
    Workspace& ws = tw.ws;
    ws.sim.SimRate = 100;
    SimulationSwitchOn(ws);
    std::ostringstream log;
    RecordingCanvas c0, c1;
    for (int i = 0; i < ticks; ++i) {
      // A renaming makes the simulation look every name up again.
      if (rebuildEachTick) ++ws.doc.NamesRevision;
      c0.calls.clear();
      c1.calls.clear();
      EXPECT_EQ(SimulationTick(ws, {{0, &c0, 0, 0}, {1, &c1, -20, -10}}), SimTickResult::Stepped);
      log << "tick " << i << "\n";
      for (const std::string& call : c0.calls) log << "0 " << call << "\n";
      for (const std::string& call : c1.calls) log << "1 " << call << "\n";
      for (TBauteil* obj : ws.doc.Bauteile) {
        log << obj->Name << "=" << int(obj->Selected);
        for (int k = 0; k < obj->ConnectorCount(); ++k)
          log << " " << obj->ConnectorAt(k)->Name << "=" << int(obj->ConnectorAt(k)->Selected);
        log << "\n";
      }
    }
    SimulationSwitchOff(ws);
    return log.str();
  }
  PlanWorkspace tw;
};

TEST(SimulationIndexes, TicksDrawAndLeaveTheSameWithTheIndexesKeptOrBuiltAnew) {
  SmallPlan kept, anew;
  const std::string a = kept.Run(12, false);
  const std::string b = anew.Run(12, true);
  EXPECT_EQ(a, b);
  // The bit names carried levels across the pages.
  EXPECT_NE(a.find("PORTB.3=1"), std::string::npos);
  EXPECT_NE(a.find("FLAG.1=1"), std::string::npos);
  EXPECT_NE(a.find("RB.5=1"), std::string::npos);
}

// The pages' second pass sees what the name passing did in the first.
TEST(SimulationIndexes, APinWrittenByItsShortNameIsReadByTheRegistersName) {
  SmallPlan p;
  Workspace& ws = p.tw.ws;
  SimulationSwitchOn(ws);
  TAnschluss* writer = nullptr;
  TAnschluss* reader = nullptr;
  for (TBauteil* obj : ws.doc.Bauteile)
    for (int k = 0; k < obj->ConnectorCount(); ++k) {
      TAnschluss* c = obj->ConnectorAt(k);
      if (c->Name == "RB.3") writer = c;
      if (c->Name == "PORTB.3") reader = c;
    }
  ASSERT_TRUE(writer && reader);
  RecordingCanvas c;
  for (std::uint8_t level : {1, 0, 1}) {
    writer->SetState(c, 0, 0, level);
    EXPECT_EQ(reader->GetState(), level);
  }
  SimulationSwitchOff(ws);
}

// An element that looks byte variables up while the switch-on binds it.
class BindingProbe : public test::StubElement {
public:
  BindingProbe(Workspace& ws, std::vector<std::string> names)
      : StubElement(ws, 0, 0, 3, 0, 0), names_(std::move(names)) {}
  void SimStart() override {
    indexed = ws().sim.ByteVarCells != nullptr;
    for (const std::string& n : names_) found.push_back(FindLastByteVar(ws(), n));
  }
  bool indexed = false;
  std::vector<std::int32_t*> found;

private:
  std::vector<std::string> names_;
};

TEST(SimulationIndexes, TheSwitchOnBindsTheLastVariableOfEachNameAsAWalkDoes) {
  test::BlockWorkspace t;
  Workspace& ws = t.ws;
  for (const char* n : {"SPEED", "SPEEDX", "SPEED", "PORTB", "A", "SPEED"})
    ws.analysis.ByteVarList.push_back({n, 8, 0, 0, 0});
  const std::vector<std::string> names = {"SPEED", "SPEEDX", "SPEE", "PORTB", "A", "B", ""};
  auto probe = std::make_unique<BindingProbe>(ws, names);
  BindingProbe* p = probe.get();
  ws.doc.Bauteile.append(std::move(probe));
  std::vector<std::int32_t*> walked;
  for (const std::string& n : names) walked.push_back(FindLastByteVar(ws, n));
  EXPECT_EQ(walked[0], &ws.analysis.ByteVarList.back().Value);
  SimulationSwitchOn(ws);
  EXPECT_TRUE(p->indexed);
  EXPECT_EQ(p->found, walked);
  EXPECT_EQ(ws.sim.ByteVarCells, nullptr);  // only while binding
  SimulationSwitchOff(ws);
}

}  // namespace
}  // namespace vx
