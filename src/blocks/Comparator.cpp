#include "blocks/Comparator.h"

#include "codegen/Gen.h"
#include "model/DeviceState.h"
#include "model/DrawKit.h"
#include "model/Messages.h"
#include "model/Seams.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

namespace {

// The relation on two unsigned values.
bool Holds(int mode, std::uint32_t a, std::uint32_t b) {
  switch (mode) {
    case TVergl::kGreater: return a > b;
    case TVergl::kGreaterEqual: return a >= b;
    case TVergl::kEqual: return a == b;
    case TVergl::kLessEqual: return a <= b;
    case TVergl::kLess: return a < b;
    case TVergl::kNotEqual: return a != b;
    default: return false;
  }
}

// The relation with the operands swapped: A > B is B < A.
int Mirror(int mode) {
  static constexpr int kMirror[] = {TVergl::kLess,         TVergl::kLessEqual, TVergl::kEqual,
                                    TVergl::kGreaterEqual, TVergl::kGreater,   TVergl::kNotEqual};
  return mode >= 0 && mode < TVergl::kModes ? kMirror[mode] : mode;
}

std::uint32_t Masked(int resolution, const CompareInput& in) {
  const bool wide = resolution == 1 && (in.number || in.word);
  return static_cast<std::uint32_t>(in.value) & (wide ? 0xFFFFu : 0xFFu);
}

}  // namespace

bool CompareValues(int mode, int resolution, const CompareInput& a, const CompareInput& b) {
  if (a.number && b.number)
    return Holds(mode, static_cast<std::uint32_t>(a.value) & 0xFFFFu,
                 static_cast<std::uint32_t>(b.value) & 0xFFFFu);
  return Holds(mode, Masked(resolution, a), Masked(resolution, b));
}

const char* TVergl::ModeLabel(int mode) {
  static const char* const kLabels[] = {"A>B", "A>=B", "A=B", "A<=B", "A<B", "A<>B"};
  return mode >= 0 && mode < kModes ? kLabels[mode] : "A?B";
}

TVergl::TVergl(Workspace& ws, int x, int y) {
  InitElement(ws, x, y, kKind, 70, 60, TVergl::kPrefix);
  Mode = kGreater;
  Resolution = 0;
  A.Init(this, 10, 10, 0, kKindInput, "A");
  B.Init(this, 10, 50, 0, kKindInput, "B");
  Output.Init(this, Width - 10, 30, 1, kKindOutput, ModeLabel(Mode));
  AddConnector(A);
  AddConnector(B);
  AddConnector(Output);
}

TBauteil* TVergl::Done() {
  Output.Done();
  B.Done();
  A.Done();
  return this;
}

// ------------------------------------------------------------------ record

void TVergl::RecordSettings(RecordIO& io) {
  io.u8(Mode);
  io.u8(Resolution);
}

// Files of the older 40-unit layout keep their stubs where they were on the
// sheet: the body grows by 10 above and below.
void TVergl::Record(RecordIO& io) {
  TElement::Record(io);
  if (!io.loading()) return;
  if (Height == 40) {
    Height = 60;
    // Above the sheet's top the element stays where it is rather than take
    // a place that the file's 16-bit field cannot hold.
    if (Y >= 10) Y -= 10;
  }
  if (A.Y == 0) A.Y = 10;
  if (B.Y == 40) B.Y = 50;
  if (Output.Y == 20) Output.Y = 30;
}

bool TVergl::RecordValid() const {
  return Mode < kModes && Resolution <= 1 && A.Kind == kKindInput && B.Kind == kKindInput &&
         Output.Kind == kKindOutput;
}

// ----------------------------------------------------------------- drawing

void TVergl::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  DrawBody(c, x + 10, y, x + Width - 10, y + Height);
  DrawElementName(c, x + 10, y - 16);
  const bool wide = Resolution == 1;
  const int tx = x + Width - (wide ? 26 : 20);
  const std::string width = wide ? "16" : "8";
  DrawWidthMark(c, tx, y + Height - 16, width);
  Output.Label = ModeLabel(Mode);
  A.Draw(c, dx, dy);
  B.Draw(c, dx, dy);
  Output.Draw(c, dx, dy);
}

// -------------------------------------------------------------------- edit

void TVergl::Edit() {
  if (!ws().seams.dialogs) return;
  VerglDialogData d;
  d.mode = Mode;
  d.resolution = Resolution;
  if (!ws().seams.dialogs->showDialog(d)) return;
  // A choice the form could not make (no button checked) changes nothing.
  if (d.mode < 0 || d.mode >= kModes || d.resolution < 0 || d.resolution > 1) return;
  Mode = static_cast<std::uint8_t>(d.mode);
  Resolution = static_cast<std::uint8_t>(d.resolution);
}

// ----------------------------------------------------------- generated code

CompareInput TVergl::Classify(Gen& g, TAnschluss16& c) {
  CompareInput in;
  if (const auto n = NumericName(c.Name)) {
    in.number = true;
    in.value = *n;
    return in;
  }
  const std::string reg = c.MultiBitName();
  if (Resolution == 1) in.word = g.IsWordVariable(reg);
  // Neither a number nor a register: the assembler would stop at the name.
  in.known = CheckNet(g, *this, c, NetUse::Value);
  return in;
}

// A number the code cannot hold in its byte or word: gpasm would keep its
// low bits while the user reads the whole value on the sheet.
void TVergl::ReportRange(Gen& g, const TAnschluss16& c, const CompareInput& in, bool withVariable) {
  if (!in.number || g.TemporarySource) return;
  const bool byte = Resolution == 0 && withVariable;
  const std::int32_t limit = byte ? 255 : 65535;
  if (in.value >= 0 && in.value <= limit) return;
  g.Error(byte ? msg::ByteRange : msg::ValueRange, Name, c.Name);
}

namespace {

// An operand's byte for the subtraction: a literal or a register.
struct BytePart {
  bool literal = false;
  std::string text;        // "HIGH 300", "5", "0" or a register name
  std::int32_t value = 0;  // a literal's byte value
};

BytePart LowPart(TAnschluss16& c, const CompareInput& in, bool wide) {
  BytePart p;
  if (!in.number) {
    p.text = c.MultiBitName();
    return p;
  }
  p.literal = true;
  p.value = in.value & 0xFF;
  const std::string lit = NumericLiteral(c.Name);
  p.text = wide ? "LOW " + lit : lit;
  return p;
}

BytePart HighPart(TAnschluss16& c, const CompareInput& in) {
  BytePart p;
  if (in.number) {
    p.literal = true;
    p.value = (in.value >> 8) & 0xFF;
    p.text = "HIGH " + NumericLiteral(c.Name);
  } else if (in.word) {
    p.text = c.MultiBitName() + "_HI";
  } else {
    // A byte variable in a word comparison: its high byte is zero.
    p.literal = true;
    p.value = 0;
    p.text = "0";
  }
  return p;
}

// W := minuend - subtrahend; carry set when no borrow, zero when equal.
void EmitSubtract(Gen& g, const BytePart& minuend, const BytePart& subtrahend) {
  if (subtrahend.literal)
    g.Instr("MOVLW " + subtrahend.text);
  else
    EmitOnRegister(g, "MOVFW ", subtrahend.text);
  if (minuend.literal)
    g.Instr("SUBLW " + minuend.text, "; K - W -> W");
  else
    EmitOnRegister(g, "SUBWF ", minuend.text + ",W", "; F - W -> W");
}

// A result known when translating: Q written once.
void EmitConstant(Gen& g, const std::string& q, bool inv, bool result) {
  EmitOnRegister(g, result ? SetBit(inv) : ClearBit(inv), q);
  g.Blank();
  g.Blank();
}

// The bytes the code subtracts, minuend and subtrahend.
struct Difference {
  BytePart minLo, subLo, minHi, subHi;
  bool wide = false;  // the high bytes decide unless they are equal
};

// W := the difference, the high bytes first in 16 bits; carry and zero hold
// the relation at `check`.
void EmitDifference(Gen& g, const Difference& d, const std::string& check) {
  if (d.wide) {
    EmitSubtract(g, d.minHi, d.subHi);
    g.Blank();
    g.Instr("BTFSS STATUS,ZERO", "; Wenn ZERO gesetzt LOW-Byte testen");
    g.Instr("GOTO " + check);
  }
  EmitSubtract(g, d.minLo, d.subLo);
  g.Blank();
}

// The flags' test for a mode: `no` (the jump to FALSE) taken when the
// relation fails; where it holds the code falls through or takes `yes`.
void EmitModeTest(Gen& g, int mode, const std::string& yes, const std::string& no) {
  switch (mode) {
    case TVergl::kGreater:
      g.Instr("BTFSS STATUS,CARRY", "; Test auf -> >");
      g.Instr(no);
      g.Instr("BTFSC STATUS,ZERO");
      g.Instr(no);
      break;
    case TVergl::kGreaterEqual:
      g.Instr("BTFSS STATUS,CARRY", "; Test auf -> >=");
      g.Instr(no);
      break;
    case TVergl::kEqual:
      g.Instr("BTFSS STATUS,ZERO", "; Test auf -> =");
      g.Instr(no);
      break;
    case TVergl::kLessEqual:
      g.Instr("BTFSS STATUS,CARRY", "; Test auf -> <=");
      g.Instr(yes);
      g.Instr("BTFSS STATUS,ZERO");
      g.Instr(no);
      break;
    case TVergl::kLess:
      g.Instr("BTFSC STATUS,CARRY", "; Test auf -> <");
      g.Instr(no);
      break;
    case TVergl::kNotEqual:
    default:
      g.Instr("BTFSC STATUS,ZERO", "; Test auf -> <>");
      g.Instr(no);
      break;
  }
  g.Blank();
}

// Q set at TRUE, cleared at FALSE.
void EmitResult(Gen& g, const std::string& name, const std::string& q, bool inv) {
  g.Label(ElementLabel(name, "TRUE"));
  g.Instr(SetBit(inv) + q);
  g.Instr("GOTO " + ElementLabel(name, "EXIT"));
  g.Blank();
  g.Label(ElementLabel(name, "FALSE"));
  g.Instr(ClearBit(inv) + q);
  g.Blank();
  g.Label(ElementLabel(name, "EXIT"));
}

}  // namespace

void TVergl::EmitMain(Gen& g) {
  const std::string q = BitOperand(g, *this, Output);
  const bool inv = Output.Inverted != 0;
  EmitBanner(g, "; Vergleich -> ", Name);
  const CompareInput a = Classify(g, A);
  const CompareInput b = Classify(g, B);
  const bool folded = a.number && b.number;
  ReportRange(g, A, a, !folded);
  ReportRange(g, B, b, !folded);
  if (!(a.known && b.known)) {
    EmitNotTranslated(g, Name);
    return;
  }
  if (folded) {
    EmitConstant(g, q, inv, CompareValues(Mode, Resolution, a, b));
    return;
  }

  const BytePart aLo = LowPart(A, a, Resolution == 1);
  const BytePart bLo = LowPart(B, b, Resolution == 1);
  bool wide = Resolution == 1;
  BytePart aHi;
  BytePart bHi;
  if (wide) {
    aHi = HighPart(A, a);
    bHi = HighPart(B, b);
    if (aHi.literal && bHi.literal) {
      // Both high bytes are fixed: unequal ones decide alone, equal ones
      // leave the low bytes to compare.
      if (aHi.value != bHi.value) {
        EmitConstant(g, q, inv,
                     Holds(Mode, static_cast<std::uint32_t>(aHi.value),
                           static_cast<std::uint32_t>(bHi.value)));
        return;
      }
      wide = false;
    }
  }

  // The 12-bit core has no SUBLW: with a literal A it subtracts A from B and
  // tests the mirrored relation.
  auto literalMinuend = [](const BytePart& m, const BytePart& s) {
    return m.literal && !s.literal;
  };
  const bool mirrored = g.device().Core12Bit &&
                        (literalMinuend(aLo, bLo) || (wide && literalMinuend(aHi, bHi)));
  const Difference d = mirrored ? Difference{bLo, aLo, bHi, aHi, wide}
                                : Difference{aLo, bLo, aHi, bHi, wide};
  const std::string check = ElementLabel(Name, "CHECK");
  EmitDifference(g, d, check);
  g.Label(check);
  ForgetBank(g);
  g.EmitBankSelect(q);
  EmitModeTest(g, mirrored ? Mirror(Mode) : Mode, "GOTO " + ElementLabel(Name, "TRUE"),
               "GOTO " + ElementLabel(Name, "FALSE"));
  EmitResult(g, Name, q, inv);
}

// --------------------------------------------------------------- variables

void TVergl::RegisterBytes(const std::string& name) { Output.RegisterBytes(CutName(name)); }

void TVergl::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  Output.RegisterBits(CutName(name), kind, flag);
}

// -------------------------------------------------------------- simulation

void TVergl::SimStart() {
  ValueA.Bind(*this, A.Name, kMsgUnknownInput);
  ValueB.Bind(*this, B.Name, kMsgUnknownInput);
  // Each input as the translation reads it (see CompareValues).
  auto kind = [this](TAnschluss16& conn) {
    CompareInput in;
    in.number = NumericName(conn.Name).has_value();
    in.word = !in.number && Resolution == 1 &&
              FindRegisterAddress(ws(), CutName(conn.MultiBitName()) + "_HI") >= 0;
    return in;
  };
  SimInputA = kind(A);
  SimInputB = kind(B);
}

void TVergl::SimStep(Canvas& c, int dx, int dy) {
  if (!ValueA.bound() || !ValueB.bound()) {
    RaiseSimulationError(ws());
    return;
  }
  SimInputA.value = ValueA.get();
  SimInputB.value = ValueB.get();
  Output.SetState(c, dx, dy, CompareValues(Mode, Resolution, SimInputA, SimInputB) ? 1 : 0);
}

void TVergl::SimStop() {
  TElement::SimStop();
  ValueA.Release();
  ValueB.Release();
}

}  // namespace vx
