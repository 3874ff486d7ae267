/*
 * Builds the limiter's form, with a name box, two limit boxes and an 8/16-bit choice, captioned in
 * three languages. LimitEdit makes the limit boxes: it caps typing at kTypedLength and upper-cases
 * letters as they are typed. The name box gets the same cap but keeps its case. ShowLimitDialog
 * fills the name, both limits and the width, runs the form modally, and on OK stores the three
 * texts as CP1252. The width is stored only when a button is checked.
 */
#include "workbench/forms/values/LimitDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "blocks/Limit.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

namespace {

// One typing cap, shared by the name box and both limit boxes.
constexpr int kTypedLength = 30;

QLineEdit* LimitEdit(QWidget* form, QLabel* label, const char* name) {
  QLineEdit* e = MakeLimitedEntry(form, name, label, kTypedLength, EntryWidth::Wide);
  // This applies to the two limit boxes only; the name box keeps the case as typed.
  UpperCaseWhileTyping(e);
  return e;
}

}  // namespace

LimitDialog::LimitDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogLimit");
  Label1 = MakeLabel(this, "Label1");
  Edit1 = MakeNameEdit(this, Label1);
  // The name is set again after MakeNameEdit, so the box carries the object name Edit1.
  Edit1->setObjectName("Edit1");
  LimitTyping(Edit1, kTypedLength);
  Label2 = MakeLabel(this, "Label2");
  Edit2 = LimitEdit(this, Label2, "Edit2");
  Label3 = MakeLabel(this, "Label3");
  Edit3 = LimitEdit(this, Label3, "Edit3");
  RadioGroup1 = MakeRadioBox(this, "RadioGroup1", widths_, Widths, {" 8-Bit", " 16-Bit"});

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, LimitDialogData::kHelpContext, this); });
  // The captions of these three buttons are set directly in ApplyLanguage, not through
  // ApplyButtonCaptions.
  UseBitBtnNames(buttons);
  BitBtn1 = buttons.ok;
  BitBtn2 = buttons.cancel;
  BitBtn3 = buttons.help;
  LayOutForm(this, {{Label1, Edit1}, {Label2, Edit2}, {Label3, Edit3}}, {RadioGroup1}, buttons.box);

  ApplyLanguage(language);
  Edit1->setFocus();
}

void LimitDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(
      Tr3(lang, "Limiter - Info", "Limiter - Info", "Gestione filtro digitale (limiter)"));
  Label1->setText(Tr3(lang, "Name", "Name", "Nome"));
  Label2->setText(Tr3(lang, "Oberes Limit (0 - 65535)", "Upper Limit (0 - 65535)",
                      "Limite superiore (0....65535)"));
  Label3->setText(Tr3(lang, "Unteres Limit (0 - 65535)", "Lower Limit (0 - 65535)",
                      "Limite inferiore ( 0....65535)"));
  RadioGroup1->setTitle(Tr3(lang, "Typ", "Type", "Risoluzione"));
  // The OK caption is the same in every language.
  BitBtn1->setText(QStringLiteral("&Ok"));
  BitBtn2->setText(Tr3(lang, "&Abbrechen", "&Cancel", "&Annulla"));
  BitBtn3->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
}

int LimitDialog::Resolution() const { return widths_->checkedId(); }
void LimitDialog::SetResolution(int index) { SetCheckedIndex(widths_, index); }

// Fills the name, upper-limit and lower-limit boxes in that order.
void LimitDialog::SetTexts(const QString& name, const QString& upper, const QString& lower) {
  Edit1->setText(name);
  Edit2->setText(upper);
  Edit3->setText(lower);
}

bool ShowLimitDialog(LimitDialogData& data, int language, QWidget* parent) {
  LimitDialog form(language, parent);
  form.SetTexts(FromCp1252(data.name), FromCp1252(data.upper), FromCp1252(data.lower));
  form.SetResolution(data.resolution);
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.Edit1->text());
  data.upper = ToCp1252(form.Edit2->text());
  data.lower = ToCp1252(form.Edit3->text());
  // An unchecked width group gives -1, which leaves the stored resolution as it was.
  if (form.Resolution() >= 0) data.resolution = form.Resolution();
  return true;
}

}  // namespace vx::wb
