// The sleep element's property form: the wake-up sources. On the eight-pin
// parts only the pin change on GP0, GP1 and GP3 can wake the chip.
#pragma once

#include <QDialog>

#include "workbench/forms/LanguageForm.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace vx {
struct SleepDialogData;
}

namespace vx::wb {

class SleepDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit SleepDialog(int language, QWidget* parent = nullptr);

  void ApplyLanguage(int language) override;
  // Fixes both boxes for the eight-pin parts.
  void SetEightPin(bool eightPin);

  QGroupBox* GroupBox1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;  // RB0
  QCheckBox* CheckBox2 = nullptr;  // RB4...7
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

private:
};

bool ShowSleepDialog(SleepDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
