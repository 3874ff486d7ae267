// The source writer: line layout, counting, bank and page select tracking,
// word-variable test and pin operands. Device and register tables are set by
// hand so each case shows exactly the condition it depends on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen/Gen.h"
#include "support/Fakes.h"
#include "support/TextKit.h"

namespace vx {
namespace {

using test::Lines;

// ---------------------------------------------------------------- layout

class GenLayout : public ::testing::Test {
protected:
  test::TestWorkspace tw;
  // The writer is built on tw.ws, so tw must be declared first.
  Gen g{tw.ws};
};

// Every line ends in CRLF. Instr indents with a tab and puts its comment after another tab, Label
// stands alone, LabelInstr puts a tab between label and instruction, Comment and Line are written
// as given, and IndentOnly writes only the indent.
TEST_F(GenLayout, EveryLineKindHasItsForm) {
  g.Instr("NOP");
  g.Instr("BCF PCLATH,3", "; Page 0");
  g.Label("MAIN");
  g.LabelInstr("CHECKRB4", "BTFSC PORTB,4");
  g.Comment(";Programmanfang");
  g.Blank();
  g.IndentOnly();
  g.Line("ZERO\tEQU Z\t; ZERO-Flag");

  EXPECT_EQ(g.text(),
            "\tNOP\r\n"
            "\tBCF PCLATH,3\t; Page 0\r\n"
            "MAIN\r\n"
            "CHECKRB4\tBTFSC PORTB,4\r\n"
            ";Programmanfang\r\n"
            "\r\n"
            "\t\r\n"
            "ZERO\tEQU Z\t; ZERO-Flag\r\n");
  EXPECT_EQ(g.lineCount(), 8);
}

TEST_F(GenLayout, OnlyInstructionLinesCountAndAreRecorded) {
  g.InstructionCounter = 10;
  g.Comment("; x");
  g.Instr("CLRF STATUS", "; switch to RAM-Bank 0");
  g.Label("L1");
  g.Blank();
  g.IndentOnly();
  g.Line("\tORG 0");
  g.LabelInstr("L2", "NOP");
  g.Instr("RETURN");

  EXPECT_EQ(g.InstructionCounter, 13);
  ASSERT_EQ(g.instructionLines().size(), 3u);
  EXPECT_EQ(g.instructionLines()[0].line, 2);
  EXPECT_EQ(g.instructionLines()[0].address, 10);
  EXPECT_EQ(g.instructionLines()[1].line, 7);
  EXPECT_EQ(g.instructionLines()[1].address, 11);
  EXPECT_EQ(g.instructionLines()[2].line, 8);
  EXPECT_EQ(g.instructionLines()[2].address, 12);
}

TEST_F(GenLayout, SourceViewIndentReplacesTheTab) {
  // AsmIndent is used both before the instruction and between the instruction and its comment.
  g.AsmIndent = std::string(15, ' ');
  g.Instr("MOVWF PORTB", "; out");
  EXPECT_EQ(g.text(), std::string(15, ' ') + "MOVWF PORTB" + std::string(15, ' ') + "; out\r\n");
}

TEST_F(GenLayout, BytesAreWrittenAsHeld) {
  // clang-format off
  g.Comment("; Z\xE4hler \xFC" "berlauf");
  // Bytes pass through unchanged, with no conversion of encoding.
  g.Instr("NOP", "; \xC4nderung");
  EXPECT_EQ(g.text(), "; Z\xE4hler \xFC" "berlauf\r\n\tNOP\t; \xC4nderung\r\n");
  // clang-format on
}

// ---------------------------------------------------------------- banks

// Register maps shaped like the real parts, reduced to the entries used.
struct Reg {
  int address;
  const char* name;
  std::uint8_t mask;
  std::uint8_t reserved;
};

// clang-format off
const std::vector<Reg> kTwoBankRegs = {
    {0x03, "STATUS", 3, 1},   {0x06, "PORTB", 1, 1},    {0x0C, "COUNT", 3, 0},
    {0x20, "LOWVAR", 1, 0},   {0x81, "OPTION_REG", 2, 1}, {0x86, "TRISB", 2, 1},
    {0xA0, "HIGHVAR", 2, 0},
};

// PORTB with mask 5 is reachable in banks 0 and 2, and INTCON and SHARED with mask 15 in every
// bank.
const std::vector<Reg> kFourBankRegs = {
    {0x03, "STATUS", 15, 1}, {0x06, "PORTB", 5, 1},    {0x0B, "INTCON", 15, 1},
    {0x0C, "PIR1", 1, 1},    {0x20, "VAR0", 1, 0},     {0x70, "SHARED", 15, 0},
    {0x86, "TRISB", 10, 1},  {0x8C, "PIE1", 2, 1},     {0x9F, "ADCON1", 2, 1},
    {0xA0, "VAR1", 2, 0},    {0x10C, "EEDATA", 4, 1},  {0x120, "VAR2", 4, 0},
    {0x18C, "EECON1", 8, 1}, {0x1A0, "VAR3", 8, 0},    {0x1F0, "LOW2", 3, 1},
};

const std::vector<Reg> kTwelveBitRegs = {
    {0x03, "STATUS", 15, 1}, {0x04, "FSR", 15, 1}, {0x06, "PORTB", 15, 1},
    {0x08, "SHARED", 15, 0}, {0x10, "VAR0", 1, 0}, {0x30, "VAR1", 2, 0},
    {0x50, "VAR2", 4, 0},    {0x70, "VAR3", 8, 0},
};

// Banks are held as one-hot masks 1, 2, 4 and 8, with 255 for unknown; the RP bits use 255 for
// unknown as well.
struct BankCase {
  const char* title;
  std::uint8_t banks;
  bool core12;
  bool optimize;
  bool varsNeedSelect;
  std::uint8_t startBank;  // given to SetBankState before the operands; 255 = unknown
  std::vector<std::string> operands;
  std::vector<std::string> lines;  // the whole output
  std::uint8_t endBank;
  std::uint8_t endRP0;
  std::uint8_t endRP1;
};

// gtest prints the title instead of the raw bytes of the struct when a case fails.
void PrintTo(const BankCase& c, std::ostream* os) { *os << c.title; }

class BankSelect : public ::testing::TestWithParam<BankCase> {};

TEST_P(BankSelect, WritesTheLinesAndTracksTheBank) {
  const BankCase& c = GetParam();
  test::TestWorkspace tw;
  Workspace& ws = tw.ws;
  ws.device.BankCount = c.banks;
  ws.device.Core12Bit = c.core12;
  ws.device.VarsNeedBankSelect = c.varsNeedSelect;
  ws.OptimizeBankSelect = c.optimize;
  const auto& regs = c.core12 ? kTwelveBitRegs : c.banks == 4 ? kFourBankRegs : kTwoBankRegs;
  // Only the entries listed in a table are named; every other address keeps its default entry.
  for (const Reg& r : regs) ws.regs[r.address] = TRegisterEntry{r.mask, r.name, r.reserved};

  Gen g(ws);
  g.SetBankState(c.startBank);
  // The counter starts at 100 so the check below shows that each select line counts exactly one
  // word.
  g.InstructionCounter = 100;
  for (const std::string& op : c.operands) g.EmitBankSelect(op);

  EXPECT_EQ(Lines(g.text()), c.lines);
  EXPECT_EQ(g.InstructionCounter, 100 + static_cast<int>(c.lines.size()));
  EXPECT_EQ(g.instructionLines().size(), c.lines.size());
  EXPECT_EQ(g.CurrentBank, c.endBank);
  EXPECT_EQ(g.CurrentRP0, c.endRP0);
  EXPECT_EQ(g.CurrentRP1, c.endRP1);
}

const std::string B0 = "\tBCF STATUS,RP0\t; Bank 0";
const std::string B1 = "\tBSF STATUS,RP0\t; Bank 1";

// Worked case "from bank 1 to bank 0 and back": starting unknown, PORTB (mask 1) writes B0, TRISB
// (mask 2) writes B1, PORTB,3 writes B0 again, and COUNT (mask 3) writes nothing, ending in bank
// 1. On two banks the RP bits stay 255 unless SetBankState was given a single bank.
INSTANTIATE_TEST_SUITE_P(
    TwoBanks, BankSelect,
    ::testing::Values(
        BankCase{"one bank writes nothing", 1, false, true, true, 255,
                 {"TRISB", "PORTB", "HIGHVAR"}, {}, 255, 255, 255},
        BankCase{"two bank-1 registers in a row give one select", 2, false, true, true, 255,
                 {"TRISB", "OPTION_REG"}, {B1}, 2, 255, 255},
        BankCase{"mask 3 never selects", 2, false, true, true, 255,
                 {"STATUS", "COUNT", "STATUS"}, {}, 255, 255, 255},
        BankCase{"from bank 1 to bank 0 and back", 2, false, true, true, 255,
                 {"PORTB", "TRISB", "PORTB,3", "COUNT"}, {B0, B1, B0}, 1, 255, 255},
        BankCase{"known bank 0 keeps bank-0 registers free", 2, false, true, true, 1,
                 {"PORTB", "LOWVAR,F", "COUNT"}, {}, 1, 0, 0},
        BankCase{"optimisation off repeats every select", 2, false, false, true, 255,
                 {"TRISB", "TRISB", "OPTION_REG"}, {B1, B1, B1}, 2, 255, 255},
        BankCase{"optimisation off, mask 3 still writes nothing", 2, false, false, true, 255,
                 {"STATUS", "COUNT"}, {}, 255, 255, 255},
        BankCase{"optimisation off, known bank is forgotten", 2, false, false, true, 1,
                 {"PORTB"}, {B0}, 1, 255, 255},
        BankCase{"operand with bit or destination selects like the name", 2, false, true, true,
                 255, {"PORTB,3", "PORTB"}, {B0}, 1, 255, 255},
        BankCase{"numbers, labels and unknown names select nothing", 2, false, true, true, 2,
                 {"123", "MAIN", "portb", "", ",F", "0x06"}, {}, 2, 1, 0},
        BankCase{"variables without bank select: none for RAM, SFRs still", 2, false, true,
                 false, 255, {"HIGHVAR", "LOWVAR", "TRISB", "PORTB"}, {B1, B0}, 1, 255, 255}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// On four banks the "a" lines set RP0 and the "b" lines set RP1.
const std::string B0a = "\tBCF STATUS,RP0\t; Bank 0";
const std::string B0b = "\tBCF STATUS,RP1\t; Bank 0";
const std::string B1a = "\tBSF STATUS,RP0\t; Bank 1";
const std::string B1b = "\tBCF STATUS,RP1\t; Bank 1";
const std::string B2a = "\tBCF STATUS,RP0\t; Bank 2";
const std::string B2b = "\tBSF STATUS,RP1\t; Bank 2";
const std::string B3a = "\tBSF STATUS,RP0\t; Bank 3";
const std::string B3b = "\tBSF STATUS,RP1\t; Bank 3";

// Worked case "unknown to bank 0, 1, 3": PIR1 writes both bits for bank 0, ADCON1 needs only RP0
// set for bank 1, and EECON1 needs only RP1 set for bank 3, ending with bank 8 and both bits 1.
INSTANTIATE_TEST_SUITE_P(
    FourBanks, BankSelect,
    ::testing::Values(
        BankCase{"unknown to bank 2 writes both bits", 4, false, true, true, 255,
                 {"EEDATA"}, {B2a, B2b}, 4, 0, 1},
        BankCase{"unknown to bank 0, 1, 3", 4, false, true, true, 255,
                 {"PIR1", "ADCON1", "EECON1"}, {B0a, B0b, B1a, B3b}, 8, 1, 1},
        BankCase{"optimisation off: all-bank register gives the bank-0 lines", 4, false, false,
                 true, 255, {"INTCON"}, {B0a, B0b}, 1, 0, 0},
        BankCase{"optimisation on: all-bank register writes nothing", 4, false, true, true, 255,
                 {"INTCON", "SHARED"}, {}, 255, 255, 255},
        BankCase{"bank 1 selected, mask 3 still goes to bank 0", 4, false, true, true, 2,
                 {"LOW2"}, {B0a}, 1, 0, 0},
        BankCase{"bank 2 selected, mask 5 goes to bank 0 by RP1 only", 4, false, true, true, 4,
                 {"PORTB"}, {B0b}, 1, 0, 0},
        BankCase{"bank 0 selected, mask 5 writes nothing", 4, false, true, true, 1,
                 {"PORTB,3"}, {}, 1, 0, 0},
        BankCase{"bank 3 to bank 0 writes both bits", 4, false, true, true, 8,
                 {"VAR0"}, {B0a, B0b}, 1, 0, 0},
        BankCase{"bank 0 to bank 1 to bank 3 to bank 2", 4, false, true, true, 1,
                 {"VAR1", "TRISB", "VAR3", "VAR2"}, {B1a, B3b, B2a}, 4, 0, 1},
        BankCase{"optimisation off repeats both lines", 4, false, false, true, 4,
                 {"VAR2", "VAR2"}, {B2a, B2b, B2a, B2b}, 4, 0, 1},
        BankCase{"variables without bank select", 4, false, true, false, 255,
                 {"VAR2", "EEDATA"}, {B2a, B2b}, 4, 0, 1},
        // A known bank that is not a single bank leaves the bits unknown; the
        // bits are then written rather than assumed.
        BankCase{"known bank with unknown bits writes the bits", 4, false, true, true, 3,
                 {"VAR2"}, {B2a, B2b}, 4, 0, 1}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// On the 12-bit core the bank lives in FSR bits 5 and 6 instead of the STATUS RP bits.
const std::string F0a = "\tBCF FSR,5\t; Bank 0";
const std::string F0b = "\tBCF FSR,6\t; Bank 0";
const std::string F1a = "\tBSF FSR,5\t; Bank 1";
const std::string F2a = "\tBCF FSR,5\t; Bank 2";
const std::string F2b = "\tBSF FSR,6\t; Bank 2";
const std::string F3b = "\tBSF FSR,6\t; Bank 3";

// Worked case "four banks through FSR bits 5 and 6": VAR2 from unknown clears bit 5 and sets bit
// 6, VAR3 then needs only bit 5 set, and VAR0 clears both, ending in bank 1 with both bits 0.
INSTANTIATE_TEST_SUITE_P(
    TwelveBit, BankSelect,
    ::testing::Values(
        BankCase{"four banks through FSR bits 5 and 6", 4, true, true, true, 255,
                 {"VAR2", "VAR3", "VAR0"}, {F2a, F2b, "\tBSF FSR,5\t; Bank 3", F0a, F0b}, 1, 0,
                 0},
        BankCase{"SFRs reachable from every bank select nothing", 4, true, true, true, 255,
                 {"PORTB", "STATUS", "FSR", "SHARED"}, {}, 255, 255, 255},
        BankCase{"bank 1 then bank 3 changes only bit 6", 4, true, true, true, 255,
                 {"VAR1", "VAR3"}, {F1a, "\tBCF FSR,6\t; Bank 1", F3b}, 8, 1, 1},
        BankCase{"two banks use bit 5 only", 2, true, true, true, 255,
                 {"VAR1", "VAR0"}, {F1a, F0a}, 1, 255, 255}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });
// clang-format on

TEST(BankSelectNames, NameIsCutTo32CharactersBeforeTheSearch) {
  test::TestWorkspace tw;
  Workspace& ws = tw.ws;
  ws.device.BankCount = 2;
  ws.device.VarsNeedBankSelect = true;
  // The stored name is exactly 32 characters, so only a lookup that cuts the operand to 32 finds
  // it. Its mask 2 then gives the bank 1 line.
  const std::string name32(32, 'V');
  ws.regs[0xA0] = TRegisterEntry{2, name32, 0};
  Gen g(ws);
  g.EmitBankSelect(name32 + "EXTRA,F");
  EXPECT_EQ(Lines(g.text()), std::vector<std::string>{B1});
}

TEST(BankSelectNames, FirstEntryFromAddressZeroDecides) {
  // A mirrored SFR is named in every bank it appears in; the lowest counts.
  test::TestWorkspace tw;
  Workspace& ws = tw.ws;
  ws.device.BankCount = 4;
  // PORTB at 0x06 has mask 5, which includes bank 0, so from bank 0 nothing is written. The entry
  // at 0x106 with mask 4 would need a select, which shows the lower address wins.
  ws.regs[0x06] = TRegisterEntry{5, "PORTB", 1};
  ws.regs[0x106] = TRegisterEntry{4, "PORTB", 1};
  Gen g(ws);
  g.SetBankState(1);
  g.EmitBankSelect("PORTB");
  EXPECT_EQ(g.text(), "");
}

TEST(BankState, SetBankStateSetsTheBitsForSingleBanks) {
  test::TestWorkspace tw;
  Gen g(tw.ws);
  const struct {
    std::uint8_t bank, rp0, rp1;
  } cases[] = {{1, 0, 0}, {2, 1, 0}, {4, 0, 1}, {8, 1, 1}};
  for (const auto& c : cases) {
    g.SetBankState(c.bank);
    EXPECT_EQ(g.CurrentBank, c.bank);
    EXPECT_EQ(g.CurrentRP0, c.rp0);
    EXPECT_EQ(g.CurrentRP1, c.rp1);
  }
  // 255 leaves the RP bits at their last values (1, 1 from bank 8) and writes nothing.
  g.SetBankState(255);
  EXPECT_EQ(g.CurrentBank, 255);
  EXPECT_EQ(g.CurrentRP0, 1);  // left as they were
  EXPECT_EQ(g.CurrentRP1, 1);
  EXPECT_EQ(g.text(), "");
  EXPECT_EQ(g.InstructionCounter, 0);
}

TEST(BankState, UnknownBankForgetsTheBitsAtTheNextSelect) {
  test::TestWorkspace tw;
  Workspace& ws = tw.ws;
  ws.device.BankCount = 4;
  ws.regs[0x20] = TRegisterEntry{1, "VAR0", 0};
  ws.device.VarsNeedBankSelect = true;
  Gen g(ws);
  g.SetBankState(1);
  // SetBankState(1) left the RP bits at 0. Once the bank is marked unknown, the select still
  // writes both bits instead of trusting them.
  g.CurrentBank = 255;  // a label was written
  g.EmitBankSelect("VAR0");
  EXPECT_EQ(Lines(g.text()), (std::vector<std::string>{B0a, B0b}));
}

// ---------------------------------------------------------------- pages

struct PageStep {
  std::int32_t address;
  // An empty label selects by address; any other label is loaded through its high byte.
  std::string label;  // empty: select by address
};

struct PageCase {
  const char* title;
  std::uint8_t pages;
  std::int32_t pageSize;
  bool core12;
  std::vector<PageStep> steps;
  std::vector<std::string> lines;
  // endPage and the PA bits use 255 for unknown.
  std::uint8_t endPage;
  std::uint8_t endPA0;
  std::uint8_t endPA1;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.title; }

class PageSelect : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageSelect, WritesTheLinesAndTracksThePage) {
  const PageCase& c = GetParam();
  test::TestWorkspace tw;
  tw.ws.device.PageCount = c.pages;
  tw.ws.device.PageSize = c.pageSize;
  tw.ws.device.Core12Bit = c.core12;
  Gen g(tw.ws);
  for (const PageStep& s : c.steps) g.EmitPageSelect(s.address, s.label);
  EXPECT_EQ(Lines(g.text()), c.lines);
  EXPECT_EQ(g.InstructionCounter, static_cast<int>(c.lines.size()));
  EXPECT_EQ(g.CurrentCodePage, c.endPage);
  EXPECT_EQ(g.CurrentPA0, c.endPA0);
  EXPECT_EQ(g.CurrentPA1, c.endPA1);
}

// PCLATH bit 3 is PA0 and bit 4 is PA1. Worked four-page case: 0 from unknown writes P0 and P0b,
// 2048 changes only PA0 (P1), 6144 changes only PA1 (P3b), 6200 stays on page 3, and 4096 clears
// PA0 (P2a), ending on page 2 with PA0 0 and PA1 1.
const std::string P0 = "\tBCF PCLATH,3\t; Page 0";
const std::string P1 = "\tBSF PCLATH,3\t; Page 1";
const std::string P0b = "\tBCF PCLATH,4\t; Page 0";
const std::string P1b = "\tBCF PCLATH,4\t; Page 1";
const std::string P2a = "\tBCF PCLATH,3\t; Page 2";
const std::string P2b = "\tBSF PCLATH,4\t; Page 2";
const std::string P3a = "\tBSF PCLATH,3\t; Page 3";
const std::string P3b = "\tBSF PCLATH,4\t; Page 3";
// A label select leaves the page unknown, so the next address select writes all the device's page
// bits again.
const std::string LblHi = "\tMOVLW HIGH SYS_INIT\t; set page";
const std::string LblWr = "\tMOVWF PCLATH";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Pages, PageSelect,
    ::testing::Values(
        PageCase{"one page writes nothing, not even for a label", 1, 1024, false,
                 {{0, "SYS_INIT"}, {2000, ""}}, {}, 255, 255, 255},
        PageCase{"label select is two words and leaves the page unknown", 4, 2048, false,
                 {{5000, "SYS_INIT"}}, {LblHi, LblWr}, 255, 255, 255},
        PageCase{"two pages: PA0 only, written once", 2, 2048, false,
                 {{0, ""}, {100, ""}, {2048, ""}, {4095, ""}, {10, ""}}, {P0, P1, P0}, 0, 0,
                 255},
        PageCase{"two pages: a page above 1 changes nothing", 2, 2048, false,
                 {{2048, ""}, {4096, ""}}, {P1}, 1, 1, 255},
        PageCase{"two pages: after a label only PA0 again", 2, 2048, false,
                 {{0, ""}, {0, "MAIN"}, {0, ""}}, {P0, "\tMOVLW HIGH MAIN\t; set page", LblWr, P0},
                 0, 0, 255},
        PageCase{"four pages from unknown write both bits", 4, 2048, false,
                 {{4096, ""}}, {P2a, P2b}, 2, 0, 1},
        PageCase{"four pages write only the bits that change", 4, 2048, false,
                 {{0, ""}, {2048, ""}, {6144, ""}, {6200, ""}, {4096, ""}},
                 {P0, P0b, P1, P3b, P2a}, 2, 0, 1},
        PageCase{"four pages: after a label both bits again", 4, 2048, false,
                 {{2048, ""}, {0, "SYS_INIT"}, {2048, ""}}, {P1, P1b, LblHi, LblWr, P1, P1b}, 1,
                 1, 0},
        PageCase{"four pages: a page above 3 changes nothing", 4, 2048, false,
                 {{0, ""}, {8192, ""}}, {P0, P0b}, 0, 0, 0},
        PageCase{"a negative address selects nothing", 4, 2048, false,
                 {{-1, ""}}, {}, 255, 255, 255},
        PageCase{"a page size of 0 takes page 0", 2, 0, false,
                 {{3000, ""}}, {P0}, 0, 0, 255},
        PageCase{"12-bit label select shifts into STATUS", 4, 512, true,
                 {{0, "LCD_X_INIT"}}, {"\tMOVLW HIGH LCD_X_INIT << 4", "\tMOVWF STATUS\t; Page"},
                 255, 255, 255},
        PageCase{"12-bit four pages through PA0 and PA1", 4, 512, true,
                 {{1024, ""}, {1536, ""}, {0, ""}},
                 {"\tBCF STATUS,PA0\t; Page 2", "\tBSF STATUS,PA1\t; Page 2",
                  "\tBSF STATUS,PA0\t; Page 3", "\tBCF STATUS,PA0\t; Page 0",
                  "\tBCF STATUS,PA1\t; Page 0"},
                 0, 0, 0},
        PageCase{"12-bit two pages", 2, 512, true,
                 {{600, ""}, {0, ""}}, {"\tBSF STATUS,PA0\t; Page 1", "\tBCF STATUS,PA0\t; Page 0"},
                 0, 0, 255}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });
// clang-format on

TEST(PageState, SetPageStateRecordsPageAndBits) {
  test::TestWorkspace tw;
  tw.ws.device.PageCount = 4;
  tw.ws.device.PageSize = 2048;
  Gen g(tw.ws);
  // 6200 / 2048 is page 3, so both bits are 1. The 6144 select writes nothing, and 2048 needs only
  // PA1 cleared, one counted word.
  g.SetPageState(6200);
  EXPECT_EQ(g.CurrentCodePage, 3);
  EXPECT_EQ(g.CurrentPA0, 1);
  EXPECT_EQ(g.CurrentPA1, 1);
  g.EmitPageSelect(6144, "");
  EXPECT_EQ(g.text(), "");
  g.EmitPageSelect(2048, "");
  EXPECT_EQ(Lines(g.text()), std::vector<std::string>{P1b});
  EXPECT_EQ(g.InstructionCounter, 1);
}

TEST(PageState, SetPageStateWithoutPageSizeIsPageZero) {
  test::TestWorkspace tw;
  tw.ws.device.PageCount = 1;
  tw.ws.device.PageSize = 0;
  Gen g(tw.ws);
  // A page size of 0 gives page 0 and clears both bits instead of dividing by it.
  g.SetPageState(700);
  EXPECT_EQ(g.CurrentCodePage, 0);
  EXPECT_EQ(g.CurrentPA0, 0);
  EXPECT_EQ(g.CurrentPA1, 0);
}

// ---------------------------------------------------------------- names

TEST(WordVariable, TrueWhenTheHighByteHasARegister) {
  test::TestWorkspace tw;
  Workspace& ws = tw.ws;
  // A name is a word variable when the same name plus "_HI" is a register: CNT has CNT_HI, BYTE
  // has none, and the lookup is case-sensitive.
  ws.regs[0x20] = TRegisterEntry{3, "CNT", 0};
  ws.regs[0x21] = TRegisterEntry{3, "CNT_HI", 0};
  ws.regs[0x22] = TRegisterEntry{3, "BYTE", 0};
  const std::string n29(29, 'N');
  // 29 characters plus "_HI" is exactly 32, so this name is found whole.
  ws.regs[0x23] = TRegisterEntry{3, n29 + "_HI", 0};
  Gen g(ws);
  EXPECT_TRUE(g.IsWordVariable("CNT"));
  EXPECT_FALSE(g.IsWordVariable("BYTE"));
  EXPECT_FALSE(g.IsWordVariable("cnt"));
  EXPECT_FALSE(g.IsWordVariable("NONE"));
  EXPECT_TRUE(g.IsWordVariable(n29));
  // More than 32 characters: only the first 32 are taken.
  const std::string n32(32, 'M');
  ws.regs[0x24] = TRegisterEntry{3, n32 + "_HI", 0};
  EXPECT_TRUE(g.IsWordVariable(n32 + "XYZ"));
}

struct PinCase {
  int type;
  std::string name;
  bool ok;
  std::string operand;
};

class PinOperand : public ::testing::TestWithParam<PinCase> {};

TEST_P(PinOperand, ConvertsPortAndPinNames) {
  const PinCase& c = GetParam();
  test::TestWorkspace tw;
  tw.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(c.type);
  Gen g(tw.ws);
  // The operand starts as "old" to show it is overwritten even when the conversion fails.
  std::string operand = "old";
  EXPECT_EQ(g.PinToOperand(c.name, operand), c.ok);
  EXPECT_EQ(operand, c.operand);
}

// A failed conversion leaves the name in the operand, cut to 32 characters. "R" plus 40 X converts
// to PORT plus 28 X, again 32 characters. GP names map to GPIO only for the types whose cases
// expect it.
INSTANTIATE_TEST_SUITE_P(
    Pins, PinOperand,
    ::testing::Values(PinCase{3, "RB", true, "PORTB"}, PinCase{3, "RB.3", true, "PORTB,3"},
                      PinCase{23, "RE.2", true, "PORTE,2"}, PinCase{3, "XY", false, "XY"},
                      PinCase{3, "GP.2", false, "GP.2"}, PinCase{38, "RA.1.2", true, "PORTA,1.2"},
                      PinCase{30, "GP", true, "GPIO"}, PinCase{30, "GP.2", true, "GPIO,2"},
                      PinCase{37, "GP.5", true, "GPIO,5"}, PinCase{30, "RB.3", false, "RB.3"},
                      PinCase{29, "GP.1", false, "GP.1"},
                      PinCase{3, "R" + std::string(40, 'X'), true, "PORT" + std::string(28, 'X')},
                      PinCase{3, std::string(40, 'Q'), false, std::string(32, 'Q')}));

}  // namespace
}  // namespace vx
