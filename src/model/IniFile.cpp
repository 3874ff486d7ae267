#include "model/IniFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "model/Text.h"
#include "util/Files.h"

namespace vx {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The line break starting at `pos`, a CR or an LF: LF, CR LF or a lone CR.
const char* BreakAt(const std::string& s, std::size_t pos) {
  if (s[pos] == '\n') return "\n";
  return pos + 1 < s.size() && s[pos + 1] == '\n' ? "\r\n" : "\r";
}

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && UpperAscii(a) == UpperAscii(b);
}

std::string FirstLine(const std::string& s) {
  const auto cut = s.find_first_of("\r\n");
  return cut == std::string::npos ? s : s.substr(0, cut);
}

}  // namespace

std::string IniFile::trimmed(const std::string& s) { return Trim(s); }

IniFile::IniFile(std::string path) : path_(std::move(path)) { reload(); }

void IniFile::reload() {
  // Only a regular file is read: a FIFO here would block the start for ever.
  std::string bytes;
  if (ReadWholeFile(path_, bytes, kMaxIniFileBytes) != ReadStatus::Ok) bytes.clear();
  setText(bytes);
}

void IniFile::setText(const std::string& content) {
  lines_.clear();
  eol_ = "\n";
  finalEol_ = true;
  if (content.empty()) return;
  // A lone CR ends a line as LF and CR LF do, as writeString takes it: so a
  // value never holds one, and a key behind it is a key of its own, as an
  // editor shows it. Added lines end as the first line does.
  const auto firstBreak = content.find_first_of("\r\n");
  if (firstBreak != std::string::npos) eol_ = BreakAt(content, firstBreak);
  finalEol_ = content.back() == '\n' || content.back() == '\r';

  std::size_t pos = 0;
  while (pos < content.size()) {
    auto cut = content.find_first_of("\r\n", pos);
    if (cut == std::string::npos) cut = content.size();
    // Each line keeps its own end, so a line the program does not touch is
    // written back as it was, whatever the other lines end with.
    Line line;
    line.raw = content.substr(pos, cut - pos);
    if (cut < content.size()) line.end = BreakAt(content, cut);
    pos = cut + line.end.size();

    const std::string t = Trim(line.raw);
    if (!t.empty() && t[0] == '[') {
      const auto close = t.find(']');
      line.kind = Line::Section;
      line.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    } else if (!t.empty() && t[0] != ';') {
      const auto eq = t.find('=');
      if (eq != std::string::npos) {
        line.kind = Line::Key;
        line.name = Trim(t.substr(0, eq));
        line.value = Trim(t.substr(eq + 1));
      }
    }
    lines_.push_back(std::move(line));
  }
}

std::string IniFile::text() const {
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i].raw;
    if (!lines_[i].end.empty())
      out += lines_[i].end;
    else if (i + 1 < lines_.size() || finalEol_)
      out += eol_;
  }
  return out;
}

bool IniFile::save() const {
  std::string error;
  return WriteFileAtomic(path_, text(), error);
}

long IniFile::findSection(const std::string& section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Line::Section && SameName(lines_[i].name, section))
      return static_cast<long>(i);
  return -1;
}

long IniFile::findKey(long sec, const std::string& key) const {
  for (std::size_t i = static_cast<std::size_t>(sec) + 1; i < lines_.size(); ++i) {
    if (lines_[i].kind == Line::Section) break;
    if (lines_[i].kind == Line::Key && SameName(lines_[i].name, key)) return static_cast<long>(i);
  }
  return -1;
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& def) const {
  const long sec = findSection(section);
  if (sec < 0) return def;
  const long k = findKey(sec, key);
  return k < 0 ? def : lines_[static_cast<std::size_t>(k)].value;
}

std::int32_t IniFile::readInteger(const std::string& section, const std::string& key,
                                  std::int32_t def) const {
  const long sec = findSection(section);
  if (sec < 0) return def;
  const long k = findKey(sec, key);
  if (k < 0) return def;
  return ParseNumericName(lines_[static_cast<std::size_t>(k)].value).value_or(def);
}

bool IniFile::readBool(const std::string& section, const std::string& key, bool def) const {
  return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::hasKey(const std::string& section, const std::string& key) const {
  const long sec = findSection(section);
  return sec >= 0 && findKey(sec, key) >= 0;
}

void IniFile::writeString(const std::string& section, const std::string& key,
                          const std::string& rawValue) {
  const std::string value = FirstLine(rawValue);
  long sec = findSection(section);
  if (sec < 0) {
    if (!lines_.empty() && !Trim(lines_.back().raw).empty()) lines_.push_back(Line{});
    Line header;
    header.kind = Line::Section;
    header.name = section;
    header.raw = "[" + section + "]";
    lines_.push_back(header);
    sec = static_cast<long>(lines_.size()) - 1;
  }
  const long k = findKey(sec, key);
  if (k >= 0) {
    Line& line = lines_[static_cast<std::size_t>(k)];
    line.value = value;
    line.raw = line.name + "=" + value;
    return;
  }
  // A new key goes after the section's last non-blank line.
  std::size_t insertAt = static_cast<std::size_t>(sec) + 1;
  for (std::size_t i = insertAt; i < lines_.size() && lines_[i].kind != Line::Section; ++i)
    if (!Trim(lines_[i].raw).empty()) insertAt = i + 1;
  Line line;
  line.kind = Line::Key;
  line.name = key;
  line.value = value;
  line.raw = key + "=" + value;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
}

void IniFile::writeInteger(const std::string& section, const std::string& key, std::int32_t value) {
  writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(const std::string& section, const std::string& key, bool value) {
  writeString(section, key, value ? "1" : "0");
}

}  // namespace vx
