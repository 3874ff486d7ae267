// The settings-file format: Windows INI semantics with values kept verbatim.
#include <QTest>

#include "WbTestSupport.h"
#include "model/IniFile.h"

using vx::IniFile;

class IniTest : public QObject {
  Q_OBJECT
private slots:
  void namesAreCaseInsensitiveValuesVerbatim();
  void hostileValuesSurviveSaveAndReload();
  void untouchedLinesStayAsTheyWere();
  void newKeysJoinTheirSectionNewSectionsGoLast();
  void integersAndSwitches_data();
  void integersAndSwitches();
  void firstSectionAndFirstKeyWin();
  void crlfFilesStayCrlf();
  void lineBreaksInValuesAreCut();
  void loneCrEndsALine_data();
  void loneCrEndsALine();
  void missingFileIsEmptyAndUnwritableFolderFails();
};

void IniTest::namesAreCaseInsensitiveValuesVerbatim() {
  IniFile ini("/nonexistent/x.ini");
  ini.setText(
      "[TOOLS]\nProgram0 = C:\\Programme\\x \nParam0=-p $PJT, -x\n[colors]\nBackColor=255\n");
  QCOMPARE(ini.readString("Tools", "program0", "?"), std::string("C:\\Programme\\x"));
  QCOMPARE(ini.readString("tOOLs", "PARAM0", "?"), std::string("-p $PJT, -x"));
  QCOMPARE(ini.readInteger("Colors", "backcolor", 0), 255);
  QCOMPARE(ini.readString("Tools", "Missing", "dflt"), std::string("dflt"));
  QCOMPARE(ini.readString("Nope", "Program0", "dflt"), std::string("dflt"));
  // Writing under another spelling updates the existing key in place.
  ini.writeString("tools", "PROGRAM0", "D:\\y");
  QCOMPARE(ini.text(), std::string("[TOOLS]\nProgram0=D:\\y\nParam0=-p $PJT, -x\n[colors]\n"
                                   "BackColor=255\n"));
}

void IniTest::hostileValuesSurviveSaveAndReload() {
  vx::wbtest::TempHome home;
  const std::string path = (home.configDir() + "/t.ini").toStdString();
  const std::vector<std::pair<std::string, std::string>> values = {
      {"Param0", "-p $PJT, -x"},
      {"Program0", "C:\\Programme\\x"},
      {"Quoted", "\"C:\\Program Files\\MPLAB\\mpasmwin.exe\""},
      {"Semicolon", "a;b ; c"},
      {"Equals", "x=y=z"},
      {"Brackets", "[not a section]"},
      {"Percent", "%PATH% $HOME ~user"},
      {"Umlaut",
       "Schl\xFC"
       "ssel \x80"},
      {"Empty", ""},
  };
  {
    IniFile ini(path);
    for (const auto& [k, v] : values) ini.writeString("Tools", k, v);
    QVERIFY(ini.save());
  }
  IniFile again(path);
  for (const auto& [k, v] : values) QCOMPARE(again.readString("TOOLS", k, "<missing>"), v);
  QVERIFY(again.hasKey("tools", "empty"));
}

void IniTest::untouchedLinesStayAsTheyWere() {
  const std::string before =
      "; written by hand\n"
      "[Private]\n"
      "  Odd Key  =  spaced value  \n"
      "# not a comment for Windows, kept anyway\n"
      "\n"
      "[Colors]\n"
      ";BackColor=1\n"
      "BackColor=0\n";
  IniFile ini("/nonexistent/x.ini");
  ini.setText(before);
  QCOMPARE(ini.text(), before);
  QCOMPARE(ini.readString("private", "odd key", ""), std::string("spaced value"));
  // A commented-out key is no key.
  QCOMPARE(ini.readInteger("Colors", ";BackColor", 7), 7);
  ini.writeInteger("Colors", "BackColor", 65280);
  QCOMPARE(ini.text(), std::string("; written by hand\n"
                                   "[Private]\n"
                                   "  Odd Key  =  spaced value  \n"
                                   "# not a comment for Windows, kept anyway\n"
                                   "\n"
                                   "[Colors]\n"
                                   ";BackColor=1\n"
                                   "BackColor=65280\n"));
}

void IniTest::newKeysJoinTheirSectionNewSectionsGoLast() {
  IniFile ini("/nonexistent/x.ini");
  ini.setText("[Language]\nLang=1\n\n[Colors]\nGridColor=5\n");
  ini.writeInteger("language", "Extra", 3);
  ini.writeBool("Windows", "WindowOpen1", true);
  ini.writeBool("Windows", "WindowOpen2", false);
  QCOMPARE(ini.text(), std::string("[Language]\nLang=1\nExtra=3\n\n[Colors]\nGridColor=5\n\n"
                                   "[Windows]\nWindowOpen1=1\nWindowOpen2=0\n"));
  IniFile fresh("/nonexistent/x.ini");
  fresh.writeInteger("Language", "Lang", 2);
  QCOMPARE(fresh.text(), std::string("[Language]\nLang=2\n"));
}

void IniTest::integersAndSwitches_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("integer");
  QTest::addColumn<bool>("flag");
  // Default 7 for the integer and true for the switch.
  QTest::newRow("decimal") << "42" << 42 << true;
  QTest::newRow("zero") << "0" << 0 << false;
  QTest::newRow("negative") << "-5" << -5 << true;
  QTest::newRow("leading blanks") << "   12" << 12 << true;
  QTest::newRow("dollar hex") << "$1F" << 31 << true;
  QTest::newRow("0x hex") << "0x10" << 16 << true;
  QTest::newRow("colour") << "16777215" << 16777215 << true;
  QTest::newRow("trailing garbage") << "12abc" << 7 << true;
  QTest::newRow("word") << "yes" << 7 << true;
  QTest::newRow("empty") << "" << 7 << true;
  QTest::newRow("too big") << "99999999999" << 7 << true;
}

void IniTest::integersAndSwitches() {
  QFETCH(QString, text);
  QFETCH(int, integer);
  QFETCH(bool, flag);
  IniFile ini("/nonexistent/x.ini");
  ini.setText("[S]\nK=" + text.toStdString() + "\n");
  QCOMPARE(ini.readInteger("S", "K", 7), integer);
  QCOMPARE(ini.readBool("S", "K", true), flag);
}

void IniTest::firstSectionAndFirstKeyWin() {
  IniFile ini("/nonexistent/x.ini");
  ini.setText("Lang=9\n[A]\nK=1\nK=2\n[a]\nK=3\nL=4\n");
  QCOMPARE(ini.readInteger("A", "K", 0), 1);
  // Keys of a repeated section are not found: Windows reads the first one.
  QCOMPARE(ini.readInteger("A", "L", 0), 0);
  // Lines before any section belong to none.
  QCOMPARE(ini.readInteger("", "Lang", 0), 0);
}

void IniTest::crlfFilesStayCrlf() {
  IniFile ini("/nonexistent/x.ini");
  ini.setText("[A]\r\nK=1\r\n");
  QCOMPARE(ini.readInteger("A", "K", 0), 1);
  ini.writeInteger("A", "L", 2);
  QCOMPARE(ini.text(), std::string("[A]\r\nK=1\r\nL=2\r\n"));
  // A CR LF line in a file of LF lines is read like the others and written
  // back as it was, however often the file is saved.
  const std::string mixed = "[A]\nK=1\r\nX=y\r\r\r\n";
  IniFile lf("/nonexistent/y.ini");
  lf.setText(mixed);
  QCOMPARE(lf.readInteger("A", "K", 0), 1);
  QCOMPARE(lf.text(), mixed);
  lf.setText(lf.text());
  QCOMPARE(lf.text(), mixed);
  // A first line that ends in CR without any LF: the lines added after it
  // end as the file's first line then seems to, and stay so.
  IniFile cr("/nonexistent/z.ini");
  cr.setText("=1\r");
  cr.writeString("B", "K", "v");
  const std::string once = cr.text();
  cr.setText(once);
  cr.writeString("B", "K", "v");
  QCOMPARE(cr.text(), once);
  // A last line ending in CR without LF names the same section before and
  // after a line is added behind it.
  IniFile tail("/nonexistent/w.ini");
  tail.setText("[S]\nA=1\n[T\r");
  tail.writeString("T", "K", "1");
  const std::string first = tail.text();
  QCOMPARE(first, std::string("[S]\nA=1\n[T\rK=1\n"));
  tail.setText(first);
  tail.writeString("T", "K", "1");
  QCOMPARE(tail.text(), first);
}

void IniTest::lineBreaksInValuesAreCut() {
  IniFile ini("/nonexistent/x.ini");
  ini.writeString("Tools", "Param0", "-a\n[Language]\nLang=1");
  QCOMPARE(ini.readString("Tools", "Param0", ""), std::string("-a"));
  QCOMPARE(ini.readInteger("Language", "Lang", 0), 0);
}

void IniTest::loneCrEndsALine_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QByteArray>("k");  // [S] K as read, "-" when missing
  QTest::addColumn<QByteArray>("l");  // [S] L as read
  // The text once K is written back as it was read (L when K is missing).
  QTest::addColumn<QByteArray>("written");
  QTest::newRow("inside a value") << QByteArray("[S]\nK=ab\rcd\nL=1\n") << QByteArray("ab")
                                  << QByteArray("1") << QByteArray("[S]\nK=ab\rcd\nL=1\n");
  QTest::newRow("after blanks") << QByteArray("[S]\nK=ab\t \rcd\t\n") << QByteArray("ab")
                                << QByteArray("-") << QByteArray("[S]\nK=ab\rcd\t\n");
  QTest::newRow("key behind it") << QByteArray("[S]\nK=ab\rL=2\n") << QByteArray("ab")
                                 << QByteArray("2") << QByteArray("[S]\nK=ab\rL=2\n");
  QTest::newRow("in a name") << QByteArray("[S]\nK\r=1\nL=2\n") << QByteArray("-")
                             << QByteArray("2") << QByteArray("[S]\nK\r=1\nL=2\n");
  QTest::newRow("in a header") << QByteArray("[S\r]\nK=1\n") << QByteArray("1") << QByteArray("-")
                               << QByteArray("[S\r]\nK=1\n");
  QTest::newRow("sections behind it") << QByteArray("[T]\rK=x\r[S]\rK=1\rL=2") << QByteArray("1")
                                      << QByteArray("2") << QByteArray("[T]\rK=x\r[S]\rK=1\rL=2");
  QTest::newRow("doubled, then CR LF") << QByteArray("[S]\r\rK=1\r\r\nL=2\r\n") << QByteArray("1")
                                       << QByteArray("2") << QByteArray("[S]\r\rK=1\r\r\nL=2\r\n");
  QTest::newRow("last, at the end") << QByteArray("[S]\nK=a b\t\rEd\r\r") << QByteArray("a b")
                                    << QByteArray("-") << QByteArray("[S]\nK=a b\rEd\r\r");
  // A key added to a file of CR lines ends as they do.
  QTest::newRow("missing key") << QByteArray("[S]\rX=1\r") << QByteArray("-") << QByteArray("-")
                               << QByteArray("[S]\rX=1\rL=-\r");
}

// A lone CR ends a line, as writeString takes it: no value holds one, the key
// behind it is found, and what is read writes back and reads again the same,
// with every other line kept.
void IniTest::loneCrEndsALine() {
  QFETCH(QByteArray, text);
  QFETCH(QByteArray, k);
  QFETCH(QByteArray, l);
  QFETCH(QByteArray, written);
  IniFile ini("/nonexistent/x.ini");
  ini.setText(text.toStdString());
  QCOMPARE(ini.text(), text.toStdString());
  QCOMPARE(ini.readString("S", "K", "-"), k.toStdString());
  QCOMPARE(ini.readString("S", "L", "-"), l.toStdString());
  if (k != "-")
    ini.writeString("S", "K", k.toStdString());
  else
    ini.writeString("S", "L", l.toStdString());
  QCOMPARE(ini.text(), written.toStdString());
  IniFile again("/nonexistent/x.ini");
  again.setText(ini.text());
  QCOMPARE(again.readString("S", "K", "-"), k.toStdString());
  QCOMPARE(again.readString("S", "L", "-"), l.toStdString());
  again.writeString("S", "K", again.readString("S", "K", "-"));
  ini.writeString("S", "K", k.toStdString());
  QCOMPARE(again.text(), ini.text());
}

void IniTest::missingFileIsEmptyAndUnwritableFolderFails() {
  vx::wbtest::TempHome home;
  IniFile ini((home.configDir() + "/no/such/folder/x.ini").toStdString());
  QCOMPARE(ini.text(), std::string());
  QCOMPARE(ini.readInteger("Language", "Lang", 0), 0);
  ini.writeInteger("Language", "Lang", 1);
  QVERIFY(!ini.save());
}

QTEST_GUILESS_MAIN(IniTest)
#include "ini_test.moc"
