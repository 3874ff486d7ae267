/*
 * Configures the device's hardware USART for asynchronous 8-bit frames, chooses SPBRG and BRGH for
 * a clock and baud rate, and checks and applies the property form. It reserves a status byte and
 * contiguous receive and transmit buffers, simulates the receive line on screen, and emits the
 * USART initialisation and interrupt service code. Directions controls all of this: bit 1 means
 * transmit is used and bit 2 means receive is used. PrepareVariables resets the sizes,
 * ReportTransmitSize and ReportReceiveSize raise them, RegisterBits and FinishVariables reserve
 * registers from them, and EmitInitLast reports any buffer that got no registers before
 * EmitInterrupt writes the service routine.
 */
#include "blocks/Uart.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "codegen/Gen.h"
#include "model/DeviceState.h"
#include "model/Messages.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

namespace {

// Above this the receiver on the other side samples the last bits wrongly.
constexpr double kMaxBaudError = 0.02;

// Registers the eight bits "<byte>.0" to "<byte>.7" with one kind and flag. The qualified call
// goes straight to the base class, so TUart's override, which treats an empty name specially, is
// not entered again.
void RegisterByteBits(TBauteil& e, const std::string& byte, std::uint8_t kind, std::uint8_t flag) {
  for (int b = 0; b < 8; ++b) e.TBauteil::RegisterBits(byte + "." + std::to_string(b), kind, flag);
}

}  // namespace

// Indexes 0 to 3 select from the table. Any other index, negative ones included, gives 0, and
// BaudFor answers 0 with a default setting.
int PresetBaud(int rateIndex) {
  static constexpr int kRates[] = {1200, 2400, 9600, 19200};
  return rateIndex >= 0 && rateIndex < 4 ? kRates[rateIndex] : 0;
}

// Asynchronous rate is clock / (16 or 64 × (SPBRG + 1)). For example, 4 MHz with SPBRG 25 and BRGH
// gives 4000000 / (16 × 26) ≈ 9615.4 baud.
double BaudOf(double clock, int spbrg, bool brgh) {
  return clock / ((brgh ? 16.0 : 64.0) * (spbrg + 1));
}

// A zero or negative baud or clock returns the defaults (SPBRG 0, BRGH on, actual and error 0).
// For example, 4 MHz and 9600 gives round(26.04) − 1 = 25, an actual rate of 9615.4 and an error
// of +0.16 %. For 20 MHz and 1200, high speed needs 1041, so low speed is tried: round(260.4) − 1
// = 259, clamped to 255, which gives 1220.7 baud and +1.7 %.
BaudSetting BaudFor(double clock, int baud) {
  BaudSetting s;
  if (baud <= 0 || clock <= 0) return s;
  auto fit = [&](bool brgh) {
    return static_cast<int>(std::lround(clock / ((brgh ? 16.0 : 64.0) * baud))) - 1;
  };
  s.brgh = true;
  s.spbrg = fit(true);
  // High speed is kept unless its divisor does not fit in the 8-bit register. Only then is the ÷64
  // mode tried.
  if (s.spbrg > 255) {
    s.brgh = false;
    s.spbrg = fit(false);
  }
  if (s.spbrg > 255) s.spbrg = 255;
  // The divisor is negative when the wanted rate is above twice clock/16. Clamping to 0 gives the
  // fastest rate the generator has, and the error shows the shortfall.
  if (s.spbrg < 0) s.spbrg = 0;
  s.actual = BaudOf(clock, s.spbrg, s.brgh);
  // The error is signed and relative: positive means the line runs faster than wanted.
  s.error = (s.actual - baud) / baud;
  return s;
}

// Blanks, commas and tabs separate tokens. A quoted text adds one byte per character, separators
// inside the quotes included. An empty input gives an empty list, not a refusal. Any bad token
// refuses the whole line.
std::optional<std::vector<std::uint8_t>> ParseLineBytes(const std::string& text) {
  std::vector<std::uint8_t> out;
  std::size_t i = 0;
  const auto gap = [&](char c) { return c == ' ' || c == ',' || c == '\t'; };
  while (i < text.size()) {
    if (gap(text[i])) {
      ++i;
      continue;
    }
    if (text[i] == '\'') {
      const std::size_t end = text.find('\'', i + 1);
      // An unclosed quote or an empty pair '' refuses the entry.
      if (end == std::string::npos || end == i + 1) return std::nullopt;
      for (std::size_t k = i + 1; k < end; ++k) out.push_back(static_cast<std::uint8_t>(text[k]));
      i = end + 1;
      continue;
    }
    // A token runs to the next separator, so a quote inside it (as in H'21') stays part of the
    // token.
    std::size_t end = i;
    while (end < text.size() && !gap(text[end])) ++end;
    std::string token = text.substr(i, end - i);
    i = end;
    // H'..' as in the assembler; every other number as names are written.
    if (token.size() > 3 && (token[0] == 'H' || token[0] == 'h') && token[1] == '\'' &&
        token.back() == '\'')
      token = "$" + token.substr(2, token.size() - 3);
    // H'21' has become $21 at this point, so one parser reads every number form.
    const std::optional<std::int32_t> value = ParseNumericName(token);
    // Negative values and values over 255 refuse the whole line, not just the token.
    if (!value || *value < 0) return std::nullopt;
    if (*value > 255) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(*value));
  }
  return out;
}

// Upper-case hex digits: {0x0A, 0xFF} gives "0A FF", and an empty list gives "".
std::string LineBytesText(const std::vector<std::uint8_t>& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// The checks run in a fixed order and stop at the first failure. Fields of e copied before that
// point stay written, so a caller must use e only when the verdict is empty.
EditVerdict CheckUartEntries(const UartDialogData& d, UartEntries& e, const TBauteil* self) {
  if (CheckElementName(d.name, TUart::kPrefix, e.name, self) != 0)
    return EditVerdict::Reject(kMsgInvalidName, kUartFieldName);
  e.txPin = NormName(d.txPin);
  e.rxPin = NormName(d.rxPin);
  e.dirPin = NormName(d.dirPin);
  e.ownRate = d.ownRate;
  e.brgh = d.brgh;
  e.rs485 = d.rs485;
  e.checksum = d.checksum;
  // An index outside 0 to 3 falls back to 2, the 9600 preset.
  e.rateIndex = d.rateIndex >= 0 && d.rateIndex < 4 ? d.rateIndex : 2;
  const auto spbrg = WholeNumberIn(d.spbrg, 0, 255);
  // A bad SPBRG text is refused only with the own rate on; otherwise it is ignored.
  if (d.ownRate && !spbrg) return EditVerdict::Reject(msg::ByteRange, kUartFieldSpbrg);
  // A hidden box that holds no number keeps the stored value.
  e.spbrg = spbrg ? *spbrg : -1;
  // RS485 needs a direction pin; the message names "DIR".
  if (d.rs485 && e.dirPin.empty())
    return EditVerdict::Entry(msg::NoSuchPin, kUartFieldDirPin, "DIR", "");
  // The pins are operands of the program and set the port directions.
  const int type = self && self->hasWorkspace() ? self->ws().doc.Settings.ProcessorType
                                                : kAnyDevice;
  // An empty pin always passes. Without an element or workspace, a pin of any device is accepted.
  auto pin = [type](const std::string& p) { return p.empty() || IsDevicePin(p, type); };
  if (!pin(e.dirPin)) return EditVerdict::Entry(kMsgInvalidName, kUartFieldDirPin, "DIR", e.dirPin);
  // TX and RX faults carry field 0, unlike DIR, which has its own field.
  if (!pin(e.txPin)) return EditVerdict::Entry(kMsgInvalidName, 0, "TX", e.txPin);
  if (!pin(e.rxPin)) return EditVerdict::Entry(kMsgInvalidName, 0, "RX", e.rxPin);
  const std::vector<OwnLine> lines = UartLines(e.txPin, e.rxPin, e.dirPin, e.rs485);
  // FindSharedPin reports the later of two lines on the same pin. The DIR field gets the focus
  // only when that later line is DIR.
  if (const auto shared = FindSharedPin(lines, type))
    return {kMsgInvalidName, lines[shared->later].line == "DIR" ? kUartFieldDirPin : 0,
            shared->text, ""};
  // An empty verdict means every entry was accepted.
  return {};
}

std::vector<OwnLine> UartLines(const std::string& tx, const std::string& rx, const std::string& dir,
                               bool rs485) {
  // TX and RX are always listed, even with empty pins; DIR follows them only with RS485.
  std::vector<OwnLine> lines = {{"TX", tx}, {"RX", rx}};
  if (rs485) lines.push_back({"DIR", dir});
  return lines;
}

TUart::TUart(Workspace& ws, int x, int y) {
  // The element starts with a 70 × 50 body and the checksum on. The pins default to the device's
  // USART pins, cut to the 32 characters that the record stores.
  InitElement(ws, x, y, kKind, 70, 50, TUart::kPrefix);
  WithChecksum = 1;
  TxPin = Cut(ws.device.UsartTxPin, 32);
  RxPin = Cut(ws.device.UsartRxPin, 32);
}

TUart* FindUart(const BauteilList& elements, const std::string& name) {
  // Returns the first element of the UART kind with exactly that name.
  for (TBauteil* e : elements)
    if (e->Kind == TUart::kKind && e->Name == name) return static_cast<TUart*>(e);
  return nullptr;
}

// ------------------------------------------------------------------ record

void TUart::Record(RecordIO& io) {
  // The field order is the record layout. The same sequence both loads and saves, so a change here
  // changes the file format.
  BaseRecord(io);
  io.u8(Page);
  io.u8(UartType);
  io.u8(OwnRate);
  io.u8(RateIndex);
  io.u8(Brgh);
  io.u8(Spbrg);
  io.u8(Rs485);
  io.text(TxPin, 32);
  io.text(RxPin, 32);
  io.text(DirPin, 32);
  // The checksum flag is stored inverted: a stored 0 loads as checksum on.
  std::uint8_t noChecksum = WithChecksum == 0 ? 1 : 0;
  io.u8(noChecksum);
  // When saving, the inverted byte was computed from WithChecksum. When loading, io.u8 filled it
  // and it is turned back here.
  if (io.loading()) WithChecksum = noChecksum == 1 ? 0 : 1;
  // Pads the record with ZeroRunLength() (255) zero bytes.
  io.zeros(ZeroRunLength());
}

bool TUart::RecordValid() const {
  // Spbrg and the pin texts take any value, so only the small enumerations and the page are
  // range-checked.
  return UartType <= 1 && OwnRate <= 1 && RateIndex <= 3 && Brgh <= 1 && Rs485 <= 1 && Page <= 9;
}

std::string TUart::NameFault() const {
  // The base name check comes first. Each non-empty pin must then be a pin of some device, because
  // no project device is consulted here.
  if (std::string bad = TElement::NameFault(); !bad.empty()) return bad;
  for (const std::string* s : {&TxPin, &RxPin, &DirPin})
    if (!s->empty() && !IsDevicePin(*s, kAnyDevice)) return NameFaultUnless(false, "pin", *s);
  return {};
}

// ----------------------------------------------------------------- drawing

void TUart::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  DrawBody(c, x, y, x + Width, y + Height);
  DrawElementName(c, x, y - 16);
  DrawInnerText(c, x + 5, y + 3, "UART");
  DrawInnerText(c, x + 5, y + 15, "TxD=" + TxPin);
  DrawInnerText(c, x + 5, y + 27, "RxD=" + RxPin);
}

// -------------------------------------------------------------------- edit

void TUart::Edit() {
  // Without a dialog seam, editing does nothing. The loop repeats the check until the entries pass
  // or the form is closed. On a rejected name or SPBRG, only that field is reset to the stored
  // value, and nothing is applied unless the cycle ends accepted.
  if (!ws().seams.dialogs) return;
  UartDialogData d;
  d.name = Name;
  d.txPin = TxPin;
  d.rxPin = RxPin;
  d.dirPin = DirPin;
  d.spbrg = std::to_string(Spbrg);
  d.uartType = UartType;
  d.rateIndex = RateIndex;
  d.brgh = Brgh == 1;
  d.rs485 = Rs485 == 1;
  d.ownRate = OwnRate == 1;
  d.checksum = WithChecksum != 0;
  d.clock = ws().doc.Settings.ClockFrequency;
  UartEntries accepted;
  const bool ok = RunEditCycle(
      ws(), d, [&] { return CheckUartEntries(d, accepted, this); },
      [&](int field) {
        if (field == kUartFieldName) d.name = Name;
        if (field == kUartFieldSpbrg) d.spbrg = std::to_string(Spbrg);
      });
  if (ok) Apply(accepted);
}

void TUart::Apply(const UartEntries& e) {
  SetName(e.name);
  TxPin = e.txPin;
  RxPin = e.rxPin;
  DirPin = e.dirPin;
  if (e.spbrg >= 0) Spbrg = static_cast<std::uint8_t>(e.spbrg);
  RateIndex = static_cast<std::uint8_t>(e.rateIndex);
  Brgh = e.brgh ? 1 : 0;
  Rs485 = e.rs485 ? 1 : 0;
  OwnRate = e.ownRate ? 1 : 0;
  WithChecksum = e.checksum ? 1 : 0;
}

BaudSetting TUart::Setting(double clock) const {
  // With the own rate, the stored SPBRG and BRGH are used as they are. The error stays 0 because
  // there is no wanted rate to compare with.
  if (OwnRate == 1) {
    BaudSetting s;
    s.spbrg = Spbrg;
    s.brgh = Brgh == 1;
    s.actual = BaudOf(clock, s.spbrg, s.brgh);
    return s;
  }
  return BaudFor(clock, PresetBaud(RateIndex));
}

// --------------------------------------------------------------- variables

void TUart::PrepareVariables(const std::string&) {
  // Sizes and directions start at zero each analysis pass, so they hold only what this pass
  // reports.
  ws().analysis.Resources.InterruptUsed = true;
  ReceiveSize = 0;
  TransmitSize = 0;
  Directions = 0;
  MissingBuffer.clear();
}

void TUart::ReportTransmitSize(std::uint16_t n) {
  // Keeps the largest frame reported: reports of 4 and then 2 leave 4. Bit 1 marks transmit as
  // used.
  if (TransmitSize >= n) return;
  TransmitSize = n;
  Directions |= 1;
}

void TUart::ReportReceiveSize(std::uint16_t n) {
  // Same rule as for transmit. Bit 2 marks receive as used.
  if (ReceiveSize >= n) return;
  ReceiveSize = n;
  Directions |= 2;
}

void TUart::RegisterBytes(const std::string& name) {
  // A named call goes to the base. An empty name registers this UART's own bytes: the SYS_ save
  // bytes (SYS_PSAV only where the device needs paging) and the status byte.
  if (!name.empty()) return TBauteil::RegisterBytes(name);
  TBauteil::RegisterBytes("SYS_WSAV");
  TBauteil::RegisterBytes("SYS_SSAV");
  if (ws().device.PagingNeeded) TBauteil::RegisterBytes("SYS_PSAV");
  TBauteil::RegisterBytes(FlagName());
}

void TUart::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  // An empty name registers this UART's own bits. Per buffer they run from the base name to
  // OUTBUF<n+2> or INBUF<n+3>, which is the most FinishVariables reserves (the checksum case).
  if (!name.empty()) return TBauteil::RegisterBits(name, kind, flag);
  TBauteil::RegisterBits(TxPin, 2, 1);
  if (Rs485 == 1) TBauteil::RegisterBits(DirPin, 2, 0);
  RegisterByteBits(*this, FlagName(), 2, 0);
  RegisterByteBits(*this, "SYS_WSAV", 2, 0);
  RegisterByteBits(*this, "SYS_SSAV", 2, 0);
  if (ws().device.PagingNeeded) RegisterByteBits(*this, "SYS_PSAV", 2, 0);
  if (Directions & 1) {
    RegisterByteBits(*this, OutBuf(), 2, 0);
    for (int i = 1; i <= TransmitSize + 2; ++i)
      RegisterByteBits(*this, OutBuf() + std::to_string(i), 2, 0);
  }
  if (Directions & 2) {
    RegisterByteBits(*this, InBuf(), 2, 0);
    for (int i = 1; i <= ReceiveSize + 3; ++i)
      RegisterByteBits(*this, InBuf() + std::to_string(i), 2, 0);
  }
}

void TUart::FinishVariables(const std::string&) {
  Workspace& w = ws();
  const bool chk = WithChecksum != 0;
  // Each buffer takes count registers in one run, named buf, buf1 … buf<count−1>. The code emitted
  // below uses +0 as the pointer, +1 as the length and, for receive, +2 as the checksum. For
  // example, a 5-byte receive frame with a checksum needs 9 registers, INBUF to INBUF8.
  auto run = [&](const std::string& buf, int count) {
    // The interrupt routine walks the buffer through FSR: bytes given one
    // by one would let it write over other variables. Without a run the
    // buffer gets no register at all and the translation is refused.
    if (count > 0xFFFF || !AllocateRegisters(w, buf, static_cast<std::uint16_t>(count))) {
      // Only the first failing buffer is kept; transmit is tried before receive.
      if (MissingBuffer.empty()) MissingBuffer = buf + "[" + std::to_string(count) + "]";
      return;
    }
    TBauteil::RegisterBytes(buf);
    for (int i = 1; i < count; ++i) TBauteil::RegisterBytes(buf + std::to_string(i));
  };
  if (Directions & 1) run(OutBuf(), TransmitSize + (chk ? 3 : 2));
  if (Directions & 2) run(InBuf(), ReceiveSize + (chk ? 4 : 2));
  // The buffers are reached through FSR in the interrupt routine, which
  // must then give the interrupted program its FSR back: the save byte
  // tells the routine to.
  if (Directions != 0 && UartType == 0) TBauteil::RegisterBytes("SYS_FSAV");
}

// -------------------------------------------------------------- simulation

void TUart::SimStart() {
  // SimSent is cleared only here, so it collects every byte sent during one run.
  SimLine.clear();
  SimSent.clear();
  SimInBuf.clear();
  SimExpected = 0;
  SimSum = 0;
  // The status byte is a variable of the plan: what the screen shows for it
  // is what the chip's register holds. The program starts with it cleared.
  if (!SimFlags.TryBind(ws(), FlagName())) SimFlags.BindOwn(0);
  SimFlags.set(0);
}

// Each step drains every byte that arrived since the last step.
void TUart::SimStep(Canvas&, int, int) { SimServe(); }

void TUart::SimStop() {
  TElement::SimStop();
  SimFlags.Release();
  // Bytes still on the line are discarded, so they do not reach the next run.
  SimLine.clear();
}

void TUart::SimArrive(const std::vector<std::uint8_t>& bytes) {
  SimLine.insert(SimLine.end(), bytes.begin(), bytes.end());
}

void TUart::SimServe() {
  const bool chk = WithChecksum != 0;
  // Without an armed frame, each byte is read and dropped. After the last expected byte,
  // SimExpected is 0 again, so further bytes are dropped until the next SimArm. For example, armed
  // for 3 with bytes 01 02 AD: the sum goes AA→AB→AD→5A, the last byte is taken back out to leave
  // AD, and it matches.
  while (!SimLine.empty()) {
    const std::uint8_t b = SimLine.front();
    SimLine.pop_front();
    if (SimExpected <= 0) continue;  // read and dropped
    SimInBuf.push_back(b);
    if (chk) SimSum = (SimSum + b) & 0xFF;
    if (--SimExpected > 0) continue;
    // The last byte is the received checksum: out of the sum again.
    if (chk) SimSum = (SimSum - b) & 0xFF;
    SimSetFlag(kUartFlagReceived, true);
  }
}

void TUart::SimArm(int count) {
  // Arming discards the previous frame. The sum starts at 0xAA.
  SimInBuf.clear();
  SimSum = 0xAA;
  SimExpected = count;
}

bool TUart::SimChecksumMatches() const {
  if (WithChecksum == 0) return true;
  // With a checksum, an empty buffer never matches. Only the last byte is compared, whether or not
  // the frame is complete.
  return !SimInBuf.empty() && SimInBuf.back() == SimSum;
}

void TUart::SimSend(const std::vector<std::uint8_t>& bytes) {
  SimSent.insert(SimSent.end(), bytes.begin(), bytes.end());
}

bool TUart::SimFlag(int bit) const { return ((SimFlags.get() >> bit) & 1) != 0; }

void TUart::SimSetFlag(int bit, bool on) {
  const std::int32_t v = SimFlags.get();
  // Changes one bit and writes the whole byte back through the binding, so the bound variable
  // shows the change.
  SimFlags.set(on ? v | (1 << bit) : v & ~(1 << bit));
}

double TUart::SimByteMs() const {
  const double baud = Setting(ws().doc.Settings.ClockFrequency).actual;
  // One byte is 10 bits on the line. At 9615.4 baud that is about 1.04 ms. A rate of 0 gives 0.
  return baud > 0 ? 10.0 * 1000.0 / baud : 0.0;
}

// ----------------------------------------------------------- generated code

void TUart::EmitInitLast(Gen& g) {
  // A missing USART is reported only for a real translation. A buffer without registers refuses
  // every translation, temporary ones included, but is reported only for real ones.
  if (!g.device().HasUSART && !g.TemporarySource) g.Error(msg::NoUart, Name, "!");
  if (g.device().HasUSART)
    for (const std::string* pin : {&TxPin, &RxPin})
      if (!pin->empty())
        CheckDevicePin(g, *this, *pin, pin == &TxPin ? PinUse::Write : PinUse::Read);
  CheckOwnLines(g, *this, UartLines(TxPin, RxPin, DirPin, Rs485 == 1));
  if (!MissingBuffer.empty()) {
    if (!g.TemporarySource) g.Error(msg::NoFreeRegister, Name, MissingBuffer);
    g.Refused = true;
  }
  // Without any direction, or with type 1, no initialisation is written.
  if (Directions == 0 || UartType == 1) return;
  const BaudSetting s = Setting(g.settings().ClockFrequency);
  // Only presets are judged. For example, a 1 MHz clock at 19200 gives SPBRG 2 and 20833 baud, so
  // "19200 Baud: 20833 Baud (+8.5 %)" is reported.
  if (OwnRate == 0 && std::fabs(s.error) > kMaxBaudError && !g.TemporarySource) {
    char text[64];
    std::snprintf(text, sizeof text, "%d Baud: %.0f Baud (%+.1f %%)", PresetBaud(RateIndex),
                  s.actual, s.error * 100.0);
    g.Error(msg::InvalidPeriod, Name, text);
  }
  const std::string stars = ";" + std::string(41, '*');
  g.Comment(stars);
  g.Comment("; initalisize " + Name);
  g.Comment(stars);
  g.Blank();
  g.EmitBankSelect("RCSTA");
  g.Instr("MOVLW B'10010000'", "; serial enable,8-bit,continous-enable");
  g.Instr("MOVWF RCSTA");
  g.Blank();
  g.EmitBankSelect("SPBRG");
  g.Instr("MOVLW " + std::to_string(s.spbrg));
  g.Instr("MOVWF SPBRG", "; BAUDRATE GENERATOR");
  g.EmitBankSelect("TXSTA");
  // The two own-rate texts differ only in the comment; the instruction is the same.
  if (s.brgh)
    g.Instr("MOVLW B'00000100'", OwnRate == 1
                                     ? "; 8-BIT,TRANSMIT DISABLED,ASYNCHRON,BRGH=1=HIGH SPEED"
                                     : "; 8-BIt,TRANSMIT DISABLED,ASYNCHRON,BRGH=1=HIGH SPEED");
  else
    g.Instr("MOVLW B'00000000'", "; 8-BIT,TRANSMIT DISABLED,ASYNCHRON,BRGH=0=LOW SPEED");
  g.Instr("MOVWF TXSTA");
  // The transmit interrupt is enabled by a data element for each frame:
  // TXIF stays set while the transmitter idles.
  if (Directions & 2) {
    EmitOnRegister(g, "BSF ", "PIE1,RCIE", "; enable INTERRUPT for receive");
  }
  g.Blank();
  g.Instr("BSF INTCON,PEIE", "; PERIPHERIE INT ENABLE");
  // Nothing owned, nothing expected, nothing to send.
  EmitOnRegister(g, "CLRF ", FlagName());
  // Clearing the length byte at +1 means that neither direction has a byte pending when the
  // interrupt first runs.
  if (Directions & 1) {
    g.EmitBankSelect(OutBuf());
    g.Instr("CLRF " + OutBuf() + "+1");
  }
  if (Directions & 2) {
    g.EmitBankSelect(InBuf());
    g.Instr("CLRF " + InBuf() + "+1");
  }
  g.Blank();
}

// gpasm writes one word for BANKISEL on every part with more than one bank.
void TUart::EmitBankIsel(Gen& g, const std::string& buffer, const std::string& comment) {
  // ERRORLEVEL −312 and +312 bracket the directive, so assembler message 312 is silenced for it
  // alone. On parts with more than one bank the line goes through Instr like an instruction;
  // otherwise it is written as a plain indented line.
  const std::string& ind = g.AsmIndent;
  g.Line(ind + "ERRORLEVEL -312");
  const std::string text = "BANKISEL " + buffer;
  if (g.device().BankCount > 1) {
    if (comment.empty())
      g.Instr(text);
    else
      g.Instr(text, comment);
  } else {
    g.Line(ind + text + (comment.empty() ? "" : ind + comment));
  }
  g.Line(ind + "ERRORLEVEL +312");
}

void TUart::EmitReceivePart(Gen& g) {
  const std::string& U = Name;
  const std::string in = InBuf();
  const bool chk = WithChecksum != 0;
  EmitOnRegister(g, "BTFSS ", "PIR1,RCIF", "; byte received?");
  // Without a received byte, control goes on to the transmit check, or to the end when there is no
  // transmit part.
  g.Instr("GOTO " + U + ((Directions & 1) ? "CHKTX" : "ENDINT"), "; no");
  g.Blank();
  EmitOnRegister(g, "MOVFW ", "RCSTA", "; error ?");
  // Bits 1 and 2 of RCSTA are the overrun and framing error bits. Either one sends the byte to the
  // error path.
  g.Instr("ANDLW B'110'");
  g.Instr("BTFSS STATUS,ZERO");
  g.Instr("GOTO " + U + "RCERROR", "; yes");
  g.Blank();
  g.EmitBankSelect(in);
  g.Instr("MOVFW " + in + "+1", "; all received ? ");
  // A length of 0 means no frame is armed: the byte is read and thrown away at RCINT2.
  g.Instr("BTFSC STATUS,ZERO", "; length =0 ?");
  g.Instr("GOTO " + U + "RCINT2", "; yes");
  g.Blank();
  EmitBankIsel(g, in, "");
  g.Blank();
  g.Instr("MOVFW " + in);
  g.Instr("MOVWF FSR");
  // FSR already holds the old pointer, so the byte goes to the current slot and the pointer moves
  // on.
  g.Instr("INCF " + in + ",F", "; pointer+1");
  g.Blank();
  EmitOnRegister(g, "MOVFW ", "RCREG", "; store");
  g.Instr("MOVWF INDF");
  g.EmitBankSelect(in);
  if (chk) g.Instr("ADDWF " + in + "+2,F", "; checksum");
  g.Instr("DECFSZ " + in + "+1,F", "; length-1");
  g.Instr("GOTO EXITINT");
  g.Blank();
  // W still holds the last byte here, so SUBWF takes the received checksum back out of the running
  // sum, as SimServe does.
  if (chk) g.Instr("SUBWF " + in + "+2,F", "; checksum");
  EmitOnRegister(g, "BSF ", FlagName() + ",0", g.AsmIndent + "; ready");
  g.Instr("GOTO EXITINT");
  g.Blank();
  g.Label(U + "RCINT2");
  // Jumps reach this label from code with its own bank selection, so the tracked bank is
  // forgotten.
  ForgetBank(g);
  EmitOnRegister(g, "MOVFW ", "RCREG", "; trash");
  g.Instr("GOTO EXITINT");
  g.Blank();
  g.Label(U + "RCERROR");
  ForgetBank(g);
  EmitOnRegister(g, "MOVFW ", "RCREG", "; reset error status");
  // Turning CREN off and on again clears an overrun, after which the receiver can take bytes
  // again.
  g.Instr("BCF RCSTA,CREN");
  g.Instr("BSF RCSTA,CREN");
  EmitOnRegister(g, "BSF ", FlagName() + ",1", "; error");
  g.Instr("GOTO EXITINT");
}

void TUart::EmitTransmitPart(Gen& g, bool) {
  const std::string& U = Name;
  const std::string out = OutBuf();
  // The direction pin is needed only with RS485 and is checked as an output.
  const std::string dir = Rs485 == 1 ? BitNameOperand(g, *this, Cut(DirPin, 32)) : "";
  if (Rs485 == 1) CheckDevicePin(g, *this, DirPin, PinUse::Write);
  g.Label(U + "CHKTX");
  ForgetBank(g);
  EmitOnRegister(g, "BTFSS ", "PIR1,TXIF", "; send byte ?");
  g.Instr("GOTO " + U + "ENDINT", "; no");
  // TXIF is set whenever the transmitter idles: only a frame in progress
  // has the interrupt enabled.
  EmitOnRegister(g, "BTFSS ", "PIE1,TXIE", "; sending ?");
  g.Instr("GOTO " + U + "ENDINT", "; no");
  g.Blank();
  if (Rs485 == 1) EmitOnRegister(g, "BSF ", dir, "; set dir");
  g.EmitBankSelect(out);
  g.Instr("MOVFW " + out + "+1", "; all transmitted ? ");
  g.Instr("BTFSC STATUS,ZERO");
  g.Instr("GOTO " + U + "TXINT1");
  g.Blank();
  EmitBankIsel(g, out, "; FILE INDIREKT");
  g.Blank();
  g.Instr("MOVFW " + out, "; pointer");
  // W keeps the old pointer while the stored pointer moves on, so FSR addresses the current byte.
  g.Instr("INCF " + out + ",F", "; pointer+1");
  g.Instr("MOVWF FSR");
  g.Instr("MOVFW INDF", "; data");
  EmitOnRegister(g, "MOVWF ", "TXREG", "; Transmit Register");
  g.Blank();
  g.EmitBankSelect(out);
  g.Instr("DECF " + out + "+1,F", "; length-1");
  g.Instr("GOTO EXITINT", "; that's all");
  g.Blank();
  g.Label(U + "TXINT1");
  ForgetBank(g);
  // After the last byte is loaded, the routine waits for TRMT (shift register empty). Only then
  // does it switch off the transmitter and its interrupt and drop DIR, so the last byte leaves the
  // line in full.
  EmitOnRegister(g, "BTFSS ", "TXSTA,TRMT", "; last byte transmitted ?");
  g.Instr("GOTO EXITINT", "; no");
  g.Blank();
  g.Instr("BCF TXSTA,TXEN", "; transmitter off");
  EmitOnRegister(g, "BCF ", "PIE1,TXIE");
  if (Rs485 == 1) EmitOnRegister(g, "BCF ", dir, "; set dir");
  g.Blank();
  EmitOnRegister(g, "BSF ", FlagName() + ",2", "; ready");
  g.Instr("GOTO EXITINT");
  g.Blank();
}

void TUart::EmitInterrupt(Gen& g) {
  if (UartType == 1) return;
  // The receive part jumps to <U>CHKTX or <U>ENDINT. The transmit part's CHKTX label and the
  // ENDINT label written here are what those jumps reach.
  EmitBanner(g, "; UART -> ", Name);
  const bool rx = (Directions & 2) != 0;
  if (rx) EmitReceivePart(g);
  g.Blank();
  g.Comment(";" + std::string(57, '-'));
  g.Blank();
  if (Directions & 1) EmitTransmitPart(g, rx);
  // ENDINT is written even when neither part exists, so a UART with no direction still gets the
  // label.
  g.Label(Name + "ENDINT");
  ForgetBank(g);
}

}  // namespace vx
