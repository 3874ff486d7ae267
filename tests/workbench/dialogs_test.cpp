// The connection and node dialogs, the message boxes, the language dialog,
// the about box and help.
#include <QCheckBox>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "WbTestSupport.h"
#include "model/Knoten.h"
#include "model/Messages.h"
#include "model/Workspace.h"
#include "workbench/frame/AboutBox.h"
#include "workbench/forms/ConnectionDialog.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/frame/LanguageDialog.h"
#include "workbench/QtSeams.h"
#include "workbench/forms/ElementDialogs.h"

using namespace vx;
using namespace vx::wb;
using vx::wbtest::DemoBlock;
using vx::wbtest::Find;
using vx::wbtest::ModalScript;
using vx::wbtest::TempHome;

namespace {

// Looks the name box up by object name, so script steps that get the form only as a plain QWidget
// can still reach it.
QLineEdit* Edit(QWidget* dlg) { return Find<QLineEdit>(dlg, "IVerbindung"); }

void Type(QWidget* dlg, const QString& text) {
  QLineEdit* e = Edit(dlg);
  // The box is cleared first, so the typed text replaces the stored name instead of being appended
  // to it.
  e->clear();
  // Key events with their text, as a keyboard sends them (also for letters
  // outside ASCII, which QTest::keyClicks refuses).
  for (QChar ch : text) {
    // Qt::Key_unknown with the character as the event text makes the line edit insert it from the
    // text alone. Each character gets a press followed by a release.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(e, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(e, &release);
  }
}

void Click(QWidget* dlg, const char* button) {
  QPushButton* b = Find<QPushButton>(dlg, button);
  // QVERIFY returns only from this helper when the button is missing. The failure is recorded and
  // the calling step carries on.
  QVERIFY(b);
  b->click();
}

// Accepts a message box, keeping its text.
ModalScript::Step Acknowledge(QString* text) {
  // The step keeps the pointer, so the caller's QString must outlive the script. A null pointer
  // just dismisses the box. It clicks whichever button comes first in buttons().
  return [text](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    QVERIFY(box);
    if (text) *text = box->text();
    box->buttons().front()->click();
  };
}

// A workspace with the Qt seams, as the program wires it.
struct QtWorkspace {
  // messages and dialogs are built from ws, so ws must stay declared before them, since members
  // initialise in declaration order. The seams point at these members, so the QtWorkspace must
  // outlive every Edit run through ws. Language 2 gives the English captions, as in the "en" rows
  // below.
  QtWorkspace() : messages(ws), dialogs(ws) {
    RegisterElementDialogs(dialogs, ws);
    ws.seams.messages = &messages;
    ws.seams.dialogs = &dialogs;
    ws.Language = 2;
  }
  Workspace ws;
  QtMessageSink messages;
  QtDialogHost dialogs;
};

}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT
private slots:
  void connectionDialogCaptions_data();
  void connectionDialogCaptions();
  void unknownLanguageKeepsGerman();
  void entryIsUpperCasedAsTyped();
  void formCarriesTheData();
  void rejectedBitNameIsShownAgainAsEntered();
  void rejectedByteNameBringsBackTheOldName();
  void nodeUsesTheByteFormWithItsHints();
  void messageBoxAnswers_data();
  void messageBoxAnswers();
  void unknownDialogCountsAsCancel();
  void languageDialogSpeaksTheChoice();
  void aboutBoxShowsPictureAndFormat();
  void aboutBoxClosesItself();
  void helpPagesPerLanguage();
};

// bits selects the 1-, 8- or 16-bit form, and language 1, 2 or 3 selects German, English or
// Italian. The strings are compared exactly, including the German Help caption without an
// ampersand and the spacing of the Italian titles.
void DialogsTest::connectionDialogCaptions_data() {
  QTest::addColumn<int>("bits");
  QTest::addColumn<int>("language");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("cancel");
  QTest::addColumn<QString>("help");
  QTest::addColumn<QString>("name");
  QTest::newRow("1 de") << 1 << 1 << QStringLiteral(u"Anschlu\u00DF Info") << "&Abbruch"
                        << "Hilfe"
                        << "Name";
  QTest::newRow("1 en") << 1 << 2 << "Connection Info"
                        << "&Cancel"
                        << "&Help"
                        << "Name";
  QTest::newRow("1 it") << 1 << 3 << "Connessione Info"
                        << "&Annulla"
                        << "Ai&uto"
                        << "Nome";
  QTest::newRow("8 de") << 8 << 1 << QStringLiteral(u"Anschlu\u00DF Info 8-Bit") << "&Abbruch"
                        << "Hilfe"
                        << "Name";
  QTest::newRow("8 en") << 8 << 2 << "Connection Info 8-Bit"
                        << "&Cancel"
                        << "&Help"
                        << "Name";
  QTest::newRow("8 it") << 8 << 3 << "Connessione 8-Bit  Info"
                        << "&Annulla"
                        << "Ai&uto"
                        << "Nome";
  QTest::newRow("16 de") << 16 << 1 << QStringLiteral(u"Anschlu\u00DF Info 16-Bit") << "&Abbruch"
                         << "Hilfe"
                         << "Name";
  QTest::newRow("16 en") << 16 << 2 << "Connection Info 16-Bit"
                         << "&Cancel"
                         << "&Help"
                         << "Name";
  QTest::newRow("16 it") << 16 << 3 << "Connessione 16-Bit"
                         << "&Annulla"
                         << "Ai&uto"
                         << "Nome";
}

void DialogsTest::connectionDialogCaptions() {
  QFETCH(int, bits);
  QFETCH(int, language);
  QFETCH(QString, title);
  QFETCH(QString, cancel);
  QFETCH(QString, help);
  QFETCH(QString, name);
  ConnectionDialog dlg(bits, language);
  QCOMPARE(dlg.windowTitle(), title);
  QCOMPARE(dlg.CancelBtn->text(), cancel);
  QCOMPARE(dlg.HelpBtn->text(), help);
  QCOMPARE(dlg.OKBtn->text(), QString("&OK"));
  QCOMPARE(dlg.Label1->text(), name);
  // Only the 1-bit form has the inversion box and only the 8-bit form has Label2, so the 16-bit
  // form has neither. The index is language - 1: for example, language 3 picks "Inverti".
  QCOMPARE(dlg.IInvertierung != nullptr, bits == 1);
  QCOMPARE(dlg.Label2 != nullptr, bits == 8);
  if (bits == 1)
    QCOMPARE(dlg.IInvertierung->text(),
             QStringList({"Invertiert", "Inverted", "Inverti"})[language - 1]);
  if (bits == 8) {
    QCOMPARE(dlg.Label2->text(),
             QStringList({"Automatik:", "Automatic", "Automatico"})[language - 1]);
    QCOMPARE(dlg.Label3->text(),
             QStringList({"BIT-Verbindung Punkt > . < eingeben", "bit-connection - enter dot > . <",
                          "Bit-connection = inserisci un punto >.<"})[language - 1]);
    QCOMPARE(dlg.Label4->text(),
             QStringList({QStringLiteral(u"Byte-Verbindung \"Belegt\" l\u00F6schen"),
                          "byte-connection - clear name",
                          "Byte-connection = inserisci un nome"})[language - 1]);
  }
}

void DialogsTest::unknownLanguageKeepsGerman() {
  // Language 7 lies outside 1 to 3, and the captions fall back to German.
  ConnectionDialog dlg(1, 7);
  QCOMPARE(dlg.windowTitle(), QStringLiteral(u"Anschlu\u00DF Info"));
  QCOMPARE(dlg.CancelBtn->text(), QString("&Abbruch"));
}

void DialogsTest::entryIsUpperCasedAsTyped() {
  ConnectionDialog dlg(1, 2);
  QTest::keyClicks(dlg.IVerbindung, "rb.1");
  QCOMPARE(dlg.IVerbindung->text(), QString("RB.1"));
  // The cursor is set between "RB" and ".1". Inserting "x" there gives "RBX.1" with the cursor at
  // 3, so upper-casing does not move the cursor to the end.
  dlg.IVerbindung->setCursorPosition(2);
  QTest::keyClicks(dlg.IVerbindung, "x");
  QCOMPARE(dlg.IVerbindung->text(), QString("RBX.1"));
  QCOMPARE(dlg.IVerbindung->cursorPosition(), 3);
}

void DialogsTest::formCarriesTheData() {
  AnschlussDialogData data;
  data.bits = 1;
  data.name = "FLAG.3";
  data.inverted = true;
  data.invertEnabled = false;
  bool shownChecked = false, shownEnabled = true;
  QString shownName;
  // The step records what the form shows before typing. invertEnabled false leaves the box checked
  // but disabled.
  ModalScript script({[&](QWidget* w) {
    auto* dlg = qobject_cast<ConnectionDialog*>(w);
    QVERIFY(dlg);
    shownName = dlg->IVerbindung->text();
    shownChecked = dlg->IInvertierung->isChecked();
    shownEnabled = dlg->IInvertierung->isEnabled();
    // Only ASCII letters are raised: "mädel.2" comes back as "MäDEL.2", with ä stored as the
    // single byte 0xE4.
    Type(w, QStringLiteral(u"m\u00E4del.2"));
    Click(w, "OKBtn");
  }});
  QVERIFY(ShowConnectionDialog(data, 2, nullptr));
  QCOMPARE(shownName, QString("FLAG.3"));
  QVERIFY(shownChecked);
  QVERIFY(!shownEnabled);
  // Typed text comes back as Windows-1252 bytes.
  QCOMPARE(data.name, std::string("M\xE4"
                                  "DEL.2"));

  // Cancel makes ShowConnectionDialog return false and leaves data.name as it was.
  ModalScript cancel({[&](QWidget* w) { Click(w, "CancelBtn"); }});
  data.name = "KEEP.0";
  QVERIFY(!ShowConnectionDialog(data, 2, nullptr));
  QCOMPARE(data.name, std::string("KEEP.0"));
}

void DialogsTest::rejectedBitNameIsShownAgainAsEntered() {
  QtWorkspace q;
  DemoBlock block(q.ws, 100, 100, "LG1", "&", 2);
  // conns[0] is edited as a bit connection.
  TAnschluss& in = *block.conns[0];
  QString message, secondShowing;
  // The three steps run in order: a rejected entry, the error box, then the form shown again.
  ModalScript script({
      [](QWidget* w) {
        Type(w, "led");
        Click(w, "OKBtn");
      },
      Acknowledge(&message),
      [&](QWidget* w) {
        secondShowing = Edit(w)->text();
        Type(w, "rb.1");
        auto* inv = Find<QCheckBox>(w, "IInvertierung");
        inv->setChecked(true);
        Click(w, "OKBtn");
      },
  });
  // Edit drives every step of the script. done() confirms that none were left over.
  in.Edit();
  QVERIFY(script.done());
  QCOMPARE(message, FromCp1252(ComposeMessage(2, 14, kMsgError, "", "")));
  // The form reappears with the rejected entry as typed and upper-cased, not with the old name.
  QCOMPARE(secondShowing, QString("LED"));
  QCOMPARE(in.Name, std::string("RB.1"));
  QCOMPARE(int(in.Inverted), 1);
}

void DialogsTest::rejectedByteNameBringsBackTheOldName() {
  QtWorkspace q;
  DemoBlock block(q.ws, 100, 100, "ADD1", "+", 1, 8);
  // conns[1] of a block built with width 8 gets the 8-bit form. Its name is set beforehand so the
  // restored text can be checked.
  TAnschluss& out = *block.conns[1];
  out.SetName("SUM");
  QString secondShowing, title;
  ModalScript script({
      [&](QWidget* w) {
        title = w->windowTitle();
        Type(w, ".x");
        Click(w, "OKBtn");
      },
      Acknowledge(nullptr),
      [&](QWidget* w) {
        secondShowing = Edit(w)->text();
        Type(w, "5");
        Click(w, "OKBtn");
      },
  });
  out.Edit();
  QVERIFY(script.done());
  QCOMPARE(title, QString("Connection Info 8-Bit"));
  // Unlike the bit case, a rejected byte name brings back the stored "SUM" rather than ".X".
  QCOMPARE(secondShowing, QString("SUM"));
  QCOMPARE(out.Name, std::string("5"));
}

void DialogsTest::nodeUsesTheByteFormWithItsHints() {
  QtWorkspace q;
  // Language 1 makes the node's form German, so the hint is read from Label3 in German.
  q.ws.Language = 1;
  TKnoten node;
  node.Init(q.ws, 100, 200);
  QString title, hint;
  ModalScript script({[&](QWidget* w) {
    title = w->windowTitle();
    hint = Find<QLabel>(w, "Label3")->text();
    Type(w, "flag.1");
    Click(w, "OKBtn");
  }});
  // A junction node is edited through the 8-bit connection form, and "flag.1" is stored
  // upper-cased.
  node.Edit();
  QVERIFY(script.done());
  QCOMPARE(title, QStringLiteral(u"Anschlu\u00DF Info 8-Bit"));
  QCOMPARE(hint, QString("BIT-Verbindung Punkt > . < eingeben"));
  QCOMPARE(node.Name, std::string("FLAG.1"));
}

void DialogsTest::messageBoxAnswers_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("button");  // 0, 1, 2 = Yes, No, Cancel; -1 Escape
  QTest::addColumn<int>("answer");
  // Kind 3 asks yes/no/cancel: the rows expect 6 for Yes, 7 for No and 2 for Cancel. Escape gives
  // the same 2 as Cancel. Kind 0 has a single OK button and returns 0.
  QTest::newRow("yes") << 3 << 0 << 6;
  QTest::newRow("no") << 3 << 1 << 7;
  QTest::newRow("cancel") << 3 << 2 << 2;
  QTest::newRow("escape") << 3 << -1 << 2;
  QTest::newRow("error ok") << 0 << 0 << 0;
}

void DialogsTest::messageBoxAnswers() {
  QFETCH(int, kind);
  QFETCH(int, button);
  QFETCH(int, answer);
  Workspace ws;
  ws.Language = 1;
  // Only the sink is built here, without a dialog host or element forms.
  QtMessageSink sink(ws);
  QString caption, text;
  QStringList buttons;
  ModalScript script({[&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    QVERIFY(box);
    caption = box->windowTitle();
    text = box->text();
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    // Escape exercises the box's escape button rather than any click.
    if (button < 0)
      QTest::keyClick(box, Qt::Key_Escape);
    else {
      const QList<QMessageBox::ButtonRole> roles = {QMessageBox::YesRole, QMessageBox::NoRole,
                                                    QMessageBox::RejectRole};
      for (QAbstractButton* b : box->buttons())
        if (kind == 0 || box->buttonRole(b) == roles[button]) {
          b->click();
          break;
        }
    }
  }});
  // The text is passed as Windows-1252 bytes and is expected back as ä. The caption argument is
  // not shown verbatim.
  QCOMPARE(sink.showMessage(kind == 3 ? "Message" : "Error", "Projekt \xE4ndern?", kind), answer);
  // The caption in the program's language.
  QCOMPARE(caption, kind == 3 ? QString("Meldung") : QString("Fehler"));
  QCOMPARE(text, QStringLiteral(u"Projekt \u00E4ndern?"));
  if (kind == 3)
    QCOMPARE(buttons.size(), 3);
  else
    QCOMPARE(buttons.size(), 1);
}

void DialogsTest::unknownDialogCountsAsCancel() {
  Workspace ws;
  QtDialogHost host(ws);
  RegisterElementDialogs(host, ws);
  struct Other : DialogData {
    int mark = 7;
  } other;
  // A DialogData subtype with no registered form counts as cancelled, and showDialog returns
  // false.
  QVERIFY(!host.showDialog(other));
  QVERIFY(host.hasForm<AnschlussDialogData>());
  int calls = 0;
  // Once a form is registered for Other, showDialog calls it once and returns its result, here
  // true because mark is still 7.
  host.registerForm<Other>([&](Other& d, QWidget*) {
    ++calls;
    return d.mark == 7;
  });
  QVERIFY(host.showDialog(other));
  QCOMPARE(calls, 1);
}

void DialogsTest::languageDialogSpeaksTheChoice() {
  TempHome home;
  Workspace ws;
  // Language 0 on opening is turned into 2, with the English item checked.
  ws.Language = 0;
  LanguageDialog dlg(ws);
  QCOMPARE(int(ws.Language), 2);
  QCOMPARE(dlg.windowTitle(), QString("Choose language"));
  QVERIFY(dlg.Items[1]->isChecked());
  QCOMPARE(dlg.RadioGroup1->title(), QString("Language"));
  QCOMPARE(dlg.Button1->text(), QString("&Ok"));
  // Clicking item i sets ws.Language to i + 1 at once and retranslates the captions.
  dlg.Items[0]->click();
  QCOMPARE(int(ws.Language), 1);
  QCOMPARE(dlg.windowTitle(), QStringLiteral(u"Sprache ausw\u00E4hlen"));
  QCOMPARE(dlg.Items[1]->text(), QString("&Englisch"));
  dlg.Items[2]->click();
  QCOMPARE(int(ws.Language), 3);
  QCOMPARE(dlg.windowTitle(), QString("Lingua ( scelta )"));
  QCOMPARE(dlg.Items[2]->text(), QString("I&taliano"));
  // TempHome isolates the ini file. Nothing is written until Button1 is clicked.
  QCOMPARE(home.iniText(), std::string());
  dlg.Button1->click();
  QCOMPARE(home.iniText(), std::string("[Language]\nLang=3\n"));
  // Opened again later, it starts from the language in force.
  LanguageDialog again(ws);
  QVERIFY(again.Items[2]->isChecked());
  QCOMPARE(again.windowTitle(), QString("Lingua ( scelta )"));
}

void DialogsTest::aboutBoxShowsPictureAndFormat() {
  // The picture is a JPEG, so without the image plugin the later size checks could not pass.
  QVERIFY(QImageReader::supportedImageFormats().contains("jpeg"));
  Workspace ws;
  // Format version 343 is shown as "343" in Label3 and as "3.43" in the version label.
  ws.doc.LoadedFormatVersion = 343;
  QPointer<AboutBox> box = new AboutBox(ws, nullptr);
  QVERIFY(box->isVisible());
  QCOMPARE(box->size(), QSize(400, 300));
  QCOMPARE(box->Label3->text(), QString("343"));
  QVERIFY(box->VersionLabel1->text().contains("Vorlix V3.43"));
  QVERIFY(box->windowFlags() & Qt::FramelessWindowHint);
  QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
  const QPixmap pm = box->Image1->pixmap();
  // The pixmap matches both the window and the resource picture at 400 by 300.
  QCOMPARE(pm.size(), QSize(400, 300));
  QImageReader reader(":/vorlix/about.jpg");
  QCOMPARE(reader.format(), QByteArray("jpeg"));
  QCOMPARE(reader.size(), QSize(400, 300));
  // A click closes and frees it.
  QTest::mouseClick(box->Image1, Qt::LeftButton);
  // QPointer turns null once the box is deleted, which the click triggers after a deferred delete.
  QTRY_VERIFY(box.isNull());
}

void DialogsTest::aboutBoxClosesItself() {
  Workspace ws;
  QPointer<AboutBox> splash = new AboutBox(ws, nullptr);
  // A fresh workspace shows format version 0.
  QCOMPARE(splash->Label3->text(), QString("0"));
  QCOMPARE(splash->Timer2->interval(), 3000);
  QVERIFY(splash->Timer2->isActive());
  // Timer2 closes and frees the box after 3000 ms, and the check allows up to 5000.
  QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 5000);

  QPointer<AboutBox> info = new AboutBox(ws, nullptr);
  // With the timer stopped, the box is still open after 3300 ms. Closing it by hand frees it.
  info->stopTimer();
  QTest::qWait(3300);
  QVERIFY(!info.isNull());
  QVERIFY(info->isVisible());
  info->close();
  QTRY_VERIFY(info.isNull());
}

void DialogsTest::helpPagesPerLanguage() {
  // Only languages 1 to 3 have a help page. Languages 0 and 4 give an empty path.
  for (int lang = 1; lang <= 3; ++lang) QVERIFY(!HelpPagePath(lang).isEmpty());
  QVERIFY(HelpPagePath(0).isEmpty());
  QVERIFY(HelpPagePath(4).isEmpty());
  // Language 5 opens nothing and returns false.
  QVERIFY(!ShowHelp(5, 24, nullptr));
  QVERIFY(ShowHelp(2, 24, nullptr));
  QWidget* view = nullptr;
  // The help window is found among the top-level widgets by its object name.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "VorlixHelp") view = w;
  QVERIFY(view);
  QVERIFY(view->isVisible());
  QCOMPARE(view->windowTitle(), QString("Vorlix Help"));
  CloseHelp();
  // The lambda is invoked anew on each retry of QTRY_VERIFY, so the window's deferred removal is
  // awaited.
  QTRY_VERIFY(![] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "VorlixHelp") return true;
    return false;
  }());
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
