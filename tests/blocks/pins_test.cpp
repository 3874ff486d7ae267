// Pins and ports wherever a field names one: the gate's connections, the
// nets, the LCD module's port and enable pin, the UART's pins and the
// EEPROM's bus lines. A pin is a bit 0-7 of a port the device has, a port one
// of its ports: refused where typed (message 14, the EEPROM's lines message
// 1), where read (message 8 naming the element; any device's port passes,
// the plan may be translated for another) and, for the device translated
// for, reported when translating, so that no source the assembler would
// refuse, or that names a bit above 7, is offered for assembly. One
// element's own lines never share a pin: refused where typed, read (so that
// the plan can be mended) and reported when translating.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "BlockKit.h"
#include "blocks/Distributor.h"
#include "blocks/EEPROM.h"
#include "blocks/Gate.h"
#include "blocks/LCDBase.h"
#include "blocks/UData.h"
#include "blocks/Uart.h"
#include "codegen/Translate.h"
#include "model/DeviceState.h"
#include "model/Knoten.h"
#include "model/ProjectFile.h"
#include "support/HostilePlan.h"
#include "support/PlanBuilder.h"
#include "support/TextKit.h"
#include "support/Wiring.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Place;

constexpr int k16F84 = 3;
constexpr int k16F628 = 19;  // USART on port B
constexpr int k16F877 = 23;  // ports A to E
constexpr int k12C671 = 34;  // GPIO
constexpr int k12C509A = 31;
constexpr int k12CE519 = 33;  // GP6 and GP7: the built-in EEPROM's lines
constexpr int k16C54C = 38;   // RA0-RA3

std::string Join(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& s : texts) out += s + "\n";
  return out;
}

// The number of the first message shown, 0 when none was.
int FirstMessage(const test::RecordingMessageSink& sink) {
  if (sink.shown.empty()) return 0;
  return std::atoi(sink.shown[0].text.c_str() + std::string("Error ").size());
}

void SetDevice(Workspace& ws, int type) {
  ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(type);
  ResetDevice(ws);
}

enum class Field { LcdPort, LcdEnable, UartDir, UartTx, EeSda, GateOutput, Net };

const char* FieldName(Field f) {
  switch (f) {
    case Field::LcdPort: return "LCD port";
    case Field::LcdEnable: return "LCD enable pin";
    case Field::UartDir: return "UART direction pin";
    case Field::UartTx: return "UART transmit pin";
    case Field::EeSda: return "EEPROM SDA";
    case Field::GateOutput: return "gate output";
    case Field::Net: return "net";
  }
  return "";
}

// A line the device has beside the one tested.
std::string OtherLine(int type) { return EightPinType(type) ? "GP.1" : "RA.1"; }

// Puts the element whose field holds `text`, as a file could hold it; the
// UART sends a frame, so that its direction pin is written.
TBauteil* Plant(Workspace& ws, Field f, const std::string& text) {
  switch (f) {
    case Field::LcdPort: {
      auto* lcd = Place<TLCDBase>(ws, 100, 100);
      lcd->PortName = text;
      lcd->EnablePin = EightPinType(ws.doc.Settings.ProcessorType) ? "GP.5" : "RB.5";
      return lcd;
    }
    case Field::LcdEnable: {
      auto* lcd = Place<TLCDBase>(ws, 100, 100);
      lcd->PortName = EightPinType(ws.doc.Settings.ProcessorType) ? "GP" : "RB";
      lcd->EnablePin = text;
      return lcd;
    }
    case Field::UartDir:
    case Field::UartTx: {
      auto* uart = Place<TUart>(ws, 100, 100);
      uart->Rs485 = 1;
      uart->DirPin = f == Field::UartDir ? text : "RA.2";
      if (f == Field::UartTx) uart->TxPin = text;
      auto* frame = Place<TUData>(ws, 300, 100);
      frame->UartName = uart->Name;
      frame->AddVarName("SPEED");
      frame->EN.Name = "RA.0";
      frame->ACT.Name = "DONE.0";
      auto* value = Place<TData8>(ws, 300, 300);
      value->Name = value->ConnectorAt(0)->Name = "SPEED";
      return uart;
    }
    case Field::EeSda: {
      auto* ee = Place<TEE>(ws, 100, 100);
      ee->External = 1;
      ee->ExtSize = 256;
      ee->SdaName = text;
      ee->SclName = OtherLine(ws.doc.Settings.ProcessorType);
      ee->VarNames = {"SPEED"};
      ee->PRG.Name = EightPinType(ws.doc.Settings.ProcessorType) ? "GP.3" : "RA.3";
      auto* value = Place<TData8>(ws, 300, 300);
      value->Name = value->ConnectorAt(0)->Name = "SPEED";
      return ee;
    }
    case Field::GateOutput: {
      auto* gate = Place<TGatter>(ws, 100, 100);
      const bool gp = EightPinType(ws.doc.Settings.ProcessorType);
      gate->Inputs[0].Name = gp ? "GP.0" : "RA.0";
      gate->Inputs[1].Name = gp ? "GP.1" : "RA.1";
      gate->Output.Name = text;
      return gate;
    }
    case Field::Net: return test::AddNode(ws, 100, 100);
  }
  return nullptr;
}

// The message the field's form shows for `text` on the device, 0 when it
// takes the text.
int FormMessage(Field f, int type, const std::string& text) {
  BlockWorkspace t;
  SetDevice(t.ws, type);
  TBauteil* e = Plant(t.ws, f, OtherLine(type));
  auto type1 = [&](auto set) {
    t.dialogs.script.push_back([set](DialogData& data) {
      set(data);
      return true;
    });
  };
  switch (f) {
    case Field::LcdPort:
    case Field::LcdEnable:
      type1([&](DialogData& data) {
        auto& d = static_cast<LCDBaseDialogData&>(data);
        (f == Field::LcdPort ? d.port : d.enable) = text;
      });
      e->Edit();
      return FirstMessage(t.sink);
    case Field::UartDir:
    case Field::UartTx: {
      UartDialogData d;
      d.name = e->Name;
      d.rs485 = true;
      d.dirPin = f == Field::UartDir ? text : "RA.2";
      d.txPin = f == Field::UartTx ? text : static_cast<TUart*>(e)->TxPin;
      d.rxPin = static_cast<TUart*>(e)->RxPin;
      UartEntries accepted;
      return CheckUartEntries(d, accepted, e).message;
    }
    case Field::EeSda: {
      EEDialogData d;
      d.external = true;
      d.size = "256";
      d.busAddress = "0";
      d.sda = text;
      d.scl = OtherLine(type);
      d.deviceType = type;
      EEEntries accepted;
      return CheckEEEntries(d, accepted, [](const std::string&) { return -1; }).message;
    }
    case Field::GateOutput:
    case Field::Net:
      type1([&](DialogData& data) { static_cast<AnschlussDialogData&>(data).name = text; });
      (f == Field::Net ? e : &static_cast<TGatter*>(e)->Output)->Edit();
      return FirstMessage(t.sink);
  }
  return -1;
}

struct NameCase {
  Field field;
  int device;
  const char* text;
  bool typed;  // the form takes it on that device
  bool read;   // a file holding it loads
};

const std::string k33 = "RB.5ABCDEFGHIJKLMNOPQRSTUVWXYZ_01";

// Accepted and refused texts per field and device.
const NameCase kCases[] = {
    // The pins of the device, bit 0 and bit 7, its first and last port.
    {Field::LcdEnable, k16F84, "RA.0", true, true},
    {Field::LcdEnable, k16F84, "RB.7", true, true},
    {Field::LcdEnable, k16F877, "RE.2", true, true},
    {Field::LcdEnable, k12C671, "GP.5", true, true},
    {Field::UartDir, k16F628, "RB.0", true, true},
    {Field::UartDir, k16F877, "RD.7", true, true},
    {Field::UartTx, k16F877, "RC.6", true, true},
    {Field::UartTx, k16F877, "", true, true},
    {Field::EeSda, k16F84, "RB.7", true, true},
    {Field::EeSda, k12C671, "GP.0", true, true},
    {Field::GateOutput, k16F877, "RE.0", true, true},
    // A pin another device has: refused where typed, read (the plan may be
    // meant for that device) and reported when translating (below).
    {Field::LcdEnable, k16F84, "RC.1", false, true},
    {Field::LcdEnable, k16F84, "GP.2", false, true},
    {Field::LcdEnable, k12C671, "RB.5", false, true},
    {Field::UartDir, k16F628, "RD.1", false, true},
    {Field::EeSda, k16F84, "RC.1", false, true},
    {Field::GateOutput, k16F84, "RC.1", false, true},
    // A bit its port lacks (the 16F84's RA0-RA4, the 16F877's RE0-RE2, the
    // 12C671's GP0-GP5): refused where typed like a port the device lacks;
    // the LCD module's port needs bits 0-4 (the 16C54C's RA0-RA3 fall short).
    {Field::LcdEnable, k16F84, "RA.4", true, true},
    {Field::LcdEnable, k16F84, "RA.5", false, true},
    {Field::LcdEnable, k16F877, "RE.3", false, true},
    {Field::LcdEnable, k12C671, "GP.6", false, true},
    {Field::LcdEnable, k16F628, "RA.7", true, true},
    {Field::LcdPort, k16C54C, "RB", true, true},
    {Field::LcdPort, k16C54C, "RA", false, true},
    {Field::UartDir, k16F877, "RE.3", false, true},
    {Field::UartTx, k16F877, "RA.6", false, true},
    {Field::EeSda, k16F84, "RA.5", false, true},
    {Field::GateOutput, k16F84, "RA.5", false, true},
    {Field::GateOutput, k12C509A, "GP.5", true, true},
    {Field::GateOutput, k12C509A, "GP.6", false, true},
    {Field::GateOutput, k12CE519, "GP.7", true, true},
    // The same pins named by their port's register.
    {Field::GateOutput, k16F84, "PORTA.4", true, true},
    {Field::GateOutput, k16F84, "PORTA.5", false, true},
    {Field::EeSda, k12CE519, "GPIO.6", true, true},
    {Field::EeSda, k12C509A, "GPIO.6", false, true},
    // A line of the element's own (the module's D4-D7 and RS on its port's
    // bits 0-4, the UART's TX RB.2 and RX RB.1 on the 16F628, the other bus
    // line RA.1 or GP.1): refused where typed, read so that it can be mended.
    {Field::LcdEnable, k16F84, "RB.3", false, true},
    {Field::LcdEnable, k16F628, "RB.0", false, true},
    {Field::LcdEnable, k16F84, "RB.4", false, true},
    {Field::LcdEnable, k16F84, "RB.5", true, true},
    {Field::LcdEnable, k12C671, "GP.2", false, true},
    {Field::UartDir, k16F628, "RB.2", false, true},
    {Field::UartDir, k16F628, "RB.1", false, true},
    {Field::UartTx, k16F628, "RB.1", false, true},
    {Field::EeSda, k16F84, "RA.1", false, true},
    {Field::EeSda, k16F84, "PORTA.1", false, true},
    {Field::EeSda, k12C671, "GPIO.1", false, true},
    // No pin at all.
    {Field::LcdEnable, k16F84, "RB.8", false, false},
    {Field::LcdEnable, k16F84, "RA.8", false, false},
    {Field::LcdEnable, k12C671, "GP.9", false, false},
    {Field::LcdEnable, k16F84, "END", false, false},
    {Field::LcdEnable, k16F84, "A.B", false, false},
    {Field::LcdEnable, k16F84, "RB.7X", false, false},
    {Field::LcdEnable, k16F84, "RZ.1", false, false},
    {Field::LcdEnable, k16F84, "FLAG.1", false, false},
    {Field::LcdEnable, k16F84, "", false, false},
    {Field::LcdEnable, k16F84, k33.c_str(), false, false},
    {Field::UartDir, k16F628, "RB.8", false, false},
    {Field::UartDir, k16F628, "STATUS.2", false, false},
    {Field::UartTx, k16F877, "RC.9", false, false},
    {Field::EeSda, k16F84, "RB.0.1", false, false},
    {Field::EeSda, k16F84, "RB.8", false, false},
    {Field::EeSda, k16F84, "RZ.1", false, false},
    {Field::GateOutput, k16F84, "RZ.1", false, false},
    {Field::GateOutput, k16F84, "RB.8", false, false},
    {Field::GateOutput, k16F84, "1A.3", false, false},
    // Bits of registers and variables: a gate's connection and the EEPROM's
    // lines take them (EEINTF.1 is the 16CE62x's built-in EEPROM line), a
    // field naming a pin does not.
    {Field::GateOutput, k16F84, "FLAG.7", true, true},
    {Field::GateOutput, k16F84, "GP.2", true, true},
    {Field::EeSda, k16F84, "EEINTF.1", true, true},
    // The port.
    {Field::LcdPort, k16F84, "RA", true, true},
    {Field::LcdPort, k16F84, "RB", true, true},
    {Field::LcdPort, k16F877, "RD", true, true},
    {Field::LcdPort, k16F877, "RE", false, true},  // RE0-RE2
    {Field::LcdPort, k12C671, "GP", true, true},
    {Field::LcdPort, k16F84, "RC", false, true},
    {Field::LcdPort, k16F84, "GP", false, true},
    {Field::LcdPort, k12C671, "RB", false, true},
    {Field::LcdPort, k16F84, "STATUS", false, false},
    {Field::LcdPort, k16F84, "PCL", false, false},
    {Field::LcdPort, k16F84, "W", false, false},
    {Field::LcdPort, k16F84, "5", false, false},
    {Field::LcdPort, k16F84, "MAIN", false, false},
    {Field::LcdPort, k16F84, "PORTB", false, false},
    {Field::LcdPort, k16F84, "RZ", false, false},
    {Field::LcdPort, k16F84, "RB.1", false, false},
    {Field::LcdPort, k16F84, "", false, false},
    // Byte nets: a symbol or a whole number; a port's name only for a port.
    {Field::Net, k16F84, "SPEED", true, true},
    {Field::Net, k16F84, "_X", true, true},
    {Field::Net, k16F84, "10", true, true},
    {Field::Net, k16F84, "0X1F", true, true},
    {Field::Net, k16F84, "RB", true, true},
    {Field::Net, k16F84, "RC", false, true},
    {Field::Net, k16F84, "1A", false, false},
    {Field::Net, k16F84, "10A", false, false},
    {Field::Net, k16F84, "RZ", false, false},
};

std::string Describe(const NameCase& c) {
  return std::string(FieldName(c.field)) + " \"" + c.text + "\" on " + DeviceName(c.device);
}

TEST(PinNames, TheFormsTakeOnlyPinsAndPortsOfTheDevice) {
  for (const NameCase& c : kCases) {
    SCOPED_TRACE(Describe(c));
    const int expected = !c.typed ? (c.field == Field::EeSda ? 1 : 14) : 0;
    EXPECT_EQ(FormMessage(c.field, c.device, c.text), expected);
  }
}

TEST(PinNames, AFileHoldingNoPinOfAnyDeviceIsRefusedNamingTheElement) {
  for (const NameCase& c : kCases) {
    SCOPED_TRACE(Describe(c));
    BlockWorkspace t;
    NewDocument(t.ws);
    SetDevice(t.ws, c.device);
    TBauteil* e = Plant(t.ws, c.field, c.text);
    if (c.field == Field::Net) {
      // A node's name is its net's; the writer keeps what it holds.
      e->Name = c.text;
    }
    const std::string bytes = SerializeProject(t.ws);
    test::PlanWorkspace back;
    const OpenResult r = ParseProject(back.ws, bytes, "SHARED.PIC");
    if (c.read) {
      EXPECT_EQ(r, OpenResult::Ok) << Join(back.sink.Texts());
      continue;
    }
    ASSERT_EQ(back.sink.shown.size(), 1u);
    const std::string& shown = back.sink.shown[0].text;
    EXPECT_EQ(FirstMessage(back.sink), 8) << shown;
    if (c.field != Field::Net) {
      EXPECT_NE(shown.find(e->Name), std::string::npos) << shown;
    }
    EXPECT_TRUE(back.ws.doc.Bauteile.empty());
  }
}

// A plan read for one device and translated for another that lacks the pin
// or port: reported naming the element, and no source offered for assembly.
// A pin at the edge of its port passes.
TEST(PinNames, APinTheDeviceLacksIsReportedWhenTranslating) {
  struct Case {
    Field field;
    int from, to;
    const char* text;
    int message;
    TranslateStatus status;
  };
  const Case cases[] = {
      {Field::LcdPort, k16F877, k16F84, "RD", 37, TranslateStatus::Faulty},
      {Field::LcdPort, k12C671, k16F84, "GP", 37, TranslateStatus::Faulty},
      {Field::LcdEnable, k16F877, k16F84, "RC.1", 37, TranslateStatus::Faulty},
      {Field::LcdEnable, k16F84, k12C671, "RB.5", 37, TranslateStatus::Faulty},
      {Field::UartDir, k16F877, k16F628, "RD.1", 37, TranslateStatus::Faulty},
      {Field::GateOutput, k16F877, k16F84, "RC.1", 17, TranslateStatus::Faulty},
      // Set past the reader: the output is reported as an input would be.
      {Field::GateOutput, k16F84, k16F84, "RZ.1", 17, TranslateStatus::Faulty},
      // The bus routines are left empty: the source stays one to assemble.
      {Field::EeSda, k16F877, k16F84, "RC.1", 1, TranslateStatus::Written},
      // A bit the port lacks: the chip would read it as 0.
      {Field::GateOutput, k16F877, k16F84, "RA.5", 37, TranslateStatus::Faulty},
      {Field::GateOutput, k16F877, k16F877, "RE.3", 37, TranslateStatus::Faulty},
      {Field::GateOutput, k12CE519, k12C509A, "GP.6", 37, TranslateStatus::Faulty},
      {Field::LcdEnable, k16F877, k16F84, "RA.5", 37, TranslateStatus::Faulty},
      {Field::LcdPort, k16F84, k16C54C, "RA", 37, TranslateStatus::Faulty},
      {Field::UartTx, k16F628, k16F877, "RA.7", 37, TranslateStatus::Faulty},
      {Field::EeSda, k16F877, k16F84, "RA.5", 37, TranslateStatus::Faulty},
      {Field::EeSda, k12CE519, k12C509A, "GPIO.6", 37, TranslateStatus::Faulty},
      {Field::GateOutput, k16F877, k16F84, "PORTA.5", 37, TranslateStatus::Faulty},
      {Field::GateOutput, k16F84, k16F84, "RA.4", 0, TranslateStatus::Written},
      {Field::GateOutput, k16F877, k16F877, "RE.2", 0, TranslateStatus::Written},
      {Field::GateOutput, k16F628, k16F628, "RA.7", 0, TranslateStatus::Written},
      {Field::GateOutput, k12CE519, k12CE519, "GP.7", 0, TranslateStatus::Written},
      {Field::GateOutput, k12C509A, k12C509A, "GP.5", 0, TranslateStatus::Written},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(FieldName(c.field)) + " " + c.text + " on " + DeviceName(c.to));
    BlockWorkspace t;
    NewDocument(t.ws);
    SetDevice(t.ws, c.from);
    TBauteil* e = Plant(t.ws, c.field, c.text);
    SetDevice(t.ws, c.to);
    // The internal oscillator leaves RA6/RA7 and GP4/GP5 to the port: the
    // package is the point here.
    if (c.to == k16F628 || EightPinType(c.to)) t.ws.doc.Settings.OscillatorType = 4;
    const Translation tr = GenerateSource(t.ws);
    EXPECT_EQ(tr.status, c.status);
    EXPECT_EQ(FirstMessage(t.sink), c.message) << Join(t.sink.Texts());
    if (c.message == 0) continue;
    ASSERT_FALSE(t.sink.shown.empty());
    EXPECT_NE(t.sink.shown[0].text.find(e->Name), std::string::npos) << t.sink.shown[0].text;
    // A bit of a port the device has: once, naming the pin (the LCD module's
    // port by the pin it lacks).
    const std::string pin = c.field == Field::LcdPort ? std::string(c.text) + ".4" : c.text;
    if (c.message != 37 || !IsDevicePort(PinOfBitName(pin, c.to).substr(0, 2), c.to)) continue;
    const std::vector<std::string> shown = t.sink.Texts();
    EXPECT_EQ(std::count(shown.begin(), shown.end(),
                         "Error 37 : the pin doesn't exist -> " + e->Name + " " + pin),
              1)
        << Join(shown);
  }
}

// One element's own lines on one pin: the chip cannot work, so translating
// reports message 37 once, naming the element and the two lines, and offers
// nothing for assembly. Lines of two elements may share pins (two modules on
// one data port with an enable each), and a line the element does not drive
// is none: DIR without RS485, the internal EEPROM's SDA and SCL.
TEST(PinNames, AnElementsOwnLinesOnOnePinAreReportedWhenTranslating) {
  struct Case {
    int type;
    std::function<void(Workspace&)> plant;
    const char* shown;  // after the element's name, "" for a clean source
  };
  auto lcd = [](const char* port, const char* enable) {
    return [=](Workspace& ws) {
      auto* m = static_cast<TLCDBase*>(Plant(ws, Field::LcdEnable, enable));
      m->PortName = port;
    };
  };
  auto uart = [](const char* tx, const char* rx, const char* dir, bool rs485) {
    return [=](Workspace& ws) {
      auto* u = static_cast<TUart*>(Plant(ws, Field::UartDir, dir));
      u->TxPin = tx;
      u->RxPin = rx;
      u->Rs485 = rs485 ? 1 : 0;
    };
  };
  auto ee = [](const char* sda, const char* scl, bool external) {
    return [=](Workspace& ws) {
      auto* e = static_cast<TEE*>(Plant(ws, Field::EeSda, sda));
      e->SclName = scl;
      e->External = external ? 1 : 0;
    };
  };
  const Case cases[] = {
      {k16F84, lcd("RB", "RB.3"), "E = D7 (RB.3)"},
      {k16F628, lcd("RB", "RB.0"), "E = D4 (RB.0)"},
      {k16F84, lcd("RB", "RB.4"), "E = RS (RB.4)"},
      {k16F877, lcd("RD", "RD.1"), "E = D5 (RD.1)"},
      {k16F628, uart("RB.2", "RB.1", "RB.2", true), "DIR = TX (RB.2)"},
      {k16F628, uart("RB.2", "RB.1", "RB.1", true), "DIR = RX (RB.1)"},
      {k16F628, uart("RB.1", "RB.1", "RA.2", true), "RX = TX (RB.1)"},
      {k16F84, ee("RB.1", "RB.1", true), "SCL = SDA (RB.1)"},
      {k16F84, ee("RB.1", "PORTB.1", true), "SCL = SDA (PORTB.1)"},
      {k12C671, ee("GPIO.0", "GP.0", true), "SCL = SDA (GP.0)"},
      // Each line on a pin of its own.
      {k16F84, lcd("RB", "RB.5"), ""},
      {k16F628, uart("RB.2", "RB.1", "RB.3", true), ""},
      {k16F628, uart("RB.2", "RB.1", "RB.2", false), ""},
      {k16F84, ee("RB.1", "RB.1", false), ""},
      {k16F84,
       [](Workspace& ws) {
         for (const char* enable : {"RA.2", "RA.3"}) {
           auto* m = Place<TLCDBase>(ws, 100, 100);
           m->PortName = "RB";
           m->EnablePin = enable;
         }
       },
       ""},
  };
  for (const Case& c : cases) {
    BlockWorkspace t;
    NewDocument(t.ws);
    SetDevice(t.ws, c.type);
    // Every pin of the package to the ports.
    if (c.type == k16F628 || EightPinType(c.type)) t.ws.doc.Settings.OscillatorType = 4;
    t.ws.doc.Settings.MclrMode = 1;
    c.plant(t.ws);
    const TBauteil* e = t.ws.doc.Bauteile.at(0);
    SCOPED_TRACE(e->Name + " on " + DeviceName(c.type) + ": " + c.shown);
    const Translation tr = GenerateSource(t.ws);
    const std::vector<std::string> shown = t.sink.Texts();
    if (!*c.shown) {
      EXPECT_EQ(tr.status, TranslateStatus::Written);
      EXPECT_TRUE(shown.empty()) << Join(shown);
      continue;
    }
    EXPECT_EQ(tr.status, TranslateStatus::Faulty);
    EXPECT_EQ(shown, std::vector<std::string>{"Error 37 : the pin doesn't exist -> " + e->Name +
                                              " " + c.shown})
        << Join(shown);
    // The source view's copy says nothing, and is not for assembly either.
    t.sink.shown.clear();
    TranslateOptions quiet;
    quiet.temporarySource = true;
    EXPECT_EQ(GenerateSource(t.ws, quiet).status, TranslateStatus::Faulty);
    EXPECT_TRUE(t.sink.shown.empty()) << Join(t.sink.Texts());
  }
}

// A pin of the package that the configuration word takes: the oscillator's
// (RA6/RA7 of the 16F628, GP4/GP5 of the eight-pin parts) or the master
// clear's (RA5, GP3), reported naming the element and the pin, and no source
// offered for assembly; an output on RA5 or GP3, inputs only, gives message
// 36 naming the pin. Oscillator: 0 external RC, 1 LP, 2 XT, 3 HS, 4 internal
// RC; MCLR 0: the pin is the reset input.
TEST(PinNames, APinTheConfigurationTakesIsReportedWhenTranslating) {
  struct Case {
    int type, oscillator, mclr;
    const char* pin;
    bool output;
    int message;
  };
  const Case cases[] = {
      // 16F628: RA7 is OSC1 but with the internal RC, RA6 OSC2 with a crystal.
      {k16F628, 2, 1, "RA.6", true, 37},
      {k16F628, 3, 1, "RA.7", false, 37},
      {k16F628, 1, 1, "RA.6", false, 37},
      {k16F628, 0, 1, "RA.7", true, 37},
      {k16F628, 0, 1, "RA.6", true, 0},
      {k16F628, 0, 1, "RA.6", false, 0},
      {k16F628, 4, 0, "RA.6", true, 0},
      {k16F628, 4, 0, "RA.7", false, 0},
      {k16F628, 4, 0, "RA.7", true, 0},
      // RA5: the reset input with MCLR on, an input only in any case.
      {k16F628, 4, 0, "RA.5", false, 37},
      {k16F628, 4, 1, "RA.5", false, 0},
      {k16F628, 4, 1, "RA.5", true, 36},
      {k16F628, 4, 0, "RA.5", true, 36},
      {k16F628, 2, 0, "RA.4", true, 0},
      {k16F628, 2, 0, "RB.7", false, 0},
      // Eight-pin parts: GP5 is OSC1 but with the internal RC, GP4 OSC2 with
      // a crystal; the external RC leaves GP4 (no clock output).
      {k12C509A, 2, 1, "GP.4", true, 37},
      {k12C509A, 1, 1, "GP.5", false, 37},
      {k12C509A, 0, 1, "GP.5", true, 37},
      {k12C509A, 0, 1, "GP.4", true, 0},
      {k12C509A, 4, 1, "GP.4", true, 0},
      {k12C509A, 4, 1, "GP.5", false, 0},
      {k12C671, 3, 1, "GP.4", false, 37},
      {k12C671, 0, 1, "GP.4", false, 0},
      {k12C671, 4, 1, "GP.5", true, 0},
      {k12CE519, 4, 0, "GP.3", false, 37},
      {k12CE519, 4, 1, "GP.3", false, 0},
      {k12CE519, 4, 1, "GP.3", true, 36},
      // The 16F84's oscillator and reset have pins of their own.
      {k16F84, 2, 0, "RA.4", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.output ? "output " : "input ") + c.pin + " on " +
                 DeviceName(c.type) + ", oscillator " + std::to_string(c.oscillator) + ", MCLR " +
                 std::to_string(c.mclr));
    BlockWorkspace t;
    NewDocument(t.ws);
    SetDevice(t.ws, c.type);
    t.ws.doc.Settings.OscillatorType = static_cast<std::uint8_t>(c.oscillator);
    t.ws.doc.Settings.MclrMode = static_cast<std::uint8_t>(c.mclr);
    auto* gate = Place<TGatter>(t.ws, 100, 100);
    gate->SetInputCount(1);
    const bool gp = EightPinType(c.type);
    gate->Inputs[0].Name = c.output ? (gp ? "GP.0" : "RB.0") : c.pin;
    gate->Output.Name = c.output ? c.pin : (gp ? "GP.1" : "RB.1");
    const Translation tr = GenerateSource(t.ws);
    const std::vector<std::string> shown = t.sink.Texts();
    EXPECT_EQ(tr.status, c.message == 37 ? TranslateStatus::Faulty : TranslateStatus::Written);
    if (c.message == 0) {
      EXPECT_TRUE(shown.empty()) << Join(shown);
      continue;
    }
    // Once, whichever pass.
    const std::string pin = c.pin;
    const std::string expected = c.message == 37
                                     ? "Error 37 : the pin doesn't exist -> " + gate->Name + " " +
                                           pin
                                     : "Error 36 : the pin " + pin.substr(0, 2) + pin.substr(3) +
                                           " can only be used as input !  ";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), expected), 1) << Join(shown);
  }
  // The bus lines are driven low through the direction register alone: an
  // input-only pin cannot be one.
  BlockWorkspace t;
  NewDocument(t.ws);
  SetDevice(t.ws, k16F628);
  t.ws.doc.Settings.OscillatorType = 4;
  t.ws.doc.Settings.MclrMode = 1;
  TBauteil* ee = Plant(t.ws, Field::EeSda, "RA.5");
  EXPECT_EQ(GenerateSource(t.ws).status, TranslateStatus::Faulty);
  const std::vector<std::string> shown = t.sink.Texts();
  EXPECT_EQ(std::count(shown.begin(), shown.end(),
                       "Error 37 : the pin doesn't exist -> " + ee->Name + " RA.5"),
            1)
      << Join(shown);
}

// An output named by its port's register is the pin: PORTB.3 sets up RB3
// and GPIO.1 GP1 as RB.3 and GP.1 do (direction cleared, the initial level
// from the output's inversion), and an input-only pin so named gets message
// 36, once whichever names the outputs use. A byte written to the port by its
// register leaves the directions as they are; by the port's name it drives
// every pin.
TEST(PinNames, OutputsNamedByTheirRegisterSetUpThePin) {
  struct Output {
    const char* name;
    bool inverted;
  };
  struct Case {
    int type, mclr;
    std::vector<Output> outputs;
    const char* byte;  // a byte output's name, or ""
    char port;         // 'A'-'E', 'G' for GPIO
    const char *directions, *levels;
    const char* inputOnly;  // the pin of message 36, or ""
  };
  const Case cases[] = {
      {k16F84, 1, {{"PORTB.3", true}, {"RB.5", false}}, "", 'B', "11010111", "00001000", ""},
      {k16F84, 1, {{"RB.3", true}, {"RB.5", false}}, "", 'B', "11010111", "00001000", ""},
      {k16F84, 1, {{"PORTB.3", false}, {"RB.3", false}}, "", 'B', "11110111", "00000000", ""},
      {k16F84, 1, {{"RB.1", false}}, "PORTB", 'B', "11111101", "00000000", ""},
      {k16F84, 1, {{"RB.1", false}}, "RB", 'B', "00000000", "00000000", ""},
      {k16F877, 1, {{"PORTE.2", true}}, "", 'E', "00000011", "00000100", ""},
      {k16F628, 0, {{"PORTA.5", false}}, "", 'A', "11011111", "00000000", "RA5"},
      {k12C509A, 1, {{"GPIO.1", true}, {"GP.2", false}}, "", 'G', "11111001", "00000010", ""},
      {k12C509A, 1, {{"GP.1", true}, {"GP.2", false}}, "", 'G', "11111001", "00000010", ""},
      {k12C509A, 1, {{"GP.2", false}}, "GPIO", 'G', "11111011", "00000000", ""},
      {k12C509A, 0, {{"GPIO.3", true}}, "", 'G', "11110111", "00001000", "GP3"},
      {k12C509A, 1, {{"GP.3", false}, {"GPIO.3", false}}, "", 'G', "11110111", "00000000", "GP3"},
  };
  for (const Case& c : cases) {
    std::string what = DeviceName(c.type) + ", MCLR " + std::to_string(c.mclr) + ":";
    for (const Output& o : c.outputs) what += std::string(" ") + (o.inverted ? "/" : "") + o.name;
    SCOPED_TRACE(what + (*c.byte ? std::string(", byte ") + c.byte : ""));
    test::PlanWorkspace w;
    SetDevice(w.ws, c.type);
    // The internal oscillator where there is one: its pins are no concern here.
    w.ws.doc.Settings.OscillatorType = c.type == k16F628 || EightPinType(c.type) ? 4 : 2;
    w.ws.doc.Settings.MclrMode = static_cast<std::uint8_t>(c.mclr);
    test::PlanBuilder plan(w.ws);
    const std::string input = EightPinType(c.type) ? "GP.0" : "RA.0";
    for (const Output& o : c.outputs) plan.Gate(TGatter::kOr, {input}, 0, o.name, o.inverted);
    if (*c.byte) plan.Distributor(TBV::kBitToByte, {input, input}, 0, c.byte);
    plan.Finish();
    const Translation tr = GenerateSource(w.ws);
    EXPECT_EQ(tr.status, TranslateStatus::Written);
    const std::vector<std::string> lines = test::Lines(tr.text);
    // The line that loads W for the first line `written`.
    const auto loaded = [&lines](const std::string& written) -> std::string {
      const auto at = std::find(lines.begin(), lines.end(), written);
      return at == lines.begin() || at == lines.end() ? "" : *(at - 1);
    };
    const bool gpio = c.port == 'G';
    const std::string tris = gpio ? "\tTRIS GPIO" : std::string("\tMOVWF TRIS") + c.port;
    const std::string latch = gpio ? "\tMOVWF GPIO" : std::string("\tMOVWF PORT") + c.port;
    EXPECT_EQ(loaded(tris), std::string("\tMOVLW B'") + c.directions + "'");
    EXPECT_EQ(loaded(latch), std::string("\tMOVLW B'") + c.levels + "'");
    std::vector<std::string> expected;
    if (*c.inputOnly)
      expected.push_back(std::string("Error 36 : the pin ") + c.inputOnly +
                         " can only be used as input !  ");
    EXPECT_EQ(w.sink.Texts(), expected);
  }
}

// Hostile plans through a whole round: whatever the reader lets through
// and the translation calls clean names no bit above 7, and has no element
// with two of its own lines on one pin.
TEST(PinNames, HostilePlansGiveNoCleanSourceNamingABitAboveSevenOrAPinTwice) {
  int read = 0, written = 0, sharing = 0;
  for (std::uint64_t seed = 0; seed < 400; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    BlockWorkspace t;
    test::PlanWorkspace back;
    const auto tr = test::HostileRound(t.ws, back.ws, seed);
    if (!tr) continue;
    ++read;
    if (!test::ElementSharingAPin(back.ws).empty()) ++sharing;
    if (tr->status != TranslateStatus::Written) continue;
    ++written;
    EXPECT_EQ(test::BitAboveSeven(tr->text), "");
    EXPECT_EQ(test::ElementSharingAPin(back.ws), "");
  }
  // The generator draws all three outcomes, and shared pins the reader takes
  // (which leave fewer sources clean: more seeds).
  EXPECT_GT(read, 80);
  EXPECT_LT(read, 360);
  EXPECT_GT(written, 35);
  EXPECT_LT(written, read);
  EXPECT_GT(sharing, 40);
}

TEST(PinNames, ElementSharingAPinComparesPinsAsTheChipSeesThem) {
  struct Case {
    int type;
    std::function<void(Workspace&)> plant;
    bool sharing;
  };
  auto ee = [](const char* sda, const char* scl, bool external) {
    return [=](Workspace& ws) {
      auto* e = Place<TEE>(ws, 100, 100);
      e->SdaName = sda;
      e->SclName = scl;
      e->External = external ? 1 : 0;
    };
  };
  auto uart = [](const char* tx, const char* rx, const char* dir, bool rs485) {
    return [=](Workspace& ws) {
      auto* u = Place<TUart>(ws, 100, 100);
      u->TxPin = tx;
      u->RxPin = rx;
      u->DirPin = dir;
      u->Rs485 = rs485 ? 1 : 0;
    };
  };
  const Case cases[] = {
      {k16F84, ee("RB.1", "PORTB.1", true), true},
      {k16F84, ee("RB.1", "RB.2", true), false},
      {k16F84, ee("RB.1", "RB.1", false), false},
      {k16F84, ee("", "", true), false},
      {k12C671, ee("GP.1", "GPIO.1", true), true},
      {k16F84, ee("GP.1", "GPIO.1", true), false},
      {k16F628, uart("RB.2", "RB.1", "RB.1", true), true},
      {k16F628, uart("RB.2", "RB.2", "RB.3", true), true},
      {k16F628, uart("RB.2", "RB.1", "RB.2", false), false},
      {k16F628,
       [](Workspace& ws) {
         auto* m = Place<TLCDBase>(ws, 100, 100);
         m->PortName = "RA";
         m->EnablePin = "RA.4";
       },
       true},
      {k16F628, [](Workspace& ws) { Place<TLCDBase>(ws, 100, 100); }, false},
  };
  for (const Case& c : cases) {
    BlockWorkspace t;
    SetDevice(t.ws, c.type);
    c.plant(t.ws);
    EXPECT_EQ(test::ElementSharingAPin(t.ws), c.sharing ? t.ws.doc.Bauteile.at(0)->Name : "")
        << &c - cases;
  }
}

TEST(PinNames, BitAboveSevenFindsTheOperand) {
  EXPECT_EQ(test::BitAboveSeven("\tBSF PORTB,7\r\n\tBTFSC STATUS,ZERO\r\n"), "");
  EXPECT_EQ(test::BitAboveSeven("; BSF PORTB,8\r\n\tBCF FLAG,0\t; x,9\r\n"), "");
  EXPECT_EQ(test::BitAboveSeven("\tMOVLW 1\r\n\tBSF PORTB,8\t; write\r\n"),
            "\tBSF PORTB,8\t; write\r");
  EXPECT_EQ(test::BitAboveSeven("\tBTFSS PORTB,0.1\r\n"), "\tBTFSS PORTB,0.1\r");
}

}  // namespace
}  // namespace vx
