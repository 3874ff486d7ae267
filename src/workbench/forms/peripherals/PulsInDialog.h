// The pulse input's property form: name, measured pin and edge. The
// element's Edit checks the name and shows the form again after a rejection.
#pragma once

#include <QDialog>
#include <array>

#include "workbench/forms/LanguageForm.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vx {
struct PulsInDialogData;
}

namespace vx::wb {

class PulsInDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit PulsInDialog(int language, QWidget* parent = nullptr);

  // Every caption for `language` (1 German, 2 English, 3 Italian).
  void ApplyLanguage(int language) override;
  int InputIndex() const;
  void SetInputIndex(int index);

  QLabel* Label1 = nullptr;
  QLineEdit* IName = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  std::array<QRadioButton*, 4> Items{};  // RB.4 to RB.7
  QCheckBox* CheckBox1 = nullptr;        // falling edge
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

private:
  QButtonGroup* inputs_ = nullptr;
};

// Fills the form from `data`, shows it modally and stores every entry back
// on OK. False for Cancel.
bool ShowPulsInDialog(PulsInDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
