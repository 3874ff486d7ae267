/*
 * Edits an arithmetic block's settings through two exclusive radio groups, one for the operation
 * and one for the bit width, and reports each choice as a button index. The constructor builds the
 * buttons and wires the help button to the block's help context. It then sets every caption
 * through ApplyLanguage, which runs again on each show. ShowMatheDialog is the entry point: it
 * seeds both groups from a MatheDialogData, runs the dialog modally and copies the indexes back
 * only when the user accepts.
 */
#include "workbench/dialogs/MatheDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "blocks/Mathe.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/dialogs/FormKit.h"

namespace vx::wb {

MatheDialog::MatheDialog(int language, QWidget* parent) : QDialog(parent), language_(language) {
  setObjectName("TDialogMathe");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  RadioGroup1 = new QGroupBox(this);
  RadioGroup1->setObjectName("RadioGroup1");
  operations_ = new QButtonGroup(this);
  auto* ops = new QVBoxLayout(RadioGroup1);
  // Each button's group id equals its position, so ids 0 to 3 are the four operations in the order
  // ApplyLanguage captions them, and the same index stores the button in Operations.
  for (int i = 0; i < 4; ++i) {
    auto* b = new QRadioButton(RadioGroup1);
    b->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
    operations_->addButton(b, i);
    ops->addWidget(b);
    Operations[static_cast<std::size_t>(i)] = b;
  }

  RadioGroup2 = new QGroupBox(this);
  RadioGroup2->setObjectName("RadioGroup2");
  widths_ = new QButtonGroup(this);
  auto* ws = new QVBoxLayout(RadioGroup2);
  const char* const kWidths[] = {"8-Bit", "16-Bit"};
  // The width buttons get fixed captions here and ApplyLanguage only titles their box, so id 0 is
  // 8-Bit and id 1 is 16-Bit in every language.
  for (int i = 0; i < 2; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(kWidths[i]), RadioGroup2);
    b->setObjectName(QStringLiteral("RadioGroup2Item%1").arg(i));
    widths_->addButton(b, i);
    ws->addWidget(b);
    Widths[static_cast<std::size_t>(i)] = b;
  }
  // Keeps the two width buttons at the top of their box when the box is stretched to the height of
  // the four-row operation box.
  ws->addStretch();

  const FormButtons buttons = MakeFormButtons(this);
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  connect(buttons.box, &QDialogButtonBox::helpRequested, this,
          [this] { ShowHelp(language_, MatheDialogData::kHelpContext, this); });

  auto* groups = new QHBoxLayout;
  groups->addWidget(RadioGroup1);
  groups->addWidget(RadioGroup2);
  auto* root = new QVBoxLayout(this);
  root->addLayout(groups);
  root->addSpacing(6);
  root->addWidget(buttons.box);
  // The window takes the layout's size hint and can't be resized by the user, so it refits when
  // ApplyLanguage changes the caption lengths.
  root->setSizeConstraint(QLayout::SetFixedSize);

  // Must come after all widgets are built, since ApplyLanguage writes to every group and button
  // created above.
  ApplyLanguage(language);
}

void MatheDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "Arithmetik Info", "Arithmetic info", "Gestione funzioni matematiche"));
  RadioGroup1->setTitle(Tr3(lang, "Funktion", "Function", "Funzione"));
  Operations[0]->setText(Tr3(lang, " Addition", "Addition", "Addizione"));
  Operations[1]->setText(Tr3(lang, " Subtraktion", "Subtraction", "Sottrazione"));
  Operations[2]->setText(Tr3(lang, " Multiplikation", "Multiplication", "Moltiplicazione"));
  Operations[3]->setText(Tr3(lang, " Division", "Division", "Divisione"));
  RadioGroup2->setTitle(
      Tr3(lang, QStringLiteral(u"Aufl\u00F6sung"), "Resolution", "Risoluzione"));
  OKBtn->setText(QStringLiteral("&OK"));
  CancelBtn->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  HelpBtn->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
}

void MatheDialog::showEvent(QShowEvent* e) {
  ApplyLanguage(language_);
  QDialog::showEvent(e);
}

// checkedId is -1 when no button in the group is checked.
int MatheDialog::Operation() const { return operations_->checkedId(); }
int MatheDialog::Resolution() const { return widths_->checkedId(); }
void MatheDialog::SetOperation(int index) { SetCheckedIndex(operations_, index); }
void MatheDialog::SetResolution(int index) { SetCheckedIndex(widths_, index); }

bool ShowMatheDialog(MatheDialogData& data, int language, QWidget* parent) {
  MatheDialog form(language, parent);
  form.SetOperation(data.operation);
  form.SetResolution(data.resolution);
  if (form.exec() != QDialog::Accepted) return false;
  // An unchecked group (a stored index the form does not know) keeps it.
  if (form.Operation() >= 0) data.operation = form.Operation();
  if (form.Resolution() >= 0) data.resolution = form.Resolution();
  return true;
}

}  // namespace vx::wb
