// The up/down counter's property form: name, number of outputs and the
// 8-bit/16-bit choice. The German outputs caption follows the choice.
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
struct UpDownDialogData;
struct Workspace;
}  // namespace vx

namespace vx::wb {

class QtDialogHost;

class UpDownDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit UpDownDialog(int language, QWidget* parent = nullptr);

  void ApplyLanguage(int language) override;
  void SetName(const QString& name);
  int Resolution() const;
  void SetResolution(int index);

  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  std::array<QRadioButton*, 2> Items{};
  QPushButton* BitBtn1 = nullptr;  // OK
  QPushButton* BitBtn2 = nullptr;  // Cancel
  QPushButton* BitBtn3 = nullptr;  // Help

protected:
  void AfterCaptions() override;

private:
  // RadioGroup1Click: the German caption names the range of the width.
  void RadioGroup1Click();

  QButtonGroup* widths_ = nullptr;
};

bool ShowUpDownDialog(UpDownDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
