/*
 * Builds and runs the label's property form. Two radio buttons choose the type, and
 * RadioGroup1Click swaps between the joined-source box (destination) and the name box (source).
 * ShowLabelDialog fills the source list and every entry from the data. It sets the type last, so
 * the view and focus follow it, then runs the form modally. On OK it writes back the type, the
 * name and the joined source.
 */
#include "workbench/forms/LabelDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "blocks/Label.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

namespace {
// Both the joined source and the source's name take at most this many typed characters.
constexpr int kNameLength = 30;
}

LabelDialog::LabelDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogSPL");
  RadioGroup1 = MakeRadioBox(this, "RadioGroup1", types_, Items);
  // SetType calls RadioGroup1Click itself, so the view follows a type set from code as well as a
  // click.
  connect(types_, &QButtonGroup::idClicked, this, [this](int) { RadioGroup1Click(); });

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  ComboBox1 = new QComboBox(GroupBox1);
  ComboBox1->setObjectName("ComboBox1");
  // Editable, so a source missing from the list can be typed. NoInsert keeps typed text out of the
  // list, and currentText then returns what was typed.
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->setMaxVisibleItems(16);
  ComboBox1->setMinimumWidth(180);
  LimitTyping(ComboBox1->lineEdit(), kNameLength);
  UpperCaseWhileTyping(ComboBox1->lineEdit());
  (new QVBoxLayout(GroupBox1))->addWidget(ComboBox1);

  GroupBox2 = new QGroupBox(this);
  GroupBox2->setObjectName("GroupBox2");
  Edit1 = MakeLimitedEntry(GroupBox2, "Edit1", nullptr, kNameLength, EntryWidth::Natural);
  Edit1->setMinimumWidth(180);
  UpperCaseWhileTyping(Edit1);
  Label1 = MakeLabel(GroupBox2, "Label1");
  auto* nameBox = new QVBoxLayout(GroupBox2);
  nameBox->addWidget(Edit1);
  nameBox->addWidget(Label1);

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, LabelDialogData::kHelpContext, this); });
  UseBitBtnNames(buttons);
  BitBtn1 = buttons.ok;
  BitBtn2 = buttons.cancel;
  BitBtn3 = buttons.help;
  LayOutForm(this, {}, {RadioGroup1, GroupBox1, GroupBox2}, buttons.box);

  ApplyLanguage(language);
  // Sets the starting view: any type other than 1, including -1 when none is checked, shows the
  // destination's source box.
  RadioGroup1Click();
}

void LabelDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "Label Info", "Label Info", "Gestione etichette schema ettrico"));
  BitBtn1->setText(Tr3(lang, "&OK", "&Ok", "&Ok"));
  BitBtn2->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  BitBtn3->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
  GroupBox1->setTitle(Tr3(lang, "Verbunden mit", "Connected to", "Connetti a..."));
  GroupBox2->setTitle(Tr3(lang, "Name", "Name", "Nome"));
  Label1->setText(Tr3(lang, "(leer = auto)", "(empty = auto)", "(vuoto = auto)"));
  RadioGroup1->setTitle(Tr3(lang, "Typ", "Type", "Definisci"));
  Items[0]->setText(Tr3(lang, " ist Ziel", "is destination", "destinazione"));
  Items[1]->setText(Tr3(lang, " ist Quelle", "is source", "sorgente"));
}

void LabelDialog::RadioGroup1Click() {
  const bool source = Type() == 1;
  GroupBox1->setVisible(!source);
  GroupBox2->setVisible(source);
  (source ? static_cast<QWidget*>(Edit1) : ComboBox1)->setFocus();
}

int LabelDialog::Type() const { return types_->checkedId(); }
void LabelDialog::SetType(int index) {
  SetCheckedIndex(types_, index);
  RadioGroup1Click();
}

bool ShowLabelDialog(LabelDialogData& data, int language, QWidget* parent) {
  LabelDialog form(language, parent);
  // The list offers the known sources, and setEditText then shows the stored joined source even
  // when it is not among them.
  for (const std::string& s : data.sources) form.ComboBox1->addItem(FromCp1252(s));
  form.ComboBox1->setEditText(FromCp1252(data.joined));
  form.Edit1->setText(FromCp1252(data.name));
  form.SetType(data.isSource);
  if (form.exec() != QDialog::Accepted) return false;
  // With nothing checked, the stored type stays. The name and the joined source are both written
  // back whatever the type.
  if (form.Type() >= 0) data.isSource = form.Type();
  data.name = ToCp1252(form.Edit1->text());
  data.joined = ToCp1252(form.ComboBox1->currentText());
  return true;
}

}  // namespace vx::wb
