// The EEPROM storage element: construction, record, the dialog's free bytes
// and checks, the variables it declares and the code it writes for the
// controller's own data EEPROM (layout, blocks, checksum, reports).
#include <gtest/gtest.h>

#include <algorithm>

#include "blocks/BlockKit.h"
#include "blocks/EEPROM.h"
#include "codegen/Translate.h"
#include "devices/Device.h"
#include "model/DeviceState.h"
#include "model/ProjectFile.h"
#include "model/Variables.h"
#include "support/Differential.h"
#include "support/Fakes.h"
#include "support/Vars.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Lines;
using test::Place;
using test::Vars;
using Strings = std::vector<std::string>;

// Every test starts on device type 3 with one element, EE1, at (100,200) whose PRG input is RB.0.
// The workspace owns the element, and ee only points at it.
class EETest : public ::testing::Test {
protected:
  EETest() {
    test::ChooseDevice(t.ws, 3);
    ee = Place<TEE>(t.ws, 100, 200);
    ee->PRG.Name = "RB.0";
  }
  Strings Messages() const { return t.sink.Texts(); }
  // The status check is non-fatal, so a failed translation still returns its text and the later
  // expectations report what is in it.
  std::string Source() {
    const Translation tr = GenerateSource(t.ws);
    EXPECT_EQ(tr.status, TranslateStatus::Written);
    return tr.text;
  }
  BlockWorkspace t;
  TEE* ee = nullptr;
};

// Has is a plain substring test.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The search resumes one past each hit, so overlapping hits count: "aa" in "aaa" gives 2.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  // An empty part would match at every position.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// ---------------------------------------------------------------- structure

TEST_F(EETest, NewElementHasOnePrgInputAndNoList) {
  // The same kind value is the first byte that Record writes below.
  EXPECT_EQ(ee->Kind, 24);
  EXPECT_EQ(ee->Name, "EE1");
  EXPECT_EQ(ee->Width, 60);
  EXPECT_EQ(ee->Height, 60);
  EXPECT_EQ(ee->PRG.X, 10);
  EXPECT_EQ(ee->PRG.Y, 20);
  EXPECT_EQ(ee->PRG.Side, 0);
  EXPECT_EQ(ee->PRG.Kind, kKindInput);
  EXPECT_EQ(ee->PRG.Label, "PRG");
  EXPECT_EQ(ee->PRG.Number, 2);
  EXPECT_TRUE(ee->VarNames.empty());
  EXPECT_EQ(ee->External, 0);
  EXPECT_EQ(ee->Checksum, 0);
  EXPECT_EQ(ee->Verify, 0);
  // A second placement takes the next free number, EE2.
  EXPECT_EQ(Place<TEE>(t.ws, 300, 200)->Name, "EE2");
}

// The brush style in force at each recorded call.
std::string BrushAt(const test::RecordingCanvas& c, const std::string& call) {
  // Replays the recorded calls and remembers the last brushStyle line. The style is solid until
  // one is set, and "not drawn" means the call never occurred.
  std::string style = "brushStyle solid";
  for (const std::string& line : c.calls) {
    if (line.rfind("brushStyle ", 0) == 0) style = line;
    if (line == call) return style;
  }
  return "not drawn";
}

TEST_F(EETest, BodyIsAnOutlineWithTheNameAboveAndNothingInside) {
  for (int external = 0; external <= 1; ++external) {
    ee->External = static_cast<std::uint8_t>(external);
    test::RecordingCanvas c;
    ee->Draw(c, 0, 0);
    // Both the outline and the name use a clear brush, so the body is hollow and the name has no
    // background, in either kind.
    EXPECT_EQ(BrushAt(c, "rectangle 110,200 160,260"), "brushStyle clear");
    EXPECT_EQ(BrushAt(c, "textOut 110,184 EE1"), "brushStyle clear");
    // Solid again for what follows (PRG draws itself), and no text in the
    // body: the name is the only text before PRG's.
    const auto name = std::find(c.calls.begin(), c.calls.end(), "textOut 110,184 EE1");
    ASSERT_NE(name, c.calls.end());
    ASSERT_NE(name + 1, c.calls.end());
    EXPECT_EQ(*(name + 1), "brushStyle solid");
    // Counting textOut calls up to and including the name must give exactly one, so nothing is
    // written inside the body before PRG draws.
    EXPECT_EQ(std::count_if(c.calls.begin(), name + 1,
                            [](const std::string& l) { return l.rfind("textOut ", 0) == 0; }),
              1);
  }
  // Selected: still hollow.
  ee->Selected = 1;
  test::RecordingCanvas s;
  ee->Draw(s, 0, 0);
  // Selection does not fill the body either.
  EXPECT_EQ(BrushAt(s, "rectangle 110,200 160,260"), "brushStyle clear");
}

// ------------------------------------------------------------------ record

std::string Record(int flag) {
  std::string e;
  // clang-format off
  auto u8 = [&](int v) { e.push_back(static_cast<char>(v)); };
  auto u16 = [&](int v) { u8(v & 0xFF); u8((v >> 8) & 0xFF); };
  auto text = [&](const std::string& s) { u8(static_cast<int>(s.size())); e += s; };
  // The element header follows: kind, x, y, width, height, a 1, then the name.
  u8(24); u16(100); u16(200); u16(60); u16(60); u16(1); text("EE1");
  // Next comes the PRG pin record, in the same layout with its own name RB.0.
  u8(1); u16(10); u16(20); u16(10); u16(10); u16(2); text("RB.0"); u8(0); u8(1);
  u8(flag); u8(0); u8(1);        // checksum, verify, external
  // Two names, a size of 2048 and bus address 3.
  u16(2); u16(2048); u8(3);      // count, size, bus address
  // clang-format on
  text("RA.1");
  text("RA.0");  // SCL, SDA
  text("COUNT");
  text("LEVEL");
  // The page byte, then a run of 1023 zero bytes that the loader has to consume.
  u8(4);
  e += std::string(1023, '\0');
  return e;
}

TEST_F(EETest, RecordKeepsEverySettingTheListAndThePage) {
  ee->PRG.Name = "RB.0";
  ee->PRG.Inverted = 1;
  ee->Checksum = 1;
  ee->External = 1;
  ee->VarNames = {"COUNT", "LEVEL"};
  ee->ExtSize = 2048;
  ee->BusAddress = 3;
  ee->SdaName = "RA.0";
  ee->SclName = "RA.1";
  ee->Page = 4;
  ByteWriter w;
  ee->SaveToFile(w);
  // The saved bytes must match Record exactly, byte order and SCL-before-SDA order included.
  EXPECT_EQ(w.data(), Record(1));

  // The marker byte appended after the record shows that loading consumes the record's length
  // exactly, no more and no less.
  w.put(0x5A);
  BlockWorkspace other;
  TEE copy(other.ws, 0, 0);
  ByteReader r(w.data());
  copy.LoadFromFile(r);
  EXPECT_EQ(r.get(), 0x5A);  // the zero run is skipped exactly
  EXPECT_TRUE(r.atEnd());
  EXPECT_EQ(copy.Checksum, 1);
  EXPECT_EQ(copy.Verify, 0);
  EXPECT_EQ(copy.External, 1);
  EXPECT_EQ(copy.VarNames, (Strings{"COUNT", "LEVEL"}));
  EXPECT_EQ(copy.ExtSize, 2048);
  EXPECT_EQ(copy.BusAddress, 3);
  EXPECT_EQ(copy.SdaName, "RA.0");
  EXPECT_EQ(copy.SclName, "RA.1");
  EXPECT_EQ(copy.PRG.Name, "RB.0");
  EXPECT_EQ(copy.PRG.Inverted, 1);
  EXPECT_EQ(copy.Page, 4);
  // A loaded record must pass its own validity check.
  EXPECT_TRUE(copy.RecordValid());

  // A flag byte other than 1 reads as off.
  TEE two(other.ws, 0, 0);
  // Flag byte 2 loads as Checksum 0, so only the value 1 turns the option on.
  ByteReader r2(Record(2));
  two.LoadFromFile(r2);
  EXPECT_EQ(two.Checksum, 0);
}

TEST_F(EETest, ProjectFileRoundTripAndADamagedCountRefusesTheFile) {
  ee->SetName("STORE");
  ee->VarNames = {"A1", "B2"};
  ee->Verify = 1;
  // Renumbering comes before serializing so the saved file carries the element's current
  // numbering.
  RenumberBauteile(t.ws);
  const std::string bytes = SerializeProject(t.ws);
  BlockWorkspace other;
  ASSERT_EQ(ParseProject(other.ws, bytes, "T.PIC"), OpenResult::Ok);
  ASSERT_EQ(other.ws.doc.Bauteile.size(), 1u);
  auto* back = static_cast<TEE*>(other.ws.doc.Bauteile.at(0));
  EXPECT_EQ(back->Name, "STORE");
  EXPECT_EQ(back->VarNames, (Strings{"A1", "B2"}));
  EXPECT_EQ(back->Verify, 1);

  // The name count follows the three flags; 60000 names cannot be.
  std::string damaged = bytes;
  // The literal is split so the hex escape stays apart from the letters that follow; it finds the
  // name's length byte and the name.
  const std::size_t at = damaged.find(
      "\x05"
      "STORE");
  ASSERT_NE(at, std::string::npos);
  // Worked offset: 6 for the length byte and "STORE", 18 for the PRG record (1 + 5×2 + 5 for
  // "RB.0" + 2), then 3 flag bytes.
  const std::size_t count = at + 6 + 18 + 3;  // name, PRG record (on RB.0), three flags
  ASSERT_EQ(damaged[count], 2);
  // Written low byte first, 0x60 and 0xEA form 0xEA60, which is 60000.
  damaged[count] = static_cast<char>(0x60);
  damaged[count + 1] = static_cast<char>(0xEA);
  BlockWorkspace third;
  EXPECT_NE(ParseProject(third.ws, damaged, "T.PIC"), OpenResult::Ok);
  ASSERT_FALSE(third.sink.shown.empty());
  // The refusal must carry message 8.
  EXPECT_NE(third.sink.shown.back().text.find("8 :"), std::string::npos);
}

// ------------------------------------------------------------------ dialog

TEST(EEDialogChecks, FreeBytesFollowTheKindTheListAndTheChecksum) {
  // free holds the expected result of EEFreeBytes. It is empty when an external size cannot be
  // read.
  struct Case {
    bool external;
    std::string size;
    int names;
    bool checksum;
    std::optional<int> free;
  };
  // Worked cases: internal 64 bytes minus 10 names minus 1 sum byte gives 53. Without the checksum
  // it gives 54, and the internal kind ignores the size box "x". "$100" reads as 256, minus 1 name
  // and 1 sum byte, giving 254. Sixteen names plus a sum byte on 16 bytes gives -1.
  for (const Case& c : {Case{false, "", 10, true, 53},  // 16F84: 64 bytes
                        Case{false, "x", 10, false, 54}, Case{true, "256", 0, false, 256},
                        Case{true, "16", 16, true, -1}, Case{true, "", 1, false, std::nullopt},
                        Case{true, "$100", 1, true, 254}}) {
    EEDialogData d;
    d.deviceEepromSize = 64;
    d.external = c.external;
    d.size = c.size;
    d.checksum = c.checksum;
    for (int i = 0; i < c.names; ++i) d.stored.push_back("V" + std::to_string(i));
    EXPECT_EQ(EEFreeBytes(d), c.free) << c.size << " " << c.names;
  }
}

// Each case expects the first refusal in form order: message and field, or 0 and 0 when accepted.
// 12 comes with an empty box, 21 with an out-of-range value, 1 with a bad pin.
TEST(EEDialogChecks, EntriesAreCheckedInFormOrder) {
  struct Case {
    bool external;
    std::string size, bus, sda, scl;
    int names;
    int message;
    int field;
  };
  // Bus addresses up to 7 pass and 8 is refused. Exactly filling the memory (64 names on 64 bytes)
  // is accepted, while one more is refused.
  const std::vector<Case> cases = {
      {false, "64", "0", "", "", 64, 0, 0},  // internal: exactly full
      {false, "64", "0", "", "", 65, 21, kEEFieldList},
      {false, "abc", "zz", "", "", 3, 0, 0},  // internal ignores the bus boxes
      {true, "", "0", "RA.0", "RA.1", 1, 12, kEEFieldSize},
      {true, "0", "0", "RA.0", "RA.1", 1, 21, kEEFieldSize},
      {true, "70000", "0", "RA.0", "RA.1", 1, 21, kEEFieldSize},
      {true, "256", "", "RA.0", "RA.1", 1, 12, kEEFieldBusAddress},
      {true, "256", "8", "RA.0", "RA.1", 1, 21, kEEFieldBusAddress},
      {true, "256", "200", "RA.0", "RA.1", 1, 21, kEEFieldBusAddress},
      {true, "256", "7", "RA", "RA.1", 1, 1, kEEFieldSda},
      {true, "256", "7", "ra.0", "", 1, 1, kEEFieldScl},
      {true, "16", "7", "ra.0", "ra.1", 17, 21, kEEFieldList},
      {true, "16", "7", "ra.0", "ra.1", 16, 0, 0},
      // One pin for both lines, however named; unused in the internal kind.
      {true, "16", "7", "ra.0", "ra.0", 17, 1, kEEFieldScl},
      {true, "16", "7", "RA.0", "PORTA.0", 1, 1, kEEFieldScl},
      {false, "64", "0", "RA.0", "RA.0", 1, 0, 0},
  };
  for (const Case& c : cases) {
    EEDialogData d;
    d.deviceEepromSize = 64;
    d.external = c.external;
    d.size = c.size;
    d.busAddress = c.bus;
    d.sda = c.sda;
    d.scl = c.scl;
    for (int i = 0; i < c.names; ++i) d.stored.push_back("V" + std::to_string(i));
    EEEntries e;
    // The lookup reports no register for every name, so storage order falls back to list order.
    const EditVerdict v = CheckEEEntries(d, e, [](const std::string&) { return -1; });
    EXPECT_EQ(v.message, c.message) << c.size << " " << c.bus << " " << c.names;
    EXPECT_EQ(v.field, c.field) << c.size << " " << c.bus << " " << c.names;
    // Accepted external entries come back normalised: "ra.0" becomes "RA.0" and the bus box "7"
    // the number 7.
    if (v.accepted() && c.external) {
      EXPECT_EQ(e.sda, "RA.0");
      EXPECT_EQ(e.busAddress, 7);
    }
  }
}

// Names are sorted by register address. A name without a register (NOREG) goes last, and the
// repeated ALPHA is kept once.
TEST(EEDialogChecks, StorageOrderIsByAddressNotByName) {
  EEDialogData d;
  d.deviceEepromSize = 64;
  d.stored = {"ZETA", "ALPHA", "NOREG", "MID", "ALPHA"};
  const std::map<std::string, int> at = {{"ZETA", 0x0C}, {"MID", 0x0D}, {"ALPHA", 0x0E}};
  EEEntries e;
  ASSERT_TRUE(CheckEEEntries(d, e, [&](const std::string& n) {
                auto it = at.find(n);
                return it == at.end() ? -1 : it->second;
              }).accepted());
  EXPECT_EQ(e.names, (Strings{"ZETA", "MID", "ALPHA", "NOREG"}));
}

// The first scripted answer accepts entries that do not fit, which shows message 21. The second
// answer cancels, so the element keeps every earlier setting.
TEST_F(EETest, EditStoresOnlyValidEntriesAndCancelKeepsAll) {
  t.ws.doc.Bauteile.append(
      std::make_unique<Vars>(t.ws, Strings{"B", "A", "SYS_TMP5"}, Vars::Order::BeforeAll));
  RecalculateProject(t.ws, false);
  ee->VarNames = {"B"};
  // 200 lies outside the bus range, yet it is shown as it stands when the dialog opens.
  ee->BusAddress = 200;  // from a file: shown whole, refused only on OK
  EEDialogData seen;
  t.dialogs.script.push_back([&](DialogData& dd) {
    auto& d = static_cast<EEDialogData&>(dd);
    seen = d;
    d.stored = {"B", "A"};
    d.external = true;
    d.size = "1";  // too small for two names
    d.sda = "RB.0";
    d.scl = "RB.1";
    d.busAddress = "2";
    return true;
  });
  t.dialogs.script.push_back([&](DialogData&) { return false; });
  ee->Edit();
  // The offered RAM list leaves out SYS_ names and the already stored B, but includes the
  // element's own EE1_FD.
  EXPECT_EQ(seen.ram, (Strings{"A", "EE1_FD"}));  // no SYS_ names, nothing stored twice
  EXPECT_EQ(seen.stored, (Strings{"B"}));
  // The internal kind fills the size box with the device's 64 bytes.
  EXPECT_EQ(seen.size, "64");
  EXPECT_EQ(seen.busAddress, "200");
  EXPECT_EQ(seen.deviceEepromSize, 64);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("21 :"), std::string::npos);
  EXPECT_EQ(ee->VarNames, (Strings{"B"}));
  EXPECT_EQ(ee->External, 0);
  EXPECT_EQ(ee->BusAddress, 200);

  t.dialogs.script.push_back([&](DialogData& dd) {
    auto& d = static_cast<EEDialogData&>(dd);
    d.stored = {"B", "A"};
    d.checksum = true;
    return true;
  });
  // This edit is accepted on the first answer, so no cancel is queued.
  ee->Edit();
  // B took its register before A (it is stored first).
  EXPECT_EQ(ee->VarNames, (Strings{"B", "A"}));
  EXPECT_EQ(ee->Checksum, 1);
  // Accepting an internal-kind edit resets the stored bus address to 0.
  EXPECT_EQ(ee->BusAddress, 0);
}

// --------------------------------------------------------------- variables

TEST_F(EETest, StoredNamesTakeTheirRegistersFirstInStorageOrder) {
  t.ws.doc.Bauteile.append(std::make_unique<Vars>(t.ws, Strings{"X", "Y"}, Vars::Order::BeforeAll));
  ee->VarNames = {"Y", "Q"};
  ee->Checksum = 1;
  ee->Verify = 1;
  RecalculateProject(t.ws, true);
  // Stored names take the first registers in storage order: Y gets 0x0C and Q 0x0D, both ahead of
  // X, although the Vars element declares X before Y.
  EXPECT_EQ(FindRegisterAddress(t.ws, "Y"), 0x0C);
  EXPECT_EQ(FindRegisterAddress(t.ws, "Q"), 0x0D);
  EXPECT_GT(FindRegisterAddress(t.ws, "X"), 0x0D);
  // With checksum and verify on, the element declares EE1_FD and the three SYS_TMP working
  // registers.
  for (const char* n : {"EE1_FD", "SYS_TMP1", "SYS_TMP2", "SYS_TMP3"})
    EXPECT_GE(FindRegisterAddress(t.ws, n), 0) << n;
  // Looks for a named bit variable with a given bit number in the analysis results.
  auto bit = [&](const std::string& n, int b) {
    for (const TVarEntry& e : t.ws.analysis.BitVarList)
      if (e.Name == n && e.BitNo == b) return true;
    return false;
  };
  EXPECT_TRUE(bit("EE1_FD", 0));
  EXPECT_TRUE(bit("SYS_TMP2", 7));
  EXPECT_TRUE(bit("SYS_TMP3", 0));
}

// ----------------------------------------------------------- generated code

TEST_F(EETest, MainLoopWritesAtTheEdgeAndStartUpReads) {
  ee->PRG.Name = "RB.0";
  ee->VarNames = {"A"};
  const std::string s = Source();
  // The rising-edge test jumps past the write while the pin is low or the edge flag is already
  // set, then sets the flag.
  EXPECT_TRUE(Has(s, "; Test of rising edge"));
  EXPECT_TRUE(Has(s, "\tBTFSS PORTB,0\r\n\tGOTO LABEL_EE1_SETFD\r\n"));
  EXPECT_TRUE(Has(s, "\tBTFSC EE1_FD,0\r\n\tGOTO LABEL_EE1_SETFD\r\n\tBSF EE1_FD,0\r\n"));
  EXPECT_TRUE(Has(s, "\tCALL WRITE_EE1\r\n"));
  // A device with one code page needs no PCLATH loads.
  EXPECT_FALSE(Has(s, "PCLATH"));  // one code page
  EXPECT_TRUE(Has(s, "\tCALL READ_EE1\t; read vars from internal EE\r\n"));
  // The internal kind also emits a data EEPROM section at H'2100'.
  EXPECT_TRUE(Has(s, "ORG H'2100'"));

  ee->PRG.Inverted = 1;
  const std::string inv = Source();
  // Inverting PRG swaps each BTFSS/BTFSC and clears the flag instead of setting it.
  EXPECT_TRUE(Has(inv, "; Test of falling edge"));
  EXPECT_TRUE(Has(inv, "\tBTFSC PORTB,0\r\n\tGOTO LABEL_EE1_SETFD\r\n"));
  EXPECT_TRUE(Has(inv, "\tBTFSS EE1_FD,0\r\n\tGOTO LABEL_EE1_SETFD\r\n\tBCF EE1_FD,0\r\n"));

  // On the four-page device, each CALL or GOTO across code is preceded by loading PCLATH with the
  // target's HIGH byte.
  test::ChooseDevice(t.ws, 23);  // four code pages
  const std::string paged = Source();
  EXPECT_TRUE(Has(paged, "\tMOVLW HIGH WRITE_EE1\r\n\tMOVWF PCLATH\r\n\r\n\tCALL WRITE_EE1\r\n"));
  EXPECT_TRUE(Has(paged, "\tMOVLW HIGH LABEL_EE1_SETFD\r\n\tMOVWF PCLATH\r\n"));
}

TEST_F(EETest, EmptyListWritesRoutinesThatOnlyReturn) {
  const std::string s = Source();
  // An empty list emits no calls, yet WRITE_EE1 and READ_EE1 still exist and only return.
  EXPECT_FALSE(Has(s, "CALL WRITE_EE1"));
  EXPECT_FALSE(Has(s, "CALL READ_EE1"));
  EXPECT_TRUE(Has(s, "WRITE_EE1\r\n\r\n\tRETURN"));
  EXPECT_TRUE(Has(s, "READ_EE1\r\n\r\n\tRETURN"));
  // The shared internal write routine is emitted exactly once, even with nothing to store.
  EXPECT_EQ(Count(s, "\nEEINT_WRITE\r\n"), 1);
}

TEST_F(EETest, TwoElementsShareTheRoutinesAndFollowEachOther) {
  auto* second = Place<TEE>(t.ws, 300, 200);
  second->PRG.Name = "RB.1";
  ee->VarNames = {"A", "VB", "VC"};
  ee->Checksum = 1;
  second->VarNames = {"D", "E"};
  second->Checksum = 1;
  const std::string s = Source();
  // Two elements still get one copy each of the shared write and read routines.
  EXPECT_EQ(Count(s, "\nEEINT_WRITE\r\n"), 1);
  EXPECT_EQ(Count(s, "\nEEINT_READ\r\n"), 1);
  // The checksum adds each byte through INDF into SYS_TMP2.
  EXPECT_TRUE(Has(s, "\tMOVFW INDF\r\n\tADDWF SYS_TMP2,F\r\n"));
  // Addresses 0 (sum) to 3, then 4 (sum) to 6; each block one run.
  auto routine = [&](const std::string& label) {
    // Returns the 120 characters from the label on, or an empty string when the label is missing.
    const std::size_t at = s.find("\n" + label + "\r\n");
    return at == std::string::npos ? std::string() : s.substr(at, 120);
  };
  EXPECT_TRUE(Has(routine("WRITE_EE1"), "\tMOVLW 0\r\n")) << routine("WRITE_EE1");
  EXPECT_TRUE(Has(routine("WRITE_EE1"), "MOVWF EEADR\r\n\tINCF EEADR,F\r\n"));
  EXPECT_TRUE(Has(routine("WRITE_EE2"), "\tMOVLW 4\r\n")) << routine("WRITE_EE2");
  EXPECT_TRUE(Has(routine("READ_EE2"), "\tMOVLW 4\r\n")) << routine("READ_EE2");
  // The counts loaded into SYS_TMP1 are each element's names: 3 for EE1 and 2 for EE2, with the
  // sum byte not counted.
  EXPECT_TRUE(Has(s, "\tMOVLW 3\r\n\tMOVWF SYS_TMP1\r\n\tMOVLW LOW A\r\n"));
  EXPECT_TRUE(Has(s, "\tMOVLW 2\r\n\tMOVWF SYS_TMP1\r\n\tMOVLW LOW D\r\n"));
  // The sum starts away from zero, so a fresh memory fails the test.
  EXPECT_TRUE(Has(s, "\tMOVLW 165\t; checksum start\r\n\tMOVWF SYS_TMP2\r\n"));
  EXPECT_FALSE(Has(s, "CLRF SYS_TMP2"));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
}

// Erased memory reads 0xFF in every byte, so for each length n from 1 to 256 the seed plus n×0xFF,
// in its low byte, must differ from 0xFF. The seed itself must also be nonzero.
TEST(EEChecksum, SeedNeverMatchesAnErasedOrClearedMemory) {
  for (int n = 1; n <= 256; ++n) {
    const int seed = EEChecksumSeed(n);
    EXPECT_NE(seed, 0) << n;
    EXPECT_NE((seed + n * 0xFF) & 0xFF, 0xFF) << n;
  }
}

TEST_F(EETest, NamesWithoutRegisterAndAFullMemoryAreReported) {
  ee->VarNames = {"A", "RB"};  // RB is a port, never a variable
  std::string s = Source();
  // RB has no register, so it produces one message 18 naming it, while A is still stored with a
  // count of 1.
  ASSERT_EQ(Messages().size(), 1u) << Messages()[0] << " / " << Messages()[1];
  EXPECT_NE(Messages()[0].find("18 :"), std::string::npos);
  EXPECT_NE(Messages()[0].find("RB"), std::string::npos);
  EXPECT_TRUE(Has(s, "\tMOVLW 1\r\n\tMOVWF SYS_TMP1\r\n\tMOVLW LOW A\r\n"));

  // 64 bytes: 60 names fit, with 5 more the second element is refused and
  // its routines only return.
  t.sink.shown.clear();
  Strings names;
  for (int i = 0; i < 60; ++i) names.push_back("V" + std::to_string(i));
  ee->VarNames = names;
  auto* second = Place<TEE>(t.ws, 300, 200);
  second->PRG.Name = "RB.1";
  second->VarNames = {"W0", "W1", "W2", "W3", "W4"};
  s = Source();
  // The 60 bytes of EE1 plus EE2's 5 exceed 64, so only EE2 is refused, with message 21 naming it.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("21 :"), std::string::npos);
  EXPECT_NE(Messages()[0].find("EE2"), std::string::npos);
  EXPECT_TRUE(Has(s, "WRITE_EE2\r\n\tRETURN"));
  EXPECT_TRUE(Has(s, "READ_EE2\r\n\tRETURN"));
}

TEST_F(EETest, VariablesOnTheUpperBanksGetIrpAndTheSumItsOwn) {
  test::ChooseDevice(t.ws, 23);
  Strings fill;
  for (int i = 0; i < 170; ++i) fill.push_back("F" + std::to_string(i));
  // The filler comes first in the list, so the stored names land in bank 2.
  auto vars = std::make_unique<Vars>(t.ws, fill, Vars::Order::BeforeAll);
  Vars* v = vars.get();
  t.ws.doc.Bauteile.append(std::move(vars));
  // Moving the filler to index 0 makes its 170 names take the low registers first.
  t.ws.doc.Bauteile.moveTo(v, 0);
  ee->VarNames = {"LOW0", "HIGH0"};
  ee->Checksum = 1;
  ee->Verify = 1;
  const std::string s = Source();
  // 0x110 or above lies in bank 2, which needs IRP for indirect access.
  ASSERT_GE(FindRegisterAddress(t.ws, "LOW0"), 0x110);
  const std::size_t block = s.find("\tMOVLW LOW LOW0");
  ASSERT_NE(block, std::string::npos);
  // IRP must be set within the 120 characters before the block's address load.
  EXPECT_TRUE(Has(s.substr(block - 120, 120), "BSF STATUS,IRP\t; vars - located in Bank 2"))
      << s.substr(block - 200, 400);
  // The sum register stays below 0x100, so its own access clears IRP first.
  const int sum = FindRegisterAddress(t.ws, "SYS_TMP2");
  ASSERT_LT(sum, 0x100);
  EXPECT_TRUE(Has(s, "\tBCF STATUS,IRP\r\n\tMOVLW LOW SYS_TMP2\r\n"));
  // On this device the routine also clears EEPGD and EEADRH and uses a second internal write
  // label.
  EXPECT_TRUE(Has(s, "\tBCF EECON1,EEPGD"));
  EXPECT_TRUE(Has(s, "\tCLRF EEADRH"));
  EXPECT_TRUE(Has(s, "EEINT_WRITE_2"));
  EXPECT_TRUE(Has(s, "\tBTFSC SYS_TMP3,2"));
}

TEST_F(EETest, AnInternalKindOnADeviceWithoutDataEepromIsReported) {
  // With no data EEPROM, the internal kind is refused with message 21, and neither the routines
  // nor the H'2100' section appear.
  test::ChooseDevice(t.ws, 8);  // 16C63: no data EEPROM
  ee->VarNames = {"A"};
  const std::string s = Source();
  ASSERT_FALSE(Messages().empty());
  EXPECT_NE(Messages()[0].find("21 :"), std::string::npos);
  EXPECT_FALSE(Has(s, "EEINT_WRITE"));
  EXPECT_FALSE(Has(s, "ORG H'2100'"));
}

// ------------------------------------------------------------ external kind

TEST_F(EETest, ExternalKindSendsTheBusAddressAndMovesEachVariableByName) {
  ee->External = 1;
  ee->ExtSize = 256;
  ee->BusAddress = 3;
  ee->SdaName = "RA.0";
  ee->SclName = "RA.1";
  ee->Checksum = 1;
  ee->VarNames = {"A", "VB"};
  const std::string s = Source();
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  // Bus address 3 is loaded as 6, one place to the left, and then ORed into the control bytes
  // B'10100000' and B'10100001'.
  EXPECT_TRUE(Has(s, "\tMOVLW 6\t; set Busadress\r\n\tMOVWF SYS_TMP6\r\n"));
  EXPECT_TRUE(Has(s, "\tMOVLW B'10100000'\t; write control\r\n\tIORWF SYS_TMP6,W"));
  EXPECT_TRUE(Has(s, "\tMOVLW B'10100001'\t; init read\r\n\tIORWF SYS_TMP6,W"));
  // Each variable is moved by name through SYS_TMP5.
  EXPECT_TRUE(Has(s, "\tMOVF A,W\r\n\tMOVWF SYS_TMP5\r\n"));
  EXPECT_TRUE(Has(s, "\tCALL READ_EE1\t; read vars from external EE"));
  // The external kind uses no IRP, no computed PCL jumps and no data EEPROM section.
  EXPECT_FALSE(Has(s, "IRP"));
  EXPECT_FALSE(Has(s, "PCL,F"));
  EXPECT_FALSE(Has(s, "ORG H'2100'"));
  // Released lines are inputs, driven ones outputs with the latch low.
  EXPECT_TRUE(Has(s, "\tBSF TRISA,0"));
  EXPECT_TRUE(Has(s, "\tBCF PORTA,1\r\n\tBSF STATUS,RP0\t; Bank 1\r\n\tBCF TRISA,1"));
  // 4 MHz: a delay of 4 us is two GOTO $+1.
  EXPECT_TRUE(Has(s, "; Delay 4\xB5\r\n\tGOTO $+1\r\n\tGOTO $+1\r\n"));
  // The external bus write routine appears once.
  EXPECT_EQ(Count(s, "\nEEEXT_WRITE\r\n"), 1);

  // A second element shares the bus routines.
  auto* second = Place<TEE>(t.ws, 300, 200);
  second->PRG.Name = "RB.1";
  second->External = 1;
  second->ExtSize = 256;
  second->VarNames = {"VC"};
  second->SdaName = "RA.0";
  second->SclName = "RA.1";
  const std::string two = Source();
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(Count(two, "\nEEEXT_WRITE\r\n"), 1);
  // The second element starts by clearing SYS_TMP6, which is bus address 0.
  EXPECT_TRUE(Has(two, "WRITE_EE2\r\n\tCLRF SYS_TMP6"));

  // A bus address beyond the three chip-select bits (from a file) is refused.
  second->BusAddress = 8;
  const std::string refused = Source();
  // Only the element with the bad address is refused, with message 21, and its write routine only
  // returns.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("21 :"), std::string::npos);
  EXPECT_TRUE(Has(refused, "WRITE_EE2\r\n\tRETURN"));
}

TEST_F(EETest, OneBusServesAllExternalElementsAndOtherPinsAreReported) {
  // Configures an element as external on RA.0/RA.1 with a 256-byte part and one stored name.
  auto external = [&](TEE* e, const char* prg, const char* name) {
    e->PRG.Name = prg;
    e->External = 1;
    e->ExtSize = 256;
    e->SdaName = "RA.0";
    e->SclName = "RA.1";
    e->VarNames = {name};
    return e;
  };
  external(ee, "RB.0", "A")->Checksum = 1;
  TEE* second = external(Place<TEE>(t.ws, 300, 200), "RB.1", "VB");
  second->BusAddress = 1;
  external(Place<TEE>(t.ws, 500, 200), "RB.2", "VC");
  struct Case {
    const char* sda;
    const char* scl;
    const char* message;  // "" when the second element shares the bus
  };
  // The same pins are shared without a message. Another SDA, another SCL or swapped lines give
  // message 47, and empty pin names give message 1.
  for (const Case& c :
       {Case{"RA.0", "RA.1", ""}, Case{"RA.2", "RA.1", "47 :"}, Case{"RA.0", "RB.7", "47 :"},
        Case{"RA.1", "RA.0", "47 :"}, Case{"", "", "1 :"}}) {
    t.sink.shown.clear();
    second->SdaName = c.sda;
    second->SclName = c.scl;
    const std::string s = Source();
    const std::string what = std::string(c.sda) + "/" + c.scl;
    // An empty message string marks the sharing case.
    if (!*c.message) {
      EXPECT_TRUE(Messages().empty()) << what << ": " << Messages()[0];
      EXPECT_TRUE(Has(s, "CALL READ_EE2"));
      continue;
    }
    ASSERT_FALSE(Messages().empty()) << what;
    // The message number must be the first digits in the text.
    EXPECT_EQ(Messages()[0].find(c.message), Messages()[0].find_first_of("0123456789")) << what;
    EXPECT_NE(Messages()[0].find("EE2"), std::string::npos) << Messages()[0];
    EXPECT_TRUE(Has(s, "WRITE_EE2\r\n\tRETURN")) << what;
    EXPECT_TRUE(Has(s, "READ_EE2\r\n\tRETURN")) << what;
    // The refused element takes no bytes: the third follows the first.
    const std::size_t third = s.find("\nWRITE_EE3\r\n");
    ASSERT_NE(third, std::string::npos);
    // EE1 uses address 0 for its sum and 1 for A, so EE3's VC starts at address 2.
    EXPECT_TRUE(Has(s.substr(third, 60), "\tMOVLW 2\r\n")) << s.substr(third, 60);
  }
}

// On type 31, directions go through the SYS_TRISA copy in RAM, loaded with TRIS GPIO.
TEST_F(EETest, On12BitPartsTheDirectionsComeFromARamCopy) {
  test::ChooseDevice(t.ws, 31);
  ee->External = 1;
  ee->ExtSize = 256;
  ee->SdaName = "GP.0";
  ee->SclName = "GP.1";
  ee->PRG.Name = "GP.3";
  ee->VarNames = {"A"};
  RecalculateProject(t.ws, false);
  // The RAM copy is declared once the project is recalculated.
  EXPECT_GE(FindRegisterAddress(t.ws, "SYS_TRISA"), 0);
  const std::string s = Source();
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  // Releasing SDA sets its bit in the copy, then writes the whole copy with TRIS.
  EXPECT_TRUE(Has(s, "\tBSF SYS_TRISA,0\r\n\tMOVF SYS_TRISA,W\r\n\tTRIS GPIO\r\n"));
  EXPECT_TRUE(Has(s, "\tBCF GPIO,1\r\n"));
  EXPECT_TRUE(Has(s, "\tMOVWF SYS_TRISA\r\n"));  // set at start-up
  EXPECT_FALSE(Has(s, "IRP"));

  // Pins that are no port bits are refused.
  t.sink.shown.clear();
  // A bit of a non-port register is refused with message 1.
  ee->SdaName = "FLAG.0";
  Source();
  ASSERT_FALSE(Messages().empty());
  EXPECT_NE(Messages()[0].find("1 :"), std::string::npos);
}

// The built-in serial EEPROM's lines have no direction bit: the bus routines
// drive and release them through their latch on every part that has them.
TEST_F(EETest, TheBuiltInEepromLinesAreDrivenThroughTheirLatch) {
  // Each case pairs the device type with the pin names entered and the operands expected in the
  // code.
  struct Case {
    int type;
    const char* sda;
    const char* scl;
    const char* sdaOperand;
    const char* sclOperand;
  };
  const std::vector<Case> cases = {
      {28, "EEINTF.1", "EEINTF.2", "EEINTF,1", "EEINTF,2"},  // 16CE624
      {33, "GP.6", "GP.7", "GPIO,6", "GPIO,7"},              // 12CE519
      {36, "GP.6", "GP.7", "GPIO,6", "GPIO,7"},              // 12CE673
      {37, "GPIO.6", "GPIO.7", "GPIO,6", "GPIO,7"},          // 12CE674
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DeviceName(c.type));
    test::ChooseDevice(t.ws, c.type);
    t.sink.shown.clear();
    ee->External = 1;
    ee->ExtSize = 256;
    ee->SdaName = c.sda;
    ee->SclName = c.scl;
    // Types 30 and up put PRG on GP.3, the others on RB.0.
    ee->PRG.Name = c.type >= 30 ? "GP.3" : "RB.0";
    ee->VarNames = {"A"};
    const std::string s = Source();
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
    for (const char* operand : {c.sdaOperand, c.sclOperand}) {
      // Each line is both cleared and set through its latch operand.
      EXPECT_TRUE(Has(s, std::string("\tBCF ") + operand + "\r\n")) << operand;
      EXPECT_TRUE(Has(s, std::string("\tBSF ") + operand + "\r\n")) << operand;
    }
    // No direction register is written for them.
    for (const char* tris : {"TRISIO,6", "TRISIO,7", "SYS_TRISA", "TRISF"})
      EXPECT_FALSE(Has(s, tris)) << tris;
  }
}

}  // namespace
}  // namespace vx
