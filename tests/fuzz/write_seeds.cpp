// Writes the fuzz seeds with the program's own writer: for every element
// type a plan holding one element of it, wired through a node to a gate
// (project reader and plan round), and the same selection as a clipboard
// file (paste); hostile plans the reader takes (support/HostilePlan.h) for
// the reader and the plan round. Run by hand after a record format changes:
//   build-fuzz/tests/fuzz/write_seeds tests/data/fuzz-seeds
#include <filesystem>
#include <fstream>
#include <iostream>

#include "FuzzKit.h"
#include "blocks/Gate.h"
#include "model/Editing.h"
#include "model/Factory.h"
#include "model/Knoten.h"
#include "model/IniFile.h"
#include "model/ProjectFile.h"
#include "support/HostilePlan.h"
#include "workbench/settings/Settings.h"

using namespace vx;
using namespace vx::fuzz;
using namespace vx::wb;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_seeds FOLDER\n";
    return 2;
  }
  const fs::path root = argv[1];
  fs::create_directories(root / "project");
  fs::create_directories(root / "clipboard");
  int written = 0;
  for (int kind = 3; kind < 128; ++kind) {
    if (kind == kKindKnoten) continue;
    FuzzWorkspace f;
    Workspace& ws = f.ws;
    NewDocument(ws);
    TBauteil* obj = CreateBauteil(ws, static_cast<std::uint8_t>(kind), 300, 300);
    if (!obj) continue;
    // A gate beside it, wired to the element's first connector.
    TBauteil* gate = CreateBauteil(ws, TGatter::kKind, 100, 300);
    auto* node = static_cast<TKnoten*>(CreateBauteil(ws, kKindKnoten, 200, 320));
    node->Connect(gate->ConnectorAt(gate->ConnectorCount() - 1));
    if (obj->ConnectorCount() > 0) node->Connect(obj->ConnectorAt(0));
    RenumberBauteile(ws);
    NameSignals(ws);
    char name[32];
    std::snprintf(name, sizeof name, "type-%02d", kind);
    std::ofstream(root / "project" / (std::string(name) + ".pic"), std::ios::binary)
        << SerializeProject(ws);

    const fs::path dir = fs::temp_directory_path() / ("vorlix-seeds-" + std::to_string(kind));
    fs::create_directories(dir);
    ws.WindowsDir = dir.string() + "/";
    for (TBauteil* o : ws.doc.Bauteile) o->Selected = 1;
    if (CopySelection(ws))
      fs::copy_file(dir / kClipboardFileName, root / "clipboard" / (std::string(name) + ".bic"),
                    fs::copy_options::overwrite_existing);
    fs::remove_all(dir);
    ++written;
  }
  // Two gates joined through two nodes: node-to-node links, stored from both
  // sides, for the paste.
  {
    FuzzWorkspace f;
    Workspace& ws = f.ws;
    NewDocument(ws);
    TBauteil* a = CreateBauteil(ws, TGatter::kKind, 100, 100);
    TBauteil* b = CreateBauteil(ws, TGatter::kKind, 400, 100);
    auto* n1 = static_cast<TKnoten*>(CreateBauteil(ws, kKindKnoten, 200, 120));
    auto* n2 = static_cast<TKnoten*>(CreateBauteil(ws, kKindKnoten, 300, 120));
    n1->Connect(a->ConnectorAt(a->ConnectorCount() - 1));
    n1->Connect(n2);
    n2->Connect(n1);
    n2->Connect(b->ConnectorAt(0));
    RenumberBauteile(ws);
    NameSignals(ws);
    std::ofstream(root / "project" / "two-nodes.pic", std::ios::binary) << SerializeProject(ws);
    const fs::path dir = fs::temp_directory_path() / "vorlix-seeds-two-nodes";
    fs::create_directories(dir);
    ws.WindowsDir = dir.string() + "/";
    for (TBauteil* o : ws.doc.Bauteile) o->Selected = 1;
    if (CopySelection(ws))
      fs::copy_file(dir / kClipboardFileName, root / "clipboard" / "two-nodes.bic",
                    fs::copy_options::overwrite_existing);
    fs::remove_all(dir);
  }

  // Pins, ports and variables as a file from elsewhere may hold them, of the
  // plans the reader takes (a plan in the seeds opens): pins of another
  // device, frame bytes without a register.
  for (std::uint64_t seed = 0, kept = 0; kept < 16; ++seed) {
    FuzzWorkspace f;
    FuzzWorkspace back;
    NewDocument(f.ws);
    test::BuildHostilePlan(f.ws, seed);
    const std::string bytes = SerializeProject(f.ws);
    if (ParseProject(back.ws, bytes, "HOSTILE.PIC") != OpenResult::Ok) continue;
    char name[32];
    std::snprintf(name, sizeof name, "hostile-%02d.pic", static_cast<int>(kept++));
    std::ofstream(root / "project" / name, std::ios::binary) << bytes;
  }

  // The settings file as the program writes it by default.
  {
    fs::create_directories(root / "settings");
    FuzzWorkspace f;
    WorkbenchSettings wb;
    wb.ToolList.push_back({"Editor", "/usr/bin/editor", "/tmp", "$ASM -x"});
    IniFile ini("");
    WriteSettings(ini, f.ws, wb);
    WritePageWindowPlace(ini, 0, 10, 20, 300, 200);
    std::ofstream(root / "settings" / "default.ini", std::ios::binary) << ini.text();
  }
  std::cout << written << " element types\n";
  return written > 0 ? 0 : 1;
}
