// The UART's property form: name, pins, the baud rate as a preset or as
// SPBRG/BRGH, RS485 direction pin and the checksum switch.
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
struct UartDialogData;
}

namespace vx::wb {

class UartDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit UartDialog(int language, QWidget* parent = nullptr);

  // Every caption for `language` (1 German, 2 English, 3 Italian).
  void ApplyLanguage(int language) override;
  // Shows the SPBRG group or the presets, and the direction pin, as the
  // check boxes say; the note gives the rate at the project clock.
  void UpdateVisibility();

  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;  // name
  QLabel* Label2 = nullptr;
  QLineEdit* Edit2 = nullptr;  // TxPin
  QLabel* Label3 = nullptr;
  QLineEdit* Edit3 = nullptr;  // RxPin
  QLabel* Label4 = nullptr;
  QLineEdit* Edit4 = nullptr;        // DirPin
  QGroupBox* RadioGroup1 = nullptr;  // type (disabled)
  std::array<QRadioButton*, 2> Types{};
  QGroupBox* RadioGroup2 = nullptr;  // preset
  std::array<QRadioButton*, 4> Rates{};
  QCheckBox* CheckBox3 = nullptr;  // own rate
  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label5 = nullptr;
  QLineEdit* Edit5 = nullptr;      // SPBRG
  QCheckBox* CheckBox1 = nullptr;  // BRGH
  QCheckBox* CheckBox2 = nullptr;  // RS485
  QCheckBox* CheckBox4 = nullptr;  // checksum
  QLabel* Label6 = nullptr;        // the rate note
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  QButtonGroup* types = nullptr;
  QButtonGroup* rates = nullptr;
  double clock = 4000000.0;
};

// Fills the form, shows it modally and copies every entry back on OK (the
// element checks them all before storing any). False for Cancel.
bool ShowUartDialog(UartDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
