// The timer: a square wave on one output. Its half period is a constant in
// milliseconds or the value of a variable counted in time-base ticks (one
// tick every 256 instruction cycles).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Element.h"

namespace vx {

// The timer's property dialog.
struct TimerDialogData : DialogData {
  std::string name;    // IName
  std::string period;  // IPDauer: the whole period in ms, or a variable name
  static constexpr int kHelpContext = 14;
};

// Accepted entries of the timer's dialog.
struct TimerEntries {
  std::string name;
  bool fromVariable = false;
  std::uint16_t halfPeriod = 0;  // constant mode
  std::string varName;           // variable mode
};

enum TimerField : int { kTimerFieldName = 1, kTimerFieldPeriod = 2 };

// Period limits at a clock frequency (Hz), in ms. The longest period is that
// of 65535 ticks per half period, at most 131070. The shortest is 2, or, at
// clocks so low that one tick takes longer than a millisecond, the shortest
// even period whose half still rounds to one tick.
int TimerMaxPeriod(double clockFrequency);
int TimerMinPeriod(double clockFrequency);
// A half period's ticks: TimeBaseTicks (codegen/SystemRoutines.h).

// Checks the name (14) and the period (33) of the dialog. Both are looked at
// in every pass; `verdicts` gets one entry per rejected field, in that order.
// The period text is rejected when it is a number outside the limits
// (negative and zero included), or neither a number nor a name of "A"-"Z",
// "0"-"9" and "_" beginning with a letter.
// `self`: the element edited, so that a name another element carries is refused.
std::vector<EditVerdict> CheckTimerEntries(const TimerDialogData& d, double clockFrequency,
                                           TimerEntries& accepted, const TBauteil* self = nullptr);

class TTimerBauteil : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindTimer;
  static constexpr const char* kPrefix = "TR";  // default names TR1, TR2, ...

  TTimerBauteil(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitMain(Gen& g) override;
  void Record(RecordIO& io) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void PrepareVariables(const std::string& text) override;
  void FinishVariables(const std::string& text) override;
  void RegisterBytes(const std::string& name) override;
  void SimStep(Canvas& canvas, int dx, int dy) override;
  void SimStart() override;
  void SimStop() override;
  bool RecordValid() const override;
  std::string NameFault() const override;
  bool CountsFromVariable() const override { return FromVariable != 0; }
  int ZeroRunLength() const override { return 253; }

  void Apply(const TimerEntries& e);
  // The tick count of the constant half period at the translation's clock;
  // message 34 and 65535 when it needs more, message 34 and 1 when it
  // rounds to none.
  int TickCount(const Gen& g);

  std::uint16_t HalfPeriod = 1000;
  std::string VarName;
  std::uint8_t FromVariable = 0;
  std::int32_t SimElapsed = 0;
  // With the period from a variable: time-base ticks since the last change
  // of the output, the part of a tick included.
  double SimTicks = 0;
  std::uint8_t SimLevel = 0;
  SimBinding SimPeriodRef;
  SimBinding SimCountRef;
  std::uint8_t VarIs16 = 0;
  TAnschluss Output;

private:
  // The bytes it declares, in allocation order (RegisterBytes and
  // RegisterBits declare the same).
  std::vector<std::string> OwnBytes();
  // Between PrepareVariables and FinishVariables: the other elements'
  // variables are not all declared yet.
  bool OthersDeclared = true;
  bool VarIsWord() const;
  void EmitConstantCompare(Gen& g);
  void EmitVariableCompare(Gen& g);
};

}  // namespace vx
