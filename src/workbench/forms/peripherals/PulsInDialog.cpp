/*
 * Builds the pulse-input property form from the shared form helpers and sets its captions in the
 * chosen language. ShowPulsInDialog ties it to a PulsInDialogData: it fills the name, pin and
 * edge, runs the form modally, and copies the entries back only after OK. The measured pin is the
 * checked id of the inputs_ button group, read through InputIndex and SetInputIndex. ApplyLanguage
 * must run after every widget exists, because it writes into all of them.
 */
#include "workbench/forms/peripherals/PulsInDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "blocks/PulseInput.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

PulsInDialog::PulsInDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogPulsIn");
  Label1 = MakeLabel(this, "Label1");
  IName = MakeNameEdit(this, Label1);
  // InputIndex treats the checked id of inputs_ as the pin index, so the buttons this makes must
  // be numbered from 0 in the order of these captions.
  RadioGroup1 = MakeRadioBox(this, "RadioGroup1", inputs_, Items,
                             {" RB.4", " RB.5", " RB.6", " RB.7"});
  CheckBox1 = new QCheckBox(this);
  CheckBox1->setObjectName("CheckBox1");

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, PulsInDialogData::kHelpContext, this); });
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  LayOutForm(this, {{Label1, IName}}, {RadioGroup1, CheckBox1}, buttons.box);

  // Captions come last, because ApplyLanguage writes into every widget made above and would
  // dereference null pointers if it ran earlier.
  ApplyLanguage(language);
  IName->setFocus();
}

void PulsInDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(
      Tr3(lang, "Impuls Eingang", "Impuls input", " Modulo condizionatore impulsi ingresso"));
  Label1->setText(Tr3(lang, "Name", "Name", "Nome"));
  RadioGroup1->setTitle(Tr3(lang, "Eingang", "Input", "Ingressi"));
  CheckBox1->setText(Tr3(lang, "negative Flanke", "falling edge", "falling edge"));
  ApplyButtonCaptions(OKBtn, CancelBtn, HelpBtn, lang);
}

// QButtonGroup::checkedId gives -1 while no button is checked.
int PulsInDialog::InputIndex() const { return inputs_->checkedId(); }
void PulsInDialog::SetInputIndex(int index) { SetCheckedIndex(inputs_, index); }

bool ShowPulsInDialog(PulsInDialogData& data, int language, QWidget* parent) {
  PulsInDialog form(language, parent);
  form.IName->setText(FromCp1252(data.name));
  form.SetInputIndex(data.input);
  form.CheckBox1->setChecked(data.falling);
  // Nothing is written before this return, so Cancel leaves data as it was.
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.IName->text());
  // A -1 from an unchecked group keeps the stored pin rather than writing an invalid index.
  if (form.InputIndex() >= 0) data.input = form.InputIndex();
  data.falling = form.CheckBox1->isChecked();
  return true;
}

}  // namespace vx::wb
