// The EEPROM element's subroutines: the layout of its bytes, the blocks of
// variables, and the routines for the controller's own data EEPROM.
#include <algorithm>

#include "blocks/EEPROM.h"
#include "codegen/Gen.h"
#include "model/DeviceState.h"
#include "model/Messages.h"
#include "model/Text.h"

namespace vx {

namespace {

// The other EEPROM elements of the plan, of one kind, in list order.
std::vector<TEE*> ElementsOfKind(const BauteilList& elements, bool external) {
  std::vector<TEE*> out;
  for (TBauteil* b : elements)
    if (b->Kind == TEE::kKind) {
      auto* e = static_cast<TEE*>(b);
      if ((e->External != 0) == external) out.push_back(e);
    }
  return out;
}

std::string IrpLine(int address) {
  return (address >> 8) & 1 ? "BSF STATUS,IRP" : "BCF STATUS,IRP";
}

}  // namespace

std::uint8_t EEChecksumSeed(int dataBytes) {
  // n erased bytes sum to seed - n; that must not give 0xFF.
  return ((dataBytes - 1) & 0xFF) == 0xA5 ? 0x5A : 0xA5;
}

std::vector<TEE::Run> TEE::Runs(Gen& g) {
  std::vector<Run> runs;
  for (const std::string& raw : VarNames) {
    const std::string n = Cut(raw, 32);
    // Left out of the sum and the transfer alike, and said so.
    if (!CheckNetName(g, *this, n, NetUse::Register)) continue;
    const int a = g.RegisterAddress(n);
    if (!runs.empty()) {
      Run& r = runs.back();
      // FSR counts up within one IRP half (and, on the 12-bit core, within
      // what its address bits reach).
      if (a == r.address + r.count && (a >> 8) == (r.address >> 8)) {
        ++r.count;
        continue;
      }
    }
    runs.push_back({n, a, 1});
  }
  return runs;
}

void EEBeginRoutine(Gen& g, const std::string& name, const std::string& label,
                    std::int32_t& address) {
  EmitBanner(g, "; EE-Modul -> ", name);
  g.Label(label);
  address = g.InstructionCounter;
  // Callers select this page before the CALL.
  g.SetPageState(g.InstructionCounter);
  ForgetBank(g);
}

void EECallAt(Gen& g, std::int32_t address, const std::string& label) {
  if (address >= 0)
    g.EmitPageSelect(address, "");
  else
    g.EmitPageSelect(0, label);
  g.Instr("CALL " + label);
  ForgetBank(g);
  // Back to the page of the calling routine for its own jumps.
  g.EmitPageSelect(g.InstructionCounter, "");
}

void TEE::EmitEmptyRoutines(Gen& g) {
  EmitBanner(g, "; EE-Modul -> ", Name);
  g.Label("WRITE_" + Name);
  WriteAddress = g.InstructionCounter;
  g.Instr("RETURN");
  g.Blank();
  g.Label("READ_" + Name);
  ReadAddress = g.InstructionCounter;
  g.Instr("RETURN");
  g.Blank();
}

void TEE::EmitSubroutines(Gen& g) {
  WriteAddress = -1;
  ReadAddress = -1;
  SharedWriteAddress = SharedReadAddress = SharedWrite0Address = -1;
  const std::vector<Run> runs = Runs(g);
  int total = 0;
  for (const Run& r : runs) total += r.count;

  // No data EEPROM, or no room left in it: the element's routines return at
  // once rather than write over other elements' bytes.
  const int start = g.EepromNextAddress;
  const int need = total + (Checksum ? 1 : 0);
  // One address byte: an external element reaches the first 256 bytes.
  const int size = External ? std::min<int>(ExtSize, 256) : g.device().EepromSize;
  const bool noMemory = !External && g.RegisterAddress("EEDATA") < 0;
  if (noMemory || (total > 0 && start + need > size)) {
    if (!g.TemporarySource) g.Error(msg::InvalidValue, Name, "EEPROM");
    EmitEmptyRoutines(g);
    return;
  }
  // Three chip-select bits: a larger address (from a file) would change the
  // device code in the control byte.
  if (External && BusAddress > 7) {
    if (!g.TemporarySource) g.Error(msg::InvalidValue, Name, "Bus");
    EmitEmptyRoutines(g);
    return;
  }
  if (External) {
    EmitExternal(g, runs, total);
    return;
  }
  g.EepromDataUsed = true;
  EmitInternal(g, runs, total);
}

// ----------------------------------------------------------- internal kind

void TEE::EmitInternal(Gen& g, const std::vector<Run>& runs, int total) {
  if (!g.EeIntRoutinesDone) {
    KeepOnOnePage(g, MeasureWords(g, [this](Gen& p) { EmitInternalShared(p); }));
    EmitInternalShared(g);
    g.EeIntRoutinesDone = true;
  }
  const int start = g.EepromNextAddress;
  KeepOnOnePage(g, MeasureWords(g, [&](Gen& p) { EmitInternalWrite(p, runs, total, start); }));
  EmitInternalWrite(g, runs, total, start);
  KeepOnOnePage(g, MeasureWords(g, [&](Gen& p) { EmitInternalRead(p, runs, total, start); }));
  EmitInternalRead(g, runs, total, start);
  if (total > 0) g.EepromNextAddress = start + total + (Checksum ? 1 : 0);
}

namespace {

// Options the shared routines serve: any internal element asking for them.
struct SharedOptions {
  bool checksum = false;
  bool verify = false;
};

SharedOptions InternalOptions(const BauteilList& elements) {
  SharedOptions o;
  for (TEE* e : ElementsOfKind(elements, false)) {
    o.checksum = o.checksum || e->Checksum;
    o.verify = o.verify || e->Verify;
  }
  return o;
}

// The first internal element of the list: the one whose shared routines
// this pass holds.
TEE* SharedInternalOwner(const BauteilList& elements) {
  for (TEE* e : ElementsOfKind(elements, false))
    if (e->SharedWriteAddress >= 0) return e;
  return nullptr;
}

// One block of consecutive variables through FSR and the shared routine.
void EmitRunBlock(Gen& g, const TEE::Run& r, std::int32_t at, const std::string& routine) {
  g.Blank();
  g.Instr(IrpLine(r.address), "; vars - located in Bank " + std::to_string(r.address >> 7));
  g.Instr("MOVLW " + std::to_string(r.count));
  EmitOnRegister(g, "MOVWF ", "SYS_TMP1");
  g.Instr("MOVLW LOW " + r.first);
  g.Instr("MOVWF FSR");
  g.Blank();
  EECallAt(g, at, routine);
  g.Blank();
}

}  // namespace

// EEINT_WRITE: SYS_TMP1 bytes from FSR to EEADR, each added to the sum;
// EEINT_WRITE_0: the byte in W without the sum. EEINT_READ: SYS_TMP1 bytes
// from EEADR to FSR.
void TEE::EmitInternalShared(Gen& g) {
  const SharedOptions o = InternalOptions(g.elements());
  const bool wdt = g.settings().WatchdogOn;
  g.SetPageState(g.InstructionCounter);
  g.Blank();
  g.Label("EEINT_WRITE");
  SharedWriteAddress = g.InstructionCounter;
  ForgetBank(g);
  g.Instr("MOVFW INDF");
  if (o.checksum) EmitOnRegister(g, "ADDWF ", "SYS_TMP2,F");
  g.Label("EEINT_WRITE_0");
  SharedWrite0Address = g.InstructionCounter;
  ForgetBank(g);
  EmitOnRegister(g, "MOVWF ", "EEDATA");
  EmitOnRegister(g, "BSF ", "EECON1,WREN");
  g.Blank();
  g.Label("EEINT_DISINT");
  g.Instr("BCF INTCON,GIE");
  g.Instr("BTFSC INTCON,GIE");
  g.Instr("GOTO EEINT_DISINT");
  g.Blank();
  g.EmitBankSelect("EECON2");
  g.Instr("MOVLW H'55'");
  g.Instr("MOVWF EECON2");
  g.Instr("MOVLW H'AA'");
  g.Instr("MOVWF EECON2");
  EmitOnRegister(g, "BSF ", "EECON1,WR", "; start write");
  g.Blank();
  g.Instr("BSF INTCON,GIE");
  g.Blank();
  g.Label("EEINT_WRITE_1");
  if (wdt) g.Instr("CLRWDT");
  EmitOnRegister(g, "BTFSC ", "EECON1,WR", "; ready ?");
  g.Instr("GOTO EEINT_WRITE_1", "; no");
  g.Instr("BCF EECON1,WREN");
  g.Blank();
  if (o.verify) {
    g.Blank();
    g.Instr("BSF EECON1,RD", "; Verify");
    EmitOnRegister(g, "MOVFW ", "EEDATA", "; compare");
    g.Instr("SUBWF INDF,W");
    g.Instr("BTFSC STATUS,ZERO");
    g.Instr("GOTO EEINT_WRITE_2");
    g.Blank();
    // A cell that never reads back right is given up after a few writes,
    // so the program goes on.
    EmitOnRegister(g, "INCF ", "SYS_TMP3,F", "; count the writes");
    g.Instr("BTFSC SYS_TMP3,2", "; the fourth write failed too");
    g.Instr("GOTO EEINT_WRITE_2", "; give up");
    g.Instr("MOVFW INDF", "; again");
    g.Instr("GOTO EEINT_WRITE_0");
    g.Blank();
    g.Label("EEINT_WRITE_2");
    ForgetBank(g);
    EmitOnRegister(g, "CLRF ", "SYS_TMP3");
  }
  EmitOnRegister(g, "INCF ", "EEADR,F");
  g.Instr("INCF FSR,F");
  EmitOnRegister(g, "DECFSZ ", "SYS_TMP1,F");
  g.Instr("GOTO EEINT_WRITE");
  g.Blank();
  g.Instr("RETURN");
  g.Blank();
  g.Comment(BannerStars());
  g.Blank();
  g.Label("EEINT_READ");
  SharedReadAddress = g.InstructionCounter;
  ForgetBank(g);
  EmitOnRegister(g, "BSF ", "EECON1,RD");
  EmitOnRegister(g, "MOVFW ", "EEDATA");
  g.Instr("MOVWF INDF");
  EmitOnRegister(g, "INCF ", "EEADR,F");
  g.Instr("INCF FSR,F");
  EmitOnRegister(g, "DECFSZ ", "SYS_TMP1,F");
  g.Instr("GOTO EEINT_READ");
  g.Instr("RETURN");
  g.Blank();
}

void TEE::EmitInternalWrite(Gen& g, const std::vector<Run>& runs, int total, int start) {
  const SharedOptions o = InternalOptions(g.elements());
  TEE* owner = SharedInternalOwner(g.elements());
  const std::int32_t writeAt = owner ? owner->SharedWriteAddress : -1;
  const std::int32_t write0At = owner ? owner->SharedWrite0Address : -1;
  const bool highAddress = g.RegisterAddress("EEADRH") >= 0;

  EEBeginRoutine(g, Name, "WRITE_" + Name, WriteAddress);
  if (total > 0) {
    if (highAddress) {
      EmitOnRegister(g, "BCF ", "EECON1,EEPGD");
      EmitOnRegister(g, "CLRF ", "EEADRH");
    }
    if (o.verify) EmitOnRegister(g, "CLRF ", "SYS_TMP3");
    g.Instr("MOVLW " + std::to_string(start));
    EmitOnRegister(g, "MOVWF ", "EEADR");
    if (Checksum) {
      g.Instr("INCF EEADR,F");
      g.Instr("MOVLW " + std::to_string(EEChecksumSeed(total)), "; checksum start");
      EmitOnRegister(g, "MOVWF ", "SYS_TMP2");
    }
    for (const Run& r : runs) EmitRunBlock(g, r, writeAt, "EEINT_WRITE");
    if (Checksum) {
      // The sum goes through FSR too, so the verify can compare it: IRP for
      // its own bank, not the last block's.
      const int sumAt = g.RegisterAddress("SYS_TMP2");
      g.Instr("MOVLW " + std::to_string(start), "; write checksum");
      EmitOnRegister(g, "MOVWF ", "EEADR");
      g.Instr("MOVLW 1");
      EmitOnRegister(g, "MOVWF ", "SYS_TMP1");
      g.Instr(IrpLine(std::max(sumAt, 0)));
      g.Instr("MOVLW LOW SYS_TMP2");
      g.Instr("MOVWF FSR");
      g.Instr("MOVFW INDF");
      EECallAt(g, write0At, "EEINT_WRITE_0");
      g.Blank();
    }
  }
  g.Blank();
  g.Instr("RETURN");
  g.Blank();
}

void TEE::EmitInternalRead(Gen& g, const std::vector<Run>& runs, int total, int start) {
  TEE* owner = SharedInternalOwner(g.elements());
  const std::int32_t readAt = owner ? owner->SharedReadAddress : -1;
  const bool highAddress = g.RegisterAddress("EEADRH") >= 0;

  EEBeginRoutine(g, Name, "READ_" + Name, ReadAddress);
  if (total > 0) {
    g.Instr("MOVLW " + std::to_string(start));
    EmitOnRegister(g, "MOVWF ", "EEADR");
    if (highAddress) {
      EmitOnRegister(g, "CLRF ", "EEADRH");
      EmitOnRegister(g, "BCF ", "EECON1,EEPGD");
    }
    if (Checksum) {
      const std::string loop = "READ_" + Name + "_0";
      EmitOnRegister(g, "INCF ", "EEADR,F", "; test checksum");
      g.Instr("MOVLW " + std::to_string(EEChecksumSeed(total)), "; checksum start");
      EmitOnRegister(g, "MOVWF ", "SYS_TMP2");
      g.Instr("MOVLW " + std::to_string(total));
      EmitOnRegister(g, "MOVWF ", "SYS_TMP1");
      g.Blank();
      g.Label(loop);
      ForgetBank(g);
      EmitOnRegister(g, "BSF ", "EECON1,RD");
      EmitOnRegister(g, "MOVFW ", "EEDATA");
      EmitOnRegister(g, "ADDWF ", "SYS_TMP2,F");
      EmitOnRegister(g, "INCF ", "EEADR,F");
      EmitOnRegister(g, "DECFSZ ", "SYS_TMP1,F");
      g.Instr("GOTO " + loop);
      g.Blank();
      g.Instr("MOVLW " + std::to_string(start));
      EmitOnRegister(g, "MOVWF ", "EEADR");
      EmitOnRegister(g, "BSF ", "EECON1,RD");
      EmitOnRegister(g, "MOVFW ", "EEDATA");
      EmitOnRegister(g, "SUBWF ", "SYS_TMP2,W");
      g.Instr("BTFSS STATUS,ZERO");
      g.Instr("RETURN", "; Checksum error");
      g.Blank();
      EmitOnRegister(g, "INCF ", "EEADR,F");
    }
    for (const Run& r : runs) EmitRunBlock(g, r, readAt, "EEINT_READ");
  }
  g.Blank();
  g.Instr("RETURN");
  g.Blank();
  g.Comment(BannerStars());
}

}  // namespace vx
