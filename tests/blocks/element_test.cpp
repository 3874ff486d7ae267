// The conventions every element type shares: generated-code helpers, name
// and number checks, the dialog cycle, and the simulation bindings.
#include <gtest/gtest.h>

#include "blocks/Element.h"
#include "blocks/Gate.h"
#include "model/DeviceState.h"
#include "model/Factory.h"
#include "codegen/Gen.h"
#include "model/Variables.h"
#include "blocks/BlockKit.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Lines;
using test::Place;
using Strings = std::vector<std::string>;

// ---------------------------------------------------------------- emitting

TEST(ElementEmit, BannerIsStarsKindLineStarsAndABlankLine) {
  BlockWorkspace t;
  Gen g(t.ws);
  // The prefix and the name are joined on the middle line, every line ends in CR LF, and a blank
  // line closes the banner; these are comment lines only, so the instruction counter stays at 0.
  EmitBanner(g, "; RS-FLIP-FLOP -> ", "RS1");
  // One semicolon followed by 51 stars makes a 52-character line.
  const std::string stars = ";" + std::string(51, '*');
  EXPECT_EQ(BannerStars(), stars);
  EXPECT_EQ(g.text(), stars + "\r\n; RS-FLIP-FLOP -> RS1\r\n" + stars + "\r\n\r\n");
  EXPECT_EQ(g.InstructionCounter, 0);
}

TEST(ElementEmit, LabelsJoinPrefixNameAndSuffix) {
  // The label is "LABEL_", then the element name, an underscore and the suffix.
  EXPECT_EQ(ElementLabel("LG1", "TRUE"), "LABEL_LG1_TRUE");
  EXPECT_EQ(ElementLabel("MOTOR", "12"), "LABEL_MOTOR_12");
}

TEST(ElementEmit, InversionSwapsSkipsAndWrites) {
  // Inversion swaps each mnemonic for its opposite, so an inverted signal tests or writes the
  // other bit state; each result keeps a trailing space so the operand can follow.
  EXPECT_STREQ(SkipIfSet(false), "BTFSS ");
  EXPECT_STREQ(SkipIfSet(true), "BTFSC ");
  EXPECT_STREQ(SkipIfClear(false), "BTFSC ");
  EXPECT_STREQ(SkipIfClear(true), "BTFSS ");
  EXPECT_STREQ(SetBit(false), "BSF ");
  EXPECT_STREQ(SetBit(true), "BCF ");
  EXPECT_STREQ(ClearBit(false), "BCF ");
  EXPECT_STREQ(ClearBit(true), "BSF ");
}

TEST(ElementEmit, BitOperandsComeFromTheNetNameAndReportMissingBits) {
  BlockWorkspace t;
  auto* gate = test::Place<TGatter>(t.ws, 0, 0);
  // "RB.3" becomes PORTB,3 and "FLAG.7" keeps its register name, while "." has no register or bit
  // and yields ten question marks plus one message that names the element, here LG1.
  gate->Inputs[0].Name = "RB.3";
  gate->Inputs[1].Name = "FLAG.7";
  gate->Output.Name = ".";
  Gen g(t.ws);
  EXPECT_EQ(BitOperand(g, *gate, gate->Inputs[0]), "PORTB,3");
  EXPECT_EQ(BitOperand(g, *gate, gate->Inputs[1]), "FLAG,7");
  EXPECT_TRUE(t.sink.shown.empty());
  EXPECT_EQ(BitOperand(g, *gate, gate->Output), "??????????");
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_NE(t.sink.shown[0].text.find("LG1"), std::string::npos);
}

// One input text, whether the conversion accepts it, and the value it should give.
struct NumericCase {
  const char* text;
  bool numeric;
  int value;
};

TEST(ElementEmit, NumericNamesAreWhatTheIntegerConversionTakesWhole) {
  // The cases show that the prefixes $, X, x, 0x and 0X, leading blanks and a sign are all
  // accepted. Any trailing character, a trailing blank included, fails, as do an empty text and a
  // bare prefix; for example "$1F" gives 31 and "12A" fails.
  const NumericCase cases[] = {
      {"12", true, 12},   {"$1F", true, 31},  {"XA", true, 10},   {"xa", true, 10},
      {"0x1F", true, 31}, {"0X1f", true, 31}, {"$0A", true, 10},  {"10", true, 10},
      {"  7", true, 7},   {"+5", true, 5},    {"-3", true, -3},   {"12A", false, 0},
      {"X", false, 0},    {"RB", false, 0},   {"", false, 0},     {"$", false, 0},
      {"0x", false, 0},   {"10A", false, 0},  {"FLAG", false, 0}, {"7 ", false, 0},
  };
  for (const auto& c : cases) {
    const auto v = NumericName(c.text);
    // The streamed text shows which case failed.
    EXPECT_EQ(v.has_value(), c.numeric) << '"' << c.text << '"';
    if (v) {
      EXPECT_EQ(*v, c.value) << c.text;
    }
  }
}

// Every numeric name is written as its decimal value, whatever was typed: the
// assembler would take "XA" or "$0A" for a symbol.
TEST(ElementEmit, NumericLiteralsAreDecimalValuesCheckedAgainstTheWidth) {
  // Each numeric name is written as decimal and must lie in 0..2^width-1: "256" fits 16 bits but
  // not 8, and "-1" fits neither. A non-numeric name such as "COUNT" or "10A" is written unchanged
  // and counts as fitting.
  const struct {
    const char* text;
    const char* literal;
    bool fits8;
    bool fits16;
  } cases[] = {
      {"XA", "10", true, true},         {"$0A", "10", true, true},
      {"0x1F", "31", true, true},       {"  7", "7", true, true},
      {"+5", "5", true, true},          {"255", "255", true, true},
      {"256", "256", false, true},      {"$FFFF", "65535", false, true},
      {"65536", "65536", false, false}, {"-1", "-1", false, false},
      {"COUNT", "COUNT", true, true},   {"10A", "10A", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumericLiteral(c.text), c.literal) << c.text;
    EXPECT_EQ(NumericFitsWidth(c.text, 8), c.fits8) << c.text;
    EXPECT_EQ(NumericFitsWidth(c.text, 16), c.fits16) << c.text;
  }
}

// A 16F877 (four banks) with COUNT and COUNT_HI in bank 1.
struct BankedGen {
  // The processor type is set before ResetDevice; two of the resulting registers are then named.
  BankedGen() {
    t.ws.doc.Settings.ProcessorType = 23;
    ResetDevice(t.ws);
    t.ws.regs[0xA0].Name = "COUNT";
    t.ws.regs[0xA1].Name = "COUNT_HI";
  }
  BlockWorkspace t;
  // t is declared before g, so t is constructed first and g is built on a live workspace.
  Gen g{t.ws};
};

TEST(ElementEmit, ByteLoadsUseLiteralsForNumbersAndSelectBeforeRegisters) {
  BankedGen b;
  Gen& g = b.g;
  // A numeric name loads a literal; "XA" and "$0A" both become MOVLW 10. A register name first
  // selects its bank, with RP0 set and RP1 cleared for bank 1, and then reads the register with
  // MOVF.
  EmitLoadByte(g, "XA");
  EmitLoadByte(g, "$0A");
  EmitLoadByte(g, "COUNT");
  EmitLoadLow(g, "300");
  // "$12C" is 1*256 + 2*16 + 12 = 300, so it is written as HIGH 300.
  EmitLoadHigh(g, "$12C");
  // EmitLoadHigh on a register reads its "_HI" partner, and no bank lines appear because bank 1 is
  // already selected. Each of the 8 emitted lines counts as one instruction.
  EmitLoadHigh(g, "COUNT");
  EXPECT_EQ(Lines(g.text()), (Strings{"\tMOVLW 10", "\tMOVLW 10", "\tBSF STATUS,RP0\t; Bank 1",
                                      "\tBCF STATUS,RP1\t; Bank 1", "\tMOVF COUNT,W",
                                      "\tMOVLW LOW 300", "\tMOVLW HIGH 300", "\tMOVF COUNT_HI,W"}));
  EXPECT_EQ(g.InstructionCounter, 8);
}

TEST(ElementEmit, CallsOutOfTheElementSelectThePageAndForgetTheBank) {
  BankedGen b;
  Gen& g = b.g;
  // The bank is marked as 1 so the test can see the call clear it.
  g.SetBankState(1);
  // The call loads PCLATH from HIGH of the target before CALL, and afterwards the current bank
  // reads 255.
  EmitCallOut(g, "SYS_MUL8");
  EXPECT_EQ(g.CurrentBank, 255);
  EmitGotoOut(g, "EXITINT");
  EXPECT_EQ(Lines(g.text()),
            (Strings{"\tMOVLW HIGH SYS_MUL8\t; set page", "\tMOVWF PCLATH", "\tCALL SYS_MUL8",
                     "\tMOVLW HIGH EXITINT\t; set page", "\tMOVWF PCLATH", "\tGOTO EXITINT"}));
  EXPECT_EQ(g.InstructionCounter, 6);
}

// ---------------------------------------------------------------- editing

TEST(ElementEdit, NamesMustBeginWithALetter) {
  // The entry typed, the message number expected (0 for accepted, 14 for refused), and the
  // upper-cased name handed back.
  struct Case {
    const char* entry;
    int message;
    const char* accepted;
  };
  // An empty entry takes the default "LG" and letters are upper-cased. The first character must be
  // a letter, and blanks, dots, semicolons, tabs, underscores in first place and non-ASCII bytes
  // are refused. A 29-character name is accepted and a 30-character one is refused.
  const Case cases[] = {
      {"", 0, "LG"},
      {"motor", 0, "MOTOR"},
      {"M1_X", 0, "M1_X"},
      {"1AB", 14, ""},
      {"_X", 14, ""},
      {" A", 14, ""},
      {"\xC4QU", 14, ""},
      {"A;B", 14, ""},
      {"A B", 14, ""},
      {"A.B", 14, ""},
      {"A\tB", 14, ""},
      // Room for the "_HI" or "_FD" of the element's registers.
      {"abcdefghijklmnopqrstuvwxyz012", 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 14, ""},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 14, ""},
  };
  for (const auto& c : cases) {
    // The sentinel shows that a refused entry leaves the output untouched.
    std::string accepted = "unchanged";
    EXPECT_EQ(CheckElementName(c.entry, "LG", accepted), c.message) << c.entry;
    EXPECT_EQ(accepted, c.message ? "unchanged" : c.accepted) << c.entry;
  }
}

// Two elements of one name would write the same labels: with the element
// given, a name another element carries is refused, whatever its type;
// connectors and nodes of that name do not count.
TEST(ElementEdit, ANameAnotherElementCarriesIsRefused) {
  BlockWorkspace t;
  auto* gate = Place<TGatter>(t.ws, 100, 100);
  auto* other = Place<TGatter>(t.ws, 300, 100);
  gate->SetName("MOTOR");
  other->SetName("LAMP");
  other->Output.Name = "PUMP";
  std::string accepted;
  // The comparison ignores case, so "lamp" clashes with LAMP.
  EXPECT_EQ(CheckElementName("lamp", "LG", accepted, gate), 14);
  EXPECT_EQ(CheckElementName("LAMP", "LG", accepted), 0) << "without the element: no check";
  EXPECT_EQ(CheckElementName("motor", "LG", accepted, gate), 0) << "its own name";
  EXPECT_EQ(accepted, "MOTOR");
  EXPECT_EQ(CheckElementName("PUMP", "LG", accepted, gate), 0) << "a connector's net";
  other->SetName("LG");
  // An empty entry stands for the default "LG", which another element now carries.
  EXPECT_EQ(CheckElementName("", "LG", accepted, gate), 14) << "the default is taken too";
}

// A borrowed name (a data element's value, a lookup's table, a label's net)
// is not the element's own: another element may still take it.
TEST(ElementEdit, ABorrowedNameIsNotTaken) {
  BlockWorkspace t;
  auto* gate = Place<TGatter>(t.ws, 100, 100);
  // Data, call, label and comment elements all carry LAMP, but none of them blocks the gate from
  // taking it.
  for (std::uint8_t kind : {kKindData, kKindCall, kKindLabel, kKindComment})
    CreateBauteil(t.ws, kind, 300, 100)->Name = "LAMP";
  std::string accepted;
  EXPECT_EQ(CheckElementName("LAMP", "LG", accepted, gate), 0);
  // A table carrying the name does block it.
  CreateBauteil(t.ws, kKindTable, 300, 300)->Name = "LAMP";
  EXPECT_EQ(CheckElementName("LAMP", "LG", accepted, gate), 14) << "a table's name is its own";
}

// A name read from a file passes its type's rule: a variable name where
// labels and variables carry it, name text where labels do, a symbol for the
// one-shot, a variable or a number up to 65535 for a data element, any text
// for a name written nowhere.
TEST(ElementNames, EachTypeChecksByItsNameRule) {
  struct Case {
    std::uint8_t kind;
    const char* name;
    bool ok;
  };
  const Case cases[] = {
      {kKindGate, "MOTOR_1", true},     {kKindGate, "1MOTOR", false},
      {kKindGate, "_M", false},         {kKindComparator, "1IF", true},
      {kKindComparator, "IF.1", false}, {kKindOneShot, "_SHOT", true},
      {kKindOneShot, "1SHOT", false},   {kKindData, "SPEED", true},
      {kKindData, "$FFFF", true},       {kKindData, "65536", false},
      {kKindData, "-1", false},         {kKindData, "_S", false},
      {kKindLabel, "P1:X1", true},      {kKindCall, "?????", true},
  };
  BlockWorkspace t;
  for (const Case& c : cases) {
    TBauteil* e = CreateBauteil(t.ws, c.kind, 100, 100);
    ASSERT_NE(e, nullptr);
    e->Name = c.name;
    // NameFault returns an empty text when the name passes its type's rule.
    EXPECT_EQ(e->NameFault().empty(), c.ok) << int{c.kind} << " " << c.name;
  }
}

// A two-letter name beginning with R reads as a port and gets no register:
// an element whose state byte carries its name cannot have it.
TEST(ElementEdit, ANameReadAsAPortIsRefused) {
  BlockWorkspace t;
  auto* gate = Place<TGatter>(t.ws, 100, 100);
  std::string accepted;
  // Two-character names beginning with R are refused regardless of case.
  for (const char* name : {"R2", "RB", "r0"})
    EXPECT_EQ(CheckElementName(name, "LG", accepted, gate), 14) << name;
  // A lone R, a longer name and a name with R in second place are all accepted.
  for (const char* name : {"R", "R22", "AR"})
    EXPECT_EQ(CheckElementName(name, "LG", accepted, gate), 0) << name;
}

TEST(ElementEdit, WholeNumbersInRange) {
  // The result holds the value only when the whole text is a number within the inclusive bounds.
  // "$10" gives 16 and a leading blank is allowed, but "0", "17", "2x", "" and "-1" give nothing.
  EXPECT_EQ(WholeNumberIn("1", 1, 16), 1);
  EXPECT_EQ(WholeNumberIn("16", 1, 16), 16);
  EXPECT_EQ(WholeNumberIn("$10", 1, 16), 16);
  EXPECT_EQ(WholeNumberIn(" 3", 1, 16), 3);
  EXPECT_FALSE(WholeNumberIn("0", 1, 16));
  EXPECT_FALSE(WholeNumberIn("17", 1, 16));
  EXPECT_FALSE(WholeNumberIn("2x", 1, 16));
  EXPECT_FALSE(WholeNumberIn("", 1, 16));
  EXPECT_FALSE(WholeNumberIn("-1", 1, 16));
}

// Adds an entry text so the scripted dialog answers can read and write it.
struct Entry : DialogData {
  std::string text;
};

TEST(ElementEdit, CycleShowsTheMessagePutsTheEntryBackAndShowsAgain) {
  BlockWorkspace t;
  Entry d;
  Strings seen;
  // Each script entry answers one showing of the dialog, and returning true accepts it.
  t.dialogs.script = {
      [&](DialogData& dd) {
        static_cast<Entry&>(dd).text = "bad";
        return true;
      },
      [&](DialogData& dd) {
        seen.push_back(static_cast<Entry&>(dd).text);
        static_cast<Entry&>(dd).text = "good";
        return true;
      },
  };
  int putBacks = 0;
  // Trace: the first showing sets "bad". The check rejects it with message 15 for field 7, the
  // message is shown, and the put-back gets field 7 and stores "stored". The second showing sees
  // "stored" and sets "good", the check passes, and the cycle returns true.
  const bool ok = RunEditCycle(
      t.ws, d, [&] { return d.text == "good" ? EditVerdict{} : EditVerdict::Reject(15, 7); },
      [&](int field) {
        EXPECT_EQ(field, 7);
        ++putBacks;
        d.text = "stored";
      });
  EXPECT_TRUE(ok);
  EXPECT_EQ(putBacks, 1);
  EXPECT_EQ(seen, Strings{"stored"});
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_EQ(t.sink.shown[0].kind, 0);
  EXPECT_NE(t.sink.shown[0].text.find("15"), std::string::npos);
}

TEST(ElementEdit, CancelEndsTheCycleAndWithoutAHostNothingShows) {
  BlockWorkspace t;
  Entry d;
  int checks = 0;
  // With no scripted answer, the one showing ends the cycle as cancelled, so the check never runs.
  EXPECT_FALSE(RunEditCycle(
      t.ws, d,
      [&] {
        ++checks;
        return EditVerdict{};
      },
      [](int) {}));
  EXPECT_EQ(checks, 0);
  EXPECT_EQ(t.dialogs.shows, 1);
  // Without a dialog host, the cycle returns false and runs no check.
  t.ws.seams.dialogs = nullptr;
  EXPECT_FALSE(RunEditCycle(
      t.ws, d,
      [&] {
        ++checks;
        return EditVerdict{};
      },
      [](int) {}));
  EXPECT_EQ(checks, 0);
}

// ---------------------------------------------------------------- simulation

TEST(ElementSim, BindingTakesTheLastEntryOfTheName) {
  BlockWorkspace t;
  auto* gate = test::Place<TGatter>(t.ws, 0, 0);
  t.ws.analysis.ByteVarList.push_back({"SPEED", 8, 0, 0, 1});
  t.ws.analysis.ByteVarList.push_back({"SPEEDX", 8, 0, 0, 2});
  t.ws.analysis.ByteVarList.push_back({"SPEED", 8, 0, 0, 3});
  SimBinding b;
  // The name must match exactly, so "SPEEDX" is skipped, and of the two "SPEED" entries the last
  // one, holding 3, is bound.
  ASSERT_TRUE(b.Bind(*gate, "SPEED", kMsgUnknownInput));
  EXPECT_FALSE(b.ownCell());
  EXPECT_EQ(b.get(), 3);
  // A write reaches only the bound last entry; the first "SPEED" keeps 1.
  b.set(44);
  EXPECT_EQ(t.ws.analysis.ByteVarList.back().Value, 44);
  EXPECT_EQ(t.ws.analysis.ByteVarList.front().Value, 1);
  // A prefix such as "SPEE" matches nothing, and a failed Bind leaves the binding unbound.
  EXPECT_FALSE(b.Bind(*gate, "SPEE", kMsgUnknownInput));
  EXPECT_FALSE(b.bound());
}

TEST(ElementSim, NumericNamesGetOwnCellsAndOthersAMessage) {
  BlockWorkspace t;
  auto* gate = test::Place<TGatter>(t.ws, 0, 0);
  // Each spelling of ten binds a private cell holding 10; Release clears both the binding and the
  // own-cell mark.
  for (const char* name : {"XA", "$0A", "10", "0x0a"}) {
    SimBinding b;
    ASSERT_TRUE(b.Bind(*gate, name, kMsgUnknownInput)) << name;
    EXPECT_TRUE(b.ownCell());
    EXPECT_EQ(b.get(), 10) << name;
    b.Release();
    EXPECT_FALSE(b.bound());
    EXPECT_FALSE(b.ownCell());
  }
  EXPECT_TRUE(t.sink.shown.empty());

  // A variable of a numeric-looking name wins over the number.
  t.ws.analysis.ByteVarList.push_back({"10", 8, 0, 0, 77});
  SimBinding v;
  // A byte variable named "10" is found before the number is tried, so the binding reads 77.
  ASSERT_TRUE(v.Bind(*gate, "10", kMsgUnknownInput));
  EXPECT_FALSE(v.ownCell());
  EXPECT_EQ(v.get(), 77);

  SimBinding in;
  EXPECT_FALSE(in.Bind(*gate, "10A", kMsgUnknownInput));
  SimBinding out;
  EXPECT_FALSE(out.Bind(*gate, "NOWHERE", kMsgUnknownOutput));
  // Each failed Bind shows one message that carries the number passed in (18 for the input, 17 for
  // the output) and the element name followed by " !".
  ASSERT_EQ(t.sink.shown.size(), 2u);
  EXPECT_NE(t.sink.shown[0].text.find("18"), std::string::npos);
  EXPECT_NE(t.sink.shown[0].text.find("LG1 !"), std::string::npos) << t.sink.shown[0].text;
  EXPECT_NE(t.sink.shown[1].text.find("17"), std::string::npos);
  EXPECT_NE(t.sink.shown[1].text.find("LG1 !"), std::string::npos);
}

TEST(ElementSim, ErrorFlagAndElapsedTime) {
  BlockWorkspace t;
  EXPECT_FALSE(t.ws.sim.SimulationError);
  RaiseSimulationError(t.ws);
  EXPECT_TRUE(t.ws.sim.SimulationError);
  t.ws.sim.SimRate = 100;
  // With SimRate at 100, the step reports 100 ms.
  EXPECT_EQ(StepElapsedMs(t.ws), 100);
}

}  // namespace
}  // namespace vx
