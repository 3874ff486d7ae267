// The table: up to 256 constant 8-bit values or 128 16-bit values, written
// after the main loop as a block of RETLW instructions under the table's
// name. Table lookup elements read it through the SYSTABJMP routine. Its
// dialog is a small table editor (TableEditor below holds its logic).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "blocks/Element.h"

namespace vx {

constexpr int kTableEntries = 256;
constexpr int kTableRows = 8;
using TableValues = std::array<std::uint16_t, kTableEntries>;

// The table's property dialog: the editor's working copy.
struct TableDialogData : DialogData {
  std::string name;  // Edit17
  int length = 8;
  TableValues entries{};
  int wide = 0;  // RadioGroup2: 0 8-bit, 1 16-bit
  static constexpr int kHelpContext = 20;
};

// The display modes of the editor's rows.
enum TableMode : int { kTableDecimal = 0, kTableHex = 1, kTableBinary = 2, kTableChar = 3 };

// The longest table: 256 entries of 8 bits or 128 of 16 bits.
inline int TableMaxLength(bool wide) { return wide ? 128 : 256; }

// A row as typed: "$" hexadecimal, "%" binary, a quote and a character,
// otherwise decimal; whatever the display mode. An empty row is -1; nullopt
// when the text does not convert.
std::optional<std::int32_t> ParseTableRow(const std::string& text);

// What a typed row stores: its value cut to the width, and whether it is
// reported (message 43: did not convert, negative, or too wide). A row that
// does not convert keeps `previous`.
struct TableRowValue {
  std::uint16_t value = 0;
  bool bad = false;
};
TableRowValue TakeTableRow(const std::string& text, bool wide, std::uint16_t previous);

// A value in a display mode: decimal, "$" and 2 or 4 hex digits, "%" and 8
// or 16 binary digits, or a quote and the character of the low byte.
std::string FormatTableValue(std::uint16_t value, int mode, bool wide);

// The table editor behind the dialog: eight rows shown from Top, the rows
// taken over into the working entries before every scroll, display or type
// change, save and OK, the length box's checks, and the text files.
class TableEditor {
public:
  // Messages (43, 44, 21) go here with their two texts.
  using Report = std::function<void(int message, const std::string& text1)>;

  TableEditor(const TableDialogData& data, Report report);

  // The working copy back into the dialog data (after TakeRows).
  void Store(TableDialogData& data) const;

  // The visible rows the user changed parsed into the entries Top to
  // Top + 7. Rows left as shown keep their entry: a character row shows only
  // the low byte, so taking it back would lose a 16-bit entry's high byte.
  void TakeRows();
  // The entries Top to Top + 7 formatted into the rows.
  void ShowRows();

  void SetMode(int mode);
  void ScrollTo(int top);
  // Switching to 8 bits cuts the visible entries to their low byte
  // (message 43 for each that changes); the length is checked again.
  void SetWide(int wide);
  // The length box changed. Returns the text it should show: the same, or
  // the longest length when the number is out of range.
  std::string LengthChanged(const std::string& text);

  int ScrollMax() const { return Length > kTableRows ? Length - kTableRows : 0; }
  bool ScrollEnabled() const { return Length > kTableRows; }

  // A table text file: one value per line, decimal or "$" hexadecimal; empty
  // lines are skipped; at most the longest length is taken. Values wider
  // than the table are masked to it (message 43, once); a line that does not
  // convert ends the reading (message 21), keeping what was read.
  void LoadText(const std::string& text);
  // The entries 0 to Length - 1, one decimal number per line, after the
  // visible rows are taken over.
  std::string SaveText();

  int Length = 8;
  int Top = 0;
  int Wide = 0;
  int Mode = kTableDecimal;
  TableValues Entries{};
  std::array<std::string, kTableRows> Rows;

private:
  Report report_;
  std::array<std::string, kTableRows> shown_;
};

class TTabelle : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindTable;

  TTabelle(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitAfterMain(Gen& g) override;
  void Record(RecordIO& io) override;
  void RegisterBytes(const std::string& name) override;
  bool RecordValid() const override;
  int ZeroRunLength() const override { return 254; }

  // Words of the RETLW block.
  int BlockWords() const { return Resolution ? 2 * Length : Length; }

  std::int32_t Length = 8;
  TableValues Entries{};
  std::uint8_t Resolution = 0;
};

// The table a lookup of that name and width reads: the first table element
// of the list with that name, or null.
TTabelle* FindTable(const BauteilList& elements, const std::string& name);

}  // namespace vx
