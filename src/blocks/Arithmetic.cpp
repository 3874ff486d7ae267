#include "blocks/Arithmetic.h"

#include "blocks/ValueInputs.h"
#include "codegen/Gen.h"
#include "model/DrawKit.h"
#include "model/Messages.h"
#include "model/Seams.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

namespace {

constexpr int kScratch8 = 4;
constexpr int kScratch16 = 7;

// One byte of an operand: a literal for MOVLW ("44", "LOW 1000") or a
// register.
struct BytePart {
  bool literal = false;
  std::string text;
};

struct Operand {
  bool known = true;  // a number or a variable with a register
  bool number = false;
  std::int32_t value = 0;  // modulo the width, for a number
  BytePart lo;
  BytePart hi;
};

Operand ReadOperand(Gen& g, const TBauteil& e, TAnschluss16& c, bool wide) {
  Operand op;
  const int bits = wide ? 16 : 8;
  if (const auto v = CheckedNumber(g, e, c.Name, bits)) {
    op.number = true;
    op.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(*v) & WidthMask(wide));
    const std::string lit = WidthLiteral(c.Name, bits);
    if (wide) {
      op.lo = {true, "LOW " + lit};
      op.hi = {true, "HIGH " + lit};
    } else {
      op.lo = {true, lit};
    }
    return op;
  }
  const std::string reg = c.MultiBitName();
  op.known = CheckNet(g, e, c, NetUse::Value);
  op.lo = {false, reg};
  // A byte variable in word arithmetic: its high byte is 0.
  op.hi = wide && IsByteVariable(g, c.Name, reg) ? BytePart{true, "0"}
                                                 : BytePart{false, reg + "_HI"};
  return op;
}

void Load(Gen& g, const BytePart& p) {
  if (p.literal)
    g.Instr("MOVLW " + p.text);
  else
    EmitOnRegister(g, "MOVFW ", p.text);
}

void Store(Gen& g, const std::string& reg) { EmitOnRegister(g, "MOVWF ", reg); }

// q := a + b for one byte; the carry is that of the addition.
void AddBytes(Gen& g, const BytePart& a, const BytePart& b, const std::string& q) {
  Load(g, a);
  if (b.literal) {
    if (!g.device().Core12Bit) {
      g.Instr("ADDLW " + b.text);
    } else {
      // No ADDLW on the 12-bit core: add in Q.
      Store(g, q);
      g.Instr("MOVLW " + b.text);
      EmitOnRegister(g, "ADDWF ", q + ",F");
      return;
    }
  } else {
    EmitOnRegister(g, "ADDWF ", b.text + ",W");
  }
  Store(g, q);
}

// q := a - b for one byte; the carry is clear on a borrow, except for a
// literal a on the 12-bit core (no SUBLW: q := -b + a), which only a word's
// high byte takes.
void SubBytes(Gen& g, const BytePart& a, const BytePart& b, const std::string& q, bool comments) {
  Load(g, b);
  if (a.literal && g.device().Core12Bit) {
    Store(g, q);
    g.Instr("COMF " + q + ",F");
    g.Instr("INCF " + q + ",F");
    if (a.text != "0") {
      g.Instr("MOVLW " + a.text);
      g.Instr("ADDWF " + q + ",F");
    }
    return;
  }
  if (a.literal) {
    if (comments)
      g.Instr("SUBLW " + a.text, "; L - W -> W");
    else
      g.Instr("SUBLW " + a.text);
  } else {
    EmitOnRegister(g, "SUBWF ", a.text + ",W", comments ? "; F - W -> W" : "");
  }
  Store(g, q);
}

// The page bits of the 12-bit core that differ between two code pages, set
// to those of `to`.
void SwitchPageBits12(Gen& g, int from, int to) {
  const std::string comment = "; Page " + std::to_string(to);
  if ((from & 1) != (to & 1)) g.Instr(to & 1 ? "BSF STATUS,PA0" : "BCF STATUS,PA0", comment);
  if ((from & 2) != (to & 2)) g.Instr(to & 2 ? "BSF STATUS,PA1" : "BCF STATUS,PA1", comment);
}

// CALL of a shared routine. The 14-bit core loads PCLATH with the routine's
// page and then with the element's own. On the 12-bit core the page bits
// select the page of every GOTO as well: they are switched to the routine's
// page for the CALL and back to the element's right after it (an element's
// code never spans two pages). The routine returns in the bank it last
// selected.
void EmitRoutineCall(Gen& g, const std::string& routine, const std::string& name) {
  const DeviceParams& dev = g.device();
  const bool paged = dev.PagingNeeded && dev.PageSize > 0;
  int own = 0;
  int target = 0;
  if (paged && dev.Core12Bit) {
    const auto at = g.RoutineAddresses.find(routine);
    own = g.InstructionCounter / dev.PageSize;
    target = at != g.RoutineAddresses.end() ? at->second / dev.PageSize : 0;
    SwitchPageBits12(g, own, target);
  } else if (paged) {
    g.Instr("MOVLW HIGH " + routine);
    g.Instr("MOVWF PCLATH");
  }
  g.Instr("CALL " + routine);
  if (paged && dev.Core12Bit) {
    SwitchPageBits12(g, target, own);
  } else if (paged) {
    g.Instr("MOVLW HIGH LABEL_" + name);
    g.Instr("MOVWF PCLATH");
    g.Label("LABEL_" + name);
  }
  ForgetBank(g);
}

}  // namespace

std::int32_t MatheResult(int operation, bool wide, std::int32_t a, std::int32_t b) {
  const std::uint32_t mask = static_cast<std::uint32_t>(WidthMask(wide));
  const std::uint32_t x = static_cast<std::uint32_t>(a) & mask;
  const std::uint32_t y = static_cast<std::uint32_t>(b) & mask;
  std::uint32_t r = 0;
  switch (operation) {
    case TMathe::kAdd: r = x + y; break;
    case TMathe::kSub: r = x - y; break;
    case TMathe::kMul: r = x * y; break;
    default: r = y == 0 ? mask : x / y; break;
  }
  return static_cast<std::int32_t>(r & mask);
}

// ---------------------------------------------------------------- element

TMathe::TMathe(Workspace& ws, int x, int y) {
  InitElement(ws, x, y, kKind, 70, 60, TMathe::kPrefix);
  A.Init(this, 10, 10, 0, kKindInput, "A");
  B.Init(this, 10, 50, 0, kKindInput, "B");
  Output.Init(this, Width - 10, 30, 1, kKindOutput, "");
  AddConnector(A);
  AddConnector(B);
  AddConnector(Output);
}

const char* TMathe::OperationLabel(int operation) {
  switch (operation) {
    case kAdd: return "A + B";
    case kSub: return "A - B";
    case kMul: return "A x B";
    case kDiv: return "A DIV B";
    default: return "";
  }
}

std::string TMathe::RoutineName() const {
  const std::string width = Resolution == 1 ? "16" : "8";
  if (Operation == kMul) return "SYSMUL" + width;
  if (Operation == kDiv) return "SYSDIV" + width;
  return {};
}

bool TMathe::Folded() const { return NumericName(A.Name) && NumericName(B.Name); }

bool TMathe::RecordValid() const {
  return Operation <= kDiv && Resolution <= 1 && A.Kind == kKindInput && B.Kind == kKindInput &&
         Output.Kind == kKindOutput;
}

void TMathe::RecordSettings(RecordIO& io) {
  io.u8(Operation);
  io.u8(Resolution);
}

void TMathe::Record(RecordIO& io) {
  TElement::Record(io);
  if (!io.loading()) return;
  // Files of the older 40-unit layout: each test on its own.
  if (Height == 40) {
    Height = 60;
    Y -= 10;
  }
  if (A.Y == 0) A.Y = 10;
  if (B.Y == 40) B.Y = 50;
  if (Output.Y == 20) Output.Y = 30;
}

// ----------------------------------------------------------------- drawing

void TMathe::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  DrawBody(c, x + 10, y, x + Width - 10, y + Height);
  DrawElementName(c, x + 10, y - 16);
  if (Resolution == 1)
    DrawWidthMark(c, x + Width - 26, y + Height - 16, "16");
  else
    DrawWidthMark(c, x + Width - 20, y + Height - 16, "8");
  Output.Label = OperationLabel(Operation);
  A.Draw(c, dx, dy);
  B.Draw(c, dx, dy);
  Output.Draw(c, dx, dy);
}

// -------------------------------------------------------------------- edit

void TMathe::Edit() {
  if (!ws().seams.dialogs) return;
  MatheDialogData d;
  d.operation = Operation;
  d.resolution = Resolution;
  if (!ws().seams.dialogs->showDialog(d)) return;
  // A choice the form does not offer keeps the stored one.
  if (d.operation >= kAdd && d.operation <= kDiv)
    Operation = static_cast<std::uint8_t>(d.operation);
  if (d.resolution == 0 || d.resolution == 1) Resolution = static_cast<std::uint8_t>(d.resolution);
}

// ----------------------------------------------------------- generated code

namespace {

// Where the result goes: Q, and its high byte in 16 bits.
struct Result {
  std::string q;
  std::string qhi;
  bool wide = false;
};

// A result known when translating: a constant load of Q.
void EmitConstantResult(Gen& g, const Result& r, std::int32_t value) {
  const std::string v = std::to_string(value);
  if (r.wide) {
    g.Instr("MOVLW LOW " + v);
    Store(g, r.q);
    g.Instr("MOVLW HIGH " + v);
    Store(g, r.qhi);
  } else {
    g.Instr("MOVLW " + v);
    Store(g, r.q);
  }
  g.Blank();
  g.Blank();
}

// The low bytes' carry into Q's high byte: one added when the addition
// carried, one taken when the subtraction borrowed.
void EmitCarryIntoHigh(Gen& g, const Result& r, bool add) {
  g.EmitBankSelect(r.qhi);
  g.Instr(add ? "BTFSC STATUS,CARRY" : "BTFSS STATUS,CARRY");
  g.Instr((add ? "INCF " : "DECF ") + r.qhi + ",F");
}

void EmitAdd(Gen& g, const Operand& a, const Operand& b, const Result& r) {
  if (!r.wide) {
    AddBytes(g, a.lo, b.lo, r.q);
    return;
  }
  AddBytes(g, a.hi, b.hi, r.qhi);
  AddBytes(g, a.lo, b.lo, r.q);
  EmitCarryIntoHigh(g, r, true);
}

// No SUBLW on the 12-bit core: Q := NOT B + (A + 1). B is read before Q is
// written, so B may be Q's own net.
void EmitSubFromLiteral12(Gen& g, const Operand& a, const Operand& b, const Result& r) {
  const std::uint32_t c = (static_cast<std::uint32_t>(a.value) + 1) &
                          static_cast<std::uint32_t>(WidthMask(r.wide));
  EmitOnRegister(g, "COMF ", b.lo.text + ",W");
  Store(g, r.q);
  if (!r.wide) {
    g.Instr("MOVLW " + std::to_string(c));
    EmitOnRegister(g, "ADDWF ", r.q + ",F");
    return;
  }
  EmitOnRegister(g, "COMF ", b.hi.text + ",W");
  Store(g, r.qhi);
  g.Instr("MOVLW LOW " + std::to_string(c));
  EmitOnRegister(g, "ADDWF ", r.q + ",F");
  EmitCarryIntoHigh(g, r, true);
  g.Instr("MOVLW HIGH " + std::to_string(c));
  g.Instr("ADDWF " + r.qhi + ",F");
}

void EmitSub(Gen& g, const Operand& a, const Operand& b, const Result& r) {
  if (g.device().Core12Bit && a.number) {
    EmitSubFromLiteral12(g, a, b, r);
  } else if (!r.wide) {
    SubBytes(g, a.lo, b.lo, r.q, true);
  } else {
    SubBytes(g, a.hi, b.hi, r.qhi, false);
    SubBytes(g, a.lo, b.lo, r.q, false);
    EmitCarryIntoHigh(g, r, false);
  }
}

// A multiplication or division: the operands into the routine's scratch
// bytes, its call, its result into Q.
void EmitRoutineOperation(Gen& g, const Operand& a, const Operand& b, const Result& r,
                          const std::string& routine, const std::string& name) {
  Load(g, a.lo);
  Store(g, "SYS_TMP1");
  if (!r.wide) {
    Load(g, b.lo);
    Store(g, "SYS_TMP2");
  } else {
    Load(g, a.hi);
    Store(g, "SYS_TMP2");
    Load(g, b.lo);
    Store(g, "SYS_TMP3");
    Load(g, b.hi);
    Store(g, "SYS_TMP4");
  }
  EmitRoutineCall(g, routine, name);
  if (!r.wide) {
    EmitOnRegister(g, "MOVFW ", "SYS_TMP3");
    Store(g, r.q);
  } else {
    EmitOnRegister(g, "MOVFW ", "SYS_TMP5");
    Store(g, r.q);
    EmitOnRegister(g, "MOVFW ", "SYS_TMP6");
    Store(g, r.qhi);
  }
}

}  // namespace

void TMathe::EmitMain(Gen& g) {
  const bool wide = Resolution == 1;
  const std::string q = Output.MultiBitName();
  const Result r{q, q + "_HI", wide};
  g.Comment(BannerStars());
  g.Comment(";" + Name);
  g.Comment(BannerStars());
  g.Blank();

  const Operand a = ReadOperand(g, *this, A, wide);
  const Operand b = ReadOperand(g, *this, B, wide);
  const bool outKnown = CheckNet(g, *this, Output, NetUse::Write);
  if (!(a.known && b.known && outKnown)) {
    EmitNotTranslated(g, Name);
    return;
  }
  if (a.number && b.number) {
    EmitConstantResult(g, r, MatheResult(Operation, wide, a.value, b.value));
    return;
  }
  switch (Operation) {
    case kAdd: EmitAdd(g, a, b, r); break;
    case kSub: EmitSub(g, a, b, r); break;
    default: EmitRoutineOperation(g, a, b, r, RoutineName(), Name); break;
  }
  g.Blank();
  g.Label(ElementLabel(Name, "EXIT"));
}

// --------------------------------------------------------------- variables

std::vector<std::string> TMathe::ScratchBytes() const {
  std::vector<std::string> out;
  if (Operation != kMul && Operation != kDiv) return out;
  // Two numbers are folded into a constant: no routine is called.
  if (Folded()) return out;
  const int n = Resolution == 1 ? kScratch16 : kScratch8;
  for (int i = 1; i <= n; ++i) out.push_back("SYS_TMP" + std::to_string(i));
  return out;
}

void TMathe::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  Output.RegisterBits(Cut(name, 32), kind, flag);
  for (const std::string& s : ScratchBytes())
    for (int b = 0; b < 8; ++b) TBauteil::RegisterBits(s + "." + std::to_string(b), kKind, 0);
}

void TMathe::RegisterBytes(const std::string& name) {
  Output.RegisterBytes(Cut(name, 32));
  const std::vector<std::string> scratch = ScratchBytes();
  if (scratch.empty()) return;
  for (const std::string& s : scratch) TBauteil::RegisterBytes(s);
  ResourceFlags& r = ws().analysis.Resources;
  const bool wide = Resolution == 1;
  if (Operation == kMul) (wide ? r.SysMul16Used : r.SysMul8Used) = true;
  if (Operation == kDiv) (wide ? r.SysDiv16Used : r.SysDiv8Used) = true;
}

// -------------------------------------------------------------- simulation

void TMathe::SimStart() {
  ValueA.Bind(*this, A.Name, kMsgUnknownInput);
  ValueB.Bind(*this, B.Name, kMsgUnknownInput);
  ValueOut = FindLastByteVar(ws(), Output.Name);
  if (!ValueOut) ShowError(ws(), kMsgUnknownOutput, kMsgError, Name, "!");
}

void TMathe::SimStep(Canvas& c, int dx, int dy) {
  if (!ValueA.bound() || !ValueB.bound() || !ValueOut) {
    RaiseSimulationError(ws());
    return;
  }
  const std::int32_t r = MatheResult(Operation, Resolution == 1, ValueA.get(), ValueB.get());
  *ValueOut = r;
  DrawLabelBox(c, ws(), AbsX + Width, AbsY + 35, std::to_string(r));
}

void TMathe::SimStop() {
  TElement::SimStop();
  ValueA.Release();
  ValueB.Release();
  ValueOut = nullptr;
}

}  // namespace vx
