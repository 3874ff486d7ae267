// What the property-form tests share: a workspace whose dialogs are the real
// Qt forms, typing into a box, the messages shown, the help window, and the
// caption rows of the three languages.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "WbTestSupport.h"
#include "model/Workspace.h"
#include "workbench/QtSeams.h"
#include "workbench/Session.h"

class QAction;
class QListWidget;
class QTextBrowser;

namespace vx {
class TBauteil;
}

namespace vx::wbtest {

// Element types registered, the Qt forms as the dialog host, messages
// recorded.
struct FormRig {
  FormRig();
  Workspace ws;
  wb::QtDialogHost host;
  ScriptedSink sink;
};

// The modal window as the form a step expects; null, with a warning naming
// what came instead, for any other.
template <typename Form>
Form* As(QWidget* w) {
  auto* f = qobject_cast<Form*>(w);
  if (!f) qWarning("unexpected modal window %s", w ? w->metaObject()->className() : "none");
  return f;
}

// A modal-script step for a form of type Form; meeting any other window
// fails the test.
template <typename Form, typename Body>
ModalScript::Step OnForm(Body body) {
  return [body](QWidget* w) {
    Form* f = As<Form>(w);
    QVERIFY(f);
    body(f);
  };
}

// Replaces the box's text by typing, so the form's input rules apply.
void SetText(QLineEdit* e, const QString& text);

// The i-th message shown, or empty; whether it carries `number`.
QString Msg(const ScriptedSink& s, std::size_t i);
bool Mentions(const ScriptedSink& s, std::size_t i, const char* number);

// The help window (null before it first opened) and its text.
QTextBrowser* HelpWindow();
QString HelpText();

// The texts of a list box, top to bottom.
QStringList Items(const QListWidget* l);

// A main window with the tool bars of every registered element type.
struct ToolRig {
  ToolRig();
  Workspace ws;
  wb::Session session;
  QMainWindow main;
  // The tool button's action of that object name, or null.
  QAction* button(const char* name);
};

// A form's OK and Cancel buttons, whatever the form names them.
QPushButton* OkButton(QWidget* form);
QPushButton* CancelButton(QWidget* form);

// The data columns "language" and "texts" of a caption test, one row per
// language.
void AddCaptionRows(const QStringList& german, const QStringList& english,
                    const QStringList& italian);

// The title a form shows: its language's, whatever was set before.
QString TitleWhenShown(QDialog& form);

// A form's entry box of that object name: a line edit, or the edit line of
// an editable combo box; null for none.
QLineEdit* EntryBox(QWidget* form, const QString& name);

// The validation table through the real form: each text typed into the box
// of that name, then OK. Whether the element took them (the form did not
// come back; a form that does is cancelled) and the messages shown.
struct EntryOutcome {
  bool taken = false;
  QStringList messages;
};
using Entries = std::vector<std::pair<QString, QString>>;  // box name, typed text
// `alsoDo`, when given, acts on the form after the typing, before OK.
EntryOutcome TypeEntries(FormRig& r, TBauteil& element, const Entries& entries,
                         const std::function<void(QWidget*)>& alsoDo = {});

// A stored text longer than its box's limit: `show` opens the form filled
// with `stored` in the box named `box` and gives back what the form returned
// there. Empty when the form showed the text whole and OK on the untouched
// form gave it back unchanged, when typing adds nothing to it, typing into
// the emptied box stops at `limit` and a paste there is cut to it, and when
// Cancel keeps the stored text; else what went wrong.
using ShowWith = std::function<bool(const std::string& stored, std::string& back)>;
QString CheckStoredTextKeptWhole(const ShowWith& show, const QString& box, int limit,
                                 const std::string& stored);

}  // namespace vx::wbtest
