/*
 * Places elements into a workspace on an automatic grid for tests. Each helper asks Place for a
 * position, then creates its element through Create, which passes the builder's page and paste
 * mode on. It then sets connector names and inversions, leaving a connector unnamed where its text
 * is empty. Finish runs once after all elements are in: it names the signals, renumbers the
 * elements and recalculates the project.
 */
#include "support/PlanBuilder.h"

#include <algorithm>

#include "blocks/Blocks.h"
#include "model/Factory.h"
#include "model/Variables.h"

namespace vx::test {

// The workspace's factory learns the block types before any element is created in it.
PlanWorkspace::PlanWorkspace() { RegisterBlockTypes(ws.factory); }

TBauteil* PlanBuilder::Create(std::uint8_t kind, int x, int y, int page) {
  return CreateBauteil(ws_, kind, x, y, page, pasteMode_);
}

// Lays elements out in rows, 120 apart, from x 100. Once x passes kSheetWidth - 200, the row wraps
// and y moves down by the row's tallest element plus 60. An element that would reach past
// kSheetHeight - 20 starts again at y 100. For example, heights 40 and 60 in one row put the next
// row 120 lower.
void PlanBuilder::Place(int& x, int& y, int height) {
  if (x_ > kSheetWidth - 200) {
    x_ = 100;
    y_ += rowHeight_ + 60;
    rowHeight_ = 0;
  }
  if (y_ + height > kSheetHeight - 20) y_ = 100;  // overlapping is harmless here
  x = x_;
  y = y_;
  x_ += 120;
  rowHeight_ = std::max(rowHeight_, height);
}

TGatter* PlanBuilder::Gate(std::uint8_t kind, const std::vector<std::string>& inputs,
                           unsigned invertMask, const std::string& output, bool outputInverted,
                           int page) {
  int x = 0;
  int y = 0;
  Place(x, y, 20 * static_cast<int>(inputs.size()));
  auto* g = static_cast<TGatter*>(Create(TGatter::kKind, x, y, page));
  g->GateKind = kind;
  g->SetInputCount(static_cast<int>(inputs.size()));
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (!inputs[i].empty()) g->Inputs[i].SetName(inputs[i]);
    // Bit i of invertMask inverts input i: 0b101 inverts inputs 0 and 2.
    g->Inputs[i].Inverted = static_cast<std::uint8_t>((invertMask >> i) & 1u);
  }
  if (!output.empty()) g->Output.SetName(output);
  g->Output.Inverted = outputInverted ? 1 : 0;
  return g;
}

TRSFF* PlanBuilder::FlipFlop(const std::string& s, const std::string& r, const std::string& y,
                             bool sInverted, bool rInverted, bool yInverted, int page) {
  int px = 0;
  int py = 0;
  Place(px, py, 40);
  auto* ff = static_cast<TRSFF*>(Create(TRSFF::kKind, px, py, page));
  if (!s.empty()) ff->S.SetName(s);
  if (!r.empty()) ff->R.SetName(r);
  if (!y.empty()) ff->Y.SetName(y);
  ff->S.Inverted = sInverted ? 1 : 0;
  ff->R.Inverted = rInverted ? 1 : 0;
  ff->Y.Inverted = yInverted ? 1 : 0;
  return ff;
}

TTimerBauteil* PlanBuilder::Timer(int periodMs, const std::string& output, int page) {
  int x = 0;
  int y = 0;
  Place(x, y, 40);
  auto* t = static_cast<TTimerBauteil*>(Create(TTimerBauteil::kKind, x, y, page));
  TimerEntries e;
  e.name = t->Name;
  // Half the period, truncated: 1000 ms gives 500 and 5 ms gives 2. The cast to 16 bits wraps any
  // half above 65535.
  e.halfPeriod = static_cast<std::uint16_t>(periodMs / 2);
  t->Apply(e);
  if (!output.empty()) t->Output.SetName(output);
  return t;
}

TData8* PlanBuilder::Data(const std::string& name, bool wide, int page) {
  int x = 0;
  int y = 0;
  Place(x, y, 40);
  auto* d = static_cast<TData8*>(Create(TData8::kKind, x, y, page));
  d->Apply({name, wide ? 1 : 0});
  return d;
}

TBV* PlanBuilder::Distributor(std::uint8_t function, const std::vector<std::string>& bits,
                              unsigned invertMask, const std::string& byte, int page) {
  int x = 0;
  int y = 0;
  const int n = static_cast<int>(bits.size());
  Place(x, y, 20 * n);
  auto* bv = static_cast<TBV*>(Create(TBV::kKind, x, y, page));
  // The element keeps its own name and is given the bit count and function before the loop names
  // its bits.
  bv->Apply({bv->Name, n, function});
  for (int i = 0; i < n; ++i) {
    TAnschluss& b = bv->Bits[static_cast<std::size_t>(i)];
    if (!bits[static_cast<std::size_t>(i)].empty()) b.SetName(bits[static_cast<std::size_t>(i)]);
    b.Inverted = static_cast<std::uint8_t>((invertMask >> i) & 1u);
  }
  if (!byte.empty()) bv->Byte.SetName(byte);
  return bv;
}

TVergl* PlanBuilder::Comparator(std::uint8_t mode, bool wide, const std::string& a,
                                const std::string& b, const std::string& output,
                                bool outputInverted, int page) {
  int x = 0;
  int y = 0;
  Place(x, y, 60);
  auto* c = static_cast<TVergl*>(Create(TVergl::kKind, x, y, page));
  c->Mode = mode;
  c->Resolution = wide ? 1 : 0;
  if (!a.empty()) c->A.SetName(a);
  if (!b.empty()) c->B.SetName(b);
  if (!output.empty()) c->Output.SetName(output);
  c->Output.Inverted = outputInverted ? 1 : 0;
  return c;
}

TBauteil* PlanBuilder::Element(std::uint8_t kind, int height, int page) {
  int x = 0;
  int y = 0;
  Place(x, y, height);
  return Create(kind, x, y, page);
}

TKnoten* PlanBuilder::Net(const std::vector<TAnschluss*>& connectors, const std::string& name,
                          int page) {
  int x = 0;
  int y = 0;
  Place(x, y, 20);
  auto* first = static_cast<TKnoten*>(Create(kKindKnoten, x + 5, y + 5, page));
  TKnoten* node = first;
  std::size_t next = 0;
  while (next < connectors.size()) {
    const std::size_t left = connectors.size() - next;
    const std::size_t free = static_cast<std::size_t>(TKnoten::kMaxLinks - node->LinkCount());
    // A node takes at most kMaxLinks links. When more connectors are left than it has free links,
    // it connects all but one of its free links and uses the last to link a fresh node 20 below.
    // With 4 free links and 6 connectors, the first node takes 3.
    if (left <= free) {
      while (next < connectors.size()) node->Connect(connectors[next++]);
      break;
    }
    // One link is kept for the next node of the chain.
    for (std::size_t i = 0; i + 1 < free; ++i) node->Connect(connectors[next++]);
    y += 20;
    auto* more = static_cast<TKnoten*>(Create(kKindKnoten, x + 5, y + 5, page));
    LinkNodes(*node, *more);
    node = more;
  }
  // Only the first node of the chain gets the name, and it is also the node returned.
  if (!name.empty()) first->SetName(name);
  return first;
}

void PlanBuilder::Finish() {
  NameSignals(ws_);
  RenumberBauteile(ws_);
  RecalculateProject(ws_, false);
}

}  // namespace vx::test
