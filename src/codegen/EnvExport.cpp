#include "codegen/EnvExport.h"

#include "model/IniFile.h"

#include <cmath>
#include <cstdio>

#include "codegen/Build.h"
#include "devices/Device.h"
#include "util/Files.h"
#include "model/Workspace.h"

namespace vx {

namespace {

std::string FrequencyText(double hz) {
  if (!std::isfinite(hz) || hz < 0) return "0";
  return std::to_string(std::llround(hz));
}

std::string DevelopmentMode(const Workspace& ws) { return ws.doc.Settings.IcdMode ? "4" : "2"; }

bool EndsWith(const std::string& s, const char* tail) {
  const std::string t = tail;
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Only a regular file counts: opening a FIFO to test it would block. One
// too large to read as a settings file is written anew.
bool Readable(const std::string& path) {
  std::string bytes;
  return ReadWholeFile(path, bytes, kMaxIniFileBytes) == ReadStatus::Ok;
}

}  // namespace

std::string MplabProjectText(const Workspace& ws) {
  const std::string& source = ws.doc.AsmFileName;
  const std::string sourceName = FileNameOf(source);
  const std::string crlf = "\r\n";
  std::string t;
  auto line = [&](const std::string& s) { t += s + crlf; };
  line("[PROJECT]");
  line("Target=" + FileNameOf(OutputFileFor(source, "HEX")));
  line("Development_Mode=" + DevelopmentMode(ws));
  line("Processor=" + DeviceMplabId(ws.doc.Settings.ProcessorType));
  line("ToolSuite=Microchip");
  line("");
  line("[Fuses]");
  // The environment's watchdog switch, whatever the project's fuse says.
  line("WDTEnable=1");
  line("StackBreak=1");
  line("Frequency=" + FrequencyText(ws.doc.Settings.ClockFrequency));
  line("");
  line("[Target Data]");
  line("Filelist=" + sourceName + ";");
  line("BuildTool=MPASM");
  line("OptionString=/e+;/l+;/x-;/w0;/c-;/m-;");
  line("");
  line("[" + sourceName + "]");
  line("Type=4");
  line("");
  line("[Windows]");
  line("0=0000 " + source + " 0 0 500 480 9 0");
  line("1=0020 500 0 850 250 9 0");
  line("2=0002 " + OutputFileFor(source, "WAT") + " 500 250 850 480 9 0");
  return t;
}

namespace {
// The program's own INI class behind the export's interface.
class IniFileDocument : public IniDocument {
public:
  explicit IniFileDocument(const std::string& path) : file_(path) {}
  void writeString(const std::string& section, const std::string& key,
                   const std::string& value) override {
    file_.writeString(section, key, value);
  }
  bool save() override { return file_.save(); }

private:
  IniFile file_;
};
}  // namespace

std::unique_ptr<IniDocument> OpenIniFile(const std::string& path) {
  return std::make_unique<IniFileDocument>(path);
}

ExportResult ExportMplabProject(Workspace& ws, const IniOpener& openIni) {
  ExportResult r;
  const std::string& source = ws.doc.AsmFileName;
  const std::string pjt = OutputFileFor(source, "PJT");
  const std::string wat = OutputFileFor(source, "WAT");
  auto fail = [&](const std::string& file, const std::string& error) {
    r.ok = false;
    r.failedFile = file;
    r.error = error;
    return r;
  };
  auto open = [&](const std::string& path) -> std::unique_ptr<IniDocument> {
    return openIni ? openIni(path) : OpenIniFile(path);
  };

  if (Readable(pjt)) {
    // The user's own settings in the environment stay; only what the plan
    // decides is brought up to date.
    auto ini = open(pjt);
    if (!ini) return fail(pjt, "no settings-file access");
    ini->writeString("Fuses", "Frequency", FrequencyText(ws.doc.Settings.ClockFrequency));
    ini->writeString("PROJECT", "Processor", DeviceMplabId(ws.doc.Settings.ProcessorType));
    ini->writeString("PROJECT", "Development_Mode", DevelopmentMode(ws));
    if (!ini->save()) return fail(pjt, "cannot write the file");
  } else {
    std::string error;
    if (!WriteFileAtomic(pjt, MplabProjectText(ws), error)) return fail(pjt, error);
  }

  // The watch file is updated key by key: keys of an earlier, longer list
  // stay in it.
  auto ini = open(wat);
  if (!ini) return fail(wat, "no settings-file access");
  ini->writeString("Watch_Name", "Watch_Name", FileStemOf(source));
  const RegisterTable& regs = ws.regs;
  int k = 0;
  for (int i = 0; i < kRegisterCount; ++i) {
    const TRegisterEntry& e = regs[static_cast<std::size_t>(i)];
    // "SYS_" alone marks a reserved system slot that holds nothing yet.
    if (e.Reserved != 0 || e.Name.empty() || e.Name == "SYS_") continue;
    const std::string key = std::to_string(k);
    const bool bits = e.Name.size() >= 4 && EndsWith(e.Name, "_FD");
    bool wide = false;
    if (i < kRegisterCount - 1) {
      const std::string& next = regs[static_cast<std::size_t>(i) + 1].Name;
      wide = next.size() >= 4 && EndsWith(next, "_HI");
    }
    ini->writeString("Watch_Offset", key, "LOW");
    ini->writeString("Watch_Registers", key, e.Name);
    ini->writeString("Watch_Format", key, bits ? "BIN" : "DEC");
    ini->writeString("Watch_Size", key, wide ? "BIT16" : "BIT8");
    ini->writeString("Watch_Bit", key, "");
    ++k;
    if (wide) ++i;  // the high byte is listed with its low byte
  }
  if (!ini->save()) return fail(wat, "cannot write the file");
  return r;
}

}  // namespace vx
