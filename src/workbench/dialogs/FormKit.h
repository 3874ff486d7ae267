// Pieces the element property forms share.
#pragma once

class QLineEdit;
class QLabel;
class QWidget;
class QDialog;
class QDialogButtonBox;
class QPushButton;
class QButtonGroup;
class QAbstractButton;

namespace vx::wb {

// Upper-cases the ASCII letters of an edit box as they are typed, keeping
// the caret (the forms' name boxes).
void UpperCaseWhileTyping(QLineEdit* edit);

// The element's name box: object name "IName", upper-casing as typed, with
// `label` as its buddy.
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

// Limits what is typed into the box to `max` characters without cutting a
// longer text that the form was filled with (setMaxLength would). Call it
// after filling the box.
void LimitTyping(QLineEdit* edit, int max);

// A group box of radio buttons with the ids 0, 1, ... named
// <groupName>Item<i>; the buttons are returned in `items`.
QButtonGroup* MakeRadioGroup(QWidget* box, const char* groupName, int count,
                             QAbstractButton** items);

// Checks the radio button whose id is `index`; an index the group does not
// know (from a damaged or newer file) leaves every button unchecked.
void SetCheckedIndex(QButtonGroup* group, int index);

}  // namespace vx::wb
