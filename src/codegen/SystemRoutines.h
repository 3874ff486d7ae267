// The routines the program header places between the reset vector and the
// initialisation: the interrupt routine in its forms, the multiply and divide
// subroutines and the "; Subroutines" section with the A/D read routines.
#pragma once

#include <array>
#include <functional>
#include <string>

namespace vx {

class Gen;

// ---- time base ----
// Instruction cycles per tick: a wrap of TMR0 counting every cycle (14-bit
// core), or one count of TMR0 behind the 1:256 prescaler (12-bit core).
inline constexpr double kCyclesPerTick = 256.0;
// Ticks of a time in ms at a clock (Hz), rounded half to even (not limited);
// 0 without a clock. Timers and mono-flops count their constant times so.
double TimeBaseTicks(double ms, double clockFrequency);

// ---- interrupt routine ----
// Banner and entry: the 12-bit polling test or the 14-bit context save.
void EmitInterruptEntry(Gen& g);
// The elements' interrupt parts, the timer flag and the tick counters (on
// the 12-bit core each counter goes up by the ticks since the last poll);
// `beforeTick` writes between the parts and the timer flag.
void EmitTimeBaseTick(Gen& g, const std::function<void()>& beforeTick = {});
// Label EXITINT and the context restore.
void EmitInterruptExit(Gen& g);
// The whole routine when pulse inputs are used without the time base.
void EmitRBChangeInterrupt(Gen& g);
// The whole routine when pulse inputs and the time base are both used.
void EmitRBChangeTimerInterrupt(Gen& g);

// ---- subroutines ----
// SYSMUL8, SYSMUL16, SYSDIV8, SYSDIV16 as the resource flags ask for them.
void EmitMathSubroutines(Gen& g);
// The four writers; each records its worst-case cycles in Gen::RoutineCycles.
// Calling conventions:
//   SYSMUL8   SYS_TMP3 := SYS_TMP1 * SYS_TMP2 (low 8 bits); uses SYS_TMP4
//   SYSMUL16  SYS_TMP6:5 := SYS_TMP2:1 * SYS_TMP4:3 (low 16 bits); uses SYS_TMP7
//   SYSDIV8   SYS_TMP3 := SYS_TMP1 / SYS_TMP2, 255 for a divisor of 0;
//             SYS_TMP1 keeps the remainder; uses SYS_TMP4
//   SYSDIV16  SYS_TMP6:5 := SYS_TMP2:1 / SYS_TMP4:3, 65535 for a divisor
//             of 0; uses SYS_TMP7
// The operands are changed. Each records its entry in Gen::RoutineAddresses.
void EmitSysMul8(Gen& g);
void EmitSysMul16(Gen& g);
void EmitSysDiv8(Gen& g);
void EmitSysDiv16(Gen& g);
// The "; Subroutines" banner, the table jump when used, the A/D read
// routines and every element's EmitSubroutines in list order.
void WriteSubroutineSection(Gen& g);
// One READ_AN<n> routine per channel in use.
void EmitAnalogReads(Gen& g, const std::array<std::string, 16>& directions, int delayCount);

// Acquisition delay loop count for the A/D routines: 15 us in loops of
// three instruction cycles, rounded half to even (5 at 4 MHz, 25 at 20 MHz,
// 2 at 2 MHz, 0 for the NOP form at 400 kHz), at most 255 for MOVLW.
int AnalogDelayCount(double clockFrequency);

}  // namespace vx
