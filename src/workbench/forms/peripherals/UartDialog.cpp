/*
 * Builds the UART property form: name, Tx/Rx/direction pins, a disabled hardware/software type,
 * and the baud rate as either a preset or a custom SPBRG/BRGH pair. Every check box that matters,
 * the SPBRG entry and the preset group re-run UpdateVisibility. UpdateVisibility swaps the preset
 * and SPBRG groups, shows the direction pin only for RS485, and writes a note with the rate the
 * chip gets at the clock member. ShowUartDialog sets clock and fills the form, then refreshes the
 * note. On OK it copies every entry back except the type, which is only displayed.
 */
#include "workbench/forms/peripherals/UartDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "blocks/Uart.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

namespace {

// A pin box: upper-case, at most 30 characters typed.
QLineEdit* PinEdit(QWidget* form, const char* name, QLabel* label) {
  // MakeLimitedEntry supplies the 30-character limit and the natural width; upper case is added on
  // top.
  QLineEdit* e = MakeLimitedEntry(form, name, label, 30, EntryWidth::Natural);
  UpperCaseWhileTyping(e);
  return e;
}

}  // namespace

UartDialog::UartDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogUART");
  Label1 = MakeLabel(this, "Label1");
  Edit1 = MakeNameEdit(this, Label1);
  Edit1->setObjectName("Edit1");
  LimitTyping(Edit1, 30);
  Label2 = MakeLabel(this, "Label2");
  Edit2 = PinEdit(this, "Edit2", Label2);
  Label3 = MakeLabel(this, "Label3");
  Edit3 = PinEdit(this, "Edit3", Label3);
  Label4 = MakeLabel(this, "Label4");
  Edit4 = PinEdit(this, "Edit4", Label4);

  RadioGroup1 = MakeRadioBox(this, "RadioGroup1", types, Types, {" Hardware", " Software"});
  // Disabled, so the type from data is only shown; ShowUartDialog never copies it back.
  RadioGroup1->setEnabled(false);
  RadioGroup2 = MakeRadioBox(this, "RadioGroup2", rates, Rates,
                             {" 1200 Baud", " 2400 Baud", " 9600 Baud", " 19200 Baud"});
  // A different preset changes the computed rate, so the note is redone.
  connect(rates, &QButtonGroup::idClicked, this, [this](int) { UpdateVisibility(); });

  CheckBox3 = new QCheckBox(this);
  CheckBox3->setObjectName("CheckBox3");
  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  Label5 = MakeLabel(GroupBox1, "Label5");
  Label5->setText(QStringLiteral("SPBRG"));
  // QIntValidator(0, 255) admits only whole numbers in 0..255 while typing, yet an empty entry can
  // still be present. UpdateVisibility therefore checks the value again.
  Edit5 = MakeLimitedEntry(GroupBox1, "Edit5", Label5, 3, EntryWidth::Natural,
                           new QIntValidator(0, 255));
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
  Label6 = MakeLabel(this, "Label6");
  // BRGH changes the rate, RS485 shows or hides the direction pin, and own-rate swaps the rate
  // controls. The checksum box affects nothing here, so it is not connected.
  for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3})
    connect(c, &QCheckBox::toggled, this, [this] { UpdateVisibility(); });
  connect(Edit5, &QLineEdit::textChanged, this, [this] { UpdateVisibility(); });

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, UartDialogData::kHelpContext, this); });
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;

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
  auto* body = new QVBoxLayout;
  body->addLayout(top);
  body->addWidget(Label6);
  LayOutForm(this, body, buttons.box);
  ApplyLanguage(language);
}

void UartDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "UART-Info", "UART-Info", "Gestione comunicazione seriale UART"));
  ApplyButtonCaptions(OKBtn, CancelBtn, HelpBtn, lang);
  CheckBox2->setText(
      Tr3(lang, " Halb-Duplex (RS485)", "Half-Duplex (RS485)", "Half-Duplex (RS485)"));
  CheckBox3->setText(Tr3(lang, " Selbstdefiniert", "User-defined", "Self-defined"));
  CheckBox4->setText(
      Tr3(lang, QStringLiteral(u" mit Pr\u00FCfsumme"), "with checksum", "with checksum"));
  GroupBox1->setTitle(Tr3(lang, "Geschwindigkeit", "Speed", QStringLiteral(u"Velocit\u00E0")));
  Label1->setText(Tr3(lang, "Name", "Name", "Definisci modulo"));
  Label2->setText(QStringLiteral("Tx-Pin"));
  Label3->setText(QStringLiteral("Rx-Pin"));
  Label4->setText(QStringLiteral("DIR-Pin"));
  RadioGroup1->setTitle(Tr3(lang, "Typ", "Type", QStringLiteral(u"Modalit\u00E0")));
  Types[0]->setText(lang == 1 ? QStringLiteral(" Hardware") : QStringLiteral("Hardware"));
  Types[1]->setText(lang == 1 ? QStringLiteral(" Software") : QStringLiteral("Software"));
  RadioGroup2->setTitle(Tr3(lang, "Geschwindigkeit", "Speed", "Speed"));
  // Also runs at construction, when clock still holds its 4 MHz default.
  UpdateVisibility();
}

void UartDialog::UpdateVisibility() {
  const bool own = CheckBox3->isChecked();
  // Own rate and presets are exclusive: exactly one of GroupBox1 and RadioGroup2 is visible.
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
    // For example, an empty Edit5 gives ok false, so the note shows only the clock, while "25" is
    // in range and its rate is computed.
    const int s = Edit5->text().toInt(&ok);
    known = ok && s >= 0 && s <= 255;
    // The custom-SPBRG branch leaves error at 0, and the error part of the note is added only for
    // presets.
    if (known) actual = BaudOf(clock, s, CheckBox1->isChecked());
  } else {
    const int baud = PresetBaud(rates->checkedId());
    // A rate counts as known only if PresetBaud returns a positive value for the checked id.
    known = baud > 0;
    if (known) {
      const BaudSetting b = BaudFor(clock, baud);
      actual = b.actual;
      error = b.error;
    }
  }
  // Prints the clock in MHz with up to six significant digits, so 4000000 gives "Fosc = 4 MHz".
  QString note = QStringLiteral("Fosc = %1 MHz").arg(clock / 1e6, 0, 'g', 6);
  if (known) {
    note += QStringLiteral(": %1 Baud").arg(std::lround(actual));
    if (!own)
      note += QStringLiteral(" (%1%2 %)").arg(error >= 0 ? "+" : "").arg(error * 100, 0, 'f', 1);
  }
  Label6->setText(note);
}

bool ShowUartDialog(UartDialogData& data, int language, QWidget* parent) {
  UartDialog form(language, parent);
  // Must be set before the UpdateVisibility call below, or the note would use the default clock.
  form.clock = data.clock;
  form.Edit1->setText(FromCp1252(data.name));
  form.Edit2->setText(FromCp1252(data.txPin));
  form.Edit3->setText(FromCp1252(data.rxPin));
  form.Edit4->setText(FromCp1252(data.dirPin));
  form.Edit5->setText(FromCp1252(data.spbrg));
  SetCheckedIndex(form.types, data.uartType);
  SetCheckedIndex(form.rates, data.rateIndex);
  form.CheckBox1->setChecked(data.brgh);
  form.CheckBox2->setChecked(data.rs485);
  form.CheckBox3->setChecked(data.ownRate);
  form.CheckBox4->setChecked(data.checksum);
  // Called explicitly because setChecked emits toggled only when the state changes. The text set
  // in Edit5 and the preset also need a fresh note.
  form.UpdateVisibility();
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.Edit1->text());
  data.txPin = ToCp1252(form.Edit2->text());
  data.rxPin = ToCp1252(form.Edit3->text());
  data.dirPin = ToCp1252(form.Edit4->text());
  // SPBRG is copied as the typed text, not as a number.
  data.spbrg = ToCp1252(form.Edit5->text());
  // A -1 from an unchecked group keeps the stored preset.
  if (form.rates->checkedId() >= 0) data.rateIndex = form.rates->checkedId();
  data.brgh = form.CheckBox1->isChecked();
  data.rs485 = form.CheckBox2->isChecked();
  data.ownRate = form.CheckBox3->isChecked();
  data.checksum = form.CheckBox4->isChecked();
  return true;
}

}  // namespace vx::wb
