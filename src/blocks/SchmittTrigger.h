// The Schmitt trigger: Q becomes 1 when the 8- or 16-bit input reaches the
// set point SP and falls back to 0 only below SP - HY (never below 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Element.h"

namespace vx {

// The lower threshold: SP - HY, or 0 when the hysteresis is larger than the
// set point.
std::int32_t SchmittLowerThreshold(std::int32_t sp, std::int32_t hy);

class TSTrigg8 : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindSchmittTrigger;
  static constexpr const char* kPrefix = "ST";  // default names ST1, ST2, ...
  static constexpr int kHelpContext = 19;

  TSTrigg8(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitMain(Gen& g) override;
  void Record(RecordIO& io) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  void SimStep(Canvas& canvas, int dx, int dy) override;
  void SimStart() override;
  void SimStop() override;
  bool RecordValid() const override;
  int ZeroRunLength() const override { return 254; }

  TAnschluss16 IN;
  TAnschluss16 SP;
  TAnschluss16 HY;
  TAnschluss Q;
  std::uint8_t Resolution = 0;
  SimBinding ValueIN;
  SimBinding ValueSP;
  SimBinding ValueHY;

protected:
  std::vector<TAnschluss*> HitTestOrder() override { return {&Q, &IN, &SP, &HY}; }

private:
  std::vector<std::string> ScratchBytes() const;
  void EmitMain8(Gen& g);
  void EmitMain16(Gen& g);
};

}  // namespace vx
