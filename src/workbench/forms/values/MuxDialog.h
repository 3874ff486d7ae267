// The multiplexer's property form: name, number of ways, function (n to 1
// or 1 to n) and width. The multiplexer's Edit checks the entries and shows
// the form again after a rejected one.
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
struct MuxDialogData;
}

namespace vx::wb {

class MuxDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit MuxDialog(int language, QWidget* parent = nullptr);

  void ApplyLanguage(int language) override;
  int Function() const;
  void SetFunction(int index);
  int Type() const;
  void SetType(int index);

  QLabel* Label1 = nullptr;
  QLineEdit* IName = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* IAnzahl = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  std::array<QRadioButton*, 2> FunctionItems{};
  QGroupBox* RadioGroup2 = nullptr;
  std::array<QRadioButton*, 2> TypeItems{};
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

private:
  // The German count caption follows the function.
  void RadioGroup1Click();

  QButtonGroup* functions_ = nullptr;
  QButtonGroup* types_ = nullptr;
};

bool ShowMuxDialog(MuxDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
