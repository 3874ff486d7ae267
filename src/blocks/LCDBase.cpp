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
#include "model/Text.h"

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
  if (e.rows > 4) e.rows = 4;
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

bool TLCDBase::RecordValid() const { return Rows <= 4 && DelayFactor <= 2; }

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
  if (std::string bad = NameFaultUnless(IsNetText(EnablePin), "enable pin", EnablePin);
      !bad.empty())
    return bad;
  return NameFaultUnless(IsNameText(PortName), "port", PortName);
}

// -------------------------------------------------------------------- edit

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
  // The output elements find the module by its name, and its driver routines
  // carry it: a name another element has is the one entry refused.
  const bool ok = RunEditCycle(
      ws(), d,
      [&] {
        e = AcceptLCDBaseEntries(d);
        // The name is part of the driver's labels, the pins are operands.
        if (!IsNameText(e.name) || NameTakenByAnother(*this, e.name))
          return EditVerdict::Reject(kMsgInvalidName, 1);
        if (!IsNetText(e.enable) || !IsNameText(e.port))
          return EditVerdict::Reject(msg::NoSuchPin, 0);
        return EditVerdict{};
      },
      [&](int) { d.name = Name; });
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
  for (int b = 0; b <= 4; ++b) TBauteil::RegisterBits(PortName + "." + std::to_string(b), 2, 0);
  for (const std::string& n : ScratchNames(Rows))
    for (int b = 0; b < 8; ++b) TBauteil::RegisterBits(n + "." + std::to_string(b), 2, 0);
}

bool LcdScratchInOneBank(const Workspace& ws, int rows) {
  std::uint8_t common = 0xFF;
  std::vector<std::string> names;
  for (int i = 1; i <= 10; ++i) names.push_back("SYS_TMP" + std::to_string(i));
  for (const std::string& n : names) {
    if ((n == "SYS_TMP7" || n == "SYS_TMP8") && rows != 1 && FindRegisterAddress(ws.regs, n) < 0)
      continue;
    const std::uint8_t banks = FindRegisterBanks(ws.regs, n);
    if (banks == 0) return false;
    common &= banks;
  }
  return common != 0;
}

// ----------------------------------------------------------- generated code

std::uint8_t TLCDBase::LCDDelayCount() const {
  const double f = ws().doc.Settings.ClockFrequency;
  const int t = static_cast<int>(std::trunc(f / 250000.0 / 20.0));
  int k = (t >= 0 && t <= 3) ? 3 + t : 7;
  // The wait alone must cover the 37 us a byte needs: 2^K passes of three
  // cycles (4 MHz needs 16 passes, not 8).
  const double passes = std::ceil(40e-6 * f / 4.0 / 3.0);
  while (k < 7 && (1 << k) < passes) ++k;
  return static_cast<std::uint8_t>(k);
}

int TLCDBase::ByteWaitCount() const {
  const double clock = ws().doc.Settings.ClockFrequency;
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

void TLCDBase::UpdateTextElements() {
  for (TBauteil* e : ws().doc.Bauteile) {
    if (e->Kind != TLCDText::kKind) continue;
    auto* t = static_cast<TLCDText*>(e);
    if (t->ModuleName != Name) continue;
    t->Rows = Rows;
    t->CharsPerLine = CharsPerLine;
  }
}

void TLCDBase::EmitSubroutines(Gen& g) {
  UpdateTextElements();
  Workspace& w = ws();
  if (!g.TemporarySource && !LcdScratchInOneBank(w, Rows))
    ShowError(w, msg::NoFreeRegister, kMsgError, Name, "SYS_TMP1-10");
  // The routines jump and call among themselves without page selects: all
  // on one page, and on the 12-bit core every entry where a CALL reaches.
  int lastEntry = 0;
  const int words = MeasureWords(g, [&](Gen& p) { EmitRoutines(p, lastEntry); });
  KeepOnOnePage(g, words, lastEntry + 1);
  const std::int32_t start = g.InstructionCounter;
  const std::string unreachable = EmitRoutines(g, lastEntry);
  if (!unreachable.empty() && !g.TemporarySource)
    ShowError(w, msg::InvalidValue, kMsgError, Name, unreachable);
  if (w.device.Core12Bit) CountRoutines(g, start);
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
  const double clock = ws().doc.Settings.ClockFrequency;
  // The wait loop exactly: DECFSZ and GOTO a pass, the last DECFSZ skips,
  // then RETURN.
  auto waitCycles = [](std::int64_t passes) { return 3 * passes + 1; };
  const std::int64_t delay = ByteWaitCount() == 0 ? 256 : ByteWaitCount();
  // After a byte the wait counter holds the nibble flag, 2^K; entered
  // directly (after a long wait) it may hold anything.
  const std::int64_t afterByte = DelayFactor != 0 ? delay : (1 << LCDDelayCount());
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

std::string TLCDBase::EmitRoutines(Gen& g, int& lastEntry) {
  Workspace& w = ws();
  const DeviceParams& dev = w.device;
  const double clock = w.doc.Settings.ClockFrequency;
  const bool fast = clock > 8000000.0;
  const bool wdt = w.doc.Settings.WatchdogOn;
  const std::string N = "LCD_" + Name + "_";
  std::string port;
  if (!g.PinToOperand(PortName, port)) port = PortName;
  const std::string rs = Cut(port + ",4", 32);
  std::string e;
  if (!g.PinToOperand(EnablePin, e)) e = EnablePin;
  const int k = LCDDelayCount();
  const std::string& stars = BannerStars();

  auto sel = [&](const std::string& op) { g.EmitBankSelect(op); };
  auto on = [&](const std::string& instr, const std::string& op, const std::string& cmt = "") {
    sel(op);
    if (cmt.empty())
      g.Instr(instr);
    else
      g.Instr(instr, cmt);
  };
  auto fastLine = [&] {
    if (fast) g.Instr("GOTO $+1");
  };
  auto wdtLine = [&] {
    if (wdt) g.Instr("CLRWDT");
  };
  auto pulse = [&] {
    on("BSF " + e, e, "; write");
    fastLine();
    g.Instr("BCF " + e);
    g.Blank();
  };
  auto separator = [&] {
    g.Blank();
    g.Comment(stars);
    g.Blank();
  };
  // A wait of at least `us` microseconds from the clock alone, whatever
  // the delay factor: passes of the 256-count wait routine.
  auto longWait = [&](const std::string& label, double us, const std::string& cmt) {
    g.Instr("MOVLW " + std::to_string(LongWaitPasses(clock, us)), cmt);
    on("MOVWF SYS_TMP1", "SYS_TMP1");
    g.Label(label);
    g.Instr("CALL " + N + "WAIT");
    ForgetBank(g);
    wdtLine();
    on("DECFSZ SYS_TMP1,F", "SYS_TMP1");
    g.Instr("GOTO " + label);
    g.Blank();
  };

  // The 12-bit core's CALL reaches only the first 256 words of a page.
  std::string unreachable;
  const std::int32_t start = g.InstructionCounter;
  auto entry = [&](const std::string& label) {
    g.Label(label);
    lastEntry = g.InstructionCounter - start;
    if (dev.Core12Bit && dev.PageSize > 0 && g.InstructionCounter % dev.PageSize >= 256 &&
        unreachable.empty())
      unreachable = label;
  };

  // 1. header
  g.Comment(stars);
  g.Comment("; Subroutines for " + Name);
  g.Comment(stars);
  g.Blank();

  // 2. initialisation
  ForgetBank(g);
  entry(N + "INIT");
  InitAddress = g.InstructionCounter;
  on("BCF " + rs, rs, "; ir-register");
  longWait(N + "L1", 20000, "; power-on wait");
  on("MOVFW " + port, port);
  g.Instr("ANDLW H'F0'");
  g.Instr("IORLW B'0011'", "; Function Set");
  g.Instr("MOVWF " + port);
  g.Blank();
  pulse();
  longWait(N + "L2", 5000, "; wait");
  pulse();
  longWait(N + "L4", 200, "; wait");
  pulse();
  g.Instr("CALL " + N + "OUT4");
  ForgetBank(g);
  g.Blank();
  on("BCF " + port + ",0", port, "; 4-Bit Interface");
  fastLine();
  g.Blank();
  pulse();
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

  // 3. clear
  entry(N + "CLR");
  ForgetBank(g);
  on("BCF " + rs, rs, "; ir-register");
  g.Instr("MOVLW B'00000001'", "; Display clear");
  g.Instr("CALL " + N + "OUT");
  ForgetBank(g);
  g.Blank();
  longWait(N + "L3", 2000, "; wait");
  g.Instr("GOTO " + N + "OUT4");
  separator();

  // 4. cursor position
  entry(N + "GOTOXY");
  ForgetBank(g);
  on("BCF " + rs, rs, "; ir-register");
  sel("SYS_TMP2");
  g.Instr("MOVLW H'40'");
  g.Instr("BTFSC SYS_TMP2,0", "; Ypos");
  g.Instr("ADDWF SYS_TMP1,F");
  if (Rows > 2) {
    sel("SYS_TMP2");
    g.Instr("MOVLW D'" + std::to_string(CharsPerLine) + "'");
    g.Instr("BTFSC SYS_TMP2,1", "; Ypos");
    g.Instr("ADDWF SYS_TMP1,F");
  }
  if (Rows == 1) {
    on("MOVFW SYS_TMP1", "SYS_TMP1");
    on("MOVWF SYS_TMP7", "SYS_TMP7");
  }
  on("BSF SYS_TMP1,7", "SYS_TMP1", "; select dd-ram");
  g.Instr("GOTO " + N + "OUT1");
  separator();

  // 5. text from a RETLW table
  if (!dev.Core12Bit) {
    g.Label(N + "WRITESTR");
    ForgetBank(g);
    // The table's computed jumps leave PCLATH on its block: keep the
    // caller's and give it back at the end.
    g.Instr("MOVFW PCLATH");
    on("MOVWF SYS_TMP6", "SYS_TMP6", "; keep PCLATH");
    if (Rows != 1) on("BSF " + rs, rs, "; dd-ram");
    g.Label(N + "WRITESTR1");
    g.Instr("CALL " + N + "CHAROUT");
    ForgetBank(g);
    g.CurrentCodePage = 255;
    if (dev.HasInterrupts) g.Instr("BSF INTCON,GIE");
    on("MOVWF SYS_TMP1", "SYS_TMP1");
    on("MOVFW SYS_TMP6", "SYS_TMP6");
    g.Instr("MOVWF PCLATH", "; PCLATH back");
    on("MOVF SYS_TMP1,F", "SYS_TMP1", "; last is zero");
    g.Instr("BTFSC STATUS,ZERO");
    g.Instr("RETURN");
    g.Blank();
    g.EmitPageSelect(0, N + "OUT1");
    wdtLine();
    if (Rows == 1) {
      g.Instr("MOVFW SYS_TMP1");
      g.Instr("CALL " + N + "WRITECHAR");
    } else {
      g.Instr("CALL " + N + "OUT1");
    }
    ForgetBank(g);
    on("INCFSZ SYS_TMP4,F", "SYS_TMP4", "; next char");
    g.Instr("GOTO " + N + "WRITESTR1");
    on("INCF SYS_TMP5,F", "SYS_TMP5", "; next page");
    g.Instr("GOTO " + N + "WRITESTR1");
    g.Blank();
    g.Label(N + "CHAROUT");
    ForgetBank(g);
    if (dev.HasInterrupts) g.Instr("BCF INTCON,GIE");
    on("MOVFW SYS_TMP5", "SYS_TMP5");
    g.Instr("MOVWF PCLATH");
    on("MOVFW SYS_TMP4", "SYS_TMP4");
    g.Instr("MOVWF PCL");
  }

  // 6. decimal output
  separator();
  const int places[] = {10000, 1000, 100, 10};
  for (int d : places) {
    entry(N + "DEZO" + std::to_string(d));
    ForgetBank(g);
    g.Blank();
    g.Instr("MOVLW LOW " + std::to_string(d));
    on("MOVWF SYS_TMP1", "SYS_TMP1");
    if (d < 1000) {
      on("CLRF SYS_TMP2", "SYS_TMP2");
    } else {
      g.Instr("MOVLW HIGH " + std::to_string(d));
      on("MOVWF SYS_TMP2", "SYS_TMP2");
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
  on("MOVLW 48", "SYS_TMP4");
  g.Instr("ADDWF SYS_TMP4,W");
  g.Instr("GOTO " + N + "WRITECHAR");
  separator();

  // 7. digit computation
  entry(N + "CONVERTDEZ");
  ForgetBank(g);
  on("MOVF SYS_TMP9,F", "SYS_TMP9");
  g.Instr("BTFSS STATUS,ZERO");
  g.Instr("DECF SYS_TMP9,F");
  on("CLRF SYS_TMP6", "SYS_TMP6");
  g.Label(N + "CONVERTDEZ2");
  on("INCF SYS_TMP6,F", "SYS_TMP6");
  g.Blank();
  on("MOVFW SYS_TMP1", "SYS_TMP1");
  on("SUBWF SYS_TMP4,F", "SYS_TMP4");
  g.Blank();
  on("MOVFW SYS_TMP2", "SYS_TMP2");
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("INCFSZ SYS_TMP2,W");
  g.Instr("SUBWF SYS_TMP5,F");
  g.Instr("BTFSC STATUS,CARRY");
  g.Instr("GOTO " + N + "CONVERTDEZ2");
  g.Blank();
  on("MOVFW SYS_TMP2", "SYS_TMP2");
  on("ADDWF SYS_TMP5,F", "SYS_TMP5");
  on("MOVFW SYS_TMP1", "SYS_TMP1");
  on("ADDWF SYS_TMP4,F", "SYS_TMP4");
  on("BTFSC STATUS,CARRY", "SYS_TMP5");
  g.Instr("INCF SYS_TMP5,F");
  g.Blank();
  on("DECF SYS_TMP6,W", "SYS_TMP6");
  on("BTFSS STATUS,ZERO", "SYS_TMP10");
  g.Instr("BSF SYS_TMP10,0");
  g.Instr("RETURN");
  separator();

  // 8. hexadecimal digit
  entry(N + "CONVERTHEX");
  g.Instr("ANDLW 15");
  on("MOVWF SYS_TMP1", "SYS_TMP1");
  g.Instr("MOVLW 48");
  g.Instr("ADDWF SYS_TMP1,F");
  g.Instr("MOVLW 58");
  g.Instr("SUBWF SYS_TMP1,W");
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("GOTO $+3");
  g.Instr("MOVLW 7");
  g.Instr("ADDWF SYS_TMP1,F");
  g.Instr("MOVFW SYS_TMP1");
  separator();

  // 9. one character
  entry(N + "WRITECHAR");
  ForgetBank(g);
  if (Rows == 1) {
    on("MOVWF SYS_TMP8", "SYS_TMP8");
    on("INCF SYS_TMP7,F", "SYS_TMP7");
    g.Instr("MOVLW " + std::to_string(CharsPerLine / 2 + 1));
    g.Instr("SUBWF SYS_TMP7,W");
    g.Instr("BTFSS STATUS,ZERO");
    g.Instr("GOTO " + N + "OUTZ1");
    g.Instr("MOVLW 192", "; set adress to 40h");
    on("BCF " + rs, rs, "; ir");
    g.Instr("CALL " + N + "OUT");
    g.Label(N + "OUTZ1");
    ForgetBank(g);
    on("MOVFW SYS_TMP8", "SYS_TMP8");
  }
  on("BSF " + rs, rs, "; dd-ram");
  separator();

  // 10. nibbles and the wait after a byte
  entry(N + "OUT");
  ForgetBank(g);
  on("MOVWF SYS_TMP1", "SYS_TMP1", "; store");
  entry(N + "OUT1");
  ForgetBank(g);
  on("CLRF SYS_TMP3", "SYS_TMP3", "; LCDWriteStr (first nibble)");
  g.Label(N + "OUT2");
  on("SWAPF SYS_TMP1,W", "SYS_TMP1", ";high nibble");
  g.Label(N + "OUT3");
  ForgetBank(g);
  g.Instr("ANDLW H'0F'", "; mask");
  on("MOVWF SYS_TMP2", "SYS_TMP2", "; store");
  on("MOVFW " + port, port, "; load port");
  g.Instr("ANDLW H'F0'", "; mask");
  on("IORWF SYS_TMP2,W", "SYS_TMP2", "; add cmd");
  on("MOVWF " + port, port, "; out");
  g.Blank();
  on("BSF " + e, e, "; E high");
  fastLine();
  g.Instr("BCF " + e, "; E low");
  g.Blank();
  on("BTFSC SYS_TMP3," + std::to_string(k), "SYS_TMP3", "; ready ?");
  g.Instr("GOTO " + N + "OUT4", "; yes");
  g.Instr("BSF SYS_TMP3," + std::to_string(k), "; second nibble");
  on("MOVFW SYS_TMP1", "SYS_TMP1");
  g.Instr("GOTO " + N + "OUT3", "; next nibble");
  g.Blank();
  sel("SYS_TMP3");
  entry(N + "OUT4");
  if (DelayFactor != 0) {
    g.Instr("MOVLW " + std::to_string(ByteWaitCount()));
    g.Instr("MOVWF SYS_TMP3");
  }
  g.Label(N + "OUTV");
  g.Instr("DECFSZ SYS_TMP3,F");
  g.Instr("GOTO " + N + "OUTV");
  g.Instr("RETURN");
  g.Blank();
  // The long wait: 256 passes whatever the delay factor.
  entry(N + "WAIT");
  ForgetBank(g);
  on("CLRF SYS_TMP3", "SYS_TMP3");
  g.Instr("GOTO " + N + "OUTV");
  separator();

  // 11. leading-zero test
  entry(N + "CHECKNULL");
  g.Instr("BTFSS STATUS,ZERO");
  g.Instr("DECF SYS_TMP9,F");
  // The 12-bit core returns with RETLW 0: the digit comes from its counter.
  if (dev.Core12Bit) g.Instr("DECF SYS_TMP6,W", "; digit");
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
  g.Instr("GOTO " + N + "WRITECHAR");
  char buf[16];
  std::snprintf(buf, sizeof buf, "; %04X", static_cast<unsigned>(g.InstructionCounter & 0xFFFF));
  g.Comment(buf);
  ForgetBank(g);
  g.CurrentCodePage = 255;
  return unreachable;
}

// -------------------------------------------------------------- simulation

void TLCDBase::SimStart() {
  Display = std::make_shared<LcdScreen>();
  Display->Caption = "LCD-Modul-" + Name;
  Display->Columns = CharsPerLine;
  Display->Rows = Rows;
  Display->Left = WindowLeft;
  Display->Top = WindowTop;
  if (ws().seams.hooks.OpenLcdWindow) ws().seams.hooks.OpenLcdWindow(*Display);
  for (TBauteil* b : ws().doc.Bauteile) {
    if (b->Kind != TLCDText::kKind) continue;
    auto* t = static_cast<TLCDText*>(b);
    if (t->ModuleName == Name) t->Display = Display;
  }
}

void TLCDBase::SimStop() {
  if (!Display) return;  // never opened
  if (ws().seams.hooks.CloseLcdWindow) ws().seams.hooks.CloseLcdWindow(*Display);
  WindowLeft = Display->Left;
  WindowTop = Display->Top;
  Display->Repaint = nullptr;
  Display.reset();
}

}  // namespace vx
