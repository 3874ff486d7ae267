// The constant level: ties a 1-bit net to GND (0) or VCC (1), written on
// every main-loop pass and given to the net as its start value.
#pragma once

#include <cstdint>
#include <string>

#include "blocks/Element.h"

namespace vx {

// The level's property dialog: no name, no validation.
struct GndDialogData : DialogData {
  int level = 0;      // RadioGroup1: 0 GND, 1 VCC
  int alignment = 0;  // RadioGroup2: 0 right, 1 left
  static constexpr int kHelpContext = 33;
};

class TGnd : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindLevel;
  enum : std::uint8_t { kGnd = 0, kVcc = 1 };

  TGnd(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitMain(Gen& g) override;
  void Record(RecordIO& io) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  void SimStep(Canvas& canvas, int dx, int dy) override;
  bool RecordValid() const override;
  int ZeroRunLength() const override { return 255; }

  // Level and stub side (1 right, 0 left), with the name, size and label
  // they bring.
  void Apply(int level, int side);

  TAnschluss Output;
  std::uint8_t Level = kGnd;

private:
  void ApplyGeometry();
};

}  // namespace vx
