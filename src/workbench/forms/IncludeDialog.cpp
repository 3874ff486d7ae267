/*
 * The include element's form, which edits an IncludeDialogData in place: the file name, one of the
 * TInc::kPositions include positions, and a code length of up to five digits. Store writes the
 * entries back on OK, after the file editor has accepted the Edit button, and on the close box;
 * Cancel and reject() leave the data alone. The decided_ flag lets closeEvent tell the close box
 * apart from a close that follows a choice already made. RegisterIncludeDialog supplies a default
 * editor that opens the file in the main Frame window.
 */
#include "workbench/forms/IncludeDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "blocks/Include.h"
#include "codegen/Build.h"
#include "model/Workspace.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/Frame.h"
#include "workbench/QtSeams.h"
#include "workbench/Texts.h"

namespace vx::wb {

namespace {

// The first top-level widget that is a Frame; without one the result is null, and EditIncludeFile
// then returns false.
Frame* FindFrame() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = dynamic_cast<Frame*>(w)) return f;
  return nullptr;
}
}  // namespace

IncludeDialog::IncludeDialog(IncludeDialogData& data, int language, QWidget* parent)
    : QDialog(parent), data_(data), language_(language) {
  setObjectName("TDialogInc");
  setWindowTitle("Include Info");
  Label1 = new QLabel(this);
  IDatei = new QLineEdit(this);
  IDatei->setObjectName("IDatei");
  IDatei->setMaxLength(TInc::kMaxFileName);
  // Kept as stored, never cut: the limit is on typing only.
  IDatei->setText(FromCp1252(data.fileName));
  RadioGroup1 = new QGroupBox(this);
  places = new QButtonGroup(this);
  auto* radios = new QVBoxLayout(RadioGroup1);
  for (int i = 0; i < TInc::kPositions; ++i) {
    Items[std::size_t(i)] = new QRadioButton(RadioGroup1);
    places->addButton(Items[std::size_t(i)], i);
    radios->addWidget(Items[std::size_t(i)]);
  }
  // A position outside the range leaves every button unchecked, and Store then writes -1 from
  // checkedId().
  if (data.position >= 0 && data.position < TInc::kPositions)
    Items[std::size_t(data.position)]->setChecked(true);
  Label2 = new QLabel(this);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  // Zero to five digits, so an empty length passes and is stored as an empty string.
  Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), Edit1));
  Edit1->setText(QString::fromStdString(data.codeLength));
  Button1 = new QPushButton(this);
  Button1->setObjectName("Button1");
  OKBtn = new QPushButton("&OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(this);
  CancelBtn->setObjectName("CancelBtn");
  HelpBtn = new QPushButton(this);
  HelpBtn->setObjectName("HelpBtn");

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(IDatei, 1, 0, 1, 2);
  grid->addWidget(Button1, 1, 2);
  grid->addWidget(RadioGroup1, 2, 0, 1, 2);
  grid->addWidget(Label2, 3, 0);
  grid->addWidget(Edit1, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(HelpBtn);
  grid->addLayout(buttons, 4, 0, 1, 3);

  connect(OKBtn, &QPushButton::clicked, this, [this] {
    // The data is stored before accept(), so it is filled in by the time exec() returns Accepted.
    Store();
    decided_ = true;
    accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] {
    decided_ = true;
    reject();
  });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(HelpBtn, &QPushButton::clicked, this,
          [this] { ShowHelp(language_, IncludeDialogData::kHelpContext, this); });
  ApplyLanguage(language);
}

void IncludeDialog::ApplyLanguage(int lang) {
  // An unknown language is ignored entirely, which keeps the previous captions and language_.
  if (!KnownLanguage(lang)) return;
  language_ = lang;
  Button1->setText(Tr3(lang, "Bearbeiten ...", "Edit ...", "Edit...."));
  CancelBtn->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  HelpBtn->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
  Label1->setText(Tr3(lang, "Dateiname", "Name of the file", "Nome del file"));
  Label2->setText(Tr3(lang, QStringLiteral(u"L\u00E4nge (setzt Vorlix)"),
                      "Length (setting by Vorlix)", "Dimensiona ( setting by Vorlix )"));
  RadioGroup1->setTitle(
      Tr3(lang, "Wo einbinden ?", "Include position ?", "Specifica posizione..."));
  const QString items[3][5] = {
      {"Beginn Initialisierung", "Ende Initialisierung", "Interrupt Routine", "Hauptprogramm",
       "Unterprogramm"},
      {"Start initialization", "End of initialization", "Interruptroutine", "Mainprogram",
       "Subroutine"},
      {"Start programma", "Fine programma", "Interrupt", "Programma principale", "Subroutine"}};
  // Rows are chosen by lang - 1, and each row has five texts, so kPositions must not exceed 5.
  for (int i = 0; i < TInc::kPositions; ++i) Items[std::size_t(i)]->setText(items[lang - 1][i]);
}

void IncludeDialog::Store() {
  data_.fileName = ToCp1252(IDatei->text());
  data_.position = places->checkedId();
  data_.codeLength = Edit1->text().toStdString();
}

bool IncludeDialog::Button1Click() {
  const std::string file = ToCp1252(IDatei->text());
  // Returns false when there is no editor or the editor declines, and the form then stays open; on
  // success the form closes as if OK had been pressed.
  if (!data_.editFile || !data_.editFile(file)) return false;
  Store();
  decided_ = true;
  accept();
  return true;
}

void IncludeDialog::reject() {
  // Covers Cancel and Escape; marking the choice as made stops a following closeEvent from storing
  // the entries.
  decided_ = true;
  QDialog::reject();
}

void IncludeDialog::closeEvent(QCloseEvent* e) {
  if (decided_) {
    QDialog::closeEvent(e);
    return;
  }
  // The close box keeps the entries, as OK does.
  Store();
  decided_ = true;
  e->accept();
  accept();
}

bool EditIncludeFile(Workspace& ws, const std::string& file) {
  Frame* frame = FindFrame();
  if (!frame) return false;
  // A name without folder lies beside the project, where the assembler
  // finds it next to the source.
  std::string path = file;
  // A name with a leading '/' is used unchanged, and an empty name is passed on as it is.
  if (!path.empty() && path[0] != '/') path = FolderOf(ws.doc.ProjectFileName) + path;
  return frame->EditFile(path);
}

void RegisterIncludeDialog(QtDialogHost& host, Workspace& ws) {
  Workspace* w = &ws;
  host.registerForm<IncludeDialogData>([w](IncludeDialogData& d, QWidget* parent) {
    // The default editor is set only when the caller gave none, and it stays set in the data after
    // the form closes.
    if (!d.editFile) d.editFile = [w](const std::string& f) { return EditIncludeFile(*w, f); };
    // The language is read from the workspace each time the form is shown.
    IncludeDialog dlg(d, w->Language, parent);
    return dlg.exec() == QDialog::Accepted;
  });
}

}  // namespace vx::wb
