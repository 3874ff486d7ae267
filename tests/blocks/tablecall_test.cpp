// The table lookup: record, dialog, the lookup code with its index guard
// and page re-selection, the reports for a missing table and a numeric
// index, variables, and the simulation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks/ArithKit.h"
#include "blocks/BlockKit.h"
#include "blocks/Table.h"
#include "blocks/TableCall.h"
#include "model/Variables.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Lines;
using test::Place;
using test::RecordingCanvas;

class CallTest : public ::testing::Test {
protected:
  // The fixture's table keeps its default length of 8, which is the bound the guard compares the
  // index with.
  CallTest() {
    table = Place<TTabelle>(t.ws, 100, 100);
    call = Place<TCall>(t.ws, 300, 100);
    call->SetName("TAB");
    call->In.Name = "IDX";
    call->Out.Name = "VAL";
  }
  std::vector<std::string> Messages() const { return t.sink.Texts(); }
  std::vector<std::string> Emit(int device) {
    t.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(device);
    // The index as an output elsewhere in the plan would declare it.
    if (!indexDeclared) test::Declare(t.ws, {"IDX"});
    indexDeclared = true;
    RecalculateProject(t.ws, true);
    Gen g(t.ws);
    g.InstructionCounter = 40;
    // The lookup is generated at 40 with the page state known for that address, so the code can
    // select that page again after the call.
    g.SetPageState(40);
    call->EmitMain(g);
    // words counts instruction lines only; comments and labels are not included.
    words = static_cast<int>(g.instructionLines().size());
    return Lines(g.text());
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
  }
  BlockWorkspace t;
  TTabelle* table = nullptr;
  TCall* call = nullptr;
  int words = 0;
  bool indexDeclared = false;
};

TEST_F(CallTest, NewLookupIsUnnamedAndItsDialogWantsATableName) {
  TCall* fresh = Place<TCall>(t.ws, 500, 100);
  EXPECT_EQ(fresh->Kind, 15);
  EXPECT_EQ(fresh->Name, "?????");
  EXPECT_EQ(fresh->Width, 100);
  EXPECT_EQ(fresh->Height, 50);
  EXPECT_EQ(fresh->In.X, 10);
  EXPECT_EQ(fresh->Out.X, 90);
  EXPECT_EQ(fresh->ConnectorAt(0), &fresh->In);
  RenumberBauteile(t.ws);
  EXPECT_EQ(fresh->Name, "?????");
  // The placeholder name, an empty name, and names that begin with a digit or an underscore are
  // all refused with 14.
  for (const char* bad : {"?????", "", "1TAB", "_T"}) {
    std::string accepted;
    EXPECT_EQ(CheckCallName(bad, accepted), 14) << bad;
  }
  CallDialogData seen;
  t.dialogs.script.push_back([&seen](DialogData& data) {
    // The dialog lists the names of the plan's tables. Pressing OK on the placeholder is refused,
    // so the dialog opens a second time.
    seen = static_cast<CallDialogData&>(data);
    return true;  // OK on "?????"
  });
  t.dialogs.script.push_back([](DialogData& data) {
    auto& d = static_cast<CallDialogData&>(data);
    // The name is stored in upper case and the width choice becomes Resolution.
    d.name = "tab";
    d.wide = 1;
    return true;
  });
  fresh->Edit();
  EXPECT_EQ(seen.tables, std::vector<std::string>{"TAB"});
  EXPECT_EQ(fresh->Name, "TAB");
  EXPECT_EQ(fresh->Resolution, 1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("14"), std::string::npos);
}

TEST_F(CallTest, RecordRoundTrips) {
  call->Resolution = 1;
  call->Page = 9;
  ByteWriter w;
  call->SaveToFile(w);
  TCall copy(t.ws, 0, 0);
  ByteReader r(w.data());
  copy.LoadFromFile(r);
  EXPECT_TRUE(r.atEnd());
  EXPECT_EQ(copy.Name, "TAB");
  EXPECT_EQ(copy.In.Name, "IDX");
  EXPECT_EQ(copy.Out.Name, "VAL");
  EXPECT_EQ(copy.Resolution, 1);
  EXPECT_EQ(copy.Page, 9);
  EXPECT_EQ(w.size(), 1 + 10 + 1 + 3 + 2 * (1 + 10 + 1 + 3 + 2) + 1 + 1 + 254u);
  // Resolution 3 is outside the widths a record may hold.
  copy.Resolution = 3;
  EXPECT_FALSE(copy.RecordValid());
}

TEST_F(CallTest, EightBitLookupOnASingleBankDevice) {
  const std::string skip = "LABEL_TAB_CALL" + std::to_string(call->Number);
  // The index is copied to SYS_TMP2 and compared with the table length 8. A set carry means the
  // index is 8 or more, and the lookup is then skipped, leaving VAL unchanged. The address is TAB
  // plus the index in SYS_TMP1 and SYS_TMP2, with a carry from the low byte added to the high
  // byte, and the entry comes back in W.
  const std::vector<std::string> want = {BannerStars(),
                                         "; Call subroutine TAB",
                                         BannerStars(),
                                         "",
                                         "\tMOVFW IDX",
                                         "\tMOVWF SYS_TMP2",
                                         "\tMOVLW 8",
                                         "\tSUBWF SYS_TMP2,W",
                                         "\tBTFSC STATUS,CARRY",
                                         "\tGOTO " + skip,
                                         "",
                                         "\tMOVFW SYS_TMP2",
                                         "\tMOVWF SYS_TMP1",
                                         "\tMOVLW LOW TAB",
                                         "\tADDWF SYS_TMP1,F",
                                         "\tMOVLW HIGH TAB",
                                         "\tMOVWF SYS_TMP2",
                                         "\tBTFSC STATUS,CARRY",
                                         "\tINCF SYS_TMP2,F",
                                         "",
                                         "\tCALL SYSTABJMP",
                                         "",
                                         "\tMOVWF VAL",
                                         "",
                                         "\tBSF INTCON,GIE",
                                         skip};
  EXPECT_EQ(Emit(3), want);
  EXPECT_EQ(words, 4 + 12 + 1);
  EXPECT_TRUE(Messages().empty());
  // A full 8-bit table needs no guard.
  table->Length = 256;
  const std::vector<std::string> full = Emit(3);
  EXPECT_FALSE(Has(full, "\tMOVLW 256"));
  EXPECT_EQ(words, 13);
}

TEST_F(CallTest, SixteenBitLookupFetchesTheHighByteWithASecondCall) {
  table->Resolution = 1;
  call->Resolution = 1;
  const std::vector<std::string> lines = Emit(3);
  // In 16 bits the index is doubled, by clearing the carry and then RLF, because each entry is two
  // RETLW words. A second CALL fetches the high byte into VAL_HI.
  EXPECT_TRUE(Has(lines, "\tBCF STATUS,CARRY"));
  EXPECT_TRUE(Has(lines, "\tRLF SYS_TMP2,W"));
  EXPECT_FALSE(Has(lines, "\tMOVFW SYS_TMP2"));
  EXPECT_TRUE(Has(lines, "\tMOVWF VAL_HI"));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "\tCALL SYSTABJMP"), 2);
  EXPECT_EQ(words, 4 + 18 + 1);
}

// After SYSTABJMP the page bits point at the table: the code page of the
// lookup is selected again, on both cores.
TEST_F(CallTest, PageIsSelectedAgainAfterTheJump) {
  struct Case {
    int device;
    const char* reselect;
    const char* interrupts;
  };
  // Device 23 selects the page again through PCLATH and turns interrupts back on; device 31
  // selects it through STATUS,PA0 and writes no GIE line.
  for (const Case& c : {Case{23, "\tBCF PCLATH,3\t; Page 0", "\tBSF INTCON,GIE"},
                        Case{31, "\tBCF STATUS,PA0\t; Page 0", nullptr}}) {
    const std::vector<std::string> lines = Emit(c.device);
    const auto call = std::find(lines.begin(), lines.end(), "\tCALL SYSTABJMP");
    ASSERT_NE(call, lines.end()) << c.device;
    EXPECT_NE(std::find(call, lines.end(), c.reselect), lines.end()) << c.device;
    EXPECT_EQ(Has(lines, "\tBSF INTCON,GIE"), c.interrupts != nullptr) << c.device;
  }
}

TEST_F(CallTest, LookupOfNoTableOrAnotherWidthIsReportedAndWritesNoJump) {
  struct Case {
    const char* name;
    int wide;
    bool found;
  };
  // A lookup must find a table of the same name and width; NONE, and TAB asked for 16 bits while
  // the table has 8, both give 46 and no CALL.
  for (const Case& c : {Case{"TAB", 0, true}, Case{"NONE", 0, false}, Case{"TAB", 1, false}}) {
    t.sink.shown.clear();
    call->SetName(c.name);
    call->Resolution = static_cast<std::uint8_t>(c.wide);
    const std::vector<std::string> lines = Emit(3);
    EXPECT_EQ(Has(lines, "\tCALL SYSTABJMP"), c.found) << c.name << c.wide;
    ASSERT_EQ(Messages().size(), c.found ? 0u : 1u) << c.name << c.wide;
    if (!c.found) {
      EXPECT_NE(Messages()[0].find("46"), std::string::npos);
    }
  }
}

TEST_F(CallTest, NumericIndexIsReported) {
  // A numeric index is no variable and is reported as 18.
  call->In.Name = "5";
  Emit(3);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("18"), std::string::npos);
}

TEST_F(CallTest, DeclaresTheOutputThenTheScratchBytes) {
  call->Resolution = 1;
  table->Resolution = 1;
  RecalculateProject(t.ws, true);
  std::vector<std::string> bytes;
  for (const TVarEntry& e : t.ws.analysis.ByteVarList) bytes.push_back(e.Name);
  // Two scratch bytes come first, followed by VAL and its _HI byte for the 16-bit output.
  EXPECT_EQ(bytes, (std::vector<std::string>{"SYS_TMP1", "SYS_TMP2", "VAL", "VAL_HI"}));
}

TEST_F(CallTest, SimulationReadsTheEntryAndStopsBeyondTheTable) {
  table->Entries[3] = 0x1234;
  // IDX starts at 3, so the lookup reads entry 3.
  t.ws.analysis.ByteVarList.push_back({"IDX", 8, 0, 0, 3});
  t.ws.analysis.ByteVarList.push_back({"VAL", 8, 0, 0, 0});
  call->SimStart();
  EXPECT_TRUE(Messages().empty());
  RecordingCanvas c;
  test::Tick(t.ws, c, {call});
  // An 8-bit lookup takes only the low byte, 0x34. SimStart has to run again after the widths
  // change.
  EXPECT_EQ(*FindLastByteVar(t.ws, "VAL"), 0x34) << "an 8-bit lookup gives the low byte";
  table->Resolution = 1;
  call->Resolution = 1;
  call->SimStart();
  test::Tick(t.ws, c, {call});
  EXPECT_EQ(*FindLastByteVar(t.ws, "VAL"), 0x1234);
  *FindLastByteVar(t.ws, "IDX") = 8;
  // Index 8 lies beyond the 8 entries: message 45 is given, IDX is set back to 0, and the
  // simulation is stopped with an error rather than held.
  call->SimStep(c, 0, 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("45"), std::string::npos);
  EXPECT_EQ(*FindLastByteVar(t.ws, "IDX"), 0);
  EXPECT_TRUE(t.ws.sim.SimulationError);
  EXPECT_FALSE(t.ws.sim.SimulationHold);
}

TEST_F(CallTest, SimulationWithoutTableOrIndexStops) {
  call->SetName("NONE");
  call->SimStart();
  // With neither variable declared and no table named NONE, SimStart reports 18, 17 and 46 in that
  // order.
  ASSERT_EQ(Messages().size(), 3u);
  EXPECT_NE(Messages()[0].find("18"), std::string::npos);
  EXPECT_NE(Messages()[1].find("17"), std::string::npos);
  EXPECT_NE(Messages()[2].find("46"), std::string::npos);
  EXPECT_TRUE(t.ws.sim.SimulationError);
}

}  // namespace
}  // namespace vx
