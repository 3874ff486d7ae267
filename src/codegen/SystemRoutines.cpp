#include "codegen/SystemRoutines.h"

#include <cmath>
#include <vector>

#include "codegen/Gen.h"
#include "codegen/TableJump.h"
#include "model/Bauteil.h"
#include "model/DeviceState.h"
#include "model/Messages.h"

namespace vx {

namespace {

const char* const kStars40 = ";****************************************";

constexpr std::uint8_t kUnknownBank = 255;

bool CountsTicks(const TBauteil* e) { return e->Kind == kKindTimer || e->Kind == kKindMonoFlop; }

// The 12-bit routine returns in bank 0 (the caller relies on it).
void BackToBankZero12(Gen& g, bool commentBoth) {
  const DeviceParams& dev = g.ws.device;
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
  g.EmitBankSelect("SYS_SSAV");
  g.Instr("MOVWF SYS_SSAV");
  if (g.ws.device.PagingNeeded) {
    g.Instr("MOVFW PCLATH");
    g.EmitBankSelect("SYS_PSAV");
    g.Instr("MOVWF SYS_PSAV");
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
bool FsrSaved(const Gen& g) { return FindRegisterAddress(g.ws, "SYS_FSAV") >= 0; }

void SaveFsr(Gen& g) {
  if (!FsrSaved(g)) return;
  g.SetBankState(1);
  g.Instr("MOVFW FSR");
  g.EmitBankSelect("SYS_FSAV");
  g.Instr("MOVWF SYS_FSAV", "; save FSR");
  BackToBankZero(g);
  g.Blank();
}

void RestoreFsr(Gen& g) {
  if (!FsrSaved(g)) return;
  g.EmitBankSelect("SYS_FSAV");
  g.Instr("MOVFW SYS_FSAV", "; restore FSR");
  g.Instr("MOVWF FSR");
}

// A select written where a jump lands: would `name` need one when the bank
// is as `from` left it? Answered by a scratch writer, so the rules stay
// those of EmitBankSelect.
bool NeedsSelectFrom(const Gen& from, const std::string& name) {
  Gen probe(from.ws);
  probe.CurrentBank = from.CurrentBank;
  probe.CurrentRP0 = from.CurrentRP0;
  probe.CurrentRP1 = from.CurrentRP1;
  probe.EmitBankSelect(name);
  return probe.InstructionCounter != 0;
}

struct BankState {
  std::uint8_t bank, rp0, rp1;
};
BankState SaveBank(const Gen& g) { return {g.CurrentBank, g.CurrentRP0, g.CurrentRP1}; }
void RestoreBank(Gen& g, const BankState& b) {
  g.CurrentBank = b.bank;
  g.CurrentRP0 = b.rp0;
  g.CurrentRP1 = b.rp1;
}

// Words a select for `name` takes from the bank `from` has left.
int SelectWords(const Gen& from, const std::string& name) {
  Gen probe(from.ws);
  probe.CurrentBank = from.CurrentBank;
  probe.CurrentRP0 = from.CurrentRP0;
  probe.CurrentRP1 = from.CurrentRP1;
  probe.EmitBankSelect(name);
  return probe.InstructionCounter;
}

bool SameBank(const BankState& a, const BankState& b) {
  return a.bank == b.bank && a.rp0 == b.rp0 && a.rp1 == b.rp1;
}

// Where EXITINT hands over an overflow the measurement has counted already:
// the rest of that overflow's part, T0IF cleared first.
const char* const kOverflowCounted = "TMR0_INTERRUPT2";

// The pulse-length measurement on RB4 to RB7: the time of the change, which
// pins changed, then per pin the start time at the starting edge or the
// length at the other one. TMR0 runs on throughout: every routine entered
// through the RBIF test at the vector reads it the same number of cycles
// after the change, so two readings differ by the pulse's length exactly.
void EmitRBChangeHandler(Gen& g) {
  const ResourceFlags& r = g.ws.analysis.Resources;
  // Reached by jumps from places whose bank is not tracked here.
  g.Label("RBIF_INTERRUPT2");
  g.CurrentBank = kUnknownBank;
  g.EmitBankSelect("TMR0");
  const std::int32_t readAt = g.InstructionCounter;
  g.Instr("MOVFW TMR0", "; time of the change");
  g.EmitBankSelect("RBTMP");
  g.Instr("MOVWF RBTMP");
  g.Instr("BCF INTCON,RBIF", "; clear Interrupt-Flag");
  g.Blank();
  g.EmitBankSelect("PORTB");
  g.Instr("MOVFW PORTB", "; which changed ?");
  g.EmitBankSelect("RBSTATUS");
  g.Instr("XORWF RBSTATUS,W");
  g.Instr("ANDLW B'11110000'", "; RB4 to RB7");
  g.EmitBankSelect("RBCHANGED");
  g.Instr("MOVWF RBCHANGED");
  g.EmitBankSelect("RBSTATUS");
  g.Instr("XORWF RBSTATUS,F", "; their new levels");
  g.Blank();

  std::vector<int> pins;
  for (int n = 4; n <= 7; ++n)
    if (r.PulseInUsed[static_cast<std::size_t>(n - 4)]) pins.push_back(n);
  const std::string first = pins.empty() ? std::string("EXITINT")
                                         : "TESTRB" + std::to_string(pins.front());

  // A TMR0 overflow before the reading that its own part has not counted
  // yet belongs to the time: TMR0H counts it now, and EXITINT hands the
  // rest of that part on (RBCHANGED,0 says so). T0IF is tested `late`
  // cycles after the reading; an overflow in between shows as a reading
  // that close below 256 and is left to its part. A pending overflow is
  // never that old: no measurement leaves one behind for longer than one
  // routine.
  const std::int32_t late = g.InstructionCounter - readAt + 1 + SelectWords(g, "RBTMP") + 2;
  g.Instr("MOVLW D'" + std::to_string(late + 1) + "'");
  g.EmitBankSelect("RBTMP");
  g.Instr("ADDWF RBTMP,W", "; overflow after the reading ?");
  const BankState skipped = SaveBank(g);
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("BTFSS INTCON,T0IF", "; TMR0 Interrupt ?");
  g.Instr("GOTO " + first);
  g.EmitBankSelect("RBCHANGED");
  g.Instr("BSF RBCHANGED,0");
  g.EmitBankSelect("TMR0H");
  g.Instr("INCF TMR0H,F", "; High-Byte from TMR0");
  g.Blank();
  if (!SameBank(skipped, SaveBank(g))) g.CurrentBank = kUnknownBank;

  // Dispatch. Every TESTRB label but the first is reached from a pin's
  // block. Where variables need no selects those blocks end in the bank
  // tracked here; otherwise in whatever bank their last variable lies.
  std::vector<BankState> atDispatch;
  for (std::size_t i = 0; i < pins.size(); ++i) {
    const std::string n = std::to_string(pins[i]);
    g.Label("TESTRB" + n);
    if (i > 0 && g.ws.device.VarsNeedBankSelect) g.CurrentBank = kUnknownBank;
    g.EmitBankSelect("RBCHANGED");
    g.Instr("BTFSC RBCHANGED," + n, "; RB" + n);
    g.Instr("GOTO CHECKRB" + n);
    atDispatch.push_back(SaveBank(g));
  }
  g.Instr("GOTO EXITINT", " ; Oh");
  g.Blank();

  for (std::size_t i = 0; i < pins.size(); ++i) {
    const int pin = pins[i];
    const std::string n = std::to_string(pin);
    const std::string next = i + 1 < pins.size() ? "GOTO TESTRB" + std::to_string(pins[i + 1])
                                                 : std::string("GOTO EXITINT");
    const bool falling = r.PulseInFalling[static_cast<std::size_t>(pin - 4)];
    const std::string test = std::string(falling ? "BTFSS" : "BTFSC") + " RBSTATUS," + n;
    // The block is entered by the dispatch's jump only, in RBCHANGED's bank:
    // a select for RBSTATUS must follow the label to take effect.
    RestoreBank(g, atDispatch[i]);
    if (NeedsSelectFrom(g, "RBSTATUS")) {
      g.Label("CHECKRB" + n);
      g.EmitBankSelect("RBSTATUS");
      g.Instr(test);
    } else {
      g.LabelInstr("CHECKRB" + n, test);
    }
    const BankState afterTest = SaveBank(g);
    g.Instr("GOTO CHECKRB" + n + "START");
    g.Blank();
    g.EmitBankSelect("RB" + n + "STARTTIME_HI");
    g.Instr("MOVFW RB" + n + "STARTTIME_HI");
    g.EmitBankSelect("TMR0H");
    g.Instr("SUBWF TMR0H,W");
    g.EmitBankSelect("RB" + n + "TIME_HI");
    g.Instr("MOVWF RB" + n + "TIME_HI");
    g.EmitBankSelect("RB" + n + "STARTTIME");
    g.Instr("MOVFW RB" + n + "STARTTIME");
    g.EmitBankSelect("RBTMP");
    g.Instr("SUBWF RBTMP,W");
    g.EmitBankSelect("RB" + n + "TIME");
    g.Instr("MOVWF RB" + n + "TIME");
    g.EmitBankSelect("RB" + n + "TIME_HI");
    g.Instr("BTFSS STATUS,CARRY");
    g.Instr("DECF RB" + n + "TIME_HI,F");
    g.Blank();
    g.Instr(next);
    g.Blank();
    g.Label("CHECKRB" + n + "START");
    RestoreBank(g, afterTest);
    g.EmitBankSelect("TMR0H");
    g.Instr("MOVFW TMR0H");
    g.EmitBankSelect("RB" + n + "STARTTIME_HI");
    g.Instr("MOVWF RB" + n + "STARTTIME_HI");
    g.EmitBankSelect("RBTMP");
    g.Instr("MOVFW RBTMP");
    g.EmitBankSelect("RB" + n + "STARTTIME");
    g.Instr("MOVWF RB" + n + "STARTTIME");
    g.Blank();
    if (pin != 7) {
      g.Instr(next);
      g.Blank();
    }
  }
}

// The overflow's part up to its count, in both pulse-input forms; the rest
// follows at kOverflowCounted, where EXITINT also hands over an overflow
// the measurement has counted (in TMR0H's bank, as tracked here).
void EmitOverflowCount(Gen& g, const char* comment) {
  g.Instr("BTFSS INTCON,T0IF", "; TMR0 ?");
  g.Instr("GOTO EXITINT2");
  g.Blank();
  g.EmitBankSelect("TMR0H");
  g.Instr("INCF TMR0H,F", comment);
  g.Label(kOverflowCounted);
}

// The exit both pulse-input forms share. The elements' parts jump here as
// well: the flag is set only between a measurement's head and its exit.
void EmitRBChangeExit(Gen& g) {
  g.CurrentBank = kUnknownBank;
  g.Label("EXITINT");
  g.EmitBankSelect("RBCHANGED");
  g.Instr("BTFSS RBCHANGED,0", "; TMR0 counted ?");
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
  if (g.ws.device.PagingNeeded) {
    g.EmitBankSelect("SYS_PSAV");
    g.Instr("MOVFW SYS_PSAV");
    g.Instr("MOVWF PCLATH");
  }
  g.EmitBankSelect("SYS_SSAV");
  g.Instr("SWAPF SYS_SSAV,W", "; restore register");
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
  if (g.ws.device.Core12Bit) {
    // Polled after every element. TMR0 counts ticks (prescaler 1:256), so
    // TMR0 minus SYS_OLDTMR0 is the number of ticks since the last call,
    // however long the main loop ran meanwhile; none: back at once.
    g.CurrentBank = kUnknownBank;
    g.Label("SYS_INTERRUPT");
    g.RoutineAddresses["SYS_INTERRUPT"] = g.InstructionCounter;
    g.EmitBankSelect("SYS_OLDTMR0");
    g.Instr("MOVFW SYS_OLDTMR0");
    g.EmitBankSelect("TMR0");
    g.Instr("SUBWF TMR0,W", "; ticks since the last call");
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

void EmitTimeBaseTick(Gen& g, const std::function<void()>& beforeTick) {
  Workspace& ws = g.ws;
  BauteilList& list = ws.doc.Bauteile;
  const int linesBeforeParts = g.lineCount();
  for (std::size_t i = 0; i < list.size(); ++i) list.at(i)->EmitInterrupt(g);
  g.CurrentBank = kUnknownBank;
  if (beforeTick) beforeTick();
  if (ws.device.HasInterrupts) {
    g.Instr("BCF INTCON,T0IF", "; Interrupt quitieren");
    g.Blank();
  }
  const bool core12 = ws.device.Core12Bit;
  if (core12) {
    // W holds the ticks since the last call, unless element parts used it.
    if (g.lineCount() != linesBeforeParts) {
      g.EmitBankSelect("SYS_OLDTMR0");
      g.Instr("MOVFW SYS_OLDTMR0");
      g.EmitBankSelect("TMR0");
      g.Instr("SUBWF TMR0,W");
    }
    g.EmitBankSelect("SYS_OLDTMR0");
    g.Instr("ADDWF SYS_OLDTMR0,F", "; now TMR0; W stays the ticks");
    g.Blank();
    if (!ws.OptimizeBankSelect) g.CurrentBank = kUnknownBank;
  }
  int k = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const TBauteil* e = list.at(i);
    if (!CountsTicks(e)) continue;
    const std::string& n = e->Name;
    if (core12) {
      // Every counter goes up by the ticks in W (the selects keep W and
      // the carry).
      g.EmitBankSelect(n);
      g.Instr("ADDWF " + n + ",F");
      if (!e->CountsFromVariable() || g.IsWordVariable(n)) {
        g.EmitBankSelect(n + "_HI");
        g.Instr("BTFSC STATUS,CARRY");
        g.Instr("INCF " + n + "_HI,F");
      } else {
        // A mono-flop's 8-bit count stops at 255 instead of wrapping: a
        // main-loop pass longer than a tick can step over the tick at which
        // it equals a length near the top, and a wrapped count would hold
        // the element another 256 ticks. (A timer counts in 16 bits: it
        // keeps every tick.) CLRF and DECF keep the carry and W.
        g.Instr("BTFSC STATUS,CARRY");
        g.Instr("CLRF " + n);
        g.Instr("BTFSC STATUS,CARRY");
        g.Instr("DECF " + n + ",F");
      }
      g.Blank();
    } else if (!e->CountsFromVariable() || g.IsWordVariable(n)) {
      const std::string label = "SYS_INT_LABEL_" + std::to_string(k++);
      g.EmitBankSelect(n);
      const std::uint8_t before = g.CurrentBank;
      g.Instr("INCFSZ " + n + ",F");
      g.Instr("GOTO " + label);
      g.EmitBankSelect(n + "_HI");
      g.Instr("INCF " + n + "_HI,F");
      g.Blank();
      g.Label(label);
      // The skip path arrives in the low byte's bank: both paths go on in
      // the high byte's.
      if (g.CurrentBank != before) {
        g.CurrentBank = kUnknownBank;
        g.EmitBankSelect(n + "_HI");
      }
    } else {
      g.EmitBankSelect(n);
      // A mono-flop's 8-bit count stops at 255, as on the 12-bit core.
      g.Instr("INCF " + n + ",F");
      g.Instr("BTFSC STATUS,ZERO");
      g.Instr("DECF " + n + ",F");
      g.Blank();
    }
    if (!ws.OptimizeBankSelect) g.CurrentBank = kUnknownBank;
  }
}

void EmitInterruptExit(Gen& g) {
  const DeviceParams& dev = g.ws.device;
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
    g.EmitBankSelect("SYS_PSAV");
    g.Instr("MOVFW SYS_PSAV");
    g.Instr("MOVWF PCLATH");
  }
  g.Blank();
  // The save registers may lie in bank 0 only, and the tick may have left
  // another bank selected.
  g.EmitBankSelect("SYS_SSAV");
  g.Instr("SWAPF SYS_SSAV,W",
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
  BauteilList& list = g.ws.doc.Bauteile;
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

// ---------------------------------------------------------- multiply, divide

namespace {

void Forget(Gen& g) { g.CurrentBank = kUnknownBank; }

void Sel(Gen& g, const char* reg) { g.EmitBankSelect(reg); }

// The routine's entry: its label, remembered for the callers' page selects.
// A 12-bit CALL holds only the low eight address bits of a page: a routine
// in the upper half of a page cannot be called (gpasm would cut the target
// without a word), so that is reported.
void RoutineEntry(Gen& g, const char* label) {
  g.Label(label);
  g.RoutineAddresses[label] = g.InstructionCounter;
  if (g.ws.device.Core12Bit && g.InstructionCounter % 512 >= 256 && !g.TemporarySource)
    ShowError(g.ws, msg::InvalidValue, kMsgError, "CALL", label);
}

// Worst-case cycles of a routine for its callers: two a word (a skip or a
// jump takes two), with the CALL; `marks` are the counter values where its
// parts begin, and `passes` says how often each part can run (a loop body
// on its last pass runs in part only).
void CountRoutine(Gen& g, const char* label, const std::vector<std::int32_t>& marks,
                  const std::vector<int>& passes) {
  std::int64_t words = 1;
  for (std::size_t i = 0; i < passes.size(); ++i) {
    const std::int32_t end = i + 1 < marks.size() ? marks[i + 1] : g.InstructionCounter;
    words += static_cast<std::int64_t>(passes[i]) * (end - marks[i]);
  }
  g.RoutineCycles[label] = 2 * words;
}

}  // namespace

void EmitSysMul8(Gen& g) {
  g.Blank();
  g.Comment(kStars40);
  g.Comment("; Multiplication 8 - Bit");
  g.Comment(kStars40);
  Forget(g);
  g.Blank();
  RoutineEntry(g, "SYSMUL8");
  const std::int32_t start = g.InstructionCounter;
  Sel(g, "SYS_TMP3");
  g.Instr("CLRF SYS_TMP3");
  g.Instr("MOVLW 8");
  Sel(g, "SYS_TMP4");
  g.Instr("MOVWF SYS_TMP4");
  g.Blank();
  g.Label("SYSMUL8_1");
  const std::int32_t loop = g.InstructionCounter;
  Forget(g);
  Sel(g, "SYS_TMP1");
  g.Instr("MOVFW SYS_TMP1");
  Sel(g, "SYS_TMP2");
  g.Instr("RRF SYS_TMP2,F");
  g.Blank();
  Sel(g, "SYS_TMP3");
  g.Instr("BTFSC STATUS,CARRY");
  g.Instr("ADDWF SYS_TMP3,F");
  g.Blank();
  // The addition leaves its carry: it must not be rotated into the
  // multiplicand.
  g.Instr("BCF STATUS,CARRY");
  Sel(g, "SYS_TMP1");
  g.Instr("RLF SYS_TMP1,F");
  Sel(g, "SYS_TMP4");
  g.Instr("DECFSZ SYS_TMP4,F");
  g.Blank();
  g.Instr("GOTO SYSMUL8_1");
  const std::int32_t done = g.InstructionCounter;
  g.Blank();
  g.Instr("RETURN");
  CountRoutine(g, "SYSMUL8", {start, loop, done}, {1, 8, 1});
}

void EmitSysMul16(Gen& g) {
  g.Blank();
  g.Comment(kStars40);
  g.Comment("; Multiplikation 16 - Bit");
  g.Comment("; OP1 = SYS_TMP1,2");
  g.Comment("; OP2 = SYS_TMP3,4");
  g.Comment(kStars40);
  g.Blank();
  RoutineEntry(g, "SYSMUL16");
  const std::int32_t start = g.InstructionCounter;
  Forget(g);
  g.Instr("MOVLW 16", "; set loopcounter");
  Sel(g, "SYS_TMP7");
  g.Instr("MOVWF SYS_TMP7");
  g.Blank();
  Sel(g, "SYS_TMP5");
  g.Instr("CLRF SYS_TMP5", "; clear result");
  Sel(g, "SYS_TMP6");
  g.Instr("CLRF SYS_TMP6");
  g.Blank();
  g.Label("SYSMUL16_1");
  const std::int32_t loop = g.InstructionCounter;
  Forget(g);
  Sel(g, "SYS_TMP4");
  g.Instr("RRF SYS_TMP4,F");
  Sel(g, "SYS_TMP3");
  g.Instr("RRF SYS_TMP3,F");
  g.Blank();
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("GOTO SYSMUL16_2");
  Sel(g, "SYS_TMP2");
  g.Instr("MOVFW SYS_TMP2", "; add High-Byte");
  Sel(g, "SYS_TMP6");
  g.Instr("ADDWF SYS_TMP6,F");
  Sel(g, "SYS_TMP1");
  g.Instr("MOVFW SYS_TMP1", "; add Low-Byte");
  Sel(g, "SYS_TMP5");
  g.Instr("ADDWF SYS_TMP5,F");
  Sel(g, "SYS_TMP6");
  g.Instr("BTFSC STATUS,CARRY", "; carry ?");
  g.Instr("INCF SYS_TMP6,F", "; add 256 to result");
  g.Blank();
  g.Label("SYSMUL16_2");
  Forget(g);
  g.Instr("BCF STATUS,CARRY");
  Sel(g, "SYS_TMP1");
  g.Instr("RLF SYS_TMP1,F");
  Sel(g, "SYS_TMP2");
  g.Instr("RLF SYS_TMP2,F");
  Sel(g, "SYS_TMP7");
  g.Instr("DECFSZ SYS_TMP7,F");
  g.Blank();
  g.Instr("GOTO SYSMUL16_1");
  const std::int32_t done = g.InstructionCounter;
  g.Blank();
  g.Instr("RETURN");
  CountRoutine(g, "SYSMUL16", {start, loop, done}, {1, 16, 1});
}

void EmitSysDiv8(Gen& g) {
  g.Blank();
  g.Comment(kStars40);
  g.Comment("; Division 8 - Bit");
  g.Comment(kStars40);
  g.Blank();
  RoutineEntry(g, "SYSDIV8");
  const std::int32_t start = g.InstructionCounter;
  Forget(g);
  Sel(g, "SYS_TMP2");
  g.Instr("MOVF SYS_TMP2,F");
  g.Instr("BTFSC STATUS,ZERO");
  g.Instr("GOTO SYSDIV8_ERROR");
  Sel(g, "SYS_TMP3");
  g.Instr("CLRF SYS_TMP3", "; Ergebnis l\xF6schen");
  g.Instr("MOVLW 1");
  Sel(g, "SYS_TMP4");
  g.Instr("MOVWF SYS_TMP4");
  g.Blank();
  // Entered from SYS_TMP4's bank and from its own loop in SYS_TMP2's: the
  // select below is right from both.
  g.Label("SYSDIV8_0");
  const std::int32_t normalise = g.InstructionCounter;
  Sel(g, "SYS_TMP2");
  g.Instr("BTFSC SYS_TMP2,7", "; OP2 linksb\xFCndig");
  g.Instr("GOTO SYSDIV8_1");
  Sel(g, "SYS_TMP4");
  g.Instr("INCF SYS_TMP4,F");
  g.Instr("BCF STATUS,CARRY");
  Sel(g, "SYS_TMP2");
  g.Instr("RLF SYS_TMP2,F");
  g.Instr("GOTO SYSDIV8_0");
  g.Blank();
  // Reached from the normalising loop and from the end of the loop below,
  // in different banks.
  g.Label("SYSDIV8_1");
  const std::int32_t loop = g.InstructionCounter;
  Forget(g);
  Sel(g, "SYS_TMP2");
  g.Instr("MOVFW SYS_TMP2", "; vergleichen");
  Sel(g, "SYS_TMP1");
  g.Instr("SUBWF SYS_TMP1,F", "; F-W -> W");
  g.Blank();
  g.Instr("BTFSC STATUS,CARRY");
  g.Instr("GOTO SYSDIV8_2");
  Sel(g, "SYS_TMP1");
  g.Instr("ADDWF SYS_TMP1,F", "; F+W -> F");
  g.Instr("BCF STATUS,CARRY");
  g.Blank();
  g.Label("SYSDIV8_2");
  Sel(g, "SYS_TMP3");
  g.Instr("RLF SYS_TMP3,F");
  Sel(g, "SYS_TMP2");
  g.Instr("RRF SYS_TMP2,F");
  Sel(g, "SYS_TMP4");
  g.Instr("DECFSZ SYS_TMP4,F");
  g.Instr("GOTO SYSDIV8_1");
  const std::int32_t done = g.InstructionCounter;
  g.Blank();
  g.Instr("RETURN");
  g.Blank();
  // Reached from the zero test in SYS_TMP2's bank.
  g.Label("SYSDIV8_ERROR");
  Forget(g);
  g.Instr("MOVLW 255");
  Sel(g, "SYS_TMP3");
  g.Instr("MOVWF SYS_TMP3");
  g.Instr("RETURN");
  // A divisor not 0 is shifted at most 7 times, and the division loop
  // runs once per shift and once more.
  CountRoutine(g, "SYSDIV8", {start, normalise, loop, done}, {1, 8, 8, 1});
}

void EmitSysDiv16(Gen& g) {
  g.Blank();
  g.Comment(kStars40);
  g.Comment("; Division 16 - Bit");
  g.Comment("; OP1 = SYS_TMP1,2");
  g.Comment("; OP2 = SYS_TMP3,4");
  g.Comment(kStars40);
  g.Blank();
  RoutineEntry(g, "SYSDIV16");
  const std::int32_t start = g.InstructionCounter;
  Forget(g);
  Sel(g, "SYS_TMP3");
  g.Instr("MOVFW SYS_TMP3", "; Division durch 0 ?");
  Sel(g, "SYS_TMP4");
  g.Instr("IORWF SYS_TMP4,W");
  Sel(g, "SYS_TMP5");
  g.Instr("BTFSC STATUS,ZERO");
  g.Instr("GOTO SYSDIV16_ERROR");
  g.Blank();
  g.Instr("CLRF SYS_TMP5", "; Ergebnis l\xF6schen");
  Sel(g, "SYS_TMP6");
  g.Instr("CLRF SYS_TMP6");
  g.Instr("MOVLW 1");
  Sel(g, "SYS_TMP7");
  g.Instr("MOVWF SYS_TMP7");
  // Entered from SYS_TMP7's bank and from its own loop in SYS_TMP4's.
  g.Label("SYSDIV16_0");
  const std::int32_t normalise = g.InstructionCounter;
  Sel(g, "SYS_TMP4");
  g.Instr("BTFSC SYS_TMP4,7", "; OP2 linksb\xFCndig");
  g.Instr("GOTO SYSDIV16_1");
  Sel(g, "SYS_TMP7");
  g.Instr("INCF SYS_TMP7,F");
  g.Instr("BCF STATUS,CARRY");
  Sel(g, "SYS_TMP3");
  g.Instr("RLF SYS_TMP3,F");
  Sel(g, "SYS_TMP4");
  g.Instr("RLF SYS_TMP4,F");
  g.Instr("GOTO SYSDIV16_0");
  g.Blank();
  g.Label("SYSDIV16_1");
  const std::int32_t loop = g.InstructionCounter;
  Forget(g);
  Sel(g, "SYS_TMP4");
  g.Instr("MOVFW SYS_TMP4", "; OP1 und OP2 vergleichen");
  Sel(g, "SYS_TMP2");
  g.Instr("SUBWF SYS_TMP2,W", "; F-W -> W");
  g.Instr("BTFSS STATUS,ZERO");
  g.Instr("GOTO SYSDIV16_2");
  Sel(g, "SYS_TMP3");
  g.Instr("MOVFW SYS_TMP3");
  Sel(g, "SYS_TMP1");
  g.Instr("SUBWF SYS_TMP1,W", "; F-W -> W");
  g.Blank();
  g.Label("SYSDIV16_2");
  Forget(g);
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("GOTO SYSDIV16_3");
  Sel(g, "SYS_TMP4");
  g.Instr("MOVFW SYS_TMP4", "; OP1-OP2");
  Sel(g, "SYS_TMP2");
  g.Instr("SUBWF SYS_TMP2,F", "; F-W -> F");
  Sel(g, "SYS_TMP3");
  g.Instr("MOVFW SYS_TMP3");
  Sel(g, "SYS_TMP1");
  g.Instr("SUBWF SYS_TMP1,F", "; F-W -> F");
  Sel(g, "SYS_TMP2");
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("DECF SYS_TMP2,F");
  g.Instr("BSF STATUS,CARRY");
  g.Label("SYSDIV16_3");
  Forget(g);
  Sel(g, "SYS_TMP5");
  g.Instr("RLF SYS_TMP5,F", "; Ergebnis aktualisieren");
  Sel(g, "SYS_TMP6");
  g.Instr("RLF SYS_TMP6,F");
  Sel(g, "SYS_TMP4");
  g.Instr("RRF SYS_TMP4,F", "; OP2 nach rechts schieben");
  Sel(g, "SYS_TMP3");
  g.Instr("RRF SYS_TMP3,F");
  Sel(g, "SYS_TMP7");
  g.Instr("DECFSZ SYS_TMP7,F", "; Z\xE4hler -1");
  g.Instr("GOTO SYSDIV16_1");
  const std::int32_t done = g.InstructionCounter;
  g.Blank();
  g.Instr("RETURN");
  g.Blank();
  // Reached from the zero test, where SYS_TMP5's bank was selected; the
  // bank tracked here is that of the loop above.
  g.Label("SYSDIV16_ERROR");
  Forget(g);
  g.Instr("MOVLW 255");
  Sel(g, "SYS_TMP5");
  g.Instr("MOVWF SYS_TMP5");
  Sel(g, "SYS_TMP6");
  g.Instr("MOVWF SYS_TMP6");
  g.Instr("RETURN");
  g.Blank();
  // A divisor not 0 is shifted at most 15 times, and the division loop
  // runs once per shift and once more.
  CountRoutine(g, "SYSDIV16", {start, normalise, loop, done}, {1, 16, 16, 1});
}

void EmitMathSubroutines(Gen& g) {
  const ResourceFlags& r = g.ws.analysis.Resources;
  if (r.SysMul8Used) EmitSysMul8(g);
  if (r.SysMul16Used) EmitSysMul16(g);
  if (r.SysDiv8Used) EmitSysDiv8(g);
  if (r.SysDiv16Used) EmitSysDiv16(g);
}

void WriteSubroutineSection(Gen& g) {
  Workspace& ws = g.ws;
  g.Blank();
  g.Comment(kStars40);
  g.Comment("; Subroutines");
  g.Comment(kStars40);
  g.Blank();
  if (ws.analysis.Resources.TableJumpUsed) EmitTableJump(g);
  EmitAnalogReads(g, g.PortDirectionBits, AnalogDelayCount(ws.doc.Settings.ClockFrequency));
  for (std::size_t i = 0; i < ws.doc.Bauteile.size(); ++i)
    ws.doc.Bauteile.at(i)->EmitSubroutines(g);
}

}  // namespace vx
