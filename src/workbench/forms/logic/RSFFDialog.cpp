/*
 * Builds and runs the form shared by the RS flip-flop and the Schmitt trigger: a name and an 8- or
 * 16-bit input choice. The help context the caller sets picks the Help topic and the title.
 * ShowRSFFDialog can also hide the input choice. On OK the name is always stored, but the input
 * choice only while it is shown and checked.
 */
#include "workbench/forms/logic/RSFFDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "blocks/RSFF.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

namespace {
// A help context equal to this gives the Schmitt trigger's title; any other gives the flip-flop's.
constexpr int kSchmittTriggerHelp = 19;  // the help context the Schmitt trigger sets
}

RSFFDialog::RSFFDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogRSFF");
  Label1 = MakeLabel(this, "Label1");
  IName = MakeNameEdit(this, Label1);
  // These two captions are passed once and are the same in every language; ApplyLanguage sets only
  // the group title.
  RadioGroup1 = MakeRadioBox(this, "RadioGroup1", widths_, Items, {" 8-Bit", " 16-Bit"});

  // helpContext_ is read at click time, so the context from ShowRSFFDialog reaches Help.
  const FormButtons buttons = MakeFormButtons(this,
                                              [this] { ShowHelp(language_, helpContext_, this); });
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  LayOutForm(this, {{Label1, IName}}, {RadioGroup1}, buttons.box);

  // The title here uses the context from before SetHelpContext; LanguageForm::showEvent reapplies
  // it with the caller's context.
  ApplyLanguage(language);
  IName->setFocus();
}

void RSFFDialog::ApplyLanguage(int lang) {
  language_ = lang;
  // The Schmitt trigger shares the form under a title of its own.
  if (helpContext_ == kSchmittTriggerHelp)
    setWindowTitle(
        Tr3(lang, "Schmitt-Trigger Info", "Schmitt trigger Info", "Gestione Schmitt-Trigger"));
  else
    setWindowTitle(Tr3(lang, "Flip-Flop-Info", "Flip-Flop Info", "Modulo memoria Flip-Flop"));
  Label1->setText(Tr3(lang, "Name:", "Name", "Nome"));
  RadioGroup1->setTitle(Tr3(lang, QStringLiteral(u"Eing\u00E4nge"), "Inputs", "Ingressi"));
  OKBtn->setText(Tr3(lang, "&OK", "&Ok", "&Ok"));
  CancelBtn->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  HelpBtn->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
}

int RSFFDialog::ItemIndex() const { return widths_->checkedId(); }

void RSFFDialog::SetItemIndex(int index) { SetCheckedIndex(widths_, index); }

bool ShowRSFFDialog(RSFFDialogData& data, int language, QWidget* parent) {
  RSFFDialog form(language, parent);
  form.SetHelpContext(data.helpContext);
  form.IName->setText(FromCp1252(data.name));
  form.SetItemIndex(data.inputs);
  // Hiding the group also keeps its index out of the data below.
  form.RadioGroup1->setVisible(data.showInputs);
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.IName->text());
  // Example: when showInputs is false, data.inputs stays unchanged even if a width is checked.
  if (data.showInputs && form.ItemIndex() >= 0) data.inputs = form.ItemIndex();
  return true;
}

}  // namespace vx::wb
