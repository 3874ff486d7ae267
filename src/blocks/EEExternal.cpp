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

namespace vx {

namespace {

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
std::string EEShadowName(const DeviceParams& device, const ProjectSettings& settings,
                         const std::string& pinName) {
  if (!device.Core12Bit) return "";
  const int type = settings.ProcessorType;
  const std::string n = NormName(pinName);
  const int port = PortIndexOfName(n);
  if (port < 0) return "";
  const char bit = n.empty() ? '0' : n.back();
  // The built-in EEPROM's lines on GPIO have no direction to keep.
  if (port == 0 && IsLatchedEepromLine(type, "GPIO", bit - '0')) return "";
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
  if (IsLatchedEepromLine(type, reg, p.bit)) {
    p.form = Pin::Latch;  // the built-in EEPROM's lines
  } else if (p.port < 0) {
    ok = false;  // a variable bit is no bus line
  } else if (g.device().Core12Bit) {
    p.form = Pin::Shadow;
    p.tris = EEShadowName(g.device(), g.settings(), name);
    p.trisOperand = reg;
  } else if (EightPinType(type)) {  // 14-bit core: TRISIO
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

namespace {

// The two bus lines as the shared routines drive them; a label there leaves
// the bank unknown.
struct Bus {
  Gen& g;
  const Pin& sda;
  const Pin& scl;

  void SdaLow() const { Drive("; SDA low", sda, 0); }
  void SdaHigh() const { Drive("; SDA high", sda, 1); }
  void SclLow() const { Drive("; SCL low", scl, 0); }
  void SclHigh() const { Drive("; SCL high", scl, 1); }
  void Label(const std::string& label) const {
    g.Label(label);
    ForgetBank(g);
  }

private:
  void Drive(const char* comment, const Pin& p, int level) const {
    g.Line(g.AsmIndent + comment);
    EmitPinDirection(g, p, level);
  }
};

// An entry: the try counter, then the first step (and the read flag).
void EmitBusEntry(const Bus& b, bool wdt, const std::string& name, std::int32_t& address,
                  const char* step) {
  Gen& g = b.g;
  b.Label(name);
  address = g.InstructionCounter;
  if (wdt) g.Instr("CLRWDT");
  g.Instr("MOVLW 0", "; at most 256 tries");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP9");
  b.Label(name + "_AGAIN");
  g.Instr(std::string("MOVLW B'") + step + "'");
}

// EEEXT_WRITE and EEEXT_READ, then the write control byte both begin with.
void EmitBusEntries(const Bus& b, bool wdt, std::int32_t& writeAddress, std::int32_t& readAddress) {
  Gen& g = b.g;
  g.Comment(";" + std::string(25, '*'));
  g.Blank();
  EmitBusEntry(b, wdt, "EEEXT_WRITE", writeAddress, "00000000");
  g.Instr("GOTO EEEXT0");
  g.Blank();
  g.Comment(";" + std::string(25, '*'));
  g.Blank();
  EmitBusEntry(b, wdt, "EEEXT_READ", readAddress, "00010011");
  g.Blank();
  b.Label("EEEXT0");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP3", "; step");
  g.Instr("MOVLW B'10100000'", "; write control");
  EmitOnRegister(g, "IORWF ", "SYS_TMP6,W", "; slave adress");
  g.Blank();
}

// EEEXT_OUTBYTE: the start (or the first bit's set-up), then the byte in W
// out bit by bit.
void EmitByteOut(const Bus& b) {
  Gen& g = b.g;
  g.Comment(";************************** Byte out *****************************");
  g.Blank();
  b.Label("EEEXT_OUTBYTE");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP2");
  g.Instr("MOVLW 8");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP1");
  g.Blank();
  g.Comment(";************************** Start *****************************");
  // With SCL high (bus idle, or after the stop of a read's address) this
  // is a start condition; with SCL low it only readies the first bit.
  b.SdaLow();
  EmitDelay(g, 4);
  b.Label("EEEXT_OB1");
  b.SclLow();
  EmitOnRegister(g, "RLF ", "SYS_TMP2,F");
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("GOTO EEEXT_OB0");
  b.SdaHigh();
  g.Instr("GOTO EEEXT_OB2");
  b.Label("EEEXT_OB0");
  b.SdaLow();
  b.Label("EEEXT_OB2");
  EmitDelay(g, 2);
  b.SclHigh();
  EmitDelay(g, 4);
  EmitOnRegister(g, "DECFSZ ", "SYS_TMP1,F");
  g.Instr("GOTO EEEXT_OB1");
  g.Blank();
}

// The device's acknowledge; without one the transfer stops.
void EmitAcknowledgeCheck(const Bus& b) {
  Gen& g = b.g;
  g.Comment(";*********  Acknowledge Check ************");
  b.SclLow();
  b.SdaHigh();
  EmitDelay(g, 3);
  b.SclHigh();
  EmitDelay(g, 3);
  EmitOnRegister(g, "BTFSS ", b.sda.operand, "; SDA");
  g.Instr("GOTO EEEXTACK");
  EmitOnRegister(g, "BSF ", "SYS_TMP3,7", "; no acknowledge");
  b.Label("EEEXTACK");
  b.SclLow();
  EmitOnRegister(g, "BTFSC ", "SYS_TMP3,7", "; stop bit if error");
  g.Instr("GOTO EEEXT_STOP");
  g.Blank();
}

// The chain of tests on the step number that picks what follows a byte.
void EmitNextStep(Gen& g) {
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
}

// SDA rises while SCL is high.
void EmitStopCondition(const Bus& b) {
  b.SdaLow();
  EmitDelay(b.g, 4);
  b.SclHigh();
  EmitDelay(b.g, 4);
  b.SdaHigh();
  EmitDelay(b.g, 4);
}

// The steps that send the next byte: the address, the data, and the read
// control byte after a stop.
void EmitSendSteps(const Bus& b) {
  Gen& g = b.g;
  g.Comment("; Send adress");
  b.Label("EEEXT_WRADR");
  EmitOnRegister(g, "INCF ", "SYS_TMP3,F", "; increment offset");
  EmitOnRegister(g, "MOVF ", "SYS_TMP4,W", "; contains adress");
  g.Instr("GOTO EEEXT_OUTBYTE");
  g.Blank();
  g.Comment("; Send data");
  b.Label("EEEXT_WRDATA");
  EmitOnRegister(g, "INCF ", "SYS_TMP3,F", "; increment offset");
  EmitOnRegister(g, "MOVF ", "SYS_TMP5,W", "; contains data");
  g.Instr("GOTO EEEXT_OUTBYTE");
  g.Blank();
  g.Comment("; Init Read: stop, then a start with the read control byte");
  b.Label("EEEXT_INITREAD");
  EmitStopCondition(b);
  EmitOnRegister(g, "INCF ", "SYS_TMP3,F", "; increment offset");
  g.Instr("MOVLW B'10100001'", "; init read");
  EmitOnRegister(g, "IORWF ", "SYS_TMP6,W", "; slave adress");
  g.Instr("GOTO EEEXT_OUTBYTE");
  g.Blank();
}

// EEEXT_RDDATA: eight bits into SYS_TMP5, then no acknowledge.
void EmitReadData(const Bus& b) {
  Gen& g = b.g;
  g.Comment("; Read Data");
  b.Label("EEEXT_RDDATA");
  b.SdaHigh();
  g.Instr("MOVLW 8", "; set counter");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP1");
  b.Label("EEEXT_RD0");
  b.SclHigh();
  EmitDelay(g, 4);
  g.Instr("BCF STATUS,CARRY");
  EmitOnRegister(g, "BTFSC ", b.sda.operand, "; SDA");
  g.Instr("BSF STATUS,CARRY");
  EmitOnRegister(g, "RLF ", "SYS_TMP5,F");
  b.SclLow();
  EmitDelay(g, 2);
  EmitOnRegister(g, "DECFSZ ", "SYS_TMP1,F");
  g.Instr("GOTO EEEXT_RD0");
  g.Comment("; no acknowledge after the byte");
  b.SdaHigh();
  b.SclHigh();
  EmitDelay(g, 3);
  b.SclLow();
  g.Blank();
}

// EEEXT_STOP: the stop condition, then the return, or the transfer again
// from its entry while tries are left.
void EmitStopAndRetry(const Bus& b) {
  Gen& g = b.g;
  g.Comment(";*************  Generate a STOP bit and RETURN  ***********");
  b.Label("EEEXT_STOP");
  EmitStopCondition(b);
  EmitOnRegister(g, "BTFSS ", "SYS_TMP3,7");
  g.Instr("RETURN");
  EmitOnRegister(g, "DECFSZ ", "SYS_TMP9,F", "; again");
  g.Instr("GOTO EEEXT_AGAIN");
  g.Instr("RETURN", "; given up: SYS_TMP3,7 stays set");
  b.Label("EEEXT_AGAIN");
  EmitOnRegister(g, "BTFSC ", "SYS_TMP3,4");
  g.Instr("GOTO EEEXT_READ_AGAIN");
  g.Instr("GOTO EEEXT_WRITE_AGAIN");
  g.Blank();
}

}  // namespace

void TEE::EmitExternalShared(Gen& g, bool& ok) {
  const Pin sda = ResolvePin(*this, g, SdaName, ok);
  if (!ok) return;
  const Pin scl = ResolvePin(*this, g, SclName, ok);
  if (!ok) return;
  const Bus bus{g, sda, scl};
  g.SetPageState(g.InstructionCounter);
  EmitBusEntries(bus, g.settings().WatchdogOn, SharedWriteAddress, SharedReadAddress);
  EmitByteOut(bus);
  EmitAcknowledgeCheck(bus);
  EmitNextStep(g);
  EmitSendSteps(bus);
  EmitReadData(bus);
  EmitStopAndRetry(bus);
}

namespace {

// The shared external routines of this pass: those of the first external
// element that wrote them.
TEE* SharedExternalOwner(const BauteilList& elements) {
  for (TBauteil* b : elements)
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

// An element's stored bytes on the bus and the shared routines that move
// them.
struct StoredBlock {
  std::vector<std::string> names;  // the stored variables that have a register
  int start = 0;                   // the sum's address, else the first variable's
  int first = 0;                   // the first variable's address
  std::uint8_t seed = 0;
  bool checksum = false;
  bool verify = false;
  std::int32_t writeAt = -1;
  std::int32_t readAt = -1;
};

// One variable: into SYS_TMP5 and out, read back until equal (at most four
// writes), then into the sum.
void EmitWriteVariable(Gen& o, const StoredBlock& b, const std::string& n, const std::string& again,
                       const std::string& done) {
  o.Blank();
  if (b.verify) {
    o.Instr("MOVLW 4", "; at most four writes");
    EmitOnRegister(o, "MOVWF ", "SYS_TMP7");
  }
  o.Label(again);
  ForgetBank(o);
  Copy(o, n, "SYS_TMP5");
  Transfer(o, b.writeAt, "EEEXT_WRITE");
  if (b.verify) {
    Transfer(o, b.readAt, "EEEXT_READ");
    EmitOnRegister(o, "MOVF ", n + ",W", "; verify");
    EmitOnRegister(o, "SUBWF ", "SYS_TMP5,W");
    o.Instr("BTFSC STATUS,ZERO");
    o.Instr("GOTO " + done);
    EmitOnRegister(o, "DECFSZ ", "SYS_TMP7,F");
    o.Instr("GOTO " + again);
    o.Label(done);
    ForgetBank(o);
  }
  if (b.checksum) {
    EmitOnRegister(o, "MOVF ", n + ",W");
    EmitOnRegister(o, "ADDWF ", "SYS_TMP8,F");
  }
  EmitOnRegister(o, "INCF ", "SYS_TMP4,F", "; next adress");
}

// The write routine's body: each variable, then the sum.
void EmitWriteBody(Gen& o, const StoredBlock& b, const std::string& label) {
  LoadAddress(o, b.first);
  if (b.checksum) {
    o.Instr("MOVLW " + std::to_string(b.seed), "; checksum start");
    EmitOnRegister(o, "MOVWF ", "SYS_TMP8");
  }
  const std::string retry = label + "_LABEL";
  const std::string ok = label + "_OK";
  int j = 0;
  for (const std::string& n : b.names) {
    const std::string index = std::to_string(j++);
    EmitWriteVariable(o, b, n, retry + index, ok + index);
  }
  if (b.checksum) {
    o.Blank();
    LoadAddress(o, b.start);
    Copy(o, "SYS_TMP8", "SYS_TMP5", "; write checksum");
    EECallAt(o, b.writeAt, "EEEXT_WRITE");
  }
}

// The stored bytes summed and compared with the stored sum; the routine
// returns on a difference.
void EmitReadChecksum(Gen& o, const StoredBlock& b, const std::string& label) {
  const std::string check = label + "CHECK";
  LoadAddress(o, b.first);
  o.Instr("MOVLW " + std::to_string(b.names.size()), "; counter");
  EmitOnRegister(o, "MOVWF ", "SYS_TMP7");
  o.Instr("MOVLW " + std::to_string(b.seed), "; checksum start");
  EmitOnRegister(o, "MOVWF ", "SYS_TMP8");
  o.Label(check);
  ForgetBank(o);
  Transfer(o, b.readAt, "EEEXT_READ");
  EmitOnRegister(o, "INCF ", "SYS_TMP4,F");
  EmitOnRegister(o, "MOVF ", "SYS_TMP5,W");
  EmitOnRegister(o, "ADDWF ", "SYS_TMP8,F");
  EmitOnRegister(o, "DECFSZ ", "SYS_TMP7,F");
  o.Instr("GOTO " + check);
  o.Blank();
  LoadAddress(o, b.start);
  Transfer(o, b.readAt, "EEEXT_READ");
  EmitOnRegister(o, "MOVF ", "SYS_TMP5,W");
  EmitOnRegister(o, "SUBWF ", "SYS_TMP8,W");
  o.Instr("BTFSS STATUS,ZERO");
  o.Instr("RETURN", "; error");
  o.Blank();
}

// The read routine's body: with a sum, the variables change only when the
// whole block sums right.
void EmitReadBody(Gen& o, const StoredBlock& b, const std::string& label) {
  if (b.checksum) EmitReadChecksum(o, b, label);
  LoadAddress(o, b.first);
  for (const std::string& n : b.names) {
    o.Blank();
    Transfer(o, b.readAt, "EEEXT_READ");
    Copy(o, "SYS_TMP5", n);
    EmitOnRegister(o, "INCF ", "SYS_TMP4,F", "; next adress");
  }
}

}  // namespace

void TEE::EmitExternal(Gen& g, const std::vector<Run>& runs, int total) {
  if (!g.EeExtRoutinesDone) {
    // A line on a pin its port lacks has its own message.
    const bool sdaOnPin = CheckPinOfPort(g, *this, SdaName, PinUse::Drive);
    const bool onPins = CheckPinOfPort(g, *this, SclName, PinUse::Drive) && sdaOnPin;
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
  TEE* owner = SharedExternalOwner(g.elements());
  if (owner && owner != this && !OnTheSharedBus(*this, *owner, g)) {
    EmitEmptyRoutines(g);
    return;
  }
  StoredBlock b;
  b.writeAt = owner ? owner->SharedWriteAddress : -1;
  b.readAt = owner ? owner->SharedReadAddress : -1;
  CheckCallTarget(*this, g, b.writeAt, "EEEXT_WRITE");
  CheckCallTarget(*this, g, b.readAt, "EEEXT_READ");
  if (VarNames.empty()) return;

  (void)runs;
  for (const std::string& raw : VarNames) {
    const std::string n = Cut(raw, 32);
    if (g.RegisterAddress(n) >= 0) b.names.push_back(n);
  }
  b.start = g.EepromNextAddress;
  b.seed = EEChecksumSeed(total);
  b.first = b.start + (Checksum ? 1 : 0);
  b.checksum = Checksum != 0;
  b.verify = Verify != 0;

  // Each routine on one page, its entry where a CALL reaches.
  auto place = [&](const std::string& label, std::int32_t& address, auto body) {
    auto emit = [&](Gen& o) {
      EmitBusRoutine(o, Name, label, address, b.names.empty(), BusAddress,
                     [&] { body(o, b, label); });
    };
    KeepOnOnePage(g, MeasureWords(g, emit));
    emit(g);
    CheckCallTarget(*this, g, address, label);
  };
  place("WRITE_" + Name, WriteAddress, EmitWriteBody);
  place("READ_" + Name, ReadAddress, EmitReadBody);
  if (!b.names.empty()) g.EepromNextAddress = b.start + total + (Checksum ? 1 : 0);
}

}  // namespace vx
