// Fuzzes the paste of a clipboard file into a plan that already holds
// elements and wires: whatever the clipboard holds, the paste must not
// crash, must leave a consistent document, and when it refuses, the plan is
// as it was. What it pastes saves and reads back.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FuzzKit.h"
#include "blocks/Gate.h"
#include "model/Editing.h"
#include "model/Factory.h"
#include "model/Bauteil.h"
#include "model/Invariants.h"
#include "model/Knoten.h"
#include "model/ProjectFile.h"

using namespace vx;
using namespace vx::fuzz;

namespace {

const std::string& Folder() {
  static const std::string dir = [] {
    std::string base = std::filesystem::temp_directory_path().string();
    if (std::filesystem::is_directory("/dev/shm")) base = "/dev/shm";
    std::string templ = base + "/vorlix-paste-fuzz-XXXXXX";
    if (!::mkdtemp(templ.data())) std::abort();
    static const std::string made = templ;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(made, ec);
    });
    return templ + "/";
  }();
  return dir;
}

// Two gates wired through two nodes, the second gate on page 2.
void BuildPlan(Workspace& ws) {
  NewDocument(ws);
  auto* a = CreateBauteil(ws, TGatter::kKind, 100, 100);
  auto* b = CreateBauteil(ws, TGatter::kKind, 400, 100, 1);
  auto* n1 = static_cast<TKnoten*>(CreateBauteil(ws, kKindKnoten, 200, 120));
  auto* n2 = static_cast<TKnoten*>(CreateBauteil(ws, kKindKnoten, 300, 120));
  n1->Connect(a->ConnectorAt(a->ConnectorCount() - 1));
  n1->Connect(n2);
  n2->Connect(n1);
  n2->Connect(b->ConnectorAt(0));
  RenumberBauteile(ws);
  NameSignals(ws);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzWorkspace f;
  Workspace& ws = f.ws;
  ws.WindowsDir = Folder();
  BuildPlan(ws);
  const std::string before = SerializeProject(ws);
  const std::size_t countBefore = ws.doc.Bauteile.size();
  {
    std::ofstream out(ClipboardFilePath(ws), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const bool pasted = PasteClipboard(ws, static_cast<int>(size % 10));
  FUZZ_CHECK(checkInvariants(ws).empty());
  if (!pasted) {
    FUZZ_CHECK(ws.doc.Bauteile.size() == countBefore);
    FUZZ_CHECK(SerializeProject(ws) == before);
    return 0;
  }
  for (TBauteil* obj : ws.doc.Bauteile) FUZZ_CHECK(obj->NameFault().empty());
  const std::string once = SerializeProject(ws);
  FuzzWorkspace again;
  FUZZ_CHECK(ParseProject(again.ws, once, "FUZZ.PIC") == OpenResult::Ok);
  FUZZ_CHECK(SerializeProject(again.ws) == once);
  return 0;
}
