/*
 * Checks, stores, draws, translates and simulates the UART data element. The dialog goes through
 * CheckUDataEntries and UDataCandidates, and only accepted entries replace VarList,
 * TransferFunction and UartName. Before translation, PrepareVariables, RegisterBytes and
 * RegisterBits declare the edge memory Name_FD and ACT's bit. They also report the frame size to
 * the matching UART and copy its checksum setting into UartChecksum, which EmitMain relies on.
 * EmitMain wraps edge detection around EmitTransmit or EmitReceive, which fill or drain the UART's
 * OUTBUF or INBUF under the busy bits of its RSFLAG; the Sim methods replay the same sequence on
 * the UART's simulated line.
 */
#include "blocks/UData.h"

#include <algorithm>

#include "blocks/Uart.h"
#include "codegen/Gen.h"
#include "model/DeviceState.h"
#include "model/Messages.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

namespace {

// A tail longer than s gives false without calling compare, so the offset never underflows.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

// Stops at the first failure, in the order frame size, UART name, function, so a frame of 251
// names is refused before the UART name is looked at; a function outside 0..1 is reported on the
// frame field.
EditVerdict CheckUDataEntries(const UDataDialogData& d) {
  if (d.frame.size() > static_cast<std::size_t>(TUData::kMaxVars))
    return EditVerdict::Reject(msg::ByteRange, kUDataFieldFrame);
  const std::string uart = NormName(d.uartName);
  if (uart.empty() || !IsNameText(uart))
    return EditVerdict::Entry(msg::NoSuchPin, kUDataFieldUart, "UART", uart);
  if (d.function < 0 || d.function > 1)
    return EditVerdict::Reject(msg::ByteRange, kUDataFieldFrame);
  return {};
}

std::vector<std::string> UDataCandidates(const Workspace& ws,
                                         const std::vector<std::string>& frame) {
  std::vector<std::string> out;
  for (const TVarEntry& v : ws.analysis.ByteVarList) {
    // compare(0, 4, ...) on a name shorter than four characters compares only what is there and
    // never matches, so short names stay candidates.
    if (v.Name.compare(0, 4, "SYS_") == 0 || EndsWith(v.Name, "_FD")) continue;
    if (std::find(frame.begin(), frame.end(), v.Name) != frame.end()) continue;
    // ByteVarList may list a name more than once; it is offered once.
    if (std::find(out.begin(), out.end(), v.Name) != out.end()) continue;
    out.push_back(v.Name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TUData::TUData(Workspace& ws, int x, int y) {
  // The body is 80 by 50; EN sits 10 in from the left and ACT 10 in from the right, both at y 40,
  // on the edges of the inset body that Draw paints.
  InitElement(ws, x, y, kKind, 80, 50, TUData::kPrefix);
  EN.Init(this, 10, 40, 0, kKindInput, "EN");
  ACT.Init(this, Width - 10, 40, 1, kKindOutput, "ACT");
  AddConnector(EN);
  AddConnector(ACT);
}

TBauteil* TUData::Done() {
  ClearVarList();
  EN.Done();
  ACT.Done();
  return this;
}

// ------------------------------------------------------------------ record

void TUData::Record(RecordIO& io) {
  BaseRecord(io);
  io.u8(Page);
  io.u8(TransferFunction);
  io.text(UartName, 32);
  // On save VarCount is refreshed from VarList so the stored count always matches the names that
  // follow; on load each name goes through AddVarName and is cut to 32 characters.
  if (!io.loading()) VarCount = static_cast<std::uint16_t>(VarList.size());
  io.u16(VarCount);
  if (io.loading()) {
    ClearVarList();
    for (int i = 0; i < VarCount; ++i) {
      std::string n;
      io.text(n, 32);
      AddVarName(n);
    }
  } else {
    for (std::string& n : VarList) io.text(n, 32);
  }
  EN.Record(io);
  ACT.Record(io);
  // Fields are read and written in one fixed order ending with ZeroRunLength (256) zero bytes, so
  // loading and saving must change together.
  io.zeros(ZeroRunLength());
}

bool TUData::RecordValid() const {
  // VarCount is checked against kMaxVars (250) and Page against 9 after loading.
  return TransferFunction <= 1 && VarCount <= kMaxVars && Page <= 9 && EN.Kind == kKindInput &&
         ACT.Kind == kKindOutput;
}

std::string TUData::NameFault() const {
  // Reports the first bad name only: the element's own, then the UART name, then the first frame
  // variable that is not a symbol name.
  if (std::string bad = TElement::NameFault(); !bad.empty()) return bad;
  if (std::string bad = NameFaultUnless(IsNameText(UartName), "UART", UartName); !bad.empty())
    return bad;
  for (const std::string& n : VarList)
    if (!IsSymbolName(n)) return NameFaultUnless(false, "variable", n);
  return {};
}

// ----------------------------------------------------------------- drawing

void TUData::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  DrawBody(c, x + 10, y, x + Width - 10, y + Height);
  DrawElementName(c, x + 10, y - 16);
  DrawInnerText(c, x + 15, y + 3, "UDATA");
  // Function 1 shows F=RxD; any other value shows F=TxD.
  DrawInnerText(c, x + 15, y + 18, TransferFunction == 1 ? "F=RxD" : "F=TxD");
  EN.Draw(c, dx, dy);
  ACT.Draw(c, dx, dy);
}

// -------------------------------------------------------------------- edit

void TUData::Edit() {
  // Without dialogs nothing is changed.
  if (!ws().seams.dialogs) return;
  UDataDialogData d;
  for (TBauteil* e : ws().doc.Bauteile)
    if (e->Kind == TUart::kKind) d.uartNames.push_back(e->Name);
  d.uartName = UartName;
  d.function = TransferFunction;
  d.frame = VarList;
  d.ramVars = UDataCandidates(ws(), d.frame);
  // While an entry is rejected, a refused UART name is put back to the stored one; the frame list
  // keeps its edits.
  const bool ok = RunEditCycle(
      ws(), d, [&] { return CheckUDataEntries(d); },
      [&](int field) {
        if (field == kUDataFieldUart) d.uartName = UartName;
      });
  if (!ok) return;
  // Stored fields change only after acceptance; VarCount follows the new list and the UART name is
  // stored normalized.
  ClearVarList();
  for (const std::string& n : d.frame) AddVarName(n);
  VarCount = static_cast<std::uint16_t>(VarList.size());
  TransferFunction = static_cast<std::uint8_t>(d.function);
  UartName = NormName(d.uartName);
}

// --------------------------------------------------------------- variables

void TUData::PrepareVariables(const std::string&) {
  // The text is ignored; the edge memory byte Name_FD is declared before ACT's byte.
  TBauteil::RegisterBytes(Name + "_FD");
  ACT.RegisterBytes("");
}

void TUData::RegisterBytes(const std::string& name) {
  // A named byte goes to the base. An empty name reports this frame's size to each UART named
  // UartName and takes its checksum setting; with no such UART, UartChecksum keeps its earlier
  // value (1 by default), and with several the last one decides.
  if (!name.empty()) return TBauteil::RegisterBytes(name);
  const auto n = static_cast<std::uint16_t>(VarList.size());
  for (TBauteil* e : ws().doc.Bauteile) {
    if (e->Kind != TUart::kKind || e->Name != UartName) continue;
    auto* u = static_cast<TUart*>(e);
    UartChecksum = u->WithChecksum;
    if (TransferFunction == 0)
      u->ReportTransmitSize(n);
    else
      u->ReportReceiveSize(n);
  }
}

void TUData::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  if (!name.empty()) return TBauteil::RegisterBits(name, kind, flag);
  // Bit 0 of Name_FD is the edge memory that EmitMain tests, sets and clears.
  TBauteil::RegisterBits(Name + "_FD.0", 1, 0);
  ACT.RegisterBits("", kind, flag);
}

// ----------------------------------------------------------- generated code

void TUData::EmitMain(Gen& g) {
  const std::string act = BitOperand(g, *this, ACT);
  const std::string en = BitOperand(g, *this, EN);
  EmitBanner(g, "; UDATA -> ", Name);
  const int n = static_cast<int>(VarList.size());
  // An empty frame emits only the banner: no edge test and no ACT change.
  if (n == 0) return;
  if (!FindUart(g.elements(), UartName)) TranslationMessage(g, kMsgUnknownInput, Name, UartName);
  // The frame moves each byte by its name: the assembler refuses one that
  // names no register.
  for (const std::string& v : VarList)
    if (g.RegisterAddress(v) < 0) {
      TranslationMessage(g, kMsgUnknownInput, Name, v);
      g.Faulty = true;
    }
  // The count byte holds the data and the checksum: 255 variables with a checksum make 256 and are
  // reported.
  if (n + (UartChecksum ? 1 : 0) > 255) TranslationMessage(g, msg::ByteRange, Name, "!");
  const bool actInv = ACT.Inverted != 0;
  const bool enInv = EN.Inverted != 0;
  const std::string fd = Name + "_FD";
  const std::string flag = UartName + "RSFLAG";
  const int busyBit = TransferFunction == 0 ? kUartFlagTxBusy : kUartFlagRxBusy;

  // 1. busy test and edge test
  EmitOnRegister(g, actInv ? "BTFSS " : "BTFSC ", act, "; active");
  g.Instr("GOTO " + ElementLabel(Name, "1"), "; yes");
  g.Blank();
  g.Comment(enInv ? "; test negative edge" : "; test positive edge");
  g.Blank();
  EmitOnRegister(g, enInv ? "BTFSC " : "BTFSS ", en);
  g.Instr("GOTO " + ElementLabel(Name, "SETFD"));
  EmitOnRegister(g, enInv ? "BTFSS " : "BTFSC ", fd + ",0");
  g.Instr("GOTO " + ElementLabel(Name, "SETFD"));
  // Another element owns the buffer: the edge waits while EN stays active.
  EmitOnRegister(g, "BTFSC ", flag + "," + std::to_string(busyBit), "; UART busy ?");
  g.Instr("GOTO " + ElementLabel(Name, "EXIT"), "; yes");
  // The edge is marked taken and the direction's busy bit is set before any transfer code, so
  // other elements see the UART as taken.
  EmitOnRegister(g, enInv ? "BCF " : "BSF ", fd + ",0");
  EmitOnRegister(g, "BSF ", flag + "," + std::to_string(busyBit), "; take the UART");

  if (TransferFunction == 0)
    EmitTransmit(g, act, actInv);
  else
    EmitReceive(g, act, actInv);

  // 3. edge memory
  g.Blank();
  // Reached on every pass: once EN is inactive the edge memory is cleared, so the next activation
  // counts as a new edge.
  g.Label(ElementLabel(Name, "SETFD"));
  g.Blank();
  ForgetBank(g);
  g.Comment(enInv ? "; test positive edge" : "; test negative edge");
  g.Blank();
  EmitOnRegister(g, enInv ? "BTFSS " : "BTFSC ", en);
  g.Instr("GOTO " + ElementLabel(Name, "EXIT"));
  EmitOnRegister(g, enInv ? "BSF " : "BCF ", fd + ",0");
  g.Blank();
  g.Label(ElementLabel(Name, "EXIT"));
  ForgetBank(g);
  g.Blank();
}

void TUData::EmitTransmit(Gen& g, const std::string& act, bool actInv) {
  const std::string out = UartName + "OUTBUF";
  const std::string flag = UartName + "RSFLAG";
  const bool chk = UartChecksum != 0;
  const int s = static_cast<int>(VarList.size());
  // OUTBUF holds the pointer, +1 the count and +2 onward the data, then the checksum; with three
  // variables the data fill +2..+4, the sum sits at +5 and the count is 4.
  const std::string sum = out + "+" + std::to_string(s + 2);
  g.Blank();
  EmitOnRegister(g, "BCF ", flag + ",2", g.AsmIndent + "; set not ready");
  EmitOnRegister(g, SetBit(actInv), act, "; active");
  g.Blank();
  // The interrupt routine must not see a count before the bytes are in.
  g.Instr("BCF INTCON,GIE", "; disable interrupts");
  // The BCF is repeated until GIE reads back clear, before the buffer is touched.
  g.Instr("BTFSC INTCON,GIE", "; disabled ?");
  g.Instr("GOTO $-2", "; no");
  g.EmitBankSelect(out);
  g.Instr("MOVLW LOW " + out + "+2", "; set pointer (ADRESS)");
  g.Instr("MOVWF " + out);
  if (chk) {
    // The sum starts at H'AA' and each data byte is added into it, keeping its low eight bits.
    g.Instr("MOVLW H'AA'", "; init checksum");
    g.Instr("MOVWF " + sum);
  }
  const int count = chk ? s + 1 : s;
  g.Instr("MOVLW " + std::to_string(count), "; " + std::to_string(count) + " bytes");
  g.Instr("MOVWF " + out + "+1");
  for (int i = 1; i <= s; ++i) {
    EmitOnRegister(g, "MOVFW ", VarList[static_cast<std::size_t>(i - 1)]);
    g.EmitBankSelect(out);
    g.Instr("MOVWF " + out + "+" + std::to_string(i + 1));
    if (chk) g.Instr("ADDWF " + sum + ",F");
  }
  // TXIE and TXEN are enabled while interrupts are still off; GIE comes back only after the count
  // and every byte are in place.
  EmitOnRegister(g, "BSF ", "PIE1,TXIE");
  EmitOnRegister(g, "BSF ", "TXSTA,TXEN");
  g.Instr("BSF INTCON,GIE", "; enable interrupts");
  // The start code falls into this check on the same pass, and later passes jump here from
  // EmitMain; without the ready bit control skips to label 2 and on into the edge-memory code.
  g.Label(ElementLabel(Name, "1"));
  ForgetBank(g);
  EmitOnRegister(g, "BTFSS ", flag + ",2", "; transmit ready ?");
  g.Instr("GOTO " + ElementLabel(Name, "2"), "; no");
  g.Instr("BCF " + flag + "," + std::to_string(kUartFlagTxBusy), "; free the UART");
  EmitOnRegister(g, ClearBit(actInv), act, "; not active");
  g.Blank();
  g.Label(ElementLabel(Name, "2"));
}

void TUData::EmitReceive(Gen& g, const std::string& act, bool actInv) {
  const std::string in = UartName + "INBUF";
  const std::string flag = UartName + "RSFLAG";
  const bool chk = UartChecksum != 0;
  const int r = static_cast<int>(VarList.size());
  // Received and error bits are cleared before arming, so earlier results cannot end this
  // transfer.
  EmitOnRegister(g, "BCF ", flag + ",0", "; set nothing received");
  g.Instr("BCF " + flag + ",1", "; set no error");
  EmitOnRegister(g, SetBit(actInv), act, "; active");
  g.EmitBankSelect(in);
  // With a checksum, INBUF+2 holds a sum seeded with H'AA' and the data start at +3; without one
  // they start at +2; the count includes the checksum byte.
  g.Instr("MOVLW LOW " + in + (chk ? "+3" : "+2"), "; set pointer (adress)");
  g.Instr("MOVWF " + in);
  if (chk) {
    g.Instr("MOVLW H'AA'", "; init checksum");
    g.Instr("MOVWF " + in + "+2");
  }
  const int count = chk ? r + 1 : r;
  g.Instr("MOVLW " + std::to_string(count), "; " + std::to_string(count) + " bytes");
  g.Instr("MOVWF " + in + "+1");
  // The start pass skips the completion check; results are first looked at on the next pass.
  g.Instr("GOTO " + ElementLabel(Name, "SETFD"));
  g.Label(ElementLabel(Name, "1"));
  ForgetBank(g);
  EmitOnRegister(g, "BTFSC ", flag + ",1", "; error ?");
  g.Instr("GOTO " + ElementLabel(Name, "3"), "; break");
  g.Instr("BTFSS " + flag + ",0", "; received ?");
  g.Instr("GOTO " + ElementLabel(Name, "2"), "; no");
  g.Blank();
  g.EmitBankSelect(in);
  if (chk) {
    g.Instr("MOVFW " + in + "+2", "; checksum");
    // The sum is subtracted from the byte after the data (INBUF+5 for two variables); a nonzero
    // result goes to label 3 without copying.
    g.Instr("SUBWF " + in + "+" + std::to_string(r + 3) + ",W", "; checksum");
    g.Instr("BTFSS STATUS,ZERO");
    g.Instr("GOTO " + ElementLabel(Name, "3"), "; break");
  }
  g.Instr("BCF INTCON,GIE", "; disable interrupts");
  g.Instr("BTFSC INTCON,GIE", "; disabled ?");
  g.Instr("GOTO $-2", "; no");
  // The data are copied with interrupts off, from offset i+2 with a checksum or i+1 without.
  for (int i = 1; i <= r; ++i) {
    g.EmitBankSelect(in);
    g.Instr("MOVFW " + in + "+" + std::to_string(chk ? i + 2 : i + 1));
    EmitOnRegister(g, "MOVWF ", VarList[static_cast<std::size_t>(i - 1)]);
  }
  g.Instr("BSF INTCON,GIE", "; enable interrupts");
  // Error, bad checksum and success all end here, so the busy bit is freed and ACT goes inactive
  // in every case.
  g.Label(ElementLabel(Name, "3"));
  ForgetBank(g);
  // An error or a bad checksum may leave bytes expected: nothing more lands
  // in the buffer once it is given up.
  g.EmitBankSelect(in);
  g.Instr("CLRF " + in + "+1", "; disarm");
  EmitOnRegister(g, "BCF ", flag + "," + std::to_string(kUartFlagRxBusy), "; free the UART");
  EmitOnRegister(g, ClearBit(actInv), act, "; not active");
  g.Label(ElementLabel(Name, "2"));
}

// -------------------------------------------------------------- simulation

void TUData::SimStart() {
  // As on the chip, whose edge memory starts clear: cleared means "seen
  // idle" for a plain EN but "fired" for an inverted one, so only a plain EN
  // active from the start starts a transfer.
  Fired = EN.Inverted ? 1 : 0;
  SimActive = false;
  SimLeftMs = 0;
  // The UART is looked up again on each start and may be null, which SimStep handles.
  SimUart = FindUart(ws().doc.Bauteile, UartName);
}

void TUData::SimStop() {
  TElement::SimStop();
  SimUart = nullptr;
  SimActive = false;
}

// As the main loop runs it: a transfer in progress is served first, and
// only a free element looks for the edge; an edge that finds the UART busy
// in its direction waits while EN stays active.
void TUData::SimStep(Canvas& c, int dx, int dy) {
  // The UART's simulated line is served before this element looks at its own state, on every step.
  if (SimUart) SimUart->SimServe();
  if (SimActive) {
    SimProgress(c, dx, dy);
  } else if (Fired == 0 && EN.GetState() == 1) {
    const int busy = TransferFunction == 0 ? kUartFlagTxBusy : kUartFlagRxBusy;
    if (!SimUart || VarList.empty()) {
      // Nothing to transfer: the enable only shows for one step.
      Fired = 1;
      ACT.SetState(c, dx, dy, 1);
    } else if (!SimUart->SimFlag(busy)) {
      Fired = 1;
      SimBegin(c, dx, dy);
    }
  } else {
    ACT.SetState(c, dx, dy, 0);
  }
  // Fired resets only when EN reads 0, so a held EN starts one transfer.
  if (EN.GetState() == 0) Fired = 0;
}

void TUData::SimBegin(Canvas& c, int dx, int dy) {
  TUart& u = *SimUart;
  const bool chk = u.WithChecksum != 0;
  SimActive = true;
  ACT.SetState(c, dx, dy, 1);
  if (TransferFunction == 0) {
    u.SimSetFlag(kUartFlagSent, false);
    u.SimSetFlag(kUartFlagTxBusy, true);
    std::vector<std::uint8_t> frame;
    int sum = 0xAA;
    for (const std::string& v : VarList) {
      const std::int32_t* cell = FindLastByteVar(ws(), v);
      // A variable that is not found sends 0; the sum, like the chip's, starts at H'AA' and only
      // its low byte is appended.
      const auto b = static_cast<std::uint8_t>((cell ? *cell : 0) & 0xFF);
      frame.push_back(b);
      sum += b;
    }
    if (chk) frame.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    // At 1 ms a byte, three variables plus checksum take 4 ms; after a 10 ms step SimLeftMs is -6,
    // so SimProgress ends the transfer on the next pass.
    u.SimSend(frame);
    // The step's time runs on from the edge: a frame shorter than a step
    // ends at the next pass, so ACT is a pulse within the step.
    SimLeftMs = u.SimByteMs() * static_cast<double>(frame.size()) - StepElapsedMs(ws());
  } else {
    u.SimSetFlag(kUartFlagReceived, false);
    u.SimSetFlag(kUartFlagError, false);
    u.SimSetFlag(kUartFlagRxBusy, true);
    // The armed count includes the checksum byte when the UART uses one.
    u.SimArm(static_cast<int>(VarList.size()) + (chk ? 1 : 0));
  }
}

void TUData::SimProgress(Canvas& c, int dx, int dy) {
  TUart& u = *SimUart;
  if (TransferFunction == 0) {
    // Once the frame's time has run out, the sent flag is set and the transmit busy flag is
    // cleared before ending.
    SimLeftMs -= StepElapsedMs(ws());
    if (SimLeftMs > 0) return;
    u.SimSetFlag(kUartFlagSent, true);
    u.SimSetFlag(kUartFlagTxBusy, false);
    SimEnd(c, dx, dy);
    return;
  }
  // An error ends the transfer without touching the variables.
  if (u.SimFlag(kUartFlagError)) {
    SimEnd(c, dx, dy);
    return;
  }
  if (!u.SimFlag(kUartFlagReceived)) return;
  // Copies only on a matching checksum, and at most as many bytes as both the list and the
  // received data hold; a mismatch still ends the transfer.
  if (u.SimChecksumMatches()) {
    const std::vector<std::uint8_t>& got = u.SimReceived();
    for (std::size_t i = 0; i < VarList.size() && i < got.size(); ++i)
      if (std::int32_t* cell = FindLastByteVar(ws(), VarList[i])) *cell = got[i];
  }
  SimEnd(c, dx, dy);
}

void TUData::SimEnd(Canvas& c, int dx, int dy) {
  // Only a receive needs disarming and freeing here; the transmit busy flag was already cleared in
  // SimProgress.
  if (TransferFunction == 1) {
    SimUart->SimDisarm();
    SimUart->SimSetFlag(kUartFlagRxBusy, false);
  }
  SimActive = false;
  ACT.SetState(c, dx, dy, 0);
}

}  // namespace vx
