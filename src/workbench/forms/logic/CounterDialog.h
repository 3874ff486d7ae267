// The form the counter and the shift register share: the name and the
// number of outputs. Whoever opens it sets the Help button's context; the
// title is the counter's for both.
#pragma once

#include <QDialog>

#include "workbench/forms/LanguageForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {
struct CounterDialogData;
struct Workspace;
}  // namespace vx

namespace vx::wb {

class QtDialogHost;

class CounterDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit CounterDialog(int language, QWidget* parent = nullptr);

  // Every caption for `language` (1 German, 2 English, 3 Italian).
  void ApplyLanguage(int language) override;
  void SetHelpContext(int context) { helpContext_ = context; }
  int HelpContext() const { return helpContext_; }

  QLabel* Label1 = nullptr;  // the name
  QLineEdit* IName = nullptr;
  QLabel* Label2 = nullptr;  // the number of outputs
  QLineEdit* IAnzahl = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

private:
  int helpContext_ = 17;
};

// Fills the form from `data`, shows it modally and stores both entries back
// on OK. False for Cancel.
bool ShowCounterDialog(CounterDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
