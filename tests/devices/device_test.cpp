// Device list, ResetDevice and the register maps it writes.
#include <gtest/gtest.h>

#include "support/NeedTool.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/DeviceState.h"
#include "model/Workspace.h"

namespace vx {
namespace {

using F = DeviceFamily;

// Writes the type and the debugger switch into the document settings, which ResetDevice reads from
// the workspace. The cast to std::uint8_t leaves 0 to 255 unchanged, so the out-of-list tests
// below reach ResetDevice with 50, 99 and 255 as given.
void Reset(Workspace& ws, int type, bool icd = false) {
  ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(type);
  ws.doc.Settings.IcdMode = icd;
  ResetDevice(ws);
}

// The state of an address that no device row writes: mask 255, no name, reserved. Tests use it to
// prove that a Reset leaves nothing behind from the type that was set before.
bool IsBare(const TRegisterEntry& e) {
  return e.BankMask == 255 && e.Name.empty() && e.Reserved == 1;
}

// ---------------------------------------------------------------------------
// Parameters of every type. Flags: V bank selects for variables, 12 12-bit
// core, B brown-out, A A/D, W power-up timer, I interrupts, U USART.
// Types 24, 25, 27 and 28 keep their RAM in bank 0 and so need V as well.

struct ParamRow {
  // flags holds space-separated words from the legend above, matched whole by HasFlag; tx and rx
  // stay empty for rows without the U flag.
  int type;
  const char* name;
  DeviceFamily family;
  int rom, ram, eeprom, firstRam, banks, pages, pageSize;
  const char* flags;
  const char* tx;
  const char* rx;
};

// One row per type, in type order. EveryTypeHasItsRow asserts that the row count equals
// kDeviceTypeCount, so adding a type to the device list without a row here fails.
const ParamRow kParamRows[] = {
    {0, "PIC16C71", F::P16c71x, 1024, 36, 0, 12, 2, 1, 1024, "A W I", "", ""},
    {1, "PIC16C711", F::P16c71x, 1024, 68, 0, 12, 2, 1, 1024, "B A W I", "", ""},
    {2, "PIC16C84", F::P16c71x, 1024, 36, 64, 12, 2, 1, 1024, "W I", "", ""},
    {3, "PIC16F84", F::P16c71x, 1024, 68, 64, 12, 2, 1, 1024, "W I", "", ""},
    {4, "PIC16F84A", F::P16c71x, 1024, 68, 64, 12, 2, 1, 1024, "W I", "", ""},
    {5, "PIC16C712", F::P16c71x, 1024, 128, 0, 32, 2, 1, 1024, "V B A W I", "", ""},
    {6, "PIC16C715", F::P16c71x, 2048, 128, 0, 32, 2, 1, 2048, "V B A W I", "", ""},
    {7, "PIC16C716", F::P16c71x, 2048, 128, 0, 32, 2, 1, 2048, "V B A W I", "", ""},
    {8, "PIC16C72", F::P16c7x, 2048, 128, 0, 32, 2, 1, 2048, "V B A W I", "", ""},
    {9, "PIC16C72A", F::P16c7x, 2048, 128, 0, 32, 2, 1, 2048, "V B A W I", "", ""},
    {10, "PIC16C73", F::P16c7x, 4096, 192, 0, 32, 2, 2, 2048, "V A W I U", "RC.6", "RC.7"},
    {11, "PIC16C73A", F::P16c7x, 4096, 192, 0, 32, 2, 2, 2048, "V B A W I U", "RC.6", "RC.7"},
    {12, "PIC16C73B", F::P16c7x, 4096, 192, 0, 32, 2, 2, 2048, "V B A W I U", "RC.6", "RC.7"},
    {13, "PIC16C74", F::P16c7x, 4096, 192, 0, 32, 2, 2, 2048, "V A W I U", "RC.6", "RC.7"},
    {14, "PIC16C74A", F::P16c7x, 4096, 192, 0, 32, 2, 2, 2048, "V B A W I U", "RC.6", "RC.7"},
    {15, "PIC16C74B", F::P16c7x, 4096, 192, 0, 32, 2, 2, 2048, "V B A W I U", "RC.6", "RC.7"},
    {16, "PIC16C76", F::P16c7x, 8192, 368, 0, 32, 4, 4, 2048, "V B A W I U", "RC.6", "RC.7"},
    {17, "PIC16C77", F::P16c7x, 8192, 368, 0, 32, 4, 4, 2048, "V B A W I U", "RC.6", "RC.7"},
    {18, "PIC16F627", F::P16f87x, 1024, 224, 128, 32, 4, 1, 1024, "V B W I U", "RB.2", "RB.1"},
    {19, "PIC16F628", F::P16f87x, 2048, 224, 128, 32, 4, 1, 2048, "V B W I U", "RB.2", "RB.1"},
    {20, "PIC16F873", F::P16f87x, 4096, 192, 128, 32, 4, 2, 2048, "V B A W I U", "RC.6", "RC.7"},
    {21, "PIC16F874", F::P16f87x, 4096, 192, 128, 32, 4, 2, 2048, "V B A W I U", "RC.6", "RC.7"},
    {22, "PIC16F876", F::P16f87x, 8192, 368, 256, 32, 4, 4, 2048, "V B A W I U", "RC.6", "RC.7"},
    {23, "PIC16F877", F::P16f87x, 8192, 368, 256, 32, 4, 4, 2048, "V B A W I U", "RC.6", "RC.7"},
    {24, "PIC16C620A", F::P16c62x, 512, 96, 16, 32, 2, 1, 512, "V B W I", "", ""},
    {25, "PIC16C621A", F::P16c62x, 1024, 96, 16, 32, 2, 1, 1024, "V B W I", "", ""},
    {26, "PIC16C622A", F::P16c62x, 2048, 128, 16, 32, 2, 1, 2048, "V B I", "", ""},
    {27, "PIC16CE623", F::P16c62x, 512, 96, 16, 32, 2, 1, 512, "V B W I", "", ""},
    {28, "PIC16CE624", F::P16c62x, 1024, 96, 16, 32, 2, 1, 1024, "V B W I", "", ""},
    {29, "PIC16CE625", F::P16c62x, 2048, 128, 16, 32, 2, 1, 2048, "V B I", "", ""},
    {30, "PIC12C508A", F::P12c5xx, 511, 24, 0, 7, 1, 1, 512, "12", "", ""},
    {31, "PIC12C509A", F::P12c5xx, 1023, 40, 0, 7, 2, 2, 512, "V 12", "", ""},
    {32, "PIC12CE518", F::P12c5xx, 511, 24, 16, 7, 1, 1, 512, "12", "", ""},
    {33, "PIC12CE519", F::P12c5xx, 1023, 40, 16, 7, 2, 2, 512, "V 12", "", ""},
    {34, "PIC12C671", F::P12c5xx, 1023, 128, 0, 32, 2, 1, 1024, "V A W I", "", ""},
    {35, "PIC12C672", F::P12c5xx, 2047, 128, 0, 32, 2, 1, 2048, "V A W I", "", ""},
    {36, "PIC12CE673", F::P12c5xx, 1023, 128, 16, 32, 2, 1, 1024, "V A W I", "", ""},
    {37, "PIC12CE674", F::P12c5xx, 2047, 128, 16, 32, 2, 1, 2048, "V A W I", "", ""},
    {38, "PIC16C54C", F::P16c5x, 511, 25, 0, 7, 1, 1, 512, "12", "", ""},
    {39, "PIC16C55A", F::P16c5x, 511, 24, 0, 8, 1, 1, 512, "12", "", ""},
    {40, "PIC16C56A", F::P16c5x, 1023, 25, 0, 7, 1, 2, 512, "12", "", ""},
    {41, "PIC16C57C", F::P16c5x, 2047, 72, 0, 8, 4, 4, 512, "V 12", "", ""},
    {42, "PIC16C58B", F::P16c5x, 2047, 73, 0, 7, 4, 4, 512, "V 12", "", ""},
    {43, "PIC16C61", F::P16c6x, 1024, 36, 0, 12, 2, 1, 1024, "W I", "", ""},
    {44, "PIC16C62B", F::P16c6x, 2048, 128, 0, 32, 2, 1, 2048, "V B W I", "", ""},
    {45, "PIC16C63A", F::P16c6x, 4096, 192, 0, 32, 2, 2, 2048, "V B W I U", "RC.6", "RC.7"},
    {46, "PIC16C64A", F::P16c6x, 2048, 128, 0, 32, 2, 1, 2048, "V B W I", "", ""},
    {47, "PIC16C65B", F::P16c6x, 4096, 192, 0, 32, 2, 2, 2048, "V B W I U", "RC.6", "RC.7"},
    {48, "PIC16C66", F::P16c6x, 8192, 368, 0, 32, 4, 4, 2048, "V B W I U", "RC.6", "RC.7"},
    {49, "PIC16C67", F::P16c6x, 8192, 368, 0, 32, 4, 4, 2048, "V B W I U", "RC.6", "RC.7"},
};

// Splits flags on whitespace and compares whole words, so "12" is found in "V 12" but a search for
// "1" or "2" is not. A substring search would let the single letters match inside other words.
bool HasFlag(const char* flags, const std::string& f) {
  std::istringstream in(flags);
  std::string word;
  while (in >> word)
    if (word == f) return true;
  return false;
}

// The ASSERT on the count stops the loop early. ASSERT_NE on the pointer keeps the next line from
// dereferencing a null row.
TEST(DeviceTable, EveryTypeHasItsRow) {
  ASSERT_EQ(std::size(kParamRows), static_cast<std::size_t>(kDeviceTypeCount));
  for (int t = 0; t < kDeviceTypeCount; ++t) {
    const DeviceInfo* d = DeviceInfoFor(t);
    ASSERT_NE(d, nullptr) << t;
    EXPECT_EQ(d->Type, t);
  }
}

// One Workspace is reused for every row, so a field that ResetDevice left over from the previous
// type would show up as a mismatch. PagingNeeded is derived rather than listed: type 10 has 2
// pages and expects true, type 0 has 1 page and expects false.
TEST(DeviceTable, ResetDeviceSetsTheParametersOfEveryRow) {
  Workspace ws;
  for (const ParamRow& row : kParamRows) {
    SCOPED_TRACE(row.name);
    Reset(ws, row.type);
    const DeviceParams& d = ws.device;
    EXPECT_EQ(DeviceName(row.type), row.name);
    EXPECT_EQ(DeviceInfoFor(row.type)->Family, row.family);
    EXPECT_EQ(d.RomSize, row.rom);
    EXPECT_EQ(d.RamSize, row.ram);
    EXPECT_EQ(d.EepromSize, row.eeprom);
    EXPECT_EQ(d.FirstRamAddress, row.firstRam);
    EXPECT_EQ(d.BankCount, row.banks);
    EXPECT_EQ(d.PageCount, row.pages);
    EXPECT_EQ(d.PageSize, row.pageSize);
    EXPECT_EQ(d.PagingNeeded, row.pages > 1);
    EXPECT_EQ(d.VarsNeedBankSelect, HasFlag(row.flags, "V"));
    EXPECT_EQ(d.Core12Bit, HasFlag(row.flags, "12"));
    EXPECT_EQ(d.HasBrownOut, HasFlag(row.flags, "B"));
    EXPECT_EQ(d.HasADC, HasFlag(row.flags, "A"));
    EXPECT_EQ(d.HasPowerUpTimer, HasFlag(row.flags, "W"));
    EXPECT_EQ(d.HasInterrupts, HasFlag(row.flags, "I"));
    EXPECT_EQ(d.HasUSART, HasFlag(row.flags, "U"));
    EXPECT_EQ(d.UsartTxPin, row.tx);
    EXPECT_EQ(d.UsartRxPin, row.rx);
  }
}

// RAM counts as mirrored only if every free entry (Reserved 0) carries the all-banks mask. The
// check runs one way only: such a type must set VarsNeedBankSelect, but the test does not forbid
// the flag on a type whose RAM is fully mirrored.
TEST(DeviceTable, EveryMultiBankTypeWithBankOnlyRamSelectsBanksForVariables) {
  // A device whose RAM is not mirrored in every bank must select banks for
  // variables; otherwise a variable read with bank 1 selected hits nothing.
  Workspace ws;
  for (int t = 0; t < kDeviceTypeCount; ++t) {
    SCOPED_TRACE(DeviceName(t));
    Reset(ws, t);
    // For a two-bank type this mask covers both banks. Type 24 keeps 0x20-0x6F at mask 1, which is
    // not all banks, so the type must select banks.
    const std::uint8_t all = AllBanksMask(ws.device);
    bool everyVarEverywhere = true;
    for (const TRegisterEntry& e : ws.regs)
      if (e.Reserved == 0 && e.BankMask != all) everyVarEverywhere = false;
    if (ws.device.BankCount > 1 && !everyVarEverywhere) {
      EXPECT_TRUE(ws.device.VarsNeedBankSelect);
    }
  }
  // Spot checks of both outcomes. Type 24 has bank-0-only RAM. Type 3 has 0x0C-0x4F at mask 3 in
  // both banks.
  Reset(ws, 24);
  EXPECT_TRUE(ws.device.VarsNeedBankSelect);
  Reset(ws, 3);
  EXPECT_FALSE(ws.device.VarsNeedBankSelect);  // RAM mirrored in both banks
}

// Assembler names are the device name without "PIC". Types 24 to 26 are the exception, because
// their trailing 'a' is lowercase. Include names are uppercased, and types 38 to 42 share one
// include file.
TEST(DeviceTable, AssemblerNamesOfTheDirectives) {
  EXPECT_EQ(DeviceAsmName(4), "16F84A");
  EXPECT_EQ(DeviceAsmName(33), "12CE519");
  EXPECT_EQ(DeviceAsmName(24), "16C620a");
  EXPECT_EQ(DeviceAsmName(25), "16C621a");
  EXPECT_EQ(DeviceAsmName(26), "16C622a");
  EXPECT_EQ(DeviceIncludeName(24), "P16C620A.INC");
  for (int t = 0; t < kDeviceTypeCount; ++t) {
    const std::string name = DeviceName(t);
    ASSERT_EQ(name.substr(0, 3), "PIC");
    std::string bare = name.substr(3);
    // Types 24 to 26 are skipped here because their lowercase suffix is pinned by the explicit
    // checks above.
    if (t < 24 || t > 26) {
      EXPECT_EQ(DeviceAsmName(t), bare);
    }
    // std::toupper is given an unsigned char because passing a negative char value is undefined
    // behaviour.
    for (char& c : bare) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string include = (t >= 38 && t <= 42) ? "P16C5X.INC" : "P" + bare + ".INC";
    EXPECT_EQ(DeviceIncludeName(t), include);
  }
}

// Spot checks compare each string exactly, so the mixed letter case among the listed ids matters.
// The loop then requires every type to have a six-character id that starts with "0x".
TEST(DeviceTable, MplabProcessorIdentifiers) {
  const std::map<int, std::string> ids = {
      {0, "0x6c71"},  {3, "0x684a"},  {4, "0x6f84"},  {20, "0x873f"}, {23, "0x877f"},
      {24, "0x620a"}, {32, "0x2518"}, {38, "0x654c"}, {44, "0x662B"}, {45, "0x663A"},
      {46, "0x664A"}, {47, "0x665B"}, {48, "0x6c66"}, {49, "0x6c67"}};
  for (const auto& [t, id] : ids) EXPECT_EQ(DeviceMplabId(t), id) << t;
  for (int t = 0; t < kDeviceTypeCount; ++t) {
    const std::string id = DeviceMplabId(t);
    EXPECT_EQ(id.size(), 6u) << t;
    EXPECT_EQ(id.substr(0, 2), "0x") << t;
  }
}

// Only the listed types have their ClearRamShape pinned. Types missing from the map, such as 1, 2
// or 3, are not checked here.
TEST(DeviceTable, PerTypeDataOfTheGenerators) {
  const std::map<int, int> shapes = {
      {0, 1},   {4, 1},   {43, 1},  {5, 2},   {9, 2},   {44, 2},  {46, 2},  {10, 3},
      {15, 3},  {45, 3},  {47, 3},  {16, 4},  {17, 4},  {48, 4},  {49, 4},  {18, 5},
      {19, 5},  {20, 6},  {21, 6},  {22, 7},  {23, 7},  {24, 8},  {25, 8},  {27, 8},
      {28, 8},  {26, 9},  {29, 9},  {34, 9},  {37, 9},  {30, 10}, {32, 10}, {31, 11},
      {33, 11}, {38, 12}, {39, 12}, {40, 12}, {41, 13}, {42, 13}};
  for (const auto& [t, s] : shapes) EXPECT_EQ(DeviceInfoFor(t)->ClearRamShape, s) << t;

  const std::map<int, char> adcFamily = {
      {0, 'A'},  {1, 'A'},  {6, 'A'},  {5, 'B'},  {7, 'B'},  {8, 'C'},  {9, 'C'},  {10, 'C'},
      {11, 'C'}, {12, 'C'}, {16, 'C'}, {13, 'D'}, {14, 'D'}, {15, 'D'}, {17, 'D'}, {20, 'E'},
      {22, 'E'}, {21, 'F'}, {23, 'F'}, {34, 'G'}, {35, 'G'}, {36, 'G'}, {37, 'G'}};
  // A type that is not in adcFamily must have AdcFamily 0. The second expectation ties the map to
  // the kHasADC flag, so the family letter and the converter flag cannot drift apart.
  for (int t = 0; t < kDeviceTypeCount; ++t) {
    auto it = adcFamily.find(t);
    EXPECT_EQ(DeviceInfoFor(t)->AdcFamily, it == adcFamily.end() ? 0 : it->second) << t;
    // Every A/D family member has the converter and vice versa.
    EXPECT_EQ(DeviceInfoFor(t)->Has(kHasADC), it != adcFamily.end()) << t;
  }

  const std::set<int> portC = {8, 9, 10, 11, 12, 16, 20, 22, 39, 41, 44, 45, 48};
  const std::set<int> portCDE = {13, 14, 15, 17, 21, 23, 46, 47, 49};
  // The assignments are ordered so that a later one wins. Everything starts as AB, types 30 to 37
  // become Gpio, and then portC and portCDE override. For example, type 39 ends as ABC and type 46
  // as ABCDE.
  for (int t = 0; t < kDeviceTypeCount; ++t) {
    PortSet expected = PortSet::AB;
    if (t >= 30 && t <= 37) expected = PortSet::Gpio;
    if (portC.count(t)) expected = PortSet::ABC;
    if (portCDE.count(t)) expected = PortSet::ABCDE;
    EXPECT_EQ(DeviceInfoFor(t)->Ports, expected) << t;
  }

  // Listed types expect "_CP_ON" and every other type "_CP_ALL". EXPECT_STREQ compares the C
  // strings by content, not by pointer.
  const std::set<int> cpOn = {0, 1, 2, 3, 4, 24, 27, 30, 31, 32, 33, 38, 39, 40, 41, 42, 43};
  for (int t = 0; t < kDeviceTypeCount; ++t)
    EXPECT_STREQ(DeviceInfoFor(t)->CodeProtectOn, cpOn.count(t) ? "_CP_ON" : "_CP_ALL") << t;

  // Types without a converter (3, 18, 44) are included and expect 0. The two comment strings
  // differ only in letter case, and each is pinned exactly.
  const std::map<int, int> adcon1 = {{0, 3},  {1, 3},  {6, 3},  {5, 7},  {7, 7}, {8, 6},  {17, 6},
                                     {20, 6}, {23, 6}, {34, 7}, {37, 7}, {3, 0}, {18, 0}, {44, 0}};
  for (const auto& [t, v] : adcon1) EXPECT_EQ(DeviceInfoFor(t)->Adcon1Digital, v) << t;
  EXPECT_STREQ(DeviceInfoFor(21)->Adcon1Comment, "; all Digital");
  EXPECT_STREQ(DeviceInfoFor(13)->Adcon1Comment, "; all digital");
}

// ---------------------------------------------------------------------------
// Register names per type.

const char* const kCore14 = "INDF PCL STATUS FSR PCLATH INTCON TMR0 OPTION_REG";
// This set lacks PCLATH, INTCON and OPTION_REG, which kCore14 names.
const char* const kCore12 = "INDF TMR0 PCL STATUS FSR";

// Space-separated name blocks. ExpectedRegisterNames unions them per type through Words.
const char* const k16c72 =
    "PORTA PORTB PORTC PIR1 TMR1L TMR1H T1CON TMR2 T2CON SSPBUF SSPCON CCPR1L CCPR1H "
    "CCP1CON ADRES ADCON0 TRISA TRISB TRISC PIE1 PCON PR2 SSPADD SSPSTAT ADCON1";
const char* const kUsart = "PIR2 RCSTA TXREG RCREG CCPR2L CCPR2H CCP2CON PIE2 TXSTA SPBRG";
const char* const kDE = "PORTD PORTE TRISD TRISE";
const char* const k87x = "SSPCON2 ADRESL EEDATA EEADR EEDATH EEADRH EECON1 EECON2";
const char* const k62x = "PORTA PORTB PIR1 CMCON TRISA TRISB PIE1 PCON VRCON";

// Splits every part on whitespace into one set. Names that appear in more than one block collapse,
// so overlapping blocks and their order do not matter.
std::set<std::string> Words(std::initializer_list<const char*> parts) {
  std::set<std::string> out;
  for (const char* p : parts) {
    std::istringstream in(p);
    std::string w;
    while (in >> w) out.insert(w);
  }
  return out;
}

// Takes the set by value and returns the trimmed copy. Erasing a name that is not present does
// nothing.
std::set<std::string> Without(std::set<std::string> s, std::initializer_list<const char*> names) {
  for (const char* n : names) s.erase(n);
  return s;
}

// Builds the expected set of SFR names for a type. f873 swaps ADRES for ADRESH and adds k87x,
// which brings ADRESL, and f874 adds ports D and E to that. Types 44 to 49 reuse the 16C7x sets
// minus the three A/D registers; type 46, for example, is core, k16c72 and kDE without ADRES,
// ADCON0 and ADCON1. An unlisted type yields an empty set.
std::set<std::string> ExpectedRegisterNames(int t) {
  const auto c72 = Words({kCore14, k16c72});
  const auto c73 = Words({kCore14, k16c72, kUsart});
  const auto c74 = Words({kCore14, k16c72, kUsart, kDE});
  auto f873 = Words({kCore14, k16c72, kUsart, k87x, "ADRESH"});
  f873.erase("ADRES");
  auto f874 = f873;
  for (const auto& w : Words({kDE})) f874.insert(w);
  switch (t) {
    case 0: return Words({kCore14, "PORTA PORTB ADCON0 ADRES TRISA TRISB ADCON1"});
    case 1: return Words({kCore14, "PORTA PORTB ADCON0 ADRES TRISA TRISB ADCON1 PCON"});
    case 2:
    case 3:
    case 4: return Words({kCore14, "PORTA PORTB EEDATA EEADR TRISA TRISB EECON1 EECON2"});
    case 43: return Words({kCore14, "PORTA PORTB TRISA TRISB"});
    case 5:
    case 7:
      return Words({kCore14,
                    "PORTA PORTB DATACCP PIR1 TMR1L TMR1H T1CON TMR2 T2CON CCPR1L CCPR1H CCP1CON "
                    "ADRES ADCON0 TRISA TRISB TRISCCP PIE1 PCON PR2 ADCON1"});
    case 6: return Words({kCore14, "PORTA PORTB PIR1 ADRES ADCON0 TRISA TRISB PIE1 PCON ADCON1"});
    case 8:
    case 9: return c72;
    case 10:
    case 11:
    case 12:
    case 16: return c73;
    case 13:
    case 14:
    case 15:
    case 17: return c74;
    case 18:
    case 19:
      return Words({kCore14,
                    "PORTA PORTB PIR1 TMR1L TMR1H T1CON TMR2 T2CON CCPR1L CCPR1H CCP1CON RCSTA "
                    "TXREG RCREG CMCON TRISA TRISB PIE1 PCON PR2 TXSTA SPBRG EEDATA EEADR EECON1 "
                    "EECON2 VRCON"});
    case 20:
    case 22: return f873;
    case 21:
    case 23: return f874;
    case 24:
    case 25:
    case 26: return Words({kCore14, k62x});
    case 27:
    case 28:
    case 29: return Words({kCore14, k62x, "EEINTF"});
    case 34:
    case 35:
    case 36:
    case 37: return Words({kCore14, "GPIO PIR1 ADRES ADCON0 TRISIO PIE1 PCON OSCCAL ADCON1"});
    case 44: return Without(c72, {"ADRES", "ADCON0", "ADCON1"});
    case 45:
    case 48: return Without(c73, {"ADRES", "ADCON0", "ADCON1"});
    case 46: return Without(Words({kCore14, k16c72, kDE}), {"ADRES", "ADCON0", "ADCON1"});
    case 47:
    case 49: return Without(c74, {"ADRES", "ADCON0", "ADCON1"});
    case 30:
    case 31:
    case 32:
    case 33: return Words({kCore12, "OSCCAL GPIO"});
    case 38:
    case 40:
    case 42: return Words({kCore12, "PORTA PORTB"});
    case 39:
    case 41: return Words({kCore12, "PORTA PORTB PORTC"});
  }
  // Reached only for a type with no case above.
  return {};
}

// Names of the reserved entries, i.e. the special-function registers.
std::set<std::string> RegisterNames(const Workspace& ws) {
  // Only reserved entries that have a name count. Mirrors collapse to one name in the set, and
  // SYS_ slot names sit on Reserved 0 entries, so they stay out.
  std::set<std::string> out;
  for (const TRegisterEntry& e : ws.regs)
    if (e.Reserved == 1 && !e.Name.empty()) out.insert(e.Name);
  return out;
}

// Compares name sets only, so a missing or extra register fails here, but a wrong address or a
// missing mirror does not. The address and mask tests below cover those.
TEST(DeviceRegisterMap, EveryTypeNamesItsRegisters) {
  Workspace ws;
  for (int t = 0; t < kDeviceTypeCount; ++t) {
    SCOPED_TRACE(DeviceName(t));
    Reset(ws, t);
    EXPECT_EQ(RegisterNames(ws), ExpectedRegisterNames(t));
  }
}

// A named SFR must carry a real bank mask, never 255. No SFR name may start with "SYS_", because
// those names belong to the free RAM slots.
TEST(DeviceRegisterMap, NamedRegistersAreReservedAndHaveAMask) {
  Workspace ws;
  for (int t = 0; t < kDeviceTypeCount; ++t) {
    Reset(ws, t);
    for (int a = 0; a < kRegisterCount; ++a) {
      const TRegisterEntry& e = ws.regs[a];
      if (e.Reserved == 1 && !e.Name.empty()) {
        EXPECT_NE(e.BankMask, 255) << DeviceName(t) << " " << a;
        // compare(0, 4, ...) on a name shorter than four characters compares what exists and is
        // simply non-zero, so short names pass.
        EXPECT_EQ(e.Name.compare(0, 4, "SYS_") == 0, false) << DeviceName(t) << " " << a;
      }
    }
  }
}

// On two-bank type 3, each core register is named at both a and a + 0x80, and both entries carry
// mask 3 (banks 0 and 1). TMR0 and OPTION_REG share offset 1 but are different registers, so each
// keeps the mask of its own bank only.
TEST(DeviceRegisterMap, MirroredCoreRegistersOnTwoBankTypes) {
  Workspace ws;
  Reset(ws, 3);
  const std::pair<int, const char*> core[] = {{0x00, "INDF"}, {0x02, "PCL"},    {0x03, "STATUS"},
                                              {0x04, "FSR"},  {0x0A, "PCLATH"}, {0x0B, "INTCON"}};
  for (const auto& [a, n] : core) {
    EXPECT_EQ(ws.regs[a].Name, n);
    EXPECT_EQ(ws.regs[a].BankMask, 3);
    EXPECT_EQ(ws.regs[a + 0x80].Name, n);
    EXPECT_EQ(ws.regs[a + 0x80].BankMask, 3);
  }
  EXPECT_EQ(ws.regs[0x01].Name, "TMR0");
  EXPECT_EQ(ws.regs[0x01].BankMask, 1);
  EXPECT_EQ(ws.regs[0x81].Name, "OPTION_REG");
  EXPECT_EQ(ws.regs[0x81].BankMask, 2);
  EXPECT_EQ(ws.regs[0x86].Name, "TRISB");
  EXPECT_EQ(ws.regs[0x86].BankMask, 2);
  // 0x07 has no register on this device. 0x100 lies beyond two 0x80-sized banks, so it stays bare.
  EXPECT_TRUE(IsBare(ws.regs[0x07]));
  EXPECT_TRUE(IsBare(ws.regs[0x100]));
}

// On the 16C71 and 16C711, ADRES appears at 0x09 and its mirror 0x89 with both banks in the mask.
// On type 6 it sits at 0x1E in bank 0 only.
TEST(DeviceRegisterMap, AdresOfThe16C71IsInBothBanks) {
  Workspace ws;
  for (int t : {0, 1}) {
    Reset(ws, t);
    EXPECT_EQ(ws.regs[0x09].Name, "ADRES");
    EXPECT_EQ(ws.regs[0x89].Name, "ADRES");
    EXPECT_EQ(ws.regs[0x09].BankMask, 3);
    EXPECT_EQ(ws.regs[0x89].BankMask, 3);
  }
  Reset(ws, 6);
  EXPECT_EQ(ws.regs[0x1E].Name, "ADRES");
  EXPECT_EQ(ws.regs[0x1E].BankMask, 1);
}

// The bank of address a is a / 0x80, so 0x101 lies in bank 2. Mask 15 means all four banks. TMR0
// and PORTB use mask 5 (bits 0 and 2, banks 0 and 2), and OPTION_REG and TRISB use mask 10 (banks
// 1 and 3).
TEST(DeviceRegisterMap, FourBankMirrors) {
  Workspace ws;
  for (int t : {16, 17, 18, 19, 20, 21, 22, 23, 48, 49}) {
    SCOPED_TRACE(DeviceName(t));
    Reset(ws, t);
    for (int base : {0x00, 0x80, 0x100, 0x180}) {
      EXPECT_EQ(ws.regs[base + 0x03].Name, "STATUS");
      EXPECT_EQ(ws.regs[base + 0x03].BankMask, 15);
      EXPECT_EQ(ws.regs[base + 0x0B].Name, "INTCON");
    }
    for (int a : {0x01, 0x101}) {
      EXPECT_EQ(ws.regs[a].Name, "TMR0");
      EXPECT_EQ(ws.regs[a].BankMask, 5);
    }
    for (int a : {0x06, 0x106}) {
      EXPECT_EQ(ws.regs[a].Name, "PORTB");
      EXPECT_EQ(ws.regs[a].BankMask, 5);
    }
    for (int a : {0x81, 0x181}) {
      EXPECT_EQ(ws.regs[a].Name, "OPTION_REG");
      EXPECT_EQ(ws.regs[a].BankMask, 10);
    }
    for (int a : {0x86, 0x186}) {
      EXPECT_EQ(ws.regs[a].Name, "TRISB");
      EXPECT_EQ(ws.regs[a].BankMask, 10);
    }
    EXPECT_EQ(ws.regs[0x05].BankMask, 1);  // PORTA: own bank only
    EXPECT_EQ(ws.regs[0x85].BankMask, 2);
  }
  // The EEPROM registers are unmirrored: EEDATA at 0x10C is bank 2 only (mask 4), and EECON1 at
  // 0x18C is bank 3 only (mask 8).
  Reset(ws, 23);
  EXPECT_EQ(ws.regs[0x10C].Name, "EEDATA");
  EXPECT_EQ(ws.regs[0x10C].BankMask, 4);
  EXPECT_EQ(ws.regs[0x18C].Name, "EECON1");
  EXPECT_EQ(ws.regs[0x18C].BankMask, 8);
}

// On the 12-bit types each register is written once, at its bank-0 address, with a mask listing
// every bank: 1 for one bank, 3 for two, 15 for four. The addresses 0x20, 0x40 and so on must stay
// bare, which proves that no mirror copies are written.
TEST(DeviceRegisterMap, TwelveBitRegistersAreNamedOnce) {
  Workspace ws;
  const std::pair<int, int> masks[] = {{30, 1}, {32, 1}, {31, 3},  {33, 3}, {38, 1},
                                       {39, 1}, {40, 1}, {41, 15}, {42, 15}};
  for (const auto& [t, mask] : masks) {
    SCOPED_TRACE(DeviceName(t));
    Reset(ws, t);
    // Types 39 and 41 also have PORTC at 0x07, so their named block runs one address further.
    const int last = (t == 39 || t == 41) ? 0x07 : 0x06;
    for (int a = 0; a <= last; ++a) {
      EXPECT_EQ(ws.regs[a].BankMask, mask) << a;
      EXPECT_EQ(ws.regs[a].Reserved, 1) << a;
      EXPECT_FALSE(ws.regs[a].Name.empty()) << a;
    }
    for (int a = 0x20; a < kRegisterCount; a += 0x20) EXPECT_TRUE(IsBare(ws.regs[a])) << a;
  }
  Reset(ws, 30);
  EXPECT_EQ(ws.regs[0x05].Name, "OSCCAL");
  EXPECT_EQ(ws.regs[0x06].Name, "GPIO");
  Reset(ws, 39);
  EXPECT_EQ(ws.regs[0x07].Name, "PORTC");
}

// ---------------------------------------------------------------------------
// General-purpose RAM and system slots.

struct Run {
  // first and last are inclusive addresses. The defaulted == lets EXPECT_EQ compare whole vectors
  // of runs.
  int first, last, mask;
  bool operator==(const Run&) const = default;
};

// Gives gtest readable failure output. For example, {0x20, 0x6F, 1} prints as "0x20-0x6F:1". The
// longest possible text, with two 8-digit hex values and a signed int, is well under 48
// characters.
std::ostream& operator<<(std::ostream& os, const Run& r) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "0x%X-0x%X:%d", r.first, r.last, r.mask);
  return os << buf;
}

// Runs of non-reserved entries with one mask.
std::vector<Run> RamRuns(const Workspace& ws) {
  std::vector<Run> runs;
  for (int a = 0; a < kRegisterCount; ++a) {
    const TRegisterEntry& e = ws.regs[a];
    if (e.Reserved != 0) continue;
    if (!runs.empty() && runs.back().last == a - 1 && runs.back().mask == e.BankMask)
      runs.back().last = a;
    else
      runs.push_back({a, a, e.BankMask});
  }
  return runs;
}

// Types that share one RAM layout and one set of system slots. wsav and wsav2 are single
// addresses, and sysFirst to sysLast is an inclusive range.
struct RamRow {
  std::vector<int> types;
  std::vector<Run> ram;
  int wsav, wsav2;        // 0 = none
  int sysFirst, sysLast;  // 0 = none
};

// The shared 0x70-0x7F run at mask 15 is the one block every bank sees. The other runs are visible
// in one bank each.
const std::vector<Run> k4Bank = {
    {0x20, 0x6F, 1}, {0x70, 0x7F, 15}, {0xA0, 0xEF, 2}, {0x110, 0x16F, 4}, {0x190, 0x1EF, 8}};

const RamRow kRamRows[] = {
    {{0, 2, 43}, {{0x0C, 0x2F, 3}}, 0, 0, 0, 0},
    {{1, 3, 4}, {{0x0C, 0x4F, 3}}, 0, 0, 0, 0},
    {{5, 6, 7, 8, 9, 44, 46}, {{0x20, 0x7F, 1}, {0xA0, 0xBF, 2}}, 0x20, 0xA0, 0x21, 0x2A},
    {{10, 11, 12, 13, 14, 15, 45, 47}, {{0x20, 0x7F, 1}, {0xA0, 0xFF, 2}}, 0x20, 0xA0, 0x21, 0x2A},
    {{16, 17, 48, 49}, k4Bank, 0, 0, 0x76, 0x7F},
    {{22, 23}, k4Bank, 0, 0, 0x73, 0x7F},
    {{18, 19},
     {{0x20, 0x6F, 1}, {0x70, 0x7F, 15}, {0xA0, 0xEF, 2}, {0x120, 0x14F, 4}},
     0,
     0,
     0x70,
     0x7B},
    {{20, 21}, {{0x20, 0x7F, 5}, {0xA0, 0xFF, 10}}, 0x20, 0xA0, 0x21, 0x2C},
    {{24, 25, 27, 28}, {{0x20, 0x6F, 1}, {0x70, 0x7F, 3}}, 0, 0, 0x70, 0x79},
    {{26, 29}, {{0x20, 0x6F, 1}, {0x70, 0x7F, 3}, {0xA0, 0xBF, 2}}, 0, 0, 0x70, 0x79},
    {{34, 35, 36, 37}, {{0x20, 0x6F, 1}, {0x70, 0x7F, 3}, {0xA0, 0xBF, 2}}, 0, 0, 0x70, 0x78},
    {{30, 32}, {{0x07, 0x1F, 1}}, 0, 0, 0, 0},
    {{31, 33}, {{0x07, 0x0F, 3}, {0x10, 0x1F, 1}, {0x30, 0x3F, 2}}, 0, 0, 0, 0},
    {{38, 40}, {{0x07, 0x1F, 1}}, 0, 0, 0, 0},
    {{39}, {{0x08, 0x1F, 1}}, 0, 0, 0, 0},
    {{41},
     {{0x08, 0x0F, 15}, {0x10, 0x1F, 1}, {0x30, 0x3F, 2}, {0x50, 0x5F, 4}, {0x70, 0x7F, 8}},
     0,
     0,
     0,
     0},
    {{42},
     {{0x07, 0x0F, 15}, {0x10, 0x1F, 1}, {0x30, 0x3F, 2}, {0x50, 0x5F, 4}, {0x70, 0x7F, 8}},
     0,
     0,
     0,
     0},
};

// For each free entry, the expected name is worked out in order: "SYS_WSAV" at wsav, "SYS_WSAV2"
// at wsav2, and "SYS_" inside the slot range, which would override the others if the ranges
// overlapped. For types 20 and 21 this gives 0x20 SYS_WSAV, 0xA0 SYS_WSAV2 and 0x21-0x2C "SYS_".
// The seen set checks that every type appears in some row.
TEST(DeviceRegisterMap, RamAndSystemSlotsOfEveryType) {
  Workspace ws;
  std::set<int> seen;
  for (const RamRow& row : kRamRows)
    for (int t : row.types) {
      SCOPED_TRACE(DeviceName(t));
      seen.insert(t);
      Reset(ws, t);
      EXPECT_EQ(RamRuns(ws), row.ram);
      for (int a = 0; a < kRegisterCount; ++a) {
        const TRegisterEntry& e = ws.regs[a];
        std::string expected;
        // The a != 0 guard is needed because 0 in the row means "no slot", and address 0 is never
        // free RAM.
        if (a == row.wsav && a != 0) expected = "SYS_WSAV";
        if (a == row.wsav2 && a != 0) expected = "SYS_WSAV2";
        if (row.sysFirst != 0 && a >= row.sysFirst && a <= row.sysLast) expected = "SYS_";
        if (e.Reserved == 0) {
          EXPECT_EQ(e.Name, expected) << a;
        }
        // Everything outside the map stays bare.
        if (e.Reserved == 1 && e.Name.empty()) {
          EXPECT_EQ(e.BankMask, 255) << a;
        }
      }
    }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kDeviceTypeCount));
}

// RamSize must equal the number of free entries, and FirstRamAddress must equal the start of the
// first run. For type 30, the run 0x07-0x1F holds 25 entries, while RamSize is 24.
TEST(DeviceRegisterMap, RamSizeCountsTheFreeRegisters) {
  Workspace ws;
  for (int t = 0; t < kDeviceTypeCount; ++t) {
    Reset(ws, t);
    int gpr = 0;
    for (const TRegisterEntry& e : ws.regs) gpr += e.Reserved == 0;
    // The 12C508A to 12CE519 announce one register less than they offer.
    const int expected = (t >= 30 && t <= 33) ? gpr - 1 : gpr;
    EXPECT_EQ(ws.device.RamSize, expected) << DeviceName(t);
    EXPECT_EQ(ws.device.FirstRamAddress, RamRuns(ws).front().first) << DeviceName(t);
  }
}

// ---------------------------------------------------------------------------
// In-circuit debugging.

TEST(DeviceIcd, Type22ReservesTheDebuggerRegisters) {
  // With the debugger on, type 22 loses 256 words of ROM (8192 to 7936). 0x70 and 0x1EB-0x1EF turn
  // reserved, but they keep their masks, so 0x70 still shows 15. The neighbours 0x71 and 0x1EA
  // stay free, which bounds the reserved range on both sides.
  Workspace ws;
  Reset(ws, 22, true);
  EXPECT_EQ(ws.device.RomSize, 7936);
  for (int a : {0x70, 0x1EB, 0x1EC, 0x1ED, 0x1EE, 0x1EF}) {
    EXPECT_EQ(ws.regs[a].Reserved, 1) << a;
    EXPECT_NE(ws.regs[a].BankMask, 255) << a;  // masks stay
  }
  EXPECT_EQ(ws.regs[0x70].BankMask, 15);
  EXPECT_EQ(ws.regs[0x1EB].BankMask, 8);
  EXPECT_EQ(ws.regs[0x1EA].Reserved, 0);
  EXPECT_EQ(ws.regs[0x71].Reserved, 0);

  // Resetting without the debugger must release the same addresses and restore the full ROM, so
  // the reservation is not sticky.
  Reset(ws, 22, false);
  EXPECT_EQ(ws.device.RomSize, 8192);
  for (int a : {0x70, 0x1EB, 0x1EF}) EXPECT_EQ(ws.regs[a].Reserved, 0) << a;
}

// On types 20 and 21, ROM drops from 4096 to 3808. The reserved addresses keep the masks of their
// RAM runs: 5 for 0x70 and 10 for 0xF0. Type 23 shrinks to 7936, like type 22.
TEST(DeviceIcd, Types20To23) {
  Workspace ws;
  for (int t : {20, 21}) {
    Reset(ws, t, true);
    EXPECT_EQ(ws.device.RomSize, 3808);
    for (int a : {0x70, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF0}) {
      EXPECT_EQ(ws.regs[a].Reserved, 1) << a;
    }
    EXPECT_EQ(ws.regs[0x70].BankMask, 5);
    EXPECT_EQ(ws.regs[0xF0].BankMask, 10);
    EXPECT_EQ(ws.regs[0xEA].Reserved, 0);
    EXPECT_EQ(ws.regs[0xF1].Reserved, 0);
  }
  Reset(ws, 23, true);
  EXPECT_EQ(ws.device.RomSize, 7936);
}

// Two workspaces, one reset with the debugger off and one with it on, are compared address by
// address. Only reservation and name must match; masks are not compared here.
TEST(DeviceIcd, OtherTypesIgnoreTheDebugger) {
  Workspace off, on;
  for (int t = 0; t < kDeviceTypeCount; ++t) {
    if (t >= 20 && t <= 23) continue;
    Reset(off, t, false);
    Reset(on, t, true);
    EXPECT_EQ(off.device.RomSize, on.device.RomSize) << t;
    for (int a = 0; a < kRegisterCount; ++a) {
      EXPECT_EQ(off.regs[a].Reserved, on.regs[a].Reserved) << t << " " << a;
      EXPECT_EQ(off.regs[a].Name, on.regs[a].Name) << t << " " << a;
    }
  }
}

// ---------------------------------------------------------------------------
// Edge cases.

TEST(DeviceEdgeCases, C622AAndCE625HaveNoPowerUpTimer) {
  // This matches kParamRows: types 26 and 29 lack the W flag, and their neighbours 24, 25, 27 and
  // 28 have it.
  Workspace ws;
  for (int t : {26, 29}) {
    Reset(ws, t);
    EXPECT_FALSE(ws.device.HasPowerUpTimer);
  }
  for (int t : {24, 25, 27, 28}) {
    Reset(ws, t);
    EXPECT_TRUE(ws.device.HasPowerUpTimer);
  }
}

// 0x0C-0x4F is 68 addresses (79 - 12 + 1), which matches RamSize. The mask 3 puts all of them in
// both banks. With no slot range in its RAM row, no entry may be named "SYS_".
TEST(DeviceEdgeCases, Pic16F84) {
  Workspace ws;
  Reset(ws, 3);
  EXPECT_EQ(ws.device.RomSize, 1024);
  EXPECT_EQ(ws.device.RamSize, 68);
  EXPECT_EQ(ws.device.EepromSize, 64);
  for (int a = 0x0C; a <= 0x4F; ++a) {
    EXPECT_EQ(ws.regs[a].BankMask, 3);
    EXPECT_EQ(ws.regs[a].Reserved, 0);
  }
  for (const TRegisterEntry& e : ws.regs) EXPECT_NE(e.Name, "SYS_");
}

TEST(DeviceEdgeCases, Pic12C508A) {
  Workspace ws;
  Reset(ws, 30);
  EXPECT_EQ(ws.device.RomSize, 511);
  EXPECT_TRUE(ws.device.Core12Bit);
  EXPECT_EQ(ws.device.BankCount, 1);
  EXPECT_FALSE(ws.device.HasInterrupts);
}

// Type 0 writes its RAM only at bank-0 addresses with mask 3. Every entry from 0x8C upward can
// therefore only be bare if ResetDevice clears the whole map before writing. A leftover 4-bank or
// debugger entry from type 23 would fail here, as would a stale USART pin.
TEST(DeviceEdgeCases, SwitchingFrom16F877To16C71LeavesNoTrace) {
  Workspace ws;
  Reset(ws, 23, true);
  Reset(ws, 0);
  for (int a = 0x8C; a < kRegisterCount; ++a) EXPECT_TRUE(IsBare(ws.regs[a])) << a;
  EXPECT_EQ(ws.device.BankCount, 2);
  EXPECT_FALSE(ws.device.HasUSART);
  EXPECT_EQ(ws.device.UsartTxPin, "");
}

// On a 12-bit core the bank is address / 0x20, so 0x50 falls in bank 2 and gets mask 4.
TEST(DeviceEdgeCases, Pic16C57CHasRamInBank2At0x50) {
  Workspace ws;
  Reset(ws, 41);
  EXPECT_EQ(ws.regs[0x50].BankMask, 4);
  EXPECT_EQ(ws.regs[0x50].Reserved, 0);
}

// Type 23 is set first so that any state not cleared would show. Every out-of-list type must give
// zero sizes, one bank and one page, no flags, and a bare map. Allocation then finds no place, and
// CodePageOf returns 0 even though PageSize is 0.
TEST(DeviceEdgeCases, TypeOutsideTheListKeepsTheBareDefaults) {
  Workspace ws;
  Reset(ws, 23);
  for (int t : {50, 99, 255}) {
    Reset(ws, t);
    const DeviceParams& d = ws.device;
    EXPECT_EQ(d.RomSize, 0);
    EXPECT_EQ(d.RamSize, 0);
    EXPECT_EQ(d.EepromSize, 0);
    EXPECT_EQ(d.FirstRamAddress, 0);
    EXPECT_EQ(d.PageSize, 0);
    EXPECT_EQ(d.BankCount, 1);
    EXPECT_EQ(d.PageCount, 1);
    EXPECT_FALSE(d.PagingNeeded || d.VarsNeedBankSelect || d.Core12Bit || d.HasADC ||
                 d.HasBrownOut || d.HasPowerUpTimer || d.HasInterrupts || d.HasUSART);
    EXPECT_EQ(d.UsartTxPin, "");
    EXPECT_EQ(d.UsartRxPin, "");
    for (const TRegisterEntry& e : ws.regs) EXPECT_TRUE(IsBare(e));
    // Nothing to allocate, nothing to divide by.
    AllocateRegister(ws, "A");
    EXPECT_EQ(FindRegisterAddress(ws, "A"), -1);
    EXPECT_EQ(CodePageOf(d, 5000), 0);
  }
  EXPECT_EQ(DeviceInfoFor(-1), nullptr);
  EXPECT_EQ(DeviceInfoFor(50), nullptr);
  EXPECT_EQ(DeviceName(50), "");
  EXPECT_EQ(DeviceAsmName(-3), "");
  EXPECT_EQ(DeviceIncludeName(50), "");
  EXPECT_EQ(DeviceMplabId(50), "");
}

// The expected values follow integer division by the page size. With 2048 words per page, 2047
// gives 0, 2048 gives 1, and 7000 gives 3. Type 41 has 512 words per page, so 1536 gives 3. A
// default DeviceParams gives 0.
TEST(DeviceEdgeCases, CodePageOf) {
  Workspace ws;
  Reset(ws, 23);
  EXPECT_EQ(CodePageOf(ws.device, 0), 0);
  EXPECT_EQ(CodePageOf(ws.device, 2047), 0);
  EXPECT_EQ(CodePageOf(ws.device, 2048), 1);
  EXPECT_EQ(CodePageOf(ws.device, 7000), 3);
  Reset(ws, 41);
  EXPECT_EQ(CodePageOf(ws.device, 1536), 3);
  DeviceParams none;
  EXPECT_EQ(CodePageOf(none, 100), 0);
}

// ---------------------------------------------------------------------------
// Cross-check against the assembler's own processor headers (gputils).

const char* const kHeaderDir = "/usr/share/gputils/header";

// NAME EQU H'xxxx' lines; the first definition of a name wins (the register
// block comes first, bit names later).
struct Header {
  // equ maps each name to its first value. maxRam stays -1 when the header has no __MAXRAM line.
  // badRam holds inclusive address pairs.
  std::map<std::string, int> equ;
  int maxRam = -1;
  std::vector<std::pair<int, int>> badRam;
};

// Parses the text between the first two single quotes in base 16, so "H'0FF'" gives 255. Returns
// -1 when either quote is missing.
int ParseHexQuoted(const std::string& s) {
  const auto q1 = s.find('\'');
  const auto q2 = s.find('\'', q1 + 1);
  if (q1 == std::string::npos || q2 == std::string::npos) return -1;
  return static_cast<int>(std::stol(s.substr(q1 + 1, q2 - q1 - 1), nullptr, 16));
}

// Cuts everything after ';' on each line, then reads the first word. __MAXRAM takes the next
// token. __BADRAM splits the rest of the line on commas, and each part is "lo-hi" or a single
// address, so "H'07'-H'09', H'87'" gives (7, 9) and (0x87, 0x87). Any other line counts only when
// it has the form NAME EQU H'...'. The function returns false only when the file cannot be opened.
bool ReadHeader(const std::string& path, Header& h) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    const auto semi = line.find(';');
    if (semi != std::string::npos) line.erase(semi);
    std::istringstream ls(line);
    std::string a, b, c;
    if (!(ls >> a)) continue;
    if (a == "__MAXRAM") {
      ls >> b;
      h.maxRam = ParseHexQuoted(b);
      continue;
    }
    if (a == "__BADRAM") {
      std::string rest, part;
      std::getline(ls, rest);
      std::istringstream parts(rest);
      while (std::getline(parts, part, ',')) {
        const auto dash = part.find('-');
        const int lo = ParseHexQuoted(part.substr(0, dash));
        const int hi = dash == std::string::npos ? lo : ParseHexQuoted(part.substr(dash + 1));
        h.badRam.emplace_back(lo, hi);
      }
      continue;
    }
    // The rfind(..., 0) check accepts only values that begin with "H'", so other EQU forms are
    // skipped.
    if (!(ls >> b >> c) || b != "EQU" || c.rfind("H'", 0) != 0) continue;
    // Keeps the first definition of a name, so a later bit name that reuses a register name does
    // not overwrite the register's address.
    if (!h.equ.count(a)) h.equ[a] = ParseHexQuoted(c);
  }
  return true;
}

// Drops "PIC" and lowercases the rest, so type 23 maps to "<dir>/p16f877.inc". Unlike
// DeviceIncludeName, each of types 38 to 42 gets its own file here.
std::string HeaderFileFor(int type) {
  std::string n = DeviceName(type).substr(3);
  for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return std::string(kHeaderDir) + "/p" + n + ".inc";
}

// The map is scanned in ascending address order. The first address that names a register must
// equal the header value. Later ones must share its offset modulo the bank span (128 on 14-bit
// cores, 32 on 12-bit ones), and every address must lie in a bank its mask includes. For example,
// type 3 has STATUS at 0x83: 0x83 % 128 is 3, and bank 1 (bit value 2) is in mask 3.
TEST(DeviceGputilsHeaders, RegisterAddressesMatchTheProcessorHeaders) {
  if (!std::filesystem::is_directory(kHeaderDir))
    VORLIX_SKIP_WITHOUT_TOOL("gputils headers not installed");
  Workspace ws;
  for (int t = 0; t < kDeviceTypeCount; ++t) {
    SCOPED_TRACE(DeviceName(t));
    Header h;
    ASSERT_TRUE(ReadHeader(HeaderFileFor(t), h)) << HeaderFileFor(t);
    Reset(ws, t);
    const bool core12 = ws.device.Core12Bit;
    // On 12-bit types each register is named only once, at bank 0, so the bank check reads bit 0
    // of masks such as 15.
    const int bankSpan = core12 ? 32 : 128;
    std::set<std::string> checked;
    for (int a = 0; a < kRegisterCount; ++a) {
      const TRegisterEntry& e = ws.regs[a];
      if (e.Reserved != 1 || e.Name.empty()) continue;
      auto it = h.equ.find(e.Name);
      ASSERT_NE(it, h.equ.end()) << e.Name << " unknown to the header";
      const int hdr = it->second;
      if (!checked.count(e.Name)) {
        // The first address that names it is the data-sheet address.
        EXPECT_EQ(a, hdr) << e.Name;
        checked.insert(e.Name);
      } else {
        // Further addresses are mirrors: same offset, a bank of the mask.
        EXPECT_EQ(a % bankSpan, hdr % bankSpan) << e.Name << " at " << a;
      }
      EXPECT_NE(e.BankMask & (1u << (a / bankSpan)), 0u) << e.Name << " at " << a;
    }
  }
}

// Names of the header's register block (up to its first block of bit names).
std::set<std::string> HeaderRegisterBlock(const std::string& path) {
  std::ifstream in(path);
  std::set<std::string> out;
  std::string line;
  bool inBlock = false;
  while (std::getline(in, line)) {
    if (line.find("Register Files") != std::string::npos) {
      inBlock = true;
      continue;
    }
    if (!inBlock) continue;
    if (line.rfind(";", 0) == 0 && line.find("Bits") != std::string::npos) break;
    std::istringstream ls(line);
    std::string name, equ;
    if (ls >> name >> equ && equ == "EQU") out.insert(name);
  }
  return out;
}

// Checks one direction only: every header register except the 16-bit aliases must be in the map.
// Names the map has beyond the header are not flagged here. The ASSERT catches an unreadable
// header or a header without the block marker.
TEST(DeviceGputilsHeaders, EveryHeaderRegisterIsInTheMap) {
  if (!std::filesystem::is_directory(kHeaderDir))
    VORLIX_SKIP_WITHOUT_TOOL("gputils headers not installed");
  // 16-bit aliases of register pairs (TMR1 = TMR1L); the map names the bytes.
  const std::set<std::string> aliases = {"TMR1", "CCPR1", "CCPR2"};
  Workspace ws;
  for (int t = 0; t < kDeviceTypeCount; ++t) {
    SCOPED_TRACE(DeviceName(t));
    Reset(ws, t);
    const std::set<std::string> ours = RegisterNames(ws);
    const std::set<std::string> header = HeaderRegisterBlock(HeaderFileFor(t));
    ASSERT_FALSE(header.empty());
    for (const std::string& name : header)
      if (!aliases.count(name)) {
        EXPECT_TRUE(ours.count(name)) << name;
      }
  }
}

// Every free address must be at most the header's __MAXRAM and outside every __BADRAM range. A
// header without __MAXRAM leaves maxRam at -1, so every free address would fail the first check.
TEST(DeviceGputilsHeaders, FreeRamLiesInTheHeadersRam) {
  if (!std::filesystem::is_directory(kHeaderDir))
    VORLIX_SKIP_WITHOUT_TOOL("gputils headers not installed");
  Workspace ws;
  for (int t = 0; t < kDeviceTypeCount; ++t) {
    SCOPED_TRACE(DeviceName(t));
    Header h;
    ASSERT_TRUE(ReadHeader(HeaderFileFor(t), h));
    Reset(ws, t);
    for (int a = 0; a < kRegisterCount; ++a) {
      if (ws.regs[a].Reserved != 0) continue;
      EXPECT_LE(a, h.maxRam) << a;
      for (const auto& [lo, hi] : h.badRam) EXPECT_FALSE(a >= lo && a <= hi) << a;
    }
  }
}

}  // namespace
}  // namespace vx
