/*
 * Edits a pulse-input block: its name, which of four input pins it watches and whether it triggers
 * on the falling edge. ShowPulsInDialog copies a PulsInDialogData into the name edit, the radio
 * group and the check box. It then runs the dialog modally and writes all three back only on
 * accept. Captions are set in ApplyLanguage during construction and on every show, while the pin
 * buttons keep fixed labels.
 */
#include "workbench/dialogs/PulsInDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "blocks/PulsIn.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/dialogs/FormKit.h"

namespace vx::wb {

PulsInDialog::PulsInDialog(int language, QWidget* parent) : QDialog(parent), language_(language) {
  setObjectName("TDialogPulsIn");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  IName = MakeNameEdit(this, Label1);

  RadioGroup1 = new QGroupBox(this);
  RadioGroup1->setObjectName("RadioGroup1");
  inputs_ = new QButtonGroup(this);
  auto* items = new QVBoxLayout(RadioGroup1);
  // Button id i is labelled RB.(4+i), so a stored input index of 0 means RB.4 and 3 means RB.7.
  for (int i = 0; i < 4; ++i) {
    auto* b = new QRadioButton(QStringLiteral(" RB.%1").arg(4 + i), RadioGroup1);
    b->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
    inputs_->addButton(b, i);
    items->addWidget(b);
    Items[static_cast<std::size_t>(i)] = b;
  }
  CheckBox1 = new QCheckBox(this);
  CheckBox1->setObjectName("CheckBox1");

  const FormButtons buttons = MakeFormButtons(this);
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  connect(buttons.box, &QDialogButtonBox::helpRequested, this,
          [this] { ShowHelp(language_, PulsInDialogData::kHelpContext, this); });

  auto* fields = new QGridLayout;
  fields->addWidget(Label1, 0, 0);
  fields->addWidget(IName, 0, 1);
  auto* root = new QVBoxLayout(this);
  root->addLayout(fields);
  root->addWidget(RadioGroup1);
  root->addWidget(CheckBox1);
  root->addSpacing(6);
  root->addWidget(buttons.box);
  root->setSizeConstraint(QLayout::SetFixedSize);

  // Runs after every widget exists, since ApplyLanguage sets captions on all of them.
  ApplyLanguage(language);
  IName->setFocus();
}

void PulsInDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "Impuls Eingang", "Impuls input",
                     " Modulo condizionatore impulsi ingresso"));
  Label1->setText(Tr3(lang, "Name", "Name", "Nome"));
  RadioGroup1->setTitle(Tr3(lang, "Eingang", "Input", "Ingressi"));
  CheckBox1->setText(Tr3(lang, "negative Flanke", "falling edge", "falling edge"));
  OKBtn->setText(QStringLiteral("&OK"));
  CancelBtn->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  HelpBtn->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
}

void PulsInDialog::showEvent(QShowEvent* e) {
  ApplyLanguage(language_);
  QDialog::showEvent(e);
}

int PulsInDialog::InputIndex() const { return inputs_->checkedId(); }
void PulsInDialog::SetInputIndex(int index) { SetCheckedIndex(inputs_, index); }

bool ShowPulsInDialog(PulsInDialogData& data, int language, QWidget* parent) {
  PulsInDialog form(language, parent);
  form.IName->setText(FromCp1252(data.name));
  form.SetInputIndex(data.input);
  form.CheckBox1->setChecked(data.falling);
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.IName->text());
  // The name and the falling flag are always written back, but the input index only when a button
  // is checked; otherwise checkedId gives -1 and the stored index is kept.
  if (form.InputIndex() >= 0) data.input = form.InputIndex();
  data.falling = form.CheckBox1->isChecked();
  return true;
}

}  // namespace vx::wb
