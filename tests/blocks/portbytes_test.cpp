// A whole port as a byte (RB, RA, GP on the eight-pin parts): the generated
// code reads and writes the port register, but a port is no variable, so the
// on-screen simulation has no value for it. It says so when the simulation
// starts: a distributor with a port on its byte side reports it and goes on
// without driving anything; a comparator reading a port cannot compare and
// stops the simulation at the next tick.
#include <gtest/gtest.h>

#include "codegen/Translate.h"
#include "devices/Registers.h"
#include "model/Simulation.h"
#include "model/Variables.h"
#include "support/Differential.h"
#include "support/PlanBuilder.h"

namespace vx {
namespace {

using test::PlanBuilder;
using test::PlanWorkspace;
using Strings = std::vector<std::string>;

struct PortCase {
  const char* what;
  int type;
  std::uint8_t function;  // distributor's, or 255 for a comparator reading the port
  const char* port;
  const char* message;  // shown when the simulation starts
  bool stops;           // the next tick stops the simulation (message 41)
  const char* code;     // a line the translation writes on the port register
};

class PortBytes : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortBytes, TheSimulationRefusesAPortWhereTheCodeUsesIt) {
  const PortCase& c = GetParam();
  PlanWorkspace w;
  test::ChooseDevice(w.ws, c.type);
  PlanBuilder plan(w.ws);
  const bool eightPin = c.type >= 30 && c.type <= 37;
  const Strings pins = eightPin ? Strings{"GP.0", "GP.1"} : Strings{"RA.0", "RA.1"};
  TBauteil* element = nullptr;
  if (c.function == 255)
    element = plan.Comparator(TVergl::kGreater, false, c.port, "3", pins[0]);
  else
    element = plan.Distributor(c.function, pins, 0, c.port);
  plan.Finish();

  // The code works on the port register itself.
  const Translation tr = GenerateSource(w.ws);
  ASSERT_EQ(tr.status, TranslateStatus::Written);
  EXPECT_TRUE(w.sink.shown.empty()) << w.sink.shown.front().text;
  EXPECT_NE(tr.text.find(c.code), std::string::npos) << tr.text;
  // A port takes no register in RAM: its name stays the port register's.
  std::string reg = c.port;
  if (reg == "GP") reg = "GPIO";
  if (reg.size() == 2 && reg[0] == 'R') reg = "PORT" + reg.substr(1);
  const int at = FindRegisterAddress(w.ws.regs, reg);
  ASSERT_GE(at, 0) << reg;
  EXPECT_EQ(w.ws.regs[static_cast<std::size_t>(at)].Reserved, 1) << reg;

  NullCanvas none;
  const std::vector<SimPage> pages = {{0, &none, 0, 0}};
  SimulationSwitchOn(w.ws);
  ASSERT_EQ(w.sink.shown.size(), 1u);
  EXPECT_EQ(w.sink.shown[0].text, std::string(c.message) + " " + element->Name + " !");
  const SimTickResult tick = SimulationTick(w.ws, pages);
  if (c.stops) {
    // The tick that met the fault sets the error; the next one stops.
    EXPECT_EQ(tick, SimTickResult::Stepped);
    EXPECT_TRUE(w.ws.sim.SimulationError);
    EXPECT_EQ(SimulationTick(w.ws, pages), SimTickResult::Stopped);
    EXPECT_FALSE(w.ws.sim.SimulationRunning);
    ASSERT_EQ(w.sink.shown.size(), 2u);
    EXPECT_NE(w.sink.shown[1].text.find("41"), std::string::npos) << w.sink.shown[1].text;
  } else {
    EXPECT_EQ(tick, SimTickResult::Stepped);
    EXPECT_EQ(SimulationTick(w.ws, pages), SimTickResult::Stepped);
    EXPECT_TRUE(w.ws.sim.SimulationRunning);
    EXPECT_EQ(w.sink.shown.size(), 1u);
    // Nothing is driven from a port that has no value.
    auto* bv = static_cast<TBV*>(element);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(bv->Bits[static_cast<std::size_t>(k)].Selected, 0);
    SimulationSwitchOff(w.ws);
  }
}

const PortCase kPortCases[] = {
    {"PinsOntoPortB", 3, TBV::kBitToByte, "RB", "Error 17 : unknown variable at output", false,
     "MOVWF PORTB"},
    {"PortBOntoPins", 3, TBV::kByteToBit, "RB", "Error 18 : unknown variable at input", false,
     "BTFSC PORTB,0"},
    {"GpioOntoPins", 30, TBV::kByteToBit, "GP", "Error 18 : unknown variable at input", false,
     "BTFSC GPIO,1"},
    {"PinsOntoPortC", 23, TBV::kBitToByte, "RC", "Error 17 : unknown variable at output", false,
     "MOVWF PORTC"},
    {"ComparatorOnPortB", 23, 255, "RB", "Error 18 : unknown variable at input", true,
     "SUBWF PORTB,W"},
    // The port register's own name is the same port.
    {"PinsOntoPORTB", 3, TBV::kBitToByte, "PORTB", "Error 17 : unknown variable at output", false,
     "MOVWF PORTB"},
    {"PORTCOntoPins", 23, TBV::kByteToBit, "PORTC", "Error 18 : unknown variable at input", false,
     "BTFSC PORTC,1"},
    {"ComparatorOnGPIO", 30, 255, "GPIO", "Error 18 : unknown variable at input", true,
     "SUBWF GPIO,W"},
};

INSTANTIATE_TEST_SUITE_P(Ports, PortBytes, ::testing::ValuesIn(kPortCases),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace vx
