// The comparator's property form: captions in the three languages, the two
// choices filled and returned, Cancel, the edit cycle through the real form,
// the help section and the tool button.
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>

#include "FormTestKit.h"
#include "blocks/Blocks.h"
#include "blocks/Comparator.h"
#include "model/Factory.h"
#include "model/Workspace.h"
#include "workbench/QtSeams.h"
#include "workbench/frame/ToolBars.h"
#include "workbench/forms/values/VerglDialog.h"

using namespace vx;
using namespace vx::wb;
using namespace vx::wbtest;

class VerglDialogTest : public QObject {
  Q_OBJECT
private slots:
  // init and cleanup give each test function its own TempHome, as Qt Test runs them around every
  // slot.
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void captions_data();
  void captions();
  void formIsRegisteredAndReturnsBothChoices();
  void editCycleStoresOnOkOnly();
  void helpOpensTheComparatorSection();
  void toolButtonIsThere();

private:
  std::unique_ptr<TempHome> home_;
};

// Each row carries a language number and six texts, in the order title, the two group captions,
// OK, Cancel and Help. In the Italian Help caption the & marks the u inside the word.
void VerglDialogTest::captions_data() {
  // title, groups, OK, Cancel, Help
  AddCaptionRows(QStringList{"Vergleich Info", "Vergleichen", QStringLiteral(u"Eing\u00E4nge"),
                             "&OK", "&Abbruch", "Hilfe"},
                 QStringList{"Compare Info", "Compare", "Inputs", "&OK", "&Cancel", "&Help"},
                 QStringList{"Modulo comparatori", QStringLiteral(u"Modalit\u00E0"), "Risoluzione",
                             "&OK", "&Annulla", "Ai&uto"});
}

void VerglDialogTest::captions() {
  QFETCH(int, language);
  QFETCH(QStringList, texts);
  VerglDialog f(language);
  QCOMPARE(f.objectName(), QString("TDialogVergleich"));
  const QStringList got{f.windowTitle(), f.RadioGroup1->title(), f.RadioGroup2->title(),
                        f.OKBtn->text(), f.CancelBtn->text(),    f.HelpBtn->text()};
  QCOMPARE(got, texts);
  QStringList items;
  // The six comparison modes and the two widths read the same in every language, each with a
  // leading space. The index of a button in Modes or Widths is the value it stands for.
  for (QRadioButton* b : f.Modes) items << b->text();
  for (QRadioButton* b : f.Widths) items << b->text();
  QCOMPARE(items, (QStringList{" >", " >=", " =", " <=", " <", " <>", " 8-Bit", " 16-Bit"}));
  QVERIFY(f.findChild<QGroupBox*>("RadioGroup1"));
  QVERIFY(f.findChild<QGroupBox*>("RadioGroup2"));
  for (const char* name : {"OKBtn", "CancelBtn", "HelpBtn"})
    QVERIFY(f.findChild<QPushButton*>(name));
  // Shown, the form takes its language's title again.
  QCOMPARE(TitleWhenShown(f), texts[0]);
}

void VerglDialogTest::formIsRegisteredAndReturnsBothChoices() {
  FormRig r;
  QVERIFY(r.host.hasForm<VerglDialogData>());
  // mode 4 and resolution 1 check Modes[4] (" <") and Widths[1] before the script runs, as the
  // recorded indexes 4 and 1 show. Choosing Modes[2] and Widths[0] then returns 2 and 0 on OK.
  VerglDialogData d;
  d.mode = 4;
  d.resolution = 1;
  QList<int> seen;
  ModalScript script({OnForm<VerglDialog>([&](VerglDialog* f) {
    seen << f->ModeIndex() << f->WidthIndex();
    f->Modes[2]->setChecked(true);
    f->Widths[0]->setChecked(true);
    f->OKBtn->click();
  })});
  QVERIFY(r.host.showDialog(d));
  QVERIFY(script.done());
  QCOMPARE(seen, (QList<int>{4, 1}));
  QCOMPARE(d.mode, 2);
  QCOMPARE(d.resolution, 0);
  // A value from a damaged file checks nothing and comes back unchanged.
  d.mode = 9;
  ModalScript unchecked({OnForm<VerglDialog>([&](VerglDialog* f) {
    QCOMPARE(f->ModeIndex(), -1);
    f->OKBtn->click();
  })});
  QVERIFY(r.host.showDialog(d));
  QCOMPARE(d.mode, 9);
  // Cancel makes showDialog return false, and the checked Modes[5] is dropped, so mode stays 9.
  ModalScript cancel({OnForm<VerglDialog>([](VerglDialog* f) {
    f->Modes[5]->setChecked(true);
    f->CancelBtn->click();
  })});
  QVERIFY(!r.host.showDialog(d));
  QCOMPARE(d.mode, 9);
}

void VerglDialogTest::editCycleStoresOnOkOnly() {
  FormRig r;
  // A new comparator is named IF1 and starts with Mode and Resolution at 0.
  auto* cmp = static_cast<TVergl*>(CreateBauteil(r.ws, TVergl::kKind, 100, 100));
  QCOMPARE(cmp->Name, std::string("IF1"));
  ModalScript cancel({OnForm<VerglDialog>([](VerglDialog* f) {
    f->Modes[3]->setChecked(true);
    f->Widths[1]->setChecked(true);
    f->CancelBtn->click();
  })});
  cmp->Edit();
  QVERIFY(cancel.done());
  QCOMPARE(int(cmp->Mode), 0);
  QCOMPARE(int(cmp->Resolution), 0);
  // Only OK stores the choices: Modes[3] (" <=") gives Mode 3 and Widths[1] (16-bit) gives
  // Resolution 1. The name is untouched, and neither round raises a message.
  ModalScript ok({OnForm<VerglDialog>([](VerglDialog* f) {
    f->Modes[3]->setChecked(true);
    f->Widths[1]->setChecked(true);
    f->OKBtn->click();
  })});
  cmp->Edit();
  QVERIFY(ok.done());
  QCOMPARE(int(cmp->Mode), 3);
  QCOMPARE(int(cmp->Resolution), 1);
  QCOMPARE(cmp->Name, std::string("IF1"));
  QVERIFY(r.sink.shown.empty());
}

void VerglDialogTest::helpOpensTheComparatorSection() {
  for (int language : {1, 2, 3}) {
    VerglDialog f(language);
    f.show();
    f.HelpBtn->click();
    QTextBrowser* help = HelpWindow();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    const QString text = help->toPlainText();
    // The failure message names the language, so a miss in one language is told apart from the
    // others.
    QVERIFY2(text.contains(language == 1   ? "Vergleich"
                           : language == 2 ? "Comparator"
                                           : "Comparatore"),
             qPrintable(QString::number(language)));
    help->close();
  }
}

void VerglDialogTest::toolButtonIsThere() {
  // With the IF prefix the first comparator is IF1. The tool button SpeedButton26 must exist, be
  // enabled and carry an icon.
  ToolRig t;
  QCOMPARE(t.ws.factory.prefix(TVergl::kKind), std::string("IF"));
  QAction* a = t.button("SpeedButton26");
  QVERIFY(a);
  QVERIFY(a->isEnabled());
  QVERIFY(!a->icon().isNull());
}

QTEST_MAIN(VerglDialogTest)
#include "vergldialog_test.moc"
