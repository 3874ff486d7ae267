// The multiplexer: construction and roles, record, dialog checks, generated
// code with its bank tracking, variables and simulation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks/ArithKit.h"
#include "blocks/BlockKit.h"
#include "blocks/Mux.h"
#include "devices/Registers.h"
#include "model/Variables.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Lines;
using test::Place;
using test::RecordingCanvas;

// Fixture with one multiplexer at 100,200. The device stays at the workspace default until
// MuxCode's Emit sets it.
class MuxTest : public ::testing::Test {
protected:
  MuxTest() { mux = Place<TMux>(t.ws, 100, 200); }
  std::vector<std::string> Messages() const { return t.sink.Texts(); }
  BlockWorkspace t;
  TMux* mux = nullptr;
};

TEST_F(MuxTest, NewMultiplexerHasTwoWaysAndItsConnectorsInNumberingOrder) {
  EXPECT_EQ(mux->Kind, 16);
  EXPECT_EQ(mux->Name, "MX1");
  EXPECT_EQ(mux->Ways, 2);
  EXPECT_EQ(mux->Width, 80);
  EXPECT_EQ(mux->Height, 80);
  EXPECT_EQ(mux->Select.Y, 70);
  EXPECT_EQ(mux->Common.X, 70);
  EXPECT_EQ(mux->Common.Y, 40);
  EXPECT_EQ(mux->Common.Kind, kKindOutput);
  // Way i sits at Y = 10 + 20·i, so W[7] is at 150 and W[5] at 110, even though only two ways are
  // in use.
  EXPECT_EQ(mux->W[7].Y, 150);
  EXPECT_EQ(mux->W[3].Label, "IN3");
  // Ten connectors: the eight way slots, then Select, then Common.
  ASSERT_EQ(mux->ConnectorCount(), 10);
  EXPECT_EQ(mux->ConnectorAt(0), &mux->W[0]);
  EXPECT_EQ(mux->ConnectorAt(8), &mux->Select);
  EXPECT_EQ(mux->ConnectorAt(9), &mux->Common);

  // Entries hold name, way count, demux and width; here 8 ways in demux mode.
  MuxEntries e{"", 8, 1, 1};
  e.name = "SW";
  mux->Apply(e);
  // Height grows 20 per way over the two-way 80: 80 + 6·20 = 200. Select stays 10 above the bottom
  // edge, at 190.
  EXPECT_EQ(mux->Height, 200);
  EXPECT_EQ(mux->Select.Y, 190);
  EXPECT_EQ(mux->Common.Y, 40);
  // In demux mode Common becomes the input on the left, and the ways become outputs on the right
  // labelled OUT n.
  EXPECT_EQ(mux->Common.X, 10);
  EXPECT_EQ(mux->Common.Kind, kKindInput);
  EXPECT_EQ(mux->Common.Label, "IN");
  EXPECT_EQ(mux->W[5].Kind, kKindOutput);
  EXPECT_EQ(mux->W[5].X, 70);
  EXPECT_EQ(mux->W[5].Label, "OUT5");
  RecordingCanvas c;
  mux->Draw(c, 0, 0);
  // Absolute hits: Common at 100+10, 200+40; W[5] at 100+70, 200+110; Select at 100+10, 200+190.
  EXPECT_EQ(mux->FindAnschluss(110, 240), &mux->Common);
  EXPECT_EQ(mux->FindAnschluss(170, 310), &mux->W[5]);
  EXPECT_EQ(mux->FindAnschluss(110, 390), &mux->Select);
}

TEST_F(MuxTest, DialogChecksNameThenCountWithTheFunctionsMessage) {
  struct Case {
    std::string name, count;
    int demux;
    int message;
  };
  // A bad name gets 14 first. A bad count then gives 25 for the multiplexer and 26 for the
  // demultiplexer, as "x" and "4A" show. "$8" is read as a hex count, and " 3" passes with its
  // space.
  const std::vector<Case> cases = {
      {"", "2", 0, 0},   {"sel", "8", 1, 0}, {"1X", "4", 0, 14}, {"_A", "9", 0, 14},
      {"A", "1", 0, 25}, {"A", "9", 1, 26},  {"A", "x", 0, 25},  {"A", "4A", 1, 26},
      {"A", "$8", 0, 0}, {"A", " 3", 0, 0},
  };
  for (const Case& c : cases) {
    MuxDialogData d;
    d.name = c.name;
    d.count = c.count;
    d.demux = c.demux;
    MuxEntries e;
    EXPECT_EQ(CheckMuxEntries(d, e).message, c.message) << c.name << " " << c.count;
    if (c.message == 0 && c.name.empty()) {
      EXPECT_EQ(e.name, "MX");
    }
  }
  // A bad count puts back the stored one; Cancel after it changes nothing.
  t.dialogs.script.push_back([](DialogData& data) {
    auto& d = static_cast<MuxDialogData&>(data);
    d.count = "12";
    d.demux = 1;
    return true;
  });
  std::string shownAgain;
  t.dialogs.script.push_back([&shownAgain](DialogData& data) {
    shownAgain = static_cast<MuxDialogData&>(data).count;
    return false;
  });
  mux->Edit();
  EXPECT_EQ(shownAgain, "2");
  EXPECT_EQ(mux->Demux, 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("26"), std::string::npos);
}

TEST_F(MuxTest, RecordRoundTripsAndDamagedCountsAreRefused) {
  // Five ways, demux on, 16 bits.
  mux->Apply({"SW", 5, 1, 1});
  mux->W[4].Name = "OUT4";
  mux->Select.Name = "SEL";
  mux->Common.Name = "IN";
  mux->Page = 3;
  ByteWriter w;
  mux->SaveToFile(w);
  // Base record, ways, ten connector records, three bytes, 253 zeros.
  const std::size_t base = 1 + 10 + 1 + 2;
  std::size_t connectors = 0;
  // Each connector record is 14 bytes plus its name, counted for all ten slots including the
  // unused ones.
  for (int i = 0; i < 10; ++i) connectors += 1 + 10 + 1 + mux->ConnectorAt(i)->Name.size() + 2;
  EXPECT_EQ(w.size(), base + 1 + connectors + 3 + 253);
  TMux copy(t.ws, 0, 0);
  ByteReader r(w.data());
  copy.LoadFromFile(r);
  // Loading consumes the whole record and rebuilds the layout: 5 ways give Height 80 + 3·20 = 140
  // and Select at 130, and the connector roles follow Demux.
  EXPECT_TRUE(r.atEnd());
  EXPECT_EQ(copy.Ways, 5);
  EXPECT_EQ(copy.Demux, 1);
  EXPECT_EQ(copy.Resolution, 1);
  EXPECT_EQ(copy.Page, 3);
  EXPECT_EQ(copy.Height, 140);
  EXPECT_EQ(copy.W[4].Name, "OUT4");
  EXPECT_EQ(copy.W[4].Kind, kKindOutput);
  EXPECT_EQ(copy.Common.Kind, kKindInput);
  EXPECT_EQ(copy.Select.Y, 130);
  EXPECT_TRUE(copy.RecordValid());
  // Way counts of 0, 1, 9 and 255 refuse the record, as does a Demux or Resolution of 2.
  for (int ways : {0, 1, 9, 255}) {
    copy.Ways = static_cast<std::uint8_t>(ways);
    EXPECT_FALSE(copy.RecordValid()) << ways;
  }
  copy.Ways = 4;
  copy.Demux = 2;
  EXPECT_FALSE(copy.RecordValid());
  copy.Demux = 0;
  copy.Resolution = 2;
  EXPECT_FALSE(copy.RecordValid());
}

class MuxCode : public MuxTest {
protected:
  // Sets the device, recalculates with code generation on, enables operand checking, and counts
  // the instruction lines into words.
  std::string Emit(int device = 3) {
    t.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(device);
    RecalculateProject(t.ws, true);
    Gen g(t.ws);
    g.CheckOperands = true;
    mux->EmitMain(g);
    words = static_cast<int>(g.instructionLines().size());
    return g.text();
  }
  int words = 0;
};

TEST_F(MuxCode, TwoWaysOfEightBitsIsFifteenWords) {
  mux->SetName("MX");
  mux->W[0].Name = "A";
  mux->W[1].Name = "B";
  mux->Select.Name = "S";
  mux->Common.Name = "Q";
  test::Declare(t.ws, {"A", "B", "S"});
  // Ways are tested in order. SYS_TMP1 starts at 0, and way 0 is taken when S is zero. Each
  // further way increments SYS_TMP1 and compares it with S. A select past the last way ends at
  // CHECKCONTROL2 and leaves Q unchanged.
  const std::vector<std::string> want = {BannerStars(),
                                         "; Multiplexer -> MX",
                                         BannerStars(),
                                         "",
                                         "\tCLRF SYS_TMP1",
                                         "\tMOVFW S",
                                         "\tBTFSS STATUS,ZERO",
                                         "\tGOTO LABEL_MX_CHECKCONTROL1",
                                         "",
                                         "\tMOVFW A",
                                         "\tMOVWF Q",
                                         "\tGOTO LABEL_MX_END",
                                         "",
                                         "LABEL_MX_CHECKCONTROL1",
                                         "\tINCF SYS_TMP1,F",
                                         "\tMOVFW S",
                                         "\tSUBWF SYS_TMP1,W",
                                         "\tBTFSS STATUS,ZERO",
                                         "\tGOTO LABEL_MX_CHECKCONTROL2",
                                         "",
                                         "\tMOVFW B",
                                         "\tMOVWF Q",
                                         "\tGOTO LABEL_MX_END",
                                         "",
                                         "LABEL_MX_CHECKCONTROL2",
                                         "",
                                         "LABEL_MX_END",
                                         ""};
  EXPECT_EQ(Lines(Emit()), want);
  // 15 instructions: 4 for the setup and the first test, 3 for each way's copy, and 5 for the
  // second way's test.
  EXPECT_EQ(words, 15);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MuxCode, NumbersAreWrittenInDecimalAndCheckedAgainstTheWidth) {
  struct Case {
    int wide;
    std::string net;
    std::vector<std::string> loads;
    bool reported;
  };
  // Hex entries ("$1F", "XA") are written in decimal. Out-of-range 8-bit values are written
  // unchanged but reported. In 16 bits LOW and HIGH split the literal, and 0x10000 = 65536 is
  // reported. The count is 19 in 16 bits, one extra load and store for each of the two way copies.
  const std::vector<Case> cases = {
      {0, "$1F", {"\tMOVLW 31"}, false},
      {0, "XA", {"\tMOVLW 10"}, false},
      {0, "300", {"\tMOVLW 300"}, true},
      {0, "-1", {"\tMOVLW -1"}, true},
      {1, "300", {"\tMOVLW LOW 300", "\tMOVLW HIGH 300"}, false},
      {1, "0x10000", {"\tMOVLW LOW 65536", "\tMOVLW HIGH 65536"}, true},
  };
  test::Declare(t.ws, {"S"});
  for (const Case& c : cases) {
    t.sink.shown.clear();
    mux->Apply({"MX", 2, 0, c.wide});
    mux->W[0].Name = c.net;
    mux->W[1].Name = "7";
    mux->Select.Name = "S";
    mux->Common.Name = "Q";
    const std::vector<std::string> lines = Lines(Emit());
    for (const std::string& l : c.loads)
      EXPECT_NE(std::find(lines.begin(), lines.end(), l), lines.end()) << c.net << " " << l;
    EXPECT_EQ(!Messages().empty(), c.reported) << c.net;
    EXPECT_EQ(words, c.wide ? 19 : 15) << c.net;
  }
}

TEST_F(MuxCode, NumericSelectAndByteSourceOfAWordAreReported) {
  mux->Apply({"MX", 2, 0, 1});
  mux->W[0].Name = "BYTE";
  mux->W[1].Name = "7";
  mux->Select.Name = "3";
  mux->Common.Name = "Q";
  test::Declare(t.ws, {"BYTE", "S"});
  // A number on SELECT would be read as the register of that address: no
  // code.
  std::vector<std::string> lines = Lines(Emit());
  std::vector<std::string> m = Messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_NE(m[0].find("27"), std::string::npos);
  // With the select reported, no instruction is written.
  EXPECT_EQ(words, 0);
  t.sink.shown.clear();
  // With a bound select, an 8-bit source for a 16-bit output is reported with 19 and its name, and
  // code is still written with a MOVLW 0 in it.
  mux->Select.Name = "S";
  lines = Lines(Emit());
  m = Messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_NE(m[0].find("19"), std::string::npos);
  EXPECT_NE(m[0].find("BYTE"), std::string::npos);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "\tMOVLW 0"), lines.end());
  // The source view's copy shows nothing.
  t.sink.shown.clear();
  RecalculateProject(t.ws, true);
  Gen g(t.ws);
  // Generation with TemporarySource set must not show any message.
  g.TemporarySource = true;
  mux->EmitMain(g);
  EXPECT_TRUE(Messages().empty());
}

// On a two-bank device with SELECT in bank 1: after every way's test the
// bank is unknown again, so SYS_TMP1 (bank 0) is selected before it is used.
TEST_F(MuxCode, EveryWayTestSelectsTheBankOfSysTmp1Again) {
  mux->Apply({"MX", 3, 0, 0});
  mux->W[0].Name = "A";
  mux->W[1].Name = "B";
  mux->W[2].Name = "C";
  mux->Select.Name = "TRISB";  // a bank-1 register
  mux->Common.Name = "Q";
  const std::vector<std::string> lines = Lines(Emit(10));  // PIC16C73
  ASSERT_EQ(FindRegisterBanks(t.ws.regs, "SYS_TMP1"), 1) << "SYS_TMP1 should lie in bank 0 only";
  // Each INCF or SUBWF on SYS_TMP1 must directly follow a BCF STATUS,RP0.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("\tINCF SYS_TMP1", 0) != 0 && lines[i].rfind("\tSUBWF SYS_TMP1", 0) != 0)
      continue;
    ASSERT_GT(i, 0u);
    EXPECT_NE(lines[i - 1].find("BCF STATUS,RP0"), std::string::npos)
        << "line " << i << ": " << lines[i] << "\n"
        << ::testing::PrintToString(lines);
  }
}

TEST_F(MuxCode, DeclaresItsScratchByteThenTheOutputs) {
  // Three ways, demux on, 16 bits.
  mux->Apply({"MX", 3, 1, 1});
  mux->Common.Name = "IN";
  mux->W[0].Name = "O0";
  mux->W[1].Name = "O1";
  mux->W[2].Name = "O2";
  mux->W[3].Name = "UNUSED";
  RecalculateProject(t.ws, true);
  std::vector<std::string> bytes;
  for (const TVarEntry& e : t.ws.doc.ByteVarList) bytes.push_back(e.Name);
  // SYS_TMP1 comes first, then each used output with its _HI byte. The fourth slot lies past Ways
  // and is not declared, and neither is the input IN.
  EXPECT_EQ(bytes,
            (std::vector<std::string>{"SYS_TMP1", "O0", "O0_HI", "O1", "O1_HI", "O2", "O2_HI"}));
}

class MuxSim : public MuxTest {
protected:
  // Adds 8-bit variables straight to the list without recalculating the project.
  void Declare(const std::vector<std::string>& names) {
    for (const std::string& n : names) t.ws.doc.ByteVarList.push_back({n, 8, 0, 0, 0});
  }
  // Reference to the value of the last entry with that name, used to set inputs and read outputs.
  std::int32_t& Var(const std::string& n) { return *FindLastByteVar(t.ws, n); }
  RecordingCanvas c;
};

TEST_F(MuxSim, CopiesTheSelectedWayAndKeepsTheInputsValues) {
  mux->Apply({"MX", 3, 0, 0});
  mux->W[0].Name = "A";
  mux->W[1].Name = "300";
  mux->W[2].Name = "C";
  mux->Select.Name = "S";
  mux->Common.Name = "Q";
  // "300" is a numeric way and needs no variable.
  Declare({"A", "C", "S", "Q"});
  Var("A") = 11;
  Var("C") = 0x1234;
  Var("Q") = 99;
  mux->SimStart();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Var("A"), 11) << "an input keeps its value";
  EXPECT_EQ(Var("C"), 0x1234);
  EXPECT_EQ(Var("Q"), 0) << "the output starts at 0";
  const struct {
    int select;
    int q;
  } steps[] = {{0, 11}, {1, 300 & 0xFF}, {2, 0x34}, {3, 0x34}, {256 + 1, 300 & 0xFF}};
  for (const auto& s : steps) {
    Var("S") = s.select;
    test::Tick(t.ws, c, {mux});
    EXPECT_EQ(Var("Q"), s.q) << s.select;
  }
  mux->SimStop();
  // SimStop releases the value bindings of the ways.
  EXPECT_FALSE(mux->WayValues[1].bound());
}

TEST_F(MuxSim, DemultiplexerWritesTheSelectedOutputOnly) {
  mux->Apply({"MX", 2, 1, 1});
  // A numeric input wider than 16 bits is cut to 70000 & 0xFFFF = 4464.
  mux->Common.Name = "70000";
  mux->W[0].Name = "O0";
  mux->W[1].Name = "O1";
  mux->Select.Name = "S";
  Declare({"O0", "O1", "S"});
  Var("O1") = 5;
  mux->SimStart();
  // SimStart clears the outputs, so O1's 5 is gone before the first tick.
  EXPECT_EQ(Var("O1"), 0);
  Var("S") = 1;
  test::Tick(t.ws, c, {mux});
  EXPECT_EQ(Var("O1"), 70000 & 0xFFFF);
  // The unselected output keeps its 0.
  EXPECT_EQ(Var("O0"), 0);
}

TEST_F(MuxSim, MissingBindingsAreReportedAtTheStart) {
  // The numeric way "12" needs no variable, so three messages come back: 27 for the select, 17 for
  // way 0, and 18 for the output.
  mux->Select.Name = "NOSEL";
  mux->W[0].Name = "NOWAY";
  mux->W[1].Name = "12";
  mux->Common.Name = "NOOUT";
  mux->SimStart();
  const std::vector<std::string> m = Messages();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_NE(m[0].find("27"), std::string::npos);
  EXPECT_NE(m[1].find("17"), std::string::npos);
  EXPECT_NE(m[2].find("18"), std::string::npos);
  test::Tick(t.ws, c, {mux});
  // A block with unresolved bindings stands still without raising a simulation error.
  EXPECT_FALSE(t.ws.sim.SimulationError);
}

}  // namespace
}  // namespace vx
