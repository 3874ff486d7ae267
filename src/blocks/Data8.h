// The data element: one 16-bit output whose net carries the element's own
// name. A number makes it a constant, a name an 8- or 16-bit variable, and
// ADC0 to ADC7 the result of an analogue channel read in every main-loop pass.
#pragma once

#include <cstdint>
#include <string>

#include "blocks/Element.h"

namespace vx {

// The data element's property dialog.
struct Data8DialogData : DialogData {
  std::string name;    // IName
  int resolution = 0;  // RadioGroup1: 0 8-bit, 1 16-bit
  static constexpr int kHelpContext = 10;
};

struct Data8Entries {
  std::string name;
  int resolution = 0;
};

// A number from 0 to 65535 (either width; else 20) or a name beginning with
// "A" to "Z" (else 21); the text is upper-cased and cut to 32 characters.
EditVerdict CheckData8Entries(const Data8DialogData& d, Data8Entries& accepted);

class TData8 : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindData;
  static constexpr int kMinWidth = 70;

  TData8(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void SetName(const std::string& text) override;
  void Edit() override;
  void Record(RecordIO& io) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  void SimStart() override;
  void SimStep(Canvas& canvas, int dx, int dy) override;
  void SimStop() override;
  bool RecordValid() const override;
  bool WorksWith16Bits() const override { return Resolution == 1; }
  std::int32_t* SimValueCell(bool& wide) override;
  int ZeroRunLength() const override { return 253; }
  void FitToText() override { FitWidth(); }

  // Stores accepted entries; the wired net takes the new name.
  void Apply(const Data8Entries& e);
  // Width from the name's extent in the drawing font (at least 70, in steps
  // of 10), the output stub at the right edge.
  void FitWidth();
  // A number names a constant: it declares nothing.
  bool IsConstant() const;

  TAnschluss16 Output;
  std::uint8_t Resolution = 0;
  std::int32_t* SimValue = nullptr;
  std::int32_t Value = 0;
};

}  // namespace vx
