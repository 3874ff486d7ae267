/*
 * Provides the mono-flop element, which gives a pulse on an input edge or, with Function 1, acts
 * as an on- or off-delay. Its length is a number in ms or a variable counted in time-base ticks.
 * The dialog text goes through CheckMonoFlopEntries into Apply, and Record reads and writes the
 * same fields. For code generation, EmitMain picks EmitDelay or EmitMonoFlop; both end in
 * EmitCompare, which checks the counter bytes Name and Name_HI against the length. VarIs16, set in
 * EmitMain and RegisterBytes, decides which counter bytes are cleared, compared and registered.
 * Simulation steps elapsed ms through SimStep and LengthReached.
 */
#include "blocks/MonoFlop.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "blocks/Counter.h"
#include "codegen/Gen.h"
#include "codegen/SystemRoutines.h"
#include "model/DeviceState.h"
#include "model/Messages.h"
#include "model/Seams.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

namespace {

// The counter is the two bytes Name and Name_HI, so no tick count above 65535 can be compared;
// kLongest bounds a length in ms the same way.
constexpr int kMaxTicks = 65535;
constexpr int kLongest = 65535;

}  // namespace

// ---------------------------------------------------------------- lengths

int MonoFlopMaxLength(double f) {
  // Written as !(f > 0) so that a NaN frequency also falls back to the longest length.
  if (!(f > 0)) return kLongest;
  // kMaxTicks ticks of kCyclesPerTick instruction cycles, each of four clock periods, scaled by
  // 1000 and rounded to the nearest whole length.
  const double l = std::nearbyint(4.0 / f * kCyclesPerTick * kMaxTicks * 1000.0);
  return l > kLongest ? kLongest : static_cast<int>(l);
}

// Linear search up to kLongest for the shortest length that reaches one whole tick; if none does,
// kLongest is returned, and every number is then refused unless it equals that bound.
int MonoFlopMinLength(double f) {
  for (int l = 1; l <= kLongest; ++l)
    if (TimeBaseTicks(l, f) >= 1) return l;
  return kLongest;
}

// Pads to at least two characters for the range message: 5 gives "< 5>", 120 gives "<120>".
std::string LengthBound(int value) {
  std::string n = std::to_string(value);
  if (n.size() < 2) n.insert(0, 2 - n.size(), ' ');
  return "<" + n + ">";
}

// Gathers every fault rather than stopping at the first, so Edit can show and reset each field in
// one round. The length fields of `accepted` are written only when the length is valid; the
// options are always written.
std::vector<EditVerdict> CheckMonoFlopEntries(const MonoFlopDialogData& d, double f,
                                              MonoFlopEntries& accepted, const TBauteil* self) {
  std::vector<EditVerdict> out;
  if (CheckElementName(d.name, TPuls::kPrefix, accepted.name, self) != 0)
    out.push_back(EditVerdict::Reject(kMsgInvalidName, kMonoFlopFieldName));
  const std::string text = NormName(d.length);
  if (const auto l = ParseNumericName(text)) {
    const int lo = MonoFlopMinLength(f);
    const int hi = MonoFlopMaxLength(f);
    // A length that rounds to no tick would give a glitch, not a pulse.
    if (*l < lo || *l > hi) {
      // The message carries both bounds, built by LengthBound.
      out.push_back({msg::LengthRange, kMonoFlopFieldLength, LengthBound(lo), LengthBound(hi)});
    } else {
      accepted.fromVariable = false;
      accepted.length = static_cast<std::uint16_t>(*l);
      accepted.varName.clear();
    }
  } else if (IsVariableName(text)) {
    // A variable length stores 0 as the number; Edit and Apply treat Length 0 as "use VarName".
    accepted.fromVariable = true;
    accepted.length = 0;
    accepted.varName = text;
  } else {
    out.push_back(EditVerdict::Reject(msg::InvalidLengthName, kMonoFlopFieldLength));
  }
  accepted.retrigger = d.retrigger;
  // Any value other than 1 becomes 0, both here and for delayKind.
  accepted.function = d.function == 1 ? 1 : 0;
  accepted.delayKind = d.delayKind == 1 ? 1 : 0;
  return out;
}

// ---------------------------------------------------------------- element

TPuls::TPuls(Workspace& ws, int x, int y) {
  // A 90 by 40 body with the input at the left middle and the output at the right middle.
  InitElement(ws, x, y, kKind, 90, 40, TPuls::kPrefix);
  Input.Init(this, 10, 20, 0, kKindInput, "");
  Output.Init(this, Width - 10, 20, 1, kKindOutput, "");
  AddConnector(Input);
  AddConnector(Output);
}

// Only one of Length and VarName is kept, the other cleared, which lets Edit pick the text it
// shows from Length alone.
void TPuls::Apply(const MonoFlopEntries& e) {
  SetName(e.name);
  if (e.fromVariable) {
    VarName = e.varName;
    Length = 0;
    FromVariable = 1;
  } else {
    Length = e.length;
    VarName.clear();
    FromVariable = 0;
  }
  Retrigger = e.retrigger ? 1 : 0;
  Function = static_cast<std::uint8_t>(e.function);
  DelayKind = static_cast<std::uint8_t>(e.delayKind);
}

bool TPuls::RecordValid() const {
  if (Input.Kind != kKindInput || Output.Kind != kKindOutput) return false;
  // Variable mode without a name could not be generated or simulated.
  if (FromVariable && VarName.empty()) return false;
  return DelayKind <= 1;
}

std::string TPuls::NameFault() const {
  if (std::string bad = TElement::NameFault(); !bad.empty()) return bad;
  // The length variable as its form takes it.
  if (FromVariable) return NameFaultUnless(IsVariableName(VarName), "length variable", VarName);
  // In number mode VarName should be empty; only control characters in it are refused here.
  return NameFaultUnless(!HasControlChar(VarName), "length variable", VarName);
}

// The same sequence reads and writes a record, so the field order is the record layout. After each
// io call the flag bytes are folded to 0 or 1: a loaded byte of 5 in FromVariable becomes 1.
void TPuls::Record(RecordIO& io) {
  BaseRecord(io);
  io.text(VarName, 32);
  io.u16(Length);
  io.u8(FromVariable);
  if (FromVariable != 0) FromVariable = 1;
  bool retrigger = Retrigger != 0;
  io.flag(retrigger);
  Retrigger = retrigger ? 1 : 0;
  Input.Record(io);
  Output.Record(io);
  bool delay = Function != 0;
  io.flag(delay);
  Function = delay ? 1 : 0;
  io.u8(DelayKind);
  io.u8(Page);
  io.zeros(ZeroRunLength());
}

// ----------------------------------------------------------------- drawing

void TPuls::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  DrawBody(c, x + 10, y, x + Width - 10, y + Height);
  DrawElementName(c, x + 10, y - 16);
  DrawInnerText(c, x + 15, y + 4, "PD=");
  // In 3D style the usual inner text is used; otherwise the text is drawn with a clear brush so it
  // does not blank the body, and the brush is set back to solid.
  auto mark = [&](int mx, int my, const std::string& text) {
    if (ws().display.Draw3D) {
      DrawInnerText(c, mx, my, text);
      return;
    }
    const DisplaySettings& d = ws().display;
    c.setFont(d.DrawFontName, d.DrawFontHeight);
    c.setFontColor(d.ObjectIdentifierColor);
    c.setBrushStyle(BrushStyle::Clear);
    c.textOut(mx, my, text);
    c.setBrushStyle(BrushStyle::Solid);
  };
  // "V" marks delay mode and takes precedence over "R", which marks a retriggerable pulse.
  if (Function == 1)
    mark(x + Width - 20, y + Height - 16, "V");
  else if (Retrigger)
    mark(x + Width - 20, y + Height - 16, "R");
  if (FromVariable)
    mark(x + 12, y + 20, Cut(VarName, 32));
  else
    mark(x + 15, y + 20, std::to_string(Length) + " ms");
  c.setPenMode(PenMode::Copy);
  c.setPenColor(ws().display.ObjectIdentifierColor);
  // A pulse glyph: low from 40 to 50, high from 50 to 60, then low again to 75.
  static constexpr int kPulse[][2] = {{40, 15}, {50, 15}, {50, 5}, {60, 5}, {60, 15}, {75, 15}};
  c.moveTo(x + kPulse[0][0], y + kPulse[0][1]);
  for (std::size_t i = 1; i < std::size(kPulse); ++i) c.lineTo(x + kPulse[i][0], y + kPulse[i][1]);
  Output.Draw(c, dx, dy);
  Input.Draw(c, dx, dy);
}

// -------------------------------------------------------------------- edit

void TPuls::Edit() {
  if (!ws().seams.dialogs) return;
  const double f = ws().doc.Settings.ClockFrequency;
  MonoFlopDialogData d;
  d.name = Name;
  // A numeric length of 0 cannot pass the minimum check, so 0 here always means a variable length.
  d.length = Length == 0 ? VarName : std::to_string(Length);
  d.function = Function;
  d.delayKind = DelayKind;
  d.retrigger = Retrigger != 0;
  // The dialog is shown again until it is cancelled or every entry passes; nothing is applied
  // before that.
  for (;;) {
    if (!ws().seams.dialogs->showDialog(d)) return;
    MonoFlopEntries accepted;
    const std::vector<EditVerdict> verdicts = CheckMonoFlopEntries(d, f, accepted, this);
    if (verdicts.empty()) {
      Apply(accepted);
      return;
    }
    for (const EditVerdict& v : verdicts) {
      ShowVerdict(ws(), v);
      if (v.field == kMonoFlopFieldName) d.name = Name;
      // Only an unreadable length is reset to the stored variable name; a number out of range
      // stays as typed so it can be corrected.
      if (v.message == msg::InvalidLengthName) d.length = VarName;
    }
  }
}

// ----------------------------------------------------------- generated code

int TPuls::TickCount(const Gen& g) {
  const double t = TimeBaseTicks(Length, g.settings().ClockFrequency);
  // Written as !(t <= kMaxTicks) so that NaN also clamps. A too-long length is reported and
  // compiled at the maximum.
  if (!(t <= kMaxTicks)) {
    g.Error(msg::MonoFlopLength, Name, "!");
    return kMaxTicks;
  }
  // No tick would end the pulse on the next pass, whatever the length said.
  if (t < 1) {
    g.Error(msg::MonoFlopLength, Name, "!");
    return 1;
  }
  // Truncated: 2.7 ticks becomes 2.
  return static_cast<int>(t);
}

void TPuls::EmitClear(Gen& g) {
  EmitOnRegister(g, "CLRF ", Name);
  // The high counter byte exists only for a number length or a 16-bit variable; this matches
  // OwnBytes.
  if (!FromVariable || VarIs16) EmitOnRegister(g, "CLRF ", Name + "_HI");
}

// Subtracts the target from the counter. A clear carry means the counter is still below the
// target, and control jumps to `below`; otherwise it falls through as "length reached".
void TPuls::EmitCompare(Gen& g, const std::string& below) {
  const std::string& n = Name;
  const std::string hi = n + "_HI";
  const std::string check = ElementLabel(n, "CHECK");
  const char* over =
      "; Schon dr\xFC"
      "ber ?";
  TrackedBank jump;
  // For ticks = 300, the high byte is compared against 1 and, when they are equal, the low byte
  // against 44. When the high bytes differ, their carry decides alone.
  if (!FromVariable) {
    const int ticks = TickCount(g);
    g.Instr("MOVLW " + std::to_string(ticks / 256));
    EmitOnRegister(g, "SUBWF ", hi + ",W");
    // CHECK is reached both by the jump and after the low-byte subtraction, so the bank state at
    // the jump is saved and joined there.
    jump = SaveBank(g);
    g.Instr("BTFSS STATUS,ZERO");
    g.Instr("GOTO " + check);
    g.Instr("MOVLW " + std::to_string(ticks % 256));
    EmitOnRegister(g, "SUBWF ", n + ",W");
    g.Label(check);
    JoinBank(g, jump);
    g.Instr("BTFSS STATUS,CARRY");
    g.Instr("GOTO " + below);
    return;
  }
  const std::string& v = VarName;
  // An 8-bit variable is compared with the low counter byte only.
  if (VarIs16) {
    EmitOnRegister(g, "MOVFW ", v + "_HI");
    EmitOnRegister(g, "SUBWF ", hi + ",W");
    jump = SaveBank(g);
    g.Instr("BTFSS STATUS,ZERO", over);
    g.Instr("GOTO " + check);
  }
  EmitOnRegister(g, "MOVFW ", v);
  EmitOnRegister(g, "SUBWF ", n + ",W");
  g.Label(check);
  if (VarIs16) JoinBank(g, jump);
  g.Instr("BTFSS STATUS,CARRY", over);
  g.Instr("GOTO " + below);
}

// Bit 0 of NAME_FD keeps the input pin's raw level, bit 1 is set while a
// pulse runs. The pin is read once on every way to where its level is kept:
// a pass that finds it at the level already kept stores nothing.
void TPuls::EmitMonoFlop(Gen& g) {
  const std::string& n = Name;
  const std::string fd = n + "_FD";
  const std::string in = BitOperand(g, *this, Input);
  const std::string q = BitOperand(g, *this, Output);
  const bool inInv = Input.Inverted != 0;
  const bool qInv = Output.Inverted != 0;
  const bool re = Retrigger != 0;
  const std::string setfd = ElementLabel(n, "SETFD");
  const std::string chktime = ElementLabel(n, "CHKTIME");
  const std::string ende = ElementLabel(n, "ENDE");
  const char* running = "; L\xE4uft der Impuls ?";

  EmitBanner(g, "; Mono-Flop -> ", n);
  // A running pulse that cannot be retriggered skips the edge test and goes straight to the
  // timing.
  if (!re) {
    g.Comment(running);
    g.Blank();
    EmitOnRegister(g, "BTFSC ", fd + ",1");
    g.Instr("GOTO " + chktime);
    g.Blank();
  }
  g.Comment(inInv ? "; Test auf negative Flanke" : "; Test auf positive Flanke");
  g.Blank();
  // If the kept level already equals the active level, there is no edge; SETFD then stores the
  // pin's current level. An inverted input makes the active level low, so a falling edge starts
  // the pulse.
  EmitOnRegister(g, inInv ? "BTFSS " : "BTFSC ", fd + ",0");
  g.Instr("GOTO " + setfd);
  EmitOnRegister(g, inInv ? "BTFSC " : "BTFSS ", in);
  g.Instr("GOTO " + (re ? chktime : ende));
  g.Blank();
  g.Blank();
  // Reached only on an edge: the counter is cleared, the running bit and the output are set. In
  // retrigger mode this also restarts a pulse already running.
  g.Label(ElementLabel(n, "RESET"));
  g.Blank();
  EmitClear(g);
  EmitOnRegister(g, "BSF ", fd + ",1");
  EmitOnRegister(g, SetBit(qInv), q);
  g.Blank();

  // The CLR branch falls through to whatever follows, so `after` must be the label emitted
  // directly after this block: CHKTIME in retrigger mode, ENDE otherwise.
  auto storeLevel = [&](const std::string& after) {
    g.Label(setfd);
    g.Blank();
    ForgetBank(g);
    EmitOnRegister(g, "BTFSS ", in);
    g.Instr("GOTO " + ElementLabel(n, "CLR"));
    EmitOnRegister(g, "BSF ", fd + ",0");
    g.Instr("GOTO " + after);
    g.Label(ElementLabel(n, "CLR"));
    ForgetBank(g);
    EmitOnRegister(g, "BCF ", fd + ",0");
    g.Blank();
  };
  // The pulse ends: the running bit is cleared and the output returns to its resting level.
  auto timeOut = [&] {
    g.Label(ElementLabel(n, "TO"));
    g.Blank();
    EmitOnRegister(g, "BCF ", fd + ",1");
    EmitOnRegister(g, ClearBit(qInv), q);
    g.Blank();
  };

  if (re) {
    // The level is kept before the timing, so the timing never reads the
    // pin again.
    storeLevel(chktime);
    g.Label(chktime);
    g.Blank();
    ForgetBank(g);
    g.Comment(running);
    g.Blank();
    EmitOnRegister(g, "BTFSS ", fd + ",1");
    g.Instr("GOTO " + ende);
    g.Blank();
    EmitCompare(g, ende);
    timeOut();
  } else {
    // In this mode a pulse not yet over also goes on to SETFD, so the pin level is still kept on
    // every pass.
    g.Label(chktime);
    g.Blank();
    ForgetBank(g);
    EmitCompare(g, setfd);
    timeOut();
    storeLevel(ende);
  }
  g.Label(ende);
  g.Blank();
  ForgetBank(g);
}

void TPuls::EmitDelay(Gen& g) {
  const std::string& n = Name;
  // DelayKind 1 is the off-delay, which holds the output on until the input has been inactive for
  // the length.
  const bool off = DelayKind == 1;
  const std::string in = BitOperand(g, *this, Input);
  const std::string q = BitOperand(g, *this, Output);
  const bool inInv = Input.Inverted != 0;
  const bool qInv = Output.Inverted != 0;
  const std::string chktime = ElementLabel(n, "CHKTIME");
  const std::string exit = ElementLabel(n, "EXIT");

  EmitBanner(g, off ? "; Abfall-Verz\xF6gerung -> " : "; Anzug-Verz\xF6gerung -> ", n);
  // On-delay: an active input waits; off-delay: an inactive one.
  const bool skipIfClear = off == inInv;  // BTFSC
  EmitOnRegister(g, skipIfClear ? "BTFSC " : "BTFSS ", in,
                 inInv ? "; Eingang auf Low ?" : "; Eingang auf High ?");
  g.Instr("GOTO " + chktime, off ? "; Nein" : "; Ja");
  g.Blank();
  g.Comment("; RESET");
  g.Blank();
  EmitClear(g);
  // The output at its resting level: off for the on-delay, on for the
  // off-delay.
  EmitOnRegister(g, off ? SetBit(qInv) : ClearBit(qInv), q);
  g.Instr("GOTO " + exit, "; raus");
  g.Blank();
  // Reached while the input is at the level that waits.
  g.Label(chktime);
  g.Blank();
  ForgetBank(g);
  // Output already switched: nothing to wait for.
  const bool outHighTest = off == qInv;  // "Ausgang schon auf High ?"
  EmitOnRegister(g, (off ? !qInv : qInv) ? "BTFSS " : "BTFSC ", q,
                 outHighTest ? "; Ausgang schon auf High ?" : "; Ausgang schon auf Low ?");
  g.Instr("GOTO " + exit, "; Ja");
  g.Blank();
  // The output switches once the counter reaches the length; the test above keeps it from being
  // written again on later passes.
  EmitCompare(g, exit);
  g.Blank();
  EmitOnRegister(g, off ? ClearBit(qInv) : SetBit(qInv), q);
  g.Label(exit);
  g.Blank();
  ForgetBank(g);
}

void TPuls::EmitMain(Gen& g) {
  // A number where the length variable is read would be read as the
  // register of that address.
  if (FromVariable && !CheckNetName(g, *this, VarName, NetUse::Register)) {
    EmitNotTranslated(g, Name);
    return;
  }
  // VarIs16 must be known before EmitClear and EmitCompare run.
  if (FromVariable) VarIs16 = g.IsWordVariable(VarName) ? 1 : 0;
  if (Function == 1)
    EmitDelay(g);
  else
    EmitMonoFlop(g);
}

// --------------------------------------------------------------- variables

std::vector<std::string> TPuls::OwnBytes() {
  // The counter and the variable bytes come first, 2 or 4 entries; RegisterBits relies on that
  // count. The time-base system bytes that follow depend on the core.
  std::vector<std::string> bytes;
  if (FromVariable) {
    bytes.push_back(Name);
    bytes.push_back(VarName);
    if (VarIs16) {
      bytes.push_back(Name + "_HI");
      bytes.push_back(VarName + "_HI");
    }
  } else {
    bytes.push_back(Name);
    bytes.push_back(Name + "_HI");
  }
  if (ws().device.Core12Bit) {
    bytes.push_back("SYS_OLDTMR0");
  } else {
    bytes.push_back("SYS_WSAV");
    bytes.push_back("SYS_SSAV");
    if (ws().device.PagingNeeded) bytes.push_back("SYS_PSAV");
  }
  return bytes;
}

void TPuls::RegisterBytes(const std::string& name) {
  // VarIs16 is set before OwnBytes, which depends on it.
  if (FromVariable) VarIs16 = FindRegisterAddress(ws(), VarName + "_HI") >= 0 ? 1 : 0;
  for (const std::string& b : OwnBytes()) TBauteil::RegisterBytes(b);
  // The _FD byte holding the kept level and the running bit belongs only to the mono-flop.
  if (Function == 0) TBauteil::RegisterBytes(Name + "_FD");
  Output.RegisterBytes(name);
  if (ws().analysis.Resources.AnalogUsed) TBauteil::RegisterBytes("SYS_TMP1");
  ws().analysis.Resources.TimeBaseUsed = true;
}

void TPuls::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  auto bits = [this](const std::string& byte) {
    for (int b = 0; b < 8; ++b) TBauteil::RegisterBits(byte + "." + std::to_string(b), kKind, 0);
  };
  if (Function == 0) {
    TBauteil::RegisterBits(Name + "_FD.0", kKind, 0);
    TBauteil::RegisterBits(Name + "_FD.1", kKind, 0);
  }
  // The time-base bytes first, then the counter and the variable.
  std::vector<std::string> own = OwnBytes();
  // Mirrors the layout of OwnBytes: 2 counter entries for a number or an 8-bit variable, 4 for a
  // 16-bit variable.
  const std::size_t counters = FromVariable ? (VarIs16 ? 4 : 2) : 2;
  for (std::size_t i = counters; i < own.size(); ++i) bits(own[i]);
  for (std::size_t i = 0; i < counters; ++i) bits(own[i]);
  Output.RegisterBits(name, kind, flag);
  if (ws().analysis.Resources.AnalogUsed) bits("SYS_TMP1");
}

// -------------------------------------------------------------- simulation

void TPuls::SimStart() {
  SimElapsed = 0;
  SimPeriodRef.Release();
  if (FromVariable) SimPeriodRef.Bind(*this, VarName, kMsgUnknownInput);
  // With a nonzero Inverted, an input already at 1 on the first step is not taken as an edge; with
  // Inverted 0 it starts a pulse.
  SimLastInput = Input.Inverted;
  SimRunning = 0;
}

bool TPuls::LengthReached(std::int32_t limit) const {
  // The chip counts a variable's value in ticks of the time base, 256
  // instruction cycles or 1024 clock periods each: the screen takes the
  // same time, not the value in ms.
  const double f = ws().doc.Settings.ClockFrequency;
  if (!FromVariable || !(f > 0)) return SimElapsed >= limit;
  // ms times clock frequency against ticks times 1024 clock periods, scaled by 1000 for ms. With f
  // = 4000000, 100 ticks are reached at 25.6 ms.
  return static_cast<double>(SimElapsed) * f >= static_cast<double>(limit) * 1024000.0;
}

void TPuls::SimStep(Canvas& c, int dx, int dy) {
  std::int32_t limit = Length;
  if (FromVariable) {
    // Without its length the element cannot run: the simulation stops.
    if (!SimPeriodRef.bound()) {
      RaiseSimulationError(ws());
      return;
    }
    // Only the width the chip reads counts: an 8-bit variable holding 300 gives 44.
    limit = SimPeriodRef.get() & (VarIs16 ? 0xFFFF : 0xFF);
  }
  const int rate = StepElapsedMs(ws());
  const std::uint8_t in = Input.GetState();
  if (Function == 1) {
    const bool off = DelayKind == 1;
    const bool waiting = off ? in == 0 : in == 1;
    const std::uint8_t rest = off ? 1 : 0;
    // An input that is not waiting resets the time and puts the output back at rest; a waiting
    // input accumulates time until the output switches, and the output then stays switched.
    if (!waiting) {
      SimElapsed = 0;
      if (Output.GetState() != rest) Output.SetState(c, dx, dy, rest);
      return;
    }
    if (Output.GetState() == rest) {
      SimElapsed += rate;
      if (LengthReached(limit)) Output.SetState(c, dx, dy, static_cast<std::uint8_t>(1 - rest));
    }
    return;
  }
  if (SimRunning) {
    SimElapsed += rate;
    if (LengthReached(limit)) {
      SimRunning = 0;
      Output.SetState(c, dx, dy, 0);
    }
    // Without retrigger, edges are ignored while a pulse runs, and SimLastInput is not updated
    // during that time.
    if (!Retrigger) return;
  }
  if (in == 1 && SimLastInput == 0) {
    SimLastInput = 1;
    SimRunning = 1;
    SimElapsed = 0;
    Output.SetState(c, dx, dy, 1);
  } else if (in == 0) {
    SimLastInput = 0;
  }
}

void TPuls::SimStop() {
  TElement::SimStop();
  SimPeriodRef.Release();
}

}  // namespace vx
