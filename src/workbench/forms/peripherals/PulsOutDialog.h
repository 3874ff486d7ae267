// The pulse output's property form: name, pulse or hardware PWM, and the
// capture/compare unit's pin, offered only where the device has the unit.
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
struct PulsOutDialogData;
}

namespace vx::wb {

class PulsOutDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit PulsOutDialog(int language, QWidget* parent = nullptr);

  void ApplyLanguage(int language) override;
  // What the device offers: two units (a choice), one (a fixed pin) or none.
  void SetUnits(int units, const QString& fixedPin);
  int KindIndex() const;
  void SetKindIndex(int index);
  int OutputIndex() const;
  void SetOutputIndex(int index);

  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  std::array<QRadioButton*, 2> Kinds{};  // pulse, hardware PWM
  QGroupBox* RadioGroup2 = nullptr;
  std::array<QRadioButton*, 2> Outputs{};  // RC.1 (CCP2), RC.2 (CCP1)
  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label2 = nullptr;        // the fixed pin, or no PWM
  QPushButton* BitBtn1 = nullptr;  // OK
  QPushButton* BitBtn2 = nullptr;  // Cancel
  QPushButton* BitBtn3 = nullptr;  // Help

private:
  void UpdateEnabled();

  int units_ = 0;
  QString fixedPin_;
  QButtonGroup* kinds_ = nullptr;
  QButtonGroup* outputs_ = nullptr;
};

bool ShowPulsOutDialog(PulsOutDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
