// The settings dialogs' rules without their widgets: the controls each device
// type offers, and how the clock, calibration, version, rate and tool entries
// are read.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <set>

#include "devices/Device.h"
#include "model/ProjectFile.h"
#include "workbench/settings/SettingsRules.h"

using namespace vx;
using namespace vx::wb;

// Registers std::optional<double> with Qt's meta-type system so the clock rows can carry it as a
// QFETCH column. An empty optional in that column means the text is rejected.
Q_DECLARE_METATYPE(std::optional<double>)

class SettingsRulesTest : public QObject {
  Q_OBJECT
private slots:
  void availabilityOverAllTypes();
  void clockEntries_data();
  void clockEntries();
  void clockTexts();
  void oscCalEntries_data();
  void oscCalEntries();
  void versionEntries_data();
  void versionEntries();
  void rateEntries_data();
  void rateEntries();
  void toolGuesses_data();
  void toolGuesses();
  void toolListLimits();
  void runnableFiles();
};

// Each device type from 0 to kDeviceTypeCount-1 is checked against four expected sets. Debugger is
// offered for types 20–23, oscillator calibration for 30–37, MCLR for 18, 19 and 30–37, and
// brown-out for the written-out list.
void SettingsRulesTest::availabilityOverAllTypes() {
  // Brown-out reset, written out from the device list rather than read from
  // the device table, so that a wrong table row shows here.
  const std::set<int> brownOut = {1,  5,  6,  7,  8,  9,  11, 12, 14, 15, 16, 17, 18, 19, 20,
                                  21, 22, 23, 24, 25, 26, 27, 28, 29, 44, 45, 46, 47, 48, 49};
  for (int t = 0; t < kDeviceTypeCount; ++t) {
    const PicAvailability a = AvailabilityFor(t);
    const QByteArray name = QByteArray::fromStdString(DeviceName(t));
    // The device name goes in as the failure text, so a failing check names the type instead of
    // only reporting a false expression.
    QVERIFY2(a.icd == (t >= 20 && t <= 23), name);
    QVERIFY2(a.brownOut == (brownOut.count(t) == 1), name);
    QVERIFY2(a.oscCal == (t >= 30 && t <= 37), name);
    QVERIFY2(a.mclr == (t == 18 || t == 19 || (t >= 30 && t <= 37)), name);
    // The debugger box is offered exactly where the table knows a debugger
    // memory size.
    QVERIFY2(a.icd == (DeviceInfoFor(t)->IcdRomSize != 0), name);
  }
  // Outside the list nothing is offered.
  for (int t : {-1, 50, 255}) {
    // The values -1, 50 and 255 fall outside the type range, and every one of them must come back
    // with all four flags false.
    const PicAvailability a = AvailabilityFor(t);
    QVERIFY(!a.icd && !a.brownOut && !a.oscCal && !a.mclr);
  }
}

// Each row gives the typed text, the decimal point of the current locale and the expected result.
void SettingsRulesTest::clockEntries_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QChar>("point");
  QTest::addColumn<std::optional<double>>("value");
  const std::optional<double> none;
  QTest::newRow("plain") << "4000000" << QChar('.') << std::optional<double>(4e6);
  QTest::newRow("right-aligned") << "  32768" << QChar('.') << std::optional<double>(32768);
  // A point is still read as the decimal separator when the locale uses a comma, so both
  // separators work in both kinds of locale.
  QTest::newRow("point") << "4.5" << QChar(',') << std::optional<double>(4.5);
  QTest::newRow("comma in a comma locale") << "4,5" << QChar(',') << std::optional<double>(4.5);
  // The field's help promises the decimal comma in every language.
  QTest::newRow("comma in a point locale") << "4,5" << QChar('.') << std::optional<double>(4.5);
  // Mixing both separators is refused, so grouped thousands such as "4.000,5" are never read as a
  // number.
  QTest::newRow("point and comma") << "4.000,5" << QChar('.') << none;
  // The value is kept unrounded at this stage, and ClockText rounds it later.
  QTest::newRow("fraction above 99") << "99.5" << QChar('.') << std::optional<double>(99.5);
  QTest::newRow("exponent") << "4E6" << QChar('.') << std::optional<double>(4e6);
  // An empty field is read as 0 Hz and not rejected.
  QTest::newRow("empty is 0") << "" << QChar('.') << std::optional<double>(0);
  QTest::newRow("letter") << "4x" << QChar('.') << none;
  QTest::newRow("two points") << "4.5.1" << QChar('.') << none;
  // The word inf and the 0x hex prefix are refused, although general-purpose number parsers accept
  // both.
  QTest::newRow("inf") << "inf" << QChar('.') << none;
  QTest::newRow("hex") << "0x10" << QChar('.') << none;
  QTest::newRow("sign alone") << "-" << QChar('.') << none;
  // A negative clock is accepted, because only the upper end is limited.
  QTest::newRow("negative") << "-5" << QChar('.') << std::optional<double>(-5);
  // A project file keeps at most kMaxClockHz: a faster clock would reopen as 4 MHz.
  QTest::newRow("the fastest a file keeps")
      << "1000000000" << QChar('.') << std::optional<double>(kMaxClockHz);
  // This value is accepted because it rounds to kMaxClockHz. The parse still returns the unrounded
  // 1000000000.4, so the limit is tested on the rounded value.
  QTest::newRow("rounding to it") << "1000000000.4" << QChar('.')
                                  << std::optional<double>(1000000000.4);
  QTest::newRow("one Hz more") << "1000000001" << QChar('.') << none;
  // The limit also applies after exponent notation is expanded: 2e9 is twice kMaxClockHz.
  QTest::newRow("faster by its exponent") << "2e9" << QChar('.') << none;
}

void SettingsRulesTest::clockEntries() {
  QFETCH(QString, text);
  QFETCH(QChar, point);
  QFETCH(std::optional<double>, value);
  // Comparing the optionals checks in one step both that a value is present and what it is.
  QCOMPARE(ParseClockText(text, point), value);
}

void SettingsRulesTest::clockTexts() {
  // ClockText rounds to whole hertz, so 99.5 becomes "100". The padded form right-aligns to seven
  // characters: "32768" gains two spaces, and the eight-digit 20000000 is left uncut. The padded "
  // 32768" is the same text the right-aligned clock row parses back.
  QCOMPARE(ClockText(4000000.0), QString("4000000"));
  QCOMPARE(ClockText(99.5), QString("100"));
  QCOMPARE(ClockTextPadded(32768), QString("  32768"));
  QCOMPARE(ClockTextPadded(20000000), QString("20000000"));
}

void SettingsRulesTest::oscCalEntries_data() {
  QTest::addColumn<QString>("text");
  // Each row holds one or two hex digits in either case, and -1 marks a refused entry.
  QTest::addColumn<int>("value");  // -1: rejected
  QTest::newRow("two digits") << "7F" << 0x7F;
  QTest::newRow("lower case") << "a0" << 0xA0;
  QTest::newRow("one digit") << "5" << 5;
  QTest::newRow("empty") << "" << -1;
  QTest::newRow("not hex") << "G1" << -1;
  // Three digits are refused by their count.
  QTest::newRow("three digits") << "100" << -1;
}

void SettingsRulesTest::oscCalEntries() {
  QFETCH(QString, text);
  QFETCH(int, value);
  const std::optional<std::uint8_t> v = ParseOscCal(text);
  QCOMPARE(v ? int(*v) : -1, value);
  // The round trip shows that whatever OscCalText produces for an accepted byte parses back to the
  // same byte.
  if (v) QCOMPARE(ParseOscCal(OscCalText(*v)), v);
}

void SettingsRulesTest::versionEntries_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<bool>("message12");
  // The rows show what the field holds after checking, whether the check refused the entry, and
  // what ParseVersionEntry gives for that text.
  QTest::addColumn<int>("atOk");  // -1: OK refuses
  // The stored value is 7 in every row.
  QTest::newRow("in range") << "12"
                            << "12" << false << 12;
  QTest::newRow("255") << "255"
                       << "255" << false << 255;
  // A value above 255 is clamped in the shown text to 255 rather than refused.
  QTest::newRow("300 becomes 255") << "300"
                                   << "255" << false << 255;
  // Letters and negatives put back the stored 7 and set rejected.
  QTest::newRow("letter restores") << "a"
                                   << "7" << true << 7;
  QTest::newRow("negative restores") << "-1"
                                     << "7" << true << 7;
  // An empty text passes the check untouched, but the later parse gives no value.
  QTest::newRow("empty while typing") << ""
                                      << "" << false << -1;
}

void SettingsRulesTest::versionEntries() {
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  QFETCH(bool, message12);
  QFETCH(int, atOk);
  const VersionCheck c = CheckVersionEntry(typed, 7);
  QCOMPARE(c.text, shown);
  QCOMPARE(c.rejected, message12);
  // The parse reads the text the check left in place, not the typed text, so "300" is accepted as
  // 255.
  const std::optional<std::uint8_t> v = ParseVersionEntry(c.text);
  QCOMPARE(v ? int(*v) : -1, atOk);
}

void SettingsRulesTest::rateEntries_data() {
  QTest::addColumn<QString>("text");
  // Numbers are clamped into 1..65535, while non-numbers and empty text give no value.
  QTest::addColumn<int>("rate");  // -1: the dialog stays open
  QTest::newRow("100") << "100" << 100;
  QTest::newRow("70000 is limited") << "70000" << 65535;
  QTest::newRow("65535") << "65535" << 65535;
  // Zero and negatives are raised to 1 instead of refused.
  QTest::newRow("0 is raised") << "0" << 1;
  QTest::newRow("-5 is raised") << "-5" << 1;
  QTest::newRow("abc") << "abc" << -1;
  QTest::newRow("empty") << "" << -1;
}

void SettingsRulesTest::rateEntries() {
  QFETCH(QString, text);
  QFETCH(int, rate);
  const std::optional<std::uint16_t> v = ParseSimRate(text);
  QCOMPARE(v ? int(*v) : -1, rate);
}

// The title is the file name without its last extension, with the first letter upper case and the
// rest lower case: "MPLAB.EXE" gives "Mplab" and "my.tool.sh" gives "My.tool". The parameter is
// "$PJT" for MPLAB.EXE and otherwise the default passed in. The work directory is the containing
// folder, keeping a root's separator.
void SettingsRulesTest::toolGuesses_data() {
  QTest::addColumn<QString>("program");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("param");
  QTest::addColumn<QString>("dir");
  QTest::newRow("development environment") << "/opt/mplab/MPLAB.EXE"
                                           << "Mplab"
                                           << "$PJT"
                                           << "/opt/mplab";
  QTest::newRow("no extension") << "/usr/bin/picprog"
                                << "Picprog"
                                << "-x"
                                << "/usr/bin";
  QTest::newRow("two dots") << "/usr/bin/my.tool.sh"
                            << "My.tool"
                            << "-x"
                            << "/usr/bin";
  QTest::newRow("in the root") << "/prog"
                               << "Prog"
                               << "-x"
                               << "/";
  // A backslash also counts as a path separator, and the drive root keeps its trailing backslash.
  QTest::newRow("drive root") << "C:\\MPLAB.EXE"
                              << "Mplab"
                              << "$PJT"
                              << "C:\\";
}

void SettingsRulesTest::toolGuesses() {
  QFETCH(QString, program);
  QFETCH(QString, title);
  QFETCH(QString, param);
  QFETCH(QString, dir);
  // "-x" is the parameter given to every program GuessTool does not single out.
  const ToolGuess g = GuessTool(program.toStdString(), "-x");
  QCOMPARE(QString::fromStdString(g.Title), title);
  QCOMPARE(QString::fromStdString(g.Param), param);
  QCOMPARE(QString::fromStdString(g.WorkDir), dir);
}

void SettingsRulesTest::toolListLimits() {
  std::vector<ToolEntry> list;
  // An entry with an empty title or an empty program is refused, and nothing is added.
  QVERIFY(!AddTool(list, {"", "/bin/true", "", ""}));
  QVERIFY(!AddTool(list, {"Title", "", "", ""}));
  for (int i = 0; i < 10; ++i)
    QVERIFY(AddTool(list, {"T" + std::to_string(i % 3), "/bin/true", "", ""}));
  // The list holds at most ten entries, and an eleventh is refused.
  QVERIFY(!AddTool(list, {"Eleven", "/bin/true", "", ""}));
  QCOMPARE(list.size(), std::size_t(10));
  // Equal titles: the first of them.
  QCOMPARE(FindTool(list, "T1"), 1);
  // A title that is not in the list gives -1.
  QCOMPARE(FindTool(list, "T9"), -1);
}

// Only a regular file with the owner's execute bit counts as runnable. The same content without
// that bit fails, and so do a directory and a path that does not exist.
void SettingsRulesTest::runnableFiles() {
  QTemporaryDir dir;
  const QString plain = dir.path() + "/plain";
  const QString script = dir.path() + "/script";
  for (const QString& p : {plain, script}) {
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
  }
  // Only the script gets the execute bit, while plain keeps the permissions it was created with.
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QVERIFY(IsRunnableFile(script.toStdString()));
  QVERIFY(!IsRunnableFile(plain.toStdString()));
  QVERIFY(!IsRunnableFile(dir.path().toStdString()));
  QVERIFY(!IsRunnableFile((dir.path() + "/missing").toStdString()));
}

QTEST_GUILESS_MAIN(SettingsRulesTest)
#include "settingsrules_test.moc"
