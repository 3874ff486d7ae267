/*
 * Builds the multiplexer's form: a name, a count of ways, a function choice (n to 1 or 1 to n) and
 * an 8/16-bit choice, with the two groups side by side. RadioGroup1Click keeps the count label in
 * step with the function. It runs on each click, from SetFunction and at the end of ApplyLanguage,
 * and changes the text only in German. ShowMuxDialog moves the name and count as CP1252 text and
 * the two choices as checked ids. On OK it stores a group back only when that group has a checked
 * button.
 */
#include "workbench/forms/values/MuxDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "blocks/Mux.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

MuxDialog::MuxDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogMux");
  Label1 = MakeLabel(this, "Label1");
  IName = MakeNameEdit(this, Label1);
  Label2 = MakeLabel(this, "Label2");
  // MakeLimitedEntry caps typing at 3 characters; the count stays text and is not parsed in this
  // form.
  IAnzahl = MakeLimitedEntry(this, "IAnzahl", Label2, 3, EntryWidth::Narrow);
  RadioGroup1 = MakeRadioBox(this, "RadioGroup1", functions_, FunctionItems);
  RadioGroup2 = MakeRadioBox(this, "RadioGroup2", types_, TypeItems);
  // Only the function group is connected, since the width choice does not touch any caption.
  connect(functions_, &QButtonGroup::idClicked, this, [this](int) { RadioGroup1Click(); });

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, MuxDialogData::kHelpContext, this); });
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  LayOutForm(this, {{Label1, IName}, {Label2, IAnzahl, Qt::AlignLeft}}, {RadioGroup1, RadioGroup2},
             buttons.box, GroupLayout::SideBySide);

  ApplyLanguage(language);
  IName->setFocus();
}

void MuxDialog::ApplyLanguage(int lang) {
  language_ = lang;
  const QString ae = QStringLiteral(u"\u00E4");
  setWindowTitle(Tr3(lang, "Multiplexer Info", "Multiplexer Info", "Gestione modulo multiplexer"));
  Label1->setText(Tr3(lang, "Name:", "Name", "Nome"));
  Label2->setText(Tr3(lang, "Anzahl der Eing" + ae + "nge (2 - 8)", "Number of inputs (2 - 8)",
                      "Numero degli inputs (2...8)"));
  RadioGroup1->setTitle(Tr3(lang, "Funktion", "Function", "Funzione"));
  FunctionItems[0]->setText(Tr3(lang, "n zu 1", "n to 1", "multiplexer"));
  FunctionItems[1]->setText(Tr3(lang, "1 zu n", "1 to n", "demultiplexer"));
  RadioGroup2->setTitle(Tr3(lang, "Typ", "Type", "Risoluzione"));
  TypeItems[0]->setText(QStringLiteral(" 8-Bit"));
  TypeItems[1]->setText(QStringLiteral(" 16-Bit"));
  OKBtn->setText(QStringLiteral("&OK"));
  CancelBtn->setText(QStringLiteral("Cancel"));
  HelpBtn->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
  // This runs last, so that in German the count caption just set matches the checked function. In
  // English and Italian it returns at once and the caption above stays.
  RadioGroup1Click();
}

void MuxDialog::RadioGroup1Click() {
  // Example: German with id 1 checked gives "Anzahl der Ausgänge (2-8)". Id 0, or -1 when nothing
  // is checked, gives the inputs text.
  if (language_ != 1) return;
  const QString ae = QStringLiteral(u"\u00E4");
  Label2->setText(Function() == 1 ? "Anzahl der Ausg" + ae + "nge (2-8)"
                                  : "Anzahl der Eing" + ae + "nge (2-8)");
}

int MuxDialog::Function() const { return functions_->checkedId(); }
void MuxDialog::SetFunction(int index) {
  SetCheckedIndex(functions_, index);
  // Checking a button in code emits no idClicked, so the label is updated here.
  RadioGroup1Click();
}
int MuxDialog::Type() const { return types_->checkedId(); }
void MuxDialog::SetType(int index) { SetCheckedIndex(types_, index); }

bool ShowMuxDialog(MuxDialogData& data, int language, QWidget* parent) {
  MuxDialog form(language, parent);
  form.IName->setText(FromCp1252(data.name));
  form.IAnzahl->setText(FromCp1252(data.count));
  // data.demux becomes the function button id; id 1 is the one RadioGroup1Click treats as the
  // outputs case.
  form.SetFunction(data.demux);
  form.SetType(data.wide);
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.IName->text());
  data.count = ToCp1252(form.IAnzahl->text());
  // A group with no checked button gives -1, and the stored value is then kept.
  if (form.Function() >= 0) data.demux = form.Function();
  if (form.Type() >= 0) data.wide = form.Type();
  return true;
}

}  // namespace vx::wb
