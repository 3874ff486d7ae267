/*
 * Builds the subroutine-call property form and runs it. The form has a name box that upper-cases
 * ASCII letters as they are typed and completes from the table names it is given, plus an 8-Bit /
 * 16-Bit radio group whose checked id is the width. ShowCallDialog fills the form from
 * CallDialogData, runs it modally and writes the name and width back only on OK. Strings cross
 * between the data's Cp1252 bytes and QString through FromCp1252 and ToCp1252.
 */
#include "workbench/dialogs/CallDialog.h"

#include <QButtonGroup>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "blocks/TableCall.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/dialogs/FormKit.h"

namespace vx::wb {

CallDialog::CallDialog(int language, QWidget* parent) : QDialog(parent), language_(language) {
  setObjectName("TDialogCall");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  ICall = new QLineEdit(this);
  ICall->setObjectName("ICall");
  // The name is capped at 32 characters here, not at the 255 that MakeNameEdit gives the other
  // forms' name boxes.
  ICall->setMaxLength(32);
  ICall->setMinimumWidth(160);
  Label1->setBuddy(ICall);
  UpperCaseWhileTyping(ICall);

  RadioGroup1 = new QGroupBox(this);
  RadioGroup1->setObjectName("RadioGroup1");
  types_ = new QButtonGroup(this);
  auto* items = new QVBoxLayout(RadioGroup1);
  // Ids 0 and 1 are both the indices into TypeItems and the values of data.wide, so button 0 must
  // stay 8-Bit and button 1 16-Bit.
  for (int i = 0; i < 2; ++i) {
    auto* b = new QRadioButton(RadioGroup1);
    b->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
    types_->addButton(b, i);
    items->addWidget(b);
    TypeItems[static_cast<std::size_t>(i)] = b;
  }

  const FormButtons buttons = MakeFormButtons(this);
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  connect(buttons.box, &QDialogButtonBox::helpRequested, this,
          [this] { ShowHelp(language_, CallDialogData::kHelpContext, this); });

  auto* root = new QVBoxLayout(this);
  root->addWidget(Label1);
  root->addWidget(ICall);
  root->addWidget(RadioGroup1);
  root->addSpacing(6);
  root->addWidget(buttons.box);
  root->setSizeConstraint(QLayout::SetFixedSize);

  ApplyLanguage(language);
  ICall->setFocus();
}

void CallDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "Call Info", "Call Info", "Blocco gestione subroutine"));
  Label1->setText(
      Tr3(lang, "Name des Unterprogrammes", "Name of subroutine", "Nome della subroutine"));
  RadioGroup1->setTitle(Tr3(lang, "Typ", "Type", "Risoluzione"));
  TypeItems[0]->setText(QStringLiteral(" 8-Bit"));
  TypeItems[1]->setText(QStringLiteral(" 16-Bit"));
  OKBtn->setText(QStringLiteral("&OK"));
  CancelBtn->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  HelpBtn->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
}

// Captions are set again from the stored language each time the form appears.
void CallDialog::showEvent(QShowEvent* e) {
  ApplyLanguage(language_);
  QDialog::showEvent(e);
}

// Gives -1 when no button is checked, as after SetType with an id other than 0 or 1.
int CallDialog::Type() const { return types_->checkedId(); }
void CallDialog::SetType(int index) { SetCheckedIndex(types_, index); }

// Each call puts a new completer on the name box. Matching ignores case, so lower-case typing
// still finds the upper-case names.
void CallDialog::SetTableNames(const QStringList& names) {
  auto* c = new QCompleter(names, ICall);
  c->setCaseSensitivity(Qt::CaseInsensitive);
  ICall->setCompleter(c);
}

bool ShowCallDialog(CallDialogData& data, int language, QWidget* parent) {
  CallDialog form(language, parent);
  QStringList tables;
  for (const std::string& n : data.tables) tables << FromCp1252(n);
  form.SetTableNames(tables);
  form.ICall->setText(FromCp1252(data.name));
  form.SetType(data.wide);
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.ICall->text());
  // With no button checked, data.wide keeps its earlier value instead of taking -1.
  if (form.Type() >= 0) data.wide = form.Type();
  return true;
}

}  // namespace vx::wb
