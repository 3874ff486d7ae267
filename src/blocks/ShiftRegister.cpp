#include "blocks/ShiftRegister.h"

#include <algorithm>

#include "codegen/Gen.h"
#include "model/DrawKit.h"
#include "model/Messages.h"

namespace vx {

TSRegist::TSRegist(Workspace& ws, int x, int y) {
  InitElement(ws, x, y, kKind, 70, 70, "SR");
  OutputCount = 1;
  D.Init(this, 10, 10, 0, kKindInput, "D");
  Clk.Init(this, 10, 30, 0, kKindInput, "CLK");
  Res.Init(this, 10, 50, 0, kKindInput, "RES");
  for (int i = 0; i < kOutputs; ++i)
    Q[static_cast<std::size_t>(i)].Init(this, Width - 10, 10 + 20 * i, 1, kKindOutput,
                                         "Q" + std::to_string(i));
  for (TAnschluss& q : Q) AddConnector(q);
  AddConnector(D);
  AddConnector(Clk);
  AddConnector(Res);
}

int TSRegist::UsedOutputs() const { return std::clamp<int>(OutputCount, 1, kOutputs); }

void TSRegist::Apply(const CounterEntries& e) {
  SetName(e.name);
  OutputCount = static_cast<std::uint8_t>(e.count);
  Height = CounterHeight(e.count);
}

void TSRegist::RecordSettings(RecordIO& io) { io.u8(OutputCount); }

std::vector<TAnschluss*> TSRegist::RecordOrder() {
  std::vector<TAnschluss*> order{&D, &Clk, &Res};
  for (TAnschluss& q : Q) order.push_back(&q);
  return order;
}

std::vector<TAnschluss*> TSRegist::HitTestOrder() {
  std::vector<TAnschluss*> order{&D, &Clk, &Res};
  for (int i = 0; i < UsedOutputs(); ++i) order.push_back(&Q[static_cast<std::size_t>(i)]);
  return order;
}

bool TSRegist::RecordValid() const {
  if (OutputCount < 1 || OutputCount > kOutputs) return false;
  if (D.Kind != kKindInput || Clk.Kind != kKindInput || Res.Kind != kKindInput) return false;
  for (const TAnschluss& q : Q)
    if (q.Kind != kKindOutput) return false;
  return true;
}

void TSRegist::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  DrawBody(c, x + 10, y, x + Width - 10, y + Height);
  DrawElementName(c, x + 10, y - 16);
  for (int i = 0; i < UsedOutputs(); ++i) Q[static_cast<std::size_t>(i)].Draw(c, dx, dy);
  D.Draw(c, dx, dy);
  Clk.Draw(c, dx, dy);
  Res.Draw(c, dx, dy);
}

void TSRegist::Edit() {
  if (!ws().dialogs) return;
  CounterDialogData d;
  d.name = Name;
  d.count = std::to_string(OutputCount);
  d.helpContext = 18;
  for (;;) {
    if (!ws().dialogs->showDialog(d)) return;
    CounterEntries accepted;
    const std::vector<EditVerdict> verdicts = CheckCounterEntries(d, "SR", accepted, this);
    if (verdicts.empty()) {
      Apply(accepted);
      return;
    }
    for (const EditVerdict& v : verdicts) {
      ShowError(ws(), v.message, kMsgError, v.text1, v.text2);
      if (v.field == kCounterFieldName) d.name = Name;
      if (v.field == kCounterFieldCount) d.count = "1";
    }
  }
}

void TSRegist::EmitMain(Gen& g) {
  const std::string res = BitOperand(*this, Res);
  const std::string clk = BitOperand(*this, Clk);
  const std::string dIn = BitOperand(*this, D);
  std::vector<TAnschluss*> outputs;
  for (int i = 0; i < UsedOutputs(); ++i) outputs.push_back(&Q[static_cast<std::size_t>(i)]);

  EmitBanner(g, "; Schieberegister -> ", Name);
  EmitOnRegister(g, SkipIfSet(Res.Inverted != 0), res, "; Reset ?");
  g.Instr("GOTO " + ElementLabel(Name, "SHIFT"));
  EmitOnRegister(g, "CLRF ", Name);
  g.Instr("GOTO " + ElementLabel(Name, "SETOUT"));
  g.Blank();
  g.Label(ElementLabel(Name, "SHIFT"));
  ForgetBank(g);
  g.Blank();
  EmitClockEdgeTest(g, Name, clk, Clk.Inverted != 0);
  // The carry comes from D before the register's bank select, which leaves
  // the carry alone.
  g.Instr("BCF STATUS,CARRY");
  EmitOnRegister(g, SkipIfClear(D.Inverted != 0), dIn);
  g.Instr("BSF STATUS,CARRY");
  g.Blank();
  EmitOnRegister(g, "RLF ", Name + ",F");
  g.Blank();
  g.Label(ElementLabel(Name, "SETOUT"));
  g.Blank();
  EmitCountOutputs(g, *this, Name, outputs);
  EmitClockStore(g, Name, clk);
}

void TSRegist::RegisterBytes(const std::string& name) {
  TBauteil::RegisterBytes(Name);
  TBauteil::RegisterBytes(Name + "_FD");
  for (int i = 0; i < UsedOutputs(); ++i) Q[static_cast<std::size_t>(i)].RegisterBytes(name);
}

void TSRegist::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  for (int b = 0; b < 8; ++b) TBauteil::RegisterBits(Name + "." + std::to_string(b), kKind, 0);
  TBauteil::RegisterBits(Name + "_FD.0", kKind, 0);
  for (int i = 0; i < UsedOutputs(); ++i)
    Q[static_cast<std::size_t>(i)].RegisterBits(name, kind, flag);
}

void TSRegist::SimStart() {
  if (!SimCountRef.TryBind(ws(), Name)) SimCountRef.BindOwn(0);
  SimCountRef.set(0);
  SimLastClock = Clk.Inverted;
}

void TSRegist::SimStep(Canvas& c, int dx, int dy) {
  std::int32_t value = SimCountRef.get();
  const std::uint8_t clock = Clk.GetState();
  if (Res.GetState() == 1) {
    value = 0;
    // As on the chip, a clock that rose during the reset is no edge after it.
    SimLastClock = clock;
  } else if (clock == 1 && SimLastClock == 0) {
    SimLastClock = 1;
    value = ((value * 2) & 0xFF) | (D.GetState() ? 1 : 0);
  }
  SimCountRef.set(value);
  for (int i = 0; i < UsedOutputs(); ++i)
    Q[static_cast<std::size_t>(i)].SetState(c, dx, dy, static_cast<std::uint8_t>((value >> i) & 1));
  if (clock == 0) SimLastClock = 0;
  DrawLabelBox(c, ws(), AbsX + 10, AbsY + Height + 5, std::to_string(value & 0xFF));
}

void TSRegist::SimStop() {
  TElement::SimStop();
  SimCountRef.Release();
}

}  // namespace vx
