/*
 * Reads the EQU symbol names of a device's include file and holds a fixed set of assembler words,
 * so a variable name that clashes with either can be found. IncludeSymbols reads each include name
 * once, in the first header folder that has the file, and keeps the set under a lock for every
 * later call.
 */
#include "codegen/IncludeSymbols.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "codegen/Build.h"
#include "model/Text.h"
#include "util/Files.h"

namespace vx {

namespace {

// Builds the file name from the include name, e.g. "P16F84.INC" becomes "p16f84.inc".
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Folders are tried in order: the environment folder when it is set and not empty, then the two
// system folders. A file that cannot be read, or any status other than Ok, moves on to the next
// folder. The first file read ends the search even if it yields no symbols, and no file at all
// gives an empty set.
std::set<std::string> ReadSymbols(const std::string& includeName) {
  std::set<std::string> symbols;
  std::vector<std::string> folders;
  if (const char* env = std::getenv("VORLIX_GPUTILS_HEADERS"); env && *env) folders.push_back(env);
  folders.push_back("/usr/share/gputils/header");
  folders.push_back("/usr/local/share/gputils/header");
  for (const std::string& folder : folders) {
    std::string bytes;
    const std::string file = folder + "/" + Lower(includeName);
    if (ReadWholeFile(file, bytes, kMaxAssemblerTextBytes) != ReadStatus::Ok) continue;
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line)) {
      // Text after ';' is dropped, and a line needs at least two words; e.g. "Foo equ 5" adds
      // "FOO".
      std::istringstream words(line.substr(0, line.find(';')));
      std::string name, directive;
      if (!(words >> name >> directive)) continue;
      if (UpperAscii(directive) == "EQU") symbols.insert(UpperAscii(name));
    }
    break;
  }
  return symbols;
}

}  // namespace

// Each one checked against gpasm: a variable "NAME = 12" used as an operand
// is rejected for every word listed.
const std::set<std::string>& AssemblerWords() {
  static const std::set<std::string> words = {
      // directives
      "__BADRAM", "__BADROM", "__CONFIG", "__IDLOCS", "__MAXRAM", "__MAXROM", "BANKISEL", "BANKSEL",
      "CBLOCK", "CODE", "CODE_PACK", "CONFIG", "CONSTANT", "DA", "DATA", "DB", "DE", "DT", "DW",
      "ELSE", "END", "ENDC", "ENDIF", "ENDM", "ENDW", "EQU", "ERROR", "ERRORLEVEL", "EXITM",
      "EXPAND", "EXTERN", "FILL", "GLOBAL", "IDATA", "IDLOCS", "IF", "IFDEF", "IFNDEF", "INCLUDE",
      "LIST", "LOCAL", "MACRO", "MESSG", "NOEXPAND", "NOLIST", "ORG", "PAGE", "PAGESEL", "PAGESELW",
      "PROCESSOR", "RADIX", "RES", "SET", "SPACE", "SUBTITLE", "TITLE", "UDATA", "UDATA_ACS",
      "UDATA_OVR", "UDATA_SHR", "VARIABLE", "WHILE",
      // operators
      "HIGH", "LOW", "UPPER",
      // instructions of the 12- and 14-bit cores
      "ADDLW", "ADDWF", "ANDLW", "ANDWF", "BCF", "BSF", "BTFSC", "BTFSS", "CALL", "CLRF", "CLRW",
      "CLRWDT", "COMF", "DECF", "DECFSZ", "GOTO", "INCF", "INCFSZ", "IORLW", "IORWF", "MOVF",
      "MOVLW", "MOVWF", "NOP", "OPTION", "RETFIE", "RETLW", "RETURN", "RLF", "RRF", "SLEEP",
      "SUBLW", "SUBWF", "SWAPF", "TRIS", "XORLW", "XORWF",
      // special mnemonics
      "ADDCF", "ADDDCF", "B", "BC", "BDC", "BNC", "BNDC", "BNZ", "BZ", "CLRC", "CLRDC", "CLRZ",
      "LCALL", "LGOTO", "MOVFW", "NEGF", "SETC", "SETDC", "SETZ", "SKPC", "SKPDC", "SKPNC",
      "SKPNDC", "SKPNZ", "SKPZ", "SUBCF", "SUBDCF", "TSTF",
      // defined by the generated header
      "ZERO", "CARRY"};
  return words;
}

// The match is exact, with no case folding, so callers must pass an upper-case name.
bool IsAssemblerWord(const std::string& name) { return AssemblerWords().count(name) != 0; }

const std::set<std::string>& IncludeSymbols(const std::string& includeName) {
  static std::mutex lock;
  static std::map<std::string, std::set<std::string>> cache;
  // The cache key is the include name as given, so two spellings of one file are read and kept
  // twice. The returned reference stays valid because map entries do not move when others are
  // added.
  std::lock_guard<std::mutex> guard(lock);
  auto it = cache.find(includeName);
  if (it == cache.end()) it = cache.emplace(includeName, ReadSymbols(includeName)).first;
  return it->second;
}

}  // namespace vx
