// The EEPROM element's routines, byte for byte, against stored copies: the
// subroutine section of small plans of both kinds, on one- and multi-page
// parts and on the 12-bit core. Set VORLIX_UPDATE_GOLDEN=1 to rewrite the
// copies after a deliberate change (and read the diff).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "blocks/BlockKit.h"
#include "blocks/EEPROM.h"
#include "codegen/Translate.h"
#include "model/DeviceState.h"
#include "model/Variables.h"
#include "support/Differential.h"
#include "support/Filler.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Place;
using Strings = std::vector<std::string>;

// One stored copy: the file under the golden folder, the device type handed to ChooseDevice, the
// byte count for a SubroutineFiller appended before the plan runs (none when zero), and the plan
// that places the elements.
struct Golden {
  const char* file;
  int type;
  int fill;  // bytes declared before the stored names
  std::function<void(Workspace&)> plan;
};

// Places an external-kind element at x 100 with a 256-byte part. Its PRG input is GP.3 on the
// 12-bit core and RB.0 otherwise, so the same helper serves every listed device.
TEE* External(Workspace& ws, int y, const char* sda, const char* scl, Strings names) {
  auto* e = Place<TEE>(ws, 100, y);
  e->PRG.Name = ws.device.Core12Bit ? "GP.3" : "RB.0";
  e->External = 1;
  e->ExtSize = 256;
  e->SdaName = sda;
  e->SclName = scl;
  e->VarNames = std::move(names);
  return e;
}

// Places an internal-kind element at x 100 with its PRG input on RB.1 and the given stored names.
TEE* Internal(Workspace& ws, int y, Strings names) {
  auto* e = Place<TEE>(ws, 100, y);
  e->PRG.Name = "RB.1";
  e->VarNames = std::move(names);
  return e;
}

// Built once on first call and handed out by reference, so each call sees the same plans.
const std::vector<Golden>& Cases() {
  static const std::vector<Golden> cases = {
      {"ee-ext-16f84.asm", 3, 0,
       [](Workspace& ws) {
         // All three elements share one SDA/SCL pair. The first adds checksum, verify and bus
         // address 3, the second keeps the defaults, and the third has checksum only on bus
         // address 1.
         TEE* a = External(ws, 100, "RA.0", "RA.1", {"A", "VB", "VC"});
         a->Checksum = a->Verify = 1;
         a->BusAddress = 3;
         External(ws, 200, "RA.0", "RA.1", {"VD"});
         TEE* c = External(ws, 300, "RA.0", "RA.1", {"VE", "VG"});
         c->Checksum = 1;
         c->BusAddress = 1;
       }},
      {"ee-ext-16f877.asm", 23, 170,
       [](Workspace& ws) {
         ws.doc.Settings.WatchdogOn = true;
         TEE* a = External(ws, 100, "RC.4", "RC.3", {"A", "VB"});
         a->Verify = 1;
         TEE* b = External(ws, 200, "RC.4", "RC.3", {"VD", "VE", "VF"});
         b->Checksum = 1;
       }},
      {"ee-ext-12c509a.asm", 31, 22,
       [](Workspace& ws) {
         TEE* a = External(ws, 100, "GP.0", "GP.1", {"A", "VB"});
         a->Checksum = a->Verify = 1;
         a->BusAddress = 2;
       }},
      {"ee-int-16f84.asm", 3, 0,
       [](Workspace& ws) {
         TEE* a = Internal(ws, 100, {"A", "VB", "VC"});
         a->Checksum = 1;
         TEE* b = Internal(ws, 200, {"VD"});
         b->Verify = 1;
         // An element with an empty list is still placed, so its return-only routines are part of
         // the stored copy.
         Internal(ws, 300, {});
       }},
      {"ee-int-16f877.asm", 23, 170,
       [](Workspace& ws) {
         TEE* a = Internal(ws, 100, {"A", "VB", "VC"});
         a->Checksum = a->Verify = 1;
       }},
  };
  return cases;
}

// From the subroutine heading to the end of the section.
std::string SubroutineSection(const std::string& text) {
  // Returns an empty string when the heading is absent, which the ASSERT_FALSE in the test then
  // reports.
  const std::size_t from = text.find("; Subroutines");
  if (from == std::string::npos) return "";
  // Stops at the newline before SYS_INIT, so that newline is not part of the section. Without a
  // later SYS_INIT, it keeps the rest of the text.
  const std::size_t to = text.find("\nSYS_INIT", from);
  return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

TEST(EEPROMGolden, RoutinesAreByteForByteTheStoredOnes) {
  // Any value of the variable counts as set, even an empty one, because only its presence is
  // tested.
  const bool update = std::getenv("VORLIX_UPDATE_GOLDEN") != nullptr;
  for (const Golden& c : Cases()) {
    BlockWorkspace t;
    test::ChooseDevice(t.ws, c.type);
    if (c.fill) t.ws.doc.Bauteile.append(std::make_unique<test::SubroutineFiller>(t.ws, 0, c.fill));
    c.plan(t.ws);
    const Translation tr = GenerateSource(t.ws);
    ASSERT_EQ(tr.status, TranslateStatus::Written) << c.file;
    // Each shown message fails the case without stopping it, so the comparison still runs.
    for (const auto& m : t.sink.shown) ADD_FAILURE() << c.file << ": " << m.text;
    const std::string got = SubroutineSection(tr.text);
    ASSERT_FALSE(got.empty()) << c.file;
    const std::string path = std::string(VORLIX_TEST_DATA) + "/golden/" + c.file;
    if (update) {
      // Update mode truncates and rewrites the copy in binary, keeping the \r\n line ends, and
      // skips the comparison.
      std::ofstream(path, std::ios::binary | std::ios::trunc) << got;
      continue;
    }
    // Binary read, so the comparison is byte for byte, line ends included.
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path << " missing (VORLIX_UPDATE_GOLDEN=1 writes it)";
    std::ostringstream want;
    want << in.rdbuf();
    EXPECT_EQ(got, want.str()) << c.file;
  }
}

}  // namespace
}  // namespace vx
