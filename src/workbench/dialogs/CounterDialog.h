// The form the counter and the shift register share: the name and the
// number of outputs. Whoever opens it sets the Help button's context; the
// title is the counter's for both.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {
struct CounterDialogData;
struct Workspace;
}  // namespace vx

namespace vx::wb {

class QtDialogHost;

class CounterDialog : public QDialog {
  Q_OBJECT
public:
  explicit CounterDialog(int language, QWidget* parent = nullptr);

  void ApplyLanguage(int language);
  int language() const { return language_; }
  void SetHelpContext(int context) { helpContext_ = context; }
  int HelpContext() const { return helpContext_; }

  QLabel* Label1 = nullptr;  // the name
  QLineEdit* IName = nullptr;
  QLabel* Label2 = nullptr;  // the number of outputs
  QLineEdit* IAnzahl = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

protected:
  void showEvent(QShowEvent* e) override;

private:
  int language_;
  int helpContext_ = 17;
};

bool ShowCounterDialog(CounterDialogData& data, int language, QWidget* parent);
void RegisterCounterDialog(QtDialogHost& host, Workspace& ws);

}  // namespace vx::wb
