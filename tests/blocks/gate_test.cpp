// The logic gate: construction, numbering, record, drawing, dialog,
// generated code, variables and simulation.
#include <gtest/gtest.h>

#include <algorithm>

#include "blocks/BlockKit.h"
#include "blocks/Gate.h"
#include "codegen/Translate.h"
#include "devices/Device.h"
#include "model/Knoten.h"
#include "model/Variables.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Lines;
using test::Place;
using test::RecordingCanvas;
using Strings = std::vector<std::string>;

// Expected record bytes, written from the layout tables.
struct Bytes {
  std::string s;
  // Only the low 8 bits are kept, so 300 is written as 44.
  void u8(int v) { s.push_back(static_cast<char>(v & 0xFF)); }
  // Low byte first: 200 gives 0xC8 then 0x00, and 310 gives 0x36 then 0x01.
  void u16(int v) {
    u8(v);
    u8(v >> 8);
  }
  // One length byte, then the characters: "LG1" becomes 3, 'L', 'G', '1'. A length over 255 would
  // wrap through u8.
  void text(const std::string& t) {
    u8(static_cast<int>(t.size()));
    s += t;
  }
  // A kind byte, five 16-bit fields and the name. For "LG1" this is 1 + 8 + 2 + 1 + 3 = 15 bytes,
  // the offset the flag test uses for the gate settings.
  void base(int kind, int x, int y, int w, int h, int number, const std::string& name) {
    u8(kind);
    u16(x);
    u16(y);
    u16(w);
    u16(h);
    u16(number);
    text(name);
  }
  // Every connector is written as 10 by 10, followed by its side byte and its inversion byte.
  void connector(int kind, int x, int y, int number, const std::string& name, int side, int inv) {
    base(kind, x, y, 10, 10, number, name);
    u8(side);
    u8(inv);
  }
};

// Each test starts with one gate placed at 100,200 in an empty workspace, so it is the first
// element, numbered 1 and named LG1.
class GatterTest : public ::testing::Test {
protected:
  GatterTest() { gate = Place<TGatter>(t.ws, 100, 200); }
  BlockWorkspace t;
  TGatter* gate = nullptr;
};

// ---------------------------------------------------------------- structure

TEST_F(GatterTest, NewGateHasItsDefaultsAndConnectorPlaces) {
  EXPECT_EQ(gate->Kind, 3);
  EXPECT_EQ(gate->Name, "LG1");
  EXPECT_EQ(gate->GateKind, TGatter::kAnd);
  EXPECT_EQ(gate->InputCount, 2);
  EXPECT_EQ(gate->ReservedFlag, 0);
  EXPECT_EQ(gate->Width, 50);
  EXPECT_EQ(gate->Height, 40);
  EXPECT_EQ(gate->Output.X, 40);
  EXPECT_EQ(gate->Output.Y, 20);
  EXPECT_EQ(gate->Output.Side, 1);
  EXPECT_EQ(gate->Output.Kind, kKindOutput);
  EXPECT_EQ(gate->Output.Name, ".");
  EXPECT_EQ(gate->Output.Owner, gate);
  // All sixteen inputs exist and keep fixed places whatever InputCount is. Input i sits at y =
  // 20*(i+1) - 10, so input 0 is at 10, input 1 at 30 and input 15 at 310.
  for (int i = 0; i < 16; ++i) {
    const TAnschluss& in = gate->Inputs[static_cast<std::size_t>(i)];
    EXPECT_EQ(in.X, 10);
    EXPECT_EQ(in.Y, 20 * (i + 1) - 10);
    EXPECT_EQ(in.Side, 0);
    EXPECT_EQ(in.Kind, kKindInput);
    EXPECT_EQ(in.Name, ".");
    EXPECT_EQ(in.Label, "");
    EXPECT_EQ(in.Owner, gate);
  }
  EXPECT_EQ(gate->Inputs[15].Y, 310);
}

// The element takes number 1, inputs 0 to 15 take 2 to 17 and the output takes 18. The next gate
// therefore starts at 19, its first input is 20 and its output is 19 + 17 = 36.
TEST_F(GatterTest, NumberingIsTheElementTheSixteenInputsThenTheOutput) {
  auto* second = Place<TGatter>(t.ws, 300, 200);
  EXPECT_EQ(gate->Number, 1);
  ASSERT_EQ(gate->ConnectorCount(), 17);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(gate->ConnectorAt(i), &gate->Inputs[static_cast<std::size_t>(i)]);
    EXPECT_EQ(gate->Inputs[static_cast<std::size_t>(i)].Number, i + 2);
  }
  EXPECT_EQ(gate->ConnectorAt(16), &gate->Output);
  EXPECT_EQ(gate->Output.Number, 18);
  // Any index past the output gives no connector.
  EXPECT_EQ(gate->ConnectorAt(17), nullptr);
  EXPECT_EQ(second->Number, 19);
  EXPECT_EQ(second->Inputs[0].Number, 20);
  EXPECT_EQ(second->Output.Number, 36);
  EXPECT_EQ(second->Name, "LG2");
}

TEST_F(GatterTest, FindAnschlussTestsTheOutputThenTheUsedInputs) {
  RecordingCanvas c;
  gate->SetInputCount(3);
  // Drawing at offset 0,0 sets the absolute places the hit test compares with. Input 5 is then
  // moved by hand onto 110,310 to show that an input beyond the count is still skipped.
  gate->Draw(c, 0, 0);
  // Unused inputs are neither drawn nor hit.
  gate->Inputs[5].AbsX = 110;
  gate->Inputs[5].AbsY = 310;
  // The output sits at 100+40, 200+20. Point 105,212 is off input 0's exact place 110,210 but
  // still hits it. Point 125,240 lies inside the body and is no connector.
  EXPECT_EQ(gate->FindAnschluss(140, 220), &gate->Output);
  EXPECT_EQ(gate->FindAnschluss(105, 212), &gate->Inputs[0]);
  EXPECT_EQ(gate->FindAnschluss(110, 230), &gate->Inputs[1]);
  EXPECT_EQ(gate->FindAnschluss(110, 250), &gate->Inputs[2]);
  EXPECT_EQ(gate->FindAnschluss(110, 310), nullptr);
  EXPECT_EQ(gate->FindAnschluss(125, 240), nullptr);
}

// The knots are tied to the last input and to the output. Removing the gate from the document's
// list must leave both knots without links to its connectors.
TEST_F(GatterTest, DoneUnhooksTheWiresOfAllConnectors) {
  auto* a = static_cast<TKnoten*>(CreateBauteil(t.ws, kKindKnoten, 50, 50));
  auto* b = static_cast<TKnoten*>(CreateBauteil(t.ws, kKindKnoten, 60, 50));
  ASSERT_TRUE(a->Connect(&gate->Inputs[15]));
  ASSERT_TRUE(b->Connect(&gate->Output));
  t.ws.doc.Bauteile.remove(gate);
  EXPECT_EQ(a->LinkCount(), 0);
  EXPECT_EQ(b->LinkCount(), 0);
}

// ---------------------------------------------------------------- record

TEST_F(GatterTest, RecordIsBaseSettingsSeventeenConnectorsPageAndZeroRun) {
  // Every setting gets a value that differs from its default, so each byte of the record can be
  // told apart.
  gate->GateKind = TGatter::kXor;
  gate->SetInputCount(3);
  gate->ReservedFlag = 1;
  gate->Inputs[0].Name = "RB.0";
  gate->Inputs[1].Inverted = 1;
  gate->Output.Name = "FLAG.2";
  gate->Page = 4;
  ByteWriter w;
  gate->SaveToFile(w);

  Bytes e;
  // The height is 60 because SetInputCount gives 20 per input, here 3 × 20.
  e.base(3, 100, 200, 50, 60, 1, "LG1");
  e.u8(2);  // exclusive OR
  // The input count, then ReservedFlag.
  e.u8(3);
  e.u8(1);
  // All sixteen inputs are written even though three are used. Input 1's inversion is written as
  // 1, and input 0 carries its name "RB.0".
  for (int i = 0; i < 16; ++i)
    e.connector(1, 10, 20 * (i + 1) - 10, i + 2, i == 0 ? "RB.0" : ".", 0, i == 1);
  // The output record has kind 2, sits at 40,20 on side 1 and takes number 18.
  e.connector(2, 40, 20, 18, "FLAG.2", 1, 0);
  // The page byte, then a fixed run of 255 zero bytes ends the record.
  e.u8(4);
  e.s += std::string(255, '\0');
  EXPECT_EQ(w.data(), e.s);
  // Whatever the input count, the record has the same length.
  gate->SetInputCount(16);
  ByteWriter w16;
  gate->SaveToFile(w16);
  EXPECT_EQ(w16.size(), w.size());
}

TEST_F(GatterTest, SaveAndLoadRestoreEverySettingAndStopAfterTheZeroRun) {
  gate->GateKind = TGatter::kOr;
  // One input makes the output inverted, and raising the count to five keeps that. So the loaded
  // output is inverted, at y 20, in a gate 5 × 20 = 100 high.
  gate->SetInputCount(1);  // 20 high, output at y 10, inverted
  gate->SetInputCount(5);
  gate->ReservedFlag = 1;
  for (int i = 0; i < 16; ++i) {
    gate->Inputs[static_cast<std::size_t>(i)].Name = "IN" + std::to_string(i) + ".3";
    gate->Inputs[static_cast<std::size_t>(i)].Inverted = i % 3 == 0;
  }
  gate->Output.Name = "RA.4";
  gate->SetName("MOTOR");
  gate->Page = 9;
  ByteWriter w;
  gate->SaveToFile(w);
  const std::size_t length = w.size();
  // One extra byte after the record shows that loading stops exactly at the record's end and
  // leaves the byte unread.
  w.put(0xAB);

  BlockWorkspace other;
  // The copy is built at 0,0 in a second workspace, so position, number and name must all come
  // from the bytes.
  TGatter copy(other.ws, 0, 0);
  ByteReader r(w.data());
  copy.LoadFromFile(r);
  EXPECT_EQ(r.position(), length);
  EXPECT_EQ(r.get(), 0xAB);

  EXPECT_EQ(copy.Name, "MOTOR");
  EXPECT_EQ(copy.X, 100);
  EXPECT_EQ(copy.Y, 200);
  EXPECT_EQ(copy.Height, 100);
  EXPECT_EQ(copy.Number, 1);
  EXPECT_EQ(copy.GateKind, TGatter::kOr);
  EXPECT_EQ(copy.InputCount, 5);
  EXPECT_EQ(copy.ReservedFlag, 1);
  EXPECT_EQ(copy.Page, 9);
  EXPECT_EQ(copy.Output.Name, "RA.4");
  EXPECT_EQ(copy.Output.Inverted, 1);
  EXPECT_EQ(copy.Output.Y, 20);
  EXPECT_EQ(copy.Output.Side, 1);
  EXPECT_EQ(copy.Output.Number, 18);
  for (int i = 0; i < 16; ++i) {
    const TAnschluss& in = copy.Inputs[static_cast<std::size_t>(i)];
    EXPECT_EQ(in.Name, "IN" + std::to_string(i) + ".3");
    EXPECT_EQ(in.Inverted, i % 3 == 0 ? 1 : 0);
    EXPECT_EQ(in.Side, 0);
    EXPECT_EQ(in.Number, i + 2);
  }
  EXPECT_TRUE(copy.RecordValid());
  ByteWriter again;
  copy.SaveToFile(again);
  // Saving the loaded copy again must give the same bytes without the trailing marker.
  EXPECT_EQ(again.data() + "\xAB", w.data());
}

TEST_F(GatterTest, FlagBytesOtherThanOneLoadAsZeroAndBadSettingsAreRefused) {
  ByteWriter w;
  gate->SaveToFile(w);
  std::string bytes = w.data();
  // Kind byte, four 16-bit sizes, number, name length and the three letters of "LG1" come before
  // the gate kind.
  const std::size_t settings = 1 + 8 + 2 + 1 + 3;  // after the base record of "LG1"
  // Offset settings+2 is ReservedFlag. A 7 there must load as 0, not be kept.
  bytes[settings + 2] = 7;                         // ReservedFlag
  const std::size_t firstInput = settings + 3;
  const std::size_t inputRecord = 1 + 8 + 2 + 1 + 1 + 1;  // base with "." name, side, inverted
  bytes[firstInput + inputRecord - 1] = 2;
  TGatter copy(t.ws, 0, 0);
  ByteReader r(bytes);
  copy.LoadFromFile(r);
  // A flag byte other than 1 becomes 0 and does not make the record invalid.
  EXPECT_EQ(copy.ReservedFlag, 0);
  EXPECT_EQ(copy.Inputs[0].Inverted, 0);
  EXPECT_TRUE(copy.RecordValid());

  struct Bad {
    std::size_t at;
    int value;
  };
  // Each damaged copy changes one byte. Gate kind 3 is past the three kinds, input counts 0 and 17
  // lie outside 1 to 16, and the first input's kind byte 2 is the output's kind. Each must make
  // RecordValid false.
  for (const Bad& bad :
       {Bad{settings, 3}, Bad{settings + 1, 0}, Bad{settings + 1, 17}, Bad{firstInput, 2}}) {
    std::string damaged = w.data();
    damaged[bad.at] = static_cast<char>(bad.value);
    TGatter g(t.ws, 0, 0);
    ByteReader rr(damaged);
    g.LoadFromFile(rr);
    EXPECT_FALSE(g.RecordValid()) << "byte " << bad.at << " = " << bad.value;
  }
}

// ---------------------------------------------------------------- drawing

TEST_F(GatterTest, DrawsBodyNameUsedInputsOutputAndSymbol) {
  struct Case {
    std::uint8_t kind;
    const char* symbol;
  };
  for (const Case& k : {Case{0, "&"}, Case{1, ">=1"}, Case{2, "=1"}}) {
    RecordingCanvas c;
    gate->GateKind = k.kind;
    // Offset -20,-30 moves the gate from 100,200 to 80,170. The body rectangle then runs from x 90
    // to 120 and down the gate's 40-pixel height.
    gate->Draw(c, -20, -30);
    EXPECT_EQ(gate->AbsX, 80);
    EXPECT_EQ(gate->AbsY, 170);
    const Strings& calls = c.calls;
    ASSERT_GE(calls.size(), 8u);
    EXPECT_EQ(Strings(calls.begin(), calls.begin() + 5),
              (Strings{"penMode copy", "pen 0xFFFFFF", "brushStyle solid", "brush 0x000000",
                       "rectangle 90,170 120,210"}));
    // The name is written above the body, 16 pixels over its top.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "textOut 90,154 LG1"), calls.end());
    // The gate symbol is the next-to-last call, placed inside the body at 95,175.
    EXPECT_EQ(calls[calls.size() - 2], std::string("textOut 95,175 ") + k.symbol);
    const auto inner = std::find(calls.begin(), calls.end(), "fontColor 0xFFFF00");
    EXPECT_NE(inner, calls.end());
    // Two input stubs and the output stub.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "lineTo 79,180"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "lineTo 79,200"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "lineTo 79,220"), 0);
    // The output stub ends at x 131, at y 170+20.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "lineTo 131,190"), 1);
  }
}

TEST_F(GatterTest, AnInverterHasNoSymbolAndTheThreeDLookUsesTheBox) {
  RecordingCanvas c;
  gate->SetInputCount(1);
  gate->Selected = 1;
  t.ws.display.Draw3D = true;
  gate->Draw(c, 0, 0);
  // With a single input no symbol text appears at the body's inner corner 115,205.
  for (const std::string& s : c.calls) EXPECT_EQ(s.find("textOut 115,205"), std::string::npos) << s;
  // Draw3DBox: white outline twice, maroon fill when selected.
  EXPECT_NE(std::find(c.calls.begin(), c.calls.end(), "brush 0x000080"), c.calls.end());
  // The box is the body 110,200 to 140,220, drawn one pixel inside on each side.
  EXPECT_NE(std::find(c.calls.begin(), c.calls.end(), "rectangle 111,201 139,219"), c.calls.end());
  EXPECT_EQ(std::count(c.calls.begin(), c.calls.end(), "lineTo 99,210"), 1);  // input 1 only
}

// ---------------------------------------------------------------- editing

GatterDialogData& Form(DialogData& d) { return static_cast<GatterDialogData&>(d); }

TEST_F(GatterTest, EditFillsTheFormAndStoresAcceptedEntries) {
  gate->GateKind = TGatter::kOr;
  // Each script entry answers one showing of the form in turn, and true means the entries were
  // accepted. The form shows the name, the count as text and the kind as an index.
  t.dialogs.script = {[](DialogData& d) {
    EXPECT_EQ(typeid(d), typeid(GatterDialogData));
    EXPECT_EQ(Form(d).name, "LG1");
    EXPECT_EQ(Form(d).count, "2");
    EXPECT_EQ(Form(d).kind, 1);
    Form(d).name = "motor";
    Form(d).count = "4";
    Form(d).kind = 2;
    return true;
  }};
  gate->Edit();
  // The accepted name is stored in upper case, and four inputs make the gate 4 × 20 = 80 high.
  EXPECT_EQ(gate->Name, "MOTOR");
  EXPECT_EQ(gate->InputCount, 4);
  EXPECT_EQ(gate->Height, 80);
  EXPECT_EQ(gate->GateKind, TGatter::kXor);
  // Only a count of one inverts the output, so four leaves it as it was.
  EXPECT_EQ(gate->Output.Inverted, 0);
  EXPECT_TRUE(t.sink.shown.empty());
}

TEST_F(GatterTest, CancelAfterARejectedEntryLeavesTheGateUnchanged) {
  ByteWriter before;
  gate->SaveToFile(before);
  std::vector<std::string> secondShow;
  // A rejected entry shows the form again. Only the faulty field goes back to the gate's current
  // value, and the other fields keep what was typed.
  t.dialogs.script = {
      [](DialogData& d) {
        Form(d).name = "1ST";
        Form(d).count = "99";  // not looked at while the name is bad
        Form(d).kind = 2;
        return true;
      },
      [&](DialogData& d) {
        // After the bad name the form shows "LG1" but keeps "99". After the bad count it keeps
        // "GOOD" and shows "2" again. Cancelling then leaves every byte of the record unchanged.
        secondShow = {Form(d).name, Form(d).count};
        Form(d).name = "GOOD";
        return true;
      },
      [&](DialogData& d) {
        secondShow.push_back(Form(d).name);
        secondShow.push_back(Form(d).count);
        return false;
      },
  };
  gate->Edit();
  ASSERT_EQ(t.sink.shown.size(), 2u);
  EXPECT_NE(t.sink.shown[0].text.find("14"), std::string::npos);
  EXPECT_NE(t.sink.shown[1].text.find("15"), std::string::npos);
  EXPECT_EQ(secondShow, (Strings{"LG1", "99", "GOOD", "2"}));
  ByteWriter after;
  gate->SaveToFile(after);
  EXPECT_EQ(after.data(), before.data());
}

// The name check ignores case: "pump" is refused because another gate is named "PUMP". The form
// then shows the old name "LG1" again.
TEST_F(GatterTest, TheFormRefusesANameAnotherElementCarries) {
  auto* other = Place<TGatter>(t.ws, 300, 200);
  other->SetName("PUMP");
  std::vector<std::string> shown;
  t.dialogs.script = {
      [](DialogData& d) {
        Form(d).name = "pump";
        return true;
      },
      [&](DialogData& d) {
        shown.push_back(Form(d).name);
        Form(d).name = "PUMP2";
        return true;
      },
  };
  gate->Edit();
  ASSERT_EQ(t.sink.shown.size(), 1u);
  EXPECT_NE(t.sink.shown[0].text.find("14"), std::string::npos);
  EXPECT_EQ(shown, Strings{"LG1"});
  EXPECT_EQ(gate->Name, "PUMP2");
}

// What the form cannot stop (a file, an element type that keeps names as
// given) the translation reports before the assembler would: two elements
// of one name, and a variable named like one of the program's labels.
TEST_F(GatterTest, NameClashesAreReportedWhenTranslating) {
  // Both gates get one name and one wiring. The second gate's output variable MAIN is also the
  // name of a program label, so both clashes must be reported.
  auto* other = Place<TGatter>(t.ws, 300, 200);
  for (TGatter* g : {gate, other}) {
    g->SetName("MOTOR");
    g->Inputs[0].Name = "RB.0";
    g->Inputs[1].Name = "RB.1";
  }
  gate->Output.Name = "RB.2";
  other->Output.Name = "MAIN.3";
  GenerateSource(t.ws);
  std::vector<std::string> clashes;
  for (const auto& m : t.sink.shown)
    if (m.text.find("14 : ") != std::string::npos) clashes.push_back(m.text);
  EXPECT_EQ(clashes, (Strings{"Error 14 : invalid name ! MOTOR (2x)",
                              "Error 14 : invalid name ! MAIN LABEL"}));
  t.sink.shown.clear();
  // With distinct names and port outputs, no message 14 remains.
  other->SetName("PUMP");
  other->Output.Name = "RB.3";
  GenerateSource(t.ws);
  for (const auto& m : t.sink.shown) EXPECT_EQ(m.text.find("14 : "), std::string::npos) << m.text;
}

// Labels of a repeated name are put down to the longest element name that
// begins them, underscores and all.
TEST_F(GatterTest, NameClashIsPutDownToTheLongestNameBeginningTheLabels) {
  auto* second = Place<TGatter>(t.ws, 300, 200);
  auto* third = Place<TGatter>(t.ws, 500, 200);
  gate->SetName("MOTOR");
  second->SetName("MOTOR_1");
  // MOTOR is a prefix of MOTOR_1, so labels of the two MOTOR_1 gates also begin with MOTOR. Only
  // the longest matching name is reported, once, with its count.
  third->SetName("MOTOR_1");
  const char* outputs[] = {"RB.2", "RB.3", "RB.4"};
  int k = 0;
  for (TGatter* g : {gate, second, third}) {
    g->Inputs[0].Name = "RB.0";
    g->Inputs[1].Name = "RB.1";
    g->Output.Name = outputs[k++];
  }
  GenerateSource(t.ws);
  std::vector<std::string> clashes;
  for (const auto& m : t.sink.shown)
    if (m.text.find("14 : ") != std::string::npos) clashes.push_back(m.text);
  EXPECT_EQ(clashes, (Strings{"Error 14 : invalid name ! MOTOR_1 (2x)"}));
}

TEST_F(GatterTest, BadEntriesGiveTheirMessages) {
  struct Case {
    const char* name;
    const char* count;
    int message;
  };
  // Names may not start with an underscore or a digit. The count must read as a whole number from
  // 1 to 16. "$" reads hex, so "$11" (17) fails and "$10" (16) passes. A leading space is
  // accepted, and an empty name is no error.
  const Case cases[] = {
      {"_A", "2", 14},  {"9LIVES", "2", 14}, {"A", "0", 15},  {"A", "17", 15},
      {"A", "two", 15}, {"A", "", 15},       {"A", "2.", 15}, {"A", "$11", 15},
      {"A", "$10", 0},  {"A", " 16", 0},     {"", "1", 0},
  };
  for (const auto& c : cases) {
    GatterDialogData d;
    d.name = c.name;
    d.count = c.count;
    GatterEntries e;
    const EditVerdict v = CheckGatterEntries(d, e);
    EXPECT_EQ(v.message, c.message) << c.name << " / " << c.count;
    if (c.message != 0) {
      // Message 14 points at the name field and message 15 at the count field.
      EXPECT_EQ(v.field, c.message == 14 ? kGatterFieldName : kGatterFieldCount);
    }
  }
}

TEST_F(GatterTest, EmptyNameGivesTheDefaultThatNumberingRenames) {
  // A second gate is placed so that renumbering has more than one element to number, while the
  // edited gate stays first.
  Place<TGatter>(t.ws, 0, 0);
  gate->SetName("ANDY");
  t.dialogs.script = {[](DialogData& d) {
    Form(d).name = "";
    return true;
  }};
  gate->Edit();
  // An empty entry stores the bare prefix "LG". Renumbering then appends the gate's number, giving
  // LG1.
  EXPECT_EQ(gate->Name, "LG");
  RenumberBauteile(t.ws);
  EXPECT_EQ(gate->Name, "LG1");
}

TEST_F(GatterTest, InputCountShapesTheGateAndOneInputInverts) {
  auto edit = [&](const char* count) {
    t.dialogs.script = {[count](DialogData& d) {
      Form(d).count = count;
      return true;
    }};
    gate->Edit();
  };
  // One input: height 20, the output moves up to y 10, and the gate turns into an inverter.
  edit("1");
  EXPECT_EQ(gate->Height, 20);
  EXPECT_EQ(gate->Output.Y, 10);
  EXPECT_EQ(gate->Output.Inverted, 1);
  edit("2");
  EXPECT_EQ(gate->Height, 40);
  EXPECT_EQ(gate->Output.Y, 20);
  // Going back to two inputs does not clear the inversion set by the single input.
  EXPECT_EQ(gate->Output.Inverted, 1);  // kept
  edit("16");
  // Sixteen inputs give 16 × 20 = 320, while the output stays at 40,20.
  EXPECT_EQ(gate->Height, 320);
  EXPECT_EQ(gate->Output.Y, 20);
  EXPECT_EQ(gate->Output.X, 40);
}

// ---------------------------------------------------------------- code

class GatterCode : public GatterTest {
protected:
  GatterCode() {
    t.ws.doc.Settings.ProcessorType = 3;  // PIC16F84
    // Recalculating loads the chosen part. Bank state 1 then forces a bank-0 select before a port
    // write that needs one.
    RecalculateProject(t.ws, false);
    g.SetBankState(1);
  }
  Gen g{t.ws};
};

TEST_F(GatterCode, AndChainsTheInputsToFalse) {
  gate->Inputs[0].Name = "RB.0";
  gate->Inputs[1].Name = "RB.1";
  gate->Inputs[1].Inverted = 1;
  gate->Output.Name = "RB.7";
  // Each input jumps to FALSE when its effective level is 0. An inverted input tests with BTFSC
  // instead of BTFSS, and reaching the end of the chain falls into TRUE.
  gate->EmitMain(g);
  // clang-format off
  EXPECT_EQ(Lines(g.text()),
            (Strings{";***************************************************",
                     "; UND - Gatter -> LG1",
                     ";***************************************************",
                     "",
                     "LABEL_LG1_1",
                     "\tBTFSS PORTB,0",
                     "\tGOTO LABEL_LG1_FALSE",
                     "LABEL_LG1_2",
                     "\tBTFSC PORTB,1",
                     "\tGOTO LABEL_LG1_FALSE",
                     "",
                     "LABEL_LG1_TRUE",
                     "\tBSF PORTB,7",
                     "\tGOTO LABEL_LG1_ENDE",
                     "LABEL_LG1_FALSE",
                     "\tBCF STATUS,RP0\t; Bank 0",
                     "\tBCF PORTB,7",
                     "LABEL_LG1_ENDE"}));
  // clang-format on
  EXPECT_EQ(g.InstructionCounter, 8);
  // Eight words are 2 per input plus the three-word tail plus one bank select.
  EXPECT_EQ(g.CurrentBank, 1);
}

TEST_F(GatterCode, OrChainsTheInputsToTrueAndAnInvertedOutputSwapsTheWrites) {
  gate->GateKind = TGatter::kOr;
  gate->Inputs[0].Name = "RB.0";
  gate->Inputs[0].Inverted = 1;
  gate->Inputs[1].Name = "RA.2";
  gate->Output.Name = "RB.6";
  gate->Output.Inverted = 1;
  // OR jumps to TRUE on the first effective 1. The inverted output swaps the writes, so FALSE sets
  // the bit and TRUE clears it.
  gate->EmitMain(g);
  // clang-format off
  EXPECT_EQ(Lines(g.text()),
            (Strings{";***************************************************",
                     "; ODER - Gatter -> LG1",
                     ";***************************************************",
                     "",
                     "LABEL_LG1_1",
                     "\tBTFSS PORTB,0",
                     "\tGOTO LABEL_LG1_TRUE",
                     "LABEL_LG1_2",
                     "\tBTFSC PORTA,2",
                     "\tGOTO LABEL_LG1_TRUE",
                     "",
                     "LABEL_LG1_FALSE",
                     "\tBSF PORTB,6",
                     "\tGOTO LABEL_LG1_ENDE",
                     "LABEL_LG1_TRUE",
                     "\tBCF STATUS,RP0\t; Bank 0",
                     "\tBCF PORTB,6",
                     "LABEL_LG1_ENDE"}));
  // clang-format on
  EXPECT_EQ(g.InstructionCounter, 8);
}

TEST_F(GatterCode, ExclusiveOrCountsTheInputsThatAreOne) {
  gate->GateKind = TGatter::kXor;
  gate->Inputs[0].Name = "RB.0";
  gate->Inputs[1].Name = "RB.1";
  gate->Inputs[1].Inverted = 1;
  gate->Output.Name = "RB.5";
  RecalculateProject(t.ws, false);  // SYS_TMP1 gets its register
  g.SetBankState(1);
  // XOR counts effective ones in SYS_TMP1 and then decrements. Zero is set only when exactly one
  // input was high, and that decides whether the output is set or cleared.
  gate->EmitMain(g);
  // clang-format off
  EXPECT_EQ(Lines(g.text()),
            (Strings{";***************************************************",
                     "; EXKLUSIVODER - Gatter -> LG1",
                     ";***************************************************",
                     "",
                     "\tCLRF SYS_TMP1",
                     "\tBTFSS PORTB,0",
                     "\tGOTO LABEL_LG1_1",
                     "\tINCF SYS_TMP1,F",
                     "",
                     "LABEL_LG1_1",
                     "\tBCF STATUS,RP0\t; Bank 0",
                     "\tBTFSC PORTB,1",
                     "\tGOTO LABEL_LG1_2",
                     "\tINCF SYS_TMP1,F",
                     "",
                     "LABEL_LG1_2",
                     "\tDECF SYS_TMP1,F",
                     "\tBCF STATUS,RP0\t; Bank 0",
                     "\tBTFSC STATUS,ZERO",
                     "\tBSF PORTB,5",
                     "\tBTFSS STATUS,ZERO",
                     "\tBCF PORTB,5"}));
  // clang-format on
  EXPECT_EQ(g.InstructionCounter, 3 * 2 + 6 + 2);
}

TEST_F(GatterCode, WordCountsAreTwoPerInputPlusThreeOrThreePerInputPlusSix) {
  // On a one-bank part no selects are written, so the words are the template's.
  t.ws.doc.Settings.ProcessorType = 30;  // PIC12C508A
  // On a one-bank part the counts follow the template. For example, AND with 16 inputs gives
  // 2*16+3 = 35 words and XOR gives 3*16+6 = 54.
  for (std::uint8_t kind : {TGatter::kAnd, TGatter::kOr, TGatter::kXor}) {
    for (int n = 1; n <= 16; ++n) {
      gate->GateKind = kind;
      gate->SetInputCount(n);
      for (int i = 0; i < 16; ++i) gate->Inputs[static_cast<std::size_t>(i)].Name = "GP.1";
      gate->Output.Name = "GP.2";
      RecalculateProject(t.ws, false);
      ASSERT_EQ(t.ws.device.BankCount, 1);
      Gen gen(t.ws);
      // Starting at 100 shows that emitting adds to the counter rather than resetting it.
      gen.InstructionCounter = 100;
      gate->EmitMain(gen);
      const int expected = kind == TGatter::kXor ? 3 * n + 6 : 2 * n + 3;
      EXPECT_EQ(gen.InstructionCounter, 100 + expected) << int(kind) << " n=" << n;
      EXPECT_EQ(test::WordsSince(gen, 0), expected);
    }
  }
}

TEST_F(GatterCode, AnUnnamedInputReportsMessageOneAndStillWritesItsLines) {
  gate->Output.Name = "RB.7";
  gate->EmitMain(g);
  // Each unnamed input gives one message naming the gate. Its test is still written, with question
  // marks as operand.
  ASSERT_EQ(t.sink.shown.size(), 2u);  // both inputs, once each
  EXPECT_NE(t.sink.shown[0].text.find("LG1"), std::string::npos);
  EXPECT_NE(g.text().find("\tBTFSS ??????????\r\n"), std::string::npos);
  EXPECT_EQ(g.InstructionCounter, 8);  // no select for the unknown operands, one for the output
}

TEST_F(GatterCode, AnInverterSetsTheOutputWhenTheInputIsZero) {
  gate->SetInputCount(1);
  gate->Inputs[0].Name = "RB.0";
  gate->Output.Name = "RB.1";
  gate->EmitMain(g);
  // The first four lines are the banner and a blank line.
  const Strings lines = Lines(g.text());
  // A single-input AND gets its output inverted from the count of one. TRUE clears and FALSE sets,
  // so the output is 1 exactly when the input is 0.
  EXPECT_EQ(Strings(lines.begin() + 4, lines.end()),
            (Strings{"LABEL_LG1_1", "\tBTFSS PORTB,0", "\tGOTO LABEL_LG1_FALSE", "",
                     "LABEL_LG1_TRUE", "\tBCF PORTB,1", "\tGOTO LABEL_LG1_ENDE", "LABEL_LG1_FALSE",
                     "\tBCF STATUS,RP0\t; Bank 0", "\tBSF PORTB,1", "LABEL_LG1_ENDE"}));
}

// ---------------------------------------------------------------- variables

TEST_F(GatterTest, OutputNetAndTheExclusiveOrScratchByteAreDeclared) {
  gate->Output.Name = "FLAG.3";
  gate->Output.Inverted = 1;
  gate->Inputs[0].Name = "INS.0";  // inputs declare nothing
  // Only the output declares variables: byte FLAG and its bit 3.
  RecalculateProject(t.ws, true);
  ASSERT_EQ(t.ws.analysis.ByteVarList.size(), 1u);
  EXPECT_EQ(t.ws.analysis.ByteVarList.front().Name, "FLAG");
  ASSERT_EQ(t.ws.analysis.BitVarList.size(), 1u);
  const TVarEntry& bit = t.ws.analysis.BitVarList.front();
  EXPECT_EQ(bit.Name, "FLAG");
  EXPECT_EQ(bit.BitNo, 3);
  EXPECT_EQ(bit.Kind, 2);
  EXPECT_EQ(bit.Flag, 1);

  gate->GateKind = TGatter::kXor;
  // XOR adds the scratch byte SYS_TMP1 and its eight bits 0 to 7, giving nine bit entries with
  // FLAG's.
  RecalculateProject(t.ws, true);
  Strings bytes;
  for (const auto& v : t.ws.analysis.ByteVarList) bytes.push_back(v.Name);
  EXPECT_EQ(bytes, (Strings{"FLAG", "SYS_TMP1"}));
  ASSERT_EQ(t.ws.analysis.BitVarList.size(), 9u);
  int b = 0;
  for (auto it = std::next(t.ws.analysis.BitVarList.begin()); it != t.ws.analysis.BitVarList.end();
       ++it) {
    EXPECT_EQ(it->Name, "SYS_TMP1");
    EXPECT_EQ(it->BitNo, b++);
    EXPECT_EQ(it->Kind, 1);
    EXPECT_EQ(it->Flag, 0);
  }
}

TEST_F(GatterTest, APortOutputDeclaresNoByte) {
  gate->Output.Name = "RB.3";
  // A port output adds a bit entry for RB but no byte.
  RecalculateProject(t.ws, true);
  EXPECT_TRUE(t.ws.analysis.ByteVarList.empty());
  ASSERT_EQ(t.ws.analysis.BitVarList.size(), 1u);
  EXPECT_EQ(t.ws.analysis.BitVarList.front().Name, "RB");
}

// ---------------------------------------------------------------- simulation

int Expected(std::uint8_t kind, int n, unsigned levels, unsigned invMask, bool outInv) {
  int high = 0;
  for (int i = 0; i < n; ++i) high += ((levels ^ invMask) >> i) & 1;
  int v = kind == TGatter::kAnd ? high == n : kind == TGatter::kOr ? high > 0 : high == 1;
  return v ^ (outInv ? 1 : 0);
}

struct SimCase {
  std::uint8_t kind;
  int n;
  unsigned invMask;
  bool outInv;
};

// gtest uses this to print the parameter in failure messages.
void PrintTo(const SimCase& p, std::ostream* os) {
  *os << "kind " << int(p.kind) << ", " << p.n << " inputs, inverted " << p.invMask
      << (p.outInv ? ", output inverted" : "");
}

// Example: {2, 16, 0x8001, true} becomes "Xor16Inv32769OutInv".
std::string SimCaseName(const ::testing::TestParamInfo<SimCase>& info) {
  const SimCase& p = info.param;
  const std::string kind = p.kind == 0 ? "And" : p.kind == 1 ? "Or" : "Xor";
  return kind + std::to_string(p.n) + "Inv" + std::to_string(p.invMask) +
         (p.outInv ? "OutInv" : "");
}

class GatterSim : public GatterTest, public ::testing::WithParamInterface<SimCase> {};

TEST_P(GatterSim, TruthTableMatchesTheGateFunction) {
  const SimCase& p = GetParam();
  RecordingCanvas c;
  gate->GateKind = p.kind;
  gate->SetInputCount(p.n);
  gate->Output.Inverted = p.outInv;
  for (int i = 0; i < 16; ++i)
    gate->Inputs[static_cast<std::size_t>(i)].Inverted = (p.invMask >> i) & 1;
  std::vector<unsigned> combos;
  // Up to four inputs every level pattern is tried, 2^n of them. Wider gates get edge, alternating
  // and mask-derived patterns plus each single high input.
  if (p.n <= 4) {
    for (unsigned v = 0; v < (1u << p.n); ++v) combos.push_back(v);
  } else {
    const unsigned all = (1u << p.n) - 1;
    combos = {0u,
              all,
              1u,
              1u << (p.n - 1),
              0x8001u & all,
              0x5555u & all,
              0xAAAAu & all,
              all & ~1u,
              all & ~(1u << 7),
              p.invMask & all,
              ~p.invMask & all,
              0x0180u & all};
    for (int i = 0; i < p.n; ++i) combos.push_back(1u << i);
  }
  for (unsigned levels : combos) {
    // Unused inputs carry levels that must not count.
    for (int i = 0; i < 16; ++i)
      gate->Inputs[static_cast<std::size_t>(i)].Selected = i < p.n ? (levels >> i) & 1 : 1;
    test::Tick(t.ws, c, {gate});
    EXPECT_EQ(gate->Output.Selected, Expected(p.kind, p.n, levels, p.invMask, p.outInv))
        << "levels " << std::hex << levels;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Functions, GatterSim,
    ::testing::Values(SimCase{0, 1, 0, true}, SimCase{1, 1, 0, true}, SimCase{2, 1, 0, true},
                      SimCase{0, 2, 0, false}, SimCase{1, 2, 0, false}, SimCase{2, 2, 0, false},
                      SimCase{0, 2, 2, true}, SimCase{1, 2, 1, true}, SimCase{2, 2, 3, false},
                      SimCase{0, 3, 5, false}, SimCase{1, 3, 2, false}, SimCase{2, 3, 4, true},
                      SimCase{2, 4, 0, false}, SimCase{0, 16, 0, false}, SimCase{1, 16, 0, false},
                      SimCase{2, 16, 0, false}, SimCase{0, 16, 0xA5C3, true},
                      SimCase{1, 16, 0x0F0F, false}, SimCase{2, 16, 0x8001, true}),
    SimCaseName);

TEST_F(GatterTest, ExclusiveOrOfThreeWithTwoHighIsZero) {
  RecordingCanvas c;
  gate->GateKind = TGatter::kXor;
  gate->SetInputCount(3);
  // Inputs 0 and 2 are high, so two inputs count and exclusive OR gives 0.
  gate->Inputs[0].Selected = 1;
  gate->Inputs[2].Selected = 1;
  test::Tick(t.ws, c, {gate});
  EXPECT_EQ(gate->Output.Selected, 0);
}

TEST_F(GatterTest, TheOutputDrivesItsNetAndStopClearsAllStates) {
  RecordingCanvas c;
  auto* node = static_cast<TKnoten*>(CreateBauteil(t.ws, kKindKnoten, 200, 200));
  auto* next = Place<TGatter>(t.ws, 300, 200);
  // The node joins the first gate's output to the second gate's input 0. Ticking both in list
  // order passes the 1 through within one step.
  ASSERT_TRUE(node->Connect(&gate->Output));
  ASSERT_TRUE(node->Connect(&next->Inputs[0]));
  gate->Inputs[0].Selected = 1;
  gate->Inputs[1].Selected = 1;
  next->Inputs[1].Selected = 1;
  test::Tick(t.ws, c, {gate, next});
  EXPECT_EQ(node->Selected, 1);
  EXPECT_EQ(next->Inputs[0].Selected, 1);
  // The second gate ANDs the driven 1 with its own input 1 and gives 1.
  EXPECT_EQ(next->Output.Selected, 1);
  gate->Inputs[15].Selected = 1;
  // SimStop clears the output and all sixteen inputs, including input 15, which is beyond the
  // count of two.
  gate->SimStop();
  EXPECT_EQ(gate->Output.Selected, 0);
  for (const TAnschluss& in : gate->Inputs) EXPECT_EQ(in.Selected, 0);
}

}  // namespace
}  // namespace vx
