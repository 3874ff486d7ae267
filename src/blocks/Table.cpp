/*
 * Parses, formats and edits the values of a constant table, and writes the table into the program.
 * Typed rows and file lines go through Decimal, Hex and FileValue into ParseTableRow and
 * TakeTableRow, and FormatTableValue turns entries back into row text. TableEditor keeps a working
 * copy: ShowRows fills the eight visible rows from Top and remembers them, so TakeRows must run
 * before anything that refills them. TTabelle stores, checks, draws and edits the element and
 * emits its RETLW block after the main loop.
 */
#include "blocks/Table.h"

#include <algorithm>
#include <cstdio>

#include "codegen/Gen.h"
#include "model/Messages.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

namespace {

// Decimal digits with an optional sign, after optional blanks.
std::optional<std::int64_t> Decimal(const std::string& s) {
  // Only leading blanks are skipped; any other character after the digits, a trailing blank
  // included, fails the parse, and an empty or all-blank text is nullopt.
  std::size_t i = s.find_first_not_of(' ');
  if (i == std::string::npos) return std::nullopt;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  if (i >= s.size()) return std::nullopt;
  std::int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
    // Checked after every digit, so the int64 never overflows; "2147483648" is refused, and
    // "-2147483648" too, since the magnitude is tested before the sign is applied.
    if (v > 0x7FFFFFFF) return std::nullopt;
  }
  return negative ? -v : v;
}

std::optional<std::int64_t> Hex(const std::string& digits) {
  // One to eight digits, so "FFFFFFFF" (4294967295) is the largest result; no sign and no blanks
  // are accepted.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::int64_t v = 0;
  for (char ch : digits) {
    int d;
    if (ch >= '0' && ch <= '9')
      d = ch - '0';
    else if (ch >= 'A' && ch <= 'F')
      d = ch - 'A' + 10;
    else if (ch >= 'a' && ch <= 'f')
      d = ch - 'a' + 10;
    else
      return std::nullopt;
    v = v * 16 + d;
  }
  return v;
}

// A line of a table file: decimal, or "$" hexadecimal.
std::optional<std::int64_t> FileValue(const std::string& line) {
  const std::size_t i = line.find_first_not_of(' ');
  if (i != std::string::npos && line[i] == '$') return Hex(line.substr(i + 1));
  return Decimal(line);
}

}  // namespace

// ------------------------------------------------------------ rows as text

std::optional<std::int32_t> ParseTableRow(const std::string& text) {
  if (text.empty()) return -1;
  switch (text[0]) {
    case '$': {
      const auto v = Hex(text.substr(1));
      if (!v) return std::nullopt;
      return static_cast<std::int32_t>(*v);
    }
    // Binary is cut to its low 16 bits here, so in a 16-bit table it is never reported as too
    // wide.
    case '%': return BinStrToInt(text.substr(1)) & 0xFFFF;
    case '\'': return text.size() > 1 ? static_cast<unsigned char>(text[1]) : 0;
    default: {
      const auto v = Decimal(text);
      if (!v) return std::nullopt;
      return static_cast<std::int32_t>(*v);
    }
  }
}

TableRowValue TakeTableRow(const std::string& text, bool wide, std::uint16_t previous) {
  const auto v = ParseTableRow(text);
  if (!v) return {previous, true};
  const std::int32_t max = wide ? 0xFFFF : 0xFF;
  TableRowValue r;
  // Example for an 8-bit table: "300" is bad and stores 300 & 0xFF = 44; "-1" is bad and stores
  // 0xFF; "abc" does not convert and keeps previous.
  r.bad = *v < 0 || *v > max;
  r.value = static_cast<std::uint16_t>(*v & max);
  return r;
}

std::string FormatTableValue(std::uint16_t value, int mode, bool wide) {
  switch (mode) {
    case kTableHex: {
      char buf[8];
      if (wide)
        std::snprintf(buf, sizeof buf, "$%04X", value);
      else
        std::snprintf(buf, sizeof buf, "$%02X", value & 0xFF);
      return buf;
    }
    case kTableBinary: return "%" + IntToBinStr(static_cast<std::int16_t>(value), wide);
    case kTableChar: return std::string("'") + static_cast<char>(value & 0xFF);
    default: return std::to_string(value);
  }
}

// ------------------------------------------------------------- the editor

TableEditor::TableEditor(const TableDialogData& d, Report report)
    : Length(std::clamp(d.length, 1, kTableEntries)),
      Wide(d.wide ? 1 : 0),
      Entries(d.entries),
      report_(std::move(report)) {
  // Length is clamped to 1..256 whatever the width; the 16-bit limit of 128 is applied by
  // LengthChanged and by the clamp in TTabelle::Edit.
  ShowRows();
}

void TableEditor::Store(TableDialogData& d) const {
  d.length = Length;
  d.entries = Entries;
  d.wide = Wide;
}

void TableEditor::TakeRows() {
  for (int r = 0; r < kTableRows; ++r) {
    const int i = Top + r;
    if (i >= kTableEntries) break;
    const std::string& row = Rows[static_cast<std::size_t>(r)];
    // shown_ is not refreshed here, so an edited row is parsed again by each later TakeRows until
    // ShowRows runs; the same text yields the same entry.
    if (row == shown_[static_cast<std::size_t>(r)]) continue;
    auto& e = Entries[static_cast<std::size_t>(i)];
    const TableRowValue v = TakeTableRow(Rows[static_cast<std::size_t>(r)], Wide != 0, e);
    if (v.bad && report_) report_(msg::ByteRange, std::to_string(i));
    e = v.value;
  }
}

void TableEditor::ShowRows() {
  for (int r = 0; r < kTableRows; ++r) {
    const int i = Top + r;
    Rows[static_cast<std::size_t>(r)] = i < kTableEntries
                                            ? FormatTableValue(Entries[static_cast<std::size_t>(i)],
                                                               Mode, Wide != 0)
                                            : std::string();
    shown_[static_cast<std::size_t>(r)] = Rows[static_cast<std::size_t>(r)];
  }
}

void TableEditor::SetMode(int mode) {
  // Taken first: ShowRows overwrites Rows and shown_, so edits still in the rows would be
  // discarded.
  TakeRows();
  Mode = std::clamp(mode, 0, 3);
  ShowRows();
}

void TableEditor::ScrollTo(int top) {
  TakeRows();
  // Clamped to 0..248, not to ScrollMax, so the rows may show entries beyond Length.
  Top = std::clamp(top, 0, kTableEntries - kTableRows);
  ShowRows();
}

void TableEditor::SetWide(int wide) {
  Wide = wide ? 1 : 0;
  // The length is checked against the new width first: with Length 200, switching to 16 bits
  // reports the length and sets Length to 128. The returned text is dropped.
  LengthChanged(std::to_string(Length));
  TakeRows();
  if (!Wide) {
    for (int r = 0; r < kTableRows && Top + r < kTableEntries; ++r) {
      const int row = Top + r;
      auto& e = Entries[static_cast<std::size_t>(row)];
      // Only the visible entries are cut: 0x1234 at row Top + 2 becomes 0x34 and is reported;
      // entries off screen keep their high byte.
      if (e <= 0xFF) continue;
      if (report_) report_(msg::ByteRange, std::to_string(row));
      e &= 0xFF;
    }
  }
  ShowRows();
}

std::string TableEditor::LengthChanged(const std::string& text) {
  // An empty box is a length being typed.
  if (text.empty()) return text;
  const auto v = Decimal(text);
  if (!v) {
    if (report_) report_(msg::TableLength, "");
    return text;
  }
  // Example for an 8-bit table: "300" or "0" is reported, sets Length to 256 and returns "256";
  // "12x" is reported but leaves Length as it was.
  const int max = TableMaxLength(Wide != 0);
  if (*v < 1 || *v > max) {
    if (report_) report_(msg::TableLength, "");
    Length = max;
    return std::to_string(max);
  }
  Length = static_cast<int>(*v);
  return text;
}

void TableEditor::LoadText(const std::string& text) {
  const int max = TableMaxLength(Wide != 0);
  const std::int64_t mask = Wide ? 0xFFFF : 0xFF;
  int count = 0;
  bool masked = false;
  std::size_t at = 0;
  while (at < text.size() && count < max) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    // Trailing CR, blanks and tabs are removed so CRLF files parse; Decimal would otherwise refuse
    // them.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    const auto v = FileValue(line);
    if (!v) {
      if (report_) report_(msg::InvalidValue, CutName(line));
      break;
    }
    // Negative values are masked too: "-1" stores 0xFF in an 8-bit table. The report comes once,
    // after the loop.
    if (*v < 0 || *v > mask) masked = true;
    Entries[static_cast<std::size_t>(count)] = static_cast<std::uint16_t>(*v & mask);
    ++count;
  }
  if (masked && report_) report_(msg::ByteRange, "");
  Top = 0;
  Mode = kTableDecimal;
  if (count == 0) {
    // No value read: LengthChanged("0") reports the length and sets the longest length, 256 or
    // 128.
    LengthChanged("0");
  } else {
    Length = count;
  }
  ShowRows();
}

std::string TableEditor::SaveText() {
  TakeRows();
  std::string out;
  for (int i = 0; i < Length; ++i)
    out += std::to_string(Entries[static_cast<std::size_t>(i)]) + "\r\n";
  return out;
}

// -------------------------------------------------------------- the element

TTabelle::TTabelle(Workspace& ws, int x, int y) {
  InitElement(ws, x, y, kKind, 40, 40, "TAB");
  Length = 8;
  Resolution = 0;
  for (int i = 0; i < kTableEntries; ++i)
    Entries[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
}

TTabelle* FindTable(const BauteilList& elements, const std::string& name) {
  const std::string want = NormName(name);
  // The first match in list order wins; the width is not compared here, TCall::Table does that.
  for (TBauteil* obj : elements)
    if (obj->Kind == TTabelle::kKind && NormName(obj->Name) == want)
      if (auto* t = dynamic_cast<TTabelle*>(obj)) return t;
  return nullptr;
}

void TTabelle::Record(RecordIO& io) {
  BaseRecord(io);
  io.low16(Length);
  // All 256 low bytes are always written; on loading each entry becomes that byte, and a 16-bit
  // table's full values follow after the zero run.
  for (std::uint16_t& e : Entries) {
    std::uint8_t lo = static_cast<std::uint8_t>(e & 0xFF);
    io.u8(lo);
    if (io.loading()) e = lo;
  }
  io.u8(Page);
  io.u8(Resolution);
  io.zeros(ZeroRunLength());
  // Resolution has just been read, so on loading it decides whether the 16-bit block follows; that
  // block overwrites the low bytes read above.
  if (Resolution != 1) return;
  for (std::uint16_t& e : Entries) io.u16(e);
}

// The length indexes the entries and sizes the block: a damaged one is
// refused.
bool TTabelle::RecordValid() const {
  return Resolution <= 1 && Length >= 1 && Length <= TableMaxLength(Resolution != 0);
}

// SYSTABJMP works on SYS_TMP1 and SYS_TMP2; a table without lookups still
// gets the routine.
void TTabelle::RegisterBytes(const std::string&) {
  ws().analysis.Resources.TableJumpUsed = true;
  TBauteil::RegisterBytes("SYS_TMP1");
  TBauteil::RegisterBytes("SYS_TMP2");
}

void TTabelle::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  const DisplaySettings& d = ws().display;
  DrawBody(c, x, y, x + Width, y + Height);
  DrawElementName(c, x, y - 16);
  c.setFont(d.DrawFontName, d.DrawFontHeight);
  c.setFontColor(d.ObjectAnschlussTextColor);
  c.setBrushStyle(BrushStyle::Clear);
  c.textOut(x + 3, y + 3, std::to_string(Length) + (Resolution ? ",16" : ",8"));
  c.setBrushStyle(BrushStyle::Solid);
  c.setPenMode(PenMode::Copy);
  c.setPenColor(d.ObjectIdentifierColor);
  c.moveTo(x + 3, y + 21);
  c.lineTo(x + Width - 3, y + 21);
  for (int k : {10, 20, 30}) {
    c.moveTo(x + k, y + 18);
    c.lineTo(x + k, y + Height - 3);
  }
}

void TTabelle::Edit() {
  if (!ws().seams.dialogs) return;
  TableDialogData d;
  d.name = Name;
  d.length = Length;
  d.entries = Entries;
  d.wide = Resolution;
  std::string name;
  const bool ok = RunEditCycle(
      ws(), d,
      [&] {
        // The name is the table's label in the program: it must be one.
        if (CheckElementName(d.name, "TAB", name, this) != 0)
          return EditVerdict::Reject(kMsgInvalidName, 1);
        return EditVerdict{};
      },
      [&](int) { d.name = Name; });
  if (!ok) return;
  SetName(name);
  Resolution = d.wide ? 1 : 0;
  // The length is cut to the chosen width: 200 entries switched to 16 bits become 128.
  Length = std::clamp(d.length, 1, TableMaxLength(Resolution != 0));
  Entries = d.entries;
}

void TTabelle::EmitAfterMain(Gen& g) {
  const int words = BlockWords();
  const DeviceParams& dev = g.device();
  // The 12-bit core jumps through PCL into the lower half of a page only
  // (bit 8 of the address is cleared): a block that would reach past it
  // starts on the next page.
  if (dev.Core12Bit && dev.PageSize > 0) {
    const std::int32_t offset = g.InstructionCounter % dev.PageSize;
    // Example with 512-word pages: counter 700 gives offset 188; 100 words reach 288 > 256, so ORG
    // 1024.
    if (offset + words > 256) {
      const std::int32_t next = (g.InstructionCounter / dev.PageSize + 1) * dev.PageSize;
      g.Line(g.AsmIndent + "ORG " + std::to_string(next));
      g.InstructionCounter = next;
    }
  }
  g.Comment(BannerStars());
  g.Comment("; Table -> " + Name);
  g.Comment(BannerStars());
  g.Blank();
  g.Label(Name);
  g.Blank();
  const bool wide = Resolution != 0;
  // A wide table emits each entry as low byte then high byte, so entry i's low byte lies at Name +
  // 2i, matching the doubled index in TCall::EmitMain.
  for (int i = 0; i < Length && i < kTableEntries; ++i) {
    const std::uint16_t e = Entries[static_cast<std::size_t>(i)];
    const std::string comment = "; // INDEX " + std::to_string(i);
    g.Instr("RETLW " + std::to_string(e & 0xFF), comment);
    if (wide) g.Instr("RETLW " + std::to_string(e >> 8), comment);
  }
  g.Blank();
}

}  // namespace vx
