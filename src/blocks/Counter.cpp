/*
 * Implements the clocked byte shared by the counter and the shift register, and the counter
 * itself. Editing checks the form with CheckCounterEntries and stores the result through Apply,
 * which also resizes the element. In simulation, SimStart binds the count byte, each SimStep
 * applies a reset or a rising clock edge through the type's AfterEdge and drives the outputs, and
 * SimStop releases the binding. EmitMain writes the generated code in this order: reset test,
 * EmitClockEdgeTest, the type's EmitEdge, EmitCountOutputs, then EmitClockStore. It tracks the
 * register bank across every jump and label.
 */
#include "blocks/Counter.h"

#include <algorithm>

#include "codegen/Gen.h"
#include "model/DrawKit.h"
#include "model/Messages.h"
#include "model/Workspace.h"
#include "model/Seams.h"

namespace vx {

namespace {}  // namespace

// ------------------------------------------------------------------ form

std::vector<EditVerdict> CheckCounterEntries(const CounterDialogData& d,
                                             const std::string& defaultName,
                                             CounterEntries& accepted, const TBauteil* self) {
  // Both entries are checked even when the name fails, so one pass can report the name first and
  // then the count.
  std::vector<EditVerdict> out;
  if (CheckElementName(d.name, defaultName, accepted.name, self) != 0)
    out.push_back(EditVerdict::Reject(kMsgInvalidName, kCounterFieldName));
  // accepted.count is only written on success; a text such as "0" or "9" falls outside 1 to 8 and
  // is rejected.
  if (const auto n = WholeNumberIn(d.count, 1, TZaehler::kOutputs))
    accepted.count = *n;
  else
    out.push_back(EditVerdict::Reject(msg::OutputCount1To8, kCounterFieldCount));
  return out;
}

// One output gives max(60, 30) = 60, three give 70 and eight give 170.
int CounterHeight(int outputs) { return std::max(60, 20 * outputs + 10); }

// ----------------------------------------------------------- shared code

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
  const std::string bitOf = name + ",";
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const TAnschluss& q = *outputs[i];
    // An output named "." is skipped, but the index still follows its position, so Q3 always reads
    // bit 3.
    if (q.Name == ".") continue;
    const std::string op = BitOperand(g, element, q);
    const std::string idx = std::to_string(i);
    const std::string setout = ElementLabel(name, "SETOUT" + idx);
    g.Comment("; Output Q" + idx);
    g.Blank();
    // If bit i is set, the GOTO is skipped and the output is set; if it is clear, the code jumps
    // to SETOUTi to clear it.
    EmitOnRegister(g, "BTFSS ", bitOf + idx);
    // The bank at the jump is saved and restored at SETOUTi, because the set branch's code changes
    // the tracked bank.
    const TrackedBank here = SaveBank(g);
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
  // SETFD is only reached by jumps from the edge test or the code after the edge, so the bank is
  // unknown here.
  ForgetBank(g);
  g.Blank();
  // A high clock jumps past SETFD2 and sets NAME_FD,0; a low clock clears it.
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

// -------------------------------------------------- counter and shift register

void TClockedByte::InitClockedByte(Workspace& ws, int x, int y, std::uint8_t kind, int width,
                                   int height, const char* defaultName, int helpContext) {
  InitElement(ws, x, y, kind, width, height, defaultName);
  defaultName_ = defaultName;
  helpContext_ = helpContext;
  OutputCount = 1;
  // All eight outputs are created and added at the right edge, 20 apart from y = 10, even though
  // only OutputCount of them are drawn and used.
  for (int i = 0; i < kOutputs; ++i)
    Q[static_cast<std::size_t>(i)].Init(this, Width - 10, 10 + 20 * i, 1, kKindOutput,
                                        "Q" + std::to_string(i));
  for (TAnschluss& q : Q) AddConnector(q);
}

// Keeps a recorded count inside the valid range: 0 becomes 1 and 12 becomes 8.
int TClockedByte::UsedOutputs() const { return std::clamp<int>(OutputCount, 1, kOutputs); }

std::vector<TAnschluss*> TClockedByte::UsedOutputList() {
  std::vector<TAnschluss*> out;
  out.reserve(static_cast<std::size_t>(UsedOutputs()));
  for (int i = 0; i < UsedOutputs(); ++i) out.push_back(&Q[static_cast<std::size_t>(i)]);
  return out;
}

void TClockedByte::Apply(const CounterEntries& e) {
  SetName(e.name);
  OutputCount = static_cast<std::uint8_t>(e.count);
  // The height follows the count, which CheckCounterEntries has already limited to 1 to 8.
  Height = CounterHeight(e.count);
}

void TClockedByte::RecordSettings(RecordIO& io) { io.u8(OutputCount); }

bool TClockedByte::OutputsValid() const {
  if (OutputCount < 1 || OutputCount > kOutputs) return false;
  // Every one of the eight outputs must be an output, not only those in use.
  for (const TAnschluss& q : Q)
    if (q.Kind != kKindOutput) return false;
  return true;
}

void TClockedByte::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  DrawBody(c, x + 10, y, x + Width - 10, y + Height);
  DrawElementName(c, x + 10, y - 16);
  for (TAnschluss* q : UsedOutputList()) q->Draw(c, dx, dy);
  for (TAnschluss* in : DrawnInputs()) in->Draw(c, dx, dy);
}

void TClockedByte::Edit() {
  if (!ws().seams.dialogs) return;
  CounterDialogData d;
  d.name = Name;
  d.count = std::to_string(OutputCount);
  d.helpContext = helpContext_;
  // The form reopens until it is accepted or cancelled. Each rejected field is reset first: the
  // name to the current one, the count to "1".
  for (;;) {
    if (!ws().seams.dialogs->showDialog(d)) return;
    CounterEntries accepted;
    const std::vector<EditVerdict> verdicts = CheckCounterEntries(d, defaultName_, accepted, this);
    if (verdicts.empty()) {
      Apply(accepted);
      return;
    }
    for (const EditVerdict& v : verdicts) {
      ShowVerdict(ws(), v);
      if (v.field == kCounterFieldName) d.name = Name;
      if (v.field == kCounterFieldCount) d.count = "1";
    }
  }
}

void TClockedByte::RegisterBytes(const std::string& name) {
  TBauteil::RegisterBytes(Name);
  TBauteil::RegisterBytes(Name + "_FD");
  for (TAnschluss* q : UsedOutputList()) q->RegisterBytes(name);
}

void TClockedByte::RegisterOwnBits(bool memoryFirst) {
  // memoryFirst puts NAME_FD.0 before or after NAME.0 to NAME.7.
  if (memoryFirst) TBauteil::RegisterBits(Name + "_FD.0", Kind, 0);
  for (int b = 0; b < 8; ++b) TBauteil::RegisterBits(Name + "." + std::to_string(b), Kind, 0);
  if (!memoryFirst) TBauteil::RegisterBits(Name + "_FD.0", Kind, 0);
}

void TClockedByte::SimStart() {
  // The byte is declared by every analysis pass; a name the lists skip has
  // none, and the byte then lives in an own cell.
  if (!SimCountRef.TryBind(ws(), Name)) SimCountRef.BindOwn(0);
  // Every simulation run starts counting from 0.
  SimCountRef.set(0);
  SimLastClock = Clk.Inverted;
}

void TClockedByte::SimStep(Canvas& c, int dx, int dy) {
  std::int32_t value = SimCountRef.get();
  const std::uint8_t clock = Clk.GetState();
  // Reset takes priority over the clock.
  if (Res.GetState() == 1) {
    value = 0;
    // The chip keeps the clock's level while reset: a clock that rose
    // meanwhile is no edge afterwards.
    SimLastClock = clock;
  } else if (clock == 1 && SimLastClock == 0) {
    SimLastClock = 1;
    // For the counter, 255 becomes 0 after an edge.
    value = AfterEdge(value);
  }
  SimCountRef.set(value);
  for (int i = 0; i < UsedOutputs(); ++i)
    Q[static_cast<std::size_t>(i)].SetState(c, dx, dy, static_cast<std::uint8_t>((value >> i) & 1));
  // The last level is only cleared while the clock is low, so a clock held high counts one edge.
  if (clock == 0) SimLastClock = 0;
  DrawLabelBox(c, ws(), AbsX + 10, AbsY + Height + 5, std::to_string(value & 0xFF));
}

void TClockedByte::SimStop() {
  TElement::SimStop();
  SimCountRef.Release();
}

// -------------------------------------------------------------- counter

TZaehler::TZaehler(Workspace& ws, int x, int y) {
  // The base places the outputs first; RES then goes at y 10 and CLK at y 30 on the left.
  InitClockedByte(ws, x, y, kKind, 80, 60, TZaehler::kPrefix, kHelpContext);
  Res.Init(this, 10, 10, 0, kKindInput, "RES");
  Clk.Init(this, 10, 30, 0, kKindInput, "CLK");
  AddConnector(Res);
  AddConnector(Clk);
}

// The record lists RES, CLK and all eight outputs. Hit testing checks CLK first and only the
// outputs in use.
std::vector<TAnschluss*> TZaehler::RecordOrder() {
  std::vector<TAnschluss*> order{&Res, &Clk};
  for (TAnschluss& q : Q) order.push_back(&q);
  return order;
}

std::vector<TAnschluss*> TZaehler::HitTestOrder() {
  std::vector<TAnschluss*> order{&Clk, &Res};
  for (TAnschluss* q : UsedOutputList()) order.push_back(q);
  return order;
}

bool TZaehler::RecordValid() const {
  return OutputsValid() && Res.Kind == kKindInput && Clk.Kind == kKindInput;
}

// ----------------------------------------------------------- generated code

// Reset clears the byte and jumps to the outputs; otherwise an edge on CLK
// changes it (the type's part), then the outputs and the clock's memory.
void TClockedByte::EmitMain(Gen& g) {
  const std::string res = BitOperand(g, *this, Res);
  const std::string clk = BitOperand(g, *this, Clk);
  const std::string step = ElementLabel(Name, StepLabel());

  EmitBanner(g, Banner(), Name);
  // If reset is inactive, the code jumps to the step label. If reset is active, it clears the byte
  // and jumps straight to the outputs.
  EmitOnRegister(g, SkipIfSet(Res.Inverted != 0), res, "; Reset ?");
  g.Instr("GOTO " + step);
  EmitOnRegister(g, "CLRF ", Name);
  // A byte every bank reaches leaves the reset in the bank of RES.
  const TrackedBank reset = SaveBank(g);
  g.Instr("GOTO " + ElementLabel(Name, "SETOUT"));
  g.Blank();
  g.Label(step);
  // The step label is reached only by the jump from the reset test.
  ForgetBank(g);
  g.Blank();
  EmitClockEdgeTest(g, Name, clk, Clk.Inverted != 0);
  EmitEdge(g);
  g.Blank();
  g.Label(ElementLabel(Name, "SETOUT"));
  // Merges the reset path's saved bank with the fall-through from the edge code.
  JoinBank(g, reset);
  g.Blank();
  EmitCountOutputs(g, *this, Name, UsedOutputList());
  EmitClockStore(g, Name, clk);
}

void TZaehler::EmitEdge(Gen& g) {
  g.Blank();
  // Increments the byte in place, wrapping 255 to 0 like AfterEdge.
  EmitOnRegister(g, "INCF ", Name + ",F");
}

// --------------------------------------------------------------- variables

void TZaehler::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  // The counter registers the edge memory before the count bits, then the outputs' bits.
  RegisterOwnBits(true);
  for (TAnschluss* q : UsedOutputList()) q->RegisterBits(name, kind, flag);
}

}  // namespace vx
