// The property forms of the LCD module and the LCD output element.
#pragma once

#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "workbench/forms/LanguageForm.h"

// Forward declarations are enough, because the header holds only pointers to these widgets.
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vx {
// The data structs are only named here. Every use below is by reference, so their definitions are
// not needed.
struct LCDBaseDialogData;
struct LCDTextDialogData;
}  // namespace vx

namespace vx::wb {

// ApplyLanguage overrides the LanguageForm hook.
class LCDBaseDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit LCDBaseDialog(int language, QWidget* parent = nullptr);
  void ApplyLanguage(int language) override;
  void Fill(const LCDBaseDialogData& d);
  void Store(LCDBaseDialogData& d) const;

  // Each widget pointer starts null and is public, so code outside the class can read and set the
  // entries directly.
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;  // name
  QLabel* Label2 = nullptr;
  QLineEdit* Edit2 = nullptr;  // port
  QLabel* Label8 = nullptr;
  QLineEdit* Edit3 = nullptr;  // enable pin
  QGroupBox* GroupBox2 = nullptr;
  QLabel* Label9 = nullptr;
  QLineEdit* Edit4 = nullptr;  // rows
  QLabel* Label10 = nullptr;
  QLineEdit* Edit5 = nullptr;  // characters per line
  QGroupBox* RadioGroup1 = nullptr;
  // Three delay radio buttons, kept beside the private delays_ button group.
  std::array<QRadioButton*, 3> Delays{};
  QGroupBox* GroupBox1 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

private:
  QButtonGroup* delays_ = nullptr;
};

// ApplyLanguage overrides the LanguageForm hook.
class LCDTextDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit LCDTextDialog(int language, QWidget* parent = nullptr);
  void ApplyLanguage(int language) override;
  void Fill(const LCDTextDialogData& d);
  void Store(LCDTextDialogData& d) const;
  // The enabled states of the kind (RadioGroup1Click).
  void KindChanged();
  // Label3/Label4 from the module of that name (ComboBox1Change).
  void ModuleChanged();
  // What the text shows on the display.
  QString Preview() const;

  QLabel* Label1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  // Four kind radio buttons, kept beside the private kinds_ group, as Zeros is beside zeros_.
  std::array<QRadioButton*, 4> Kinds{};
  QLabel* Label2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLabel* PreviewLabel = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* Edit2 = nullptr;  // column
  QLabel* Label4 = nullptr;
  QLineEdit* Edit3 = nullptr;  // line
  QGroupBox* RadioGroup2 = nullptr;
  std::array<QRadioButton*, 2> Zeros{};
  QCheckBox* CheckBox1 = nullptr;
  QLineEdit* Edit4 = nullptr;  // digit count
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

private:
  QButtonGroup* kinds_ = nullptr;
  QButtonGroup* zeros_ = nullptr;
  // names_, rows_ and chars_ have no public accessor, so only the class's own members can fill or
  // read them.
  std::vector<std::string> names_;
  std::vector<int> rows_;
  std::vector<int> chars_;
};

// Both take the data by non-const reference and return a bool, so the call can change the caller's
// struct.
bool ShowLCDBaseDialog(LCDBaseDialogData& data, int language, QWidget* parent);
bool ShowLCDTextDialog(LCDTextDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
