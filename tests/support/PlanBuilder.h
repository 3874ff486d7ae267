// Function plans built in code the way the page window builds them: elements
// made by the factory on a page, wires as junction nodes linking connectors,
// net names given through the nodes, then the automatic signal names, the
// numbering and the analysis pass that follow every edit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Comparator.h"
#include "blocks/Data8.h"
#include "blocks/Distributor.h"
#include "blocks/Gate.h"
#include "blocks/RSFF.h"
#include "blocks/Timer.h"
#include "model/Knoten.h"
#include "support/Fakes.h"

namespace vx::test {

// A workspace whose factory knows every implemented element type.
struct PlanWorkspace : TestWorkspace {
  PlanWorkspace();
};

class PlanBuilder {
public:
  explicit PlanBuilder(Workspace& ws) : ws_(ws) {}

  // A gate of `kind` (TGatter::kAnd, kOr, kXor) over inputs.size() inputs.
  // A non-empty name is given to the connector itself (a pin or variable bit
  // it reads without a wire); "" leaves it for a wire. Bit i of invertMask
  // inverts input i.
  TGatter* Gate(std::uint8_t kind, const std::vector<std::string>& inputs, unsigned invertMask,
                const std::string& output, bool outputInverted, int page = 0);
  // An RS flip-flop; names as for Gate.
  TRSFF* FlipFlop(const std::string& s, const std::string& r, const std::string& y,
                  bool sInverted = false, bool rInverted = false, bool yInverted = false,
                  int page = 0);

  // A timer of a constant period in ms (an even number, within the limits
  // of the clock); the output's name as for Gate.
  TTimerBauteil* Timer(int periodMs, const std::string& output = "", int page = 0);

  // A data element named `name` (a number, a variable, ADC<n>), 16-bit when
  // `wide`.
  TData8* Data(const std::string& name, bool wide, int page = 0);
  // A distributor over bits.size() bits (TBV::kBitToByte or kByteToBit);
  // names as for Gate, the byte connector's given to it directly. Bit i of
  // invertMask inverts bit connector i.
  TBV* Distributor(std::uint8_t function, const std::vector<std::string>& bits, unsigned invertMask,
                   const std::string& byte, int page = 0);

  // A comparator of `mode` (TVergl::kGreater ...), 16-bit when `wide`; names
  // as for Gate.
  TVergl* Comparator(std::uint8_t mode, bool wide, const std::string& a, const std::string& b,
                     const std::string& output, bool outputInverted = false, int page = 0);

  // An element of any type made by the factory on `page`, placed like the
  // others.
  TBauteil* Element(std::uint8_t kind, int height = 40, int page = 0);

  // One net over the connectors: a junction node, or a chain of nodes when
  // more than four links are needed. A non-empty name names the net (and so
  // every connector on it); "" leaves it to the automatic signal names.
  // Returns the first node.
  TKnoten* Net(const std::vector<TAnschluss*>& connectors, const std::string& name = "",
               int page = 0);

  // The steps after an edit: automatic net names, numbering, analysis pass.
  void Finish();

  // In paste mode the objects made are not numbered one by one: the whole
  // plan is numbered once (Finish), as after a paste.
  void SetPasteMode(bool on) { pasteMode_ = on; }

private:
  // The next free place on the sheet.
  void Place(int& x, int& y, int height);
  // Makes an object on `page` as a click on that page's window does.
  TBauteil* Create(std::uint8_t kind, int x, int y, int page);

  Workspace& ws_;
  bool pasteMode_ = false;
  int x_ = 100;
  int y_ = 100;
  int rowHeight_ = 0;
};

}  // namespace vx::test
