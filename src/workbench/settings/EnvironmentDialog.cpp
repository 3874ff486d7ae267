/*
 * Edits the workspace's environment switches, the simulation refresh rate and the interface
 * language, in four groups laid out two by two above the button box. The constructor loads display
 * settings, SimRate and Language from the workspace. accept() checks the rate with ParseSimRate
 * before writing anything back. Clicking a language radio button re-translates the dialog at once.
 * Language ids are 0-based in the button group and 1-based in ws_.Language.
 */
#include "workbench/settings/EnvironmentDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/Messages.h"
#include "model/Workspace.h"
#include "workbench/Help.h"
#include "workbench/settings/SettingsRules.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

namespace {

// Creates the box with the group as parent and adds it to the group's layout; its text is set
// later by ApplyLanguage.
QCheckBox* Box(QWidget* parent, const char* name, QLayout* layout) {
  auto* b = new QCheckBox(parent);
  b->setObjectName(name);
  layout->addWidget(b);
  return b;
}

}  // namespace

EnvironmentDialog::EnvironmentDialog(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
  setObjectName("TDialogDiverse");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  auto* g1 = new QVBoxLayout(GroupBox1);
  CheckBox1 = Box(GroupBox1, "CheckBox1", g1);
  CheckBox4 = Box(GroupBox1, "CheckBox4", g1);
  // Checkbox numbers do not follow layout order; the header names the setting each one edits.
  CheckBox6 = Box(GroupBox1, "CheckBox6", g1);
  CheckBox7 = Box(GroupBox1, "CheckBox7", g1);

  GroupBox2 = new QGroupBox(this);
  GroupBox2->setObjectName("GroupBox2");
  auto* g2 = new QVBoxLayout(GroupBox2);
  CheckBox2 = Box(GroupBox2, "CheckBox2", g2);
  CheckBox3 = Box(GroupBox2, "CheckBox3", g2);
  CheckBox5 = Box(GroupBox2, "CheckBox5", g2);

  GroupBox3 = new QGroupBox(this);
  GroupBox3->setObjectName("GroupBox3");
  Label1 = new QLabel(GroupBox3);
  Label1->setObjectName("Label1");
  Edit1 = new QLineEdit(GroupBox3);
  Edit1->setObjectName("Edit1");
  // Five characters fit the largest rate the label names, 65000; whether the text is a usable rate
  // is decided at OK by ParseSimRate.
  Edit1->setMaxLength(5);
  Edit1->setMaximumWidth(70);
  Label1->setBuddy(Edit1);
  Label2 = new QLabel(QStringLiteral("ms"), GroupBox3);
  Label2->setObjectName("Label2");
  auto* g3 = new QHBoxLayout(GroupBox3);
  g3->addWidget(Label1);
  g3->addWidget(Edit1);
  g3->addWidget(Label2);
  g3->addStretch();

  RadioGroup1 = new QGroupBox(this);
  RadioGroup1->setObjectName("RadioGroup1");
  language = new QButtonGroup(this);
  auto* g4 = new QVBoxLayout(RadioGroup1);
  // Button id i stands for language i + 1, in the order German, English, Italian. For example, the
  // English button has id 1 and is stored as Language 2.
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(RadioGroup1);
    r->setObjectName(QStringLiteral("Language%1").arg(i + 1));
    languageItems[static_cast<std::size_t>(i)] = r;
    language->addButton(r, i);
    g4->addWidget(r);
  }
  // The dialog speaks the chosen language at once; it is stored at OK.
  connect(language, &QButtonGroup::idClicked, this, [this](int id) { ApplyLanguage(id + 1); });

  const FormButtons buttons = MakeFormButtons(this);
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  // Help opens in the language currently checked in the dialog, not the stored one.
  connect(buttons.box, &QDialogButtonBox::helpRequested, this,
          [this] { ShowHelp(language->checkedId() + 1, kHelpContext, this); });

  auto* grid = new QGridLayout;
  grid->addWidget(GroupBox1, 0, 0);
  grid->addWidget(GroupBox2, 0, 1);
  grid->addWidget(GroupBox3, 1, 0);
  grid->addWidget(RadioGroup1, 1, 1);
  auto* root = new QVBoxLayout(this);
  root->addLayout(grid);
  root->addWidget(buttons.box);
  // The dialog takes its layout's size and cannot be resized.
  root->setSizeConstraint(QLayout::SetFixedSize);

  const DisplaySettings& d = ws_.display;
  CheckBox1->setChecked(d.AutoSignalNames);
  CheckBox4->setChecked(d.RightClickCenters);
  CheckBox6->setChecked(d.SelectWithoutShift);
  CheckBox7->setChecked(d.RightAngleWires);
  CheckBox2->setChecked(d.Draw3D);
  CheckBox3->setChecked(d.AutoArrangeWindows);
  CheckBox5->setChecked(d.WireArrows);
  Edit1->setText(QString::number(ws_.sim.SimRate));
  // Stored language 1..3 selects radio index 0..2.
  SetCheckedIndex(language, ws_.Language - 1);
  ApplyLanguage(ws_.Language);
}

// Sets every visible text for lang; the "ms" unit is the same in all three languages.
void EnvironmentDialog::ApplyLanguage(int lang) {
  setWindowTitle(Tr3(lang, "Umgebung", "Environment", "Personalizza...."));
  GroupBox1->setTitle(Tr3(lang, "Bedienung", "Service", "Service"));
  CheckBox1->setText(Tr3(lang, "Signale-Namen automatisch erzeugen",
                         "Create wire-names automatically",
                         "Inserisci il wire-name automaticamente"));
  CheckBox4->setText(Tr3(lang, "Rechte-Maus-Taste zentriert", "Right mouse-button center",
                         "Cursore mouse centrato"));
  CheckBox6->setText(Tr3(lang, QStringLiteral(u"Ausw\u00E4hlen ohne Shift (Umschalt)"),
                         "Select without shift", "Seleziona senza shift"));
  CheckBox7->setText(Tr3(lang, "Verbindungen im rechten Winkel", "Connections rectangularly",
                         "Connessioni rettangolari"));
  GroupBox2->setTitle(Tr3(lang, "Aussehen", "View", "View"));
  CheckBox2->setText(Tr3(lang, "3D Darstellung", "Show 3D", "Visualizza in 3D"));
  CheckBox3->setText(Tr3(lang, "Fenster automatisch anordnen", "Arrange windows automatically",
                         "Disponi automaticamente le windows"));
  CheckBox5->setText(Tr3(lang, QStringLiteral(u"Pfeile bei schr\u00E4gen Verbindungen"),
                         "Arrows at slanted connections", "Indica l' interruzione di connessione"));
  GroupBox3->setTitle(Tr3(lang, "Simulation", "Simulation", "Simulazione"));
  Label1->setText(Tr3(lang, "Aktualisierung (1-65000)", "Refresh (1-65000)", "Refresh ( 1-65000)"));
  Label2->setText(QStringLiteral("ms"));
  RadioGroup1->setTitle(Tr3(lang, "Sprache", "Language", "Lingua"));
  languageItems[0]->setText(Tr3(lang, "Deutsch", "&German", "&Tedesco"));
  languageItems[1]->setText(Tr3(lang, "Englisch", "&English", "&Inglese"));
  languageItems[2]->setText(Tr3(lang, "Italienisch", "&Italian", "&I&taliano"));
  OKBtn->setText(Tr3(lang, "&OK", "&Ok", "&Ok"));
  CancelBtn->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  HelpBtn->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
}

// Prefers the checked radio button over the stored language. A language clicked but not confirmed
// therefore stays in effect when the dialog is shown again.
void EnvironmentDialog::showEvent(QShowEvent* e) {
  const int chosen = language->checkedId();
  ApplyLanguage(chosen >= 0 ? chosen + 1 : ws_.Language);
  QDialog::showEvent(e);
}

// The rate is the only field that can fail, so it is parsed before any setting is touched.
void EnvironmentDialog::accept() {
  const std::optional<std::uint16_t> rate = ParseSimRate(Edit1->text());
  if (!rate) {
    // Nothing is stored until the rate reads as a number.
    ShowError(ws_, msg::NumbersOnly, kMsgError);
    // Focusing and selecting the edit lets the user type over the rejected text at once.
    Edit1->setFocus();
    Edit1->selectAll();
    return;
  }
  DisplaySettings& d = ws_.display;
  d.AutoSignalNames = CheckBox1->isChecked();
  d.RightClickCenters = CheckBox4->isChecked();
  d.SelectWithoutShift = CheckBox6->isChecked();
  d.RightAngleWires = CheckBox7->isChecked();
  d.Draw3D = CheckBox2->isChecked();
  d.AutoArrangeWindows = CheckBox3->isChecked();
  d.WireArrows = CheckBox5->isChecked();
  ws_.sim.SimRate = *rate;
  // The language is stored only when a radio button is checked; for example, id 2 is stored as 3.
  if (language->checkedId() >= 0)
    ws_.Language = static_cast<std::uint8_t>(language->checkedId() + 1);
  QDialog::accept();
}

// Runs the dialog modally; true only when the user pressed OK.
bool ShowEnvironmentDialog(Workspace& ws, QWidget* parent) {
  EnvironmentDialog dlg(ws, parent);
  return dlg.exec() == QDialog::Accepted;
}

}  // namespace vx::wb
