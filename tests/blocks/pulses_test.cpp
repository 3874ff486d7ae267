// The pulse input, the pulse output with PWM and the sleep element:
// construction, records, forms, variables and the code they write.
#include <gtest/gtest.h>

#include <algorithm>

#include "blocks/ArithKit.h"
#include "blocks/BlockKit.h"
#include "blocks/PulseInput.h"
#include "blocks/PulseOutput.h"
#include "blocks/Sleep.h"
#include "blocks/Timer.h"
#include "codegen/Translate.h"
#include "model/ProjectFile.h"
#include "model/Variables.h"
#include "support/Stubs.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Lines;
using test::Place;
using test::RecordingCanvas;
using Strings = std::vector<std::string>;

class PulsesTest : public ::testing::Test {
protected:
  // Sets the processor type and a 4e6 clock, then reruns the project analysis so that later
  // analysis and translation see the new device. Later RecalculateProject calls in a test repeat
  // the analysis with the same settings.
  void Device(int type) {
    t.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(type);
    t.ws.doc.Settings.ClockFrequency = 4e6;
    RecalculateProject(t.ws, false);
  }
  Strings Messages() const { return t.sink.Texts(); }
  // The translated source as lines.
  Strings Source() {
    // Translates the whole workspace again on every call. Any messages it raises go to t.sink,
    // where Messages() reads them.
    const Translation tr = GenerateSource(t.ws);
    return Lines(tr.text);
  }
  // Compares whole lines exactly, so a line with a trailing comment or a different tab does not
  // match.
  static bool Has(const Strings& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Counts whole-line matches only, so "\tSLEEP" is not counted inside a longer line.
  static int Count(const Strings& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  // Returns lines.size() when the line is absent. Tests that then index neighbours first ASSERT_LT
  // the result against src.size(). An EXPECT_LT between two IndexOf results fails if the first
  // line is missing, because a missing line ranks after every real one.
  static std::size_t IndexOf(const Strings& lines, const std::string& line) {
    return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
  }
  // Each test gets a fresh workspace with its own document, dialog script and message sink.
  BlockWorkspace t;
};

template <class T>
std::string Saved(T& e) {
  // Serialises one element through a ByteWriter and returns the raw record bytes, so tests can
  // check offsets byte by byte.
  ByteWriter w;
  e.SaveToFile(w);
  return w.data();
}

template <class T>
void LoadInto(T& e, const std::string& bytes, std::size_t* used = nullptr) {
  ByteReader r(bytes);
  e.LoadFromFile(r);
  if (used) *used = r.position();
}

// ------------------------------------------------------------ pulse input

TEST_F(PulsesTest, PulseInputDefaultsConnectorAndNumbering) {
  // Placed at 100,200. The output connector sits at offset 50,20, so the hit test at 150,220 finds
  // it and the point 110,220 finds nothing.
  auto* p = Place<TPulsIn>(t.ws, 100, 200);
  EXPECT_EQ(p->Kind, 17);
  EXPECT_EQ(p->Name, "PI1");
  EXPECT_EQ(p->Width, 60);
  EXPECT_EQ(p->Height, 40);
  EXPECT_EQ(p->Output.X, 50);
  EXPECT_EQ(p->Output.Y, 20);
  EXPECT_EQ(p->Output.Side, 1);
  EXPECT_EQ(p->Output.Bits(), 16);
  EXPECT_EQ(p->Output.NameEditable, 0);
  // The default net name matches input index 0. The tests below show index 2 giving RB6TIME and
  // index 3 drawing RB.7, so index n names pin RB.(4+n).
  EXPECT_EQ(p->Output.Name, "RB4TIME");
  EXPECT_EQ(p->Output.Number, 2);
  RecordingCanvas c;
  p->Draw(c, 0, 0);
  EXPECT_EQ(p->FindAnschluss(150, 220), &p->Output);
  EXPECT_EQ(p->FindAnschluss(110, 220), nullptr);
}

TEST_F(PulsesTest, PulseInputRecordRoundTripAndItsByteLayout) {
  auto* p = Place<TPulsIn>(t.ws, 100, 200);
  p->InputIndex = 2;
  p->FallingEdge = 1;
  p->Length = 0x1234;
  p->Page = 4;
  p->Output.Name = "RB6TIME";
  const std::string bytes = Saved(*p);
  const std::size_t base = 1 + 8 + 2 + 1 + 3;      // type, place, size, number, "PI1"
  // Worked sizes: base is 15 bytes and the connector is 21, so the element's own fields start at
  // byte 36. They are the index at 36, the edge at 37, the length low then high at 38 and 39
  // (0x34, 0x12), and the page at 40. With 253 trailing bytes the total is 294.
  const std::size_t conn = 1 + 8 + 2 + 1 + 7 + 2;  // the output with "RB6TIME"
  ASSERT_EQ(bytes.size(), base + conn + 1 + 1 + 2 + 1 + 253);
  EXPECT_EQ(bytes[base + conn], 2);
  EXPECT_EQ(bytes[base + conn + 1], 1);
  EXPECT_EQ(bytes[base + conn + 2], 0x34);
  EXPECT_EQ(bytes[base + conn + 3], 0x12);
  EXPECT_EQ(bytes[base + conn + 4], 4);
  std::string withNext = bytes + "Z";
  std::string falling5 = withNext;
  falling5[base + conn + 1] = 5;  // any non-zero byte is the falling edge
  BlockWorkspace other;
  TPulsIn copy(other.ws, 0, 0);
  std::size_t used = 0;
  // The bytes carry edge byte 5. It reads back as 1, and saving the copy then reproduces the
  // original bytes, so the loader normalises the edge flag.
  LoadInto(copy, falling5, &used);
  EXPECT_EQ(used, bytes.size());
  EXPECT_EQ(copy.InputIndex, 2);
  EXPECT_EQ(copy.FallingEdge, 1);
  EXPECT_EQ(copy.Length, 0x1234);
  EXPECT_EQ(copy.Page, 4);
  EXPECT_EQ(copy.Output.Name, "RB6TIME");
  EXPECT_EQ(copy.Output.NameEditable, 0);
  EXPECT_TRUE(copy.RecordValid());
  EXPECT_EQ(Saved(copy), bytes);
  // Indexes 4 and 255 lie past the valid range 0..3. The record loads but reports itself invalid,
  // and PulseInputInfo refuses to give an index or edge.
  for (int bad : {4, 255}) {
    std::string damaged = bytes;
    damaged[base + conn] = static_cast<char>(bad);
    TPulsIn b(other.ws, 0, 0);
    LoadInto(b, damaged);
    EXPECT_FALSE(b.RecordValid()) << bad;
    int index = -1;
    bool falling = false;
    EXPECT_FALSE(b.PulseInputInfo(index, falling));
  }
}

// The reader refuses a pulse input whose pin index is out of range.
TEST_F(PulsesTest, AProjectWithAPulseInputIndexOutOfRangeGivesMessage8) {
  auto* p = Place<TPulsIn>(t.ws, 100, 200);
  p->InputIndex = 3;
  std::string file = SerializeProject(t.ws);
  // The output name followed by its two trailing connector bytes. The byte right after this marker
  // is the input index, as in the record layout above, so overwriting it changes only the index.
  const std::string marker = std::string("RB4TIME") + '\x01' + '\x00';
  std::size_t at = file.find(marker);
  ASSERT_NE(at, std::string::npos);
  BlockWorkspace fine;
  // The unaltered file parses, so the later rejection comes only from the index byte being 7.
  EXPECT_EQ(ParseProject(fine.ws, file, "A.PIC"), OpenResult::Ok);
  file[at + marker.size()] = 7;
  BlockWorkspace other;
  EXPECT_NE(ParseProject(other.ws, file, "A.PIC"), OpenResult::Ok);
  ASSERT_FALSE(other.sink.shown.empty());
  // The first message shown must begin with "Error 8 "; rfind at position 0 tests for that prefix.
  EXPECT_EQ(other.sink.shown.front().text.rfind("Error 8 ", 0), 0u)
      << other.sink.shown.front().text;
}

TEST_F(PulsesTest, PulseInputDeclaresItsMeasurementAndNamesTheNet) {
  Device(23);  // four pages: PCLATH is saved too
  auto* p = Place<TPulsIn>(t.ws, 100, 200);
  p->InputIndex = 2;
  RecalculateProject(t.ws, true);
  Strings bytes;
  // Byte variables in declaration order. The pulse input adds its start time and measured time as
  // low/high pairs named after pin RB6 (index 2).
  for (const auto& v : t.ws.analysis.ByteVarList) bytes.push_back(v.Name);
  EXPECT_EQ(bytes, (Strings{"SYS_WSAV", "SYS_SSAV", "SYS_PSAV", "TMR0H", "RBSTATUS", "RBCHANGED",
                            "RBTMP", "RB6STARTTIME", "RB6STARTTIME_HI", "RB6TIME", "RB6TIME_HI"}));
  EXPECT_EQ(p->Output.Name, "RB6TIME");
  EXPECT_TRUE(t.ws.analysis.Resources.RBChangeUsed);
  EXPECT_TRUE(t.ws.analysis.Resources.PulseInUsed[2]);
  int bits17 = 0;
  // Counts bit variables whose Kind is 17 and expects 72, nine times eight.
  for (const auto& b : t.ws.analysis.BitVarList) bits17 += b.Kind == 17;
  EXPECT_EQ(bits17, 9 * 8);
}

TEST_F(PulsesTest, PulseInputFormChecksTheNameAndRenamesTheWiredNet) {
  auto* p = Place<TPulsIn>(t.ws, 100, 200);
  // The form is scripted twice. The first answer enters the invalid name "1X" with input 2 and
  // falling edge. That rejection raises message 14 and shows the form again with the old name but
  // with the entered input kept. The second answer clears the name, which ends as "PI".
  t.dialogs.script = {[](DialogData& d) {
                        auto& f = static_cast<PulsInDialogData&>(d);
                        EXPECT_EQ(typeid(d), typeid(PulsInDialogData));
                        EXPECT_EQ(f.name, "PI1");
                        f.name = "1X";
                        f.input = 2;
                        f.falling = true;
                        return true;
                      },
                      [](DialogData& d) {
                        auto& f = static_cast<PulsInDialogData&>(d);
                        EXPECT_EQ(f.name, "PI1");  // put back after message 14
                        EXPECT_EQ(f.input, 2);
                        f.name = "";
                        return true;
                      }};
  p->Edit();
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(p->Name, "PI");
  EXPECT_EQ(p->InputIndex, 2);
  EXPECT_EQ(p->FallingEdge, 1);
  // Accepting input 2 renames the wired net to match the new pin.
  EXPECT_EQ(p->Output.Name, "RB6TIME");
  // Cancel after a rejection keeps everything.
  t.dialogs.script = {[](DialogData& d) {
    auto& f = static_cast<PulsInDialogData&>(d);
    f.name = "_A";
    // Input 0 would rename the net to RB4TIME. The name "_A" is rejected, though, and the form
    // then ends without OK, so index 2 and the name "PI" remain.
    f.input = 0;
    return true;
  }};
  p->Edit();
  EXPECT_EQ(p->Name, "PI");
  EXPECT_EQ(p->InputIndex, 2);
}

TEST_F(PulsesTest, PulseInputDrawsTheBarOnlyForTheFallingEdge) {
  auto* p = Place<TPulsIn>(t.ws, 100, 200);
  RecordingCanvas rising;
  p->Draw(rising, 0, 0);
  auto has = [](const Strings& k, const std::string& s) {
    return std::find(k.begin(), k.end(), s) != k.end();
  };
  // The rising edge draws the pin label but not the bar line that ends at 130,218.
  EXPECT_TRUE(has(rising.calls, "textOut 104,220 RB.4"));
  EXPECT_FALSE(has(rising.calls, "lineTo 130,218"));
  p->FallingEdge = 1;
  p->InputIndex = 3;
  RecordingCanvas falling;
  p->Draw(falling, 0, 0);
  EXPECT_TRUE(has(falling.calls, "lineTo 130,218"));
  EXPECT_TRUE(has(falling.calls, "textOut 104,220 RB.7"));
}

TEST_F(PulsesTest, PulseInputSimulationKeepsTheEnteredLength) {
  // A device is set and the project recalculated before the run, so the simulation starts from an
  // analysed project.
  Device(3);
  auto* p = Place<TPulsIn>(t.ws, 100, 200);
  p->Length = 500;
  RecalculateProject(t.ws, false);
  t.ws.sim.SimulationRunning = true;
  p->SimStart();
  bool wide = false;
  // During a run the element exposes a wide (more than one byte) cell holding the length. Writing
  // 40000 into it changes what SimStep draws.
  std::int32_t* cell = p->SimValueCell(wide);
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(wide);
  EXPECT_EQ(*cell, 500);
  *cell = 40000;
  RecordingCanvas c;
  p->SimStep(c, 0, 0);
  EXPECT_NE(std::find_if(c.calls.begin(), c.calls.end(),
                         [](const std::string& s) { return s.find("40000") != std::string::npos; }),
            c.calls.end());
  // Stopping copies the cell back into Length and withdraws the cell, so SimValueCell returns null
  // outside a run.
  p->SimStop();
  EXPECT_EQ(p->Length, 40000);
  EXPECT_EQ(p->SimValueCell(wide), nullptr);
}

// The 12-bit parts and the 12C67x have no port-B change interrupt.
TEST_F(PulsesTest, PulseInputOnAPartWithoutPortBChangeIsReportedAndLeftOut) {
  for (int type : {30, 34, 38}) {
    SCOPED_TRACE(type);
    BlockWorkspace w;
    w.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(type);
    Place<TPulsIn>(w.ws, 100, 200);
    const Translation tr = GenerateSource(w.ws);
    // Translation still finishes, but exactly one message starting with "Error 37 " is shown and
    // no RBIF code is written.
    ASSERT_EQ(w.sink.shown.size(), 1u);
    EXPECT_EQ(w.sink.shown[0].text.rfind("Error 37 ", 0), 0u) << w.sink.shown[0].text;
    EXPECT_EQ(tr.text.find("RBIF"), std::string::npos);
  }
}

// ------------------------------------------------------------ pulse output

TEST(CcpUnits, FollowTheDevice) {
  // Expected CCP unit count and the pin of units 1 and 2 for each device type. An empty string
  // means the unit has no pin.
  struct Case {
    int type;
    int units;
    const char* ccp1;
    const char* ccp2;
  };
  const Case cases[] = {
      {3, 0, "", ""},          {5, 1, "RB.3", ""},      {6, 0, "", ""},
      {7, 1, "RB.3", ""},      {8, 1, "RC.2", ""},      {9, 1, "RC.2", ""},
      {10, 2, "RC.2", "RC.1"}, {17, 2, "RC.2", "RC.1"}, {18, 1, "RB.3", ""},
      {19, 1, "RB.3", ""},     {20, 2, "RC.2", "RC.1"}, {23, 2, "RC.2", "RC.1"},
      {24, 0, "", ""},         {30, 0, "", ""},         {34, 0, "", ""},
      {41, 0, "", ""},         {43, 0, "", ""},         {44, 1, "RC.2", ""},
      {45, 2, "RC.2", "RC.1"}, {46, 1, "RC.2", ""},     {47, 2, "RC.2", "RC.1"},
      {48, 2, "RC.2", "RC.1"}, {49, 2, "RC.2", "RC.1"}, {50, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(CcpUnitCount(c.type), c.units);
    EXPECT_EQ(CcpPin(c.type, 1), c.ccp1);
    EXPECT_EQ(CcpPin(c.type, 2), c.ccp2);
    // Unit 3 never has a pin on any listed device.
    EXPECT_EQ(CcpPin(c.type, 3), "");
  }
}

TEST_F(PulsesTest, PulseOutputConnectorsInTheirThreeOrders) {
  auto* p = Place<TPulsOut>(t.ws, 100, 200);
  EXPECT_EQ(p->Kind, 18);
  EXPECT_EQ(p->Name, "PO1");
  // Connector numbers run Value 2, EN 3, Output 4, which is also their order in the record.
  EXPECT_EQ(p->Value.Number, 2);
  EXPECT_EQ(p->En.Number, 3);
  EXPECT_EQ(p->Output.Number, 4);
  EXPECT_EQ(p->Value.Bits(), 16);
  EXPECT_EQ(p->En.Label, "EN");
  EXPECT_EQ(p->Output.X, 70);
  RecordingCanvas c;
  p->Draw(c, 0, 0);
  EXPECT_EQ(p->FindAnschluss(170, 210), &p->Output);
  EXPECT_EQ(p->FindAnschluss(110, 210), &p->Value);
  EXPECT_EQ(p->FindAnschluss(110, 230), &p->En);
  p->Value.Name = "LEN";
  p->En.Name = "RA.0";
  p->En.Inverted = 1;
  p->Output.Name = "RB.1";
  p->BarMark = 1;
  p->PulseKind = 1;
  p->CcpUnit = 2;
  p->Page = 2;
  const std::string bytes = Saved(*p);
  // Worked sizes: base 15, value connector 17 with "LEN", and EN and output 18 each with
  // four-character names. The tail has 4 bytes plus 253, for 325 in all. Offset 12 inside a
  // connector (1+8+2+1) is where its name begins.
  const std::size_t base = 1 + 8 + 2 + 1 + 3;
  const std::size_t value = 1 + 8 + 2 + 1 + 3 + 2;
  const std::size_t en = 1 + 8 + 2 + 1 + 4 + 2;
  const std::size_t out = en;
  ASSERT_EQ(bytes.size(), base + value + en + out + 4 + 253);
  EXPECT_EQ(bytes.substr(base + 12, 3), "LEN");                // value first
  EXPECT_EQ(bytes.substr(base + value + 12, 4), "RA.0");       // then EN
  EXPECT_EQ(bytes.substr(base + value + en + 12, 4), "RB.1");  // then the output
  // The tail bytes follow the fields set above: bar mark 1, page 2, pulse kind 1, CCP unit 2.
  // Offset 2 is the kind and offset 3 the unit.
  EXPECT_EQ(bytes.substr(base + value + en + out, 4), std::string("\x01\x02\x01\x02", 4));
  BlockWorkspace other;
  TPulsOut copy(other.ws, 0, 0);
  std::size_t used = 0;
  LoadInto(copy, bytes + "Z", &used);
  EXPECT_EQ(used, bytes.size());
  EXPECT_EQ(copy.BarMark, 1);
  EXPECT_EQ(copy.PulseKind, 1);
  EXPECT_EQ(copy.CcpUnit, 2);
  // The loader sets the EN label from the stored kind, so a PWM record comes back with kPwmLabel
  // without the label being stored.
  EXPECT_EQ(copy.En.Label, TPulsOut::kPwmLabel);
  EXPECT_EQ(copy.En.Inverted, 1);
  EXPECT_EQ(Saved(copy), bytes);
  RecordingCanvas bar;
  other.ws.display.Draw3D = false;
  copy.Draw(bar, 0, 0);
  EXPECT_NE(std::find(bar.calls.begin(), bar.calls.end(), "lineTo 130,218"), bar.calls.end());
  // At offset 3 the unit must be 1 or 2, so 0 and 3 both make the record invalid. At offset 2 kind
  // 3 is invalid, while kind 0 is a valid pulse and is skipped.
  for (std::size_t off : {std::size_t{2}, std::size_t{3}}) {
    for (int bad : {0, 3}) {
      if (off == 2 && bad == 0) continue;  // kind 0 is the pulse
      std::string damaged = bytes;
      damaged[base + value + en + out + off] = static_cast<char>(bad);
      TPulsOut b(other.ws, 0, 0);
      LoadInto(b, damaged);
      EXPECT_FALSE(b.RecordValid()) << off << " " << bad;
    }
  }
}

// What the form offers follows the device; OK derives unit and pin.
TEST_F(PulsesTest, PulseOutputFormOffersOnlyTheUnitsTheDeviceHas) {
  struct Case {
    int type;
    int kind;    // entered
    int output;  // entered: 0 RC.1, 1 RC.2
    int units;
    const char* fixed;
    int storedKind;
    int storedUnit;
    const char* pin;
  };
  // Worked rows: type 23 has two units, so output 0 (RC.1) stores unit 2 and output 1 (RC.2)
  // stores unit 1. One-unit types show a fixed pin and store unit 1 whatever output is entered.
  // Type 3 has no unit, so the entered PWM is stored as kind 0 with pin ".".
  const Case cases[] = {
      {23, 1, 0, 2, "", 1, 2, "RC.1"},     {23, 1, 1, 2, "", 1, 1, "RC.2"},
      {19, 1, 0, 1, "RB.3", 1, 1, "RB.3"}, {8, 1, 0, 1, "RC.2", 1, 1, "RC.2"},
      {46, 1, 0, 1, "RC.2", 1, 1, "RC.2"}, {44, 1, 1, 1, "RC.2", 1, 1, "RC.2"},
      {3, 1, 0, 0, "", 0, 1, "."},         {23, 0, 0, 2, "", 0, 2, "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.kind << " " << c.output);
    BlockWorkspace w;
    w.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(c.type);
    auto* p = Place<TPulsOut>(w.ws, 100, 200);
    w.dialogs.script = {[&c](DialogData& d) {
      auto& f = static_cast<PulsOutDialogData&>(d);
      EXPECT_EQ(typeid(d), typeid(PulsOutDialogData));
      EXPECT_EQ(f.ccpUnits, c.units);
      EXPECT_EQ(f.fixedPin, c.fixed);
      f.kind = c.kind;
      f.output = c.output;
      return true;
    }};
    p->Edit();
    EXPECT_EQ(p->PulseKind, c.storedKind);
    EXPECT_EQ(p->CcpUnit, c.storedUnit);
    EXPECT_EQ(p->Output.Name, c.pin);
    // EN is relabelled for PWM, and the output name is editable only for the pulse kind because
    // PWM takes the pin from the unit.
    EXPECT_EQ(p->En.Label, c.storedKind ? TPulsOut::kPwmLabel : "EN");
    EXPECT_EQ(p->Output.NameEditable, c.storedKind ? 0 : 1);
  }
}

TEST_F(PulsesTest, PulseOutputFormCancelChangesNothingEvenWithoutCcp) {
  Device(3);
  auto* p = Place<TPulsOut>(t.ws, 100, 200);
  // The element already holds PWM although device 3 offers no CCP unit.
  p->PulseKind = 1;
  t.dialogs.script = {[](DialogData& d) {
    auto& f = static_cast<PulsOutDialogData&>(d);
    EXPECT_EQ(f.kind, 0);  // the form shows the pulse only
    f.name = "1A";
    return true;
  }};
  p->Edit();
  // The rejected name "1A" gives one message and the form then ends without OK. Neither the stored
  // PWM kind nor the name is touched, even though the form showed kind 0.
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(p->PulseKind, 1);
  EXPECT_EQ(p->Name, "PO1");
}

// The PWM pin comes from device and unit in every analysis pass.
TEST_F(PulsesTest, PwmPinFollowsAChangeOfDevice) {
  Device(23);
  auto* p = Place<TPulsOut>(t.ws, 100, 200);
  p->PulseKind = 1;
  p->CcpUnit = 2;
  RecalculateProject(t.ws, true);
  EXPECT_EQ(p->Output.Name, "RC.1");
  Device(19);
  RecalculateProject(t.ws, true);
  // One unit only: CCP2 does not exist and is reported when translating.
  EXPECT_EQ(p->Output.Name, "RC.1");
  p->CcpUnit = 1;
  RecalculateProject(t.ws, true);
  // Unit 1 on the one-unit device resolves to RB.3, as in the CcpUnits table.
  EXPECT_EQ(p->Output.Name, "RB.3");
  p->CcpUnit = 2;
  p->Value.Name = "LEN";
  p->En.Name = "RA.0";
  const Strings src = Source();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("Error 37 ", 0), 0u) << Messages()[0];
  EXPECT_NE(Messages()[0].find("CCP2"), std::string::npos);
  // The missing CCP2 is named only in the message. No generated line refers to it.
  for (const std::string& l : src) EXPECT_EQ(l.find("CCP2"), std::string::npos) << l;
}

TEST_F(PulsesTest, PulseOutputCodeOnBothCores) {
  struct Case {
    int type;
    bool watchdog;
    bool inverted;
  };
  // Type 30 is the core without the interrupt lines checked below; the other cases cover the
  // watchdog and an inverted output.
  for (const Case c : {Case{3, false, false}, Case{3, true, true}, Case{30, true, false}}) {
    SCOPED_TRACE(c.type);
    BlockWorkspace w;
    w.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(c.type);
    w.ws.doc.Settings.WatchdogOn = c.watchdog;
    w.ws.doc.Settings.MclrMode = 1;  // GP3 is an input, not the reset
    auto* p = Place<TPulsOut>(w.ws, 100, 200);
    const bool core12 = c.type == 30;
    p->Value.Name = "LEN";
    // Declares the value's low and high byte variables so the value input refers to a known 16-bit
    // variable.
    test::Declare(w.ws, {"LEN", "LEN_HI"});
    p->En.Name = core12 ? "GP.3" : "RA.0";
    p->Output.Name = core12 ? "GP.0" : "RB.1";
    p->Output.Inverted = c.inverted;
    const Strings src = Lines(GenerateSource(w.ws).text);
    EXPECT_TRUE(w.sink.shown.empty());
    EXPECT_EQ(Has(src, "; Impuls -> PO1"), true);
    EXPECT_EQ(Has(src, "LABEL_PO1_0"), !core12);
    EXPECT_EQ(Has(src, "\tBCF INTCON,GIE"), !core12);
    EXPECT_EQ(Has(src, "\tBSF INTCON,GIE"), !core12);
    EXPECT_EQ(Count(src, "\tCLRWDT"), c.watchdog ? 2 : 0);  // MAIN and the wait loop
    const std::string out = core12 ? "GPIO,0" : "PORTB,1";
    // The active level is set before LABEL_PO1_1 and the resting level after LABEL_PO1_2. An
    // inverted output swaps BSF and BCF.
    EXPECT_LT(IndexOf(src, std::string(c.inverted ? "\tBCF " : "\tBSF ") + out),
              IndexOf(src, "LABEL_PO1_1"));
    EXPECT_GT(IndexOf(src, std::string(c.inverted ? "\tBSF " : "\tBCF ") + out),
              IndexOf(src, "LABEL_PO1_2"));
    EXPECT_TRUE(Has(src, "\tIORWF LEN_HI,W"));
  }
}

TEST_F(PulsesTest, PulseOutputReportsANumberOrNothingOnItsValueInput) {
  // A decimal literal, a hexadecimal literal and an unnamed input all give one "Error 18 "
  // message, and the element writes no code that reaches its exit label.
  for (const char* value : {"100", "$10", ""}) {
    SCOPED_TRACE(value);
    BlockWorkspace w;
    auto* p = Place<TPulsOut>(w.ws, 100, 200);
    p->Value.Name = value;
    p->En.Name = "RA.0";
    p->Output.Name = "RB.1";
    const Strings src = Lines(GenerateSource(w.ws).text);
    ASSERT_EQ(w.sink.shown.size(), 1u);
    EXPECT_EQ(w.sink.shown[0].text.rfind("Error 18 ", 0), 0u);
    EXPECT_FALSE(Has(src, "LABEL_PO1_EXIT"));
  }
}

TEST_F(PulsesTest, PulseKindWithTheTimeBaseIsWarnedAbout) {
  auto* p = Place<TPulsOut>(t.ws, 100, 200);
  p->Value.Name = "LEN";
  test::Declare(t.ws, {"LEN", "LEN_HI"});
  p->En.Name = "RA.0";
  p->Output.Name = "RB.1";
  // With no timer in the project the pulse translates without any message.
  Source();
  EXPECT_TRUE(Messages().empty());
  auto* timer = Place<TTimerBauteil>(t.ws, 300, 200);
  // Adding a timer element makes the same pulse output produce one message naming PO1.
  timer->Output.Name = "RB.2";
  Source();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("PO1"), std::string::npos);
  t.sink.shown.clear();
  p->PulseKind = 1;  // PWM holds nothing up (and the 16F84 has none: reported)
  Device(23);
  Source();
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
}

// EN on RB.0 is inverted, so the code tests for the negative edge and keeps its previous state in
// bit 0 of PO1_FD.
TEST_F(PulsesTest, PwmCodeForCcp2AndTheMirroredEdge) {
  Device(23);
  auto* p = Place<TPulsOut>(t.ws, 100, 200);
  p->PulseKind = 1;
  p->CcpUnit = 2;
  p->Value.Name = "DUTY";
  test::Declare(t.ws, {"DUTY", "DUTY_HI"});
  p->En.Name = "RB.0";
  p->En.Inverted = 1;
  const Strings src = Source();
  EXPECT_TRUE(Messages().empty());
  for (const char* line :
       {"; Set PWM PO1", "; Test auf negative Flanke", "\tBTFSC PORTB,0", "\tBTFSS PO1_FD,0",
        "\tBCF PO1_FD,0", "\tBSF PO1_FD,0", "\tMOVWF CCP2CON", "\tMOVWF CCPR2L", "\tCLRF CCPR2L",
        "\tMOVWF T2CON", "\tMOVWF PR2", "\tRRF DUTY_HI,W", "LABEL_PO1_SETFD", "LABEL_PO1_EXIT"})
    EXPECT_TRUE(Has(src, line)) << line;
  // The pin is an output: bit 1 of port C.
  EXPECT_TRUE(Has(src, "\tMOVLW B'11111101'")) << testing::PrintToString(src);
}

// ------------------------------------------------------------ sleep

TEST_F(PulsesTest, SleepRecordFlagsAndConnector) {
  // A new sleep element wakes on RB0 and not on a port-B change.
  auto* s = Place<TSleep>(t.ws, 100, 200);
  EXPECT_EQ(s->Kind, 29);
  EXPECT_EQ(s->Name, "SL1");
  EXPECT_EQ(s->In.Label, "IN");
  EXPECT_EQ(s->In.Number, 2);
  EXPECT_EQ(s->WakeOnRB0, 1);
  EXPECT_EQ(s->WakeOnRBChange, 0);
  RecordingCanvas c;
  s->Draw(c, 0, 0);
  EXPECT_EQ(s->FindAnschluss(110, 230), &s->In);
  s->WakeOnRB0 = 0;
  s->WakeOnRBChange = 1;
  s->Page = 9;
  const std::string bytes = Saved(*s);
  // Worked sizes: base 15 and the IN connector 15. Three flag bytes follow (page 9, RB0 0, change
  // 1), then 256 trailing bytes, for 289 in all.
  const std::size_t base = 1 + 8 + 2 + 1 + 3;
  const std::size_t in = 1 + 8 + 2 + 1 + 1 + 2;
  ASSERT_EQ(bytes.size(), base + in + 3 + 256);
  EXPECT_EQ(bytes.substr(base + in, 3), std::string("\x09\x00\x01", 3));
  BlockWorkspace other;
  TSleep copy(other.ws, 0, 0);
  std::size_t used = 0;
  LoadInto(copy, bytes + "Z", &used);
  EXPECT_EQ(used, bytes.size());
  EXPECT_EQ(copy.WakeOnRB0, 0);
  EXPECT_EQ(copy.WakeOnRBChange, 1);
  EXPECT_EQ(copy.Page, 9);
  std::string two = bytes;
  two[base + in + 2] = 2;  // only 1 counts
  // The same copy is loaded again. A 2 in the change byte reads as 0, so only the value 1 enables
  // the wake on change.
  LoadInto(copy, two);
  EXPECT_EQ(copy.WakeOnRBChange, 0);
}

TEST_F(PulsesTest, SleepFormFixesTheSourcesOnEightPinParts) {
  for (int type : {3, 30, 34}) {
    SCOPED_TRACE(type);
    BlockWorkspace w;
    w.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(type);
    auto* s = Place<TSleep>(w.ws, 100, 200);
    // Types 30 and 34 are the eight-pin parts here. On them the form shows RB0 off and the change
    // wake on, and OK stores RB0 wake as 0.
    const bool eight = type != 3;
    w.dialogs.script = {[eight](DialogData& d) {
      auto& f = static_cast<SleepDialogData&>(d);
      EXPECT_EQ(f.eightPin, eight);
      EXPECT_EQ(f.rb0, !eight);
      EXPECT_EQ(f.rbChange, eight);
      f.rbChange = true;
      return true;
    }};
    s->Edit();
    EXPECT_EQ(s->WakeOnRB0, eight ? 0 : 1);
    EXPECT_EQ(s->WakeOnRBChange, 1);
    // Returning false cancels, so the cleared change flag is not stored.
    w.dialogs.script = {[](DialogData& d) {
      static_cast<SleepDialogData&>(d).rbChange = false;
      return false;
    }};
    s->Edit();
    EXPECT_EQ(s->WakeOnRBChange, 1);
  }
}

TEST_F(PulsesTest, SleepAloneUsesFormAAndATimerBringsFormB) {
  auto* s = Place<TSleep>(t.ws, 100, 200);
  s->In.Name = "RA.0";
  s->WakeOnRBChange = 1;
  Strings src = Source();
  EXPECT_TRUE(Messages().empty());
  // Without a timer, GIE is set and PORTB is read just before SLEEP. INTF and RBIF are cleared
  // just after it, and the element's label follows.
  const std::size_t sleep = IndexOf(src, "\tSLEEP");
  ASSERT_LT(sleep, src.size());
  EXPECT_EQ(src[sleep - 2], "\tBSF INTCON,GIE");
  EXPECT_EQ(src[sleep - 1], "\tMOVFW PORTB");
  EXPECT_EQ(src[sleep + 1], "\tBCF INTCON,INTF");
  EXPECT_EQ(src[sleep + 2], "\tBCF INTCON,RBIF");
  EXPECT_EQ(src[sleep + 3], "LABEL_SL1");
  EXPECT_TRUE(Has(src, "\tBSF INTCON,INTE"));
  EXPECT_TRUE(Has(src, "\tBSF OPTION_REG,INTEDG"));
  EXPECT_FALSE(Has(src, "NORB0"));

  // With a timer in the project the NORB0 and NORB47 labels appear. SLEEP is then preceded by the
  // test of its IN pin (RA.0) and followed by an empty line.
  auto* timer = Place<TTimerBauteil>(t.ws, 300, 200);
  timer->Output.Name = "RB.2";
  src = Source();
  EXPECT_TRUE(Has(src, "NORB0"));
  EXPECT_TRUE(Has(src, "NORB47"));
  const std::size_t b = IndexOf(src, "\tSLEEP");
  EXPECT_EQ(src[b - 1], "\tBTFSC PORTA,0");
  EXPECT_EQ(src[b + 1], "");
}

// A pulse input brings an interrupt routine: it must clear INTF itself.
TEST_F(PulsesTest, PulseInputRoutineHandlesTheSleepElementsInterrupt) {
  Place<TPulsIn>(t.ws, 100, 100);
  auto* s = Place<TSleep>(t.ws, 100, 200);
  s->In.Name = "RA.0";
  const Strings src = Source();
  EXPECT_TRUE(Messages().empty());
  // The INTF test comes before RBIF_INTERRUPT2 and its BCF two lines later, so the routine clears
  // the flag the sleep element's wake sets.
  const std::size_t intf = IndexOf(src, "\tBTFSS INTCON,INTF");
  ASSERT_LT(intf, src.size());
  EXPECT_LT(intf, IndexOf(src, "RBIF_INTERRUPT2"));
  EXPECT_EQ(src[intf + 2], "\tBCF INTCON,INTF");
  // Fails only if INTF is cleared more than once.
  EXPECT_FALSE(Has(src, "\tBCF INTCON,INTF") && Count(src, "\tBCF INTCON,INTF") > 1);
  EXPECT_TRUE(Has(src, "\tBTFSC PORTA,0"));  // form B
}

// In the combined routine only a timer overflow counts TMR0H and the ticks.
TEST_F(PulsesTest, CombinedRoutineTestsT0IFBeforeCounting) {
  Place<TPulsIn>(t.ws, 100, 100);
  auto* s = Place<TSleep>(t.ws, 100, 200);
  s->In.Name = "RA.0";
  auto* timer = Place<TTimerBauteil>(t.ws, 300, 200);
  timer->Output.Name = "RB.2";
  const Strings src = Source();
  // The tick increment sits behind BTFSS INTCON,T0IF and GOTO EXITINT2, so any other interrupt
  // source jumps out before counting. It comes after NORB0 and before SYS_INT_LABEL_0.
  const std::size_t inc = IndexOf(src, "\tINCF TMR0H,F\t; High-Byte von TMR0");
  ASSERT_LT(inc, src.size());
  EXPECT_EQ(src[inc - 3], "\tBTFSS INTCON,T0IF\t; TMR0 ?");
  EXPECT_EQ(src[inc - 2], "\tGOTO EXITINT2");
  EXPECT_LT(IndexOf(src, "NORB0"), inc);
  EXPECT_LT(inc, IndexOf(src, "SYS_INT_LABEL_0"));
}

TEST_F(PulsesTest, TwoSleepElementsShareOneInterruptPartPerSource) {
  auto* a = Place<TSleep>(t.ws, 100, 200);
  auto* b = Place<TSleep>(t.ws, 100, 300);
  a->In.Name = "RA.0";
  b->In.Name = "RA.1";
  b->WakeOnRBChange = 1;
  auto* timer = Place<TTimerBauteil>(t.ws, 300, 200);
  timer->Output.Name = "RB.2";
  // Two sleep elements with different wake sources still produce each interrupt label once, with
  // one SLEEP per element.
  const Strings src = Source();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Count(src, "NORB0"), 1);
  EXPECT_EQ(Count(src, "NORB47"), 1);
  EXPECT_EQ(Count(src, "\tSLEEP"), 2);
}

TEST_F(PulsesTest, SleepOnThe12BitCoreSetsThePinsUpAgainOnTheWakePath) {
  for (int type : {30, 31}) {
    SCOPED_TRACE(type);
    BlockWorkspace w;
    w.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(type);
    w.ws.doc.Settings.MclrMode = 1;  // GP3 is an input, not the reset
    auto* s = Place<TSleep>(w.ws, 100, 200);
    s->In.Name = "GP.3";
    s->WakeOnRBChange = 1;
    const Strings src = Lines(GenerateSource(w.ws).text);
    EXPECT_TRUE(w.sink.shown.empty());
    // BTFSC skips the GOTO only while NOT_PD is clear; otherwise control goes to the element's
    // cold label. OPTION and TRIS GPIO each appear twice, and one of each comes before the cold
    // label.
    const std::size_t test = IndexOf(src, "\tBTFSC STATUS,NOT_PD");
    ASSERT_LT(test, src.size());
    EXPECT_EQ(src[test + 1], "\tGOTO LABEL_SL1_COLD");
    EXPECT_LT(IndexOf(src, "\tOPTION"), IndexOf(src, "LABEL_SL1_COLD"));
    EXPECT_LT(IndexOf(src, "\tTRIS GPIO"), IndexOf(src, "LABEL_SL1_COLD"));
    EXPECT_EQ(Count(src, "\tTRIS GPIO"), 2);
    EXPECT_EQ(Count(src, "\tOPTION"), 2);
    EXPECT_TRUE(Has(src, "\tGOTO LABEL_SL1"));
    // This core has no interrupt code: no GIE set and no INTF clear. The pins are read through
    // GPIO instead.
    EXPECT_FALSE(Has(src, "\tBSF INTCON,GIE"));
    EXPECT_TRUE(Has(src, "\tMOVFW GPIO"));
    EXPECT_FALSE(Has(src, "\tBCF INTCON,INTF"));
  }
  // A second one could not tell which one slept.
  BlockWorkspace w;
  w.ws.doc.Settings.ProcessorType = 30;
  w.ws.doc.Settings.OscillatorType = 4;  // GP4 is a pin
  w.ws.doc.Settings.MclrMode = 1;
  Place<TSleep>(w.ws, 100, 200)->In.Name = "GP.3";
  Place<TSleep>(w.ws, 100, 300)->In.Name = "GP.4";
  GenerateSource(w.ws);
  ASSERT_EQ(w.sink.shown.size(), 1u);
  EXPECT_NE(w.sink.shown[0].text.find("SL2"), std::string::npos);
}

TEST_F(PulsesTest, SleepOnThe12C67xUsesTheGpNames) {
  Device(34);
  t.ws.doc.Settings.MclrMode = 1;  // GP3 is an input, not the reset
  auto* s = Place<TSleep>(t.ws, 100, 200);
  s->In.Name = "GP.3";
  s->WakeOnRB0 = 0;
  s->WakeOnRBChange = 1;
  Strings src = Source();
  EXPECT_TRUE(Messages().empty());
  // On type 34 the change wake uses GPIE and GPIF, and no line contains an RBI name.
  EXPECT_TRUE(Has(src, "\tBSF INTCON,GPIE"));
  EXPECT_TRUE(Has(src, "\tBCF INTCON,GPIF"));
  for (const std::string& l : src) EXPECT_EQ(l.find("RBI"), std::string::npos) << l;
}

}  // namespace
}  // namespace vx
