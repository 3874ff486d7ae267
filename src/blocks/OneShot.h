// The one-shot: a rising edge on IN makes OUT active for exactly one pass of
// the main loop. Bit 0 of NAME_FD keeps whether the present input pulse has
// been answered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Element.h"

namespace vx {

// The one-shot's property form (TDialogOShot): the name only.
struct OneShotDialogData : DialogData {
  std::string name;  // Edit1
  static constexpr int kHelpContext = 44;
};

enum OneShotField : int { kOneShotFieldName = 1 };

// An empty name gives "OS"; the first character must be "A" to "Z" or "_",
// at most kNameStemLength characters (14): the name becomes a label and a
// variable of the program.
// `self`: the element edited, so that a name another element carries is refused.
EditVerdict CheckOneShotEntries(const OneShotDialogData& d, std::string& acceptedName,
                                const TBauteil* self = nullptr);

class TShot : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindOneShot;
  static constexpr const char* kPrefix = "OS";  // default names OS1, OS2, ...

  TShot(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitMain(Gen& g) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  void SimStep(Canvas& canvas, int dx, int dy) override;
  void SimStart() override { Fired = 0; }
  bool RecordValid() const override;
  int ZeroRunLength() const override { return 256; }

  TAnschluss In;
  TAnschluss Out;
  std::uint8_t Fired = 0;
};

}  // namespace vx
