// The data element's property form: the name (a number, a variable name or
// ADC0 to ADC7) and the width. The element's Edit checks the entries and
// shows the form again after a rejected one.
#pragma once

#include <QDialog>
#include <array>

#include "workbench/forms/LanguageForm.h"

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {
struct Data8DialogData;
}

namespace vx::wb {

class Data8Dialog : public LanguageForm {
  Q_OBJECT
public:
  explicit Data8Dialog(int language, QWidget* parent = nullptr);

  // Every caption for `language` (1 German, 2 English, 3 Italian).
  void ApplyLanguage(int language) override;
  // Fills the name box; typing then adds no more than 30 characters.
  void SetName(const QString& name);
  int ItemIndex() const;
  void SetItemIndex(int index);

  QLabel* Label1 = nullptr;
  QLineEdit* IName = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  std::array<QAbstractButton*, 2> Items{};  // 8-Bit, 16-Bit
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

private:
  QButtonGroup* widths_ = nullptr;
};

// Fills the form from `data`, shows it modally and stores both entries back
// on OK. False for Cancel.
bool ShowData8Dialog(Data8DialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
