// The table: the editor's row notations and display modes, its scrolling,
// length, type changes and text files, the record, the RETLW block and
// where it is placed on the 12-bit core.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks/BlockKit.h"
#include "blocks/Table.h"
#include "blocks/TableCall.h"
#include "codegen/TableJump.h"
#include "codegen/Translate.h"
#include "model/ProjectFile.h"
#include "model/Variables.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Lines;
using test::Place;
using test::RecordingCanvas;

// Text that cannot be read returns the third argument, 77, unchanged and flagged bad. Readable
// values are masked to the width and flagged bad when out of range: 256 gives 0, -1 gives 255, and
// $1FF gives 255 in 8 bits. Empty text gives the largest value for the width and is flagged bad.
// In binary, any character other than 1 counts as 0, so %1x1 gives 5, and a seventeenth digit is
// masked off without a flag.
TEST(TableRows, TypedRowsParseByTheirFirstCharacter) {
  struct Case {
    std::string text;
    bool wide;
    int value;
    bool bad;
  };
  const std::vector<Case> cases = {
      {"$1FF", false, 255, true}, {"$1FF", true, 511, false},
      {"$ff", false, 255, false}, {"%101", false, 5, false},
      {"%1x1", false, 5, false},  {"%11111111111111111", true, 0xFFFF, false},
      {"'A", false, 65, false},   {"'", false, 0, false},
      {"", false, 255, true},     {"", true, 65535, true},
      {"256", false, 0, true},    {"255", false, 255, false},
      {"-1", false, 255, true},   {"65535", true, 65535, false},
      {"65536", true, 0, true},   {" 12", false, 12, false},
      {"12a", false, 77, true},   {"$", false, 77, true},
      {"$G1", true, 77, true},
  };
  for (const Case& c : cases) {
    const TableRowValue v = TakeTableRow(c.text, c.wide, 77);
    EXPECT_EQ(v.value, c.value) << "'" << c.text << "' wide " << c.wide;
    EXPECT_EQ(v.bad, c.bad) << "'" << c.text << "' wide " << c.wide;
  }
}

// Modes 0 to 3 are decimal, hex, binary and character. Every byte must read back unchanged and
// unflagged from every mode.
TEST(TableRows, EveryByteSurvivesEveryDisplayModeAndWordsTheirs) {
  const char* modes[] = {"decimal", "hex", "binary", "character"};
  for (int mode = 0; mode < 4; ++mode) {
    for (int v = 0; v < 256; ++v) {
      const std::string shown = FormatTableValue(static_cast<std::uint16_t>(v), mode, false);
      const TableRowValue back = TakeTableRow(shown, false, 0);
      EXPECT_EQ(back.value, v) << modes[mode] << " '" << shown << "'";
      EXPECT_FALSE(back.bad) << modes[mode] << " " << v;
    }
  }
  // Words read back from the first three modes only, because character mode shows just the low
  // byte: 0x141 shows as 'A.
  for (int v : {0, 255, 256, 1000, 0x8000, 0xFFFF})
    for (int mode = 0; mode < 3; ++mode)
      EXPECT_EQ(
          TakeTableRow(FormatTableValue(static_cast<std::uint16_t>(v), mode, true), true, 0).value,
          v)
          << modes[mode] << " " << v;
  EXPECT_EQ(FormatTableValue(10, kTableHex, false), "$0A");
  EXPECT_EQ(FormatTableValue(1000, kTableHex, true), "$03E8");
  EXPECT_EQ(FormatTableValue(5, kTableBinary, false), "%00000101");
  EXPECT_EQ(FormatTableValue(0x8001, kTableBinary, true), "%1000000000000001");
  EXPECT_EQ(FormatTableValue(0x141, kTableChar, true), "'A");
}

// Make gives every entry its own index as its value, so an entry that changed is easy to spot. The
// callback collects each report as a message number and a text.
class EditorTest : public ::testing::Test {
protected:
  TableEditor Make(int length, int wide) {
    TableDialogData d;
    d.length = length;
    d.wide = wide;
    for (int i = 0; i < kTableEntries; ++i)
      d.entries[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    return TableEditor(d, [this](int m, const std::string& t) {
      reports.push_back(m);
      texts.push_back(t);
    });
  }
  std::vector<int> reports;
  std::vector<std::string> texts;
};

TEST_F(EditorTest, RowsTypedAreTakenOverAtEveryScrollModeTypeChangeAndSave) {
  TableEditor e = Make(20, 0);
  EXPECT_EQ(e.Rows[3], "3");
  e.Rows[0] = "$1FF";
  e.Rows[1] = "%101";
  e.Rows[2] = "'A";
  // Typed rows are taken over before the window moves: $1FF is cut to 255 with one report 43 and
  // text "0", and afterwards Rows[0] shows entry 8.
  e.ScrollTo(8);
  EXPECT_EQ(reports, std::vector<int>{43});
  EXPECT_EQ(texts, std::vector<std::string>{"0"});
  EXPECT_EQ(e.Entries[0], 255);
  EXPECT_EQ(e.Entries[1], 5);
  EXPECT_EQ(e.Entries[2], 65);
  EXPECT_EQ(e.Rows[0], "8");
  // At Top 8, row 7 is entry 15. SaveText takes the typed row over as well, even though no scroll
  // has happened since it was typed.
  e.Rows[7] = "99";  // typed, then saved without scrolling
  EXPECT_EQ(e.SaveText().substr(0, 13), "255\r\n5\r\n65\r\n3");
  EXPECT_NE(e.SaveText().find("\r\n99\r\n"), std::string::npos);
  // Changing the mode first takes the rows over, then shows them again in the new mode: 99 shows
  // as $63.
  e.SetMode(kTableHex);
  EXPECT_EQ(e.Rows[7], "$63");
  // An empty row reads as 255 in 8 bits, so entry 9, shown in row 1, becomes 255.
  e.Rows[1] = "";
  e.SetMode(kTableDecimal);
  EXPECT_EQ(e.Entries[9], 255);
  EXPECT_EQ(e.Rows[1], "255");
}

TEST_F(EditorTest, RowsLeftAsShownKeepTheirWholeEntry) {
  // A row that still shows what ShowRows wrote keeps its whole entry. Character mode shows only
  // the low byte of 1000, yet the entry stays 1000 when the mode changes back.
  TableEditor e = Make(8, 1);
  e.Entries[3] = 1000;
  e.ShowRows();
  e.SetMode(kTableChar);
  EXPECT_EQ(e.Rows[3], std::string("'") + static_cast<char>(1000 & 0xFF));
  e.SetMode(kTableDecimal);
  EXPECT_EQ(e.Entries[3], 1000);
  EXPECT_TRUE(reports.empty());
  // To 8 bits: visible entries above 255 are reported and cut.
  e.SetWide(0);
  EXPECT_EQ(e.Entries[3], 1000 & 0xFF);
  EXPECT_EQ(reports, std::vector<int>{43});
}

TEST_F(EditorTest, LengthIsCheckedAsTypedAndByTheType) {
  TableEditor e = Make(200, 0);
  // Eight rows are visible, so 200 entries can scroll to at most 192.
  EXPECT_EQ(e.ScrollMax(), 192);
  // Values above the limit come back corrected: 300 becomes 256, and 0 also becomes 256. Text that
  // is not a number is left as typed and does not change Length.
  EXPECT_EQ(e.LengthChanged("300"), "256");
  EXPECT_EQ(e.Length, 256);
  EXPECT_EQ(e.LengthChanged("12"), "12");
  EXPECT_EQ(e.Length, 12);
  EXPECT_EQ(e.LengthChanged("1x"), "1x");
  EXPECT_EQ(e.Length, 12);
  EXPECT_EQ(e.LengthChanged(""), "");
  EXPECT_EQ(e.LengthChanged("0"), "256");
  EXPECT_EQ(reports, (std::vector<int>{44, 44, 44}));
  reports.clear();
  e.LengthChanged("200");
  // Words allow at most 128 entries, so a length of 200 drops to 128 with report 44.
  e.SetWide(1);
  EXPECT_EQ(e.Length, 128);
  EXPECT_EQ(reports, std::vector<int>{44});
  // Eight entries fit the visible rows, so scrolling is disabled.
  e.LengthChanged("8");
  EXPECT_FALSE(e.ScrollEnabled());
  EXPECT_EQ(e.ScrollMax(), 0);
}

TEST_F(EditorTest, TextFilesLoadMaskedAndSaveOneDecimalPerLine) {
  struct Case {
    const char* what;
    std::string text;
    int wide;
    int length;
    std::vector<int> first;
    std::vector<int> reports;
  };
  std::string many;
  for (int i = 0; i < 300; ++i) many += std::to_string(i % 256) + "\r\n";
  // Empty and blank lines are skipped, $ starts a hex value, and values too large for the width
  // are masked with report 43. Past 256 bytes or 128 words the rest is dropped without a report.
  // With no values at all, the length becomes the width's maximum and report 44 is made. A line
  // that cannot be read stops the reading with report 21 and leaves the later entries as they
  // were, so entry 2 keeps its index value 2.
  const std::vector<Case> cases = {
      {"decimal and hexadecimal, empty lines skipped",
       "1\r\n\r\n$10\n  \n300\n",
       0,
       3,
       {1, 16, 300 & 0xFF},
       {43}},
      {"words", "1000\r\n65535\r\n70000\r\n", 1, 3, {1000, 65535, 70000 & 0xFFFF}, {43}},
      {"negative", "-1\r\n", 0, 1, {255}, {43}},
      {"300 values take 256", many, 0, 256, {0, 1, 2}, {}},
      {"300 values take 128 words", many, 1, 128, {0, 1, 2}, {}},
      {"no value", "\r\n\r\n", 0, 256, {0, 1}, {44}},
      {"no value, words", "", 1, 128, {0, 1}, {44}},
      {"a bad line ends the reading", "7\r\n8\r\nseven\r\n9\r\n", 0, 2, {7, 8, 2}, {21}},
  };
  for (const Case& c : cases) {
    reports.clear();
    TableEditor e = Make(10, c.wide);
    // Starting in hex mode and scrolled to 2 shows that loading puts Mode back to decimal and Top
    // back to 0.
    e.SetMode(kTableHex);
    e.ScrollTo(2);
    e.LoadText(c.text);
    EXPECT_EQ(e.Length, c.length) << c.what;
    EXPECT_EQ(e.Top, 0) << c.what;
    EXPECT_EQ(e.Mode, kTableDecimal) << c.what;
    for (std::size_t i = 0; i < c.first.size(); ++i)
      EXPECT_EQ(e.Entries[i], c.first[i]) << c.what << " entry " << i;
    EXPECT_EQ(reports, c.reports) << c.what;
    EXPECT_EQ(e.Rows[0], std::to_string(e.Entries[0])) << c.what;
  }
  TableEditor e = Make(3, 1);
  e.Entries[1] = 65535;
  e.ShowRows();
  // Only the first Length entries are written, one decimal value per line ending in CRLF.
  EXPECT_EQ(e.SaveText(), "0\r\n65535\r\n2\r\n");
}

class TableTest : public ::testing::Test {
protected:
  TableTest() { table = Place<TTabelle>(t.ws, 100, 200); }
  BlockWorkspace t;
  TTabelle* table = nullptr;
};

TEST_F(TableTest, NewTableIsEightEntriesOfTheirOwnIndex) {
  EXPECT_EQ(table->Kind, 13);
  EXPECT_EQ(table->Name, "TAB");
  EXPECT_EQ(table->Width, 40);
  EXPECT_EQ(table->Height, 40);
  EXPECT_EQ(table->Length, 8);
  EXPECT_EQ(table->Resolution, 0);
  // All 256 entries start at their own index, even those beyond the length of 8.
  EXPECT_EQ(table->Entries[200], 200);
  EXPECT_EQ(table->ConnectorCount(), 0);
  RecordingCanvas c;
  table->Draw(c, 0, 0);
  EXPECT_NE(std::find(c.calls.begin(), c.calls.end(), "textOut 103,203 8,8"), c.calls.end());
}

TEST_F(TableTest, RecordHoldsLowBytesAndForWordsThePairsAfterTheZeroRun) {
  for (int wide : {0, 1}) {
    table->Resolution = static_cast<std::uint8_t>(wide);
    table->Length = 3;
    table->Entries[0] = 1000;
    table->Entries[1] = 2;
    table->Entries[2] = 65535;
    table->Page = 5;
    ByteWriter w;
    table->SaveToFile(w);
    // The byte at base + 2 is the low byte of entry 0, so the 256 bytes that start there hold the
    // low byte of every entry. A word table appends 512 more bytes after the zero run.
    const std::size_t base = 1 + 10 + 1 + 3;
    ASSERT_EQ(w.size(), base + 2 + 256 + 1 + 1 + 254 + (wide ? 512u : 0u));
    EXPECT_EQ(static_cast<unsigned char>(w.data()[base + 2]), 1000 & 0xFF);
    TTabelle copy(t.ws, 0, 0);
    ByteReader r(w.data());
    copy.LoadFromFile(r);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(copy.Length, 3);
    EXPECT_EQ(copy.Page, 5);
    // An 8-bit record keeps only the low bytes: 1000 reads back as 232 and 65535 as 255.
    EXPECT_EQ(copy.Entries[0], wide ? 1000 : 1000 & 0xFF);
    EXPECT_EQ(copy.Entries[2], wide ? 65535 : 255);
    EXPECT_EQ(copy.Entries[100], 100);
    EXPECT_TRUE(copy.RecordValid());
  }
  struct Bad {
    int length, wide;
  };
  // A record is valid only with Resolution 0 or 1 and a length from 1 to 256 for bytes or 1 to 128
  // for words.
  for (const Bad& b : {Bad{0, 0}, Bad{257, 0}, Bad{129, 1}, Bad{65535, 0}, Bad{5, 2}}) {
    table->Length = b.length;
    table->Resolution = static_cast<std::uint8_t>(b.wide);
    EXPECT_FALSE(table->RecordValid()) << b.length << " " << b.wide;
  }
}

TEST_F(TableTest, EditStoresTheWorkingCopyAndRefusesANameThatIsNoLabel) {
  // The first reply's name starts with a digit and is rejected with one message 14. The dialog
  // opens again on the working copy: the length and the entry edited by that reply are kept, and
  // only the name is put back to TAB.
  t.dialogs.script.push_back([](DialogData& data) {
    auto& d = static_cast<TableDialogData&>(data);
    d.name = "1ST";
    d.length = 3;
    d.entries[2] = 77;
    return true;
  });
  TableDialogData again;
  t.dialogs.script.push_back([&again](DialogData& data) {
    auto& d = static_cast<TableDialogData&>(data);
    again = d;
    d.name = "sine";
    d.wide = 1;
    return true;
  });
  table->Edit();
  EXPECT_EQ(again.name, "TAB");
  EXPECT_EQ(again.entries[2], 77);
  // The accepted name is stored in upper case.
  EXPECT_EQ(table->Name, "SINE");
  EXPECT_EQ(table->Length, 3);
  EXPECT_EQ(table->Resolution, 1);
  EXPECT_EQ(table->Entries[2], 77);
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_NE(t.sink.shown[0].text.find("14"), std::string::npos);
}

class TableCode : public TableTest {
protected:
  // Emit places the table's code at the given counter and records the counter after it. first is
  // the address of the first instruction, or -1 when none was written.
  std::vector<std::string> Emit(int device, int at) {
    t.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(device);
    RecalculateProject(t.ws, true);
    Gen g(t.ws);
    g.InstructionCounter = at;
    table->EmitAfterMain(g);
    end = g.InstructionCounter;
    first = g.instructionLines().empty() ? -1 : g.instructionLines().front().address;
    return Lines(g.text());
  }
  std::int32_t end = 0;
  std::int32_t first = 0;
};

TEST_F(TableCode, WritesOneRetlwPerEntryAndTwoPerWord) {
  std::vector<std::string> want = {BannerStars(), "; Table -> TAB", BannerStars(), "", "TAB", ""};
  for (int i = 0; i < 8; ++i)
    want.push_back("\tRETLW " + std::to_string(i) + "\t; // INDEX " + std::to_string(i));
  want.push_back("");
  EXPECT_EQ(Emit(3, 100), want);
  // Eight RETLW words starting at 100 leave the counter at 108.
  EXPECT_EQ(end, 108);
  EXPECT_TRUE(t.ws.analysis.Resources.TableJumpUsed);

  table->Resolution = 1;
  table->Length = 3;
  table->Entries[0] = 1000;
  table->Entries[1] = 2;
  table->Entries[2] = 65535;
  const std::vector<std::string> lines = Emit(3, 100);
  const std::vector<std::string> rows(lines.begin() + 6, lines.begin() + 12);
  // Each word takes two RETLW lines, low byte first, both marked with the same index: 1000 is 3
  // times 256 plus 232.
  EXPECT_EQ(rows,
            (std::vector<std::string>{"\tRETLW 232\t; // INDEX 0", "\tRETLW 3\t; // INDEX 0",
                                      "\tRETLW 2\t; // INDEX 1", "\tRETLW 0\t; // INDEX 1",
                                      "\tRETLW 255\t; // INDEX 2", "\tRETLW 255\t; // INDEX 2"}));
}

// The 12-bit core reaches a RETLW through PCL only in the lower half of a
// page: a block that would pass it starts on the next page.
TEST_F(TableCode, TwelveBitBlocksStayInTheLowerHalfOfAPage) {
  struct Case {
    int length, wide, at, first;
  };
  // A block may end exactly at the half-page boundary. Sixteen entries from 0xF0 end at 0x100 and
  // stay, while seventeen go to 0x200. Eight entries at 0x120 already start in the upper half and
  // also move. 128 words fill the lower half exactly from 0, but not from 1.
  const std::vector<Case> cases = {
      {8, 0, 0x0F0, 0x0F0}, {16, 0, 0x0F0, 0x0F0},  {17, 0, 0x0F0, 0x200},
      {8, 0, 0x120, 0x200}, {128, 1, 0x000, 0x000}, {128, 1, 0x001, 0x200},
  };
  for (const Case& c : cases) {
    table->Length = c.length;
    table->Resolution = static_cast<std::uint8_t>(c.wide);
    const std::vector<std::string> lines = Emit(31, c.at);  // PIC12C509A: 512-word pages
    EXPECT_EQ(first, c.first) << c.length << " at " << c.at;
    const bool moved = c.first != c.at;
    // A moved block is preceded by an ORG line with the new address.
    EXPECT_EQ(lines.front() == "\tORG " + std::to_string(c.first), moved) << lines.front();
  }
  // A block that fits no lower half left in program memory: message 39.
  {
    BlockWorkspace w;
    NewDocument(w.ws);
    w.ws.doc.Settings.ProcessorType = 30;  // PIC12C508A: one page of 512 words
    auto* pad = Place<TTabelle>(w.ws, 100, 100);
    // The first table takes up so much of the single page that the second finds no lower half in
    // which to start.
    pad->Length = 200;
    auto* late = Place<TTabelle>(w.ws, 200, 100);
    late->SetName("LATE");
    late->Length = 100;
    EXPECT_EQ(GenerateSource(w.ws).status, TranslateStatus::OutOfMemory);
    ASSERT_EQ(w.sink.shown.size(), 1u);
    EXPECT_NE(w.sink.shown[0].text.find("39"), std::string::npos);
  }
  // The 14-bit core computes the whole address: no move.
  table->Length = 100;
  table->Resolution = 0;
  // The same 100 entries from 0xF0 cross 0x100 on device 3 and are not moved.
  Emit(3, 0xF0);
  EXPECT_EQ(first, 0xF0);
}

// SYSTABJMP where a 12-bit CALL does not reach it: the lookup that calls it
// is named, with the routine; a routine nothing calls is not reported.
TEST_F(TableCode, TableJumpOutOfTwelveBitCallReachNamesTheLookup) {
  struct Case {
    std::int32_t at;
    bool lookup;
    bool said;
  };
  // SYSTABJMP is reported only when it lies in the upper half of a 512-word page, that is from
  // 0x100 to 0x1FF or at 0x300, and only when a lookup calls it.
  const Case cases[] = {{0x0FF, true, false}, {0x100, true, true}, {0x1FF, true, true},
                        {0x200, true, false}, {0x300, true, true}, {0x100, false, false}};
  for (const Case& c : cases) {
    BlockWorkspace w;
    w.ws.doc.Settings.ProcessorType = 31;  // PIC12C509A: pages of 512 words
    Place<TTabelle>(w.ws, 100, 100);
    // A lookup refers to a table by name, so naming it TAB makes it call this table.
    if (c.lookup) Place<TCall>(w.ws, 200, 100)->SetName("TAB");
    RecalculateProject(w.ws, true);
    Gen g(w.ws);
    g.InstructionCounter = c.at;
    EmitTableJump(g);
    // The label is used only in failure output and says where the routine was placed and whether a
    // lookup was present.
    const std::string what = std::to_string(c.at) + (c.lookup ? " lookup" : "");
    if (!c.said) {
      EXPECT_TRUE(w.sink.shown.empty()) << what;
      continue;
    }
    ASSERT_EQ(w.sink.shown.size(), 1u) << what;
    const std::string& m = w.sink.shown[0].text;
    EXPECT_NE(m.find("21 :"), std::string::npos) << m;
    EXPECT_NE(m.find("TAB"), std::string::npos) << m;
    EXPECT_NE(m.find("SYSTABJMP"), std::string::npos) << m;
  }
}

}  // namespace
}  // namespace vx
