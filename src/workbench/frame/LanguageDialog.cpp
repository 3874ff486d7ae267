/*
 * Offers three radio items for German, English and Italian, whose ids 0 to 2 stand for the
 * languages 1 to 3. A click stores id + 1 in the workspace at once and retranslates the dialog, so
 * the dialog speaks the language being picked. done is reached by OK, the close box or Escape, and
 * it writes the workspace's language to the settings file before the dialog closes.
 */
#include "workbench/frame/LanguageDialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/Workspace.h"
#include "workbench/settings/Settings.h"
#include "workbench/Texts.h"

namespace vx::wb {

LanguageDialog::LanguageDialog(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
  setObjectName("TDialogLang");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // A language of 0 becomes 2 (English) before anything below reads it, so the checked item and
  // the captions agree.
  if (ws_.Language == 0) ws_.Language = 2;

  RadioGroup1 = new QGroupBox(this);
  RadioGroup1->setObjectName("RadioGroup1");
  auto* group = new QButtonGroup(this);
  auto* items = new QVBoxLayout(RadioGroup1);
  for (int i = 0; i < 3; ++i) {
    Items[i] = new QRadioButton(RadioGroup1);
    Items[i]->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
    group->addButton(Items[i], i);
    items->addWidget(Items[i]);
  }
  // The language in force is chosen until the user picks another: English
  // at the first start.
  Items[KnownLanguage(ws_.Language) ? ws_.Language - 1 : 1]->setChecked(true);
  connect(group, &QButtonGroup::idClicked, this, [this](int id) { RadioGroup1Click(id); });

  Button1 = new QPushButton(this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  buttonRow->addWidget(Button1);
  auto* root = new QVBoxLayout(this);
  root->addWidget(RadioGroup1);
  root->addLayout(buttonRow);
  root->setSizeConstraint(QLayout::SetFixedSize);
  RadioGroup1->setMinimumWidth(220);

  ApplyLanguage(ws_.Language);
}

void LanguageDialog::ApplyLanguage(int lang) {
  // An unknown language leaves every caption as it was.
  if (!KnownLanguage(lang)) return;
  setWindowTitle(
      Tr3(lang, QStringLiteral(u"Sprache ausw\u00E4hlen"), "Choose language", "Lingua ( scelta )"));
  RadioGroup1->setTitle(Tr3(lang, "Sprache", "Language", "Lingua"));
  Items[0]->setText(Tr3(lang, "&Deutsch", "&German", "&Tedesco"));
  Items[1]->setText(Tr3(lang, "&Englisch", "&English", "&Inglese"));
  Items[2]->setText(Tr3(lang, "&Italienisch", "&Italian", "I&taliano"));
  // The button reads the same in all three languages.
  Button1->setText("&Ok");
}

void LanguageDialog::RadioGroup1Click(int index) {
  // Ids 0 to 2 map to languages 1 to 3, which fit the byte-sized field.
  ws_.Language = static_cast<std::uint8_t>(index + 1);
  ApplyLanguage(ws_.Language);
}

void LanguageDialog::done(int result) {
  // Button, close box or Escape: the choice is kept in any case.
  WriteLanguageToFile(ws_.Language);
  QDialog::done(result);
}

}  // namespace vx::wb
