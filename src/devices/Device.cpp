/*
 * Describes every supported microcontroller in one constant table, built row by row from shared
 * pieces: register lists, RAM maps, A/D, USART, CCP and oscillator set-ups. Queries index the
 * table by device type. ResetDevice clears the device parameters and register table, then copies a
 * row's sizes and flags. It names the special-function registers, then the general-purpose RAM and
 * system slots, and in debugger mode shrinks ROM and reserves addresses. The pin helpers check
 * names such as "RB.3" or "GP2" against a row's ports and pin masks. ConfiguredPinFit also drops
 * pins taken by master clear or the oscillator. Unknown types give null, empty strings, zero or
 * false.
 */
#include "devices/Device.h"

namespace vx {

namespace {

// ---- special-function registers beyond the core set -----------------------
// Addresses as the data sheets give them. The core registers (INDF, TMR0,
// PCL, STATUS, FSR, PCLATH, INTCON, OPTION_REG) are written by the set-up.

// clang-format off
#define PORTS_AB {"PORTA", 0x05}, {"PORTB", 0x06}, {"TRISA", 0x85}, {"TRISB", 0x86}
#define PORT_C {"PORTC", 0x07}, {"TRISC", 0x87}
#define PORTS_DE {"PORTD", 0x08}, {"PORTE", 0x09}, {"TRISD", 0x88}, {"TRISE", 0x89}
// Each macro expands to brace-initialised SfrDef entries, so a device list is just these groups
// joined by commas. An entry with only name and address leaves Mirrors at zero, which
// NameRegister14 reads as the single bank of the address itself (address / 128).
#define CCP1_TIMERS                                                           \
  {"PIR1", 0x0C}, {"TMR1L", 0x0E}, {"TMR1H", 0x0F}, {"T1CON", 0x10},          \
  {"TMR2", 0x11}, {"T2CON", 0x12}, {"CCPR1L", 0x15}, {"CCPR1H", 0x16},        \
  {"CCP1CON", 0x17}, {"PIE1", 0x8C}, {"PCON", 0x8E}, {"PR2", 0x92}
#define SSP {"SSPBUF", 0x13}, {"SSPCON", 0x14}, {"SSPADD", 0x93}, {"SSPSTAT", 0x94}
#define ADC_8BIT {"ADRES", 0x1E}, {"ADCON0", 0x1F}, {"ADCON1", 0x9F}
#define USART_CCP2                                                            \
  {"PIR2", 0x0D}, {"RCSTA", 0x18}, {"TXREG", 0x19}, {"RCREG", 0x1A},          \
  {"CCPR2L", 0x1B}, {"CCPR2H", 0x1C}, {"CCP2CON", 0x1D}, {"PIE2", 0x8D},      \
  {"TXSTA", 0x98}, {"SPBRG", 0x99}
// Used instead of ADC_8BIT on the 16F873/874, so 0x1E is named ADRESH rather than ADRES. The
// EEPROM registers at 0x10C and up fall in bank 2 (0x10C / 128 = 2) and bank 3 (0x18C / 128 = 3).
#define F87X_EXTRA                                                            \
  {"ADRESH", 0x1E}, {"ADCON0", 0x1F}, {"ADCON1", 0x9F}, {"SSPCON2", 0x91},    \
  {"ADRESL", 0x9E}, {"EEDATA", 0x10C}, {"EEADR", 0x10D}, {"EEDATH", 0x10E},   \
  {"EEADRH", 0x10F}, {"EECON1", 0x18C}, {"EECON2", 0x18D}
// Already contains PORTS_AB, so the lists built on it do not add the ports again.
#define C62X_BASE                                                             \
  PORTS_AB, {"PIR1", 0x0C}, {"CMCON", 0x1F}, {"PIE1", 0x8C}, {"PCON", 0x8E},  \
  {"VRCON", 0x9F}

// ADRES of the 16C71 and 16C711 sits in both banks.
constexpr SfrDef kSfr16c71[] = {PORTS_AB, {"ADCON0", 0x08}, {"ADRES", 0x09, 3},
                                {"ADCON1", 0x88}};
constexpr SfrDef kSfr16c711[] = {PORTS_AB, {"ADCON0", 0x08}, {"ADRES", 0x09, 3},
                                 {"ADCON1", 0x88}, {"PCON", 0x87}};
constexpr SfrDef kSfr16c84[] = {PORTS_AB, {"EEDATA", 0x08}, {"EEADR", 0x09},
                                {"EECON1", 0x88}, {"EECON2", 0x89}};
constexpr SfrDef kSfr16c61[] = {PORTS_AB};
// The 16C712 and 16C716 rows both use this list. Their CCP pin register sits where the larger
// parts have PORTC and TRISC.
constexpr SfrDef kSfr16c712[] = {PORTS_AB, {"DATACCP", 0x07}, {"TRISCCP", 0x87},
                                 CCP1_TIMERS, ADC_8BIT};
constexpr SfrDef kSfr16c715[] = {PORTS_AB, {"PIR1", 0x0C}, {"PIE1", 0x8C},
                                 {"PCON", 0x8E}, ADC_8BIT};
constexpr SfrDef kSfr16c72[] = {PORTS_AB, PORT_C, CCP1_TIMERS, SSP, ADC_8BIT};
constexpr SfrDef kSfr16c73[] = {PORTS_AB, PORT_C, CCP1_TIMERS, SSP, ADC_8BIT,
                                USART_CCP2};
constexpr SfrDef kSfr16c74[] = {PORTS_AB, PORT_C, PORTS_DE, CCP1_TIMERS, SSP,
                                ADC_8BIT, USART_CCP2};
// Shared by the 16F627 and 16F628 rows. The EEPROM registers sit in bank 1 here (0x9A-0x9D), not
// at 0x10C as on the 16F87x.
constexpr SfrDef kSfr16f627[] = {
    PORTS_AB, CCP1_TIMERS, {"RCSTA", 0x18}, {"TXREG", 0x19}, {"RCREG", 0x1A},
    {"CMCON", 0x1F}, {"TXSTA", 0x98}, {"SPBRG", 0x99}, {"EEDATA", 0x9A},
    {"EEADR", 0x9B}, {"EECON1", 0x9C}, {"EECON2", 0x9D}, {"VRCON", 0x9F}};
constexpr SfrDef kSfr16f873[] = {PORTS_AB, PORT_C, CCP1_TIMERS, SSP, USART_CCP2,
                                 F87X_EXTRA};
constexpr SfrDef kSfr16f874[] = {PORTS_AB, PORT_C, PORTS_DE, CCP1_TIMERS, SSP,
                                 USART_CCP2, F87X_EXTRA};
constexpr SfrDef kSfr16c620[] = {C62X_BASE};
constexpr SfrDef kSfr16ce623[] = {C62X_BASE, {"EEINTF", 0x90}};
constexpr SfrDef kSfr12c671[] = {
    {"GPIO", 0x05}, {"PIR1", 0x0C}, {"ADRES", 0x1E}, {"ADCON0", 0x1F},
    {"TRISIO", 0x85}, {"PIE1", 0x8C}, {"PCON", 0x8E}, {"OSCCAL", 0x8F},
    {"ADCON1", 0x9F}};
constexpr SfrDef kSfr16c62[] = {PORTS_AB, PORT_C, CCP1_TIMERS, SSP};
constexpr SfrDef kSfr16c63[] = {PORTS_AB, PORT_C, CCP1_TIMERS, SSP, USART_CCP2};
constexpr SfrDef kSfr16c64[] = {PORTS_AB, PORT_C, PORTS_DE, CCP1_TIMERS, SSP};
constexpr SfrDef kSfr16c65[] = {PORTS_AB, PORT_C, PORTS_DE, CCP1_TIMERS, SSP,
                                USART_CCP2};
// 12-bit core: no TRIS registers, every register named once.
constexpr SfrDef kSfr12c508[] = {{"OSCCAL", 0x05}, {"GPIO", 0x06}};
// Only PORTA and PORTB, so general-purpose RAM starts at 0x07 (Map16c54). The 16C55 list adds
// PORTC at 0x07, and its map starts RAM at 0x08.
constexpr SfrDef kSfr16c54[] = {{"PORTA", 0x05}, {"PORTB", 0x06}};
constexpr SfrDef kSfr16c55[] = {{"PORTA", 0x05}, {"PORTB", 0x06}, {"PORTC", 0x07}};

#undef PORTS_AB
#undef PORT_C
#undef PORTS_DE
#undef CCP1_TIMERS
#undef SSP
#undef ADC_8BIT
#undef USART_CCP2
#undef F87X_EXTRA
#undef C62X_BASE

// ---- general-purpose RAM ---------------------------------------------------

constexpr RamRange kRam16c71[] = {{0x0C, 0x2F, 3}};
// Each RamRange is first address, last address and the bank mask that WriteRam stores in every
// entry of the range. Bit n of the mask stands for bank n, so 1 is bank 0 only, 3 is banks 0 and
// 1, and 15 is all four.
constexpr RamRange kRam16f84[] = {{0x0C, 0x4F, 3}};
constexpr RamRange kRam2BankBF[] = {{0x20, 0x7F, 1}, {0xA0, 0xBF, 2}};
constexpr RamRange kRam2BankFF[] = {{0x20, 0x7F, 1}, {0xA0, 0xFF, 2}};
// The 0x70-0x7F range carries mask 15, so those sixteen bytes count as reachable from every bank.
constexpr RamRange kRam4Bank[] = {{0x20, 0x6F, 1},
                                  {0x70, 0x7F, 15},
                                  {0xA0, 0xEF, 2},
                                  {0x110, 0x16F, 4},
                                  {0x190, 0x1EF, 8}};
constexpr RamRange kRam16f627[] = {
    {0x20, 0x6F, 1}, {0x70, 0x7F, 15}, {0xA0, 0xEF, 2}, {0x120, 0x14F, 4}};
// 16F873/874: banks 2 and 3 mirror banks 0 and 1.
constexpr RamRange kRam16f873[] = {{0x20, 0x7F, 5}, {0xA0, 0xFF, 10}};
// Mask 3 on 0x70-0x7F is the mirror into bank 1 that the comment above kDevices describes.
constexpr RamRange kRam16c620[] = {{0x20, 0x6F, 1}, {0x70, 0x7F, 3}};
constexpr RamRange kRam16c622[] = {{0x20, 0x6F, 1}, {0x70, 0x7F, 3}, {0xA0, 0xBF, 2}};
constexpr RamRange kRam12bit07[] = {{0x07, 0x1F, 1}};
constexpr RamRange kRam12bit08[] = {{0x08, 0x1F, 1}};
// 0x07-0x0F is shared by both banks (mask 3). 0x10-0x1F is bank 0 only (mask 1) and 0x30-0x3F bank
// 1 only (mask 2).
constexpr RamRange kRam12c509[] = {{0x07, 0x0F, 3}, {0x10, 0x1F, 1}, {0x30, 0x3F, 2}};
constexpr RamRange kRam16c57[] = {{0x08, 0x0F, 15}, {0x10, 0x1F, 1}, {0x30, 0x3F, 2},
                                  {0x50, 0x5F, 4}, {0x70, 0x7F, 8}};
constexpr RamRange kRam16c58[] = {{0x07, 0x0F, 15}, {0x10, 0x1F, 1}, {0x30, 0x3F, 2},
                                  {0x50, 0x5F, 4}, {0x70, 0x7F, 8}};

// Addresses the in-circuit debugger keeps for itself.
constexpr RamRange kIcd16f873[] = {{0x70, 0x70, 0}, {0xEB, 0xF0, 0}};
// Only First and Last matter here. ApplyDevice marks each address in the range Reserved, and the
// zero mask is never read.
constexpr RamRange kIcd16f876[] = {{0x70, 0x70, 0}, {0x1EB, 0x1EF, 0}};
// clang-format on

// ---- the device list -------------------------------------------------------

constexpr DeviceFamily F71x = DeviceFamily::P16c71x;
constexpr DeviceFamily F7x = DeviceFamily::P16c7x;
constexpr DeviceFamily F87x = DeviceFamily::P16f87x;
constexpr DeviceFamily F62x = DeviceFamily::P16c62x;
constexpr DeviceFamily F12c5 = DeviceFamily::P12c5xx;
constexpr DeviceFamily F16c5 = DeviceFamily::P16c5x;
constexpr DeviceFamily F6x = DeviceFamily::P16c6x;

// Flag bits ORed into Row's flags argument. ApplyDevice reads each one back with info.Has into a
// separate bool of DeviceParams.
constexpr std::uint8_t V = kVarsNeedBankSelect;
constexpr std::uint8_t C12 = kCore12Bit;
constexpr std::uint8_t B = kHasBrownOut;
constexpr std::uint8_t A = kHasADC;
constexpr std::uint8_t W = kHasPowerUpTimer;
constexpr std::uint8_t I = kHasInterrupts;
constexpr std::uint8_t U = kHasUSART;

// The ports of a package and the pins each has.
struct PortPins {
  // Masks has one byte per port in the order A (or GPIO), B, C, D, E. IsDevicePin shifts the byte
  // right by the pin number and tests bit 0.
  PortSet Set;
  PortPinMasks Masks;
};
// Columns: ports; pins of port A (or GPIO), B, C, D, E
constexpr PortPins Pins18{PortSet::AB, {0x1F, 0xFF}};  // RA0-RA4
// All eight RA bits are usable here, while Pins18's 0x1F accepts RA0-RA4, so "RA.5" is refused
// there (0x1F >> 5 = 0).
constexpr PortPins Pins628{PortSet::AB, {0xFF, 0xFF}};
constexpr PortPins Pins28{PortSet::ABC, {0x3F, 0xFF, 0xFF}};
constexpr PortPins Pins40{PortSet::ABCDE, {0x3F, 0xFF, 0xFF, 0xFF, 0x07}};  // RE0-RE2
constexpr PortPins Pins54{PortSet::AB, {0x0F, 0xFF}};                       // RA0-RA3
constexpr PortPins Pins55{PortSet::ABC, {0x0F, 0xFF, 0xFF}};
// 0x3F accepts GP0-GP5 only. Pins8Ee's 0xFF also lets GP6 and GP7 through as pins.
constexpr PortPins Pins8{PortSet::Gpio, {0x3F}};
// GP6 and GP7 are the built-in EEPROM's data and clock lines.
constexpr PortPins Pins8Ee{PortSet::Gpio, {0xFF}};

// The code-protection term each row puts in its configuration word, and the comment texts written
// after ADCON1's all-digital value.
constexpr const char* CpOn = "_CP_ON";
constexpr const char* CpAll = "_CP_ALL";
constexpr const char* Dig = "; all digital";
constexpr const char* DigF87x = "; all Digital";

// An empty span: for rows without debugger reservations the loop in ApplyDevice runs zero times.
constexpr std::span<const RamRange> NoRam{};

// What the rows share, named once: the data-memory map with the interrupt's
// save slots, the clear-RAM routine's shape and the debugger's reservations;
// the A/D routines with ADCON1's all-digital value; the USART pins.
struct MemoryMap {
  // A zero in WsavAddress, Wsav2Address or SysSlotFirst means none: WriteRam names nothing for it.
  // An IcdRomSize of zero keeps the normal ROM size even in debugger mode.
  std::uint16_t FirstRamAddress;
  std::uint8_t BankCount;
  std::span<const RamRange> Ram;
  std::uint16_t WsavAddress, Wsav2Address, SysSlotFirst, SysSlotLast;
  std::uint16_t IcdRomSize;
  std::span<const RamRange> IcdReserved;
  std::uint8_t ClearRamShape;
};

// Columns: first RAM, banks, RAM, SYS_WSAV, SYS_WSAV2, first and last "SYS_"
//          slot, ROM with ICD, ICD addresses, clear-RAM shape
constexpr MemoryMap Map16c71{12, 2, kRam16c71, 0, 0, 0, 0, 0, NoRam, 1};
constexpr MemoryMap Map16f84{12, 2, kRam16f84, 0, 0, 0, 0, 0, NoRam, 1};
// SYS_WSAV at 0x20 and SYS_WSAV2 at 0xA0 share offset 0x20 in banks 0 and 1 (0xA0 = 128 + 0x20).
// The slots 0x21-0x2A give ten entries named "SYS_".
constexpr MemoryMap Map2BankBF{32, 2, kRam2BankBF, 0x20, 0xA0, 0x21, 0x2A, 0, NoRam, 2};
// Same save pair and slots as Map2BankBF. Only bank 1's RAM range and the clear-RAM shape differ.
constexpr MemoryMap Map2BankFF{32, 2, kRam2BankFF, 0x20, 0xA0, 0x21, 0x2A, 0, NoRam, 3};
// No W save pair: the slots 0x76-0x7F lie inside the 0x70-0x7F range that kRam4Bank marks for all
// banks.
constexpr MemoryMap Map4Bank{32, 4, kRam4Bank, 0, 0, 0x76, 0x7F, 0, NoRam, 4};
constexpr MemoryMap Map16f627{32, 4, kRam16f627, 0, 0, 0x70, 0x7B, 0, NoRam, 5};
// Used by the 16F873/874 rows. In debugger mode ApplyDevice replaces their ROM size with 3808 and
// reserves the kIcd16f873 addresses.
constexpr MemoryMap Map16f873{32, 4, kRam16f873, 0x20, 0xA0, 0x21, 0x2C, 3808, kIcd16f873, 6};
constexpr MemoryMap Map16f876{32, 4, kRam4Bank, 0, 0, 0x73, 0x7F, 7936, kIcd16f876, 7};
constexpr MemoryMap Map16c620{32, 2, kRam16c620, 0, 0, 0x70, 0x79, 0, NoRam, 8};
constexpr MemoryMap Map16c622{32, 2, kRam16c622, 0, 0, 0x70, 0x79, 0, NoRam, 9};
// Reuses the 16C622 RAM ranges, but with one slot fewer (0x70-0x78).
constexpr MemoryMap Map12c671{32, 2, kRam16c622, 0, 0, 0x70, 0x78, 0, NoRam, 9};
// The 12-bit maps name no save pair or slots. Their all-zero columns make WriteRam stop after the
// RAM ranges.
constexpr MemoryMap Map12c508{7, 1, kRam12bit07, 0, 0, 0, 0, 0, NoRam, 10};
constexpr MemoryMap Map12c509{7, 2, kRam12c509, 0, 0, 0, 0, 0, NoRam, 11};
constexpr MemoryMap Map16c54{7, 1, kRam12bit07, 0, 0, 0, 0, 0, NoRam, 12};
constexpr MemoryMap Map16c55{8, 1, kRam12bit08, 0, 0, 0, 0, 0, NoRam, 12};
constexpr MemoryMap Map16c57{8, 4, kRam16c57, 0, 0, 0, 0, 0, NoRam, 13};
constexpr MemoryMap Map16c58{7, 4, kRam16c58, 0, 0, 0, 0, 0, NoRam, 13};

struct Analog {
  // The letter chooses the A/D read routines. Bits is the result width (8 or 10), and
  // Adcon1Digital is the ADCON1 value that makes every pin digital.
  char Family;  // 0: no A/D read routines
  std::uint8_t Bits;
  std::uint8_t Adcon1Digital;
  const char* Comment;
};
constexpr Analog NoAdc{0, 0, 0, ""};
constexpr Analog AdcA{'A', 8, 3, Dig};
constexpr Analog AdcB{'B', 8, 7, Dig};
constexpr Analog AdcC{'C', 8, 6, Dig};
constexpr Analog AdcD{'D', 8, 6, Dig};
constexpr Analog AdcE{'E', 10, 6, DigF87x};
constexpr Analog AdcF{'F', 10, 6, DigF87x};
constexpr Analog AdcG{'G', 8, 7, Dig};

// Pin names in the "RC.6" form that IsDevicePin accepts; both are empty on parts without the U
// flag.
struct UsartPins {
  const char* Tx;
  const char* Rx;
};
constexpr UsartPins NoUsart{"", ""};
constexpr UsartPins UsartRC{"RC.6", "RC.7"};
constexpr UsartPins UsartRB{"RB.2", "RB.1"};

// CCP1 sits on RB.3 of the 16C712/716 and 16F627/628, on RC.2 elsewhere;
// CCP2 on RC.1 of the parts that have it.
struct CcpUnits {
  // Count limits CcpPin: with 1 only unit 1 is answered, so Ccp2 stays empty on those rows.
  std::uint8_t Count;
  const char* Ccp1;
  const char* Ccp2;
};
constexpr CcpUnits NoCcp{0, "", ""};
constexpr CcpUnits Ccp1RB{1, "RB.3", ""};
constexpr CcpUnits Ccp1RC{1, "RC.2", ""};
constexpr CcpUnits Ccp2RC{2, "RC.2", "RC.1"};

// The configuration word's oscillator terms and the pins of port A (GPIO)
// the oscillator takes. The 12C508A family runs up to 4 MHz only (no HS) and
// has no clock output on external RC.
constexpr OscillatorOptions OscOwnPins{
    {"_RC_OSC", "_LP_OSC", "_XT_OSC", "_HS_OSC", ""}, 0, 0, true};
// The five terms are picked by the oscillator setting (0 to 4). The masks that follow are the port
// A bits of OSC1 (RA7) and OSC2 (RA6). OscOwnPins gives zero for both, so no port A pin is ever
// taken by the oscillator there.
constexpr OscillatorOptions Osc16f62x{
    {"_ER_OSC_NOCLKOUT", "_LP_OSC", "_XT_OSC", "_HS_OSC", "_INTRC_OSC_NOCLKOUT"}, 0x80, 0x40, true};
// The empty fourth term is the missing HS mode. The final false makes OscillatorPins take only
// OSC1 when no oscillator symbol is set.
constexpr OscillatorOptions Osc12c50x{
    {"_EXTRC_OSC", "_LP_OSC", "_XT_OSC", "", "_INTRC_OSC"}, 0x20, 0x10, false};
constexpr OscillatorOptions Osc12c67x{
    {"_EXTRC_OSC", "_LP_OSC", "_XT_OSC", "_HS_OSC", "_INTRC_OSC"}, 0x20, 0x10, true};

constexpr OscCalibration NoCal = OscCalibration::None;
// With zero bits IsLatchedEepromLine answers false for every bit of every register.
constexpr LatchedLines NoLines{"", 0};

// What the start-up code and the configuration word make of a part beyond
// its flags, named after the first part of each group.
struct Setup {
  OscillatorOptions Oscillator;
  // A bit mask of port A or GPIO: 0x20 is bit 5 (RA5) and 0x08 is bit 3 (GP3). Zero skips the
  // master-clear test in ConfiguredPinFit.
  std::uint8_t MclrPin;  // RA5 of the 16F62x, GP3
  const char* OffTerms;
  OscCalibration Calibration;
  bool Comparators;
  LatchedLines EepromLines;  // GP6/GP7 of the 12CE51x and 12CE67x, EEINTF's SCL and SDA
};
constexpr Setup Plain{OscOwnPins, 0, "", NoCal, false, NoLines};
constexpr Setup Set715{OscOwnPins, 0, "_MPEEN_OFF", NoCal, false, NoLines};
constexpr Setup Set627{Osc16f62x, 0x20, "_LVP_OFF", NoCal, true, NoLines};
constexpr Setup Set873{OscOwnPins, 0, "_LVP_OFF & _CPD_OFF & _DEBUG_OFF", NoCal, false, NoLines};
constexpr Setup Set620{OscOwnPins, 0, "", NoCal, true, NoLines};
// EEINTF bits 1 and 2 (0x06) are the EEPROM's lines on the 16CE62x parts.
constexpr Setup Set623{OscOwnPins, 0, "", NoCal, true, {"EEINTF", 0x06}};
constexpr Setup Set508{Osc12c50x, 0x08, "", OscCalibration::AtReset, false, NoLines};
// GPIO bits 6 and 7 (0xC0) are the same pins that Pins8Ee adds to the usable GPIO pins.
constexpr Setup Set518{Osc12c50x, 0x08, "", OscCalibration::AtReset, false, {"GPIO", 0xC0}};
constexpr Setup Set671{Osc12c67x, 0x08, "", OscCalibration::Retlw, false, NoLines};
constexpr Setup Set673{Osc12c67x, 0x08, "", OscCalibration::Retlw, false, {"GPIO", 0xC0}};

struct Names {
  // Groups the naming columns so each row of kDevices reads as fixed column groups. Row takes them
  // apart again.
  int Type;
  const char* Name;
  const char* AsmName;
  const char* IncludeName;
  const char* MplabId;
  DeviceFamily Family;
};

struct Sizes {
  // Pages and PageSize become DeviceParams fields. A Pages value above 1 turns PagingNeeded on.
  std::uint16_t Rom, Ram, Eeprom;
  std::uint8_t Pages;
  std::int32_t PageSize;
};

// clang-format off
constexpr DeviceInfo Row(const Names& n, const Sizes& s, std::uint8_t flags, const UsartPins& u,
                         std::span<const SfrDef> sfrs, const MemoryMap& m, const Analog& a,
                         const PortPins& ports, const char* codeProtect, const CcpUnits& ccp,
                         const Setup& setup) {
  // Fills DeviceInfo positionally, so this order has to follow its members. A new member there
  // needs its value inserted here at the same place.
  return {n.Type, n.Name, n.AsmName, n.IncludeName, n.MplabId, n.Family,
          s.Rom, s.Ram, s.Eeprom, m.FirstRamAddress, m.BankCount, s.Pages, s.PageSize,
          flags, u.Tx, u.Rx, sfrs, m.Ram, m.WsavAddress, m.Wsav2Address, m.SysSlotFirst,
          m.SysSlotLast, m.IcdRomSize, m.IcdReserved, m.ClearRamShape, a.Family, a.Bits,
          ports.Set, ports.Masks, a.Adcon1Digital, a.Comment, codeProtect, ccp.Count, ccp.Ccp1,
          ccp.Ccp2, setup.Oscillator, setup.MclrPin, setup.OffTerms, setup.Calibration,
          setup.Comparators, setup.EepromLines};
}

// The PIC16C620A, 621A, CE623 and CE624 keep their general-purpose RAM in
// bank 0 (0x70-0x7F mirrored in bank 1), so their variables need bank selects
// like those of every other multi-bank part: V is set on them.
//
// Columns: type, name, PROCESSOR operand, INCLUDE operand, MPLAB id, unit;
//          ROM, RAM, EEPROM, pages, page size; flags, USART pins, SFRs,
//          memory map, A/D, ports, code-protection term, CCP units, set-up
const DeviceInfo kDevices[kDeviceTypeCount] = {
    Row({0, "PIC16C71", "16C71", "P16C71.INC", "0x6c71", F71x}, {1024, 36, 0, 1, 1024},
        A | W | I, NoUsart, kSfr16c71, Map16c71, AdcA, Pins18, CpOn, NoCcp, Plain),
    Row({1, "PIC16C711", "16C711", "P16C711.INC", "0x6711", F71x}, {1024, 68, 0, 1, 1024},
        B | A | W | I, NoUsart, kSfr16c711, Map16f84, AdcA, Pins18, CpOn, NoCcp, Plain),
    Row({2, "PIC16C84", "16C84", "P16C84.INC", "0x6c84", F71x}, {1024, 36, 64, 1, 1024},
        W | I, NoUsart, kSfr16c84, Map16c71, NoAdc, Pins18, CpOn, NoCcp, Plain),
    Row({3, "PIC16F84", "16F84", "P16F84.INC", "0x684a", F71x}, {1024, 68, 64, 1, 1024},
        W | I, NoUsart, kSfr16c84, Map16f84, NoAdc, Pins18, CpOn, NoCcp, Plain),
    Row({4, "PIC16F84A", "16F84A", "P16F84A.INC", "0x6f84", F71x}, {1024, 68, 64, 1, 1024},
        W | I, NoUsart, kSfr16c84, Map16f84, NoAdc, Pins18, CpOn, NoCcp, Plain),
    Row({5, "PIC16C712", "16C712", "P16C712.INC", "0x6712", F71x}, {1024, 128, 0, 1, 1024},
        V | B | A | W | I, NoUsart, kSfr16c712, Map2BankBF, AdcB, Pins18, CpAll, Ccp1RB, Plain),
    Row({6, "PIC16C715", "16C715", "P16C715.INC", "0x6715", F71x}, {2048, 128, 0, 1, 2048},
        V | B | A | W | I, NoUsart, kSfr16c715, Map2BankBF, AdcA, Pins18, CpAll, NoCcp, Set715),
    Row({7, "PIC16C716", "16C716", "P16C716.INC", "0x6716", F71x}, {2048, 128, 0, 1, 2048},
        V | B | A | W | I, NoUsart, kSfr16c712, Map2BankBF, AdcB, Pins18, CpAll, Ccp1RB, Plain),
    Row({8, "PIC16C72", "16C72", "P16C72.INC", "0x6c72", F7x}, {2048, 128, 0, 1, 2048},
        V | B | A | W | I, NoUsart, kSfr16c72, Map2BankBF, AdcC, Pins28, CpAll, Ccp1RC, Plain),
    Row({9, "PIC16C72A", "16C72A", "P16C72A.INC", "0x672a", F7x}, {2048, 128, 0, 1, 2048},
        V | B | A | W | I, NoUsart, kSfr16c72, Map2BankBF, AdcC, Pins28, CpAll, Ccp1RC, Plain),
    Row({10, "PIC16C73", "16C73", "P16C73.INC", "0x6c73", F7x}, {4096, 192, 0, 2, 2048},
        V | A | W | I | U, UsartRC, kSfr16c73, Map2BankFF, AdcC, Pins28, CpAll, Ccp2RC, Plain),
    Row({11, "PIC16C73A", "16C73A", "P16C73A.INC", "0x673a", F7x}, {4096, 192, 0, 2, 2048},
        V | B | A | W | I | U, UsartRC, kSfr16c73, Map2BankFF, AdcC, Pins28, CpAll, Ccp2RC, Plain),
    Row({12, "PIC16C73B", "16C73B", "P16C73B.INC", "0x673b", F7x}, {4096, 192, 0, 2, 2048},
        V | B | A | W | I | U, UsartRC, kSfr16c73, Map2BankFF, AdcC, Pins28, CpAll, Ccp2RC, Plain),
    Row({13, "PIC16C74", "16C74", "P16C74.INC", "0x6c74", F7x}, {4096, 192, 0, 2, 2048},
        V | A | W | I | U, UsartRC, kSfr16c74, Map2BankFF, AdcD, Pins40, CpAll, Ccp2RC, Plain),
    Row({14, "PIC16C74A", "16C74A", "P16C74A.INC", "0x674a", F7x}, {4096, 192, 0, 2, 2048},
        V | B | A | W | I | U, UsartRC, kSfr16c74, Map2BankFF, AdcD, Pins40, CpAll, Ccp2RC, Plain),
    Row({15, "PIC16C74B", "16C74B", "P16C74B.INC", "0x674b", F7x}, {4096, 192, 0, 2, 2048},
        V | B | A | W | I | U, UsartRC, kSfr16c74, Map2BankFF, AdcD, Pins40, CpAll, Ccp2RC, Plain),
    Row({16, "PIC16C76", "16C76", "P16C76.INC", "0x6c76", F7x}, {8192, 368, 0, 4, 2048},
        V | B | A | W | I | U, UsartRC, kSfr16c73, Map4Bank, AdcC, Pins28, CpAll, Ccp2RC, Plain),
    Row({17, "PIC16C77", "16C77", "P16C77.INC", "0x6c77", F7x}, {8192, 368, 0, 4, 2048},
        V | B | A | W | I | U, UsartRC, kSfr16c74, Map4Bank, AdcD, Pins40, CpAll, Ccp2RC, Plain),
    Row({18, "PIC16F627", "16F627", "P16F627.INC", "0x6627", F87x}, {1024, 224, 128, 1, 1024},
        V | B | W | I | U, UsartRB, kSfr16f627, Map16f627, NoAdc, Pins628, CpAll, Ccp1RB, Set627),
    Row({19, "PIC16F628", "16F628", "P16F628.INC", "0x6628", F87x}, {2048, 224, 128, 1, 2048},
        V | B | W | I | U, UsartRB, kSfr16f627, Map16f627, NoAdc, Pins628, CpAll, Ccp1RB, Set627),
    Row({20, "PIC16F873", "16F873", "P16F873.INC", "0x873f", F87x}, {4096, 192, 128, 2, 2048},
        V | B | A | W | I | U, UsartRC, kSfr16f873, Map16f873, AdcE, Pins28, CpAll, Ccp2RC, Set873),
    Row({21, "PIC16F874", "16F874", "P16F874.INC", "0x874f", F87x}, {4096, 192, 128, 2, 2048},
        V | B | A | W | I | U, UsartRC, kSfr16f874, Map16f873, AdcF, Pins40, CpAll, Ccp2RC, Set873),
    Row({22, "PIC16F876", "16F876", "P16F876.INC", "0x876f", F87x}, {8192, 368, 256, 4, 2048},
        V | B | A | W | I | U, UsartRC, kSfr16f873, Map16f876, AdcE, Pins28, CpAll, Ccp2RC, Set873),
    Row({23, "PIC16F877", "16F877", "P16F877.INC", "0x877f", F87x}, {8192, 368, 256, 4, 2048},
        V | B | A | W | I | U, UsartRC, kSfr16f874, Map16f876, AdcF, Pins40, CpAll, Ccp2RC, Set873),
    Row({24, "PIC16C620A", "16C620a", "P16C620A.INC", "0x620a", F62x}, {512, 96, 16, 1, 512},
        V | B | W | I, NoUsart, kSfr16c620, Map16c620, NoAdc, Pins18, CpOn, NoCcp, Set620),
    Row({25, "PIC16C621A", "16C621a", "P16C621A.INC", "0x621a", F62x}, {1024, 96, 16, 1, 1024},
        V | B | W | I, NoUsart, kSfr16c620, Map16c620, NoAdc, Pins18, CpAll, NoCcp, Set620),
    Row({26, "PIC16C622A", "16C622a", "P16C622A.INC", "0x622a", F62x}, {2048, 128, 16, 1, 2048},
        V | B | I, NoUsart, kSfr16c620, Map16c622, NoAdc, Pins18, CpAll, NoCcp, Set620),
    Row({27, "PIC16CE623", "16CE623", "P16CE623.INC", "0x6623", F62x}, {512, 96, 16, 1, 512},
        V | B | W | I, NoUsart, kSfr16ce623, Map16c620, NoAdc, Pins18, CpOn, NoCcp, Set623),
    Row({28, "PIC16CE624", "16CE624", "P16CE624.INC", "0x6624", F62x}, {1024, 96, 16, 1, 1024},
        V | B | W | I, NoUsart, kSfr16ce623, Map16c620, NoAdc, Pins18, CpAll, NoCcp, Set623),
    Row({29, "PIC16CE625", "16CE625", "P16CE625.INC", "0x6625", F62x}, {2048, 128, 16, 1, 2048},
        V | B | I, NoUsart, kSfr16ce623, Map16c622, NoAdc, Pins18, CpAll, NoCcp, Set623),
    Row({30, "PIC12C508A", "12C508A", "P12C508A.INC", "0x508a", F12c5}, {511, 24, 0, 1, 512},
        C12, NoUsart, kSfr12c508, Map12c508, NoAdc, Pins8, CpOn, NoCcp, Set508),
    Row({31, "PIC12C509A", "12C509A", "P12C509A.INC", "0x509a", F12c5}, {1023, 40, 0, 2, 512},
        V | C12, NoUsart, kSfr12c508, Map12c509, NoAdc, Pins8, CpOn, NoCcp, Set508),
    Row({32, "PIC12CE518", "12CE518", "P12CE518.INC", "0x2518", F12c5}, {511, 24, 16, 1, 512},
        C12, NoUsart, kSfr12c508, Map12c508, NoAdc, Pins8Ee, CpOn, NoCcp, Set518),
    Row({33, "PIC12CE519", "12CE519", "P12CE519.INC", "0x2519", F12c5}, {1023, 40, 16, 2, 512},
        V | C12, NoUsart, kSfr12c508, Map12c509, NoAdc, Pins8Ee, CpOn, NoCcp, Set518),
    Row({34, "PIC12C671", "12C671", "P12C671.INC", "0x2671", F12c5}, {1023, 128, 0, 1, 1024},
        V | A | W | I, NoUsart, kSfr12c671, Map12c671, AdcG, Pins8, CpAll, NoCcp, Set671),
    Row({35, "PIC12C672", "12C672", "P12C672.INC", "0x2672", F12c5}, {2047, 128, 0, 1, 2048},
        V | A | W | I, NoUsart, kSfr12c671, Map12c671, AdcG, Pins8, CpAll, NoCcp, Set671),
    Row({36, "PIC12CE673", "12CE673", "P12CE673.INC", "0x2673", F12c5}, {1023, 128, 16, 1, 1024},
        V | A | W | I, NoUsart, kSfr12c671, Map12c671, AdcG, Pins8Ee, CpAll, NoCcp, Set673),
    Row({37, "PIC12CE674", "12CE674", "P12CE674.INC", "0x2674", F12c5}, {2047, 128, 16, 1, 2048},
        V | A | W | I, NoUsart, kSfr12c671, Map12c671, AdcG, Pins8Ee, CpAll, NoCcp, Set673),
    Row({38, "PIC16C54C", "16C54C", "P16C5X.INC", "0x654c", F16c5}, {511, 25, 0, 1, 512},
        C12, NoUsart, kSfr16c54, Map16c54, NoAdc, Pins54, CpOn, NoCcp, Plain),
    Row({39, "PIC16C55A", "16C55A", "P16C5X.INC", "0x655a", F16c5}, {511, 24, 0, 1, 512},
        C12, NoUsart, kSfr16c55, Map16c55, NoAdc, Pins55, CpOn, NoCcp, Plain),
    Row({40, "PIC16C56A", "16C56A", "P16C5X.INC", "0x656a", F16c5}, {1023, 25, 0, 2, 512},
        C12, NoUsart, kSfr16c54, Map16c54, NoAdc, Pins54, CpOn, NoCcp, Plain),
    Row({41, "PIC16C57C", "16C57C", "P16C5X.INC", "0x657c", F16c5}, {2047, 72, 0, 4, 512},
        V | C12, NoUsart, kSfr16c55, Map16c57, NoAdc, Pins55, CpOn, NoCcp, Plain),
    Row({42, "PIC16C58B", "16C58B", "P16C5X.INC", "0x658b", F16c5}, {2047, 73, 0, 4, 512},
        V | C12, NoUsart, kSfr16c54, Map16c58, NoAdc, Pins54, CpOn, NoCcp, Plain),
    Row({43, "PIC16C61", "16C61", "P16C61.INC", "0x6c61", F6x}, {1024, 36, 0, 1, 1024},
        W | I, NoUsart, kSfr16c61, Map16c71, NoAdc, Pins18, CpOn, NoCcp, Plain),
    Row({44, "PIC16C62B", "16C62B", "P16C62B.INC", "0x662B", F6x}, {2048, 128, 0, 1, 2048},
        V | B | W | I, NoUsart, kSfr16c62, Map2BankBF, NoAdc, Pins28, CpAll, Ccp1RC, Plain),
    Row({45, "PIC16C63A", "16C63A", "P16C63A.INC", "0x663A", F6x}, {4096, 192, 0, 2, 2048},
        V | B | W | I | U, UsartRC, kSfr16c63, Map2BankFF, NoAdc, Pins28, CpAll, Ccp2RC, Plain),
    Row({46, "PIC16C64A", "16C64A", "P16C64A.INC", "0x664A", F6x}, {2048, 128, 0, 1, 2048},
        V | B | W | I, NoUsart, kSfr16c64, Map2BankBF, NoAdc, Pins40, CpAll, Ccp1RC, Plain),
    Row({47, "PIC16C65B", "16C65B", "P16C65B.INC", "0x665B", F6x}, {4096, 192, 0, 2, 2048},
        V | B | W | I | U, UsartRC, kSfr16c65, Map2BankFF, NoAdc, Pins40, CpAll, Ccp2RC, Plain),
    Row({48, "PIC16C66", "16C66", "P16C66.INC", "0x6c66", F6x}, {8192, 368, 0, 4, 2048},
        V | B | W | I | U, UsartRC, kSfr16c63, Map4Bank, NoAdc, Pins28, CpAll, Ccp2RC, Plain),
    Row({49, "PIC16C67", "16C67", "P16C67.INC", "0x6c67", F6x}, {8192, 368, 0, 4, 2048},
        V | B | W | I | U, UsartRC, kSfr16c65, Map4Bank, NoAdc, Pins40, CpAll, Ccp2RC, Plain),
};
// clang-format on

// ---- register map writers --------------------------------------------------

void NameRegister(RegisterTable& regs, int address, const char* name, std::uint8_t mask) {
  // Addresses outside the table are ignored. The entry is marked Reserved, which WriteRam clears
  // again for anything inside a RAM range, because it runs afterwards.
  if (address < 0 || address >= kRegisterCount) return;
  TRegisterEntry& e = regs[address];
  e.BankMask = mask;
  e.Name = name;
  e.Reserved = 1;
}

// 14-bit core: bank = address / 128. A mirrored register is named at its
// offset in every bank of its mask, each entry carrying the whole mask.
void NameRegister14(RegisterTable& regs, const char* name, int address, std::uint8_t mirrors) {
  // No mirrors: the register lives in the bank of its address, e.g. TRISA at 0x85 gets mask 1 << 1
  // = 2.
  if (mirrors == 0) {
    NameRegister(regs, address, name, static_cast<std::uint8_t>(1u << (address / 128)));
    return;
  }
  // With mirrors the 7-bit offset is repeated in each masked bank. ADRES at 0x09 with mask 3 fills
  // 0x09 and 0x89; PORTB with 5 fills 0x06 and 0x106, each entry carrying the whole mask.
  for (int bank = 0; bank < 4; ++bank)
    if (mirrors & (1u << bank)) NameRegister(regs, bank * 128 + (address & 0x7F), name, mirrors);
}

void WriteCore14(RegisterTable& regs, const DeviceParams& dev, const DeviceInfo& info) {
  // Every core register that appears in all banks gets this mask, so it is named at the same
  // offset in each one.
  const std::uint8_t all = AllBanksMask(dev);
  const bool fourBanks = dev.BankCount == 4;
  NameRegister14(regs, "INDF", 0x00, all);
  NameRegister14(regs, "PCL", 0x02, all);
  NameRegister14(regs, "STATUS", 0x03, all);
  NameRegister14(regs, "FSR", 0x04, all);
  NameRegister14(regs, "PCLATH", 0x0A, all);
  NameRegister14(regs, "INTCON", 0x0B, all);
  // On the four-bank parts bank 2 mirrors TMR0 and PORTB, bank 3 OPTION_REG
  // and TRISB.
  NameRegister14(regs, "TMR0", 0x01, fourBanks ? 5 : 0);
  NameRegister14(regs, "OPTION_REG", 0x81, fourBanks ? 10 : 0);
  for (const SfrDef& r : info.Sfrs) {
    std::uint8_t mirrors = r.Mirrors;
    // Only applied when the list gave no mirror, so an explicit Mirrors value in a table always
    // wins.
    if (fourBanks && mirrors == 0) {
      const std::string name = r.Name;
      if (name == "PORTB") mirrors = 5;
      if (name == "TRISB") mirrors = 10;
    }
    NameRegister14(regs, r.Name, r.Address, mirrors);
  }
}

// 12-bit core: every register is named once and reachable from every bank.
void WriteCore12(RegisterTable& regs, const DeviceParams& dev, const DeviceInfo& info) {
  // The address is used as written, and every entry carries the all-banks mask instead of a bank
  // taken from the address.
  const std::uint8_t all = AllBanksMask(dev);
  NameRegister(regs, 0x00, "INDF", all);
  NameRegister(regs, 0x01, "TMR0", all);
  NameRegister(regs, 0x02, "PCL", all);
  NameRegister(regs, 0x03, "STATUS", all);
  NameRegister(regs, 0x04, "FSR", all);
  for (const SfrDef& r : info.Sfrs) NameRegister(regs, r.Address, r.Name, all);
}

// Runs after the register names, so any overlap ends up as unnamed, unreserved RAM with the
// range's mask.
void WriteRam(RegisterTable& regs, const DeviceInfo& info) {
  for (const RamRange& r : info.Ram)
    for (int a = r.First; a <= r.Last && a < kRegisterCount; ++a) {
      regs[a].BankMask = r.Mask;
      regs[a].Name.clear();
      regs[a].Reserved = 0;
    }
  // The interrupt entry saves W before it knows the bank, so the two-bank
  // parts without common RAM keep a pair at the same offset in both banks.
  if (info.WsavAddress != 0) regs[info.WsavAddress].Name = "SYS_WSAV";
  if (info.Wsav2Address != 0) regs[info.Wsav2Address].Name = "SYS_WSAV2";
  // Every slot gets the same name "SYS_", e.g. 0x76-0x7F on Map4Bank gives ten such entries.
  if (info.SysSlotFirst != 0)
    for (int a = info.SysSlotFirst; a <= info.SysSlotLast && a < kRegisterCount; ++a)
      regs[a].Name = "SYS_";
}

void ApplyDevice(DeviceParams& dev, RegisterTable& regs, const DeviceInfo& info, bool icdMode) {
  dev.RomSize = info.RomSize;
  dev.RamSize = info.RamSize;
  dev.EepromSize = info.EepromSize;
  dev.FirstRamAddress = info.FirstRamAddress;
  dev.BankCount = info.BankCount;
  dev.PageCount = info.PageCount;
  dev.PageSize = info.PageSize;
  // Only parts with more than one code page need page selection; the 512-word single-page parts
  // keep it false.
  dev.PagingNeeded = info.PageCount > 1;
  dev.VarsNeedBankSelect = info.Has(kVarsNeedBankSelect);
  dev.Core12Bit = info.Has(kCore12Bit);
  dev.HasBrownOut = info.Has(kHasBrownOut);
  dev.HasADC = info.Has(kHasADC);
  dev.HasPowerUpTimer = info.Has(kHasPowerUpTimer);
  dev.HasInterrupts = info.Has(kHasInterrupts);
  dev.HasUSART = info.Has(kHasUSART);
  dev.UsartTxPin = info.UsartTxPin;
  dev.UsartRxPin = info.UsartRxPin;

  // The 12-bit rows (flag C12) are named by WriteCore12, all others by WriteCore14's bank
  // arithmetic.
  if (dev.Core12Bit)
    WriteCore12(regs, dev, info);
  else
    WriteCore14(regs, dev, info);
  WriteRam(regs, info);

  // Only rows with a debugger ROM size, the 16F873 to 16F877, change here. Marking the addresses
  // Reserved after WriteRam keeps them out of the RAM that WriteRam just freed.
  if (icdMode && info.IcdRomSize != 0) {
    dev.RomSize = info.IcdRomSize;
    for (const RamRange& r : info.IcdReserved)
      for (int a = r.First; a <= r.Last && a < kRegisterCount; ++a) regs[a].Reserved = 1;
  }
}

}  // namespace

// The index works as the device type because the rows of kDevices are listed in Type order, 0 to
// 49.
const DeviceInfo* DeviceInfoFor(int type) {
  if (type < 0 || type >= kDeviceTypeCount) return nullptr;
  return &kDevices[type];
}

std::string DeviceName(int type) {
  const DeviceInfo* d = DeviceInfoFor(type);
  return d ? d->Name : "";
}

std::string DeviceAsmName(int type) {
  const DeviceInfo* d = DeviceInfoFor(type);
  return d ? d->AsmName : "";
}

std::string DeviceIncludeName(int type) {
  const DeviceInfo* d = DeviceInfoFor(type);
  return d ? d->IncludeName : "";
}

std::string DeviceMplabId(int type) {
  const DeviceInfo* d = DeviceInfoFor(type);
  return d ? d->MplabId : "";
}

void ResetDevice(DeviceParams& dev, RegisterTable& regs, int processorType, bool icdMode) {
  // Everything is cleared first, so an unknown type leaves default parameters and an empty
  // register table instead of a previous device's.
  dev = DeviceParams{};
  for (TRegisterEntry& e : regs) e = TRegisterEntry{};
  if (const DeviceInfo* info = DeviceInfoFor(processorType)) ApplyDevice(dev, regs, *info, icdMode);
}

// Page number by plain division: with PageSize 2048, address 4100 is on page 2. A zero page size
// or a negative address gives page 0.
int CodePageOf(const DeviceParams& dev, std::int32_t address) {
  if (dev.PageSize <= 0 || address < 0) return 0;
  return static_cast<int>(address / dev.PageSize);
}

// True only for the GPIO rows, the 12C5xx and 12C67x parts.
bool EightPinType(int type) {
  const DeviceInfo* d = DeviceInfoFor(type);
  return d && d->Ports == PortSet::Gpio;
}

// Example: the 12CE518 with "GPIO" and bit 6 gives (0xC0 >> 6) & 1 = 1, so true. The same bit of
// any other register gives false.
bool IsLatchedEepromLine(int type, const std::string& reg, int bit) {
  const DeviceInfo* d = DeviceInfoFor(type);
  if (!d || bit < 0 || bit > 7 || reg != d->EepromLines.Register) return false;
  return ((d->EepromLines.Bits >> bit) & 1) != 0;
}

// The index of the last port in PinMasks. The default covers the AB parts, whose last port is B
// (1).
int LastPortIndex(const DeviceInfo& info) {
  switch (info.Ports) {
    case PortSet::ABC: return 2;
    case PortSet::ABCDE: return 4;
    case PortSet::Gpio: return 0;
    default: return 1;
  }
}

// kAnyDevice accepts "GP" and RA to RE. A GPIO part accepts only "GP", and any other part RA up to
// its last port, e.g. RA to RC for the 28-pin rows.
bool IsDevicePort(const std::string& port, int type) {
  const bool any = type == kAnyDevice;
  const DeviceInfo* d = DeviceInfoFor(type);
  if (port.size() != 2 || (!any && !d)) return false;
  const bool gpio = !any && d->Ports == PortSet::Gpio;
  if (port == "GP") return any || gpio;
  const char last = any ? 'E' : static_cast<char>('A' + LastPortIndex(*d));
  return !gpio && port[0] == 'R' && port[1] >= 'A' && port[1] <= last;
}

// A pin needs the four-character form "RB.3": port, dot, digit 0-7. For kAnyDevice the port test
// alone decides.
bool IsDevicePin(const std::string& pin, int type) {
  if (pin.size() != 4 || pin[2] != '.' || pin[3] < '0' || pin[3] > '7') return false;
  const std::string port = pin.substr(0, 2);
  if (!IsDevicePort(port, type)) return false;
  if (type == kAnyDevice) return true;
  // GPIO uses the first mask byte. "RC.2" on the 16C72 takes index 2, and 0xFF >> 2 & 1 = 1
  // accepts it.
  const std::size_t index = port == "GP" ? 0 : static_cast<std::size_t>(port[1] - 'A');
  return ((DeviceInfoFor(type)->PinMasks[index] >> (pin[3] - '0')) & 1) != 0;
}

namespace {

// Bits of port A (GPIO) that the oscillator takes: OSC1 (RA7, GP5) but for
// the internal RC, OSC2 (RA6, GP4) with a crystal or a clock output. With
// no oscillator symbol the word keeps its erased bits: external RC, with the
// clock output but on the 12C508A family.
std::uint8_t OscillatorPins(const OscillatorOptions& o, int oscillator) {
  // Settings 0 to 4 index the configuration terms. On Osc16f62x, XT (2) takes 0x80 | 0x40 = RA7
  // and RA6, external RC (0) only RA7, and the internal oscillator (4) neither. Above 4, the
  // erased word takes OSC2 too unless ErasedClockOut is false.
  if (oscillator == 4) return 0;
  if (oscillator == 0 || (oscillator > 4 && !o.ErasedClockOut)) return o.Osc1Pin;
  return o.Osc1Pin | o.Osc2Pin;
}

}  // namespace

PinFit ConfiguredPinFit(const std::string& pin, int type, int oscillator, int mclrMode,
                        bool output) {
  // A pin the device does not have at all counts as missing before any configuration is looked at.
  if (!IsDevicePin(pin, type)) return PinFit::Missing;
  const DeviceInfo* d = DeviceInfoFor(type);
  // Not port A or GPIO, or any device (kAnyDevice): no configuration takes it.
  if (!d || (pin[1] != 'A' && pin[1] != 'P')) return PinFit::Usable;
  // E.g. "RA.5" gives bit 0x20, the 16F62x master-clear pin.
  const unsigned bit = 1u << (pin[3] - '0');
  // The master clear's pin is an input only.
  if ((bit & d->MclrPin) != 0) {
    if (output) return PinFit::InputOnly;
    // As an input the master-clear pin is only usable when mclrMode is not 0; as an output it
    // never is.
    if (mclrMode == 0) return PinFit::Missing;
  }
  // A pin still left is missing if the chosen oscillator setting takes it, and usable otherwise.
  return (bit & OscillatorPins(d->Oscillator, oscillator)) != 0 ? PinFit::Missing : PinFit::Usable;
}

int CcpUnitCount(int type) {
  const DeviceInfo* d = DeviceInfoFor(type);
  return d ? d->CcpUnitCount : 0;
}

std::string CcpPin(int type, int unit) {
  // Units outside 1 to the row's count give an empty string, e.g. unit 2 on a Ccp1RC part.
  if (unit < 1 || unit > CcpUnitCount(type)) return {};
  const DeviceInfo* d = DeviceInfoFor(type);
  return unit == 1 ? d->Ccp1Pin : d->Ccp2Pin;
}

}  // namespace vx
