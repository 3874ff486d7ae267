#include "support/HostilePlan.h"

#include <algorithm>
#include <vector>

#include "blocks/Data8.h"
#include "blocks/EEPROM.h"
#include "blocks/Gate.h"
#include "blocks/LCDBase.h"
#include "blocks/UData.h"
#include "blocks/Uart.h"
#include "devices/Device.h"
#include "model/DeviceState.h"
#include "model/Factory.h"
#include "model/ProjectFile.h"
#include "model/Workspace.h"
#include "support/SplitMix64.h"

namespace vx::test {

namespace {

using Texts = std::vector<std::string>;

// 16F84 (ports A and B), 16F628 (USART on port B), 16F877 (ports A to E,
// USART on port C), 12C671 (GPIO).
const std::vector<int> kDevices = {3, 19, 23, 34};

const Texts kAllPorts = {"RA", "RB", "RC", "RD", "RE", "GP"};

// Neither a pin nor a port of any device, or not in the form a field takes.
const Texts kBadPins = {"RB.8",
                        "RA.8",
                        "GP.9",
                        "RZ.1",
                        "R1.0",
                        "END",
                        "A.B",
                        "RB.7X",
                        "RB.0.1",
                        "1A.3",
                        ".3",
                        "",
                        "RB",
                        "STATUS.2",
                        "PORTB.1",
                        "GPIO.6",
                        "EEINTF.1",
                        "MAIN.0",
                        "RB.5ABCDEFGHIJKLMNOPQRSTUVWXYZ_0"};
const Texts kBadPorts = {"STATUS", "PCL", "W", "5", "MAIN", "RZ", "PORTB", "", "RB.1", "R", "GPIO"};
const Texts kBadVariables = {"1A", "10", "RB", "B0.1", "", "A;B"};

class Draw : public SplitMix64 {
public:
  Draw(std::uint64_t seed, int type) : SplitMix64(Mix(seed ^ 0x486F7374696C65ull)) {
    for (const std::string& p : kAllPorts) (IsDevicePort(p, type) ? own_ : other_).push_back(p);
  }

  // Mostly a port of the device, sometimes another device's (the reader
  // takes it, the translation must not), sometimes no port at all.
  std::string port() {
    const int r = below(100);
    if (r < 75) return pick(own_);
    if (r < 87) return pick(other_);
    return pick(kBadPorts);
  }
  std::string pin() {
    const int r = below(100);
    if (r < 75) return pick(own_) + "." + std::to_string(below(8));
    if (r < 87) return pick(other_) + "." + std::to_string(below(8));
    return pick(kBadPins);
  }
  std::string variable() { return chance(85) ? "B0" : pick(kBadVariables); }

private:
  Texts own_;
  Texts other_;
};

// A port's pin written with its port's register ("RB.1" as "PORTB.1", "GP.1"
// as "GPIO.1"); any other text as it is.
std::string ByRegister(const std::string& pin) {
  if (pin.size() > 2 && pin[0] == 'R' && pin[2] == '.') return "PORT" + pin.substr(1);
  if (pin.rfind("GP.", 0) == 0) return "GPIO" + pin.substr(2);
  return pin;
}

template <class T>
T* Make(Workspace& ws, int x, int y) {
  return static_cast<T*>(CreateBauteil(ws, T::kKind, x, y));
}

}  // namespace

void BuildHostilePlan(Workspace& ws, std::uint64_t seed) {
  SplitMix64 pickDevice(seed);
  const int type = pickDevice.pick(kDevices);
  ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(type);
  // The internal oscillator and no reset pin leave every pin of the package
  // to the ports: the names are what is hostile here.
  if (type == 19 || type == 34) {
    ws.doc.Settings.OscillatorType = 4;
    ws.doc.Settings.MclrMode = 1;
  }
  ResetDevice(ws);
  Draw d(seed, type);
  // One element's lines on one pin, from a stream of their own: the other
  // fields stay as a seed drew them before.
  SplitMix64 clash(SplitMix64::Mix(seed ^ 0x436C617368ull));

  // The byte variable the frame and the EEPROM keep.
  auto* value = Make<TData8>(ws, 100, 400);
  value->Name = "B0";
  value->ConnectorAt(0)->Name = "B0";

  if (d.chance(70)) {
    auto* gate = Make<TGatter>(ws, 100, 100);
    gate->Inputs[0].Name = d.pin();
    gate->Inputs[1].Name = d.pin();
    gate->Output.Name = d.pin();
  }
  if (d.chance(70)) {
    auto* lcd = Make<TLCDBase>(ws, 300, 100);
    lcd->PortName = d.port();
    lcd->EnablePin = d.pin();
    if (clash.chance(10)) lcd->EnablePin = lcd->PortName + "." + std::to_string(clash.below(5));
  }
  if (ws.device.HasUSART && d.chance(70)) {
    auto* uart = Make<TUart>(ws, 300, 300);
    if (d.chance(20)) uart->TxPin = d.pin();
    if (d.chance(20)) uart->RxPin = d.pin();
    uart->Rs485 = 1;
    uart->DirPin = d.pin();
    if (clash.chance(10)) uart->DirPin = clash.chance(50) ? uart->TxPin : uart->RxPin;
    if (clash.chance(5)) uart->RxPin = uart->TxPin;
    auto* frame = Make<TUData>(ws, 500, 300);
    frame->UartName = uart->Name;
    frame->AddVarName(d.variable());
    frame->EN.Name = d.pin();
    frame->ACT.Name = "DONE.0";
  }
  if (d.chance(70)) {
    auto* ee = Make<TEE>(ws, 500, 100);
    ee->External = 1;
    ee->ExtSize = 256;
    ee->SdaName = d.pin();
    ee->SclName = d.pin();
    if (clash.chance(10)) ee->SclName = clash.chance(70) ? ee->SdaName : ByRegister(ee->SdaName);
    ee->VarNames = {d.variable()};
    ee->PRG.Name = d.pin();
  }
  RenumberBauteile(ws);
}

std::optional<Translation> HostileRound(Workspace& scratch, Workspace& back, std::uint64_t seed) {
  NewDocument(scratch);
  BuildHostilePlan(scratch, seed);
  if (ParseProject(back, SerializeProject(scratch), "HOSTILE.PIC") != OpenResult::Ok) return {};
  return GenerateSource(back);
}

std::string ElementSharingAPin(const Workspace& ws) {
  const int type = ws.doc.Settings.ProcessorType;
  for (const TBauteil* e : ws.doc.Bauteile) {
    std::vector<std::string> pins;
    if (e->Kind == TLCDBase::kKind) {
      const auto* m = static_cast<const TLCDBase*>(e);
      for (int b = 0; b < 5; ++b) pins.push_back(m->PortName + "." + std::to_string(b));
      pins.push_back(m->EnablePin);
    } else if (e->Kind == TUart::kKind) {
      const auto* u = static_cast<const TUart*>(e);
      pins = {u->TxPin, u->RxPin};
      if (u->Rs485 == 1) pins.push_back(u->DirPin);
    } else if (e->Kind == TEE::kKind && static_cast<const TEE*>(e)->External) {
      pins = {static_cast<const TEE*>(e)->SdaName, static_cast<const TEE*>(e)->SclName};
    }
    std::vector<std::string> seen;
    for (const std::string& p : pins) {
      if (p.empty()) continue;
      std::string pin = PinOfBitName(p, type);
      if (pin.empty()) pin = p;
      if (std::find(seen.begin(), seen.end(), pin) != seen.end()) return e->Name;
      seen.push_back(pin);
    }
  }
  return "";
}

std::string BitAboveSeven(const std::string& source) {
  std::size_t at = 0;
  while (at < source.size()) {
    std::size_t end = source.find('\n', at);
    if (end == std::string::npos) end = source.size();
    const std::string line = source.substr(at, end - at);
    at = end + 1;
    const std::size_t m = line.find_first_not_of(" \t");
    if (m == std::string::npos) continue;
    const std::string mnemonic = line.substr(m, 6);
    if (mnemonic.rfind("BSF ", 0) != 0 && mnemonic.rfind("BCF ", 0) != 0 &&
        mnemonic.rfind("BTFSS ", 0) != 0 && mnemonic.rfind("BTFSC ", 0) != 0)
      continue;
    std::string operand = line.substr(line.find(' ', m) + 1);
    operand = operand.substr(0, operand.find_first_of(" \t;\r"));
    const std::size_t comma = operand.rfind(',');
    if (comma == std::string::npos) continue;
    const std::string bit = operand.substr(comma + 1);
    if (bit.empty() || bit[0] < '0' || bit[0] > '9') continue;  // a symbol (ZERO, RP0)
    if (bit.size() != 1 || bit[0] > '7') return line;
  }
  return "";
}

}  // namespace vx::test
