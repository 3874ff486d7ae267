// The up/down counter: 8 or 16 bits, counted on the rising edge of CLK, down
// while "R / V" is 1, cleared by RES. Its count is the variable named like
// the element, carried by the QS net; up to 16 outputs show its bits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Element.h"

namespace vx {

// The up/down counter's property form (TDialogVRZaehler).
struct UpDownDialogData : DialogData {
  std::string name;     // Edit1
  std::string outputs;  // Edit2, as typed
  int resolution = 0;   // RadioGroup1: 0 8-bit, 1 16-bit
  static constexpr int kHelpContext = 32;
};

struct UpDownEntries {
  std::string name;
  int outputs = 0;
  int resolution = 0;
};

enum UpDownField : int { kUpDownFieldName = 1, kUpDownFieldOutputs = 2 };

// The name (14) and the number of outputs: not a number 51, more than 8 in
// 8-bit mode 49, more than 16 in 16-bit mode 50. Nothing is stored before
// every entry passes.
// `self`: the element edited, so that a name another element carries is refused.
std::vector<EditVerdict> CheckUpDownEntries(const UpDownDialogData& d, UpDownEntries& accepted,
                                            const TBauteil* self = nullptr);

class TVRZaehl : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindUpDownCounter;
  static constexpr const char* kPrefix = "ZV";  // default names ZV1, ZV2, ...
  static constexpr int kOutputs = 16;

  TVRZaehl(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void SetName(const std::string& text) override;
  void Edit() override;
  void EmitMain(Gen& g) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  void SimStep(Canvas& canvas, int dx, int dy) override;
  void SimStart() override;
  void SimStop() override;
  bool RecordValid() const override;
  bool WorksWith16Bits() const override { return Resolution == 1; }
  int ZeroRunLength() const override { return 255; }

  void Apply(const UpDownEntries& e);
  // Outputs in use: OutputCount, at most 8 in 8-bit mode and 16 in 16-bit.
  int UsedOutputs() const;
  void UpdateHeight();

  std::uint8_t OutputCount = 0;
  std::uint8_t Resolution = 0;
  TAnschluss RES;
  TAnschluss CLK;
  TAnschluss RV;
  TAnschluss16 QS;
  std::array<TAnschluss, kOutputs> Outputs;
  std::uint8_t LastClock = 0;
  SimBinding CountCell;

protected:
  void RecordSettings(RecordIO& io) override;
  std::vector<TAnschluss*> RecordOrder() override;
  std::vector<TAnschluss*> HitTestOrder() override;
};

}  // namespace vx
