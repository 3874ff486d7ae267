/*
 * Builds the UART data property form. It has an editable upper-case combo box of UART names, a
 * transmit/receive choice, and two lists: RAM names kept sorted and the frame kept in its own
 * order. The ">" and "<" buttons move the selected names between the lists through MoveSelected.
 * Label2 captions the frame list with the chosen direction and is refreshed by RadioGroup1Click.
 * ShowUDataDialog fills everything and re-applies the language so that Label2 matches the stored
 * direction. On OK it writes back the UART name, the frame in list order and the direction.
 */
#include "workbench/forms/peripherals/UDataDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "blocks/UData.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

UDataDialog::UDataDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogUData");
  Label3 = MakeLabel(this, "Label3");
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setEditable(true);
  LimitTyping(ComboBox1->lineEdit(), 32);
  UpperCaseWhileTyping(ComboBox1->lineEdit());
  Label3->setBuddy(ComboBox1);

  RadioGroup1 = MakeRadioBox(this, "RadioGroup1", functions, Functions);
  // Each direction click renames Label2, the caption of the frame list.
  connect(functions, &QButtonGroup::idClicked, this, [this](int) { RadioGroup1Click(); });

  Label1 = MakeLabel(this, "Label1");
  Label2 = MakeLabel(this, "Label2");
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Sorting keeps the RAM names alphabetical however they arrive or come back. The frame list
  // stays unsorted because its order is the frame order.
  ListBox1->setSortingEnabled(true);
  ListBox2 = new QListWidget(this);
  ListBox2->setObjectName("ListBox2");
  ListBox2->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Button1 = new QPushButton(QStringLiteral(">"), this);
  Button1->setObjectName("Button1");
  Button2 = new QPushButton(QStringLiteral("<"), this);
  Button2->setObjectName("Button2");
  connect(Button1, &QPushButton::clicked, this, [this] { MoveToFrame(); });
  connect(Button2, &QPushButton::clicked, this, [this] { MoveToRam(); });

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, UDataDialogData::kHelpContext, this); });
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;

  QGridLayout* lists = ListPairLayout(Label1, ListBox1, Button1, Button2, Label2, ListBox2);
  auto* top = new QHBoxLayout;
  top->addWidget(Label3);
  top->addWidget(ComboBox1, 1);
  top->addWidget(RadioGroup1);
  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addLayout(lists);
  root->addWidget(buttons.box);
  ApplyLanguage(language);
}

void UDataDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "UART-Daten", "UART-Data", "Gestione ricetrasmissione dati UART"));
  ApplyButtonCaptions(OKBtn, CancelBtn, HelpBtn, lang);
  Label1->setText(Tr3(lang, "im RAM", "inside RAM", "Dati Ram"));
  Label3->setText(Tr3(lang, "Schnittstelle", "Interface", "Definisci modulo"));
  RadioGroup1->setTitle(Tr3(lang, "Funktion", "Function", QStringLiteral(u"Modalit\u00E0")));
  Functions[0]->setText(Tr3(lang, QStringLiteral(u" \u00DCbertragen"), "Transmit", "Trasmette"));
  Functions[1]->setText(Tr3(lang, " Empfangen", "Receive", "Riceve"));
  // Runs last so that Label2 takes the freshly translated Functions captions.
  RadioGroup1Click();
}

void UDataDialog::RadioGroup1Click() {
  const int f = functions->checkedId();
  // With no direction checked, Label2 shows the transmit wording, as if index 0 were chosen.
  Label2->setText(
      f >= 0 ? Functions[static_cast<std::size_t>(f)]->text()
             : Tr3(language_, QStringLiteral(u"\u00FCbertragen"), "Transmit", "Trasmette"));
}

namespace {
// Moves the selected items of `from` to the end of `to` in list order, not
// in the order they were picked (a sorted `to` sorts them in).
void MoveSelected(QListWidget* from, QListWidget* to) {
  // The first pass only copies, in list order. Removal waits for the second pass so that the
  // indexes stay valid while copying.
  for (int i = 0; i < from->count(); ++i)
    if (from->item(i)->isSelected()) to->addItem(from->item(i)->text());
  // Goes backwards so that taking item i does not shift the selected items not yet visited. For
  // example, with A, B and C where A and C are selected, index 2 goes first and then index 0.
  // takeItem hands over the item, so it is deleted here.
  for (int i = from->count() - 1; i >= 0; --i)
    if (from->item(i)->isSelected()) delete from->takeItem(i);
}
}  // namespace

void UDataDialog::MoveToFrame() { MoveSelected(ListBox1, ListBox2); }

void UDataDialog::MoveToRam() { MoveSelected(ListBox2, ListBox1); }

bool ShowUDataDialog(UDataDialogData& data, int language, QWidget* parent) {
  UDataDialog form(language, parent);
  for (const std::string& n : data.uartNames) form.ComboBox1->addItem(FromCp1252(n));
  form.ComboBox1->setEditText(FromCp1252(data.uartName));
  for (const std::string& n : data.ramVars) form.ListBox1->addItem(FromCp1252(n));
  for (const std::string& n : data.frame) form.ListBox2->addItem(FromCp1252(n));
  SetCheckedIndex(form.functions, data.function);
  // Re-run after the direction is set so that Label2 names the stored direction rather than the
  // fallback shown at construction.
  form.ApplyLanguage(language);
  if (form.exec() != QDialog::Accepted) return false;
  data.uartName = ToCp1252(form.ComboBox1->currentText());
  // The frame is rebuilt from ListBox2 in its shown order. ramVars is never written back.
  data.frame.clear();
  for (int i = 0; i < form.ListBox2->count(); ++i)
    data.frame.push_back(ToCp1252(form.ListBox2->item(i)->text()));
  // A -1 from an unchecked group keeps the stored direction.
  if (form.functions->checkedId() >= 0) data.function = form.functions->checkedId();
  return true;
}

}  // namespace vx::wb
