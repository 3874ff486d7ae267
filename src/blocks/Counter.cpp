#include "blocks/Counter.h"

#include <algorithm>

#include "codegen/Gen.h"
#include "model/DrawKit.h"
#include "model/Messages.h"

namespace vx {

namespace {
}  // namespace

// ------------------------------------------------------------------ form

std::vector<EditVerdict> CheckCounterEntries(const CounterDialogData& d,
                                             const std::string& defaultName,
                                             CounterEntries& accepted, const TBauteil* self) {
  std::vector<EditVerdict> out;
  if (CheckElementName(d.name, defaultName, accepted.name, self) != 0)
    out.push_back(EditVerdict::Reject(kMsgInvalidName, kCounterFieldName));
  if (const auto n = WholeNumberIn(d.count, 1, TZaehler::kOutputs))
    accepted.count = *n;
  else
    out.push_back(EditVerdict::Reject(msg::OutputCount1To8, kCounterFieldCount));
  return out;
}

int CounterHeight(int outputs) { return std::max(60, 20 * outputs + 10); }

// ----------------------------------------------------------- shared code

TrackedBank SaveBank(const Gen& g) { return {g.CurrentBank, g.CurrentRP0, g.CurrentRP1}; }

void RestoreBank(Gen& g, const TrackedBank& b) {
  g.CurrentBank = b.bank;
  g.CurrentRP0 = b.rp0;
  g.CurrentRP1 = b.rp1;
}

void EmitClockEdgeTest(Gen& g, const std::string& name, const std::string& clk, bool inverted) {
  const std::string fd = name + "_FD";
  g.Comment(inverted ? "; Test auf negative Flanke" : "; Test auf positive Flanke");
  g.Blank();
  // The memory already holds the level that would end an edge: read the
  // clock once where it is stored.
  EmitOnRegister(g, inverted ? "BTFSS " : "BTFSC ", fd + ",0");
  g.Instr("GOTO " + ElementLabel(name, "SETFD"));
  // The clock still shows the level the memory holds: nothing to store.
  EmitOnRegister(g, inverted ? "BTFSC " : "BTFSS ", clk);
  g.Instr("GOTO " + ElementLabel(name, "END"));
}

void EmitCountOutputs(Gen& g, TElement& element, const std::string& name,
                      const std::vector<TAnschluss*>& outputs) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const TAnschluss& q = *outputs[i];
    if (q.Name == ".") continue;
    const std::string op = BitOperand(element, q);
    const std::string idx = std::to_string(i);
    const std::string setout = ElementLabel(name, "SETOUT" + idx);
    g.Comment("; Output Q" + idx);
    g.Blank();
    g.EmitBankSelect(name);
    const TrackedBank here = SaveBank(g);
    g.Instr("BTFSS " + name + "," + idx);
    g.Instr("GOTO " + setout);
    EmitOnRegister(g, SetBit(q.Inverted != 0), op);
    g.Instr("GOTO " + setout + "_END");
    g.Label(setout);
    RestoreBank(g, here);
    EmitOnRegister(g, ClearBit(q.Inverted != 0), op);
    g.Label(setout + "_END");
    g.Blank();
  }
}

void EmitClockStore(Gen& g, const std::string& name, const std::string& clk) {
  const std::string fd = name + "_FD";
  g.Label(ElementLabel(name, "SETFD"));
  ForgetBank(g);
  g.Blank();
  EmitOnRegister(g, "BTFSS ", clk);
  g.Instr("GOTO " + ElementLabel(name, "SETFD2"));
  EmitOnRegister(g, "BSF ", fd + ",0");
  g.Instr("GOTO " + ElementLabel(name, "END"));
  g.Label(ElementLabel(name, "SETFD2"));
  ForgetBank(g);
  EmitOnRegister(g, "BCF ", fd + ",0");
  g.Label(ElementLabel(name, "END"));
  g.Blank();
  // END is reached from the clock's bank, the memory's and the store's.
  ForgetBank(g);
}

// -------------------------------------------------------------- element

TZaehler::TZaehler(Workspace& ws, int x, int y) {
  InitElement(ws, x, y, kKind, 80, 60, "ZR");
  OutputCount = 1;
  Res.Init(this, 10, 10, 0, kKindInput, "RES");
  Clk.Init(this, 10, 30, 0, kKindInput, "CLK");
  for (int i = 0; i < kOutputs; ++i)
    Q[static_cast<std::size_t>(i)].Init(this, Width - 10, 10 + 20 * i, 1, kKindOutput,
                                         "Q" + std::to_string(i));
  for (TAnschluss& q : Q) AddConnector(q);
  AddConnector(Res);
  AddConnector(Clk);
}

int TZaehler::UsedOutputs() const { return std::clamp<int>(OutputCount, 1, kOutputs); }

void TZaehler::Apply(const CounterEntries& e) {
  SetName(e.name);
  OutputCount = static_cast<std::uint8_t>(e.count);
  Height = CounterHeight(e.count);
}

void TZaehler::RecordSettings(RecordIO& io) { io.u8(OutputCount); }

std::vector<TAnschluss*> TZaehler::RecordOrder() {
  std::vector<TAnschluss*> order{&Res, &Clk};
  for (TAnschluss& q : Q) order.push_back(&q);
  return order;
}

std::vector<TAnschluss*> TZaehler::HitTestOrder() {
  std::vector<TAnschluss*> order{&Clk, &Res};
  for (int i = 0; i < UsedOutputs(); ++i) order.push_back(&Q[static_cast<std::size_t>(i)]);
  return order;
}

bool TZaehler::RecordValid() const {
  if (OutputCount < 1 || OutputCount > kOutputs) return false;
  if (Res.Kind != kKindInput || Clk.Kind != kKindInput) return false;
  for (const TAnschluss& q : Q)
    if (q.Kind != kKindOutput) return false;
  return true;
}

void TZaehler::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  DrawBody(c, x + 10, y, x + Width - 10, y + Height);
  DrawElementName(c, x + 10, y - 16);
  for (int i = 0; i < UsedOutputs(); ++i) Q[static_cast<std::size_t>(i)].Draw(c, dx, dy);
  Res.Draw(c, dx, dy);
  Clk.Draw(c, dx, dy);
}

void TZaehler::Edit() {
  if (!ws().dialogs) return;
  CounterDialogData d;
  d.name = Name;
  d.count = std::to_string(OutputCount);
  d.helpContext = 17;
  for (;;) {
    if (!ws().dialogs->showDialog(d)) return;
    CounterEntries accepted;
    const std::vector<EditVerdict> verdicts = CheckCounterEntries(d, "ZR", accepted, this);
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

// ----------------------------------------------------------- generated code

void TZaehler::EmitMain(Gen& g) {
  const std::string res = BitOperand(*this, Res);
  const std::string clk = BitOperand(*this, Clk);
  std::vector<TAnschluss*> outputs;
  for (int i = 0; i < UsedOutputs(); ++i) outputs.push_back(&Q[static_cast<std::size_t>(i)]);

  EmitBanner(g, "; Z\xE4hler -> ", Name);
  EmitOnRegister(g, SkipIfSet(Res.Inverted != 0), res, "; Reset ?");
  g.Instr("GOTO " + ElementLabel(Name, "COUNT"));
  EmitOnRegister(g, "CLRF ", Name);
  g.Instr("GOTO " + ElementLabel(Name, "SETOUT"));
  g.Blank();
  g.Label(ElementLabel(Name, "COUNT"));
  ForgetBank(g);
  g.Blank();
  EmitClockEdgeTest(g, Name, clk, Clk.Inverted != 0);
  g.Blank();
  EmitOnRegister(g, "INCF ", Name + ",F");
  g.Blank();
  g.Label(ElementLabel(Name, "SETOUT"));
  g.Blank();
  EmitCountOutputs(g, *this, Name, outputs);
  EmitClockStore(g, Name, clk);
}

// --------------------------------------------------------------- variables

void TZaehler::RegisterBytes(const std::string& name) {
  TBauteil::RegisterBytes(Name);
  TBauteil::RegisterBytes(Name + "_FD");
  for (int i = 0; i < UsedOutputs(); ++i) Q[static_cast<std::size_t>(i)].RegisterBytes(name);
}

void TZaehler::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  TBauteil::RegisterBits(Name + "_FD.0", kKind, 0);
  for (int b = 0; b < 8; ++b) TBauteil::RegisterBits(Name + "." + std::to_string(b), kKind, 0);
  for (int i = 0; i < UsedOutputs(); ++i)
    Q[static_cast<std::size_t>(i)].RegisterBits(name, kind, flag);
}

// -------------------------------------------------------------- simulation

void TZaehler::SimStart() {
  // The count byte is declared by every analysis pass; a name the lists
  // skip has none, and the count then lives in an own cell.
  if (!SimCountRef.TryBind(ws(), Name)) SimCountRef.BindOwn(0);
  SimCountRef.set(0);
  SimLastClock = Clk.Inverted;
}

void TZaehler::SimStep(Canvas& c, int dx, int dy) {
  std::int32_t count = SimCountRef.get();
  const std::uint8_t clock = Clk.GetState();
  if (Res.GetState() == 1) {
    count = 0;
    // The chip keeps the clock's level while reset: a clock that rose
    // meanwhile is no edge afterwards.
    SimLastClock = clock;
  } else if (clock == 1 && SimLastClock == 0) {
    SimLastClock = 1;
    count = (count + 1) & 0xFF;
  }
  SimCountRef.set(count);
  for (int i = 0; i < UsedOutputs(); ++i)
    Q[static_cast<std::size_t>(i)].SetState(c, dx, dy, static_cast<std::uint8_t>((count >> i) & 1));
  if (clock == 0) SimLastClock = 0;
  DrawLabelBox(c, ws(), AbsX + 10, AbsY + Height + 5, std::to_string(count & 0xFF));
}

void TZaehler::SimStop() {
  TElement::SimStop();
  SimCountRef.Release();
}

}  // namespace vx
