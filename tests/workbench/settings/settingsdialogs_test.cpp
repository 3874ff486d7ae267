// The settings dialogs on their widgets: what they offer, what OK stores and
// that a rejected entry or Cancel stores nothing; and the main window's
// commands that open them.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QTest>
#include <functional>

#include "WbTestSupport.h"
#include "blocks/Blocks.h"
#include "model/DeviceState.h"
#include "model/Messages.h"
#include "model/Workspace.h"
#include "codegen/Build.h"
#include "codegen/Header.h"
#include "devices/Device.h"
#include "workbench/frame/MainWindow.h"
#include "workbench/commands/BuildCommands.h"
#include "workbench/settings/ColourDialogs.h"
#include "workbench/settings/EnvironmentDialog.h"
#include "workbench/settings/ProcessorDialog.h"
#include "workbench/settings/ProgramsDialogs.h"
#include "workbench/pages/QtCanvas.h"
#include "model/IniFile.h"
#include <QFile>
#include <QFrame>
#include <QTemporaryDir>
#include "workbench/settings/ProjectDialog.h"
#include "workbench/QtSeams.h"
#include "model/ProjectFile.h"
#include "workbench/frame/SettingsDialogs.h"

using namespace vx;
using namespace vx::wb;
using vx::wbtest::Find;
using vx::wbtest::ModalScript;
using vx::wbtest::ScriptedSink;
using vx::wbtest::TempHome;

namespace {

// A workspace with every block type registered, its messages sent to sink instead of shown,
// language 2 and the device reset.
struct Bench {
  Bench() {
    RegisterBlockTypes(ws.factory);
    ws.seams.messages = &sink;
    ws.Language = 2;
    ResetDevice(ws);
  }
  // The elements are cleared in the destructor body, while ws and sink are both still alive.
  ~Bench() { ws.doc.Bauteile.clear(); }
  Workspace ws;
  ScriptedSink sink;
};

// The messages shown, by their numbers ("Error 11 : ..." -> 11).
std::vector<int> Numbers(const ScriptedSink& sink) {
  std::vector<int> n;
  // For "Error 11 : x", " : " starts at 8, the last blank before 7 is at 5, and atoi from 6 gives
  // 11. With no blank before the colon, start is npos and the number is read from the text's
  // start.
  for (const std::string& text : sink.shown) {
    const std::size_t colon = text.find(" : ");
    const std::size_t start = text.rfind(' ', colon - 1);
    n.push_back(std::atoi(text.c_str() + (start == std::string::npos ? 0 : start + 1)));
  }
  return n;
}

// Clears the field and then types the text key by key, so the edit gets key events as from a user
// rather than a setText.
void TypeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

}  // namespace

class SettingsDialogsTest : public QObject {
  Q_OBJECT
private slots:
  void processorDebuggerFollowsTheDevice();
  void processorBrownOutAndPowerUpTimer();
  void processorClockEntries();
  void processorCancelAfterBrowsingChangesNothing();
  void processorBadCalibrationStoresNothing();
  void processorOkStoresEverything();
  void processorOffersOnlyTheDevicesOscillators();
  void projectVersionEntries();
  void projectEmptyVersionStoresNothing();
  void projectPasswordIsMaskedAndHashed();
  void projectStandInStarsNeverBecomeThePassword();
  void protectedProjectOpensWithItsPassword();
  void environmentRateTable_data();
  void environmentRateTable();
  void environmentLanguageAndCancel();
  void colourRoundTripKeepsRedAndBlue();
  void colourDefaultsThenCancel();
  void programsSearchThenCancel();
  void programsRefuseFilesThatCannotRun();
  void toolEntrySearchFillsTheEntry();
  void toolsListAddEditDelete();
  void toolsListClosedWithoutOkKeepsTheOldList();
  void installedCommandsAreEnabled();
  void dialogsStoreTheSettingsFileAtOnce();
  void dialogsFitASmallScreen();

private:
  // One TempHome for the whole test object, so settings files written by the dialogs land in its
  // folders, where later checks read them through home_.iniPath().
  TempHome home_;
};

void SettingsDialogsTest::processorDebuggerFollowsTheDevice() {
  Bench b;
  ProcessorDialog dlg(b.ws);
  // The debugger box is offered only for devices that have one; switching to a device without it
  // both disables and unchecks it.
  dlg.ComboBox1->setCurrentIndex(23);  // PIC16F877
  QVERIFY(dlg.CheckBox1->isEnabled());
  dlg.CheckBox1->setChecked(true);
  dlg.ComboBox1->setCurrentIndex(3);  // PIC16F84
  QVERIFY(!dlg.CheckBox1->isEnabled());
  QVERIFY(!dlg.CheckBox1->isChecked());
  // Calibration and MCLR pin follow the device the same way.
  QVERIFY(!dlg.Edit1->isEnabled());
  QVERIFY(!dlg.RadioGroup1->isEnabled());
  dlg.ComboBox1->setCurrentIndex(30);  // PIC12C508A
  QVERIFY(dlg.Edit1->isEnabled() && dlg.Label6->isEnabled());
  QVERIFY(dlg.RadioGroup1->isEnabled());
  // The list holds 50 devices, with PIC16C67 last at index 49.
  QCOMPARE(dlg.ComboBox1->count(), 50);
  QCOMPARE(dlg.ComboBox1->itemText(49), QString("PIC16C67"));
}

void SettingsDialogsTest::processorBrownOutAndPowerUpTimer() {
  Bench b;
  b.ws.doc.Settings.ProcessorType = 23;
  b.ws.doc.Settings.PowerUpTimerOn = true;
  b.ws.doc.Settings.BrownOutOn = true;
  ProcessorDialog dlg(b.ws);
  QVERIFY(dlg.CBBOD->isEnabled());
  QVERIFY(dlg.CBBOD->isChecked());
  // Coupled both ways while brown-out reset exists.
  dlg.CBPOT->click();
  QVERIFY(!dlg.CBPOT->isChecked() && !dlg.CBBOD->isChecked());
  dlg.CBBOD->click();
  QVERIFY(dlg.CBPOT->isChecked() && dlg.CBBOD->isChecked());
  // PIC16F84 has none: brown-out off and disabled, the timer free.
  dlg.ComboBox1->setCurrentIndex(3);
  QVERIFY(!dlg.CBBOD->isEnabled() && !dlg.CBBOD->isChecked());
  dlg.CBPOT->click();
  QVERIFY(!dlg.CBPOT->isChecked() && !dlg.CBBOD->isChecked());
  dlg.CBPOT->click();
  QVERIFY(dlg.CBPOT->isChecked() && !dlg.CBBOD->isChecked());
  // Back on a part with it, brown-out takes the timer's state.
  dlg.ComboBox1->setCurrentIndex(20);
  QVERIFY(dlg.CBBOD->isEnabled() && dlg.CBBOD->isChecked());
}

void SettingsDialogsTest::processorClockEntries() {
  Bench b;
  b.ws.doc.Settings.ClockFrequency = 32768;
  ProcessorDialog dlg(b.ws);
  dlg.show();
  QCOMPARE(dlg.ITakt->text(), QString("32768"));
  QCOMPARE(dlg.enteredClock(), 32768.0);
  // A refused entry shows message 11 and puts the previous value back, padded to "  32768".
  TypeInto(dlg.ITakt, "4x");
  QCOMPARE(Numbers(b.sink), std::vector<int>{11});
  QCOMPARE(dlg.ITakt->text(), QString("  32768"));
  QCOMPARE(dlg.enteredClock(), 32768.0);

  TypeInto(dlg.ITakt, "4.5");
  QCOMPARE(dlg.enteredClock(), 4.5);
  // The decimal comma the field's help speaks of, in any language.
  TypeInto(dlg.ITakt, "4,5");
  QCOMPARE(dlg.enteredClock(), 4.5);
  TypeInto(dlg.ITakt, "4,5,0");
  QCOMPARE(Numbers(b.sink), (std::vector<int>{11, 11}));
  // Removes the second 11 so the final check proves that typing under the German locale brought no
  // message.
  b.sink.shown.pop_back();
  const QLocale kept;
  // With German as the default locale, comma and dot both still parse to 4.5.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TypeInto(dlg.ITakt, "4,5");
  QCOMPARE(dlg.enteredClock(), 4.5);
  TypeInto(dlg.ITakt, "4.5");
  QCOMPARE(dlg.enteredClock(), 4.5);
  QLocale::setDefault(kept);
  QCOMPARE(Numbers(b.sink), std::vector<int>{11});

  // At OK a clock of 99 Hz or less becomes 100 Hz, with message 11; a
  // fraction above 99 stays.
  TypeInto(dlg.ITakt, "99");
  // 99 is raised to 100 and message 11 is shown; 99.5 in the next dialog is above 99 and is stored
  // as typed.
  dlg.accept();
  QCOMPARE(b.ws.doc.Settings.ClockFrequency, 100.0);
  QCOMPARE(Numbers(b.sink), (std::vector<int>{11, 11}));
  ProcessorDialog again(b.ws);
  again.ITakt->setText("99.5");
  again.accept();
  QCOMPARE(b.ws.doc.Settings.ClockFrequency, 99.5);

  // The fastest clock a file keeps has a digit more than the box takes
  // typed: it opens whole, saves and reopens; a faster one is refused.
  b.sink.shown.clear();
  // The largest clock shows as ten digits; 2e9 lies above it, is refused with message 11 and
  // leaves the field unchanged. OK keeps the value, and it survives SerializeProject and
  // ParseProject.
  b.ws.doc.Settings.ClockFrequency = kMaxClockHz;
  ProcessorDialog fastest(b.ws);
  QCOMPARE(fastest.ITakt->text(), QString("1000000000"));
  fastest.ITakt->setText("2e9");
  QCOMPARE(Numbers(b.sink), std::vector<int>{11});
  QCOMPARE(fastest.ITakt->text(), QString("1000000000"));
  fastest.accept();
  QCOMPARE(b.ws.doc.Settings.ClockFrequency, kMaxClockHz);
  const std::string bytes = SerializeProject(b.ws);
  QCOMPARE(ParseProject(b.ws, bytes, "FAST.PIC"), OpenResult::Ok);
  QCOMPARE(b.ws.doc.Settings.ClockFrequency, kMaxClockHz);
}

void SettingsDialogsTest::processorCancelAfterBrowsingChangesNothing() {
  Bench b;
  const ProjectSettings before = b.ws.doc.Settings;
  const DeviceParams device = b.ws.device;
  b.ws.doc.ProjectSaved = true;
  ProcessorDialog dlg(b.ws);
  // Four other devices are picked in turn without OK.
  for (int t : {23, 30, 41, 18}) {
    dlg.ComboBox1->setCurrentIndex(t);
    // Browsing leaves the project's device as it is.
    QCOMPARE(int(b.ws.doc.Settings.ProcessorType), int(before.ProcessorType));
    QCOMPARE(b.ws.device.RomSize, device.RomSize);
    QCOMPARE(b.ws.device.HasBrownOut, device.HasBrownOut);
  }
  dlg.CBWDT->setChecked(true);
  dlg.optimize1->setChecked(!b.ws.OptimizeBankSelect);
  const bool optimize = b.ws.OptimizeBankSelect;
  // After reject the watchdog box and the optimize toggle are dropped as well, and ProjectSaved
  // stays true.
  dlg.reject();
  QCOMPARE(int(b.ws.doc.Settings.ProcessorType), int(before.ProcessorType));
  QCOMPARE(b.ws.doc.Settings.WatchdogOn, before.WatchdogOn);
  QCOMPARE(b.ws.OptimizeBankSelect, optimize);
  QCOMPARE(b.ws.device.RamSize, device.RamSize);
  QCOMPARE(b.ws.device.PageCount, device.PageCount);
  QVERIFY(b.ws.doc.ProjectSaved);
}

void SettingsDialogsTest::processorBadCalibrationStoresNothing() {
  Bench b;
  b.ws.doc.Settings.ProcessorType = 30;
  b.ws.doc.Settings.OscCalValue = 0x40;
  b.ws.doc.ProjectSaved = true;
  ProcessorDialog dlg(b.ws);
  // The calibration value is shown in hex without a prefix: 0x40 as "40".
  QCOMPARE(dlg.Edit1->text(), QString("40"));
  dlg.show();
  TypeInto(dlg.Edit1, "g1");
  // Typed letters are turned to upper case.
  QCOMPARE(dlg.Edit1->text(), QString("G1"));
  dlg.CBWDT->setChecked(true);
  dlg.ComboBox1->setCurrentIndex(31);
  dlg.ITakt->setText("20000");
  // G1 is not hex, so OK shows message 21 and the dialog stays open; none of the pending edits is
  // stored, and the clock keeps its value of 4000000.
  dlg.accept();
  QVERIFY(dlg.isVisible());
  QCOMPARE(Numbers(b.sink), std::vector<int>{21});
  const ProjectSettings& s = b.ws.doc.Settings;
  QCOMPARE(int(s.ProcessorType), 30);
  QCOMPARE(int(s.OscCalValue), 0x40);
  QVERIFY(!s.WatchdogOn);
  QCOMPARE(s.ClockFrequency, 4000000.0);
  QVERIFY(b.ws.doc.ProjectSaved);
  // Mended, OK goes through.
  TypeInto(dlg.Edit1, "7c");
  dlg.accept();
  QVERIFY(!dlg.isVisible());
  QCOMPARE(int(s.OscCalValue), 0x7C);
  QCOMPARE(int(s.ProcessorType), 31);
  QCOMPARE(s.ClockFrequency, 20000.0);
}

void SettingsDialogsTest::processorOkStoresEverything() {
  Bench b;
  ProcessorDialog dlg(b.ws);
  dlg.ComboBox1->setCurrentIndex(19);
  Find<QRadioButton>(&dlg, "Osc4")->setChecked(true);
  Find<QRadioButton>(&dlg, "Mclr1")->setChecked(true);
  dlg.CBWDT->setChecked(true);
  dlg.CBPBPU->setChecked(false);
  dlg.CBCP->setChecked(true);
  // Brown-out on pulls the power-up timer on, so PowerUpTimerOn ends true though CBPOT is never
  // set; IcdMode stays false because the debugger box was left unchecked.
  dlg.CBBOD->setChecked(true);
  dlg.optimize1->setChecked(false);
  dlg.ITakt->setText("4000000");
  dlg.accept();
  const ProjectSettings& s = b.ws.doc.Settings;
  QCOMPARE(int(s.ProcessorType), 19);
  QCOMPARE(int(s.OscillatorType), 4);
  QCOMPARE(int(s.MclrMode), 1);
  QVERIFY(s.WatchdogOn && !s.PullUpsOn && s.CodeProtectOn && s.BrownOutOn && s.PowerUpTimerOn);
  QVERIFY(!s.IcdMode);
  QVERIFY(!b.ws.OptimizeBankSelect);
  QVERIFY(!b.ws.doc.ProjectSaved);
  QVERIFY(b.sink.shown.empty());
}

void SettingsDialogsTest::processorOffersOnlyTheDevicesOscillators() {
  Bench b;
  b.ws.doc.Settings.ProcessorType = 3;   // PIC16F84
  b.ws.doc.Settings.OscillatorType = 3;  // HS
  ProcessorDialog dlg(b.ws);
  // Osc0 to Osc4 are found by object name; the number is the OscillatorType value the button
  // stands for.
  auto osc = [&](int i) { return Find<QRadioButton>(&dlg, qPrintable(QString("Osc%1").arg(i))); };
  QVERIFY(osc(3)->isEnabled() && osc(3)->isChecked());
  QVERIFY(!osc(4)->isEnabled());  // no internal RC
  // The PIC12C508A runs up to 4 MHz: no HS. The choice moves to XT.
  dlg.ComboBox1->setCurrentIndex(30);
  QVERIFY(!osc(3)->isEnabled());
  QVERIFY(osc(4)->isEnabled());
  QVERIFY(osc(2)->isChecked());
  // A click on the disabled item changes nothing.
  QTest::mouseClick(osc(3), Qt::LeftButton);
  QVERIFY(osc(2)->isChecked());
  dlg.accept();
  QCOMPARE(int(b.ws.doc.Settings.ProcessorType), 30);
  QCOMPARE(int(b.ws.doc.Settings.OscillatorType), 2);
  QVERIFY(b.sink.shown.empty());
  // Every device: what the dialog offers is what the source can name.
  for (int type = 0; type < kDeviceTypeCount; ++type) {
    dlg.ComboBox1->setCurrentIndex(type);
    for (int i = 0; i < 5; ++i) {
      b.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(type);
      b.ws.doc.Settings.OscillatorType = static_cast<std::uint8_t>(i);
      QCOMPARE(osc(i)->isEnabled(), CheckOscillator(b.ws));
    }
    QVERIFY(dlg.oscillator->checkedButton()->isEnabled());
  }
  b.sink.shown.clear();

  // A project stored with a kind its device lacks is shown with one it has,
  // and OK stores that: no message 21 at the translations after it.
  b.ws.doc.Settings.ProcessorType = 30;
  b.ws.doc.Settings.OscillatorType = 3;
  ProcessorDialog stored(b.ws);
  QVERIFY(stored.oscillator->checkedButton()->isEnabled());
  stored.accept();
  QVERIFY(CheckOscillator(b.ws));
  QVERIFY(b.sink.shown.empty());
}

void SettingsDialogsTest::projectVersionEntries() {
  Bench b;
  b.ws.doc.Settings.VersionMajor = 2;
  b.ws.doc.Settings.VersionMinor = 7;
  b.ws.doc.Settings.VersionBuild = 9;
  ProjectDialog dlg(b.ws);
  dlg.show();
  QCOMPARE(dlg.versions[1]->text(), QString("7"));
  // 300 is lowered to 255 without a message.
  TypeInto(dlg.versions[0], "300");
  QCOMPARE(dlg.versions[0]->text(), QString("255"));
  QVERIFY(b.sink.shown.empty());
  // A letter is refused with message 12 and the previous 7 is put back.
  TypeInto(dlg.versions[1], "a");
  QCOMPARE(dlg.versions[1]->text(), QString("7"));
  QCOMPARE(Numbers(b.sink), std::vector<int>{12});
  TypeInto(dlg.versions[2], "12");
  dlg.CheckBox1->setChecked(false);
  dlg.accept();
  const ProjectSettings& s = b.ws.doc.Settings;
  QCOMPARE(int(s.VersionMajor), 255);
  QCOMPARE(int(s.VersionMinor), 7);
  QCOMPARE(int(s.VersionBuild), 12);
  QVERIFY(!s.AutoIncrementBuild);
  QVERIFY(!b.ws.doc.ProjectSaved);
}

void SettingsDialogsTest::projectEmptyVersionStoresNothing() {
  Bench b;
  b.ws.doc.Settings.AutoIncrementBuild = true;
  b.ws.doc.ProjectSaved = true;
  ProjectDialog dlg(b.ws);
  dlg.show();
  dlg.versions[0]->setText("4");
  // An empty minor version is refused at OK with message 12 and the dialog stays open; the other
  // edits, the password typed into Edit8 among them, are not stored, and VersionMajor keeps 1.
  dlg.versions[1]->clear();
  dlg.CheckBox1->setChecked(false);
  TypeInto(dlg.Edit8, "secret");
  dlg.accept();
  QVERIFY(dlg.isVisible());
  QCOMPARE(Numbers(b.sink), std::vector<int>{12});
  const ProjectSettings& s = b.ws.doc.Settings;
  QCOMPARE(int(s.VersionMajor), 1);
  QVERIFY(s.AutoIncrementBuild);
  QVERIFY(s.ProjectPassword.empty());
  QVERIFY(b.ws.doc.ProjectSaved);
  // Cancel keeps it so.
  dlg.reject();
  QCOMPARE(int(s.VersionMajor), 1);
}

void SettingsDialogsTest::projectPasswordIsMaskedAndHashed() {
  Bench b;
  {
    ProjectDialog dlg(b.ws);
    dlg.show();
    QCOMPARE(dlg.Edit8->echoMode(), QLineEdit::Password);
    QCOMPARE(dlg.Edit8->maxLength(), 8);
    // Seven characters show as seven stars.
    TypeInto(dlg.Edit8, "Geheim1");
    QCOMPARE(dlg.Edit8->displayText(), QString("*******"));
    // Typed once only, nothing is stored.
    dlg.accept();
    // Typed only into Edit8 with Edit9 empty, the two differ: message 9 and nothing stored.
    QCOMPARE(Numbers(b.sink), std::vector<int>{9});
    QVERIFY(b.ws.doc.Settings.ProjectPassword.empty());
    b.sink.shown.clear();
    QCOMPARE(dlg.Edit9->echoMode(), QLineEdit::Password);
    TypeInto(dlg.Edit9, "Geheim1");
    dlg.accept();
    QVERIFY(b.sink.shown.empty());
  }
  const std::string hash = b.ws.doc.Settings.ProjectPassword;
  // The password is stored as an argon2 hash string; checking it is case-sensitive.
  QVERIFY(hash.rfind("$argon2", 0) == 0);
  QVERIFY(VerifyProjectPassword(hash, "Geheim1"));
  QVERIFY(!VerifyProjectPassword(hash, "geheim1"));
  {
    // Untouched, the password stays as it is.
    ProjectDialog dlg(b.ws);
    // A stored password fills Edit8 with stars; OK without touching the field keeps the hash.
    QVERIFY(!dlg.Edit8->text().isEmpty());
    dlg.accept();
    QCOMPARE(b.ws.doc.Settings.ProjectPassword, hash);
  }
  {
    // Typing into the field replaces the stand-in stars as a whole.
    ProjectDialog dlg(b.ws);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // Clicking selects the whole field, and QTRY waits for that, so the typed keys replace it.
    QTest::mouseClick(dlg.Edit8, Qt::LeftButton);
    QTRY_VERIFY(dlg.Edit8->hasSelectedText());
    QTest::keyClicks(dlg.Edit8, "neu");
    QCOMPARE(dlg.Edit8->text(), QString("neu"));
    dlg.reject();
    QCOMPARE(b.ws.doc.Settings.ProjectPassword, hash);
  }
  {
    // Emptied, the project has none any more.
    ProjectDialog dlg(b.ws);
    dlg.show();
    // Emptying only Edit8 is enough for OK to remove the password.
    TypeInto(dlg.Edit8, "");
    dlg.accept();
    QVERIFY(b.ws.doc.Settings.ProjectPassword.empty());
  }
}

void SettingsDialogsTest::projectStandInStarsNeverBecomeThePassword() {
  Bench b;
  // Each case starts from the hash of "alt", which is put back at the end of the loop.
  const std::string hash = HashProjectPassword("alt");
  b.ws.doc.Settings.ProjectPassword = hash;
  struct Case {
    const char* what;
    std::function<void(QLineEdit*)> edit;
    QString left;  // what the field holds after the edit
  };
  const Case cases[] = {
      // Each edit of the stand-in starts a new, empty entry.
      {"backspace at the end",
       [](QLineEdit* e) {
         e->end(false);
         QTest::keyClick(e, Qt::Key_Backspace);
       },
       ""},
      {"a key at the end",
       [](QLineEdit* e) {
         e->end(false);
         QTest::keyClick(e, Qt::Key_X);
       },
       "x"},
      {"a key in the middle",
       [](QLineEdit* e) {
         e->setCursorPosition(3);
         QTest::keyClicks(e, "ab");
       },
       "ab"},
      {"delete at the start",
       [](QLineEdit* e) {
         e->home(false);
         QTest::keyClick(e, Qt::Key_Delete);
       },
       ""},
  };
  for (const Case& c : cases) {
    ProjectDialog dlg(b.ws);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // A stored password shows as eight stars, and Edit9 stays disabled until Edit8 is edited.
    QCOMPARE(dlg.Edit8->text(), QString(8, u'*'));
    QVERIFY(!dlg.Edit9->isEnabled());
    dlg.Edit8->setFocus();
    // Without a selection, each edit is a plain key stroke or a cursor move rather than replacing
    // selected text.
    dlg.Edit8->deselect();
    c.edit(dlg.Edit8);
    QVERIFY2(dlg.Edit8->text() == c.left, c.what);
    QVERIFY2(dlg.Edit9->isEnabled(), c.what);
    // Not repeated: refused, the old password stays.
    if (!c.left.isEmpty()) {
      dlg.accept();
      QVERIFY2(dlg.isVisible(), c.what);
      QCOMPARE(Numbers(b.sink), std::vector<int>{9});
      b.sink.shown.clear();
      QCOMPARE(b.ws.doc.Settings.ProjectPassword, hash);
    }
    // Repeated: the new one, never the stars.
    TypeInto(dlg.Edit9, c.left);
    dlg.accept();
    QVERIFY2(!dlg.isVisible(), c.what);
    QVERIFY(b.sink.shown.empty());
    const std::string now = b.ws.doc.Settings.ProjectPassword;
    if (c.left.isEmpty()) {
      QVERIFY(now.empty());
    } else {
      QVERIFY(VerifyProjectPassword(now, c.left.toStdString()));
      // The stars themselves never become the hashed password.
      QVERIFY(!VerifyProjectPassword(now, "********"));
    }
    b.ws.doc.Settings.ProjectPassword = hash;
  }
}

void SettingsDialogsTest::protectedProjectOpensWithItsPassword() {
  Bench b;
  // A dialog host with the password prompt registered; ParseProject asks it for the password.
  QtDialogHost host(b.ws);
  RegisterPasswordPrompt(host, b.ws);
  b.ws.seams.dialogs = &host;
  b.ws.doc.Settings.ProjectPassword = HashProjectPassword("pic16");
  b.ws.doc.Settings.VersionMinor = 42;
  const std::string bytes = SerializeProject(b.ws);

  struct Case {
    QString typed;
    OpenResult result;
  };
  // The right password, then the same letters in the wrong case.
  for (const Case& c : {Case{"pic16", OpenResult::Ok}, Case{"PIC16", OpenResult::WrongPassword}}) {
    b.sink.shown.clear();
    QString shown;
    QString title;
    // The script is handed the modal prompt: it reads its title, types the password and clicks OK.
    ModalScript script({[&](QWidget* w) {
      auto* prompt = qobject_cast<PasswordDialog*>(w);
      QVERIFY(prompt);
      title = prompt->windowTitle();
      QTest::keyClicks(prompt->Password, c.typed);
      shown = prompt->Password->displayText();
      prompt->OKBtn->click();
    }});
    QCOMPARE(ParseProject(b.ws, bytes, "protected.pic"), c.result);
    QVERIFY(script.done());
    QCOMPARE(title, QString("Password ?"));
    // One star for each typed character.
    QCOMPARE(shown, QString(c.typed.size(), u'*'));
    if (c.result == OpenResult::Ok) {
      QVERIFY(b.sink.shown.empty());
      QCOMPARE(int(b.ws.doc.Settings.VersionMinor), 42);
    } else {
      QCOMPARE(Numbers(b.sink), std::vector<int>{9});
    }
  }
  // host lives only in this function, so the workspace's pointer to it is cleared before it goes.
  b.ws.seams.dialogs = nullptr;
}

void SettingsDialogsTest::environmentRateTable_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("rate");  // -1: the dialog stays open, nothing stored
  // 70000 is lowered to 65535 here, unlike the settings file, which keeps the low 16 bits and
  // reads it as 4464.
  QTest::newRow("70000") << "70000" << 65535;
  // Zero and negative rates become 1.
  QTest::newRow("0") << "0" << 1;
  QTest::newRow("-5") << "-5" << 1;
  QTest::newRow("250") << "250" << 250;
  QTest::newRow("abc") << "abc" << -1;
}

void SettingsDialogsTest::environmentRateTable() {
  QFETCH(QString, typed);
  QFETCH(int, rate);
  Bench b;
  b.ws.sim.SimRate = 100;
  b.ws.display.Draw3D = false;
  EnvironmentDialog dlg(b.ws);
  dlg.show();
  QCOMPARE(dlg.Edit1->text(), QString("100"));
  QCOMPARE(dlg.Edit1->maxLength(), 5);
  dlg.Edit1->setText(typed);
  dlg.CheckBox2->setChecked(true);
  // Item 2 sets Language 3: items count from 0, languages from 1.
  dlg.languageItems[2]->click();
  dlg.accept();
  // A refused rate stores none of the dialog's edits, neither the 3D box nor the language.
  if (rate < 0) {
    QVERIFY(dlg.isVisible());
    QCOMPARE(int(b.ws.sim.SimRate), 100);
    QVERIFY(!b.ws.display.Draw3D);
    QCOMPARE(int(b.ws.Language), 2);
    QCOMPARE(Numbers(b.sink), std::vector<int>{12});
  } else {
    QVERIFY(!dlg.isVisible());
    QCOMPARE(int(b.ws.sim.SimRate), rate);
    QVERIFY(b.ws.display.Draw3D);
    QCOMPARE(int(b.ws.Language), 3);
  }
}

void SettingsDialogsTest::environmentLanguageAndCancel() {
  Bench b;
  b.ws.display.RightAngleWires = true;
  EnvironmentDialog dlg(b.ws);
  dlg.show();
  QCOMPARE(dlg.windowTitle(), QString("Environment"));
  // Language 2 checks item 1.
  QVERIFY(dlg.languageItems[1]->isChecked());
  // Italian at once, before OK.
  dlg.languageItems[2]->click();
  QCOMPARE(dlg.windowTitle(), QString("Personalizza...."));
  QCOMPARE(dlg.CancelBtn->text(), QString("&Annulla"));
  dlg.CheckBox7->setChecked(false);
  // Cancel undoes the language switched at once and the unchecked box.
  dlg.reject();
  QCOMPARE(int(b.ws.Language), 2);
  QVERIFY(b.ws.display.RightAngleWires);
}

void SettingsDialogsTest::colourRoundTripKeepsRedAndBlue() {
  Bench b;
  ColourDialog dlg(b.ws, ColourDialog::Kind::Sheet);
  QCOMPARE(dlg.count(), 9);
  QCOMPARE(dlg.buttons[2]->text(), QString("Connections"));
  // The system dialog hands back pure red for the connections and pure blue
  // for the grid.
  QColor offered;
  // The answers are used in the order of the pick calls: red first, then blue.
  std::vector<QColor> answers = {QColor(255, 0, 0), QColor(0, 0, 255)};
  dlg.picker = [&](const QColor& current, QWidget*) -> std::optional<QColor> {
    offered = current;
    const QColor c = answers.front();
    answers.erase(answers.begin());
    return c;
  };
  dlg.pick(2);
  // It was offered the current yellow (0x00FFFF: red and green).
  QCOMPARE(offered, QColor(255, 255, 0));
  dlg.pick(1);
  // Pure red comes back as 0x0000FF and pure blue as 0xFF0000: red sits in the low byte and blue
  // in the third. Button 2 is the connections and button 1 the grid.
  QCOMPARE(dlg.swatch(2), Color(0x0000FF));
  QCOMPARE(dlg.swatch(1), Color(0xFF0000));
  QCOMPARE(dlg.shapes[2]->palette().color(QPalette::Window), QColor(255, 0, 0));
  // Nothing is stored before OK.
  QCOMPARE(b.ws.display.LineColor, Color(0x00FFFF));
  dlg.accept();
  QCOMPARE(b.ws.display.LineColor, Color(0x0000FF));
  QCOMPARE(b.ws.display.GridColor, Color(0xFF0000));
  // Converting to QColor and back gives each value unchanged.
  for (Color c : {0x123456u, 0x0000FFu, 0xFF0000u}) QCOMPARE(FromQColor(ToQColor(c)), c);
}

void SettingsDialogsTest::colourDefaultsThenCancel() {
  Bench b;
  b.ws.display.BackColor = 0x808080;
  b.ws.display.SimColorHigh = 0x00FF00;
  for (auto kind : {ColourDialog::Kind::Sheet, ColourDialog::Kind::Simulation}) {
    ColourDialog dlg(b.ws, kind);
    // Defaults followed by Cancel stores nothing, for either kind.
    dlg.defaults();
    dlg.reject();
  }
  QCOMPARE(b.ws.display.BackColor, Color(0x808080));
  QCOMPARE(b.ws.display.SimColorHigh, Color(0x00FF00));
  ColourDialog sim(b.ws, ColourDialog::Kind::Simulation);
  QCOMPARE(sim.count(), 2);
  QCOMPARE(sim.buttons[0]->text(), QString("High-Level"));
  // The simulation defaults are 0x0000FF for high and 0xFF0000 for low.
  sim.defaults();
  sim.accept();
  QCOMPARE(b.ws.display.SimColorHigh, Color(0x0000FF));
  QCOMPARE(b.ws.display.SimColorLow, Color(0xFF0000));
  ColourDialog sheet(b.ws, ColourDialog::Kind::Sheet);
  sheet.defaults();
  sheet.accept();
  QCOMPARE(b.ws.display.BackColor, Color(0x000000));
  QCOMPARE(b.ws.display.ObjectInnerTextColor, Color(0xFFFF00));
}

namespace {

// A file in `dir` with or without the right to run it.
std::string MakeFile(const QTemporaryDir& dir, const QString& name, bool runnable) {
  const QString path = dir.path() + "/" + name;
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  // A shell script line; only owner rights are set, with execute added when runnable.
  f.write("#!/bin/sh\n");
  f.close();
  QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
  if (runnable) p |= QFile::ExeOwner;
  QFile::setPermissions(path, p);
  return path.toStdString();
}

}  // namespace

void SettingsDialogsTest::programsSearchThenCancel() {
  Bench b;
  QTemporaryDir dir;
  const std::string gpasm = MakeFile(dir, "gpasm", true);
  WorkbenchSettings wb;
  wb.AssemblerPath = "mpasmwin.exe";
  wb.EditorPath = "/usr/bin/vi";
  {
    // The default entry stands for the bundled adapter: that is shown, and
    // OK without a change keeps the entry as it was.
    ProgramsDialog dlg(b.ws, wb);
    QCOMPARE(dlg.Edit1->text(), QString::fromStdString(DefaultAssemblerPath()));
    dlg.accept();
    QCOMPARE(wb.AssemblerPath, std::string("mpasmwin.exe"));
  }
  {
    ProgramsDialog dlg(b.ws, wb);
    QString filter;
    // The picker replaces the file dialog; it records the filter it is given and returns gpasm.
    dlg.picker = [&](const std::string&, const QString& f, QWidget*) -> std::optional<std::string> {
      filter = f;
      return gpasm;
    };
    dlg.Button1Click();
    // Every file is offered first: programs here have no extension.
    QVERIFY(filter.startsWith("All files (*)"));
    QCOMPARE(dlg.Edit1->text(), QString::fromStdString(gpasm));
    dlg.reject();
  }
  QCOMPARE(wb.AssemblerPath, std::string("mpasmwin.exe"));
  {
    ProgramsDialog dlg(b.ws, wb);
    dlg.picker = [&](const std::string&, const QString&, QWidget*) { return std::optional(gpasm); };
    dlg.Button1Click();
    // An empty editor field is stored as an empty EditorPath.
    dlg.Edit2->clear();
    dlg.accept();
  }
  QCOMPARE(wb.AssemblerPath, gpasm);
  // Empty: the internal editor.
  QVERIFY(wb.EditorPath.empty());
  QVERIFY(b.sink.shown.empty());
}

void SettingsDialogsTest::programsRefuseFilesThatCannotRun() {
  Bench b;
  QTemporaryDir dir;
  const std::string text = MakeFile(dir, "notes.txt", false);
  WorkbenchSettings wb;
  wb.EditorPath = "";
  ProgramsDialog dlg(b.ws, wb);
  dlg.picker = [&](const std::string&, const QString&, QWidget*) { return std::optional(text); };
  // Both pickers return a file without the right to run it: message 2 for the assembler, then 10
  // for the editor, and both fields keep their previous text.
  dlg.Button1Click();
  dlg.Button2Click();
  QCOMPARE(Numbers(b.sink), (std::vector<int>{2, 10}));
  QCOMPARE(dlg.Edit1->text(), QString::fromStdString(DefaultAssemblerPath()));
  QVERIFY(dlg.Edit2->text().isEmpty());
}

void SettingsDialogsTest::toolEntrySearchFillsTheEntry() {
  Bench b;
  QTemporaryDir dir;
  const std::string mplab = MakeFile(dir, "MPLAB.EXE", true);
  ToolEntryDialog dlg(b.ws, ToolEntry{});
  dlg.picker = [&](const std::string&, const QString&, QWidget*) { return std::optional(mplab); };
  // From MPLAB.EXE the entry gets the title Mplab, without the extension and with only its first
  // letter upper case, the parameter $PJT and the program's folder as WorkDir.
  dlg.Button1Click();
  const ToolEntry t = dlg.entry();
  QCOMPARE(t.Title, std::string("Mplab"));
  QCOMPARE(t.Param, std::string("$PJT"));
  QCOMPARE(t.Program, mplab);
  QCOMPARE(QString::fromStdString(t.WorkDir), dir.path());
  // A title and a program are needed.
  dlg.Edit1->clear();
  dlg.show();
  // With the title empty, OK shows message 21 and the dialog stays open.
  dlg.accept();
  QVERIFY(dlg.isVisible());
  QCOMPARE(Numbers(b.sink), std::vector<int>{21});

  // The title is Windows-1252 in the settings, shown and kept as such.
  ToolEntryDialog named(b.ws, ToolEntry{"Pr\xFC"
                                        "fer",
                                        "/bin/true", "", ""});
  // The byte 0xFC shows as ü; the literal above is split so that \xFC does not take the following
  // f as another hex digit.
  QCOMPARE(named.Edit1->text(), QStringLiteral(u"Pr\u00FCfer"));
  named.Edit1->setText(QStringLiteral(u"Caf\u00E9 \u20AC"));
  // The euro sign is stored as byte 0x80 and é as 0xE9.
  QCOMPARE(named.entry().Title, std::string("Caf\xE9 \x80"));
}

void SettingsDialogsTest::toolsListAddEditDelete() {
  Bench b;
  WorkbenchSettings wb;
  for (int i = 0; i < 9; ++i) wb.ToolList.push_back({"T" + std::to_string(i), "/bin/true", "", ""});
  ToolsDialog dlg(b.ws, wb);
  // The answers are used in the order of the editor calls: the Add, a cancelled edit, then the
  // edit.
  std::vector<std::optional<ToolEntry>> answers = {ToolEntry{"Ten", "/bin/true", "/tmp", "$PJT"},
                                                   std::nullopt,
                                                   ToolEntry{"Edited", "/bin/false", "", ""}};
  dlg.editor = [&](const ToolEntry&) {
    const auto a = answers.front();
    answers.erase(answers.begin());
    return a;
  };
  QVERIFY(dlg.Button1->isEnabled());
  // Delete and Edit are disabled while no row is selected.
  QVERIFY(!dlg.Button2->isEnabled() && !dlg.Button3->isEnabled());
  dlg.Button1Click();
  QCOMPARE(dlg.ListBox1->count(), 10);
  QCOMPARE(dlg.ListBox1->item(9)->text(), QString("Ten"));
  // Ten entries: no more.
  QVERIFY(!dlg.Button1->isEnabled());
  // Edit cancelled changes nothing; then edited.
  dlg.ListBox1->setCurrentRow(3);
  QVERIFY(dlg.Button3->isEnabled());
  dlg.Button3Click();
  QCOMPARE(dlg.list()[3].Title, std::string("T3"));
  dlg.ListBox1->setCurrentRow(3);
  dlg.Button3Click();
  QCOMPARE(dlg.list()[3].Title, std::string("Edited"));
  dlg.ListBox1->setCurrentRow(0);
  // Deleting row 0 shifts the rest up: Edited moves to index 2 and Ten to index 8.
  dlg.Button2Click();
  QCOMPARE(dlg.ListBox1->count(), 9);
  QVERIFY(dlg.Button1->isEnabled());
  // Only OK takes the list over and writes it.
  QCOMPARE(wb.ToolList.size(), std::size_t(9));
  dlg.accept();
  QCOMPARE(wb.ToolList.size(), std::size_t(9));
  QCOMPARE(wb.ToolList[2].Title, std::string("Edited"));
  // OK also writes the list into the settings file: count 9, with Ten as Titel8.
  const IniFile ini(SettingsFilePath());
  QCOMPARE(ini.readInteger("Tools", "count", 0), 9);
  QCOMPARE(ini.readString("Tools", "Titel8", ""), std::string("Ten"));
  QCOMPARE(ini.readString("Tools", "Param8", ""), std::string("$PJT"));
}

void SettingsDialogsTest::toolsListClosedWithoutOkKeepsTheOldList() {
  Bench b;
  WorkbenchSettings wb;
  wb.ToolList.push_back({"One", "/bin/true", "", ""});
  ToolsDialog dlg(b.ws, wb);
  dlg.ListBox1->setCurrentRow(0);
  dlg.Button2Click();
  QCOMPARE(dlg.ListBox1->count(), 0);
  dlg.reject();
  QCOMPARE(wb.ToolList.size(), std::size_t(1));
}

void SettingsDialogsTest::installedCommandsAreEnabled() {
  Bench b;
  WorkbenchSettings wb;
  MainWindow main(b.ws, wb);
  // The command stays disabled until InstallSettingsDialogs runs.
  QVERIFY(!main.findChild<QAction*>("Prozessor1")->isEnabled());
  InstallSettingsDialogs(main);
  for (const char* name : {"Prozessor1", "Projekt1", "Standard1", "Simulation1", "Tools2", "Tools3",
                           "Drucken", "DruckerEinrichten"})
    QVERIFY2(main.findChild<QAction*>(name)->isEnabled(), name);

  // Microcontroller: the device follows the dialog's OK.
  ModalScript pic({[](QWidget* w) {
    auto* dlg = qobject_cast<ProcessorDialog*>(w);
    QVERIFY(dlg);
    dlg->ComboBox1->setCurrentIndex(23);
    dlg->OKBtn->click();
  }});
  main.findChild<QAction*>("Prozessor1")->trigger();
  QVERIFY(pic.done());
  QCOMPARE(int(b.ws.doc.Settings.ProcessorType), 23);
  // After OK the device data follow type 23: 368 bytes of RAM.
  QCOMPARE(int(b.ws.device.RamSize), 368);

  // Environment: Italian, and the menus speak it after OK.
  ModalScript env({[](QWidget* w) {
    auto* dlg = qobject_cast<EnvironmentDialog*>(w);
    QVERIFY(dlg);
    dlg->languageItems[2]->click();
    dlg->OKBtn->click();
  }});
  // Signale1 opens the environment dialog; after OK its own text is in Italian.
  main.findChild<QAction*>("Signale1")->trigger();
  QVERIFY(env.done());
  QCOMPARE(int(b.ws.Language), 3);
  QCOMPARE(main.findChild<QAction*>("Signale1")->text(), QString("Imposta"));

  // Tools configuration: the menu gets the new tool after OK.
  const std::size_t toolsBefore = wb.ToolList.size();
  ModalScript tools({[](QWidget* w) {
    auto* dlg = qobject_cast<ToolsDialog*>(w);
    QVERIFY(dlg);
    dlg->editor = [](const ToolEntry&) {
      return std::optional(ToolEntry{"Brenner", "/bin/true", "", ""});
    };
    dlg->Button1->click();
    // BitBtn1 closes the dialog with the new tool taken over, and the menu shows it.
    dlg->BitBtn1->click();
  }});
  main.findChild<QAction*>("Tools3")->trigger();
  QVERIFY(tools.done());
  QCOMPARE(wb.ToolList.size(), toolsBefore + 1);
  bool inMenu = false;
  for (QAction* a : main.findChildren<QAction*>())
    if (a->text().contains("Brenner")) inMenu = true;
  QVERIFY(inMenu);
}

void SettingsDialogsTest::dialogsStoreTheSettingsFileAtOnce() {
  Bench b;
  WorkbenchSettings wb;
  MainWindow main(b.ws, wb);
  InstallSettingsDialogs(main);
  // A project opened by a name relative to the folder the program started in.
  const QString start = QDir::currentPath();
  QTemporaryDir dir;
  QVERIFY(QDir::setCurrent(dir.path()));
  // A relative name with a .. part; the stored LastFile is the absolute path resolved against this
  // folder, and the folder is left again before the file is read.
  b.ws.doc.ProjectFileName = "sub/../MOTOR.PIC";
  ModalScript programs({[](QWidget* w) {
    auto* dlg = qobject_cast<ProgramsDialog*>(w);
    QVERIFY(dlg);
    dlg->Edit1->setText("/usr/bin/gpasm");
    dlg->OKBtn->click();
  }});
  main.findChild<QAction*>("Tools2")->trigger();
  QVERIFY(programs.done());
  QVERIFY(QDir::setCurrent(start));
  // In the file while the program still runs.
  {
    // Read while the main window still exists.
    const IniFile ini(QFile::encodeName(home_.iniPath()).toStdString());
    QCOMPARE(ini.readString("Tools", "Assembler", ""), std::string("/usr/bin/gpasm"));
    QCOMPARE(ini.readString("Recent", "LastFile", ""),
             QFile::encodeName(QDir(dir.path()).absolutePath() + "/MOTOR.PIC").toStdString());
  }
  ModalScript env({[](QWidget* w) {
    auto* dlg = qobject_cast<EnvironmentDialog*>(w);
    QVERIFY(dlg);
    dlg->Edit1->setText("250");
    dlg->OKBtn->click();
  }});
  main.findChild<QAction*>("Signale1")->trigger();
  QVERIFY(env.done());
  const IniFile ini(QFile::encodeName(home_.iniPath()).toStdString());
  QCOMPARE(ini.readInteger("Simulator", "SimRate", 0), 250);
}

void SettingsDialogsTest::dialogsFitASmallScreen() {
  Bench b;
  WorkbenchSettings wb;
  wb.ToolList.push_back({"Mplab", "/opt/mplab/MPLAB.EXE", "/opt/mplab", "$PJT"});
  for (int lang : {1, 2, 3}) {
    b.ws.Language = static_cast<std::uint8_t>(lang);
    std::vector<std::unique_ptr<QDialog>> dialogs;
    dialogs.emplace_back(new ProcessorDialog(b.ws));
    dialogs.emplace_back(new ProjectDialog(b.ws));
    dialogs.emplace_back(new PasswordDialog(lang));
    dialogs.emplace_back(new EnvironmentDialog(b.ws));
    dialogs.emplace_back(new ColourDialog(b.ws, ColourDialog::Kind::Sheet));
    dialogs.emplace_back(new ColourDialog(b.ws, ColourDialog::Kind::Simulation));
    dialogs.emplace_back(new ProgramsDialog(b.ws, wb));
    dialogs.emplace_back(new ToolsDialog(b.ws, wb));
    dialogs.emplace_back(new ToolEntryDialog(b.ws, wb.ToolList[0]));
    for (auto& d : dialogs) {
      d->show();
      QVERIFY(QTest::qWaitForWindowExposed(d.get()));
      const QSize size = d->frameGeometry().size();
      // Each dialog's frame, in each of the three languages, must fit within 1024 by 740.
      QVERIFY2(size.width() <= 1024 && size.height() <= 740, qPrintable(d->objectName()));
      // When VORLIX_SHOTS names a folder, each dialog is also saved there as a PNG named after its
      // object name and the language.
      const QString shots = qEnvironmentVariable("VORLIX_SHOTS");
      if (!shots.isEmpty())
        d->grab().save(QStringLiteral("%1/%2-%3.png").arg(shots, d->objectName()).arg(lang));
    }
  }
}

QTEST_MAIN(SettingsDialogsTest)
#include "settingsdialogs_test.moc"
