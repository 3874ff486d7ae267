/*
 * Drives an output in one of two ways, chosen by PulseKind: as a single blocking pulse timed with
 * TMR0, or as a hardware PWM duty set through a CCP unit. CheckPulsOutEntries checks the entries
 * against the device's CCP unit count, and Apply stores them. In PWM mode PwmUsable renames the
 * output to the present device's CCP pin each time it is asked, so registration and translation
 * follow a change of device. EmitMain picks EmitPulse or EmitPwm, and EmitInitLast sets up PR2,
 * the CCP unit and Timer2 for PWM. Both forms need the value to be a word variable, which
 * ValueOperand checks.
 */
#include "blocks/PulseOutput.h"

#include "codegen/Gen.h"
#include "devices/Device.h"
#include "model/DrawKit.h"
#include "model/Messages.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

namespace {

// A comment line of 48 stars that frames the PWM banner.
const std::string kStars48 = ";" + std::string(48, '*');

}  // namespace

EditVerdict CheckPulsOutEntries(const PulsOutDialogData& d, PulsOutEntries& accepted,
                                const TBauteil* self) {
  if (CheckElementName(d.name, TPulsOut::kPrefix, accepted.name, self) != 0)
    return EditVerdict::Reject(kMsgInvalidName, kPulsOutFieldName);
  // PWM is kept only when the device has a CCP unit, and unit 2 only when it has two and output
  // choice 0 was made. Example: a device with one unit and output 0 gets unit 1.
  accepted.kind = d.ccpUnits > 0 && d.kind == 1 ? 1 : 0;
  accepted.ccpUnit = d.ccpUnits >= 2 && d.output == 0 ? 2 : 1;
  return {};
}

// ---------------------------------------------------------------- element

TPulsOut::TPulsOut(Workspace& ws, int x, int y) {
  InitElement(ws, x, y, kKind, 80, 40, TPulsOut::kPrefix);
  BarMark = 0;
  PulseKind = 0;
  CcpUnit = 1;
  Value.Init(this, 10, 10, 0, kKindInput, "");
  En.Init(this, 10, 30, 0, kKindInput, "EN");
  Output.Init(this, Width - 10, 10, 1, kKindOutput, "");
  AddConnector(Value);
  AddConnector(En);
  AddConnector(Output);
}

bool TPulsOut::RecordValid() const {
  return PulseKind <= 1 && (CcpUnit == 1 || CcpUnit == 2) && Value.Kind == kKindInput &&
         En.Kind == kKindInput && Output.Kind == kKindOutput;
}

void TPulsOut::Record(RecordIO& io) {
  BaseRecord(io);
  Value.Record(io);
  En.Record(io);
  Output.Record(io);
  std::uint8_t bar = BarMark ? 1 : 0;
  io.u8(bar);
  if (io.loading()) BarMark = bar != 0 ? 1 : 0;
  io.u8(Page);
  io.u8(PulseKind);
  io.u8(CcpUnit);
  io.zeros(ZeroRunLength());
  // The En label and the output's name lock are not stored, so they are rebuilt from PulseKind on
  // load.
  if (io.loading()) {
    En.Label = PulseKind != 0 ? kPwmLabel : "EN";
    // The PWM pin follows the device, not the user.
    Output.NameEditable = PulseKind != 0 ? 0 : 1;
  }
}

void TPulsOut::Apply(const PulsOutEntries& e) {
  SetName(e.name);
  PulseKind = e.kind;
  CcpUnit = e.ccpUnit;
  // The lock is lifted first, so the output of a pulse element stays open to the user.
  Output.NameEditable = 1;
  if (PulseKind == 0) {
    En.Label = "EN";
    return;
  }
  const std::string pin = PwmPin(ws().doc.Settings.ProcessorType);
  // When the device has no known CCP pin, the output keeps its old name but is still locked.
  if (!pin.empty()) Output.SetName(pin);
  Output.NameEditable = 0;
  Output.Inverted = 0;
  En.Label = kPwmLabel;
}

std::string TPulsOut::PwmPin(int deviceType) const { return CcpPin(deviceType, CcpUnit); }

// ----------------------------------------------------------------- drawing

void TPulsOut::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  const DisplaySettings& d = ws().display;
  DrawBody(c, x + 10, y, x + Width - 10, y + Height);
  if (BarMark) {
    c.setPenMode(PenMode::Copy);
    if (d.Draw3D) {
      c.moveTo(x + 4, y + 18);
      DrawWireLine(c, ws(), x + 30, y + 18, Selected != 0);
    } else {
      c.setPenColor(d.ObjectInnerTextColor);
      c.moveTo(x + 4, y + 18);
      c.lineTo(x + 30, y + 18);
    }
  }
  DrawElementName(c, x + 10, y - 16);
  c.setPenMode(PenMode::Copy);
  c.setPenColor(d.ObjectIdentifierColor);
  c.moveTo(x + 15, y + 15);
  c.lineTo(x + 20, y + 15);
  c.lineTo(x + 20, y + 5);
  c.lineTo(x + 30, y + 5);
  c.lineTo(x + 30, y + 15);
  c.lineTo(x + 40, y + 15);
  c.moveTo(x + 40, y + 10);
  c.lineTo(x + 50, y + 10);
  c.lineTo(x + 45, y + 5);
  c.moveTo(x + 50, y + 10);
  c.lineTo(x + 45, y + 15);
  Value.Draw(c, dx, dy);
  En.Draw(c, dx, dy);
  Output.Draw(c, dx, dy);
}

// -------------------------------------------------------------------- edit

void TPulsOut::Edit() {
  if (!ws().seams.dialogs) return;
  const int type = ws().doc.Settings.ProcessorType;
  PulsOutDialogData d;
  d.name = Name;
  d.ccpUnits = CcpUnitCount(type);
  d.fixedPin = d.ccpUnits == 1 ? CcpPin(type, 1) : std::string();
  // Without a unit the form offers the pulse only; the element keeps its
  // kind unless OK is pressed.
  d.kind = d.ccpUnits > 0 ? PulseKind : 0;
  // Output choice 0 stands for unit 2 and 1 for unit 1, matching CheckPulsOutEntries.
  d.output = CcpUnit == 2 ? 0 : 1;
  PulsOutEntries accepted;
  const bool ok = RunEditCycle(
      ws(), d, [&] { return CheckPulsOutEntries(d, accepted, this); }, [&](int) { d.name = Name; });
  if (ok) Apply(accepted);
}

// --------------------------------------------------------------- variables

bool TPulsOut::PwmUsable(int deviceType) {
  // Only a PWM element whose device has a pin for the chosen unit qualifies; asking also renames
  // the output.
  if (PulseKind != 1) return false;
  const std::string pin = PwmPin(deviceType);
  if (pin.empty()) return false;
  // Derived here, so a change of device moves the pin with it.
  Output.NameEditable = 1;
  Output.SetName(pin);
  Output.NameEditable = 0;
  return true;
}

void TPulsOut::RegisterBytes(const std::string& name) {
  const bool pwm = PwmUsable(ws().doc.Settings.ProcessorType);
  // A PWM element without a pin declares no output variable; SYS_TMP1 and SYS_TMP2 are declared in
  // every mode.
  if (PulseKind == 0 || pwm) Output.RegisterBytes(name);
  if (pwm) TBauteil::RegisterBytes(Name + "_FD");
  TBauteil::RegisterBytes("SYS_TMP1");
  TBauteil::RegisterBytes("SYS_TMP2");
}

void TPulsOut::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  const bool pwm = PwmUsable(ws().doc.Settings.ProcessorType);
  if (PulseKind == 0 || pwm) Output.RegisterBits(name, kind, flag);
  for (const char* b : {"SYS_TMP1", "SYS_TMP2"})
    for (int bit = 0; bit < 8; ++bit)
      TBauteil::RegisterBits(std::string(b) + "." + std::to_string(bit), kKind, 0);
  if (pwm) TBauteil::RegisterBits(Name + "_FD.0", kKind, 0);
}

// ----------------------------------------------------------- generated code

std::string TPulsOut::ValueOperand(Gen& g) {
  // Pulse mode reads the wired net's name; PWM mode reads the value connector's own name, cut to
  // 32 characters.
  std::string v = PulseKind == 0 ? Value.MultiBitName() : Cut(Value.Name, 32);
  // The code reads the value as a register pair: a number (or nothing)
  // there would read some other register, a byte has no "_HI".
  const bool known = PulseKind == 0 ? CheckNet(g, *this, Value, NetUse::Register)
                                    : CheckNetName(g, *this, v, NetUse::Register);
  if (!known) return {};
  // An empty result tells the caller to emit the not-translated marker.
  if (!g.IsWordVariable(v)) {
    ReportOnce(g, *this, kMsgNeedsWord, Value.Name);
    return {};
  }
  return v;
}

void TPulsOut::EmitMain(Gen& g) {
  if (PulseKind == 0)
    EmitPulse(g);
  else
    EmitPwm(g);
}

void TPulsOut::EmitPulse(Gen& g) {
  const std::string en = BitOperand(g, *this, En);
  const std::string out = BitOperand(g, *this, Output);
  const std::string& n = Name;
  const bool core12 = g.device().Core12Bit;
  const ResourceFlags& r = g.resources();
  // The pulse holds interrupts off and rewrites TMR0: time base and
  // measurements lose time meanwhile.
  if ((r.TimeBaseUsed || r.RBChangeUsed || r.InterruptUsed) && g.FirstTimeBaseReport(this))
    g.Error(msg::InvalidValue, n, "TMR0 / Interrupt");
  EmitBanner(g, "; Impuls -> ", n);
  const std::string val = ValueOperand(g);
  if (val.empty()) {
    EmitNotTranslated(g, n);
    return;
  }
  const std::string hi = val + "_HI";
  const std::string exit = ElementLabel(n, "EXIT");
  // A disabled enable or a value of 0 (low OR high gives zero) skips the whole pulse.
  EmitOnRegister(g, SkipIfSet(En.Inverted), en);
  g.Instr("GOTO " + exit);
  g.Blank();
  EmitOnRegister(g, "MOVFW ", val);
  EmitOnRegister(g, "IORWF ", hi + ",W");
  g.Instr("BTFSC STATUS,ZERO");
  g.Instr("GOTO " + exit);
  g.Blank();
  // Builds the negated 16-bit value: SYS_TMP1 and SYS_TMP2 get the complements, and W gets ~low +
  // 1. ZERO from that INCF is set only when low was 0, and it later carries into SYS_TMP2.
  // Example: 0x0100 gives TMR0 0 and SYS_TMP2 0xFE + 1 = 0xFF.
  EmitOnRegister(g, "COMF ", val + ",W");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP1");
  EmitOnRegister(g, "COMF ", hi + ",W");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP2");
  EmitOnRegister(g, "INCF ", "SYS_TMP1,W");
  if (!core12) {
    // On cores that are not 12-bit, GIE is cleared and read back until it stays clear, all before
    // TMR0 is written.
    g.Label(ElementLabel(n, "0"));
    g.Instr("BCF INTCON,GIE");
    g.Instr("BTFSC INTCON,GIE");
    g.Instr("GOTO " + ElementLabel(n, "0"));
    g.Blank();
  }
  // TMR0 starts at -low, so it wraps after low increments (256 when low is 0); SYS_TMP1 keeps the
  // last TMR0 value seen.
  EmitOnRegister(g, "MOVWF ", "TMR0");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP1");
  g.EmitBankSelect("SYS_TMP2");
  g.Instr("BTFSC STATUS,ZERO");
  g.Instr("INCF SYS_TMP2,F");
  g.Blank();
  EmitOnRegister(g, SetBit(Output.Inverted), out);
  g.Blank();
  g.Label(ElementLabel(n, "1"));
  if (g.settings().WatchdogOn) g.Instr("CLRWDT");
  ForgetBank(g);
  // Each pass computes TMR0 - SYS_TMP1, and a missing carry means TMR0 fell below the last
  // reading, so it wrapped. On either path the add sets SYS_TMP1 to the new reading.
  EmitOnRegister(g, "MOVFW ", "SYS_TMP1");
  EmitOnRegister(g, "SUBWF ", "TMR0,W");
  g.EmitBankSelect("SYS_TMP1");
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("GOTO " + ElementLabel(n, "2"));
  g.Instr("ADDWF SYS_TMP1,F");
  g.Instr("GOTO " + ElementLabel(n, "1"));
  g.Label(ElementLabel(n, "2"));
  g.Instr("ADDWF SYS_TMP1,F");
  // Each wrap counts SYS_TMP2 up, and the pulse ends when it reaches 0. Example: value 5 gives
  // TMR0 0xFB and SYS_TMP2 0xFF, so the first wrap, 5 increments later, ends it.
  EmitOnRegister(g, "INCFSZ ", "SYS_TMP2,F");
  g.Instr("GOTO " + ElementLabel(n, "1"));
  EmitOnRegister(g, ClearBit(Output.Inverted), out);
  g.Blank();
  // Interrupts are only enabled again on the cores where they were held off.
  if (!core12) g.Instr("BSF INTCON,GIE");
  g.Blank();
  g.Label(exit);
  g.Blank();
  ForgetBank(g);
}

void TPulsOut::EmitPwm(Gen& g) {
  const std::string& n = Name;
  g.Blank();
  g.Comment(kStars48);
  g.Comment("; Set PWM " + n);
  g.Comment(kStars48);
  g.Blank();
  // When the device has no pin for the chosen CCP unit, an error names the unit and the device,
  // and no code is written.
  if (!PwmUsable(g.settings().ProcessorType)) {
    g.Error(msg::NoSuchPin, "CCP" + std::to_string(CcpUnit),
            DeviceName(g.settings().ProcessorType));
    return;
  }
  const std::string val = ValueOperand(g);
  if (val.empty()) {
    EmitNotTranslated(g, n);
    return;
  }
  const std::string en = BitOperand(g, *this, En);
  const bool inv = En.Inverted != 0;
  const std::string fd = n + "_FD";
  const std::string u = std::to_string(CcpUnit);
  const std::string setfd = ElementLabel(n, "SETFD");
  const std::string exit = ElementLabel(n, "EXIT");
  g.Comment(inv ? "; Test auf negative Flanke" : "; Test auf positive Flanke");
  g.Blank();
  // When En is inactive, or bit 0 of NAME_FD already marks it active, the duty write is skipped;
  // otherwise the memory bit is set and the duty is loaded once per edge. Inversion flips the
  // sense of En and of the memory bit alike.
  EmitOnRegister(g, SkipIfSet(inv), en);
  g.Instr("GOTO " + setfd);
  EmitOnRegister(g, SkipIfClear(inv), fd + ",0");
  g.Instr("GOTO " + setfd);
  g.Instr(SetBit(inv) + fd + ",0");
  g.Blank();
  // SWAPF moves the value's bits 1..0 to bits 5..4 of CCPxCON, which are then ORed with the PWM
  // mode bits. Example: 0x201 gives 0x1C.
  EmitOnRegister(g, "SWAPF ", val + ",W");
  g.Instr("ANDLW B'00110000'");
  g.Instr("IORLW B'00001100'");
  EmitOnRegister(g, "MOVWF ", "CCP" + u + "CON");
  g.Blank();
  // Four rotates through carry shift the 16-bit value right by two and keep its low byte for
  // CCPRxL, so only bits 9..0 matter. Example: 0x201 gives 0x80, and 0x3FF gives 0xFF.
  EmitOnRegister(g, "RRF ", val + "_HI,W");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP1");
  EmitOnRegister(g, "RRF ", val + ",W");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP2");
  EmitOnRegister(g, "RRF ", "SYS_TMP1,W");
  EmitOnRegister(g, "RRF ", "SYS_TMP2,W");
  EmitOnRegister(g, "MOVWF ", "CCPR" + u + "L");
  g.Blank();
  g.Label(setfd);
  g.Blank();
  ForgetBank(g);
  g.Comment(inv ? "; Test auf positive Flanke" : "; Test auf negative Flanke");
  g.Blank();
  // The memory bit clears once En is inactive again, which arms the next edge.
  EmitOnRegister(g, SkipIfClear(inv), en);
  g.Instr("GOTO " + exit);
  EmitOnRegister(g, ClearBit(inv), fd + ",0");
  g.Blank();
  g.Label(exit);
  g.Blank();
  ForgetBank(g);
}

void TPulsOut::EmitInitLast(Gen& g) {
  // Nothing is set up unless the element is in PWM mode and its pin exists.
  if (PulseKind != 1 || !PwmUsable(g.settings().ProcessorType)) return;
  const std::string u = std::to_string(CcpUnit);
  g.Blank();
  g.EmitBankSelect("PR2");
  // PR2 gets its largest value, CCPxCON the same mode value 12 that EmitPwm ORs in, and CCPRxL is
  // cleared, so the duty stays 0 until the main loop writes one.
  g.Instr("MOVLW 255", "; init PWM");
  g.Instr("MOVWF PR2");
  g.EmitBankSelect("CCP" + u + "CON");
  g.Instr("MOVLW 12", "; PWM mode");
  g.Instr("MOVWF CCP" + u + "CON");
  EmitOnRegister(g, "CLRF ", "CCPR" + u + "L");
  g.EmitBankSelect("T2CON");
  g.Instr("MOVLW 4", "; TIMER2 ON");
  g.Instr("MOVWF T2CON");
  g.Blank();
}

}  // namespace vx
