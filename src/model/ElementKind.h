// The type code of every object on a sheet: the number the project and
// clipboard files store before each object, the tool a click places and the
// key of the factory. It is also the glossary of the block classes, whose
// names keep the German of the file format.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

enum ElementKind : std::uint8_t {
  kKindGate = 3,            // TGatter, blocks/Gate.h: AND, OR, exclusive OR gate (Gatter = gate)
  kKindKnoten = 4,          // TKnoten, model/Knoten.h: wire junction node (Knoten = node)
  kKindTimer = 5,           // TTimerBauteil, blocks/Timer.h: square-wave timer
  kKindCounter = 6,         // TZaehler, blocks/Counter.h: 8-bit counter (Zaehler = counter)
  kKindMonoFlop = 7,        // TPuls, blocks/MonoFlop.h: mono-flop, on- and off-delay
  kKindData = 8,            // TData8, blocks/Data8.h: data source: number, variable or A/D input
  kKindSchmittTrigger = 9,  // TSTrigg8, blocks/SchmittTrigger.h: Schmitt trigger on 8/16-bit values
  kKindShiftRegister = 10,  // TSRegist, blocks/ShiftRegister.h: 8-bit shift register
  kKindComment = 11,        // TText, blocks/Comment.h: a line of comment text
  kKindInclude = 12,        // TInc, blocks/Include.h: the user's assembler include file
  kKindTable = 13,          // TTabelle, blocks/Table.h: table of constants (Tabelle = table)
  kKindRSFF = 14,           // TRSFF, blocks/RSFF.h: RS flip-flop
  kKindCall = 15,           // TCall, blocks/TableCall.h: table lookup (calls into a table)
  kKindMux = 16,            // TMux, blocks/Mux.h: multiplexer / demultiplexer
  kKindPulseIn = 17,        // TPulsIn, blocks/PulseInput.h: pulse length measured on RB4-RB7
  kKindPulseOut = 18,       // TPulsOut, blocks/PulseOutput.h: timed pulse or hardware PWM output
  kKindComparator = 19,     // TVergl, blocks/Comparator.h: comparator (Vergleich = comparison)
  kKindArithmetic = 20,     // TMathe, blocks/Arithmetic.h: add, subtract, multiply, divide
  kKindUpDownCounter = 21,  // TVRZaehl, blocks/UpDownCounter.h: 8/16-bit up/down counter
  kKindLevel = 22,          // TGnd, blocks/Gnd.h: constant level GND or VCC
  kKindDistributor = 23,    // TBV, blocks/Distributor.h: bits to byte and back (Bit-Verteiler)
  kKindEEPROM = 24,         // TEE, blocks/EEPROM.h: variables kept in internal or serial EEPROM
  kKindLabel = 25,          // TSpl, blocks/Label.h: label joining nets by name
  kKindLimit = 26,          // TLimit, blocks/Limit.h: limiter between two bounds
  kKindLCDBase = 27,        // TLCDBase, blocks/LCDBase.h: LCD module (display driver)
  kKindLCDText = 28,        // TLCDText, blocks/LCDText.h: LCD output of a text or a value
  kKindSleep = 29,          // TSleep, blocks/Sleep.h: sleep mode while the input is active
  kKindOneShot = 30,        // TShot, blocks/OneShot.h: one-shot for one main-loop pass
  kKindUart = 31,           // TUart, blocks/Uart.h: UART base: the hardware USART
  kKindUartData = 32,       // TUData, blocks/UData.h: UART data frame sent or received
};

// Two letters beginning with R read as a port (RA, RB ...): such a name gets
// no register of its own.
inline bool PortAliasName(const std::string& name) { return name.size() == 2 && name[0] == 'R'; }

constexpr std::uint8_t kFirstElementKind = kKindGate;
constexpr std::uint8_t kLastElementKind = kKindUartData;

}  // namespace vx
