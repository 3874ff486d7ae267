/*
 * Sets up a UART data block: the interface it uses, whether it transmits or receives, and which
 * RAM variables make up its frame. Variables move between two lists: the sorted RAM list on the
 * left and the frame list on the right, whose order is the frame order. Label2 above the frame
 * list mirrors the chosen function; RadioGroup1Click refreshes it on a button click and from
 * ApplyLanguage. ShowUDataDialog fills the widgets from UDataDialogData, runs the dialog modally
 * and on accept writes back the interface name, the frame list and the function.
 */
#include "workbench/dialogs/UDataDialog.h"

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
#include "workbench/dialogs/FormKit.h"

namespace vx::wb {

UDataDialog::UDataDialog(int language, QWidget* parent) : QDialog(parent), language_(language) {
  setObjectName("TDialogUData");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  Label3 = new QLabel(this);
  Label3->setObjectName("Label3");
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setEditable(true);
  ComboBox1->lineEdit()->setMaxLength(32);
  UpperCaseWhileTyping(ComboBox1->lineEdit());
  Label3->setBuddy(ComboBox1);

  RadioGroup1 = new QGroupBox(this);
  RadioGroup1->setObjectName("RadioGroup1");
  functions = new QButtonGroup(RadioGroup1);
  auto* fl = new QVBoxLayout(RadioGroup1);
  for (int i = 0; i < 2; ++i) {
    auto* b = new QRadioButton(RadioGroup1);
    b->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
    functions->addButton(b, i);
    fl->addWidget(b);
    Functions[static_cast<std::size_t>(i)] = b;
  }
  // idClicked fires only on user clicks, not when a button is checked in code, so after loading,
  // Label2 is refreshed only by the ApplyLanguage call in ShowUDataDialog.
  connect(functions, &QButtonGroup::idClicked, this, [this](int) { RadioGroup1Click(); });

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Sorting keeps the RAM list alphabetical, including items moved back from the frame; the frame
  // list is unsorted, so appended items keep their order.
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

  const FormButtons buttons = MakeFormButtons(this);
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  connect(buttons.box, &QDialogButtonBox::helpRequested, this,
          [this] { ShowHelp(language_, UDataDialogData::kHelpContext, this); });

  auto* moves = new QVBoxLayout;
  moves->addStretch();
  moves->addWidget(Button1);
  moves->addWidget(Button2);
  moves->addStretch();
  auto* lists = new QGridLayout;
  lists->addWidget(Label1, 0, 0);
  lists->addWidget(Label2, 0, 2);
  lists->addWidget(ListBox1, 1, 0);
  lists->addLayout(moves, 1, 1);
  lists->addWidget(ListBox2, 1, 2);
  auto* top = new QHBoxLayout;
  top->addWidget(Label3);
  top->addWidget(ComboBox1, 1);
  top->addWidget(RadioGroup1);
  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addLayout(lists);
  root->addWidget(buttons.box);
  // Unlike the other forms, the root layout gets no fixed size constraint, so the window can be
  // resized.
  ApplyLanguage(language);
}

void UDataDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "UART-Daten", "UART-Data", "Gestione ricetrasmissione dati UART"));
  OKBtn->setText(QStringLiteral("&OK"));
  CancelBtn->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  HelpBtn->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
  Label1->setText(Tr3(lang, "im RAM", "inside RAM", "Dati Ram"));
  Label3->setText(Tr3(lang, "Schnittstelle", "Interface", "Definisci modulo"));
  RadioGroup1->setTitle(Tr3(lang, "Funktion", "Function", QStringLiteral(u"Modalit\u00A0")));
  Functions[0]->setText(Tr3(lang, QStringLiteral(u" \u00DCbertragen"), "Transmit", "Trasmette"));
  Functions[1]->setText(Tr3(lang, " Empfangen", "Receive", "Riceve"));
  RadioGroup1Click();
}

void UDataDialog::RadioGroup1Click() {
  const int f = functions->checkedId();
  // With no button checked, the label falls back to the transmit wording, so it never stays empty.
  Label2->setText(f >= 0 ? Functions[static_cast<std::size_t>(f)]->text()
                         : Tr3(language_, QStringLiteral(u"\u00FCbertragen"), "Transmit", "Trasmette"));
}

void UDataDialog::MoveToFrame() {
  // In list order, not in the order they were picked.
  for (int i = 0; i < ListBox1->count(); ++i)
    if (ListBox1->item(i)->isSelected()) ListBox2->addItem(ListBox1->item(i)->text());
  // Removal walks backwards so that taking an item does not shift the indexes still to be visited:
  // with items 0 and 2 selected out of 4, item 2 goes first, then item 0. takeItem hands ownership
  // to the caller, hence the delete.
  for (int i = ListBox1->count() - 1; i >= 0; --i)
    if (ListBox1->item(i)->isSelected()) delete ListBox1->takeItem(i);
}

void UDataDialog::MoveToRam() {
  for (int i = 0; i < ListBox2->count(); ++i)
    if (ListBox2->item(i)->isSelected()) ListBox1->addItem(ListBox2->item(i)->text());
  for (int i = ListBox2->count() - 1; i >= 0; --i)
    if (ListBox2->item(i)->isSelected()) delete ListBox2->takeItem(i);
}

void UDataDialog::showEvent(QShowEvent* e) {
  ApplyLanguage(language_);
  QDialog::showEvent(e);
}

bool ShowUDataDialog(UDataDialogData& data, int language, QWidget* parent) {
  UDataDialog form(language, parent);
  for (const std::string& n : data.uartNames) form.ComboBox1->addItem(FromCp1252(n));
  form.ComboBox1->lineEdit()->setMaxLength(
      std::max(32, static_cast<int>(data.uartName.size())));
  form.ComboBox1->setEditText(FromCp1252(data.uartName));
  for (const std::string& n : data.ramVars) form.ListBox1->addItem(FromCp1252(n));
  for (const std::string& n : data.frame) form.ListBox2->addItem(FromCp1252(n));
  SetCheckedIndex(form.functions, data.function);
  // Reruns RadioGroup1Click through ApplyLanguage so that Label2 shows the function just checked.
  form.ApplyLanguage(language);
  if (form.exec() != QDialog::Accepted) return false;
  // currentText of an editable combo is the edited text, so a name typed in rather than picked is
  // stored too. Only the frame is written back; ramVars is left as it was passed in.
  data.uartName = ToCp1252(form.ComboBox1->currentText());
  data.frame.clear();
  for (int i = 0; i < form.ListBox2->count(); ++i)
    data.frame.push_back(ToCp1252(form.ListBox2->item(i)->text()));
  if (form.functions->checkedId() >= 0) data.function = form.functions->checkedId();
  return true;
}

}  // namespace vx::wb
