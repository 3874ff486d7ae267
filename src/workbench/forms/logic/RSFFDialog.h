// The flip-flop's property form: the name, and the 8-bit/16-bit choice that
// only the Schmitt trigger shows. Whoever opens it sets the help context.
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
struct RSFFDialogData;
}

namespace vx::wb {

class RSFFDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit RSFFDialog(int language, QWidget* parent = nullptr);

  // Every caption for `language`, the title included.
  void ApplyLanguage(int language) override;
  // The form's help context, used by its Help button.
  void SetHelpContext(int context) { helpContext_ = context; }
  int HelpContext() const { return helpContext_; }
  int ItemIndex() const;
  void SetItemIndex(int index);

  QLabel* Label1 = nullptr;
  QLineEdit* IName = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  std::array<QRadioButton*, 2> Items{};  // " 8-Bit", " 16-Bit"
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

private:
  int helpContext_ = 15;
  QButtonGroup* widths_ = nullptr;
};

bool ShowRSFFDialog(RSFFDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
