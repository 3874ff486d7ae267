// What the fuzz targets share: a workspace with the block types and quiet
// stand-ins for the message box, the dialogs and the clock.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "blocks/Blocks.h"
#include "model/Messages.h"
#include "model/Seams.h"
#include "model/Workspace.h"

namespace vx::fuzz {

class QuietSink : public MessageSink {
public:
  int showMessage(const std::string&, const std::string&, int kind) override {
    return kind == 3 ? kAnswerCancel : 0;
  }
};

class NoDialogs : public DialogHost {
public:
  bool showDialog(DialogData&) override { return false; }
};

class FixedClock : public Clock {
public:
  DateTime now() const override { return {2026, 12, 14, 12, 0, 0}; }
};

// A workspace wired to the quiet stand-ins (which must outlive it).
struct FuzzWorkspace {
  FuzzWorkspace() {
    ws.seams.messages = &sink;
    ws.seams.dialogs = &dialogs;
    ws.seams.clock = &clock;
    RegisterBlockTypes(ws.factory);
  }
  QuietSink sink;
  NoDialogs dialogs;
  FixedClock clock;
  Workspace ws;
};

inline std::string Bytes(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A finding: abort, so libFuzzer keeps the input.
#define FUZZ_CHECK(cond)       \
  do {                         \
    if (!(cond)) std::abort(); \
  } while (0)

}  // namespace vx::fuzz
