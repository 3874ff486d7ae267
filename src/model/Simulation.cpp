#include "model/Simulation.h"

#include <algorithm>
#include <string>

#include "model/Bauteil.h"
#include "model/Editing.h"
#include "model/Messages.h"
#include "model/Workspace.h"

namespace vx {

namespace {


// The program's port set-up writes every inverted output as 1; the screen
// starts from the same levels. SetState applies the inversion to the value
// and spreads the level over the output's net.
void StartLevelsOfInvertedOutputs(Workspace& ws) {
  NullCanvas none;
  for (TBauteil* obj : ws.doc.Bauteile) {
    for (int i = 0; i < obj->ConnectorCount(); ++i) {
      TAnschluss* c = obj->ConnectorAt(i);
      if (c && c->Kind == kKindOutput && c->Inverted) c->SetState(none, 0, 0, 0);
    }
  }
}

// A name with a register part and a bit part ("FLAG.1", not "." or ".1").
bool IsBitName(const std::string& name) {
  const auto dot = name.find('.');
  return dot != std::string::npos && dot != 0 && name != ".";
}

// The inputs and nodes an output reaches through its name alone.
void BuildBitNameReaders(Workspace& ws) {
  auto& readers = ws.sim.BitNameReaders;
  readers.clear();
  for (TBauteil* obj : ws.doc.Bauteile) {
    if (obj->Kind == kKindKnoten) {
      if (IsBitName(obj->Name)) readers[obj->Name].push_back(obj);
      continue;
    }
    for (int i = 0; i < obj->ConnectorCount(); ++i) {
      TAnschluss* c = obj->ConnectorAt(i);
      if (c && c->Kind == kKindInput && c->Bits() == 1 && IsBitName(c->Name))
        readers[c->Name].push_back(c);
    }
  }
}

// Restores CurrentPage and SimRate however the tick ends, and lends the
// pages' canvases to levels that travel by name to another page meanwhile.
class TickScope {
public:
  TickScope(Workspace& ws, const std::vector<const SimPage*>& pages)
      : ws_(ws), page_(ws.doc.CurrentPage), rate_(ws.sim.SimRate) {
    for (auto it = pages.rbegin(); it != pages.rend(); ++it)
      ws.sim.PageCanvases[static_cast<std::size_t>((*it)->page)] = {(*it)->canvas, (*it)->dx,
                                                                    (*it)->dy};
  }
  ~TickScope() {
    ws_.doc.CurrentPage = page_;
    ws_.sim.SimRate = rate_;
    ws_.sim.PageCanvases.fill({});
  }
  TickScope(const TickScope&) = delete;
  TickScope& operator=(const TickScope&) = delete;

private:
  Workspace& ws_;
  int page_;
  std::uint16_t rate_;
};

void StepPages(Workspace& ws, const std::vector<const SimPage*>& pages) {
  const BauteilList& list = ws.doc.Bauteile;
  for (const SimPage* p : pages) {
    ws.doc.CurrentPage = p->page;
    // Indexed: a step must not be able to invalidate the walk.
    for (std::size_t i = 0; i < list.size(); ++i) {
      TBauteil* obj = list.at(i);
      if (obj->Page == p->page) obj->SimStep(*p->canvas, p->dx, p->dy);
    }
  }
}

}  // namespace

void SimulationSwitchOn(Workspace& ws) {
  SimulationState& sim = ws.sim;
  sim.SimulationError = false;
  sim.SimulationHold = false;
  sim.SimulationRunning = true;
  for (std::size_t i = 0; i < ws.doc.Bauteile.size(); ++i) ws.doc.Bauteile.at(i)->SimStart();
  DeselectAll(ws);
  BuildBitNameReaders(ws);
  StartLevelsOfInvertedOutputs(ws);
  DisplaySettings& d = ws.display;
  sim.KeptLineColor = d.LineColor;
  sim.KeptSelectedBorderColor = d.ObjectSelectedBorderColor;
  d.LineColor = d.SimColorLow;
  d.ObjectSelectedBorderColor = d.SimColorHigh;
}

void SimulationSwitchOff(Workspace& ws) {
  SimulationState& sim = ws.sim;
  if (!sim.SimulationRunning) return;
  ws.display.LineColor = sim.KeptLineColor;
  ws.display.ObjectSelectedBorderColor = sim.KeptSelectedBorderColor;
  DeselectAll(ws);
  sim.SimulationRunning = false;
  sim.BitNameReaders.clear();
  for (std::size_t i = 0; i < ws.doc.Bauteile.size(); ++i) ws.doc.Bauteile.at(i)->SimStop();
}

SimTickResult SimulationTick(Workspace& ws, const std::vector<SimPage>& pages,
                             const std::function<void()>& beforeMessage) {
  SimulationState& sim = ws.sim;
  if (!sim.SimulationRunning) return SimTickResult::Idle;
  if (sim.SimulationHold) return SimTickResult::Held;
  if (sim.SimulationError) {
    SimulationSwitchOff(ws);
    if (beforeMessage) beforeMessage();
    ShowError(ws, msg::SimulationStopped, kMsgError);
    return SimTickResult::Stopped;
  }

  std::vector<const SimPage*> order;
  order.reserve(pages.size());
  for (const SimPage& p : pages)
    if (p.canvas && p.page >= 0 && p.page <= 9) order.push_back(&p);
  std::stable_sort(order.begin(), order.end(),
                   [](const SimPage* a, const SimPage* b) { return a->page < b->page; });

  TickScope scope(ws, order);
  StepPages(ws, order);
  // Combinational results settle without time passing.
  sim.SimRate = 0;
  StepPages(ws, order);
  return SimTickResult::Stepped;
}

namespace {

TBauteil* TopLevel(TBauteil* obj) {
  while (obj->Owner) obj = obj->Owner;
  return obj;
}

}  // namespace

void LevelSnapshot::Take(const Workspace& ws) {
  levels_.clear();
  for (TBauteil* obj : ws.doc.Bauteile) {
    levels_.push_back(obj->Selected);
    for (int i = 0; i < obj->ConnectorCount(); ++i)
      if (TAnschluss* c = obj->ConnectorAt(i)) levels_.push_back(c->Selected);
  }
  revision_ = ws.doc.Bauteile.revision();
  taken_ = true;
}

std::vector<TBauteil*> LevelSnapshot::Changed(const Workspace& ws) {
  std::vector<TBauteil*> changed;
  if (!taken_ || revision_ != ws.doc.Bauteile.revision()) {
    for (TBauteil* obj : ws.doc.Bauteile) changed.push_back(obj);
    Take(ws);
    return changed;
  }
  std::size_t k = 0;
  bool fits = true;
  for (TBauteil* obj : ws.doc.Bauteile) {
    bool own = false;
    const auto differs = [&](std::uint8_t level) {
      if (k >= levels_.size()) {
        fits = false;
        levels_.push_back(level);
        ++k;
        return true;
      }
      const bool d = levels_[k] != level;
      levels_[k++] = level;
      return d;
    };
    if (differs(obj->Selected)) own = true;
    for (int i = 0; i < obj->ConnectorCount(); ++i) {
      TAnschluss* c = obj->ConnectorAt(i);
      if (!c || !differs(c->Selected)) continue;
      own = true;
      if (c->Partner) changed.push_back(TopLevel(c->Partner));
    }
    if (own) changed.push_back(obj);
  }
  // A connector count that changed under the record: show everything again.
  if (!fits || k != levels_.size()) {
    changed.clear();
    for (TBauteil* obj : ws.doc.Bauteile) changed.push_back(obj);
    Take(ws);
  }
  return changed;
}

}  // namespace vx
