// The serial forms: captions in the three languages, the UART form's
// visibility rules and edit cycle (a bad SPBRG stores nothing), the data
// form's list moves, help sections and tool buttons.
#include <QAction>
#include <QButtonGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>

#include "FormTestKit.h"
#include "blocks/Blocks.h"
#include "blocks/UData.h"
#include "blocks/Uart.h"
#include "model/Factory.h"
#include "model/Workspace.h"
#include "workbench/QtSeams.h"
#include "workbench/simulation/SerialLineWindow.h"
#include "workbench/Session.h"
#include "workbench/frame/ToolBars.h"
#include "workbench/forms/peripherals/UDataDialog.h"
#include "workbench/forms/peripherals/UartDialog.h"

using namespace vx;
using namespace vx::wb;
using namespace vx::wbtest;

class UartDialogsTest : public QObject {
  Q_OBJECT
private slots:
  // Qt Test calls init before and cleanup after every test function, so each test gets its own
  // TempHome and leaves none behind for the next.
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void captions();
  void uartFormShowsWhatTheChecksChoose();
  void badSpbrgStoresNothingAndOkStoresAll();
  void dataFormMovesNamesBetweenTheLists();
  void helpAndToolButtons();
  void lineWindowSendsAndShowsBytes();

private:
  std::unique_ptr<TempHome> home_;
};

// Each list is indexed by language minus one, so language 1 takes the first entry. The OK text,
// the 19200 rate button and the SPBRG label are expected to read the same in all three languages,
// and RadioGroup1 starts disabled in every one.
void UartDialogsTest::captions() {
  const QStringList titles{"UART-Info", "UART-Info", "Gestione comunicazione seriale UART"};
  const QStringList cancels{"&Abbruch", "&Cancel", "&Annulla"};
  const QStringList dataTitles{"UART-Daten", "UART-Data", "Gestione ricetrasmissione dati UART"};
  for (int lang : {1, 2, 3}) {
    UartDialog u(lang);
    QCOMPARE(u.objectName(), QString("TDialogUART"));
    QCOMPARE(u.windowTitle(), titles[lang - 1]);
    QCOMPARE(u.CancelBtn->text(), cancels[lang - 1]);
    QCOMPARE(u.OKBtn->text(), QString("&OK"));
    QCOMPARE(u.Rates[3]->text(), QString(" 19200 Baud"));
    QCOMPARE(u.Label5->text(), QString("SPBRG"));
    QVERIFY(!u.RadioGroup1->isEnabled());
    UDataDialog d(lang);
    QCOMPARE(d.windowTitle(), dataTitles[lang - 1]);
    QCOMPARE(d.CancelBtn->text(), cancels[lang - 1]);
  }
  UartDialog it(3);
  QCOMPARE(it.GroupBox1->title(), QStringLiteral(u"Velocit\u00E0"));
  UartDialog en(2);
  QCOMPARE(en.CheckBox3->text(), QString("User-defined"));
  UDataDialog de(1);
  QCOMPARE(de.Functions[0]->text(), QStringLiteral(u" \u00DCbertragen"));
}

// The clock is set before the rate buttons are read, because the rate text in Label6 is worked out
// from it: with a 20 MHz clock, rate button 2 shows 9615 Baud.
void UartDialogsTest::uartFormShowsWhatTheChecksChoose() {
  UartDialog f(2);
  f.clock = 20e6;
  // isVisible is false for every child of a hidden window, so the form must be shown before any of
  // the visibility checks can mean anything.
  f.show();
  f.rates->button(2)->setChecked(true);
  // Checking the rate button does not update the form by itself here, so UpdateVisibility is
  // called by hand. The check boxes below change visibility without that call.
  f.UpdateVisibility();
  QVERIFY(f.RadioGroup2->isVisible());
  QVERIFY(!f.GroupBox1->isVisible());
  QVERIFY(!f.Edit4->isVisible());
  QVERIFY(f.Label6->text().contains("9615 Baud"));
  // Checking CheckBox3 (the user-defined rate) swaps the fixed rate group RadioGroup2 for
  // GroupBox1. Checking CheckBox2 then brings in Edit4 together with its Label4.
  f.CheckBox3->setChecked(true);
  QVERIFY(!f.RadioGroup2->isVisible());
  QVERIFY(f.GroupBox1->isVisible());
  f.CheckBox2->setChecked(true);
  QVERIFY(f.Edit4->isVisible());
  QVERIFY(f.Label4->isVisible());
  f.hide();
}

void UartDialogsTest::badSpbrgStoresNothingAndOkStoresAll() {
  // The first UART made in a fresh workspace is named UA1, from the factory prefix UA plus a
  // counter.
  FormRig r;
  auto* u = static_cast<TUart*>(CreateBauteil(r.ws, TUart::kKind, 100, 100));
  QCOMPARE(u->Name, std::string("UA1"));
  // ModalScript answers each modal form in turn. OK with SPBRG 300 raises one message and leaves
  // the form open, so the script's second step still finds a UartDialog and cancels it.
  ModalScript script({[](QWidget* w) {
                        auto* f = qobject_cast<UartDialog*>(w);
                        QVERIFY(f);
                        f->Edit1->setText("SER");
                        f->CheckBox3->setChecked(true);
                        f->Edit5->setText("300");
                        f->OKBtn->click();
                      },
                      [](QWidget* w) {
                        auto* f = qobject_cast<UartDialog*>(w);
                        QVERIFY(f);
                        f->CancelBtn->click();
                      }});
  // Edit runs the form modally and returns only after the script has closed it. script.done
  // confirms that both steps ran.
  u->Edit();
  QVERIFY(script.done());
  QCOMPARE(r.sink.shown.size(), std::size_t(1));
  // The name typed in the refused round is not kept either, so a refused OK followed by Cancel
  // stores no field at all.
  QCOMPARE(u->Name, std::string("UA1"));
  QCOMPARE(int(u->OwnRate), 0);
  // With SPBRG 51 a single OK stores every field: the name, Spbrg, OwnRate from CheckBox3, and
  // WithChecksum from CheckBox4, which is cleared to 0 here.
  ModalScript ok({[](QWidget* w) {
    auto* f = qobject_cast<UartDialog*>(w);
    QVERIFY(f);
    f->Edit1->setText("SER");
    f->CheckBox3->setChecked(true);
    f->Edit5->setText("51");
    f->CheckBox4->setChecked(false);
    f->OKBtn->click();
  }});
  u->Edit();
  QVERIFY(ok.done());
  QCOMPARE(u->Name, std::string("SER"));
  QCOMPARE(int(u->Spbrg), 51);
  QCOMPARE(int(u->OwnRate), 1);
  QCOMPARE(int(u->WithChecksum), 0);
}

void UartDialogsTest::dataFormMovesNamesBetweenTheLists() {
  UDataDialog f(2);
  // ListBox1 sorts on insert, so DELTA, ALPHA, CHARLIE come back as ALPHA, CHARLIE, DELTA.
  // ListBox2 keeps its insertion order.
  for (const char* n : {"DELTA", "ALPHA", "CHARLIE"}) f.ListBox1->addItem(n);
  f.ListBox2->addItem("BRAVO");
  QCOMPARE(Items(f.ListBox1), (QStringList{"ALPHA", "CHARLIE", "DELTA"}));
  f.ListBox1->item(2)->setSelected(true);  // DELTA
  f.ListBox1->item(0)->setSelected(true);  // ALPHA
  // Button1 moves the selected names from the left list and appends them to the right in list
  // order. ALPHA goes before DELTA even though DELTA was selected first.
  f.Button1->click();
  QCOMPARE(Items(f.ListBox2), (QStringList{"BRAVO", "ALPHA", "DELTA"}));
  QCOMPARE(Items(f.ListBox1), (QStringList{"CHARLIE"}));
  f.ListBox2->item(0)->setSelected(true);
  // Button2 moves BRAVO back, and the sorted left list puts it ahead of CHARLIE.
  f.Button2->click();
  QCOMPARE(Items(f.ListBox1), (QStringList{"BRAVO", "CHARLIE"}));
  QCOMPARE(Items(f.ListBox2), (QStringList{"ALPHA", "DELTA"}));

  FormRig r;
  QVERIFY(r.host.hasForm<UDataDialogData>());
  // Through the host, ramVars fill ListBox1 and frame fills ListBox2. Function 1 shows Receive in
  // Label2. Moving item 1 (Y) appends it to frame, giving Z, Y. Checking Functions[0] returns
  // function 0, and showDialog returns true on OK.
  UDataDialogData d;
  d.uartNames = {"UA1", "UA2"};
  d.uartName = "UA2";
  d.function = 1;
  d.ramVars = {"X", "Y"};
  d.frame = {"Z"};
  ModalScript script({[](QWidget* w) {
    auto* g = qobject_cast<UDataDialog*>(w);
    QVERIFY(g);
    QCOMPARE(g->ComboBox1->currentText(), QString("UA2"));
    QCOMPARE(g->ComboBox1->count(), 2);
    QCOMPARE(g->Label2->text(), QString("Receive"));
    g->ListBox1->item(1)->setSelected(true);
    g->Button1->click();
    g->Functions[0]->setChecked(true);
    g->OKBtn->click();
  }});
  QVERIFY(r.host.showDialog(d));
  QCOMPARE(d.frame, (std::vector<std::string>{"Z", "Y"}));
  QCOMPARE(d.function, 0);
}

void UartDialogsTest::helpAndToolButtons() {
  const QStringList words{"UART-Daten", "UART data", "Dati UART"};
  for (int lang : {1, 2, 3}) {
    UDataDialog f(lang);
    f.show();
    // The help button opens a text browser, found here among all widgets by its object name. Its
    // text holds the language's word for UART data and the example value H'AA' in every language.
    f.HelpBtn->click();
    QTextBrowser* help = nullptr;
    for (QWidget* w : QApplication::allWidgets())
      if (w->objectName() == "VorlixHelp") help = qobject_cast<QTextBrowser*>(w);
    QVERIFY(help);
    QVERIFY(help->toPlainText().contains(words[lang - 1]));
    QVERIFY(help->toPlainText().contains("H'AA'"));
    help->close();
  }
  Workspace ws;
  RegisterBlockTypes(ws.factory);
  // These prefixes are what the element names are built from, as UA1 is above.
  QCOMPARE(ws.factory.prefix(TUart::kKind), std::string("UA"));
  QCOMPARE(ws.factory.prefix(TUData::kKind), std::string("UD"));
  Session session;
  QMainWindow main;
  // ToolBars builds its actions on the bare main window. The two element buttons are then found
  // there by object name and must be enabled.
  new ToolBars(main, ws, session);
  for (const char* name : {"SpeedButton42", "SpeedButton43"}) {
    QAction* a = main.findChild<QAction*>(name);
    QVERIFY(a);
    QVERIFY(a->isEnabled());
  }
}

// The line window of a running simulation: typed bytes reach the receive
// pin (a bad entry stays, marked, and sends nothing), the bytes the program
// sends are listed, and the window goes when the simulation stops.
void UartDialogsTest::lineWindowSendsAndShowsBytes() {
  Workspace ws;
  RegisterBlockTypes(ws.factory);
  auto* uart = static_cast<TUart*>(CreateBauteil(ws, TUart::kKind, 100, 100));
  // The running flag is set and SimStart called before any line window is made, since the window
  // belongs to a running simulation.
  ws.sim.SimulationRunning = true;
  uart->SimStart();
  const QStringList sends{"&Senden", "&Send", "&Invia"};
  for (int lang : {1, 2, 3}) {
    // The window takes its language from the workspace, not from an argument, and its title from
    // the UART's name.
    ws.Language = static_cast<std::uint8_t>(lang);
    SerialLineWindow w(ws, *uart);
    QCOMPARE(w.sendButton()->text(), sends[lang - 1]);
    QCOMPARE(w.windowTitle(), QString("UART UA1"));
  }
  // This window is made on the heap because stopping the simulation deletes it. The QPointer below
  // watches for that.
  auto* w = new SerialLineWindow(ws, *uart);
  w->show();
  // "300 1" is refused: after the click the entry keeps its text. Had the 1 gone out, it would
  // head the received bytes below.
  QTest::keyClicks(w->entry(), "300 1");
  w->sendButton()->click();
  QCOMPARE(w->entry()->text(), QString("300 1"));
  w->entry()->clear();
  // Hex and quoted characters may be mixed in one entry. Return sends like the button does, and a
  // good entry empties the field.
  QTest::keyClicks(w->entry(), "0x21 'A'");
  QTest::keyClick(w->entry(), Qt::Key_Return);
  QVERIFY(w->entry()->text().isEmpty());
  // SimArm(2) readies the receiver for two bytes and SimServe delivers them, so only 0x21 and 'A'
  // arrive.
  uart->SimArm(2);
  uart->SimServe();
  QCOMPARE(uart->SimReceived(), (std::vector<std::uint8_t>{0x21, 'A'}));

  // Each Refresh adds one line holding the bytes sent since the last refresh, as two-digit
  // upper-case hex joined by spaces: 12 34 F0, then 01.
  uart->SimSend({0x12, 0x34, 0xF0});
  w->Refresh();
  uart->SimSend({0x01});
  w->Refresh();
  QCOMPARE(w->sent()->toPlainText(), QString("12 34 F0\n01"));

  QPointer<SerialLineWindow> gone(w);
  // A Refresh after the run has stopped closes the window. Its deletion is deferred, so the posted
  // DeferredDelete events must be handled before the QPointer turns null.
  ws.sim.SimulationRunning = false;
  w->Refresh();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!gone);
  uart->SimStop();
}

QTEST_MAIN(UartDialogsTest)
#include "uartdialogs_test.moc"
