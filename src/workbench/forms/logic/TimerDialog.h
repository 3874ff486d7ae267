// The timer's property form: the name and the period, in milliseconds or as
// a variable name. The timer's Edit checks the entries and shows the form
// again after a rejected one.
#pragma once

#include <QDialog>

#include "workbench/forms/LanguageForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {
struct TimerDialogData;
struct Workspace;
}  // namespace vx

namespace vx::wb {

class QtDialogHost;

class TimerDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit TimerDialog(int language, QWidget* parent = nullptr);

  // Every caption for `language` (1 German, 2 English, 3 Italian).
  void ApplyLanguage(int language) override;

  QLabel* Label1 = nullptr;  // the period
  QLineEdit* IPDauer = nullptr;
  QLabel* Label2 = nullptr;  // the name
  QLineEdit* IName = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

private:
};

// Fills the form from `data`, shows it modally and stores both entries back
// on OK. False for Cancel.
bool ShowTimerDialog(TimerDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
