#include "blocks/LCDBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "blocks/LCDText.h"
#include "codegen/Gen.h"
#include "devices/Registers.h"
#include "model/DeviceState.h"
#include "model/Messages.h"
#include "model/Seams.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

namespace {

// Lower bound of one pass of a long-wait loop in instruction cycles: CALL,
// the 256-pass wait routine, DECFSZ and GOTO.
constexpr double kLongWaitPassCycles = 770.0;

// Passes of a long-wait loop that wait at least `us` microseconds.
int LongWaitPasses(double clockHz, double us) {
  const double cycles = us * 1e-6 * clockHz / 4.0;
  const int passes = static_cast<int>(std::ceil(cycles / kLongWaitPassCycles)) + 1;
  return std::clamp(passes, 1, 255);
}

}  // namespace

LCDBaseEntries AcceptLCDBaseEntries(const LCDBaseDialogData& d) {
  LCDBaseEntries e;
  e.name = Cut(UpperAscii(d.name), 32);
  if (e.name.empty()) e.name = TLCDBase::kPrefix;
  e.enable = Cut(UpperAscii(d.enable), 32);
  e.port = Cut(UpperAscii(d.port), 32);
  e.delay = static_cast<std::uint8_t>(std::clamp(d.delay, 0, 2));
  const auto rows = NumericName(d.rows);
  const auto chars = NumericName(d.chars);
  if (!rows || !chars) {
    e.rows = 4;
    e.chars = 20;
  } else {
    e.rows = static_cast<std::uint8_t>(*rows & 0xFF);
    e.chars = static_cast<std::uint8_t>(*chars & 0xFF);
  }
  if (e.rows > TLCDBase::kMaxRows) e.rows = TLCDBase::kMaxRows;
  return e;
}

TLCDBase::TLCDBase(Workspace& ws, int x, int y) { InitElement(ws, x, y, kKind, 80, 50, kPrefix); }

// ------------------------------------------------------------------ record

void TLCDBase::Record(RecordIO& io) {
  BaseRecord(io);
  io.u8(Page);
  io.u8(Rows);
  io.u8(CharsPerLine);
  io.name32(EnablePin);
  io.name32(PortName);
  // Signed on reading: a window left of or above the screen comes back
  // there, not at 65436.
  std::int16_t left = static_cast<std::int16_t>(WindowLeft);
  std::int16_t top = static_cast<std::int16_t>(WindowTop);
  io.i16(left);
  io.i16(top);
  if (io.loading()) {
    WindowLeft = left;
    WindowTop = top;
  }
  io.u8(DelayFactor);
  io.zeros(ZeroRunLength());
}

bool TLCDBase::RecordValid() const { return Rows <= kMaxRows && DelayFactor <= 2; }

// ----------------------------------------------------------------- drawing

void TLCDBase::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  DrawBody(c, x, y, x + Width, y + Height);
  DrawElementName(c, x, y - 16);
  DrawInnerText(c, x + 5, y + 3, "LCD-Display");
  DrawInnerText(c, x + 5, y + 20, "PORT=" + PortName);
  DrawInnerText(c, x + 5, y + 32, "CTRL=" + EnablePin);
}

std::string TLCDBase::NameFault() const {
  if (std::string bad = TElement::NameFault(); !bad.empty()) return bad;
  if (std::string bad = NameFaultUnless(IsDevicePin(EnablePin, kAnyDevice), "enable pin",
                                        EnablePin);
      !bad.empty())
    return bad;
  return NameFaultUnless(IsDevicePort(PortName, kAnyDevice), "port", PortName);
}

// -------------------------------------------------------------------- edit

std::string LcdPortPin(const std::string& port, int bit) {
  return port + "." + std::to_string(bit);
}

bool LcdPortOfDevice(const std::string& port, int type) {
  if (!IsDevicePort(port, type)) return false;
  for (int b = 0; b < kLcdPortPins; ++b)
    if (!IsDevicePin(LcdPortPin(port, b), type)) return false;
  return true;
}

std::vector<OwnLine> LcdLines(const std::string& port, const std::string& enable) {
  return {{"D4", LcdPortPin(port, 0)}, {"D5", LcdPortPin(port, 1)}, {"D6", LcdPortPin(port, 2)},
          {"D7", LcdPortPin(port, 3)}, {"RS", LcdPortPin(port, 4)}, {"E", enable}};
}

void TLCDBase::Edit() {
  if (!ws().seams.dialogs) return;
  LCDBaseDialogData d;
  d.name = Name;
  d.port = PortName;
  d.enable = EnablePin;
  d.rows = std::to_string(Rows);
  d.chars = std::to_string(CharsPerLine);
  d.delay = DelayFactor;
  LCDBaseEntries e;
  const int type = ws().doc.Settings.ProcessorType;
  // The output elements find the module by its name, and its driver routines
  // carry it: a name another element has is refused.
  const bool ok = RunEditCycle(
      ws(), d,
      [&] {
        e = AcceptLCDBaseEntries(d);
        // The name is part of the driver's labels, the port and pin operands.
        if (!IsNameText(e.name) || NameTakenByAnother(*this, e.name))
          return EditVerdict::Reject(kMsgInvalidName, 1);
        if (!LcdPortOfDevice(e.port, type))
          return EditVerdict::Entry(kMsgInvalidName, 2, "Port", e.port);
        if (!IsDevicePin(e.enable, type))
          return EditVerdict::Entry(kMsgInvalidName, 3, "E", e.enable);
        // The enable pulse on a data line or RS would garble every byte.
        if (const auto shared = FindSharedPin(LcdLines(e.port, e.enable), type))
          return EditVerdict{kMsgInvalidName, 3, shared->text, ""};
        return EditVerdict{};
      },
      [&](int field) {
        if (field == 1) d.name = Name;
        if (field == 2) d.port = PortName;
        if (field == 3) d.enable = EnablePin;
      });
  if (!ok) return;
  Name = e.name;
  EnablePin = e.enable;
  PortName = e.port;
  DelayFactor = e.delay;
  Rows = e.rows;
  CharsPerLine = e.chars;
}

// --------------------------------------------------------------- variables

namespace {
std::vector<std::string> ScratchNames(int rows) {
  std::vector<std::string> names = {"SYS_TMP1", "SYS_TMP2", "SYS_TMP3", "SYS_TMP4",
                                    "SYS_TMP5", "SYS_TMP6", "SYS_TMP9", "SYS_TMP10"};
  if (rows == 1) {
    names.push_back("SYS_TMP7");
    names.push_back("SYS_TMP8");
  }
  return names;
}
}  // namespace

void TLCDBase::RegisterBytes(const std::string& name) {
  if (!name.empty()) return TBauteil::RegisterBytes(name);
  for (const std::string& n : ScratchNames(Rows)) TBauteil::RegisterBytes(n);
}

void TLCDBase::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  if (!name.empty()) return TBauteil::RegisterBits(name, kind, flag);
  TBauteil::RegisterBits(EnablePin, 2, 0);
  for (int b = 0; b < kLcdPortPins; ++b) TBauteil::RegisterBits(LcdPortPin(PortName, b), 2, 0);
  for (const std::string& n : ScratchNames(Rows))
    for (int b = 0; b < 8; ++b) TBauteil::RegisterBits(n + "." + std::to_string(b), 2, 0);
}

bool LcdScratchInOneBank(const RegisterTable& regs, int rows) {
  std::uint8_t common = 0xFF;
  std::vector<std::string> names;
  for (int i = 1; i <= 10; ++i) names.push_back("SYS_TMP" + std::to_string(i));
  for (const std::string& n : names) {
    if ((n == "SYS_TMP7" || n == "SYS_TMP8") && rows != 1 && FindRegisterAddress(regs, n) < 0)
      continue;
    const std::uint8_t banks = FindRegisterBanks(regs, n);
    if (banks == 0) return false;
    common &= banks;
  }
  return common != 0;
}

// ----------------------------------------------------------- generated code

std::uint8_t TLCDBase::LCDDelayCount(double f) const {
  const int t = static_cast<int>(std::trunc(f / 250000.0 / 20.0));
  int k = (t >= 0 && t <= 3) ? 3 + t : 7;
  // The wait alone must cover the 37 us a byte needs: 2^K passes of three
  // cycles (4 MHz needs 16 passes, not 8).
  const double passes = std::ceil(40e-6 * f / 4.0 / 3.0);
  while (k < 7 && (1 << k) < passes) ++k;
  return static_cast<std::uint8_t>(k);
}

int TLCDBase::ByteWaitCount(double clock) const {
  return std::min(255, static_cast<int>(std::trunc(clock / 250000.0)) * (DelayFactor + 1));
}

void TLCDBase::EmitInitLast(Gen& g) {
  EmitBanner(g, "; Init LCD -> ", Name);
  // The routines may lie on another page than the initialisation.
  if (InitAddress >= 0)
    g.EmitPageSelect(InitAddress, "");
  else
    g.EmitPageSelect(0, "LCD_" + Name + "_INIT");
  g.Instr("CALL LCD_" + Name + "_INIT");
  ForgetBank(g);
  g.EmitPageSelect(g.InstructionCounter, "");
  g.Blank();
}

void TLCDBase::UpdateTextElements(const BauteilList& elements) {
  for (TBauteil* e : elements) {
    if (e->Kind != TLCDText::kKind) continue;
    auto* t = static_cast<TLCDText*>(e);
    if (t->ModuleName != Name) continue;
    t->Rows = Rows;
    t->CharsPerLine = CharsPerLine;
  }
}

void TLCDBase::EmitSubroutines(Gen& g) {
  UpdateTextElements(g.elements());
  if (CheckDevicePin(g, *this, PortName, PinUse::Port))
    for (int b = 0; b < kLcdPortPins; ++b)
      CheckDevicePin(g, *this, LcdPortPin(PortName, b), PinUse::Write);
  CheckDevicePin(g, *this, EnablePin, PinUse::Write);
  CheckOwnLines(g, *this, LcdLines(PortName, EnablePin));
  if (!g.TemporarySource && !LcdScratchInOneBank(g.regs(), Rows))
    g.Error(msg::NoFreeRegister, Name, "SYS_TMP1-10");
  // The routines jump and call among themselves without page selects: all
  // on one page, and on the 12-bit core every entry where a CALL reaches.
  int lastEntry = 0;
  const int words = MeasureWords(g, [&](Gen& p) { EmitRoutines(p, lastEntry); });
  KeepOnOnePage(g, words, lastEntry + 1);
  const std::int32_t start = g.InstructionCounter;
  const std::string unreachable = EmitRoutines(g, lastEntry);
  if (!unreachable.empty() && !g.TemporarySource) g.Error(msg::InvalidValue, Name, unreachable);
  if (g.device().Core12Bit) CountRoutines(g, start);
}

// Worst-case cycles of the entries the output elements call, CALL and
// return included, at two cycles a word (a skip or a jump takes two): the
// polled time base bounds the main loop with them. Each loop runs as often
// as its counter allows: the byte wait its delay count, the long wait 256
// passes, a decimal place at most 11 subtractions (the value left is below
// ten times the place; 65535 takes 7 of 10000).
void TLCDBase::CountRoutines(Gen& g, std::int32_t start) const {
  const std::string N = "LCD_" + Name + "_";
  const std::int32_t end = g.InstructionCounter;
  auto at = [&](const std::string& label) { return g.LabelAddress(N + label); };
  auto words = [&](const std::string& from, const std::string& to) {
    return 2 * static_cast<std::int64_t>(at(to) - at(from));
  };
  if (at("INIT") < start) return;  // labels of an earlier pass only
  const double clock = g.settings().ClockFrequency;
  // The wait loop exactly: DECFSZ and GOTO a pass, the last DECFSZ skips,
  // then RETURN.
  auto waitCycles = [](std::int64_t passes) { return 3 * passes + 1; };
  const std::int64_t delay = ByteWaitCount(clock) == 0 ? 256 : ByteWaitCount(clock);
  // After a byte the wait counter holds the nibble flag, 2^K; entered
  // directly (after a long wait) it may hold anything.
  const std::int64_t afterByte = DelayFactor != 0 ? delay : (1 << LCDDelayCount(clock));
  const std::int64_t direct = DelayFactor != 0 ? delay : 256;
  std::map<std::string, std::int64_t>& c = g.RoutineCycles;
  const std::int64_t out4 = 2 + words("OUT4", "OUTV") + waitCycles(direct);
  const std::int64_t out1 = 2 + 2 * words("OUT1", "OUT4") + words("OUT4", "OUTV") +
                            waitCycles(afterByte);
  const std::int64_t out = words("OUT", "OUT1") + out1;
  const std::int64_t wait = 2 + words("WAIT", "CHECKNULL") + waitCycles(256);
  const std::int64_t writeChar = words("WRITECHAR", "OUT") + out + (Rows == 1 ? out : 0);
  const std::int64_t checkNull = 2 + 2 * static_cast<std::int64_t>(end - at("CHECKNULL")) +
                                 writeChar;
  const std::int64_t convertDez = 2 + words("CONVERTDEZ", "CONVERTHEX") +
                                  10 * words("CONVERTDEZ2", "CONVERTHEX");
  c[N + "OUT4"] = out4;
  c[N + "OUT1"] = out1;
  c[N + "OUT"] = out;
  c[N + "WAIT"] = wait;
  c[N + "WRITECHAR"] = writeChar;
  c[N + "CONVERTHEX"] = words("CONVERTHEX", "WRITECHAR") + writeChar;
  c[N + "CHECKNULL"] = checkNull;
  c[N + "CONVERTDEZ"] = convertDez;
  std::int64_t dez = 2 + words("DEZO1", "CONVERTDEZ") + writeChar;
  c[N + "DEZO1"] = dez;
  const char* const places[] = {"DEZO1", "DEZO10", "DEZO100", "DEZO1000", "DEZO10000"};
  for (int i = 1; i < 5; ++i) {
    dez += words(places[i], places[i - 1]) + convertDez + checkNull;
    c[N + places[i]] = dez;
  }
  c[N + "GOTOXY"] = 2 + words("GOTOXY", "DEZO10000") + out1;
  const std::int64_t longWait = LongWaitPasses(clock, 2000);
  c[N + "CLR"] = 2 + words("CLR", "L3") + out + longWait * (words("L3", "GOTOXY") + wait) + out4;
}

// The operands the routines share and the short sequences they repeat.
class TLCDBase::RoutineWriter {
public:
  RoutineWriter(TLCDBase& lcd, Gen& gen, int& lastEntry)
      : g(gen), dev(gen.device()), N("LCD_" + lcd.Name + "_"), lastEntry_(lastEntry) {
    const ProjectSettings& s = gen.settings();
    clock_ = s.ClockFrequency;
    fast_ = clock_ > 8000000.0;
    wdt_ = s.WatchdogOn;
    if (!g.PinToOperand(lcd.PortName, port)) port = lcd.PortName;
    rs = Cut(port + ",4", 32);
    if (!g.PinToOperand(lcd.EnablePin, e)) e = lcd.EnablePin;
    start_ = g.InstructionCounter;
  }

  Gen& g;
  const DeviceParams& dev;
  const std::string N;  // the routines' label prefix
  std::string port;     // data nibble on bits 0-3
  std::string rs;       // register select
  std::string e;        // enable

  void FastLine() {
    if (fast_) g.Instr("GOTO $+1");
  }
  void WdtLine() {
    if (wdt_) g.Instr("CLRWDT");
  }
  void Pulse() {
    EmitOnRegister(g, "BSF ", e, "; write");
    FastLine();
    g.Instr("BCF " + e);
    g.Blank();
  }
  void Separator() {
    g.Blank();
    g.Comment(BannerStars());
    g.Blank();
  }
  // A wait of at least `us` microseconds from the clock alone, whatever
  // the delay factor: passes of the 256-count wait routine.
  void LongWait(const std::string& label, double us, const std::string& cmt) {
    g.Instr("MOVLW " + std::to_string(LongWaitPasses(clock_, us)), cmt);
    EmitOnRegister(g, "MOVWF ", "SYS_TMP1");
    g.Label(label);
    g.Instr("CALL " + N + "WAIT");
    ForgetBank(g);
    WdtLine();
    EmitOnRegister(g, "DECFSZ ", "SYS_TMP1,F");
    g.Instr("GOTO " + label);
    g.Blank();
  }
  // An entry the output elements call. The 12-bit core's CALL reaches only
  // the first 256 words of a page.
  void Entry(const std::string& label) {
    g.Label(label);
    lastEntry_ = g.InstructionCounter - start_;
    if (dev.Core12Bit && dev.PageSize > 0 && g.InstructionCounter % dev.PageSize >= 256 &&
        unreachable.empty())
      unreachable = label;
  }

  std::string unreachable;  // the first entry beyond a CALL's reach

private:
  int& lastEntry_;
  std::int32_t start_ = 0;
  double clock_ = 0;
  bool fast_ = false;
  bool wdt_ = false;
};

std::string TLCDBase::EmitRoutines(Gen& g, int& lastEntry) {
  RoutineWriter r(*this, g, lastEntry);
  g.Comment(BannerStars());
  g.Comment("; Subroutines for " + Name);
  g.Comment(BannerStars());
  g.Blank();
  EmitInit(r);
  EmitClear(r);
  EmitGotoXY(r);
  if (!r.dev.Core12Bit) EmitWriteString(r);
  EmitDecimalOutput(r);
  EmitConvertDecimal(r);
  EmitConvertHex(r);
  EmitWriteChar(r);
  EmitNibbleOut(r);
  EmitCheckNull(r);
  char buf[16];
  std::snprintf(buf, sizeof buf, "; %04X", static_cast<unsigned>(g.InstructionCounter & 0xFFFF));
  g.Comment(buf);
  ForgetBank(g);
  g.CurrentCodePage = 255;
  return r.unreachable;
}

void TLCDBase::EmitInit(RoutineWriter& r) {
  Gen& g = r.g;
  const std::string& N = r.N;
  ForgetBank(g);
  r.Entry(N + "INIT");
  InitAddress = g.InstructionCounter;
  EmitOnRegister(g, "BCF ", r.rs, "; ir-register");
  r.LongWait(N + "L1", 20000, "; power-on wait");
  EmitOnRegister(g, "MOVFW ", r.port);
  g.Instr("ANDLW H'F0'");
  g.Instr("IORLW B'0011'", "; Function Set");
  g.Instr("MOVWF " + r.port);
  g.Blank();
  r.Pulse();
  r.LongWait(N + "L2", 5000, "; wait");
  r.Pulse();
  r.LongWait(N + "L4", 200, "; wait");
  r.Pulse();
  g.Instr("CALL " + N + "OUT4");
  ForgetBank(g);
  g.Blank();
  EmitOnRegister(g, "BCF ", r.port + ",0", "; 4-Bit Interface");
  r.FastLine();
  g.Blank();
  r.Pulse();
  g.Instr("CALL " + N + "OUT4");
  ForgetBank(g);
  g.Blank();
  g.Instr("MOVLW B'00101000'", "; Function Set 4-Bit,2-Lines");
  g.Instr("CALL " + N + "OUT");
  ForgetBank(g);
  g.Blank();
  g.Instr("MOVLW B'00001100'", "; Display on, Cursor off, Blink off");
  g.Instr("CALL " + N + "OUT");
  ForgetBank(g);
  g.Blank();
  g.Instr("MOVLW B'00000110'", "; Entrymode set");
  g.Instr("CALL " + N + "OUT");
  ForgetBank(g);
  g.Blank();
}

void TLCDBase::EmitClear(RoutineWriter& r) const {
  Gen& g = r.g;
  r.Entry(r.N + "CLR");
  ForgetBank(g);
  EmitOnRegister(g, "BCF ", r.rs, "; ir-register");
  g.Instr("MOVLW B'00000001'", "; Display clear");
  g.Instr("CALL " + r.N + "OUT");
  ForgetBank(g);
  g.Blank();
  r.LongWait(r.N + "L3", 2000, "; wait");
  g.Instr("GOTO " + r.N + "OUT4");
  r.Separator();
}

void TLCDBase::EmitGotoXY(RoutineWriter& r) const {
  Gen& g = r.g;
  r.Entry(r.N + "GOTOXY");
  ForgetBank(g);
  EmitOnRegister(g, "BCF ", r.rs, "; ir-register");
  g.EmitBankSelect("SYS_TMP2");
  g.Instr("MOVLW H'40'");
  g.Instr("BTFSC SYS_TMP2,0", "; Ypos");
  g.Instr("ADDWF SYS_TMP1,F");
  if (Rows > 2) {
    g.EmitBankSelect("SYS_TMP2");
    g.Instr("MOVLW D'" + std::to_string(CharsPerLine) + "'");
    g.Instr("BTFSC SYS_TMP2,1", "; Ypos");
    g.Instr("ADDWF SYS_TMP1,F");
  }
  if (Rows == 1) {
    EmitOnRegister(g, "MOVFW ", "SYS_TMP1");
    EmitOnRegister(g, "MOVWF ", "SYS_TMP7");
  }
  EmitOnRegister(g, "BSF ", "SYS_TMP1,7", "; select dd-ram");
  g.Instr("GOTO " + r.N + "OUT1");
  r.Separator();
}

// Text from a RETLW table (not on the 12-bit core).
void TLCDBase::EmitWriteString(RoutineWriter& r) const {
  Gen& g = r.g;
  const std::string& N = r.N;
  g.Label(N + "WRITESTR");
  ForgetBank(g);
  // The table's computed jumps leave PCLATH on its block: keep the
  // caller's and give it back at the end.
  g.Instr("MOVFW PCLATH");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP6", "; keep PCLATH");
  if (Rows != 1) EmitOnRegister(g, "BSF ", r.rs, "; dd-ram");
  g.Label(N + "WRITESTR1");
  g.Instr("CALL " + N + "CHAROUT");
  ForgetBank(g);
  g.CurrentCodePage = 255;
  if (r.dev.HasInterrupts) g.Instr("BSF INTCON,GIE");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP1");
  EmitOnRegister(g, "MOVFW ", "SYS_TMP6");
  g.Instr("MOVWF PCLATH", "; PCLATH back");
  EmitOnRegister(g, "MOVF ", "SYS_TMP1,F", "; last is zero");
  g.Instr("BTFSC STATUS,ZERO");
  g.Instr("RETURN");
  g.Blank();
  g.EmitPageSelect(0, N + "OUT1");
  r.WdtLine();
  if (Rows == 1) {
    g.Instr("MOVFW SYS_TMP1");
    g.Instr("CALL " + N + "WRITECHAR");
  } else {
    g.Instr("CALL " + N + "OUT1");
  }
  ForgetBank(g);
  EmitOnRegister(g, "INCFSZ ", "SYS_TMP4,F", "; next char");
  g.Instr("GOTO " + N + "WRITESTR1");
  EmitOnRegister(g, "INCF ", "SYS_TMP5,F", "; next page");
  g.Instr("GOTO " + N + "WRITESTR1");
  g.Blank();
  g.Label(N + "CHAROUT");
  ForgetBank(g);
  if (r.dev.HasInterrupts) g.Instr("BCF INTCON,GIE");
  EmitOnRegister(g, "MOVFW ", "SYS_TMP5");
  g.Instr("MOVWF PCLATH");
  EmitOnRegister(g, "MOVFW ", "SYS_TMP4");
  g.Instr("MOVWF PCL");
}

// One entry per decimal place, each falling through to the next.
void TLCDBase::EmitDecimalOutput(RoutineWriter& r) const {
  Gen& g = r.g;
  const std::string& N = r.N;
  r.Separator();
  const int places[] = {10000, 1000, 100, 10};
  for (int d : places) {
    r.Entry(N + "DEZO" + std::to_string(d));
    ForgetBank(g);
    g.Blank();
    g.Instr("MOVLW LOW " + std::to_string(d));
    EmitOnRegister(g, "MOVWF ", "SYS_TMP1");
    if (d < 1000) {
      EmitOnRegister(g, "CLRF ", "SYS_TMP2");
    } else {
      g.Instr("MOVLW HIGH " + std::to_string(d));
      EmitOnRegister(g, "MOVWF ", "SYS_TMP2");
    }
    g.Blank();
    g.Instr("CALL " + N + "CONVERTDEZ");
    g.Instr("MOVF SYS_TMP9,F");
    g.Instr("BTFSS STATUS,ZERO");
    g.Instr("GOTO " + N + "DEZO" + std::to_string(d / 10));
    g.Instr("CALL " + N + "CHECKNULL");
    g.Blank();
  }
  g.Label(N + "DEZO1");
  ForgetBank(g);
  g.EmitBankSelect("SYS_TMP4");
  g.Instr("MOVLW 48");
  g.Instr("ADDWF SYS_TMP4,W");
  g.Instr("GOTO " + N + "WRITECHAR");
  r.Separator();
}

// One decimal digit: how often the place's value goes into the rest.
void TLCDBase::EmitConvertDecimal(RoutineWriter& r) const {
  Gen& g = r.g;
  r.Entry(r.N + "CONVERTDEZ");
  ForgetBank(g);
  EmitOnRegister(g, "MOVF ", "SYS_TMP9,F");
  g.Instr("BTFSS STATUS,ZERO");
  g.Instr("DECF SYS_TMP9,F");
  EmitOnRegister(g, "CLRF ", "SYS_TMP6");
  g.Label(r.N + "CONVERTDEZ2");
  EmitOnRegister(g, "INCF ", "SYS_TMP6,F");
  g.Blank();
  EmitOnRegister(g, "MOVFW ", "SYS_TMP1");
  EmitOnRegister(g, "SUBWF ", "SYS_TMP4,F");
  g.Blank();
  EmitOnRegister(g, "MOVFW ", "SYS_TMP2");
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("INCFSZ SYS_TMP2,W");
  g.Instr("SUBWF SYS_TMP5,F");
  g.Instr("BTFSC STATUS,CARRY");
  g.Instr("GOTO " + r.N + "CONVERTDEZ2");
  g.Blank();
  EmitOnRegister(g, "MOVFW ", "SYS_TMP2");
  EmitOnRegister(g, "ADDWF ", "SYS_TMP5,F");
  EmitOnRegister(g, "MOVFW ", "SYS_TMP1");
  EmitOnRegister(g, "ADDWF ", "SYS_TMP4,F");
  g.EmitBankSelect("SYS_TMP5");
  g.Instr("BTFSC STATUS,CARRY");
  g.Instr("INCF SYS_TMP5,F");
  g.Blank();
  EmitOnRegister(g, "DECF ", "SYS_TMP6,W");
  g.EmitBankSelect("SYS_TMP10");
  g.Instr("BTFSS STATUS,ZERO");
  g.Instr("BSF SYS_TMP10,0");
  g.Instr("RETURN");
  r.Separator();
}

// One hexadecimal digit from the low nibble of W, falling into WRITECHAR.
void TLCDBase::EmitConvertHex(RoutineWriter& r) const {
  Gen& g = r.g;
  r.Entry(r.N + "CONVERTHEX");
  g.Instr("ANDLW 15");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP1");
  g.Instr("MOVLW 48");
  g.Instr("ADDWF SYS_TMP1,F");
  g.Instr("MOVLW 58");
  g.Instr("SUBWF SYS_TMP1,W");
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("GOTO $+3");
  g.Instr("MOVLW 7");
  g.Instr("ADDWF SYS_TMP1,F");
  g.Instr("MOVFW SYS_TMP1");
  r.Separator();
}

// One character; a one-line module moves to its second half in the middle.
void TLCDBase::EmitWriteChar(RoutineWriter& r) const {
  Gen& g = r.g;
  r.Entry(r.N + "WRITECHAR");
  ForgetBank(g);
  if (Rows == 1) {
    EmitOnRegister(g, "MOVWF ", "SYS_TMP8");
    EmitOnRegister(g, "INCF ", "SYS_TMP7,F");
    g.Instr("MOVLW " + std::to_string(CharsPerLine / 2 + 1));
    g.Instr("SUBWF SYS_TMP7,W");
    g.Instr("BTFSS STATUS,ZERO");
    g.Instr("GOTO " + r.N + "OUTZ1");
    g.Instr("MOVLW 192", "; set adress to 40h");
    EmitOnRegister(g, "BCF ", r.rs, "; ir");
    g.Instr("CALL " + r.N + "OUT");
    g.Label(r.N + "OUTZ1");
    ForgetBank(g);
    EmitOnRegister(g, "MOVFW ", "SYS_TMP8");
  }
  EmitOnRegister(g, "BSF ", r.rs, "; dd-ram");
  r.Separator();
}

// A byte as two nibbles, the wait after it, and the long wait.
void TLCDBase::EmitNibbleOut(RoutineWriter& r) const {
  Gen& g = r.g;
  const std::string& N = r.N;
  const std::string k = std::to_string(LCDDelayCount(g.settings().ClockFrequency));
  r.Entry(N + "OUT");
  ForgetBank(g);
  EmitOnRegister(g, "MOVWF ", "SYS_TMP1", "; store");
  r.Entry(N + "OUT1");
  ForgetBank(g);
  EmitOnRegister(g, "CLRF ", "SYS_TMP3", "; LCDWriteStr (first nibble)");
  g.Label(N + "OUT2");
  EmitOnRegister(g, "SWAPF ", "SYS_TMP1,W", ";high nibble");
  g.Label(N + "OUT3");
  ForgetBank(g);
  g.Instr("ANDLW H'0F'", "; mask");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP2", "; store");
  EmitOnRegister(g, "MOVFW ", r.port, "; load port");
  g.Instr("ANDLW H'F0'", "; mask");
  EmitOnRegister(g, "IORWF ", "SYS_TMP2,W", "; add cmd");
  EmitOnRegister(g, "MOVWF ", r.port, "; out");
  g.Blank();
  EmitOnRegister(g, "BSF ", r.e, "; E high");
  r.FastLine();
  g.Instr("BCF " + r.e, "; E low");
  g.Blank();
  EmitOnRegister(g, "BTFSC ", "SYS_TMP3," + k, "; ready ?");
  g.Instr("GOTO " + N + "OUT4", "; yes");
  g.Instr("BSF SYS_TMP3," + k, "; second nibble");
  EmitOnRegister(g, "MOVFW ", "SYS_TMP1");
  g.Instr("GOTO " + N + "OUT3", "; next nibble");
  g.Blank();
  g.EmitBankSelect("SYS_TMP3");
  r.Entry(N + "OUT4");
  if (DelayFactor != 0) {
    g.Instr("MOVLW " + std::to_string(ByteWaitCount(g.settings().ClockFrequency)));
    g.Instr("MOVWF SYS_TMP3");
  }
  g.Label(N + "OUTV");
  g.Instr("DECFSZ SYS_TMP3,F");
  g.Instr("GOTO " + N + "OUTV");
  g.Instr("RETURN");
  g.Blank();
  // The long wait: 256 passes whatever the delay factor.
  r.Entry(N + "WAIT");
  ForgetBank(g);
  EmitOnRegister(g, "CLRF ", "SYS_TMP3");
  g.Instr("GOTO " + N + "OUTV");
  r.Separator();
}

// A digit or, while the leading-zero flag is clear, a blank for a zero.
void TLCDBase::EmitCheckNull(RoutineWriter& r) const {
  Gen& g = r.g;
  r.Entry(r.N + "CHECKNULL");
  g.Instr("BTFSS STATUS,ZERO");
  g.Instr("DECF SYS_TMP9,F");
  // The 12-bit core returns with RETLW 0: the digit comes from its counter.
  if (r.dev.Core12Bit) g.Instr("DECF SYS_TMP6,W", "; digit");
  g.Instr("MOVWF SYS_TMP1");
  g.Instr("BTFSS STATUS,ZERO");
  g.Instr("BSF SYS_TMP10,0");
  g.Instr("MOVLW 48");
  g.Instr("BTFSC SYS_TMP10,0");
  g.Instr("ADDWF SYS_TMP1,f");
  g.Instr("MOVLW 32");
  g.Instr("BTFSS SYS_TMP10,0");
  g.Instr("ADDWF SYS_TMP1,F");
  g.Instr("MOVFW SYS_TMP1");
  g.Instr("GOTO " + r.N + "WRITECHAR");
}

// -------------------------------------------------------------- simulation

void TLCDBase::SimStart() {
  Display = std::make_shared<LcdScreen>();
  Display->Caption = "LCD-Modul-" + Name;
  Display->Columns = CharsPerLine;
  Display->Rows = Rows;
  Display->Left = WindowLeft;
  Display->Top = WindowTop;
  ws().seams.lcdWindows().openLcdWindow(*Display);
  for (TBauteil* b : ws().doc.Bauteile) {
    if (b->Kind != TLCDText::kKind) continue;
    auto* t = static_cast<TLCDText*>(b);
    if (t->ModuleName == Name) t->Display = Display;
  }
}

void TLCDBase::SimStop() {
  if (!Display) return;  // never opened
  ws().seams.lcdWindows().closeLcdWindow(*Display);
  WindowLeft = Display->Left;
  WindowTop = Display->Top;
  Display->Repaint = nullptr;
  Display.reset();
}

}  // namespace vx
