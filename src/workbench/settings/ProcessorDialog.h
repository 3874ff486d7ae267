// Settings > Microcontroller: the project's device, oscillator, fuses, MCLR
// pin, debugger mode, calibration value and clock, plus the program-wide
// switch for optimised bank selection. Which controls are offered follows
// the chosen device; choosing one in the list changes nothing until OK.
#pragma once

#include <QDialog>
#include <array>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vx {
struct Workspace;
}

namespace vx::wb {

class ProcessorDialog : public QDialog {
  Q_OBJECT
public:
  static constexpr int kHelpContext = 25;

  ProcessorDialog(Workspace& ws, QWidget* parent = nullptr);

  void ApplyLanguage(int language);
  // The controls that the chosen type (and oscillator) offer.
  void ComboBox1Change();
  // The clock text after a change; message 11 and the stored clock back
  // for a text that is no number.
  void ITaktChange();
  double enteredClock() const { return enteredClock_; }

  // OK: every entry is checked before any is stored; a calibration value
  // that is not hexadecimal keeps the dialog open with nothing changed.
  void accept() override;

  QComboBox* ComboBox1 = nullptr;
  QGroupBox* RadioGroup2 = nullptr;  // oscillator
  QButtonGroup* oscillator = nullptr;
  QGroupBox* GroupBox1 = nullptr;  // configuration
  QCheckBox* CBWDT = nullptr;
  QCheckBox* CBPOT = nullptr;
  QCheckBox* CBPBPU = nullptr;
  QCheckBox* CBBOD = nullptr;
  QCheckBox* CBCP = nullptr;
  QGroupBox* RadioGroup1 = nullptr;  // MCLR mode
  QButtonGroup* mclr = nullptr;
  std::array<QRadioButton*, 2> mclrItems{};
  QGroupBox* GroupBox3 = nullptr;  // miscellaneous
  QCheckBox* optimize1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;  // debugger
  QLabel* Label1 = nullptr;
  QLineEdit* ITakt = nullptr;
  QLabel* Label6 = nullptr;
  QLineEdit* Edit1 = nullptr;  // calibration value
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

protected:
  void showEvent(QShowEvent* e) override;

private:
  void FormShow();
  // Moves the oscillator choice off a kind the chosen device lacks.
  void fitOscillator();
  void coupleBrownOut(QCheckBox* changed);

  Workspace& ws_;
  double enteredClock_ = 0;
  bool filling_ = false;
};

// Shows the dialog modally; true for OK.
bool ShowProcessorDialog(Workspace& ws, QWidget* parent);

// The processor text of the status bar and the printout: a blank, the device
// name as the dialog lists it, then "-WDT", "-POT", "-PBPU", "-BOD" and "-CP"
// for the switches that are on.
std::string ProcessorPanelText(const Workspace& ws);

}  // namespace vx::wb
