// The table lookup's property form: the table's name and its width. The
// lookup's Edit checks the name and shows the form again after a rejected
// one.
#pragma once

#include <QDialog>
#include <QStringList>
#include <array>

#include "workbench/forms/LanguageForm.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vx {
struct CallDialogData;
}

namespace vx::wb {

class CallDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit CallDialog(int language, QWidget* parent = nullptr);

  void ApplyLanguage(int language) override;
  int Type() const;
  void SetType(int index);
  // Offers these names while the table's name is typed.
  void SetTableNames(const QStringList& names);

  QLabel* Label1 = nullptr;
  QLineEdit* ICall = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  std::array<QRadioButton*, 2> TypeItems{};
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  QButtonGroup* types_ = nullptr;
};

bool ShowCallDialog(CallDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
