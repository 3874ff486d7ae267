// Pieces the element property forms share.
#pragma once

#include <QRadioButton>
#include <Qt>
#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>

class QLineEdit;
class QLabel;
class QWidget;
class QDialog;
class QDialogButtonBox;
class QPushButton;
class QButtonGroup;
class QAbstractButton;
class QGroupBox;
class QGridLayout;
class QListWidget;
class QLayout;
class QValidator;

namespace vx::wb {

// Upper-cases the ASCII letters of an edit box as they are typed, keeping
// the caret (the forms' name boxes).
void UpperCaseWhileTyping(QLineEdit* edit);

// The element's name box: object name "IName", upper-casing as typed, at
// most 255 characters typed (LimitTyping), with `label` as its buddy.
QLineEdit* MakeNameEdit(QWidget* form, QLabel* label);

// OK, Cancel and Help in the forms' order, wired to accept and reject; the
// Help button is left to the form. Captions come from the form's
// ApplyLanguage.
struct FormButtons {
  QDialogButtonBox* box = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  QPushButton* help = nullptr;
};
FormButtons MakeFormButtons(QDialog* form);
// The same with the Help button calling `help`.
FormButtons MakeFormButtons(QDialog* form, std::function<void()> help);

// Forms whose buttons go by BitBtn1 (OK), BitBtn2 (Cancel), BitBtn3 (Help).
void UseBitBtnNames(const FormButtons& b);

// Captions most forms give their buttons: "&OK", and Cancel and Help in the
// language.
void ApplyButtonCaptions(const FormButtons& b, int lang);
void ApplyButtonCaptions(QPushButton* ok, QPushButton* cancel, QPushButton* help, int lang);

// A form's object name; its title bar has no "?" (Help is a button).
void InitForm(QDialog* form, const char* objectName);

// A caption with its object name.
QLabel* MakeLabel(QWidget* parent, const char* objectName);

// An entry box with its object name, `label` as its buddy and at most
// `maxLength` characters; a count box is narrow.
enum class EntryWidth { Natural, Wide, Narrow };
QLineEdit* MakeEntry(QWidget* parent, const char* objectName, QLabel* label, int maxLength,
                     EntryWidth width);

// A group box named `name` holding `count` radio buttons with the ids 0, 1,
// ... named <name>Item<i>; `group` gets their button group.
QGroupBox* MakeRadioBox(QWidget* parent, const char* name, int count, QButtonGroup*& group,
                        QRadioButton** items);
void SetButtonTexts(QRadioButton** items, int count, std::initializer_list<const char*> texts);
// With `texts`, the buttons' captions (those that no language changes).
template <typename Button, std::size_t N>
QGroupBox* MakeRadioBox(QWidget* parent, const char* name, QButtonGroup*& group,
                        std::array<Button*, N>& items,
                        std::initializer_list<const char*> texts = {}) {
  std::array<QRadioButton*, N> made{};
  QGroupBox* box = MakeRadioBox(parent, name, static_cast<int>(N), group, made.data());
  for (std::size_t i = 0; i < N; ++i) items[i] = made[i];
  SetButtonTexts(made.data(), static_cast<int>(N), texts);
  return box;
}

// The usual body of a form: the rows of caption and box in a grid, the group
// boxes below them (side by side or one under the other), then the buttons;
// the form keeps the size of its contents.
struct FormRow {
  QLabel* label;
  QWidget* field;
  Qt::Alignment alignment = {};
};
struct FormGroup {
  FormGroup(QWidget* w, Qt::Alignment a = {}) : widget(w), alignment(a) {}
  QWidget* widget;
  Qt::Alignment alignment;
};
enum class GroupLayout { Stacked, SideBySide };
void LayOutForm(QDialog* form, std::initializer_list<FormRow> rows,
                std::initializer_list<FormGroup> groups, QDialogButtonBox* buttons,
                GroupLayout groupLayout = GroupLayout::Stacked);
// A body laid out by the form itself, then the buttons, at a fixed size.
void LayOutForm(QDialog* form, QLayout* body, QDialogButtonBox* buttons);

// Two lists side by side, their captions above them and the move buttons
// (">" and "<") between them; further rows of the grid are the form's.
QGridLayout* ListPairLayout(QLabel* leftCaption, QListWidget* left, QPushButton* toRight,
                            QPushButton* toLeft, QLabel* rightCaption, QListWidget* right);

// Limits what is typed into the box to `max` characters without cutting a
// longer text that the form fills it with, before or after (setMaxLength
// would): such a text may only be shortened. `also`, when given, judges
// what is typed within the length (the box takes it over).
void LimitTyping(QLineEdit* edit, int max, QValidator* also = nullptr);

// MakeEntry with the limit binding typing only (LimitTyping).
QLineEdit* MakeLimitedEntry(QWidget* parent, const char* objectName, QLabel* label, int max,
                            EntryWidth width, QValidator* also = nullptr);

// A group box of radio buttons with the ids 0, 1, ... named
// <groupName>Item<i>; the buttons are returned in `items`.
QButtonGroup* MakeRadioGroup(QWidget* box, const char* groupName, int count,
                             QAbstractButton** items);

// Checks the radio button whose id is `index`; an index the group does not
// know (from a damaged or newer file) leaves every button unchecked.
void SetCheckedIndex(QButtonGroup* group, int index);

}  // namespace vx::wb
