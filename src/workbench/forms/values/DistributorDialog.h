// The distributor's property form: name, number of bits and direction. The
// element's Edit checks the entries and shows the form again after a
// rejected one.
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
struct DistributorDialogData;
}

namespace vx::wb {

class DistributorDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit DistributorDialog(int language, QWidget* parent = nullptr);

  void ApplyLanguage(int language) override;
  // Label2 names inputs or outputs for the chosen function (German and
  // English; the Italian caption stays).
  void RadioGroup1Click();
  int ItemIndex() const;
  void SetItemIndex(int index);

  QLabel* Label1 = nullptr;
  QLineEdit* IName = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* IAnzahl = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  std::array<QAbstractButton*, 2> Items{};  // Bit -> Byte, Byte -> Bit
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

protected:
  void AfterCaptions() override;

private:
  QButtonGroup* functions_ = nullptr;
};

bool ShowDistributorDialog(DistributorDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
