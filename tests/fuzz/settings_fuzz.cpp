// Fuzzes the settings file: whatever it holds, reading the settings must not
// crash, and what is written back reads back to the same settings and the
// same text.
#include "FuzzKit.h"
#include "model/IniFile.h"
#include "workbench/settings/Settings.h"

using namespace vx;
using namespace vx::fuzz;
using namespace vx::wb;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  IniFile ini("");
  ini.setText(Bytes(data, size));
  // The settings touch no element: a bare workspace is enough.
  Workspace ws;
  WorkbenchSettings wb;
  ReadSettings(ini, ws, wb);
  ReadLanguage(ini, 2);
  for (int page = 0; page < 10; ++page) ReadPageWindowPlace(ini, page);

  // Written back, the file reads back as the same settings.
  WriteSettings(ini, ws, wb);
  const std::string once = ini.text();
  IniFile again("");
  again.setText(once);
  Workspace ws2;
  WorkbenchSettings wb2;
  ReadSettings(again, ws2, wb2);
  WriteSettings(again, ws2, wb2);
  FUZZ_CHECK(again.text() == once);

  // A value with a line break cannot spill into lines of its own.
  ini.writeString("Fuzz", "Key", Bytes(data, size));
  IniFile third("");
  third.setText(ini.text());
  const std::string value = third.readString("Fuzz", "Key", "");
  FUZZ_CHECK(value.find('\n') == std::string::npos && value.find('\r') == std::string::npos);
  return 0;
}
