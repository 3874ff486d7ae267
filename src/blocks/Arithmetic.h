// The arithmetic element: Q := A op B on unsigned 8- or 16-bit values, op
// being addition, subtraction, multiplication or division. Addition and
// subtraction are written inline, multiplication and division call the
// shared routines SYSMUL8/16 and SYSDIV8/16. Either input may be a number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "blocks/Element.h"

namespace vx {

// The arithmetic element's property dialog.
struct MatheDialogData : DialogData {
  int operation = 0;   // RadioGroup1: 0 +, 1 -, 2 x, 3 DIV
  int resolution = 0;  // RadioGroup2: 0 8-bit, 1 16-bit
  static constexpr int kHelpContext = 29;
};

// Q := A op B masked to the width: a difference wraps round, a divisor of 0
// gives all ones. What the generated code computes, and the simulation.
std::int32_t MatheResult(int operation, bool wide, std::int32_t a, std::int32_t b);

class TMathe : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindArithmetic;
  static constexpr const char* kPrefix = "AF";  // default names AF1, AF2, ...
  enum : std::uint8_t { kAdd = 0, kSub = 1, kMul = 2, kDiv = 3 };

  TMathe(Workspace& ws, int x, int y);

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
  int ZeroRunLength() const override { return 255; }

  // The output's label for the operation.
  static const char* OperationLabel(int operation);
  // The routine a multiplication or division calls; empty otherwise.
  std::string RoutineName() const;
  // True when both inputs are numbers: the result is known when translating.
  bool Folded() const;

  std::uint8_t Operation = kAdd;
  std::uint8_t Resolution = 0;
  TAnschluss16 A;
  TAnschluss16 B;
  TAnschluss16 Output;
  SimBinding ValueA;
  SimBinding ValueB;
  std::int32_t* ValueOut = nullptr;

protected:
  void RecordSettings(RecordIO& io) override;
  void Record(RecordIO& io) override;

private:
  std::vector<std::string> ScratchBytes() const;
};

}  // namespace vx
