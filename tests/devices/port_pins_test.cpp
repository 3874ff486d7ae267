// The pins each port of a device has: a pin a port lacks is no pin of the
// device, at the edges of the ports that have fewer than eight.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "devices/Device.h"

namespace vx {
namespace {

// Pins a device has and pins it lacks, space-separated.
struct PinCase {
  int type;
  const char* has;
  const char* lacks;
};

const PinCase kPinCases[] = {
    {3, "RA.0 RA.4 RB.7", "RA.5 RA.7 RC.0"},        // 16F84: RA0-RA4
    {23, "RA.5 RD.7 RE.0 RE.2", "RA.6 RE.3 RE.7"},  // 16F877: RA0-RA5, RE0-RE2
    {19, "RA.5 RA.7", "RC.0"},                      // 16F628: RA0-RA7
    {20, "RA.5 RC.7", "RA.6 RD.0"},                 // 16F873
    {38, "RA.3 RB.7", "RA.4 RC.0"},                 // 16C54C: RA0-RA3
    {39, "RA.3 RC.7", "RA.4 RD.0"},                 // 16C55A
    {31, "GP.0 GP.5", "GP.6 GP.7 RA.0"},            // 12C509A: GP0-GP5
    {35, "GP.5", "GP.6 GP.7"},                      // 12C672
    {33, "GP.6 GP.7", "RB.0"},  // 12CE519: GP6 and GP7, the built-in EEPROM's lines
    {37, "GP.6 GP.7", ""},      // 12CE674
    {kAnyDevice, "RA.7 RE.7 GP.7", "RF.0 RB.8 GP"},
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

TEST(DevicePins, EachPortHasThePinsOfItsPackage) {
  for (const PinCase& c : kPinCases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    for (const std::string& pin : Words(c.has)) EXPECT_TRUE(IsDevicePin(pin, c.type)) << pin;
    for (const std::string& pin : Words(c.lacks)) EXPECT_FALSE(IsDevicePin(pin, c.type)) << pin;
  }
}

// Every port the device has has pin 0, no other port has a pin; GP6 and GP7
// exist exactly on the eight-pin parts with the built-in EEPROM.
TEST(DevicePins, PinsAgreeWithThePortsAndTheEeprom) {
  for (int type = 0; type < kDeviceTypeCount; ++type) {
    SCOPED_TRACE(DeviceName(type));
    for (const std::string port : {"RA", "RB", "RC", "RD", "RE", "GP"})
      EXPECT_EQ(IsDevicePin(port + ".0", type), IsDevicePort(port, type)) << port;
    if (!EightPinType(type)) continue;
    const bool eeprom = DeviceInfoFor(type)->EepromSize != 0;
    EXPECT_EQ(IsDevicePin("GP.6", type), eeprom);
    EXPECT_EQ(IsDevicePin("GP.7", type), eeprom);
  }
}

// What the configuration word leaves of a pin: the oscillator and the master
// clear take theirs on the 16F62x and the eight-pin parts; with no device
// chosen (kAnyDevice) nothing is taken.
TEST(DevicePins, TheConfigurationWordTakesItsPins) {
  const struct {
    const char* pin;
    int type, oscillator, mclr;
    bool output;
    PinFit fit;
  } cases[] = {
      {"RA.5", 19, 4, 0, false, PinFit::Missing},   // 16F628: master clear
      {"RA.5", 19, 4, 1, false, PinFit::Usable},    // MCLR off: an input
      {"RA.5", 19, 4, 1, true, PinFit::InputOnly},  // never an output
      {"RA.6", 19, 2, 0, false, PinFit::Missing},   // crystal: OSC2
      {"RA.6", 19, 4, 0, false, PinFit::Usable},    // internal RC
      {"RA.7", 19, 0, 0, false, PinFit::Missing},   // external RC: OSC1
      {"RA.6", 19, 0, 0, false, PinFit::Usable},    // external RC: no clock output
      {"GP.4", 34, 0, 0, false, PinFit::Usable},    // 12C671 likewise
      {"GP.4", 34, 5, 0, false, PinFit::Missing},   // no term: the erased word's clock output
      {"GP.4", 30, 5, 0, false, PinFit::Usable},    // 12C508A: external RC alone
      {"GP.3", 31, 4, 1, true, PinFit::InputOnly},  // master clear pin
      {"RA.5", 3, 2, 0, true, PinFit::Missing},     // 16F84 has no RA5
      {"RB.0", 3, 2, 0, true, PinFit::Usable},
      {"RA.5", kAnyDevice, 2, 0, true, PinFit::Usable},
      {"GP.3", kAnyDevice, 2, 0, true, PinFit::Usable},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConfiguredPinFit(c.pin, c.type, c.oscillator, c.mclr, c.output), c.fit)
        << c.pin << " on type " << c.type << ", oscillator " << c.oscillator;
}

}  // namespace
}  // namespace vx
