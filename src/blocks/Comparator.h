// The comparator: compares two unsigned 8- or 16-bit values A and B, each a
// variable or a number, and drives its output with one of six relations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Element.h"

namespace vx {

// The comparator's property dialog: the relation and the width.
struct VerglDialogData : DialogData {
  int mode = 0;        // RadioGroup1: 0 >, 1 >=, 2 =, 3 <=, 4 <, 5 <>
  int resolution = 0;  // RadioGroup2: 0 8-Bit, 1 16-Bit
  static constexpr int kHelpContext = 28;
};

// How an input reaches the comparison.
struct CompareInput {
  bool number = false;  // a numeric name: its value is the number
  bool word = false;    // a variable with a high byte (16-bit mode only)
  std::int32_t value = 0;
  bool known = true;  // a number or a variable with a register
};

// The relation the chip's code computes: numbers on both inputs compare
// modulo 65536 in either width; otherwise every input is taken as the chip
// holds it, a byte in 8-bit mode, a word (a byte without high byte) in
// 16-bit mode. The code and the simulation both use this.
bool CompareValues(int mode, int resolution, const CompareInput& a, const CompareInput& b);

class TVergl : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindComparator;
  static constexpr const char* kPrefix = "IF";  // default names IF1, IF2, ...
  enum : std::uint8_t { kGreater, kGreaterEqual, kEqual, kLessEqual, kLess, kNotEqual };
  static constexpr int kModes = 6;

  TVergl(Workspace& ws, int x, int y);

  TBauteil* Done() override;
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
  int ZeroRunLength() const override { return 255; }

  // The output's label for a mode: "A>B", "A>=B", ...
  static const char* ModeLabel(int mode);

  std::uint8_t Mode = kGreater;
  std::uint8_t Resolution = 0;
  TAnschluss16 A;
  TAnschluss16 B;
  TAnschluss Output;
  SimBinding ValueA;
  SimBinding ValueB;
  // How the translation reads each input, found at SimStart.
  CompareInput SimInputA;
  CompareInput SimInputB;

protected:
  void RecordSettings(RecordIO& io) override;

private:
  CompareInput Classify(Gen& g, TAnschluss16& c);
  void ReportRange(Gen& g, const TAnschluss16& c, const CompareInput& in, bool withVariable);
};

}  // namespace vx
