/*
 * Edits a compare block: which of six comparisons it makes and whether its inputs are 8 or 16 bits
 * wide. Both choices are exclusive radio groups built by MakeItems, whose button ids are the
 * stored indexes. ShowVerglDialog checks the buttons matching VerglDialogData, runs the dialog
 * modally and on accept copies back each index that has a checked button. ApplyLanguage, run at
 * construction and on each show, changes only the titles and the dialog buttons.
 */
#include "workbench/dialogs/VerglDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "blocks/Vergl.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/dialogs/FormKit.h"

namespace vx::wb {

namespace {

// Creates one radio button per text, with its group id equal to its array index and its object
// name made from the box's name, which must be set before the call. items receives the buttons in
// the same order.
template <std::size_t N>
QButtonGroup* MakeItems(QGroupBox* box, const char* const (&texts)[N],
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

VerglDialog::VerglDialog(int language, QWidget* parent) : QDialog(parent), language_(language) {
  setObjectName("TDialogVergleich");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  // The table order fixes the mode index: 0 is >, 1 >=, 2 =, 3 <=, 4 < and 5 <>. Reordering it
  // changes which comparison a stored index selects.
  static const char* const kModes[] = {" >", " >=", " =", " <=", " <", " <>"};
  static const char* const kWidths[] = {" 8-Bit", " 16-Bit"};
  RadioGroup1 = new QGroupBox(this);
  RadioGroup1->setObjectName("RadioGroup1");
  modes_ = MakeItems(RadioGroup1, kModes, Modes);
  RadioGroup2 = new QGroupBox(this);
  RadioGroup2->setObjectName("RadioGroup2");
  widths_ = MakeItems(RadioGroup2, kWidths, Widths);

  const FormButtons buttons = MakeFormButtons(this);
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  connect(buttons.box, &QDialogButtonBox::helpRequested, this,
          [this] { ShowHelp(language_, VerglDialogData::kHelpContext, this); });

  auto* groups = new QHBoxLayout;
  groups->addWidget(RadioGroup1);
  groups->addWidget(RadioGroup2, 0, Qt::AlignTop);
  auto* root = new QVBoxLayout(this);
  root->addLayout(groups);
  root->addSpacing(6);
  root->addWidget(buttons.box);
  root->setSizeConstraint(QLayout::SetFixedSize);

  ApplyLanguage(language);
}

void VerglDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "Vergleich Info", "Compare Info", "Modulo comparatori"));
  RadioGroup1->setTitle(Tr3(lang, "Vergleichen", "Compare", QStringLiteral(u"Modalit\u00A0")));
  RadioGroup2->setTitle(
      Tr3(lang, QStringLiteral(u"Eing\u00E4nge"), "Inputs", "Risoluzione"));
  OKBtn->setText(QStringLiteral("&OK"));
  CancelBtn->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  HelpBtn->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
}

void VerglDialog::showEvent(QShowEvent* e) {
  ApplyLanguage(language_);
  QDialog::showEvent(e);
}

// checkedId is -1 when nothing is checked, and ShowVerglDialog then keeps the stored index.
int VerglDialog::ModeIndex() const { return modes_->checkedId(); }
void VerglDialog::SetModeIndex(int index) { SetCheckedIndex(modes_, index); }
int VerglDialog::WidthIndex() const { return widths_->checkedId(); }
void VerglDialog::SetWidthIndex(int index) { SetCheckedIndex(widths_, index); }

bool ShowVerglDialog(VerglDialogData& data, int language, QWidget* parent) {
  VerglDialog form(language, parent);
  form.SetModeIndex(data.mode);
  form.SetWidthIndex(data.resolution);
  if (form.exec() != QDialog::Accepted) return false;
  if (form.ModeIndex() >= 0) data.mode = form.ModeIndex();
  if (form.WidthIndex() >= 0) data.resolution = form.WidthIndex();
  return true;
}

}  // namespace vx::wb
