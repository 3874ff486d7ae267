/*
 * Edits a UART block: its name, the Tx, Rx and optional DIR pins, the half-duplex and checksum
 * options, and the baud rate, given as a preset or as a self-defined SPBRG value with BRGH.
 * UpdateVisibility keeps the form consistent. It swaps the preset group for the SPBRG box, shows
 * the DIR pin only in RS485 mode and writes the resulting baud rate at the member clock into
 * Label6. It runs on each change that affects that output and from ApplyLanguage. ShowUartDialog
 * sets clock first, fills the widgets from UartDialogData, runs the dialog modally and writes the
 * fields back on accept.
 */
#include "workbench/dialogs/UartDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "blocks/Uart.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/dialogs/FormKit.h"

namespace vx::wb {

namespace {

// Pin edits share a 30-character limit, upper-casing while typing, and a buddy label so that the
// label's shortcut focuses the edit.
QLineEdit* PinEdit(QWidget* form, const char* name, QLabel* label) {
  auto* e = new QLineEdit(form);
  e->setObjectName(name);
  e->setMaxLength(30);
  UpperCaseWhileTyping(e);
  label->setBuddy(e);
  return e;
}

QLabel* NewLabel(QWidget* form, const char* name) {
  auto* l = new QLabel(form);
  l->setObjectName(name);
  return l;
}

// Creates one radio button per text in box, with its group id equal to its index and its object
// name built from the box's own name, so the box must be named before the call. The buttons are
// also stored in items for later captioning.
template <std::size_t N>
QButtonGroup* Items(QGroupBox* box, const char* const (&texts)[N],
                    std::array<QRadioButton*, N>& items) {
  auto* group = new QButtonGroup(box);
  auto* layout = new QVBoxLayout(box);
  for (std::size_t i = 0; i < N; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(texts[i]), box);
    b->setObjectName(box->objectName() + QStringLiteral("Item%1").arg(i));
    group->addButton(b, static_cast<int>(i));
    layout->addWidget(b);
    items[i] = b;
  }
  return group;
}

}  // namespace

UartDialog::UartDialog(int language, QWidget* parent) : QDialog(parent), language_(language) {
  setObjectName("TDialogUART");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  Label1 = NewLabel(this, "Label1");
  Edit1 = MakeNameEdit(this, Label1);
  Edit1->setObjectName("Edit1");
  // Replaces whatever limit MakeNameEdit set with 30, matching the pin edits; ShowUartDialog
  // raises it for longer stored names.
  Edit1->setMaxLength(30);
  Label2 = NewLabel(this, "Label2");
  Edit2 = PinEdit(this, "Edit2", Label2);
  Label3 = NewLabel(this, "Label3");
  Edit3 = PinEdit(this, "Edit3", Label3);
  Label4 = NewLabel(this, "Label4");
  Edit4 = PinEdit(this, "Edit4", Label4);

  static const char* const kTypes[] = {" Hardware", " Software"};
  static const char* const kRates[] = {" 1200 Baud", " 2400 Baud", " 9600 Baud", " 19200 Baud"};
  RadioGroup1 = new QGroupBox(this);
  RadioGroup1->setObjectName("RadioGroup1");
  types = Items(RadioGroup1, kTypes, Types);
  // The type group is display only: the user cannot change it, and ShowUartDialog never reads it
  // back.
  RadioGroup1->setEnabled(false);
  RadioGroup2 = new QGroupBox(this);
  RadioGroup2->setObjectName("RadioGroup2");
  rates = Items(RadioGroup2, kRates, Rates);
  connect(rates, &QButtonGroup::idClicked, this, [this](int) { UpdateVisibility(); });

  CheckBox3 = new QCheckBox(this);
  CheckBox3->setObjectName("CheckBox3");
  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  Label5 = new QLabel(QStringLiteral("SPBRG"), GroupBox1);
  Label5->setObjectName("Label5");
  Edit5 = new QLineEdit(GroupBox1);
  Edit5->setObjectName("Edit5");
  Edit5->setMaxLength(3);
  // The validator still lets an empty or partial text through as intermediate input, so
  // UpdateVisibility checks the parsed value again.
  Edit5->setValidator(new QIntValidator(0, 255, Edit5));
  Label5->setBuddy(Edit5);
  CheckBox1 = new QCheckBox(QStringLiteral(" BRGH = 1"), GroupBox1);
  CheckBox1->setObjectName("CheckBox1");
  auto* g1 = new QGridLayout(GroupBox1);
  g1->addWidget(Label5, 0, 0);
  g1->addWidget(Edit5, 0, 1);
  g1->addWidget(CheckBox1, 1, 0, 1, 2);
  CheckBox2 = new QCheckBox(this);
  CheckBox2->setObjectName("CheckBox2");
  CheckBox4 = new QCheckBox(this);
  CheckBox4->setObjectName("CheckBox4");
  Label6 = NewLabel(this, "Label6");
  // CheckBox4 is not connected, because the checksum option changes nothing that UpdateVisibility
  // shows.
  for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3})
    connect(c, &QCheckBox::toggled, this, [this] { UpdateVisibility(); });
  connect(Edit5, &QLineEdit::textChanged, this, [this] { UpdateVisibility(); });

  const FormButtons buttons = MakeFormButtons(this);
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  connect(buttons.box, &QDialogButtonBox::helpRequested, this,
          [this] { ShowHelp(language_, UartDialogData::kHelpContext, this); });

  auto* fields = new QGridLayout;
  fields->addWidget(Label1, 0, 0);
  fields->addWidget(Edit1, 0, 1);
  fields->addWidget(Label2, 1, 0);
  fields->addWidget(Edit2, 1, 1);
  fields->addWidget(Label3, 2, 0);
  fields->addWidget(Edit3, 2, 1);
  fields->addWidget(CheckBox2, 3, 0, 1, 2);
  fields->addWidget(Label4, 4, 0);
  fields->addWidget(Edit4, 4, 1);
  fields->addWidget(CheckBox4, 5, 0, 1, 2);
  auto* speed = new QVBoxLayout;
  speed->addWidget(RadioGroup2);
  speed->addWidget(GroupBox1);
  speed->addWidget(CheckBox3);
  auto* top = new QHBoxLayout;
  top->addLayout(fields);
  top->addWidget(RadioGroup1, 0, Qt::AlignTop);
  top->addLayout(speed);
  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addWidget(Label6);
  root->addWidget(buttons.box);
  root->setSizeConstraint(QLayout::SetFixedSize);
  ApplyLanguage(language);
}

void UartDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "UART-Info", "UART-Info", "Gestione comunicazione seriale UART"));
  OKBtn->setText(QStringLiteral("&OK"));
  CancelBtn->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  HelpBtn->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
  CheckBox2->setText(Tr3(lang, " Halb-Duplex (RS485)", "Half-Duplex (RS485)", "Half-Duplex (RS485)"));
  CheckBox3->setText(Tr3(lang, " Selbstdefiniert", "Userdefinied", "Self-defined"));
  CheckBox4->setText(Tr3(lang, QStringLiteral(u" mit Pr\u00FCfsumme"), "with checksum", "with checksum"));
  GroupBox1->setTitle(Tr3(lang, "Geschwindigkeit", "Speed", QStringLiteral(u"Velocit\u00A0")));
  Label1->setText(Tr3(lang, "Name", "Name", "Definisci modulo"));
  Label2->setText(QStringLiteral("Tx-Pin"));
  Label3->setText(QStringLiteral("Rx-Pin"));
  Label4->setText(QStringLiteral("DIR-Pin"));
  RadioGroup1->setTitle(Tr3(lang, "Typ", "Type", QStringLiteral(u"Modalit\u00A0")));
  Types[0]->setText(lang == 1 ? QStringLiteral(" Hardware") : QStringLiteral("Hardware"));
  Types[1]->setText(lang == 1 ? QStringLiteral(" Software") : QStringLiteral("Software"));
  RadioGroup2->setTitle(Tr3(lang, "Geschwindigkeit", "Speed", "Speed"));
  UpdateVisibility();
}

void UartDialog::UpdateVisibility() {
  const bool own = CheckBox3->isChecked();
  GroupBox1->setVisible(own);
  RadioGroup2->setVisible(!own);
  Label4->setVisible(CheckBox2->isChecked());
  Edit4->setVisible(CheckBox2->isChecked());
  // The rate the chip gets at the project's clock.
  double actual = 0;
  double error = 0;
  bool known = true;
  if (own) {
    bool ok = false;
    const int s = Edit5->text().toInt(&ok);
    // An empty or non-numeric SPBRG field makes toInt fail, so known is false and the note shows
    // only the clock.
    known = ok && s >= 0 && s <= 255;
    if (known) actual = BaudOf(clock, s, CheckBox1->isChecked());
  } else {
    const int baud = PresetBaud(rates->checkedId());
    known = baud > 0;
    if (known) {
      const BaudSetting b = BaudFor(clock, baud);
      actual = b.actual;
      error = b.error;
    }
  }
  // Example: a clock of 4000000 gives "Fosc = 4 MHz". A preset with an error of 0.0016 then adds "
  // (+0.2 %)" after the rounded baud rate, and an error of -0.0016 gives " (-0.2 %)", since the
  // minus comes from the number itself.
  QString note = QStringLiteral("Fosc = %1 MHz").arg(clock / 1e6, 0, 'g', 6);
  if (known) {
    note += QStringLiteral(": %1 Baud").arg(std::lround(actual));
    if (!own) note += QStringLiteral(" (%1%2 %)").arg(error >= 0 ? "+" : "").arg(error * 100, 0, 'f', 1);
  }
  Label6->setText(note);
}

void UartDialog::showEvent(QShowEvent* e) {
  ApplyLanguage(language_);
  QDialog::showEvent(e);
}

bool ShowUartDialog(UartDialogData& data, int language, QWidget* parent) {
  UartDialog form(language, parent);
  // clock must be set before UpdateVisibility runs below, because the constructor's ApplyLanguage
  // computed the note with whatever clock held at that time.
  form.clock = data.clock;
  // A stored value longer than the box allows is shown whole.
  auto fill = [](QLineEdit* e, const std::string& v) {
    e->setMaxLength(std::max(e->maxLength(), static_cast<int>(v.size())));
    e->setText(FromCp1252(v));
  };
  fill(form.Edit1, data.name);
  fill(form.Edit2, data.txPin);
  fill(form.Edit3, data.rxPin);
  fill(form.Edit4, data.dirPin);
  form.Edit5->setText(FromCp1252(data.spbrg));
  SetCheckedIndex(form.types, data.uartType);
  SetCheckedIndex(form.rates, data.rateIndex);
  form.CheckBox1->setChecked(data.brgh);
  form.CheckBox2->setChecked(data.rs485);
  form.CheckBox3->setChecked(data.ownRate);
  form.CheckBox4->setChecked(data.checksum);
  // setChecked emits toggled only when the state changes, and setting the rate group emits no
  // idClicked, so this explicit call makes the note and the visibility match the loaded data in
  // every case.
  form.UpdateVisibility();
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.Edit1->text());
  data.txPin = ToCp1252(form.Edit2->text());
  data.rxPin = ToCp1252(form.Edit3->text());
  data.dirPin = ToCp1252(form.Edit4->text());
  // The SPBRG text is stored as typed, empty included, while the rate index is stored only when a
  // preset is checked.
  data.spbrg = ToCp1252(form.Edit5->text());
  if (form.rates->checkedId() >= 0) data.rateIndex = form.rates->checkedId();
  data.brgh = form.CheckBox1->isChecked();
  data.rs485 = form.CheckBox2->isChecked();
  data.ownRate = form.CheckBox3->isChecked();
  data.checksum = form.CheckBox4->isChecked();
  return true;
}

}  // namespace vx::wb
