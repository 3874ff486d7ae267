/*
 * Builds the EEPROM element's modal property form: two sorted lists of byte variables, one kept in
 * RAM and one stored in the EEPROM, with > and < buttons that move the selected names between
 * them, plus options that, for an external EEPROM, add size, bus address and SDA/SCL pin entries.
 * Fill copies an EEDialogData into the widgets and Read copies them back. ShowFreeBytes reuses
 * Read on the live form so that EEFreeBytes recomputes the free-bytes figure after each list move,
 * checksum toggle, size edit or kind change.
 */
#include "workbench/forms/peripherals/EEDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "blocks/EEPROM.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/QtSeams.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

namespace {

// Sorted, multi-select list in a fixed-pitch font. Because of the sorting, the order of the items,
// and so of Read's vectors, is alphabetical rather than the order in which they were added.
QListWidget* MakeList(QWidget* parent, const char* name) {
  auto* l = new QListWidget(parent);
  l->setObjectName(name);
  l->setSortingEnabled(true);
  l->setSelectionMode(QAbstractItemView::ExtendedSelection);
  QFont f(QStringLiteral("Monospace"));
  f.setStyleHint(QFont::TypeWriter);
  l->setFont(f);
  l->setMinimumSize(150, 180);
  return l;
}

// Editable pin box that offers two preset pin names, sorted, with typing limited to 32 characters
// and forced to upper case. Any other pin name can also be typed.
QComboBox* MakePinBox(QWidget* parent, const char* name, const char* a, const char* b) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(true);
  c->addItem(QString::fromLatin1(a));
  c->addItem(QString::fromLatin1(b));
  c->model()->sort(0);
  LimitTyping(c->lineEdit(), 32);
  UpperCaseWhileTyping(c->lineEdit());
  return c;
}

bool Contains(const QListWidget* l, const QString& text) {
  // True if some item's whole text matches `text`.
  return !l->findItems(text, Qt::MatchExactly).isEmpty();
}

// Moves the selected items of `from` into `to` (once each).
void MoveSelected(QListWidget* from, QListWidget* to) {
  // selectedItems returns a list copied before the loop, so deleting items along the way does not
  // disturb the iteration. The item is removed from `from` even when `to` already holds that name,
  // so a duplicate collapses into one entry.
  for (QListWidgetItem* item : from->selectedItems()) {
    if (!Contains(to, item->text())) to->addItem(item->text());
    delete from->takeItem(from->row(item));
  }
}

}  // namespace

EEDialog::EEDialog(int language, int deviceEepromSize, QWidget* parent)
    : LanguageForm(language, parent), deviceEepromSize_(deviceEepromSize) {
  InitForm(this, "TDialogEE");

  GroupBox2 = new QGroupBox(this);
  GroupBox2->setObjectName("GroupBox2");
  Label1 = MakeLabel(GroupBox2, "Label1");
  Label2 = MakeLabel(GroupBox2, "Label2");
  ListBox1 = MakeList(GroupBox2, "ListBox1");
  ListBox2 = MakeList(GroupBox2, "ListBox2");
  Button2 = new QPushButton(QStringLiteral(">"), GroupBox2);
  Button2->setObjectName("Button2");
  Button3 = new QPushButton(QStringLiteral("<"), GroupBox2);
  Button3->setObjectName("Button3");
  Label6 = MakeLabel(GroupBox2, "Label6");
  Label7 = MakeLabel(GroupBox2, "Label7");
  auto* free = new QHBoxLayout;
  free->addStretch();
  free->addWidget(Label6);
  free->addWidget(Label7);
  QGridLayout* lists = ListPairLayout(Label1, ListBox1, Button2, Button3, Label2, ListBox2);
  lists->addLayout(free, 2, 2);
  GroupBox2->setLayout(lists);

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  CheckBox1 = new QCheckBox(GroupBox1);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox2 = new QCheckBox(GroupBox1);
  CheckBox2->setObjectName("CheckBox2");
  RadioButton1 = new QRadioButton(GroupBox1);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton2 = new QRadioButton(GroupBox1);
  RadioButton2->setObjectName("RadioButton2");
  Label3 = MakeLabel(GroupBox1, "Label3");
  // A size is at most 65535.
  Edit1 = MakeLimitedEntry(GroupBox1, "Edit1", Label3, 5, EntryWidth::Natural);
  Label10 = MakeLabel(GroupBox1, "Label10");
  // Two digits may be typed.
  Edit4 = MakeLimitedEntry(
      GroupBox1, "Edit4", Label10, 2, EntryWidth::Natural,
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*"))));
  Label8 = new QLabel(QStringLiteral("SDA"), GroupBox1);
  Label8->setObjectName("Label8");
  ComboBox1 = MakePinBox(GroupBox1, "ComboBox1", "EEINTF.1", "GPIO.6");
  Label9 = new QLabel(QStringLiteral("SCL"), GroupBox1);
  Label9->setObjectName("Label9");
  ComboBox2 = MakePinBox(GroupBox1, "ComboBox2", "EEINTF.2", "GPIO.7");
  Label4 = new QLabel(QStringLiteral("(II    )"), GroupBox1);
  Label4->setObjectName("Label4");
  Label5 = new QLabel(QStringLiteral("2"), GroupBox1);
  Label5->setObjectName("Label5");
  Label5->setAlignment(Qt::AlignTop);
  Label11 = MakeLabel(this, "Label11");
  // Red bold hint below both groups, shown for both kinds.
  Label11->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  Label11->setWordWrap(true);

  auto* options = new QGridLayout(GroupBox1);
  options->addWidget(CheckBox1, 0, 0, 1, 3);
  options->addWidget(CheckBox2, 1, 0, 1, 3);
  options->addWidget(RadioButton1, 2, 0, 1, 3);
  options->addWidget(RadioButton2, 3, 0, 1, 3);
  options->addWidget(Label3, 4, 0);
  options->addWidget(Edit1, 4, 1, 1, 2);
  options->addWidget(Label10, 5, 0);
  options->addWidget(Edit4, 5, 1, 1, 2);
  options->addWidget(Label8, 6, 0);
  options->addWidget(ComboBox1, 6, 1, 1, 2);
  options->addWidget(Label9, 7, 0);
  options->addWidget(ComboBox2, 7, 1, 1, 2);
  auto* sign = new QHBoxLayout;
  sign->addWidget(Label4);
  sign->addWidget(Label5);
  sign->addStretch();
  options->addLayout(sign, 8, 0, 1, 3);

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, EEDialogData::kHelpContext, this); });
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;

  connect(Button2, &QPushButton::clicked, this, &EEDialog::StoreSelected);
  connect(Button3, &QPushButton::clicked, this, &EEDialog::UnstoreSelected);
  // The checksum option and the size feed the free-bytes figure directly. The kind buttons reach
  // it through ShowKind.
  connect(CheckBox1, &QCheckBox::toggled, this, &EEDialog::ShowFreeBytes);
  connect(Edit1, &QLineEdit::textChanged, this, &EEDialog::ShowFreeBytes);
  connect(RadioButton1, &QRadioButton::toggled, this, &EEDialog::ShowKind);
  // Both buttons are connected, so one switch of kind runs ShowKind twice, once for the button
  // turning off and once for the one turning on, with the same result.
  connect(RadioButton2, &QRadioButton::toggled, this, &EEDialog::ShowKind);

  auto* top = new QHBoxLayout;
  top->addWidget(GroupBox2);
  top->addWidget(GroupBox1, 0, Qt::AlignTop);
  auto* body = new QVBoxLayout;
  body->addLayout(top);
  body->addWidget(Label11);
  LayOutForm(this, body, buttons.box);

  // Checking the internal kind first means the size, bus and pin controls start hidden. The signal
  // is already connected, so this check runs ShowKind as well.
  RadioButton1->setChecked(true);
  ApplyLanguage(language);
  // Through ShowFreeBytes, this also sets Label7 before Fill has run.
  ShowKind();
}

void EEDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "EE-Prom Info", "EE-Prom Info", "Modulo gestione EE-Prom"));
  GroupBox1->setTitle(Tr3(lang, "Optionen", "Option", "Opzioni"));
  GroupBox2->setTitle(QStringLiteral("EE-Prom"));
  CheckBox1->setText(Tr3(lang, QStringLiteral(u" mit Pr\u00FCfsumme speichern"),
                         "Store with checksum", "Salva con checksum"));
  CheckBox2->setText(
      Tr3(lang, QStringLiteral(u" \u00FCberpr\u00FCfen nach schreiben"), "Verify", "Verifica"));
  Label1->setText(Tr3(lang, "im RAM", "inside RAM", "in RAM"));
  Label2->setText(Tr3(lang, "im EE", "inside EE", "in EE"));
  Label3->setText(
      Tr3(lang, QStringLiteral(u"Gr\u00F6sse in Byte"), "Size in Byte", "Dimensione ( in Byte )"));
  Label6->setText(Tr3(lang, "frei:", "free:", "liberi:"));
  Label10->setText(Tr3(lang, "Bus-Adresse", "Bus-Address", "Bus- indirizzo"));
  Label11->setText(Tr3(lang,
                       "Hinweis: PIC16CE... und 12CE... haben ein eingebautes externes EE-Prom",
                       "Hint: PIC16CE... and 12CE... have a built-in external EE-Prom",
                       "Nota: i PIC serie 16CE... e 12CE... si gesticono con la memoria esterna"));
  RadioButton1->setText(Tr3(lang, " internes EE-Prom", "internal EE-Prom", "EE-Prom interna"));
  RadioButton2->setText(Tr3(lang, " externes EE-Prom", "external EE-Prom", "EE-Prom esterna"));
  ApplyButtonCaptions(OKBtn, CancelBtn, HelpBtn, lang);
}

void EEDialog::Fill(const EEDialogData& d) {
  // Replaces the size given to the constructor, so Read and the free-bytes figure use the size in
  // the data.
  deviceEepromSize_ = d.deviceEepromSize;
  ListBox1->clear();
  ListBox2->clear();
  // The stored names are filled first, so a name present in both vectors appears only in the
  // stored list.
  for (const std::string& n : d.stored) ListBox2->addItem(FromCp1252(n));
  for (const std::string& n : d.ram)
    if (!Contains(ListBox2, FromCp1252(n))) ListBox1->addItem(FromCp1252(n));
  CheckBox1->setChecked(d.checksum);
  CheckBox2->setChecked(d.verify);
  (d.external ? RadioButton2 : RadioButton1)->setChecked(true);
  Edit1->setText(FromCp1252(d.size));
  Edit4->setText(FromCp1252(d.busAddress));
  ComboBox1->setEditText(FromCp1252(d.sda));
  ComboBox2->setEditText(FromCp1252(d.scl));
  // Runs after every entry is set. Setting Edit1 and the check box above already fired
  // ShowFreeBytes on a partly filled form, and this call recomputes the figure from the complete
  // data.
  ShowKind();
}

void EEDialog::Read(EEDialogData& d) const {
  d.ram.clear();
  d.stored.clear();
  // Names are read in the lists' sorted order.
  for (int i = 0; i < ListBox1->count(); ++i) d.ram.push_back(ToCp1252(ListBox1->item(i)->text()));
  for (int i = 0; i < ListBox2->count(); ++i)
    d.stored.push_back(ToCp1252(ListBox2->item(i)->text()));
  d.checksum = CheckBox1->isChecked();
  d.verify = CheckBox2->isChecked();
  d.external = RadioButton2->isChecked();
  d.size = ToCp1252(Edit1->text());
  d.busAddress = ToCp1252(Edit4->text());
  // currentText of an editable box holds the typed text, so a pin name that is not in the list is
  // kept.
  d.sda = ToCp1252(ComboBox1->currentText());
  d.scl = ToCp1252(ComboBox2->currentText());
  // Carries the device size, as set by the constructor or by Fill, back into the data.
  d.deviceEepromSize = deviceEepromSize_;
}

void EEDialog::StoreSelected() {
  MoveSelected(ListBox1, ListBox2);
  ShowFreeBytes();
}

void EEDialog::UnstoreSelected() {
  MoveSelected(ListBox2, ListBox1);
  ShowFreeBytes();
}

void EEDialog::ShowFreeBytes() {
  // Builds a fresh EEDialogData from the live widgets on each call. When the result of EEFreeBytes
  // tests false, Label7 shows a question mark instead of a number.
  EEDialogData d;
  Read(d);
  const auto free = EEFreeBytes(d);
  Label7->setText(free ? QString::number(*free) : QStringLiteral("?"));
}

void EEDialog::ShowKind() {
  const bool ext = RadioButton2->isChecked();
  // These eight widgets are hidden for the internal kind. Their values stay in the widgets and
  // Read still returns them.
  for (QWidget* w : std::initializer_list<QWidget*>{Label3, Label8, Label9, Label10, Edit1,
                                                    ComboBox1, ComboBox2, Edit4})
    w->setVisible(ext);
  ShowFreeBytes();
}

bool ShowEEDialog(EEDialogData& data, int language, QWidget* parent) {
  // The device size also goes to the constructor, so the free-bytes figure computed during
  // construction already uses it.
  EEDialog form(language, data.deviceEepromSize, parent);
  form.Fill(data);
  if (form.exec() != QDialog::Accepted) return false;
  form.Read(data);
  return true;
}

}  // namespace vx::wb
