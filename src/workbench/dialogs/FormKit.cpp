#include "workbench/dialogs/FormKit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vx::wb {

void UpperCaseWhileTyping(QLineEdit* edit) {
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
    QString up = text;
    for (QChar& c : up)
      if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    if (up == text) return;
    const int caret = edit->cursorPosition();
    edit->setText(up);
    edit->setCursorPosition(caret);
  });
}

FormButtons MakeFormButtons(QDialog* form) {
  FormButtons b;
  b.box = new QDialogButtonBox(Qt::Horizontal, form);
  b.ok = b.box->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  b.ok->setObjectName("OKBtn");
  b.ok->setDefault(true);
  b.cancel = b.box->addButton(QStringLiteral("&Abbruch"), QDialogButtonBox::RejectRole);
  b.cancel->setObjectName("CancelBtn");
  b.help = b.box->addButton(QStringLiteral("Hilfe"), QDialogButtonBox::HelpRole);
  b.help->setObjectName("HelpBtn");
  // Enter keeps meaning OK after Cancel or Help had the focus.
  b.cancel->setAutoDefault(false);
  b.help->setAutoDefault(false);
  QObject::connect(b.box, &QDialogButtonBox::accepted, form, &QDialog::accept);
  QObject::connect(b.box, &QDialogButtonBox::rejected, form, &QDialog::reject);
  return b;
}

void SetCheckedIndex(QButtonGroup* group, int index) {
  if (QAbstractButton* b = group->button(index)) {
    b->setChecked(true);
    return;
  }
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
  group->setExclusive(true);
}

QLineEdit* MakeNameEdit(QWidget* form, QLabel* label) {
  auto* edit = new QLineEdit(form);
  edit->setObjectName("IName");
  edit->setMaxLength(255);
  edit->setMinimumWidth(160);
  label->setBuddy(edit);
  UpperCaseWhileTyping(edit);
  return edit;
}

}  // namespace vx::wb
