/*
 * Builds the widgets, button rows and layouts that the property forms share, plus a length limit
 * that binds typing only. A form typically calls InitForm, makes its labels and entries, gets its
 * buttons from MakeFormButtons and hands everything to LayOutForm, which appends the buttons and
 * fixes the size; the captions come later from ApplyButtonCaptions. LimitTyping installs a
 * TypingLimit validator, which keeps the previous text through textChanged, trims over-long
 * insertions and then passes the rest to an optional second validator that it owns.
 */
#include "workbench/forms/FormKit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "workbench/Texts.h"

namespace vx::wb {

void UpperCaseWhileTyping(QLineEdit* edit) {
  // The hook is textEdited, which fires for user edits only, so text filled in by the form is
  // never changed here.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
    QString up = text;
    for (QChar& c : up)
      if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    // Nothing to raise, so the text and caret are left alone.
    if (up == text) return;
    // setText moves the caret to the end. For example, typing b at position 3 of "ABC" leaves the
    // caret at 4, and 4 is restored after "ABCB" is set.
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

FormButtons MakeFormButtons(QDialog* form, std::function<void()> help) {
  FormButtons b = MakeFormButtons(form);
  // The form is the context object, so the help call is dropped together with the form.
  QObject::connect(b.box, &QDialogButtonBox::helpRequested, form, std::move(help));
  return b;
}

void UseBitBtnNames(const FormButtons& b) {
  b.ok->setObjectName("BitBtn1");
  b.cancel->setObjectName("BitBtn2");
  b.help->setObjectName("BitBtn3");
}

void ApplyButtonCaptions(QPushButton* ok, QPushButton* cancel, QPushButton* help, int lang) {
  ok->setText(QStringLiteral("&OK"));
  cancel->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  help->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
}

void ApplyButtonCaptions(const FormButtons& b, int lang) {
  ApplyButtonCaptions(b.ok, b.cancel, b.help, lang);
}

void InitForm(QDialog* form, const char* objectName) {
  form->setObjectName(QLatin1String(objectName));
  form->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

QLabel* MakeLabel(QWidget* parent, const char* objectName) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(objectName));
  return label;
}

QLineEdit* MakeEntry(QWidget* parent, const char* objectName, QLabel* label, int maxLength,
                     EntryWidth width) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(objectName));
  edit->setMaxLength(maxLength);
  // Narrow caps the box at 60 pixels and Wide gives it at least 160; Natural keeps the box's own
  // size hint.
  if (width == EntryWidth::Narrow) edit->setMaximumWidth(60);
  if (width == EntryWidth::Wide) edit->setMinimumWidth(160);
  if (label) label->setBuddy(edit);
  return edit;
}

QGroupBox* MakeRadioBox(QWidget* parent, const char* name, int count, QButtonGroup*& group,
                        QRadioButton** items) {
  auto* box = new QGroupBox(parent);
  box->setObjectName(QLatin1String(name));
  // MakeRadioGroup fills plain button pointers; the static casts are sound because it creates only
  // QRadioButton objects.
  std::vector<QAbstractButton*> made(static_cast<std::size_t>(count));
  group = MakeRadioGroup(box, name, count, made.data());
  for (int i = 0; i < count; ++i)
    items[i] = static_cast<QRadioButton*>(made[static_cast<std::size_t>(i)]);
  return box;
}

void SetButtonTexts(QRadioButton** items, int count, std::initializer_list<const char*> texts) {
  int i = 0;
  for (const char* t : texts)
    if (i < count) items[i++]->setText(QString::fromLatin1(t));
}

namespace {
void EndForm(QVBoxLayout* root, QDialogButtonBox* buttons) {
  root->addSpacing(6);
  root->addWidget(buttons);
  root->setSizeConstraint(QLayout::SetFixedSize);
}
}  // namespace

void LayOutForm(QDialog* form, QLayout* body, QDialogButtonBox* buttons) {
  auto* root = new QVBoxLayout(form);
  root->addLayout(body);
  EndForm(root, buttons);
}

void LayOutForm(QDialog* form, std::initializer_list<FormRow> rows,
                std::initializer_list<FormGroup> groups, QDialogButtonBox* buttons,
                GroupLayout groupLayout) {
  auto* root = new QVBoxLayout(form);
  // With no rows, no empty grid is added above the groups.
  if (rows.size() > 0) {
    auto* fields = new QGridLayout;
    int row = 0;
    for (const FormRow& r : rows) {
      fields->addWidget(r.label, row, 0);
      fields->addWidget(r.field, row, 1, r.alignment);
      ++row;
    }
    root->addLayout(fields);
  }
  // A single group counts as stacked even when SideBySide is asked for; the result looks the same.
  if (groupLayout == GroupLayout::SideBySide && groups.size() > 1) {
    auto* row = new QHBoxLayout;
    for (const FormGroup& g : groups) row->addWidget(g.widget, 0, g.alignment);
    root->addLayout(row);
  } else {
    for (const FormGroup& g : groups) root->addWidget(g.widget, 0, g.alignment);
  }
  EndForm(root, buttons);
}

QGridLayout* ListPairLayout(QLabel* leftCaption, QListWidget* left, QPushButton* toRight,
                            QPushButton* toLeft, QLabel* rightCaption, QListWidget* right) {
  auto* moves = new QVBoxLayout;
  moves->addStretch();
  moves->addWidget(toRight);
  moves->addWidget(toLeft);
  moves->addStretch();
  auto* lists = new QGridLayout;
  lists->addWidget(leftCaption, 0, 0);
  lists->addWidget(rightCaption, 0, 2);
  lists->addWidget(left, 1, 0);
  lists->addLayout(moves, 1, 1);
  lists->addWidget(right, 1, 2);
  return lists;
}

void SetCheckedIndex(QButtonGroup* group, int index) {
  if (QAbstractButton* b = group->button(index)) {
    b->setChecked(true);
    return;
  }
  // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted to
  // clear all of them and then restored. For example, index 7 in a five-button group leaves none
  // checked.
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
  group->setExclusive(true);
}

QLineEdit* MakeNameEdit(QWidget* form, QLabel* label) {
  auto* edit = new QLineEdit(form);
  edit->setObjectName("IName");
  // A typing limit instead of a maximum length, so a longer stored name is shown in full and can
  // only be shortened.
  LimitTyping(edit, 255);
  edit->setMinimumWidth(160);
  label->setBuddy(edit);
  UpperCaseWhileTyping(edit);
  return edit;
}

namespace {
// Cuts what an edit inserts so that the text grows no longer than the limit,
// nor longer than it was, as a maximum length cuts a paste; an edit with
// nothing left to insert is refused. A longer text the form was filled with
// can still be shortened. What passes goes on to the box's own validator.
// The control has taken the edit already when it asks, so the text before
// it is kept here. A text set by the form (the box's undo history is empty
// then) is taken as it is: a refusal there would also let the next typed
// character through.
class TypingLimit : public QValidator {
public:
  TypingLimit(QLineEdit* edit, int max, QValidator* also)
      : QValidator(edit), edit_(edit), before_(edit->text()), max_(max), also_(also) {
    // Owned by this validator, so it is deleted together with it.
    if (also_) also_->setParent(this);
    // textChanged fires only once an edit has passed validation, so during validate() before_
    // still holds the text from before the edit.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { before_ = t; });
  }
  State validate(QString& input, int& pos) const override {
    if (!edit_->isUndoAvailable()) return Acceptable;
    // A stored text longer than max sets the ceiling, so it may be edited without growing.
    const qsizetype room = std::max<qsizetype>(max_, before_.size());
    if (input.size() > room) {
      // The edit replaced before_[head, before_.size() - tail) by the
      // middle of the input.
      qsizetype head = 0;
      const qsizetype shorter = std::min(input.size(), before_.size());
      while (head < shorter && input[head] == before_[head]) ++head;
      qsizetype tail = 0;
      while (tail < shorter - head &&
             input[input.size() - 1 - tail] == before_[before_.size() - 1 - tail])
        ++tail;
      // Example: before_ is "ABCD", max is 5, and "XYZ" is pasted at position 2, giving "ABXYZCD".
      // Then head is 2, tail is 2, inserted is 3 and keep is 3 - (7 - 5) = 1, so the input becomes
      // "ABXCD" with the caret at 3.
      const qsizetype inserted = input.size() - head - tail;
      const qsizetype keep = inserted - (input.size() - room);
      // For example, one character typed into a box that already holds the maximum gives keep 0,
      // and the edit is refused.
      if (keep <= 0) return Invalid;
      input.remove(head + keep, inserted - keep);
      pos = static_cast<int>(head + keep);
    }
    // The second validator sees the already-trimmed input and caret.
    return also_ ? also_->validate(input, pos) : Acceptable;
  }
  void fixup(QString& input) const override {
    if (also_) also_->fixup(input);
  }

private:
  QLineEdit* edit_;
  QString before_;
  int max_;
  QValidator* also_;
};
}  // namespace

void LimitTyping(QLineEdit* edit, int max, QValidator* also) {
  // The box's own maximum would cut a longer text as it is set.
  edit->setMaxLength(32767);
  // The old validator is deleted unless it is `also`, which the new limit now owns.
  const QValidator* old = edit->validator();
  edit->setValidator(new TypingLimit(edit, max, also));
  if (old != also) delete old;
}

QLineEdit* MakeLimitedEntry(QWidget* parent, const char* objectName, QLabel* label, int max,
                            EntryWidth width, QValidator* also) {
  QLineEdit* edit = MakeEntry(parent, objectName, label, max, width);
  // MakeEntry's maximum length is replaced here by LimitTyping, so `max` binds typing only.
  LimitTyping(edit, max, also);
  return edit;
}

QButtonGroup* MakeRadioGroup(QWidget* box, const char* groupName, int count,
                             QAbstractButton** items) {
  auto* group = new QButtonGroup(box);
  auto* layout = new QVBoxLayout(box);
  for (int i = 0; i < count; ++i) {
    auto* b = new QRadioButton(box);
    // For example, the group name "RadioGroup1" gives "RadioGroup1Item0", "RadioGroup1Item1" and
    // so on.
    b->setObjectName(QStringLiteral("%1Item%2").arg(QLatin1String(groupName)).arg(i));
    // The id equals the index, so checkedId() and SetCheckedIndex work with the same numbers.
    group->addButton(b, i);
    layout->addWidget(b);
    items[i] = b;
  }
  return group;
}

}  // namespace vx::wb
