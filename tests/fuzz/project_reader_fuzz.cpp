// Fuzzes the project reader: whatever the bytes, it must not crash, must
// leave a consistent document, and what it accepts must read back the same.
#include "FuzzKit.h"
#include "model/Bauteil.h"
#include "model/Invariants.h"
#include "model/ProjectFile.h"

using namespace vx;
using namespace vx::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzWorkspace f;
  Workspace& ws = f.ws;
  const OpenResult result = ParseProject(ws, Bytes(data, size), "FUZZ.PIC");
  FUZZ_CHECK(checkInvariants(ws).empty());
  if (result != OpenResult::Ok) {
    FUZZ_CHECK(ws.doc.Bauteile.empty() && ws.doc.ProjectFileName == "NONAME.PIC");
    return 0;
  }
  // Every name that was let in passes its form's rule.
  for (TBauteil* obj : ws.doc.Bauteile) FUZZ_CHECK(obj->NameFault().empty());
  // What was accepted writes out and reads back to the same bytes.
  const std::string once = SerializeProject(ws);
  FuzzWorkspace again;
  FUZZ_CHECK(ParseProject(again.ws, once, "FUZZ.PIC") == OpenResult::Ok);
  FUZZ_CHECK(SerializeProject(again.ws) == once);
  return 0;
}
