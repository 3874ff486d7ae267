/*
 * Builds the pulse-output property form and keeps it consistent with how many capture/compare
 * units the device has. SetUnits stores that count in units_. It chooses between the pin choice
 * (RadioGroup2) and the fixed-pin or no-PWM label (GroupBox1), and allows the PWM kind only when a
 * unit exists. UpdateEnabled greys out the pin controls unless PWM is chosen. ShowPulsOutDialog
 * must call SetUnits before it sets the kind, because the kind is forced to pulse when there is no
 * unit.
 */
#include "workbench/forms/peripherals/PulsOutDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "blocks/PulseOutput.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

PulsOutDialog::PulsOutDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogPulsOut");
  Label1 = MakeLabel(this, "Label1");
  Edit1 = MakeNameEdit(this, Label1);
  Edit1->setObjectName("Edit1");
  LimitTyping(Edit1, 30);
  RadioGroup1 = MakeRadioBox(this, "RadioGroup1", kinds_, Kinds);
  // Each click on a kind re-runs UpdateEnabled, so the pin choice follows the PWM selection.
  connect(kinds_, &QButtonGroup::idClicked, this, [this] { UpdateEnabled(); });
  RadioGroup2 = MakeRadioBox(this, "RadioGroup2", outputs_, Outputs, {"RC.1", "RC.2"});
  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  Label2 = MakeLabel(GroupBox1, "Label2");
  (new QVBoxLayout(GroupBox1))->addWidget(Label2);

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, PulsOutDialogData::kHelpContext, this); });
  BitBtn1 = buttons.ok;
  BitBtn2 = buttons.cancel;
  BitBtn3 = buttons.help;
  LayOutForm(this, {{Label1, Edit1}}, {RadioGroup1, RadioGroup2, GroupBox1}, buttons.box,
             GroupLayout::SideBySide);

  // Starts as a device with no unit, so the form is consistent before ShowPulsOutDialog passes the
  // real count. SetUnits itself calls ApplyLanguage(language_) before the explicit call below.
  SetUnits(0, QString());
  ApplyLanguage(language);
  Edit1->setFocus();
}

void PulsOutDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "Impuls, PWM Info", "Pulse, PWM Info",
                     "Modulo condizionatore impulsi uscita e PWM"));
  Label1->setText(Tr3(lang, "Name", "Name", "Nome"));
  RadioGroup1->setTitle(Tr3(lang, "Typ", "Type", "Scrivi"));
  Kinds[0]->setText(Tr3(lang, " Impuls", "Impuls", "Imposta"));
  Kinds[1]->setText(Tr3(lang, " Hardware-PWM", "Hardware-PWM", "Hardware-PWM"));
  RadioGroup2->setTitle(Tr3(lang, "Ausgang", "Output", "Uscita"));
  GroupBox1->setTitle(Tr3(lang, "Ausgang", "Output", "Uscita"));
  // Label2 gets the no-PWM text only when there are zero units. With one unit SetUnits has put the
  // fixed pin there, and a language change must not overwrite it.
  if (units_ == 0)
    Label2->setText(Tr3(lang, QStringLiteral(u"PWM nicht verf\u00FCgbar"),
                        QStringLiteral("PWM not available"),
                        QStringLiteral("PWM non disponibile")));
  BitBtn1->setText(QStringLiteral("&Ok"));
  BitBtn2->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  BitBtn3->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
}

void PulsOutDialog::SetUnits(int units, const QString& fixedPin) {
  units_ = units;
  fixedPin_ = fixedPin;
  // For example, 2 units shows the RC.1/RC.2 choice. With 1 unit that choice is hidden and
  // fixedPin appears in Label2. With 0 units the not-available note shows, the whole type group is
  // disabled and the kind is forced to 0 (pulse).
  RadioGroup2->setVisible(units >= 2);
  GroupBox1->setVisible(units < 2);
  Kinds[1]->setEnabled(units > 0);
  RadioGroup1->setEnabled(units > 0);
  if (units == 1) Label2->setText(fixedPin);
  if (units == 0) SetKindIndex(0);
  // Re-applied so that Label2 gets the right text for the new count, because ApplyLanguage writes
  // it only when units_ is 0.
  ApplyLanguage(language_);
  UpdateEnabled();
}

void PulsOutDialog::UpdateEnabled() {
  const bool pwm = KindIndex() == 1;
  RadioGroup2->setEnabled(pwm);
  // With no unit the not-available note stays enabled whatever the kind. Otherwise the label is
  // greyed out unless PWM is chosen.
  Label2->setEnabled(pwm || units_ == 0);
}

int PulsOutDialog::KindIndex() const { return kinds_->checkedId(); }
void PulsOutDialog::SetKindIndex(int index) {
  SetCheckedIndex(kinds_, index);
  UpdateEnabled();
}
int PulsOutDialog::OutputIndex() const { return outputs_->checkedId(); }
void PulsOutDialog::SetOutputIndex(int index) { SetCheckedIndex(outputs_, index); }

bool ShowPulsOutDialog(PulsOutDialogData& data, int language, QWidget* parent) {
  PulsOutDialog form(language, parent);
  form.SetUnits(data.ccpUnits, FromCp1252(data.fixedPin));
  form.Edit1->setText(FromCp1252(data.name));
  // Matches SetUnits, which has already run, so units_ is known. A device without a unit always
  // starts on pulse, whatever data.kind holds.
  form.SetKindIndex(data.ccpUnits > 0 ? data.kind : 0);
  form.SetOutputIndex(data.output);
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.Edit1->text());
  // A -1 from an unchecked group keeps the stored kind or output.
  if (form.KindIndex() >= 0) data.kind = form.KindIndex();
  if (form.OutputIndex() >= 0) data.output = form.OutputIndex();
  return true;
}

}  // namespace vx::wb
