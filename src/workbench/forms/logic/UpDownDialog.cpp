/*
 * Builds the up/down counter's modal property form: a name, an outputs entry and an 8-bit/16-bit
 * choice held in a QButtonGroup. Resolution reads the group's id, and that value is stored as
 * data.resolution. A click on the group and a call to SetResolution both run RadioGroup1Click, so
 * the German outputs caption names the range 0 - 8 or 0 - 16. ShowUpDownDialog fills the form,
 * runs it and writes all three values back only on OK.
 */
#include "workbench/forms/logic/UpDownDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "blocks/UpDownCounter.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/QtSeams.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

namespace {
// Typing limit of the name entry, in characters.
constexpr int kNameBox = 30;
}

UpDownDialog::UpDownDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogVRZaehler");
  Label1 = MakeLabel(this, "Label1");
  Edit1 = MakeLimitedEntry(this, "Edit1", Label1, kNameBox, EntryWidth::Wide);
  UpperCaseWhileTyping(Edit1);
  Label2 = MakeLabel(this, "Label2");
  Edit2 = MakeEntry(this, "Edit2", Label2, 255, EntryWidth::Narrow);
  RadioGroup1 = MakeRadioBox(this, "RadioGroup1", widths_, Items);
  // idClicked reports user clicks. Choices set from code go through SetResolution, which refreshes
  // the caption itself.
  connect(widths_, &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, UpDownDialogData::kHelpContext, this); });
  UseBitBtnNames(buttons);
  BitBtn1 = buttons.ok;
  BitBtn2 = buttons.cancel;
  BitBtn3 = buttons.help;
  LayOutForm(this, {{Label1, Edit1}, {Label2, Edit2, Qt::AlignLeft}}, {RadioGroup1}, buttons.box);

  ApplyLanguage(language);
  Edit1->setFocus();
}

void UpDownDialog::SetName(const QString& name) { Edit1->setText(name); }

// Maps the group to 0 or 1. Id 1 gives 1, and every other id, including -1 when no button is
// checked, gives 0, so an unset choice reads as the 0 - 8 width.
int UpDownDialog::Resolution() const { return widths_->checkedId() == 1 ? 1 : 0; }

void UpDownDialog::SetResolution(int index) {
  SetCheckedIndex(widths_, index);
  // Refreshed explicitly so the German caption matches the width just set from the data.
  RadioGroup1Click();
}

void UpDownDialog::RadioGroup1Click() {
  // Only the German caption depends on the width. English and Italian keep the 0 - 16 text that
  // ApplyLanguage sets.
  if (language_ != 1) return;
  Label2->setText(Resolution() == 1 ? QStringLiteral(u"Ausg\u00E4nge (0 - 16)")
                                    : QStringLiteral(u"Ausg\u00E4nge (0 - 8)"));
}

void UpDownDialog::ApplyLanguage(int lang) {
  language_ = lang;
  const QString ae = QStringLiteral(u"\u00E4");
  setWindowTitle(Tr3(lang, "Z" + ae + "hler Info", "Counter Info", "Gestione contatori UP/DW"));
  Label1->setText(Tr3(lang, "Name:", "Name", "Nome"));
  // Always writes the 0 - 16 form. RadioGroup1Click, run through AfterCaptions, narrows the German
  // text to 0 - 8 when the other width is checked.
  Label2->setText(Tr3(lang, "Ausg" + ae + "nge (0 - 16)", "Outputs (0 - 16)", "Uscite (0-16)"));
  RadioGroup1->setTitle(Tr3(lang, "Typ", "Type", "Risoluzione"));
  Items[0]->setText(Tr3(lang, "8-Bit Z" + ae + "hler", "8-Bit counter", "8-Bit Counter"));
  Items[1]->setText(Tr3(lang, "16-Bit Z" + ae + "hler", "16-Bit counter", "16-Bit Counter"));
  ApplyButtonCaptions(BitBtn1, BitBtn2, BitBtn3, lang);
}

// Re-derives the German outputs caption from the current width, because ApplyLanguage always
// writes the 16 version.
void UpDownDialog::AfterCaptions() { RadioGroup1Click(); }

bool ShowUpDownDialog(UpDownDialogData& data, int language, QWidget* parent) {
  UpDownDialog form(language, parent);
  form.SetName(FromCp1252(data.name));
  form.Edit2->setText(FromCp1252(data.outputs));
  form.SetResolution(data.resolution);
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.Edit1->text());
  data.outputs = ToCp1252(form.Edit2->text());
  // Always stored as 0 or 1, through Resolution.
  data.resolution = form.Resolution();
  return true;
}

}  // namespace vx::wb
