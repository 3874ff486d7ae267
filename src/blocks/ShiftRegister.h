// The 8-bit shift register: at a rising edge on CLK its byte shifts one
// place up and takes D into bit 0; RES clears it; up to eight outputs show
// its bits. The byte is a variable named like the element, so eight clock
// edges put any value into a plan.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Counter.h"

namespace vx {

class TSRegist : public TElement {
public:
  static constexpr std::uint8_t kKind = 10;
  static constexpr int kOutputs = 8;

  TSRegist(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitMain(Gen& g) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  void SimStep(Canvas& canvas, int dx, int dy) override;
  void SimStart() override;
  void SimStop() override;
  bool RecordValid() const override;
  int ZeroRunLength() const override { return 255; }

  void Apply(const CounterEntries& e);
  int UsedOutputs() const;

  std::uint8_t OutputCount = 1;
  TAnschluss D;
  TAnschluss Clk;
  TAnschluss Res;
  std::array<TAnschluss, kOutputs> Q;
  SimBinding SimCountRef;
  std::uint8_t SimLastClock = 0;

protected:
  void RecordSettings(RecordIO& io) override;
  std::vector<TAnschluss*> RecordOrder() override;
  std::vector<TAnschluss*> HitTestOrder() override;
};

}  // namespace vx
