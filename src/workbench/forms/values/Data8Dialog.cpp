/*
 * Builds the data element's form, which has a name box and an 8/16-bit choice, and captions it in
 * German, English or Italian. It moves values between the form and Data8DialogData.
 * ShowData8Dialog converts the stored name from CP1252 and sets the stored width as the button
 * group's checked id. It then runs the form modally and on OK writes both back.
 */
#include "workbench/forms/values/Data8Dialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "blocks/Data8.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

Data8Dialog::Data8Dialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogData8");
  Label1 = MakeLabel(this, "Label1");
  IName = MakeNameEdit(this, Label1);
  LimitTyping(IName, 30);
  RadioGroup1 = MakeRadioBox(this, "RadioGroup1", widths_, Items, {"8-Bit", "16-Bit"});

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, Data8DialogData::kHelpContext, this); });
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  LayOutForm(this, {{Label1, IName}}, {RadioGroup1}, buttons.box);

  // Captions are applied only once every widget exists, since ApplyLanguage writes to each of
  // them.
  ApplyLanguage(language);
  IName->setFocus();
}

void Data8Dialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "Daten Info", "Data Info", "Blocco gestione costanti ed A/D converter"));
  Label1->setText(Tr3(lang, "Name", "Name", "Nome"));
  RadioGroup1->setTitle(Tr3(lang, "Typ", "Type", "Risoluzione"));
  ApplyButtonCaptions(OKBtn, CancelBtn, HelpBtn, lang);
  // Replaces the OK caption that ApplyButtonCaptions has just set, so the order of these two lines
  // decides the shown text.
  OKBtn->setText(Tr3(lang, "&OK", "&Ok", "&Ok"));
}

// The box's typing limit leaves a longer stored name whole.
void Data8Dialog::SetName(const QString& name) { IName->setText(name); }

// checkedId gives -1 when no button is checked.
int Data8Dialog::ItemIndex() const { return widths_->checkedId(); }

void Data8Dialog::SetItemIndex(int index) { SetCheckedIndex(widths_, index); }

bool ShowData8Dialog(Data8DialogData& data, int language, QWidget* parent) {
  Data8Dialog form(language, parent);
  form.SetName(FromCp1252(data.name));
  form.SetItemIndex(data.resolution);
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.IName->text());
  // With no checked button the id is -1, and data.resolution keeps its stored value.
  if (form.ItemIndex() >= 0) data.resolution = form.ItemIndex();
  return true;
}

}  // namespace vx::wb
