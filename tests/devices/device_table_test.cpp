// Every device row as the program knows it, held in a fixture: the row's
// fields, its registers and RAM, the capture/compare units, and a digest of
// the parameters and the whole register map ResetDevice builds with the
// debugger off and on. A change to the table's layout must leave all of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "devices/Device.h"

namespace vx {
namespace {

const std::string kFixture = std::string(VORLIX_TEST_DATA) + "/devices/device-table.txt";

std::uint64_t Fnv(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string Ranges(std::span<const RamRange> ranges) {
  std::ostringstream o;
  o << std::hex;
  for (const RamRange& r : ranges) o << " " << r.First << "-" << r.Last << "/" << int(r.Mask);
  return o.str();
}

// What ResetDevice leaves, in full.
std::string Built(int type, bool icd) {
  DeviceParams dev;
  RegisterTable regs;
  ResetDevice(dev, regs, type, icd);
  std::ostringstream o;
  o << dev.RomSize << " " << dev.RamSize << " " << dev.EepromSize << " " << dev.FirstRamAddress
    << " " << int(dev.BankCount) << " " << int(dev.PageCount) << " " << dev.PageSize << " "
    << dev.PagingNeeded << dev.VarsNeedBankSelect << dev.Core12Bit << dev.HasBrownOut << dev.HasADC
    << dev.HasPowerUpTimer << dev.HasInterrupts << dev.HasUSART << " " << dev.UsartTxPin << "|"
    << dev.UsartRxPin << "\n";
  for (int a = 0; a < kRegisterCount; ++a) {
    const TRegisterEntry& e = regs[static_cast<std::size_t>(a)];
    o << a << ":" << int(e.BankMask) << ":" << e.Name << ":" << int(e.Reserved) << "\n";
  }
  return o.str();
}

std::string Dump() {
  std::ostringstream o;
  for (int type = 0; type < kDeviceTypeCount; ++type) {
    const DeviceInfo* d = DeviceInfoFor(type);
    if (!d) {
      o << type << " missing\n";
      continue;
    }
    o << "== " << d->Type << " " << d->Name << " " << d->AsmName << " " << d->IncludeName << " "
      << d->MplabId << " family " << int(d->Family) << "\n";
    o << "  rom " << d->RomSize << " ram " << d->RamSize << " eeprom " << d->EepromSize << " first "
      << d->FirstRamAddress << " banks " << int(d->BankCount) << " pages " << int(d->PageCount)
      << "x" << d->PageSize << " flags " << int(d->Flags) << " usart " << d->UsartTxPin << "|"
      << d->UsartRxPin << "\n";
    o << "  wsav " << d->WsavAddress << "," << d->Wsav2Address << " sys " << d->SysSlotFirst << "-"
      << d->SysSlotLast << " icd " << d->IcdRomSize << Ranges(d->IcdReserved) << " clear "
      << int(d->ClearRamShape) << " adc " << (d->AdcFamily ? d->AdcFamily : '-') << " ports "
      << int(d->Ports) << " adcon1 " << int(d->Adcon1Digital) << " \"" << d->Adcon1Comment << "\" "
      << d->CodeProtectOn << "\n";
    o << "  ccp " << CcpUnitCount(type) << " " << CcpPin(type, 1) << "|" << CcpPin(type, 2)
      << " eight-pin " << EightPinType(type) << "\n";
    o << "  sfr";
    for (const SfrDef& r : d->Sfrs) {
      o << " " << r.Name << "=" << std::hex << r.Address << std::dec;
      if (r.Mirrors) o << "/" << int(r.Mirrors);
    }
    o << "\n  ram" << Ranges(d->Ram) << "\n";
    o << "  built " << std::hex << Fnv(Built(type, false)) << " " << Fnv(Built(type, true))
      << std::dec << "\n";
  }
  return o.str();
}

TEST(DeviceTable, EveryRowAndMapAsRecorded) {
  const std::string now = Dump();
  if (std::getenv("VORLIX_WRITE_FIXTURES")) {
    std::ofstream(kFixture, std::ios::binary | std::ios::trunc) << now;
    GTEST_SKIP() << "written " << kFixture;
  }
  std::ifstream in(kFixture, std::ios::binary);
  ASSERT_TRUE(in) << kFixture;
  std::ostringstream want;
  want << in.rdbuf();
  EXPECT_EQ(now, want.str());
  // Outside the list: nothing at all.
  EXPECT_EQ(DeviceInfoFor(kDeviceTypeCount), nullptr);
  EXPECT_EQ(Fnv(Built(kDeviceTypeCount, false)), Fnv(Built(-1, true)));
}

// Beyond the units a row lists, and outside the list, there is no pin.
TEST(DeviceTable, NoCcpPinBeyondTheRowsUnits) {
  for (int type = -1; type <= kDeviceTypeCount; ++type) {
    SCOPED_TRACE(type);
    const int units = CcpUnitCount(type);
    EXPECT_TRUE(units >= 0 && units <= 2);
    EXPECT_EQ(CcpPin(type, 0), "");
    EXPECT_EQ(CcpPin(type, units + 1), "");
    if (!DeviceInfoFor(type)) {
      EXPECT_EQ(units, 0);
    }
  }
}

}  // namespace
}  // namespace vx
