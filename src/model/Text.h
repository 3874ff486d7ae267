// Small text routines shared by the core. Texts are Windows-1252 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx {

// Upper-cases the ASCII letters a-z only.
std::string UpperAscii(std::string s);
// The first n characters.
std::string Cut(const std::string& s, std::size_t n);
// Element, connection and variable names keep at most this many characters.
constexpr std::size_t kNameLength = 32;
// The registers of an element and the high byte of a byte net add "_HI" or
// "_FD" to its name and are declared with kNameLength characters: the forms
// take such names only as long as leaves that room.
constexpr std::size_t kNameStemLength = kNameLength - 3;
inline std::string CutName(const std::string& s) { return Cut(s, kNameLength); }
// Upper case, at most 32 characters: the form of every element and net name.
inline std::string NormName(const std::string& s) { return CutName(UpperAscii(s)); }

// The one rule for names the assembler reads: the letters A-Z, the digits
// and "_" (a bit name adds one "." before its bit number, checked apart).
inline bool IsNameChar(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
}
// At most 32 characters, every one a name character (empty passes).
bool IsNameText(const std::string& s);
// A variable or element name: a letter first, then name characters.
bool IsVariableName(const std::string& s);
// A name the assembler reads as a symbol: not empty, name characters, no
// digit first ("1A" would be read as a number or refused).
bool IsSymbolName(const std::string& s);
// Name characters and ".", at most 32: a bit or byte net, a pin.
bool IsNetText(const std::string& s);
// A character below the blank, or DEL: never part of a name or a text
// written into a source line.
bool HasControlChar(const std::string& s);

// The lines of a text without their CR LF or LF ends; a last line without
// an end counts, an end at the text's end adds no empty line.
std::vector<std::string> SplitLines(const std::string& text);

// Removes the file name's extension (the last component's suffix only).
std::string StripExtension(const std::string& fileName);
// Binary digit text to integer: every "1" adds its weight, any other
// character only takes a position.
int BinStrToInt(const std::string& text);
// 8 or 16 binary digits, most significant first.
std::string IntToBinStr(std::int16_t value, bool sixteen);

// The integer conversion used wherever a name may be a number: optional
// leading blanks, then an optional sign and decimal digits, or a hex prefix
// ($, X, x, 0X, 0x) and hex digits. nullopt when the whole text is not such a
// number.
std::optional<std::int32_t> ParseNumericName(const std::string& text);
inline bool IsNumericName(const std::string& text) { return ParseNumericName(text).has_value(); }

}  // namespace vx
