/*
 * Builds the arithmetic element's form: a four-way operation group beside a two-way width group,
 * with no text entries. Each choice is read and set as the checked id of its own QButtonGroup.
 * ShowMatheDialog sets both groups from MatheDialogData, runs the form modally and on OK copies
 * back each group that has a checked button. ApplyLanguage captions the title, groups, operations
 * and buttons in German, English or Italian.
 */
#include "workbench/forms/values/MatheDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "blocks/Arithmetic.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

MatheDialog::MatheDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogMathe");
  RadioGroup1 = MakeRadioBox(this, "RadioGroup1", operations_, Operations);
  RadioGroup2 = MakeRadioBox(this, "RadioGroup2", widths_, Widths, {"8-Bit", "16-Bit"});
  // The static_cast depends on the group's layout being a QBoxLayout. The stretch keeps the two
  // width buttons together at the top when the four-button box beside it is taller.
  static_cast<QBoxLayout*>(RadioGroup2->layout())->addStretch();

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, MatheDialogData::kHelpContext, this); });
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  // There are no label and entry rows, so the first list is empty; SideBySide puts the two groups
  // in one row.
  LayOutForm(this, {}, {RadioGroup1, RadioGroup2}, buttons.box, GroupLayout::SideBySide);

  // No setFocus call: the form has no text box to start in.
  ApplyLanguage(language);
}

void MatheDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "Arithmetik Info", "Arithmetic info", "Gestione funzioni matematiche"));
  RadioGroup1->setTitle(Tr3(lang, "Funktion", "Function", "Funzione"));
  Operations[0]->setText(Tr3(lang, " Addition", "Addition", "Addizione"));
  Operations[1]->setText(Tr3(lang, " Subtraktion", "Subtraction", "Sottrazione"));
  Operations[2]->setText(Tr3(lang, " Multiplikation", "Multiplication", "Moltiplicazione"));
  Operations[3]->setText(Tr3(lang, " Division", "Division", "Divisione"));
  // The ö is written as a Unicode escape, so the caption does not depend on the source file's
  // encoding.
  RadioGroup2->setTitle(Tr3(lang, QStringLiteral(u"Aufl\u00F6sung"), "Resolution", "Risoluzione"));
  ApplyButtonCaptions(OKBtn, CancelBtn, HelpBtn, lang);
}

int MatheDialog::Operation() const { return operations_->checkedId(); }
int MatheDialog::Resolution() const { return widths_->checkedId(); }
// The stored indexes go straight to the groups as button ids.
void MatheDialog::SetOperation(int index) { SetCheckedIndex(operations_, index); }
void MatheDialog::SetResolution(int index) { SetCheckedIndex(widths_, index); }

bool ShowMatheDialog(MatheDialogData& data, int language, QWidget* parent) {
  MatheDialog form(language, parent);
  form.SetOperation(data.operation);
  form.SetResolution(data.resolution);
  if (form.exec() != QDialog::Accepted) return false;
  // An unchecked group (a stored index the form does not know) keeps it.
  if (form.Operation() >= 0) data.operation = form.Operation();
  if (form.Resolution() >= 0) data.resolution = form.Resolution();
  return true;
}

}  // namespace vx::wb
