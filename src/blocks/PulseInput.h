// The pulse input: measures the high or low time of one of the pins RB4 to
// RB7 in the port-B change interrupt and offers it as the 16-bit value
// RB<n>TIME. It writes no main-loop code of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Element.h"

namespace vx {

// The pulse input's property dialog.
struct PulsInDialogData : DialogData {
  std::string name;      // IName
  int input = 0;         // RadioGroup1: 0 RB.4 ... 3 RB.7
  bool falling = false;  // CheckBox1
  static constexpr int kHelpContext = 26;
};

enum PulsInField : int { kPulsInFieldName = 1 };

// The accepted name (14 for a bad one), "PI" for an empty entry.
// `self`: the element edited, so that a name another element carries is refused.
EditVerdict CheckPulsInEntries(const PulsInDialogData& d, std::string& acceptedName,
                               const TBauteil* self = nullptr);

class TPulsIn : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindPulseIn;
  static constexpr const char* kPrefix = "PI";  // default names PI1, PI2, ...

  TPulsIn(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void Record(RecordIO& io) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  void SimStep(Canvas& canvas, int dx, int dy) override;
  void SimStart() override;
  void SimStop() override;
  bool RecordValid() const override;
  bool WorksWith16Bits() const override { return true; }
  bool PulseInputInfo(int& index, bool& falling) const override;
  std::int32_t* SimValueCell(bool& wide) override;
  int ZeroRunLength() const override { return 253; }

  // "RB4TIME" to "RB7TIME" after the input.
  std::string TimeName() const;
  // The output carries TimeName(), also on a wired net.
  void NameOutput();

  std::uint8_t InputIndex = 0;
  std::uint8_t FallingEdge = 0;
  TAnschluss16 Output;
  std::int32_t* SimValue = nullptr;
  std::int32_t Length = 0;

private:
  std::vector<std::string> OwnBytes() const;
};

}  // namespace vx
