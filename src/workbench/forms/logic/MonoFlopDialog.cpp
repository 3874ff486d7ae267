/*
 * Builds and runs the mono-flop's form: a name, a pulse length and a function group. Below them it
 * shows either the retrigger box or the delay-kind group, depending on the function.
 * RadioGroup2Click does the swap on a click and from SetFunction, which the constructor calls with
 * 0 so the form opens in the mono-flop view. ShowMonoFlopDialog loads every entry and runs the
 * form modally. On OK it writes all five back, including the one that is hidden.
 */
#include "workbench/forms/logic/MonoFlopDialog.h"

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

#include "blocks/MonoFlop.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/QtSeams.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

namespace {
// The name box takes at most this many typed characters.
constexpr int kNameBox = 30;
}  // namespace

MonoFlopDialog::MonoFlopDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogPuls");
  Label1 = MakeLabel(this, "Label1");
  IName = MakeNameEdit(this, Label1);
  LimitTyping(IName, kNameBox);
  Label2 = MakeLabel(this, "Label2");
  // The length is free text up to 255 characters, upper-cased while typed, so it is not limited to
  // digits.
  ILaenge = MakeEntry(this, "ILaenge", Label2, 255, EntryWidth::Natural);
  UpperCaseWhileTyping(ILaenge);

  RadioGroup2 = MakeRadioBox(this, "RadioGroup2", functions_, FunctionItems);
  RadioGroup1 = MakeRadioBox(this, "RadioGroup1", kinds_, DelayItems);
  // The lambda ignores the clicked id and reads Function() afresh.
  connect(functions_, &QButtonGroup::idClicked, this, [this] { RadioGroup2Click(); });
  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  IRetrigger = new QCheckBox(GroupBox1);
  IRetrigger->setObjectName("IRetrigger");
  (new QVBoxLayout(GroupBox1))->addWidget(IRetrigger);

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, MonoFlopDialogData::kHelpContext, this); });
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  LayOutForm(this, {{Label1, IName}, {Label2, ILaenge}}, {RadioGroup2, RadioGroup1, GroupBox1},
             buttons.box, GroupLayout::SideBySide);

  ApplyLanguage(language);
  // Function 0 shows the retrigger box and hides the delay kinds until the data says otherwise.
  SetFunction(0);
  IName->setFocus();
}

void MonoFlopDialog::SetName(const QString& name) { IName->setText(name); }

// Any id but 1, including -1 with none checked, reads as 0 (mono-flop), so Function() is always 0
// or 1.
int MonoFlopDialog::Function() const { return functions_->checkedId() == 1 ? 1 : 0; }

void MonoFlopDialog::SetFunction(int index) {
  SetCheckedIndex(functions_, index);
  RadioGroup2Click();
}

// Same mapping: 1 is the second button (Abfall/Slope) and anything else is 0 (Anzug/Pre).
int MonoFlopDialog::DelayKind() const { return kinds_->checkedId() == 1 ? 1 : 0; }

void MonoFlopDialog::SetDelayKind(int index) { SetCheckedIndex(kinds_, index); }

// Example: clicking Delay gives Function() 1, hiding GroupBox1 and showing RadioGroup1; clicking
// Mono-Flop reverses it.
void MonoFlopDialog::RadioGroup2Click() {
  const bool delay = Function() == 1;
  GroupBox1->setVisible(!delay);
  RadioGroup1->setVisible(delay);
}

void MonoFlopDialog::ApplyLanguage(int lang) {
  language_ = lang;
  const QString ae = QStringLiteral(u"\u00E4");
  const QString oe = QStringLiteral(u"\u00F6");
  setWindowTitle(Tr3(lang, "Mono-Flop Info", "Mono-Flop Info", "Gestione Monostabili"));
  Label1->setText(Tr3(lang, "Name", "Name", "Nome"));
  Label2->setText(Tr3(lang, "Impulsl" + ae + "nge", "Impuls length", "Durata impulso"));
  IRetrigger->setText(Tr3(lang, " Retriggerbar", "retrigger", "Retrigger"));
  RadioGroup2->setTitle(Tr3(lang, "Funktion", "Function", "Imposta"));
  FunctionItems[0]->setText(Tr3(lang, " Mono-Flop", "Mono-Flop", "Monostabile"));
  FunctionItems[1]->setText(Tr3(lang, " Verz" + oe + "gerung", "Delay", "Ritardo"));
  DelayItems[0]->setText(Tr3(lang, " Anzug", "Pre", "Pre"));
  DelayItems[1]->setText(Tr3(lang, " Abfall", "Slope", "Slope"));
  ApplyButtonCaptions(OKBtn, CancelBtn, HelpBtn, lang);
}

bool ShowMonoFlopDialog(MonoFlopDialogData& data, int language, QWidget* parent) {
  MonoFlopDialog form(language, parent);
  form.SetName(FromCp1252(data.name));
  form.ILaenge->setText(FromCp1252(data.length));
  // SetFunction runs before exec, so the visible box matches the stored function. SetDelayKind
  // needs no swap.
  form.SetFunction(data.function);
  form.SetDelayKind(data.delayKind);
  form.IRetrigger->setChecked(data.retrigger);
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.IName->text());
  data.length = ToCp1252(form.ILaenge->text());
  // No -1 check is needed because Function and DelayKind never return it. The hidden control's
  // value is stored too.
  data.function = form.Function();
  data.delayKind = form.DelayKind();
  data.retrigger = form.IRetrigger->isChecked();
  return true;
}

}  // namespace vx::wb
