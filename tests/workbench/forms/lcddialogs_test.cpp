// The LCD forms and the simulated display window: captions, filling and
// storing, the output form's preview, length label and digit corrections,
// stored values longer than a box's limit, the window's cells, its place on
// the screen and closing, the help sections and the tool buttons.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>

#include "FormTestKit.h"
#include "blocks/Blocks.h"
#include "blocks/LCDBase.h"
#include "blocks/LCDText.h"
#include "blocks/LcdScreen.h"
#include "model/DeviceState.h"
#include "model/Factory.h"
#include "model/Workspace.h"
#include "workbench/simulation/LcdWindow.h"
#include "workbench/WbKit.h"
#include "workbench/frame/ToolBars.h"
#include "workbench/forms/peripherals/LCDDialogs.h"

using namespace vx;
using namespace vx::wb;
using namespace vx::wbtest;

// Each test function gets its own TempHome, created by init and destroyed by cleanup.
class LcdDialogsTest : public QObject {
  Q_OBJECT
private slots:
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void moduleFormCaptionsAndRoundTrip();
  void moduleFormTakesOnlyPinsThePortsHave_data();
  void moduleFormTakesOnlyPinsThePortsHave();
  void outputFormPreviewLengthAndKinds();
  void storedValuesAreNotCut();
  void windowShowsTheCellsAndKeepsItsPlace();
  void helpAndToolButtons();

private:
  std::unique_ptr<TempHome> home_;
};

// Captions follow the language number: 1 gives German and 3 gives Italian. Fill sets delay 2 on
// the third delay button. The test then changes the lines and the delay, and Store reads only the
// form. Characters and enable come back as they were filled.
void LcdDialogsTest::moduleFormCaptionsAndRoundTrip() {
  LCDBaseDialog de(1);
  QCOMPARE(de.windowTitle(), QString("LCD-Modul Info"));
  QCOMPARE(de.Label9->text(), QString("Zeilen"));
  LCDBaseDialog it(3);
  QCOMPARE(it.windowTitle(), QString("Blocco configurazione LCD"));
  LCDBaseDialog f(2);
  QCOMPARE(f.Label10->text(), QString("Characters per line"));
  QCOMPARE(f.Delays[0]->text(), QString(" x1 (default)"));
  LCDBaseDialogData d;
  d.name = "LB1";
  d.port = "RB";
  d.enable = "RB.5";
  d.rows = "4";
  d.chars = "20";
  d.delay = 2;
  f.Fill(d);
  QVERIFY(f.Delays[2]->isChecked());
  f.Edit4->setText("2");
  f.Delays[1]->setChecked(true);
  LCDBaseDialogData back;
  f.Store(back);
  QCOMPARE(back.rows, std::string("2"));
  QCOMPARE(back.chars, std::string("20"));
  QCOMPARE(back.delay, 1);
  QCOMPARE(back.enable, std::string("RB.5"));
}

void LcdDialogsTest::moduleFormTakesOnlyPinsThePortsHave_data() {
  // device is written as the processor type before ResetDevice, and the row tag names the part.
  // taken says whether the form accepts the port and enable pin.
  QTest::addColumn<int>("device");
  QTest::addColumn<QString>("port");
  QTest::addColumn<QString>("enable");
  QTest::addColumn<bool>("taken");
  QTest::newRow("16F84 RA.4") << 3 << "RB"
                              << "RA.4" << true;
  QTest::newRow("16F84 RA.5") << 3 << "RB"
                              << "RA.5" << false;
  QTest::newRow("16F877 RE.2") << 23 << "RB"
                               << "RE.2" << true;
  QTest::newRow("16F877 RE.3") << 23 << "RB"
                               << "RE.3" << false;
  // RS on bit 4: the 16C54C's port A has RA0-RA3.
  QTest::newRow("16C54C port RA") << 38 << "RA"
                                  << "RB.5" << false;
  // E on one of the module's own lines: D4-D7 on bits 0-3, RS on bit 4.
  QTest::newRow("16F84 E on D7") << 3 << "RB"
                                 << "RB.3" << false;
  // The 16F628's D4 is also on bit 0 of port B.
  QTest::newRow("16F628 E on D4") << 19 << "RB"
                                  << "RB.0" << false;
  QTest::newRow("16F84 E on RS") << 3 << "RB"
                                 << "RB.4" << false;
  QTest::newRow("16F84 E on D6 of port A") << 3 << "RA"
                                           << "RA.2" << false;
  // RB.6 is outside bits 0-4, which are the module's own lines, so it is the only port B pin here
  // the form accepts.
  QTest::newRow("16F84 E beside the module's lines") << 3 << "RB"
                                                     << "RB.6" << true;
}

// A pin its port lacks, or one of the module's own lines, is refused with
// message 14 and the form shows the stored text again; nothing is stored.
void LcdDialogsTest::moduleFormTakesOnlyPinsThePortsHave() {
  QFETCH(int, device);
  QFETCH(QString, port);
  QFETCH(QString, enable);
  QFETCH(bool, taken);
  FormRig r;
  r.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(device);
  // The device is reset after the type changes, so the pins the form checks match the chosen part.
  ResetDevice(r.ws);
  auto* lcd = static_cast<TLCDBase*>(CreateBauteil(r.ws, TLCDBase::kKind, 100, 100));
  // The first step types the port and pin and presses OK. When the entry is refused, a second step
  // expects the form to open again and cancels it.
  std::vector<ModalScript::Step> steps = {OnForm<LCDBaseDialog>([&](LCDBaseDialog* f) {
    f->Edit2->setText(port);
    f->Edit3->setText(enable);
    f->OKBtn->click();
  })};
  if (!taken)
    steps.push_back(OnForm<LCDBaseDialog>([](LCDBaseDialog* f) {
      // The reopened form shows the stored values again, which are RB and RB.5 as the element
      // still holds them afterwards.
      QVERIFY(f->Edit2->text() == "RB" || f->Edit3->text() == "RB.5");
      f->CancelBtn->click();
    }));
  // The script answers modal forms in order as Edit opens them. done() confirms that every step
  // ran.
  ModalScript script(steps);
  lcd->Edit();
  QVERIFY(script.done());
  if (taken) {
    // Accepted: no message, and the typed pin is stored.
    QVERIFY(r.sink.shown.empty());
    QCOMPARE(lcd->EnablePin, enable.toStdString());
    return;
  }
  // Refused: one message with code 14, and the element keeps port RB and enable RB.5.
  QCOMPARE(r.sink.shown.size(), std::size_t(1));
  QVERIFY2(QString::fromStdString(r.sink.shown[0]).contains("14 :"), r.sink.shown[0].c_str());
  QCOMPARE(lcd->PortName, std::string("RB"));
  QCOMPARE(lcd->EnablePin, std::string("RB.5"));
}

// The text label counts raw characters: "Temp #223,o#C" has 13. The position labels follow the
// chosen module. LB2 has 16 characters and 1 line, giving X 0...15 and Y 0...0, and switching to
// LB1 with 20 characters gives X 0...19.
void LcdDialogsTest::outputFormPreviewLengthAndKinds() {
  LCDTextDialog f(2);
  QCOMPARE(f.windowTitle(), QString("LCD-Output Info"));
  LCDTextDialogData d;
  d.modules = {"LB1", "LB2"};
  d.moduleRows = {4, 1};
  d.moduleChars = {20, 16};
  d.module = "LB2";
  d.kind = 0;
  d.text = "Temp #223,o#C";
  d.column = "0";
  d.line = "0";
  d.digits = "3";
  f.Fill(d);
  QCOMPARE(f.Label2->text(), QString("Text (13)"));
  QCOMPARE(f.PreviewLabel->text(), QString("Temp oC"));
  QCOMPARE(f.Label3->text(), QString("X (0...15)"));
  QCOMPARE(f.Label4->text(), QString("Y (0...0)"));
  f.ComboBox1->setEditText("LB1");
  QCOMPARE(f.Label3->text(), QString("X (0...19)"));
  QVERIFY(f.Edit1->isEnabled());
  QVERIFY(!f.CheckBox1->isEnabled());
  // Binary with 12 digits, then decimal: the count comes into range.
  f.Kinds[3]->click();
  QVERIFY(!f.Edit1->isEnabled());
  QVERIFY(f.CheckBox1->isEnabled());
  QVERIFY(!f.Edit4->isEnabled());
  f.CheckBox1->setChecked(true);
  QVERIFY(f.Edit4->isEnabled());
  f.Edit4->clear();
  QTest::keyClicks(f.Edit4, "12");
  QCOMPARE(f.Edit4->text(), QString("12"));
  f.Kinds[1]->click();
  // Switching to decimal brings 12 down to 5, and typing 0 is raised to 1.
  QCOMPARE(f.Edit4->text(), QString("5"));
  f.Edit4->clear();
  QTest::keyClicks(f.Edit4, "0");
  QCOMPARE(f.Edit4->text(), QString("1"));
  f.Kinds[2]->click();
  QVERIFY(!f.CheckBox1->isEnabled());
  LCDTextDialogData back;
  f.Store(back);
  // fixedLength is still stored as ticked, even though the third kind has disabled its box.
  QCOMPARE(back.kind, 2);
  QCOMPARE(back.module, std::string("LB1"));
  QCOMPARE(back.digits, std::string("1"));
  QVERIFY(back.fixedLength);
}

// Texts longer than the boxes allow when typed pass through Fill and Store unchanged: a
// 32-character column, a 255-character text, and a 7-character enable pin where the box takes 5
// when typed.
void LcdDialogsTest::storedValuesAreNotCut() {
  LCDTextDialog f(2);
  LCDTextDialogData d;
  d.column = std::string(32, 'C');
  d.line = "1";
  d.text = std::string(255, 'x');
  d.digits = "3";
  f.Fill(d);
  LCDTextDialogData back;
  f.Store(back);
  QCOMPARE(back.column, d.column);
  QCOMPARE(back.text, d.text);
  LCDBaseDialog m(2);
  LCDBaseDialogData md;
  md.enable = "PORTB.5";  // longer than the box takes when typed
  md.rows = "4";
  md.chars = "20";
  m.Fill(md);
  LCDBaseDialogData mb;
  m.Store(mb);
  QCOMPARE(mb.enable, md.enable);
}

void LcdDialogsTest::windowShowsTheCellsAndKeepsItsPlace() {
  Workspace ws;
  QWidget frame;
  // Creating LcdWindows registers it as the workspace's LCD window host, and deleting it clears
  // that registration again.
  auto* keeper = new LcdWindows(ws, &frame);
  QCOMPARE(ws.seams.lcd, static_cast<LcdWindowHost*>(keeper));
  LcdScreen screen;
  screen.Caption = "LCD-Modul-LB1";
  screen.Rows = 2;
  screen.Columns = 16;
  screen.Left = -100;  // left of the screen: brought back onto it
  screen.Top = 50;
  // Opening goes through the workspace, so the window is found through the keeper by its screen.
  ws.seams.lcdWindows().openLcdWindow(screen);
  LcdWindow* w = keeper->windowOf(screen);
  QVERIFY(w);
  QVERIFY(w->isVisible());
  QCOMPARE(w->windowTitle(), QString("LCD-Modul-LB1"));
  QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
  QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
  QVERIFY(!w->isModal());
  if (QScreen* s = QGuiApplication::primaryScreen())
    QVERIFY(w->x() >= s->availableGeometry().left());
  // The cells, and room for the whole title.
  const QSize cells = w->cellArea();
  QCOMPARE(w->height(), cells.height());
  // The window is exactly as tall as the cells, and as wide as the wider of the cells and the room
  // the title needs.
  QCOMPARE(w->width(), std::max(cells.width(), WidthForTitle(w->windowTitle())));
  QVERIFY(screen.Repaint);
  screen.WriteLCD(0, 1,
                  "\xDF"
                  "C");  // Windows-1252 bytes
  // On closing, the window's position is written back to the screen and Repaint is cleared.
  w->move(120, 80);
  ws.seams.lcdWindows().closeLcdWindow(screen);
  QVERIFY(!keeper->windowOf(screen));
  QCOMPARE(screen.Left, 120);
  QCOMPARE(screen.Top, 80);
  QVERIFY(!screen.Repaint);
  // Closing a screen that never had a window changes nothing.
  LcdScreen never;
  ws.seams.lcdWindows().closeLcdWindow(never);
  // The screen keeps its default Left, which this test expects to be 50.
  QCOMPARE(never.Left, 50);
  // A point is moved so that the whole 50 by 20 window fits in the 800 by 600 area. (-100, -5)
  // becomes (0, 0), and (900, 700) becomes (800 - 50, 600 - 20) = (750, 580).
  QCOMPARE(ClampToScreen(QPoint(-100, -5), QSize(50, 20), QRect(0, 0, 800, 600)), QPoint(0, 0));
  QCOMPARE(ClampToScreen(QPoint(900, 700), QSize(50, 20), QRect(0, 0, 800, 600)), QPoint(750, 580));
  delete keeper;
  QVERIFY(!ws.seams.lcd);
}

void LcdDialogsTest::helpAndToolButtons() {
  // The help button opens the help window at the output form's section in each language.
  for (int language : {1, 2, 3}) {
    LCDTextDialog f(language);
    f.show();
    f.HelpBtn->click();
    QTextBrowser* help = HelpWindow();
    QVERIFY(help);
    QVERIFY(help->toPlainText().contains(language == 1   ? "LCD-Ausgabe"
                                         : language == 2 ? "LCD output"
                                                         : "Uscita LCD"));
    help->close();
  }
  // The module and output elements take the prefixes LB and LT, and both of their tool buttons are
  // enabled.
  ToolRig t;
  QCOMPARE(t.ws.factory.prefix(TLCDBase::kKind), std::string("LB"));
  QCOMPARE(t.ws.factory.prefix(TLCDText::kKind), std::string("LT"));
  for (const char* name : {"SpeedButton38", "SpeedButton39"}) {
    QAction* a = t.button(name);
    QVERIFY(a);
    QVERIFY(a->isEnabled());
  }
}

QTEST_MAIN(LcdDialogsTest)
#include "lcddialogs_test.moc"
