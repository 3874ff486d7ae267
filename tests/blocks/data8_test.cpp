// The data element: construction, record, width from its name, dialog
// checks and renaming of its net, declared variables and simulation.
#include <gtest/gtest.h>

#include "blocks/BlockKit.h"
#include "blocks/Data8.h"
#include "blocks/Distributor.h"
#include "codegen/Translate.h"
#include "model/Knoten.h"
#include "model/ProjectFile.h"
#include "model/Variables.h"
#include "support/PlanBuilder.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Place;
using test::RecordingCanvas;
using Strings = std::vector<std::string>;

// Fixed metrics: 10 units a character.
void TenPerChar(Workspace& ws) {
  // The measure is a function-local static, so the pointer stored in the workspace seam stays
  // valid after this function returns. Widths become 10 per character, and heights follow the
  // font.
  static const test::MeasureBy tenPerChar([](const FontSpec& f, const std::string& text) {
    return TextSize{10 * static_cast<int>(text.size()), f.height};
  });
  ws.seams.measure = &tenPerChar;
}

class Data8Test : public ::testing::Test {
protected:
  // The metrics are installed before placing, so the placed element is measured with them.
  Data8Test() {
    TenPerChar(t.ws);
    data = Place<TData8>(t.ws, 100, 200);
  }
  Strings Messages() const { return t.sink.Texts(); }
  // Looks a name up among the byte variables built by the last recalculation.
  bool HasByte(const std::string& name) const {
    for (const TVarEntry& e : t.ws.analysis.ByteVarList)
      if (e.Name == name) return true;
    return false;
  }
  BlockWorkspace t;
  TData8* data = nullptr;
};

TEST_F(Data8Test, NewElementIsTheConstant100WithAFixedOutputName) {
  // A new element is an 8-bit constant 100, 70 by 40. Its output sits 10 inside the right edge, at
  // half the height.
  EXPECT_EQ(data->Kind, 8);
  EXPECT_EQ(data->Name, "100");  // the numbering leaves it alone
  EXPECT_EQ(data->Width, 70);
  EXPECT_EQ(data->Height, 40);
  EXPECT_EQ(data->Resolution, 0);
  EXPECT_EQ(data->Value, 0);
  EXPECT_EQ(data->Output.X, 60);
  EXPECT_EQ(data->Output.Y, 20);
  EXPECT_EQ(data->Output.Side, 1);
  EXPECT_EQ(data->Output.Kind, kKindOutput);
  EXPECT_EQ(data->Output.Name, "100");
  EXPECT_EQ(data->Output.NameEditable, 0);
  EXPECT_EQ(data->Output.Number, 2);
  EXPECT_TRUE(data->IsConstant());
  // The user cannot rename the output from the connector.
  data->Output.SetName("OTHER");
  EXPECT_EQ(data->Output.Name, "100");
}

TEST_F(Data8Test, WidthFollowsTheNameThroughTheMeasureNotThePainting) {
  // Width is 20 plus 10 per character, and never below 70. ABCDE, with 5 characters, gives 70; ten
  // characters give 120, eleven give 130 and thirty-one give 330. The output stays 10 inside the
  // right edge.
  const struct {
    const char* name;
    int width;
  } cases[] = {{"100", 70},         {"ABCD", 70},         {"ABCDE", 70},
               {"ABCDEFGHIJ", 120}, {"ABCDEFGHIJK", 130}, {"A_VERY_LONG_VARIABLE_NAME_12345", 330}};
  for (const auto& c : cases) {
    data->Apply({c.name, 0});
    EXPECT_EQ(data->Width, c.width) << c.name;
    EXPECT_EQ(data->Output.X, c.width - 10) << c.name;
    // A canvas with other metrics does not change it.
    RecordingCanvas canvas;
    canvas.charWidth = 3;
    data->Draw(canvas, 0, 0);
    EXPECT_EQ(data->Width, c.width) << c.name;
  }
}

TEST_F(Data8Test, DrawsNameWidthMarkAndOutput) {
  // SPEED at 16 bits: the body is drawn 60 wide from 100,200, with the name in the lower part and
  // Q= and the width mark in the upper part.
  data->Apply({"SPEED", 1});
  RecordingCanvas c;
  data->Draw(c, 0, 0);
  const auto has = [&c](const std::string& call) {
    return std::find(c.calls.begin(), c.calls.end(), call) != c.calls.end();
  };
  EXPECT_TRUE(has("rectangle 100,200 160,240")) << ::testing::PrintToString(c.calls);
  EXPECT_TRUE(has("textOut 105,224 SPEED"));
  EXPECT_TRUE(has("textOut 105,205 Q="));
  // Both width marks end at the same place, so the one-digit 8 starts at 150 and the two-digit 16
  // at 142.
  EXPECT_TRUE(has("textOut 142,205 16"));
  data->Apply({"SPEED", 0});
  RecordingCanvas c8;
  data->Draw(c8, 0, 0);
  EXPECT_NE(std::find(c8.calls.begin(), c8.calls.end(), "textOut 150,205 8"), c8.calls.end());
}

// ---------------------------------------------------------------- record

TEST_F(Data8Test, RecordHoldsWidthOutputAndTheLow16BitsOfTheValue) {
  data->Apply({"SPEED", 1});
  // 0x12345 needs more than 16 bits, so only 0x2345 is saved.
  data->Value = 0x12345;
  data->Page = 4;
  ByteWriter w;
  data->SaveToFile(w);
  // e is the expected record, built by hand: u16 writes the low byte first, and text writes a
  // length byte and then the characters.
  std::string e;
  auto u8 = [&e](int v) { e.push_back(static_cast<char>(v & 0xFF)); };
  auto u16 = [&](int v) {
    u8(v);
    u8(v >> 8);
  };
  auto text = [&](const std::string& s) {
    u8(static_cast<int>(s.size()));
    e += s;
  };
  // The base fields come first, then the name SPEED and the width index 1, then the output's
  // connector record with its own name, then the value, the page 4 and 253 zeros.
  u8(8), u16(100), u16(200), u16(70), u16(40), u16(1), text("SPEED");
  u8(1);
  u8(2), u16(60), u16(20), u16(10), u16(10), u16(2), text("SPEED"), u8(1), u8(0);
  u16(0x2345);
  u8(4);
  e += std::string(253, '\0');
  EXPECT_EQ(w.data(), e);

  // A sentinel after the record shows that the load stops exactly at the record's end.
  w.put(0x5A);
  BlockWorkspace other;
  TenPerChar(other.ws);
  // The copy's workspace gets the same metrics, so its width is measured the same way.
  TData8 copy(other.ws, 0, 0);
  ByteReader r(w.data());
  copy.LoadFromFile(r);
  EXPECT_EQ(r.get(), 0x5A);
  EXPECT_EQ(copy.Name, "SPEED");
  EXPECT_EQ(copy.Output.Name, "SPEED");
  EXPECT_EQ(copy.Resolution, 1);
  // The value read back is the truncated 0x2345.
  EXPECT_EQ(copy.Value, 0x2345);
  EXPECT_EQ(copy.Page, 4);
  EXPECT_TRUE(copy.RecordValid());
  ByteWriter again;
  copy.SaveToFile(again);
  // The copy saves the same bytes as the original, without the sentinel.
  EXPECT_EQ(again.data() + '\x5A', w.data());
}

TEST_F(Data8Test, AWidthIndexOtherThan8Or16BitIsRefused) {
  ByteWriter w;
  // A leading kind byte of 8 frames the record the way the list reader expects.
  w.put(8);
  data->SaveToFile(w);
  std::string bytes = w.data();
  // Offset 16 counts the list's kind byte, the record's kind byte, five u16 fields, the name's
  // length byte and the three characters of 100. Index 2 gives no width.
  bytes[1 + 1 + 2 + 2 + 2 + 2 + 2 + 1 + 3] = 2;  // the width byte after the base record
  // A zero after the record ends the list, so the failure comes from the width index alone.
  bytes += std::string(1, '\0');
  BlockWorkspace other;
  ByteReader r(bytes);
  // The reader returns non-empty error text for the refused record.
  EXPECT_NE(ReadBauteilList(other.ws, r), "");
}

// ---------------------------------------------------------------- dialog

TEST(Data8Dialog, EntriesAreNumbersUpTo65535OrNamesBeginningWithALetter) {
  // Numbers from 0 to 65535, in decimal or $ hex, are kept as typed. Names must start with a
  // letter and are upper-cased. Numbers out of range give 20. An empty name, or one starting with
  // an underscore, a digit or a non-ASCII letter, gives 21.
  const struct {
    const char* name;
    int resolution;
    int message;
    const char* accepted;
  } cases[] = {
      {"300", 0, 0, "300"},     {"65535", 1, 0, "65535"}, {"0", 0, 0, "0"},
      {"xa", 0, 0, "XA"},       {"$FFFF", 0, 0, "$FFFF"}, {"adc2", 1, 0, "ADC2"},
      {"speed", 1, 0, "SPEED"}, {"65536", 0, 20, ""},     {"-1", 1, 20, ""},
      {"$10000", 0, 20, ""},    {"", 0, 21, ""},          {"_A", 0, 21, ""},
      {"1A", 0, 21, ""},        {"ÄB", 0, 21, ""},
  };
  for (const auto& c : cases) {
    Data8DialogData d;
    d.name = c.name;
    d.resolution = c.resolution;
    Data8Entries e;
    // An accepted verdict carries message 0, and only then are the stored entries compared.
    const EditVerdict v = CheckData8Entries(d, e);
    EXPECT_EQ(v.message, c.message) << c.name;
    if (v.accepted()) {
      EXPECT_EQ(e.name, c.accepted);
      EXPECT_EQ(e.resolution, c.resolution);
    }
  }
}

TEST_F(Data8Test, RejectedNamesShowTheFormAgainAndCancelKeepsEverything) {
  Strings shown;
  // 70000 is out of range (20) and _X is an invalid name (21). Each rejection shows the form again
  // with the element's current name 100, not the typed text, and the third showing cancels.
  t.dialogs.script = {
      [](DialogData& d) {
        static_cast<Data8DialogData&>(d).name = "70000";
        static_cast<Data8DialogData&>(d).resolution = 1;
        return true;
      },
      [&](DialogData& d) {
        shown.push_back(static_cast<Data8DialogData&>(d).name);
        static_cast<Data8DialogData&>(d).name = "_X";
        return true;
      },
      [&](DialogData& d) {
        shown.push_back(static_cast<Data8DialogData&>(d).name);
        return false;
      },
  };
  data->Edit();
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_NE(Messages()[0].find("20"), std::string::npos);
  EXPECT_NE(Messages()[1].find("21"), std::string::npos);
  EXPECT_EQ(shown, (Strings{"100", "100"}));
  EXPECT_EQ(data->Name, "100");
  // The 16-bit width from the first rejected submission was not stored either.
  EXPECT_EQ(data->Resolution, 0);
}

TEST(Data8Net, OkRenamesTheWiredNet) {
  test::PlanWorkspace w;
  test::PlanBuilder plan(w.ws);
  // An 8-bit data element 10 is wired to the byte input of a byte-to-bit distributor. Finish names
  // the net and that input after the data.
  TData8* d = plan.Data("10", false);
  TBV* bv = plan.Distributor(TBV::kByteToBit, {"RB.0", "RB.1"}, 0, "");
  TKnoten* node = plan.Net({&d->Output, &bv->Byte});
  plan.Finish();
  EXPECT_EQ(node->Name, "10");
  EXPECT_EQ(bv->Byte.Name, "10");
  w.dialogs.script = {[](DialogData& dd) {
    static_cast<Data8DialogData&>(dd).name = "level";
    return true;
  }};
  // Accepting level renames the element, its output, the node and the wired input, all
  // upper-cased.
  d->Edit();
  EXPECT_EQ(d->Name, "LEVEL");
  EXPECT_EQ(d->Output.Name, "LEVEL");
  EXPECT_EQ(node->Name, "LEVEL");
  EXPECT_EQ(bv->Byte.Name, "LEVEL");
  // The automatic names keep the value's name on its net, also one that
  // begins with S like theirs.
  d->Apply({"SPEED", 0});
  plan.Finish();
  EXPECT_EQ(bv->Byte.Name, "SPEED");
}

// ------------------------------------------------------------- variables

TEST_F(Data8Test, VariablesDependOnTheName) {
  // Numbers and XA declare nothing. A name declares its byte, plus _HI at 16 bits. An ADC name
  // also declares SYS_TMP1 and marks its analogue channel, which is wide at 16 bits.
  const struct {
    const char* name;
    int resolution;
    Strings bytes;
    bool analog;
  } cases[] = {
      {"100", 1, {}, false},
      {"XA", 0, {}, false},
      {"SPEED", 0, {"SPEED"}, false},
      {"SPEED", 1, {"SPEED", "SPEED_HI"}, false},
      {"ADC2", 1, {"ADC2", "ADC2_HI", "SYS_TMP1"}, true},
      {"ADC5", 0, {"ADC5", "SYS_TMP1"}, true},
  };
  for (const auto& c : cases) {
    data->Apply({c.name, c.resolution});
    // Each case is recalculated, and the expected lists hold only the current name's variables.
    RecalculateProject(t.ws, true);
    Strings bytes;
    for (const TVarEntry& e : t.ws.analysis.ByteVarList) bytes.push_back(e.Name);
    EXPECT_EQ(bytes, c.bytes) << c.name;
    const ResourceFlags& r = t.ws.analysis.Resources;
    EXPECT_EQ(r.AnalogUsed, c.analog) << c.name;
    if (c.analog) {
      // The channel number is the fourth character, so ADC2 gives 2.
      const int n = c.name[3] - '0';
      EXPECT_TRUE(r.AnalogChannelUsed[n]);
      EXPECT_EQ(r.AnalogChannelWide[n], c.resolution == 1);
      // SYS_TMP1 also appears as eight bit entries of kind 8.
      int tmpBits = 0;
      for (const TVarEntry& e : t.ws.analysis.BitVarList)
        if (e.Name == "SYS_TMP1" && e.Kind == 8) ++tmpBits;
      EXPECT_EQ(tmpBits, 8);
    }
  }
}

// ------------------------------------------------------------ simulation

TEST_F(Data8Test, SimulationWritesTheValueClampsEightBitsAndKeepsTheLastValue) {
  data->Apply({"SPEED", 0});
  data->Value = 42;
  RecalculateProject(t.ws, false);
  t.ws.analysis.ByteVarList.push_back({"SPEED", 8, 0, 0, 0});  // the later one binds
  // SimStart binds SimValue to the SPEED cell and writes Value into it.
  data->SimStart();
  ASSERT_NE(data->SimValue, nullptr);
  EXPECT_EQ(t.ws.analysis.ByteVarList.back().Value, 42);
  bool wide = true;
  // SimValueCell returns the bound cell and clears wide for an 8-bit element.
  EXPECT_EQ(data->SimValueCell(wide), &t.ws.analysis.ByteVarList.back().Value);
  EXPECT_FALSE(wide);
  *data->SimValue = 300;
  RecordingCanvas c;
  // 300 does not fit in 8 bits, so this step clamps it to 255.
  data->SimStep(c, 0, 0);
  EXPECT_EQ(*data->SimValue, 255);
  // SimStop copies the cell back into Value and unbinds SimValue.
  data->SimStop();
  EXPECT_EQ(data->Value, 255);
  EXPECT_EQ(data->SimValue, nullptr);
  // 16 bits keep the whole value; a constant binds nothing and says nothing.
  data->Apply({"SPEED", 1});
  data->SimStart();
  *data->SimValue = 300;
  data->SimStep(c, 0, 0);
  data->SimStop();
  EXPECT_EQ(data->Value, 300);
  // A number name binds no cell and shows no message.
  data->Apply({"77", 0});
  data->SimStart();
  EXPECT_EQ(data->SimValue, nullptr);
  EXPECT_TRUE(t.sink.shown.empty());
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// The main loop reads an analogue name's channel before the elements run; a
// device without a converter says so (message 38).
TEST(Data8Analog, TheMainLoopCallsTheChannelsReadAndNeedsAConverter) {
  // Type 23 has a converter, and type 3 does not. The second argument of Data makes ADC2 16-bit,
  // which is why ADC2_HI appears.
  for (int type : {23, 3}) {
    test::PlanWorkspace w;
    w.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(type);
    test::PlanBuilder plan(w.ws);
    plan.Data("ADC2", true);
    plan.Finish();
    const Translation tr = GenerateSource(w.ws);
    if (type == 23) {
      EXPECT_NE(tr.text.find("\tCALL READ_AN2"), std::string::npos);
      EXPECT_NE(tr.text.find("SYS_TMP1"), std::string::npos);
      EXPECT_NE(tr.text.find("ADC2_HI"), std::string::npos);
      EXPECT_TRUE(w.sink.shown.empty());
    } else {
      ASSERT_EQ(w.sink.shown.size(), 1u);
      EXPECT_NE(w.sink.shown[0].text.find("38"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace vx
