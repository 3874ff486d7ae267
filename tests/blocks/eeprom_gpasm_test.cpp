// The EEPROM element's code assembles at the counted addresses on every
// device with a data EEPROM, in every combination of its options, with
// several elements sharing the routines and with names on the upper banks.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "blocks/BlockKit.h"
#include "blocks/EEPROM.h"
#include "codegen/Gen.h"
#include "codegen/Translate.h"
#include "devices/Device.h"
#include "model/DeviceState.h"
#include "model/Variables.h"
#include "support/Differential.h"
#include "support/Filler.h"
#include "support/GpasmOracle.h"

namespace vx {
namespace {

using test::AssembledCleanly;
using test::BlockWorkspace;
using test::GpasmOracle;
using test::GpasmResult;
using test::Place;
using Strings = std::vector<std::string>;

using test::SubroutineFiller;

struct Case {
  int type;
  int fill;
  bool checksum, verify, inverted, watchdog;
  int elements;
};

TEST(EEPROMGpasm, EveryDeviceAndOptionAssemblesAtTheCountedAddresses) {
  GpasmOracle oracle;
  if (!oracle.available()) GTEST_SKIP() << oracle.unavailableReason();
  const std::vector<Case> cases = {
      {3, 0, false, false, false, false, 1}, {3, 0, true, true, true, true, 2},
      {2, 0, true, false, false, false, 1},  {4, 0, false, true, false, true, 1},
      {18, 0, true, true, false, false, 2},  {19, 90, true, true, true, false, 1},
      {20, 0, true, false, false, true, 1},  {23, 0, false, false, false, false, 1},
      {23, 254, true, true, false, true, 3}, {21, 90, true, true, true, false, 2},
  };
  for (const Case& c : cases) {
    BlockWorkspace t;
    test::ChooseDevice(t.ws, c.type);
    t.ws.doc.Settings.WatchdogOn = c.watchdog;
    if (c.fill) t.ws.doc.Bauteile.append(std::make_unique<SubroutineFiller>(t.ws, 0, c.fill));
    for (int k = 0; k < c.elements; ++k) {
      auto* ee = Place<TEE>(t.ws, 100, 100 + 100 * k);
      ee->PRG.Name = "RB." + std::to_string(k);
      ee->PRG.Inverted = c.inverted ? 1 : 0;
      ee->Checksum = c.checksum && k != 1;  // a second element without the options
      ee->Verify = c.verify && k != 1;
      for (int i = 0; i < 4; ++i)
        ee->VarNames.push_back("V" + std::to_string(k) + std::to_string(i));
    }
    const Translation tr = GenerateSource(t.ws);
    const std::string what = DeviceName(c.type) + " fill " + std::to_string(c.fill);
    ASSERT_EQ(tr.status, TranslateStatus::Written) << what;
    EXPECT_TRUE(t.sink.shown.empty()) << what << ": " << t.sink.shown.front().text;
    const GpasmResult r = oracle.assemble(tr.text, tr.instructionLines);
    EXPECT_TRUE(AssembledCleanly(r)) << what;
  }
}

struct BusCase {
  int type;
  const char* sda;
  const char* scl;
  int fill;
  bool checksum, verify, watchdog;
  int busAddress;
};

TEST(EEPROMGpasm, TheBusRoutinesAssembleOnEveryKindOfPin) {
  GpasmOracle oracle;
  if (!oracle.available()) GTEST_SKIP() << oracle.unavailableReason();
  const std::vector<BusCase> cases = {
      {3, "RA.0", "RA.1", 0, true, true, false, 0},
      {3, "RB.6", "RB.7", 0, false, false, true, 3},
      {23, "RC.4", "RC.3", 254, true, true, false, 7},
      {31, "GP.0", "GP.1", 22, true, true, false, 1},   // TRIS with a RAM copy
      {33, "GP.6", "GP.7", 0, true, false, false, 0},   // the built-in EEPROM's lines
      {34, "GP.0", "GP.1", 0, false, true, false, 0},   // TRISIO
      {36, "GP.6", "GP.7", 0, true, true, false, 4},    // the built-in EEPROM's lines
      {39, "RB.0", "RC.1", 0, false, false, false, 2},  // two ports, TRIS
      {28, "EEINTF.1", "EEINTF.2", 0, true, false, false, 0},
  };
  for (const BusCase& c : cases) {
    BlockWorkspace t;
    test::ChooseDevice(t.ws, c.type);
    t.ws.doc.Settings.WatchdogOn = c.watchdog;
    if (c.fill) t.ws.doc.Bauteile.append(std::make_unique<SubroutineFiller>(t.ws, 0, c.fill));
    for (int k = 0; k < 2; ++k) {
      auto* ee = Place<TEE>(t.ws, 100, 100 + 100 * k);
      ee->PRG.Name = t.ws.device.Core12Bit || c.type >= 30 ? "GP.3" : "RB.0";
      ee->External = 1;
      ee->ExtSize = 256;
      ee->BusAddress = static_cast<std::uint8_t>(c.busAddress);
      ee->SdaName = c.sda;
      ee->SclName = c.scl;
      ee->Checksum = c.checksum && k == 0;
      ee->Verify = c.verify && k == 0;
      for (int i = 0; i < 3; ++i)
        ee->VarNames.push_back("V" + std::to_string(k) + std::to_string(i));
    }
    if (c.type >= 38)
      for (TBauteil* b : t.ws.doc.Bauteile)
        if (b->Kind == TEE::kKind) static_cast<TEE*>(b)->PRG.Name = "RA.0";
    const Translation tr = GenerateSource(t.ws);
    const std::string what = DeviceName(c.type) + " " + c.sda;
    ASSERT_EQ(tr.status, TranslateStatus::Written) << what;
    EXPECT_TRUE(t.sink.shown.empty()) << what << ": " << t.sink.shown.front().text;
    EXPECT_EQ(tr.text.find("PCL,F"), std::string::npos) << what;
    const std::size_t from = tr.text.find("\nEEEXT_WRITE");
    const std::size_t to = tr.text.find("\nSYS_INIT");
    ASSERT_LT(from, to) << what;
    EXPECT_EQ(tr.text.substr(from, to - from).find("INDF"), std::string::npos) << what;
    const GpasmResult r = oracle.assemble(tr.text, tr.instructionLines);
    EXPECT_TRUE(AssembledCleanly(r)) << what << "\n" << tr.text;
  }
}

struct Sweep {
  int type;
  bool external;
  int from, to;    // subroutine words ahead of the element
  bool fullAtEnd;  // with `to` words the routines no longer fit where CALL reaches
};

// Moved word by word over a page boundary (and, on the 12-bit core, over the
// end of what a CALL reaches), the routines never straddle it: no entry out
// of reach, no message, and the program assembles at the counted addresses.
// Where they no longer fit, that is reported.
TEST(EEPROMGpasm, RoutinesMovedOverAPageBoundaryStayWhole) {
  GpasmOracle oracle;
  if (!oracle.available()) GTEST_SKIP() << oracle.unavailableReason();
  const std::vector<Sweep> sweeps = {
      {31, true, 20, 246, true},       // 12C509A: pages of 512, CALL reaches 256
      {23, false, 1900, 2040, false},  // 16F877: pages of 2048
      {23, true, 1800, 2040, false},
  };
  for (const Sweep& c : sweeps) {
    std::set<std::string> layouts;
    for (int n = c.from; n <= c.to; ++n) {
      BlockWorkspace t;
      test::ChooseDevice(t.ws, c.type);
      const bool core12 = t.ws.device.Core12Bit;
      t.ws.doc.Bauteile.append(std::make_unique<SubroutineFiller>(t.ws, n, core12 ? 22 : 0));
      auto* ee = Place<TEE>(t.ws, 100, 100);
      ee->PRG.Name = core12 ? "GP.3" : "RB.0";
      ee->Checksum = ee->Verify = 1;
      if (c.external) {
        ee->External = 1;
        ee->ExtSize = 256;
        ee->SdaName = core12 ? "GP.0" : "RC.4";
        ee->SclName = core12 ? "GP.1" : "RC.3";
      }
      ee->VarNames = {"VA", "VB", "VC"};
      const Translation tr = GenerateSource(t.ws);
      const std::string what = DeviceName(c.type) + " +" + std::to_string(n);
      ASSERT_EQ(tr.status, TranslateStatus::Written) << what;
      if (n == c.to && c.fullAtEnd) {
        ASSERT_FALSE(t.sink.shown.empty()) << what;
        EXPECT_NE(t.sink.shown.front().text.find("21 :"), std::string::npos) << what;
        continue;
      }
      for (const auto& m : t.sink.shown) ADD_FAILURE() << what << ": " << m.text;
      const int page = t.ws.device.PageSize;
      const int reach = core12 ? 256 : page;
      for (std::int32_t entry :
           {ee->SharedWriteAddress, ee->SharedReadAddress, ee->WriteAddress, ee->ReadAddress})
        EXPECT_LT(entry % page, reach) << what;
      // Assembled once for every placement of the blocks on the pages.
      const std::string layout = std::to_string(ee->SharedWriteAddress / page) + "/" +
                                 std::to_string(ee->WriteAddress / page) + "/" +
                                 std::to_string(ee->ReadAddress / page);
      if (!layouts.insert(layout).second && n % 16 != 0) continue;
      const GpasmResult r = oracle.assemble(tr.text, tr.instructionLines);
      EXPECT_TRUE(AssembledCleanly(r)) << what;
    }
    EXPECT_GE(layouts.size(), 2u) << DeviceName(c.type) << ": the sweep never crossed a page";
  }
}

}  // namespace
}  // namespace vx
