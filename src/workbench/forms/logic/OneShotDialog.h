// The one-shot's property form: the name only. The box takes a letter or
// "_" as the first character and nothing else; OK checks it once more.
#pragma once

#include <QDialog>

#include "workbench/forms/LanguageForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {
struct OneShotDialogData;
struct Workspace;
}  // namespace vx

namespace vx::wb {

class QtDialogHost;

class OneShotDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit OneShotDialog(int language, QWidget* parent = nullptr);

  void ApplyLanguage(int language) override;
  // Fills the name box; a stored name longer than the box's 30 characters
  // is shown whole.
  void SetName(const QString& name);

  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* BitBtn1 = nullptr;  // OK
  QPushButton* BitBtn2 = nullptr;  // Cancel
  QPushButton* BitBtn3 = nullptr;  // Help

private:
};

bool ShowOneShotDialog(OneShotDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
