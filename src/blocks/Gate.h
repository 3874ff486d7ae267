// The logic gate: AND, OR or exclusive OR over 1 to 16 bit inputs. With one
// input it has no symbol and an inverted output, so it serves as inverter.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Element.h"

namespace vx {

// The gate's property dialog.
struct GatterDialogData : DialogData {
  std::string name;   // IName
  std::string count;  // IAnzahl, the number of inputs as typed
  int kind = 0;       // RadioGroup1: 0 AND, 1 OR, 2 exclusive OR
  static constexpr int kHelpContext = 12;
};

// Accepted entries of the gate's dialog.
struct GatterEntries {
  std::string name;
  int count = 2;
  int kind = 0;
};

enum GatterField : int { kGatterFieldName = 1, kGatterFieldCount = 2 };

// Name first (14), then the count (15); the count is not looked at while the
// name is rejected.
// `self`: the element edited, so that a name another element carries is refused.
EditVerdict CheckGatterEntries(const GatterDialogData& d, GatterEntries& accepted,
                               const TBauteil* self = nullptr);

class TGatter : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindGate;
  static constexpr const char* kPrefix = "LG";  // default names LG1, LG2, ...
  static constexpr int kMaxInputs = 16;
  enum : std::uint8_t { kAnd = 0, kOr = 1, kXor = 2 };

  TGatter(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitMain(Gen& g) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  void SimStep(Canvas& canvas, int dx, int dy) override;
  bool RecordValid() const override;
  int ZeroRunLength() const override { return 255; }

  // Stores accepted dialog entries: name, input count with the geometry it
  // brings, kind.
  void Apply(const GatterEntries& e);
  // Height, output place and (for a single input) the output's inversion.
  void SetInputCount(int count);
  // The inputs in use (InputCount, kept within 1 to 16).
  int UsedInputs() const;

  std::uint8_t GateKind = kAnd;
  std::uint8_t InputCount = 2;
  std::uint8_t ReservedFlag = 0;
  TAnschluss Output;
  std::array<TAnschluss, kMaxInputs> Inputs;

protected:
  void RecordSettings(RecordIO& io) override;
  std::vector<TAnschluss*> HitTestOrder() override;

private:
  void EmitAnd(Gen& g, const std::vector<std::string>& in, const std::string& q);
  void EmitOr(Gen& g, const std::vector<std::string>& in, const std::string& q);
  void EmitXor(Gen& g, const std::vector<std::string>& in, const std::string& q);
};

}  // namespace vx
