// The symbols a device's include file defines (from the assembler's header
// folder), so the translator can tell a variable that would clash with them.
#pragma once

#include <set>
#include <string>

namespace vx {

// Upper-case names of every "NAME EQU value" line of the include file (the
// generated source's INCLUDE name, e.g. "P16F84.INC"). Empty when the header
// folder or the file cannot be found: then nothing can be checked.
const std::set<std::string>& IncludeSymbols(const std::string& includeName);

// True for an upper-case name the assembler takes as its own word wherever a
// label may stand: a directive (RES, DW, END, ...), an operator (LOW, HIGH,
// UPPER), an instruction or special mnemonic of either core (MOVWF, OPTION,
// SKPZ, B, ...), and the names the generated header defines itself (ZERO,
// CARRY). A variable of such a name makes the source fail to assemble.
bool IsAssemblerWord(const std::string& name);
const std::set<std::string>& AssemblerWords();

}  // namespace vx
