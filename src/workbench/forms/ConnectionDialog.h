// The connection dialogs for 1-, 8- and 16-bit connectors; the 8-bit form
// also serves the junction node. The element's Edit validates the entry and
// shows the dialog again after a rejected name.
#pragma once

#include <QDialog>

class QLineEdit;
class QCheckBox;
class QLabel;
class QPushButton;

namespace vx {
struct AnschlussDialogData;
}

namespace vx::wb {

class ConnectionDialog : public QDialog {
  Q_OBJECT
public:
  ConnectionDialog(int bits, int language, QWidget* parent = nullptr);

  void ApplyLanguage(int language);
  int bits() const { return bits_; }

  QLineEdit* IVerbindung = nullptr;
  QCheckBox* IInvertierung = nullptr;  // 1-bit form only
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;  // 8-bit form only: the three hint lines
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

private:
  int bits_;
  int language_;
};

// Fills the form from `data`, shows it modally and stores the entries back on
// OK. False for Cancel.
bool ShowConnectionDialog(AnschlussDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
