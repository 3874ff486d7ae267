// The table's property form: a small table editor. Eight value rows are
// shown at a time beside their indexes, scrolled by the bar, the wheel and
// the arrow and page keys; the rows show decimal, hexadecimal, binary or a
// character and take any of these notations; the values load from and save
// to text files. The editing rules live in the core's TableEditor.
#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "blocks/Table.h"
#include "workbench/forms/LanguageForm.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace vx {
struct Workspace;
}

namespace vx::wb {

class TableDialog : public LanguageForm {
  Q_OBJECT
public:
  // Messages go through the workspace's message sink.
  TableDialog(const TableDialogData& data, Workspace& ws, QWidget* parent = nullptr);
  ~TableDialog() override;

  void ApplyLanguage(int language) override;
  // The working copy, with the rows as typed taken over.
  void Store(TableDialogData& data);

  // Loading and saving a table text file (the buttons ask for the name
  // first). False when the file cannot be read or written (message 7 or 5).
  bool LoadFile(const QString& path);
  bool SaveFile(const QString& path);

  TableEditor& editor() { return *editor_; }

  QLabel* Label1 = nullptr;
  QLineEdit* Edit17 = nullptr;  // name
  QLabel* Label2 = nullptr;
  QLineEdit* Edit18 = nullptr;                   // length
  std::array<QLineEdit*, kTableRows> Rows{};     // Edit1 to Edit8
  std::array<QLineEdit*, kTableRows> Indexes{};  // Edit9 to Edit16
  QScrollBar* ScrollBar1 = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  std::array<QRadioButton*, 4> DisplayItems{};
  QGroupBox* RadioGroup2 = nullptr;
  std::array<QRadioButton*, 2> TypeItems{};
  QPushButton* Button1 = nullptr;  // load
  QPushButton* Button2 = nullptr;  // save
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void PullRows();
  void PushRows();
  void UpdateScrollBar();
  void Scrolled(int position);
  void DisplayChanged(int mode);
  void TypeChanged(int wide);
  void LengthEdited(const QString& text);
  void LoadClicked();
  void SaveClicked();
  void OkClicked();
  QString FileFilter() const;

  Workspace& ws_;
  std::unique_ptr<TableEditor> editor_;
  QButtonGroup* display_ = nullptr;
  QButtonGroup* type_ = nullptr;
  bool syncing_ = false;
  // The texts the rows were given: a row still holding its text is taken as
  // shown (a line edit may not keep a control character as given).
  std::array<QString, kTableRows> pushed_;
};

bool ShowTableDialog(TableDialogData& data, Workspace& ws, QWidget* parent);

}  // namespace vx::wb
