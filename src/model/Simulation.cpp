#include "model/Simulation.h"

#include <algorithm>
#include <array>
#include <string>

#include "devices/Device.h"
#include "model/Bauteil.h"
#include "model/Editing.h"
#include "model/Messages.h"
#include "model/Text.h"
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

bool EightPinWorkspace(const Workspace& ws) { return EightPinType(ws.doc.Settings.ProcessorType); }

// The inputs and nodes an output reaches through its name alone.
void BuildBitNameReaders(Workspace& ws) {
  auto& readers = ws.sim.BitNameReaders;
  readers.clear();
  const bool eightPin = EightPinWorkspace(ws);
  for (TBauteil* obj : ws.doc.Bauteile) {
    if (obj->Kind == kKindKnoten) {
      if (IsBitName(obj->Name)) readers[BitNetKey(obj->Name, eightPin)].push_back(obj);
      continue;
    }
    for (int i = 0; i < obj->ConnectorCount(); ++i) {
      TAnschluss* c = obj->ConnectorAt(i);
      if (c && c->Kind == kKindInput && c->Bits() == 1 && IsBitName(c->Name))
        readers[BitNetKey(c->Name, eightPin)].push_back(c);
    }
  }
  SimulationState::BitNameBuild& b = ws.sim.BitNameReadersBuild;
  b.built = true;
  ++b.generation;  // every output looks its readers up again
  b.listRevision = ws.doc.Bauteile.revision();
  b.namesRevision = ws.doc.NamesRevision;
  b.processorType = ws.doc.Settings.ProcessorType;
}

bool BitNameReadersCurrent(const Workspace& ws) {
  const SimulationState::BitNameBuild& b = ws.sim.BitNameReadersBuild;
  return b.built && b.listRevision == ws.doc.Bauteile.revision() &&
         b.namesRevision == ws.doc.NamesRevision &&
         b.processorType == ws.doc.Settings.ProcessorType;
}

// FindLastByteVar's answers for the switch-on, from one walk of the list.
class ByteVarCellScope {
public:
  explicit ByteVarCellScope(Workspace& ws) : ws_(ws), previous_(ws.sim.ByteVarCells) {
    for (TVarEntry& e : ws.analysis.ByteVarList)
      index_.cells[e.Name] = &e.Value;  // the last one stays
    ws.sim.ByteVarCells = &index_;
  }
  ~ByteVarCellScope() { ws_.sim.ByteVarCells = previous_; }
  ByteVarCellScope(const ByteVarCellScope&) = delete;
  ByteVarCellScope& operator=(const ByteVarCellScope&) = delete;

private:
  Workspace& ws_;
  const ByteVarCellIndex* previous_;
  ByteVarCellIndex index_;
};

// Restores SimRate however the tick ends, lends the pages' canvases to
// levels that travel by name to another page meanwhile, and the windows'
// painting to messages shown meanwhile.
class TickScope {
public:
  TickScope(Workspace& ws, const std::vector<const SimPage*>& pages,
            const std::function<void()>& showSoFar)
      : ws_(ws), rate_(ws.sim.SimRate) {
    for (auto it = pages.rbegin(); it != pages.rend(); ++it)
      ws.sim.PageCanvases[static_cast<std::size_t>((*it)->page)] = {(*it)->canvas, (*it)->dx,
                                                                    (*it)->dy};
    if (showSoFar) ws.sim.ShowTickSoFar = &showSoFar;
  }
  ~TickScope() {
    ws_.sim.SimRate = rate_;
    ws_.sim.PageCanvases.fill({});
    ws_.sim.ShowTickSoFar = nullptr;
  }
  TickScope(const TickScope&) = delete;
  TickScope& operator=(const TickScope&) = delete;

private:
  Workspace& ws_;
  std::uint16_t rate_;
};

// The page's objects from list position `from` on, by walking the list.
void StepPageByWalk(Workspace& ws, const SimPage& p, std::size_t from) {
  const BauteilList& list = ws.doc.Bauteile;
  // Indexed: a step must not be able to invalidate the walk.
  for (std::size_t i = from; i < list.size(); ++i) {
    TBauteil* obj = list.at(i);
    if (obj->Page == p.page) obj->SimStep(*p.canvas, p.dx, p.dy);
  }
}

void StepPages(Workspace& ws, const std::vector<const SimPage*>& pages) {
  const BauteilList& list = ws.doc.Bauteile;
  // The list positions by page, in list order: one walk of the list instead
  // of one for every open page.
  constexpr auto kPages = static_cast<std::size_t>(kPageCount);
  std::array<std::uint32_t, kPages + 1> start{};
  for (TBauteil* obj : list)
    if (obj->Page < kPages) ++start[obj->Page + 1u];
  for (std::size_t p = 1; p <= kPages; ++p) start[p] += start[p - 1];
  std::vector<std::uint32_t> order(start[kPages]);
  {
    std::array<std::uint32_t, kPages> next{};
    std::copy_n(start.begin(), kPages, next.begin());
    std::uint32_t i = 0;
    for (TBauteil* obj : list) {
      if (obj->Page < kPages) order[next[obj->Page]++] = i;
      ++i;
    }
  }
  // A step that changed the list (none should) sends the rest of the tick
  // back to walking it.
  const std::uint64_t revision = list.revision();
  bool walking = false;
  for (const SimPage* p : pages) {
    if (walking) {
      StepPageByWalk(ws, *p, 0);
      continue;
    }
    const auto page = static_cast<std::size_t>(p->page);
    for (std::uint32_t k = start[page]; k < start[page + 1]; ++k) {
      const std::size_t i = order[k];
      list.at(i)->SimStep(*p->canvas, p->dx, p->dy);
      if (list.revision() != revision) {
        walking = true;
        StepPageByWalk(ws, *p, i + 1);
        break;
      }
    }
  }
}

}  // namespace

void SimulationSwitchOn(Workspace& ws) {
  SimulationState& sim = ws.sim;
  sim.SimulationError = false;
  sim.SimulationHold = false;
  sim.SimulationRunning = true;
  {
    // Every element binds its variables by name.
    ByteVarCellScope cells(ws);
    for (std::size_t i = 0; i < ws.doc.Bauteile.size(); ++i) ws.doc.Bauteile.at(i)->SimStart();
  }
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
  sim.BitNameReadersBuild.built = false;
  for (std::size_t i = 0; i < ws.doc.Bauteile.size(); ++i) ws.doc.Bauteile.at(i)->SimStop();
}

std::string BitNetKey(const std::string& name, bool eightPinDevice) {
  std::string s = CutName(name);
  const auto dot = s.find('.');
  if (dot == 2 && s[0] == 'R') return CutName("PORT" + s.substr(1));
  if (dot == 2 && eightPinDevice && s.compare(0, 2, "GP") == 0)
    return CutName("GPIO" + s.substr(2));
  return s;
}

const std::vector<TBauteil*>* BitNameReadersOf(Workspace& ws, TAnschluss& out) {
  // Only a running simulation passes levels by name.
  if (!ws.sim.SimulationRunning) return nullptr;
  if (!BitNameReadersCurrent(ws)) BuildBitNameReaders(ws);
  const std::uint64_t generation = ws.sim.BitNameReadersBuild.generation;
  if (out.NameReadersGeneration != generation) {
    const auto found = ws.sim.BitNameReaders.find(BitNetKey(out.Name, EightPinWorkspace(ws)));
    out.NameReaders = found == ws.sim.BitNameReaders.end() ? nullptr : &found->second;
    out.NameReadersGeneration = generation;
  }
  return out.NameReaders;
}

SimTickResult SimulationTick(Workspace& ws, const std::vector<SimPage>& pages,
                             const std::function<void()>& beforeMessage,
                             const std::function<void()>& showSoFar) {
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

  TickScope scope(ws, order, showSoFar);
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

// Calls f(c) for each of obj's connectors, in their numbering order.
template <typename F>
void ForEachConnector(TBauteil& obj, F&& f) {
  if (const auto list = obj.Connectors(); !list.empty()) {
    for (TAnschluss* c : list)
      if (c) f(*c);
    return;
  }
  for (int i = 0, n = obj.ConnectorCount(); i < n; ++i)
    if (TAnschluss* c = obj.ConnectorAt(i)) f(*c);
}

}  // namespace

void LevelSnapshot::Take(const Workspace& ws) {
  levels_.clear();
  for (TBauteil* obj : ws.doc.Bauteile) {
    levels_.push_back(obj->Selected);
    ForEachConnector(*obj, [&](TAnschluss& c) { levels_.push_back(c.Selected); });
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
    ForEachConnector(*obj, [&](TAnschluss& c) {
      if (!differs(c.Selected)) return;
      own = true;
      if (c.Partner) changed.push_back(TopLevel(c.Partner));
    });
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
