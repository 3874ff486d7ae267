#include "support/Differential.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <map>
#include <sstream>

#include "model/DeviceState.h"
#include "codegen/Translate.h"
#include "blocks/Element.h"
#include "blocks/Uart.h"
#include "model/Bauteil.h"
#include "model/Text.h"
#include "model/Variables.h"
#include "model/Workspace.h"
#include "support/Fakes.h"
#include "support/TextKit.h"

namespace fs = std::filesystem;

namespace vx::test {

// ------------------------------------------------ the on-screen simulation

ScreenSimulation::ScreenSimulation(Workspace& ws) : ws_(ws) { openPages.fill(true); }

ScreenSimulation::~ScreenSimulation() {
  if (running_) Stop();
}

void ScreenSimulation::Start() {
  SimulationSwitchOn(ws_);
  running_ = true;
}

void ScreenSimulation::Tick() {
  if (!running_) return;
  std::vector<SimPage> pages;
  for (int page = 0; page < 10; ++page)
    if (openPages[static_cast<std::size_t>(page)]) pages.push_back({page, &canvas_, 0, 0});
  if (SimulationTick(ws_, pages) == SimTickResult::Stopped) running_ = false;
}

void ScreenSimulation::Stop() {
  SimulationSwitchOff(ws_);
  running_ = false;
}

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
  Combinations out;
  for (std::uint32_t v = 0; v < (1u << n); ++v) out.push_back(v);
  return out;
}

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
  const std::size_t hi = name.size() > 3 ? name.rfind("_HI") : std::string::npos;
  if (hi != std::string::npos && hi + 3 == name.size())
    if (const std::int32_t* word = FindLastByteVar(ws, name.substr(0, hi)))
      return (*word >> 8) & 0xFF;
  const std::int32_t* v = FindLastByteVar(ws, name);
  return v ? *v & 0xFF : -1;
}

// ------------------------------------------------------------- devices

std::string Retarget(const std::string& text, const DeviceInfo& info, const std::string& model) {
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
  const std::string folder = oracle_.root() + "/e2e" + std::to_string(++serial);
  std::error_code ec;
  fs::create_directories(folder, ec);
  r.asmPath = folder + "/E2E.ASM";
  ws.doc.AsmFileName = r.asmPath;
  RecordingMessageSink sink;
  MessageSink* keptSink = ws.seams.messages;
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
  r.banks = CheckBanks(a, type);

  // The main loop ends at its first "GOTO MAIN"; the initialisation runs
  // from the first instruction after the SYS_INIT label to MAIN.
  const std::vector<std::string> lines = SplitLines(program);
  std::int32_t loopEnd = -1;
  std::int32_t initStart = -1;
  int initLine = 0;
  for (std::size_t i = 0; i < lines.size() && initLine == 0; ++i)
    if (Trim(lines[i]) == "SYS_INIT") initLine = static_cast<int>(i) + 1;
  for (const Gen::InstrLine& il : tr.instructionLines) {
    if (il.line < 1 || il.line > static_cast<int>(lines.size())) continue;
    if (initLine > 0 && initStart < 0 && il.line > initLine) initStart = il.address;
    if (il.address < tr.mainAddress) continue;
    const std::string text = Trim(lines[static_cast<std::size_t>(il.line - 1)]);
    if (text.rfind("GOTO MAIN", 0) == 0) {
      loopEnd = il.address;
      break;
    }
  }
  if (loopEnd < 0) return fail("no GOTO MAIN after the main loop's start");
  r.loopWords = loopEnd + 1 - tr.mainAddress;

  // ---- the chip ----
  // Each instruction takes at most two cycles.
  const auto passes = static_cast<std::uint64_t>(std::max(2, s.passesPerStep));
  r.period = passes * (2u * static_cast<std::uint64_t>(r.loopWords) + s.extraCyclesPerPass) + 40u;
  if (s.cyclesPerStep > 0) r.period = s.cyclesPerStep;
  const double cyclesPerMs = ws.doc.Settings.ClockFrequency / 4000.0;
  r.ticksPerStep = s.ticksPerStep;
  if (s.msPerTick > 0) {
    const double tickCycles = cyclesPerMs * s.msPerTick;
    r.ticksPerStep = std::max(
        1, static_cast<int>(std::ceil(static_cast<double>(r.period) / tickCycles)));
    r.period = static_cast<std::uint64_t>(std::llround(r.ticksPerStep * tickCycles));
  }
  r.startCycle = startCycles;
  GpsimPlan plan;
  for (std::size_t i = 0; i < s.inputs.size(); ++i) {
    PinDrive d;
    d.pin = s.inputs[i];
    d.initial = static_cast<int>((s.steps.front() >> i) & 1u);
    int level = d.initial;
    for (std::size_t k = 1; k < s.steps.size(); ++k) {
      const int next = static_cast<int>((s.steps[k] >> i) & 1u);
      if (next != level) d.changes.push_back({r.startCycle + k * r.period, next});
      level = next;
    }
    plan.drives.push_back(d);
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
    if (dot == std::string::npos || dot + 2 != net.size() || net[dot + 1] < '0' ||
        net[dot + 1] > '7')
      return fail("observed '" + net + "' is neither a pin nor a variable bit");
    const int address = FindRegisterAddress(ws, net.substr(0, dot));
    if (address < 0) return fail("variable '" + net.substr(0, dot) + "' has no register");
    addressOf[net] = address;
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
    plan.analog.push_back({a.pin, a.volts.front()});
  }
  // A read may fall inside a conversion, while the port reads its analogue
  // pins as 0.
  plan.pinsByVoltage = !s.analog.empty();
  for (std::size_t k = 0; k < s.steps.size(); ++k) {
    GpsimStep st;
    st.cycle = r.startCycle + k * r.period + r.period - 10;
    if (s.readAtLoopStart) {
      // The loop starts again at most a pass later: as late in the step as
      // that leaves room for (the screen is read at the step's end), and at
      // least a few passes after the step's changes.
      const std::uint64_t pass = 2u * static_cast<std::uint64_t>(r.loopWords) +
                                 s.extraCyclesPerPass + 20u;
      const std::uint64_t late = r.period > pass ? r.period - pass : 0;
      st.cycle = r.startCycle + k * r.period + std::max(r.period * 5 / 8, late);
      st.stopAtAddress = tr.mainAddress;
    }
    st.readPins = pins;
    st.readRam = ram;
    // The next step's voltages, ten cycles before it begins.
    if (k + 1 < s.steps.size())
      for (const Schedule::Analog& a : s.analog) st.volts.push_back({a.pin, a.volts[k + 1]});
    if (k == 0) st.readRegisters = {"pc"};
    plan.steps.push_back(st);
  }
  plan.timeoutMs = 60000;
  constexpr int kTxreg = 0x19;  // bank 0 on every part with a USART
  if (s.compareSentBytes) plan.logWrites = {kTxreg};
  const GpsimResult chip = GpsimRunner().run(a.codPath, plan);
  if (!chip.ok) return fail(chip.failure);
  // The first comparison must find the start-up over: not at the reset
  // vector (address 0, or the top word on the 12-bit core) nor in the
  // initialisation. An interrupt or subroutine is fine.
  const int pc = chip.reg(0, "pc");
  const bool starting = pc < 2 || pc >= ws.device.RomSize ||
                        (initStart >= 0 && pc >= initStart && pc < tr.mainAddress);
  if (pc < 0 || starting)
    return fail("at cycle " + std::to_string(plan.steps[0].cycle) + " the chip is at " + Hex(pc) +
                ", still starting up (main loop " + Hex(tr.mainAddress) + ".." + Hex(loopEnd) +
                "): raise startCycles");

  // ---- the screen ----
  ScreenSimulation screen(ws);
  screen.openPages = openPages;
  if (s.msPerTick > 0) ws.sim.SimRate = static_cast<std::uint16_t>(s.msPerTick);
  screen.Start();
  if (s.msPerTick > 0) {
    // The start-up the chip runs before its first step, with the first
    // step's inputs.
    for (std::size_t i = 0; i < s.inputs.size(); ++i)
      screen.Drive(s.inputs[i], static_cast<int>((s.steps.front() >> i) & 1u));
    const auto ticks = static_cast<int>(static_cast<double>(r.startCycle) / cyclesPerMs /
                                        s.msPerTick);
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
    for (int t = 0; t < r.ticksPerStep; ++t) screen.Tick();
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
          for (std::size_t j = k > t ? k - t : 0; j < r.chip.size() && j <= k + t && !near; ++j)
            near = ((r.chip[j][i] >> b) & 1) == v || ((r.screen[j][i] >> b) & 1) == c;
        }
        if (near) continue;
      }
      r.mismatches.push_back({k, s.steps[k], names[i], onChip, onScreen});
    }
  if (r.sentChip != r.sentScreen && !r.chip.empty())
    r.mismatches.push_back({r.chip.size() - 1, s.steps[r.chip.size() - 1], "UART bytes sent",
                            static_cast<int>(r.sentChip.size()),
                            static_cast<int>(r.sentScreen.size())});
  r.ran = true;
  return r;
}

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
  if (!mismatches.empty()) {
    o << mismatches.size() << " mismatch(es); main loop " << loopWords << " words, a step is "
      << period << " cycles from cycle " << startCycle << "\n";
    o << "  step  inputs";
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
  if (r.ran && r.mismatches.empty() && r.banks.findings.empty())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\n" << r.describe(s);
}

}  // namespace vx::test
