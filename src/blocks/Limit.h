// The limiter: copies an unsigned 8- or 16-bit value to its output, clamped
// between a lower and an upper limit (numbers or variables); two flags tell
// that the value was cut down or raised.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Element.h"

namespace vx {

// The limiter's property dialog.
struct LimitDialogData : DialogData {
  std::string name;    // Edit1
  std::string upper;   // Edit2
  std::string lower;   // Edit3
  int resolution = 0;  // RadioGroup1: 0 8-bit, 1 16-bit
  static constexpr int kHelpContext = 37;
};

struct LimitEntries {
  std::string name;
  std::string upper;
  std::string lower;
  std::uint8_t resolution = 0;
};

enum LimitField : int { kLimitFieldName = 1, kLimitFieldUpper = 2, kLimitFieldLower = 3 };

// Checks every entry before anything is stored: the name (14); each limit a
// number within the chosen width (20) or a variable name (23 upper, 24
// lower); two numbers with the upper below the lower (42).
// `self`: the element edited, so that a name another element carries is refused.
EditVerdict CheckLimitEntries(const LimitDialogData& d, LimitEntries& accepted,
                              const TBauteil* self = nullptr);

class TLimit : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindLimit;
  static constexpr const char* kPrefix = "LM";  // default names LM1, LM2, ...

  TLimit(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitMain(Gen& g) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  void SimStep(Canvas& canvas, int dx, int dy) override;
  void SimStart() override;
  void SimStop() override;
  bool WorksWith16Bits() const override { return Resolution == 1; }
  bool RecordValid() const override;
  std::string NameFault() const override;
  int ZeroRunLength() const override { return 256; }

  void Apply(const LimitEntries& e);

  TAnschluss16 Input;
  TAnschluss16 Output;
  TAnschluss OverLimit;
  TAnschluss UnderLimit;
  std::uint8_t Resolution = 0;
  std::string UpperLimit = "255";
  std::string LowerLimit = "0";
  std::int32_t UpperValue = 0;
  std::int32_t LowerValue = 0;
  std::int32_t* InputCell = nullptr;
  std::int32_t* OutputCell = nullptr;
  std::int32_t* UpperCell = nullptr;
  std::int32_t* LowerCell = nullptr;

protected:
  void RecordSettings(RecordIO& io) override;
  std::vector<TAnschluss*> HitTestOrder() override {
    return {&Output, &Input, &OverLimit, &UnderLimit};
  }

private:
  bool simLimitsOk_ = true;
};

}  // namespace vx
