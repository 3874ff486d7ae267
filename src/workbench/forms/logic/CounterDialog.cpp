/*
 * Builds and runs the form shared by the counter and the shift register. The help context, set
 * after construction, picks both the Help topic and the title. ShowCounterDialog copies the name
 * and output count into the edits, runs the form modally and on OK copies both back as typed text.
 */
#include "workbench/forms/logic/CounterDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "blocks/Counter.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/QtSeams.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

namespace {
// A help context equal to this gives the shift register's title; any other, including the default
// 17, gives the counter's.
constexpr int kShiftRegisterHelp = 18;  // the help context the shift register sets
}

CounterDialog::CounterDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogZaehler");
  Label1 = MakeLabel(this, "Label1");
  IName = MakeNameEdit(this, Label1);
  Label2 = MakeLabel(this, "Label2");
  IAnzahl = MakeLimitedEntry(this, "IAnzahl", Label2, 255, EntryWidth::Narrow);

  // The lambda reads helpContext_ at click time, so a context set after construction still reaches
  // Help.
  const FormButtons buttons = MakeFormButtons(this,
                                              [this] { ShowHelp(language_, helpContext_, this); });
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  LayOutForm(this, {{Label1, IName}, {Label2, IAnzahl, Qt::AlignLeft}}, {}, buttons.box);

  // helpContext_ still holds its default here. The title for a later SetHelpContext comes from the
  // reapplication in LanguageForm::showEvent.
  ApplyLanguage(language);
  IName->setFocus();
}

void CounterDialog::ApplyLanguage(int lang) {
  language_ = lang;
  const QString ae = QStringLiteral(u"\u00E4");
  // The shift register shares the form under a title of its own.
  if (helpContext_ == kShiftRegisterHelp)
    setWindowTitle(
        Tr3(lang, "Schieberegister Info", "Shift register Info", "Gestione shift register 8 Bit"));
  else
    setWindowTitle(Tr3(lang, "Z" + ae + "hler Info", "Counter Info", "Gestione contatori 8 Bit"));
  Label1->setText(Tr3(lang, "Name:", "Name", "Nome"));
  Label2->setText(Tr3(lang, "Anzahl der Ausg" + ae + "nge (1 - 8)", "number of outputs (1 - 8)",
                      "Numero uscite (1- 8)"));
  ApplyButtonCaptions(OKBtn, CancelBtn, HelpBtn, lang);
}

bool ShowCounterDialog(CounterDialogData& data, int language, QWidget* parent) {
  CounterDialog form(language, parent);
  form.SetHelpContext(data.helpContext);
  form.IName->setText(FromCp1252(data.name));
  form.IAnzahl->setText(FromCp1252(data.count));
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.IName->text());
  // The 1 - 8 range named in the caption is not checked here.
  data.count = ToCp1252(form.IAnzahl->text());
  return true;
}

}  // namespace vx::wb
