// Settings > Environment: the switches of operation and appearance, the
// simulation rate and the interface language.
#pragma once

#include <QDialog>
#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vx {
struct Workspace;
}

namespace vx::wb {

class EnvironmentDialog : public QDialog {
  Q_OBJECT
public:
  static constexpr int kHelpContext = 30;

  EnvironmentDialog(Workspace& ws, QWidget* parent = nullptr);

  void ApplyLanguage(int language);
  // OK: a rate that is no number keeps the dialog open with nothing stored.
  void accept() override;

  QGroupBox* GroupBox1 = nullptr;  // operation
  QCheckBox* CheckBox1 = nullptr;  // AutoSignalNames
  QCheckBox* CheckBox4 = nullptr;  // RightClickCenters
  QCheckBox* CheckBox6 = nullptr;  // SelectWithoutShift
  QCheckBox* CheckBox7 = nullptr;  // RightAngleWires
  QGroupBox* GroupBox2 = nullptr;  // appearance
  QCheckBox* CheckBox2 = nullptr;  // Draw3D
  QCheckBox* CheckBox3 = nullptr;  // AutoArrangeWindows
  QCheckBox* CheckBox5 = nullptr;  // WireArrows
  QGroupBox* GroupBox3 = nullptr;  // simulation
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;  // SimRate
  QLabel* Label2 = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  QButtonGroup* language = nullptr;
  std::array<QRadioButton*, 3> languageItems{};
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

protected:
  void showEvent(QShowEvent* e) override;

private:
  Workspace& ws_;
};

bool ShowEnvironmentDialog(Workspace& ws, QWidget* parent);

}  // namespace vx::wb
