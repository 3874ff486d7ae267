/*
 * Helpers for Qt widget tests of the workbench forms. FormRig connects element dialogs and a
 * message sink to a workspace, and ToolRig puts the tool bars on a main window. The other helpers
 * find buttons, entry boxes and help text, type entries into a modal form driven by a ModalScript,
 * and check how a stored text comes back through a form. Messages are read from the sink's shown
 * list by index, so callers count from its size before an action.
 */
#include "FormTestKit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>

#include "blocks/Blocks.h"
#include "model/Bauteil.h"
#include "workbench/Cp1252.h"
#include "workbench/frame/ToolBars.h"
#include "workbench/forms/ElementDialogs.h"

namespace vx::wbtest {

FormRig::FormRig() : host(ws) {
  RegisterElementDialogs(host, ws);
  RegisterBlockTypes(ws.factory);
  // Both seams point at rig members, so an element's Edit opens forms from host and its messages
  // land in sink.
  ws.seams.dialogs = &host;
  ws.seams.messages = &sink;
}

ToolRig::ToolRig() {
  RegisterBlockTypes(ws.factory);
  new wb::ToolBars(main, ws, session);
}

QAction* ToolRig::button(const char* name) { return main.findChild<QAction*>(name); }

void SetText(QLineEdit* e, const QString& text) {
  e->clear();
  // keyClicks sends real key events, so the box's length limit and validators act as for typing.
  QTest::keyClicks(e, text);
}

QString Msg(const ScriptedSink& s, std::size_t i) {
  // An index past the end gives an empty string instead of failing.
  return i < s.shown.size() ? QString::fromLatin1(s.shown[i].c_str()) : QString();
}

bool Mentions(const ScriptedSink& s, std::size_t i, const char* number) {
  return i < s.shown.size() && s.shown[i].find(number) != std::string::npos;
}

QTextBrowser* HelpWindow() {
  // The help browser is found among all application widgets by object name; nullptr when none is
  // open.
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == "VorlixHelp") return qobject_cast<QTextBrowser*>(w);
  return nullptr;
}

QString HelpText() {
  const QTextBrowser* b = HelpWindow();
  return b ? b->toPlainText() : QString();
}

QStringList Items(const QListWidget* l) {
  QStringList out;
  for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

namespace {
QPushButton* ButtonOfRole(QWidget* form, QDialogButtonBox::ButtonRole role) {
  if (!form) return nullptr;
  // Searches every button box and takes the first button with the role; nullptr if it is not a
  // QPushButton.
  for (auto* box : form->findChildren<QDialogButtonBox*>())
    for (QAbstractButton* b : box->buttons())
      if (box->buttonRole(b) == role) return qobject_cast<QPushButton*>(b);
  return nullptr;
}
}  // namespace

// A form without a button box (the include form) names its buttons.
QPushButton* OkButton(QWidget* form) {
  QPushButton* b = ButtonOfRole(form, QDialogButtonBox::AcceptRole);
  // The named button is looked up only when no box supplied one and form is non-null.
  return b || !form ? b : form->findChild<QPushButton*>("OKBtn");
}

QPushButton* CancelButton(QWidget* form) {
  QPushButton* b = ButtonOfRole(form, QDialogButtonBox::RejectRole);
  return b || !form ? b : form->findChild<QPushButton*>("CancelBtn");
}

void AddCaptionRows(const QStringList& german, const QStringList& english,
                    const QStringList& italian) {
  QTest::addColumn<int>("language");
  QTest::addColumn<QStringList>("texts");
  // The language column holds 1 for German, 2 for English and 3 for Italian.
  QTest::newRow("German") << 1 << german;
  QTest::newRow("English") << 2 << english;
  QTest::newRow("Italian") << 3 << italian;
}

QString TitleWhenShown(QDialog& form) {
  // The title is set to "x" first, so a caption the form sets when shown can be seen as different.
  form.setWindowTitle("x");
  form.show();
  const QString title = form.windowTitle();
  form.hide();
  return title;
}

QLineEdit* EntryBox(QWidget* form, const QString& name) {
  if (!form) return nullptr;
  if (auto* e = form->findChild<QLineEdit*>(name)) return e;
  auto* c = form->findChild<QComboBox*>(name);
  // An editable combo box's line edit serves when no QLineEdit has the name; nullptr otherwise.
  return c ? c->lineEdit() : nullptr;
}

EntryOutcome TypeEntries(FormRig& r, TBauteil& element, const Entries& entries,
                         const std::function<void(QWidget*)>& alsoDo) {
  // The count taken beforehand lets only messages raised by this edit go into the outcome.
  const std::size_t before = r.sink.shown.size();
  ModalScript script({[&](QWidget* w) {
                        for (const auto& [name, text] : entries) {
                          QLineEdit* e = EntryBox(w, name);
                          QVERIFY2(e, qPrintable(name));
                          SetText(e, text);
                        }
                        if (alsoDo) alsoDo(w);
                        OkButton(w)->click();
                      },
                      [](QWidget* w) { CancelButton(w)->click(); }});
  element.Edit();
  EntryOutcome out;
  // The entries count as taken only when the script reports exactly one handled form.
  out.taken = script.handled() == 1;
  for (std::size_t i = before; i < r.sink.shown.size(); ++i) out.messages << Msg(r.sink, i);
  return out;
}

QString CheckStoredTextKeptWhole(const ShowWith& show, const QString& box, int limit,
                                 const std::string& stored) {
  // The stored bytes are decoded from CP1252 to compare with the text the box shows.
  const QString whole = wb::FromCp1252(stored);
  QString fault;
  auto note = [&](const QString& what) {
    // Only the first fault is kept.
    if (fault.isEmpty()) fault = what;
  };
  // OK on the untouched form.
  QString shown;
  ModalScript ok({[&](QWidget* w) {
    if (QLineEdit* e = EntryBox(w, box)) shown = e->text();
    OkButton(w)->click();
  }});
  std::string back;
  if (!show(stored, back)) note("OK was not reported");
  if (!ok.done()) note("the form did not open");
  if (shown != whole) note("shown as " + shown);
  if (back != stored) note("came back as " + wb::FromCp1252(back));

  // Typing adds nothing to it and stops at the limit in an emptied box;
  // Cancel keeps the stored text.
  QString added;
  QString typed;
  QString pasted;
  ModalScript cancel({[&](QWidget* w) {
    if (QLineEdit* e = EntryBox(w, box)) {
      // The checks below expect the typed "1" to be refused, so that added still equals the whole
      // stored text.
      e->end(false);
      QTest::keyClicks(e, "1");
      added = e->text();
      // With limit 8, 13 characters are typed and exactly 8 must remain.
      SetText(e, QString(limit + 5, QLatin1Char('1')));
      typed = e->text();
      e->clear();
      // insert bypasses key events, as a paste does; the result must still be cut to limit
      // characters.
      e->insert(QString(limit + 5, QLatin1Char('2')));  // as a paste
      pasted = e->text();
    }
    CancelButton(w)->click();
  }});
  // back starts as the stored text, so Cancel is checked for leaving it untouched.
  back = stored;
  if (show(stored, back)) note("Cancel was reported as OK");
  if (!cancel.done()) note("the form did not open again");
  if (added != whole) note("typing onto it gave " + added);
  if (typed.size() != limit) note(QStringLiteral("typing gave %1 characters").arg(typed.size()));
  if (pasted != QString(limit, QLatin1Char('2'))) note("a paste gave " + pasted);
  if (back != stored) note("Cancel changed it");
  // An empty result means every check passed.
  return fault;
}

}  // namespace vx::wbtest
