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

}  // namespace vx
