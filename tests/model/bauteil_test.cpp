/*
 * Exercises elements and their connectors through StubElement in a fresh TestWorkspace per case,
 * so neither messages collected in t.sink nor registered variables carry from one case to the
 * next. The tests cover grid snapping on construction, name normalization, resolving and
 * validating bit and byte connection names, the binary connector and element records, paste
 * adjustment, level propagation between partnered connectors, hit testing, and variable
 * registration. The Edit tests drive the connection dialog through t.dialogs.script: each scripted
 * step fills the dialog data and returns whether the user confirmed. StubElement takes a position,
 * the kind, input and output counts, and optionally a bit width.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "codegen/Gen.h"
#include "model/Bauteil.h"
#include "model/Text.h"
#include "support/Fakes.h"
#include "support/Stubs.h"

namespace vx {
namespace {

using test::StubElement;
using test::TestWorkspace;

// Renders each byte as two upper-case hex digits so that a record mismatch prints readably. The
// loop takes unsigned char, so bytes above 0x7F print as two digits instead of a sign-extended
// value. buf leaves room for the terminator.
std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    out += buf;
  }
  return out;
}

// The position snaps to the grid of 10 by truncating toward zero: 37 becomes 30 and 44 becomes 40,
// but -7 becomes 0 rather than -10. Page, Number and Mark all start at 0.
TEST(TBauteilInit, RoundsTowardZeroOntoTheGridOnPageOne) {
  TestWorkspace t;
  StubElement a(t.ws, 37, 44, 3, 2, 1);
  EXPECT_EQ(a.X, 30);
  EXPECT_EQ(a.Y, 40);
  EXPECT_EQ(a.Page, 0);
  EXPECT_EQ(a.Number, 0);
  EXPECT_EQ(a.Mark, 0);
  StubElement b(t.ws, -7, 5, 3, 2, 1);
  EXPECT_EQ(b.X, 0);
  EXPECT_EQ(b.Y, 0);
}

// A connector keeps its offset from the owner unchanged; only AbsolutePosition adds the owner's
// place, so (10,20) on an owner at (100,200) gives (110,220). "." is the name of an unnamed
// connector.
TEST(TBauteilInit, ConnectorsKeepTheirExactPlaceAndAddTheOwnersPosition) {
  TestWorkspace t;
  StubElement e(t.ws, 100, 200, 3, 1, 1);
  TAnschluss& in = e.in(0);
  EXPECT_EQ(in.X, 10);
  EXPECT_EQ(in.Y, 20);
  EXPECT_EQ(in.Name, ".");
  EXPECT_EQ(in.Owner, &e);
  int x = 0, y = 0;
  in.AbsolutePosition(x, y);
  EXPECT_EQ(x, 110);
  EXPECT_EQ(y, 220);
}

// Forty 'a' become thirty-two 'A'. Bytes above 0x7F are left untouched by the upper-casing.
TEST(TBauteilSetName, UpperCasesAsciiOnlyAndKeeps32Characters) {
  TestWorkspace t;
  StubElement e(t.ws, 0, 0, 3, 1, 1);
  e.SetName(std::string(40, 'a'));
  EXPECT_EQ(e.Name, std::string(32, 'A'));
  e.SetName("motor\xE4\xFC");  // ä and ü stay as they are
  EXPECT_EQ(e.Name, "MOTOR\xE4\xFC");
}

// One row: the processor type, the connection name, the expected operand, and whether one error
// message is expected.
struct BitNameCase {
  int device;
  const char* name;
  const char* operand;
  bool message;
};

// The byte part and the bit part are joined by a comma. RB becomes PORTB, and GP becomes GPIO only
// on types 30, 31 and 37. Any other byte part passes unchanged. A name without a byte part,
// without a dot, or empty yields the placeholder operand plus one Error 1 message that names the
// element and the entry.
TEST(ResolveBitName, TurnsConnectionNamesIntoBitOperands) {
  const BitNameCase cases[] = {
      {3, "RB.3", "PORTB,3", false}, {3, "RB.12", "PORTB,12", false},
      {3, "R.3", "R,3", false},      {31, "GP.1", "GPIO,1", false},
      {30, "GP.1", "GPIO,1", false}, {37, "GP.1", "GPIO,1", false},
      {38, "GP.1", "GP,1", false},   {3, "GP.1", "GP,1", false},
      {3, "A.0", "A,0", false},      {3, "FLAG.7", "FLAG,7", false},
      {3, ".5", "??????????", true}, {3, "FLAG", "??????????", true},
      {3, "", "??????????", true},
  };
  for (const auto& c : cases) {
    TestWorkspace t;
    t.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(c.device);
    StubElement e(t.ws, 0, 0, 3, 1, 1);
    e.Name = "LG1";
    const Gen g(t.ws);
    EXPECT_EQ(BitNameOperand(g, e, c.name), c.operand) << c.name << " on type " << c.device;
    // This is an ASSERT so that shown[0] is never read when no message arrived.
    ASSERT_EQ(t.sink.shown.size(), c.message ? 1u : 0u) << c.name;
    if (c.message) {
      EXPECT_EQ(t.sink.shown[0].text, "Error 1 : no bit-name at object LG1 " + std::string(c.name));
    }
  }
}

// With TemporarySource set, an unresolvable name still yields the placeholder operand, but no
// message is shown.
TEST(ResolveBitName, StaysSilentWhileTheTemporarySourceIsWritten) {
  TestWorkspace t;
  Gen g(t.ws);
  g.TemporarySource = true;
  StubElement e(t.ws, 0, 0, 3, 1, 1);
  EXPECT_EQ(BitNameOperand(g, e, "FLAG"), "??????????");
  EXPECT_TRUE(t.sink.shown.empty());
}

// Thirty V plus ".1XYZ" is 35 characters. Keeping the first 32 leaves thirty V plus ".1", which
// resolves to thirty V plus ",1".
TEST(ResolveBitName, CutsLongNamesTo32Characters) {
  TestWorkspace t;
  StubElement e(t.ws, 0, 0, 3, 1, 1);
  const Gen g(t.ws);
  const std::string name = std::string(30, 'V') + ".1XYZ";
  EXPECT_EQ(BitNameOperand(g, e, name), std::string(30, 'V') + ",1");
}

// Two forms report without showing anything: the member form returns a BitNameResult, and the free
// form takes the GPIO choice as a flag. Only BitNameOperand passes failures on to the sink.
TEST(ResolveBitName, IsPureAndLeavesTheMessageToTheEmittingCaller) {
  TestWorkspace t;
  StubElement e(t.ws, 0, 0, 3, 1, 1);
  const BitNameResult bad = e.ResolveBitName(e, "FLAG");
  EXPECT_FALSE(bad.resolved);
  EXPECT_EQ(bad.operand, "??????????");
  EXPECT_TRUE(t.sink.shown.empty());
  const BitNameResult eightPin = ResolveBitName("GP.2", true);
  EXPECT_TRUE(eightPin.resolved);
  EXPECT_EQ(eightPin.operand, "GPIO,2");
  EXPECT_EQ(ResolveBitName("GP.2", false).operand, "GP,2");
}

// One row: the processor type, the byte connector's name, and the name MultiBitName should return.
struct MultiCase {
  int device;
  const char* name;
  const char* result;
};

// Only the exact names RA, RB and GP are mapped, and GP becomes GPIO only on type 33 here. RBX, an
// empty name, digits and ordinary symbols come back unchanged.
TEST(MultiBitName, GivesPortAndGpioNamesAndKeepsTheRest) {
  const MultiCase cases[] = {
      {3, "RA", "PORTA"}, {3, "RB", "PORTB"}, {3, "GP", "GP"},       {33, "GP", "GPIO"},
      {3, "", ""},        {3, "5", "5"},      {3, "SPEED", "SPEED"}, {3, "RBX", "RBX"},
  };
  for (const auto& c : cases) {
    TestWorkspace t;
    t.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(c.device);
    // The trailing 8 makes the connectors byte-wide, which the static_cast to TAnschluss8 relies
    // on.
    StubElement e(t.ws, 0, 0, 20, 1, 1, 8);
    auto& out = static_cast<TAnschluss8&>(e.out(0));
    out.Name = c.name;
    EXPECT_EQ(out.MultiBitName(), c.result) << c.name;
  }
}

// One row: the entry as typed, the expected message number (0 for accepted), and the form that is
// stored when accepted.
struct NameCase {
  const char* entry;
  int message;
  const char* accepted;
};

// An accepted bit name is upper-cased, and both an empty entry and "." become ".". The byte part
// must be a symbol that does not start with a digit, and an R-prefixed port name must be a known
// port (RE passes, RZ fails). The bit part must be a single digit 0-7. A name over 32 characters
// is refused, not cut: the first long entry is 33 characters, the second 32.
TEST(ConnectionNameValidation, BitNames) {
  const NameCase cases[] = {
      {"", 0, "."},
      {".", 0, "."},
      {"RB.0", 0, "RB.0"},
      {"rb.1", 0, "RB.1"},
      {"FLAG_2.7", 0, "FLAG_2.7"},
      {"LED", 14, ""},
      {"RB.3!", 14, ""},
      {"R B.3", 14, ""},
      // a bit part that is no single digit 0-7 would index port tables out of range
      {"RB.", 14, ""},
      {"RB.A", 14, ""},
      {"RB.8", 14, ""},
      {"X.12", 14, ""},
      {"A.B.3", 14, ""},
      // the byte part is a symbol, and a port's name one of a port
      {"1A.3", 14, ""},
      {"5.3", 14, ""},
      {"RZ.1", 14, ""},
      {"RE.7", 0, "RE.7"},
      // longer than 32: cutting it would change the bit
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123.4", 14, ""},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ_012.4", 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ_012.4"},
  };
  for (const auto& c : cases) {
    std::string accepted;
    EXPECT_EQ(ValidateBitConnectionName(c.entry, accepted), c.message) << c.entry;
    if (c.message == 0) {
      // accepted is only compared on success; after a refusal its content is not part of the
      // contract.
      EXPECT_EQ(accepted, c.accepted) << c.entry;
    }
  }
}

// Where a bit name names a pin: its port by name or by register.
TEST(ConnectionNameValidation, PinOfBitName) {
  // A pin is given as its port name plus the bit, whether the entry used the port name or its
  // register. PORTE.2 on type 23 gives RE.2. GP and GPIO give GP.6 on type 31 but nothing on type
  // 3, and PORTB is unknown on type 31. Non-port names and names without a bit give "".
  const struct {
    const char* name;
    int type;
    const char* pin;
  } cases[] = {
      {"RB.3", 3, "RB.3"},  {"PORTB.3", 3, "RB.3"}, {"PORTE.2", 23, "RE.2"}, {"RB.3", 31, "RB.3"},
      {"GP.6", 31, "GP.6"}, {"GPIO.6", 31, "GP.6"}, {"GP.6", 3, ""},         {"GPIO.1", 3, ""},
      {"PORTB.3", 31, ""},  {"PORTF.1", 3, ""},     {"FLAG.1", 3, ""},       {"RB", 3, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PinOfBitName(c.name, c.type), c.pin) << c.name << " on type " << c.type;
}

// An element's lines on one pin: the first line naming an earlier one's pin,
// pins compared as PinOfBitName gives them, other names as their text.
TEST(ConnectionNameValidation, FindSharedPin) {
  // The text reads "later = earlier (later's entry as typed)", for example "SCL = SDA (PORTB.1)".
  // Empty names never match. With five lines, E sharing RB.2 with TX is reported, not F sharing
  // RB.1 with DIR, because E comes first.
  const struct {
    std::vector<OwnLine> lines;
    int type;
    const char* shared;  // the text, "" for none
  } cases[] = {
      {{{"SDA", "RB.1"}, {"SCL", "RB.1"}}, 3, "SCL = SDA (RB.1)"},
      {{{"SDA", "RB.1"}, {"SCL", "PORTB.1"}}, 3, "SCL = SDA (PORTB.1)"},
      {{{"SDA", "GPIO.1"}, {"SCL", "GP.1"}}, 31, "SCL = SDA (GP.1)"},
      {{{"SDA", "GPIO.1"}, {"SCL", "GP.1"}}, 3, ""},
      {{{"SDA", "FLAG.1"}, {"SCL", "FLAG.1"}}, 3, "SCL = SDA (FLAG.1)"},
      {{{"SDA", "RB.1"}, {"SCL", "RB.2"}}, 3, ""},
      {{{"SDA", ""}, {"SCL", ""}}, 3, ""},
      {{{"TX", "RB.2"}, {"RX", ""}, {"DIR", "RB.1"}, {"E", "RB.2"}, {"F", "RB.1"}},
       19,
       "E = TX (RB.2)"},
      {{}, 3, ""},
  };
  for (const auto& c : cases) {
    const std::optional<SharedPin> shared = FindSharedPin(c.lines, c.type);
    EXPECT_EQ(shared ? shared->text : "", c.shared) << c.shared;
  }
  // The indices point into the list: A at 0 and C at 2 share RB.0.
  const std::optional<SharedPin> shared = FindSharedPin(
      {{"A", "RB.0"}, {"B", "RB.1"}, {"C", "RB.0"}}, 3);
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->earlier, 0u);
  EXPECT_EQ(shared->later, 2u);
}

// Byte names are upper-cased, and an empty entry stays empty rather than becoming ".". A leading
// digit is accepted only for a whole number such as 5 or 0X1F, so 1A fails. RZ fails as an unknown
// port, and any character other than letters, digits and underscore fails. The limit is 32
// characters, so the first long entry (33) is refused and the second (32) accepted.
TEST(ConnectionNameValidation, ByteNames) {
  const NameCase cases[] = {
      {"5", 0, "5"},
      {"", 0, ""},
      {"speed", 0, "SPEED"},
      {"_X", 0, "_X"},
      {".X", 14, ""},
      {"$10", 14, ""},
      // a digit first only for a whole number
      {"0X1F", 0, "0X1F"},
      {"1A", 14, ""},
      {"RZ", 14, ""},
      {"-1", 14, ""},
      // every character counts, not only the first: each of these would
      // reach the source as something else than one operand
      {"a;b", 14, ""},
      {"A B", 14, ""},
      {"SPEED+1", 14, ""},
      {"A:", 14, ""},
      {"A.B", 14, ""},
      {"A\nB", 14, ""},
      {"\xC4", 14, ""},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ_012345", 14, ""},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ_01234", 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ_01234"},
  };
  for (const auto& c : cases) {
    std::string accepted;
    EXPECT_EQ(ValidateByteConnectionName(c.entry, accepted), c.message) << c.entry;
    if (c.message == 0) {
      EXPECT_EQ(accepted, c.accepted) << c.entry;
    }
  }
}

// The expected bytes are the base record's fixed fields, the name's bytes, and then one byte each
// for Side and Inverted, both 1 here.
TEST(ConnectorRecord, WritesTheBaseRecordSideAndInversion) {
  TestWorkspace t;
  StubElement e(t.ws, 0, 0, 3, 0, 1);
  TAnschluss& out = e.out(0);
  out.X = 60;
  out.Y = 20;
  out.Number = 5;
  out.Name = "RB.3";
  out.Side = 1;
  out.Inverted = 1;
  ByteWriter w;
  out.SaveToFile(w);
  EXPECT_EQ(Hex(w.data()), "023C0014000A000A00050004" + Hex("RB.3") + "0101");
}

// Number, Name and Inverted come back from the record, while Label and Owner keep their values in
// the loading object. After the last byte is overwritten with 2, Inverted reads as 0, so only the
// value 1 means inverted.
TEST(ConnectorRecord, ReadsBackAndClearsInversionForAnyValueButOne) {
  TestWorkspace t;
  StubElement e(t.ws, 0, 0, 3, 0, 1);
  TAnschluss& out = e.out(0);
  out.Number = 7;
  out.Name = "FLAG.2";
  out.Inverted = 1;
  ByteWriter w;
  out.SaveToFile(w);

  StubElement f(t.ws, 0, 0, 3, 0, 1);
  f.out(0).Label = "Q";
  ByteReader r(w.data());
  f.out(0).LoadFromFile(r);
  EXPECT_TRUE(r.atEnd());
  EXPECT_EQ(f.out(0).Number, 7);
  EXPECT_EQ(f.out(0).Name, "FLAG.2");
  EXPECT_EQ(f.out(0).Inverted, 1);
  EXPECT_EQ(f.out(0).Label, "Q");  // labels come from the owner, not the file
  EXPECT_EQ(f.out(0).Owner, &f);

  // Rewrites the last byte, which holds the inversion flag, to exercise the any-value-but-one
  // rule.
  std::string bytes = w.data();
  bytes.back() = 2;
  ByteReader r2(bytes);
  f.out(0).LoadFromFile(r2);
  EXPECT_EQ(f.out(0).Inverted, 0);
}

// Dropping the last byte makes loading throw FileIoError instead of keeping a partial record.
TEST(ConnectorRecord, TruncatedRecordThrowsTheIoError) {
  TestWorkspace t;
  StubElement e(t.ws, 0, 0, 3, 0, 1);
  ByteWriter w;
  e.out(0).SaveToFile(w);
  ByteReader r(w.data().substr(0, w.size() - 1));
  EXPECT_THROW(e.out(0).LoadFromFile(r), FileIoError);
}

// Offset 11 holds the name's length byte; the ASSERT guards that offset. The splice replaces that
// byte and the two name characters with a length of 40 followed by 40 characters. atEnd proves all
// 40 bytes were consumed even though only 32 are kept.
TEST(ElementRecord, NameFieldOfAnyLengthIsReadWholeAndCut) {
  TestWorkspace t;
  StubElement e(t.ws, 0, 0, 3, 0, 0);
  ByteWriter w;
  e.SaveToFile(w);
  // Replace the 2-character name "LG" with a 40-character one.
  std::string bytes = w.data();
  const std::size_t nameAt = 11;
  ASSERT_EQ(bytes[nameAt], 2);
  bytes = bytes.substr(0, nameAt) + std::string(1, 40) + std::string(40, 'N') +
          bytes.substr(nameAt + 3);
  ByteReader r(bytes);
  StubElement f(t.ws, 0, 0, 3, 0, 0);
  f.LoadFromFile(r);
  EXPECT_EQ(f.Name, std::string(32, 'N'));
  EXPECT_TRUE(r.atEnd());
}

// The original position and the position expected after PasteAdjust.
struct PasteCase {
  int x, y, px, py;
};

// PasteAdjust moves an element 50 right and 50 down, or 50 left and up near the sheet's edge: x
// 2920 becomes 2870, and y 1950 becomes 1900. It also selects the element. Loading alone keeps the
// saved place, and connector offsets stay relative to the owner.
TEST(PasteAdjustment, MovesPastedElementsBesideTheOriginal) {
  const PasteCase cases[] = {{2920, 100, 2870, 150}, {100, 1950, 150, 1900}, {500, 500, 550, 550}};
  for (const auto& c : cases) {
    TestWorkspace t;
    StubElement e(t.ws, c.x, c.y, 3, 1, 1);
    ByteWriter w;
    e.SaveToFile(w);
    StubElement f(t.ws, 0, 0, 3, 1, 1);
    ByteReader r(w.data());
    f.LoadFromFile(r);
    EXPECT_EQ(f.X, c.x) << "loading alone keeps the place";
    f.PasteAdjust();
    EXPECT_EQ(f.X, c.px) << c.x;
    EXPECT_EQ(f.Y, c.py) << c.y;
    EXPECT_EQ(f.Selected, 1);
    EXPECT_EQ(f.in(0).X, 10);  // embedded connectors are not shifted
  }
}

// The level that was set, after inversion, is stored in Selected and copied into the partner's
// Selected. GetState returns Selected XOR Inverted: setting 1 on an inverted output stores 0, and
// GetState still reports 1. Inverting the input afterwards flips its reading of the same stored 1
// to 0.
TEST(ConnectorLevels, OutputAppliesInversionAndDrivesItsPartner) {
  TestWorkspace t;
  test::RecordingCanvas canvas;
  StubElement a(t.ws, 0, 0, 3, 0, 1);
  StubElement b(t.ws, 200, 0, 3, 1, 0);
  TAnschluss& out = a.out(0);
  TAnschluss& in = b.in(0);
  out.Partner = &in;
  in.Partner = &out;

  out.Inverted = 1;
  out.SetState(canvas, 0, 0, 1);
  EXPECT_EQ(out.Selected, 0);
  EXPECT_EQ(out.GetState(), 1);
  EXPECT_EQ(in.Selected, 0);

  out.SetState(canvas, 0, 0, 0);
  EXPECT_EQ(out.Selected, 1);
  EXPECT_EQ(in.Selected, 1);
  EXPECT_EQ(in.GetState(), 1);

  in.Inverted = 1;
  EXPECT_EQ(in.GetState(), 0);
  EXPECT_FALSE(canvas.calls.empty());  // both redraw themselves
}

// Done clears the Partner pointer on both sides, so the other element is not left pointing at a
// connector of the finished one.
TEST(ConnectorLinks, DoneUnlinksBothSides) {
  TestWorkspace t;
  StubElement a(t.ws, 0, 0, 3, 0, 1);
  StubElement b(t.ws, 200, 0, 3, 1, 0);
  a.out(0).Partner = &b.in(0);
  b.in(0).Partner = &a.out(0);
  a.Done();
  EXPECT_EQ(a.out(0).Partner, nullptr);
  EXPECT_EQ(b.in(0).Partner, nullptr);
}

// The upper-cased name is copied to the partner, except when the partner's NameEditable is 0.
TEST(ConnectorNames, SetNameSpreadsToThePartnerUnlessFixed) {
  TestWorkspace t;
  StubElement a(t.ws, 0, 0, 3, 0, 1);
  StubElement b(t.ws, 200, 0, 3, 1, 0);
  a.out(0).Partner = &b.in(0);
  b.in(0).Partner = &a.out(0);
  a.out(0).SetName("flag.1");
  EXPECT_EQ(a.out(0).Name, "FLAG.1");
  EXPECT_EQ(b.in(0).Name, "FLAG.1");
  b.in(0).NameEditable = 0;
  a.out(0).SetName("X.2");
  EXPECT_EQ(b.in(0).Name, "FLAG.1");
}

// AbsX and AbsY are filled by Draw, hence the ASSERTs after drawing. A hit is within 10 across and
// 9 up or down, both bounds included. FindAnschluss(105,125) lies 5 left of and 5 below the input
// at (110,120).
TEST(AnschlussHitTest, TenAcrossAndNineUpOrDownIncluded) {
  TestWorkspace t;
  test::RecordingCanvas canvas;
  StubElement e(t.ws, 100, 100, 3, 1, 0);
  e.Draw(canvas, 0, 0);
  const TAnschluss& c = e.in(0);
  ASSERT_EQ(c.AbsX, 110);
  ASSERT_EQ(c.AbsY, 120);
  const struct {
    int dx, dy;
    bool hit;
  } cases[] = {
      {-10, 9, true},  {10, -9, true}, {0, 0, true},    {11, 0, false},
      {-11, 0, false}, {0, 10, false}, {0, -10, false},
  };
  for (const auto& k : cases)
    EXPECT_EQ(AnschlussHitTest(c.AbsX + k.dx, c.AbsY + k.dy, c), k.hit) << k.dx << "," << k.dy;
  EXPECT_EQ(e.FindAnschluss(105, 125), &e.in(0));
  EXPECT_EQ(e.FindAnschluss(150, 150), nullptr);
}

// Registers 20 and 21 are freed first so the output can take one. The byte list gets SUM_HI only
// when the owner is wide. The bit list always has 16 entries ending with SUM_HI bit 7, and
// register 20 is named SUM either way.
TEST(ConnectorVariables, SixteenBitOutputDeclaresItsHighByteOnlyForWideOwners) {
  for (bool wide : {false, true}) {
    TestWorkspace t;
    t.ws.regs[20].Reserved = 0;
    t.ws.regs[21].Reserved = 0;
    StubElement e(t.ws, 0, 0, 20, 0, 1, 16);
    e.wide = wide;
    e.out(0).Name = "SUM";
    e.RegisterBytes("");
    e.RegisterBits("", 0, 0);
    std::vector<std::string> bytes;
    for (const auto& v : t.ws.analysis.ByteVarList) bytes.push_back(v.Name);
    const std::vector<std::string> expected = wide ? std::vector<std::string>{"SUM", "SUM_HI"}
                                                   : std::vector<std::string>{"SUM"};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(t.ws.analysis.BitVarList.size(), 16u);
    EXPECT_EQ(t.ws.analysis.BitVarList.back().Name, "SUM_HI");
    EXPECT_EQ(t.ws.analysis.BitVarList.back().BitNo, 7);
    EXPECT_EQ(t.ws.regs[20].Name, "SUM");
  }
}

// The input X.1 declares nothing. The output FLAG.3 declares the byte FLAG and the bit FLAG bit 3,
// the latter with Kind 2 and Flag 1.
TEST(ConnectorVariables, InputsDeclareNothingAndOutputsTheirNet) {
  TestWorkspace t;
  t.ws.regs[12].Reserved = 0;
  StubElement e(t.ws, 0, 0, 3, 1, 1);
  e.in(0).Name = "X.1";
  e.out(0).Name = "FLAG.3";
  e.out(0).Inverted = 1;
  e.RegisterBytes("");
  e.RegisterBits("", 0, 0);
  ASSERT_EQ(t.ws.analysis.ByteVarList.size(), 1u);
  EXPECT_EQ(t.ws.analysis.ByteVarList.front().Name, "FLAG");
  ASSERT_EQ(t.ws.analysis.BitVarList.size(), 1u);
  const TVarEntry& bit = t.ws.analysis.BitVarList.front();
  EXPECT_EQ(bit.Name, "FLAG");
  EXPECT_EQ(bit.BitNo, 3);
  EXPECT_EQ(bit.Kind, 2);
  EXPECT_EQ(bit.Flag, 1);
}

// The connection dialogs' Edit cycle, driven through a scripted dialog host.
std::function<bool(DialogData&)> Enter(std::string text, bool inverted = false) {
  // A scripted dialog step that types the text, sets the inversion and confirms. The reference
  // dynamic_cast throws std::bad_cast if the dialog is not a connection dialog.
  return [text, inverted](DialogData& d) {
    auto& a = dynamic_cast<AnschlussDialogData&>(d);
    a.name = text;
    a.inverted = inverted;
    return true;
  };
}
std::function<bool(DialogData&)> Cancel() {
  // A scripted step that closes the dialog without confirming.
  return [](DialogData&) { return false; };
}

// "led" is refused with Error 14, and the dialog is shown again holding the refused entry
// upper-cased. The second entry is then stored upper-cased together with its inversion.
TEST(ConnectorEdit, BitDialogRejectsThenAccepts) {
  TestWorkspace t;
  StubElement e(t.ws, 0, 0, 3, 1, 0);
  std::string shownAfterReject;
  t.dialogs.script = {Enter("led"), [&](DialogData& d) {
                        shownAfterReject = dynamic_cast<AnschlussDialogData&>(d).name;
                        return Enter("rb.1", true)(d);
                      }};
  e.in(0).Edit();
  EXPECT_EQ(shownAfterReject, "LED");
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_EQ(t.sink.shown[0].text.substr(0, 10), "Error 14 :");
  EXPECT_EQ(e.in(0).Name, "RB.1");
  EXPECT_EQ(e.in(0).Inverted, 1);
}

// The refused entry's inversion is not kept either: after the cancel, both the name and Inverted
// are as before.
TEST(ConnectorEdit, CancelAfterARejectedEntryChangesNothing) {
  TestWorkspace t;
  StubElement e(t.ws, 0, 0, 3, 1, 0);
  e.in(0).Name = "RA.0";
  t.dialogs.script = {Enter("RB.", true), Cancel()};
  e.in(0).Edit();
  EXPECT_EQ(e.in(0).Name, "RA.0");
  EXPECT_EQ(e.in(0).Inverted, 0);
}

// An empty entry stores ".". Once NameEditable is 0, Edit shows no dialog (shows stays 1) and
// reports Error 47 instead.
TEST(ConnectorEdit, EmptyEntryUnnamesAndFixedNamesGiveMessage47) {
  TestWorkspace t;
  StubElement e(t.ws, 0, 0, 3, 1, 0);
  e.in(0).Name = "RA.0";
  t.dialogs.script = {Enter("")};
  e.in(0).Edit();
  EXPECT_EQ(e.in(0).Name, ".");

  e.in(0).NameEditable = 0;
  e.in(0).Edit();
  EXPECT_EQ(t.dialogs.shows, 1);
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_EQ(t.sink.shown[0].text.substr(0, 10), "Error 47 :");
}

// Unlike the bit dialog, the byte dialog reopens with the old name after a refusal, and it reports
// 8 bits.
TEST(ConnectorEdit, ByteDialogRestoresTheOldNameAfterARejection) {
  TestWorkspace t;
  StubElement e(t.ws, 0, 0, 20, 1, 0, 8);
  e.in(0).Name = "SPEED";
  std::string shownAfterReject;
  t.dialogs.script = {Enter(".X"), [&](DialogData& d) {
                        auto& a = dynamic_cast<AnschlussDialogData&>(d);
                        shownAfterReject = a.name;
                        EXPECT_EQ(a.bits, 8);
                        return Enter("5")(d);
                      }};
  e.in(0).Edit();
  EXPECT_EQ(shownAfterReject, "SPEED");
  EXPECT_EQ(e.in(0).Name, "5");
}

// The high byte's register adds "_HI" to the name of a byte net.
TEST(ConnectorEdit, ByteNamesLeaveRoomForTheHighByte) {
  // An entry of kNameStemLength plus one character is refused, while exactly kNameStemLength is
  // stored.
  TestWorkspace t;
  StubElement e(t.ws, 0, 0, 20, 1, 0, 8);
  const std::string longest(kNameStemLength, 'W');
  t.dialogs.script = {Enter(longest + "W"), Enter(longest)};
  e.in(0).Edit();
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_EQ(t.sink.shown[0].text.substr(0, 10), "Error 14 :");
  EXPECT_EQ(e.in(0).Name, longest);
}

}  // namespace
}  // namespace vx
