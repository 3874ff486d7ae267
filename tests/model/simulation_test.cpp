// The simulation clock without windows: switching on and off, the two passes
// of a tick over the open pages, holding, and the stop after a fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/Bauteil.h"
#include "model/Knoten.h"
#include "model/Messages.h"
#include "model/Simulation.h"
#include "support/Fakes.h"
#include "support/Wiring.h"

namespace vx {
namespace {

using test::RecordingCanvas;
using test::TestWorkspace;

// An element that writes down what the clock does with it.
class Recorder : public TBauteil {
public:
  Recorder(Workspace& ws, int page, std::string tag, std::vector<std::string>& log)
      : tag_(std::move(tag)), log_(log) {
    Init(ws, 0, 0);
    Kind = 3;
    Page = static_cast<std::uint8_t>(page);
  }
  void Draw(Canvas&, int, int) override {}
  void SimStart() override { log_.push_back("start " + tag_); }
  void SimStop() override { log_.push_back("stop " + tag_); }
  void SimStep(Canvas& c, int dx, int dy) override {
    log_.push_back(tag_ + " rate " + std::to_string(ws().sim.SimRate) + " at " +
                   std::to_string(dx) + "," + std::to_string(dy));
    canvases.push_back(&c);
    if (onStep) onStep();
  }
  std::function<void()> onStep;
  std::vector<Canvas*> canvases;

private:
  std::string tag_;
  std::vector<std::string>& log_;
};

struct Fixture {
  Recorder* Add(int page, const std::string& tag) {
    auto r = std::make_unique<Recorder>(ws, page, tag, log);
    Recorder* raw = r.get();
    ws.doc.Bauteile.append(std::move(r));
    return raw;
  }
  std::vector<std::string> Messages() const { return tw.sink.Texts(); }
  TestWorkspace tw;
  Workspace& ws = tw.ws;
  std::vector<std::string> log;
  RecordingCanvas c0, c2, c5;
};

TEST(Simulation, SwitchingOnBindsEveryElementClearsTheSelectionAndSwapsTheColours) {
  Fixture f;
  Recorder* a = f.Add(0, "A");
  f.Add(3, "B");
  a->Selected = 1;
  f.ws.display.LineColor = 0x111111;
  f.ws.display.ObjectSelectedBorderColor = 0x222222;
  f.ws.display.SimColorLow = 0xAA0000;
  f.ws.display.SimColorHigh = 0x0000AA;
  f.ws.sim.SimulationError = true;
  f.ws.sim.SimulationHold = true;
  SimulationSwitchOn(f.ws);
  EXPECT_TRUE(f.ws.sim.SimulationRunning);
  EXPECT_FALSE(f.ws.sim.SimulationError);
  EXPECT_FALSE(f.ws.sim.SimulationHold);
  EXPECT_EQ(f.log, (std::vector<std::string>{"start A", "start B"}));
  EXPECT_EQ(a->Selected, 0);
  EXPECT_EQ(f.ws.display.LineColor, 0xAA0000u);
  EXPECT_EQ(f.ws.display.ObjectSelectedBorderColor, 0x0000AAu);

  a->Selected = 1;  // a level, not a selection
  f.log.clear();
  SimulationSwitchOff(f.ws);
  EXPECT_FALSE(f.ws.sim.SimulationRunning);
  EXPECT_EQ(f.log, (std::vector<std::string>{"stop A", "stop B"}));
  EXPECT_EQ(a->Selected, 0);
  EXPECT_EQ(f.ws.display.LineColor, 0x111111u);
  EXPECT_EQ(f.ws.display.ObjectSelectedBorderColor, 0x222222u);
  f.log.clear();
  SimulationSwitchOff(f.ws);  // already off: nothing
  EXPECT_TRUE(f.log.empty());
  EXPECT_EQ(f.ws.display.LineColor, 0x111111u);
}

// Reported by the element work: the port set-up starts every inverted output
// at 1, the screen started it at 0. Now both start at 1, over the whole net.
TEST(Simulation, InvertedOutputsStartAtOneLikeTheProgramsPorts) {
  Fixture f;
  test::StubElement* src = test::AddStub(f.ws, 100, 100, 3, 0, 2);
  test::StubElement* dst = test::AddStub(f.ws, 300, 100, 3, 1, 0);
  src->out(0).Inverted = 1;
  TKnoten* node = test::AddNode(f.ws, 200, 120);
  node->Connect(&src->out(0));
  node->Connect(&dst->in(0));
  node->Selected = 1;  // selected while editing
  SimulationSwitchOn(f.ws);
  EXPECT_EQ(src->out(0).Selected, 1);
  EXPECT_EQ(src->out(0).GetState(), 0);  // the element's own value is 0
  EXPECT_EQ(node->Selected, 1);
  EXPECT_EQ(dst->in(0).GetState(), 1);
  EXPECT_EQ(src->out(1).Selected, 0);  // not inverted: 0
  SimulationSwitchOff(f.ws);
  EXPECT_EQ(node->Selected, 0);
}

TEST(Simulation, ATickStepsTheOpenPagesInPageOrderTwice) {
  Fixture f;
  f.Add(5, "P5");
  f.Add(0, "P0a");
  f.Add(2, "P2");
  f.Add(7, "P7");  // no window: not stepped
  f.Add(0, "P0b");
  f.ws.sim.SimRate = 100;
  SimulationSwitchOn(f.ws);
  f.log.clear();
  const std::vector<SimPage> pages = {{5, &f.c5, -50, -60}, {0, &f.c0, 0, 0}, {2, &f.c2, -10, 0}};
  EXPECT_EQ(SimulationTick(f.ws, pages), SimTickResult::Stepped);
  EXPECT_EQ(f.log, (std::vector<std::string>{"P0a rate 100 at 0,0", "P0b rate 100 at 0,0",
                                             "P2 rate 100 at -10,0", "P5 rate 100 at -50,-60",
                                             "P0a rate 0 at 0,0", "P0b rate 0 at 0,0",
                                             "P2 rate 0 at -10,0", "P5 rate 0 at -50,-60"}));
  EXPECT_EQ(f.ws.sim.SimRate, 100);
}

// A step that adds to the list: the objects after it on its page and on
// the later pages are stepped as a walk of the list finds them.
TEST(Simulation, AStepThatChangesTheListLeavesTheRestToAWalk) {
  Fixture f;
  Recorder* a = f.Add(0, "P0a");
  f.Add(2, "P2");
  f.Add(0, "P0b");
  SimulationSwitchOn(f.ws);
  f.log.clear();
  a->onStep = [&] {
    a->onStep = nullptr;
    f.Add(2, "P2new");
    f.Add(0, "P0new");
  };
  SimulationTick(f.ws, {{0, &f.c0, 0, 0}, {2, &f.c2, 0, 0}});
  EXPECT_EQ(f.log, (std::vector<std::string>{"P0a rate 100 at 0,0", "P0b rate 100 at 0,0",
                                             "P0new rate 100 at 0,0", "P2 rate 100 at 0,0",
                                             "P2new rate 100 at 0,0", "P0a rate 0 at 0,0",
                                             "P0b rate 0 at 0,0", "P0new rate 0 at 0,0",
                                             "P2 rate 0 at 0,0", "P2new rate 0 at 0,0"}));
}

TEST(Simulation, EachPageIsSteppedOnItsOwnCanvas) {
  Fixture f;
  Recorder* a = f.Add(0, "A");
  Recorder* b = f.Add(2, "B");
  SimulationSwitchOn(f.ws);
  SimulationTick(f.ws, {{0, &f.c0, 0, 0}, {2, &f.c2, 0, 0}});
  EXPECT_EQ(a->canvases, (std::vector<Canvas*>{&f.c0, &f.c0}));
  EXPECT_EQ(b->canvases, (std::vector<Canvas*>{&f.c2, &f.c2}));
}

TEST(Simulation, NothingHappensWhileHeldOrSwitchedOff) {
  Fixture f;
  f.Add(0, "A");
  EXPECT_EQ(SimulationTick(f.ws, {{0, &f.c0, 0, 0}}), SimTickResult::Idle);
  SimulationSwitchOn(f.ws);
  f.log.clear();
  f.ws.sim.SimulationHold = true;
  f.ws.sim.SimulationError = true;  // the hold comes first
  EXPECT_EQ(SimulationTick(f.ws, {{0, &f.c0, 0, 0}}), SimTickResult::Held);
  EXPECT_TRUE(f.log.empty());
  EXPECT_TRUE(f.ws.sim.SimulationRunning);
  EXPECT_TRUE(f.tw.sink.shown.empty());
}

TEST(Simulation, AFaultStopsTheNextTickWithMessage41) {
  Fixture f;
  Recorder* a = f.Add(0, "A");
  a->onStep = [&f] { f.ws.sim.SimulationError = true; };
  SimulationSwitchOn(f.ws);
  f.log.clear();
  EXPECT_EQ(SimulationTick(f.ws, {{0, &f.c0, 0, 0}}), SimTickResult::Stepped);
  EXPECT_TRUE(f.ws.sim.SimulationRunning);
  EXPECT_TRUE(f.tw.sink.shown.empty());
  bool workbenchFirst = false;
  f.log.clear();
  const auto result = SimulationTick(f.ws, {{0, &f.c0, 0, 0}}, [&] {
    workbenchFirst = f.tw.sink.shown.empty() && !f.ws.sim.SimulationRunning;
  });
  EXPECT_EQ(result, SimTickResult::Stopped);
  EXPECT_TRUE(workbenchFirst);
  EXPECT_FALSE(f.ws.sim.SimulationRunning);
  EXPECT_EQ(f.log, (std::vector<std::string>{"stop A"}));
  EXPECT_EQ(f.Messages(), (std::vector<std::string>{"Error 41 : simulation canceled !  "}));
  EXPECT_EQ(SimulationTick(f.ws, {{0, &f.c0, 0, 0}}), SimTickResult::Idle);
}

// The windows show the tick as far as it went before the message of a step
// reaches the user: the steps before the speaker's, not those after it. Only
// a message in mid-tick does so, and a tick without one never calls it.
TEST(Simulation, AMessageInMidTickFirstShowsTheTickSoFar) {
  Fixture f;
  f.Add(0, "A");
  Recorder* b = f.Add(0, "B");
  f.Add(0, "C");
  int steps = 0;
  b->onStep = [&] {
    if (++steps == 1) ShowError(f.ws, msg::IndexBeyondTable, kMsgError, "B", "");
  };
  SimulationSwitchOn(f.ws);
  f.log.clear();
  std::vector<std::string> shownWith;
  const auto showSoFar = [&] {
    EXPECT_TRUE(f.tw.sink.shown.empty());
    shownWith = f.log;
  };
  EXPECT_EQ(SimulationTick(f.ws, {{0, &f.c0, 0, 0}}, {}, showSoFar), SimTickResult::Stepped);
  EXPECT_EQ(shownWith, (std::vector<std::string>{"A rate 100 at 0,0", "B rate 100 at 0,0"}));
  EXPECT_EQ(f.tw.sink.shown.size(), 1u);
  EXPECT_EQ(f.ws.sim.ShowTickSoFar, nullptr);

  shownWith.clear();
  EXPECT_EQ(SimulationTick(f.ws, {{0, &f.c0, 0, 0}}, {}, showSoFar), SimTickResult::Stepped);
  EXPECT_TRUE(shownWith.empty());
  ShowError(f.ws, msg::IndexBeyondTable, kMsgError, "B", "");
  EXPECT_TRUE(shownWith.empty());
}

TEST(Simulation, RateComesBackWhenAStepThrows) {
  Fixture f;
  Recorder* a = f.Add(4, "A");
  f.ws.sim.SimRate = 250;
  SimulationSwitchOn(f.ws);
  int steps = 0;
  a->onStep = [&] {
    if (++steps == 2) throw std::runtime_error("element fault");
  };
  EXPECT_THROW(SimulationTick(f.ws, {{4, &f.c0, 0, 0}}), std::runtime_error);
  EXPECT_EQ(f.ws.sim.SimRate, 250);
}

// A gate stand-in on a page: its output follows its first input, or `level`
// when it has none.
class Follower : public test::StubElement {
public:
  Follower(Workspace& ws, int page, int inputs, int outputs)
      : StubElement(ws, 100, 100, 3, inputs, outputs), inputs_(inputs) {
    Page = static_cast<std::uint8_t>(page);
  }
  void SimStep(Canvas& c, int dx, int dy) override {
    if (ConnectorCount() > inputs_) out(0).SetState(c, dx, dy, inputs_ ? in(0).GetState() : level);
  }
  std::uint8_t level = 0;

private:
  int inputs_;
};

Follower* AddFollower(Workspace& ws, int page, int inputs, int outputs = 1) {
  auto e = std::make_unique<Follower>(ws, page, inputs, outputs);
  Follower* raw = e.get();
  ws.doc.Bauteile.append(std::move(e));
  return raw;
}

// The chip knows a bit by its name: an output named FLAG.1 writes the bit an
// input named FLAG.1 reads, with no wire between them. The screen agrees.
TEST(SimulationBitNames, AnOutputDrivesInputsAndNodesOfItsNameWithoutAWire) {
  Fixture f;
  Follower* a = AddFollower(f.ws, 0, 0);
  Follower* b = AddFollower(f.ws, 0, 1);
  Follower* other = AddFollower(f.ws, 0, 1);
  Follower* dotOnly = AddFollower(f.ws, 0, 1);
  test::StubElement* c = test::AddStub(f.ws, 300, 300, 3, 1, 0);
  a->out(0).Name = "FLAG.1";
  b->in(0).Name = "FLAG.1";
  b->out(0).Name = "Q.0";
  other->in(0).Name = "FLAG.2";
  // A node of that name spreads the level over its own wires.
  TKnoten* node = test::AddNode(f.ws, 400, 300);
  node->Connect(&c->in(0));
  node->Name = "FLAG.1";
  c->in(0).Name = "FLAG.1";

  SimulationSwitchOn(f.ws);
  const std::vector<SimPage> pages = {{0, &f.c0, 0, 0}};
  for (std::uint8_t level : {1, 0, 1}) {
    a->level = level;
    SimulationTick(f.ws, pages);
    EXPECT_EQ(b->in(0).GetState(), level);
    EXPECT_EQ(b->out(0).Selected, level);
    EXPECT_EQ(node->Selected, level);
    EXPECT_EQ(c->in(0).GetState(), level);
    EXPECT_EQ(other->in(0).GetState(), 0);
    EXPECT_EQ(dotOnly->in(0).GetState(), 0);
  }
  SimulationSwitchOff(f.ws);
  EXPECT_TRUE(f.ws.sim.BitNameReaders.empty());
}

TEST(SimulationBitNames, NamesWithoutARegisterPartJoinNothing) {
  for (const char* name : {".", ".1"}) {
    Fixture f;
    Follower* a = AddFollower(f.ws, 0, 0);
    Follower* b = AddFollower(f.ws, 0, 1);
    a->out(0).Name = name;
    b->in(0).Name = name;
    SimulationSwitchOn(f.ws);
    EXPECT_TRUE(f.ws.sim.BitNameReaders.empty()) << name;
    a->level = 1;
    SimulationTick(f.ws, {{0, &f.c0, 0, 0}});
    EXPECT_EQ(b->in(0).GetState(), 0) << name;
  }
}

// The reader on another page is drawn on its own page's canvas with that
// page's offsets, never on the stepped page's canvas.
TEST(SimulationBitNames, AReaderOnAnotherPageIsDrawnOnItsOwnCanvas) {
  test::RecordingViews views;
  Fixture f;
  Follower* a = AddFollower(f.ws, 0, 0);
  Follower* b = AddFollower(f.ws, 2, 1, 0);
  a->out(0).Name = "FLAG.1";
  b->in(0).Name = "FLAG.1";
  SimulationSwitchOn(f.ws);
  f.c0.calls.clear();
  a->level = 1;
  SimulationTick(f.ws, {{0, &f.c0, 0, 0}, {2, &f.c2, -30, -40}});
  EXPECT_EQ(b->in(0).GetState(), 1);
  EXPECT_FALSE(f.c2.calls.empty());  // nothing else on page 2 draws
  int x = -30;
  int y = -40;
  b->in(0).AbsolutePosition(x, y);
  EXPECT_EQ(b->in(0).AbsX, x);
  EXPECT_EQ(b->in(0).AbsY, y);
  // Outside a tick the pages' canvases are gone.
  for (const auto& pc : f.ws.sim.PageCanvases) EXPECT_EQ(pc.canvas, nullptr);

  // A page without a window: the level is set, nothing is drawn, and within
  // a tick nothing asks for a repaint.
  f.ws.seams.views = &views;
  f.c2.calls.clear();
  a->level = 0;
  SimulationTick(f.ws, {{0, &f.c0, 0, 0}});
  EXPECT_EQ(b->in(0).GetState(), 0);
  EXPECT_TRUE(f.c2.calls.empty());
  EXPECT_EQ(views.pageRefreshes, 0);

  // A click on the output (no tick): the other page is repainted.
  a->out(0).SetState(f.c0, 0, 0, 1);
  EXPECT_EQ(b->in(0).GetState(), 1);
  EXPECT_TRUE(f.c2.calls.empty());
  EXPECT_EQ(views.pageRefreshes, 1);
}

// An inverter reading its own output by name, and a named net that also
// holds the output: every spreading ends.
TEST(SimulationBitNames, LoopsThroughTheNameEnd) {
  Fixture f;
  Follower* inv = AddFollower(f.ws, 0, 1);
  inv->in(0).Name = "FLAG.1";
  inv->out(0).Name = "FLAG.1";
  inv->out(0).Inverted = 1;
  test::StubElement* c = test::AddStub(f.ws, 300, 300, 3, 1, 0);
  TKnoten* node = test::AddNode(f.ws, 400, 300);
  node->Connect(&inv->out(0));
  node->Connect(&c->in(0));
  node->SetName("FLAG.1");
  SimulationSwitchOn(f.ws);  // the inverted output starts at 1
  EXPECT_EQ(inv->in(0).GetState(), 1);
  EXPECT_EQ(c->in(0).GetState(), 1);
  EXPECT_EQ(f.ws.sim.BitNameReaders["FLAG.1"].size(), 3u);
  std::uint8_t level = 1;
  for (int t = 0; t < 4; ++t) {
    // Each of the two passes of a tick turns it over, so a tick ends where
    // it began.
    SimulationTick(f.ws, {{0, &f.c0, 0, 0}});
    EXPECT_EQ(inv->out(0).Selected, level);
    EXPECT_EQ(inv->in(0).GetState(), level);
    EXPECT_EQ(node->Selected, level);
    EXPECT_EQ(c->in(0).GetState(), level);
  }
}

// An edit between ticks is seen by the next tick: a new reader, a net
// renamed to the bit's name, and the writer renamed away.
TEST(SimulationBitNames, EditsBetweenTicksAreSeen) {
  Fixture f;
  Follower* a = AddFollower(f.ws, 0, 0);
  Follower* b = AddFollower(f.ws, 0, 1);
  Follower* c = AddFollower(f.ws, 0, 1);
  a->out(0).Name = "FLAG.1";
  b->in(0).Name = "FLAG.1";
  c->in(0).Name = "FLAG.2";
  SimulationSwitchOn(f.ws);
  const std::vector<SimPage> pages = {{0, &f.c0, 0, 0}};
  a->level = 1;
  SimulationTick(f.ws, pages);
  EXPECT_EQ(b->in(0).GetState(), 1);
  EXPECT_EQ(c->in(0).GetState(), 0);

  // A new element on the list whose input carries the name, behind a wire.
  test::StubElement* d = test::AddStub(f.ws, 300, 300, 3, 1, 0);
  TKnoten* node = test::AddNode(f.ws, 400, 300);
  node->Connect(&d->in(0));
  node->SetName("FLAG.1");
  // The net renamed to the bit's name.
  c->in(0).SetName("FLAG.1");
  a->level = 0;
  SimulationTick(f.ws, pages);
  a->level = 1;
  SimulationTick(f.ws, pages);
  EXPECT_EQ(c->in(0).GetState(), 1);
  EXPECT_EQ(d->in(0).GetState(), 1);
  EXPECT_EQ(node->Selected, 1);

  // The writer renamed away: its old readers keep their levels.
  a->out(0).SetName("FLAG.3");
  a->level = 0;
  SimulationTick(f.ws, pages);
  EXPECT_EQ(a->out(0).Selected, 0);
  EXPECT_EQ(b->in(0).GetState(), 1);
  EXPECT_EQ(d->in(0).GetState(), 1);
  SimulationSwitchOff(f.ws);
}

// The program writes RB.3 and PORTB.3 (GP.0 and GPIO.0 on eight-pin parts)
// as one pin: so does the screen, while the names stay as drawn.
TEST(SimulationBitNames, PortSpellingsOfOnePinAreOneNet) {
  struct Case {
    const char* writer;
    const char* reader;
    int processor;  // 3: PIC16F84, 30: an eight-pin part
    bool joined;
  };
  const Case cases[] = {
      {"RB.3", "PORTB.3", 3, true},  {"PORTB.3", "RB.3", 3, true},  {"RA.1", "PORTA.1", 3, true},
      {"RB.3", "PORTB.4", 3, false}, {"RB.3", "PORTC.3", 3, false}, {"GP.0", "GPIO.0", 30, true},
      {"GPIO.2", "GP.2", 30, true},  {"GP.0", "GPIO.0", 3, false},  {"FLAG.1", "FLAG.1", 3, true},
      {"XB.3", "PORTB.3", 3, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.writer) + " -> " + k.reader);
    Fixture f;
    f.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(k.processor);
    Follower* a = AddFollower(f.ws, 0, 0);
    test::StubElement* b = test::AddStub(f.ws, 300, 100, 3, 1, 0);
    TKnoten* node = test::AddNode(f.ws, 400, 300);
    test::StubElement* c = test::AddStub(f.ws, 300, 300, 3, 1, 0);
    node->Connect(&c->in(0));
    a->out(0).Name = k.writer;
    b->in(0).Name = k.reader;
    node->SetName(k.reader);
    SimulationSwitchOn(f.ws);
    a->level = 1;
    SimulationTick(f.ws, {{0, &f.c0, 0, 0}});
    EXPECT_EQ(b->in(0).GetState(), k.joined ? 1 : 0);
    EXPECT_EQ(c->in(0).GetState(), k.joined ? 1 : 0);
    EXPECT_EQ(b->in(0).Name, k.reader);
    EXPECT_EQ(a->out(0).Name, k.writer);
    SimulationSwitchOff(f.ws);
  }
}

// The screen's net of a bit name is the operand the program uses for it.
TEST(SimulationBitNames, TheNetKeyIsTheProgramsOperand) {
  for (const bool eightPin : {false, true})
    for (const char* name : {"RB.3", "PORTB.3", "RA.0", "RE.2", "GP.5", "GPIO.5", "FLAG.1", "R.1",
                             "RBX.1", "S12.0", "GPX.1", "R1.7"}) {
      std::string key = BitNetKey(name, eightPin);
      std::replace(key.begin(), key.end(), '.', ',');
      EXPECT_EQ(key, ResolveBitName(name, eightPin).operand) << name << " " << eightPin;
    }
  EXPECT_EQ(BitNetKey("RB.3", false), "PORTB.3");
  EXPECT_EQ(BitNetKey("GP.1", true), "GPIO.1");
  EXPECT_EQ(BitNetKey("GP.1", false), "GP.1");
}

// What a window must repaint after a tick or a click.
TEST(LevelSnapshot, ReportsTheObjectsWhoseLevelsChangedWithTheWiredNode) {
  TestWorkspace tw;
  Workspace& ws = tw.ws;
  auto* a = test::AddStub(ws, 100, 100, 3, 2, 1);
  auto* b = test::AddStub(ws, 400, 100, 3, 2, 1);
  auto* far = test::AddStub(ws, 800, 800, 3, 2, 1);
  TKnoten* node = test::AddNode(ws, 300, 120);
  node->Connect(&a->out(0));
  node->Connect(&b->in(0));
  LevelSnapshot levels;
  levels.Take(ws);
  EXPECT_TRUE(levels.Changed(ws).empty());

  // An input alone: its element, and the node its wire comes from.
  NullCanvas none;
  b->in(1).SetState(none, 0, 0, 1);
  std::vector<TBauteil*> changed = levels.Changed(ws);
  EXPECT_EQ(changed, std::vector<TBauteil*>{b});
  EXPECT_TRUE(levels.Changed(ws).empty());  // recorded anew

  // An output spreads over its net: both elements and the node.
  a->out(0).SetState(none, 0, 0, 1);
  changed = levels.Changed(ws);
  for (TBauteil* want :
       {static_cast<TBauteil*>(a), static_cast<TBauteil*>(b), static_cast<TBauteil*>(node)})
    EXPECT_NE(std::find(changed.begin(), changed.end(), want), changed.end());
  EXPECT_EQ(std::find(changed.begin(), changed.end(), far), changed.end());

  // Setting the same level again changes nothing.
  a->out(0).SetState(none, 0, 0, 1);
  EXPECT_TRUE(levels.Changed(ws).empty());

  // A changed list: everything is new.
  test::AddStub(ws, 900, 900, 3, 1, 1);
  EXPECT_EQ(levels.Changed(ws).size(), ws.doc.Bauteile.size());
  EXPECT_TRUE(levels.Changed(ws).empty());
}

TEST(LevelSnapshot, WithoutARecordEverythingCounts) {
  TestWorkspace tw;
  test::AddStub(tw.ws, 100, 100, 3, 1, 1);
  LevelSnapshot levels;
  EXPECT_EQ(levels.Changed(tw.ws).size(), 1u);
  EXPECT_TRUE(levels.Changed(tw.ws).empty());
}

}  // namespace
}  // namespace vx
