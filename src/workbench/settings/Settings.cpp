/*
 * Locates the program's folders from the XDG variables and moves settings between the settings
 * file (through IniFile) and the Workspace and WorkbenchSettings. ReadSettings fills both
 * structures from the file; WriteSettings writes the same keys back, except the tools list and the
 * page window places, which have their own writers. WriteLanguageToFile and StoreSettings open the
 * file themselves: they create the config folder first, then save. Each page's window place uses
 * keys with the page number in the name. Texts read from the file are cut to 255 characters.
 */
#include "workbench/settings/Settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "model/Workspace.h"

namespace vx::wb {

namespace {

// Section names shared by the readers and writers, so that a key written under one is found there
// on the next read.
constexpr const char* kLanguage = "Language";
constexpr const char* kColors = "Colors";
constexpr const char* kEnv = "Umgebung";
constexpr const char* kTools = "Tools";
constexpr const char* kRecent = "Recent";
constexpr const char* kSim = "Simulator";
constexpr const char* kWindows = "Windows";

// An XDG base folder: the variable when it holds an absolute path, else the
// fallback below the home folder.
std::string XdgDir(const char* var, const char* fallback) {
  // Example: with XDG_CONFIG_HOME unset and HOME=/home/u the result is "/home/u/.config". A
  // relative value in the variable is ignored, and "/tmp" is used when HOME is unset or empty.
  const char* v = std::getenv(var);
  if (v && v[0] == '/') return v;
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] ? home : "/tmp") + "/" + fallback;
}

// mkdir -p with `mode` for the last component only.
bool MakeDirs(const std::string& dir, mode_t lastMode) {
  if (dir.empty()) return false;
  // Searching from index 1 skips the leading '/', so no empty prefix is made. For "/a/b/c" this
  // creates "/a" and "/a/b" with 0755 (existing ones are accepted), then "/a/b/c" with lastMode.
  std::size_t pos = 1;
  while ((pos = dir.find('/', pos)) != std::string::npos) {
    const std::string part = dir.substr(0, pos);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    ++pos;
  }
  // EEXIST is also returned for an existing plain file, so stat has to confirm that the path is a
  // folder.
  if (::mkdir(dir.c_str(), lastMode) != 0 && errno != EEXIST) return false;
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reads only the "Colors" section; the simulator colours live in "Simulator" and are read directly
// in ReadSettings.
Color ReadColor(const IniFile& ini, const char* key, Color def) {
  return static_cast<Color>(ini.readInteger(kColors, key, static_cast<std::int32_t>(def)));
}

// Takes the section, unlike ReadColor, because it also writes the simulator colours.
void WriteColor(IniFile& ini, const char* section, const char* key, Color c) {
  ini.writeInteger(section, key, static_cast<std::int32_t>(c));
}

// Texts are read into at most 255 characters; blanks the cut leaves at the
// end would be dropped on the next read, so they go now and the file reads
// back as written.
std::string Cut255(std::string s) {
  // Example: a 300-character text keeps its first 255 characters; if the 255th is a blank, the
  // result is shorter still.
  if (s.size() <= 255) return s;
  s.resize(255);
  return IniFile::trimmed(s);
}

std::string PageKey(const char* prefix, int page, const char* suffix) {
  return prefix + std::to_string(page) + suffix;
}

}  // namespace

// No trailing '/'; SettingsFilePath adds one.
std::string ConfigDir() { return XdgDir("XDG_CONFIG_HOME", ".config") + "/vorlix"; }

std::string SettingsFilePath() { return ConfigDir() + "/" + kSettingsFileName; }

bool EnsureConfigDir() { return MakeDirs(ConfigDir(), 0755); }

std::string WindowsDirectory() {
  const std::string dir = XdgDir("XDG_DATA_HOME", ".local/share") + "/vorlix";
  // MakeDirs applies 0700 only when it creates the folder; a folder that already existed keeps its
  // rights, hence the check below.
  if (!MakeDirs(dir, 0700)) return {};
  // Clipboard and backup copies of projects stay private even in a folder
  // made earlier with looser rights.
  struct stat st {};
  // Only a folder owned by the current user, with any group or other bit set, is changed.
  if (::stat(dir.c_str(), &st) == 0 && st.st_uid == ::getuid() && (st.st_mode & 077) != 0)
    ::chmod(dir.c_str(), 0700);
  // The trailing '/' lets callers append a file name directly.
  return dir + "/";
}

// Each of the languages 1 to 3 has its own help file; ReadSettings stores an empty name for any
// other value.
std::string HelpFileFor(int language) {
  switch (language) {
    case 1: return "DARIDAVI.HLP";
    case 2: return "VAZEDARE.HLP";
    case 3: return "DEREDUVA.HLP";
    default: return {};
  }
}

int ReadLanguage(const IniFile& ini, int def) {
  // The cast keeps the value within 0 to 255: a stored 258 reads as 2.
  return static_cast<std::uint8_t>(ini.readInteger(kLanguage, "Lang", def));
}

bool WriteLanguageToFile(int language) {
  // The folder must exist before save; false comes either from that or from save itself.
  if (!EnsureConfigDir()) return false;
  IniFile ini(SettingsFilePath());
  ini.writeInteger(kLanguage, "Lang", language);
  return ini.save();
}

void ReadSettings(const IniFile& ini, Workspace& ws, WorkbenchSettings& wb) {
  // Language 2 applies when the key is missing; HelpFile is derived right after, so it always
  // matches the language that was read.
  ws.Language = static_cast<std::uint8_t>(ReadLanguage(ini, 2));
  wb.HelpFile = HelpFileFor(ws.Language);

  DisplaySettings& d = ws.display;
  // These defaults are the same as DefaultSheetColour's, in the same order.
  d.BackColor = ReadColor(ini, "BackColor", 0x000000);
  d.GridColor = ReadColor(ini, "GridColor", 0xC0C0C0);
  d.LineColor = ReadColor(ini, "LineColor", 0x00FFFF);
  d.ObjectBorderColor = ReadColor(ini, "ObjectBorderColor", 0xFFFFFF);
  d.ObjectSelectedBorderColor = ReadColor(ini, "ObjectSelectedBorderColor", 0x0000FF);
  d.ObjectIdentifierColor = ReadColor(ini, "ObjectIdentifierColor", 0x0000FF);
  d.ObjectAnschlussColor = ReadColor(ini, "ObjectAnschlussColor", 0xFFFFFF);
  d.ObjectAnschlussTextColor = ReadColor(ini, "ObjectAnschlussTextColor", 0x00FF00);
  d.ObjectInnerTextColor = ReadColor(ini, "ObjectInnerTextColor", 0xFFFF00);

  // Each default applies only when its key is missing. OptimizeBankSelect lives in the same
  // section although it belongs to the Workspace rather than to the display.
  d.Draw3D = ini.readBool(kEnv, "3D", false);
  d.RightAngleWires = ini.readBool(kEnv, "VWinkel", true);
  d.SelectWithoutShift = ini.readBool(kEnv, "Shift", false);
  d.AutoArrangeWindows = ini.readBool(kEnv, "AutoFenster", true);
  d.WireArrows = ini.readBool(kEnv, "Verbindungen", true);
  d.AutoSignalNames = ini.readBool(kEnv, "Signale", true);
  d.RightClickCenters = ini.readBool(kEnv, "RechteMaus", true);
  d.ShowNodes = ini.readBool(kEnv, "Nodes", true);
  d.ShowGrid = ini.readBool(kEnv, "Grid", true);
  ws.OptimizeBankSelect = ini.readBool(kEnv, "Optimize", true);

  // The assembler's default matches WorkbenchSettings' initializer.
  wb.AssemblerPath = Cut255(ini.readString(kTools, "Assembler", "mpasmwin.exe"));
  wb.EditorPath = Cut255(ini.readString(kTools, "Editor", ""));
  wb.LastFile = Cut255(ini.readString(kRecent, "LastFile", ""));

  // The rate is the simulation timer's interval: 0 (also from a wrapped value
  // or a text that is no number) would make the timer spin.
  auto rate = static_cast<std::uint16_t>(ini.readInteger(kSim, "SimRate", kDefaultSimRate));
  // Example: a stored 65536 wraps to 0 in the 16-bit cast and becomes kDefaultSimRate (100).
  ws.sim.SimRate = rate == 0 ? kDefaultSimRate : rate;
  // Read without ReadColor, which only looks in "Colors". The defaults match DefaultSimColour (0
  // high, 1 low).
  d.SimColorHigh = static_cast<Color>(ini.readInteger(kSim, "ColorHigh", 0x0000FF));
  d.SimColorLow = static_cast<Color>(ini.readInteger(kSim, "ColorLow", 0xFF0000));

  // The count is cut to a byte: a stored 300 reads as 44. The list is rebuilt from scratch, and a
  // missing numbered key gives an empty text. The key names match WriteToolList's.
  const int count = static_cast<std::uint8_t>(ini.readInteger(kTools, "count", 0));
  wb.ToolList.clear();
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    ToolEntry t;
    t.Title = Cut255(ini.readString(kTools, "Titel" + n, ""));
    t.Program = Cut255(ini.readString(kTools, "Program" + n, ""));
    t.WorkDir = Cut255(ini.readString(kTools, "WorkDir" + n, ""));
    t.Param = Cut255(ini.readString(kTools, "Param" + n, ""));
    wb.ToolList.push_back(std::move(t));
  }
}

void WriteSettings(IniFile& ini, const Workspace& ws, const WorkbenchSettings& wb) {
  // The tools entries are left to WriteToolList and the window places to WritePageWindowPlace;
  // ReadSettings reads all the rest back.
  ini.writeInteger(kLanguage, "Lang", ws.Language);

  const DisplaySettings& d = ws.display;
  WriteColor(ini, kColors, "BackColor", d.BackColor);
  WriteColor(ini, kColors, "GridColor", d.GridColor);
  WriteColor(ini, kColors, "LineColor", d.LineColor);
  WriteColor(ini, kColors, "ObjectBorderColor", d.ObjectBorderColor);
  WriteColor(ini, kColors, "ObjectSelectedBorderColor", d.ObjectSelectedBorderColor);
  WriteColor(ini, kColors, "ObjectIdentifierColor", d.ObjectIdentifierColor);
  WriteColor(ini, kColors, "ObjectAnschlussColor", d.ObjectAnschlussColor);
  WriteColor(ini, kColors, "ObjectAnschlussTextColor", d.ObjectAnschlussTextColor);
  WriteColor(ini, kColors, "ObjectInnerTextColor", d.ObjectInnerTextColor);

  ini.writeBool(kEnv, "VWinkel", d.RightAngleWires);
  ini.writeBool(kEnv, "Shift", d.SelectWithoutShift);
  ini.writeBool(kEnv, "3D", d.Draw3D);
  ini.writeBool(kEnv, "AutoFenster", d.AutoArrangeWindows);
  ini.writeBool(kEnv, "Verbindungen", d.WireArrows);
  ini.writeBool(kEnv, "Signale", d.AutoSignalNames);
  ini.writeBool(kEnv, "RechteMaus", d.RightClickCenters);
  ini.writeBool(kEnv, "Nodes", d.ShowNodes);
  ini.writeBool(kEnv, "Grid", d.ShowGrid);
  ini.writeBool(kEnv, "Optimize", ws.OptimizeBankSelect);

  // The rate is written as it is; a 0 would become kDefaultSimRate on the next read.
  ini.writeInteger(kSim, "SimRate", ws.sim.SimRate);
  WriteColor(ini, kSim, "ColorHigh", d.SimColorHigh);
  WriteColor(ini, kSim, "ColorLow", d.SimColorLow);

  ini.writeString(kTools, "Assembler", wb.AssemblerPath);
  ini.writeString(kTools, "Editor", wb.EditorPath);
  // Comes from the project's file name, not from wb.LastFile, so the next start sees the project
  // that was open at the end.
  ini.writeString(kRecent, "LastFile", AbsoluteFileName(ws.doc.ProjectFileName));
}

bool StoreSettings(const Workspace& ws, const WorkbenchSettings& wb) {
  // Same steps as WriteLanguageToFile, with every key WriteSettings covers.
  if (!EnsureConfigDir()) return false;
  IniFile ini(SettingsFilePath());
  WriteSettings(ini, ws, wb);
  return ini.save();
}

// The program changes its current folder to the project's: a name kept as
// typed would point elsewhere at the next start.
std::string AbsoluteFileName(const std::string& name) {
  // Empty names, absolute names and "NONAME.PIC" come back unchanged. Example: with the current
  // folder /p, "sub/../a.pic" becomes "/p/a.pic" after absolute and lexically_normal. On an error
  // the name is returned as given.
  if (name.empty() || name[0] == '/' || name == "NONAME.PIC") return name;
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(name, ec);
  return ec ? name : p.lexically_normal().string();
}

void WriteToolList(IniFile& ini, const std::vector<ToolEntry>& tools) {
  // ReadSettings reads exactly "count" entries, under the same numbered keys.
  ini.writeInteger(kTools, "count", static_cast<std::int32_t>(tools.size()));
  for (std::size_t i = 0; i < tools.size(); ++i) {
    const std::string n = std::to_string(i);
    ini.writeString(kTools, "Titel" + n, tools[i].Title);
    ini.writeString(kTools, "Program" + n, tools[i].Program);
    ini.writeString(kTools, "WorkDir" + n, tools[i].WorkDir);
    ini.writeString(kTools, "Param" + n, tools[i].Param);
  }
}

PageWindowPlace ReadPageWindowPlace(const IniFile& ini, int page) {
  // Key example for page 3: "WindowOpen3", "X3Window", "W3Window". A missing key gives a closed
  // window at 0,0 with size 200 by 200, like PageWindowPlace's own defaults.
  PageWindowPlace p;
  p.open = ini.readBool(kWindows, PageKey("WindowOpen", page, ""), false);
  p.x = ini.readInteger(kWindows, PageKey("X", page, "Window"), 0);
  p.y = ini.readInteger(kWindows, PageKey("Y", page, "Window"), 0);
  p.w = ini.readInteger(kWindows, PageKey("W", page, "Window"), 200);
  p.h = ini.readInteger(kWindows, PageKey("H", page, "Window"), 200);
  return p;
}

void WritePageWindowPlace(IniFile& ini, int page, int x, int y, int w, int h) {
  // Recording a place also marks the page open; only ClearPageWindowFlags sets the flags back to
  // false.
  ini.writeBool(kWindows, PageKey("WindowOpen", page, ""), true);
  ini.writeInteger(kWindows, PageKey("X", page, "Window"), x);
  ini.writeInteger(kWindows, PageKey("Y", page, "Window"), y);
  ini.writeInteger(kWindows, PageKey("W", page, "Window"), w);
  ini.writeInteger(kWindows, PageKey("H", page, "Window"), h);
}

void ClearPageWindowFlags(IniFile& ini) {
  // Only the open flags are cleared; the coordinates stay in the file for the next time a page is
  // recorded.
  for (int n = 0; n < kPageCount; ++n) ini.writeBool(kWindows, PageKey("WindowOpen", n, ""), false);
}

}  // namespace vx::wb
