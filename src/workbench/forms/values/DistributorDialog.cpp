/*
 * Builds the distributor's form, with a name, a count and a two-way function choice, captioned in
 * German, English or Italian. A click on a function, SetItemIndex and AfterCaptions each run
 * RadioGroup1Click, which rewrites the count label to name inputs or outputs for the chosen
 * direction. ShowDistributorDialog fills the form from DistributorDialogData and runs it modally.
 * On OK it writes back the name and count as CP1252 text and, when a button is checked, the
 * function.
 */
#include "workbench/forms/values/DistributorDialog.h"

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
#include "workbench/forms/FormKit.h"

namespace vx::wb {

DistributorDialog::DistributorDialog(int language, QWidget* parent)
    : LanguageForm(language, parent) {
  InitForm(this, "TDialogBV");
  Label1 = MakeLabel(this, "Label1");
  IName = MakeNameEdit(this, Label1);
  Label2 = MakeLabel(this, "Label2");
  // The count stays text: ShowDistributorDialog stores it back as CP1252 without parsing it.
  IAnzahl = MakeEntry(this, "IAnzahl", Label2, 255, EntryWidth::Narrow);
  RadioGroup1 = MakeRadioBox(this, "RadioGroup1", functions_, Items);
  // idClicked fires only on user clicks; a check made in code goes through SetItemIndex, which
  // calls RadioGroup1Click itself.
  connect(functions_, &QButtonGroup::idClicked, this, [this](int) { RadioGroup1Click(); });

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, DistributorDialogData::kHelpContext, this); });
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  LayOutForm(this, {{Label1, IName}, {Label2, IAnzahl, Qt::AlignLeft}}, {RadioGroup1}, buttons.box);

  ApplyLanguage(language);
  IName->setFocus();
}

void DistributorDialog::ApplyLanguage(int lang) {
  language_ = lang;
  const QString ae = QStringLiteral(u"\u00E4");
  setWindowTitle(Tr3(lang, "Verteiler Info", "Dispatcher Info", "Imposta"));
  Label1->setText(Tr3(lang, "Name:", "Name", "Nome"));
  // In German and English, RadioGroup1Click later replaces this caption with a 1-16 text, because
  // SetItemIndex calls it. The 1 - 8 text therefore stays only in Italian.
  Label2->setText(Tr3(lang, "Anzahl der Eing" + ae + "nge (1 - 8)", "Number of inputs (1 - 8)",
                      "Numero degli ingressi (1-8)"));
  RadioGroup1->setTitle(Tr3(lang, "Funktion", "Function", "Funzione"));
  Items[0]->setText(Tr3(lang, "Bit -> Byte", "Bit -> Byte", "Codifica"));
  Items[1]->setText(Tr3(lang, "Byte -> Bit", "Byte -> Bit", "Decodifica"));
  ApplyButtonCaptions(OKBtn, CancelBtn, HelpBtn, lang);
}

void DistributorDialog::RadioGroup1Click() {
  // Only kByteToBit names outputs; any other id, including -1 for no checked button, names inputs.
  const bool toBits = ItemIndex() == TBV::kByteToBit;
  const QString ae = QStringLiteral(u"\u00E4");
  // Example: German with Byte -> Bit checked gives "Anzahl der Ausgänge (1-16)". Language 3
  // matches neither branch and leaves the label unchanged.
  if (language_ == 1)
    Label2->setText("Anzahl der " + QString(toBits ? "Ausg" : "Eing") + ae + "nge (1-16)");
  else if (language_ == 2)
    Label2->setText(toBits ? "Number of outputs (1-16)" : "Number of inputs (1-16)");
}

// The count label of the function over the captions, so that the form never
// shows the range of another function.
void DistributorDialog::AfterCaptions() { RadioGroup1Click(); }

int DistributorDialog::ItemIndex() const { return functions_->checkedId(); }

void DistributorDialog::SetItemIndex(int index) {
  SetCheckedIndex(functions_, index);
  // Checking a button in code emits no idClicked, so the label is brought up to date here.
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
  // An unchecked group gives -1, and the stored function is then kept.
  if (form.ItemIndex() >= 0) data.function = form.ItemIndex();
  return true;
}

}  // namespace vx::wb
