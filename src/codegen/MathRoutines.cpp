// The multiply and divide subroutines: SYSMUL8, SYSMUL16, SYSDIV8, SYSDIV16.
#include <vector>

#include "codegen/Gen.h"
#include "codegen/SystemRoutines.h"
#include "model/Messages.h"

namespace vx {

namespace {

const char* const kStars40 = ";****************************************";

constexpr std::uint8_t kUnknownBank = 255;

void Forget(Gen& g) { g.CurrentBank = kUnknownBank; }

// The routine's entry: its label, remembered for the callers' page selects.
// A 12-bit CALL holds only the low eight address bits of a page: a routine
// in the upper half of a page cannot be called (gpasm would cut the target
// without a word), so that is reported.
void RoutineEntry(Gen& g, const char* label) {
  g.Label(label);
  g.RoutineAddresses[label] = g.InstructionCounter;
  if (g.device().Core12Bit && g.InstructionCounter % 512 >= 256 && !g.TemporarySource)
    g.Error(msg::InvalidValue, "CALL", label);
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
  EmitOnRegister(g, "CLRF ", "SYS_TMP3");
  g.Instr("MOVLW 8");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP4");
  g.Blank();
  g.Label("SYSMUL8_1");
  const std::int32_t loop = g.InstructionCounter;
  Forget(g);
  EmitOnRegister(g, "MOVFW ", "SYS_TMP1");
  EmitOnRegister(g, "RRF ", "SYS_TMP2,F");
  g.Blank();
  g.EmitBankSelect("SYS_TMP3");
  g.Instr("BTFSC STATUS,CARRY");
  g.Instr("ADDWF SYS_TMP3,F");
  g.Blank();
  // The addition leaves its carry: it must not be rotated into the
  // multiplicand.
  g.Instr("BCF STATUS,CARRY");
  EmitOnRegister(g, "RLF ", "SYS_TMP1,F");
  EmitOnRegister(g, "DECFSZ ", "SYS_TMP4,F");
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
  EmitOnRegister(g, "MOVWF ", "SYS_TMP7");
  g.Blank();
  EmitOnRegister(g, "CLRF ", "SYS_TMP5", "; clear result");
  EmitOnRegister(g, "CLRF ", "SYS_TMP6");
  g.Blank();
  g.Label("SYSMUL16_1");
  const std::int32_t loop = g.InstructionCounter;
  Forget(g);
  EmitOnRegister(g, "RRF ", "SYS_TMP4,F");
  EmitOnRegister(g, "RRF ", "SYS_TMP3,F");
  g.Blank();
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("GOTO SYSMUL16_2");
  EmitOnRegister(g, "MOVFW ", "SYS_TMP2", "; add High-Byte");
  EmitOnRegister(g, "ADDWF ", "SYS_TMP6,F");
  EmitOnRegister(g, "MOVFW ", "SYS_TMP1", "; add Low-Byte");
  EmitOnRegister(g, "ADDWF ", "SYS_TMP5,F");
  g.EmitBankSelect("SYS_TMP6");
  g.Instr("BTFSC STATUS,CARRY", "; carry ?");
  g.Instr("INCF SYS_TMP6,F", "; add 256 to result");
  g.Blank();
  g.Label("SYSMUL16_2");
  Forget(g);
  g.Instr("BCF STATUS,CARRY");
  EmitOnRegister(g, "RLF ", "SYS_TMP1,F");
  EmitOnRegister(g, "RLF ", "SYS_TMP2,F");
  EmitOnRegister(g, "DECFSZ ", "SYS_TMP7,F");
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
  EmitOnRegister(g, "MOVF ", "SYS_TMP2,F");
  g.Instr("BTFSC STATUS,ZERO");
  g.Instr("GOTO SYSDIV8_ERROR");
  EmitOnRegister(g, "CLRF ", "SYS_TMP3", "; Ergebnis l\xF6schen");
  g.Instr("MOVLW 1");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP4");
  g.Blank();
  // Entered from SYS_TMP4's bank and from its own loop in SYS_TMP2's: the
  // select below is right from both.
  g.Label("SYSDIV8_0");
  const std::int32_t normalise = g.InstructionCounter;
  EmitOnRegister(g, "BTFSC ", "SYS_TMP2,7", "; OP2 linksb\xFCndig");
  g.Instr("GOTO SYSDIV8_1");
  EmitOnRegister(g, "INCF ", "SYS_TMP4,F");
  g.Instr("BCF STATUS,CARRY");
  EmitOnRegister(g, "RLF ", "SYS_TMP2,F");
  g.Instr("GOTO SYSDIV8_0");
  g.Blank();
  // Reached from the normalising loop and from the end of the loop below,
  // in different banks.
  g.Label("SYSDIV8_1");
  const std::int32_t loop = g.InstructionCounter;
  Forget(g);
  EmitOnRegister(g, "MOVFW ", "SYS_TMP2", "; vergleichen");
  EmitOnRegister(g, "SUBWF ", "SYS_TMP1,F", "; F-W -> W");
  g.Blank();
  g.Instr("BTFSC STATUS,CARRY");
  g.Instr("GOTO SYSDIV8_2");
  EmitOnRegister(g, "ADDWF ", "SYS_TMP1,F", "; F+W -> F");
  g.Instr("BCF STATUS,CARRY");
  g.Blank();
  g.Label("SYSDIV8_2");
  EmitOnRegister(g, "RLF ", "SYS_TMP3,F");
  EmitOnRegister(g, "RRF ", "SYS_TMP2,F");
  EmitOnRegister(g, "DECFSZ ", "SYS_TMP4,F");
  g.Instr("GOTO SYSDIV8_1");
  const std::int32_t done = g.InstructionCounter;
  g.Blank();
  g.Instr("RETURN");
  g.Blank();
  // Reached from the zero test in SYS_TMP2's bank.
  g.Label("SYSDIV8_ERROR");
  Forget(g);
  g.Instr("MOVLW 255");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP3");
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
  EmitOnRegister(g, "MOVFW ", "SYS_TMP3", "; Division durch 0 ?");
  EmitOnRegister(g, "IORWF ", "SYS_TMP4,W");
  g.EmitBankSelect("SYS_TMP5");
  g.Instr("BTFSC STATUS,ZERO");
  g.Instr("GOTO SYSDIV16_ERROR");
  g.Blank();
  g.Instr("CLRF SYS_TMP5", "; Ergebnis l\xF6schen");
  EmitOnRegister(g, "CLRF ", "SYS_TMP6");
  g.Instr("MOVLW 1");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP7");
  // Entered from SYS_TMP7's bank and from its own loop in SYS_TMP4's.
  g.Label("SYSDIV16_0");
  const std::int32_t normalise = g.InstructionCounter;
  EmitOnRegister(g, "BTFSC ", "SYS_TMP4,7", "; OP2 linksb\xFCndig");
  g.Instr("GOTO SYSDIV16_1");
  EmitOnRegister(g, "INCF ", "SYS_TMP7,F");
  g.Instr("BCF STATUS,CARRY");
  EmitOnRegister(g, "RLF ", "SYS_TMP3,F");
  EmitOnRegister(g, "RLF ", "SYS_TMP4,F");
  g.Instr("GOTO SYSDIV16_0");
  g.Blank();
  g.Label("SYSDIV16_1");
  const std::int32_t loop = g.InstructionCounter;
  Forget(g);
  EmitOnRegister(g, "MOVFW ", "SYS_TMP4", "; OP1 und OP2 vergleichen");
  EmitOnRegister(g, "SUBWF ", "SYS_TMP2,W", "; F-W -> W");
  g.Instr("BTFSS STATUS,ZERO");
  g.Instr("GOTO SYSDIV16_2");
  EmitOnRegister(g, "MOVFW ", "SYS_TMP3");
  EmitOnRegister(g, "SUBWF ", "SYS_TMP1,W", "; F-W -> W");
  g.Blank();
  g.Label("SYSDIV16_2");
  Forget(g);
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("GOTO SYSDIV16_3");
  EmitOnRegister(g, "MOVFW ", "SYS_TMP4", "; OP1-OP2");
  EmitOnRegister(g, "SUBWF ", "SYS_TMP2,F", "; F-W -> F");
  EmitOnRegister(g, "MOVFW ", "SYS_TMP3");
  EmitOnRegister(g, "SUBWF ", "SYS_TMP1,F", "; F-W -> F");
  g.EmitBankSelect("SYS_TMP2");
  g.Instr("BTFSS STATUS,CARRY");
  g.Instr("DECF SYS_TMP2,F");
  g.Instr("BSF STATUS,CARRY");
  g.Label("SYSDIV16_3");
  Forget(g);
  EmitOnRegister(g, "RLF ", "SYS_TMP5,F", "; Ergebnis aktualisieren");
  EmitOnRegister(g, "RLF ", "SYS_TMP6,F");
  EmitOnRegister(g, "RRF ", "SYS_TMP4,F", "; OP2 nach rechts schieben");
  EmitOnRegister(g, "RRF ", "SYS_TMP3,F");
  EmitOnRegister(g, "DECFSZ ", "SYS_TMP7,F", "; Z\xE4hler -1");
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
  EmitOnRegister(g, "MOVWF ", "SYS_TMP5");
  EmitOnRegister(g, "MOVWF ", "SYS_TMP6");
  g.Instr("RETURN");
  g.Blank();
  // A divisor not 0 is shifted at most 15 times, and the division loop
  // runs once per shift and once more.
  CountRoutine(g, "SYSDIV16", {start, normalise, loop, done}, {1, 16, 16, 1});
}

void EmitMathSubroutines(Gen& g) {
  const ResourceFlags& r = g.resources();
  if (r.SysMul8Used) EmitSysMul8(g);
  if (r.SysMul16Used) EmitSysMul16(g);
  if (r.SysDiv8Used) EmitSysDiv8(g);
  if (r.SysDiv16Used) EmitSysDiv16(g);
}

}  // namespace vx
