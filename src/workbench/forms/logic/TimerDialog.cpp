/*
 * Builds the timer's modal property form, which has a name entry and a period entry, and moves
 * both strings between TimerDialogData and the form, converting through CP-1252 in each direction.
 * ShowTimerDialog fills the entries, runs the form and writes both back only on OK. Nothing here
 * parses the period; it travels as text.
 */
#include "workbench/forms/logic/TimerDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "blocks/Timer.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/QtSeams.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

TimerDialog::TimerDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogTimer");
  Label2 = MakeLabel(this, "Label2");
  IName = MakeNameEdit(this, Label2);
  Label1 = MakeLabel(this, "Label1");
  IPDauer = MakeEntry(this, "IPDauer", Label1, 255, EntryWidth::Wide);
  // The period is upper-cased as it is typed, so a variable name given as the period is entered in
  // capitals.
  UpperCaseWhileTyping(IPDauer);

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, TimerDialogData::kHelpContext, this); });
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  LayOutForm(this, {{Label2, IName}, {Label1, IPDauer}}, {}, buttons.box);

  ApplyLanguage(language);
  // Focus goes to the name entry after the captions are set, so typing starts in the name.
  IName->setFocus();
}

void TimerDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "Timer - Info", "Timer - Info", "Generatore di clock"));
  Label1->setText(Tr3(lang, "Periodendauer (ms):", "Period-duration (ms):", "Durata periodo (ms)"));
  Label2->setText(Tr3(lang, "Name", "Name", "Nome"));
  ApplyButtonCaptions(OKBtn, CancelBtn, HelpBtn, lang);
}

bool ShowTimerDialog(TimerDialogData& data, int language, QWidget* parent) {
  TimerDialog form(language, parent);
  form.IName->setText(FromCp1252(data.name));
  form.IPDauer->setText(FromCp1252(data.period));
  // On Cancel, neither field of data is changed.
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.IName->text());
  data.period = ToCp1252(form.IPDauer->text());
  return true;
}

}  // namespace vx::wb
