#include "support/RandomPlan.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "blocks/Counter.h"
#include "blocks/Data8.h"
#include "blocks/Distributor.h"
#include "blocks/Gate.h"
#include "blocks/Include.h"
#include "blocks/Label.h"
#include "blocks/Limit.h"
#include "blocks/Arithmetic.h"
#include "blocks/MonoFlop.h"
#include "blocks/Mux.h"
#include "blocks/OneShot.h"
#include "blocks/RSFF.h"
#include "blocks/SchmittTrigger.h"
#include "blocks/Table.h"
#include "blocks/TableCall.h"
#include "blocks/ShiftRegister.h"
#include "blocks/Timer.h"
#include "blocks/UData.h"
#include "blocks/Uart.h"
#include "blocks/UpDownCounter.h"
#include "blocks/Comparator.h"
#include "devices/Device.h"
#include "model/Workspace.h"
#include "support/Filler.h"
#include "support/PlanBuilder.h"
#include "support/RandomPlanLcd.h"
#include "support/RandomPlanSerial.h"

namespace vx::test {

// ------------------------------------------------------------- devices

const std::vector<RandomDevice>& RandomDevices() {
  static const std::vector<RandomDevice> kDevices = {
      {3,
       "PIC16F84",
       {"RB.0", "RB.1", "RB.2", "RB.3"},
       {"RB.4", "RB.5", "RB.6", "RB.7", "RA.0", "RA.1"}},
      {31, "PIC12C509A", {"GP.0", "GP.1", "GP.3"}, {"GP.2", "GP.4", "GP.5"}},
      {23,
       "PIC16F877",
       {"RB.0", "RB.1", "RB.2", "RB.3"},
       {"RB.4", "RB.5", "RB.6", "RB.7", "RC.4", "RC.5"}},
      {19, "PIC16F628", {"RB.0", "RB.1", "RB.2", "RB.3"}, {"RB.4", "RB.5", "RB.6", "RB.7"}},
      {10, "PIC16C73", {"RB.0", "RB.1", "RB.2", "RB.3"}, {"RB.4", "RB.5", "RB.6", "RB.7", "RC.0"}},
      {30, "PIC12C508A", {"GP.0", "GP.1", "GP.3"}, {"GP.2", "GP.4", "GP.5"}},
      {22, "PIC16F876", {"RB.0", "RB.1", "RB.2", "RB.3"}, {"RB.4", "RB.5", "RB.6", "RB.7", "RC.1"}},
      {33, "PIC12CE519", {"GP.0", "GP.1", "GP.3"}, {"GP.2", "GP.4", "GP.5"}},
      {0, "PIC16C71", {"RB.0", "RB.1", "RB.2", "RB.3"}, {"RB.4", "RB.5", "RB.6", "RB.7"}},
      {43, "PIC16C61", {"RB.0", "RB.1", "RB.2", "RB.3"}, {"RB.4", "RB.5", "RB.6", "RB.7"}},
      {20, "PIC16F873", {"RB.0", "RB.1", "RB.2", "RB.3"}, {"RB.4", "RB.5", "RB.6", "RB.7"}},
      {7, "PIC16C716", {"RB.0", "RB.1", "RB.2", "RB.3"}, {"RB.4", "RB.5", "RB.6", "RB.7"}},
  };
  return kDevices;
}

const RandomDevice* RandomDeviceOfType(int type) {
  for (const RandomDevice& d : RandomDevices())
    if (d.type == type) return &d;
  return nullptr;
}

KnownFaults KnownFaults::FromEnvironment() {
  const char* env = std::getenv("VORLIX_RANDOM_ALLOW");
  return Allowing(env ? env : kMended);
}

KnownFaults KnownFaults::Allowing(const std::string& names) {
  KnownFaults f;
  const std::string allow = "," + names + ",";
  auto on = [&allow](const char* name) {
    return allow.find(std::string(",") + name + ",") != std::string::npos;
  };
  f.timeBaseBesideLongRoutines = on("timebase");
  f.monoFlopVariableMode = on("monoflop-variable");
  f.unwiredByteConnectors = on("unwired-bytes");
  f.includeAtInterrupt = on("include-interrupt");
  f.uartUnderRamPressure = on("uart-ram");
  f.timerVariableMode = on("timer-variable");
  f.lengthBesideInput = on("length-race");
  return f;
}

std::string KnownFaults::describe() const {
  std::string out;
  auto add = [&out](bool allowed, const char* name) {
    if (!allowed) out += out.empty() ? name : std::string(", ") + name;
  };
  add(timeBaseBesideLongRoutines, "timebase");
  add(monoFlopVariableMode, "monoflop-variable");
  add(unwiredByteConnectors, "unwired-bytes");
  add(includeAtInterrupt, "include-interrupt");
  add(uartUnderRamPressure, "uart-ram");
  add(timerVariableMode, "timer-variable");
  add(lengthBesideInput, "length-race");
  return out.empty() ? "none" : out;
}

const char* PartKindName(PartKind k) {
  static const char* const kNames[] = {
      "GATE",   "FLIPFLOP", "COUNTER", "COMPARE",   "BITS>BYTE", "BYTE>BITS",    "SHIFT",
      "UPDOWN", "ARITH",    "LIMIT",   "SCHMITT",   "MUX",       "LABEL",        "ONESHOT",
      "TIMER",  "MONOFLOP", "TABLE",   "UART-SEND", "LCD-OUT",   "UART-RECEIVE", "EEPROM"};
  const int i = static_cast<int>(k);
  return i >= 0 && i < static_cast<int>(PartKind::Count) ? kNames[i] : "?";
}

// ------------------------------------------------------------- generation

namespace {

// The seed is mixed first: a plain multiple of the step would give seed n + 1
// the numbers of seed n one draw later.
class Rng : public SplitMix64 {
public:
  explicit Rng(std::uint64_t seed) : SplitMix64(Mix(seed + 0x1234567ull)) {}
};

bool Sensitive(PartKind k) {
  switch (k) {
    case PartKind::FlipFlop:
    case PartKind::Counter:
    case PartKind::Shift:
    case PartKind::UpDown:
    case PartKind::Schmitt:
    case PartKind::OneShot:
    case PartKind::MonoFlop:
    case PartKind::Mux:  // keeps its value while the select is beyond its ways
    case PartKind::UartSend:
    case PartKind::LcdText: return true;
    default: return false;
  }
}

// The plan while it grows: besides the nets, for each net the number of
// paths from each source (input pin or timer) to it, so that an element
// holding state is fed by every source along one path at most (else the
// chip's pass, which meets some of a change before the rest, may latch
// what no settled level gives).
class Generator {
public:
  Generator(std::uint64_t seed, const RandomOptions& o) : rng_(seed), o_(o) { plan_.seed = seed; }

  RandomPlan run() {
    const std::vector<RandomDevice>& devices = RandomDevices();
    const RandomDevice* dev = o_.device >= 0 ? RandomDeviceOfType(o_.device) : nullptr;
    if (!dev)
      dev = &devices[static_cast<std::size_t>(rng_.below(static_cast<int>(devices.size())))];
    dev_ = dev;
    plan_.device = dev->type;
    plan_.pressure = o_.pressure;
    DrawRandomLcd(plan_.seed, o_, *dev, o_.pressure, plan_.lcd);
    plan_.inputs = plan_.lcd.on ? plan_.lcd.inputs : dev->inputs;
    for (const std::string& pin : plan_.inputs) {
      PlanNet n;
      n.name = pin;
      addNet(n, std::vector<std::uint8_t>());
      paths_.back().assign(kSources, 0);
      paths_.back()[static_cast<std::size_t>(sources_++)] = 1;
    }
    freePins_ = plan_.lcd.on ? plan_.lcd.outputs : dev->outputs;
    std::vector<PartKind> kinds;
    for (int k = 0; k < static_cast<int>(PartKind::Count); ++k)
      if (k != static_cast<int>(PartKind::LcdText) &&
          k != static_cast<int>(PartKind::UartReceive) &&
          k != static_cast<int>(PartKind::EepromStore) &&
          (o_.kinds.empty() || std::find(o_.kinds.begin(), o_.kinds.end(), k) != o_.kinds.end()))
        kinds.push_back(static_cast<PartKind>(k));
    // A step holds the LCD outputs' writes, some ms: too long to sample
    // timed outputs, so plans with a module run untimed.
    if (plan_.lcd.on)
      kinds.erase(std::remove_if(kinds.begin(), kinds.end(),
                                 [](PartKind k) {
                                   return k == PartKind::Timer || k == PartKind::MonoFlop ||
                                          k == PartKind::UartSend;
                                 }),
                  kinds.end());
    // Fewer parts on the small parts, most of whose plans would not fit.
    const int rom = DeviceInfoFor(plan_.device)->RomSize;
    const int most = std::min(o_.maxParts, rom <= 600 ? 6 : rom <= 1100 ? 9 : o_.maxParts);
    const int parts = rng_.range(2, std::max(2, most));
    int page = 0;
    for (int tries = 0; static_cast<int>(plan_.parts.size()) < parts && tries < parts * 8;
         ++tries) {
      if (rng_.chance(15) && page < 9) ++page;
      page_ = page;
      // LCD outputs come from the module's decision only, so that plans
      // without one draw as before.
      add(plan_.lcd.on && (kinds.empty() || rng_.chance(25)) ? PartKind::LcdText
                                                             : rng_.pick(kinds));
    }
    for (int tries = 0; plan_.lcd.on && tries < 6 && !hasKind(PartKind::LcdText); ++tries)
      add(PartKind::LcdText);
    // An LCD module takes the pins the serial parts would use.
    if (o_.serial && !plan_.lcd.on) {
      const SerialDraw d = AddSerialParts(plan_, o_, *dev_);
      hasTimed_ = hasTimed_ || d.timed;
      hasUart_ = hasUart_ || d.uart;
    }
    plan_.timed = hasTimed_;
    pressure();
    schedule();
    PlaceLineBytes(plan_);
    return plan_;
  }

private:
  static constexpr int kSources = 8;  // input pins and timers
  using Paths = std::vector<std::uint8_t>;

  int addNet(PlanNet n, Paths p) {
    plan_.nets.push_back(std::move(n));
    p.resize(kSources, 0);
    paths_.push_back(std::move(p));
    plan_.netDepth.push_back(depthNow_);
    pulse_.push_back(pulseNow_);
    return static_cast<int>(plan_.nets.size()) - 1;
  }

  bool hasKind(PartKind k) const {
    return std::any_of(plan_.parts.begin(), plan_.parts.end(),
                       [k](const PlanPart& p) { return p.kind == k; });
  }

  static int SourceCount(const Paths& p) {
    int sources = 0;
    for (std::uint8_t v : p) sources += v > 0;
    return sources;
  }

  // A new net written by the part about to be added.
  int bitOut(Paths p) {
    PlanNet n;
    n.source = static_cast<int>(plan_.parts.size());
    if (!freePins_.empty() && rng_.chance(30)) {
      const int i = rng_.below(static_cast<int>(freePins_.size()));
      n.name = freePins_[static_cast<std::size_t>(i)];
      freePins_.erase(freePins_.begin() + i);
    } else {
      n.name = "V" + std::to_string(bits_ / 8) + "." + std::to_string(bits_ % 8);
      ++bits_;
      n.wire = rng_.chance(35);
    }
    return addNet(n, std::move(p));
  }

  int byteOut(Paths p, const std::string& name = "", bool wide = false) {
    PlanNet n;
    n.source = static_cast<int>(plan_.parts.size());
    n.byte = true;
    n.wide = wide;
    n.name = name.empty() ? "B" + std::to_string(bytes_++) : name;
    n.wire = name.empty() && rng_.chance(35);
    return addNet(n, std::move(p));
  }

  std::vector<int> nets(bool byte) const {
    std::vector<int> out;
    for (std::size_t i = 0; i < plan_.nets.size(); ++i)
      if (plan_.nets[i].byte == byte) out.push_back(static_cast<int>(i));
    return out;
  }

  static Paths Sum(const Paths& a, const Paths& b) {
    Paths out(kSources, 0);
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = static_cast<std::uint8_t>(std::min(2, a[i] + b[i]));
    return out;
  }
  static bool Tree(const Paths& p) {
    return std::all_of(p.begin(), p.end(), [](std::uint8_t v) { return v <= 1; });
  }

  // A net a part on this page may read, keeping a state-holding part's
  // cone a tree.
  bool usable(int n, const Paths& acc, bool sensitive) const {
    return !sensitive || Tree(Sum(acc, paths_[static_cast<std::size_t>(n)]));
  }

  // A bit input; for an element holding state only nets that keep its
  // cone a tree. False when there is none.
  bool bitIn(PlanPart& part, Paths& acc, bool sensitive) {
    std::vector<int> cand;
    for (int n : nets(false))
      if (usable(n, acc, sensitive) && !(noPulse_ && pulse_[static_cast<std::size_t>(n)]))
        cand.push_back(n);
    if (cand.empty()) return false;
    PlanRef r;
    // Input pins are picked more often than their share.
    if (rng_.chance(30)) {
      std::vector<int> pins;
      for (int n : cand)
        if (plan_.nets[static_cast<std::size_t>(n)].source < 0) pins.push_back(n);
      if (!pins.empty()) cand = pins;
    }
    r.net = rng_.pick(cand);
    r.inverted = rng_.chance(30);
    acc = Sum(acc, paths_[static_cast<std::size_t>(r.net)]);
    depthIn_ = std::max(depthIn_, plan_.netDepth[static_cast<std::size_t>(r.net)]);
    pulseIn_ = pulseIn_ || pulse_[static_cast<std::size_t>(r.net)];
    part.in.push_back(r);
    return true;
  }

  // A byte input: a byte net or a number (never a number where `net`).
  bool byteIn(PlanPart& part, Paths& acc, bool sensitive, bool net, int maxNumber = 255,
              bool wideOnly = false) {
    std::vector<int> cand;
    for (int n : nets(true))
      if (usable(n, acc, sensitive) && (!wideOnly || plan_.nets[static_cast<std::size_t>(n)].wide))
        cand.push_back(n);
    PlanRef r;
    if (!net && o_.faults.unwiredByteConnectors && rng_.chance(3)) {
      r.number = -2;  // left without a name
      part.in.push_back(r);
      return true;
    }
    if (cand.empty() || (!net && rng_.chance(35))) {
      if (net) return false;
      r.number = rng_.chance(20) ? rng_.pick(std::vector<int>{0, 1, 127, 128, 254, 255})
                                 : rng_.range(0, maxNumber);
      r.number = std::min(r.number, maxNumber);
    } else {
      r.net = rng_.pick(cand);
      acc = Sum(acc, paths_[static_cast<std::size_t>(r.net)]);
      depthIn_ = std::max(depthIn_, plan_.netDepth[static_cast<std::size_t>(r.net)]);
    }
    part.in.push_back(r);
    return true;
  }

  // A number of outputs' bit nets.
  void bitOuts(PlanPart& p, const Paths& acc, int n) {
    for (int i = 0; i < n; ++i) p.out.push_back(bitOut(acc));
  }

  bool core12() const { return DeviceInfoFor(plan_.device)->Family == DeviceFamily::P12c5xx; }
  // Known fault: the 12-bit time base beside 16-bit multiply and divide.
  bool longRoutineBarred() const { return core12() && !o_.faults.timeBaseBesideLongRoutines; }

  void add(PartKind kind) {
    PlanPart p;
    p.kind = kind;
    p.page = page_;
    const bool sens = Sensitive(kind);
    Paths acc(kSources, 0);
    const int index = static_cast<int>(plan_.parts.size());
    depthIn_ = 0;
    noPulse_ = false;
    pulseIn_ = false;
    pulseNow_ = false;
    const bool timedPart = kind == PartKind::Timer || kind == PartKind::MonoFlop ||
                           kind == PartKind::UartSend;
    depthNow_ = timedPart ? 1 : 0;
    if (timedPart && hasLongRoutine_ && longRoutineBarred()) return;
    // Outputs are timed (one stage more) when the part is or reads a timed
    // net; set once the inputs are known, before the outputs are made.
    auto settle = [&]() {
      depthNow_ = depthIn_ + (timedPart ? 1 : 0);
      // A state-holding part fed by a timed net and anything else could
      // see the two in either order on the two sides.
      if (sens && depthIn_ > 0 && SourceCount(acc) > 1) return false;
      return true;
    };
    switch (kind) {
      case PartKind::Gate: {
        p.mode = rng_.below(3);
        const int n = rng_.chance(15) ? 1 : rng_.range(2, 4);
        for (int i = 0; i < n; ++i)
          if (!bitIn(p, acc, false)) return;
        p.value = rng_.chance(30);
        settle();
        pulseNow_ = pulseIn_;  // a gate passes a pulse on
        p.out.push_back(bitOut(acc));
        break;
      }
      case PartKind::FlipFlop:
        if (!bitIn(p, acc, sens) || !bitIn(p, acc, sens) || !settle()) return;
        p.value = rng_.chance(20);
        // Reset by a pulse while set is held, the output drops for the
        // pulse only: a pulse of its own.
        pulseNow_ = pulseIn_;
        p.out.push_back(bitOut(acc));
        break;
      case PartKind::Counter: {
        if (!bitIn(p, acc, sens) || !bitIn(p, acc, sens) || !settle()) return;
        // Clocked by a pulse, it may step at the pulse's end: one-shots
        // keep away from its outputs as from the pulse.
        pulseNow_ = pulseIn_;
        p.name = "C" + std::to_string(index);
        p.out.push_back(byteOut(acc, p.name));
        const int q = rng_.range(1, 4);
        for (int i = 0; i < q; ++i) p.out.push_back(bitOut(acc));
        break;
      }
      case PartKind::Compare:
        p.mode = rng_.below(TVergl::kModes);
        p.wide = rng_.chance(25);
        if (!byteIn(p, acc, false, false, p.wide ? 65535 : 255) ||
            !byteIn(p, acc, false, p.in[0].net < 0, p.wide ? 65535 : 255))
          return;
        p.value = rng_.chance(20);
        settle();
        p.out.push_back(bitOut(acc));
        break;
      case PartKind::BitsToByte: {
        const int n = rng_.range(1, 8);
        for (int i = 0; i < n; ++i)
          if (!bitIn(p, acc, false)) return;
        settle();
        p.out.push_back(byteOut(acc));
        plan_.nets.back().top = (1 << n) - 1;
        break;
      }
      case PartKind::ByteToBits: {
        if (!byteIn(p, acc, false, true)) return;
        settle();
        const int n = rng_.range(1, 8);
        p.value = n;
        for (int i = 0; i < n; ++i) p.out.push_back(bitOut(acc));
        // Bit i's inversion.
        p.mode = rng_.below(256);
        break;
      }
      case PartKind::Shift: {
        if (!bitIn(p, acc, sens) || !bitIn(p, acc, sens) || !bitIn(p, acc, sens) || !settle())
          return;
        // Not "S..." (a wired net of such a name is renamed as automatic)
        // nor "R" and one character (a port).
        pulseNow_ = pulseIn_;  // steps at a pulse's end, as a counter
        p.name = "Q" + std::to_string(index);
        p.out.push_back(byteOut(acc, p.name));
        bitOuts(p, acc, rng_.range(1, 4));
        break;
      }
      case PartKind::UpDown: {
        // RES, CLK, RV (down while 1).
        if (!bitIn(p, acc, sens) || !bitIn(p, acc, sens) || !bitIn(p, acc, sens) || !settle())
          return;
        pulseNow_ = pulseIn_;  // steps at a pulse's end, as a counter
        p.wide = rng_.chance(30);
        p.name = "U" + std::to_string(index);
        p.out.push_back(byteOut(acc, p.name, p.wide != 0));
        bitOuts(p, acc, rng_.range(0, 3));
        break;
      }
      case PartKind::Arith: {
        p.mode = rng_.below(4);
        p.wide = rng_.chance(35);
        if (p.wide && p.mode >= TMathe::kMul && longRoutineBarred() && hasTimed_) return;
        const int max = p.wide ? 65535 : 255;
        if (!byteIn(p, acc, false, false, max) || !byteIn(p, acc, false, p.in[0].net < 0, max))
          return;
        settle();
        if (p.wide && p.mode >= TMathe::kMul) hasLongRoutine_ = true;
        p.out.push_back(byteOut(acc, "", p.wide != 0));
        break;
      }
      case PartKind::Limit: {
        p.wide = rng_.chance(25);
        const int max = p.wide ? 65535 : 255;
        if (!byteIn(p, acc, false, true)) return;
        settle();
        p.value2 = rng_.range(0, max);        // lower
        p.value = rng_.range(p.value2, max);  // upper
        p.name = "L" + std::to_string(index);
        p.out.push_back(byteOut(acc, "", p.wide != 0));
        p.out.push_back(bitOut(acc));  // over
        p.out.push_back(bitOut(acc));  // under
        break;
      }
      case PartKind::Schmitt: {
        // IN, SP, HY.
        if (!byteIn(p, acc, sens, true) || !byteIn(p, acc, sens, false) ||
            !byteIn(p, acc, sens, false, 40) || !settle())
          return;
        p.value = rng_.chance(20);
        p.out.push_back(bitOut(acc));
        break;
      }
      case PartKind::Mux: {
        p.mode = rng_.below(2);  // 0: n to 1, 1: 1 to n
        p.wide = rng_.chance(25);
        p.value = rng_.range(2, 4);  // ways
        p.name = "M" + std::to_string(index);
        const int max = p.wide ? 65535 : 255;
        // Select first (a byte net), then the data (16-bit nets where the
        // multiplexer is).
        if (!byteIn(p, acc, sens, true)) return;
        if (p.mode == 0) {
          for (int i = 0; i < p.value; ++i)
            if (!byteIn(p, acc, sens, false, max, p.wide != 0)) return;
          if (!settle()) return;
          p.out.push_back(byteOut(acc, "", p.wide != 0));
        } else {
          if (!byteIn(p, acc, sens, true, max, p.wide != 0)) return;
          if (!settle()) return;
          for (int i = 0; i < p.value; ++i) p.out.push_back(byteOut(acc, "", p.wide != 0));
        }
        break;
      }
      case PartKind::Label: {
        // A net written on an earlier page, carried to this one by a source
        // label beside its writer and a destination label here.
        std::vector<int> cand;
        for (std::size_t n = 0; n < plan_.nets.size(); ++n) {
          const PlanNet& net = plan_.nets[n];
          if (net.source < 0 || net.labelPage >= 0) continue;
          if (plan_.parts[static_cast<std::size_t>(net.source)].page >= page_) continue;
          cand.push_back(static_cast<int>(n));
        }
        if (cand.empty()) return;
        PlanRef r;
        r.net = rng_.pick(cand);
        p.in.push_back(r);
        p.name = "X" + std::to_string(index);
        PlanNet& net = plan_.nets[static_cast<std::size_t>(r.net)];
        net.wire = true;
        net.labelPage = page_;
        break;
      }
      case PartKind::OneShot:
        // Not from a pulse: a one-shot's pulse ends in the screen tick's
        // second pass, so a pulse started by that end would still show
        // when the screen is read, while the chip has run passes since.
        noPulse_ = true;
        if (!bitIn(p, acc, sens) || !settle()) return;
        p.name = "O" + std::to_string(index);
        pulseNow_ = true;
        p.out.push_back(bitOut(acc));
        break;
      case PartKind::Timer: {
        if (sources_ >= kSources) return;
        Paths own(kSources, 0);
        own[static_cast<std::size_t>(sources_++)] = 1;
        // Half periods the time base counts exactly at 4 MHz.
        p.value = rng_.pick(std::vector<int>{32, 64, 96});
        p.name = "T" + std::to_string(index);
        // The half period from a variable, in ticks, that an arithmetic
        // element in front of the timer sets: never one short enough to
        // toggle between two screen steps. 8-bit ones up to the top: the
        // count has 16 bits and passes 255 between two looks without losing
        // a tick (the timed plans' longest loops take some eight ticks).
        if (o_.faults.timerVariableMode && rng_.chance(30)) {
          p.wide = rng_.chance(30);
          p.value2 = p.wide ? rng_.pick(std::vector<int>{300, 520})
                            : rng_.pick(std::vector<int>{100, 200, 240, 250, 255});
        }
        p.out.push_back(bitOut(own));
        hasTimed_ = true;
        break;
      }
      case PartKind::MonoFlop: {
        if (!bitIn(p, acc, sens) || !settle()) return;
        p.mode = rng_.below(2);                         // mono-flop, delay
        p.value2 = rng_.below(2) | rng_.below(2) << 1;  // delay kind, retrigger
        // Lengths apart from each other and from the timers' multiples.
        p.value = rng_.pick(std::vector<int>{10, 20, 50});
        p.name = "F" + std::to_string(index);
        // The length from a variable (its byte net as a second input). It
        // holds state as the input does: a pass that meets an input's change
        // between the length's writer and the element would time by a length
        // no settled level gives, so the cone stays a tree, and a timed
        // length beside another source is left out (as settle() does).
        if (o_.faults.monoFlopVariableMode && rng_.chance(30)) {
          const bool race = o_.faults.lengthBesideInput;
          if (byteIn(p, acc, sens && !race, true)) {
            if (!race && !settle()) return;
            p.value2 |= 4;
          }
        }
        for (std::size_t k = 0; k < acc.size(); ++k)
          if (acc[k]) slow_ |= 1u << k;
        p.out.push_back(bitOut(acc));
        hasTimed_ = true;
        break;
      }
      case PartKind::Table: {
        // The index: a byte net, or a number.
        p.wide = rng_.chance(35);
        // The length: often every index a byte holds (a lookup beyond the
        // end stops the screen with a message, while the chip keeps OUT).
        p.value = !p.wide && rng_.chance(50) ? 256 : rng_.range(1, 40);
        if (!byteIn(p, acc, false, true)) return;
        settle();
        p.name = "TB" + std::to_string(index);
        // The entries, kept in value2 as a seed of their own.
        p.value2 = rng_.range(1, 1 << 30);
        p.out.push_back(byteOut(acc, "", p.wide != 0));
        break;
      }
      case PartKind::UartSend: {
        // Parts whose USART pins are not among the plan's pins.
        const DeviceInfo* info = DeviceInfoFor(plan_.device);
        const std::string tx = info->UsartTxPin;
        const std::string rx = info->UsartRxPin;
        // One a plan: a second one's edge could find the UART busy, and
        // whether it waits depends on how long EN stays active.
        if (tx.empty() || hasUart_) return;
        if (plan_.pressure && !o_.faults.uartUnderRamPressure) return;  // known fault
        for (const std::string& pin : dev_->inputs)
          if (pin == tx || pin == rx) return;
        for (const std::string& pin : dev_->outputs)
          if (pin == tx || pin == rx) return;
        if (!bitIn(p, acc, sens)) return;  // EN
        const int n = rng_.range(1, 3);
        for (int i = 0; i < n; ++i)
          if (!byteIn(p, acc, sens, true)) return;
        if (!settle()) return;
        p.mode = rng_.below(2);  // checksum
        p.name = "UD" + std::to_string(index);
        p.out.push_back(bitOut(acc));  // ACT
        for (std::size_t k = 0; k < acc.size(); ++k)
          if (acc[k]) slow_ |= 1u << k;
        hasTimed_ = true;
        hasUart_ = true;
        break;
      }
      case PartKind::LcdText: {
        LcdDraw d;
        d.below = [this](int n) { return rng_.below(n); };
        d.bit = [&](PlanPart& q) { return bitIn(q, acc, sens); };
        d.byte = [&](PlanPart& q, int most) { return byteIn(q, acc, sens, false, most); };
        d.usable = [&](int n) { return usable(n, acc, sens); };
        d.take = [&](PlanPart& q, int n) {
          PlanRef r;
          r.net = n;
          acc = Sum(acc, paths_[static_cast<std::size_t>(n)]);
          depthIn_ = std::max(depthIn_, plan_.netDepth[static_cast<std::size_t>(n)]);
          q.in.push_back(r);
        };
        d.settle = settle;
        const int pinCount = static_cast<int>(plan_.inputs.size());
        d.pins = [this, pinCount](int n) {
          std::uint32_t m = 0;
          for (int k = 0; k < pinCount; ++k)
            if (paths_[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)]) m |= 1u << k;
          return m;
        };
        d.timed = [this, pinCount](int n) {
          const Paths& q = paths_[static_cast<std::size_t>(n)];
          return plan_.netDepth[static_cast<std::size_t>(n)] > 0 ||
                 std::any_of(q.begin() + pinCount, q.end(), [](std::uint8_t v) { return v > 0; });
        };
        if (!DrawLcdText(plan_, d, p)) return;
        p.name = "LT" + std::to_string(index);
        break;
      }
      default: return;
    }
    plan_.parts.push_back(p);
  }

  void pressure() {
    if (!plan_.pressure) return;
    const DeviceInfo* info = DeviceInfoFor(plan_.device);
    // RAM: between a third and most of it declared in front of the plan.
    const int ram = info->RamSize;
    plan_.ramFill = rng_.range(ram / 4, ram * 3 / 5);
    // Code: fillers in front of up to three parts (or at the end) adding up
    // to most of the program memory beyond the first page.
    const int rom = info->RomSize;
    const int budget = rng_.range(rom / 3, rom * 2 / 3);
    // No filler larger than most of a page: an element never spans pages.
    int most = std::max(16, static_cast<int>(info->PageSize) * 3 / 4);
    // Timed plans keep the main loop short enough to compare in time; the
    // 12-bit core looks at its time base between elements only.
    if (plan_.timed) most = core12() ? 100 : std::min(most, 500);
    int fillers = std::max(rng_.range(1, 3), (budget + most - 1) / most);
    if (plan_.timed) fillers = std::min(fillers, 3);
    // Include elements of NOPs at the places an include can go (not where
    // the interrupt routine is, a known fault).
    std::vector<int> places = {0, 1, 3, 4};
    if (o_.faults.includeAtInterrupt) places.push_back(2);
    const int includes = rng_.range(0, 2);
    for (int i = 0; i < includes; ++i) {
      const int place = rng_.pick(places);
      int words = rng_.range(1, std::max(2, static_cast<int>(info->PageSize) / 3));
      if (plan_.timed && (place == 3 || place == 2)) words = std::min(words, core12() ? 60 : 300);
      plan_.includes.push_back({place, words});
    }
    for (int i = 0; i < fillers && !plan_.parts.empty(); ++i) {
      // Each filler before its own part where the plan has enough.
      const int n = static_cast<int>(plan_.parts.size());
      int at = rng_.below(n);
      for (int k = 0; k < n && plan_.parts[static_cast<std::size_t>(at)].fillerBefore; ++k)
        at = (at + 1) % n;
      PlanPart& p = plan_.parts[static_cast<std::size_t>(at)];
      p.fillerBefore = std::min(most, p.fillerBefore + budget / fillers);
    }
  }

  void schedule() {
    const int n = static_cast<int>(plan_.inputs.size());
    std::uint32_t now = 0;
    plan_.steps.push_back(now);
    // Timed plans: steps of about a ms, over a few timer periods.
    const int steps = plan_.timed ? o_.steps * 4 : o_.steps;
    const int change = plan_.timed ? 12 : 90;
    // An input feeding a mono-flop changes only after the longest length
    // (and the tolerance) has passed, even at 1 ms a step: an edge right at
    // the end of its pulse could be taken on one side and not on the other.
    constexpr int kSlowGap = 50 + 8;
    int lastSlow = -kSlowGap;
    for (int k = 1; k < steps; ++k) {
      if (!rng_.chance(change)) {
        plan_.steps.push_back(now);
        continue;
      }
      const int pin = rng_.below(n);
      if ((slow_ >> pin) & 1u) {
        if (k - lastSlow < kSlowGap) {
          plan_.steps.push_back(now);
          continue;
        }
        lastSlow = k;
      }
      now ^= 1u << pin;
      plan_.steps.push_back(now);
    }
    // Frames under way at the end have time to leave.
    if (hasUart_)
      for (int k = 0; k < 30; ++k) plan_.steps.push_back(now);
  }

  Rng rng_;
  RandomOptions o_;
  RandomPlan plan_;
  const RandomDevice* dev_ = nullptr;
  std::vector<Paths> paths_;
  std::uint32_t slow_ = 0;  // sources feeding a mono-flop
  int depthNow_ = 0;
  int depthIn_ = 0;
  std::vector<bool> pulse_;  // nets that carry a one-shot's pulse
  bool pulseNow_ = false;
  bool pulseIn_ = false;
  bool noPulse_ = false;
  bool hasTimed_ = false;
  bool hasLongRoutine_ = false;
  bool hasUart_ = false;
  std::vector<std::string> freePins_;
  int sources_ = 0;
  int page_ = 0;
  int bits_ = 0;
  int bytes_ = 0;
};

}  // namespace

RandomPlan GenerateRandomPlan(std::uint64_t seed, const RandomOptions& options) {
  return Generator(seed, options).run();
}

// ------------------------------------------------------------- description

std::string RandomPlan::describe(const std::vector<bool>& keep) const {
  std::ostringstream o;
  const DeviceInfo* info = DeviceInfoFor(device);
  o << "seed " << seed << " " << (info ? info->Name : "?");
  if (pressure) o << " pressure: ram " << ramFill;
  for (const auto& [place, words] : includes)
    o << ", include of " << words << " words at place " << place;
  if (lcd.on)
    o << ", LCD " << lcd.rows << "x" << lcd.chars << " on " << lcd.port << " delay " << lcd.delay
      << " behind " << lcd.filler << " words";
  o << "\n";
  auto ref = [this](const PlanRef& r) {
    if (r.net < 0) return std::to_string(r.number);
    const PlanNet& n = nets[static_cast<std::size_t>(r.net)];
    return (r.inverted ? "~" : "") + n.name + (n.wire ? "(wire)" : "");
  };
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!keep.empty() && !keep[i]) continue;
    const PlanPart& p = parts[i];
    if (p.fillerBefore) o << "  filler " << p.fillerBefore << " words\n";
    o << "  #" << i << " p" << p.page << " " << PartKindName(p.kind);
    if (!p.name.empty()) o << " " << p.name;
    o << " mode " << p.mode << (p.wide ? " 16-bit" : "") << " value " << p.value;
    if (p.value2) o << "/" << p.value2;
    o << " (";
    for (std::size_t k = 0; k < p.in.size(); ++k) o << (k ? " " : "") << ref(p.in[k]);
    o << ") ->";
    for (int n : p.out) o << " " << ref(PlanRef{n, -1, false});
    if (p.kind == PartKind::LcdText) o << " \"" << p.text << "\"";
    o << "\n";
  }
  o << "  inputs";
  for (const std::string& i : inputs) o << " " << i;
  o << ", steps";
  for (std::uint32_t s : steps) o << " " << s;
  o << "\n";
  if (!lineBytes.empty()) {
    o << "  receive line (step:byte)";
    for (std::size_t k = 0; k < lineBytes.size(); ++k)
      for (std::uint8_t b : lineBytes[k]) o << " " << k << ":" << static_cast<int>(b);
    o << "\n";
  }
  return o.str();
}

// ------------------------------------------------------------- building

namespace {

// Declares byte variables (a cut-down plan's nets whose writer is gone),
// as a data element would; writes no code.
class Declared : public TBauteil {
public:
  Declared(Workspace& ws, std::vector<std::string> names) : names_(std::move(names)) {
    Init(ws, 0, 0);
    Kind = 11;
    Name = "DECLARED";
  }
  void Draw(Canvas&, int, int) override {}
  void RegisterBytes(const std::string& name) override {
    if (!name.empty()) return;
    for (const std::string& n : names_) TBauteil::RegisterBytes(n);
  }

private:
  std::vector<std::string> names_;
};

struct Binding {
  TAnschluss* c;
  int net;
  int page;
  bool label = false;
};

}  // namespace

void BuildRandomPlan(const RandomPlan& plan, Workspace& ws, Schedule& s,
                     const std::vector<bool>& keep, const std::string& folder) {
  ChooseDevice(ws, plan.device);
  PlanBuilder b(ws);
  b.SetPasteMode(true);
  if (plan.ramFill > 0) {
    auto f = std::make_unique<SubroutineFiller>(ws, 0, plan.ramFill);
    ws.doc.Bauteile.append(std::move(f));
  }
  for (std::size_t i = 0; i < plan.includes.size() && !folder.empty(); ++i) {
    const auto [place, words] = plan.includes[i];
    const std::string file = folder + "/NOPS" + std::to_string(i) + ".INC";
    std::ofstream f(file, std::ios::binary);
    for (int w = 0; w < words; ++w) f << "\tNOP\r\n";
    auto* inc = static_cast<TInc*>(b.Element(TInc::kKind, 40, 0));
    inc->FileName = file;
    inc->CodeLength = static_cast<std::uint16_t>(words);
    inc->Position = static_cast<std::uint8_t>(place);
  }
  std::vector<Binding> bound;
  std::vector<bool> written(plan.nets.size(), false);
  bool timed = false;
  bool sends = false;
  TUart* uart = nullptr;
  auto bind = [&bound](TAnschluss& c, const PlanRef& r, int page) {
    c.Inverted = r.inverted ? 1 : 0;
    if (r.net >= 0)
      bound.push_back({&c, r.net, page});
    else if (r.number >= 0)
      c.SetName(std::to_string(r.number));
  };
  auto out = [&bound, &written](TAnschluss& c, int net, int page) {
    bound.push_back({&c, net, page});
    written[static_cast<std::size_t>(net)] = true;
  };
  SerialBuild serial{
      b,   ws, bind, out, [&written](int net) { written[static_cast<std::size_t>(net)] = true; },
      uart};
  for (std::size_t i = 0; i < plan.parts.size(); ++i) {
    if (!keep.empty() && !keep[i]) continue;
    const PlanPart& p = plan.parts[i];
    if (p.fillerBefore > 0) AddFiller(ws, p.fillerBefore);
    const int pg = p.page;
    switch (p.kind) {
      case PartKind::Gate: {
        auto* g = static_cast<TGatter*>(
            b.Element(TGatter::kKind, 20 * static_cast<int>(p.in.size()), pg));
        g->GateKind = static_cast<std::uint8_t>(p.mode);
        g->SetInputCount(static_cast<int>(p.in.size()));
        for (std::size_t k = 0; k < p.in.size(); ++k) bind(g->Inputs[k], p.in[k], pg);
        g->Output.Inverted = p.value ? 1 : 0;
        out(g->Output, p.out[0], pg);
        break;
      }
      case PartKind::FlipFlop: {
        auto* ff = static_cast<TRSFF*>(b.Element(TRSFF::kKind, 40, pg));
        bind(ff->S, p.in[0], pg);
        bind(ff->R, p.in[1], pg);
        ff->Y.Inverted = p.value ? 1 : 0;
        out(ff->Y, p.out[0], pg);
        break;
      }
      case PartKind::Counter: {
        auto* z = static_cast<TZaehler*>(b.Element(TZaehler::kKind, 100, pg));
        z->SetName(p.name);
        bind(z->Clk, p.in[0], pg);
        bind(z->Res, p.in[1], pg);
        z->OutputCount = static_cast<std::uint8_t>(p.out.size() - 1);
        written[static_cast<std::size_t>(p.out[0])] = true;
        for (std::size_t k = 1; k < p.out.size(); ++k) out(z->Q[k - 1], p.out[k], pg);
        break;
      }
      case PartKind::Compare: {
        auto* c = static_cast<TVergl*>(b.Element(TVergl::kKind, 60, pg));
        c->Mode = static_cast<std::uint8_t>(p.mode);
        c->Resolution = static_cast<std::uint8_t>(p.wide);
        bind(c->A, p.in[0], pg);
        bind(c->B, p.in[1], pg);
        c->Output.Inverted = p.value ? 1 : 0;
        out(c->Output, p.out[0], pg);
        break;
      }
      case PartKind::BitsToByte: {
        const int n = static_cast<int>(p.in.size());
        auto* bv = static_cast<TBV*>(b.Element(TBV::kKind, 20 * n, pg));
        bv->Apply({bv->Name, n, TBV::kBitToByte});
        for (int k = 0; k < n; ++k)
          bind(bv->Bits[static_cast<std::size_t>(k)], p.in[static_cast<std::size_t>(k)], pg);
        out(bv->Byte, p.out[0], pg);
        break;
      }
      case PartKind::ByteToBits: {
        const int n = static_cast<int>(p.out.size());
        auto* bv = static_cast<TBV*>(b.Element(TBV::kKind, 20 * n, pg));
        bv->Apply({bv->Name, n, TBV::kByteToBit});
        bind(bv->Byte, p.in[0], pg);
        for (int k = 0; k < n; ++k) {
          bv->Bits[static_cast<std::size_t>(k)].Inverted = static_cast<std::uint8_t>((p.mode >> k) &
                                                                                     1);
          out(bv->Bits[static_cast<std::size_t>(k)], p.out[static_cast<std::size_t>(k)], pg);
        }
        break;
      }
      case PartKind::Shift: {
        auto* z = static_cast<TSRegist*>(b.Element(TSRegist::kKind, 100, pg));
        z->SetName(p.name);
        bind(z->Clk, p.in[0], pg);
        bind(z->Res, p.in[1], pg);
        bind(z->D, p.in[2], pg);
        z->OutputCount = static_cast<std::uint8_t>(p.out.size() - 1);
        written[static_cast<std::size_t>(p.out[0])] = true;
        for (std::size_t k = 1; k < p.out.size(); ++k) out(z->Q[k - 1], p.out[k], pg);
        break;
      }
      case PartKind::UpDown: {
        auto* u = static_cast<TVRZaehl*>(b.Element(TVRZaehl::kKind, 100, pg));
        u->Apply({p.name, static_cast<int>(p.out.size() - 1), p.wide});
        bind(u->RES, p.in[0], pg);
        bind(u->CLK, p.in[1], pg);
        bind(u->RV, p.in[2], pg);
        written[static_cast<std::size_t>(p.out[0])] = true;
        for (std::size_t k = 1; k < p.out.size(); ++k) out(u->Outputs[k - 1], p.out[k], pg);
        break;
      }
      case PartKind::Arith: {
        auto* m = static_cast<TMathe*>(b.Element(TMathe::kKind, 60, pg));
        m->Operation = static_cast<std::uint8_t>(p.mode);
        m->Resolution = static_cast<std::uint8_t>(p.wide);
        bind(m->A, p.in[0], pg);
        bind(m->B, p.in[1], pg);
        out(m->Output, p.out[0], pg);
        break;
      }
      case PartKind::Limit: {
        auto* l = static_cast<TLimit*>(b.Element(TLimit::kKind, 80, pg));
        LimitEntries e;
        e.name = p.name;
        e.upper = std::to_string(p.value);
        e.lower = std::to_string(p.value2);
        e.resolution = static_cast<std::uint8_t>(p.wide);
        l->Apply(e);
        bind(l->Input, p.in[0], pg);
        out(l->Output, p.out[0], pg);
        out(l->OverLimit, p.out[1], pg);
        out(l->UnderLimit, p.out[2], pg);
        break;
      }
      case PartKind::Schmitt: {
        auto* t = static_cast<TSTrigg8*>(b.Element(TSTrigg8::kKind, 80, pg));
        bind(t->IN, p.in[0], pg);
        bind(t->SP, p.in[1], pg);
        bind(t->HY, p.in[2], pg);
        t->Q.Inverted = p.value ? 1 : 0;
        out(t->Q, p.out[0], pg);
        break;
      }
      case PartKind::Mux: {
        auto* m = static_cast<TMux*>(b.Element(TMux::kKind, 20 * p.value + 40, pg));
        m->Apply({p.name, p.value, p.mode, p.wide});
        bind(m->Select, p.in[0], pg);
        if (p.mode == 0) {
          for (int k = 0; k < p.value; ++k)
            bind(m->W[static_cast<std::size_t>(k)], p.in[static_cast<std::size_t>(k) + 1], pg);
          out(m->Common, p.out[0], pg);
        } else {
          bind(m->Common, p.in[1], pg);
          for (int k = 0; k < p.value; ++k)
            out(m->W[static_cast<std::size_t>(k)], p.out[static_cast<std::size_t>(k)], pg);
        }
        break;
      }
      case PartKind::Label: {
        const int net = p.in[0].net;
        const int writer = plan.nets[static_cast<std::size_t>(net)].source;
        // Without its writer the net has no wire to join on its page.
        if (writer < 0 || (!keep.empty() && !keep[static_cast<std::size_t>(writer)])) break;
        const int from = plan.parts[static_cast<std::size_t>(writer)].page;
        auto* src = static_cast<TSpl*>(b.Element(TSpl::kKind, 20, from));
        src->SetName(p.name);
        auto* dst = static_cast<TSpl*>(b.Element(TSpl::kKind, 20, pg));
        LabelDialogData d;
        d.isSource = 0;
        d.joined = p.name;
        dst->Apply(d);
        bound.push_back({&src->Pin, net, from, true});
        bound.push_back({&dst->Pin, net, pg, true});
        break;
      }
      case PartKind::OneShot: {
        auto* o = static_cast<TShot*>(b.Element(TShot::kKind, 40, pg));
        o->SetName(p.name);
        bind(o->In, p.in[0], pg);
        out(o->Out, p.out[0], pg);
        break;
      }
      case PartKind::Timer: {
        TimerEntries e;
        e.name = p.name;
        e.halfPeriod = static_cast<std::uint16_t>(p.value);
        if (p.value2 > 0) {
          // The period's byte, set before the timer reads it.
          auto* m = static_cast<TMathe*>(b.Element(TMathe::kKind, 60, pg));
          m->Operation = TMathe::kAdd;
          m->Resolution = static_cast<std::uint8_t>(p.wide);
          m->A.SetName(std::to_string(p.value2));
          m->B.SetName("0");
          e.fromVariable = true;
          e.varName = p.name + "P";
          m->Output.SetName(e.varName);
        }
        auto* t = static_cast<TTimerBauteil*>(b.Element(TTimerBauteil::kKind, 40, pg));
        t->Apply(e);
        out(t->Output, p.out[0], pg);
        timed = true;
        break;
      }
      case PartKind::MonoFlop: {
        auto* m = static_cast<TPuls*>(b.Element(TPuls::kKind, 40, pg));
        MonoFlopEntries e;
        e.name = p.name;
        e.length = static_cast<std::uint16_t>(p.value);
        e.function = p.mode;
        e.delayKind = p.value2 & 1;
        e.retrigger = (p.value2 & 2) != 0;
        if (p.value2 & 4) {
          e.fromVariable = true;
          e.varName = plan.nets[static_cast<std::size_t>(p.in[1].net)].name;
        }
        m->Apply(e);
        bind(m->Input, p.in[0], pg);
        out(m->Output, p.out[0], pg);
        timed = true;
        break;
      }
      case PartKind::Table: {
        auto* t = static_cast<TTabelle*>(b.Element(TTabelle::kKind, 40, pg));
        t->SetName(p.name);
        t->Resolution = static_cast<std::uint8_t>(p.wide);
        t->Length = p.value;
        Rng values(static_cast<std::uint64_t>(p.value2));
        for (int k = 0; k < p.value; ++k)
          t->Entries[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(
              values.below(p.wide ? 65536 : 256));
        auto* c = static_cast<TCall*>(b.Element(TCall::kKind, 40, pg));
        c->SetName(p.name);
        c->Resolution = static_cast<std::uint8_t>(p.wide);
        bind(c->In, p.in[0], pg);
        out(c->Out, p.out[0], pg);
        break;
      }
      case PartKind::LcdText: BuildLcdText(plan, p, keep, ws, b, bind); break;
      case PartKind::UartSend: {
        if (!uart) {
          uart = static_cast<TUart*>(b.Element(TUart::kKind, 60, pg));
          uart->SetName("UA1");
          uart->RateIndex = 2;  // 9600 baud
          uart->WithChecksum = static_cast<std::uint8_t>(p.mode);
        }
        auto* d = static_cast<TUData*>(b.Element(TUData::kKind, 60, pg));
        d->TransferFunction = 0;
        d->UartName = uart->Name;
        for (std::size_t k = 1; k < p.in.size(); ++k)
          d->AddVarName(plan.nets[static_cast<std::size_t>(p.in[k].net)].name);
        d->VarCount = static_cast<std::uint16_t>(p.in.size() - 1);
        bind(d->EN, p.in[0], pg);
        out(d->ACT, p.out[0], pg);
        timed = true;
        sends = true;
        break;
      }
      case PartKind::UartReceive:
      case PartKind::EepromStore:
        BuildSerialPart(plan, p, serial);
        timed = timed || p.kind == PartKind::UartReceive;
        break;
      default: break;
    }
  }
  // Nets read whose writer was cut away stay variables.
  {
    std::vector<std::string> names;
    for (const Binding& x : bound) {
      const PlanNet& net = plan.nets[static_cast<std::size_t>(x.net)];
      if (net.source < 0 || written[static_cast<std::size_t>(x.net)]) continue;
      std::string n = net.name;
      if (!net.byte) {
        if (n.find('.') == std::string::npos || n[0] != 'V') continue;  // a pin
        n = n.substr(0, n.find('.'));
      }
      if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
      if (net.wide && std::find(names.begin(), names.end(), n + "_HI") == names.end())
        names.push_back(n + "_HI");
    }
    if (!names.empty()) ws.doc.Bauteile.append(std::make_unique<Declared>(ws, names));
  }
  // The nets: on each page a wire where the net is drawn so (or a label
  // joins it), else the name on every connector.
  std::vector<std::vector<const Binding*>> members(plan.nets.size());
  for (const Binding& x : bound) members[static_cast<std::size_t>(x.net)].push_back(&x);
  for (std::size_t n = 0; n < plan.nets.size(); ++n) {
    const PlanNet& net = plan.nets[n];
    const auto& m = members[n];
    for (int page = 0; page < 10; ++page) {
      std::vector<TAnschluss*> cs;
      bool label = false;
      for (const Binding* x : m)
        if (x->page == page) {
          cs.push_back(x->c);
          label = label || x->label;
        }
      if (cs.empty()) continue;
      if ((net.wire && cs.size() >= 2) || label) {
        b.Net(cs, net.name, page);
      } else {
        for (TAnschluss* c : cs) c->SetName(net.name);
      }
    }
  }
  b.SetPasteMode(false);
  b.Finish();

  // ---- the schedule ----
  s = Schedule();
  std::vector<int> used;  // input bits read by a kept part
  for (std::size_t i = 0; i < plan.inputs.size(); ++i)
    if (!members[i].empty()) used.push_back(static_cast<int>(i));
  for (int i : used) s.inputs.push_back(plan.inputs[static_cast<std::size_t>(i)]);
  for (std::uint32_t st : plan.steps) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < used.size(); ++k) v |= ((st >> used[k]) & 1u) << k;
    s.steps.push_back(v);
  }
  for (std::size_t n = 0; n < plan.nets.size(); ++n) {
    if (!written[n]) continue;
    const PlanNet& net = plan.nets[n];
    if (net.byte) {
      s.observedBytes.push_back(net.name);
      if (net.wide) s.observedBytes.push_back(net.name + "_HI");
    } else {
      s.observed.push_back(net.name);
    }
  }
  s.ticksPerStep = 2;
  s.passesPerStep = 4;
  s.readAtLoopStart = true;
  s.screenErrorEndsRun = true;
  s.compareSentBytes = sends;
  if (timed) {
    s.msPerTick = 1;
    // Timed edges: a time-base tick and the screen's 1 ms either way, and
    // the chip's start-up against the screen's; more per timed stage.
    for (std::size_t n = 0; n < plan.nets.size(); ++n)
      if (written[n] && plan.netDepth.size() > n && plan.netDepth[n] > 0) {
        const double ms = 2.5 * plan.netDepth[n];
        const PlanNet& net = plan.nets[n];
        s.toleranceMs[net.name] = ms;
        if (net.wide) s.toleranceMs[net.name + "_HI"] = ms;
      }
  }
  // The transmit interrupt holds the main loop while a frame's last byte
  // leaves (about a ms at 9600 baud): every net may lag by that much.
  if (sends) {
    // A pass may take that long too (a step must hold a few of them).
    s.extraCyclesPerPass += static_cast<std::uint64_t>(ws.doc.Settings.ClockFrequency / 4 / 960);
    for (const std::string& n : s.observed) s.toleranceMs[n] = std::max(s.toleranceMs[n], 3.0);
    for (const std::string& n : s.observedBytes) s.toleranceMs[n] = std::max(s.toleranceMs[n], 3.0);
  }
  ScheduleLcd(plan, keep, s);
  // Called routines (arithmetic) are outside the main loop's length.
  for (std::size_t i = 0; i < plan.parts.size(); ++i)
    if ((keep.empty() || keep[i]) && plan.parts[i].kind == PartKind::Arith)
      s.extraCyclesPerPass += plan.parts[i].wide ? 800 : 200;
  ScheduleSerialParts(plan, keep, ws, s);
}

// ------------------------------------------------------------- running

RandomVerdict RunRandomPlan(const RandomPlan& plan, const std::vector<bool>& keep) {
  RandomVerdict v;
  PlanWorkspace w;
  Schedule s;
  // Include files beside the sources, kept with them.
  Differential h;
  const std::string folder = h.oracle().root() + "/inc" + std::to_string(plan.seed);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  BuildRandomPlan(plan, w.ws, s, keep, folder);
  v.observed = static_cast<int>(s.observed.size() + s.observedBytes.size());
  const DifferentialResult r = h.Run(w.ws, s);
  if (r.refused && !r.messages.empty()) {
    v.agreed = true;
    v.refused = true;
    v.report = r.failure;
    return v;
  }
  v.agreed = r.ran && r.mismatches.empty() && r.banks.findings.empty();
  v.screenStopped = r.screenStoppedAt >= 0;
  v.sent = static_cast<int>(r.sentChip.size());
  if (!v.agreed) v.report = r.describe(s);
  if (!r.banks.findings.empty())
    v.report = "bank check: a banked register in the wrong bank\n" + v.report;
  if (!v.agreed && std::getenv("VORLIX_RANDOM_TRACE")) {
    // Every step: inputs, then chip/screen per compared net.
    std::ostringstream o;
    o << "trace:";
    for (const std::string& n : s.observed) o << " " << n;
    for (const std::string& n : s.observedBytes) o << " " << n;
    o << "\n";
    for (std::size_t k = 0; k < r.chip.size(); ++k) {
      o << "  " << k << " in " << s.steps[k] << ":";
      for (std::size_t i = 0; i < r.chip[k].size(); ++i)
        o << " " << r.chip[k][i]
          << (r.chip[k][i] == r.screen[k][i] ? "" : "/" + std::to_string(r.screen[k][i]));
      o << "\n";
      for (std::size_t i = 0; k < r.lcdChip.size() && i < r.lcdChip[k].size(); ++i)
        if (k == 0 || r.lcdChip[k][i] != r.lcdChip[k - 1][i] ||
            r.lcdScreen[k][i] != r.lcdScreen[k - 1][i])
          o << "    LCD chip \"" << r.lcdChip[k][i] << "\" screen \"" << r.lcdScreen[k][i]
            << "\"\n";
    }
    v.report += o.str();
  }
  return v;
}

namespace {

// What kind of failure a report shows, so that cutting a plan down keeps
// the same fault.
int FailureClass(const RandomVerdict& v) {
  if (v.agreed) return 0;
  if (v.report.rfind("bank check:", 0) == 0) return 4;
  if (v.report.find("mismatch(es)") != std::string::npos) return 1;
  if (v.report.find("Error") != std::string::npos || v.report.find("error") != std::string::npos)
    return 2;
  return 3;
}

}  // namespace

std::vector<bool> MinimiseRandomPlan(const RandomPlan& plan, int maxRuns) {
  std::vector<bool> keep(plan.parts.size(), true);
  const int want = FailureClass(RunRandomPlan(plan, keep));
  if (want == 0) return keep;
  int runs = 1;
  bool changed = true;
  while (changed && runs < maxRuns) {
    changed = false;
    for (std::size_t i = plan.parts.size(); i-- > 0 && runs < maxRuns;) {
      if (!keep[i]) continue;
      // A part whose output pin a kept part reads stays: the pin would
      // float.
      bool drivesRead = false;
      for (int n : plan.parts[i].out) {
        const PlanNet& net = plan.nets[static_cast<std::size_t>(n)];
        if (net.byte || net.name.empty() || net.name[0] == 'V') continue;
        for (std::size_t j = 0; j < plan.parts.size() && !drivesRead; ++j)
          if (j != i && keep[j])
            for (const PlanRef& r : plan.parts[j].in) drivesRead = drivesRead || r.net == n;
      }
      if (drivesRead) continue;
      keep[i] = false;
      ++runs;
      if (FailureClass(RunRandomPlan(plan, keep)) == want) {
        changed = true;
      } else {
        keep[i] = true;
      }
    }
  }
  return keep;
}

}  // namespace vx::test
