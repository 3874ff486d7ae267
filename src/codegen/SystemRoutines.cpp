#include "codegen/SystemRoutines.h"

#include <cmath>
#include <vector>

#include "codegen/Gen.h"
#include "codegen/TableJump.h"
#include "model/Bauteil.h"
#include "model/DeviceState.h"
#include "model/Factory.h"
#include "model/Messages.h"

namespace vx {

namespace {

const char* const kStars40 = ";****************************************";

constexpr std::uint8_t kUnknownBank = 255;

// The 12-bit routine returns in bank 0 (the caller relies on it).
void BackToBankZero12(Gen& g, bool commentBoth) {
  const DeviceParams& dev = g.device();
  if (dev.BankCount >= 2) g.Instr("BCF FSR,5", "; Bank 0");
  if (dev.BankCount >= 4) {
    if (commentBoth)
      g.Instr("BCF FSR,6", "; Bank 0");
    else
      g.Instr("BCF FSR,6");
  }
}

// W, STATUS and (with code paging) PCLATH into their save registers; bank 0
// and page 0 afterwards. W is saved before the bank is known: SYS_WSAV lies
// at the same offset in every bank.
void SaveContext(Gen& g, const char* bankComment) {
  const std::uint8_t callerBank = g.CurrentBank;
  g.Instr("MOVWF SYS_WSAV", "; save register");
  g.Instr("SWAPF STATUS,W");
  g.Instr("CLRF STATUS", bankComment);
  // RAM filled by the plan can push the save bytes out of bank 0.
  g.SetBankState(1);
  EmitOnRegister(g, "MOVWF ", "SYS_SSAV");
  if (g.device().PagingNeeded) {
    g.Instr("MOVFW PCLATH");
    EmitOnRegister(g, "MOVWF ", "SYS_PSAV");
    g.Instr("CLRF PCLATH");
  }
  if (g.CurrentBank != 1) g.Instr("CLRF STATUS");
  g.SetBankState(callerBank);
}

// Interrupt parts that load FSR (the serial buffers) would otherwise hand
// the interrupted program a changed pointer. Both leave bank 0 selected.
void BackToBankZero(Gen& g) {
  if (g.CurrentBank == 1) return;
  g.Instr("CLRF STATUS");
  g.SetBankState(1);
}

// An interrupt part that loads FSR declares the save byte.
bool FsrSaved(const Gen& g) { return g.RegisterAddress("SYS_FSAV") >= 0; }

void SaveFsr(Gen& g) {
  if (!FsrSaved(g)) return;
  g.SetBankState(1);
  g.Instr("MOVFW FSR");
  EmitOnRegister(g, "MOVWF ", "SYS_FSAV", "; save FSR");
  BackToBankZero(g);
  g.Blank();
}

void RestoreFsr(Gen& g) {
  if (!FsrSaved(g)) return;
  EmitOnRegister(g, "MOVFW ", "SYS_FSAV", "; restore FSR");
  g.Instr("MOVWF FSR");
}

// Words a select for `name` takes from the bank `from` has left. Answered
// by a scratch writer, so the rules stay those of EmitBankSelect.
int SelectWords(const Gen& from, const std::string& name) {
  Gen probe(from.context());
  RestoreBank(probe, SaveBank(from));
  probe.EmitBankSelect(name);
  return probe.InstructionCounter;
}

// A select written where a jump lands: would `name` need one when the bank
// is as `from` left it?
bool NeedsSelectFrom(const Gen& from, const std::string& name) {
  return SelectWords(from, name) != 0;
}

// Where EXITINT hands over an overflow the measurement has counted already:
// the rest of that overflow's part, T0IF cleared first.
const char* const kOverflowCounted = "TMR0_INTERRUPT2";

// RBIF_INTERRUPT2: the time of the change into RBTMP, the changed pins into
// RBCHANGED, their new levels into RBSTATUS. Returns the reading's address.
std::int32_t EmitChangeReading(Gen& g) {
  // Reached by jumps from places whose bank is not tracked here.
  g.Label("RBIF_INTERRUPT2");
  g.CurrentBank = kUnknownBank;
  g.EmitBankSelect("TMR0");
  const std::int32_t readAt = g.InstructionCounter;
  g.Instr("MOVFW TMR0", "; time of the change");
  EmitOnRegister(g, "MOVWF ", "RBTMP");
  g.Instr("BCF INTCON,RBIF", "; clear Interrupt-Flag");
  g.Blank();
  EmitOnRegister(g, "MOVFW ", "PORTB", "; which changed ?");
  EmitOnRegister(g, "XORWF ", "RBSTATUS,W");
  g.Instr("ANDLW B'11110000'", "; RB4 to RB7");
  EmitOnRegister(g, "MOVWF ", "RBCHANGED");
  EmitOnRegister(g, "XORWF ", "RBSTATUS,F", "; their new levels");
  g.Blank();
  return readAt;
}

// A TMR0 overflow before the reading that its own part has not counted yet
// belongs to the time: TMR0H counts it now, and EXITINT hands the rest of
// that part on (RBCHANGED,0 says so). T0IF is tested `late` cycles after
// the reading; an overflow in between shows as a reading that close below
// 256 and is left to its part. A pending overflow is never that old: no
// measurement leaves one behind for longer than one routine. Goes on at
// `first`.
void EmitOverflowBeforeReading(Gen& g, std::int32_t readAt, const std::string& first) {
  const std::int32_t late = g.InstructionCounter - readAt + 1 + SelectWords(g, "RBTMP") + 2;
  g.Instr("MOVLW D'" + std::to_string(late + 1) + "'");
  EmitOnRegister(g, "ADDWF ", "RBTMP,W", "; overflow after the reading ?");
  const TrackedBank skipped = SaveBank(g);
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("BTFSS INTCON,T0IF", "; TMR0 Interrupt ?");
  g.Instr("GOTO " + first);
  EmitOnRegister(g, "BSF ", "RBCHANGED,0");
  EmitOnRegister(g, "INCF ", "TMR0H,F", "; High-Byte from TMR0");
  g.Blank();
  if (SaveBank(g) != skipped) g.CurrentBank = kUnknownBank;
}

// The TESTRB labels: a jump to each changed pin's block. Every TESTRB label
// but the first is reached from a pin's block. Where variables need no
// selects those blocks end in the bank tracked here; otherwise in whatever
// bank their last variable lies. Returns the bank at each jump.
std::vector<TrackedBank> EmitPinDispatch(Gen& g, const std::vector<int>& pins) {
  std::vector<TrackedBank> atDispatch;
  for (std::size_t i = 0; i < pins.size(); ++i) {
    const std::string n = std::to_string(pins[i]);
    g.Label("TESTRB" + n);
    if (i > 0 && g.device().VarsNeedBankSelect) g.CurrentBank = kUnknownBank;
    EmitOnRegister(g, "BTFSC ", "RBCHANGED," + n, "; RB" + n);
    g.Instr("GOTO CHECKRB" + n);
    atDispatch.push_back(SaveBank(g));
  }
  g.Instr("GOTO EXITINT", " ; Oh");
  g.Blank();
  return atDispatch;
}

// RB<n>TIME: the reading less the start time, as 16 bits.
void EmitPulseLength(Gen& g, const std::string& n) {
  EmitOnRegister(g, "MOVFW ", "RB" + n + "STARTTIME_HI");
  EmitOnRegister(g, "SUBWF ", "TMR0H,W");
  EmitOnRegister(g, "MOVWF ", "RB" + n + "TIME_HI");
  EmitOnRegister(g, "MOVFW ", "RB" + n + "STARTTIME");
  EmitOnRegister(g, "SUBWF ", "RBTMP,W");
  EmitOnRegister(g, "MOVWF ", "RB" + n + "TIME");
  g.EmitBankSelect("RB" + n + "TIME_HI");
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("DECF RB" + n + "TIME_HI,F");
  g.Blank();
}

// RB<n>STARTTIME: the reading kept for the pulse's end.
void EmitStartTime(Gen& g, const std::string& n) {
  EmitOnRegister(g, "MOVFW ", "TMR0H");
  EmitOnRegister(g, "MOVWF ", "RB" + n + "STARTTIME_HI");
  EmitOnRegister(g, "MOVFW ", "RBTMP");
  EmitOnRegister(g, "MOVWF ", "RB" + n + "STARTTIME");
  g.Blank();
}

// CHECKRB<pin>: the length at the pulse's end, the start time at its
// start; then on to `next`.
void EmitPinMeasurement(Gen& g, int pin, bool falling, const TrackedBank& atDispatch,
                        const std::string& next) {
  const std::string n = std::to_string(pin);
  const std::string skip = falling ? "BTFSS " : "BTFSC ";
  const std::string bit = "RBSTATUS," + n;
  // The block is entered by the dispatch's jump only, in RBCHANGED's bank:
  // a select for RBSTATUS must follow the label to take effect.
  RestoreBank(g, atDispatch);
  if (NeedsSelectFrom(g, "RBSTATUS")) {
    g.Label("CHECKRB" + n);
    EmitOnRegister(g, skip, bit);
  } else {
    g.LabelInstr("CHECKRB" + n, skip + bit);
  }
  const TrackedBank afterTest = SaveBank(g);
  g.Instr("GOTO CHECKRB" + n + "START");
  g.Blank();
  EmitPulseLength(g, n);
  g.Instr(next);
  g.Blank();
  g.Label("CHECKRB" + n + "START");
  RestoreBank(g, afterTest);
  EmitStartTime(g, n);
  if (pin != 7) {
    g.Instr(next);
    g.Blank();
  }
}

// The pulse-length measurement on RB4 to RB7: the time of the change, which
// pins changed, then per pin the start time at the starting edge or the
// length at the other one. TMR0 runs on throughout: every routine entered
// through the RBIF test at the vector reads it the same number of cycles
// after the change, so two readings differ by the pulse's length exactly.
void EmitRBChangeHandler(Gen& g) {
  const ResourceFlags& r = g.resources();
  const std::int32_t readAt = EmitChangeReading(g);
  std::vector<int> pins;
  for (int n = 4; n <= 7; ++n)
    if (r.PulseInUsed[static_cast<std::size_t>(n - 4)]) pins.push_back(n);
  auto testLabel = [&](std::size_t i) {
    return i < pins.size() ? "TESTRB" + std::to_string(pins[i]) : std::string("EXITINT");
  };
  EmitOverflowBeforeReading(g, readAt, testLabel(0));
  const std::vector<TrackedBank> atDispatch = EmitPinDispatch(g, pins);
  for (std::size_t i = 0; i < pins.size(); ++i) {
    const int pin = pins[i];
    const bool falling = r.PulseInFalling[static_cast<std::size_t>(pin - 4)];
    EmitPinMeasurement(g, pin, falling, atDispatch[i], "GOTO " + testLabel(i + 1));
  }
}

// The overflow's part up to its count, in both pulse-input forms; the rest
// follows at kOverflowCounted, where EXITINT also hands over an overflow
// the measurement has counted (in TMR0H's bank, as tracked here).
void EmitOverflowCount(Gen& g, const char* comment) {
  g.Instr("BTFSS INTCON,T0IF", "; TMR0 ?");
  g.Instr("GOTO EXITINT2");
  g.Blank();
  EmitOnRegister(g, "INCF ", "TMR0H,F", comment);
  g.Label(kOverflowCounted);
}

// The exit both pulse-input forms share. The elements' parts jump here as
// well: the flag is set only between a measurement's head and its exit.
void EmitRBChangeExit(Gen& g) {
  g.CurrentBank = kUnknownBank;
  g.Label("EXITINT");
  EmitOnRegister(g, "BTFSS ", "RBCHANGED,0", "; TMR0 counted ?");
  g.Instr("GOTO EXITINT2");
  g.Instr("BCF RBCHANGED,0");
  g.EmitBankSelect("TMR0H");
  g.Instr(std::string("GOTO ") + kOverflowCounted);
  g.Blank();
  g.Label("EXITINT2");
  g.Instr("CLRF STATUS");
  g.SetBankState(1);
  if (FsrSaved(g)) {
    RestoreFsr(g);
    BackToBankZero(g);
  }
  if (g.device().PagingNeeded) {
    EmitOnRegister(g, "MOVFW ", "SYS_PSAV");
    g.Instr("MOVWF PCLATH");
  }
  EmitOnRegister(g, "SWAPF ", "SYS_SSAV,W", "; restore register");
  g.Instr("MOVWF STATUS");
  g.Instr("SWAPF SYS_WSAV,F");
  g.Instr("SWAPF SYS_WSAV,W");
  g.Blank();
  g.Instr("RETFIE");
}

}  // namespace

double TimeBaseTicks(double ms, double f) {
  if (!(f > 0)) return 0;
  return std::nearbyint(ms / 1000.0 / (1.0 / (f / 4.0)) / kCyclesPerTick);
}

void EmitInterruptEntry(Gen& g) {
  g.Blank();
  g.Comment(kStars40);
  g.Comment(";Interrupt-Adress");
  g.Comment(kStars40);
  g.Blank();
  if (g.device().Core12Bit) {
    // Polled after every element. TMR0 counts ticks (prescaler 1:256), so
    // TMR0 minus SYS_OLDTMR0 is the number of ticks since the last call,
    // however long the main loop ran meanwhile; none: back at once.
    g.CurrentBank = kUnknownBank;
    g.Label("SYS_INTERRUPT");
    g.RoutineAddresses["SYS_INTERRUPT"] = g.InstructionCounter;
    EmitOnRegister(g, "MOVFW ", "SYS_OLDTMR0");
    EmitOnRegister(g, "SUBWF ", "TMR0,W", "; ticks since the last call");
    g.Instr("BTFSC STATUS,ZERO");
    g.Instr("GOTO EXITINT");
    g.Blank();
    return;
  }
  SaveContext(g, "; bank 0");
  g.Blank();
  g.SetBankState(1);
  SaveFsr(g);
}

namespace {

// 12-bit core: W := the ticks since the last call (read again when element
// parts have used W), and SYS_OLDTMR0 brought up to TMR0.
void EmitTicksSinceLastCall(Gen& g, bool partsWritten) {
  if (partsWritten) {
    EmitOnRegister(g, "MOVFW ", "SYS_OLDTMR0");
    EmitOnRegister(g, "SUBWF ", "TMR0,W");
  }
  EmitOnRegister(g, "ADDWF ", "SYS_OLDTMR0,F", "; now TMR0; W stays the ticks");
  g.Blank();
}

// 12-bit core: the counter `n` goes up by the ticks in W (the selects keep
// W and the carry).
void EmitCountTicks(Gen& g, const TBauteil& e, const std::string& n) {
  EmitOnRegister(g, "ADDWF ", n + ",F");
  if (!e.CountsFromVariable() || g.IsWordVariable(n)) {
    g.EmitBankSelect(n + "_HI");
    g.Instr("BTFSC STATUS,CARRY");
    g.Instr("INCF " + n + "_HI,F");
  } else {
    // A mono-flop's 8-bit count stops at 255 instead of wrapping: a
    // main-loop pass longer than a tick can step over the tick at which it
    // equals a length near the top, and a wrapped count would hold the
    // element another 256 ticks. (A timer counts in 16 bits: it keeps every
    // tick.) CLRF and DECF keep the carry and W.
    g.Instr("BTFSC STATUS,CARRY");
    g.Instr("CLRF " + n);
    g.Instr("BTFSC STATUS,CARRY");
    g.Instr("DECF " + n + ",F");
  }
  g.Blank();
}

// 14-bit core: the 16-bit counter `n` goes up by one tick, past `label`
// when the low byte does not wrap.
void EmitCountTick16(Gen& g, const std::string& n, const std::string& label) {
  EmitOnRegister(g, "INCFSZ ", n + ",F");
  const std::uint8_t before = g.CurrentBank;
  g.Instr("GOTO " + label);
  EmitOnRegister(g, "INCF ", n + "_HI,F");
  g.Blank();
  g.Label(label);
  // The skip path arrives in the low byte's bank: both paths go on in the
  // high byte's.
  if (g.CurrentBank != before) {
    g.CurrentBank = kUnknownBank;
    g.EmitBankSelect(n + "_HI");
  }
}

}  // namespace

void EmitTimeBaseTick(Gen& g, const std::function<void()>& beforeTick) {
  const BauteilList& list = g.elements();
  const bool optimize = g.context().optimizeBankSelect;
  const int linesBeforeParts = g.lineCount();
  for (std::size_t i = 0; i < list.size(); ++i) list.at(i)->EmitInterrupt(g);
  g.CurrentBank = kUnknownBank;
  if (beforeTick) beforeTick();
  if (g.device().HasInterrupts) {
    g.Instr("BCF INTCON,T0IF", "; Interrupt quitieren");
    g.Blank();
  }
  const bool core12 = g.device().Core12Bit;
  if (core12) {
    EmitTicksSinceLastCall(g, g.lineCount() != linesBeforeParts);
    if (!optimize) g.CurrentBank = kUnknownBank;
  }
  int k = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const TBauteil* e = list.at(i);
    if (!FactsOf(*e).countsTicks) continue;
    const std::string& n = e->Name;
    if (core12) {
      EmitCountTicks(g, *e, n);
    } else if (!e->CountsFromVariable() || g.IsWordVariable(n)) {
      EmitCountTick16(g, n, "SYS_INT_LABEL_" + std::to_string(k++));
    } else {
      // A mono-flop's 8-bit count stops at 255, as on the 12-bit core.
      EmitOnRegister(g, "INCF ", n + ",F");
      g.Instr("BTFSC STATUS,ZERO");
      g.Instr("DECF " + n + ",F");
      g.Blank();
    }
    if (!optimize) g.CurrentBank = kUnknownBank;
  }
}

void EmitInterruptExit(Gen& g) {
  const DeviceParams& dev = g.device();
  g.Blank();
  g.Label("EXITINT");
  if (dev.Core12Bit) {
    BackToBankZero12(g, true);
    g.Instr("RETURN");
    // Straight code: two cycles a word at most, with the CALL. Element
    // parts of unknown length (include code) are reported by the main loop.
    const auto entry = g.RoutineAddresses.find("SYS_INTERRUPT");
    if (entry != g.RoutineAddresses.end())
      g.RoutineCycles["SYS_INTERRUPT"] = std::int64_t{2} *
                                         (1 + g.InstructionCounter - entry->second);
    return;
  }
  // Element code jumps here from any bank.
  g.CurrentBank = kUnknownBank;
  RestoreFsr(g);
  if (dev.PagingNeeded) {
    EmitOnRegister(g, "MOVFW ", "SYS_PSAV");
    g.Instr("MOVWF PCLATH");
  }
  g.Blank();
  // The save registers may lie in bank 0 only, and the tick may have left
  // another bank selected.
  EmitOnRegister(g, "SWAPF ", "SYS_SSAV,W",
                 "; Register zur\xFC"
                 "ck");
  g.Instr("MOVWF STATUS");
  g.Instr("SWAPF SYS_WSAV,F");
  g.Instr("SWAPF SYS_WSAV,W");
  g.Blank();
  g.Instr("RETFIE");
  g.Blank();
}

void EmitRBChangeInterrupt(Gen& g) {
  // The timer overflow is counted with the context saved too: the bank
  // select for TMR0H would otherwise change the interrupted program's bank.
  // A change is served first, so that its time is read the same number of
  // cycles after the vector on every path.
  g.CurrentBank = kUnknownBank;
  SaveContext(g, "; Bank 0");
  g.Blank();
  SaveFsr(g);
  g.Instr("BTFSC INTCON,RBIF", "; RBIF ?");
  g.Instr("GOTO RBIF_INTERRUPT2");
  g.Blank();
  // The elements' parts (a sleep element's INTF) come next: they clear
  // flags this routine does not know.
  g.SetBankState(1);
  const std::int32_t before = g.InstructionCounter;
  const BauteilList& list = g.elements();
  for (std::size_t i = 0; i < list.size(); ++i) list.at(i)->EmitInterrupt(g);
  if (g.InstructionCounter != before) g.CurrentBank = kUnknownBank;
  EmitOverflowCount(g, "; High-Byte from TMR0");
  g.Instr("BCF INTCON,T0IF", "; clear Interrupt-Flag");
  g.Blank();
  g.Instr("BTFSS INTCON,RBIF", "; RBIF ?");
  g.Instr("GOTO EXITINT2");
  g.Blank();
  EmitRBChangeHandler(g);
  EmitRBChangeExit(g);
}

void EmitRBChangeTimerInterrupt(Gen& g) {
  g.Blank();
  g.SetBankState(1);
  SaveContext(g, "; Bank 0");
  g.Blank();
  SaveFsr(g);
  g.Instr("BTFSC INTCON,RBIF", "; RBIF ?");
  g.Instr("GOTO RBIF_INTERRUPT2");
  g.Blank();
  // Only a TMR0 overflow adds to the high byte and the ticks: the elements'
  // parts have handled the other sources, and a T0IF left set by their exit
  // brings the routine back at once.
  const std::int32_t beforeParts = g.InstructionCounter;
  EmitTimeBaseTick(g, [&g, beforeParts] {
    if (g.InstructionCounter == beforeParts) g.SetBankState(1);  // no parts: still bank 0
    EmitOverflowCount(g, "; High-Byte von TMR0");
    g.Blank();
  });
  g.Instr("BTFSS INTCON,RBIF", "; RBIF ?");
  g.Instr("GOTO EXITINT2");
  g.Blank();
  EmitRBChangeHandler(g);
  EmitRBChangeExit(g);
}

void WriteSubroutineSection(Gen& g) {
  g.Blank();
  g.Comment(kStars40);
  g.Comment("; Subroutines");
  g.Comment(kStars40);
  g.Blank();
  if (g.resources().TableJumpUsed) EmitTableJump(g);
  EmitAnalogReads(g, g.PortDirectionBits, AnalogDelayCount(g.settings().ClockFrequency));
  const BauteilList& list = g.elements();
  for (std::size_t i = 0; i < list.size(); ++i) list.at(i)->EmitSubroutines(g);
}

}  // namespace vx
