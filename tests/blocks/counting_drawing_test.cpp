// The counter and the shift register draw and edit alike but for their
// inputs, help page and default name: every canvas call of a set of drawings
// is held in a fixture, and the edit cycle runs through one table for both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "blocks/BlockKit.h"
#include "blocks/Counter.h"
#include "blocks/ShiftRegister.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Place;
using test::RecordingCanvas;

const std::string kFixture = std::string(VORLIX_TEST_DATA) + "/blocks/counting-drawing.txt";

// A drawing set: output counts, plain and 3D, selected, an inverted and
// named input, a named output, and a scrolled page.
template <class T>
void DrawVariants(const char* type, std::ostringstream& log) {
  struct Variant {
    int outputs;
    bool draw3d;
    bool selected;
    int dx, dy;
  };
  const Variant variants[] = {
      {1, false, false, 0, 0},
      {3, false, false, -20, 30},
      {8, true, true, 10, -10},
  };
  for (const Variant& v : variants) {
    BlockWorkspace t;
    t.ws.display.Draw3D = v.draw3d;
    auto* e = Place<T>(t.ws, 200, 100);
    CounterEntries entries;
    entries.name = e->Name;
    entries.count = v.outputs;
    e->Apply(entries);
    e->Selected = v.selected ? 1 : 0;
    e->Clk.Inverted = 1;
    e->Res.Name = "RA.0";
    e->Q[0].Name = "RB.1";
    RecordingCanvas c;
    e->Draw(c, v.dx, v.dy);
    log << "== " << type << " outputs " << v.outputs << (v.draw3d ? " 3d" : "")
        << (v.selected ? " selected" : "") << " offset " << v.dx << "," << v.dy << "\n";
    for (const std::string& call : c.calls) log << call << "\n";
  }
}

TEST(CountingDrawingFixture, EveryCanvasCallAsRecorded) {
  std::ostringstream log;
  DrawVariants<TZaehler>("counter", log);
  DrawVariants<TSRegist>("shift register", log);
  if (std::getenv("VORLIX_WRITE_FIXTURES")) {
    std::ofstream(kFixture, std::ios::binary | std::ios::trunc) << log.str();
    GTEST_SKIP() << "written " << kFixture;
  }
  std::ifstream in(kFixture, std::ios::binary);
  ASSERT_TRUE(in) << kFixture;
  std::ostringstream want;
  want << in.rdbuf();
  EXPECT_EQ(log.str(), want.str());
}

// One edit cycle for both types: a bad name and a bad count are both
// reported, the name goes back to the stored one and the count to 1; then an
// empty name takes the type's default.
TEST(CountingDrawingFixture, EditCyclesDifferOnlyInHelpAndDefaultName) {
  struct Case {
    std::uint8_t kind;
    int help;
    const char* defaultName;
  };
  for (const Case c : {Case{TZaehler::kKind, 17, "ZR"}, Case{TSRegist::kKind, 18, "SR"}}) {
    SCOPED_TRACE(c.defaultName);
    BlockWorkspace t;
    TBauteil* e = CreateBauteil(t.ws, c.kind, 100, 100);
    const std::string stored = e->Name;
    std::vector<std::string> seen;
    t.dialogs.script = {
        [&](DialogData& d) {
          auto& f = static_cast<CounterDialogData&>(d);
          EXPECT_EQ(typeid(d), typeid(CounterDialogData));
          EXPECT_EQ(f.helpContext, c.help);
          seen.push_back(f.name + "/" + f.count);
          f.name = "9X";
          f.count = "9";
          return true;
        },
        [&](DialogData& d) {
          auto& f = static_cast<CounterDialogData&>(d);
          seen.push_back(f.name + "/" + f.count);
          f.name = "";
          f.count = "5";
          return true;
        },
    };
    e->Edit();
    EXPECT_EQ(seen, (std::vector<std::string>{stored + "/1", stored + "/1"}));
    EXPECT_EQ(t.sink.shown.size(), 2u);
    EXPECT_EQ(e->Name, c.defaultName);
    EXPECT_EQ(e->Height, CounterHeight(5));

    // Cancel changes nothing.
    t.dialogs.script = {[](DialogData& d) {
      static_cast<CounterDialogData&>(d).count = "2";
      return false;
    }};
    e->Edit();
    EXPECT_EQ(e->Height, CounterHeight(5));
  }
}

}  // namespace
}  // namespace vx
