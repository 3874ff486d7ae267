// The gate's property form: name, number of inputs and kind. The gate's Edit
// checks the entries and shows the form again after a rejected one.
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
struct GatterDialogData;
}

namespace vx::wb {

class GatterDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit GatterDialog(int language, QWidget* parent = nullptr);

  // Every caption for `language` (1 German, 2 English, 3 Italian).
  void ApplyLanguage(int language) override;
  // The checked kind, -1 when none is.
  int ItemIndex() const;
  void SetItemIndex(int index);

  QLabel* Label1 = nullptr;
  QLineEdit* IName = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* IAnzahl = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  std::array<QRadioButton*, 3> Items{};  // AND, OR, exclusive OR
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

private:
  QButtonGroup* kinds_ = nullptr;
};

// Fills the form from `data`, shows it modally and stores every entry back
// on OK. False for Cancel.
bool ShowGatterDialog(GatterDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
