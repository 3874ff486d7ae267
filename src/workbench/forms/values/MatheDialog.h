// The arithmetic element's property form: the operation and the width.
#pragma once

#include <QDialog>
#include <array>

#include "workbench/forms/LanguageForm.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace vx {
struct MatheDialogData;
struct Workspace;
}  // namespace vx

namespace vx::wb {

class QtDialogHost;

class MatheDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit MatheDialog(int language, QWidget* parent = nullptr);

  void ApplyLanguage(int language) override;
  int Operation() const;
  int Resolution() const;
  void SetOperation(int index);
  void SetResolution(int index);

  QGroupBox* RadioGroup1 = nullptr;
  std::array<QRadioButton*, 4> Operations{};
  QGroupBox* RadioGroup2 = nullptr;
  std::array<QRadioButton*, 2> Widths{};  // "8-Bit", "16-Bit"
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

private:
  QButtonGroup* operations_ = nullptr;
  QButtonGroup* widths_ = nullptr;
};

// Fills the form, shows it modally and stores both choices on OK.
bool ShowMatheDialog(MatheDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
