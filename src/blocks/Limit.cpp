#include "blocks/Limit.h"

#include "blocks/ValueInputs.h"
#include "codegen/Gen.h"
#include "model/DeviceState.h"
#include "model/DrawKit.h"
#include "model/Messages.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

namespace {

constexpr std::size_t kLimitLength = 32;

// 0 when accepted; else the message for a limit entry.
int CheckLimitText(const std::string& text, bool wide, int unknownMessage) {
  if (const auto v = NumericName(text))
    return (*v < 0 || *v > WidthMask(wide)) ? msg::ValueRange : 0;
  return IsVariableName(text) ? 0 : unknownMessage;
}

// A limit: a number or a variable used by the name typed.
struct Limit : WidthValue {
  bool known = true;  // a number or a variable with a register
};

Limit ReadLimit(Gen& g, const TBauteil& e, const std::string& text, bool wide, int unknownMessage) {
  Limit l;
  static_cast<WidthValue&>(l) = ReadWidthValue(g, e, text, text, wide);
  if (!l.number) l.known = CheckNetName(g, e, text, NetUse::Register, unknownMessage);
  return l;
}

}  // namespace

EditVerdict CheckLimitEntries(const LimitDialogData& d, LimitEntries& accepted,
                              const TBauteil* self) {
  if (CheckElementName(d.name, TLimit::kPrefix, accepted.name, self) != 0)
    return EditVerdict::Reject(kMsgInvalidName, kLimitFieldName);
  const bool wide = d.resolution == 1;
  const std::string upper = UpperAscii(Cut(d.upper, kLimitLength));
  const std::string lower = UpperAscii(Cut(d.lower, kLimitLength));
  if (const int m = CheckLimitText(upper, wide, msg::UnknownUpperLimit))
    return EditVerdict::Reject(m, kLimitFieldUpper);
  if (const int m = CheckLimitText(lower, wide, msg::UnknownLowerLimit))
    return EditVerdict::Reject(m, kLimitFieldLower);
  const auto u = NumericName(upper);
  const auto l = NumericName(lower);
  if (u && l && *u < *l) return EditVerdict::Reject(msg::LowerAboveUpper, kLimitFieldLower);
  accepted.upper = upper;
  accepted.lower = lower;
  accepted.resolution = wide ? 1 : 0;
  return {};
}

// ---------------------------------------------------------------- element

TLimit::TLimit(Workspace& ws, int x, int y) {
  InitElement(ws, x, y, kKind, 60, 60, TLimit::kPrefix);
  Input.Init(this, 10, 30, 0, kKindInput, "");
  Output.Init(this, Width - 10, 30, 1, kKindOutput, "");
  OverLimit.Init(this, Width - 10, 10, 1, kKindOutput, "");
  UnderLimit.Init(this, Width - 10, Height - 10, 1, kKindOutput, "");
  AddConnector(Input);
  AddConnector(Output);
  AddConnector(OverLimit);
  AddConnector(UnderLimit);
}

void TLimit::Apply(const LimitEntries& e) {
  SetName(e.name);
  UpperLimit = e.upper;
  LowerLimit = e.lower;
  Resolution = e.resolution;
}

bool TLimit::RecordValid() const {
  return Resolution <= 1 && Input.Kind == kKindInput && Output.Kind == kKindOutput &&
         OverLimit.Kind == kKindOutput && UnderLimit.Kind == kKindOutput;
}

std::string TLimit::NameFault() const {
  if (std::string bad = TElement::NameFault(); !bad.empty()) return bad;
  // A limit is a number or a variable, as its form takes it.
  for (const std::string* s : {&UpperLimit, &LowerLimit})
    if (!s->empty() && !IsNumericName(*s) && !IsVariableName(*s))
      return NameFaultUnless(false, "limit", *s);
  return {};
}

void TLimit::RecordSettings(RecordIO& io) {
  io.u8(Resolution);
  io.text(UpperLimit, kLimitLength);
  io.text(LowerLimit, kLimitLength);
}

// ----------------------------------------------------------------- drawing

void TLimit::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  const int w = Width;
  const int h = Height;
  DrawBody(c, x + 10, y, x + w - 10, y + h);
  DrawElementName(c, x + 10, y - 16);
  DrawInnerText(c, x + 15, y + 2, UpperLimit);
  DrawInnerText(c, x + 15, y + h - 18, LowerLimit);
  c.setPenMode(PenMode::Copy);
  c.setPenColor(ws().display.ObjectIdentifierColor);
  c.moveTo(x + 12, y + 15);
  c.lineTo(x + w - 13, y + 15);
  c.moveTo(x + 12, y + h - 18);
  c.lineTo(x + w - 13, y + h - 18);
  c.moveTo(x + 30, y + 19);
  c.lineTo(x + 30, y + h - 21);
  c.moveTo(x + 30, y + 19);
  c.lineTo(x + 35, y + 24);
  c.moveTo(x + 30, y + 19);
  c.lineTo(x + 25, y + 24);
  c.moveTo(x + 30, y + h - 21);
  c.lineTo(x + 35, y + h - 26);
  c.moveTo(x + 30, y + h - 21);
  c.lineTo(x + 25, y + h - 26);
  Input.Draw(c, dx, dy);
  Output.Draw(c, dx, dy);
  OverLimit.Draw(c, dx, dy);
  UnderLimit.Draw(c, dx, dy);
}

// -------------------------------------------------------------------- edit

void TLimit::Edit() {
  if (!ws().seams.dialogs) return;
  LimitDialogData d;
  d.name = Name;
  d.upper = UpperLimit;
  d.lower = LowerLimit;
  d.resolution = Resolution;
  LimitEntries accepted;
  // Nothing is stored before every entry is valid: Cancel after a rejected
  // entry leaves the limiter as it was.
  const bool ok = RunEditCycle(
      ws(), d, [&] { return CheckLimitEntries(d, accepted, this); },
      [&](int field) {
        if (field == kLimitFieldName) d.name = Name;
        if (field == kLimitFieldUpper) d.upper = UpperLimit;
        if (field == kLimitFieldLower) d.lower = LowerLimit;
      });
  if (ok) Apply(accepted);
}

// ----------------------------------------------------------- generated code

namespace {

// The output a limiter writes, in its width.
struct LimitCode {
  const std::string& name;  // the element's, for its labels
  std::string out;
  std::string outHi;
  bool wide = false;
};

// An over or under flag: its bit when wired, and where its test goes while
// the value is within the limit.
struct LimitFlag {
  bool wired = false;
  bool inverted = false;
  std::string bit;
  std::string within;  // where the flag is cleared, or the next test
};

LimitFlag ReadFlag(Gen& g, TBauteil& e, const TAnschluss& c) {
  LimitFlag f;
  f.wired = c.Name != ".";
  f.inverted = c.Inverted != 0;
  if (f.wired) f.bit = BitOperand(g, e, c);
  return f;
}

// The input copied to the output, which then holds the value tested.
void EmitCopyInput(Gen& g, const LimitCode& c, const std::string& in, bool inByte) {
  EmitOnRegister(g, "MOVFW ", in);
  EmitOnRegister(g, "MOVWF ", c.out);
  if (!c.wide) return;
  if (inByte)
    g.Instr("MOVLW 0");  // a byte variable: its high byte is 0
  else
    EmitOnRegister(g, "MOVFW ", in + "_HI");
  EmitOnRegister(g, "MOVWF ", c.outHi);
  g.Blank();
}

// Carry set when the value is at least the limit, zero when equal; in 16
// bits the high bytes decide unless they are equal.
void EmitCompare(Gen& g, const LimitCode& c, const Limit& l, const char* check) {
  if (!c.wide) {
    LoadLow(g, l, false);
    EmitOnRegister(g, "SUBWF ", c.out + ",W");
    return;
  }
  LoadHigh(g, l);
  EmitOnRegister(g, "SUBWF ", c.outHi + ",W");
  g.Instr("BTFSS STATUS,ZERO");
  g.Instr("GOTO " + ElementLabel(c.name, check));
  LoadLow(g, l, true);
  EmitOnRegister(g, "SUBWF ", c.out + ",W");
  g.Label(ElementLabel(c.name, check));
  ForgetBank(g);
}

// A value beyond the limit: the flag set and the limit stored, then on to
// `next`; within it the flag is cleared.
void EmitBeyond(Gen& g, const LimitCode& c, const Limit& l, const LimitFlag& f,
                const std::string& next) {
  if (f.wired) EmitOnRegister(g, SetBit(f.inverted), f.bit);
  LoadLow(g, l, c.wide);
  EmitOnRegister(g, "MOVWF ", c.out);
  if (c.wide) {
    LoadHigh(g, l);
    EmitOnRegister(g, "MOVWF ", c.outHi);
  }
  if (!f.wired) return;
  g.Instr("GOTO " + next);
  g.Label(f.within);
  ForgetBank(g);
  EmitOnRegister(g, ClearBit(f.inverted), f.bit);
}

// A value cut down to the upper limit goes on into the lower test, so that
// a lower limit above the upper one wins, as in the simulation.
void EmitUpperTest(Gen& g, const LimitCode& c, const Limit& up, const LimitFlag& over,
                   const std::string& below) {
  EmitCompare(g, c, up, "CHECK1");
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("GOTO " + over.within);
  g.Instr("BTFSC STATUS,ZERO");
  g.Instr("GOTO " + over.within);
  EmitBeyond(g, c, up, over, below);
}

void EmitLowerTest(Gen& g, const LimitCode& c, const Limit& lo, const LimitFlag& under,
                   const std::string& bottom, const std::string& exit) {
  g.Label(bottom);
  ForgetBank(g);
  EmitCompare(g, c, lo, "CHECK2");
  g.Instr("BTFSC STATUS,CARRY");
  g.Instr("GOTO " + under.within);
  EmitBeyond(g, c, lo, under, exit);
}

}  // namespace

void TLimit::EmitMain(Gen& g) {
  const bool wide = Resolution == 1;
  const std::string& n = Name;
  const std::string in = Input.MultiBitName();
  const std::string out = Output.MultiBitName();
  const LimitCode c{n, out, out + "_HI", wide};
  LimitFlag over = ReadFlag(g, *this, OverLimit);
  LimitFlag under = ReadFlag(g, *this, UnderLimit);
  EmitBanner(g, "; Limiter -> ", n);

  // The input is read as a register.
  const bool inKnown = CheckNet(g, *this, Input, NetUse::Register);
  const bool outKnown = CheckNet(g, *this, Output, NetUse::Write);
  const bool inByte = wide && IsByteVariable(g, Input.Name, in);
  const Limit up = ReadLimit(g, *this, UpperLimit, wide, msg::UnknownUpperLimit);
  const Limit lo = ReadLimit(g, *this, LowerLimit, wide, msg::UnknownLowerLimit);
  if (!(inKnown && outKnown && up.known && lo.known)) {
    EmitNotTranslated(g, n);
    return;
  }
  // A lower limit of 0 needs no test; a variable may hold anything.
  const bool lowerTest = !lo.number || lo.value != 0;
  const std::string bottom = ElementLabel(n, "BOTTOM");
  const std::string exit = ElementLabel(n, "EXIT");
  const std::string below = lowerTest ? bottom : exit;

  // Each flag is written once per pass, set or cleared, so its pin never
  // shows a pulse while the value stays beyond a limit. A flag that cannot
  // be set (lower limit 0) is only cleared.
  over.within = over.wired ? ElementLabel(n, "NOTOVER") : below;
  under.within = under.wired ? ElementLabel(n, "NOTUNDER") : exit;
  if (under.wired && !lowerTest) EmitOnRegister(g, ClearBit(under.inverted), under.bit);

  EmitCopyInput(g, c, in, inByte);
  EmitUpperTest(g, c, up, over, below);
  if (lowerTest) EmitLowerTest(g, c, lo, under, bottom, exit);
  g.Label(exit);
  ForgetBank(g);
  g.Blank();
}

// --------------------------------------------------------------- variables

void TLimit::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  const std::string n = Cut(name, 32);
  Output.RegisterBits(n, kind, flag);
  OverLimit.RegisterBits(n, kind, flag);
  UnderLimit.RegisterBits(n, kind, flag);
}

void TLimit::RegisterBytes(const std::string& name) {
  const std::string n = Cut(name, 32);
  Output.RegisterBytes(n);
  OverLimit.RegisterBytes(n);
  UnderLimit.RegisterBytes(n);
}

// -------------------------------------------------------------- simulation

void TLimit::SimStart() {
  Workspace& w = ws();
  OutputCell = FindLastByteVar(w, Output.Name);
  if (OutputCell)
    *OutputCell = 0;
  else
    ShowError(w, kMsgUnknownOutput, kMsgError, Name, "!");
  // The code reads the input as a register: a number is no input here.
  InputCell = FindLastByteVar(w, Input.Name);
  if (!InputCell) ShowError(w, kMsgUnknownInput, kMsgError, Name, "!");
  simLimitsOk_ = true;
  UpperCell = nullptr;
  LowerCell = nullptr;
  UpperValue = 0;
  LowerValue = 0;
  if (const auto v = NumericName(UpperLimit)) {
    UpperValue = *v;
  } else if (!(UpperCell = FindLastByteVar(w, UpperLimit))) {
    ShowError(w, msg::UnknownUpperLimit, kMsgError, Name, "!");
    simLimitsOk_ = false;
  }
  if (const auto v = NumericName(LowerLimit)) {
    LowerValue = *v;
  } else if (!(LowerCell = FindLastByteVar(w, LowerLimit))) {
    ShowError(w, msg::UnknownLowerLimit, kMsgError, Name, "!");
    simLimitsOk_ = false;
  }
}

void TLimit::SimStep(Canvas& c, int dx, int dy) {
  if (!InputCell || !OutputCell) return;
  // Without its limit the chip's program could not be built.
  if (!simLimitsOk_) {
    RaiseSimulationError(ws());
    return;
  }
  // The chip works on the bytes of the width.
  const std::int32_t mask = WidthMask(Resolution == 1);
  std::int32_t v = *InputCell & mask;
  if (UpperCell) UpperValue = *UpperCell;
  if (LowerCell) LowerValue = *LowerCell;
  const std::int32_t upper = UpperValue & mask;
  const std::int32_t lower = LowerValue & mask;
  if (v > upper) {
    v = upper;
    OverLimit.SetState(c, dx, dy, 1);
  } else {
    OverLimit.SetState(c, dx, dy, 0);
  }
  if (v < lower) {
    v = lower;
    UnderLimit.SetState(c, dx, dy, 1);
  } else {
    UnderLimit.SetState(c, dx, dy, 0);
  }
  *OutputCell = v;
  DrawLabelBox(c, ws(), AbsX + Width, AbsY + 33, std::to_string(v));
}

void TLimit::SimStop() {
  TElement::SimStop();
  InputCell = OutputCell = UpperCell = LowerCell = nullptr;
}

}  // namespace vx
