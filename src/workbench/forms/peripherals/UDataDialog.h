// The UART data element's property form: the UART it uses, the direction
// and the frame's variables, moved between the RAM list and the frame list.
#pragma once

#include <QDialog>
#include <array>

#include "workbench/forms/LanguageForm.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace vx {
struct UDataDialogData;
}

namespace vx::wb {

class UDataDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit UDataDialog(int language, QWidget* parent = nullptr);

  // Every caption for `language` (1 German, 2 English, 3 Italian).
  void ApplyLanguage(int language) override;
  // ">": the selected RAM names to the end of the frame, in list order.
  void MoveToFrame();
  // "<": the selected frame names back to the RAM list, sorted.
  void MoveToRam();

  QComboBox* ComboBox1 = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  std::array<QRadioButton*, 2> Functions{};
  QListWidget* ListBox1 = nullptr;  // RAM, sorted
  QListWidget* ListBox2 = nullptr;  // frame, in order
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  QButtonGroup* functions = nullptr;

private:
  void RadioGroup1Click();
};

// Fills the form from `data`, shows it modally and reads the UART, the
// frame and the direction back on OK. False for Cancel.
bool ShowUDataDialog(UDataDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
