// The keys of ZORURER.INI: folders, defaults, what is written at the end,
// and the values a hand-edited file may hold.
#include <QTest>
#include <sys/stat.h>

#include "WbTestSupport.h"
#include "model/Workspace.h"
#include "workbench/settings/Settings.h"

using namespace vx::wb;
using vx::IniFile;
using vx::Workspace;
using vx::wbtest::TempHome;

namespace {

// Keeps the workspace and the workbench settings that one ReadSettings call fills side by side, so
// a test can check both from a single load.
struct Loaded {
  Workspace ws;
  WorkbenchSettings wb;
};

// Reads iniText as if it were the settings file; the path never exists, so only the given text
// counts and nothing on disk is touched. An empty text gives the built-in defaults.
std::unique_ptr<Loaded> Load(const std::string& iniText) {
  auto l = std::make_unique<Loaded>();
  IniFile ini("/nonexistent/x.ini");
  ini.setText(iniText);
  ReadSettings(ini, l->ws, l->wb);
  return l;
}

}  // namespace

class SettingsTest : public QObject {
  Q_OBJECT
private slots:
  void foldersFollowXdg();
  void windowsDirIsPrivate();
  void missingFileGivesTheDefaults();
  void firstExitWritesEveryKeyButTheTools();
  void writtenSettingsReadBack();
  void simRate_data();
  void simRate();
  void toolListCountIsALowByte();
  void aLongValueIsCutWithoutTrailingBlanks();
  void shorterToolListLeavesOldKeys();
  void languageIsTakenAsRead();
  void pageWindowPlaces();
};

void SettingsTest::foldersFollowXdg() {
  TempHome home;
  QCOMPARE(QString::fromStdString(ConfigDir()), home.configDir() + "/vorlix");
  QCOMPARE(QString::fromStdString(SettingsFilePath()), home.iniPath());
  // A relative value is no XDG folder: the default below HOME applies.
  const QByteArray oldHome = qgetenv("HOME");
  qputenv("HOME", home.dataDir().toLocal8Bit());
  // A value that does not start at the root is ignored, so ConfigDir falls back to
  // HOME/.config/vorlix, with HOME set to the data folder just above.
  qputenv("XDG_CONFIG_HOME", "relative/path");
  QCOMPARE(QString::fromStdString(ConfigDir()), home.dataDir() + "/.config/vorlix");
  qputenv("HOME", oldHome);
}

void SettingsTest::windowsDirIsPrivate() {
  TempHome home;
  const std::string dir = WindowsDirectory();
  QCOMPARE(QString::fromStdString(dir), home.dataDir() + "/vorlix/");
  // The mask 0777 drops the file type bits and leaves the rights, which must be 0700: owner only.
  struct stat st {};
  QCOMPARE(::stat(dir.c_str(), &st), 0);
  QCOMPARE(st.st_mode & 0777, 0700u);
  // A folder made earlier with wider rights is closed down.
  ::chmod(dir.c_str(), 0755);
  // A second call returns the same path and sets the rights of the widened folder back to 0700.
  QCOMPARE(WindowsDirectory(), dir);
  QCOMPARE(::stat(dir.c_str(), &st), 0);
  QCOMPARE(st.st_mode & 0777, 0700u);
}

void SettingsTest::missingFileGivesTheDefaults() {
  auto l = Load("");
  const auto& d = l->ws.display;
  QCOMPARE(int(l->ws.Language), 2);
  QCOMPARE(l->wb.HelpFile, std::string("VAZEDARE.HLP"));
  QCOMPARE(d.BackColor, 0x000000u);
  QCOMPARE(d.GridColor, 0xC0C0C0u);
  QCOMPARE(d.LineColor, 0x00FFFFu);
  QCOMPARE(d.ObjectBorderColor, 0xFFFFFFu);
  QCOMPARE(d.ObjectSelectedBorderColor, 0x0000FFu);
  QCOMPARE(d.ObjectIdentifierColor, 0x0000FFu);
  QCOMPARE(d.ObjectAnschlussColor, 0xFFFFFFu);
  QCOMPARE(d.ObjectAnschlussTextColor, 0x00FF00u);
  QCOMPARE(d.ObjectInnerTextColor, 0xFFFF00u);
  QCOMPARE(d.Draw3D, false);
  QCOMPARE(d.RightAngleWires, true);
  QCOMPARE(d.SelectWithoutShift, false);
  QCOMPARE(d.AutoArrangeWindows, true);
  QCOMPARE(d.WireArrows, true);
  QCOMPARE(d.AutoSignalNames, true);
  QCOMPARE(d.RightClickCenters, true);
  QCOMPARE(d.ShowNodes, true);
  QCOMPARE(d.ShowGrid, true);
  QCOMPARE(l->ws.OptimizeBankSelect, true);
  QCOMPARE(l->wb.AssemblerPath, std::string("mpasmwin.exe"));
  QCOMPARE(l->wb.EditorPath, std::string());
  QCOMPARE(l->wb.LastFile, std::string());
  QCOMPARE(int(l->ws.sim.SimRate), 100);
  QCOMPARE(d.SimColorHigh, 0x0000FFu);
  QCOMPARE(d.SimColorLow, 0xFF0000u);
  QVERIFY(l->wb.ToolList.empty());
}

void SettingsTest::firstExitWritesEveryKeyButTheTools() {
  auto l = Load("");
  IniFile ini("/nonexistent/x.ini");
  // Colours are written in decimal, so GridColor 0xC0C0C0 appears as 12632256 and LineColor
  // 0x00FFFF as 65535. LastFile comes from the project file name, as writtenSettingsReadBack
  // shows, so a fresh workspace writes NONAME.PIC although reading an empty file gave an empty
  // LastFile. The tool list gets no count and no entries.
  WriteSettings(ini, l->ws, l->wb);
  // clang-format off
  QCOMPARE(ini.text(), std::string(
      "[Language]\nLang=2\n\n"
      "[Colors]\nBackColor=0\nGridColor=12632256\nLineColor=65535\nObjectBorderColor=16777215\n"
      "ObjectSelectedBorderColor=255\nObjectIdentifierColor=255\nObjectAnschlussColor=16777215\n"
      "ObjectAnschlussTextColor=65280\nObjectInnerTextColor=16776960\n\n"
      "[Umgebung]\nVWinkel=1\nShift=0\n3D=0\nAutoFenster=1\nVerbindungen=1\nSignale=1\n"
      "RechteMaus=1\nNodes=1\nGrid=1\nOptimize=1\n\n"
      "[Simulator]\nSimRate=100\nColorHigh=255\nColorLow=16711680\n\n"
      "[Tools]\nAssembler=mpasmwin.exe\nEditor=\n\n"
      "[Recent]\nLastFile=NONAME.PIC\n"));
  // clang-format on
}

void SettingsTest::writtenSettingsReadBack() {
  // Every value is set apart from its default, so a key that is not written or not read back shows
  // up; the project path holds the non-ASCII byte 0xE4.
  Loaded a;
  a.ws.Language = 3;
  a.ws.display.BackColor = 0x123456;
  a.ws.display.Draw3D = true;
  a.ws.display.ShowGrid = false;
  a.ws.OptimizeBankSelect = false;
  a.ws.sim.SimRate = 250;
  a.ws.display.SimColorLow = 0x00FF00;
  a.wb.AssemblerPath = "C:\\Programme\\MPLAB\\mpasmwin.exe";
  a.wb.EditorPath = "/usr/bin/gedit -s";
  a.ws.doc.ProjectFileName = "/home/u/Pl\xE4ne/ampel.pic";
  IniFile ini("/nonexistent/x.ini");
  WriteSettings(ini, a.ws, a.wb);
  auto b = Load(ini.text());
  QCOMPARE(int(b->ws.Language), 3);
  // The help file follows the language: language 3 gives this name, language 2 gives the default
  // one.
  QCOMPARE(b->wb.HelpFile, std::string("DEREDUVA.HLP"));
  QCOMPARE(b->ws.display.BackColor, 0x123456u);
  QCOMPARE(b->ws.display.Draw3D, true);
  QCOMPARE(b->ws.display.ShowGrid, false);
  QCOMPARE(b->ws.OptimizeBankSelect, false);
  QCOMPARE(int(b->ws.sim.SimRate), 250);
  QCOMPARE(b->ws.display.SimColorLow, 0x00FF00u);
  QCOMPARE(b->wb.AssemblerPath, a.wb.AssemblerPath);
  QCOMPARE(b->wb.EditorPath, a.wb.EditorPath);
  QCOMPARE(b->wb.LastFile, a.ws.doc.ProjectFileName);
}

void SettingsTest::simRate_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("rate");
  QTest::newRow("plain") << "250" << 250;
  // A leading $ marks hexadecimal: $32 is 0x32, which is 50.
  QTest::newRow("hex") << "$32" << 50;
  // Only the low 16 bits are kept: 70000 - 65536 = 4464.
  QTest::newRow("low 16 bits") << "70000" << 4464;
  // A rate of 0 would make the simulation timer spin: the default instead.
  QTest::newRow("zero") << "0" << 100;
  // 65536 leaves 0 in the low 16 bits, so, as with "0", the default 100 is taken.
  QTest::newRow("wraps to zero") << "65536" << 100;
  QTest::newRow("garbage") << "fast" << 100;
  QTest::newRow("empty") << "" << 100;
}

void SettingsTest::simRate() {
  QFETCH(QString, text);
  QFETCH(int, rate);
  // Section and key are lower case here, so this also checks that lookup ignores case.
  auto l = Load("[simulator]\nsimrate=" + text.toStdString() + "\n");
  QCOMPARE(int(l->ws.sim.SimRate), rate);
}

// A path is cut to 255 characters; a blank the cut leaves at the end would
// be lost on the next read, so the file would change at every save.
void SettingsTest::aLongValueIsCutWithoutTrailingBlanks() {
  // 254 'a', a blank and 20 'b' make 275 characters; the cut at 255 keeps the 254 'a' and the
  // blank, and that trailing blank is then dropped.
  const std::string path = std::string(254, 'a') + " " + std::string(20, 'b');
  auto l = Load("[Tools]\nAssembler=" + path + "\n");
  QCOMPARE(l->wb.AssemblerPath, std::string(254, 'a'));
  IniFile ini("/nonexistent/x.ini");
  WriteSettings(ini, l->ws, l->wb);
  auto again = Load(ini.text());
  QCOMPARE(again->wb.AssemblerPath, l->wb.AssemblerPath);
}

void SettingsTest::toolListCountIsALowByte() {
  // Only the low byte of count is used: 258 & 0xFF = 2, so Titel2 is never read. Keys an entry
  // lacks, such as Program1, read as empty strings.
  auto l = Load(
      "[Tools]\ncount=258\nTitel0=Brenner\nProgram0=C:\\Programme\\x\nWorkDir0=C:\\\n"
      "Param0=-p $PJT, -x\nTitel1=Zwei\nTitel2=nicht gelesen\n");
  QCOMPARE(l->wb.ToolList.size(), std::size_t(2));
  QCOMPARE(l->wb.ToolList[0].Title, std::string("Brenner"));
  QCOMPARE(l->wb.ToolList[0].Program, std::string("C:\\Programme\\x"));
  QCOMPARE(l->wb.ToolList[0].WorkDir, std::string("C:\\"));
  QCOMPARE(l->wb.ToolList[0].Param, std::string("-p $PJT, -x"));
  QCOMPARE(l->wb.ToolList[1].Title, std::string("Zwei"));
  QCOMPARE(l->wb.ToolList[1].Program, std::string());
}

void SettingsTest::shorterToolListLeavesOldKeys() {
  IniFile ini("/nonexistent/x.ini");
  std::vector<ToolEntry> five(5);
  for (int i = 0; i < 5; ++i) five[static_cast<std::size_t>(i)].Title = "T" + std::to_string(i);
  WriteToolList(ini, five);
  // The second, shorter write lowers count to 2, but Titel2 to Titel4 from the first write stay in
  // the file; the reader stops at count.
  WriteToolList(ini, {five[0], five[1]});
  QCOMPARE(ini.readInteger("Tools", "count", 0), 2);
  QCOMPARE(ini.readString("Tools", "Titel4", ""), std::string("T4"));
  auto l = Load(ini.text());
  QCOMPARE(l->wb.ToolList.size(), std::size_t(2));
}

void SettingsTest::languageIsTakenAsRead() {
  // Lang=7 is taken unchanged even though no help file goes with it: HelpFile comes back empty.
  auto l = Load("[Language]\nLang=7\n");
  QCOMPARE(int(l->ws.Language), 7);
  QCOMPARE(l->wb.HelpFile, std::string());
  IniFile ini("/nonexistent/x.ini");
  // An empty file yields the given default, 0.
  QCOMPARE(ReadLanguage(ini, 0), 0);
  TempHome home;
  // Under a TempHome the file written holds the language section and nothing else.
  QVERIFY(WriteLanguageToFile(1));
  QCOMPARE(home.iniText(), std::string("[Language]\nLang=1\n"));
}

void SettingsTest::pageWindowPlaces() {
  IniFile ini("/nonexistent/x.ini");
  // Page 4 with no keys: closed, at 0,0, 200 by 200.
  const PageWindowPlace none = ReadPageWindowPlace(ini, 4);
  QCOMPARE(none.open, false);
  QCOMPARE(none.x, 0);
  QCOMPARE(none.y, 0);
  QCOMPARE(none.w, 200);
  QCOMPARE(none.h, 200);
  WritePageWindowPlace(ini, 4, 10, 20, 300, 400);
  const PageWindowPlace p = ReadPageWindowPlace(ini, 4);
  QCOMPARE(p.open, true);
  QCOMPARE(p.x, 10);
  QCOMPARE(p.y, 20);
  QCOMPARE(p.w, 300);
  QCOMPARE(p.h, 400);
  // The values are stored under keys built from the page number, such as X4Window for the x of
  // page 4.
  QCOMPARE(ini.readString("Windows", "X4Window", ""), std::string("10"));
  // Clears the open flag of every page window: afterwards all ten keys WindowOpen0 to WindowOpen9
  // exist, not only page 4's.
  ClearPageWindowFlags(ini);
  QCOMPARE(ReadPageWindowPlace(ini, 4).open, false);
  for (int n = 0; n <= 9; ++n) QVERIFY(ini.hasKey("Windows", "WindowOpen" + std::to_string(n)));
}

QTEST_GUILESS_MAIN(SettingsTest)
#include "settings_test.moc"
