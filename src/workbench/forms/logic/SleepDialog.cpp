/*
 * Builds the sleep element's modal property form, which has two wake-up check boxes, fills it from
 * SleepDialogData and writes the two box states back only when the user accepts. The constructor
 * lays out the boxes and buttons and sets the captions through ApplyLanguage. ShowSleepDialog sets
 * the saved states before SetEightPin, so the eight-pin case overrides whatever was stored.
 */
#include "workbench/forms/logic/SleepDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "blocks/Sleep.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

SleepDialog::SleepDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogSleep");

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  CheckBox1 = new QCheckBox(QStringLiteral(" RB0"), GroupBox1);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox2 = new QCheckBox(QStringLiteral(" RB4...7"), GroupBox1);
  CheckBox2->setObjectName("CheckBox2");
  auto* boxes = new QVBoxLayout(GroupBox1);
  boxes->addWidget(CheckBox1);
  boxes->addWidget(CheckBox2);

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, SleepDialogData::kHelpContext, this); });
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  LayOutForm(this, {}, {GroupBox1}, buttons.box);
  ApplyLanguage(language);
}

void SleepDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "Sleep Info", "Sleep Info", "Modulo Sleep"));
  GroupBox1->setTitle(Tr3(lang, "Wake-Up", "Wake-Up", "Selezione"));
  OKBtn->setText(Tr3(lang, "&OK", "&Ok", "&Ok"));
  CancelBtn->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  HelpBtn->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
}

// With eightPin set, the stored states are replaced: the RB0 box is cleared, the pin-change box is
// checked and relabelled GP0,1,3, and both boxes are disabled, so an OK writes rb0 = false and
// rbChange = true whatever was saved. With eightPin clear, the boxes are only enabled and
// relabelled, and their states are left as they are.
void SleepDialog::SetEightPin(bool eightPin) {
  CheckBox1->setEnabled(!eightPin);
  CheckBox2->setEnabled(!eightPin);
  CheckBox2->setText(eightPin ? QStringLiteral(" GP0,1,3") : QStringLiteral(" RB4...7"));
  if (eightPin) {
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(true);
  }
}

bool ShowSleepDialog(SleepDialogData& data, int language, QWidget* parent) {
  SleepDialog form(language, parent);
  form.CheckBox1->setChecked(data.rb0);
  form.CheckBox2->setChecked(data.rbChange);
  // Must come after the two setChecked calls so that the eight-pin override wins over the stored
  // states.
  form.SetEightPin(data.eightPin);
  // On Cancel, data is left untouched. eightPin is only read and never written back.
  if (form.exec() != QDialog::Accepted) return false;
  data.rb0 = form.CheckBox1->isChecked();
  data.rbChange = form.CheckBox2->isChecked();
  return true;
}

}  // namespace vx::wb
