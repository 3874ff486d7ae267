#include "workbench/dialogs/FormKit.h"


#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <QVBoxLayout>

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

namespace {
// Refuses an edit that leaves the text longer than the limit and longer than
// it was, so a longer text the form was filled with can still be shortened.
// The control has taken the edit already when it asks, so the text before it
// is kept here.
class TypingLimit : public QValidator {
public:
  TypingLimit(QLineEdit* edit, int max) : QValidator(edit), before_(edit->text()), max_(max) {
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { before_ = t; });
  }
  State validate(QString& input, int&) const override {
    if (input.size() > max_ && input.size() > before_.size()) return Invalid;
    return Acceptable;
  }

private:
  QString before_;
  int max_;
};
}  // namespace

void LimitTyping(QLineEdit* edit, int max) {
  const QValidator* old = edit->validator();
  edit->setValidator(new TypingLimit(edit, max));
  delete old;
}

QButtonGroup* MakeRadioGroup(QWidget* box, const char* groupName, int count,
                             QAbstractButton** items) {
  auto* group = new QButtonGroup(box);
  auto* layout = new QVBoxLayout(box);
  for (int i = 0; i < count; ++i) {
    auto* b = new QRadioButton(box);
    b->setObjectName(QStringLiteral("%1Item%2").arg(QLatin1String(groupName)).arg(i));
    group->addButton(b, i);
    layout->addWidget(b);
    items[i] = b;
  }
  return group;
}

}  // namespace vx::wb
