// The include element's form: the file, where it goes, the measured length
// (set by the program, open to correction) and "Edit ..." for the file.
#pragma once

#include <QDialog>
#include <array>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vx {
struct IncludeDialogData;
struct Workspace;
}  // namespace vx

namespace vx::wb {

class QtDialogHost;

class IncludeDialog : public QDialog {
  Q_OBJECT
public:
  IncludeDialog(IncludeDialogData& data, int language, QWidget* parent = nullptr);
  void ApplyLanguage(int language);
  // The entries into the data (OK, the close box and a successful Edit).
  void Store();
  // "Edit ...": opens the file; on success the form closes storing its
  // entries, else it stays open.
  bool Button1Click();

  QLabel* Label1 = nullptr;
  QLineEdit* IDatei = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  QButtonGroup* places = nullptr;
  std::array<QRadioButton*, 5> Items{};
  QLabel* Label2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

  // Cancel and Esc: nothing stored.
  void reject() override;

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  IncludeDialogData& data_;
  int language_;
  // Set once a button has decided the outcome; only the close box is left
  // to closeEvent.
  bool decided_ = false;
};

// Opens a file in the editor the settings name: the built-in editor (which
// first asks about its own unsaved text) or the external one, started with
// the file as its argument (message 10 when it cannot be started).
bool EditIncludeFile(Workspace& ws, const std::string& file);

void RegisterIncludeDialog(QtDialogHost& host, Workspace& ws);

}  // namespace vx::wb
