// A settings file in the Windows INI format: "[section]" headers, "key=value"
// lines, ";" comments; a line ends in LF, CR LF or a lone CR. Section and key
// names compare case-insensitively (ASCII); values are kept byte for byte,
// with no escaping or quoting, so texts like "-p $PJT, -x" or
// "C:\Programme\x" come back unchanged. Lines the program does not touch
// (comments, unknown sections, blank lines) stay as they were. Plain C++:
// texts are Windows-1252 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// The largest settings file read. The program writes at most about 280 KB
// (most of it a tools list of 255 entries of four 255-character texts); a
// larger file is taken as a missing one.
constexpr std::uint64_t kMaxIniFileBytes = 1 << 20;

class IniFile {
public:
  // A text without the blanks (spaces and tabs) around it: a value written
  // into the file reads back so.
  static std::string trimmed(const std::string& s);

  // Reads the file at `path`; a missing, unreadable or too large file is an
  // empty one.
  explicit IniFile(std::string path);

  const std::string& path() const { return path_; }
  // Replaces the content with the file's present text (empty when missing).
  void reload();
  // Writes the whole content (through a temporary file and a rename).
  // False when the file cannot be written.
  bool save() const;

  // The value as it stands after "=", without the blanks around it.
  std::string readString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  // Decimal or hexadecimal ("$1F", "0x1F") text; anything else gives `def`.
  std::int32_t readInteger(const std::string& section, const std::string& key,
                           std::int32_t def) const;
  // True for any integer other than 0.
  bool readBool(const std::string& section, const std::string& key, bool def) const;
  bool hasKey(const std::string& section, const std::string& key) const;

  // A value ends at a line break: the rest would spill into the file as lines
  // of its own, so it is dropped.
  void writeString(const std::string& section, const std::string& key, const std::string& value);
  void writeInteger(const std::string& section, const std::string& key, std::int32_t value);
  void writeBool(const std::string& section, const std::string& key, bool value);

  // The text save() writes.
  std::string text() const;
  void setText(const std::string& text);

private:
  struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    std::string raw;   // the line as in the file (for Other and untouched lines)
    std::string name;  // section or key name, blanks removed
    std::string value;
    // The line end as read ("\r\n", "\n" or "\r"); empty for a line the
    // program added, or the last one without an end: such a line gets the
    // file's.
    std::string end;
  };

  // Index of the first header of `section`, or -1.
  long findSection(const std::string& section) const;
  // Index of `key`'s line in the section starting at header index `sec`, or -1.
  long findKey(long sec, const std::string& key) const;

  std::string path_;
  std::vector<Line> lines_;
  std::string eol_ = "\n";
  bool finalEol_ = true;
};

}  // namespace vx
