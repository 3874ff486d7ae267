/*
 * Answers the start of each active phase of IN with exactly one pass of active OUT, both in
 * translated code and in the simulation. The translated code keeps its edge memory in bit 0 of the
 * byte NAME_FD, which RegisterBytes and RegisterBits declare. The simulation keeps the same memory
 * in Fired, which SimStart clears.
 */
#include "blocks/OneShot.h"

#include "codegen/Gen.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

EditVerdict CheckOneShotEntries(const OneShotDialogData& d, std::string& acceptedName,
                                const TBauteil* self) {
  std::string name = NormName(d.name);
  // An empty entry becomes the bare prefix; both rejections below report the same message on the
  // name field.
  if (name.empty()) name = TShot::kPrefix;
  const char first = name[0];
  if (!((first >= 'A' && first <= 'Z') || first == '_') || !IsNameText(name) ||
      name.size() > kNameStemLength)
    return EditVerdict::Reject(kMsgInvalidName, kOneShotFieldName);
  if (self && NameTakenByAnother(*self, name))
    return EditVerdict::Reject(kMsgInvalidName, kOneShotFieldName);
  acceptedName = name;
  return {};
}

TShot::TShot(Workspace& ws, int x, int y) {
  InitElement(ws, x, y, kKind, 70, 40, TShot::kPrefix);
  In.Init(this, 10, 30, 0, kKindInput, "IN");
  Out.Init(this, Width - 10, 30, 1, kKindOutput, "OUT");
  AddConnector(In);
  AddConnector(Out);
}

bool TShot::RecordValid() const { return In.Kind == kKindInput && Out.Kind == kKindOutput; }

void TShot::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  DrawBody(c, x + 10, y, x + Width - 10, y + Height);
  DrawElementName(c, x + 10, y - 16);
  // Never drawn active, even when selected.
  const std::uint8_t selected = Selected;
  Selected = 0;
  DrawInnerText(c, x + 15, y + 3, "1 Shot");
  Selected = selected;
  In.Draw(c, dx, dy);
  Out.Draw(c, dx, dy);
}

void TShot::Edit() {
  if (!ws().seams.dialogs) return;
  OneShotDialogData d;
  d.name = Name;
  std::string accepted;
  const bool ok = RunEditCycle(
      ws(), d, [&] { return CheckOneShotEntries(d, accepted, this); }, [&](int) { d.name = Name; });
  if (ok) SetName(accepted);
}

// Inactive input: output off, edge memory cleared (armed). Active input
// with the memory clear: memory set, output on. Active with the memory set:
// output off. The input is read once per pass, so a pulse that starts right
// after the read is seen by the next pass and not lost.
void TShot::EmitMain(Gen& g) {
  const std::string in = BitOperand(g, *this, In);
  const std::string out = BitOperand(g, *this, Out);
  const std::string fd = Name + "_FD";
  const bool outInv = Out.Inverted != 0;
  EmitBanner(g, "; One Shot -> ", Name);
  g.Blank();
  // The input's test uses SkipIfSet with In.Inverted, so inversion flips which level counts as
  // active.
  EmitOnRegister(g, SkipIfSet(In.Inverted != 0), in);
  g.Instr("GOTO " + ElementLabel(Name, "0"));
  EmitOnRegister(g, "BTFSC ", fd + ",0");
  g.Instr("GOTO " + ElementLabel(Name, "1"));
  g.Instr("BSF " + fd + ",0");
  EmitOnRegister(g, SetBit(outInv), out);
  g.Instr("GOTO " + ElementLabel(Name, "2"));
  // Labels _0, _1 and _2 are entered by jumps from code in other banks, so each is followed by
  // ForgetBank.
  g.Label(ElementLabel(Name, "0"));
  ForgetBank(g);
  EmitOnRegister(g, "BCF ", fd + ",0");
  g.Label(ElementLabel(Name, "1"));
  ForgetBank(g);
  EmitOnRegister(g, ClearBit(outInv), out);
  g.Label(ElementLabel(Name, "2"));
  ForgetBank(g);
}

void TShot::RegisterBytes(const std::string& name) {
  Out.RegisterBytes(name);
  TBauteil::RegisterBytes(Name + "_FD");
}

void TShot::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  Out.RegisterBits(name, kind, flag);
  // Only bit 0 of NAME_FD is used as the memory.
  TBauteil::RegisterBits(Name + "_FD.0", 2, 0);
}

void TShot::SimStep(Canvas& c, int dx, int dy) {
  // Example: IN over six passes as 0,1,1,1,0,1 gives OUT as 0,1,0,0,0,1; Fired is cleared only on
  // a pass where IN reads 0.
  if (Fired == 0 && In.GetState() == 1) {
    Fired = 1;
    Out.SetState(c, dx, dy, 1);
  } else {
    Out.SetState(c, dx, dy, 0);
  }
  if (In.GetState() == 0) Fired = 0;
}

}  // namespace vx
