// Variable allocation in the register table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/DeviceState.h"
#include "model/Workspace.h"

namespace vx {
namespace {

// Each test gets a fresh Workspace, and Device must run before any allocation because the test
// cases rely on ResetDevice to lay out the register table, including slots named "SYS_" and the
// fixed SYS_WSAV entries.
class Registers : public ::testing::Test {
protected:
  // Calling it a second time resets the table, so earlier allocations are gone;
  // SameOrderSameAddressesAfterReset and DebuggerRegistersAreSkipped depend on that.
  void Device(int type, bool icd = false) {
    ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(type);
    ws.doc.Settings.IcdMode = icd;
    ResetDevice(ws);
  }
  // Gives -1 for a name with no register, which Fill and many expectations use as "not allocated".
  int Addr(const std::string& name) const { return FindRegisterAddress(ws, name); }
  int CountNamed(const std::string& name) const {
    int n = 0;
    // Exact match, so CountNamed("SYS_") counts only the unused system slots; on the PIC16C72 ten
    // remain untaken at reset (0x21-0x2A), nine after SYS_TMP1 takes one.
    for (const TRegisterEntry& e : ws.regs) n += e.Name == name;
    return n;
  }
  // Allocates V0, V1, ... and returns how many got a register.
  int Fill(int count, const std::string& prefix = "V") {
    int got = 0;
    for (int i = 0; i < count; ++i) {
      AllocateRegister(ws, prefix + std::to_string(i));
      // A name counts only if a lookup finds it afterwards, so a full table makes the result
      // smaller than count instead of failing.
      got += Addr(prefix + std::to_string(i)) >= 0;
    }
    return got;
  }

  Workspace ws;
};

// ---- AllocateRegister --------------------------------------------------------

TEST_F(Registers, Pic16F84GivesUserAndSystemNamesTheFirstFreeAddress) {
  // Type 3 has no system slots, so SYS_TMP1 is placed like any user name, right after COUNT.
  Device(3);
  AllocateRegister(ws, "COUNT");
  AllocateRegister(ws, "SYS_TMP1");
  EXPECT_EQ(Addr("COUNT"), 0x0C);
  EXPECT_EQ(Addr("SYS_TMP1"), 0x0D);
}

// SYS_WSAV already has 0x20 at reset and is not entered twice; SYS_TMP1 takes the next slot, 0x21,
// and user names start after the slots, at 0x2B.
TEST_F(Registers, Pic16C72SystemNamesTakeTheSlotsFirst) {
  Device(8);
  AllocateRegister(ws, "SYS_TMP1");
  AllocateRegister(ws, "TEMP");
  AllocateRegister(ws, "SYS_WSAV");
  EXPECT_EQ(Addr("SYS_TMP1"), 0x21);
  EXPECT_EQ(Addr("TEMP"), 0x2B);
  EXPECT_EQ(Addr("SYS_WSAV"), 0x20);
  EXPECT_EQ(CountNamed("SYS_WSAV"), 1);
  EXPECT_EQ(CountNamed("SYS_"), 9);
}

// The slots run 0x76-0x7F, ten of them: SYS_TMP1 to SYS_TMP10 fill them all, leaving no "SYS_"
// entry, and the eleventh goes to the first user address, 0x20.
TEST_F(Registers, Pic16C76ElevenSystemNamesOverflowIntoUserRam) {
  Device(16);
  for (int i = 1; i <= 11; ++i) AllocateRegister(ws, "SYS_TMP" + std::to_string(i));
  EXPECT_EQ(Addr("SYS_TMP1"), 0x76);
  EXPECT_EQ(Addr("SYS_TMP10"), 0x7F);
  EXPECT_EQ(Addr("SYS_TMP11"), 0x20);
  EXPECT_EQ(CountNamed("SYS_"), 0);
}

// The repeat takes no register, so B gets 0x0D rather than 0x0E.
TEST_F(Registers, ANameIsAllocatedOnce) {
  Device(3);
  AllocateRegister(ws, "A");
  AllocateRegister(ws, "A");
  EXPECT_EQ(CountNamed("A"), 1);
  AllocateRegister(ws, "B");
  EXPECT_EQ(Addr("B"), 0x0D);
}

// Special register names resolve to their fixed addresses and take no RAM, so 0x0C stays empty.
TEST_F(Registers, RegisterNamesAreNotAllocated) {
  Device(3);
  AllocateRegister(ws, "STATUS");
  AllocateRegister(ws, "PORTB");
  EXPECT_EQ(Addr("STATUS"), 0x03);
  EXPECT_EQ(ws.regs[0x0C].Name, "");
}

TEST_F(Registers, NamesCompareExactly) {
  Device(3);
  AllocateRegister(ws, "status");  // not the register STATUS
  EXPECT_EQ(Addr("status"), 0x0C);
}

// The lookup finds the first slot still named "SYS_", so the bare name looks allocated while
// nothing is written, neither a slot nor user RAM.
TEST_F(Registers, BareSysNameOnATypeWithSlotsGetsNoRegister) {
  Device(8);
  AllocateRegister(ws, "SYS_");
  EXPECT_EQ(Addr("SYS_"), 0x21);  // the first slot answers for it
  EXPECT_EQ(CountNamed("SYS_"), 10);
  EXPECT_EQ(ws.regs[0x2B].Name, "");
}

// Without slots a bare "SYS_" takes 0x0C like a user name, and the next system name reuses that
// entry, so "SYS_" is no longer found.
TEST_F(Registers, BareSysNameOnATypeWithoutSlotsIsTakenOverLater) {
  Device(3);
  AllocateRegister(ws, "SYS_");
  EXPECT_EQ(Addr("SYS_"), 0x0C);
  AllocateRegister(ws, "SYS_TMP1");
  EXPECT_EQ(Addr("SYS_TMP1"), 0x0C);
  EXPECT_EQ(Addr("SYS_"), -1);
}

// Both names cut to the same 32 characters, so the second counts as a repeat, and any lookup
// sharing that prefix finds 0x0C.
TEST_F(Registers, LongNamesAreCutTo32Characters) {
  Device(3);
  const std::string base(32, 'X');
  AllocateRegister(ws, base + "ONE");
  AllocateRegister(ws, base + "TWO");  // the same name once cut
  EXPECT_EQ(ws.regs[0x0C].Name, base);
  EXPECT_EQ(ws.regs[0x0D].Name, "");
  EXPECT_EQ(Addr(base + "ANYTHING"), 0x0C);
}

// Type 3 has 68 free registers, 0x0C-0x4F; once they are full neither a user nor a system name
// gets one.
TEST_F(Registers, FullRamLeavesTheNameWithoutRegister) {
  Device(3);
  EXPECT_EQ(Fill(68), 68);
  AllocateRegister(ws, "RAM");
  EXPECT_EQ(Addr("RAM"), -1);
  AllocateRegister(ws, "SYS_TMP1");
  EXPECT_EQ(Addr("SYS_TMP1"), -1);
}

// Fill takes 0x2B-0x2D and SYS_TMP1 goes into a slot, so RAM gets the next user address, 0x2E.
TEST_F(Registers, RamLandsOnTheFirstUnusedRegister) {
  Device(8);
  Fill(3);
  AllocateRegister(ws, "SYS_TMP1");
  AllocateRegister(ws, "RAM");
  EXPECT_EQ(Addr("RAM"), 0x2B + 3);
}

// 85 names fill 0x2B-0x7F exactly, so the next one goes to bank 1.
TEST_F(Registers, BankZeroFillsBeforeBankOne) {
  Device(8);
  EXPECT_EQ(Fill(85), 85);  // 0x2B-0x7F
  AllocateRegister(ws, "NEXT");
  EXPECT_EQ(Addr("NEXT"), 0xA1);  // 0xA0 is SYS_WSAV2
}

// 24 names fill 0x08-0x1F and 16 fill 0x30-0x3F; the next lands in bank 2, whose bank mask is 1 <<
// 2 = 4.
TEST_F(Registers, Pic16C57CVariableInBank2) {
  Device(41);
  EXPECT_EQ(Fill(8 + 16 + 16), 40);  // 0x08-0x1F, 0x30-0x3F
  AllocateRegister(ws, "X");
  EXPECT_EQ(Addr("X"), 0x50);
  EXPECT_EQ(FindRegisterBanks(ws, "X"), 4);
}

// With the debugger on, 0x70 is kept back, so X moves from 0x70 to 0x71.
TEST_F(Registers, DebuggerRegistersAreSkipped) {
  Device(22, true);
  EXPECT_EQ(Fill(80), 80);  // 0x20-0x6F
  AllocateRegister(ws, "X");
  EXPECT_EQ(Addr("X"), 0x71);
  Device(22, false);
  Fill(80);
  AllocateRegister(ws, "X");
  EXPECT_EQ(Addr("X"), 0x70);
}

// An empty name gets no register, no run, no banks and no address.
TEST_F(Registers, EmptyNameGetsNothing) {
  Device(3);
  AllocateRegister(ws, "");
  EXPECT_EQ(ws.regs[0x0C].Name, "");
  EXPECT_FALSE(AllocateRegisters(ws, "", 2));
  EXPECT_EQ(FindRegisterBanks(ws, ""), 0);
  EXPECT_EQ(Addr(""), -1);
}

// Reset must make allocation deterministic: the same names in the same order land at the same
// addresses.
TEST_F(Registers, SameOrderSameAddressesAfterReset) {
  Device(16);
  const char* names[] = {"A", "SYS_TMP1", "B", "B_HI", "SYS_WSAV", "C"};
  for (const char* n : names) AllocateRegister(ws, n);
  int first[6];
  for (int i = 0; i < 6; ++i) first[i] = Addr(names[i]);
  Device(16);
  for (const char* n : names) AllocateRegister(ws, n);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Addr(names[i]), first[i]) << names[i];
}

// ---- AllocateRegisters -------------------------------------------------------

TEST_F(Registers, RunOfThreeOnPic16C72) {
  // A run of n names the base and then base1 to base(n-1); asking again fails because BUF exists,
  // and nothing is written at 0x2E.
  Device(8);
  ASSERT_TRUE(AllocateRegisters(ws, "BUF", 3));
  EXPECT_EQ(Addr("BUF"), 0x2B);
  EXPECT_EQ(Addr("BUF1"), 0x2C);
  EXPECT_EQ(Addr("BUF2"), 0x2D);
  EXPECT_EQ(Addr("BUF3"), -1);
  EXPECT_FALSE(AllocateRegisters(ws, "BUF", 3));
  EXPECT_EQ(ws.regs[0x2E].Name, "");
}

// Only 0x7F is free in bank 0, too short for two, so the run goes to 0xA1-0xA2 (0xA0 is taken) and
// leaves 0x7F empty.
TEST_F(Registers, RunSkipsGapsThatAreTooShort) {
  Device(8);
  Fill(84);  // 0x2B-0x7E
  ASSERT_EQ(ws.regs[0x7F].Name, "");
  ASSERT_TRUE(AllocateRegisters(ws, "BUF", 2));
  EXPECT_EQ(Addr("BUF"), 0xA1);
  EXPECT_EQ(Addr("BUF1"), 0xA2);
  EXPECT_EQ(ws.regs[0x7F].Name, "");
}

// The gap at 0x0D holds one register, so a run of two must start after C, at 0x0F.
TEST_F(Registers, NamedEntryEndsARun) {
  Device(3);
  AllocateRegister(ws, "A");
  AllocateRegister(ws, "B");
  AllocateRegister(ws, "C");
  ws.regs[0x0D].Name.clear();  // a one-register gap between A and C
  ASSERT_TRUE(AllocateRegisters(ws, "BUF", 2));
  EXPECT_EQ(Addr("BUF"), 0x0F);
}

// The run 0x6E-0x71 has bank mask 1 at its start and 15, all four banks, from 0x70 on, and it is
// still placed as one block.
TEST_F(Registers, RunMayCrossFromOneMaskToAnother) {
  Device(16);
  Fill(78);  // 0x20-0x6D
  ASSERT_TRUE(AllocateRegisters(ws, "BUF", 4));
  EXPECT_EQ(Addr("BUF"), 0x6E);
  EXPECT_EQ(Addr("BUF3"), 0x71);
  EXPECT_EQ(FindRegisterBanks(ws, "BUF"), 1);
  EXPECT_EQ(FindRegisterBanks(ws, "BUF3"), 15);
}

// A failed run leaves every name as it was; 68 is exactly the free space, so BUF67 lands on the
// last address, 0x4F.
TEST_F(Registers, NoRunLongEnoughChangesNothing) {
  Device(3);
  const RegisterTable before = ws.regs;
  EXPECT_FALSE(AllocateRegisters(ws, "BUF", 69));
  for (int a = 0; a < kRegisterCount; ++a) EXPECT_EQ(ws.regs[a].Name, before[a].Name) << a;
  EXPECT_TRUE(AllocateRegisters(ws, "BUF", 68));
  EXPECT_EQ(Addr("BUF67"), 0x4F);
}

// A name that is already a register, or already allocated, refuses the run.
TEST_F(Registers, ExistingNameAnswersFalse) {
  Device(3);
  EXPECT_FALSE(AllocateRegisters(ws, "STATUS", 2));
  AllocateRegister(ws, "BUF");
  EXPECT_FALSE(AllocateRegisters(ws, "BUF", 2));
}

TEST_F(Registers, RunOfNoRegistersIsRefused) {
  Device(3);
  EXPECT_FALSE(AllocateRegisters(ws, "BUF", 0));
  EXPECT_EQ(Addr("BUF"), -1);
}

// Each numbered name is cut after the suffix is added, so all three entries carry the same 32
// characters.
TEST_F(Registers, NumberedNamesAreCutTo32Characters) {
  Device(3);
  const std::string name(31, 'B');
  ASSERT_TRUE(AllocateRegisters(ws, name + "XYZ", 3));
  EXPECT_EQ(ws.regs[0x0C].Name, name + "X");
  EXPECT_EQ(ws.regs[0x0D].Name, name + "X");  // name + "X1" cut
  EXPECT_EQ(ws.regs[0x0E].Name, name + "X");
}

// ---- FindRegisterBanks -----------------------------------------------------

TEST_F(Registers, FindRegisterBanks) {
  // The result is a bank bitmask: 3 is banks 0 and 1, 2 is bank 1 alone, 0 is unknown.
  Device(3);
  EXPECT_EQ(FindRegisterBanks(ws, "STATUS"), 3);
  EXPECT_EQ(FindRegisterBanks(ws, "TRISB"), 2);
  EXPECT_EQ(FindRegisterBanks(ws, "NOSUCH"), 0);
  Device(23);
  EXPECT_EQ(FindRegisterBanks(ws, "STATUS"), 15);
  EXPECT_EQ(FindRegisterBanks(ws, "PORTB"), 5);
  AllocateRegister(ws, "V");
  EXPECT_EQ(FindRegisterBanks(ws, "V"), 1);
  // The name is cut to 32 characters, not trimmed, so the padded STATUS matches nothing.
  EXPECT_EQ(FindRegisterBanks(ws, std::string("STATUS") + std::string(30, ' ')), 0);
}

TEST_F(Registers, FindRegisterAddressUsesTheCutName) {
  Device(3);
  const std::string name(32, 'Q');
  AllocateRegister(ws, name);
  // Lookups cut the query as well, so the longer name finds the cut entry.
  EXPECT_EQ(FindRegisterAddress(ws.regs, name + "TAIL"), 0x0C);
  EXPECT_EQ(FindRegisterBanks(ws, name + "TAIL"), 3);
}

// ---- RegisterIndex -------------------------------------------------------------

// The index gives every device's table exactly what the plain calls give, step
// by step: system slots and their overflow, a bare "SYS_", repeated and cut
// names, runs, and a table that fills up.
TEST(RegisterIndexTest, AllocatesAndFindsAsThePlainCallsOnEveryDevice) {
  // At 40 characters, longName and longName + "X" both cut to one name and test repeats.
  const std::string longName(40, 'L');
  struct Step {
    std::string name;
    std::uint16_t run;  // 0: one register
  };
  std::vector<Step> steps = {{"SYS_TMP1", 0},     {"COUNT", 0},    {"SYS_", 0},   {"COUNT", 0},
                             {"SYS_WSAV", 0},     {"BUF", 3},      {"BUF1", 0},   {longName, 0},
                             {longName + "X", 0}, {"status", 0},   {"STATUS", 0}, {"", 0},
                             {"ARR", 200},        {"SYS_TMP2", 0}, {"BUF", 2}};
  // Twelve more system names than any slot count shown here, so they overflow into user RAM.
  for (int i = 0; i < 12; ++i) steps.push_back({"SYS_T" + std::to_string(i), 0});
  for (int i = 0; i < 400; ++i)
    steps.push_back({"V" + std::to_string(i), static_cast<std::uint16_t>(i % 50 == 7 ? 4 : 0)});
  std::vector<std::string> probes = {"SYS_",   "SYS_TMP1", "COUNT",  "BUF",    "BUF1",   "BUF2",
                                     longName, "STATUS",   "status", "ARR",    "ARR199", "V399",
                                     "NOSUCH", "",         "PORTB",  "SYS_T11"};

  int devices = 0;
  for (int type = 0; type < 64; ++type) {
    if (!DeviceInfoFor(type)) continue;
    ++devices;
    for (bool icd : {false, true}) {
      DeviceParams dev;
      RegisterTable plain;
      ResetDevice(dev, plain, type, icd);
      // The index works on its own copy, so the two tables can be compared entry by entry after
      // each step.
      RegisterTable indexed = plain;
      RegisterIndex index(indexed);
      for (std::size_t k = 0; k < steps.size(); ++k) {
        const Step& st = steps[k];
        if (st.run == 0) {
          AllocateRegister(plain, st.name);
          index.Allocate(indexed, st.name);
        } else {
          ASSERT_EQ(index.Allocate(indexed, st.name, st.run),
                    AllocateRegisters(plain, st.name, st.run))
              << "type " << type << " step " << k;
        }
        for (int a = 0; a < kRegisterCount; ++a)
          ASSERT_EQ(indexed[a].Name, plain[a].Name)
              << "type " << type << " step " << k << " address " << a;
        for (const std::string& p : probes)
          ASSERT_EQ(index.Find(p), FindRegisterAddress(plain, p))
              << "type " << type << " step " << k << " name " << p;
      }
    }
  }
  // Guards against the loop silently skipping most types when DeviceInfoFor returns null.
  EXPECT_GT(devices, 40);
}

}  // namespace
}  // namespace vx
