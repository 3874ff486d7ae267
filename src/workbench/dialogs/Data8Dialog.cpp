/*
 * Shows the data element's form: an upper-casing name box and an 8-Bit / 16-Bit radio group made
 * by MakeRadioGroup. ShowData8Dialog fills the name through SetName, checks the stored resolution,
 * and copies both back only on OK. If no button is checked, the old resolution stays. Typing into
 * the name box can lengthen it to at most 30 characters. A longer name loaded from data is kept,
 * and it can still be shortened.
 */
#include "workbench/dialogs/Data8Dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "blocks/Data8.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/dialogs/FormKit.h"

namespace vx::wb {

Data8Dialog::Data8Dialog(int language, QWidget* parent) : QDialog(parent), language_(language) {
  setObjectName("TDialogData8");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  IName = MakeNameEdit(this, Label1);
  // This limit covers the empty box. SetName installs a new one once the box is filled.
  LimitTyping(IName, 30);

  RadioGroup1 = new QGroupBox(this);
  RadioGroup1->setObjectName("RadioGroup1");
  // Fills Items[0] and Items[1] with the buttons of ids 0 and 1.
  widths_ = MakeRadioGroup(RadioGroup1, "RadioGroup1", 2, Items.data());

  const FormButtons buttons = MakeFormButtons(this);
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  connect(buttons.box, &QDialogButtonBox::helpRequested, this,
          [this] { ShowHelp(language_, Data8DialogData::kHelpContext, this); });

  auto* name = new QHBoxLayout;
  name->addWidget(Label1);
  name->addWidget(IName);
  auto* root = new QVBoxLayout(this);
  root->addLayout(name);
  root->addWidget(RadioGroup1);
  root->addSpacing(6);
  root->addWidget(buttons.box);
  root->setSizeConstraint(QLayout::SetFixedSize);

  ApplyLanguage(language);
  IName->setFocus();
}

void Data8Dialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(
      Tr3(lang, "Daten Info", "Data Info", "Blocco gestione costanti ed A/D converter"));
  Label1->setText(Tr3(lang, "Name", "Name", "Nome"));
  RadioGroup1->setTitle(Tr3(lang, "Typ", "Type", "Risoluzione"));
  Items[0]->setText(QStringLiteral("8-Bit"));
  Items[1]->setText(QStringLiteral("16-Bit"));
  OKBtn->setText(Tr3(lang, "&OK", "&Ok", "&Ok"));
  CancelBtn->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  HelpBtn->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
}

void Data8Dialog::showEvent(QShowEvent* e) {
  ApplyLanguage(language_);
  QDialog::showEvent(e);
}

void Data8Dialog::SetName(const QString& name) {
  // The limit is taken off, the text is set, and a new limit is made that starts from the filled
  // text. For example, with a 35-character name a 36th character is refused, because 36 is over
  // both 30 and 35, while deleting down to 34 is accepted.
  IName->setValidator(nullptr);
  IName->setText(name);
  LimitTyping(IName, 30);
}

// -1 when no button is checked.
int Data8Dialog::ItemIndex() const { return widths_->checkedId(); }

void Data8Dialog::SetItemIndex(int index) { SetCheckedIndex(widths_, index); }

bool ShowData8Dialog(Data8DialogData& data, int language, QWidget* parent) {
  Data8Dialog form(language, parent);
  form.SetName(FromCp1252(data.name));
  form.SetItemIndex(data.resolution);
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.IName->text());
  // An unchecked group leaves data.resolution as it was.
  if (form.ItemIndex() >= 0) data.resolution = form.ItemIndex();
  return true;
}

}  // namespace vx::wb
