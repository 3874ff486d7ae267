// The constant level GND/VCC: geometry by level, record (a stored inversion
// is ignored), the one bit instruction, the start value and the simulation.
#include <gtest/gtest.h>

#include "blocks/BlockKit.h"
#include "blocks/Gnd.h"
#include "model/ProjectFile.h"
#include "model/Variables.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Lines;
using test::Place;
using test::RecordingCanvas;
using Strings = std::vector<std::string>;

class GndTest : public ::testing::Test {
protected:
  // Each test starts from a fresh element placed at 100,200 in its own workspace, so the drawn
  // coordinates checked below are that corner plus offsets.
  GndTest() { gnd = Place<TGnd>(t.ws, 100, 200); }
  BlockWorkspace t;
  TGnd* gnd = nullptr;
};

// A scripted dialog fills each level and alignment pair and accepts it. VCC comes out 30 wide and
// 20 high, GND 20 by 30. The output side is 1 minus the alignment, so {1,0} gives side 1 with the
// output at x 20, and {1,1} gives side 0 at x 10.
TEST_F(GndTest, LevelAndAlignmentSetNameSizeStubAndLabel) {
  EXPECT_EQ(gnd->Kind, 22);
  EXPECT_EQ(gnd->Name, "GND");
  EXPECT_EQ(gnd->Output.InvertAllowed, 0);
  EXPECT_EQ(gnd->Output.Number, 2);
  const struct {
    int level, alignment;
    const char* name;
    int width, height, x;
    const char* label;
  } cases[] = {
      {1, 0, "VCC", 30, 20, 20, "+"},
      {1, 1, "VCC", 30, 20, 10, "+"},
      {0, 1, "GND", 20, 30, 10, ""},
      {0, 0, "GND", 20, 30, 10, ""},
  };
  for (const auto& c : cases) {
    // The script captures c by reference, so it has to run inside this iteration, when Edit shows
    // the form.
    t.dialogs.script = {[&](DialogData& d) {
      static_cast<GndDialogData&>(d).level = c.level;
      static_cast<GndDialogData&>(d).alignment = c.alignment;
      return true;
    }};
    gnd->Edit();
    EXPECT_EQ(gnd->Name, c.name);
    EXPECT_EQ(gnd->Width, c.width);
    EXPECT_EQ(gnd->Height, c.height);
    EXPECT_EQ(gnd->Output.X, c.x);
    EXPECT_EQ(gnd->Output.Y, 10);
    EXPECT_EQ(gnd->Output.Side, 1 - c.alignment);
    EXPECT_EQ(gnd->Output.Label, c.label);
  }
  // Cancel changes nothing.
  t.dialogs.script = {[](DialogData& d) {
    static_cast<GndDialogData&>(d).level = 1;
    return false;
  }};
  gnd->Edit();
  EXPECT_EQ(gnd->Name, "GND");
}

TEST_F(GndTest, DrawsGroundLinesOrACircle) {
  RecordingCanvas c;
  gnd->Draw(c, 0, 0);
  Strings lines;
  for (const std::string& s : c.calls)
    if (s.rfind("moveTo", 0) == 0 || s.rfind("lineTo", 0) == 0) lines.push_back(s);
  // The first six moves are the stub from the output at 110 down to 220, then two bars 20 long at
  // y 220 and 221, all offset by the placement at 100,200.
  EXPECT_EQ(Strings(lines.begin(), lines.begin() + 6),
            (Strings{"moveTo 110,210", "lineTo 110,220", "moveTo 100,220", "lineTo 120,220",
                     "moveTo 100,221", "lineTo 120,221"}));
  // Switching to VCC replaces the bars with a circle whose box runs from 110,203 to 124,217, 14
  // units across.
  gnd->Apply(TGnd::kVcc, 0);
  RecordingCanvas v;
  gnd->Draw(v, 0, 0);
  EXPECT_NE(std::find(v.calls.begin(), v.calls.end(), "ellipse 110,203 124,217"), v.calls.end());
}

// Mended: a stored inversion made the simulation drive the opposite of the
// chip, whose code never applies it.
TEST_F(GndTest, RecordRoundTripsAndIgnoresAStoredInversion) {
  gnd->Apply(TGnd::kVcc, 0);
  gnd->Output.Name = "RB.0";
  gnd->Output.Inverted = 1;
  gnd->Page = 2;
  ByteWriter w;
  gnd->SaveToFile(w);
  // The expected size is summed from fixed field widths. The extra byte put after the record lets
  // the read check that LoadFromFile consumes exactly the record and nothing beyond it.
  EXPECT_EQ(w.size(), 1u + 10 + 4 + 1 + (1 + 10 + 5 + 2) + 1 + 255);
  w.put(0x5A);
  BlockWorkspace other;
  // The record is loaded into an element of a separate workspace, so nothing the original set can
  // leak into the copy.
  TGnd copy(other.ws, 0, 0);
  ByteReader r(w.data());
  copy.LoadFromFile(r);
  EXPECT_EQ(r.get(), 0x5A);
  EXPECT_EQ(copy.Level, TGnd::kVcc);
  EXPECT_EQ(copy.Name, "VCC");
  EXPECT_EQ(copy.Output.Label, "+");
  EXPECT_EQ(copy.Output.Inverted, 0);
  EXPECT_EQ(copy.Output.Side, 0);
  EXPECT_EQ(copy.Page, 2);
  // A level other than GND or VCC is refused.
  ByteWriter bad;
  // The list is framed as a kind byte, the record and a closing 0 byte. The byte 15 into the
  // record, past the kind byte, is the level; it is overwritten with 2.
  bad.put(TGnd::kKind);
  gnd->SaveToFile(bad);
  bad.put(0);
  std::string bytes = bad.data();
  bytes[1 + 15] = 2;
  BlockWorkspace third;
  ByteReader rb(bytes);
  // A non-empty result is an error text; only that it is non-empty is checked.
  EXPECT_NE(ReadBauteilList(third.ws, rb), "");
}

TEST_F(GndTest, WritesOneBitInstructionAndGivesTheNetItsStartValue) {
  t.ws.doc.Settings.ProcessorType = 3;
  for (int level : {0, 1}) {
    // Both levels are tried with the inversion set after Apply. The expected instruction still
    // follows the level alone.
    gnd->Apply(level, 1);
    gnd->Output.Name = "RB.0";
    gnd->Output.Inverted = 1;  // not applied
    // Recalculating fills BitVarList, which the start-value check below reads.
    RecalculateProject(t.ws, true);
    Gen g(t.ws);
    g.SetBankState(1);
    gnd->EmitMain(g);
    const std::string line = level ? "\tBSF PORTB,0\t; immer High" : "\tBCF PORTB,0\t; immer Low";
    EXPECT_EQ(
        Lines(g.text()),
        (Strings{";***************************************************", level ? "; VCC" : "; GND",
                 ";***************************************************", "", line, ""}));
    // The expected text holds exactly one instruction and no bank selection, which the counter of
    // 1 confirms.
    EXPECT_EQ(g.InstructionCounter, 1);
    const TVarEntry* bit = nullptr;
    for (const TVarEntry& e : t.ws.analysis.BitVarList)
      if (e.Name == "RB" && e.BitNo == 0) bit = &e;
    ASSERT_NE(bit, nullptr);
    EXPECT_EQ(bit->Kind, 2);
    // The net RB.0 starts at the level itself: 0 for GND, 1 for VCC.
    EXPECT_EQ(bit->Flag, level);
  }
}

TEST_F(GndTest, SimulationDrivesTheLevel) {
  RecordingCanvas c;
  gnd->Apply(TGnd::kVcc, 1);
  gnd->SimStep(c, 0, 0);
  EXPECT_EQ(gnd->Output.Selected, 1);
  gnd->Apply(TGnd::kGnd, 1);
  gnd->SimStep(c, 0, 0);
  EXPECT_EQ(gnd->Output.Selected, 0);
  gnd->Apply(TGnd::kVcc, 1);
  gnd->SimStep(c, 0, 0);
  // SimStop returns the output to 0 even after VCC drove it to 1.
  gnd->SimStop();
  EXPECT_EQ(gnd->Output.Selected, 0);
}

}  // namespace
}  // namespace vx
