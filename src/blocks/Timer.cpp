#include "blocks/Timer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "codegen/Gen.h"
#include "codegen/SystemRoutines.h"
#include "model/DeviceState.h"
#include "model/Messages.h"
#include "model/Seams.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

namespace {

constexpr int kLongestPeriod = 131070;
constexpr int kMaxTicks = 65535;

}  // namespace

// ---------------------------------------------------------------- periods

int TimerMaxPeriod(double f) {
  if (!(f > 0)) return kLongestPeriod;
  const double p = std::nearbyint(4.0 / f * kCyclesPerTick * kMaxTicks * 2000.0);
  return p > kLongestPeriod ? kLongestPeriod : static_cast<int>(p);
}

int TimerMinPeriod(double f) {
  if (!(f > 0)) return 2;
  for (int half = 1; half <= kMaxTicks; ++half)
    if (TimeBaseTicks(half, f) >= 1) return 2 * half;
  return kLongestPeriod;
}

std::vector<EditVerdict> CheckTimerEntries(const TimerDialogData& d, double f,
                                           TimerEntries& accepted, const TBauteil* self) {
  std::vector<EditVerdict> out;
  if (CheckElementName(d.name, TTimerBauteil::kPrefix, accepted.name, self) != 0)
    out.push_back(EditVerdict::Reject(kMsgInvalidName, kTimerFieldName));

  const std::string text = UpperAscii(CutName(d.period));
  if (const auto p = ParseNumericName(text)) {
    const std::int64_t period = std::min<std::int64_t>(*p, kLongestPeriod);
    const std::int64_t half = period / 2;
    // A period of no time (or less) would toggle on every loop pass; one
    // whose half rounds to no tick as well.
    if (period <= 0 || 2 * half < TimerMinPeriod(f) || 2 * half > TimerMaxPeriod(f)) {
      out.push_back(EditVerdict::Reject(msg::InvalidPeriod, kTimerFieldPeriod));
    } else {
      accepted.fromVariable = false;
      accepted.halfPeriod = static_cast<std::uint16_t>(half);
      accepted.varName.clear();
    }
  } else if (IsVariableName(NormName(d.period))) {
    accepted.fromVariable = true;
    accepted.halfPeriod = 0;
    accepted.varName = NormName(d.period);
  } else {
    out.push_back(EditVerdict::Reject(msg::InvalidPeriod, kTimerFieldPeriod));
  }
  return out;
}

// ---------------------------------------------------------------- element

TTimerBauteil::TTimerBauteil(Workspace& ws, int x, int y) {
  InitElement(ws, x, y, kKind, 70, 40, TTimerBauteil::kPrefix);
  HalfPeriod = 1000;
  FromVariable = 0;
  VarName.clear();
  VarIs16 = 0;
  SimElapsed = 0;
  SimLevel = 0;
  Output.Init(this, Width - 10, Height / 2, 1, kKindOutput, "");
  AddConnector(Output);
}

void TTimerBauteil::Apply(const TimerEntries& e) {
  SetName(e.name);
  if (e.fromVariable) {
    FromVariable = 1;
    VarName = e.varName;
    HalfPeriod = 0;
  } else {
    FromVariable = 0;
    VarName.clear();
    HalfPeriod = e.halfPeriod;
  }
}

// A variable period without a variable could not be written as code.
bool TTimerBauteil::RecordValid() const {
  return Output.Kind == kKindOutput && !(FromVariable && VarName.empty());
}

std::string TTimerBauteil::NameFault() const {
  if (std::string bad = TElement::NameFault(); !bad.empty()) return bad;
  // The period variable as its form takes it.
  if (FromVariable) return NameFaultUnless(IsVariableName(VarName), "period variable", VarName);
  return NameFaultUnless(!HasControlChar(VarName), "period variable", VarName);
}

// The period sits between the settings and the connector; the flag and the
// variable name follow the connector.
void TTimerBauteil::Record(RecordIO& io) {
  BaseRecord(io);
  io.u16(HalfPeriod);
  Output.Record(io);
  bool fromVariable = FromVariable != 0;
  io.flag(fromVariable);
  FromVariable = fromVariable ? 1 : 0;
  io.text(VarName, 255);
  io.u8(Page);
  io.zeros(ZeroRunLength());
}

// ----------------------------------------------------------------- drawing

void TTimerBauteil::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  DrawBody(c, x, y, x + Width - 10, y + Height);
  DrawElementName(c, x, y - 16);
  DrawInnerText(c, x + 5, y + 4, "PD=");
  DrawInnerText(c, x + 5, y + 20,
                FromVariable ? CutName(VarName) : std::to_string(2 * HalfPeriod) + "ms");
  c.setPenMode(PenMode::Copy);
  c.setPenColor(ws().display.ObjectIdentifierColor);
  static constexpr int kWave[][2] = {{30, 15}, {35, 15}, {35, 10}, {40, 10}, {40, 15},
                                     {45, 15}, {45, 10}, {50, 10}, {50, 15}, {55, 15}};
  c.moveTo(x + kWave[0][0], y + kWave[0][1]);
  for (std::size_t i = 1; i < std::size(kWave); ++i) c.lineTo(x + kWave[i][0], y + kWave[i][1]);
  Output.Draw(c, dx, dy);
}

// -------------------------------------------------------------------- edit

void TTimerBauteil::Edit() {
  if (!ws().seams.dialogs) return;
  const double f = ws().doc.Settings.ClockFrequency;
  TimerDialogData d;
  d.name = Name;
  d.period = FromVariable ? VarName : std::to_string(2 * HalfPeriod);
  // Nothing is stored before every entry is valid, so Cancel after a
  // rejected period leaves the element as it was.
  for (;;) {
    if (!ws().seams.dialogs->showDialog(d)) return;
    TimerEntries accepted;
    const std::vector<EditVerdict> verdicts = CheckTimerEntries(d, f, accepted, this);
    if (verdicts.empty()) {
      Apply(accepted);
      return;
    }
    if (NormName(d.name).empty()) d.name = TTimerBauteil::kPrefix;
    for (const EditVerdict& v : verdicts) {
      ShowVerdict(ws(), v);
      if (v.field == kTimerFieldName) d.name = Name;
      if (v.field == kTimerFieldPeriod) d.period = std::to_string(TimerMinPeriod(f));
    }
  }
}

// ----------------------------------------------------------- generated code

int TTimerBauteil::TickCount(const Gen& g) {
  const double t = TimeBaseTicks(HalfPeriod, g.settings().ClockFrequency);
  if (!(t <= kMaxTicks)) {
    g.Error(msg::TimerLength, Name, "!");
    return kMaxTicks;
  }
  // A half period of no tick (a file's, or the clock lowered since) would
  // toggle on every pass of the main loop.
  if (t < 1) {
    g.Error(msg::TimerLength, Name, "!");
    return 1;
  }
  return static_cast<int>(t);
}

// LABEL_<NAME>_CHECK is reached by a jump from the high byte's bank and by
// falling through from the low byte's: where they differ, the bank is not
// known after it.
void TTimerBauteil::EmitConstantCompare(Gen& g) {
  const int ticks = TickCount(g);
  const std::string thi = std::to_string(ticks / 256);
  const std::string tlo = std::to_string(ticks % 256);
  const std::string& n = Name;
  const std::string hi = n + "_HI";
  g.Instr("MOVLW " + thi, "; Test auf >=");
  EmitOnRegister(g, "SUBWF ", hi + ",W", ";F-W -> W");
  const TrackedBank jump = SaveBank(g);
  g.Instr("BTFSS STATUS,ZERO");
  g.Instr("GOTO " + ElementLabel(n, "CHECK"));
  g.Instr("MOVLW " + tlo);
  EmitOnRegister(g, "SUBWF ", n + ",W", ";F-W -> W");
  g.Label(ElementLabel(n, "CHECK"));
  JoinBank(g, jump);
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("GOTO " + ElementLabel(n, "ENDE"));
  g.Blank();
  g.Label(ElementLabel(n, "RESET"));
  g.Instr("MOVLW " + thi, "; Test auf >=");
  EmitOnRegister(g, "SUBWF ", hi + ",F", ";F-W -> F");
  g.Instr("MOVLW " + tlo);
  EmitOnRegister(g, "SUBWF ", n + ",F", ";F-W -> F");
  g.EmitBankSelect(hi);
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("DECF " + hi + ",F");
  g.Blank();
}

// The count has 16 bits whatever the period's width: a main-loop pass may
// bring several ticks, and a count that stopped at 255 would lose those
// beyond it. The high bytes decide unless they are equal (zero flag); only
// then the low bytes' carry does. An 8-bit period's high byte is zero.
void TTimerBauteil::EmitVariableCompare(Gen& g) {
  const std::string& n = Name;
  const std::string& v = VarName;
  const std::string hi = n + "_HI";
  const std::string vhi = v + "_HI";
  if (VarIs16) {
    EmitOnRegister(g, "MOVFW ", vhi);
  } else {
    g.Instr("MOVLW 0");
  }
  EmitOnRegister(g, "SUBWF ", hi + ",W", ";F-W -> W");
  const TrackedBank jump = SaveBank(g);
  g.Instr("BTFSS STATUS,ZERO");
  g.Instr("GOTO " + ElementLabel(n, "CHECK"));
  g.Blank();
  EmitOnRegister(g, "MOVFW ", v);
  EmitOnRegister(g, "SUBWF ", n + ",W", ";F-W -> W");
  g.Label(ElementLabel(n, "CHECK"));
  JoinBank(g, jump);
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("GOTO " + ElementLabel(n, "ENDE"));
  g.Blank();
  g.Label(ElementLabel(n, "RESET"));
  if (VarIs16) {
    EmitOnRegister(g, "MOVFW ", vhi);
    EmitOnRegister(g, "SUBWF ", hi + ",F", ";F-W -> F");
  }
  EmitOnRegister(g, "MOVFW ", v);
  EmitOnRegister(g, "SUBWF ", n + ",F", ";F-W -> F");
  g.EmitBankSelect(hi);
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("DECF " + hi + ",F");
  g.Blank();
}

void TTimerBauteil::EmitMain(Gen& g) {
  const std::string q = BitOperand(g, *this, Output);
  EmitBanner(g, "; Timer -> ", Name);
  // A number where the period variable is read would be read as the
  // register of that address.
  if (FromVariable && !CheckNetName(g, *this, VarName, NetUse::Register)) {
    EmitNotTranslated(g, Name);
    return;
  }
  if (FromVariable) {
    VarIs16 = g.IsWordVariable(VarName) ? 1 : 0;
    EmitVariableCompare(g);
  } else {
    EmitConstantCompare(g);
  }
  // The toggle ignores the output's inversion.
  g.Line(ElementLabel(Name, "SET") + g.AsmIndent + "; toggel output");
  EmitOnRegister(g, "BTFSC ", q);
  g.Instr("GOTO " + ElementLabel(Name, "CLR"));
  g.Instr("BSF " + q);
  g.Instr("GOTO " + ElementLabel(Name, "ENDE"));
  g.Label(ElementLabel(Name, "CLR"));
  g.Instr("BCF " + q);
  g.Label(ElementLabel(Name, "ENDE"));
  g.Blank();
  ForgetBank(g);
}

// --------------------------------------------------------------- variables

bool TTimerBauteil::VarIsWord() const { return FindRegisterAddress(ws(), VarName + "_HI") >= 0; }

std::vector<std::string> TTimerBauteil::OwnBytes() {
  std::vector<std::string> bytes;
  if (ws().device.Core12Bit) {
    bytes.push_back("SYS_OLDTMR0");
  } else {
    bytes.push_back("SYS_WSAV");
    bytes.push_back("SYS_SSAV");
    if (ws().device.PagingNeeded) bytes.push_back("SYS_PSAV");
  }
  if (!FromVariable) {
    bytes.push_back(Name);
    bytes.push_back(Name + "_HI");
  } else {
    bytes.push_back(Name);
    bytes.push_back(VarName);
    // The count has a high byte whatever the period's width; with an 8-bit
    // period it comes once every other variable is declared, where a word
    // period declared by a later element puts it too.
    if (VarIs16 || OthersDeclared) bytes.push_back(Name + "_HI");
    if (VarIs16) bytes.push_back(VarName + "_HI");
  }
  return bytes;
}

void TTimerBauteil::PrepareVariables(const std::string&) { OthersDeclared = false; }

void TTimerBauteil::FinishVariables(const std::string&) { OthersDeclared = true; }

void TTimerBauteil::RegisterBytes(const std::string& name) {
  if (FromVariable) VarIs16 = VarIsWord() ? 1 : 0;
  for (const std::string& b : OwnBytes()) TBauteil::RegisterBytes(b);
  Output.RegisterBytes(name);
  if (ws().analysis.Resources.AnalogUsed) TBauteil::RegisterBytes("SYS_TMP1");
  ws().analysis.Resources.TimeBaseUsed = true;
}

void TTimerBauteil::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  auto bits = [this](const std::string& byte) {
    for (int b = 0; b < 8; ++b) TBauteil::RegisterBits(byte + "." + std::to_string(b), kKind, 0);
  };
  for (const std::string& b : OwnBytes()) bits(b);
  Output.RegisterBits(name, kind, flag);
  if (ws().analysis.Resources.AnalogUsed) bits("SYS_TMP1");
}

// -------------------------------------------------------------- simulation

void TTimerBauteil::SimStart() {
  SimElapsed = 0;
  SimTicks = 0;
  SimLevel = 0;
  SimPeriodRef.Release();
  if (FromVariable) SimPeriodRef.Bind(*this, VarName, kMsgPeriodVariable);
  SimCountRef.TryBind(ws(), Name);
}

void TTimerBauteil::SimStep(Canvas& c, int dx, int dy) {
  const int rate = StepElapsedMs(ws());
  SimElapsed += rate;
  SimCountRef.set(SimElapsed);
  if (FromVariable) {
    // Without its period the timer cannot run: the simulation stops.
    if (!SimPeriodRef.bound()) {
      RaiseSimulationError(ws());
      return;
    }
    // The chip counts the variable's value in ticks of the time base, 1024
    // clock periods each, and takes it from its count at every change: the
    // screen keeps the same time, not the value in ms.
    const std::int32_t limit = SimPeriodRef.get() & (VarIs16 ? 0xFFFF : 0xFF);
    const double f = ws().doc.Settings.ClockFrequency;
    SimTicks += f > 0 ? rate * f / 1024000.0 : rate;
    if (SimTicks < limit) return;
    SimTicks -= limit;
  } else {
    if (SimElapsed < HalfPeriod) return;
  }
  SimElapsed = 0;
  SimLevel = static_cast<std::uint8_t>(1 - SimLevel);
  Output.SetState(c, dx, dy, SimLevel);
}

void TTimerBauteil::SimStop() {
  TElement::SimStop();
  SimPeriodRef.Release();
  SimCountRef.Release();
}

}  // namespace vx
