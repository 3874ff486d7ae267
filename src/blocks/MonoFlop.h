// The mono-flop and the delays: one input, one output, three functions. A
// mono-flop gives a pulse of a set length on an edge (optionally
// retriggerable); an on-delay follows a rising input after the set time; an
// off-delay falls the set time after the input fell. The length is a
// constant in ms or a variable counted in time-base ticks; like the timer,
// the element counts with a tick counter the time base counts up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Element.h"

namespace vx {

// The mono-flop's property form (TDialogPuls).
struct MonoFlopDialogData : DialogData {
  std::string name;        // IName
  std::string length;      // ILaenge: ms, or a variable name
  int function = 0;        // RadioGroup2: 0 mono-flop, 1 delay
  int delayKind = 0;       // RadioGroup1: 0 on-delay, 1 off-delay
  bool retrigger = false;  // IRetrigger
  static constexpr int kHelpContext = 16;
};

struct MonoFlopEntries {
  std::string name;
  bool fromVariable = false;
  std::uint16_t length = 0;
  std::string varName;
  bool retrigger = false;
  int function = 0;
  int delayKind = 0;
};

enum MonoFlopField : int { kMonoFlopFieldName = 1, kMonoFlopFieldLength = 2 };

// Length limits at a clock (Hz), in ms. The longest is 65535 ticks (at most
// 65535 ms); the shortest 1 ms, or at clocks where a tick takes longer, the
// shortest length that still rounds to one tick.
int MonoFlopMaxLength(double clockFrequency);
int MonoFlopMinLength(double clockFrequency);
// A length's ticks: TimeBaseTicks (codegen/SystemRoutines.h).
// "<" + the number at least 2 wide + ">", as message 28 shows the bounds.
std::string LengthBound(int value);

// The name (14) and the length: a number outside the limits 28 (with the
// bounds), neither a number nor a name 29. One verdict per rejected entry.
// `self`: the element edited, so that a name another element carries is refused.
std::vector<EditVerdict> CheckMonoFlopEntries(const MonoFlopDialogData& d, double clockFrequency,
                                              MonoFlopEntries& accepted,
                                              const TBauteil* self = nullptr);

class TPuls : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindMonoFlop;
  static constexpr const char* kPrefix = "MF";  // default names MF1, MF2, ...

  TPuls(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitMain(Gen& g) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  void SimStep(Canvas& canvas, int dx, int dy) override;
  void SimStart() override;
  void SimStop() override;
  bool RecordValid() const override;
  std::string NameFault() const override;
  bool CountsFromVariable() const override { return FromVariable != 0; }
  int ZeroRunLength() const override { return 253; }

  void Record(RecordIO& io) override;
  void Apply(const MonoFlopEntries& e);
  // The tick count of the constant length at the translation's clock;
  // message 30 and the nearest count that works when it needs more than
  // 65535 or rounds to none.
  int TickCount(const Gen& g);

  std::uint16_t Length = 20;
  std::string VarName;
  std::uint8_t FromVariable = 0;
  std::uint8_t Retrigger = 0;
  std::uint8_t Function = 0;
  std::uint8_t DelayKind = 0;
  TAnschluss Output;
  TAnschluss Input;
  std::int32_t SimElapsed = 0;
  SimBinding SimPeriodRef;
  std::uint8_t SimLastInput = 0;
  std::uint8_t SimRunning = 0;
  std::uint8_t VarIs16 = 0;

protected:
  std::vector<TAnschluss*> HitTestOrder() override { return {&Input, &Output}; }

private:
  std::vector<std::string> OwnBytes();
  // SimElapsed (ms) has reached the length: ms in constant mode, time-base
  // ticks in variable mode.
  bool LengthReached(std::int32_t limit) const;
  void EmitClear(Gen& g);
  // The counter against the length: falls through when reached, else jumps
  // to `below`. The high bytes decide unless equal.
  void EmitCompare(Gen& g, const std::string& below);
  void EmitMonoFlop(Gen& g);
  void EmitDelay(Gen& g);
};

}  // namespace vx
