#include "blocks/SchmittTrigger.h"

#include "blocks/RSFF.h"
#include "blocks/ValueInputs.h"
#include "codegen/Gen.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

std::int32_t SchmittLowerThreshold(std::int32_t sp, std::int32_t hy) {
  return sp >= hy ? sp - hy : 0;
}

TSTrigg8::TSTrigg8(Workspace& ws, int x, int y) {
  InitElement(ws, x, y, kKind, 60, 70, TSTrigg8::kPrefix);
  IN.Init(this, 10, 10, 0, kKindInput, "IN");
  SP.Init(this, 10, 40, 0, kKindInput, "SP");
  HY.Init(this, 10, 60, 0, kKindInput, "HY");
  Q.Init(this, Width - 10, 30, 1, kKindOutput, "Q");
  AddConnector(IN);
  AddConnector(SP);
  AddConnector(HY);
  AddConnector(Q);
}

bool TSTrigg8::RecordValid() const {
  return Resolution <= 1 && IN.Kind == kKindInput && SP.Kind == kKindInput &&
         HY.Kind == kKindInput && Q.Kind == kKindOutput;
}

// The width follows the connector records.
void TSTrigg8::Record(RecordIO& io) {
  BaseRecord(io);
  for (TAnschluss* c : RecordOrder()) c->Record(io);
  io.u8(Resolution);
  io.u8(Page);
  io.zeros(ZeroRunLength());
}

void TSTrigg8::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  DrawBody(c, x + 10, y, x + Width - 10, y + Height);
  DrawElementName(c, x + 10, y - 16);
  if (Resolution == 1)
    DrawInnerText(c, x + Width - 26, y + 55, "16");
  else
    DrawInnerText(c, x + Width - 20, y + 55, "8");
  IN.Draw(c, dx, dy);
  SP.Draw(c, dx, dy);
  HY.Draw(c, dx, dy);
  Q.Draw(c, dx, dy);
}

// The flip-flop's form with its 8-bit/16-bit choice.
void TSTrigg8::Edit() {
  if (!ws().seams.dialogs) return;
  RSFFDialogData d;
  d.name = Name;
  d.helpContext = kHelpContext;
  d.showInputs = true;
  d.inputs = Resolution;
  std::string accepted;
  const bool ok = RunEditCycle(
      ws(), d,
      [&] {
        if (CheckElementName(d.name, TSTrigg8::kPrefix, accepted, this) != 0) {
          EditVerdict v = EditVerdict::Reject(kMsgInvalidName, kRSFFFieldName);
          v.text1 = Name;
          v.text2 = "!";
          return v;
        }
        return EditVerdict{};
      },
      [&](int) { d.name = Name; });
  if (!ok) return;
  if (d.inputs == 0 || d.inputs == 1) Resolution = static_cast<std::uint8_t>(d.inputs);
  SetName(accepted);
}

// ----------------------------------------------------------- generated code

namespace {

// Q from the carry of the input's test: set when the input is at least the
// threshold, cleared when below.
void EmitWriteQ(Gen& g, const std::string& n, const std::string& q, bool inv, bool setLabel) {
  g.EmitBankSelect(q);
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("GOTO " + ElementLabel(n, "RESET"));
  g.Blank();
  if (setLabel) g.Label(ElementLabel(n, "SET"));
  g.Instr(SetBit(inv) + q, "; if greater or equal");
  g.Instr("GOTO " + ElementLabel(n, "ENDE"));
  g.Blank();
  g.Label(ElementLabel(n, "RESET"));
  g.Instr(ClearBit(inv) + q, "; if less");
  g.Label(ElementLabel(n, "ENDE"));
  g.Blank();
}

// The set point in SYS_TMP1 (low) and SYS_TMP2 (high).
void EmitSetPoint16(Gen& g, const WidthValue& sp) {
  LoadLow(g, sp, true);
  EmitOnRegister(g, "MOVWF ", "SYS_TMP1");
  if (sp.byteVar) {
    EmitOnRegister(g, "CLRF ", "SYS_TMP2");
  } else {
    LoadHigh(g, sp);
    EmitOnRegister(g, "MOVWF ", "SYS_TMP2");
  }
  g.Blank();
}

void EmitClearThreshold16(Gen& g) {
  EmitOnRegister(g, "CLRF ", "SYS_TMP1");
  EmitOnRegister(g, "CLRF ", "SYS_TMP2");
}

// SYS_TMP1/2 := SP - HY, at least 0, while Q is set.
void EmitLowerThreshold16(Gen& g, const std::string& n, const WidthValue& sp, const WidthValue& hy,
                          const std::string& test) {
  if (sp.number && hy.number && sp.value < hy.value) {
    // A hysteresis above the set point: the lower threshold is 0.
    EmitClearThreshold16(g);
  } else if (sp.number && hy.number) {
    LoadHigh(g, hy);
    EmitOnRegister(g, "SUBWF ", "SYS_TMP2,F");
    LoadLow(g, hy, true);
    EmitOnRegister(g, "SUBWF ", "SYS_TMP1,F");
    g.EmitBankSelect("SYS_TMP2");
    g.Instr("BTFSS STATUS,CARRY");
    g.Instr("DECF SYS_TMP2,F");
  } else {
    // Either may be larger when they are variables: a borrow out of the
    // high byte, or out of the low byte into a high byte of 0, gives 0.
    const std::string zero = ElementLabel(n, "ZERO");
    LoadHigh(g, hy);
    EmitOnRegister(g, "SUBWF ", "SYS_TMP2,F");
    g.Instr("BTFSS STATUS,CARRY");
    g.Instr("GOTO " + zero);
    LoadLow(g, hy, true);
    EmitOnRegister(g, "SUBWF ", "SYS_TMP1,F");
    g.Instr("BTFSC STATUS,CARRY");
    g.Instr("GOTO " + test);
    g.Instr("MOVLW 1");
    EmitOnRegister(g, "SUBWF ", "SYS_TMP2,F");
    g.Instr("BTFSC STATUS,CARRY");
    g.Instr("GOTO " + test);
    g.Label(zero);
    ForgetBank(g);
    EmitClearThreshold16(g);
  }
  g.Blank();
}

// From `test`: the input against the threshold in SYS_TMP1/2, the carry set
// when it is at least that.
void EmitInputTest16(Gen& g, const std::string& n, const std::string& in, bool inByte,
                     const std::string& test) {
  g.Label(test);
  ForgetBank(g);
  if (inByte) {
    // A byte variable: its high byte 0 equals the threshold's only when
    // that is 0 too; otherwise IN is below it.
    g.Instr("BCF STATUS,CARRY");
    EmitOnRegister(g, "MOVF ", "SYS_TMP2,F");
  } else {
    EmitOnRegister(g, "MOVFW ", "SYS_TMP2");
    EmitOnRegister(g, "SUBWF ", in + "_HI,W");
  }
  g.Blank();
  g.Instr("BTFSS STATUS,ZERO");
  g.Instr("GOTO " + ElementLabel(n, "TEST2"));
  g.Blank();
  EmitOnRegister(g, "MOVFW ", "SYS_TMP1");
  EmitOnRegister(g, "SUBWF ", in + ",W");
  g.Blank();
  g.Label(ElementLabel(n, "TEST2"));
  ForgetBank(g);
}

}  // namespace

void TSTrigg8::EmitMain(Gen& g) {
  const bool inKnown = CheckNet(g, *this, IN, NetUse::Register);
  const bool spKnown = CheckNet(g, *this, SP, NetUse::Value);
  if (!(CheckNet(g, *this, HY, NetUse::Value) && spKnown && inKnown)) {
    // The thresholds' own faults are said all the same.
    for (const TAnschluss16* c : {&SP, &HY})
      CheckedNumber(g, *this, c->Name, Resolution == 1 ? 16 : 8);
    EmitNotTranslated(g, Name);
    return;
  }
  if (Resolution == 1)
    EmitMain16(g);
  else
    EmitMain8(g);
}

// The threshold is built in W: SP while Q is 0, SP - HY (at least 0) while
// Q is 1.
void TSTrigg8::EmitMain8(Gen& g) {
  const std::string& n = Name;
  const std::string q = BitOperand(g, *this, Q);
  const bool inv = Q.Inverted != 0;
  const std::string in = IN.MultiBitName();
  EmitBanner(g, "; Schmitt-Trigger 8-Bit -> ", n);
  const WidthValue sp = ReadWidthValue(g, *this, SP.Name, SP.MultiBitName(), false);
  const WidthValue hy = ReadWidthValue(g, *this, HY.Name, HY.MultiBitName(), false);

  EmitOnRegister(g, SkipIfClear(inv), q, "; Ausgang gesetzt ?");
  const TrackedBank atTest = SaveBank(g);
  g.Instr("GOTO " + ElementLabel(n, "MH"), "; dann mit Hysterese ?");
  g.Blank();
  LoadLow(g, sp, false);
  g.Instr("GOTO " + ElementLabel(n, "TEST"));
  g.Blank();
  g.Label(ElementLabel(n, "MH"));
  RestoreBank(g, atTest);
  g.Blank();
  if (sp.number && hy.number) {
    g.Instr("MOVLW " + std::to_string(SchmittLowerThreshold(sp.value, hy.value)));
  } else {
    if (hy.number) {
      g.Instr("MOVLW " + hy.lit, "; Hysterese");
      EmitOnRegister(g, "SUBWF ", sp.reg + ",W");
    } else {
      LoadLow(g, sp, false);
      EmitOnRegister(g, "MOVWF ", "SYS_TMP1");
      EmitOnRegister(g, "MOVFW ", hy.reg, "; Hysterese");
      EmitOnRegister(g, "SUBWF ", "SYS_TMP1,W");
    }
    // A hysteresis above the set point: the lower threshold is 0.
    g.Instr("BTFSS STATUS,CARRY");
    g.Instr("MOVLW 0");
  }
  g.Label(ElementLabel(n, "TEST"));
  ForgetBank(g);
  g.Blank();
  EmitOnRegister(g, "SUBWF ", in + ",W");
  EmitWriteQ(g, n, q, inv, false);
}

// The threshold is built in SYS_TMP1 (low) and SYS_TMP2 (high).
void TSTrigg8::EmitMain16(Gen& g) {
  const std::string& n = Name;
  const std::string q = BitOperand(g, *this, Q);
  const bool inv = Q.Inverted != 0;
  const std::string in = IN.MultiBitName();
  EmitBanner(g, "; Schmitt-Trigger 16-Bit -> ", n);
  const bool inByte = IsByteVariable(g, IN.Name, in);
  const WidthValue sp = ReadWidthValue(g, *this, SP.Name, SP.MultiBitName(), true);
  const WidthValue hy = ReadWidthValue(g, *this, HY.Name, HY.MultiBitName(), true);
  const std::string test = ElementLabel(n, "TEST");

  EmitSetPoint16(g, sp);
  EmitOnRegister(g, SkipIfSet(inv), q, "; Ausgang gesetzt ?");
  g.Instr("GOTO " + test, "; without Hysterese");
  g.Blank();
  EmitLowerThreshold16(g, n, sp, hy, test);
  EmitInputTest16(g, n, in, inByte, test);
  EmitWriteQ(g, n, q, inv, true);
}

// --------------------------------------------------------------- variables

std::vector<std::string> TSTrigg8::ScratchBytes() const {
  if (Resolution == 1) return {"SYS_TMP1", "SYS_TMP2"};
  if (!NumericName(HY.Name)) return {"SYS_TMP1"};
  return {};
}

void TSTrigg8::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  Q.RegisterBits(Cut(name, 32), kind, flag);
  for (const std::string& s : ScratchBytes())
    for (int b = 0; b < 8; ++b) TBauteil::RegisterBits(s + "." + std::to_string(b), kKind, 0);
}

void TSTrigg8::RegisterBytes(const std::string& name) {
  Q.RegisterBytes(Cut(name, 32));
  for (const std::string& s : ScratchBytes()) TBauteil::RegisterBytes(s);
}

// -------------------------------------------------------------- simulation

void TSTrigg8::SimStart() {
  for (auto [binding, c] : {std::pair{&ValueIN, &IN}, {&ValueSP, &SP}, {&ValueHY, &HY}}) {
    if (binding->Bind(*this, c->Name, kMsgUnknownInput)) continue;
    RaiseSimulationError(ws());
  }
}

// The chip compares the bytes of the width, unsigned.
void TSTrigg8::SimStep(Canvas& c, int dx, int dy) {
  if (!ValueIN.bound() || !ValueSP.bound() || !ValueHY.bound()) return;
  const std::int32_t mask = WidthMask(Resolution == 1);
  const std::int32_t in = ValueIN.get() & mask;
  const std::int32_t sp = ValueSP.get() & mask;
  const std::int32_t hy = ValueHY.get() & mask;
  if (Q.GetState() == 1) {
    if (in < SchmittLowerThreshold(sp, hy)) Q.SetState(c, dx, dy, 0);
  } else if (in >= sp) {
    Q.SetState(c, dx, dy, 1);
  }
}

void TSTrigg8::SimStop() {
  TElement::SimStop();
  ValueIN.Release();
  ValueSP.Release();
  ValueHY.Release();
}

}  // namespace vx
