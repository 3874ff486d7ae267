/*
 * Text routines for names, numbers and lines. The name checks all share IsNameChar and
 * kNameLength. SplitLines and StripExtension cut texts into lines and paths. The number routines
 * convert between binary-digit texts and integers, and ParseNumericName decides whether a whole
 * name is a decimal or hex number that fits in 32 bits.
 */
#include "model/Text.h"

#include <cstdint>
#include <utility>

namespace vx {

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool IsNameText(const std::string& s) {
  // The length is checked before the characters, and an empty text passes. Only upper-case letters
  // count as name characters, so "abc" fails.
  if (s.size() > kNameLength) return false;
  for (char ch : s)
    if (!IsNameChar(ch)) return false;
  return true;
}

bool IsVariableName(const std::string& s) {
  return !s.empty() && s[0] >= 'A' && s[0] <= 'Z' && IsNameText(s);
}

bool IsSymbolName(const std::string& s) {
  return !s.empty() && !(s[0] >= '0' && s[0] <= '9') && IsNameText(s);
}

bool IsNetText(const std::string& s) {
  if (s.size() > kNameLength) return false;
  for (char ch : s)
    if (ch != '.' && !IsNameChar(ch)) return false;
  return true;
}

bool HasControlChar(const std::string& s) {
  for (char ch : s) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b == 0x7F) return true;
  }
  return false;
}

std::string Cut(const std::string& s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// "A\r\nB\n" gives "A" and "B". An empty text gives no lines, and "\n\n" gives two empty lines. A
// CR is removed only from the end of a line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // When the last LF is the text's last character, `at` becomes size() and the loop ends, so no
    // empty line is added.
    at = end + 1;
  }
  return lines;
}

std::string StripExtension(const std::string& fileName) {
  // Only the last path component can carry the extension; a dot in a folder
  // name ("/a/X.ASM/Y.ASM", "/home/j.doe/file") must not be touched.
  const std::size_t sep = fileName.find_last_of("/\\");
  const std::size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
  const std::size_t dot = fileName.rfind('.');
  // For "/a/X.ASM/Y" the last dot lies before nameStart and the text stays as it is. For "/a/.cfg"
  // the dot is at nameStart and "/a/" comes back.
  if (dot == std::string::npos || dot < nameStart) return fileName;
  return fileName.substr(0, dot);
}

int BinStrToInt(const std::string& text) {
  // Unsigned so that texts longer than 32 digits wrap instead of overflowing.
  std::uint32_t value = 0;
  std::uint32_t weight = 1;
  // Digits are weighted from the right: "101" gives 5, and "1x1" also gives 5. After 32 positions
  // the weight has shifted to 0, so digits further left add nothing.
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    if (*it == '1') value += weight;
    weight <<= 1;
  }
  return static_cast<int>(value);
}

std::string IntToBinStr(std::int16_t value, bool sixteen) {
  const int bits = sixteen ? 16 : 8;
  // A negative value is taken as its 16-bit pattern. For -1 with sixteen false only the low 8 bits
  // show: "11111111".
  const auto v = static_cast<std::uint16_t>(value);
  std::string s;
  s.reserve(bits);
  for (int b = bits - 1; b >= 0; --b) s += ((v >> b) & 1) ? '1' : '0';
  return s;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::int32_t> ParseNumericName(const std::string& text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  if (i == n) return std::nullopt;

  bool hex = false;
  if (text[i] == '$' || text[i] == 'X' || text[i] == 'x') {
    hex = true;
    ++i;
  } else if (text[i] == '0' && i + 1 < n && (text[i + 1] == 'X' || text[i + 1] == 'x')) {
    hex = true;
    i += 2;
  }

  if (hex) {
    if (i == n) return std::nullopt;
    // Up to 32 bits; $FFFFFFFF is -1, as for a 32-bit register.
    std::uint64_t v = 0;
    for (; i < n; ++i) {
      const int d = HexDigit(text[i]);
      if (d < 0) return std::nullopt;
      v = v * 16 + static_cast<std::uint64_t>(d);
      // The check runs after every digit, so v never grows past 36 bits. Leading zeros such as
      // "$000000001" stay accepted.
      if (v > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  }

  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  if (i == n) return std::nullopt;
  // The limits are asymmetric, so "-2147483648" is accepted and "2147483648" is not. Trailing
  // blanks, a lone sign and any other character give nullopt.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t v = 0;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    if (v > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -v : v);
}

}  // namespace vx
