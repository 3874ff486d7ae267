#include "FormTestKit.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>

#include "blocks/Blocks.h"
#include "workbench/ToolBars.h"

namespace vx::wbtest {

FormRig::FormRig() : host(ws) {
  RegisterBlockTypes(ws.factory);
  ws.dialogs = &host;
  ws.messages = &sink;
}

ToolRig::ToolRig() {
  RegisterBlockTypes(ws.factory);
  new wb::ToolBars(main, ws);
}

QAction* ToolRig::button(const char* name) { return main.findChild<QAction*>(name); }

void SetText(QLineEdit* e, const QString& text) {
  e->clear();
  QTest::keyClicks(e, text);
}

QString Msg(const ScriptedSink& s, std::size_t i) {
  return i < s.shown.size() ? QString::fromLatin1(s.shown[i].c_str()) : QString();
}

bool Mentions(const ScriptedSink& s, std::size_t i, const char* number) {
  return i < s.shown.size() && s.shown[i].find(number) != std::string::npos;
}

QTextBrowser* HelpWindow() {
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
  for (auto* box : form->findChildren<QDialogButtonBox*>())
    for (QAbstractButton* b : box->buttons())
      if (box->buttonRole(b) == role) return qobject_cast<QPushButton*>(b);
  return nullptr;
}
}  // namespace

QPushButton* OkButton(QWidget* form) { return ButtonOfRole(form, QDialogButtonBox::AcceptRole); }

QPushButton* CancelButton(QWidget* form) {
  return ButtonOfRole(form, QDialogButtonBox::RejectRole);
}

void AddCaptionRows(const QStringList& german, const QStringList& english,
                    const QStringList& italian) {
  QTest::addColumn<int>("language");
  QTest::addColumn<QStringList>("texts");
  QTest::newRow("German") << 1 << german;
  QTest::newRow("English") << 2 << english;
  QTest::newRow("Italian") << 3 << italian;
}

QString TitleWhenShown(QDialog& form) {
  form.setWindowTitle("x");
  form.show();
  const QString title = form.windowTitle();
  form.hide();
  return title;
}

}  // namespace vx::wbtest
