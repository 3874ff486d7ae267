/*
 * Edits the project's processor settings: device type, oscillator, configuration fuses, MCLR mode,
 * ICD, bank-select optimisation, clock frequency and OSCCAL value. FormShow loads ws_.doc.Settings
 * into the widgets with filling_ set, so programmatic changes do not trigger the coupling
 * handlers. ComboBox1Change enables only what AvailabilityFor reports for the chosen device, and
 * fitOscillator moves a disabled oscillator choice to an enabled one. accept() checks OSCCAL, the
 * device index and the oscillator before storing anything, then writes all fields and marks the
 * project unsaved. ProcessorPanelText summarises the stored settings as one line.
 */
#include "workbench/settings/ProcessorDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "codegen/Header.h"
#include "devices/Device.h"
#include "model/Messages.h"
#include "model/Workspace.h"
#include "workbench/Help.h"
#include "workbench/settings/SettingsRules.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

namespace {

// Creates the box with its Latin-1 text but does not add it to a layout; the caller places it.
QCheckBox* Box(QWidget* parent, const char* name, const char* text) {
  auto* b = new QCheckBox(QString::fromLatin1(text), parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

ProcessorDialog::ProcessorDialog(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
  setObjectName("TDialogPIC");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label5 = new QLabel(this);
  Label5->setObjectName("Label5");
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setMaxVisibleItems(16);
  // The item index is the device type number, so currentIndex() goes straight to ProcessorType and
  // AvailabilityFor.
  for (int t = 0; t < kDeviceTypeCount; ++t)
    ComboBox1->addItem(QString::fromLatin1(DeviceName(t).c_str()));
  Label5->setBuddy(ComboBox1);

  RadioGroup2 = new QGroupBox(this);
  RadioGroup2->setObjectName("RadioGroup2");
  oscillator = new QButtonGroup(this);
  auto* oscLayout = new QVBoxLayout(RadioGroup2);
  // Button ids 0..4 follow this order and are stored as OscillatorType. Id 2, XT, is the one
  // fitOscillator tries first.
  const char* oscItems[] = {" RC (ext.)", " LP", " XT", " HS", " RC (int.)"};
  for (int i = 0; i < 5; ++i) {
    auto* r = new QRadioButton(QString::fromLatin1(oscItems[i]), RadioGroup2);
    r->setObjectName(QStringLiteral("Osc%1").arg(i));
    oscillator->addButton(r, i);
    oscLayout->addWidget(r);
  }

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  CBWDT = Box(GroupBox1, "CBWDT", "Watch-Dog-Timer");
  CBPOT = Box(GroupBox1, "CBPOT", "Power-On-Timer");
  CBPBPU = Box(GroupBox1, "CBPBPU", "PORTB-Pull-Up");
  CBBOD = Box(GroupBox1, "CBBOD", "Brown-Out-Detect");
  CBCP = Box(GroupBox1, "CBCP", "Code-Protected");
  // Code protection cannot be undone on a one-time part: it stands out.
  CBCP->setStyleSheet(QStringLiteral("QCheckBox { background-color: #ff0000; color: white; }"));
  Label4 = new QLabel(GroupBox1);
  Label4->setObjectName("Label4");
  Label2 = new QLabel(GroupBox1);
  Label2->setObjectName("Label2");
  Label3 = new QLabel(GroupBox1);
  Label3->setObjectName("Label3");
  Label3->setWordWrap(true);
  auto* fuseLayout = new QVBoxLayout(GroupBox1);
  // The fuse boxes stack in this fixed order, with the code-protection warning added under them.
  for (QWidget* w : std::initializer_list<QWidget*>{CBWDT, CBPOT, CBPBPU, CBBOD, CBCP})
    fuseLayout->addWidget(w);
  // The warning about code protection as one paragraph under its box.
  auto* warning = new QVBoxLayout;
  warning->setSpacing(0);
  for (QLabel* l : {Label4, Label2, Label3}) warning->addWidget(l);
  fuseLayout->addSpacing(8);
  fuseLayout->addLayout(warning);
  fuseLayout->addStretch();

  RadioGroup1 = new QGroupBox(this);
  RadioGroup1->setObjectName("RadioGroup1");
  mclr = new QButtonGroup(this);
  auto* mclrLayout = new QVBoxLayout(RadioGroup1);
  // Radio id 0 or 1 is stored directly as MclrMode.
  for (int i = 0; i < 2; ++i) {
    mclrItems[static_cast<std::size_t>(i)] = new QRadioButton(RadioGroup1);
    mclrItems[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("Mclr%1").arg(i));
    mclr->addButton(mclrItems[static_cast<std::size_t>(i)], i);
    mclrLayout->addWidget(mclrItems[static_cast<std::size_t>(i)]);
  }

  GroupBox3 = new QGroupBox(this);
  GroupBox3->setObjectName("GroupBox3");
  // The empty text is replaced by ApplyLanguage.
  optimize1 = Box(GroupBox3, "optimize1", "");
  CheckBox1 = Box(GroupBox3, "CheckBox1", " MPLAB-ICD");
  Label1 = new QLabel(GroupBox3);
  Label1->setObjectName("Label1");
  ITakt = new QLineEdit(GroupBox3);
  ITakt->setObjectName("ITakt");
  // The stored clock may have one digit more (kMaxClockHz): shown whole.
  LimitTyping(ITakt, 9);
  Label1->setBuddy(ITakt);
  Label6 = new QLabel(GroupBox3);
  Label6->setObjectName("Label6");
  Edit1 = new QLineEdit(GroupBox3);
  Edit1->setObjectName("Edit1");
  // Two characters hold one byte in hex, such as 3F; ParseOscCal decides at OK whether the text is
  // valid.
  Edit1->setMaxLength(2);
  Edit1->setMaximumWidth(48);
  UpperCaseWhileTyping(Edit1);
  Label6->setBuddy(Edit1);
  auto* miscLayout = new QGridLayout(GroupBox3);
  miscLayout->addWidget(optimize1, 0, 0, 1, 2);
  miscLayout->addWidget(CheckBox1, 1, 0, 1, 2);
  miscLayout->addWidget(Label1, 2, 0, 1, 2);
  miscLayout->addWidget(ITakt, 3, 0, 1, 2);
  miscLayout->addWidget(Label6, 4, 0);
  miscLayout->addWidget(Edit1, 4, 1);

  const FormButtons buttons = MakeFormButtons(this);
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  connect(buttons.box, &QDialogButtonBox::helpRequested, this,
          [this] { ShowHelp(ws_.Language, kHelpContext, this); });

  auto* top = new QHBoxLayout;
  top->addWidget(Label5);
  top->addWidget(ComboBox1, 1);
  auto* grid = new QGridLayout;
  grid->addWidget(GroupBox1, 0, 0, 2, 1);
  grid->addWidget(RadioGroup2, 0, 1);
  grid->addWidget(GroupBox3, 1, 1);
  grid->addWidget(RadioGroup1, 2, 0, 1, 2);
  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addLayout(grid);
  root->addWidget(buttons.box);
  root->setSizeConstraint(QLayout::SetFixedSize);

  // FormShow calls ComboBox1Change itself. With a stored type 0 the combo already shows index 0,
  // so setCurrentIndex emits no change signal.
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
  // Choosing an oscillator re-runs the device check, which calls fitOscillator again.
  connect(oscillator, &QButtonGroup::idClicked, this, [this] { ComboBox1Change(); });
  connect(CBBOD, &QCheckBox::toggled, this, [this] { coupleBrownOut(CBBOD); });
  connect(CBPOT, &QCheckBox::toggled, this, [this] { coupleBrownOut(CBPOT); });
  // Runs on every keystroke, so enteredClock_ always holds the last clock that parsed.
  connect(ITakt, &QLineEdit::textChanged, this, [this] { ITaktChange(); });

  // Must come last, after every widget and connection exists.
  FormShow();
}

void ProcessorDialog::ApplyLanguage(int lang) {
  setWindowTitle(Tr3(lang, "Prozessor-Einstellungen", "Processor-settings", "Processor-settings"));
  Label5->setText(QStringLiteral("Microcontroller"));
  GroupBox1->setTitle(Tr3(lang, "Konfiguration", "Configuration", "Configura"));
  RadioGroup2->setTitle(Tr3(lang, "Oscillator", "Oscillator", "Oscillatore"));
  GroupBox3->setTitle(Tr3(lang, "Diverses", "Miscellaneous", "Definisci"));
  optimize1->setText(Tr3(lang, " Optimieren", "Optimizes", "Ottimizza"));
  Label1->setText(Tr3(lang, "Taktfrequenz in Hz (min.100)", "Clock-frequency in Hz (min.100)",
                      "Clock- frequenza in Hz ( min 100Hz )"));
  Label6->setText(Tr3(lang, "Calibration value (hex)", "Calibration value (hex)",
                      "calibrare l'oscillatore (hex)"));
  RadioGroup1->setTitle(Tr3(lang, "MCLRE", " MCLRE", " MCLRE ( master clear )"));
  mclrItems[0]->setText(QStringLiteral(" MCLR = MCLR"));
  mclrItems[1]->setText(Tr3(lang, " MCLR = I/O Pin, MCLR int. tied to VDD",
                            " MCLR = I/O Pin, MCLR int. tied to VDD",
                            " MCLR = I/O Pin, MCLR conn. int. a  VDD"));
  Label4->setText(Tr3(lang, "Achtung bei JW-Typen:", "Attention with JW-Types",
                      "Attenzione ai dispositivi JW:"));
  Label2->setText(Tr3(lang, "Kopierschutz nur aktivieren,", "Copy protection only,",
                      "Inserisci il \" copy protection \""));
  Label3->setText(Tr3(lang,
                      QStringLiteral(u"wenn der Prozessor nicht mehr gel\u00F6scht werden soll !"),
                      "if the processor no longer should be erased !",
                      "solo se il processore non deve essere riprogrammato !"));
  OKBtn->setText(QStringLiteral("&OK"));
  CancelBtn->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  HelpBtn->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
}

void ProcessorDialog::showEvent(QShowEvent* e) {
  ApplyLanguage(ws_.Language);
  QDialog::showEvent(e);
}

void ProcessorDialog::FormShow() {
  const ProjectSettings& s = ws_.doc.Settings;
  filling_ = true;
  ApplyLanguage(ws_.Language);
  // A stored type beyond the device table selects no item (index -1).
  const int type = s.ProcessorType < kDeviceTypeCount ? s.ProcessorType : -1;
  ComboBox1->setCurrentIndex(type);
  ComboBox1Change();
  SetCheckedIndex(mclr, s.MclrMode);
  SetCheckedIndex(oscillator, s.OscillatorType);
  // Runs after the stored oscillator is checked, so a kind the device lacks is replaced in the
  // dialog at once.
  fitOscillator();
  CBWDT->setChecked(s.WatchdogOn);
  CBPOT->setChecked(s.PowerUpTimerOn);
  CBPBPU->setChecked(s.PullUpsOn);
  CBCP->setChecked(s.CodeProtectOn);
  // A brown-out switch stored for a device without one is shown off.
  CBBOD->setChecked(s.BrownOutOn && CBBOD->isEnabled());
  optimize1->setChecked(ws_.OptimizeBankSelect);
  // ICD stored for a device without it is shown off, like brown-out above.
  CheckBox1->setChecked(s.IcdMode && CheckBox1->isEnabled());
  Edit1->setText(OscCalText(s.OscCalValue));
  filling_ = false;
  // Set after filling_ is cleared, and ITaktChange is called directly. enteredClock_ is then set
  // even if setText emitted no change.
  ITakt->setText(ClockText(s.ClockFrequency));
  ITaktChange();
}

void ProcessorDialog::ComboBox1Change() {
  // A look-up in the device table only: the project's device parameters stay
  // those of its own type whatever the user browses.
  const PicAvailability a = AvailabilityFor(ComboBox1->currentIndex());
  // ICD is unchecked before being disabled, so a hidden checked state is never stored at OK.
  if (!a.icd) CheckBox1->setChecked(false);
  CheckBox1->setEnabled(a.icd);
  CBBOD->setEnabled(a.brownOut);
  {
    // The brown-out box follows the power-on timer. filling_ keeps coupleBrownOut from writing
    // back to CBPOT. The previous value is restored because FormShow calls this with filling_
    // already set.
    const bool was = filling_;
    filling_ = true;
    CBBOD->setChecked(a.brownOut && CBPOT->isChecked());
    filling_ = was;
  }
  Edit1->setEnabled(a.oscCal);
  Label6->setEnabled(a.oscCal);
  RadioGroup1->setEnabled(a.mclr);
  // The enabled state of each oscillator button comes from the device table.
  for (int i = 0; i < kOscillatorKinds; ++i)
    oscillator->button(i)->setEnabled(a.oscillators[static_cast<std::size_t>(i)]);
  fitOscillator();
}

// With nothing checked, nothing changes. For example, if only buttons 0 and 4 are enabled: next
// starts as button 2, which is disabled, so the loop sets next to button 0 and stops. If no button
// is enabled, the choice stays as it was.
void ProcessorDialog::fitOscillator() {
  const QAbstractButton* chosen = oscillator->checkedButton();
  if (!chosen || chosen->isEnabled()) return;
  // The device lacks the chosen kind: XT, which nearly every device has,
  // else the first it offers.
  QAbstractButton* next = oscillator->button(2);
  for (int i = 0; i < kOscillatorKinds && !next->isEnabled(); ++i) next = oscillator->button(i);
  if (next->isEnabled()) next->setChecked(true);
}

// While the device has brown-out, the brown-out and power-on-timer boxes are kept equal. filling_
// is set around the mirrored setChecked because that toggles the other box, whose handler would
// otherwise call back here.
void ProcessorDialog::coupleBrownOut(QCheckBox* changed) {
  if (filling_ || !CBBOD->isEnabled()) return;
  QCheckBox* other = changed == CBBOD ? CBPOT : CBBOD;
  if (other->isChecked() == changed->isChecked()) return;
  filling_ = true;
  other->setChecked(changed->isChecked());
  filling_ = false;
}

// The decimal point comes from the current locale. Bad text is replaced by the stored clock with
// signals blocked, so the setText does not re-enter this method; enteredClock_ is reset to match.
void ProcessorDialog::ITaktChange() {
  const std::optional<double> v = ParseClockText(ITakt->text(), QLocale().decimalPoint().at(0));
  if (v) {
    enteredClock_ = *v;
    return;
  }
  const QSignalBlocker block(ITakt);
  ITakt->setText(ClockTextPadded(ws_.doc.Settings.ClockFrequency));
  enteredClock_ = ws_.doc.Settings.ClockFrequency;
  ShowError(ws_, msg::BadClock, kMsgError);
}

void ProcessorDialog::accept() {
  ProjectSettings& s = ws_.doc.Settings;
  // Everything is checked before anything is stored.
  const std::optional<std::uint8_t> cal = ParseOscCal(Edit1->text());
  // OSCCAL text is checked only when its edit is enabled. For a device without OSCCAL, the stored
  // value is kept even if the text does not parse.
  if (!cal && Edit1->isEnabled()) {
    ShowError(ws_, msg::InvalidValue, kMsgError, "OSCCAL");
    Edit1->setFocus();
    return;
  }
  const std::uint8_t oscCal = cal.value_or(s.OscCalValue);
  const int type = ComboBox1->currentIndex();
  // With no device selected, OK does nothing and the dialog stays open.
  if (type < 0 || type >= kDeviceTypeCount) return;
  if (const QAbstractButton* osc = oscillator->checkedButton(); osc && !osc->isEnabled()) {
    // Its source would be refused at every translation.
    ShowError(ws_, msg::InvalidValue, kMsgError,
              "Oscillator " + OscillatorCaption(oscillator->checkedId()), DeviceName(type));
    return;
  }

  double clock = enteredClock_;
  // The negated test also catches NaN. A clock of 50, for example, is raised to 100 with an error
  // shown, and then stored anyway.
  if (!(clock > 99)) {
    clock = 100;
    ShowError(ws_, msg::BadClock, kMsgError);
  }
  s.ClockFrequency = clock;
  s.ProcessorType = static_cast<std::uint8_t>(type);
  // MCLR mode and oscillator are stored only when a button in their group is checked.
  if (mclr->checkedId() >= 0) s.MclrMode = static_cast<std::uint8_t>(mclr->checkedId());
  if (oscillator->checkedId() >= 0)
    s.OscillatorType = static_cast<std::uint8_t>(oscillator->checkedId());
  s.WatchdogOn = CBWDT->isChecked();
  s.PowerUpTimerOn = CBPOT->isChecked();
  s.PullUpsOn = CBPBPU->isChecked();
  s.BrownOutOn = CBBOD->isChecked();
  s.CodeProtectOn = CBCP->isChecked();
  ws_.OptimizeBankSelect = optimize1->isChecked();
  s.IcdMode = CheckBox1->isChecked();
  s.OscCalValue = oscCal;
  // Every accepted OK marks the project unsaved, even when no value changed.
  ws_.doc.ProjectSaved = false;
  QDialog::accept();
}

bool ShowProcessorDialog(Workspace& ws, QWidget* parent) {
  ProcessorDialog dlg(ws, parent);
  return dlg.exec() == QDialog::Accepted;
}

// Suffixes follow a fixed order. For example, WDT and CP on give " <device name>-WDT-CP".
std::string ProcessorPanelText(const Workspace& ws) {
  const ProjectSettings& s = ws.doc.Settings;
  std::string text = " " + DeviceName(s.ProcessorType);
  if (s.WatchdogOn) text += "-WDT";
  if (s.PowerUpTimerOn) text += "-POT";
  if (s.PullUpsOn) text += "-PBPU";
  if (s.BrownOutOn) text += "-BOD";
  if (s.CodeProtectOn) text += "-CP";
  return text;
}

}  // namespace vx::wb
