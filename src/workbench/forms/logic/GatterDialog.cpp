/*
 * Builds and runs the gate's property form: a name, a number of inputs and one of three kinds in a
 * radio group. ShowGatterDialog loads the entries from the data and runs the form modally. On OK
 * it writes back the name and count as text and the kind as the checked id.
 */
#include "workbench/forms/logic/GatterDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "blocks/Gate.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

GatterDialog::GatterDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogGatter");
  Label1 = MakeLabel(this, "Label1");
  IName = MakeNameEdit(this, Label1);
  Label2 = MakeLabel(this, "Label2");
  IAnzahl = MakeEntry(this, "IAnzahl", Label2, 255, EntryWidth::Narrow);
  RadioGroup1 = MakeRadioBox(this, "RadioGroup1", kinds_, Items);

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, GatterDialogData::kHelpContext, this); });
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  LayOutForm(this, {{Label1, IName}, {Label2, IAnzahl, Qt::AlignLeft}}, {RadioGroup1}, buttons.box);

  ApplyLanguage(language);
  IName->setFocus();
}

void GatterDialog::ApplyLanguage(int lang) {
  language_ = lang;
  // Built from its code point, the umlaut does not depend on how the source file is encoded.
  const QString ae = QStringLiteral(u"\u00E4");
  setWindowTitle(Tr3(lang, "Gatter Info", "Gate Info", "Operatori Booleani"));
  Label1->setText(Tr3(lang, "Name:", "Name", "Nome"));
  Label2->setText(Tr3(lang, "Anzahl der Eing" + ae + "nge (1 - 16)", "Number of inputs (1 - 16)",
                      "Specificare gli imputs (1- 16 )"));
  RadioGroup1->setTitle(Tr3(lang, "Typ", "Type", "Operatore"));
  // The & makes the next letter the button's Alt shortcut: U, O, X in German and A, O, x in
  // English.
  Items[0]->setText(Tr3(lang, " &UND-Gatter", " &AND-Gate", " &AND-gate"));
  Items[1]->setText(Tr3(lang, " &Oder-Gatter", " &OR-Gate", " &OR-gate"));
  Items[2]->setText(Tr3(lang, " E&xklusiv-Oder-Gatter", " E&xOR-Gate", " E&XOR-gate (esclusivo)"));
  ApplyButtonCaptions(OKBtn, CancelBtn, HelpBtn, lang);
}

int GatterDialog::ItemIndex() const { return kinds_->checkedId(); }

void GatterDialog::SetItemIndex(int index) { SetCheckedIndex(kinds_, index); }

bool ShowGatterDialog(GatterDialogData& data, int language, QWidget* parent) {
  GatterDialog form(language, parent);
  form.IName->setText(FromCp1252(data.name));
  form.IAnzahl->setText(FromCp1252(data.count));
  // Checks the stored kind before the modal run; showEvent later reapplies only captions, never
  // the check.
  form.SetItemIndex(data.kind);
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.IName->text());
  // The count goes back as typed; the 1 - 16 range named in the caption is not enforced here.
  data.count = ToCp1252(form.IAnzahl->text());
  // Example: with no kind checked, ItemIndex() is -1 and data.kind keeps its stored value.
  if (form.ItemIndex() >= 0) data.kind = form.ItemIndex();
  return true;
}

}  // namespace vx::wb
