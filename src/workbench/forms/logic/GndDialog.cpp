/*
 * Builds and runs the constant level's form, with two radio groups side by side. One chooses GND
 * or VCC and the other the side the element faces. ShowGndDialog checks both from the data and
 * runs the form modally. On OK it writes back each group's checked id, keeping the stored value
 * whenever a group has none checked.
 */
#include "workbench/forms/logic/GndDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "blocks/Gnd.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

GndDialog::GndDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogGND");
  RadioGroup1 = MakeRadioBox(this, "RadioGroup1", levels_, LevelItems);
  RadioGroup2 = MakeRadioBox(this, "RadioGroup2", sides_, AlignItems);

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, GndDialogData::kHelpContext, this); });
  BitBtn1 = buttons.ok;
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = buttons.cancel;
  BitBtn2->setObjectName("BitBtn2");
  BitBtn3 = buttons.help;
  BitBtn3->setObjectName("BitBtn3");
  LayOutForm(this, {}, {RadioGroup1, RadioGroup2}, buttons.box, GroupLayout::SideBySide);

  ApplyLanguage(language);
}

void GndDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "GND und Vcc", "GND and Vcc", "Pull UP & Down"));
  RadioGroup1->setTitle(Tr3(lang, "Typ", "Type", "Seleziona"));
  // Index 0 is GND and 1 is VCC in every language; the Italian captions call them pull-down and
  // pull-up.
  LevelItems[0]->setText(Tr3(lang, "GND", "GND", "Pull  down"));
  LevelItems[1]->setText(Tr3(lang, "VCC", "VCC", "Pull up"));
  RadioGroup2->setTitle(Tr3(lang, "Ausrichtung", "Alignment", "Allinea"));
  // Index 0 is right and 1 is left.
  AlignItems[0]->setText(Tr3(lang, "Rechts", "Right", "Orienta a destra"));
  AlignItems[1]->setText(Tr3(lang, "Links", "Left", "Orienta a sinistra"));
  ApplyButtonCaptions(BitBtn1, BitBtn2, BitBtn3, lang);
}

// checkedId gives -1 when no button in the group is checked, which ShowGndDialog uses to keep
// stored values.
int GndDialog::LevelIndex() const { return levels_->checkedId(); }
int GndDialog::AlignmentIndex() const { return sides_->checkedId(); }

void GndDialog::SetIndexes(int level, int alignment) {
  SetCheckedIndex(levels_, level);
  SetCheckedIndex(sides_, alignment);
}

bool ShowGndDialog(GndDialogData& data, int language, QWidget* parent) {
  GndDialog form(language, parent);
  form.SetIndexes(data.level, data.alignment);
  if (form.exec() != QDialog::Accepted) return false;
  // Example: with level checked and alignment unchecked, data.level takes the new id and
  // data.alignment stays as it was.
  if (form.LevelIndex() >= 0) data.level = form.LevelIndex();
  if (form.AlignmentIndex() >= 0) data.alignment = form.AlignmentIndex();
  return true;
}

}  // namespace vx::wb
