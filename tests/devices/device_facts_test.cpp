// The facts of the device families that the start-up code, the configuration
// word, the bus routines and the settings read from the device table: every
// type against the types of its family, and each fact against the row's own
// registers and pins.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "devices/Device.h"

namespace vx {
namespace {

struct Oscillator {
  std::array<const char*, kOscillatorKinds> symbols;  // per OscillatorType
  std::uint8_t osc1, osc2;                            // pins of port A (GPIO)
  bool erasedClockOut;
};
const Oscillator kOwnPins{{"_RC_OSC", "_LP_OSC", "_XT_OSC", "_HS_OSC", ""}, 0, 0, true};
const Oscillator k16f62x{
    {"_ER_OSC_NOCLKOUT", "_LP_OSC", "_XT_OSC", "_HS_OSC", "_INTRC_OSC_NOCLKOUT"}, 0x80, 0x40, true};
const Oscillator k12c50x{{"_EXTRC_OSC", "_LP_OSC", "_XT_OSC", "", "_INTRC_OSC"}, 0x20, 0x10, false};
const Oscillator k12c67x{
    {"_EXTRC_OSC", "_LP_OSC", "_XT_OSC", "_HS_OSC", "_INTRC_OSC"}, 0x20, 0x10, true};

constexpr OscCalibration kNoCal = OscCalibration::None;
constexpr OscCalibration kAtReset = OscCalibration::AtReset;
constexpr OscCalibration kRetlw = OscCalibration::Retlw;

struct Family {
  int first, last;  // types
  bool eightPin;
  OscCalibration calibration;
  const Oscillator* oscillator;
  std::uint8_t mclrPin;
  const char* offTerms;
  bool comparators;
  bool icd;
  bool tenBitAdc;
  const char* eepromRegister;  // the latched EEPROM lines
  std::uint8_t eepromBits;
  bool topOfMemory;  // a word at the top of program memory
};

// The families in type order, together all fifty types.
const Family kFamilies[] = {
    // first, last, eight-pin, calibration, oscillator, MCLR pin, terms always off,
    // comparators, ICD, 10-bit A/D, EEPROM lines, top-of-memory word
    {0, 5, false, kNoCal, &kOwnPins, 0, "", false, false, false, "", 0, false},
    {6, 6, false, kNoCal, &kOwnPins, 0, "_MPEEN_OFF", false, false, false, "", 0, false},
    {7, 17, false, kNoCal, &kOwnPins, 0, "", false, false, false, "", 0, false},
    {18, 19, false, kNoCal, &k16f62x, 0x20, "_LVP_OFF", true, false, false, "", 0, false},
    {20, 23, false, kNoCal, &kOwnPins, 0, "_LVP_OFF & _CPD_OFF & _DEBUG_OFF", false, true, true, "",
     0, false},
    {24, 26, false, kNoCal, &kOwnPins, 0, "", true, false, false, "", 0, false},
    {27, 29, false, kNoCal, &kOwnPins, 0, "", true, false, false, "EEINTF", 0x06, false},
    {30, 31, true, kAtReset, &k12c50x, 0x08, "", false, false, false, "", 0, true},
    {32, 33, true, kAtReset, &k12c50x, 0x08, "", false, false, false, "GPIO", 0xC0, true},
    {34, 35, true, kRetlw, &k12c67x, 0x08, "", false, false, false, "", 0, true},
    {36, 37, true, kRetlw, &k12c67x, 0x08, "", false, false, false, "GPIO", 0xC0, true},
    {38, 42, false, kNoCal, &kOwnPins, 0, "", false, false, false, "", 0, true},
    {43, 49, false, kNoCal, &kOwnPins, 0, "", false, false, false, "", 0, false},
};

bool HasSfr(const DeviceInfo& d, const std::string& name) {
  for (const SfrDef& r : d.Sfrs)
    if (name == r.Name) return true;
  return false;
}

TEST(DeviceFacts, EachTypeHasTheFactsOfItsFamily) {
  int next = 0;
  for (const Family& f : kFamilies) {
    ASSERT_EQ(f.first, next) << "the families leave out or repeat a type";
    next = f.last + 1;
    for (int type = f.first; type <= f.last; ++type) {
      SCOPED_TRACE(DeviceName(type));
      const DeviceInfo* d = DeviceInfoFor(type);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(EightPinType(type), f.eightPin);
      EXPECT_EQ(d->Calibration, f.calibration);
      for (int k = 0; k < kOscillatorKinds; ++k) {
        const auto i = static_cast<std::size_t>(k);
        EXPECT_STREQ(d->Oscillator.Symbols[i], f.oscillator->symbols[i]) << "kind " << k;
      }
      EXPECT_EQ(d->Oscillator.Osc1Pin, f.oscillator->osc1);
      EXPECT_EQ(d->Oscillator.Osc2Pin, f.oscillator->osc2);
      EXPECT_EQ(d->Oscillator.ErasedClockOut, f.oscillator->erasedClockOut);
      EXPECT_EQ(d->MclrPin, f.mclrPin);
      EXPECT_STREQ(d->ConfigOffTerms, f.offTerms);
      EXPECT_EQ(d->HasComparators, f.comparators);
      EXPECT_EQ(d->IcdRomSize != 0, f.icd);
      EXPECT_EQ(d->AdcBits == 10, f.tenBitAdc);
      EXPECT_STREQ(d->EepromLines.Register, f.eepromRegister);
      EXPECT_EQ(d->EepromLines.Bits, f.eepromBits);
      // The 12-bit core starts at the top of memory; the RETLW parts keep
      // their calibration value there.
      EXPECT_EQ(d->Has(kCore12Bit) || d->Calibration == kRetlw, f.topOfMemory);
    }
  }
  EXPECT_EQ(next, kDeviceTypeCount);
  EXPECT_FALSE(EightPinType(-1));
  EXPECT_FALSE(EightPinType(kDeviceTypeCount));
}

// Each fact agrees with the registers and pins of the row: the calibration
// with OSCCAL, the comparators with CMCON, the 10-bit converter with ADRESL,
// the pins with port A (GPIO).
TEST(DeviceFacts, FactsAgreeWithTheRowsRegistersAndPins) {
  for (int type = 0; type < kDeviceTypeCount; ++type) {
    SCOPED_TRACE(DeviceName(type));
    const DeviceInfo& d = *DeviceInfoFor(type);
    EXPECT_EQ(EightPinType(type), HasSfr(d, "GPIO"));
    EXPECT_EQ(d.Calibration != kNoCal, HasSfr(d, "OSCCAL"));
    if (d.Calibration != kNoCal) {
      EXPECT_EQ(d.Calibration == kAtReset, d.Has(kCore12Bit));
    }
    EXPECT_EQ(d.HasComparators, HasSfr(d, "CMCON"));
    EXPECT_EQ(d.AdcBits != 0, d.Has(kHasADC));
    EXPECT_TRUE(d.AdcBits == 0 || d.AdcBits == 8 || d.AdcBits == 10) << int(d.AdcBits);
    EXPECT_EQ(d.AdcBits == 10, HasSfr(d, "ADRESL"));
    const std::uint8_t portA = d.PinMasks[0];
    const std::uint8_t pins = d.MclrPin | d.Oscillator.Osc1Pin | d.Oscillator.Osc2Pin;
    EXPECT_EQ(pins & portA, pins) << "a pin port A lacks";
    EXPECT_EQ(d.Oscillator.Osc1Pin == 0, d.Oscillator.Osc2Pin == 0);
    // Crystals have a term on every part.
    EXPECT_STRNE(d.Oscillator.Symbols[1], "");
    EXPECT_STRNE(d.Oscillator.Symbols[2], "");
    const std::string lines = d.EepromLines.Register;
    EXPECT_EQ(lines.empty(), d.EepromLines.Bits == 0);
    if (lines.empty()) continue;
    EXPECT_TRUE(HasSfr(d, lines)) << lines;
    EXPECT_NE(d.EepromSize, 0);
    if (lines == "GPIO") {
      EXPECT_EQ(d.EepromLines.Bits & portA, d.EepromLines.Bits);
    }
    for (int bit = 0; bit < 8; ++bit)
      EXPECT_EQ(IsLatchedEepromLine(type, lines, bit), ((d.EepromLines.Bits >> bit) & 1) != 0);
    EXPECT_FALSE(IsLatchedEepromLine(type, lines, -1));
    EXPECT_FALSE(IsLatchedEepromLine(type, lines, 8));
    EXPECT_FALSE(IsLatchedEepromLine(type, "PORTA", 6));
  }
}

}  // namespace
}  // namespace vx
