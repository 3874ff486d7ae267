#include "support/RandomPlanSerial.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "blocks/EEPROM.h"
#include "blocks/UData.h"
#include "blocks/Uart.h"
#include "devices/Device.h"
#include "model/Workspace.h"
#include "support/PlanBuilder.h"
#include "support/Vars.h"

namespace vx::test {

namespace {

// splitmix64, as the generator draws its own numbers.
using Numbers = SplitMix64;

// Two pins a plan leaves free for a serial EEPROM's bus (SDA, SCL); on the
// eight-pin parts, whose pins the plans use, only the one with its own.
bool BusPins(int deviceType, std::string& sda, std::string& scl) {
  static const std::map<int, std::pair<const char*, const char*>> kPins = {
      {23, {"RD.0", "RD.1"}},     {22, {"RC.2", "RC.3"}}, {20, {"RC.2", "RC.3"}},
      {10, {"RC.2", "RC.3"}},     {3, {"RA.2", "RA.3"}},  {19, {"RA.2", "RA.3"}},
      {43, {"RA.2", "RA.3"}},     {0, {"RA.2", "RA.3"}},  {7, {"RA.2", "RA.3"}},
      {33, {"GPIO.6", "GPIO.7"}},  // the serial EEPROM built in
  };
  const auto it = kPins.find(deviceType);
  if (it == kPins.end()) return false;
  sda = it->second.first;
  scl = it->second.second;
  return true;
}

constexpr double kBusMsPerByte = 2;

constexpr std::uint64_t kPartsStream = 0x5E71A1C0FFEEull;
constexpr std::uint64_t kLineStream = 0x11E0B17E5ull;

// Per net: how many paths lead to it from each source (an input pin, or a
// timer by its part), and whether a one-shot's pulse reaches it.
struct NetFacts {
  std::map<int, int> paths;
  bool pulse = false;
  bool tree() const {
    return std::all_of(paths.begin(), paths.end(), [](const auto& p) { return p.second <= 1; });
  }
  bool sharesSourceWith(const NetFacts& o) const {
    for (const auto& [source, n] : paths)
      if (o.paths.count(source)) return true;
    return false;
  }
};

std::vector<NetFacts> Facts(const RandomPlan& plan) {
  std::vector<NetFacts> f(plan.nets.size());
  for (std::size_t n = 0; n < plan.nets.size(); ++n)
    if (plan.nets[n].source < 0) f[n].paths[static_cast<int>(n)] = 1;
  for (std::size_t i = 0; i < plan.parts.size(); ++i) {
    const PlanPart& p = plan.parts[i];
    NetFacts acc;
    if (p.kind == PartKind::Timer) acc.paths[100000 + static_cast<int>(i)] = 1;
    for (const PlanRef& r : p.in) {
      if (r.net < 0) continue;
      const NetFacts& in = f[static_cast<std::size_t>(r.net)];
      for (const auto& [source, n] : in.paths)
        acc.paths[source] = std::min(2, acc.paths[source] + n);
      acc.pulse = acc.pulse || in.pulse;
    }
    // A one-shot makes a pulse; whatever a pulse reaches may change within
    // a step and back (a counter clocked by it), which the edges of PRG and
    // EN, looked at once a step on screen, would miss.
    acc.pulse = p.kind == PartKind::OneShot || acc.pulse;
    for (int o : p.out) f[static_cast<std::size_t>(o)] = acc;
  }
  return f;
}

// Grows a plan by serial parts, with the same conventions for nets as the
// generator's own parts.
class SerialParts {
public:
  SerialParts(RandomPlan& plan, const RandomOptions& o, const RandomDevice& dev)
      : plan_(plan),
        o_(o),
        dev_(dev),
        rng_(plan.seed * 0x2545F4914F6CDD1Dull + kPartsStream),
        facts_(Facts(plan)) {
    freePins_ = dev.outputs;
    for (const PlanNet& n : plan.nets) {
      freePins_.erase(std::remove(freePins_.begin(), freePins_.end(), n.name), freePins_.end());
      if (!n.byte && n.name.size() > 1 && n.name[0] == 'V') ++bits_;
    }
    for (const PlanPart& p : plan.parts) lastPage_ = std::max(lastPage_, p.page);
  }

  SerialDraw run() {
    SerialDraw d;
    const bool receive = allowed(PartKind::UartReceive);
    const bool store = allowed(PartKind::EepromStore);
    if ((!receive && !store) || !rng_.chance(o_.serialPercent)) return d;
    const bool both = receive && store && rng_.chance(30);
    const bool wantReceive = receive && (both || !store || rng_.chance(50));
    if (wantReceive && addReceiver()) d.timed = d.uart = true;
    if (store && (both || !wantReceive)) {
      const DeviceInfo* info = DeviceInfoFor(plan_.device);
      const bool memory = std::any_of(info->Sfrs.begin(), info->Sfrs.end(), [](const SfrDef& r) {
        return std::string(r.Name) == "EEDATA";
      });
      // A serial EEPROM's write holds the main loop for ms: not beside
      // elements that run on time.
      std::string sda, scl;
      bool timed = d.timed;
      for (const PlanPart& p : plan_.parts)
        timed = timed || p.kind == PartKind::Timer || p.kind == PartKind::MonoFlop ||
                p.kind == PartKind::UartSend;
      const bool bus = !timed && BusPins(plan_.device, sda, scl);
      // Now and then the data EEPROM on a part without one: the translation
      // refuses.
      if (memory || bus || rng_.chance(10)) {
        addStore(bus && (!memory || rng_.chance(40)));
        if ((memory || bus) && rng_.chance(25)) addStore(bus && (!memory || rng_.chance(40)));
      }
    }
    return d;
  }

private:
  // The page of a part: its writers' or a later one, so that the screen,
  // which runs the pages in order, meets the parts in list order as the
  // chip does.
  int page() {
    if (lastPage_ < 9 && rng_.chance(15)) ++lastPage_;
    return lastPage_;
  }

  bool allowed(PartKind k) const {
    return o_.kinds.empty() ||
           std::find(o_.kinds.begin(), o_.kinds.end(), static_cast<int>(k)) != o_.kinds.end();
  }

  int addNet(PlanNet n, int depth, const NetFacts& f) {
    plan_.nets.push_back(std::move(n));
    plan_.netDepth.push_back(depth);
    facts_.push_back(f);
    return static_cast<int>(plan_.nets.size()) - 1;
  }
  int bitOut(int depth, const NetFacts& f) {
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
    return addNet(n, depth, f);
  }

  // An edge input: a net settled at the inputs' changes (no timed stage, no
  // pulse) whose cone is a tree; input pins more often than their share.
  bool edgeIn(PlanPart& p) {
    std::vector<int> cand, pins;
    for (std::size_t n = 0; n < plan_.nets.size(); ++n) {
      const PlanNet& net = plan_.nets[n];
      const NetFacts& f = facts_[n];
      if (net.byte || plan_.netDepth[n] > 0 || f.pulse || !f.tree()) continue;
      cand.push_back(static_cast<int>(n));
      if (net.source < 0) pins.push_back(static_cast<int>(n));
    }
    if (cand.empty()) return false;
    PlanRef r;
    r.net = rng_.pick(!pins.empty() && rng_.chance(50) ? pins : cand);
    r.inverted = rng_.chance(30);
    p.in.push_back(r);
    return true;
  }

  // A receiver of one to three bytes at EN's edge, and now and then its
  // bytes' bits on pins or variables.
  bool addReceiver() {
    const DeviceInfo* info = DeviceInfoFor(plan_.device);
    const std::string tx = info->UsartTxPin;
    const std::string rx = info->UsartRxPin;
    if (tx.empty() || rx.empty()) return false;
    if (plan_.pressure && !o_.faults.uartUnderRamPressure) return false;  // known fault
    for (const auto* pins : {&dev_.inputs, &dev_.outputs})
      for (const std::string& pin : *pins)
        if (pin == tx || pin == rx) return false;
    PlanPart p;
    p.kind = PartKind::UartReceive;
    p.page = page();
    const int index = static_cast<int>(plan_.parts.size());
    p.name = "UR" + std::to_string(index);
    if (!edgeIn(p)) return false;
    // The UART's checksum and rate: as the transmitter has them (9600
    // baud), else any preset. A slow rate makes the steps long (a byte
    // each): not beside timers or mono-flops, whose edges would come more
    // than once a step.
    p.mode = rng_.below(2);
    p.value = rng_.pick({0, 1, 2, 2, 3, 3});
    for (const PlanPart& q : plan_.parts) {
      if (q.kind == PartKind::UartSend) {
        p.mode = q.mode;
        p.value = 2;
      }
      if ((q.kind == PartKind::Timer || q.kind == PartKind::MonoFlop) && p.value < 2) p.value = 2;
    }
    NetFacts acc = facts_[static_cast<std::size_t>(p.in[0].net)];
    acc.pulse = false;
    p.out.push_back(bitOut(1, acc));  // ACT
    const int n = rng_.range(1, 3);
    for (int i = 0; i < n; ++i) {
      PlanNet b;
      b.source = index;
      b.byte = true;
      b.name = "RV" + std::to_string(index) + "_" + std::to_string(i);
      p.out.push_back(addNet(b, 1, acc));
    }
    plan_.parts.push_back(p);
    if (rng_.chance(60)) {
      PlanPart d;
      d.kind = PartKind::ByteToBits;
      d.page = page();
      PlanRef r;
      r.net = p.out[static_cast<std::size_t>(rng_.range(1, n))];
      d.in.push_back(r);
      d.value = rng_.range(1, 8);
      d.mode = rng_.below(256);  // bit i's inversion
      for (int i = 0; i < d.value; ++i) d.out.push_back(bitOut(1, acc));
      plan_.parts.push_back(d);
    }
    return true;
  }

  // An EEPROM element keeping byte nets settled at the inputs' changes that
  // share no source with PRG: at PRG's edge they hold what they held before.
  void addStore(bool external) {
    PlanPart p;
    p.kind = PartKind::EepromStore;
    p.value = external ? 1 : 0;
    p.page = page();
    p.name = "EE" + std::to_string(plan_.parts.size());
    if (!edgeIn(p)) return;
    const NetFacts prg = facts_[static_cast<std::size_t>(p.in[0].net)];
    std::vector<int> cand;
    for (std::size_t n = 0; n < plan_.nets.size(); ++n) {
      const PlanNet& net = plan_.nets[n];
      // A received byte changes only in runs of steps without an input
      // change, so never near PRG's edge.
      const bool received = net.source >= 0 &&
                            plan_.parts[static_cast<std::size_t>(net.source)].kind ==
                                PartKind::UartReceive;
      if (!net.byte || net.source < 0 || (plan_.netDepth[n] > 0 && !received)) continue;
      if (facts_[n].sharesSourceWith(prg) || stored_.count(static_cast<int>(n))) continue;
      cand.push_back(static_cast<int>(n));
    }
    // Often a byte of its own: input pins PRG does not read, gathered.
    if (cand.empty() || rng_.chance(30)) {
      PlanPart g;
      g.kind = PartKind::BitsToByte;
      g.page = p.page;
      NetFacts acc;
      for (std::size_t n = 0; n < plan_.nets.size(); ++n)
        if (plan_.nets[n].source < 0 && !facts_[n].sharesSourceWith(prg) && rng_.chance(70)) {
          PlanRef r;
          r.net = static_cast<int>(n);
          r.inverted = rng_.chance(30);
          g.in.push_back(r);
          acc.paths[static_cast<int>(n)] = 1;
        }
      if (!g.in.empty()) {
        PlanNet b;
        b.source = static_cast<int>(plan_.parts.size());
        b.byte = true;
        b.name = "BS" + std::to_string(plan_.parts.size());
        b.wire = rng_.chance(35);
        const int net = addNet(b, 0, acc);
        g.out.push_back(net);
        plan_.parts.push_back(g);
        p.name = "EE" + std::to_string(plan_.parts.size());
        cand.push_back(net);
      }
    }
    if (cand.empty()) return;
    const int count = rng_.range(1, std::min(4, static_cast<int>(cand.size())));
    for (int i = 0; i < count; ++i) {
      const int k = rng_.below(static_cast<int>(cand.size()));
      PlanRef r;
      r.net = cand[static_cast<std::size_t>(k)];
      cand.erase(cand.begin() + k);
      stored_.insert(r.net);
      p.in.push_back(r);
    }
    p.mode = rng_.below(4);  // checksum, verify
    // gpsim reads the PIC12CE51x's own SDA line as 0: there every verify
    // fails, and four writes a byte would hold the loop for steps.
    std::string sda, scl;
    if (external && BusPins(plan_.device, sda, scl) && sda.rfind("GPIO.", 0) == 0) p.mode &= 1;
    plan_.parts.push_back(p);
  }

  RandomPlan& plan_;
  const RandomOptions& o_;
  const RandomDevice& dev_;
  Numbers rng_;
  std::vector<NetFacts> facts_;
  std::vector<std::string> freePins_;
  std::set<int> stored_;
  int bits_ = 0;
  int lastPage_ = 0;
};

}  // namespace

SerialDraw AddSerialParts(RandomPlan& plan, const RandomOptions& options,
                          const RandomDevice& device) {
  return SerialParts(plan, options, device).run();
}

void PlaceLineBytes(RandomPlan& plan) {
  const PlanPart* rx = nullptr;
  for (const PlanPart& p : plan.parts)
    if (p.kind == PartKind::UartReceive) rx = &p;
  if (!rx) return;
  // The inputs that must stay while a frame arrives: those EN reads, or
  // all where a received byte is stored (whose write edge must not meet a
  // byte arriving). Other inputs change on, so that bytes arrive beside
  // other elements' work and EEPROM writes.
  std::uint32_t held = 0;
  const std::vector<NetFacts> facts = Facts(plan);
  for (const auto& [source, n] : facts[static_cast<std::size_t>(rx->in[0].net)].paths)
    if (source < static_cast<int>(plan.inputs.size())) held |= 1u << source;
  for (const PlanPart& p : plan.parts)
    if (p.kind == PartKind::EepromStore)
      for (const PlanRef& r : p.in)
        if (plan.nets[static_cast<std::size_t>(r.net)].source >= 0 &&
            plan.parts[static_cast<std::size_t>(plan.nets[static_cast<std::size_t>(r.net)].source)]
                    .kind == PartKind::UartReceive)
          held = ~0u;
  Numbers rng(plan.seed * 0x2545F4914F6CDD1Dull + kLineStream);
  const int data = static_cast<int>(rx->out.size()) - 1;
  const std::size_t steps = plan.steps.size();
  plan.lineBytes.assign(steps, {});
  for (std::size_t k = 3; k + 8 < steps;) {
    if (!rng.chance(20)) {
      ++k;
      continue;
    }
    // The frame: right, with a wrong sum, a byte short or a byte over.
    std::vector<std::uint8_t> bytes;
    int sum = 0xAA;
    for (int i = 0; i < data; ++i) {
      bytes.push_back(static_cast<std::uint8_t>(rng.below(256)));
      sum += bytes.back();
    }
    if (rx->mode) bytes.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    const int kind = rng.below(100);
    if (kind < 10 && rx->mode) {
      bytes.back() ^= static_cast<std::uint8_t>(rng.range(1, 255));
    } else if (kind < 20 && bytes.size() > 1) {
      bytes.pop_back();
    } else if (kind < 25) {
      bytes.push_back(static_cast<std::uint8_t>(rng.below(256)));
    }
    // The held inputs unchanged from the step before the first byte to the
    // step after the last.
    const std::size_t n = bytes.size();
    bool quiet = k + n + 1 < steps;
    for (std::size_t j = k - 1; quiet && j <= k + n; ++j)
      quiet = ((plan.steps[j] ^ plan.steps[k - 2]) & held) == 0;
    if (!quiet) {
      ++k;
      continue;
    }
    for (std::size_t i = 0; i < n; ++i) plan.lineBytes[k + i] = {bytes[i]};
    k += n + 3;
  }
}

void BuildSerialPart(const RandomPlan& plan, const PlanPart& p, SerialBuild& s) {
  const int pg = p.page;
  auto name = [&plan](int net) { return plan.nets[static_cast<std::size_t>(net)].name; };
  switch (p.kind) {
    case PartKind::UartReceive: {
      if (!s.uart) {
        s.uart = static_cast<TUart*>(s.b.Element(TUart::kKind, 60, pg));
        s.uart->SetName("UA1");
        s.uart->RateIndex = static_cast<std::uint8_t>(p.value);
        s.uart->WithChecksum = static_cast<std::uint8_t>(p.mode);
      }
      // The frame's variables, declared as a plan's data elements would.
      std::vector<std::string> vars;
      for (std::size_t k = 1; k < p.out.size(); ++k) {
        vars.push_back(name(p.out[k]));
        s.written(p.out[k]);
      }
      s.ws.doc.Bauteile.append(std::make_unique<Vars>(s.ws, vars));
      auto* d = static_cast<TUData*>(s.b.Element(TUData::kKind, 60, pg));
      d->TransferFunction = 1;
      d->UartName = s.uart->Name;
      for (const std::string& v : vars) d->AddVarName(v);
      d->VarCount = static_cast<std::uint16_t>(vars.size());
      s.bind(d->EN, p.in[0], pg);
      s.out(d->ACT, p.out[0], pg);
      break;
    }
    case PartKind::EepromStore: {
      auto* e = static_cast<TEE*>(s.b.Element(TEE::kKind, 60, pg));
      e->SetName(p.name);
      e->Checksum = static_cast<std::uint8_t>(p.mode & 1);
      e->Verify = static_cast<std::uint8_t>((p.mode >> 1) & 1);
      if (p.value == 1 && BusPins(plan.device, e->SdaName, e->SclName)) {
        e->External = 1;
        e->ExtSize = DeviceInfoFor(plan.device)->Family == DeviceFamily::P12c5xx ? 16 : 256;
      }
      for (std::size_t k = 1; k < p.in.size(); ++k) {
        const PlanNet& net = plan.nets[static_cast<std::size_t>(p.in[k].net)];
        e->VarNames.push_back(net.name);
        if (net.wide) e->VarNames.push_back(net.name + "_HI");
      }
      s.bind(e->PRG, p.in[0], pg);
      break;
    }
    default: break;
  }
}

void ScheduleSerialParts(const RandomPlan& plan, const std::vector<bool>& keep, Workspace& ws,
                         Schedule& s) {
  int receiveBaud = 0;
  bool sends = false;
  int busBytes = 0;
  for (std::size_t i = 0; i < plan.parts.size(); ++i) {
    if (!keep.empty() && !keep[i]) continue;
    const PlanPart& p = plan.parts[i];
    if (p.kind == PartKind::UartSend) sends = true;
    if (p.kind == PartKind::UartReceive) receiveBaud = PresetBaud(p.value);
    if (p.kind != PartKind::EepromStore) continue;
    Schedule::EepromStore e;
    e.prg = plan.nets[static_cast<std::size_t>(p.in[0].net)].name;
    e.inverted = p.in[0].inverted;
    e.checksum = (p.mode & 1) != 0;
    e.external = p.value == 1 && BusPins(plan.device, e.sda, e.scl);
    for (std::size_t k = 1; k < p.in.size(); ++k) {
      const PlanNet& net = plan.nets[static_cast<std::size_t>(p.in[k].net)];
      e.vars.push_back(net.name);
      if (net.wide) e.vars.push_back(net.name + "_HI");
    }
    // A serial EEPROM's write holds the main loop (under a ms a byte in
    // gpsim, polling the device busy with the one before): every step holds
    // the longest one twice over.
    if (e.external) busBytes += static_cast<int>(e.vars.size()) + (e.checksum ? 1 : 0);
    s.eeprom.push_back(e);
  }
  if (busBytes > 0)
    s.extraCyclesPerPass += static_cast<std::uint64_t>(busBytes * ws.doc.Settings.ClockFrequency /
                                                       4 / 1000 * kBusMsPerByte);
  if (receiveBaud <= 0) return;
  s.lineBytes = plan.lineBytes;
  // A step holds a byte on the line (twelve bits with the gap) and the
  // passes that take it in, as the transmitter's steps do.
  if (!sends)
    s.extraCyclesPerPass += static_cast<std::uint64_t>(ws.doc.Settings.ClockFrequency / 4 * 10 /
                                                       receiveBaud);
  // The status flags, which the screen keeps in the same variable.
  s.observedBytes.push_back("UA1RSFLAG");
  s.toleranceMs["UA1RSFLAG"] = 3.0;
}

}  // namespace vx::test
