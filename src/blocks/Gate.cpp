/*
 * Builds the logic gate element: it checks the dialog entries, lays out one output and up to 16
 * inputs, draws the gate, records its settings, emits assembler for AND, OR or exclusive OR,
 * registers bytes and bits, and simulates the gate. All 16 inputs exist from construction, and
 * UsedInputs decides how many take part in drawing, hit testing, code and simulation. Accepted
 * entries go from CheckGatterEntries into Apply, which sets the count and, through it, the height
 * and the output's place.
 */
#include "model/Messages.h"
#include "model/Workspace.h"
#include "blocks/Gate.h"

#include "codegen/Gen.h"

namespace vx {

namespace {
// Vertical spacing of the inputs; the body is this times the input count high.
constexpr int kRowHeight = 20;
}  // namespace

EditVerdict CheckGatterEntries(const GatterDialogData& d, GatterEntries& accepted,
                               const TBauteil* self) {
  if (CheckElementName(d.name, TGatter::kPrefix, accepted.name, self) != 0)
    return EditVerdict::Reject(kMsgInvalidName, kGatterFieldName);
  // If the text gives no number from 1 to kMaxInputs, the count field is rejected and
  // accepted.count keeps its old value.
  const auto count = WholeNumberIn(d.count, 1, TGatter::kMaxInputs);
  if (!count) return EditVerdict::Reject(msg::InputCount, kGatterFieldCount);
  accepted.count = *count;
  // The kind is copied unchecked; Apply takes only values from kAnd to kXor.
  accepted.kind = d.kind;
  return {};
}

TGatter::TGatter(Workspace& ws, int x, int y) {
  InitElement(ws, x, y, kKind, 50, 40, TGatter::kPrefix);
  GateKind = kAnd;
  InputCount = 2;
  ReservedFlag = 0;
  Output.Init(this, Width - 10, 20, 1, kKindOutput, "");
  // Every input is placed whether it is used or not: input i sits at y = 20*(i+1) - 10, so at 10,
  // 30, 50 and on.
  for (int i = 0; i < kMaxInputs; ++i)
    Inputs[static_cast<std::size_t>(i)].Init(this, 10, kRowHeight * (i + 1) - 10, 0, kKindInput,
                                             "");
  // All 16 inputs become connectors even when fewer are in use.
  for (TAnschluss& in : Inputs) AddConnector(in);
  AddConnector(Output);
}

int TGatter::UsedInputs() const {
  // A stored count of 0 gives 1 and a count of 20 gives 16, so loops over Inputs stay inside the
  // array.
  if (InputCount < 1) return 1;
  if (InputCount > kMaxInputs) return kMaxInputs;
  return InputCount;
}

void TGatter::SetInputCount(int count) {
  // The count comes checked within 1 to 16, so the narrowing cast keeps it; 3 inputs give a height
  // of 60.
  InputCount = static_cast<std::uint8_t>(count);
  Height = kRowHeight * count;
  // Y 10 centres the output on a one-row body; any larger count puts it at 20.
  Output.Y = count == 1 ? 10 : 20;
  // An inverter; growing again later keeps the inversion.
  if (count == 1) Output.Inverted = 1;
}

void TGatter::Apply(const GatterEntries& e) {
  SetName(e.name);
  SetInputCount(e.count);
  if (e.kind >= kAnd && e.kind <= kXor) GateKind = static_cast<std::uint8_t>(e.kind);
}

// ------------------------------------------------------------------ record

void TGatter::RecordSettings(RecordIO& io) {
  io.u8(GateKind);
  io.u8(InputCount);
  // The flag goes through a bool, so any nonzero value is written and read back as 1.
  bool reserved = ReservedFlag != 0;
  io.flag(reserved);
  ReservedFlag = reserved ? 1 : 0;
}

bool TGatter::RecordValid() const {
  if (GateKind > kXor || InputCount < 1 || InputCount > kMaxInputs) return false;
  if (Output.Kind != kKindOutput) return false;
  for (const TAnschluss& in : Inputs)
    if (in.Kind != kKindInput) return false;
  return true;
}

std::vector<TAnschluss*> TGatter::HitTestOrder() {
  // The output is tested first, then only the used inputs, so hidden inputs cannot be hit.
  std::vector<TAnschluss*> order{&Output};
  for (int i = 0; i < UsedInputs(); ++i) order.push_back(&Inputs[static_cast<std::size_t>(i)]);
  return order;
}

// ----------------------------------------------------------------- drawing

void TGatter::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  DrawBody(c, x + 10, y, x + Width - 10, y + Height);
  DrawElementName(c, x + 10, y - 16);
  for (int i = 0; i < UsedInputs(); ++i) Inputs[static_cast<std::size_t>(i)].Draw(c, dx, dy);
  Output.Draw(c, dx, dy);
  if (UsedInputs() == 1) return;
  // Any kind other than kAnd and kOr shows the exclusive OR symbol.
  const char* symbol = GateKind == kAnd ? "&" : GateKind == kOr ? ">=1" : "=1";
  DrawPlainInnerText(c, x + 15, y + 5, symbol);
}

// -------------------------------------------------------------------- edit

void TGatter::Edit() {
  if (!ws().seams.dialogs) return;
  GatterDialogData d;
  d.name = Name;
  d.count = std::to_string(InputCount);
  d.kind = GateKind;
  GatterEntries accepted;
  const bool ok = RunEditCycle(
      ws(), d, [&] { return CheckGatterEntries(d, accepted, this); },
      [&](int field) {
        // For a rejected field, this lambda refills that field from the stored value.
        if (field == kGatterFieldName) d.name = Name;
        if (field == kGatterFieldCount) d.count = std::to_string(InputCount);
      });
  // Nothing is stored unless the cycle ends with accepted entries.
  if (ok) Apply(accepted);
}

// ----------------------------------------------------------- generated code

void TGatter::EmitMain(Gen& g) {
  // Operands are built only for the used inputs, in order, so in[i] pairs with Inputs[i] in the
  // emitters.
  const int n = UsedInputs();
  std::vector<std::string> in;
  in.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    in.push_back(BitOperand(g, *this, Inputs[static_cast<std::size_t>(i)]));
  const std::string q = BitOperand(g, *this, Output);
  switch (GateKind) {
    case kAnd:
      EmitBanner(g, "; UND - Gatter -> ", Name);
      EmitAnd(g, in, q);
      break;
    case kOr:
      EmitBanner(g, "; ODER - Gatter -> ", Name);
      EmitOr(g, in, q);
      break;
    case kXor:
      EmitBanner(g, "; EXKLUSIVODER - Gatter -> ", Name);
      EmitXor(g, in, q);
      break;
    default: break;
  }
}

// Any input at 0 jumps to FALSE; all at 1 fall through to TRUE.
void TGatter::EmitAnd(Gen& g, const std::vector<std::string>& in, const std::string& q) {
  const bool qInv = Output.Inverted != 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    g.Label(ElementLabel(Name, std::to_string(i + 1)));
    EmitOnRegister(g, SkipIfSet(Inputs[i].Inverted != 0), in[i]);
    g.Instr("GOTO " + ElementLabel(Name, "FALSE"));
  }
  g.Blank();
  g.Label(ElementLabel(Name, "TRUE"));
  EmitOnRegister(g, SetBit(qInv), q);
  g.Instr("GOTO " + ElementLabel(Name, "ENDE"));
  g.Label(ElementLabel(Name, "FALSE"));
  // FALSE is reached by jumps from any input test, so the bank that was tracked is dropped.
  ForgetBank(g);
  EmitOnRegister(g, ClearBit(qInv), q);
  g.Label(ElementLabel(Name, "ENDE"));
}

// Any input at 1 jumps to TRUE; all at 0 fall through to FALSE.
void TGatter::EmitOr(Gen& g, const std::vector<std::string>& in, const std::string& q) {
  const bool qInv = Output.Inverted != 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    g.Label(ElementLabel(Name, std::to_string(i + 1)));
    EmitOnRegister(g, SkipIfClear(Inputs[i].Inverted != 0), in[i]);
    g.Instr("GOTO " + ElementLabel(Name, "TRUE"));
  }
  g.EmitBankSelect(q);
  g.Blank();
  // No jump targets FALSE here. It is reached only by falling through after the bank select for q,
  // so the clear needs no bank select of its own.
  g.Label(ElementLabel(Name, "FALSE"));
  g.Instr(ClearBit(qInv) + q);
  g.Instr("GOTO " + ElementLabel(Name, "ENDE"));
  g.Label(ElementLabel(Name, "TRUE"));
  ForgetBank(g);
  EmitOnRegister(g, SetBit(qInv), q);
  g.Label(ElementLabel(Name, "ENDE"));
}

// SYS_TMP1 counts the inputs at 1; the output is 1 when the count is one.
void TGatter::EmitXor(Gen& g, const std::vector<std::string>& in, const std::string& q) {
  const bool qInv = Output.Inverted != 0;
  const std::string tmp = "SYS_TMP1";
  EmitOnRegister(g, "CLRF ", tmp);
  for (std::size_t i = 0; i < in.size(); ++i) {
    const std::string next = ElementLabel(Name, std::to_string(i + 1));
    EmitOnRegister(g, SkipIfSet(Inputs[i].Inverted != 0), in[i]);
    g.Instr("GOTO " + next);
    EmitOnRegister(g, "INCF ", tmp + ",F");
    g.Blank();
    g.Label(next);
    // Each label is reached both by the GOTO and by falling through past the INCF, so the bank is
    // forgotten.
    ForgetBank(g);
  }
  // The result is zero only when exactly one input was 1. For example, two high inputs give 2,
  // DECF makes it 1, and the output is cleared.
  EmitOnRegister(g, "DECF ", tmp + ",F");
  g.EmitBankSelect(q);
  g.Instr("BTFSC STATUS,ZERO");
  g.Instr(SetBit(qInv) + q);
  g.Instr("BTFSS STATUS,ZERO");
  g.Instr(ClearBit(qInv) + q);
}

// --------------------------------------------------------------- variables

void TGatter::RegisterBytes(const std::string& name) {
  Output.RegisterBytes(name);
  // Only the exclusive OR uses SYS_TMP1 as its counter.
  if (GateKind == kXor) TBauteil::RegisterBytes("SYS_TMP1");
}

void TGatter::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  Output.RegisterBits(name, kind, flag);
  if (GateKind != kXor) return;
  for (int b = 0; b < 8; ++b) TBauteil::RegisterBits("SYS_TMP1." + std::to_string(b), 1, 0);
}

// -------------------------------------------------------------- simulation

void TGatter::SimStep(Canvas& c, int dx, int dy) {
  // Follows the same rules as the generated code. With three inputs and two high, AND gives 0, OR
  // gives 1 and exclusive OR gives 0.
  const int n = UsedInputs();
  int high = 0;
  for (int i = 0; i < n; ++i)
    if (Inputs[static_cast<std::size_t>(i)].GetState() == 1) ++high;
  std::uint8_t value = 0;
  switch (GateKind) {
    case kAnd: value = high == n; break;
    case kOr: value = high > 0; break;
    case kXor: value = high == 1; break;
    // An unknown kind leaves the output unchanged.
    default: return;
  }
  Output.SetState(c, dx, dy, value);
}

}  // namespace vx
