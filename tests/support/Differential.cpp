/*
 * Runs one input schedule on both the in-app simulation and gpsim and compares what both show step
 * by step. Run translates the project through the save path, assembles it with the gpasm oracle
 * and bank-checks the listing, then measures the main loop to derive a step period. It then builds
 * a GpsimPlan of pin drives, receive-line bits, EEPROM modules, pull-downs, RAM reads and a reset
 * read-back. After the chip run, ScreenSimulation replays the same steps, fed with the chip's
 * converted analogue values. The collected levels, bytes, LCD text, UART bytes and EEPROM cells
 * become mismatches, some judged within per-net time tolerances.
 */
#include "support/Differential.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <map>
#include <sstream>

#include "model/DeviceState.h"
#include "codegen/Translate.h"
#include "blocks/EEPROM.h"
#include "blocks/Element.h"
#include "blocks/LCDBase.h"
#include "blocks/Uart.h"
#include "model/Bauteil.h"
#include "model/Text.h"
#include "model/Variables.h"
#include "model/Workspace.h"
#include "support/Fakes.h"
#include "support/TextKit.h"
#include "support/LcdBus.h"

namespace fs = std::filesystem;

namespace vx::test {

// ------------------------------------------------ the on-screen simulation

ScreenSimulation::ScreenSimulation(Workspace& ws) : ws_(ws) { openPages.fill(true); }

// A simulation still running is switched off when the object goes.
ScreenSimulation::~ScreenSimulation() {
  if (running_) Stop();
}

void ScreenSimulation::Start() {
  SimulationSwitchOn(ws_);
  running_ = true;
}

void ScreenSimulation::Tick() {
  if (!running_) return;
  // Each of the ten pages that is open is drawn on the one private canvas; a Stopped result ends
  // the run.
  std::vector<SimPage> pages;
  for (int page = 0; page < 10; ++page)
    if (openPages[static_cast<std::size_t>(page)]) pages.push_back({page, &canvas_, 0, 0});
  if (SimulationTick(ws_, pages) == SimTickResult::Stopped) running_ = false;
}

void ScreenSimulation::Stop() {
  SimulationSwitchOff(ws_);
  running_ = false;
}

// Sets every node named net and every unwired input connector of that name; SetState is called
// only on a change of level. False when nothing carries the name.
bool ScreenSimulation::Drive(const std::string& net, int level) {
  const auto v = static_cast<std::uint8_t>(level ? 1 : 0);
  bool found = false;
  for (TBauteil* obj : ws_.doc.Bauteile) {
    if (obj->Kind == kKindKnoten) {
      if (obj->Name != net) continue;
      found = true;
      if (obj->Selected != v) obj->SetState(canvas_, 0, 0, v);
      continue;
    }
    for (int i = 0; i < obj->ConnectorCount(); ++i) {
      TAnschluss* c = obj->ConnectorAt(i);
      if (!c || c->Kind != kKindInput || c->Name != net || c->Partner) continue;
      found = true;
      if (c->Selected != v) c->SetState(canvas_, 0, 0, v);
    }
  }
  return found;
}

// An output connector's level wins, the last one found; else the first node's, else the first
// input's; -1 when nothing has the name.
int ScreenSimulation::Level(const std::string& net) const {
  int output = -1;
  int node = -1;
  int input = -1;
  for (TBauteil* obj : ws_.doc.Bauteile) {
    if (obj->Kind == kKindKnoten) {
      if (obj->Name == net && node < 0) node = obj->Selected;
      continue;
    }
    for (int i = 0; i < obj->ConnectorCount(); ++i) {
      TAnschluss* c = obj->ConnectorAt(i);
      if (!c || c->Name != net) continue;
      if (c->Kind == kKindOutput)
        output = c->Selected;
      else if (input < 0)
        input = c->Selected;
    }
  }
  if (output >= 0) return output;
  return node >= 0 ? node : input;
}

// ------------------------------------------------------------- schedules

Combinations AllCombinations(int n) {
  // All values 0 .. 2^n - 1 in counting order, e.g. n = 2 gives 0, 1, 2, 3.
  Combinations out;
  for (std::uint32_t v = 0; v < (1u << n); ++v) out.push_back(v);
  return out;
}

// Non-latching bits follow each next combination at once; latching bits then change one at a time,
// lowest first, each as its own step, and a state equal to the last is not added. With latching
// 0b11, 00 then 11 gives 00, 01, 11.
Combinations OneLatchingBitAtATime(const Combinations& combos, std::uint32_t latching) {
  Combinations out;
  for (std::uint32_t next : combos) {
    if (out.empty()) {
      out.push_back(next);
      continue;
    }
    std::uint32_t now = (out.back() & latching) | (next & ~latching);
    if (now != out.back()) out.push_back(now);
    for (std::uint32_t bit = 1; bit != 0 && now != next; bit <<= 1) {
      if (!(latching & bit) || ((now ^ next) & bit) == 0) continue;
      now ^= bit;
      out.push_back(now);
    }
  }
  return out;
}

int ScreenByteValue(Workspace& ws, const std::string& name) {
  // A name ending in "_HI" and longer than that suffix gives bits 8..15 of its base variable when
  // that exists; otherwise the name itself is looked up. -1 when neither is found.
  const std::size_t hi = name.size() > 3 ? name.rfind("_HI") : std::string::npos;
  if (hi != std::string::npos && hi + 3 == name.size())
    if (const std::int32_t* word = FindLastByteVar(ws, name.substr(0, hi)))
      return (*word >> 8) & 0xFF;
  const std::int32_t* v = FindLastByteVar(ws, name);
  return v ? *v & 0xFF : -1;
}

// ------------------------------------------------------------- devices

std::string Retarget(const std::string& text, const DeviceInfo& info, const std::string& model) {
  // Only the first PROCESSOR and INCLUDE lines carrying the device's own names and CRLF endings
  // are swapped for the gpsim model's, e.g. include "P16F84.INC".
  std::string out = text;
  auto replace = [&out](const std::string& from, const std::string& to) {
    const std::size_t at = out.find(from);
    if (at != std::string::npos) out.replace(at, from.size(), to);
  };
  replace(std::string("PROCESSOR ") + info.AsmName + "\r\n", "PROCESSOR " + model + "\r\n");
  replace(std::string("INCLUDE ") + info.IncludeName + "\r\n", "INCLUDE P" + model + ".INC\r\n");
  return out;
}

std::string GpsimProcessorFor(int deviceType) {
  const DeviceInfo* info = DeviceInfoFor(deviceType);
  if (!info) return {};
  // Empty when gpsim has no model for the device; the name must match a listed model exactly.
  const std::string name = info->AsmName;
  // Same memory map and pins; only the oscillator calibration bits differ.
  if (name == "12C508A") return "12C508";
  if (name == "12C509A") return "12C509";
  static const char* const kModels[] = {
      "16C71",  "16C84",  "16F84",  "16C712", "16C716", "16C72",   "16C73",   "16C74", "16F627",
      "16F628", "16F873", "16F874", "16F876", "16F877", "12CE518", "12CE519", "16C61"};
  for (const char* m : kModels)
    if (name == m) return name;
  return {};
}

void ChooseDevice(Workspace& ws, int deviceType) {
  ProjectSettings& s = ws.doc.Settings;
  s.ProcessorType = static_cast<std::uint8_t>(deviceType);
  // Power-up timer and watchdog are turned off before the reset, and ResetDevice then applies the
  // chosen type.
  s.PowerUpTimerOn = false;
  s.WatchdogOn = false;
  const DeviceInfo* info = DeviceInfoFor(deviceType);
  if (info && info->Family == DeviceFamily::P12c5xx) {
    s.OscillatorType = 4;  // internal RC: GP4 and GP5 are pins
    s.MclrMode = 1;        // GP3 is an input
  }
  ResetDevice(ws);
}

// ------------------------------------------------------------- the run

namespace {

// The source without its "; at" line, which holds the time of writing.
std::string WithoutTimeLine(const std::string& text) {
  // Lines are rejoined with "\n", so CRLF and LF texts also compare equal.
  std::string out;
  for (const std::string& line : SplitLines(text))
    if (line.rfind("; at ", 0) != 0) out += line + "\n";
  return out;
}

std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

bool IsPin(const std::string& net) {
  std::string port;
  int bit = 0;
  if (!GpsimPinName(net, port, bit)) return false;
  // Besides being a gpsim pin name, the net must read like "RB.0" or start with "GP.", so variable
  // bits such as "FLAG.3" are not pins.
  return (net.size() == 4 && net[0] == 'R' && net[2] == '.') || net.rfind("GP.", 0) == 0;
}

std::string Hex(std::uint32_t v) {
  std::ostringstream s;
  s << "0x" << std::hex << std::uppercase << v;
  return s.str();
}

}  // namespace

Differential::Differential() = default;

bool Differential::available() const { return oracle_.available() && GpsimRunner::available(); }

std::string Differential::reason() const {
  if (!oracle_.available()) return oracle_.unavailableReason();
  if (!GpsimRunner::available()) return "gpsim is not installed (Debian package gpsim)";
  return {};
}

DifferentialResult Differential::Run(Workspace& ws, const Schedule& s) {
  DifferentialResult r;
  // Each early return hands back the result gathered so far, with failure set.
  auto fail = [&r](const std::string& why) {
    r.failure = why;
    return r;
  };
  if (!available()) return fail(reason());
  if (s.steps.empty()) return fail("the schedule has no steps");
  for (const std::string& in : s.inputs)
    if (!IsPin(in)) return fail("input '" + in + "' is not a pin name (RB.0, GP.3)");
  const int type = ws.doc.Settings.ProcessorType;
  const DeviceInfo* info = DeviceInfoFor(type);
  if (!info) return fail("no device type " + std::to_string(type));
  r.processor = GpsimProcessorFor(type);
  if (r.processor.empty()) return fail(std::string("gpsim has no model for ") + info->Name);

  // ---- translate: the Save-source path into a fresh folder ----
  // Harnesses may run in threads of their own.
  static std::atomic<int> serial{0};
  // The counter gives each run its own folder under the oracle's root.
  const std::string folder = oracle_.root() + "/e2e" + std::to_string(++serial);
  std::error_code ec;
  fs::create_directories(folder, ec);
  r.asmPath = folder + "/E2E.ASM";
  ws.doc.AsmFileName = r.asmPath;
  RecordingMessageSink sink;
  MessageSink* keptSink = ws.seams.messages;
  // The recording sink stands in for both translations and is put back afterwards; any message
  // shown marks the run as refused.
  ws.seams.messages = &sink;
  const TranslateStatus status = TranslateProject(ws);
  // The same translation in memory, for the writer's own instruction count.
  const Translation tr = GenerateSource(ws);
  ws.seams.messages = keptSink;
  if (!sink.shown.empty()) {
    std::string shown;
    for (const ShownMessage& m : sink.shown) {
      shown += "  " + m.caption + ": " + m.text + "\n";
      r.messages.push_back(m.text);
    }
    r.refused = true;
    return fail("the translation showed messages:\n" + shown);
  }
  if (status != TranslateStatus::Written || tr.status != TranslateStatus::Written)
    return fail("the translation wrote no complete source");
  r.source = ReadAll(r.asmPath);
  if (WithoutTimeLine(r.source) != WithoutTimeLine(tr.text))
    return fail("the saved source differs from the translation in memory");
  r.mainAddress = tr.mainAddress;

  // ---- assemble, checking every counted address ----
  const std::string program = Retarget(r.source, *info, r.processor);
  const GpasmResult a = oracle_.assemble(program, tr.instructionLines, "E2E.ASM");
  if (const auto clean = AssembledCleanly(a); !clean) return fail(clean.message());
  // The bank check's result is kept for describe and Agrees; its findings do not stop the run.
  r.banks = CheckBanks(a, type);

  // The main loop ends at its first "GOTO MAIN"; the initialisation runs
  // from the first instruction after the SYS_INIT label to MAIN.
  const std::vector<std::string> lines = SplitLines(program);
  std::int32_t loopEnd = -1;
  std::int32_t initStart = -1;
  int initLine = 0;
  // initLine is the 1-based line of the SYS_INIT label; initStart becomes the address of the first
  // counted instruction below it.
  for (std::size_t i = 0; i < lines.size() && initLine == 0; ++i)
    if (Trim(lines[i]) == "SYS_INIT") initLine = static_cast<int>(i) + 1;
  for (const Gen::InstrLine& il : tr.instructionLines) {
    if (il.line < 1 || il.line > static_cast<int>(lines.size())) continue;
    if (initLine > 0 && initStart < 0 && il.line > initLine) initStart = il.address;
    // Only instructions from the main loop's start on can end it.
    if (il.address < tr.mainAddress) continue;
    const std::string text = Trim(lines[static_cast<std::size_t>(il.line - 1)]);
    if (text.rfind("GOTO MAIN", 0) == 0) {
      loopEnd = il.address;
      break;
    }
  }
  if (loopEnd < 0) return fail("no GOTO MAIN after the main loop's start");
  // E.g. MAIN at 0x20 and GOTO MAIN at 0x3F give 32 words.
  r.loopWords = loopEnd + 1 - tr.mainAddress;

  // ---- the chip ----
  // Each instruction takes at most two cycles.
  const auto passes = static_cast<std::uint64_t>(std::max(2, s.passesPerStep));
  // A step lasts enough cycles for that many passes through the loop at two cycles a word, plus
  // 40: 32 words, three passes and no extra cycles give 3 * 64 + 40 = 232.
  r.period = passes * (2u * static_cast<std::uint64_t>(r.loopWords) + s.extraCyclesPerPass) + 40u;
  if (s.cyclesPerStep > 0) r.period = s.cyclesPerStep;
  // One instruction cycle takes four clock periods, so 4 MHz gives 1000 cycles per ms.
  const double cyclesPerMs = ws.doc.Settings.ClockFrequency / 4000.0;
  r.ticksPerStep = s.ticksPerStep;
  if (s.msPerTick > 0) {
    // A timed plan rounds the step up to whole ticks: 232 cycles with 10 ms ticks at 1000 cycles
    // per ms give one tick and a period of 10000 cycles.
    const double tickCycles = cyclesPerMs * s.msPerTick;
    r.ticksPerStep = std::max(
        1, static_cast<int>(std::ceil(static_cast<double>(r.period) / tickCycles)));
    r.period = static_cast<std::uint64_t>(std::llround(r.ticksPerStep * tickCycles));
  }
  // The modules' power-on waits (some 26 ms) come before the main loop.
  r.startCycle = startCycles + (s.lcds.empty() ? 0u : static_cast<std::uint64_t>(45 * cyclesPerMs));
  GpsimPlan plan;
  for (std::size_t i = 0; i < s.inputs.size(); ++i) {
    PinDrive d;
    d.pin = s.inputs[i];
    // Each input starts at the first step's bit and changes at the start of each later step whose
    // bit differs.
    d.initial = static_cast<int>((s.steps.front() >> i) & 1u);
    int level = d.initial;
    for (std::size_t k = 1; k < s.steps.size(); ++k) {
      const int next = static_cast<int>((s.steps[k] >> i) & 1u);
      if (next != level) d.changes.push_back({r.startCycle + k * r.period, next});
      level = next;
    }
    plan.drives.push_back(d);
  }
  // The receive line: idle high; each byte a start bit, eight data bits
  // from bit 0, a stop bit and two idle bits, from the step's start.
  TUart* uart = nullptr;
  for (TBauteil* obj : ws.doc.Bauteile)
    if (!uart && obj->Kind == TUart::kKind) uart = static_cast<TUart*>(obj);
  if (!s.lineBytes.empty()) {
    if (!uart) return fail("bytes on the receive line, but no UART element");
    if (ws.device.UsartRxPin.empty()) return fail("the device has no receive pin");
    // At the preset's own rate (the chip's is near it), else at the chip's.
    const BaudSetting rate = uart->Setting(ws.doc.Settings.ClockFrequency);
    // A bit time in instruction cycles from the chip's baud generator: 16 or 64 oscillator periods
    // per SPBRG count, divided by four.
    double bit = (rate.brgh ? 16.0 : 64.0) * (rate.spbrg + 1) / 4.0;
    // With a preset rate, 4 MHz and 9600 baud give about 104 cycles a bit.
    if (uart->OwnRate == 0 && PresetBaud(uart->RateIndex) > 0)
      bit = ws.doc.Settings.ClockFrequency / 4.0 / PresetBaud(uart->RateIndex);
    PinDrive d;
    d.pin = ws.device.UsartRxPin;
    d.initial = 1;
    int level = 1;
    const auto to = [&d, &level](double cycle, int v) {
      if (v == level) return;
      d.changes.push_back({static_cast<std::uint64_t>(cycle), v});
      level = v;
    };
    for (std::size_t k = 0; k < s.lineBytes.size() && k < s.steps.size(); ++k) {
      // A step's bytes start 20 cycles into it, each taking 12 bit times.
      double t = static_cast<double>(r.startCycle + k * r.period) + 20;
      for (std::uint8_t b : s.lineBytes[k]) {
        to(t, 0);
        for (int i = 0; i < 8; ++i) to(t + (i + 1) * bit, (b >> i) & 1);
        to(t + 9 * bit, 1);
        t += 12 * bit;
      }
      if (!s.lineBytes[k].empty() && t > static_cast<double>(r.startCycle + (k + 1) * r.period))
        return fail("the bytes of step " + std::to_string(k) + " do not fit into the step");
    }
    plan.drives.push_back(d);
  }
  // The serial EEPROM on the external elements' bus, with its pull-ups.
  const Schedule::EepromStore* bus = nullptr;
  bool internalStore = false;
  for (const Schedule::EepromStore& e : s.eeprom) {
    // Only the first external store gets the bus; any internal store makes the chip's data EEPROM
    // be read at the end.
    if (e.external && !bus) bus = &e;
    internalStore = internalStore || !e.external;
  }
  // The eight-pin part's own serial EEPROM, on its inner GPIO.6 and GPIO.7.
  std::string busCells = "vx_ee.eeData";
  // With SDA on GPIO, the eight-pin part's own array is read, named after the model in lower case:
  // "12CE518" gives "p12ce518.eeData".
  if (bus && bus->sda.rfind("GPIO.", 0) == 0) {
    std::string cpu = "p" + r.processor;
    for (char& c : cpu) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    busCells = cpu + ".eeData";
  } else if (bus) {
    std::string sda, scl;
    int sdaBit = 0, sclBit = 0;
    if (!GpsimPinName(bus->sda, sda, sdaBit) || !GpsimPinName(bus->scl, scl, sclBit))
      return fail("the bus pins '" + bus->sda + "', '" + bus->scl + "' are no pin names");
    // Otherwise an EEPROM module, with a pull-up on each line, is wired to the SDA and SCL pins.
    plan.setup = {"module library libgpsim_modules",
                  "module load I2C-EEPROM2k vx_ee",
                  "module load pullup vx_r1",
                  "module load pullup vx_r2",
                  "node vx_sda",
                  "node vx_scl",
                  "attach vx_sda " + sda + std::to_string(sdaBit) + " vx_ee.SDA vx_r1.pin",
                  "attach vx_scl " + scl + std::to_string(sclBit) + " vx_ee.SCL vx_r2.pin"};
  }
  for (std::size_t i = 0; i < s.pulledDown.size(); ++i) {
    std::string port;
    int bit = 0;
    if (!GpsimPinName(s.pulledDown[i], port, bit))
      return fail("pulled-down '" + s.pulledDown[i] + "' is no pin name");
    // The module library is loaded once, whether by the bus set-up or by the first pull-down.
    if (plan.setup.empty()) plan.setup.push_back("module library libgpsim_modules");
    const std::string n = std::to_string(i);
    plan.setup.push_back("module load pulldown vx_pd" + n);
    plan.setup.push_back("node vx_pdn" + n);
    plan.setup.push_back("attach vx_pdn" + n + " " + port + std::to_string(bit) + " vx_pd" + n +
                         ".pin");
  }
  std::map<std::string, int> addressOf;
  std::vector<int> ram;
  std::vector<std::string> pins;
  for (const std::string& net : s.observed) {
    if (IsPin(net)) {
      pins.push_back(net);
      continue;
    }
    const std::size_t dot = net.find('.');
    // A variable bit is written NAME.n with a single digit 0..7 last.
    if (dot == std::string::npos || dot + 2 != net.size() || net[dot + 1] < '0' ||
        net[dot + 1] > '7')
      return fail("observed '" + net + "' is neither a pin nor a variable bit");
    const int address = FindRegisterAddress(ws, net.substr(0, dot));
    if (address < 0) return fail("variable '" + net.substr(0, dot) + "' has no register");
    addressOf[net] = address;
    // Each RAM address is read once per step, however many names share it.
    if (std::find(ram.begin(), ram.end(), address) == ram.end()) ram.push_back(address);
  }
  for (const std::string& name : s.observedBytes) {
    const int address = FindRegisterAddress(ws, name);
    if (address < 0) return fail("variable '" + name + "' has no register");
    addressOf[name] = address;
    if (std::find(ram.begin(), ram.end(), address) == ram.end()) ram.push_back(address);
  }
  // Analogue pins: the converted byte (and its high byte) read at each step.
  std::vector<std::pair<int, int>> analogAt;  // low, high address (-1 none)
  for (const Schedule::Analog& a : s.analog) {
    if (!IsPin(a.pin)) return fail("analogue input '" + a.pin + "' is not a pin name");
    if (a.volts.size() != s.steps.size())
      return fail("analogue input '" + a.pin + "' needs one voltage per step");
    const int low = FindRegisterAddress(ws, a.variable);
    if (low < 0) return fail("variable '" + a.variable + "' has no register");
    const int high = FindRegisterAddress(ws, a.variable + "_HI");
    analogAt.push_back({low, high});
    for (const int address : {low, high})
      if (address >= 0 && std::find(ram.begin(), ram.end(), address) == ram.end())
        ram.push_back(address);
    // The chip starts at the first step's voltage; later ones are set by the steps below.
    plan.analog.push_back({a.pin, a.volts.front()});
  }
  // A read may fall inside a conversion, while the port reads its analogue
  // pins as 0.
  plan.pinsByVoltage = !s.analog.empty();
  for (std::size_t k = 0; k < s.steps.size(); ++k) {
    GpsimStep st;
    // By default a step is read ten cycles before it ends.
    st.cycle = r.startCycle + k * r.period + r.period - 10;
    if (s.readAtLoopStart) {
      // The loop starts again at most a pass later: as late in the step as
      // that leaves room for (the screen is read at the step's end), and at
      // least a few passes after the step's changes.
      const std::uint64_t pass = 2u * static_cast<std::uint64_t>(r.loopWords) +
                                 s.extraCyclesPerPass + 20u;
      // E.g. a 10000-cycle step with a 32-word loop: pass = 84 and late = 9916, which beats 5/8 of
      // the step, so the read waits for MAIN from cycle 9916 of the step on.
      const std::uint64_t late = r.period > pass ? r.period - pass : 0;
      st.cycle = r.startCycle + k * r.period + std::max(r.period * 5 / 8, late);
      st.stopAtAddress = tr.mainAddress;
    }
    st.readPins = pins;
    st.readRam = ram;
    // The next step's voltages, ten cycles before it begins.
    if (k + 1 < s.steps.size())
      for (const Schedule::Analog& a : s.analog) st.volts.push_back({a.pin, a.volts[k + 1]});
    // The program counter is read only at the first step, for the start-up check below.
    if (k == 0) st.readRegisters = {"pc"};
    // The internal data EEPROM is read only at the last step.
    st.readEeprom = internalStore && k + 1 == s.steps.size();
    if (bus && k + 1 == s.steps.size()) st.readArrays = {busCells};
    plan.steps.push_back(st);
  }
  // The stored variables read back after a reset.
  std::vector<int> storedAt;
  for (const Schedule::EepromStore& e : s.eeprom)
    for (const std::string& v : e.vars) {
      storedAt.push_back(FindRegisterAddress(ws, v));
      if (storedAt.back() < 0) return fail("variable '" + v + "' has no register");
    }
  if (!storedAt.empty()) {
    GpsimStep st;
    // The read-back follows the last step: after a reset the chip runs to MAIN and the stored
    // variables are read.
    st.cycle = plan.steps.back().cycle;
    st.resetFirst = true;
    st.stopAtAddress = tr.mainAddress;
    st.readRam = storedAt;
    plan.steps.push_back(st);
  }
  // A timed plan with an LCD module: the chip starts its time base only
  // after the module's power-on waits, at the end of its initialisation; the
  // screen's clock starts there too. A first stop at the main loop tells
  // when.
  const bool probe = !s.lcds.empty() && s.msPerTick > 0;
  if (probe) {
    GpsimStep first;
    first.stopAtAddress = tr.mainAddress;
    // Inserted first, and removed again right after the run, before the steps are matched by
    // index.
    plan.steps.insert(plan.steps.begin(), first);
  }
  plan.timeoutMs = 60000;
  constexpr int kTxreg = 0x19;  // bank 0 on every part with a USART
  if (s.compareSentBytes) plan.logWrites = {kTxreg};
  std::vector<int> lcdPorts;
  for (const Schedule::Lcd& l : s.lcds) {
    const int address = l.port.size() == 2 && l.port[0] == 'R'
                            ? FindRegisterAddress(ws, std::string("PORT") + l.port[1])
                            : FindRegisterAddress(ws, "GPIO");
    if (address < 0) return fail("LCD port '" + l.port + "' has no register");
    lcdPorts.push_back(address);
    plan.logWrites.push_back(address);
  }
  GpsimResult chip = GpsimRunner().run(a.codPath, plan);
  if (!chip.ok) return fail(chip.failure);
  std::uint64_t mainReached = 0;
  if (probe) {
    mainReached = chip.steps.front().stopCycle;
    // The main loop must have been reached, and before the first step.
    if (mainReached == 0 || mainReached >= r.startCycle)
      return fail("the chip's main loop was not seen before cycle " + std::to_string(r.startCycle));
    chip.steps.erase(chip.steps.begin());
    plan.steps.erase(plan.steps.begin());
  }
  // The first comparison must find the start-up over: not at the reset
  // vector (address 0, or the top word on the 12-bit core) nor in the
  // initialisation. An interrupt or subroutine is fine.
  const int pc = chip.reg(0, "pc");
  // Addresses 0 and 1 and anything at or past the ROM size count as the reset vector; the
  // initialisation range runs from initStart up to MAIN.
  const bool starting = pc < 2 || pc >= ws.device.RomSize ||
                        (initStart >= 0 && pc >= initStart && pc < tr.mainAddress);
  if (pc < 0 || starting)
    return fail("at cycle " + std::to_string(plan.steps[0].cycle) + " the chip is at " + Hex(pc) +
                ", still starting up (main loop " + Hex(tr.mainAddress) + ".." + Hex(loopEnd) +
                "): raise startCycles");

  // ---- the screen ----
  std::vector<int> eepromEdge;  // per EEPROM element: its edge memory
  std::vector<bool> written;    // per EEPROM element: it wrote
  ScreenSimulation screen(ws);
  screen.openPages = openPages;
  // The screen's tick length follows the schedule, so screen ticks and chip milliseconds match.
  if (s.msPerTick > 0) ws.sim.SimRate = static_cast<std::uint16_t>(s.msPerTick);
  screen.Start();
  if (s.msPerTick > 0) {
    // The start-up the chip runs before its first step, with the first
    // step's inputs.
    for (std::size_t i = 0; i < s.inputs.size(); ++i)
      screen.Drive(s.inputs[i], static_cast<int>((s.steps.front() >> i) & 1u));
    // The screen catches up the time between the chip reaching MAIN and the first step: 30000
    // cycles at 1000 cycles per ms and 10 ms ticks give three ticks. Without the probe,
    // mainReached is 0 and the whole start-up is ticked.
    const auto ticks = static_cast<int>(static_cast<double>(r.startCycle - mainReached) /
                                        cyclesPerMs / s.msPerTick);
    for (int t = 0; t < ticks && screen.running(); ++t) screen.Tick();
  }
  for (std::size_t k = 0; k < s.steps.size(); ++k) {
    for (std::size_t i = 0; i < s.inputs.size(); ++i)
      if (!screen.Drive(s.inputs[i], static_cast<int>((s.steps[k] >> i) & 1u)))
        return fail("no node or unwired input on screen is named '" + s.inputs[i] + "'");
    std::vector<int> converted;
    for (std::size_t i = 0; i < s.analog.size(); ++i) {
      const auto [low, high] = analogAt[i];
      const int lo = chip.ram(k, low);
      const int hi = high >= 0 ? chip.ram(k, high) : 0;
      if (lo < 0 || hi < 0) return fail("the chip's " + s.analog[i].variable + " was not read");
      std::int32_t* cell = FindLastByteVar(ws, s.analog[i].variable);
      if (!cell) return fail("no variable '" + s.analog[i].variable + "' on screen");
      *cell = lo + 256 * hi;
      converted.push_back(*cell);
    }
    r.converted.push_back(converted);
    if (k < s.lineBytes.size() && !s.lineBytes[k].empty()) uart->SimArrive(s.lineBytes[k]);
    // Each step runs ticksPerStep screen ticks, matching the chip's period.
    for (int t = 0; t < r.ticksPerStep; ++t) screen.Tick();
    // With screenErrorEndsRun the steps so far are kept and compared; otherwise a stopped screen
    // fails the run.
    if (ws.sim.SimulationError || !screen.running()) {
      if (!s.screenErrorEndsRun)
        return fail("the on-screen simulation stopped with an error at step " + std::to_string(k));
      r.screenStoppedAt = static_cast<int>(k);
      break;
    }

    std::vector<int> chipLevels;
    std::vector<int> screenLevels;
    for (const std::string& net : s.observed) {
      const int onScreen = screen.Level(net);
      if (onScreen < 0) return fail("nothing on screen is named '" + net + "'");
      int onChip;
      if (IsPin(net)) {
        onChip = chip.pin(k, net);
      } else {
        const int value = chip.ram(k, addressOf[net]);
        // The bit number is the net's last digit, e.g. FLAG.3 takes bit 3 of the chip's FLAG byte;
        // an unread byte gives -1.
        onChip = value < 0 ? -1 : (value >> (net.back() - '0')) & 1;
      }
      chipLevels.push_back(onChip);
      screenLevels.push_back(onScreen);
    }
    for (const std::string& name : s.observedBytes) {
      const int onScreen = ScreenByteValue(ws, name);
      if (onScreen < 0) return fail("no variable '" + name + "' on screen");
      chipLevels.push_back(chip.ram(k, addressOf[name]));
      screenLevels.push_back(onScreen);
    }
    r.chip.push_back(chipLevels);
    r.screen.push_back(screenLevels);
    std::vector<std::string> shown;
    for (const Schedule::Lcd& l : s.lcds) {
      std::string lines;
      for (TBauteil* obj : ws.doc.Bauteile)
        if (obj->Kind == TLCDBase::kKind && obj->Name == l.module) {
          const auto* m = static_cast<TLCDBase*>(obj);
          lines.clear();
          // Rows are joined with "|", each cut to the schedule's width; the last module with the
          // name wins.
          for (int row = 0; m->Display && row < l.rows; ++row)
            lines += (row ? "|" : "") + m->Display->visible(row, l.chars);
        }
      shown.push_back(lines);
    }
    r.lcdScreen.push_back(shown);
    // The EEPROM elements' write edges as their main-loop code sees them,
    // with the edge memory cleared at start-up.
    for (std::size_t e = 0, at = 0; e < s.eeprom.size(); ++e) {
      const Schedule::EepromStore& st = s.eeprom[e];
      // Each element's cells lie after the earlier elements' cells in its vector: an optional
      // checksum cell first, then one cell per variable.
      const std::size_t need = st.vars.size() + (st.checksum ? 1 : 0);
      if (eepromEdge.size() < s.eeprom.size()) eepromEdge.resize(s.eeprom.size(), 0);
      if (written.size() < s.eeprom.size()) written.resize(s.eeprom.size(), false);
      std::vector<int>& cells = st.external ? r.busScreen : r.eepromScreen;
      if (cells.size() < at + need) cells.resize(at + need, 0);
      // prg is the net whose level triggers the element's write.
      const int level = screen.Level(st.prg);
      if (level < 0) return fail("nothing on screen is named '" + st.prg + "'");
      // A write happens on a rising prg level, or a falling one when inverted, measured against
      // the level kept from the previous step, which starts at 0.
      const bool write = st.inverted ? level == 0 && eepromEdge[e] == 1
                                     : level == 1 && eepromEdge[e] == 0;
      eepromEdge[e] = level;
      if (write) {
        written[e] = true;
        // The checksum is the seed for this many variables plus every value, kept to its low byte.
        int sum = EEChecksumSeed(static_cast<int>(st.vars.size()));
        std::size_t cell = at + (st.checksum ? 1 : 0);
        for (const std::string& v : st.vars) {
          const int value = ScreenByteValue(ws, v);
          if (value < 0) return fail("no variable '" + v + "' on screen");
          cells[cell++] = value;
          sum += value;
        }
        if (st.checksum) cells[at] = sum & 0xFF;
      }
      at += need;
    }
  }
  if (s.compareSentBytes) {
    // A screen stopped with a message is held against the chip's bytes only
    // up to its last step: the chip runs on and may send later.
    const std::uint64_t until = r.screenStoppedAt >= 0
                                    ? plan.steps[static_cast<std::size_t>(r.screenStoppedAt)].cycle
                                    : UINT64_MAX;
    for (const LoggedWrite& w : chip.writes)
      if (w.address == kTxreg && w.cycle <= until) r.sentChip.push_back(w.value);
    for (TBauteil* obj : ws.doc.Bauteile)
      if (obj->Kind == TUart::kKind)
        for (std::uint8_t b : static_cast<TUart*>(obj)->SimSentBytes()) r.sentScreen.push_back(b);
  }
  screen.Stop();
  // The chip's display at each step's end, when the screen is read too:
  // its port writes up to then, decoded; timing faults over all compared
  // steps.
  for (std::size_t i = 0; i < s.lcds.size(); ++i) {
    const Schedule::Lcd& l = s.lcds[i];
    std::vector<LoggedWrite> writes;
    for (const LoggedWrite& w : chip.writes)
      if (w.address == lcdPorts[i]) writes.push_back(w);
    std::size_t used = 0;
    std::vector<LoggedWrite> upTo;
    // Writes are decoded cumulatively: step k sees every port write up to its end, so the text
    // matches what the screen shows then.
    for (std::size_t k = 0; k < r.lcdScreen.size(); ++k) {
      const std::uint64_t until = r.startCycle + (k + 1) * r.period;
      while (used < writes.size() && writes[used].cycle <= until) upTo.push_back(writes[used++]);
      const LcdBusResult bus = DecodeLcdBus(upTo, lcdPorts[i], l.enableBit,
                                            ws.doc.Settings.ClockFrequency);
      std::string lines;
      for (int row = 0; row < l.rows; ++row)
        lines += (row ? "|" : "") + bus.line(row, l.rows, l.chars);
      if (r.lcdChip.size() <= k) r.lcdChip.emplace_back();
      r.lcdChip[k].push_back(lines);
      // Timing violations come only from the last step's decode, which holds all the writes.
      if (k + 1 == r.lcdScreen.size())
        for (const std::string& v : bus.violations)
          r.mismatches.push_back({k, s.steps[k], "LCD " + l.module + " timing: " + v, -1, -1});
    }
  }
  // The chip's EEPROM after the last step; not when the screen stopped
  // early (the chip ran on).
  if (!s.eeprom.empty() && r.screenStoppedAt < 0) {
    // The last regular step, not the reset read-back that follows it at index steps.size().
    const GpsimStepResult& last = chip.steps[s.steps.size() - 1];
    const std::vector<int>& cells = last.eeprom;
    for (std::size_t i = 0; i < r.eepromScreen.size(); ++i)
      r.eepromChip.push_back(i < cells.size() ? cells[i] : -1);
    const auto on = last.arrays.find(busCells);
    for (std::size_t i = 0; i < r.busScreen.size(); ++i)
      r.busChip.push_back(on != last.arrays.end() && i < on->second.size() ? on->second[i] : -1);
    // Read back after the reset: what each element that wrote last wrote.
    std::size_t var = 0;
    for (std::size_t e = 0, at = 0; e < s.eeprom.size(); ++e) {
      const Schedule::EepromStore& st = s.eeprom[e];
      const std::vector<int>& cells = st.external ? r.busScreen : r.eepromScreen;
      // gpsim's PIC12CE51x reads its SDA line as 0 (its own EEPROM gives
      // zeros): only its writes are compared.
      const bool readable = !st.external || st.sda.rfind("GPIO.", 0) != 0;
      for (std::size_t i = 0; i < st.vars.size(); ++i, ++var) {
        // Elements that never wrote are skipped, but var still advances past their variables to
        // stay aligned with storedAt.
        if (e >= written.size() || !written[e] || !readable) continue;
        r.restoredScreen.push_back(cells[at + (st.checksum ? 1 : 0) + i]);
        // The chip's value comes from the reset read-back, the step after the last.
        r.restoredChip.push_back(chip.ram(s.steps.size(), storedAt[var]));
      }
      at += st.vars.size() + (st.checksum ? 1 : 0);
    }
  } else {
    // Without a full run to compare, the screen's cells are dropped so that no cell comparison
    // below fires.
    r.eepromScreen.clear();
    r.busScreen.clear();
  }
  // Within a net's tolerance a level agrees when the other side shows it
  // near that step: an edge may come that much later or earlier, and a pulse
  // shorter than that may be missed. A byte is looked at bit by bit (its
  // bits may come from timed and untimed nets).
  std::vector<std::string> names = s.observed;
  names.insert(names.end(), s.observedBytes.begin(), s.observedBytes.end());
  const std::size_t firstByte = s.observed.size();
  for (std::size_t k = 0; k < r.chip.size(); ++k)
    for (std::size_t i = 0; i < names.size(); ++i) {
      const int onChip = r.chip[k][i];
      const int onScreen = r.screen[k][i];
      if (onChip == onScreen) continue;
      const auto tol = s.toleranceMs.find(names[i]);
      if (tol != s.toleranceMs.end() && s.msPerTick > 0 && onChip >= 0) {
        const double stepMs = static_cast<double>(r.period) / cyclesPerMs;
        // t is the tolerance in steps, rounded up, plus one: 25 ms at 10 ms steps gives t = 4, a
        // window of k-4 .. k+4.
        const auto t = static_cast<std::size_t>(std::ceil(tol->second / stepMs)) + 1u;
        // Near the end of the compared steps the chip's side of the window
        // is cut off: nothing to hold against the screen there.
        if (k + t >= r.chip.size()) continue;
        const int bits = i >= firstByte ? 8 : 1;
        bool near = true;
        for (int b = 0; b < bits && near; ++b) {
          const int c = (onChip >> b) & 1;
          const int v = (onScreen >> b) & 1;
          if (c == v) continue;
          near = false;
          // A differing bit is forgiven when, anywhere in the window, the chip shows the screen's
          // bit or the screen shows the chip's.
          for (std::size_t j = k > t ? k - t : 0; j < r.chip.size() && j <= k + t && !near; ++j)
            near = ((r.chip[j][i] >> b) & 1) == v || ((r.screen[j][i] >> b) & 1) == c;
        }
        if (near) continue;
      }
      r.mismatches.push_back({k, s.steps[k], names[i], onChip, onScreen});
    }
  // A display within its tolerance as a net's level.
  for (std::size_t i = 0; i < s.lcds.size(); ++i) {
    const double stepMs = static_cast<double>(r.period) / cyclesPerMs;
    // Displays get a window only in timed plans with a tolerance; otherwise any difference counts.
    const std::size_t t = s.msPerTick > 0 && s.lcds[i].toleranceMs > 0
                              ? static_cast<std::size_t>(
                                    std::ceil(s.lcds[i].toleranceMs / stepMs)) +
                                    1u
                              : 0u;
    for (std::size_t k = 0; k < r.lcdChip.size(); ++k) {
      const std::string& c = r.lcdChip[k][i];
      const std::string& v = r.lcdScreen[k][i];
      if (c == v) continue;
      if (t > 0) {
        if (k + t >= r.lcdChip.size()) continue;
        bool near = false;
        for (std::size_t j = k > t ? k - t : 0; j <= k + t && !near; ++j)
          near = r.lcdChip[j][i] == v || r.lcdScreen[j][i] == c;
        if (near) continue;
      }
      r.mismatches.push_back(
          {k, s.steps[k], "LCD " + s.lcds[i].module + " chip \"" + c + "\" screen \"" + v + "\"",
           -1, -1});
    }
  }
  // Whole-run comparisons are filed at the last compared step, with the two lengths in place of
  // the chip and screen values.
  if (r.sentChip != r.sentScreen && !r.chip.empty())
    r.mismatches.push_back({r.chip.size() - 1, s.steps[r.chip.size() - 1], "UART bytes sent",
                            static_cast<int>(r.sentChip.size()),
                            static_cast<int>(r.sentScreen.size())});
  if (r.restoredChip != r.restoredScreen && !r.chip.empty())
    r.mismatches.push_back(
        {r.chip.size() - 1, s.steps[r.chip.size() - 1], "stored variables after a reset",
         static_cast<int>(r.restoredChip.size()), static_cast<int>(r.restoredScreen.size())});
  if (r.busChip != r.busScreen && !r.chip.empty())
    r.mismatches.push_back({r.chip.size() - 1, s.steps[r.chip.size() - 1], "serial EEPROM cells",
                            static_cast<int>(r.busChip.size()),
                            static_cast<int>(r.busScreen.size())});
  if (r.eepromChip != r.eepromScreen && !r.chip.empty())
    r.mismatches.push_back({r.chip.size() - 1, s.steps[r.chip.size() - 1], "EEPROM cells",
                            static_cast<int>(r.eepromChip.size()),
                            static_cast<int>(r.eepromScreen.size())});
  r.ran = true;
  return r;
}

// Lists the failure, bank findings, the source path and each whole-run difference, then up to
// maxRows mismatches with their step, inputs and values.
std::string DifferentialResult::describe(const Schedule& s, std::size_t maxRows) const {
  std::ostringstream o;
  if (!failure.empty()) o << failure << "\n";
  if (!banks.findings.empty())
    o << "banked registers reached in the wrong bank:\n" << banks.describe();
  if (!asmPath.empty())
    o << "source: " << asmPath << " (gpsim model " << processor
      << "; set VORLIX_KEEP_TEMP to keep it)\n";
  if (sentChip != sentScreen) {
    o << "UART bytes sent: chip";
    for (int b : sentChip) o << " " << b;
    o << "; screen";
    for (int b : sentScreen) o << " " << b;
    o << "\n";
  }
  if (restoredChip != restoredScreen) {
    o << "stored variables after a reset: chip";
    for (int b : restoredChip) o << " " << b;
    o << "; written";
    for (int b : restoredScreen) o << " " << b;
    o << "\n";
  }
  if (busChip != busScreen) {
    o << "serial EEPROM cells: chip";
    for (int b : busChip) o << " " << b;
    o << "; screen";
    for (int b : busScreen) o << " " << b;
    o << "\n";
  }
  if (eepromChip != eepromScreen) {
    o << "EEPROM cells: chip";
    for (int b : eepromChip) o << " " << b;
    o << "; screen";
    for (int b : eepromScreen) o << " " << b;
    o << "\n";
  }
  if (!mismatches.empty()) {
    o << mismatches.size() << " mismatch(es); main loop " << loopWords << " words, a step is "
      << period << " cycles from cycle " << startCycle << "\n";
    o << "  step  inputs";
    // Inputs print from the highest index down, and each row puts its bit under the last character
    // of that input's name.
    for (std::size_t i = s.inputs.size(); i-- > 0;) o << " " << s.inputs[i];
    o << "  net  chip screen\n";
    for (std::size_t i = 0; i < mismatches.size() && i < maxRows; ++i) {
      const Mismatch& m = mismatches[i];
      o << "  " << std::setw(4) << m.step << "  ";
      for (std::size_t b = s.inputs.size(); b-- > 0;)
        o << std::string(s.inputs[b].size(), ' ') << ((m.combination >> b) & 1u);
      o << "  " << m.net << "  " << m.chip << " " << m.screen << "\n";
    }
  }
  return o.str();
}

::testing::AssertionResult Agrees(const DifferentialResult& r, const Schedule& s) {
  // Bank findings fail the check even when all levels agree.
  if (r.ran && r.mismatches.empty() && r.banks.findings.empty())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\n" << r.describe(s);
}

}  // namespace vx::test
