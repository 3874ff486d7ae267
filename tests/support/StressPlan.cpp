#include "support/StressPlan.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "blocks/Blocks.h"
#include "support/PlanBuilder.h"

namespace vx::test {

namespace {

constexpr int kPages = 10;
constexpr int kPerPage = 200;
constexpr int kTimersPerPage = 4;  // more would not leave the chip RAM for the nets
constexpr std::uint8_t kType16F877 = 23;

// The pin the last flip-flop of a page drives.
std::string PagePin(int page) {
  return page < 8 ? "RB." + std::to_string(page) : "RD." + std::to_string(page - 8);
}

// Mostly AND and OR; an exclusive OR (the longest code) now and then, so
// that the plan still fits the chip's program memory.
std::uint8_t GateKind(int pair) {
  if (pair % 8 == 7) return TGatter::kXor;
  return pair % 2 == 0 ? TGatter::kAnd : TGatter::kOr;
}

}  // namespace

StressPlanSize BuildStressPlan(Workspace& ws, double scale) {
  if (!ws.factory.knows(TTimerBauteil::kKind)) RegisterBlockTypes(ws.factory);
  ws.doc.Settings.ProcessorType = kType16F877;
  StressPlanSize size;
  PlanBuilder b(ws);
  // The whole plan is numbered once at the end, as a paste does: the result
  // is the same as after element-by-element drawing.
  b.SetPasteMode(true);
  const int perPage = static_cast<int>(std::lround(kPerPage * scale));
  for (int page = 0; page < kPages; ++page) {
    TGatter* firstGate = nullptr;
    TRSFF* previous = nullptr;
    // Each timer heads a group of gate and flip-flop pairs.
    const int timers = std::max(1, static_cast<int>(std::lround(kTimersPerPage * scale)));
    const int pairs = std::max(0, perPage - timers) / 2;
    for (int group = 0; group < timers; ++group) {
      // Periods of 20 ms to 1 s in steps of 20 ms.
      TTimerBauteil* timer = b.Timer(20 * (1 + (page * 7 + group) % 50), "", page);
      ++size.elements;
      std::vector<TAnschluss*> timerNet{&timer->Output};
      const int first = pairs * group / timers;
      const int last = pairs * (group + 1) / timers;
      for (int pair = first; pair < last; ++pair) {
        TGatter* gate = b.Gate(GateKind(pair), {"", ""}, pair % 4 == 3 ? 2u : 0u, "", false, page);
        TRSFF* ff = b.FlipFlop("", "", "", false, true, false, page);
        size.elements += 2;
        timerNet.push_back(&gate->Inputs[0]);
        timerNet.push_back(&ff->R);
        b.Net({&gate->Output, &ff->S}, "", page);
        if (previous) b.Net({&previous->Y, &gate->Inputs[1]}, "", page);
        if (!firstGate) firstGate = gate;
        previous = ff;
      }
      b.Net(timerNet, "", page);
    }
    if (previous) b.Net({&previous->Y, &firstGate->Inputs[1]}, PagePin(page), page);
  }
  b.SetPasteMode(false);
  for (TBauteil* obj : ws.doc.Bauteile)
    if (obj->Kind == kKindKnoten) ++size.nodes;
  b.Finish();
  return size;
}

}  // namespace vx::test
