#include "support/RandomPlanLcd.h"

#include <algorithm>

#include "blocks/LCDBase.h"
#include "blocks/LCDText.h"
#include "devices/Device.h"
#include "model/Workspace.h"
#include "support/Filler.h"
#include "support/PlanBuilder.h"

namespace vx::test {

namespace {

// A stream of its own, so that plans without a module draw as before.
class LcdRng : public SplitMix64 {
public:
  explicit LcdRng(std::uint64_t seed) : SplitMix64(Mix(seed ^ 0x4C43442D52414E44ull)) {}
};

bool OnPort(const std::string& pin, const std::string& port) {
  return pin.size() > port.size() && pin.compare(0, port.size(), port) == 0 &&
         pin[port.size()] == '.' && pin.back() >= '0' && pin.back() <= '5';
}

// Characters of an output's length.
int OutputLength(const PlanPart& p, bool wide) {
  const LcdPlace f = LcdPlace::From(p.value);
  switch (p.mode) {
    case TLCDText::kText: return static_cast<int>(LcdTextCodes(p.text).size());
    case TLCDText::kDecimal:
      return f.fixed ? ClampLcdDigits(p.mode, wide, f.digits) : (wide ? 5 : 3);
    case TLCDText::kHex: return wide ? 4 : 2;
    default: return f.fixed ? ClampLcdDigits(p.mode, wide, f.digits) : (wide ? 16 : 8);
  }
}

// A text the chip and the screen show alike: printable characters, "##",
// and escapes whose preview is the character of their code.
std::string RandomText(LcdDraw& d, int most) {
  static const std::string kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 !$%&()*+,-./:;<=>?@[]_{}~";
  const int n = d.below(most) + 1;
  std::string t;
  for (int i = 0; i < n; ++i) {
    const int k = d.below(20);
    if (k == 0) {
      t += "##";
    } else if (k == 1) {
      const char c = kPlain[static_cast<std::size_t>(d.below(static_cast<int>(kPlain.size())))];
      t += "#" + std::to_string(static_cast<unsigned char>(c)) + "," + c + "#";
    } else if (k == 2) {
      t.push_back(static_cast<char>(0xC4 + d.below(0x1C)));  // Windows-1252 letters
    } else {
      t.push_back(kPlain[static_cast<std::size_t>(d.below(static_cast<int>(kPlain.size())))]);
    }
  }
  return t;
}

bool WideValue(const RandomPlan& plan, const PlanRef& r) {
  if (r.net >= 0) return plan.nets[static_cast<std::size_t>(r.net)].wide;
  return r.number > 255;
}

}  // namespace

LcdPlace LcdPlace::From(int v) {
  LcdPlace p;
  p.x = v & 0xFF;
  p.y = (v >> 8) & 3;
  p.zeros = (v >> 10) & 1;
  p.fixed = (v >> 11) & 1;
  p.digits = (v >> 12) & 31;
  return p;
}

int LcdPlace::pack() const { return x | y << 8 | zeros << 10 | fixed << 11 | digits << 12; }

void DrawRandomLcd(std::uint64_t seed, const RandomOptions& o, const RandomDevice& device,
                   bool pressure, RandomLcd& lcd) {
  lcd = RandomLcd();
  if (!o.kinds.empty() && std::find(o.kinds.begin(), o.kinds.end(),
                                    static_cast<int>(PartKind::LcdText)) == o.kinds.end())
    return;
  LcdRng rng(seed);
  const DeviceInfo* info = DeviceInfoFor(device.type);
  const bool eightPin = info->Family == DeviceFamily::P12c5xx;
  // The eight-pin parts need GP3, an input, for D7: the translation says so,
  // and few plans are spent on it.
  const int percent = eightPin ? o.lcdPercent / 4 : o.lcdPercent;
  if (rng.below(100) >= percent) return;
  lcd.on = true;
  lcd.inputs = device.inputs;
  if (eightPin) {
    lcd.port = "GP";
  } else if (device.type == 23) {
    lcd.port = "RD";
  } else if (device.type == 10 || device.type == 20 || device.type == 22) {
    lcd.port = "RC";  // the 28-pin parts
  } else {
    // Eighteen pins: the module takes port B, the inputs move to port A.
    lcd.port = "RB";
    lcd.inputs = {"RA.0", "RA.1", "RA.2", "RA.3"};
  }
  lcd.enable = lcd.port + ".5";
  for (const std::string& pin : device.outputs)
    if (eightPin || (!OnPort(pin, lcd.port) &&
                     std::find(lcd.inputs.begin(), lcd.inputs.end(), pin) == lcd.inputs.end()))
      lcd.outputs.push_back(pin);
  static const int kRows[] = {1, 2, 2, 4};
  lcd.rows = kRows[rng.below(4)];
  lcd.chars = rng.below(2) ? 16 : 20;
  lcd.delay = rng.below(3);
  // Under pressure the routines often start near a page's end.
  if (pressure && rng.below(2)) lcd.filler = rng.below(static_cast<int>(info->PageSize));
}

namespace {

// The cells an output may write: rows row0 to row1, columns col0 up to
// col1 (a place variable may hold any value up to its top).
struct Cells {
  int row0 = 0, row1 = 0, col0 = 0, col1 = 0;
  bool meets(const Cells& o) const {
    return row0 <= o.row1 && o.row0 <= row1 && col0 < o.col1 && o.col0 < col1;
  }
};

Cells CellsOf(const RandomPlan& plan, const PlanPart& p, int len) {
  const LcdPlace f = LcdPlace::From(p.value);
  auto top = [&plan](const PlanRef& r, int number) {
    return r.net >= 0 ? plan.nets[static_cast<std::size_t>(r.net)].top : number;
  };
  Cells c;
  c.col0 = p.in[2].net >= 0 ? 0 : f.x;
  c.col1 = top(p.in[2], f.x) + len;
  c.row0 = p.in[3].net >= 0 ? 0 : f.y;
  c.row1 = top(p.in[3], f.y);
  return c;
}

bool Clears(const PlanPart& p) { return p.mode == TLCDText::kText && p.text.empty(); }

}  // namespace

bool DrawLcdText(const RandomPlan& plan, LcdDraw& d, PlanPart& p) {
  const RandomLcd& m = plan.lcd;
  p.mode = d.below(4);
  if (!d.bit(p)) return false;  // CF
  p.in[0].inverted = d.below(4) == 0;
  LcdPlace f;
  f.zeros = d.below(2);
  f.fixed = d.below(3) == 0;
  f.digits = 1 + d.below(p.mode == TLCDText::kBinary ? 16 : 5);
  bool wide = false;
  if (p.mode == TLCDText::kText) {
    p.in.emplace_back();
    // An empty text clears the display.
    if (d.below(10) != 0) p.text = RandomText(d, std::min(m.chars, 12));
  } else {
    if (!d.byte(p, 65535)) return false;
    wide = WideValue(plan, p.in[1]);
  }
  p.value = f.pack();
  const int len = OutputLength(p, wide);
  const int room = m.chars - len;
  if (room < 0) return false;
  // Outputs that may fire in one step land in the chip's pass in another
  // order than on screen when the step's change comes half way through
  // the pass: no two outputs share a cell, and a clear fires on a pin
  // change no other output follows, never on time.
  const int cf = p.in[0].net;
  for (const PlanPart& q : plan.parts) {
    if (q.kind != PartKind::LcdText || !(Clears(p) || Clears(q))) continue;
    const int qcf = q.in[0].net;
    if (d.timed(cf) || d.timed(qcf) || (d.pins(cf) & d.pins(qcf)) != 0) return false;
  }
  // Column and line: numbers, or bytes small enough to keep the output on
  // its line (the chip's display memory runs on where the screen's line
  // ends).
  auto variable = [&](int top) -> int {
    if (d.below(3) != 0) return -1;
    std::vector<int> cand;
    for (std::size_t n = 0; n < plan.nets.size(); ++n) {
      const PlanNet& net = plan.nets[n];
      if (net.byte && net.top >= 0 && net.top <= top && d.usable(static_cast<int>(n)))
        cand.push_back(static_cast<int>(n));
    }
    return cand.empty() ? -1
                        : cand[static_cast<std::size_t>(d.below(static_cast<int>(cand.size())))];
  };
  for (int tries = 0;; ++tries) {
    if (tries == 8) return false;
    PlanPart t = p;
    t.in.resize(2);
    t.in.emplace_back();
    t.in.emplace_back();
    t.in[2].net = variable(room);
    if (t.in[2].net < 0) f.x = d.below(room + 1);
    if (m.rows > 1) t.in[3].net = variable(m.rows - 1);
    if (t.in[3].net < 0) f.y = m.rows == 1 ? 0 : d.below(m.rows);
    t.value = f.pack();
    const Cells c = CellsOf(plan, t, len);
    bool free = true;
    for (const PlanPart& q : plan.parts)
      if (q.kind == PartKind::LcdText && !Clears(q) && len > 0)
        free = free && !c.meets(CellsOf(
                           plan, q,
                           OutputLength(q, q.mode != TLCDText::kText && WideValue(plan, q.in[1]))));
    if (!free) continue;
    for (int k : {2, 3}) {
      if (t.in[static_cast<std::size_t>(k)].net >= 0)
        d.take(p, t.in[static_cast<std::size_t>(k)].net);
      else
        p.in.emplace_back();
    }
    break;
  }
  p.value = f.pack();
  return d.settle();
}

void BuildLcdText(const RandomPlan& plan, const PlanPart& p, const std::vector<bool>& keep,
                  Workspace& ws, PlanBuilder& b,
                  const std::function<void(TAnschluss&, const PlanRef&, int)>& bind) {
  const RandomLcd& m = plan.lcd;
  TLCDBase* module = nullptr;
  for (TBauteil* obj : ws.doc.Bauteile)
    if (obj->Kind == TLCDBase::kKind) module = static_cast<TLCDBase*>(obj);
  if (!module) {
    if (m.filler > 0) {
      auto f = std::make_unique<SubroutineFiller>(ws, m.filler);
      f->Name = "LCDFILL";
      ws.doc.Bauteile.append(std::move(f));
    }
    module = static_cast<TLCDBase*>(b.Element(TLCDBase::kKind, 60, p.page));
    module->SetName("LB1");
    module->PortName = m.port;
    module->EnablePin = m.enable;
    module->Rows = static_cast<std::uint8_t>(m.rows);
    module->CharsPerLine = static_cast<std::uint8_t>(m.chars);
    module->DelayFactor = static_cast<std::uint8_t>(m.delay);
  }
  auto* e = static_cast<TLCDText*>(b.Element(TLCDText::kKind, 60, p.page));
  e->SetName(p.name);
  e->ModuleName = module->Name;
  e->DisplayKind = static_cast<std::uint8_t>(p.mode);
  const LcdPlace f = LcdPlace::From(p.value);
  e->LeadingZeros = static_cast<std::uint8_t>(f.zeros);
  e->FixedLength = static_cast<std::uint8_t>(f.fixed);
  e->DigitCount = static_cast<std::uint8_t>(f.digits);
  e->LcdText = p.text;
  e->XNumber = static_cast<std::uint8_t>(f.x);
  e->YNumber = static_cast<std::uint8_t>(f.y);
  bind(e->CF, p.in[0], p.page);
  if (p.mode != TLCDText::kText) bind(e->VAL, p.in[1], p.page);
  // A place variable whose writer was cut away would be undeclared: it
  // held 0, so the number 0 stands for it.
  auto variable = [&](const PlanRef& r) -> std::string {
    if (r.net < 0) return "";
    const PlanNet& net = plan.nets[static_cast<std::size_t>(r.net)];
    if (net.source >= 0 && !keep.empty() && !keep[static_cast<std::size_t>(net.source)]) return "";
    return net.name;
  };
  e->XVariable = variable(p.in[2]);
  e->YVariable = variable(p.in[3]);
}

void ScheduleLcd(const RandomPlan& plan, const std::vector<bool>& keep, Schedule& s) {
  const RandomLcd& m = plan.lcd;
  if (!m.on) return;
  bool any = false;
  double tolerance = 0;
  std::uint64_t cycles = 0;
  const double clock = 4e6;  // the plans' clock
  // A byte: two nibbles with their pulses, then the wait the delay factor
  // sets (some 16 passes of three cycles at 4 MHz each).
  const double perByte = 90.0 + 60.0 * (m.delay + 1);
  for (std::size_t i = 0; i < plan.parts.size(); ++i) {
    if (!keep.empty() && !keep[i]) continue;
    const PlanPart& p = plan.parts[i];
    if (p.kind != PartKind::LcdText) continue;
    any = true;
    // Each output may write in one pass: the place, its characters (and a
    // one-line module's second half), a clear's 2 ms, and the decimal
    // places' subtractions.
    const int chars = p.mode == TLCDText::kText ? static_cast<int>(p.text.size()) : 16;
    double c = 300 + perByte * (chars + 2);
    if (p.mode == TLCDText::kText && p.text.empty()) c += 4000;
    if (p.mode == TLCDText::kDecimal) c += 1500;
    cycles += static_cast<std::uint64_t>(c * clock / 4e6);
    // A timed input moves the write by its own tolerance.
    for (const PlanRef& r : p.in)
      if (r.net >= 0 && plan.netDepth.size() > static_cast<std::size_t>(r.net))
        tolerance = std::max(tolerance, 2.5 * plan.netDepth[static_cast<std::size_t>(r.net)]);
  }
  if (!any) return;
  // The writes fall into one or two of a step's passes: half of them on
  // each pass leaves them done well before the chip is read.
  s.extraCyclesPerPass += cycles / 2;
  Schedule::Lcd l;
  l.module = "LB1";
  l.port = m.port;
  l.enableBit = 5;
  l.rows = m.rows;
  l.chars = m.chars;
  l.toleranceMs = tolerance;
  s.lcds.push_back(l);
  // The outputs' writes hold the main loop: every compared net may lag by
  // them on a timed plan.
  if (s.msPerTick > 0) {
    const double ms = static_cast<double>(cycles) / (clock / 4000.0) + 1.0;
    for (const std::string& n : s.observed) s.toleranceMs[n] = s.toleranceMs[n] + ms;
    for (const std::string& n : s.observedBytes) s.toleranceMs[n] = s.toleranceMs[n] + ms;
  }
}

}  // namespace vx::test
