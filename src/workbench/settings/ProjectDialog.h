// Settings > Project: the project's dates, version and password; and the
// password prompt the project reader shows for a protected file.
#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {
struct Workspace;
struct PasswordDialogData;
}  // namespace vx

namespace vx::wb {

class QtDialogHost;

class ProjectDialog : public QDialog {
  Q_OBJECT
public:
  static constexpr int kHelpContext = 31;

  ProjectDialog(Workspace& ws, QWidget* parent = nullptr);

  void ApplyLanguage(int language);
  // A version field after a change: message 12 and the stored number back
  // for a text that is no number, "255" for anything larger.
  void Edit1Change(QLineEdit* edit);
  // OK: all three version numbers must be there before anything is stored.
  void accept() override;

  QGroupBox* GroupBox1 = nullptr;  // created
  QGroupBox* GroupBox2 = nullptr;  // last change
  QGroupBox* GroupBox3 = nullptr;  // version
  QGroupBox* GroupBox4 = nullptr;  // password
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QLineEdit* Edit4 = nullptr;  // created: date, time
  QLineEdit* Edit5 = nullptr;
  QLineEdit* Edit6 = nullptr;  // last change: date, time
  QLineEdit* Edit7 = nullptr;
  std::array<QLineEdit*, 3> versions{};  // Edit1, Edit2, Edit3
  QCheckBox* CheckBox1 = nullptr;
  QLineEdit* Edit8 = nullptr;      // password, masked
  QLabel* Label8 = nullptr;        // "Repeat"
  QLineEdit* Edit9 = nullptr;      // the new password once more, masked
  QPushButton* BitBtn2 = nullptr;  // OK
  QPushButton* BitBtn3 = nullptr;  // Cancel
  QPushButton* BitBtn1 = nullptr;  // Help

protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  std::uint8_t storedVersion(int i) const;
  // The stand-in goes: an empty field for a new password, to be repeated.
  void StartNewPassword();

  Workspace& ws_;
  bool hadPassword_ = false;
  // The field shows the stars that stand for the stored password.
  bool standIn_ = false;
};

bool ShowProjectDialog(Workspace& ws, QWidget* parent);

// The prompt for a protected project's password: masked entry, OK only.
class PasswordDialog : public QDialog {
  Q_OBJECT
public:
  explicit PasswordDialog(int language, QWidget* parent = nullptr);
  void ApplyLanguage(int language);

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Password = nullptr;
  QPushButton* OKBtn = nullptr;

protected:
  void showEvent(QShowEvent* e) override;

private:
  int language_;
};

// Registers the prompt for the reader's PasswordDialogData ("Passwort").
void RegisterPasswordPrompt(QtDialogHost& host, Workspace& ws);

}  // namespace vx::wb
