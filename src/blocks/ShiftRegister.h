// The 8-bit shift register: at a rising edge on CLK its byte shifts one
// place up and takes D into bit 0; RES clears it; up to eight outputs show
// its bits. The byte is a variable named like the element, so eight clock
// edges put any value into a plan.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Counter.h"

namespace vx {

class TSRegist : public TClockedByte {
public:
  static constexpr std::uint8_t kKind = kKindShiftRegister;
  static constexpr const char* kPrefix = "SR";  // default names SR1, SR2, ...
  static constexpr int kHelpContext = 18;       // its topic in the counter's form

  TSRegist(Workspace& ws, int x, int y);

  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  bool RecordValid() const override;

  TAnschluss D;

protected:
  std::vector<TAnschluss*> RecordOrder() override;
  std::vector<TAnschluss*> HitTestOrder() override;
  std::vector<TAnschluss*> DrawnInputs() override { return {&D, &Clk, &Res}; }
  std::int32_t AfterEdge(std::int32_t value) override;
  const char* Banner() const override { return "; Schieberegister -> "; }
  const char* StepLabel() const override { return "SHIFT"; }
  void EmitEdge(Gen& g) override;
};

}  // namespace vx
