/*
 * Builds the comparator's form from the shared form helpers: two radio groups backed by button
 * groups, plus OK, Cancel and Help. ShowVerglDialog seeds both groups from the data, runs the form
 * modally and, on acceptance, copies each group's checked id back into the data. The checked ids
 * are therefore what data.mode and data.resolution hold. Captions come from ApplyLanguage, which
 * the constructor calls last, once every widget it retitles exists.
 */
#include "workbench/forms/values/VerglDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "blocks/Comparator.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

VerglDialog::VerglDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogVergleich");
  // Each group's button group (modes_, widths_) is what the index getters and setters below read
  // and write; the QRadioButton arrays only keep the items reachable by name.
  RadioGroup1 = MakeRadioBox(this, "RadioGroup1", modes_, Modes,
                             {" >", " >=", " =", " <=", " <", " <>"});
  RadioGroup2 = MakeRadioBox(this, "RadioGroup2", widths_, Widths, {" 8-Bit", " 16-Bit"});

  // The lambda reads language_ when Help is clicked, not when the form is built, so a later
  // ApplyLanguage also changes the language of the help page.
  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, VerglDialogData::kHelpContext, this); });
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  LayOutForm(this, {}, {RadioGroup1, {RadioGroup2, Qt::AlignTop}}, buttons.box,
             GroupLayout::SideBySide);

  // This must come after every widget above exists, because ApplyLanguage sets the titles of both
  // groups and the captions of all three buttons.
  ApplyLanguage(language);
}

void VerglDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "Vergleich Info", "Compare Info", "Modulo comparatori"));
  RadioGroup1->setTitle(Tr3(lang, "Vergleichen", "Compare", QStringLiteral(u"Modalit\u00E0")));
  RadioGroup2->setTitle(Tr3(lang, QStringLiteral(u"Eing\u00E4nge"), "Inputs", "Risoluzione"));
  ApplyButtonCaptions(OKBtn, CancelBtn, HelpBtn, lang);
}

// checkedId gives -1 when nothing in the group is checked, and ShowVerglDialog tests for that
// before it stores anything.
int VerglDialog::ModeIndex() const { return modes_->checkedId(); }
void VerglDialog::SetModeIndex(int index) { SetCheckedIndex(modes_, index); }
int VerglDialog::WidthIndex() const { return widths_->checkedId(); }
void VerglDialog::SetWidthIndex(int index) { SetCheckedIndex(widths_, index); }

bool ShowVerglDialog(VerglDialogData& data, int language, QWidget* parent) {
  VerglDialog form(language, parent);
  form.SetModeIndex(data.mode);
  form.SetWidthIndex(data.resolution);
  if (form.exec() != QDialog::Accepted) return false;
  if (form.ModeIndex() >= 0) data.mode = form.ModeIndex();
  if (form.WidthIndex() >= 0) data.resolution = form.WidthIndex();
  return true;
}

}  // namespace vx::wb
