// The limiter's property form: name, width and the two limits (numbers or
// variable names). The limiter's Edit checks the entries and shows the form
// again after a rejected one.
#pragma once

#include <QDialog>
#include <array>

#include "workbench/forms/LanguageForm.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vx {
struct LimitDialogData;
}

namespace vx::wb {

class LimitDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit LimitDialog(int language, QWidget* parent = nullptr);

  void ApplyLanguage(int language) override;
  int Resolution() const;
  void SetResolution(int index);
  // The three boxes take 30 characters as typed, more only where a stored
  // text is longer (it is shown whole).
  void SetTexts(const QString& name, const QString& upper, const QString& lower);

  QLabel* Label1 = nullptr;  // name
  QLineEdit* Edit1 = nullptr;
  QLabel* Label2 = nullptr;  // upper limit
  QLineEdit* Edit2 = nullptr;
  QLabel* Label3 = nullptr;  // lower limit
  QLineEdit* Edit3 = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  std::array<QRadioButton*, 2> Widths{};  // " 8-Bit", " 16-Bit"
  QPushButton* BitBtn1 = nullptr;         // OK
  QPushButton* BitBtn2 = nullptr;         // Cancel
  QPushButton* BitBtn3 = nullptr;         // Help

private:
  QButtonGroup* widths_ = nullptr;
};

bool ShowLimitDialog(LimitDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
