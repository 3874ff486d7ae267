/*
 * Implements the RS flip-flop, whose reset wins over its set. The constructor places S and R on
 * the left and Y on the right. Edit passes the name through CheckRSFFEntries. EmitMain writes code
 * that tests R, then S, and sets or clears Y. SimStep applies the same rule while simulating. When
 * neither input is active, nothing writes Y, so Y keeps its last value.
 */
#include "blocks/RSFF.h"

#include "codegen/Gen.h"
#include "model/Workspace.h"

namespace vx {

namespace {
const char* const kSetComment = "; Ausgang setzen";
const char* const kResetComment =
    "; Ausgang zur\xFC"
    "cksetzen";
}  // namespace

EditVerdict CheckRSFFEntries(const RSFFDialogData& d, std::string& acceptedName,
                             const TBauteil* self) {
  // A nonzero result from CheckElementName rejects the entry and points the dialog at the name
  // field.
  if (CheckElementName(d.name, "RS1", acceptedName, self) != 0)
    return EditVerdict::Reject(kMsgInvalidName, kRSFFFieldName);
  return {};
}

TRSFF::TRSFF(Workspace& ws, int x, int y) {
  InitElement(ws, x, y, kKind, 50, 40, TRSFF::kPrefix);
  S.Init(this, 10, 30, 0, kKindInput, "S");
  R.Init(this, 10, 10, 0, kKindInput, "R");
  Y.Init(this, Width - 10, 20, 1, kKindOutput, "Y");
  AddConnector(S);
  AddConnector(R);
  AddConnector(Y);
}

bool TRSFF::RecordValid() const {
  return S.Kind == kKindInput && R.Kind == kKindInput && Y.Kind == kKindOutput;
}

void TRSFF::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  DrawBody(c, x + 10, y, x + Width - 10, y + Height);
  DrawElementName(c, x + 10, y - 16);
  S.Draw(c, dx, dy);
  R.Draw(c, dx, dy);
  Y.Draw(c, dx, dy);
}

void TRSFF::Edit() {
  if (!ws().seams.dialogs) return;
  RSFFDialogData d;
  d.name = Name;
  d.helpContext = kHelpContext;
  d.showInputs = false;
  std::string accepted;
  const bool ok = RunEditCycle(
      ws(), d, [&] { return CheckRSFFEntries(d, accepted, this); }, [&](int) { d.name = Name; });
  if (ok) SetName(accepted);
}

void TRSFF::EmitMain(Gen& g) {
  const std::string r = BitOperand(g, *this, R);
  const std::string s = BitOperand(g, *this, S);
  const std::string y = BitOperand(g, *this, Y);
  const bool yInv = Y.Inverted != 0;
  const std::string reset = ElementLabel(Name, "RESET");
  const std::string ende = ElementLabel(Name, "ENDE");

  EmitBanner(g, "; RS-FLIP-FLOP -> ", Name);
  // R is tested first, so when R and S are both active the code jumps to RESET. When only R is
  // inactive and S is inactive too, the jump to ENDE leaves Y unchanged.
  EmitOnRegister(g, SkipIfClear(R.Inverted != 0), r);
  g.Instr("GOTO " + reset);
  EmitOnRegister(g, SkipIfSet(S.Inverted != 0), s);
  g.Instr("GOTO " + ende);
  // An inverted Y swaps BSF and BCF, and the comments swap with them, so each comment names the
  // logical result.
  EmitOnRegister(g, yInv ? "BCF " : "BSF ", y, yInv ? kResetComment : kSetComment);
  g.Instr("GOTO " + ende);
  g.Label(reset);
  // RESET is reached only by a jump, so the bank selected on the fall-through path cannot be
  // assumed here.
  ForgetBank(g);
  EmitOnRegister(g, yInv ? "BSF " : "BCF ", y, yInv ? kSetComment : kResetComment);
  g.Label(ende);
  g.Blank();
  // ENDE is reached from three paths with different banks.
  ForgetBank(g);
}

void TRSFF::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  TBauteil::RegisterBits(Name, kKind, 0);
  Y.RegisterBits(name, kind, flag);
}

void TRSFF::RegisterBytes(const std::string& name) { Y.RegisterBytes(name); }

void TRSFF::SimStep(Canvas& c, int dx, int dy) {
  // Uses the same priority as the generated code: R=1 with S=1 gives Y=0. With both inputs at 0, Y
  // stays as it was.
  if (R.GetState() == 1)
    Y.SetState(c, dx, dy, 0);
  else if (S.GetState() == 1)
    Y.SetState(c, dx, dy, 1);
}

}  // namespace vx
