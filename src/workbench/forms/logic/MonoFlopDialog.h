// The mono-flop's property form: name, length (ms or a variable), the
// function (mono-flop or delay) with the retrigger box for the mono-flop
// and the delay kind for the delay.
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
struct MonoFlopDialogData;
struct Workspace;
}  // namespace vx

namespace vx::wb {

class QtDialogHost;

class MonoFlopDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit MonoFlopDialog(int language, QWidget* parent = nullptr);

  void ApplyLanguage(int language) override;
  void SetName(const QString& name);
  int Function() const;
  void SetFunction(int index);
  int DelayKind() const;
  void SetDelayKind(int index);

  QLabel* Label1 = nullptr;  // the name
  QLineEdit* IName = nullptr;
  QLabel* Label2 = nullptr;  // the length
  QLineEdit* ILaenge = nullptr;
  QGroupBox* RadioGroup2 = nullptr;  // function
  std::array<QRadioButton*, 2> FunctionItems{};
  QGroupBox* RadioGroup1 = nullptr;  // delay kind
  std::array<QRadioButton*, 2> DelayItems{};
  QGroupBox* GroupBox1 = nullptr;
  QCheckBox* IRetrigger = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

private:
  // RadioGroup2Click: the retrigger box for the mono-flop, the delay kind
  // for the delay.
  void RadioGroup2Click();

  QButtonGroup* functions_ = nullptr;
  QButtonGroup* kinds_ = nullptr;
};

bool ShowMonoFlopDialog(MonoFlopDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
