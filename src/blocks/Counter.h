// The 8-bit up-counter: a rising edge on CLK adds one to its count byte, RES
// clears it, up to eight outputs show the count's bits. The count byte is a
// variable named like the element. The shift register is built on the same
// clocked byte and shares its form, edge test, output refresh and edge memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Element.h"

namespace vx {

// The form the counter and the shift register share (TDialogZaehler).
struct CounterDialogData : DialogData {
  std::string name;      // IName
  std::string count;     // IAnzahl, the number of outputs as typed
  int helpContext = 17;  // 17 counter, 18 shift register
};

struct CounterEntries {
  std::string name;
  int count = 1;
};

enum CounterField : int { kCounterFieldName = 1, kCounterFieldCount = 2 };

// The name (14) and the number of outputs, 1 to 8 (48), both looked at in
// every pass; one verdict per rejected entry, in that order.
// `self`: the element edited, so that a name another element carries is refused.
std::vector<EditVerdict> CheckCounterEntries(const CounterDialogData& d,
                                             const std::string& defaultName,
                                             CounterEntries& accepted,
                                             const TBauteil* self = nullptr);

// The element height for a number of outputs: 20 per output and 10, at least 60.
int CounterHeight(int outputs);

// What the counter and the shift register write alike. `fd` is NAME_FD.
// The edge test: no edge jumps on; an edge falls through. The memory holds
// the clock pin's raw level; a pass that reads the clock at the level the
// memory already holds goes straight to END, so the level is never read a
// second time on the way to storing it.
void EmitClockEdgeTest(Gen& g, const std::string& name, const std::string& clk, bool inverted);
// The output refresh: a block per output in use whose net is named.
void EmitCountOutputs(Gen& g, TElement& element, const std::string& name,
                      const std::vector<TAnschluss*>& outputs);
// Reads the clock pin once and keeps its level in NAME_FD,0; then END.
void EmitClockStore(Gen& g, const std::string& name, const std::string& clk);

// What the counter and the shift register share: the byte named like the
// element that clock edges advance, RES clearing it, up to eight outputs
// showing its bits, the drawing, the form and the simulation. The types
// differ in their inputs, help page, default name and what an edge does.
class TClockedByte : public TElement {
public:
  static constexpr int kOutputs = 8;

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitMain(Gen& g) override;
  void RegisterBytes(const std::string& name) override;
  void SimStep(Canvas& canvas, int dx, int dy) override;
  void SimStart() override;
  void SimStop() override;
  int ZeroRunLength() const override { return 255; }

  void Apply(const CounterEntries& e);
  // The outputs in use (OutputCount kept within 1 to 8).
  int UsedOutputs() const;

  std::uint8_t OutputCount = 1;
  TAnschluss Clk;
  TAnschluss Res;
  std::array<TAnschluss, kOutputs> Q;
  SimBinding SimCountRef;
  std::uint8_t SimLastClock = 0;

protected:
  // Sets up the element and its outputs, numbered first; the type then adds
  // its inputs in its own order.
  void InitClockedByte(Workspace& ws, int x, int y, std::uint8_t kind, int width, int height,
                       const char* defaultName, int helpContext);
  // The inputs in the order they are drawn.
  virtual std::vector<TAnschluss*> DrawnInputs() = 0;
  // The byte after a clock edge.
  virtual std::int32_t AfterEdge(std::int32_t value) = 0;
  // The main-loop code's banner and the label after the reset test.
  virtual const char* Banner() const = 0;
  virtual const char* StepLabel() const = 0;
  // The code that changes the byte at an edge.
  virtual void EmitEdge(Gen& g) = 0;
  // The byte's bits and the edge memory's, in the type's order.
  void RegisterOwnBits(bool memoryFirst);
  // The outputs in use.
  std::vector<TAnschluss*> UsedOutputList();
  bool OutputsValid() const;
  void RecordSettings(RecordIO& io) override;

private:
  const char* defaultName_ = "";
  int helpContext_ = 0;
};

class TZaehler : public TClockedByte {
public:
  static constexpr std::uint8_t kKind = kKindCounter;
  static constexpr const char* kPrefix = "ZR";  // default names ZR1, ZR2, ...
  static constexpr int kHelpContext = 17;

  TZaehler(Workspace& ws, int x, int y);

  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  bool RecordValid() const override;

protected:
  std::vector<TAnschluss*> RecordOrder() override;
  std::vector<TAnschluss*> HitTestOrder() override;
  std::vector<TAnschluss*> DrawnInputs() override { return {&Res, &Clk}; }
  std::int32_t AfterEdge(std::int32_t value) override { return (value + 1) & 0xFF; }
  const char* Banner() const override { return "; Z\xE4hler -> "; }
  const char* StepLabel() const override { return "COUNT"; }
  void EmitEdge(Gen& g) override;
};

}  // namespace vx
