// Fuzzes the project reader: whatever the bytes, it must not crash, must
// leave a consistent document, and what it accepts must read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "blocks/Blocks.h"
#include "model/Invariants.h"
#include "model/ProjectFile.h"
#include "model/Workspace.h"

namespace {

class QuietSink : public vx::MessageSink {
public:
  int showMessage(const std::string&, const std::string&, int kind) override {
    return kind == 3 ? vx::kAnswerCancel : 0;
  }
};

class NoDialogs : public vx::DialogHost {
public:
  bool showDialog(vx::DialogData&) override { return false; }
};

class FixedClock : public vx::Clock {
public:
  vx::DateTime now() const override { return {2026, 12, 14, 12, 0, 0}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QuietSink sink;
  NoDialogs dialogs;
  FixedClock clock;
  vx::Workspace ws;
  ws.messages = &sink;
  ws.dialogs = &dialogs;
  ws.clock = &clock;
  vx::RegisterBlockTypes(ws.factory);

  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const vx::OpenResult result = vx::ParseProject(ws, bytes, "FUZZ.PIC");
  if (!vx::checkInvariants(ws).empty()) std::abort();
  if (result != vx::OpenResult::Ok) {
    if (!ws.doc.Bauteile.empty() || ws.doc.ProjectFileName != "NONAME.PIC") std::abort();
    return 0;
  }
  // What was accepted writes out and reads back to the same bytes.
  const std::string once = vx::SerializeProject(ws);
  vx::Workspace again;
  again.messages = &sink;
  again.dialogs = &dialogs;
  again.clock = &clock;
  vx::RegisterBlockTypes(again.factory);
  if (vx::ParseProject(again, once, "FUZZ.PIC") != vx::OpenResult::Ok) std::abort();
  if (vx::SerializeProject(again) != once) std::abort();
  return 0;
}
