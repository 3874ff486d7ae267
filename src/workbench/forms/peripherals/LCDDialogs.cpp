/*
 * Holds two modal property forms: one for an LCD module (name, port, enable pin, rows, characters
 * per line, output delay) and one for an LCD output (target module, display kind, text, position,
 * leading zeros, fixed digit count). Each form has a Fill that copies its data struct into the
 * widgets and a Store that copies them back, and its Show function runs Fill, exec and, only on
 * OK, Store. The output form keeps each module's rows and characters, so choosing a module
 * relabels the X and Y ranges.
 */
#include "workbench/forms/peripherals/LCDDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "blocks/LCDBase.h"
#include "blocks/LCDText.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

namespace {

QLineEdit* MakeEdit(QWidget* parent, const char* name, bool upper) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  // When `upper` is set, the entry upper-cases text as it is typed.
  if (upper) UpperCaseWhileTyping(e);
  return e;
}

// Limits what is typed without cutting a longer stored value.
void SetLimited(QLineEdit* e, const std::string& text, int limit) {
  // The limit is set before the text. With limit 1, for example, a stored rows value of 16 is
  // still shown in full.
  LimitTyping(e, limit);
  e->setText(FromCp1252(text));
}

}  // namespace

// ------------------------------------------------------------ LCD module

LCDBaseDialog::LCDBaseDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogLCDBase");
  Label1 = new QLabel(this);
  Edit1 = MakeEdit(this, "Edit1", true);
  Label2 = new QLabel(this);
  Edit2 = MakeEdit(this, "Edit2", true);
  Label8 = new QLabel(this);
  Edit3 = MakeEdit(this, "Edit3", true);
  GroupBox2 = new QGroupBox(this);
  Label9 = new QLabel(GroupBox2);
  Edit4 = MakeEdit(GroupBox2, "Edit4", false);
  Label10 = new QLabel(GroupBox2);
  Edit5 = MakeEdit(GroupBox2, "Edit5", false);
  auto* g2 = new QFormLayout(GroupBox2);
  g2->addRow(Label9, Edit4);
  g2->addRow(Label10, Edit5);
  // Three delay choices. The checked id becomes data.delay.
  RadioGroup1 = MakeRadioBox(this, "RadioGroup1", delays_, Delays);
  GroupBox1 = new QGroupBox(this);
  auto* g1 = new QVBoxLayout(GroupBox1);
  // Fixed pin legend, with the same text in every language.
  for (const char* t :
       {"Rx.0 = D4", "Rx.1 = D5", "Rx.2 = D6", "Rx.3 = D7", "Rx.4 = RS = RegisterSelect"})
    g1->addWidget(new QLabel(QString::fromLatin1(t), GroupBox1));

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, LCDBaseDialogData::kHelpContext, this); });
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;

  auto* form = new QFormLayout;
  form->addRow(Label1, Edit1);
  form->addRow(Label2, Edit2);
  form->addRow(Label8, Edit3);
  auto* mid = new QHBoxLayout;
  mid->addWidget(GroupBox2);
  mid->addWidget(RadioGroup1);
  mid->addWidget(GroupBox1);
  auto* root = new QVBoxLayout(this);
  root->addLayout(form);
  root->addLayout(mid);
  root->addWidget(buttons.box);
  // With SetFixedSize the dialog takes its layout's size hint and cannot be resized.
  root->setSizeConstraint(QLayout::SetFixedSize);
  ApplyLanguage(language);
}

void LCDBaseDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "LCD-Modul Info", "LCD module Info", "Blocco configurazione LCD"));
  // The OK caption is the same in all three languages. The other buttons get translated captions.
  OKBtn->setText("&Ok");
  CancelBtn->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  HelpBtn->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
  GroupBox1->setTitle(Tr3(lang, "Info", "Info", " Info"));
  GroupBox2->setTitle(Tr3(lang, "Anzeige", "Display", "Display"));
  Label1->setText(Tr3(lang, "Name", "Name", "Nome"));
  Label2->setText(
      Tr3(lang, "Angeschlossen an Port (Rx)", "Connected to port (Rx)", "Connetti ai Port R...."));
  Label8->setText(Tr3(lang, "Freigabe Ausgang (E)", "Output-enable (E)", "Output-enable (En)"));
  Label9->setText(Tr3(lang, "Zeilen", "Lines", "Linee"));
  Label10->setText(Tr3(lang, "Zeichen pro Zeile", "Characters per line", "Caratteri per linea"));
  RadioGroup1->setTitle(Tr3(lang, QStringLiteral(u"Ausgabeverz\u00F6geung"), "Output delay",
                            "Output : tempo di ritardo"));
  Delays[0]->setText(Tr3(lang, " x1 (Standard)", " x1 (default)", " x1 (Standard)"));
  // The x2 and x3 captions are the same in every language.
  Delays[1]->setText(" x2");
  Delays[2]->setText(" x3");
}

void LCDBaseDialog::Fill(const LCDBaseDialogData& d) {
  SetLimited(Edit1, d.name, 30);
  SetLimited(Edit2, d.port, 32);
  SetLimited(Edit3, d.enable, 5);
  SetLimited(Edit4, d.rows, 1);
  SetLimited(Edit5, d.chars, 2);
  SetCheckedIndex(delays_, d.delay);
}

void LCDBaseDialog::Store(LCDBaseDialogData& d) const {
  d.name = ToCp1252(Edit1->text());
  d.port = ToCp1252(Edit2->text());
  d.enable = ToCp1252(Edit3->text());
  d.rows = ToCp1252(Edit4->text());
  d.chars = ToCp1252(Edit5->text());
  // checkedId is -1 when no button is checked, and then the stored delay is kept rather than set
  // to -1.
  if (delays_->checkedId() >= 0) d.delay = delays_->checkedId();
}

bool ShowLCDBaseDialog(LCDBaseDialogData& data, int language, QWidget* parent) {
  LCDBaseDialog form(language, parent);
  form.Fill(data);
  if (form.exec() != QDialog::Accepted) return false;
  form.Store(data);
  return true;
}

// ------------------------------------------------------------ LCD output

LCDTextDialog::LCDTextDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogLCDText");
  Label1 = new QLabel(this);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setEditable(true);
  // Four display kinds. KindChanged uses the checked id to decide which controls are enabled.
  RadioGroup1 = MakeRadioBox(this, "RadioGroup1", kinds_, Kinds);
  Label2 = new QLabel(this);
  Edit1 = MakeEdit(this, "Edit1", false);
  PreviewLabel = new QLabel(this);
  PreviewLabel->setObjectName("Preview");
  GroupBox1 = new QGroupBox(this);
  Label3 = new QLabel("X", GroupBox1);
  Edit2 = MakeEdit(GroupBox1, "Edit2", true);
  Label4 = new QLabel("Y", GroupBox1);
  Edit3 = MakeEdit(GroupBox1, "Edit3", true);
  auto* pos = new QFormLayout(GroupBox1);
  pos->addRow(Label3, Edit2);
  pos->addRow(Label4, Edit3);
  RadioGroup2 = MakeRadioBox(this, "RadioGroup2", zeros_, Zeros);
  CheckBox1 = new QCheckBox(this);
  CheckBox1->setObjectName("CheckBox1");
  Edit4 = MakeEdit(this, "Edit4", false);
  // The fixed digit count allows at most two characters.
  Edit4->setMaxLength(2);

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, LCDTextDialogData::kHelpContext, this); });
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;

  // Both signals run KindChanged, because Edit4 depends on the kind and on the constant-length box
  // together.
  connect(kinds_, &QButtonGroup::idClicked, this, [this] { KindChanged(); });
  connect(CheckBox1, &QCheckBox::toggled, this, [this] { KindChanged(); });
  connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { ModuleChanged(); });
  // Each change of the text refreshes the character count in Label2 and the expanded preview.
  connect(Edit1, &QLineEdit::textChanged, this, [this] {
    Label2->setText(QStringLiteral("Text (%1)").arg(Edit1->text().size()));
    PreviewLabel->setText(Preview());
  });
  // textEdited fires only for typing, not for setText, so writing the corrected text back does not
  // re-enter this handler. The entry is checked against the current kind and replaced only when
  // CorrectLcdDigitsEntry changes it.
  connect(Edit4, &QLineEdit::textEdited, this, [this] {
    const std::string fixed = CorrectLcdDigitsEntry(ToCp1252(Edit4->text()), kinds_->checkedId());
    if (FromCp1252(fixed) != Edit4->text()) Edit4->setText(FromCp1252(fixed));
  });

  auto* top = new QFormLayout;
  top->addRow(Label1, ComboBox1);
  top->addRow(Label2, Edit1);
  // The empty label keeps the preview aligned under the text entry.
  top->addRow(QString(), PreviewLabel);
  auto* digits = new QHBoxLayout;
  digits->addWidget(CheckBox1);
  digits->addWidget(Edit4);
  auto* right = new QVBoxLayout;
  right->addWidget(GroupBox1);
  right->addWidget(RadioGroup2);
  right->addLayout(digits);
  auto* mid = new QHBoxLayout;
  mid->addWidget(RadioGroup1);
  mid->addLayout(right);
  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addLayout(mid);
  root->addWidget(buttons.box);
  root->setSizeConstraint(QLayout::SetFixedSize);
  ApplyLanguage(language);
}

void LCDTextDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "LCD-Ausgabe Info", "LCD-Output Info", "Blocco gestione messaggi LCD"));
  ApplyButtonCaptions(OKBtn, CancelBtn, HelpBtn, lang);
  CheckBox1->setText(
      Tr3(lang, QStringLiteral(u" konstante L\u00E4nge"), "constant length", "Lunghezza costante"));
  GroupBox1->setTitle(Tr3(lang, "Position", "Position", "Posizione"));
  Label1->setText(Tr3(lang, "Ausgabe auf", "Output to", "Indirizzo"));
  Label2->setText(lang == 3 ? QStringLiteral("Testo")
                            : QStringLiteral("Text (%1)").arg(Edit1->text().size()));
  RadioGroup1->setTitle(Tr3(lang, "Anzeige", "Display", "Rppresentazione"));
  Kinds[0]->setText(Tr3(lang, " Text", "Text", "Testo"));
  Kinds[1]->setText(Tr3(lang, " Dezimal", "Decimal", "Decimale"));
  Kinds[2]->setText(Tr3(lang, " Hexadezimal", "Hex", "Hex"));
  Kinds[3]->setText(Tr3(lang, QStringLiteral(u" Bin\u00E4r"), "Binary", "Binario"));
  RadioGroup2->setTitle(
      Tr3(lang, QStringLiteral(u"f\u00FChrende Nullen"), "leading zeros", "Gestione spazio"));
  Zeros[0]->setText(Tr3(lang, " Leerzeichen", "spaces", "Incrementa automatico"));
  Zeros[1]->setText(Tr3(lang, " Nullen anzeigen", "show zeros", "Visualizza zero"));
}

QString LCDTextDialog::Preview() const {
  // Shows what LcdExpandText makes of the raw text, converted to CP-1252 and back.
  return FromCp1252(LcdExpandText(ToCp1252(Edit1->text())));
}

void LCDTextDialog::KindChanged() {
  const int kind = kinds_->checkedId();
  // Id 0 counts as text and ids 1 and 3 as numbers. Any other id, 2 included, enables neither the
  // text entry nor the number controls.
  const bool text = kind == 0;
  const bool number = kind == 1 || kind == 3;
  Edit1->setEnabled(text);
  RadioGroup2->setEnabled(number);
  CheckBox1->setEnabled(number);
  // The digit count can be edited only for a numeric kind with constant length checked.
  Edit4->setEnabled(number && CheckBox1->isChecked());
  // A count left from another kind is brought into this one's range.
  if (number && !Edit4->text().isEmpty()) {
    const std::string fixed = CorrectLcdDigitsEntry(ToCp1252(Edit4->text()), kind);
    Edit4->setText(FromCp1252(fixed));
  }
}

void LCDTextDialog::ModuleChanged() {
  const std::string name = ToCp1252(ComboBox1->currentText());
  // Linear search of the module names taken in Fill. The first exact match sets the labels, and a
  // typed name that matches none leaves the previous ranges shown.
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] != name) continue;
    // Ranges are zero-based. A module with 16 characters and 2 rows shows X (0...15) and Y
    // (0...1).
    Label3->setText(QStringLiteral("X (0...%1)").arg(chars_[i] - 1));
    Label4->setText(QStringLiteral("Y (0...%1)").arg(rows_[i] - 1));
    return;
  }
}

void LCDTextDialog::Fill(const LCDTextDialogData& d) {
  names_ = d.modules;
  rows_ = d.moduleRows;
  chars_ = d.moduleChars;
  // resize pads or cuts both vectors to the number of names, so ModuleChanged can index them. With
  // three names and one row entry, modules 2 and 3 get 4 rows and 20 characters.
  rows_.resize(names_.size(), 4);
  chars_.resize(names_.size(), 20);
  // The three vectors are set before the box is refilled, because clearing and adding items can
  // emit currentTextChanged, which runs ModuleChanged on them.
  ComboBox1->clear();
  for (const std::string& n : names_) ComboBox1->addItem(FromCp1252(n));
  // The saved module is set as edit text, so a name that is not in the list is still shown and
  // stored.
  ComboBox1->setEditText(FromCp1252(d.module));
  // Explicit call for the case where the text did not change and no signal fired.
  ModuleChanged();
  SetCheckedIndex(kinds_, d.kind);
  SetCheckedIndex(zeros_, d.leadingZeros);
  SetLimited(Edit1, d.text, 255);
  SetLimited(Edit2, d.column, 30);
  SetLimited(Edit3, d.line, 30);
  CheckBox1->setChecked(d.fixedLength);
  Edit4->setText(FromCp1252(d.digits));
  // Setting Edit1 above fires the count and preview handler only if the text changed. These two
  // lines cover an unchanged text.
  Label2->setText(QStringLiteral("Text (%1)").arg(Edit1->text().size()));
  PreviewLabel->setText(Preview());
  // Runs last, so the enabling and the digit correction use the filled kind and constant-length
  // state. It may rewrite the loaded digits to fit the kind.
  KindChanged();
}

void LCDTextDialog::Store(LCDTextDialogData& d) const {
  // When no kind is checked, the stored kind is kept.
  if (kinds_->checkedId() >= 0) d.kind = kinds_->checkedId();
  d.module = ToCp1252(ComboBox1->currentText());
  d.text = ToCp1252(Edit1->text());
  if (zeros_->checkedId() >= 0) d.leadingZeros = zeros_->checkedId();
  d.fixedLength = CheckBox1->isChecked();
  d.column = ToCp1252(Edit2->text());
  d.line = ToCp1252(Edit3->text());
  // Stored even when Edit4 is disabled for the current kind.
  d.digits = ToCp1252(Edit4->text());
}

bool ShowLCDTextDialog(LCDTextDialogData& data, int language, QWidget* parent) {
  LCDTextDialog form(language, parent);
  form.Fill(data);
  if (form.exec() != QDialog::Accepted) return false;
  form.Store(data);
  return true;
}

}  // namespace vx::wb
