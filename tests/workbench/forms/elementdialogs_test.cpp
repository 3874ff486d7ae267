// The gate's and the flip-flop's property forms: controls and captions in the
// three languages, the edit cycle with its messages and re-shown forms, the
// help button, and their registration with the dialog host.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QFile>

#include "FormTestKit.h"
#include "blocks/Blocks.h"
#include "blocks/Gate.h"
#include "blocks/RSFF.h"
#include "model/Factory.h"
#include "model/Workspace.h"
#include "workbench/QtSeams.h"
#include "workbench/forms/logic/GatterDialog.h"
#include "workbench/forms/logic/RSFFDialog.h"
#include "workbench/forms/logic/TimerDialog.h"
#include "workbench/Help.h"
#include "workbench/forms/ElementDialogs.h"

using namespace vx;
using namespace vx::wb;
using namespace vx::wbtest;

class ElementDialogsTest : public QObject {
  Q_OBJECT
private slots:
  // Each test function gets a new TempHome here, and cleanup drops it.
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void gatterCaptions_data();
  void gatterCaptions();
  void rsffCaptions_data();
  void rsffCaptions();
  void formsAreRegistered();
  void gatterFormFillsAndReturnsEveryEntry();
  void gatterEditCycleRejectsAndShowsAgain();
  void gatterCancelAfterARejectionKeepsTheGate();
  void nameBoxesTypeUpperCase();
  void rsffEditCycle();
  void rsffInputsChoiceOnlyWhenAsked();
  void captionsFollowTheLanguageWhenShown();
  void helpButtonsOpenHelp();
  void helpFromARunningFormIsUsableAndEnterStaysOnOk();

private:
  std::unique_ptr<TempHome> home_;
};

void ElementDialogsTest::gatterCaptions_data() {
  // title, labels, group, items, OK, Cancel, Help
  AddCaptionRows(
      QStringList{"Gatter Info", "Name:", QStringLiteral(u"Anzahl der Eing\u00E4nge (1 - 16)"),
                  "Typ", " &UND-Gatter", " &Oder-Gatter", " E&xklusiv-Oder-Gatter", "&OK",
                  "&Abbruch", "Hilfe"},
      QStringList{"Gate Info", "Name", "Number of inputs (1 - 16)", "Type", " &AND-Gate",
                  " &OR-Gate", " E&xOR-Gate", "&OK", "&Cancel", "&Help"},
      QStringList{"Operatori Booleani", "Nome", "Specificare gli imputs (1- 16 )", "Operatore",
                  " &AND-gate", " &OR-gate", " E&XOR-gate (esclusivo)", "&OK", "&Annulla",
                  "Ai&uto"});
}

// After the captions, every control must also be found by its form name, so a rename would fail
// here.
void ElementDialogsTest::gatterCaptions() {
  QFETCH(int, language);
  QFETCH(QStringList, texts);
  GatterDialog f(language);
  QCOMPARE(f.objectName(), QString("TDialogGatter"));
  const QStringList got{f.windowTitle(),        f.Label1->text(),   f.Label2->text(),
                        f.RadioGroup1->title(), f.Items[0]->text(), f.Items[1]->text(),
                        f.Items[2]->text(),     f.OKBtn->text(),    f.CancelBtn->text(),
                        f.HelpBtn->text()};
  QCOMPARE(got, texts);
  // Every control by its form name.
  for (const char* name : {"IName", "IAnzahl"}) QVERIFY(f.findChild<QLineEdit*>(name));
  QVERIFY(f.findChild<QGroupBox*>("RadioGroup1"));
  for (const char* name : {"OKBtn", "CancelBtn", "HelpBtn"})
    QVERIFY(f.findChild<QPushButton*>(name));
}

void ElementDialogsTest::rsffCaptions_data() {
  // title, label, group, OK, Cancel, Help
  AddCaptionRows(
      QStringList{"Flip-Flop-Info", "Name:", QStringLiteral(u"Eing\u00E4nge"), "&OK", "&Abbruch",
                  "Hilfe"},
      QStringList{"Flip-Flop Info", "Name", "Inputs", "&Ok", "&Cancel", "&Help"},
      QStringList{"Modulo memoria Flip-Flop", "Nome", "Ingressi", "&Ok", "&Annulla", "Ai&uto"});
}

void ElementDialogsTest::rsffCaptions() {
  QFETCH(int, language);
  QFETCH(QStringList, texts);
  RSFFDialog f(language);
  QCOMPARE(f.objectName(), QString("TDialogRSFF"));
  const QStringList got{f.windowTitle(), f.Label1->text(),    f.RadioGroup1->title(),
                        f.OKBtn->text(), f.CancelBtn->text(), f.HelpBtn->text()};
  QCOMPARE(got, texts);
  // Both flip-flop items keep a leading space and the same text in every language.
  QCOMPARE(f.Items[0]->text(), QString(" 8-Bit"));
  QCOMPARE(f.Items[1]->text(), QString(" 16-Bit"));
}

void ElementDialogsTest::formsAreRegistered() {
  Workspace ws;
  QtDialogHost host(ws);
  RegisterElementDialogs(host, ws);
  QVERIFY(host.hasForm<GatterDialogData>());
  QVERIFY(host.hasForm<RSFFDialogData>());
  // The same registration also has to provide a form for AnschlussDialogData.
  QVERIFY(host.hasForm<AnschlussDialogData>());
}

void ElementDialogsTest::gatterFormFillsAndReturnsEveryEntry() {
  FormRig r;
  GatterDialogData d;
  d.name = "LG7";
  d.count = "5";
  d.kind = 2;
  QStringList seen;
  ModalScript script({OnForm<GatterDialog>([&](GatterDialog* f) {
    seen << f->IName->text() << f->IAnzahl->text() << QString::number(f->ItemIndex());
    SetText(f->IName, "xor1");
    SetText(f->IAnzahl, "7");
    f->Items[1]->setChecked(true);
    f->OKBtn->click();
  })});
  // showDialog returns true on OK and writes the entries back into d: the name in upper case, the
  // count as a string and the chosen type as an index.
  QVERIFY(r.host.showDialog(d));
  QVERIFY(script.done());
  QCOMPARE(seen, (QStringList{"LG7", "5", "2"}));
  QCOMPARE(d.name, std::string("XOR1"));
  QCOMPARE(d.count, std::string("7"));
  QCOMPARE(d.kind, 1);
  // Cancel leaves the data as it was.
  ModalScript cancel({OnForm<GatterDialog>([](GatterDialog* f) {
    SetText(f->IAnzahl, "9");
    f->CancelBtn->click();
  })});
  // Cancel makes showDialog return false and leaves the count at "7", although "9" was typed.
  QVERIFY(!r.host.showDialog(d));
  QCOMPARE(d.count, std::string("7"));
}

void ElementDialogsTest::gatterEditCycleRejectsAndShowsAgain() {
  FormRig r;
  auto* g = static_cast<TGatter*>(CreateBauteil(r.ws, TGatter::kKind, 100, 100));
  QCOMPARE(g->Name, std::string("LG1"));
  QStringList shown;  // name and count as each form came up
  ModalScript script({
      OnForm<GatterDialog>([&](GatterDialog* f) {
        // Records the name and count each time the form opens, so the restore rules after a
        // refusal can be checked.
        shown << f->IName->text() + "|" + f->IAnzahl->text();
        SetText(f->IName, "1AB");
        SetText(f->IAnzahl, "99");
        // A name beginning with a digit is refused first, with a message containing "14 :". Only
        // the name is reset; the count 99 stays as typed.
        f->OKBtn->click();
      }),
      OnForm<GatterDialog>([&](GatterDialog* f) {
        // The name went back; the count is as typed, not yet checked.
        shown << f->IName->text() + "|" + f->IAnzahl->text();
        SetText(f->IName, "INV");
        // With a valid name the count 99 is refused next, with a message containing "15 :", and
        // only the count goes back to "2".
        f->OKBtn->click();
      }),
      OnForm<GatterDialog>([&](GatterDialog* f) {
        shown << f->IName->text() + "|" + f->IAnzahl->text();
        SetText(f->IAnzahl, "1");
        f->Items[1]->setChecked(true);
        f->OKBtn->click();
      }),
  });
  g->Edit();
  QVERIFY(script.done());
  QCOMPARE(shown, (QStringList{"LG1|2", "LG1|99", "INV|2"}));
  QCOMPARE(r.sink.shown.size(), std::size_t(2));
  QVERIFY(Msg(r.sink, 0).contains("14 :"));
  QVERIFY(Msg(r.sink, 1).contains("15 :"));
  QCOMPARE(g->Name, std::string("INV"));
  QCOMPARE(int(g->InputCount), 1);
  // With one input the gate is 20 high and its output sits at Y 10. The output is also expected to
  // be inverted for this type and count.
  QCOMPARE(g->Height, 20);
  QCOMPARE(g->Output.Y, 10);
  QVERIFY(g->Output.Inverted);
  QCOMPARE(int(g->GateKind), 1);
}

void ElementDialogsTest::gatterCancelAfterARejectionKeepsTheGate() {
  FormRig r;
  auto* g = static_cast<TGatter*>(CreateBauteil(r.ws, TGatter::kKind, 100, 100));
  ModalScript script({
      OnForm<GatterDialog>([](GatterDialog* f) {
        SetText(f->IName, "NEU");
        // Count "0" is refused. The second opening resets the count to "2" but keeps "NEU", and
        // Cancel then leaves all three values unchanged.
        SetText(f->IAnzahl, "0");
        f->Items[2]->setChecked(true);
        f->OKBtn->click();
      }),
      OnForm<GatterDialog>([](GatterDialog* f) {
        QCOMPARE(f->IAnzahl->text(), QString("2"));
        QCOMPARE(f->IName->text(), QString("NEU"));
        f->CancelBtn->click();
      }),
  });
  g->Edit();
  QVERIFY(script.done());
  QCOMPARE(g->Name, std::string("LG1"));
  QCOMPARE(int(g->InputCount), 2);
  QCOMPARE(int(g->GateKind), 0);
  // An empty name box gives the default name.
  ModalScript empty({OnForm<GatterDialog>([](GatterDialog* f) {
    f->IName->clear();
    f->OKBtn->click();
  })});
  // An empty name box gives "LG", the prefix without a number, and not the "MINE" set just before.
  g->SetName("MINE");
  g->Edit();
  QCOMPARE(g->Name, std::string("LG"));
}

void ElementDialogsTest::nameBoxesTypeUpperCase() {
  GatterDialog g(2);
  // Letters come out in upper case, while the underscore and digits are kept as typed.
  QTest::keyClicks(g.IName, "ab_c1");
  QCOMPARE(g.IName->text(), QString("AB_C1"));
  RSFFDialog rs(2);
  QTest::keyClicks(rs.IName, "set");
  QCOMPARE(rs.IName->text(), QString("SET"));
}

void ElementDialogsTest::rsffEditCycle() {
  FormRig r;
  auto* rs = static_cast<TRSFF*>(CreateBauteil(r.ws, TRSFF::kKind, 100, 100));
  QCOMPARE(rs->Name, std::string("RS1"));
  QStringList names;
  bool groupVisible = true;
  ModalScript script({
      OnForm<RSFFDialog>([&](RSFFDialog* f) {
        names << f->IName->text();
        // A plain flip-flop edit hides the inputs group and sets help context 15.
        groupVisible = f->RadioGroup1->isVisible();
        QCOMPARE(f->HelpContext(), 15);
        // "_X" is refused with a message containing "14 :". After each refusal the name box shows
        // "RS1" again.
        SetText(f->IName, "_X");
        f->OKBtn->click();
      }),
      // Longer than its registers' names leave room for.
      OnForm<RSFFDialog>([&](RSFFDialog* f) {
        names << f->IName->text();
        // Thirty-nine characters are refused with the same message. The 29-character name in the
        // next handler is accepted and stored in upper case.
        SetText(f->IName, "motor_an_und_aus_mit_einem_langen_namen");
        f->OKBtn->click();
      }),
      OnForm<RSFFDialog>([&](RSFFDialog* f) {
        names << f->IName->text();
        SetText(f->IName, "motor_an_und_aus_mit_langem_n");
        f->OKBtn->click();
      }),
  });
  rs->Edit();
  QVERIFY(script.done());
  QVERIFY(!groupVisible);
  QCOMPARE(names, (QStringList{"RS1", "RS1", "RS1"}));
  QCOMPARE(r.sink.shown.size(), std::size_t(2));
  QVERIFY(Msg(r.sink, 0).contains("14 :"));
  QVERIFY(Msg(r.sink, 1).contains("14 :"));
  QCOMPARE(rs->Name, std::string("MOTOR_AN_UND_AUS_MIT_LANGEM_N"));
  ModalScript empty({OnForm<RSFFDialog>([](RSFFDialog* f) {
    // Clearing the name box gives "RS1" back, not the long name stored before.
    f->IName->clear();
    f->OKBtn->click();
  })});
  rs->Edit();
  QCOMPARE(rs->Name, std::string("RS1"));
}

void ElementDialogsTest::rsffInputsChoiceOnlyWhenAsked() {
  FormRig r;
  RSFFDialogData d;
  d.name = "ST1";
  d.helpContext = 19;
  // The caller decides whether the inputs group appears and which help context the form uses. Both
  // are set in the data here.
  d.showInputs = true;
  d.inputs = 1;
  bool visible = false;
  int help = 0;
  ModalScript script({OnForm<RSFFDialog>([&](RSFFDialog* f) {
    visible = f->RadioGroup1->isVisible();
    help = f->HelpContext();
    QCOMPARE(f->ItemIndex(), 1);
    f->Items[0]->setChecked(true);
    f->OKBtn->click();
  })});
  QVERIFY(r.host.showDialog(d));
  QVERIFY(visible);
  QCOMPARE(help, 19);
  // Choosing the first item returns inputs 0.
  QCOMPARE(d.inputs, 0);
}

void ElementDialogsTest::captionsFollowTheLanguageWhenShown() {
  FormRig r;
  r.ws.Language = 3;
  GatterDialogData d;
  d.name = "LG1";
  d.count = "2";
  QString title;
  // A plain handler receives the form as a QWidget, and As casts it to reach the Cancel button.
  ModalScript script({[&](QWidget* w) {
    title = w->windowTitle();
    As<GatterDialog>(w)->CancelBtn->click();
  }});
  r.host.showDialog(d);
  // The host builds the form in the workspace's language 3, so the title is the Italian one.
  QCOMPARE(title, QString("Operatori Booleani"));
  // A title set before showing gives way to the language's.
  RSFFDialog f(1);
  f.setWindowTitle("Schmitt-Trigger");
  // Showing the form puts back the German title of language 1, replacing the one set just before.
  f.show();
  QCOMPARE(f.windowTitle(), QString("Flip-Flop-Info"));
  f.hide();
}

void ElementDialogsTest::helpButtonsOpenHelp() {
  GatterDialog g(2);
  g.show();
  g.HelpBtn->click();
  QTextBrowser* help = nullptr;
  help = HelpWindow();
  QVERIFY(help);
  QVERIFY(help->isVisible());
  // The help window opens alongside the form and does not close it.
  QVERIFY(g.isVisible());  // the form stays open
  QVERIFY(help->toPlainText().contains("Gate"));
  help->close();
  RSFFDialog rs(1);
  // The help context chosen here selects the topic, which must mention "Flip-Flop".
  rs.SetHelpContext(15);
  rs.show();
  rs.HelpBtn->click();
  help = nullptr;
  help = HelpWindow();
  QVERIFY(help);
  QVERIFY(help->toPlainText().contains("Flip-Flop"));
}

// The forms run modally: the help they open must not be blocked by them,
// and after Help (or Cancel) had the focus, Enter still means OK.
void ElementDialogsTest::helpFromARunningFormIsUsableAndEnterStaysOnOk() {
  for (const char* focus : {"HelpBtn", "CancelBtn"}) {
    // The form is tried twice, once with Help and once with Cancel holding the focus before Return
    // is pressed.
    TimerDialog f(2);
    QTextBrowser* help = nullptr;
    bool insideForm = false;
    // singleShot with 0 queues the lambda, so it runs inside exec's event loop. Without it, exec
    // would block before anything could be clicked.
    QTimer::singleShot(0, [&] {
      f.HelpBtn->click();
      help = HelpWindow();
      // Walks the help window's parents to check that the form is one of them.
      if (help)
        for (QWidget* p = help->parentWidget(); p; p = p->parentWidget())
          if (p == &f) insideForm = true;
      f.activateWindow();
      f.findChild<QPushButton*>(focus)->setFocus();
      QTest::keyClick(f.findChild<QPushButton*>(focus), Qt::Key_Return);
    });
    // Return on the focused Help or Cancel button must still accept the form.
    QCOMPARE(f.exec(), int(QDialog::Accepted));
    QVERIFY(help);
    QVERIFY(insideForm);
    QVERIFY(help->toPlainText().contains("Timer"));
  }
  // Every help context of the forms has its topic in every language.
  for (int lang = 1; lang <= 3; ++lang) {
    // Each language's help page is read as raw bytes and searched for name="N" anchors for
    // contexts 12, 14, 15 and 24. On failure QVERIFY2 names the context and the language.
    QFile page(HelpPagePath(lang));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    for (int context : {12, 14, 15, 24})
      QVERIFY2(html.contains(QByteArray("name=\"") + QByteArray::number(context) + "\""),
               qPrintable(QStringLiteral("%1 in %2").arg(context).arg(lang)));
  }
}

// QTEST_MAIN runs the slots as a program, and the moc include supplies the code for the Q_OBJECT
// class declared in this file.
QTEST_MAIN(ElementDialogsTest)
#include "elementdialogs_test.moc"
