/*
 * Builds three dialogs for external programs: the assembler and editor paths, the user's list of
 * tools, and a single tool entry. Every Search button goes through PickRunnable, which asks a
 * replaceable picker for a file and refuses one that cannot run, so the file dialog can be swapped
 * out. ProgramsDialog writes both paths into the workbench settings only on OK. ToolsDialog works
 * on its own copy of the tool list and edits entries through its editor callback, which by default
 * opens a ToolEntryDialog; on OK it copies the list back and writes it to the settings file. Each
 * dialog re-applies the workspace language whenever it is shown.
 */
#include "workbench/settings/ProgramsDialogs.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "codegen/Build.h"
#include "model/IniFile.h"
#include "model/Messages.h"
#include "model/Workspace.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/settings/SettingsRules.h"
#include "workbench/Texts.h"
#include "workbench/WbKit.h"

namespace vx::wb {

namespace {

// Upper length for every path, title and parameter. The edits refuse longer input, and stored
// values are cut to this many bytes after conversion.
constexpr int kMaxPath = 255;

// Edit for a path or text that is later stored, limited to kMaxPath characters at input.
QLineEdit* PathEdit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMaxLength(kMaxPath);
  e->setMinimumWidth(320);
  return e;
}

QPushButton* Button(QWidget* parent, const char* name) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  return b;
}

// Programs on this system carry no extension: every file is offered, and
// the chosen one must be runnable.
QString ProgramFilter(int lang) {
  // No selected filter is passed to the file dialog, so it opens on the first entry and shows
  // every file. The second entry only narrows the view.
  return Tr3(lang, "Alle Dateien (*)", "All files (*)", "Tutti i dati (*)") + ";;" +
         Tr3(lang, "Programme (*.exe)", "programs (*.exe)", "programs (*.exe)");
}

}  // namespace

// Qt's own, non-native open dialog, started at the current entry. An empty result is Cancel and
// gives nullopt; a name is converted back to the system's file-name encoding.
ProgramPicker DefaultProgramPicker() {
  return [](const std::string& start, const QString& filter,
            QWidget* parent) -> std::optional<std::string> {
    const QString name = QFileDialog::getOpenFileName(
        parent, QString(), FromFileName(start), filter, nullptr, QFileDialog::DontUseNativeDialog);
    if (name.isEmpty()) return std::nullopt;
    return ToFileName(name);
  };
}

// An empty picker gives nothing without showing anything. A refused file shows message `refusal`
// with the chosen path and also gives nothing, so the caller's edit keeps its text.
std::optional<std::string> PickRunnable(Workspace& ws, const ProgramPicker& picker,
                                        const std::string& start, const QString& filter,
                                        int refusal, QWidget* parent) {
  if (!picker) return std::nullopt;
  const std::optional<std::string> chosen = picker(start, filter, parent);
  if (!chosen) return std::nullopt;
  if (!IsRunnableFile(*chosen)) {
    ShowError(ws, refusal, kMsgError, *chosen);
    return std::nullopt;
  }
  // Same cut as the edits: a 300-byte path comes back as its first 255 bytes.
  return chosen->substr(0, kMaxPath);
}

// ------------------------------------------------------------ programs

ProgramsDialog::ProgramsDialog(Workspace& ws, WorkbenchSettings& wb, QWidget* parent)
    : QDialog(parent), picker(DefaultProgramPicker()), ws_(ws), wb_(wb) {
  setObjectName("TDialogProgs");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Edit1 = PathEdit(this, "Edit1");
  Label1->setBuddy(Edit1);
  Button1 = Button(this, "Button1");
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  Edit2 = PathEdit(this, "Edit2");
  Label2->setBuddy(Edit2);
  Button2 = Button(this, "Button2");
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

  // The accepted and rejected signals go to QDialog's slots, so the accept() override below is
  // what stores the paths. OK is the default button, so Enter accepts.
  auto* box = new QDialogButtonBox(Qt::Horizontal, this);
  OKBtn = box->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = box->addButton(QString(), QDialogButtonBox::RejectRole);
  CancelBtn->setObjectName("CancelBtn");
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* grid = new QGridLayout;
  grid->addWidget(Label1, 0, 0, 1, 2);
  grid->addWidget(Edit1, 1, 0);
  grid->addWidget(Button1, 1, 1);
  grid->addWidget(Label2, 2, 0, 1, 2);
  grid->addWidget(Edit2, 3, 0);
  grid->addWidget(Button2, 3, 1);
  auto* root = new QVBoxLayout(this);
  root->addLayout(grid);
  root->addWidget(box);
  // The dialog takes its layout's size hint and cannot be resized.
  root->setSizeConstraint(QLayout::SetFixedSize);

  // The program Build really runs: an empty entry and the Windows
  // assembler's name stand for the bundled adapter.
  Edit1->setText(FromFileName(ResolveAssemblerPath(wb_.AssemblerPath)));
  Edit2->setText(FromFileName(wb_.EditorPath));
  // Called here and again in showEvent, so a language changed between construction and showing
  // still applies.
  ApplyLanguage(ws_.Language);
}

void ProgramsDialog::ApplyLanguage(int lang) {
  setWindowTitle(Tr3(lang, "Externe-Programme", "External programs", "Programmi ausiliari"));
  Label1->setText(Tr3(lang, "Mp-Assembler oder Kompatibel", "Mp-Assembler or compatible",
                      "MP-assembler o compatibili"));
  Label2->setText(Tr3(lang, "Editor (leer = interner Editor)", "Editor (empty = internal editor)",
                      "Editor (vuoto=editor interno)"));
  Button1->setText(Tr3(lang, "Suchen...", "Search...", "Cerca..."));
  Button2->setText(Tr3(lang, "Suchen...", "Search...", "Cerca...."));
  OKBtn->setText(QStringLiteral("&OK"));
  CancelBtn->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
}

void ProgramsDialog::showEvent(QShowEvent* e) {
  ApplyLanguage(ws_.Language);
  QDialog::showEvent(e);
}

// Starts the picker at the edit's current text. Only a runnable choice replaces that text; Cancel
// or a refusal leaves it as it was.
void ProgramsDialog::Button1Click() {
  const auto chosen = PickRunnable(ws_, picker, ToFileName(Edit1->text()),
                                   ProgramFilter(ws_.Language), msg::AssemblerNotFound, this);
  if (chosen) Edit1->setText(FromFileName(*chosen));
}

void ProgramsDialog::Button2Click() {
  const auto chosen = PickRunnable(ws_, picker, ToFileName(Edit2->text()),
                                   ProgramFilter(ws_.Language), msg::EditorNotFound, this);
  if (chosen) Edit2->setText(FromFileName(*chosen));
}

void ProgramsDialog::accept() {
  // Trimmed, converted and cut before the comparison below, so surrounding blanks alone never
  // count as a change.
  const std::string assembler = ToFileName(Edit1->text().trimmed()).substr(0, kMaxPath);
  // Left as shown, the entry keeps standing for the adapter wherever the
  // program is installed next.
  if (assembler != ResolveAssemblerPath(wb_.AssemblerPath)) wb_.AssemblerPath = assembler;
  // Stored as typed, and may be empty; the label offers empty for the internal editor.
  wb_.EditorPath = ToFileName(Edit2->text().trimmed()).substr(0, kMaxPath);
  QDialog::accept();
}

// The dialog lives on the stack for one modal run. The result is true only for OK.
bool ShowProgramsDialog(Workspace& ws, WorkbenchSettings& wb, QWidget* parent) {
  ProgramsDialog dlg(ws, wb, parent);
  return dlg.exec() == QDialog::Accepted;
}

// ------------------------------------------------------------ one tool

ToolEntryDialog::ToolEntryDialog(Workspace& ws, const ToolEntry& entry, QWidget* parent)
    : QDialog(parent), picker(DefaultProgramPicker()), ws_(ws) {
  setObjectName("TDialogTools2");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* grid = new QGridLayout;
  // Pointers to the members let one loop create the four label/edit pairs in rows 0–3. Each label
  // is the buddy of its edit, and the names run Label1–Label4 and Edit1–Edit4.
  QLineEdit** edits[] = {&Edit1, &Edit2, &Edit3, &Edit4};
  QLabel** labels[] = {&Label1, &Label2, &Label3, &Label4};
  for (int i = 0; i < 4; ++i) {
    *labels[i] = new QLabel(this);
    (*labels[i])->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    *edits[i] = PathEdit(this, qPrintable(QStringLiteral("Edit%1").arg(i + 1)));
    (*labels[i])->setBuddy(*edits[i]);
    grid->addWidget(*labels[i], i, 0);
    grid->addWidget(*edits[i], i, 1);
  }
  Button1 = Button(this, "Button1");
  // Search sits in row 1, column 2, beside the program edit it fills.
  grid->addWidget(Button1, 1, 2);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

  auto* box = new QDialogButtonBox(Qt::Horizontal, this);
  BitBtn1 = box->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setDefault(true);
  BitBtn2 = box->addButton(QString(), QDialogButtonBox::RejectRole);
  BitBtn2->setObjectName("BitBtn2");
  BitBtn3 = box->addButton(QString(), QDialogButtonBox::HelpRole);
  BitBtn3->setObjectName("BitBtn3");
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(box, &QDialogButtonBox::helpRequested, this,
          [this] { ShowHelp(ws_.Language, kHelpContext, this); });
  auto* root = new QVBoxLayout(this);
  root->addLayout(grid);
  root->addWidget(box);
  root->setSizeConstraint(QLayout::SetFixedSize);

  // The title is a text of the settings file (Windows-1252), the rest are
  // file names and command lines in the system's encoding.
  Edit1->setText(FromCp1252(entry.Title));
  Edit2->setText(FromFileName(entry.Program));
  Edit3->setText(FromFileName(entry.WorkDir));
  Edit4->setText(FromFileName(entry.Param));
  ApplyLanguage(ws_.Language);
}

void ToolEntryDialog::ApplyLanguage(int lang) {
  setWindowTitle(
      Tr3(lang, "Tools Eigenschaften", "Tools properties", QStringLiteral(u"Propriet\u00E0")));
  Label1->setText(Tr3(lang, "Titel", "Title", "Nomina"));
  Label2->setText(Tr3(lang, "Programm", "Program", "Percorso"));
  Label3->setText(Tr3(lang, "Arbeitsverzeichnis", "Working directory", "Cartella di destinazione"));
  Label4->setText(Tr3(lang, "Parameter", "Parameter", "Personalizza"));
  Button1->setText(Tr3(lang, "&Suchen...", "&Search...", "&Cerca..."));
  BitBtn1->setText(QStringLiteral("&OK"));
  BitBtn2->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  BitBtn3->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
}

void ToolEntryDialog::showEvent(QShowEvent* e) {
  ApplyLanguage(ws_.Language);
  QDialog::showEvent(e);
}

// A refused pick shows InvalidValue. After a pick, GuessTool works from the chosen program and the
// current parameter text. g is computed before any edit changes, so the order of the setText calls
// below does not matter. All four edits are overwritten, including a title the user had typed.
void ToolEntryDialog::Button1Click() {
  const auto chosen = PickRunnable(ws_, picker, ToFileName(Edit2->text()),
                                   ProgramFilter(ws_.Language), msg::InvalidValue, this);
  if (!chosen) return;
  const ToolGuess g = GuessTool(*chosen, ToFileName(Edit4->text()));
  Edit1->setText(FromFileName(g.Title));
  Edit4->setText(FromFileName(g.Param));
  Edit2->setText(FromFileName(*chosen));
  Edit3->setText(FromFileName(g.WorkDir));
}

// Reads the edits as they stand, without trimming. The title goes back to Windows-1252, matching
// FromCp1252 at load; each field is cut to kMaxPath.
ToolEntry ToolEntryDialog::entry() const {
  ToolEntry t;
  t.Title = ToCp1252(Edit1->text()).substr(0, kMaxPath);
  t.Program = ToFileName(Edit2->text()).substr(0, kMaxPath);
  t.WorkDir = ToFileName(Edit3->text()).substr(0, kMaxPath);
  t.Param = ToFileName(Edit4->text()).substr(0, kMaxPath);
  return t;
}

// Whitespace-only counts as empty. The title is checked first, so with both fields empty the focus
// goes to the title. entry() still returns the untrimmed text.
void ToolEntryDialog::accept() {
  // A menu item needs a caption and something to run.
  QLineEdit* missing = Edit1->text().trimmed().isEmpty()   ? Edit1
                       : Edit2->text().trimmed().isEmpty() ? Edit2
                                                           : nullptr;
  if (missing) {
    ShowError(ws_, msg::InvalidValue, kMsgError);
    missing->setFocus();
    return;
  }
  QDialog::accept();
}

// ------------------------------------------------------------ tools list

ToolsDialog::ToolsDialog(Workspace& ws, WorkbenchSettings& wb, QWidget* parent)
    : QDialog(parent), ws_(ws), wb_(wb), list_(wb.ToolList) {
  setObjectName("TDialogTools");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // Default editor: a modal ToolEntryDialog over this dialog, giving nothing for Cancel and the
  // edited entry for OK. It can be replaced before the buttons are used.
  editor = [this](const ToolEntry& entry) -> std::optional<ToolEntry> {
    ToolEntryDialog dlg(ws_, entry, this);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.entry();
  };
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  Label1->setBuddy(ListBox1);
  Button1 = Button(this, "Button1");
  Button2 = Button(this, "Button2");
  Button3 = Button(this, "Button3");
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  // Delete and Edit are enabled only while the selection maps to an entry of list_.
  connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] {
    const bool any = selectedIndex() >= 0;
    Button2->setEnabled(any);
    Button3->setEnabled(any);
  });
  // A double click acts like Edit on the current row.
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { Button3Click(); });

  // There is no Cancel button. Closing the window any other way rejects, and the edited copy goes
  // with the dialog.
  auto* box = new QDialogButtonBox(Qt::Horizontal, this);
  BitBtn1 = box->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = box->addButton(QString(), QDialogButtonBox::HelpRole);
  BitBtn2->setObjectName("BitBtn2");
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::helpRequested, this,
          [this] { ShowHelp(ws_.Language, kHelpContext, this); });

  auto* side = new QVBoxLayout;
  side->addWidget(Button1);
  side->addWidget(Button2);
  side->addWidget(Button3);
  side->addStretch();
  auto* row = new QHBoxLayout;
  row->addWidget(ListBox1, 1);
  row->addLayout(side);
  auto* root = new QVBoxLayout(this);
  root->addWidget(Label1);
  root->addLayout(row);
  root->addWidget(box);
  FillList();
  ApplyLanguage(ws_.Language);
}

void ToolsDialog::ApplyLanguage(int lang) {
  setWindowTitle(Tr3(lang, "Tools", "Tools", "Strumenti"));
  Label1->setText(Tr3(lang, "&Tools (max.10)", "&Tools (max.10)", "&Strumenti (max.10)"));
  Button1->setText(Tr3(lang, QStringLiteral(u"&Hinzuf\u00FCgen"), "&Add", "&Aggiungi"));
  Button2->setText(Tr3(lang, QStringLiteral(u"&L\u00F6schen"), "&Delete", "&Cancella"));
  Button3->setText(Tr3(lang, "&Bearbeiten", "&Edit", "&Modifica"));
  BitBtn1->setText(QStringLiteral("&OK"));
  BitBtn2->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
}

void ToolsDialog::showEvent(QShowEvent* e) {
  ApplyLanguage(ws_.Language);
  QDialog::showEvent(e);
}

// Rebuilds the list from list_, so row i always shows list_[i]. Clearing drops the selection, so
// Delete and Edit start disabled. Add stays enabled only while fewer than kMaxTools entries exist.
void ToolsDialog::FillList() {
  ListBox1->clear();
  for (const ToolEntry& t : list_) ListBox1->addItem(FromCp1252(t.Title));
  Button1->setEnabled(list_.size() < kMaxTools);
  Button2->setEnabled(false);
  Button3->setEnabled(false);
}

// currentRow can point at a row that is not selected, so a selected item is also required. A row
// past the end of list_ gives -1.
int ToolsDialog::selectedIndex() const {
  const int row = ListBox1->currentRow();
  if (ListBox1->selectedItems().isEmpty() || row < 0 || row >= static_cast<int>(list_.size()))
    return -1;
  return row;
}

// The entry dialog starts from an empty ToolEntry. AddTool decides how the result joins list_, and
// the list is refreshed even after Cancel.
void ToolsDialog::Button1Click() {
  if (list_.size() >= kMaxTools || !editor) return;
  if (const std::optional<ToolEntry> t = editor(ToolEntry{})) AddTool(list_, *t);
  FillList();
}

// Erasing moves every later entry up by one; FillList brings the rows back in line with list_.
void ToolsDialog::Button2Click() {
  const int i = selectedIndex();
  if (i < 0) return;
  list_.erase(list_.begin() + i);
  FillList();
}

// The entry is replaced in place only for OK; Cancel keeps the old one.
void ToolsDialog::Button3Click() {
  const int i = selectedIndex();
  if (i < 0 || !editor) return;
  if (const std::optional<ToolEntry> t = editor(list_[static_cast<std::size_t>(i)]))
    list_[static_cast<std::size_t>(i)] = *t;
  FillList();
}

// The settings in memory take the list even when the configuration folder cannot be made. The file
// is written only when EnsureConfigDir succeeds, and the dialog closes with OK either way.
void ToolsDialog::accept() {
  wb_.ToolList = list_;
  if (EnsureConfigDir()) {
    IniFile ini(SettingsFilePath());
    WriteToolList(ini, wb_.ToolList);
    ini.save();
  }
  QDialog::accept();
}

// One modal run on the stack. The result is true only for OK, and only OK changes wb.ToolList.
bool ShowToolsDialog(Workspace& ws, WorkbenchSettings& wb, QWidget* parent) {
  ToolsDialog dlg(ws, wb, parent);
  return dlg.exec() == QDialog::Accepted;
}

}  // namespace vx::wb
