// The RS flip-flop with reset priority. The output bit itself is the memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Element.h"

namespace vx {

// The flip-flop's property dialog, which the Schmitt trigger shares with its
// 8-bit/16-bit choice shown.
struct RSFFDialogData : DialogData {
  std::string name;         // IName
  int helpContext = 15;     // the form's and its Help button's
  bool showInputs = false;  // RadioGroup1 visible
  int inputs = 0;           // RadioGroup1: 0 " 8-Bit", 1 " 16-Bit"
};

enum RSFFField : int { kRSFFFieldName = 1 };

// The name entry (14); an empty name gives "RS1".
// `self`: the element edited, so that a name another element carries is refused.
EditVerdict CheckRSFFEntries(const RSFFDialogData& d, std::string& acceptedName,
                             const TBauteil* self = nullptr);

class TRSFF : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindRSFF;
  static constexpr int kHelpContext = 15;
  static constexpr const char* kPrefix = "RS";  // default names RS1, RS2, ...

  TRSFF(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitMain(Gen& g) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  void SimStep(Canvas& canvas, int dx, int dy) override;
  bool RecordValid() const override;
  int ZeroRunLength() const override { return 255; }

  TAnschluss S;
  TAnschluss R;
  TAnschluss Y;

protected:
  std::vector<TAnschluss*> HitTestOrder() override { return {&Y, &S, &R}; }
};

}  // namespace vx
