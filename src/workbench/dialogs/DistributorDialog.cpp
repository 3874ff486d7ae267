/*
 * Shows the distributor's form: the name, the count as text, and a Bit -> Byte / Byte -> Bit radio
 * group. The count label depends on both the language and the chosen function. ApplyLanguage sets
 * the general caption, and RadioGroup1Click overwrites it for languages 1 and 2. So every click,
 * every SetItemIndex and every show calls RadioGroup1Click after the captions are set.
 * ShowDistributorDialog copies name, count and function back only on OK.
 */
#include "workbench/dialogs/DistributorDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "blocks/Distributor.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/dialogs/FormKit.h"

namespace vx::wb {

DistributorDialog::DistributorDialog(int language, QWidget* parent)
    : QDialog(parent), language_(language) {
  setObjectName("TDialogBV");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  IName = MakeNameEdit(this, Label1);

  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  IAnzahl = new QLineEdit(this);
  IAnzahl->setObjectName("IAnzahl");
  IAnzahl->setMaxLength(255);
  IAnzahl->setMaximumWidth(60);
  Label2->setBuddy(IAnzahl);

  RadioGroup1 = new QGroupBox(this);
  RadioGroup1->setObjectName("RadioGroup1");
  functions_ = MakeRadioGroup(RadioGroup1, "RadioGroup1", 2, Items.data());
  // Each click on a function rewrites the count label for that function.
  connect(functions_, &QButtonGroup::idClicked, this, [this](int) { RadioGroup1Click(); });

  const FormButtons buttons = MakeFormButtons(this);
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  connect(buttons.box, &QDialogButtonBox::helpRequested, this,
          [this] { ShowHelp(language_, DistributorDialogData::kHelpContext, this); });

  auto* fields = new QGridLayout;
  fields->addWidget(Label1, 0, 0);
  fields->addWidget(IName, 0, 1);
  fields->addWidget(Label2, 1, 0);
  fields->addWidget(IAnzahl, 1, 1, Qt::AlignLeft);
  auto* root = new QVBoxLayout(this);
  root->addLayout(fields);
  root->addWidget(RadioGroup1);
  root->addSpacing(6);
  root->addWidget(buttons.box);
  root->setSizeConstraint(QLayout::SetFixedSize);

  ApplyLanguage(language);
  IName->setFocus();
}

void DistributorDialog::ApplyLanguage(int lang) {
  language_ = lang;
  const QString ae = QStringLiteral(u"\u00E4");
  setWindowTitle(Tr3(lang, "Verteiler Info", "Dispatcher Info", "Imposta"));
  Label1->setText(Tr3(lang, "Name:", "Name", "Nome"));
  // For languages 1 and 2, this "(1 - 8)" caption is overwritten right away by RadioGroup1Click,
  // in the constructor through SetItemIndex and on every show.
  Label2->setText(Tr3(lang, "Anzahl der Eing" + ae + "nge (1 - 8)", "Number of inputs (1 - 8)",
                      "Numero degli ingressi (1-8)"));
  RadioGroup1->setTitle(Tr3(lang, "Funktion", "Function", "Funzione"));
  Items[0]->setText(Tr3(lang, "Bit -> Byte", "Bit -> Byte", "Codifica"));
  Items[1]->setText(Tr3(lang, "Byte -> Bit", "Byte -> Bit", "Decodifica"));
  OKBtn->setText(QStringLiteral("&OK"));
  CancelBtn->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  HelpBtn->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
}

// In German (1) and English (2), Byte -> Bit names outputs and anything else names inputs, always
// with the range 1-16. For example, language 2 with Byte -> Bit gives "Number of outputs (1-16)".
// With nothing checked the id is -1, so the label names inputs. Other languages keep the
// ApplyLanguage caption.
void DistributorDialog::RadioGroup1Click() {
  const bool toBits = ItemIndex() == TBV::kByteToBit;
  const QString ae = QStringLiteral(u"\u00E4");
  if (language_ == 1)
    Label2->setText("Anzahl der " + QString(toBits ? "Ausg" : "Eing") + ae + "nge (1-16)");
  else if (language_ == 2)
    Label2->setText(toBits ? "Number of outputs (1-16)" : "Number of inputs (1-16)");
}

// The captions of the language, then the count label of the function, so
// that the form never shows the range of another function.
void DistributorDialog::showEvent(QShowEvent* e) {
  ApplyLanguage(language_);
  RadioGroup1Click();
  QDialog::showEvent(e);
}

int DistributorDialog::ItemIndex() const { return functions_->checkedId(); }

// The label follows the new function at once, even before the form is shown.
void DistributorDialog::SetItemIndex(int index) {
  SetCheckedIndex(functions_, index);
  RadioGroup1Click();
}

bool ShowDistributorDialog(DistributorDialogData& data, int language, QWidget* parent) {
  DistributorDialog form(language, parent);
  form.IName->setText(FromCp1252(data.name));
  form.IAnzahl->setText(FromCp1252(data.count));
  form.SetItemIndex(data.function);
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.IName->text());
  data.count = ToCp1252(form.IAnzahl->text());
  // With no function checked, data.function keeps its old value.
  if (form.ItemIndex() >= 0) data.function = form.ItemIndex();
  return true;
}

}  // namespace vx::wb
