// The distributor: construction, record with its range-checked count, dialog
// checks, the code of both functions and the simulation.
#include <gtest/gtest.h>

#include "blocks/BlockKit.h"
#include "blocks/Distributor.h"
#include "devices/Registers.h"
#include "model/ProjectFile.h"
#include "model/Variables.h"
#include "support/Stubs.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Lines;
using test::Place;
using test::RecordingCanvas;
using Strings = std::vector<std::string>;

class BVTest : public ::testing::Test {
protected:
  // Each test starts with a distributor placed at 100,200.
  BVTest() { bv = Place<TBV>(t.ws, 100, 200); }
  Strings Messages() const { return t.sink.Texts(); }
  // Setup applies the name BV1, the count and the function first. It then names the listed bits,
  // sets Bits[k] inverted from bit k of the mask and names the byte side.
  void Setup(std::uint8_t function, int count, const Strings& bits, unsigned inverted,
             const std::string& byte) {
    bv->Apply({"BV1", count, function});
    for (std::size_t k = 0; k < bits.size(); ++k) bv->Bits[k].Name = bits[k];
    for (int k = 0; k < TBV::kMaxBits; ++k)
      bv->Bits[static_cast<std::size_t>(k)].Inverted = (inverted >> k) & 1u;
    bv->Byte.Name = byte;
  }
  BlockWorkspace t;
  TBV* bv = nullptr;
};

TEST_F(BVTest, NewDistributorPacksTwoBitsIntoAByte) {
  // By default two bit inputs are packed into a byte output on the right, at 90,20.
  EXPECT_EQ(bv->Kind, 23);
  EXPECT_EQ(bv->Name, "BV1");
  EXPECT_EQ(bv->Width, 100);
  EXPECT_EQ(bv->Height, 40);
  EXPECT_EQ(bv->BitCount, 2);
  EXPECT_EQ(bv->ByteToBit, TBV::kBitToByte);
  EXPECT_EQ(bv->Byte.X, 90);
  EXPECT_EQ(bv->Byte.Y, 20);
  EXPECT_EQ(bv->Byte.Kind, kKindOutput);
  EXPECT_EQ(bv->Byte.Label, "OUT");
  EXPECT_EQ(bv->Byte.Name, "");
  // All sixteen bit connectors exist whatever the count. They are inputs 20 apart from y 10,
  // numbered 2 to 17, and the byte is numbered 18.
  for (int k = 0; k < 16; ++k) {
    const TAnschluss& b = bv->Bits[static_cast<std::size_t>(k)];
    EXPECT_EQ(b.X, 10);
    EXPECT_EQ(b.Y, 10 + 20 * k);
    EXPECT_EQ(b.Kind, kKindInput);
    EXPECT_EQ(b.Label, "IN" + std::to_string(k));
    EXPECT_EQ(b.Number, 2 + k);  // numbered B0 to B15, then the byte
  }
  EXPECT_EQ(bv->Byte.Number, 18);
  RecordingCanvas c;
  bv->Draw(c, 0, 0);
  // After drawing at 100,200, the byte is hit at 190,220 and IN1 at 110,230.
  EXPECT_EQ(bv->FindAnschluss(190, 220), &bv->Byte);
  EXPECT_EQ(bv->FindAnschluss(110, 230), &bv->Bits[1]);
  EXPECT_EQ(bv->FindAnschluss(110, 250), nullptr);  // B2 is not in use
}

TEST_F(BVTest, StoringTheDialogTurnsTheConnectorsAndSizesTheBlock) {
  // Byte to bit turns the connectors, making the byte an input on the left and the bits outputs on
  // the right. Sixteen bits at 20 each make the block 320 high, with the byte halfway down at 160.
  bv->Apply({"SPLIT", 16, TBV::kByteToBit});
  EXPECT_EQ(bv->Name, "SPLIT");
  EXPECT_EQ(bv->Height, 320);
  EXPECT_EQ(bv->Byte.Y, 160);
  EXPECT_EQ(bv->Byte.X, 10);
  EXPECT_EQ(bv->Byte.Kind, kKindInput);
  EXPECT_EQ(bv->Byte.Label, "IN");
  EXPECT_EQ(bv->Bits[15].X, 90);
  EXPECT_EQ(bv->Bits[15].Y, 310);
  EXPECT_EQ(bv->Bits[15].Kind, kKindOutput);
  EXPECT_EQ(bv->Bits[15].Label, "OUT15");
  // Back to bit to byte with three bits, the byte returns to the right at half of the 60 height,
  // which is 30.
  bv->Apply({"SPLIT", 3, TBV::kBitToByte});
  EXPECT_EQ(bv->Byte.X, 90);
  EXPECT_EQ(bv->Byte.Y, 30);
  EXPECT_EQ(bv->Bits[0].Kind, kKindInput);
}

// ---------------------------------------------------------------- record

TEST_F(BVTest, RecordRoundTripsAndReadsTheDirectionBack) {
  // Byte to bit with 12 bits: bit 1 is inverted, and the byte side is named WORD.
  Setup(TBV::kByteToBit, 12, {"RB.0", "RB.1"}, 0x2, "WORD");
  bv->Page = 9;
  ByteWriter w;
  bv->SaveToFile(w);
  // Base record (name BV1), count, 16 + 1 connector records, function, page,
  // 254 zeros.
  std::size_t connectors = 0;
  // Each connector record is 1 + 10 + 1 + name + 2 bytes, and the byte's name WORD adds 4.
  for (const TAnschluss& b : bv->Bits) connectors += 1 + 10 + 1 + b.Name.size() + 2;
  connectors += 1 + 10 + 1 + 4 + 2;
  // The record holds the kind, five u16 fields, a name length and BV1, so the count lands at
  // offset 15.
  EXPECT_EQ(w.size(), 1u + 10 + 4 + 1 + connectors + 1 + 1 + 254);
  EXPECT_EQ(static_cast<unsigned char>(w.data()[15]), 12);
  w.put(0x5A);
  BlockWorkspace other;
  TBV copy(other.ws, 0, 0);
  ByteReader r(w.data());
  copy.LoadFromFile(r);
  EXPECT_EQ(r.get(), 0x5A);
  EXPECT_EQ(copy.BitCount, 12);
  EXPECT_EQ(copy.ByteToBit, TBV::kByteToBit);
  EXPECT_EQ(copy.Byte.Name, "WORD");
  // After the load, the kinds and labels follow the stored function: IN on the byte and OUT on the
  // bits.
  EXPECT_EQ(copy.Byte.Kind, kKindInput);
  EXPECT_EQ(copy.Byte.Label, "IN");
  EXPECT_EQ(copy.Bits[1].Name, "RB.1");
  EXPECT_EQ(copy.Bits[1].Inverted, 1);
  EXPECT_EQ(copy.Bits[1].Label, "OUT1");
  EXPECT_EQ(copy.Page, 9);
  EXPECT_TRUE(copy.RecordValid());
}

// Mended: the count indexes the sixteen bit connectors; a damaged one is
// refused (message 8) instead of being used.
TEST_F(BVTest, ALoadedCountOutsideOneToSixteenIsRefused) {
  // The record is framed as in a list, with a kind byte before it and a zero after it, so offset 1
  // + 15 is the count byte.
  for (int count : {0, 17, 255}) {
    ByteWriter w;
    w.put(TBV::kKind);
    bv->SaveToFile(w);
    w.put(0);
    std::string bytes = w.data();
    bytes[1 + 15] = static_cast<char>(count);
    BlockWorkspace other;
    ByteReader r(bytes);
    EXPECT_NE(ReadBauteilList(other.ws, r), "") << count;
  }
  // The same record, with its count untouched, loads with no error text.
  ByteWriter w;
  w.put(TBV::kKind);
  bv->SaveToFile(w);
  w.put(0);
  BlockWorkspace other;
  ByteReader r(w.data());
  EXPECT_EQ(ReadBauteilList(other.ws, r), "");
}

// ---------------------------------------------------------------- dialog

TEST(BVDialog, NameFirstThenTheCountWithTheFunctionsMessage) {
  // The name is checked first, and a bad name reports only 14. Otherwise a count outside 1 to 16,
  // or not a number, gives 15 for bit to byte and 16 for byte to bit. $10 is 16 and passes.
  const struct {
    const char* name;
    const char* count;
    int function;
    int message;
  } cases[] = {
      {"", "2", 0, 0},   {"SPLIT", "16", 1, 0}, {"A", "1", 0, 0},   {"A", "$10", 1, 0},
      {"A", "0", 0, 15}, {"A", "17", 0, 15},    {"A", "0", 1, 16},  {"A", "17", 1, 16},
      {"A", "", 1, 16},  {"A", "8X", 0, 15},    {"1A", "2", 0, 14}, {"_A", "99", 1, 14},
  };
  for (const auto& c : cases) {
    DistributorDialogData d;
    d.name = c.name;
    d.count = c.count;
    d.function = c.function;
    DistributorEntries e;
    EXPECT_EQ(CheckDistributorEntries(d, e).message, c.message) << c.name << " " << c.count;
    if (c.message == 0) {
      // An empty name is stored as BV.
      EXPECT_EQ(e.name, *c.name ? std::string(c.name) : "BV");
    }
  }
}

TEST_F(BVTest, ARejectedCountKeepsTheOldOneAndCancelChangesNothing) {
  Strings shown;
  auto form = [](DialogData& d) -> DistributorDialogData& {
    return static_cast<DistributorDialogData&>(d);
  };
  t.dialogs.script = {
      [&](DialogData& d) {
        form(d).count = "17";
        form(d).function = 1;
        return true;
      },
      [&](DialogData& d) {
        shown.push_back(form(d).count);
        form(d).count = "9";
        return true;
      },
  };
  bv->Edit();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("16"), std::string::npos);
  EXPECT_EQ(shown, Strings{"2"});
  EXPECT_EQ(bv->BitCount, 9);
  EXPECT_EQ(bv->ByteToBit, TBV::kByteToBit);
  // Count 0 is refused, and the count stays 9.
  t.dialogs.script = {[&](DialogData& d) {
    form(d).count = "0";
    return true;
  }};
  bv->Edit();  // rejected, then cancelled
  EXPECT_EQ(bv->BitCount, 9);
}

// ------------------------------------------------------------------ code

class BVCode : public BVTest {
protected:
  // Type 3 gives the PORTA and PORTB names used in the expected lines.
  BVCode() { t.ws.doc.Settings.ProcessorType = 3; }
  Strings Emit() {
    RecalculateProject(t.ws, false);
    Gen g(t.ws);
    // The bank state is set to 1 before emitting, and none of the expected sequences contains a
    // bank select.
    g.SetBankState(1);
    bv->EmitMain(g);
    // The generator's instruction counter must match the number of instruction lines it wrote.
    words = g.InstructionCounter;
    EXPECT_EQ(words, static_cast<int>(g.instructionLines().size()));
    // The first four lines are the banner.
    Strings lines = Lines(g.text());
    // Without the banner.
    return Strings(lines.begin() + 4, lines.end());
  }
  // Adds a stub element whose output carries the byte name, wide or not, so the byte side names a
  // declared variable.
  void Declare(const std::string& byte, bool wide) {
    auto v = std::make_unique<test::StubElement>(t.ws, 0, 0, 8, 0, 1, 16, "W");
    v->wide = wide;
    v->out(0).Name = byte;
    t.ws.doc.Bauteile.append(std::move(v));
  }
  int words = 0;
};

TEST_F(BVCode, BitToByteOrsOneMaskPerConnectedInput) {
  // An unconnected . input emits nothing, and an inverted input uses BTFSS instead of BTFSC. 2 + 2
  // * 2 counts MOVLW, MOVWF and one test with its IORLW for each connected input.
  Setup(TBV::kBitToByte, 3, {"RA.0", ".", "RA.2"}, 0x4, "VAL");
  EXPECT_EQ(Emit(), (Strings{"\tMOVLW 0 ", "\tBTFSC PORTA,0\t; IN0", "\tIORLW 1",
                             "\tBTFSS PORTA,2\t; IN2", "\tIORLW 4", "\tMOVWF VAL\t; OUT", ""}));
  EXPECT_EQ(words, 2 + 2 * 2);
  EXPECT_TRUE(t.sink.shown.empty());
}

TEST_F(BVCode, BitToByteAboveEightBitsStoresTheLowByteAndRestartsForTheHighByte) {
  // Bits 0 to 7 build the low byte, which is stored in VAL. W restarts at 0 for bits 8 to 11,
  // which are stored in VAL_HI. Bit 7 gives mask 128, bit 8 mask 1 and bit 11 mask 8.
  Strings bits(12, ".");
  bits[7] = "RB.7";
  bits[8] = "RA.0";
  bits[11] = "RA.3";
  Setup(TBV::kBitToByte, 12, bits, 0, "VAL");
  EXPECT_EQ(Emit(), (Strings{"\tMOVLW 0 ", "\tBTFSC PORTB,7\t; IN7", "\tIORLW 128",
                             "\tMOVWF VAL\t; OUT", "", "\tMOVLW 0 ", "\tBTFSC PORTA,0\t; IN8",
                             "\tIORLW 1", "\tBTFSC PORTA,3\t; IN11", "\tIORLW 8",
                             "\tMOVWF VAL_HI\t; OUT High-Byte", ""}));
  // Two clears, two stores and three test pairs make 2 + 2 * 3 + 2 = 10.
  EXPECT_EQ(words, 2 + 2 * 3 + 2);
}

TEST_F(BVCode, ByteToBitTestsEachBitAndSwapsTheWritesOfAnInvertedOutput) {
  // Each bit takes five instructions: the test, two jumps and two writes. Inverting bit 1 swaps
  // its BSF and BCF.
  Setup(TBV::kByteToBit, 2, {"RB.0", "RB.1"}, 0x2, "VAL");
  Declare("VAL", false);
  EXPECT_EQ(Emit(), (Strings{"\tBTFSC VAL,0",
                             "\tGOTO LABEL_BV1_0",
                             "\tBCF PORTB,0",
                             "\tGOTO LABEL_BV1_0_END",
                             "LABEL_BV1_0",
                             "\tBSF PORTB,0",
                             "LABEL_BV1_0_END",
                             "",
                             ";**********************************************",
                             "",
                             "\tBTFSC VAL,1",
                             "\tGOTO LABEL_BV1_1",
                             "\tBSF PORTB,1",
                             "\tGOTO LABEL_BV1_1_END",
                             "LABEL_BV1_1",
                             "\tBCF PORTB,1",
                             "LABEL_BV1_1_END",
                             "",
                             ";**********************************************",
                             "",
                             ""}));
  EXPECT_EQ(words, 10);
}

TEST_F(BVCode, ByteToBitReadsAPortAndTheHighByteOfAWord) {
  Strings bits(10, ".");
  bits[0] = "RA.0";
  bits[9] = "RA.1";
  // RB as the byte side is read as PORTB.
  Setup(TBV::kByteToBit, 10, bits, 0, "RB");
  const Strings port = Emit();
  EXPECT_EQ(port[0], "\tBTFSC PORTB,0");
  // A port has no high byte: message 19, and bit 9 is written as 0, as the
  // simulation shows it (a test of PORTB_HI would not assemble).
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("19"), std::string::npos);
  EXPECT_EQ(port[10], "\tBCF PORTA,1");
  EXPECT_EQ(words, 5 + 1);
  t.sink.shown.clear();
  Setup(TBV::kByteToBit, 10, bits, 0, "WORD");
  Declare("WORD", true);
  const Strings word = Emit();
  // With WORD declared 16-bit, bit 9 tests bit 9 - 8 = 1 of WORD_HI.
  EXPECT_EQ(word[10], "\tBTFSC WORD_HI,1");
  EXPECT_EQ(words, 10);
  EXPECT_TRUE(t.sink.shown.empty());
}

// Mended: a number on the byte input was read as the file register of that
// address; its bits are written as constants.
TEST_F(BVCode, ANumberOnTheByteInputGivesConstantOutputs) {
  // XA on the byte input gives one BCF or BSF per connected bit, three words in all. The
  // unconnected fourth bit emits nothing.
  Setup(TBV::kByteToBit, 4, {"RB.0", "RB.1", "RB.2", "."}, 0x4, "XA");
  EXPECT_EQ(Emit(), (Strings{"\tBCF PORTB,0", "", ";**********************************************",
                             "", "\tBSF PORTB,1", "",
                             ";**********************************************", "", "\tBSF PORTB,2",
                             "", ";**********************************************", "", ""}));
  EXPECT_EQ(words, 3);
  EXPECT_TRUE(t.sink.shown.empty());
  // 300 on the byte input is reported with message 20.
  Setup(TBV::kByteToBit, 4, {"RB.0"}, 0, "300");
  Emit();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("20"), std::string::npos);
}

TEST_F(BVCode, AByteSideWithoutAVariableIsReportedAndWritesNoStore) {
  // An empty or numeric byte side gives 17 for bit to byte, and an empty one gives 18 for byte to
  // bit. In each case only the not-translated comment is emitted.
  const struct {
    std::uint8_t function;
    const char* byte;
    const char* message;
  } cases[] = {
      {TBV::kBitToByte, "", "17"}, {TBV::kBitToByte, "12", "17"}, {TBV::kByteToBit, "", "18"}};
  for (const auto& c : cases) {
    t.sink.shown.clear();
    Setup(c.function, 2, {"RB.0", "RB.1"}, 0, c.byte);
    EXPECT_EQ(Emit(), (Strings{"; BV1 not translated: unknown variable", "", ""})) << c.byte;
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find(c.message), std::string::npos);
  }
}

TEST_F(BVCode, OnlyTheOutputSideDeclaresVariables) {
  // Bit to byte with 12 bits declares the byte and its high byte.
  Setup(TBV::kBitToByte, 12, {"RB.0"}, 0, "VAL");
  RecalculateProject(t.ws, false);
  Strings bytes;
  for (const TVarEntry& e : t.ws.analysis.ByteVarList) bytes.push_back(e.Name);
  EXPECT_EQ(bytes, (Strings{"VAL", "VAL_HI"}));
  // Byte to bit declares only the variable on its bit outputs, FLAG, and not its input VAL.
  Setup(TBV::kByteToBit, 2, {"FLAG.0", "FLAG.1"}, 0, "VAL");
  RecalculateProject(t.ws, false);
  bytes.clear();
  for (const TVarEntry& e : t.ws.analysis.ByteVarList) bytes.push_back(e.Name);
  EXPECT_EQ(bytes, Strings{"FLAG"});
}

// ------------------------------------------------------------ simulation

TEST_F(BVTest, SimulationPacksAndSpreadsTheBits) {
  RecordingCanvas c;
  // Bits 1 and 3 are inverted. VAL's cell starts at 99, and SimStart clears it to 0.
  Setup(TBV::kBitToByte, 4, {"A.0", ".", "A.2", "A.3"}, 0x2 | 0x8, "VAL");
  t.ws.analysis.ByteVarList.push_back({"VAL", 8, 0, 0, 99});
  bv->SimStart();
  EXPECT_EQ(t.ws.analysis.ByteVarList.back().Value, 0);
  bv->Bits[0].Selected = 1;
  bv->Bits[2].Selected = 0;
  bv->Bits[3].Selected = 1;  // inverted: reads 0
  // Bit 0 reads 1, bit 1 is unconnected, bit 2 reads 0 and bit 3 is inverted from 1, so the byte
  // is 1.
  bv->SimStep(c, 0, 0);
  // The unconnected inverted input counts 0, as in the code.
  EXPECT_EQ(t.ws.analysis.ByteVarList.back().Value, 1);
  bv->SimStop();

  // Byte to bit with 10 bits and bit 1 inverted; 0x201 sets bits 0 and 9.
  Setup(TBV::kByteToBit, 10, {"B.0", "B.1", ".", ".", ".", ".", ".", ".", ".", "B.9"}, 0x2, "VAL");
  bv->SimStart();
  t.ws.analysis.ByteVarList.back().Value = 0x201;
  bv->SimStep(c, 0, 0);
  EXPECT_EQ(bv->Bits[0].Selected, 1);
  EXPECT_EQ(bv->Bits[1].Selected, 1);  // bit 1 is 0, inverted
  EXPECT_EQ(bv->Bits[9].Selected, 1);
  bv->SimStop();
  // SimStop sets the driven outputs back to 0.
  EXPECT_EQ(bv->Bits[0].Selected, 0);
  EXPECT_TRUE(t.sink.shown.empty());

  // A byte name with no variable is reported with 18 at SimStart.
  Setup(TBV::kByteToBit, 2, {"B.0"}, 0, "NOWHERE");
  bv->SimStart();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("18"), std::string::npos);
}

}  // namespace
}  // namespace vx
