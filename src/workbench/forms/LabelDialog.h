// The label's property form: source or destination; a source's name, or the
// source a destination joins (chosen from the sources or typed).
#pragma once

#include <QDialog>
#include <array>

#include "workbench/forms/LanguageForm.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vx {
struct LabelDialogData;
}

namespace vx::wb {

class LabelDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit LabelDialog(int language, QWidget* parent = nullptr);

  void ApplyLanguage(int language) override;
  int Type() const;
  void SetType(int index);

  QGroupBox* RadioGroup1 = nullptr;
  std::array<QRadioButton*, 2> Items{};  // destination, source
  QGroupBox* GroupBox1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;

private:
  // A destination shows the source choice, a source its name.
  void RadioGroup1Click();

  QButtonGroup* types_ = nullptr;
};

bool ShowLabelDialog(LabelDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
