// The comparator's property form: the relation and the width of the inputs.
// There is no name box and nothing to validate.
#pragma once

#include <QDialog>
#include <array>

#include "workbench/forms/LanguageForm.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace vx {
struct VerglDialogData;
}

namespace vx::wb {

class VerglDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit VerglDialog(int language, QWidget* parent = nullptr);

  // Every caption for `language` (1 German, 2 English, 3 Italian); the items
  // keep their texts.
  void ApplyLanguage(int language) override;
  int ModeIndex() const;
  void SetModeIndex(int index);
  int WidthIndex() const;
  void SetWidthIndex(int index);

  QGroupBox* RadioGroup1 = nullptr;  // the relation
  std::array<QRadioButton*, 6> Modes{};
  QGroupBox* RadioGroup2 = nullptr;  // the width
  std::array<QRadioButton*, 2> Widths{};
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

private:
  QButtonGroup* modes_ = nullptr;
  QButtonGroup* widths_ = nullptr;
};

// Fills the form from `data`, shows it modally and stores both choices back
// on OK (a group without a checked item keeps its value). False for Cancel.
bool ShowVerglDialog(VerglDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
