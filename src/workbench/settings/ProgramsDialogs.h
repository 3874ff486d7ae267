// Settings > Programs (the assembler and the external editor) and Tools >
// Tools configuration (the user's own programs in the Tools menu, with the
// dialog for one entry).
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "workbench/settings/Settings.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vx {
struct Workspace;
}

namespace vx::wb {

// The open dialog that picks a program: nothing for Cancel. Tests put a stub
// here.
using ProgramPicker = std::function<std::optional<std::string>(
    const std::string& start, const QString& filter, QWidget* parent)>;
ProgramPicker DefaultProgramPicker();

// Lets the user pick a program; a chosen file that cannot be run is refused
// with message `refusal` and gives nothing.
std::optional<std::string> PickRunnable(Workspace& ws, const ProgramPicker& picker,
                                        const std::string& start, const QString& filter,
                                        int refusal, QWidget* parent);

class ProgramsDialog : public QDialog {
  Q_OBJECT
public:
  ProgramsDialog(Workspace& ws, WorkbenchSettings& wb, QWidget* parent = nullptr);
  void ApplyLanguage(int language);
  // Search fills the edit only; OK stores both paths, Cancel neither.
  void Button1Click();
  void Button2Click();
  void accept() override;

  ProgramPicker picker;
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;  // AssemblerPath
  QPushButton* Button1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Edit2 = nullptr;  // EditorPath
  QPushButton* Button2 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

protected:
  void showEvent(QShowEvent* e) override;

private:
  Workspace& ws_;
  WorkbenchSettings& wb_;
};

bool ShowProgramsDialog(Workspace& ws, WorkbenchSettings& wb, QWidget* parent);

// One entry of the Tools menu: title, program, working folder, parameters.
class ToolEntryDialog : public QDialog {
  Q_OBJECT
public:
  static constexpr int kHelpContext = 42;
  ToolEntryDialog(Workspace& ws, const ToolEntry& entry, QWidget* parent = nullptr);
  void ApplyLanguage(int language);
  // Search: the program, and from its name the title, folder and, for the
  // development environment, "$PJT".
  void Button1Click();
  // OK needs a title and a program.
  void accept() override;
  ToolEntry entry() const;

  ProgramPicker picker;
  QLineEdit* Edit1 = nullptr;  // title
  QLineEdit* Edit2 = nullptr;  // program
  QLineEdit* Edit3 = nullptr;  // working folder
  QLineEdit* Edit4 = nullptr;  // parameters
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* BitBtn1 = nullptr;  // OK
  QPushButton* BitBtn2 = nullptr;  // Cancel
  QPushButton* BitBtn3 = nullptr;  // Help

protected:
  void showEvent(QShowEvent* e) override;

private:
  Workspace& ws_;
};

// The list of the user's tools. It edits a copy: OK takes the list over and
// writes it to the settings file; closing the window otherwise keeps the
// old list.
class ToolsDialog : public QDialog {
  Q_OBJECT
public:
  static constexpr int kHelpContext = 41;
  // Opens the entry dialog on an entry; nothing for Cancel.
  using EntryEditor = std::function<std::optional<ToolEntry>(const ToolEntry& entry)>;

  ToolsDialog(Workspace& ws, WorkbenchSettings& wb, QWidget* parent = nullptr);
  void ApplyLanguage(int language);
  void FillList();
  void Button1Click();  // Add
  void Button2Click();  // Delete
  void Button3Click();  // Edit
  void accept() override;
  const std::vector<ToolEntry>& list() const { return list_; }

  EntryEditor editor;
  QLabel* Label1 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* BitBtn1 = nullptr;  // OK
  QPushButton* BitBtn2 = nullptr;  // Help

protected:
  void showEvent(QShowEvent* e) override;

private:
  int selectedIndex() const;

  Workspace& ws_;
  WorkbenchSettings& wb_;
  std::vector<ToolEntry> list_;
};

bool ShowToolsDialog(Workspace& ws, WorkbenchSettings& wb, QWidget* parent);

}  // namespace vx::wb
