/*
 * Builds the subroutine-call property form: an upper-case name entry and an 8-bit/16-bit choice
 * held in types_. SetTableNames attaches an inline, case-insensitive completer built from the
 * known table names. It also installs this form as the entry's event filter. That filter drops the
 * completion's selection on Enter, so the completed name stays and the key goes on. ShowCallDialog
 * gives the completer its names, fills the name and width, and reads both back on OK.
 */
#include "workbench/forms/values/CallDialog.h"

#include <QButtonGroup>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "blocks/TableCall.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

CallDialog::CallDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogCall");
  Label1 = MakeLabel(this, "Label1");
  ICall = MakeEntry(this, "ICall", Label1, 32, EntryWidth::Wide);
  UpperCaseWhileTyping(ICall);
  RadioGroup1 = MakeRadioBox(this, "RadioGroup1", types_, TypeItems);

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, CallDialogData::kHelpContext, this); });
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;

  auto* root = new QVBoxLayout(this);
  root->addWidget(Label1);
  root->addWidget(ICall);
  root->addWidget(RadioGroup1);
  root->addSpacing(6);
  root->addWidget(buttons.box);
  // A fixed size constraint holds the form at its laid-out size, so it cannot be resized.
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
  ApplyButtonCaptions(OKBtn, CancelBtn, HelpBtn, lang);
}

int CallDialog::Type() const { return types_->checkedId(); }
void CallDialog::SetType(int index) { SetCheckedIndex(types_, index); }

void CallDialog::SetTableNames(const QStringList& names) {
  // ICall parents the completer, so it lives as long as the entry. setCompleter replaces any
  // earlier completer, which stays a child of ICall.
  auto* c = new QCompleter(names, ICall);
  c->setCaseSensitivity(Qt::CaseInsensitive);
  // Completed in the entry itself, no list that takes the first Enter; the
  // first Enter goes to OK with the completed name (eventFilter).
  c->setCompletionMode(QCompleter::InlineCompletion);
  ICall->installEventFilter(this);
  ICall->setCompleter(c);
}

bool CallDialog::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ICall && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    // The entry would take Enter to accept its completion: the completed
    // name stays, and the key goes on to the form.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ICall->hasSelectedText())
      ICall->deselect();
  }
  // Always returns the base result, so the key is never consumed here and still reaches the entry.
  return LanguageForm::eventFilter(watched, e);
}

bool ShowCallDialog(CallDialogData& data, int language, QWidget* parent) {
  CallDialog form(language, parent);
  QStringList tables;
  for (const std::string& n : data.tables) tables << FromCp1252(n);
  form.SetTableNames(tables);
  form.ICall->setText(FromCp1252(data.name));
  // data.wide is used as the button index: 0 is 8-bit and 1 is 16-bit, in caption order.
  form.SetType(data.wide);
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.ICall->text());
  // A -1 from an unchecked group keeps the stored width.
  if (form.Type() >= 0) data.wide = form.Type();
  return true;
}

}  // namespace vx::wb
