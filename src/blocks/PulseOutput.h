// The pulse output: a timed pulse of a 16-bit length counted on TMR0 while
// EN is active, or hardware PWM on a capture/compare unit whose duty cycle
// follows the value at each active edge of EN.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Element.h"
#include "devices/Device.h"

namespace vx {

// The pulse output's property dialog. The core fills what the device
// offers; the form shows it.
struct PulsOutDialogData : DialogData {
  std::string name;  // Edit1
  int kind = 0;      // RadioGroup1: 0 pulse, 1 hardware PWM
  int output = 1;    // RadioGroup2: 0 "RC.1" (CCP2), 1 "RC.2" (CCP1)
  int ccpUnits = 0;  // 2: RadioGroup2 offered; 1: fixedPin shown; 0: no PWM
  std::string fixedPin;
  static constexpr int kHelpContext = 27;
};

enum PulsOutField : int { kPulsOutFieldName = 1 };

struct PulsOutEntries {
  std::string name;
  std::uint8_t kind = 0;
  std::uint8_t ccpUnit = 1;
};

// Checks the name (14); the kind falls back to the pulse where the device
// has no capture/compare unit, and the unit is one the device has.
// `self`: the element edited, so that a name another element carries is refused.
EditVerdict CheckPulsOutEntries(const PulsOutDialogData& d, PulsOutEntries& accepted,
                                const TBauteil* self = nullptr);

class TPulsOut : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindPulseOut;
  static constexpr const char* kPrefix = "PO";  // default names PO1, PO2, ...
  static constexpr const char* kPwmLabel = "CF    PWM";

  TPulsOut(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitMain(Gen& g) override;
  void EmitInitLast(Gen& g) override;
  void Record(RecordIO& io) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  bool RecordValid() const override;
  int ZeroRunLength() const override { return 253; }

  void Apply(const PulsOutEntries& e);
  // The PWM pin on the device of that type, empty when it has no such unit.
  std::string PwmPin(int deviceType) const;

  std::uint8_t BarMark = 0;
  std::uint8_t PulseKind = 0;
  std::uint8_t CcpUnit = 1;
  TAnschluss16 Value;
  TAnschluss Output;
  TAnschluss En;

protected:
  std::vector<TAnschluss*> HitTestOrder() override { return {&Output, &Value, &En}; }

private:
  // The PWM kind on a device of that type that has the unit: the output
  // takes the pin.
  bool PwmUsable(int deviceType);
  // The value's byte name, or empty after reporting a number there.
  std::string ValueOperand(Gen& g);
  void EmitPulse(Gen& g);
  void EmitPwm(Gen& g);
};

}  // namespace vx
