/*
 * An up/down counter element with reset, clock and direction inputs, a QS output whose net is
 * named after the counter, and bit outputs Q0 upward (at most 8 with 8-bit resolution). The form
 * check and Edit set the name, resolution and output count. EmitMain emits main-loop code that
 * counts once per clock edge, using bit 0 of <name>_FD to remember the clock, and RegisterBits and
 * RegisterBytes reserve the count, high and edge bytes that code uses. SimStep applies the same
 * rules on screen to a count cell bound to the counter's variable.
 */
#include "blocks/UpDownCounter.h"

#include <algorithm>

#include "blocks/Counter.h"
#include "codegen/Gen.h"
#include "model/DrawKit.h"
#include "model/Messages.h"
#include "model/Seams.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

namespace {}  // namespace

// Unlike the UART check, every fault is collected, so the caller can show them all; an empty list
// means accepted. A failed output entry leaves accepted.outputs at its default.
std::vector<EditVerdict> CheckUpDownEntries(const UpDownDialogData& d, UpDownEntries& accepted,
                                            const TBauteil* self) {
  std::vector<EditVerdict> out;
  if (CheckElementName(d.name, TVRZaehl::kPrefix, accepted.name, self) != 0)
    out.push_back(EditVerdict::Reject(kMsgInvalidName, kUpDownFieldName));
  // Any resolution other than 1 counts as 8-bit.
  accepted.resolution = d.resolution == 1 ? 1 : 0;
  const auto n = ParseNumericName(d.outputs);
  const int most = accepted.resolution ? TVRZaehl::kOutputs : 8;
  if (!n)
    out.push_back(EditVerdict::Reject(msg::AtOutputs, kUpDownFieldOutputs));
  else if (*n < 0 || *n > most)
    out.push_back(EditVerdict::Reject(
        accepted.resolution ? msg::OutputCount0To16 : msg::OutputCount0To8, kUpDownFieldOutputs));
  else
    accepted.outputs = *n;
  return out;
}

TVRZaehl::TVRZaehl(Workspace& ws, int x, int y) {
  // Every one of the kOutputs outputs is created, 20 apart from y 40, whatever the count in use.
  // QS takes the element name and cannot be renamed on its own.
  InitElement(ws, x, y, kKind, 80, 70, TVRZaehl::kPrefix);
  RES.Init(this, 10, 10, 0, kKindInput, "RES");
  CLK.Init(this, 10, 30, 0, kKindInput, "CLK");
  RV.Init(this, 10, 50, 0, kKindInput, "R / V");
  QS.Init(this, Width - 10, 10, 1, kKindOutput, "QS");
  QS.NameEditable = 0;
  QS.Name = Name;
  for (int i = 0; i < kOutputs; ++i)
    Outputs[static_cast<std::size_t>(i)].Init(this, Width - 10, 40 + 20 * i, 1, kKindOutput,
                                              "Q" + std::to_string(i));
  for (TAnschluss& q : Outputs) AddConnector(q);
  AddConnector(RES);
  AddConnector(CLK);
  AddConnector(RV);
  AddConnector(QS);
}

int TVRZaehl::UsedOutputs() const {
  // Keeps an 8-bit counter that was loaded with more outputs to its first 8.
  return std::clamp<int>(OutputCount, 0, Resolution == 1 ? kOutputs : 8);
}

// The height grows by 20 per output above 40, with a minimum of 70: 8 outputs give 200.
// OutputCount is used here, not the clamped count.
void TVRZaehl::UpdateHeight() { Height = std::max(70, 20 * OutputCount + 40); }

// The QS net carries the count, so it follows the name.
void TVRZaehl::SetName(const std::string& text) {
  TBauteil::SetName(text);
  QS.Name = Cut(Name, 32);
  // The partner is renamed only when its name differs.
  if (QS.Partner && QS.Partner->Name != QS.Name) QS.Partner->SetName(QS.Name);
}

void TVRZaehl::Apply(const UpDownEntries& e) {
  SetName(e.name);
  Resolution = static_cast<std::uint8_t>(e.resolution);
  OutputCount = static_cast<std::uint8_t>(e.outputs);
}

void TVRZaehl::RecordSettings(RecordIO& io) {
  io.u8(OutputCount);
  io.u8(Resolution);
}

std::vector<TAnschluss*> TVRZaehl::RecordOrder() {
  // Every output is listed, even unused ones, so the record layout does not depend on the output
  // count.
  std::vector<TAnschluss*> order{&RES, &CLK, &RV, &QS};
  for (TAnschluss& q : Outputs) order.push_back(&q);
  return order;
}

std::vector<TAnschluss*> TVRZaehl::HitTestOrder() {
  // Only outputs in use can be hit, and CLK is tested before RES.
  std::vector<TAnschluss*> order{&CLK, &RES, &RV, &QS};
  for (int i = 0; i < UsedOutputs(); ++i) order.push_back(&Outputs[static_cast<std::size_t>(i)]);
  return order;
}

// An 8-bit counter with more than 8 outputs (what an earlier form could
// leave) still loads; it uses its first 8.
bool TVRZaehl::RecordValid() const {
  if (Resolution > 1 || OutputCount > kOutputs) return false;
  if (RES.Kind != kKindInput || CLK.Kind != kKindInput || RV.Kind != kKindInput) return false;
  if (QS.Kind != kKindOutput) return false;
  for (const TAnschluss& q : Outputs)
    if (q.Kind != kKindOutput) return false;
  return true;
}

void TVRZaehl::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  DrawBody(c, x + 10, y, x + Width - 10, y + Height);
  DrawElementName(c, x + 10, y - 16);
  QS.Draw(c, dx, dy);
  for (int i = 0; i < UsedOutputs(); ++i) Outputs[static_cast<std::size_t>(i)].Draw(c, dx, dy);
  RES.Draw(c, dx, dy);
  CLK.Draw(c, dx, dy);
  RV.Draw(c, dx, dy);
}

void TVRZaehl::Edit() {
  if (!ws().seams.dialogs) return;
  UpDownDialogData d;
  d.name = Name;
  d.outputs = std::to_string(OutputCount);
  d.resolution = Resolution;
  for (;;) {
    // Closing the dialog ends the loop. After a rejection the name is reset to the stored one, and
    // a range fault resets the outputs to "0", while a non-number keeps its text. UpdateHeight
    // runs however the loop ended.
    if (!ws().seams.dialogs->showDialog(d)) break;
    UpDownEntries accepted;
    const std::vector<EditVerdict> verdicts = CheckUpDownEntries(d, accepted, this);
    if (verdicts.empty()) {
      Apply(accepted);
      break;
    }
    for (const EditVerdict& v : verdicts) {
      ShowVerdict(ws(), v);
      if (v.field == kUpDownFieldName) d.name = Name;
      if (v.field == kUpDownFieldOutputs && v.message != msg::AtOutputs) d.outputs = "0";
    }
  }
  UpdateHeight();
}

// ----------------------------------------------------------- generated code

void TVRZaehl::EmitMain(Gen& g) {
  const bool wide = Resolution == 1;
  const bool clkInv = CLK.Inverted != 0;
  const std::string res = BitOperand(g, *this, RES);
  const std::string clk = BitOperand(g, *this, CLK);
  const std::string rv = BitOperand(g, *this, RV);
  const std::string& n = Name;
  const std::string hi = n + "_HI";
  const std::string fd = n + "_FD";
  const std::string setout = ElementLabel(n, "SETOUT");

  EmitBanner(g, "; Z\xE4hler -> ", n);
  // Reset wins: the count (and its high byte) is cleared, and the outputs are set, without any
  // edge test.
  EmitOnRegister(g, SkipIfSet(RES.Inverted != 0), res, "; Reset ?");
  g.Instr("GOTO " + ElementLabel(n, "COUNT"));
  EmitOnRegister(g, "CLRF ", n);
  if (wide) EmitOnRegister(g, "CLRF ", hi);
  g.Instr("GOTO " + setout);
  g.Blank();
  g.Label(ElementLabel(n, "COUNT"));
  ForgetBank(g);
  g.Blank();
  g.Comment(clkInv ? "; Test auf negative Flanke" : "; Test auf positive Flanke");
  g.Blank();
  // A clock seen inactive is stored as read (CLRFD), never read again.
  EmitOnRegister(g, SkipIfSet(clkInv), clk);
  g.Instr("GOTO " + ElementLabel(n, "CLRFD"));
  // With the clock active and the edge bit already set, this pass has no new edge, so counting is
  // skipped.
  EmitOnRegister(g, clkInv ? "BTFSS " : "BTFSC ", fd + ",0");
  g.Instr("GOTO " + ElementLabel(n, "SETFD"));
  g.Blank();
  EmitOnRegister(g, clkInv ? "BCF " : "BSF ", fd + ",0");
  g.Blank();
  g.Blank();
  // An active direction input counts down, as in SimStep.
  EmitOnRegister(g, SkipIfClear(RV.Inverted != 0), rv,
                 "; Vorw\xE4rts oder R\xFC"
                 "ckw\xE4rts ?");
  g.Instr("GOTO " + ElementLabel(n, "BACKWARD"));
  g.Blank();
  if (wide) {
    // When the low byte wraps to 0, INCFSZ skips the jump, so the high byte is incremented.
    EmitOnRegister(g, "INCFSZ ", n + ",F");
    g.Instr("GOTO " + setout);
    EmitOnRegister(g, "INCF ", hi + ",F");
  } else {
    EmitOnRegister(g, "INCF ", n + ",F");
  }
  g.Instr("GOTO " + setout);
  g.Blank();
  g.Label(ElementLabel(n, "BACKWARD"));
  ForgetBank(g);
  EmitOnRegister(g, "DECF ", n + ",F");
  if (wide) {
    // INCFSZ n,W tests, without changing it, whether the low byte became 0xFF. Only then is the
    // high byte decremented: 0x0100 becomes 0x00FF.
    g.Instr("INCFSZ " + n + ",W");
    g.Instr("GOTO " + setout);
    EmitOnRegister(g, "DECF ", hi + ",F");
  }
  g.Blank();
  g.Label(setout);
  g.Blank();
  ForgetBank(g);
  const std::string lowBit = n + ",";
  for (int i = 0; i < UsedOutputs(); ++i) {
    const TAnschluss& q = Outputs[static_cast<std::size_t>(i)];
    // An output named "." gets no code.
    if (q.Name == ".") continue;
    const std::string op = BitOperand(g, *this, q);
    const std::string idx = std::to_string(i);
    const std::string label = setout + idx;
    g.Comment("; Output Q" + idx);
    g.Blank();
    if (i < 8)
      EmitOnRegister(g, "BTFSS ", lowBit + idx);
    else
      EmitOnRegister(g, "BTFSS ", hi + "," + std::to_string(i - 8));
    // Both branches start from the bank in effect at the bit test, so the bank after the test is
    // restored for the second branch.
    const TrackedBank here = SaveBank(g);
    g.Instr("GOTO " + label);
    EmitOnRegister(g, SetBit(q.Inverted != 0), op);
    g.Instr("GOTO " + label + "_END");
    g.Label(label);
    RestoreBank(g, here);
    EmitOnRegister(g, ClearBit(q.Inverted != 0), op);
    g.Label(label + "_END");
    g.Blank();
  }
  g.Blank();
  g.Label(ElementLabel(n, "SETFD"));
  g.Blank();
  ForgetBank(g);
  g.Comment(clkInv ? "; Test auf positive Flanke" : "; Test auf negative Flanke");
  g.Blank();
  // An inactive clock falls through to CLRFD and clears the edge bit on this same pass; an active
  // clock leaves it set.
  EmitOnRegister(g, SkipIfClear(clkInv), clk);
  g.Instr("GOTO " + ElementLabel(n, "EXIT"));
  g.Label(ElementLabel(n, "CLRFD"));
  ForgetBank(g);
  EmitOnRegister(g, clkInv ? "BSF " : "BCF ", fd + ",0");
  g.Blank();
  g.Label(ElementLabel(n, "EXIT"));
  g.Blank();
  ForgetBank(g);
}

// --------------------------------------------------------------- variables

void TVRZaehl::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  // The name argument does not affect the counter's own bits. It is passed on only to the outputs
  // in use.
  TBauteil::RegisterBits(Name + "_FD.0", kKind, 0);
  for (int b = 0; b < 8; ++b) TBauteil::RegisterBits(Name + "." + std::to_string(b), kKind, 0);
  if (Resolution == 1)
    for (int b = 0; b < 8; ++b) TBauteil::RegisterBits(Name + "_HI." + std::to_string(b), kKind, 0);
  for (int i = 0; i < UsedOutputs(); ++i)
    Outputs[static_cast<std::size_t>(i)].RegisterBits(name, kind, flag);
}

void TVRZaehl::RegisterBytes(const std::string& name) {
  // The high byte exists only with 16-bit resolution. The edge flag byte is always reserved.
  TBauteil::RegisterBytes(Name);
  if (Resolution == 1) TBauteil::RegisterBytes(Name + "_HI");
  TBauteil::RegisterBytes(Name + "_FD");
  for (int i = 0; i < UsedOutputs(); ++i) Outputs[static_cast<std::size_t>(i)].RegisterBytes(name);
}

// -------------------------------------------------------------- simulation

void TVRZaehl::SimStart() {
  // A name the variable lists skip has no entry: the count lives in an own
  // cell then.
  if (!CountCell.TryBind(ws(), Name) || CountCell.ownCell()) CountCell.BindOwn(0);
  CountCell.set(0);
  LastClock = CLK.Inverted;
}

void TVRZaehl::SimStep(Canvas& c, int dx, int dy) {
  // The modulus is 256 for 8-bit and 65536 for 16-bit resolution.
  const std::int32_t m = Resolution == 1 ? 65536 : 256;
  std::int32_t count = CountCell.get();
  if (RES.GetState() == 1) {
    count = 0;
  } else if (CLK.GetState() == 1 && LastClock == 0) {
    LastClock = 1;
    count = RV.GetState() == 1 ? count - 1 : count + 1;
    if (count >= m) count = 0;
    if (count < 0) count = m - 1;
  }
  // The cell can hold any value written to the bound variable. This brings it back into range: 300
  // at 8 bits gives 44, and −1 gives 255.
  count = ((count % m) + m) % m;
  CountCell.set(count);
  for (int i = 0; i < UsedOutputs(); ++i)
    Outputs[static_cast<std::size_t>(i)].SetState(c, dx, dy,
                                                  static_cast<std::uint8_t>((count >> i) & 1));
  // LastClock is cleared only when the clock reads 0, so a held clock counts once.
  if (CLK.GetState() == 0) LastClock = 0;
  DrawLabelBox(c, ws(), AbsX + Width, AbsY + 15, std::to_string(count));
}

void TVRZaehl::SimStop() {
  TElement::SimStop();
  CountCell.Release();
}

}  // namespace vx
