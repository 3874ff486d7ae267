// The bank oracle on small hand-written programs: it must see a register
// reached in the wrong bank and stay quiet where the bank cannot matter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/BankCheck.h"
#include "support/GpasmOracle.h"
#include "support/NeedTool.h"

namespace vx::test {
namespace {

constexpr int k16F877 = 23;
constexpr int k16F84 = 3;

struct BankCase {
  const char* name;
  int type;
  const char* body;          // lines after ORG 0, joined with \n
  std::vector<int> flagged;  // body lines (1-based) the oracle must report
};

std::string Program(const BankCase& c) {
  const bool f84 = c.type == k16F84;
  std::string s = std::string("\tPROCESSOR ") + (f84 ? "16F84" : "16F877") + "\r\n\tINCLUDE P" +
                  (f84 ? "16F84" : "16F877") +
                  ".INC\r\n\tRADIX DEC\r\nVAR0\tEQU H'20'\r\nVAR1\tEQU H'A0'\r\nCOMMON\tEQU "
                  "H'70'\r\n\tORG 0\r\n";
  std::string body = c.body;
  std::size_t at = 0;
  while ((at = body.find('\n', at)) != std::string::npos) {
    body.replace(at, 1, "\r\n");
    at += 2;
  }
  return s + body + "\r\n\tEND\r\n";
}

const BankCase kCases[] = {
    {"PlainBankZero",
     k16F877,
     "\tCLRF VAR0\n\tBSF STATUS,RP0\n\tCLRF VAR1\n\tBCF STATUS,RP0\n\tGOTO 0",
     {}},
    {"WrongBank", k16F877, "\tBSF STATUS,RP0\n\tCLRF VAR0\n\tGOTO 0", {2}},
    {"JoinOfTwoBanks",
     k16F877,
     "\tBTFSC PORTA,0\n\tBSF STATUS,RP0\n\tCLRF VAR0\n\tBCF STATUS,RP0\n\tGOTO 0",
     {3}},
    // PORTB and TRISB are mirrored in banks 2 and 3, common RAM everywhere.
    {"MirrorsAndCommon",
     k16F877,
     "\tBTFSC PORTA,0\n\tBSF STATUS,RP1\n\tCLRF PORTB\n\tCLRF COMMON\n\tCLRF STATUS\n\tGOTO 0",
     {}},
    // A routine that leaves the bank alone returns each caller its own.
    {"CalleeKeepsBank",
     k16F877,
     "\tCALL SUB\n\tCLRF VAR0\n\tBSF STATUS,RP0\n\tCALL SUB\n\tCLRF VAR1\n\tBCF "
     "STATUS,RP0\n\tGOTO 0\nSUB\n\tCLRF COMMON\n\tRETURN",
     {}},
    {"CalleeLeavesBankOne",
     k16F877,
     "\tCALL SUB\n\tCLRF VAR0\n\tGOTO 0\nSUB\n\tBSF STATUS,RP0\n\tRETURN",
     {2}},
    // The interrupt entry is reached in any bank.
    {"InterruptSelects",
     k16F877,
     "\tGOTO START\n\tORG 4\n\tMOVWF COMMON\n\tCLRF STATUS\n\tCLRF VAR0\n\tRETFIE\nSTART\n\tBSF "
     "STATUS,RP0\n\tCLRF VAR1\n\tGOTO START",
     {}},
    {"InterruptForgets",
     k16F877,
     "\tGOTO START\n\tORG 4\n\tCLRF VAR0\n\tRETFIE\nSTART\n\tGOTO START",
     {3}},
    // Two-bank part: RAM 0x0C-0x4F is the same in both banks; RP1 is no bank bit.
    {"F84SharedRam",
     k16F84,
     "\tBSF STATUS,RP0\n\tCLRF H'0C'\n\tBSF STATUS,RP1\n\tBCF STATUS,RP0\n\tCLRF PORTB\n\tGOTO 0",
     {}},
    // BANKISEL assembles to a STATUS bit.
    {"BankiselIsStatus",
     k16F877,
     "\tBANKISEL VAR1\n\tBSF STATUS,RP0\n\tCLRF VAR1\n\tBCF STATUS,RP0\n\tGOTO 0",
     {}},
    {"F84TrisInBankZero", k16F84, "\tCLRF TRISB\n\tGOTO 0", {1}},
    {"SkipOverSelect",
     k16F877,
     "\tDECFSZ COMMON,F\n\tBSF STATUS,RP0\n\tMOVWF VAR1\n\tBCF STATUS,RP0\n\tGOTO 0",
     {3}},
};

class BankCheckCases : public ::testing::TestWithParam<BankCase> {};

TEST_P(BankCheckCases, ReportsExactlyTheWrongBankAccesses) {
  GpasmOracle oracle;
  if (!oracle.available()) VORLIX_SKIP_WITHOUT_TOOL(oracle.unavailableReason());
  const BankCase& c = GetParam();
  const std::string source = Program(c);
  const GpasmResult a = oracle.assemble(source);
  ASSERT_TRUE(a.ran && a.errors.empty()) << a.describe();
  const BankCheckResult r = CheckBanks(a, c.type);
  ASSERT_TRUE(r.checked) << r.why;
  EXPECT_EQ(r.unresolved, 0);
  EXPECT_GT(r.accesses, 0);
  constexpr int kFrameLines = 7;
  std::vector<int> got;
  for (const BankFinding& f : r.findings) got.push_back(f.line - kFrameLines);
  EXPECT_EQ(got, c.flagged) << r.describe();
}

INSTANTIATE_TEST_SUITE_P(Programs, BankCheckCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vx::test
