// The counter (shared with the shift register), up/down counter, one-shot
// and mono-flop forms: captions in the three languages, registration, the
// form-specific behaviour (German caption following the width, the function
// switching the boxes shown, a first character the one-shot's box refuses,
// stored long names shown whole) and an edit cycle through the real form.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "FormTestKit.h"
#include "blocks/Blocks.h"
#include "blocks/Counter.h"
#include "blocks/MonoFlop.h"
#include "blocks/OneShot.h"
#include "blocks/ShiftRegister.h"
#include "blocks/UpDownCounter.h"
#include "model/Factory.h"
#include "model/Workspace.h"
#include "workbench/QtSeams.h"
#include "workbench/forms/logic/CounterDialog.h"
#include "workbench/forms/logic/MonoFlopDialog.h"
#include "workbench/forms/logic/OneShotDialog.h"
#include "workbench/forms/logic/UpDownDialog.h"
#include "workbench/forms/ElementDialogs.h"

using namespace vx;
using namespace vx::wb;
using namespace vx::wbtest;

namespace {

// Umlauts built from their code points, used in the expected German captions.
const QString ae = QStringLiteral(u"\u00E4");
const QString oe = QStringLiteral(u"\u00F6");

}  // namespace

class TimingDialogsTest : public QObject {
  Q_OBJECT
private slots:
  // Each test function gets its own TempHome, which cleanup destroys before the next one.
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void captions_data();
  void captions();
  void formsAreRegistered();
  void germanOutputsCaptionFollowsTheWidth();
  void functionChoiceSwitchesTheBoxes();
  void oneShotBoxRefusesABadFirstCharacter();
  void storedLongNamesAreShownWhole();
  void counterEditCycleThroughTheForm();
  void upDownCancelAfterARejectionKeepsTheCounter();

private:
  std::unique_ptr<TempHome> home_;
};

// Each row names the form, the language (1 German, 2 English, 3 Italian) and its texts in the
// order captions() reads them for that form.
void TimingDialogsTest::captions_data() {
  QTest::addColumn<QString>("form");
  QTest::addColumn<int>("language");
  QTest::addColumn<QStringList>("texts");
  QTest::newRow("counter de") << "counter" << 1
                              << QStringList{"Z" + ae + "hler Info",
                                             "Name:",
                                             "Anzahl der Ausg" + ae + "nge (1 - 8)",
                                             "&OK",
                                             "&Abbruch",
                                             "Hilfe"};
  QTest::newRow("counter en") << "counter" << 2
                              << QStringList{"Counter Info", "Name",    "number of outputs (1 - 8)",
                                             "&OK",          "&Cancel", "&Help"};
  QTest::newRow("counter it") << "counter" << 3 << QStringList{"Gestione contatori 8 Bit",
                                                               "Nome",
                                                               "Numero uscite (1- 8)",
                                                               "&OK",
                                                               "&Annulla",
                                                               "Ai&uto"};
  QTest::newRow("updown de")
      << "updown" << 1
      << QStringList{"Z" + ae + "hler Info",   "Name:", "Typ",      "8-Bit Z" + ae + "hler",
                     "16-Bit Z" + ae + "hler", "&OK",   "&Abbruch", "Hilfe"};
  QTest::newRow("updown en") << "updown" << 2
                             << QStringList{"Counter Info",   "Name", "Type",    "8-Bit counter",
                                            "16-Bit counter", "&OK",  "&Cancel", "&Help"};
  QTest::newRow("updown it")
      << "updown" << 3
      << QStringList{"Gestione contatori UP/DW", "Nome", "Risoluzione", "8-Bit Counter",
                     "16-Bit Counter",           "&OK",  "&Annulla",    "Ai&uto"};
  QTest::newRow("oneshot de") << "oneshot" << 1
                              << QStringList{"One-Shot Info", "Name", "&OK", "&Abbruch", "Hilfe"};
  QTest::newRow("oneshot en") << "oneshot" << 2
                              << QStringList{"One-Shot Info", "Name", "&OK", "&Cancel", "&Help"};
  QTest::newRow("oneshot it") << "oneshot" << 3
                              << QStringList{"Gestione modulo One-Shot", "Nome", "&OK", "&Annulla",
                                             "Ai&uto"};
  QTest::newRow("monoflop de") << "monoflop" << 1
                               << QStringList{"Mono-Flop Info",
                                              "Name",
                                              "Impulsl" + ae + "nge",
                                              " Retriggerbar",
                                              "Funktion",
                                              " Mono-Flop",
                                              " Verz" + oe + "gerung",
                                              " Anzug",
                                              " Abfall",
                                              "&OK",
                                              "&Abbruch",
                                              "Hilfe"};
  QTest::newRow("monoflop en") << "monoflop" << 2
                               << QStringList{
                                      "Mono-Flop Info", "Name",      "Impuls length", "retrigger",
                                      "Function",       "Mono-Flop", "Delay",         "Pre",
                                      "Slope",          "&OK",       "&Cancel",       "&Help"};
  QTest::newRow("monoflop it") << "monoflop" << 3
                               << QStringList{"Gestione Monostabili",
                                              "Nome",
                                              "Durata impulso",
                                              "Retrigger",
                                              "Imposta",
                                              "Monostabile",
                                              "Ritardo",
                                              "Pre",
                                              "Slope",
                                              "&OK",
                                              "&Annulla",
                                              "Ai&uto"};
}

void TimingDialogsTest::captions() {
  QFETCH(QString, form);
  QFETCH(int, language);
  QFETCH(QStringList, texts);
  QStringList got;
  if (form == "counter") {
    CounterDialog f(language);
    // objectName is checked too and must not change with the language.
    QCOMPARE(f.objectName(), QString("TDialogZaehler"));
    got << f.windowTitle() << f.Label1->text() << f.Label2->text() << f.OKBtn->text()
        << f.CancelBtn->text() << f.HelpBtn->text();
  } else if (form == "updown") {
    UpDownDialog f(language);
    QCOMPARE(f.objectName(), QString("TDialogVRZaehler"));
    got << f.windowTitle() << f.Label1->text() << f.RadioGroup1->title() << f.Items[0]->text()
        << f.Items[1]->text() << f.BitBtn1->text() << f.BitBtn2->text() << f.BitBtn3->text();
  } else if (form == "oneshot") {
    OneShotDialog f(language);
    QCOMPARE(f.objectName(), QString("TDialogOShot"));
    got << f.windowTitle() << f.Label1->text() << f.BitBtn1->text() << f.BitBtn2->text()
        << f.BitBtn3->text();
  } else {
    MonoFlopDialog f(language);
    QCOMPARE(f.objectName(), QString("TDialogPuls"));
    got << f.windowTitle() << f.Label1->text() << f.Label2->text() << f.IRetrigger->text()
        << f.RadioGroup2->title() << f.FunctionItems[0]->text() << f.FunctionItems[1]->text()
        << f.DelayItems[0]->text() << f.DelayItems[1]->text() << f.OKBtn->text()
        << f.CancelBtn->text() << f.HelpBtn->text();
  }
  QCOMPARE(got, texts);
}

void TimingDialogsTest::formsAreRegistered() {
  Workspace ws;
  QtDialogHost host(ws);
  // All four data types must be bound to a form by RegisterElementDialogs.
  RegisterElementDialogs(host, ws);
  QVERIFY(host.hasForm<CounterDialogData>());
  QVERIFY(host.hasForm<UpDownDialogData>());
  QVERIFY(host.hasForm<OneShotDialogData>());
  QVERIFY(host.hasForm<MonoFlopDialogData>());
}

void TimingDialogsTest::germanOutputsCaptionFollowsTheWidth() {
  UpDownDialog de(1);
  // In German the outputs caption follows the width: 0 - 8 at resolution 0, and 0 - 16 once
  // Items[1], the 16-bit choice, is clicked. The English caption says 0 - 16 even at resolution 0.
  de.SetResolution(0);
  QCOMPARE(de.Label2->text(), "Ausg" + ae + "nge (0 - 8)");
  de.Items[1]->click();
  QCOMPARE(de.Label2->text(), "Ausg" + ae + "nge (0 - 16)");
  UpDownDialog en(2);
  en.SetResolution(0);
  QCOMPARE(en.Label2->text(), QString("Outputs (0 - 16)"));
}

void TimingDialogsTest::functionChoiceSwitchesTheBoxes() {
  MonoFlopDialog f(2);
  // show() is needed because isVisible is false for any widget whose window is not shown. Function
  // 0 shows GroupBox1 and hides RadioGroup1, and the second function swaps them and makes
  // Function() return 1.
  f.show();
  f.SetFunction(0);
  QVERIFY(f.GroupBox1->isVisible());
  QVERIFY(!f.RadioGroup1->isVisible());
  f.FunctionItems[1]->click();
  QCOMPARE(f.Function(), 1);
  QVERIFY(!f.GroupBox1->isVisible());
  QVERIFY(f.RadioGroup1->isVisible());
}

void TimingDialogsTest::oneShotBoxRefusesABadFirstCharacter() {
  OneShotDialog f(2);
  // A leading digit is dropped and the rest upper-cased, so 1ab becomes AB. An underscore may
  // start the name and digits may follow it, so _x9 stays, upper-cased.
  SetText(f.Edit1, "1ab");
  QCOMPARE(f.Edit1->text(), QString("AB"));
  SetText(f.Edit1, "_x9");
  QCOMPARE(f.Edit1->text(), QString("_X9"));
}

void TimingDialogsTest::storedLongNamesAreShownWhole() {
  const QString name(32, QLatin1Char('N'));
  OneShotDialog o(1);
  // SetName puts a 32-character stored name into the box whole, past the 30 characters that typing
  // allows.
  o.SetName(name);
  QCOMPARE(o.Edit1->text(), name);
  UpDownDialog u(1);
  u.SetName(name);
  QCOMPARE(u.Edit1->text(), name);
  MonoFlopDialog m(1);
  m.SetName(name);
  QCOMPARE(m.IName->text(), name);
  // Typed anew, a name stops at the box's 30 characters.
  for (QLineEdit* box : {o.Edit1, u.Edit1, m.IName}) {
    SetText(box, QString(40, QLatin1Char('a')));
    // SetText types the text, so the 40 characters stop at 30, upper-cased like any typed name.
    QCOMPARE(box->text(), QString(30, QLatin1Char('A')));
  }
}

void TimingDialogsTest::counterEditCycleThroughTheForm() {
  FormRig r;
  // The shift register opens the counter form, whose help context is 18.
  auto* s = static_cast<TSRegist*>(CreateBauteil(r.ws, TSRegist::kKind, 100, 100));
  QStringList shown;
  ModalScript script({
      [&](QWidget* w) {
        auto* f = qobject_cast<CounterDialog*>(w);
        QVERIFY(f);
        QCOMPARE(f->HelpContext(), 18);
        shown << f->IName->text() + "|" + f->IAnzahl->text();
        // Nine outputs is outside 1 to 8. OK is refused with message 48, and the form comes back
        // with the stored SR1 and 1.
        SetText(f->IAnzahl, "9");
        f->OKBtn->click();
      },
      [&](QWidget* w) {
        auto* f = qobject_cast<CounterDialog*>(w);
        QVERIFY(f);
        shown << f->IName->text() + "|" + f->IAnzahl->text();
        SetText(f->IName, "shift");
        SetText(f->IAnzahl, "4");
        f->OKBtn->click();
      },
  });
  s->Edit();
  QVERIFY(script.done());
  // Both passes show the element's own values, so nothing typed in the refused pass is kept.
  QCOMPARE(shown, (QStringList{"SR1|1", "SR1|1"}));
  QCOMPARE(r.sink.shown.size(), std::size_t(1));
  QVERIFY(QString::fromLatin1(r.sink.shown[0].c_str()).contains("48 :"));
  QCOMPARE(s->Name, std::string("SHIFT"));
  QCOMPARE(int(s->OutputCount), 4);
  // The element's height follows the output count, and 90 is the value expected for four outputs.
  QCOMPARE(s->Height, 90);
}

void TimingDialogsTest::upDownCancelAfterARejectionKeepsTheCounter() {
  FormRig r;
  auto* v = static_cast<TVRZaehl*>(CreateBauteil(r.ws, TVRZaehl::kKind, 100, 100));
  ModalScript script({
      [&](QWidget* w) {
        auto* f = qobject_cast<UpDownDialog*>(w);
        QVERIFY(f);
        SetText(f->Edit1, "NEW");
        // With the 8-bit type, Items[0], 12 outputs exceeds 0 to 8. OK is refused with message 49,
        // and the form reopens showing the stored 0.
        SetText(f->Edit2, "12");
        f->Items[0]->click();
        f->BitBtn1->click();
      },
      [&](QWidget* w) {
        auto* f = qobject_cast<UpDownDialog*>(w);
        QVERIFY(f);
        QCOMPARE(f->Edit2->text(), QString("0"));
        // Cancel after the refusal stores nothing, so the NEW typed before it is lost and the
        // counter keeps its default ZV1, 0 outputs and resolution 0.
        f->BitBtn2->click();
      },
  });
  v->Edit();
  QVERIFY(script.done());
  QCOMPARE(r.sink.shown.size(), std::size_t(1));
  QVERIFY(QString::fromLatin1(r.sink.shown[0].c_str()).contains("49 :"));
  QCOMPARE(v->Name, std::string("ZV1"));
  QCOMPARE(int(v->OutputCount), 0);
  QCOMPARE(int(v->Resolution), 0);
}

QTEST_MAIN(TimingDialogsTest)
#include "timingdialogs_test.moc"
