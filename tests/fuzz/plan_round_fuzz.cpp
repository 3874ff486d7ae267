// A whole plan round on fuzzed project bytes: read, draw every page on a
// canvas that draws nothing, translate, simulate a few ticks, write, read
// back. Nothing may crash, and the translated source holds no control
// character but tab and line end: a name from the file never splits a line
// or cuts one short. A source the translation calls clean names no bit
// above 7 and has no element with two of its own lines on one pin. The seeds
// hold hostile plans too (support/HostilePlan.h).
#include "FuzzKit.h"
#include "codegen/Translate.h"
#include "model/Bauteil.h"
#include "model/Invariants.h"
#include "model/ProjectFile.h"
#include "model/Simulation.h"
#include "support/HostilePlan.h"

using namespace vx;
using namespace vx::fuzz;

namespace {

void CheckSourceText(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == '\t' || b == '\n') continue;
    // Lines end in CR LF; a CR anywhere else would end a line early.
    if (b == '\r') {
      FUZZ_CHECK(i + 1 < text.size() && text[i + 1] == '\n');
      continue;
    }
    FUZZ_CHECK(b >= 0x20 && b != 0x7F);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzWorkspace f;
  Workspace& ws = f.ws;
  if (ParseProject(ws, Bytes(data, size), "FUZZ.PIC") != OpenResult::Ok) return 0;

  NullCanvas canvas;
  for (TBauteil* obj : ws.doc.Bauteile) obj->Draw(canvas, 0, 0);

  const Translation t = GenerateSource(ws);
  CheckSourceText(t.text);
  if (t.status == TranslateStatus::Written) {
    FUZZ_CHECK(test::BitAboveSeven(t.text).empty());
    FUZZ_CHECK(test::ElementSharingAPin(ws).empty());
  }
  FUZZ_CHECK(checkInvariants(ws).empty());

  std::vector<SimPage> pages;
  for (int p = 0; p < 10; ++p) pages.push_back({p, &canvas, 0, 0});
  SimulationSwitchOn(ws);
  for (int tick = 0; tick < 5; ++tick)
    if (SimulationTick(ws, pages) != SimTickResult::Stepped) break;
  SimulationSwitchOff(ws);
  FUZZ_CHECK(checkInvariants(ws).empty());

  const std::string once = SerializeProject(ws);
  FuzzWorkspace again;
  FUZZ_CHECK(ParseProject(again.ws, once, "FUZZ.PIC") == OpenResult::Ok);
  FUZZ_CHECK(SerializeProject(again.ws) == once);
  return 0;
}
