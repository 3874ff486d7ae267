/*
 * Shows the gate's form: the name, the number of inputs as text, and a radio group of AND, OR and
 * ExOR. The group's ids are the values of data.kind. ShowGatterDialog fills the form, runs it
 * modally, and on OK copies name and count back. It also copies the kind back, but only when a
 * button is checked. Captions follow the stored language and are set again on each show.
 */
#include "workbench/dialogs/GatterDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "blocks/Gatter.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/dialogs/FormKit.h"

namespace vx::wb {

GatterDialog::GatterDialog(int language, QWidget* parent)
    : QDialog(parent), language_(language) {
  setObjectName("TDialogGatter");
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
  kinds_ = new QButtonGroup(this);
  auto* items = new QVBoxLayout(RadioGroup1);
  // Ids 0, 1 and 2 are AND, OR and ExOR, matching data.kind and the Items indices. The buttons get
  // the same RadioGroup1Item<i> names that MakeRadioGroup gives elsewhere.
  for (int i = 0; i < 3; ++i) {
    auto* b = new QRadioButton(RadioGroup1);
    b->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
    kinds_->addButton(b, i);
    items->addWidget(b);
    Items[static_cast<std::size_t>(i)] = b;
  }

  const FormButtons buttons = MakeFormButtons(this);
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  connect(buttons.box, &QDialogButtonBox::helpRequested, this,
          [this] { ShowHelp(language_, GatterDialogData::kHelpContext, this); });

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

void GatterDialog::ApplyLanguage(int lang) {
  language_ = lang;
  const QString ae = QStringLiteral(u"\u00E4");
  setWindowTitle(Tr3(lang, "Gatter Info", "Gatter Info", "Operatori Booleani"));
  Label1->setText(Tr3(lang, "Name:", "Name", "Nome"));
  // The label says 1 - 16 inputs. The form itself does not check the count text.
  Label2->setText(Tr3(lang, "Anzahl der Eing" + ae + "nge (1 - 16)", "Number of inputs (1 - 16)",
                      "Specificare gli imputs (1- 16 )"));
  RadioGroup1->setTitle(Tr3(lang, "Typ", "Type", "Operatore"));
  // The "&" marks each button's mnemonic letter, which is different in each language.
  Items[0]->setText(Tr3(lang, " &UND-Gatter", " &AND-Gate", " &AND-gate"));
  Items[1]->setText(Tr3(lang, " &Oder-Gatter", " &OR-Gate", " &OR-gate"));
  Items[2]->setText(
      Tr3(lang, " E&xklusiv-Oder-Gatter", " E&xOR-Gate", " E&XOR-gate (esclusivo)"));
  OKBtn->setText(QStringLiteral("&OK"));
  CancelBtn->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  HelpBtn->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
}

void GatterDialog::showEvent(QShowEvent* e) {
  ApplyLanguage(language_);
  QDialog::showEvent(e);
}

// -1 when no button is checked.
int GatterDialog::ItemIndex() const { return kinds_->checkedId(); }

// A kind outside 0 to 2 leaves all three buttons unchecked.
void GatterDialog::SetItemIndex(int index) {
  SetCheckedIndex(kinds_, index);
}

bool ShowGatterDialog(GatterDialogData& data, int language, QWidget* parent) {
  GatterDialog form(language, parent);
  form.IName->setText(FromCp1252(data.name));
  form.IAnzahl->setText(FromCp1252(data.count));
  form.SetItemIndex(data.kind);
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.IName->text());
  data.count = ToCp1252(form.IAnzahl->text());
  // An unchecked group keeps data.kind as it was rather than storing -1.
  if (form.ItemIndex() >= 0) data.kind = form.ItemIndex();
  return true;
}

}  // namespace vx::wb
