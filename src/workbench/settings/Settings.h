// The user's settings file ZORURER.INI and the folders the program keeps its
// files in. Which keys are read and written at which moment of the program's
// life is fixed here; the file format itself is IniFile's business.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/IniFile.h"

namespace vx {
struct Workspace;
}

namespace vx::wb {

constexpr const char* kSettingsFileName = "ZORURER.INI";
constexpr std::uint16_t kDefaultSimRate = 100;

// One entry of the Tools menu.
struct ToolEntry {
  std::string Title;
  std::string Program;
  std::string WorkDir;
  std::string Param;
};

// Workbench state that lives in the settings file but not in the core's
// Workspace.
struct WorkbenchSettings {
  std::string AssemblerPath = "mpasmwin.exe";
  std::string EditorPath;
  std::string LastFile;
  std::vector<ToolEntry> ToolList;
  std::string HelpFile;
  bool OpenFileDirect = false;
};

// $XDG_CONFIG_HOME/vorlix (default ~/.config/vorlix); not created here.
std::string ConfigDir();
// ConfigDir()/ZORURER.INI. Writers create the folder first (EnsureConfigDir).
std::string SettingsFilePath();
bool EnsureConfigDir();
// The folder of the clipboard and backup files, $XDG_DATA_HOME/vorlix
// (default ~/.local/share/vorlix), created readable by the owner only, with a
// trailing '/'. Empty when it cannot be made.
std::string WindowsDirectory();

// The help file of a language (1 to 3); empty for any other value.
std::string HelpFileFor(int language);

// "Language"/"Lang" alone.
int ReadLanguage(const IniFile& ini, int def);
// Opens the file, writes "Lang" and closes it again.
bool WriteLanguageToFile(int language);

// Everything but "Windows", in the order of the main window's creation.
void ReadSettings(const IniFile& ini, Workspace& ws, WorkbenchSettings& wb);
// Everything but the tools list and "Windows", as at the main window's end.
void WriteSettings(IniFile& ini, const Workspace& ws, const WorkbenchSettings& wb);
// "count" and the entries (the tools dialog's OK).
void WriteToolList(IniFile& ini, const std::vector<ToolEntry>& tools);
// WriteSettings into the settings file at once (a dialog's OK), so that a
// session that ends without a normal exit keeps what was set. False when
// the file cannot be written.
bool StoreSettings(const Workspace& ws, const WorkbenchSettings& wb);
// A project path made absolute against the current folder ("NONAME.PIC"
// stays as it is).
std::string AbsoluteFileName(const std::string& name);

// The recorded place of page n's window (n 0 to 9).
struct PageWindowPlace {
  bool open = false;
  int x = 0;
  int y = 0;
  int w = 200;
  int h = 200;
};
PageWindowPlace ReadPageWindowPlace(const IniFile& ini, int page);
void WritePageWindowPlace(IniFile& ini, int page, int x, int y, int w, int h);
// "WindowOpen0" to "WindowOpen9" := false.
void ClearPageWindowFlags(IniFile& ini);

}  // namespace vx::wb
