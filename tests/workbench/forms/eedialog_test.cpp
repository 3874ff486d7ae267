// The EEPROM element's property form: captions, filling and reading back,
// moving names between the lists with the free-bytes figure, the external
// controls, a stored bus address shown whole, the edit cycle through the real
// form (a list that does not fit is refused), help and the tool button.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>

#include "FormTestKit.h"
#include "blocks/Blocks.h"
#include "blocks/EEPROM.h"
#include "model/DeviceState.h"
#include "model/Factory.h"
#include "model/Variables.h"
#include "model/Workspace.h"
#include "support/Vars.h"
#include "workbench/QtSeams.h"
#include "workbench/frame/ToolBars.h"
#include "workbench/forms/peripherals/EEDialog.h"

using namespace vx;
using namespace vx::wb;
using namespace vx::wbtest;
using vx::test::Vars;

namespace {

// Clears any old selection, then selects each item whose text matches a name exactly. Names
// missing from the list are skipped, and the order of names makes no difference.
void Select(QListWidget* l, const QStringList& names) {
  l->clearSelection();
  for (const QString& n : names)
    for (QListWidgetItem* item : l->findItems(n, Qt::MatchExactly)) item->setSelected(true);
}

}  // namespace

class EEDialogTest : public QObject {
  Q_OBJECT
private slots:
  // A new TempHome for every test function, dropped again in cleanup.
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void captions_data();
  void captions();
  void listsMoveAndTheFreeBytesFollow();
  void externalControlsAndAStoredBusAddressShownWhole();
  void editCycleRefusesAListThatDoesNotFitAndCancelKeepsAll();
  void helpAndToolButton();

private:
  std::unique_ptr<TempHome> home_;
};

// Seven texts per language, in the order of the got list in captions().
void EEDialogTest::captions_data() {
  AddCaptionRows(
      QStringList{"EE-Prom Info", "Optionen", QStringLiteral(u" mit Pr\u00FCfsumme speichern"),
                  "frei:", " externes EE-Prom", "&Abbruch", "Hilfe"},
      QStringList{"EE-Prom Info", "Option", "Store with checksum", "free:", "external EE-Prom",
                  "&Cancel", "&Help"},
      QStringList{"Modulo gestione EE-Prom", "Opzioni", "Salva con checksum",
                  "liberi:", "EE-Prom esterna", "&Annulla", "Ai&uto"});
}

void EEDialogTest::captions() {
  QFETCH(int, language);
  QFETCH(QStringList, texts);
  // The second argument is the device's EEPROM size, 64 bytes here.
  EEDialog f(language, 64);
  QCOMPARE(f.objectName(), QString("TDialogEE"));
  const QStringList got{f.windowTitle(),  f.GroupBox1->title(),   f.CheckBox1->text(),
                        f.Label6->text(), f.RadioButton2->text(), f.CancelBtn->text(),
                        f.HelpBtn->text()};
  QCOMPARE(got, texts);
  QCOMPARE(f.Button2->text(), QString(">"));
  QCOMPARE(f.Button3->text(), QString("<"));
  QCOMPARE(f.ComboBox1->itemText(0), QString("EEINTF.1"));
  QCOMPARE(f.ComboBox2->itemText(1), QString("GPIO.7"));
  // TitleWhenShown is expected to give the same title as the first text of the row once the form
  // is shown.
  QCOMPARE(TitleWhenShown(f), texts[0]);
}

void EEDialogTest::listsMoveAndTheFreeBytesFollow() {
  EEDialog f(2, 64);
  EEDialogData d;
  d.deviceEepromSize = 64;
  d.ram = {"C", "A", "B"};
  d.stored = {"Z"};
  d.size = "64";
  // Fill sorts the free list, so "C","A","B" shows as A, B, C. The figure is 64 minus the one
  // stored name: 63.
  f.Fill(d);
  QCOMPARE(Items(f.ListBox1), (QStringList{"A", "B", "C"}));
  QCOMPARE(Items(f.ListBox2), (QStringList{"Z"}));
  QCOMPARE(f.Label7->text(), QString("63"));
  Select(f.ListBox1, {"C", "A"});
  // Moving A and C to the stored side keeps that list sorted and lowers the figure to 61. Checking
  // the checksum box then takes one byte more, giving 60.
  f.Button2->click();
  QCOMPARE(Items(f.ListBox1), (QStringList{"B"}));
  QCOMPARE(Items(f.ListBox2), (QStringList{"A", "C", "Z"}));
  QCOMPARE(f.Label7->text(), QString("61"));
  f.CheckBox1->setChecked(true);
  QCOMPARE(f.Label7->text(), QString("60"));
  Select(f.ListBox2, {"Z"});
  // Moving Z back frees its byte: 61 with the checksum still on.
  f.Button3->click();
  QCOMPARE(Items(f.ListBox1), (QStringList{"B", "Z"}));
  QCOMPARE(f.Label7->text(), QString("61"));
  EEDialogData back;
  // Read returns only what is in the stored list, along with the checkbox and the internal or
  // external choice.
  f.Read(back);
  QCOMPARE(back.stored, (std::vector<std::string>{"A", "C"}));
  QVERIFY(back.checksum);
  QVERIFY(!back.external);
}

void EEDialogTest::externalControlsAndAStoredBusAddressShownWhole() {
  EEDialog f(2, 64);
  EEDialogData d;
  d.deviceEepromSize = 64;
  d.external = true;
  d.size = "256";
  d.busAddress = "200";  // from a file; two digits may be typed, none cut
  d.sda = "RA.0";
  d.scl = "RA.1";
  d.stored = {"A"};
  f.Fill(d);
  // The form must be shown, because isVisible is false for widgets of a hidden window.
  f.show();
  QVERIFY(f.Edit1->isVisible());
  QVERIFY(f.Edit4->isVisible());
  QVERIFY(f.ComboBox1->isVisible());
  QCOMPARE(f.Edit4->text(), QString("200"));
  QCOMPARE(f.ComboBox1->currentText(), QString("RA.0"));
  // With an external size of "256" and one stored name, the figure is 255 instead of being based
  // on the device's 64.
  QCOMPARE(f.Label7->text(), QString("255"));
  f.Edit1->setText("x");
  // A size that is not a number makes the figure "?".
  QCOMPARE(f.Label7->text(), QString("?"));
  f.Edit4->clear();
  QTest::keyClicks(f.Edit4, "123");
  // Typing is limited to two digits, though the stored "200" above was shown in full.
  QCOMPARE(f.Edit4->text(), QString("12"));
  QTest::keyClicks(f.ComboBox2->lineEdit(), "b");
  // The second combo box is editable and typed text comes out in upper case, so "b" is appended as
  // "B".
  QCOMPARE(f.ComboBox2->currentText(), QString("RA.1B"));
  // Switching to the internal EEPROM hides the external controls, and the figure goes back to 64
  // minus one: 63.
  f.RadioButton1->setChecked(true);
  QVERIFY(!f.Edit1->isVisible());
  QVERIFY(!f.ComboBox2->isVisible());
  QCOMPARE(f.Label7->text(), QString("63"));
  f.hide();
}

void EEDialogTest::editCycleRefusesAListThatDoesNotFitAndCancelKeepsAll() {
  FormRig r;
  // The element's name and the sizes below are read after RecalculateProject with this processor
  // type.
  r.ws.doc.Settings.ProcessorType = 3;
  std::vector<std::string> names;
  // The names are V0 to V65, added to the project ahead of every other element.
  for (int i = 0; i < 66; ++i) names.push_back("V" + std::to_string(i));
  r.ws.doc.Bauteile.append(std::make_unique<Vars>(r.ws, names, Vars::Order::BeforeAll));
  auto* ee = static_cast<TEE*>(CreateBauteil(r.ws, TEE::kKind, 100, 100));
  RecalculateProject(r.ws, false);
  QCOMPARE(ee->Name, std::string("EE1"));
  // They do not fit into 64 bytes: refused, shown again, then cancelled.
  ModalScript refused({OnForm<EEDialog>([](EEDialog* f) {
                         // The 66 variables and the element's edge byte.
                         QCOMPARE(f->ListBox1->count(), 67);
                         f->ListBox1->selectAll();
                         f->Button2->click();
                         QCOMPARE(f->Label7->text(), QString("-3"));
                         // This OK is expected to be refused with one message containing "21 :",
                         // after which the form opens again with all 67 still on the stored side.
                         f->OKBtn->click();
                       }),
                       OnForm<EEDialog>([](EEDialog* f) {
                         QCOMPARE(f->ListBox2->count(), 67);
                         f->CancelBtn->click();
                       })});
  ee->Edit();
  QVERIFY(refused.done());
  QCOMPARE(r.sink.shown.size(), std::size_t(1));
  // QVERIFY2 prints the message text if it does not contain the marker.
  QVERIFY2(QString::fromStdString(r.sink.shown[0]).contains("21 :"), r.sink.shown[0].c_str());
  // Cancel after the refusal leaves the element's list empty.
  QVERIFY(ee->VarNames.empty());

  ModalScript ok({OnForm<EEDialog>([](EEDialog* f) {
    Select(f->ListBox1, {"V10", "V2", "V1"});
    f->Button2->click();
    // CheckBox2 sets Verify. The checksum box stays unchecked, so Checksum stays 0.
    f->CheckBox2->setChecked(true);
    f->OKBtn->click();
  })});
  ee->Edit();
  QVERIFY(ok.done());
  // Stored in register order, not alphabetically (V10 would come first).
  QCOMPARE(ee->VarNames, (std::vector<std::string>{"V1", "V2", "V10"}));
  QCOMPARE(int(ee->Verify), 1);
  QCOMPARE(int(ee->Checksum), 0);
}

void EEDialogTest::helpAndToolButton() {
  // For each of the three languages the help button must open a help window whose text contains
  // "EEPROM".
  for (int language : {1, 2, 3}) {
    EEDialog f(language, 64);
    f.show();
    f.HelpBtn->click();
    QTextBrowser* help = HelpWindow();
    QVERIFY(help);
    QVERIFY(help->toPlainText().contains("EEPROM"));
    help->close();
  }
  ToolRig t;
  // The factory gives this kind the "EE" prefix, which is why the first element is named EE1.
  QCOMPARE(t.ws.factory.prefix(TEE::kKind), std::string("EE"));
  QAction* a = t.button("SpeedButton29");
  QVERIFY(a);
  QVERIFY(a->isEnabled());
}

QTEST_MAIN(EEDialogTest)
#include "eedialog_test.moc"
