// The arithmetic element's and the limiter's property forms: controls and
// captions in the three languages, the edit cycles through the real forms
// (the limiter stores nothing before every entry is valid), long stored
// texts shown whole, the Schmitt trigger through the flip-flop's form, the
// registration with the dialog host and the help sections.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>

#include "FormTestKit.h"
#include "blocks/Arithmetic.h"
#include "blocks/Blocks.h"
#include "blocks/Limit.h"
#include "blocks/RSFF.h"
#include "blocks/SchmittTrigger.h"
#include "model/Factory.h"
#include "model/Workspace.h"
#include "workbench/Help.h"
#include "workbench/QtSeams.h"
#include "workbench/forms/values/LimitDialog.h"
#include "workbench/forms/values/MatheDialog.h"
#include "workbench/forms/logic/RSFFDialog.h"
#include "workbench/forms/ElementDialogs.h"

using namespace vx;
using namespace vx::wb;
using namespace vx::wbtest;

class ArithDialogsTest : public QObject {
  Q_OBJECT
private slots:
  // Each test gets a fresh TempHome and drops it afterwards, so settings written by one test do
  // not reach the next.
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void matheCaptions_data();
  void matheCaptions();
  void limitCaptions_data();
  void limitCaptions();
  void formsAreRegistered();
  void matheEditThroughTheForm();
  void limitEditCycleStoresNothingBeforeAllIsValid();
  void limitBoxesLimitTypingButShowLongTextsWhole();
  void schmittTriggerUsesTheFlipFlopFormWithWidths();
  void helpSectionsInEveryLanguage();

private:
  std::unique_ptr<TempHome> home_;
};

void ArithDialogsTest::matheCaptions_data() {
  // title, group 1, items, group 2, OK, Cancel, Help
  AddCaptionRows(
      QStringList{"Arithmetik Info", "Funktion", " Addition", " Subtraktion", " Multiplikation",
                  " Division", QStringLiteral(u"Aufl\u00F6sung"), "&OK", "&Abbruch", "Hilfe"},
      QStringList{"Arithmetic info", "Function", "Addition", "Subtraction", "Multiplication",
                  "Division", "Resolution", "&OK", "&Cancel", "&Help"},
      QStringList{"Gestione funzioni matematiche", "Funzione", "Addizione", "Sottrazione",
                  "Moltiplicazione", "Divisione", "Risoluzione", "&OK", "&Annulla", "Ai&uto"});
}

void ArithDialogsTest::matheCaptions() {
  QFETCH(int, language);
  QFETCH(QStringList, texts);
  MatheDialog f(language);
  QCOMPARE(f.objectName(), QString("TDialogMathe"));
  // Operations[0..3] are the four function items, in the order of the caption list.
  const QStringList got{f.windowTitle(),         f.RadioGroup1->title(),  f.Operations[0]->text(),
                        f.Operations[1]->text(), f.Operations[2]->text(), f.Operations[3]->text(),
                        f.RadioGroup2->title(),  f.OKBtn->text(),         f.CancelBtn->text(),
                        f.HelpBtn->text()};
  QCOMPARE(got, texts);
  // The width captions are the same in every language.
  QCOMPARE(f.Widths[0]->text(), QString("8-Bit"));
  QCOMPARE(f.Widths[1]->text(), QString("16-Bit"));
  QVERIFY(!f.findChild<QLineEdit*>());  // no name box
}

void ArithDialogsTest::limitCaptions_data() {
  // title, labels 1-3, group, OK, Cancel, Help
  AddCaptionRows(
      QStringList{"Limiter - Info", "Name", "Oberes Limit (0 - 65535)", "Unteres Limit (0 - 65535)",
                  "Typ", "&Ok", "&Abbrechen", "Hilfe"},
      QStringList{"Limiter - Info", "Name", "Upper Limit (0 - 65535)", "Lower Limit (0 - 65535)",
                  "Type", "&Ok", "&Cancel", "&Help"},
      QStringList{"Gestione filtro digitale (limiter)", "Nome", "Limite superiore (0....65535)",
                  "Limite inferiore ( 0....65535)", "Risoluzione", "&Ok", "&Annulla", "Ai&uto"});
}

void ArithDialogsTest::limitCaptions() {
  QFETCH(int, language);
  QFETCH(QStringList, texts);
  LimitDialog f(language);
  QCOMPARE(f.objectName(), QString("TDialogLimit"));
  const QStringList got{f.windowTitle(),   f.Label1->text(),       f.Label2->text(),
                        f.Label3->text(),  f.RadioGroup1->title(), f.BitBtn1->text(),
                        f.BitBtn2->text(), f.BitBtn3->text()};
  QCOMPARE(got, texts);
  for (const char* name : {"Edit1", "Edit2", "Edit3"}) QVERIFY(f.findChild<QLineEdit*>(name));
  QCOMPARE(f.Widths[0]->text(), QString(" 8-Bit"));
}

void ArithDialogsTest::formsAreRegistered() {
  Workspace ws;
  QtDialogHost host(ws);
  RegisterElementDialogs(host, ws);
  QVERIFY(host.hasForm<MatheDialogData>());
  QVERIFY(host.hasForm<LimitDialogData>());
  QVERIFY(host.hasForm<RSFFDialogData>());
}

void ArithDialogsTest::matheEditThroughTheForm() {
  FormRig r;
  auto* m = static_cast<TMathe*>(CreateBauteil(r.ws, TMathe::kKind, 100, 100));
  m->Operation = 1;
  QList<int> seen;
  ModalScript script({
      OnForm<MatheDialog>([&](MatheDialog* f) {
        // The form opens on Operation 1 and Resolution 0. Checking item 3 and the second width
        // stores 3 and 1.
        seen << f->Operation() << f->Resolution();
        f->Operations[3]->setChecked(true);
        f->Widths[1]->setChecked(true);
        f->OKBtn->click();
      }),
      OnForm<MatheDialog>([&](MatheDialog* f) {
        // Cancelling the second edit leaves Operation at 3, even though item 0 was checked.
        f->Operations[0]->setChecked(true);
        f->CancelBtn->click();
      }),
  });
  m->Edit();
  QCOMPARE(seen, (QList<int>{1, 0}));
  QCOMPARE(int(m->Operation), 3);
  QCOMPARE(int(m->Resolution), 1);
  m->Edit();
  QVERIFY(script.done());
  QCOMPARE(int(m->Operation), 3);
}

void ArithDialogsTest::limitEditCycleStoresNothingBeforeAllIsValid() {
  FormRig r;
  auto* l = static_cast<TLimit*>(CreateBauteil(r.ws, TLimit::kKind, 100, 100));
  QStringList shown;
  ModalScript script({
      OnForm<LimitDialog>([&](LimitDialog* f) {
        // A new limiter shows name LM1, upper limit 255 and lower limit 0. Edit2 is the upper
        // limit and Edit3 the lower.
        shown << f->Edit1->text() + "|" + f->Edit2->text() + "|" + f->Edit3->text();
        // Upper 10 with lower 20 is rejected with a message containing "42 :". The form returns
        // with "10|0": the upper as typed and the lower back to the stored 0.
        SetText(f->Edit2, "10");
        SetText(f->Edit3, "20");
        f->BitBtn1->click();
      }),
      OnForm<LimitDialog>([&](LimitDialog* f) {
        // The rejected lower limit came back; the element is unchanged.
        shown << f->Edit2->text() + "|" + f->Edit3->text();
        // An upper limit of "-5" is rejected with a message containing "20 :". Both limits then
        // come back as stored, "255|0".
        SetText(f->Edit2, "-5");
        f->BitBtn1->click();
      }),
      OnForm<LimitDialog>([&](LimitDialog* f) {
        shown << f->Edit2->text() + "|" + f->Edit3->text();
        f->BitBtn2->click();
      }),
  });
  l->Edit();
  QVERIFY(script.done());
  QCOMPARE(shown, (QStringList{"LM1|255|0", "10|0", "255|0"}));
  QCOMPARE(r.sink.shown.size(), std::size_t(2));
  QVERIFY(QString::fromLatin1(r.sink.shown[0].c_str()).contains("42 :"));
  QVERIFY(QString::fromLatin1(r.sink.shown[1].c_str()).contains("20 :"));
  QCOMPARE(l->UpperLimit, std::string("255"));
  QCOMPARE(l->LowerLimit, std::string("0"));
  // Text limits are accepted and upper-cased. A lower limit of 300 passes alongside an upper limit
  // that is text.
  ModalScript ok({OnForm<LimitDialog>([](LimitDialog* f) {
    SetText(f->Edit1, "clamp");
    SetText(f->Edit2, "top");
    SetText(f->Edit3, "300");
    f->Widths[1]->setChecked(true);
    f->BitBtn1->click();
  })});
  l->Edit();
  QCOMPARE(l->Name, std::string("CLAMP"));
  QCOMPARE(l->UpperLimit, std::string("TOP"));
  QCOMPARE(l->LowerLimit, std::string("300"));
  QCOMPARE(int(l->Resolution), 1);
}

void ArithDialogsTest::limitBoxesLimitTypingButShowLongTextsWhole() {
  LimitDialog f(2);
  const QString long32 = "A_LIMIT_NAME_OF_THIRTY_TWO_CHARS";
  // SetTexts shows the 32-character text whole, even though typing is capped.
  f.SetTexts("LM1", long32, "0");
  QCOMPARE(f.Edit2->text(), long32);
  // Typing into Edit3 stops at 30 characters and upper-cases them: 36 typed become the first 30.
  SetText(f.Edit3, "abcdefghijklmnopqrstuvwxyz0123456789");
  QCOMPARE(f.Edit3->text(), QString("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"));
  // The long text may be shortened, never lengthened.
  f.Edit2->end(false);
  // At the end of the 32-character text, "X" is refused. Backspace still shortens the text to 31
  // characters.
  QTest::keyClicks(f.Edit2, "X");
  QCOMPARE(f.Edit2->text(), long32);
  QTest::keyClick(f.Edit2, Qt::Key_Backspace);
  QCOMPARE(f.Edit2->text(), long32.left(31));
}

void ArithDialogsTest::schmittTriggerUsesTheFlipFlopFormWithWidths() {
  FormRig r;
  auto* s = static_cast<TSTrigg8*>(CreateBauteil(r.ws, TSTrigg8::kKind, 100, 100));
  bool visible = false;
  int help = 0;
  // The Schmitt trigger is edited through the RSFF form with its width group visible and help
  // context 19.
  ModalScript script({OnForm<RSFFDialog>([&](RSFFDialog* f) {
    visible = f->RadioGroup1->isVisible();
    help = f->HelpContext();
    QCOMPARE(f->IName->text(), QString("ST1"));
    f->Items[1]->setChecked(true);
    // A cleared name is stored as "ST", and Items[1] sets Resolution to 1.
    f->IName->clear();
    f->OKBtn->click();
  })});
  s->Edit();
  QVERIFY(script.done());
  QVERIFY(visible);
  QCOMPARE(help, 19);
  QCOMPARE(s->Name, std::string("ST"));
  QCOMPARE(int(s->Resolution), 1);
}

void ArithDialogsTest::helpSectionsInEveryLanguage() {
  struct Case {
    int language;
    int context;
    const char* text;
  };
  const Case cases[] = {{2, 29, "Arithmetic"},      {2, 37, "Limiter"},
                        {2, 19, "Schmitt trigger"}, {1, 29, "Arithmetik"},
                        {1, 19, "Schmitt-Trigger"}, {3, 29, "Funzioni matematiche"},
                        {3, 37, "limite"}};
  // Each case opens one language's help at one context and checks that the section text is in the
  // shown help. near is a fresh parent widget for each case.
  for (const Case& c : cases) {
    QWidget near;
    QVERIFY(ShowHelp(c.language, c.context, &near));
    QVERIFY2(HelpText().contains(c.text), c.text);
  }
}

QTEST_MAIN(ArithDialogsTest)
#include "arithdialogs_test.moc"
