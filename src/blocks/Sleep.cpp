#include "blocks/Sleep.h"

#include "codegen/Gen.h"
#include "codegen/Header.h"
#include "model/Messages.h"
#include "model/Workspace.h"
#include "model/Seams.h"

namespace vx {

namespace {

bool EightPin(const ProjectSettings& s) { return EightPinType(s.ProcessorType); }

// The 12C67x name the port change interrupt after their GP pins.
std::string ChangeBit(const ProjectSettings& s, const char* suffix) {
  return std::string(EightPin(s) ? "GP" : "RB") + suffix;
}

}  // namespace

TSleep::TSleep(Workspace& ws, int x, int y) {
  InitElement(ws, x, y, kKind, 60, 40, TSleep::kPrefix);
  In.Init(this, 10, 30, 0, kKindInput, "IN");
  WakeOnRB0 = 1;
  WakeOnRBChange = 0;
  AddConnector(In);
}

void TSleep::Record(RecordIO& io) {
  BaseRecord(io);
  In.Record(io);
  io.u8(Page);
  bool rb0 = WakeOnRB0 != 0;
  bool change = WakeOnRBChange != 0;
  io.flag(rb0);
  io.flag(change);
  WakeOnRB0 = rb0 ? 1 : 0;
  WakeOnRBChange = change ? 1 : 0;
  io.zeros(ZeroRunLength());
}

bool TSleep::FirstSleep(const BauteilList& list, bool rb0Source, bool changeSource) const {
  for (TBauteil* e : list) {
    if (e->Kind != kKind) continue;
    const auto* s = static_cast<const TSleep*>(e);
    if (rb0Source && !s->WakeOnRB0) continue;
    if (changeSource && !s->WakeOnRBChange) continue;
    return s == this;
  }
  return false;
}

// ----------------------------------------------------------------- drawing

void TSleep::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  DrawBody(c, x + 10, y, x + Width, y + Height);
  DrawElementName(c, x + 10, y - 16);
  // Never drawn as active, unlike the other inner texts.
  const std::uint8_t selected = Selected;
  Selected = 0;
  DrawInnerText(c, x + 15, y + 3, "SLEEP");
  Selected = selected;
  In.Draw(c, dx, dy);
}

// -------------------------------------------------------------------- edit

void TSleep::Edit() {
  if (!ws().seams.dialogs) return;
  SleepDialogData d;
  d.rb0 = WakeOnRB0 != 0;
  d.rbChange = WakeOnRBChange != 0;
  d.eightPin = EightPin(ws().doc.Settings);
  if (d.eightPin) {
    d.rb0 = false;
    d.rbChange = true;
  }
  if (!ws().seams.dialogs->showDialog(d)) return;
  WakeOnRB0 = d.rb0 ? 1 : 0;
  WakeOnRBChange = d.rbChange ? 1 : 0;
}

// --------------------------------------------------------------- variables

// No variables of its own.
void TSleep::RegisterBytes(const std::string&) {}

// ----------------------------------------------------------- generated code

// One part per wake-up source, written by the first element that uses it:
// the labels are fixed, and clearing a flag once serves every element.
void TSleep::EmitInterrupt(Gen& g) {
  if (g.device().Core12Bit) return;
  g.SleepInterruptEmitted = true;
  if (WakeOnRB0 && FirstSleep(g.elements(), true, false)) {
    g.Instr("BTFSS INTCON,INTF");
    g.Instr("GOTO NORB0");
    g.Instr("BCF INTCON,INTF");
    g.Instr("GOTO EXITINT");
    g.Label("NORB0");
  }
  if (WakeOnRBChange && FirstSleep(g.elements(), false, true)) {
    const std::string flag = ChangeBit(g.settings(), "IF");
    g.Instr("BTFSS INTCON," + flag);
    g.Instr("GOTO NORB47");
    const std::string port = EightPin(g.settings()) ? "GPIO" : "PORTB";
    EmitOnRegister(g, "MOVFW ", port, "; read port (dummy)");
    g.Instr("BCF INTCON," + flag);
    g.Instr("GOTO EXITINT");
    g.Label("NORB47");
  }
}

// A wake-up restarts a 12-bit core with every pin an input and OPTION at
// 0xFF (TMR0 on its pin): the option and the directions are set again
// before going on behind the SLEEP. RAM and the port latches are kept.
void TSleep::EmitInitFirst(Gen& g) {
  g.Blank();
  if (!g.device().Core12Bit) return;
  if (!FirstSleep(g.elements(), false, false)) {
    // The wake-up cannot tell which element slept.
    g.Error(msg::InvalidValue, Name, "SLEEP");
    return;
  }
  const std::string cold = ElementLabel(Name, "COLD");
  g.Instr("BTFSC STATUS,NOT_PD");
  g.Instr("GOTO " + cold);
  WriteWakeUpPortSetup(g);
  const std::uint8_t page = g.CurrentCodePage;
  const std::uint8_t pa0 = g.CurrentPA0;
  const std::uint8_t pa1 = g.CurrentPA1;
  g.EmitPageSelect(0, "LABEL_" + Name);
  g.Instr("GOTO LABEL_" + Name);
  g.Label(cold);
  g.CurrentCodePage = page;
  g.CurrentPA0 = pa0;
  g.CurrentPA1 = pa1;
  ForgetBank(g);
}

void TSleep::EmitInitLast(Gen& g) {
  g.Blank();
  if (!g.device().Core12Bit) {
    if (WakeOnRB0) g.Instr("BSF INTCON,INTE");
    if (WakeOnRBChange) g.Instr("BSF INTCON," + ChangeBit(g.settings(), "IE"));
    if (WakeOnRB0) EmitOnRegister(g, "BSF ", "OPTION_REG,INTEDG");
    if (!g.SleepInterruptEmitted) g.Instr("BSF INTCON,GIE");
  }
  g.Blank();
}

void TSleep::EmitMain(Gen& g) {
  const std::string in = BitOperand(g, *this, In);
  const std::string label = "LABEL_" + Name;
  const DeviceParams& dev = g.device();
  EmitBanner(g, "; SLEEP -> ", Name);
  if (g.SleepInterruptEmitted) {
    EmitOnRegister(g, SkipIfClear(In.Inverted), in);
    g.Instr("SLEEP");
    g.Blank();
    return;
  }
  EmitOnRegister(g, SkipIfSet(In.Inverted), in);
  g.Instr("GOTO " + label);
  if (dev.HasInterrupts) g.Instr("BSF INTCON,GIE");
  if (WakeOnRBChange) {
    // Reading the port ends the mismatch of the last change.
    const std::string port = EightPin(g.settings()) ? "GPIO" : "PORTB";
    EmitOnRegister(g, "MOVFW ", port);
    ForgetBank(g);
  }
  g.Instr("SLEEP");
  if (dev.HasInterrupts && WakeOnRB0) g.Instr("BCF INTCON,INTF");
  if (dev.HasInterrupts && WakeOnRBChange) g.Instr("BCF INTCON," + ChangeBit(g.settings(), "IF"));
  g.Label(label);
  // Reached from the input test, from behind the SLEEP and, on the 12-bit
  // core, from the wake-up path.
  ForgetBank(g);
  g.Blank();
}

}  // namespace vx
