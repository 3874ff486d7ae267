// The EEPROM element's routines for a serial EEPROM on a two-wire bus: the
// pin drivers, the bus delays, the shared bus routines and each element's
// write and read routines.
//
// The shared routines call nothing (the 12-bit core has a stack of two) and
// use no computed jump: after each byte a chain of tests picks the next step.
// They take the data byte in SYS_TMP5 and never touch FSR, so the element's
// routines move each variable by name, whatever its bank, and keep the sum
// in SYS_TMP8 themselves, once per byte written. A transfer that is not
// acknowledged is repeated (polling a device busy with its last write) at
// most 256 times, about 20 ms, then given up with SYS_TMP3 bit 7 set.
#include <cmath>

#include "blocks/EEPROM.h"
#include "codegen/Gen.h"
#include "model/DeviceState.h"
#include "model/Messages.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

namespace {

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

// A bus line: its operand, its port's direction entry and how it is driven.
struct Pin {
  std::string operand;  // "PORTA,0", "GPIO,6", "EEINTF,1"
  int bit = 0;
  int port = -1;  // index into PortDirectionBits, -1 = none
  enum Form { Latch, Tris, TrisIo, Shadow } form = Tris;
  std::string tris;         // TRISA, TRISIO; the shadow's name for Shadow
  std::string trisOperand;  // TRIS instruction operand: PORTA, GPIO
};

}  // namespace

// The port index of a pin name as typed ("RB.3" 1, "GP.2" 0), -1 when none.
static int PortIndexOfName(const std::string& name) {
  if (name.size() >= 2 && name[0] == 'G' && name[1] == 'P') return 0;
  if (name.size() >= 2 && name[0] == 'R' && name[1] >= 'A' && name[1] <= 'P') return name[1] - 'A';
  return -1;
}

// The 12-bit core sets directions with TRIS, which writes all eight: the
// routines keep the pattern in a RAM copy per port, so that a line changed
// in one branch is not released or driven by a stale pattern in the next.
std::string EEShadowName(Workspace& ws, const std::string& pinName) {
  if (!ws.device.Core12Bit) return "";
  const int type = ws.doc.Settings.ProcessorType;
  const std::string n = NormName(pinName);
  const int port = PortIndexOfName(n);
  if (port < 0) return "";
  const char bit = n.empty() ? '0' : n.back();
  if (In(type, 32, 33) && port == 0 && (bit == '6' || bit == '7')) return "";
  return std::string("SYS_TRIS") + static_cast<char>('A' + port);
}

namespace {

Pin ResolvePin(TEE& e, Gen& g, const std::string& name, bool& ok) {
  Pin p;
  const int type = g.settings().ProcessorType;
  p.operand = Cut(BitNameOperand(g, e, name), 32);
  const std::size_t comma = p.operand.find(',');
  ok = comma != std::string::npos && comma > 0 && p.operand.back() >= '0' &&
       p.operand.back() <= '7';
  if (!ok) return p;
  p.bit = p.operand.back() - '0';
  const std::string reg = p.operand.substr(0, comma);
  // A port or register the device lacks (the device may have changed since
  // the line was typed) is no line either.
  if (g.RegisterAddress(reg) < 0) {
    ok = false;
    return p;
  }
  const bool gp = reg == "GPIO";
  if (gp)
    p.port = 0;
  else if (reg.size() == 5 && reg.compare(0, 4, "PORT") == 0)
    p.port = reg[4] - 'A';
  if ((In(type, 32, 33) && gp && (p.bit == 6 || p.bit == 7)) ||
      (In(type, 27, 29) && reg == "EEINTF" && (p.bit == 1 || p.bit == 2))) {
    p.form = Pin::Latch;  // the built-in EEPROM's lines
  } else if (p.port < 0) {
    ok = false;  // a variable bit is no bus line
  } else if (g.device().Core12Bit) {
    p.form = Pin::Shadow;
    p.tris = EEShadowName(e.ws(), name);
    p.trisOperand = reg;
  } else if (In(type, 34, 37)) {
    p.form = Pin::TrisIo;
    p.tris = "TRISIO";
  } else {
    p.form = Pin::Tris;
    p.tris = "TRIS" + std::string(1, reg.back());
  }
  return p;
}

// Releases the line (level 1, the pull-up makes it high) or drives it low.
void EmitPinDirection(Gen& g, const Pin& p, int level) {
  g.Blank();
  const std::string n = std::to_string(p.bit);
  if (p.port >= 0 && p.port < 16 && p.form != Pin::Latch)
    g.PortDirectionBits[static_cast<std::size_t>(p.port)][static_cast<std::size_t>(7 - p.bit)] =
        level ? '1' : '0';
  switch (p.form) {
    case Pin::Latch: EmitOnRegister(g, level ? "BSF " : "BCF ", p.operand); break;
    case Pin::Shadow:
      if (!level) EmitOnRegister(g, "BCF ", p.operand);
      EmitOnRegister(g, level ? "BSF " : "BCF ", p.tris + "," + n);
      g.Instr("MOVF " + p.tris + ",W");
      g.Instr("TRIS " + p.trisOperand);
      break;
    case Pin::Tris:
    case Pin::TrisIo:
      if (!level) EmitOnRegister(g, "BCF ", p.operand);
      EmitOnRegister(g, level ? "BSF " : "BCF ", p.tris + "," + n);
      break;
  }
}

// A busy wait of `us` microseconds at the project's clock.
void EmitDelay(Gen& g, int us) {
  g.Comment("; Delay " + std::to_string(us) + "\xB5");
  const double m = std::nearbyint(g.settings().ClockFrequency / 1000000.0);
  const int c = static_cast<int>(static_cast<long long>(us * m) / 4) & 0xFF;
  for (int i = 0; i < c / 2; ++i) g.Instr("GOTO $+1");
  if (c % 2) g.Instr("NOP");
}

}  // namespace

// The label's page must hold it in its first half on the 12-bit core, whose
// CALL reaches no further.
static void CheckCallTarget(TEE& e, Gen& g, std::int32_t address, const std::string& label) {
  const DeviceParams& dev = g.device();
  if (!dev.Core12Bit || address < 0 || g.TemporarySource) return;
  const std::int32_t page = dev.PageSize > 0 ? dev.PageSize : 512;
  if (address % page >= 256) g.Error(msg::InvalidValue, e.Name, label);
}

void TEE::EmitExternalShared(Gen& g, bool& ok) {
  Pin sda = ResolvePin(*this, g, SdaName, ok);
  if (!ok) return;
  Pin scl = ResolvePin(*this, g, SclName, ok);
  if (!ok) return;
  const bool wdt = g.settings().WatchdogOn;
  auto sdaLow = [&] {
    g.Line(g.AsmIndent + "; SDA low");
    EmitPinDirection(g, sda, 0);
  };
  auto sdaHigh = [&] {
    g.Line(g.AsmIndent + "; SDA high");
    EmitPinDirection(g, sda, 1);
  };
  auto sclLow = [&] {
    g.Line(g.AsmIndent + "; SCL low");
    EmitPinDirection(g, scl, 0);
  };
  auto sclHigh = [&] {
    g.Line(g.AsmIndent + "; SCL high");
    EmitPinDirection(g, scl, 1);
  };
  auto label = [&](const std::string& l) {
    g.Label(l);
    ForgetBank(g);
  };

  g.SetPageState(g.InstructionCounter);
  g.Comment(";" + std::string(25, '*'));
  g.Blank();
  // An entry: the try counter, then the first step (and the read flag).
  auto entry = [&](const std::string& name, std::int32_t& address, const char* step) {
    label(name);
    address = g.InstructionCounter;
    if (wdt) g.Instr("CLRWDT");
    g.Instr("MOVLW 0", "; at most 256 tries");
    EmitOnRegister(g, "MOVWF ", "SYS_TMP9");
    label(name + "_AGAIN");
    g.Instr(std::string("MOVLW B'") + step + "'");
  };
  entry("EEEXT_WRITE", SharedWriteAddress, "00000000");
  g.Instr("GOTO EEEXT0");
  g.Blank();
  g.Comment(";" + std::string(25, '*'));
  g.Blank();
  entry("EEEXT_READ", SharedReadAddress, "00010011");
  g.Blank();
  label("EEEXT0");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP3", "; step");
  g.Instr("MOVLW B'10100000'", "; write control");
  EmitOnRegister(g, "IORWF ", "SYS_TMP6,W", "; slave adress");
  g.Blank();
  g.Comment(";************************** Byte out *****************************");
  g.Blank();
  label("EEEXT_OUTBYTE");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP2");
  g.Instr("MOVLW 8");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP1");
  g.Blank();
  g.Comment(";************************** Start *****************************");
  // With SCL high (bus idle, or after the stop of a read's address) this
  // is a start condition; with SCL low it only readies the first bit.
  sdaLow();
  EmitDelay(g, 4);
  label("EEEXT_OB1");
  sclLow();
  EmitOnRegister(g, "RLF ", "SYS_TMP2,F");
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("GOTO EEEXT_OB0");
  sdaHigh();
  g.Instr("GOTO EEEXT_OB2");
  label("EEEXT_OB0");
  sdaLow();
  label("EEEXT_OB2");
  EmitDelay(g, 2);
  sclHigh();
  EmitDelay(g, 4);
  EmitOnRegister(g, "DECFSZ ", "SYS_TMP1,F");
  g.Instr("GOTO EEEXT_OB1");
  g.Blank();
  g.Comment(";*********  Acknowledge Check ************");
  sclLow();
  sdaHigh();
  EmitDelay(g, 3);
  sclHigh();
  EmitDelay(g, 3);
  EmitOnRegister(g, "BTFSS ", sda.operand, "; SDA");
  g.Instr("GOTO EEEXTACK");
  EmitOnRegister(g, "BSF ", "SYS_TMP3,7", "; no acknowledge");
  label("EEEXTACK");
  sclLow();
  EmitOnRegister(g, "BTFSC ", "SYS_TMP3,7", "; stop bit if error");
  g.Instr("GOTO EEEXT_STOP");
  g.Blank();
  g.Comment(";*********** Next step ********************");
  EmitOnRegister(g, "MOVF ", "SYS_TMP3,W");
  g.Instr("ANDLW B'00001111'");
  g.Instr("BTFSC STATUS,ZERO");
  g.Instr("GOTO EEEXT_WRADR", "; 0 = SEND_ADRESS");
  g.Instr("XORLW 1");
  g.Instr("BTFSC STATUS,ZERO");
  g.Instr("GOTO EEEXT_WRDATA", "; 1 = SEND_DATA");
  g.Instr("XORLW 3");
  g.Instr("BTFSC STATUS,ZERO");
  g.Instr("GOTO EEEXT_STOP", "; 2 = SEND_STOP");
  g.Instr("XORLW 1");
  g.Instr("BTFSC STATUS,ZERO");
  g.Instr("GOTO EEEXT_WRADR", "; 3 = SEND_ADRESS");
  g.Instr("XORLW 7");
  g.Instr("BTFSC STATUS,ZERO");
  g.Instr("GOTO EEEXT_INITREAD", "; 4 = INIT_READ");
  g.Instr("GOTO EEEXT_RDDATA", "; 5 = READ_DATA");
  g.Blank();
  g.Comment("; Send adress");
  label("EEEXT_WRADR");
  EmitOnRegister(g, "INCF ", "SYS_TMP3,F", "; increment offset");
  EmitOnRegister(g, "MOVF ", "SYS_TMP4,W", "; contains adress");
  g.Instr("GOTO EEEXT_OUTBYTE");
  g.Blank();
  g.Comment("; Send data");
  label("EEEXT_WRDATA");
  EmitOnRegister(g, "INCF ", "SYS_TMP3,F", "; increment offset");
  EmitOnRegister(g, "MOVF ", "SYS_TMP5,W", "; contains data");
  g.Instr("GOTO EEEXT_OUTBYTE");
  g.Blank();
  g.Comment("; Init Read: stop, then a start with the read control byte");
  label("EEEXT_INITREAD");
  sdaLow();
  EmitDelay(g, 4);
  sclHigh();
  EmitDelay(g, 4);
  sdaHigh();
  EmitDelay(g, 4);
  EmitOnRegister(g, "INCF ", "SYS_TMP3,F", "; increment offset");
  g.Instr("MOVLW B'10100001'", "; init read");
  EmitOnRegister(g, "IORWF ", "SYS_TMP6,W", "; slave adress");
  g.Instr("GOTO EEEXT_OUTBYTE");
  g.Blank();
  g.Comment("; Read Data");
  label("EEEXT_RDDATA");
  sdaHigh();
  g.Instr("MOVLW 8", "; set counter");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP1");
  label("EEEXT_RD0");
  sclHigh();
  EmitDelay(g, 4);
  g.Instr("BCF STATUS,CARRY");
  EmitOnRegister(g, "BTFSC ", sda.operand, "; SDA");
  g.Instr("BSF STATUS,CARRY");
  EmitOnRegister(g, "RLF ", "SYS_TMP5,F");
  sclLow();
  EmitDelay(g, 2);
  EmitOnRegister(g, "DECFSZ ", "SYS_TMP1,F");
  g.Instr("GOTO EEEXT_RD0");
  g.Comment("; no acknowledge after the byte");
  sdaHigh();
  sclHigh();
  EmitDelay(g, 3);
  sclLow();
  g.Blank();
  g.Comment(";*************  Generate a STOP bit and RETURN  ***********");
  label("EEEXT_STOP");
  sdaLow();
  EmitDelay(g, 4);
  sclHigh();
  EmitDelay(g, 4);
  sdaHigh();
  EmitDelay(g, 4);
  EmitOnRegister(g, "BTFSS ", "SYS_TMP3,7");
  g.Instr("RETURN");
  EmitOnRegister(g, "DECFSZ ", "SYS_TMP9,F", "; again");
  g.Instr("GOTO EEEXT_AGAIN");
  g.Instr("RETURN", "; given up: SYS_TMP3,7 stays set");
  label("EEEXT_AGAIN");
  EmitOnRegister(g, "BTFSC ", "SYS_TMP3,4");
  g.Instr("GOTO EEEXT_READ_AGAIN");
  g.Instr("GOTO EEEXT_WRITE_AGAIN");
  g.Blank();
}

namespace {

// The shared external routines of this pass: those of the first external
// element that wrote them.
TEE* SharedExternalOwner(Workspace& ws) {
  for (TBauteil* b : ws.doc.Bauteile)
    if (b->Kind == TEE::kKind) {
      auto* e = static_cast<TEE*>(b);
      if (e->External && e->SharedWriteAddress >= 0) return e;
    }
  return nullptr;
}

// One bus serves every external element: the routines drive the first
// element's pins. A later element naming other lines is reported rather than
// left to store on lines it does not name.
bool OnTheSharedBus(TEE& e, TEE& owner, Gen& g) {
  const bool quiet = g.TemporarySource;
  bool ok = true;
  const Pin sda = ResolvePin(e, g, e.SdaName, ok);
  const Pin scl = ok ? ResolvePin(e, g, e.SclName, ok) : Pin{};
  if (!ok) {
    if (!quiet) g.Error(kMsgUnresolvedBit, e.Name, "SDA/SCL");
    return false;
  }
  bool ownerOk = true;
  const Pin busSda = ResolvePin(owner, g, owner.SdaName, ownerOk);
  const Pin busScl = ResolvePin(owner, g, owner.SclName, ownerOk);
  if (sda.operand != busSda.operand) {
    if (!quiet) g.Error(msg::FixedConnection, e.Name, "SDA = " + owner.SdaName);
    return false;
  }
  if (scl.operand != busScl.operand) {
    if (!quiet) g.Error(msg::FixedConnection, e.Name, "SCL = " + owner.SclName);
    return false;
  }
  return true;
}

void LoadBusAddress(Gen& g, int busAddress) {
  if (busAddress == 0) {
    EmitOnRegister(g, "CLRF ", "SYS_TMP6", "; set Busadress");
    return;
  }
  g.Instr("MOVLW " + std::to_string(2 * busAddress), "; set Busadress");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP6");
}

void LoadAddress(Gen& g, int address) {
  if (address == 0) {
    EmitOnRegister(g, "CLRF ", "SYS_TMP4");
    return;
  }
  g.Instr("MOVLW " + std::to_string(address));
  EmitOnRegister(g, "MOVWF ", "SYS_TMP4");
}

// W := from, then into `to`.
void Copy(Gen& g, const std::string& from, const std::string& to, const std::string& comment = "") {
  EmitOnRegister(g, "MOVF ", from + ",W", comment);
  EmitOnRegister(g, "MOVWF ", to);
}

// One byte over the bus through the shared routine at `at`; the element's
// routine ends when the device never answered.
void Transfer(Gen& g, std::int32_t at, const std::string& routine) {
  EECallAt(g, at, routine);
  EmitOnRegister(g, "BTFSC ", "SYS_TMP3,7", "; no answer");
  g.Instr("RETURN");
}

// The part of a routine every element writes alike: its banner and entry,
// the device's bus address, the body, RETURN. A routine without names only
// returns.
template <class Body>
void EmitBusRoutine(Gen& g, const std::string& banner, const std::string& label,
                    std::int32_t& address, bool empty, int busAddress, Body&& body) {
  EEBeginRoutine(g, banner, label, address);
  if (empty) {
    g.Instr("RETURN");
    g.Blank();
    return;
  }
  LoadBusAddress(g, busAddress);
  g.Blank();
  body();
  g.Blank();
  g.Instr("RETURN");
  g.Blank();
}

}  // namespace

void TEE::EmitExternal(Gen& g, const std::vector<Run>& runs, int total) {
  if (!g.EeExtRoutinesDone) {
    // A line on a pin its port lacks has its own message.
    const bool sdaOnPin = CheckPinOfPort(g, *this, SdaName);
    const bool onPins = CheckPinOfPort(g, *this, SclName) && sdaOnPin;
    bool ok = onPins;
    const int words = ok ? MeasureWords(g, [&](Gen& p) { EmitExternalShared(p, ok); }) : 0;
    // Both entries within a CALL's reach.
    if (ok) KeepOnOnePage(g, words, SharedReadAddress - g.InstructionCounter + 1);
    if (!ok) {
      if (!g.TemporarySource && onPins) g.Error(kMsgUnresolvedBit, Name, "SDA/SCL");
      EmitEmptyRoutines(g);
      return;
    }
    EmitExternalShared(g, ok);
    g.EeExtRoutinesDone = true;
  }
  TEE* owner = SharedExternalOwner(ws());
  if (owner && owner != this && !OnTheSharedBus(*this, *owner, g)) {
    EmitEmptyRoutines(g);
    return;
  }
  const std::int32_t writeAt = owner ? owner->SharedWriteAddress : -1;
  const std::int32_t readAt = owner ? owner->SharedReadAddress : -1;
  CheckCallTarget(*this, g, writeAt, "EEEXT_WRITE");
  CheckCallTarget(*this, g, readAt, "EEEXT_READ");
  if (VarNames.empty()) return;

  (void)runs;
  std::vector<std::string> names;
  for (const std::string& raw : VarNames) {
    const std::string n = Cut(raw, 32);
    if (g.RegisterAddress(n) >= 0) names.push_back(n);
  }
  const int start = g.EepromNextAddress;
  const std::uint8_t seed = EEChecksumSeed(total);
  const int first = start + (Checksum ? 1 : 0);
  const std::string writeLabel = "WRITE_" + Name;
  const std::string readLabel = "READ_" + Name;

  // Each name: into SYS_TMP5 and out, read back until equal (at most four
  // writes), then into the sum.
  auto writeBody = [&](Gen& o) {
    LoadAddress(o, first);
    if (Checksum) {
      o.Instr("MOVLW " + std::to_string(seed), "; checksum start");
      EmitOnRegister(o, "MOVWF ", "SYS_TMP8");
    }
    int j = 0;
    for (const std::string& n : names) {
      const std::string again = writeLabel + "_LABEL" + std::to_string(j);
      const std::string done = writeLabel + "_OK" + std::to_string(j);
      ++j;
      o.Blank();
      if (Verify) {
        o.Instr("MOVLW 4", "; at most four writes");
        EmitOnRegister(o, "MOVWF ", "SYS_TMP7");
      }
      o.Label(again);
      ForgetBank(o);
      Copy(o, n, "SYS_TMP5");
      Transfer(o, writeAt, "EEEXT_WRITE");
      if (Verify) {
        Transfer(o, readAt, "EEEXT_READ");
        EmitOnRegister(o, "MOVF ", n + ",W", "; verify");
        EmitOnRegister(o, "SUBWF ", "SYS_TMP5,W");
        o.Instr("BTFSC STATUS,ZERO");
        o.Instr("GOTO " + done);
        EmitOnRegister(o, "DECFSZ ", "SYS_TMP7,F");
        o.Instr("GOTO " + again);
        o.Label(done);
        ForgetBank(o);
      }
      if (Checksum) {
        EmitOnRegister(o, "MOVF ", n + ",W");
        EmitOnRegister(o, "ADDWF ", "SYS_TMP8,F");
      }
      EmitOnRegister(o, "INCF ", "SYS_TMP4,F", "; next adress");
    }
    if (Checksum) {
      o.Blank();
      LoadAddress(o, start);
      Copy(o, "SYS_TMP8", "SYS_TMP5", "; write checksum");
      EECallAt(o, writeAt, "EEEXT_WRITE");
    }
  };

  // With a sum, the variables change only when the whole block sums right.
  auto readBody = [&](Gen& o) {
    if (Checksum) {
      const std::string check = readLabel + "CHECK";
      LoadAddress(o, first);
      o.Instr("MOVLW " + std::to_string(names.size()), "; counter");
      EmitOnRegister(o, "MOVWF ", "SYS_TMP7");
      o.Instr("MOVLW " + std::to_string(seed), "; checksum start");
      EmitOnRegister(o, "MOVWF ", "SYS_TMP8");
      o.Label(check);
      ForgetBank(o);
      Transfer(o, readAt, "EEEXT_READ");
      EmitOnRegister(o, "INCF ", "SYS_TMP4,F");
      EmitOnRegister(o, "MOVF ", "SYS_TMP5,W");
      EmitOnRegister(o, "ADDWF ", "SYS_TMP8,F");
      EmitOnRegister(o, "DECFSZ ", "SYS_TMP7,F");
      o.Instr("GOTO " + check);
      o.Blank();
      LoadAddress(o, start);
      Transfer(o, readAt, "EEEXT_READ");
      EmitOnRegister(o, "MOVF ", "SYS_TMP5,W");
      EmitOnRegister(o, "SUBWF ", "SYS_TMP8,W");
      o.Instr("BTFSS STATUS,ZERO");
      o.Instr("RETURN", "; error");
      o.Blank();
    }
    LoadAddress(o, first);
    for (const std::string& n : names) {
      o.Blank();
      Transfer(o, readAt, "EEEXT_READ");
      Copy(o, "SYS_TMP5", n);
      EmitOnRegister(o, "INCF ", "SYS_TMP4,F", "; next adress");
    }
  };

  // Each routine on one page, its entry where a CALL reaches.
  auto place = [&](const std::string& label, std::int32_t& address, auto& body) {
    auto emit = [&](Gen& o) {
      EmitBusRoutine(o, Name, label, address, names.empty(), BusAddress, [&] { body(o); });
    };
    KeepOnOnePage(g, MeasureWords(g, emit));
    emit(g);
    CheckCallTarget(*this, g, address, label);
  };
  place(writeLabel, WriteAddress, writeBody);
  place(readLabel, ReadAddress, readBody);
  if (!names.empty()) g.EepromNextAddress = start + total + (Checksum ? 1 : 0);
}

}  // namespace vx
