// The pulse input's, pulse output's and sleep element's property forms:
// registration, what each form offers for the device, the entries they
// return, Cancel, and the captions in the three languages.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "FormTestKit.h"
#include "blocks/Blocks.h"
#include "blocks/PulseInput.h"
#include "blocks/PulseOutput.h"
#include "blocks/Sleep.h"
#include "model/Factory.h"
#include "model/Workspace.h"
#include "workbench/QtSeams.h"
#include "workbench/forms/peripherals/PulsInDialog.h"
#include "workbench/forms/peripherals/PulsOutDialog.h"
#include "workbench/forms/logic/SleepDialog.h"
#include "workbench/forms/ElementDialogs.h"

using namespace vx;
using namespace vx::wb;
using namespace vx::wbtest;

class PulseFormsTest : public QObject {
  Q_OBJECT
private slots:
  // Qt Test runs init before and cleanup after each test function, so every test gets a TempHome
  // of its own, and that TempHome is gone before the next test starts.
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void formsAreRegistered() {
    Workspace ws;
    QtDialogHost host(ws);
    // RegisterElementDialogs fills the host, and hasForm is asked once per data type, so each of
    // the three data structs must have a form bound to it.
    RegisterElementDialogs(host, ws);
    QVERIFY(host.hasForm<PulsInDialogData>());
    QVERIFY(host.hasForm<PulsOutDialogData>());
    QVERIFY(host.hasForm<SleepDialogData>());
  }

  void pulsInFormReturnsItsEntries() {
    Workspace ws;
    QtDialogHost host(ws);
    RegisterElementDialogs(host, ws);
    PulsInDialogData d;
    d.name = "PI3";
    d.input = 1;
    QStringList seen;
    // One handler for the single time the form opens; script.done() below checks that it ran.
    ModalScript script({[&](QWidget* w) {
      auto* f = As<PulsInDialog>(w);
      QVERIFY(f);
      // The form opens with the stored name and input 1. falling is left at its default, and the
      // negative-edge box is expected to be unchecked.
      seen << f->IName->text() << QString::number(f->InputIndex())
           << (f->CheckBox1->isChecked() ? "1" : "0");
      SetText(f->IName, "len");
      f->Items[3]->setChecked(true);
      f->CheckBox1->setChecked(true);
      f->OKBtn->click();
    }});
    QVERIFY(host.showDialog(d));
    QVERIFY(script.done());
    QCOMPARE(seen, (QStringList{"PI3", "1", "0"}));
    // The typed name comes back upper-cased, the checked Items entry becomes the input index, and
    // the ticked box sets falling.
    QCOMPARE(d.name, std::string("LEN"));
    QCOMPARE(d.input, 3);
    QVERIFY(d.falling);
    ModalScript cancel({[](QWidget* w) {
      auto* f = As<PulsInDialog>(w);
      QVERIFY(f);
      f->Items[0]->setChecked(true);
      f->CancelBtn->click();
    }});
    // Cancel makes showDialog return false and leaves d as it was, although Items[0] was checked
    // on the form.
    QVERIFY(!host.showDialog(d));
    QCOMPARE(d.input, 3);
  }

  // Two units: the RC.1/RC.2 choice; one: the fixed pin; none: pulse only.
  void pulsOutFormOffersWhatTheDeviceHas_data() {
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("fixed");
    QTest::addRow("two") << 2 << "";
    QTest::addRow("one") << 1 << "RB.3";
    QTest::addRow("none") << 0 << "";
  }
  void pulsOutFormOffersWhatTheDeviceHas() {
    QFETCH(int, units);
    QFETCH(QString, fixed);
    Workspace ws;
    // Language 2 gives the English captions (see captionsInTheThreeLanguages). The "PWM not
    // available" check below relies on that.
    ws.Language = 2;
    QtDialogHost host(ws);
    RegisterElementDialogs(host, ws);
    PulsOutDialogData d;
    d.name = "PO1";
    // With no unit the hardware choice Kinds[1] is disabled, so the stored kind starts at 0 there
    // and at 1 otherwise.
    d.kind = units > 0 ? 1 : 0;
    d.output = 1;
    d.ccpUnits = units;
    d.fixedPin = fixed.toStdString();
    ModalScript script({[&](QWidget* w) {
      auto* f = As<PulsOutDialog>(w);
      QVERIFY(f);
      QCOMPARE(f->RadioGroup2->isVisible(), units == 2);
      QCOMPARE(f->GroupBox1->isVisible(), units < 2);
      QCOMPARE(f->Kinds[1]->isEnabled(), units > 0);
      if (units == 1) QCOMPARE(f->Label2->text(), fixed);
      if (units == 0) QCOMPARE(f->Label2->text(), QString("PWM not available"));
      QCOMPARE(f->KindIndex(), units > 0 ? 1 : 0);
      // Typing stops at 30 characters; a longer stored name is not cut.
      const QString name = f->Edit1->text();
      f->Edit1->clear();
      QTest::keyClicks(f->Edit1, QString(35, QLatin1Char('A')));
      QCOMPARE(f->Edit1->text().size(), 30);
      // The stored name is put back, so the 35-character probe is not what the form returns.
      f->Edit1->setText(name);
      if (units == 2) f->Outputs[0]->setChecked(true);
      // Kinds[0] disables the output choice. Kinds[1] is clicked again wherever it is enabled, so
      // the kind returned equals the one stored.
      f->Kinds[0]->click();
      QVERIFY(!f->RadioGroup2->isEnabled());
      if (units > 0) f->Kinds[1]->click();
      f->BitBtn1->click();
    }});
    QVERIFY(host.showDialog(d));
    QVERIFY(script.done());
    QCOMPARE(d.kind, units > 0 ? 1 : 0);
    // Only the two-unit form offers the RC choice, and there Outputs[0] was checked. Elsewhere the
    // stored 1 comes back as it was.
    QCOMPARE(d.output, units == 2 ? 0 : 1);
  }

  void sleepFormFixesTheEightPinSources() {
    Workspace ws;
    QtDialogHost host(ws);
    RegisterElementDialogs(host, ws);
    // The same checks run for both devices. The eight-pin case starts with rbChange set and rb0
    // clear, the other case the reverse.
    for (bool eight : {false, true}) {
      SleepDialogData d;
      d.rb0 = !eight;
      d.rbChange = eight;
      d.eightPin = eight;
      ModalScript script({[&](QWidget* w) {
        auto* f = As<SleepDialog>(w);
        QVERIFY(f);
        // On the eight-pin device the RB0 box is disabled and the change box names GP0,1,3. Only
        // the other device needs the change box ticked by hand, so both end with rbChange set and
        // rb0 as it started.
        QCOMPARE(f->CheckBox1->isEnabled(), !eight);
        QCOMPARE(f->CheckBox2->text(), eight ? QString(" GP0,1,3") : QString(" RB4...7"));
        if (!eight) f->CheckBox2->setChecked(true);
        f->OKBtn->click();
      }});
      QVERIFY(host.showDialog(d));
      QVERIFY(d.rbChange);
      QCOMPARE(d.rb0, !eight);
    }
  }

  void captionsInTheThreeLanguages() {
    // The constructor argument picks the language (1 German, 3 Italian here), and ApplyLanguage
    // switches the captions of a form that already exists.
    PulsInDialog in(1);
    QCOMPARE(in.windowTitle(), QString("Impuls Eingang"));
    QCOMPARE(in.CheckBox1->text(), QString("negative Flanke"));
    in.ApplyLanguage(3);
    QCOMPARE(in.RadioGroup1->title(), QString("Ingressi"));
    PulsOutDialog out(2);
    QCOMPARE(out.windowTitle(), QString("Pulse, PWM Info"));
    QCOMPARE(out.BitBtn2->text(), QString("&Cancel"));
    out.ApplyLanguage(1);
    QCOMPARE(out.Label2->text(), QString::fromUtf8("PWM nicht verf\u00fcgbar"));
    QCOMPARE(out.Kinds[1]->text(), QString(" Hardware-PWM"));
    SleepDialog sleep(3);
    QCOMPARE(sleep.windowTitle(), QString("Modulo Sleep"));
    QCOMPARE(sleep.GroupBox1->title(), QString("Selezione"));
    sleep.ApplyLanguage(1);
    QCOMPARE(sleep.OKBtn->text(), QString("&OK"));
  }

private:
  std::unique_ptr<TempHome> home_;
};

QTEST_MAIN(PulseFormsTest)
#include "pulseforms_test.moc"
