// The label: joins nets by name instead of by a wire, also across pages. A
// source label takes the signal of its wire; every destination label of the
// same name hands it on to its own wire. All labels of one name carry one
// connection name, so the elements at both ends share one variable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Element.h"

namespace vx {

// The label's property dialog.
struct LabelDialogData : DialogData {
  int isSource = 1;                  // RadioGroup1: 0 destination, 1 source
  std::string name;                  // Edit1, the source's name
  std::string joined;                // ComboBox1, the destination's source
  std::vector<std::string> sources;  // the combo's list: every source name once, sorted
  static constexpr int kHelpContext = 34;
};

class TSpl;

// The label's one connector: a 16-bit connector that renames every label of
// its owner's name along with its own wire, and drives its wire like an
// output.
class TSplAnschluss : public TAnschluss16 {
public:
  void SetName(const std::string& text) override;
  void SetState(Canvas& canvas, int dx, int dy, std::uint8_t level) override;

private:
  // Set while this connector's rename walks the other labels: a walk that
  // comes back here ends, however the names compare.
  bool renaming_ = false;
};

class TSpl : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindLabel;

  TSpl(Workspace& ws, int x, int y);

  TBauteil* Done() override;
  void Draw(Canvas& canvas, int dx, int dy) override;
  void SetName(const std::string& text) override;
  void Edit() override;
  void Record(RecordIO& io) override;
  void SimStep(Canvas& canvas, int dx, int dy) override;
  void SimStart() override {}
  bool IsLabelSource() const override { return IsSource != 0; }
  bool RecordValid() const override;
  int ZeroRunLength() const override { return 256; }
  void FitToText() override;

  // Stores the dialog's entries (the OK handler).
  void Apply(const LabelDialogData& d);
  // Every source label's name, once each, sorted.
  static std::vector<std::string> SourceNames(Workspace& ws);

  std::uint8_t Spare = 0;
  std::uint8_t IsSource = 1;
  TSplAnschluss Pin;

private:
  // Leaves the net its destination wire shares with a source it no longer
  // has: the wire gets an unconnected name, so the chip no longer joins what
  // the screen no longer joins.
  void LeaveNet();
};

// Other label elements of the list whose names are `name` once normalised.
std::vector<TSpl*> LabelsNamed(Workspace& ws, const std::string& name, const TSpl* except);

}  // namespace vx
