// Device parameters of the chosen PIC type and its data-memory map.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace vx {

// Parameters that ResetDevice derives from ProcessorType.
struct DeviceParams {
  std::uint16_t RomSize = 0;
  std::uint16_t RamSize = 0;
  std::uint16_t EepromSize = 0;
  std::uint16_t FirstRamAddress = 0;
  std::uint8_t BankCount = 1;
  std::uint8_t PageCount = 1;
  std::int32_t PageSize = 0;
  bool PagingNeeded = false;
  bool VarsNeedBankSelect = false;
  bool Core12Bit = false;
  bool HasBrownOut = false;
  bool HasADC = false;
  bool HasPowerUpTimer = false;
  bool HasInterrupts = false;
  bool HasUSART = false;
  std::string UsartTxPin;
  std::string UsartRxPin;
};

struct TRegisterEntry {
  std::uint8_t BankMask = 255;  // bit k: reachable from bank k; 255: no register
  std::string Name;             // at most 32 characters
  std::uint8_t Reserved = 1;    // 1: not for variables
};

constexpr int kRegisterCount = 512;
using RegisterTable = std::array<TRegisterEntry, kRegisterCount>;

// ---------------------------------------------------------------------------
// The device list. Type numbers are the indices of the processor dialog's
// list and are stored in project files, so the order is fixed.

constexpr int kDeviceTypeCount = 50;
// The type of a new project: the PIC16F84.
constexpr int kDefaultDeviceType = 3;

// The set-up unit that handles a type.
enum class DeviceFamily : std::uint8_t {
  P16c71x,
  P16c7x,
  P16f87x,
  P16c62x,
  P12c5xx,
  P16c5x,
  P16c6x,
};

// Feature flags of a device row.
enum DeviceFlag : std::uint8_t {
  kVarsNeedBankSelect = 1 << 0,
  kCore12Bit = 1 << 1,
  kHasBrownOut = 1 << 2,
  kHasADC = 1 << 3,
  kHasPowerUpTimer = 1 << 4,
  kHasInterrupts = 1 << 5,
  kHasUSART = 1 << 6,
};

// A special-function register. Mirrors = 0: the register lives at Address
// only and is reachable from that address's bank. Otherwise Mirrors is the
// bank mask: the register is named at the same offset in each of those banks.
struct SfrDef {
  const char* Name;
  std::uint16_t Address;
  std::uint8_t Mirrors = 0;
};

// Consecutive data addresses sharing one bank mask.
struct RamRange {
  std::uint16_t First;
  std::uint16_t Last;
  std::uint8_t Mask;
};

// The oscillator kinds a project can name (OscillatorType 0 to 4).
constexpr int kOscillatorKinds = 5;

// The configuration word's oscillator terms and the pins of port A (GPIO)
// each kind takes: OscillatorType 0 external RC, 1 to 3 crystal, 4 internal
// RC.
struct OscillatorOptions {
  std::array<const char*, kOscillatorKinds> Symbols;  // "" where the part lacks the kind
  std::uint8_t Osc1Pin;  // bit of OSC1, 0 where the oscillator has pins of its own
  std::uint8_t Osc2Pin;  // bit of OSC2 / CLKOUT
  bool ErasedClockOut;   // without an oscillator term the erased word drives CLKOUT
};

// How the oscillator calibration value reaches OSCCAL.
enum class OscCalibration : std::uint8_t {
  None,
  AtReset,  // 12-bit core: the reset vector at the top of memory leaves it in W
  Retlw,    // the RETLW at the top of memory returns it to a CALL
};

// Lines of the built-in serial EEPROM that have no direction bit: the
// program drives them through their latch.
struct LatchedLines {
  const char* Register;  // "GPIO", "EEINTF"; "" = none
  std::uint8_t Bits;
};

// Which port registers the initialisation writes.
enum class PortSet : std::uint8_t {
  AB,     // PORTA, PORTB
  ABC,    // and PORTC
  ABCDE,  // and PORTC, PORTD, PORTE
  Gpio,   // GPIO only (eight-pin parts)
};

// The pins of each port: bit k set where the port has pin k. Index 0 is port
// A (GPIO on the eight-pin parts) to 4 for port E; 0 where there is no port.
using PortPinMasks = std::array<std::uint8_t, 5>;

// Everything the program knows about one device type.
struct DeviceInfo {
  int Type;
  const char* Name;         // as the processor dialog lists it: "PIC16F84"
  const char* AsmName;      // operand of PROCESSOR: "16F84", "16C620a"
  const char* IncludeName;  // operand of INCLUDE: "P16F84.INC", "P16C5X.INC"
  const char* MplabId;      // "Processor=" value of the MPLAB project file
  DeviceFamily Family;
  std::uint16_t RomSize;  // words; highest address on 12-bit and 12C67x parts
  std::uint16_t RamSize;
  std::uint16_t EepromSize;
  std::uint16_t FirstRamAddress;
  std::uint8_t BankCount;
  std::uint8_t PageCount;
  std::int32_t PageSize;
  std::uint8_t Flags;      // DeviceFlag bits
  const char* UsartTxPin;  // "" without USART
  const char* UsartRxPin;
  std::span<const SfrDef> Sfrs;   // beyond the core registers
  std::span<const RamRange> Ram;  // general-purpose RAM
  std::uint16_t WsavAddress;      // SYS_WSAV, 0 = none
  std::uint16_t Wsav2Address;     // SYS_WSAV2, 0 = none
  std::uint16_t SysSlotFirst;     // "SYS_" slots, 0 = none
  std::uint16_t SysSlotLast;
  std::uint16_t IcdRomSize;               // RomSize with the debugger on, 0 = no ICD
  std::span<const RamRange> IcdReserved;  // addresses the debugger keeps
  std::uint8_t ClearRamShape;             // 1 to 13
  char AdcFamily;                         // 'A' to 'G', 0 = no A/D read routines
  std::uint8_t AdcBits;                   // converter resolution, 0 = no converter
  PortSet Ports;
  PortPinMasks PinMasks;
  std::uint8_t Adcon1Digital;  // ADCON1 value for all-digital pins, 0 = none
  const char* Adcon1Comment;   // comment of that line, "" = none
  const char* CodeProtectOn;   // "_CP_ON" or "_CP_ALL"
  std::uint8_t CcpUnitCount;   // capture/compare/PWM units, 0 to 2
  const char* Ccp1Pin;         // "" without that unit
  const char* Ccp2Pin;
  OscillatorOptions Oscillator;
  std::uint8_t MclrPin;        // port A (GPIO) bit of the master clear, 0 = no _MCLRE option
  const char* ConfigOffTerms;  // configuration terms always written: "_LVP_OFF", "" = none
  OscCalibration Calibration;
  bool HasComparators;  // CMCON: the comparators are switched off at start
  LatchedLines EepromLines;

  bool Has(DeviceFlag f) const { return (Flags & f) != 0; }
};

// The row of a type; nullptr outside 0 to 49.
const DeviceInfo* DeviceInfoFor(int type);
// Texts of a type; empty outside 0 to 49.
std::string DeviceName(int type);
std::string DeviceAsmName(int type);
std::string DeviceIncludeName(int type);
std::string DeviceMplabId(int type);

// Rebuilds dev and regs for a processor type and the debugger setting. A
// type outside the list leaves the bare defaults: no registers.
void ResetDevice(DeviceParams& dev, RegisterTable& regs, int processorType, bool icdMode);

// Code page holding a program address; 0 when the page size is unknown.
int CodePageOf(const DeviceParams& dev, std::int32_t address);

// The eight-pin parts (12C50x, 12CE51x, 12C67x, 12CE67x): GPIO instead of
// ports, the calibration value, MCLR as a pin.
bool EightPinType(int type);
// True where reg,bit is one of the type's LatchedLines.
bool IsLatchedEepromLine(int type, const std::string& reg, int bit);
// The index of a device's last port letter (A = 0): 1 for RA and RB, 2 with
// RC, 4 with RC to RE; 0 on the eight-pin parts (GPIO alone).
int LastPortIndex(const DeviceInfo& info);

// Pins and ports as every field that names one writes them: a port is "R" and
// one of the device's port letters, or "GP" on the eight-pin parts; a pin is
// a port, a point and the number of a pin that port has ("RB.5", "GP.2"; not
// RA.5 on the 16F84, whose port A has RA0-RA4). kAnyDevice stands for a port
// some device has, with any bit 0-7 (a plan read from a file may be
// translated for another device: the translation checks it again).
constexpr int kAnyDevice = -1;
bool IsDevicePort(const std::string& port, int type);
bool IsDevicePin(const std::string& pin, int type);

// What a pin of the package can be under the configuration word: the
// oscillator takes the pins its row's OscillatorOptions name (RA6/RA7 of the
// 16F62x, GP4/GP5 of the eight-pin parts), the master clear (MclrMode 0) its
// MclrPin (RA5, GP3), which is an input only in any case.
enum class PinFit : std::uint8_t { Usable, Missing, InputOnly };
PinFit ConfiguredPinFit(const std::string& pin, int type, int oscillator, int mclrMode,
                        bool output);

// Capture/compare units of a type (0, 1 or 2) and the pin of a unit
// ("RB.3", "RC.2", "RC.1"; empty where the unit does not exist).
int CcpUnitCount(int type);
std::string CcpPin(int type, int unit);

// Bank mask with every bank of the device: 1, 3 or 15.
inline std::uint8_t AllBanksMask(const DeviceParams& dev) {
  return dev.BankCount >= 4 ? 15 : dev.BankCount == 2 ? 3 : 1;
}

}  // namespace vx
