// The development environment's (MPLAB) project file .PJT and watch file
// .WAT, written beside the source at every save of the source.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vx {

struct Workspace;

// One settings file in the Windows INI format, as the export needs it:
// section and key names compare without regard to case, keys that are not
// written keep their values, and save() writes the whole file back.
class IniDocument {
public:
  virtual ~IniDocument() = default;
  virtual void writeString(const std::string& section, const std::string& key,
                           const std::string& value) = 0;
  // False when the file cannot be written.
  virtual bool save() = 0;
};
// Opens (or starts, when missing) the settings file at path.
using IniOpener = std::function<std::unique_ptr<IniDocument>(const std::string& path)>;
// The program's own INI file class; used when no opener is given.
std::unique_ptr<IniDocument> OpenIniFile(const std::string& path);

// The text of a new .PJT file for the workspace's source, lines ended by
// CR LF.
std::string MplabProjectText(const Workspace& ws);

struct ExportResult {
  bool ok = true;
  std::string failedFile;  // the file that could not be written
  std::string error;
};
// ExportMplabProject: an existing .PJT keeps everything but the frequency,
// processor and development-mode keys; a missing one is created. Then the
// watch file lists the allocated variables (a 16-bit one once, under its low
// byte). When the .PJT cannot be written the watch file is left alone.
ExportResult ExportMplabProject(Workspace& ws, const IniOpener& openIni);

}  // namespace vx
