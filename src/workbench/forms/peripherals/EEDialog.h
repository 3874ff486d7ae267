// The EEPROM element's property form: the byte variables kept in RAM and
// those stored, the free bytes left, the options and, for a serial EEPROM,
// its size, bus address and the two bus pins. It has no name box.
#pragma once

#include <QDialog>

#include "workbench/forms/LanguageForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace vx {
struct EEDialogData;
struct Workspace;
}  // namespace vx

namespace vx::wb {

class QtDialogHost;

class EEDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit EEDialog(int language, int deviceEepromSize, QWidget* parent = nullptr);

  // Every caption for `language` (1 German, 2 English, 3 Italian).
  void ApplyLanguage(int language) override;

  void Fill(const EEDialogData& data);
  // The form's entries as they stand (also while it is open).
  void Read(EEDialogData& data) const;

  // Moves the selected names of ListBox1 into ListBox2 (">") and back ("<").
  void StoreSelected();
  void UnstoreSelected();
  // The free-bytes figure of Label7 from the entries.
  void ShowFreeBytes();
  // Shows the size, bus address and pin controls only for the external kind.
  void ShowKind();

  QGroupBox* GroupBox1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QListWidget* ListBox2 = nullptr;
  QPushButton* Button2 = nullptr;  // ">"
  QPushButton* Button3 = nullptr;  // "<"
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLabel* Label10 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QLabel* Label8 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QLabel* Label9 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label11 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

private:
  int deviceEepromSize_;
};

// Fills the form from `data`, shows it modally and reads every entry back
// on OK. False for Cancel.
bool ShowEEDialog(EEDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
