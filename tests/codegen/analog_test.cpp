// The A/D read routines: the text of each converter family, the acquisition
// delay from the clock, channels without a pin, and the word counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codegen/Gen.h"
#include "codegen/SystemRoutines.h"
#include "devices/Device.h"
#include "model/Bauteil.h"
#include "model/Variables.h"
#include "support/Fakes.h"
#include "support/TextKit.h"

namespace vx {
namespace {

using Strings = std::vector<std::string>;

// Declares the analog names (and SYS_TMP1, as the data element does).
class AnalogNames : public TBauteil {
public:
  // Init runs before Kind and Name are set. The names are kept only so that RegisterBytes can
  // declare them later.
  AnalogNames(Workspace& ws, Strings names) : names_(std::move(names)) {
    Init(ws, 0, 0);
    Kind = 11;
    Name = "ADCS";
  }
  void Draw(Canvas&, int, int) override {}
  // A non-empty name is passed on unchanged. The empty-name call declares every stored name and
  // then SYS_TMP1, which the wait loop counts down in the written text (DECFSZ SYS_TMP1,F).
  void RegisterBytes(const std::string& name) override {
    if (!name.empty()) return TBauteil::RegisterBytes(name);
    for (const std::string& n : names_) TBauteil::RegisterBytes(n);
    TBauteil::RegisterBytes("SYS_TMP1");
  }

private:
  Strings names_;
};

using test::Lines;

struct Rig {
  // The element is added before RecalculateProject, so its names are declared when the project is
  // recalculated, before any routine is written.
  Rig(int type, const Strings& names) {
    ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(type);
    ws.doc.Bauteile.append(std::make_unique<AnalogNames>(ws, names));
    RecalculateProject(ws, false);
    // Each routine ends by reloading a direction register from these strings. As the expected
    // lines show, index 0 comes back as TRISA ("MOVLW B'11110011'") and index 4 as TRISE ("MOVLW
    // B'00000101'").
    for (auto& d : dirs) d = "11111111";
    dirs[0] = "11110011";
    dirs[4] = "00000101";
  }
  // The routines alone, written from an unknown bank.
  Strings Write(int delay) {
    // A new Gen per call starts its label numbers at SYS_ADC_LABEL_0, which the label-order checks
    // depend on.
    Gen g(ws);
    EmitAnalogReads(g, dirs, delay);
    // The counted words must equal the instruction lines the Gen recorded, so the counter and the
    // text cannot drift apart.
    words = g.InstructionCounter;
    EXPECT_EQ(static_cast<int>(g.instructionLines().size()), words);
    return Lines(g.text());
  }
  // Only whole lines match. "\tMOVFW ADRES" is not found in "\tMOVFW ADRES\t; Wert holen", so the
  // absent lists can tell a commented line from a bare one.
  bool Has(const Strings& lines, const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  test::TestWorkspace tw;
  Workspace& ws = tw.ws;
  std::array<std::string, 16> dirs;
  int words = 0;
};

// This banner line goes above and below each routine's "; Read  -> ANn" heading.
const std::string kStars = ";" + std::string(51, '*');

// The count is f times 15 µs, divided by four clocks per cycle and three cycles per pass, with
// halves rounded to even and the result kept in 0..255. At 2 MHz that is 7.5 cycles, or 2.5, which
// gives 2. At 2.8 MHz it is 3.5, which gives 4. At 204 MHz it is exactly 255.
TEST(AnalogDelay, FifteenMicrosecondsInLoopsOfThreeCyclesRoundedHalfToEven) {
  struct Case {
    double f;
    int count;
  };
  for (const Case c : {Case{4e6, 5},
                       {20e6, 25},
                       {2e6, 2},
                       {400e3, 0},
                       {1.2e6, 2},
                       {2.8e6, 4},
                       {3.6e6, 4},
                       {32768, 0},
                       {10e6, 12},
                       {1e6, 1},
                       {0, 0},
                       {-5, 0},
                       {204e6, 255},
                       {1e9, 255}})
    EXPECT_EQ(AnalogDelayCount(c.f), c.count) << c.f;
}

// The 21 words are every instruction line of the routine: 8 to set up, 4 for the delay, 3 to start
// and poll, 2 for the result and 6 to restore.
TEST(AnalogReads, PIC16C71ChannelZeroIsTheWholeRoutine) {
  Rig r(0, {"ADC0"});
  const Strings lines = r.Write(5);
  EXPECT_EQ(lines, (Strings{kStars,
                            "; Read  -> AN0",
                            kStars,
                            "",
                            "READ_AN0",
                            "\tBSF STATUS,RP0\t; Bank 1",
                            "\tBCF ADCON1,0",
                            "\tBSF TRISA,0",
                            "\tMOVLW B'11000001'\t; CH0",
                            "\tBCF STATUS,RP0\t; Bank 0",
                            "\tMOVWF ADCON0",
                            "\tMOVLW 5",
                            "\tMOVWF SYS_TMP1",
                            "",
                            "SYS_ADC_LABEL_0",
                            "\tDECFSZ SYS_TMP1,F",
                            "\tGOTO SYS_ADC_LABEL_0",
                            "",
                            "\tBSF ADCON0,GO\t; Wandlung starten",
                            "",
                            "SYS_ADC_LABEL_1",
                            "",
                            "\tBTFSC ADCON0,GO\t; Schon fertig ?",
                            "\tGOTO SYS_ADC_LABEL_1\t; Sprung, wenn nicht",
                            "",
                            "\tMOVFW ADRES\t; Wert holen",
                            "\tMOVWF ADC0\t; und speichern",
                            "",
                            "\tMOVLW 3",
                            "\tBSF STATUS,RP0\t; Bank 1",
                            "\tMOVWF ADCON1",
                            "\tMOVLW B'11110011'",
                            "\tMOVWF TRISA",
                            "\tRETURN",
                            ""}));
  EXPECT_EQ(r.words, 21);
  EXPECT_TRUE(r.tw.sink.shown.empty());
}

// With delay 0, the MOVLW/MOVWF/DECFSZ/GOTO delay gives way to one NOP. That makes 21 − 4 + 1 = 18
// words, and the poll loop takes label 0 because no delay label was used.
TEST(AnalogReads, NoDelayGivesOneNopAndOneLabel) {
  Rig r(0, {"ADC0"});
  const Strings lines = r.Write(0);
  EXPECT_EQ(r.words, 18);
  EXPECT_TRUE(r.Has(lines, "\tNOP"));
  EXPECT_TRUE(r.Has(lines, "SYS_ADC_LABEL_0"));
  EXPECT_FALSE(r.Has(lines, "SYS_ADC_LABEL_1"));
  EXPECT_FALSE(r.Has(lines, "\tDECFSZ SYS_TMP1,F"));
}

// The routines come out in channel order whatever the declaration order. The label counter is
// shared, so AN0 uses labels 0–1 and AN2 uses 2–3, for 2 × 21 = 42 words.
TEST(AnalogReads, LabelsCountOnAcrossTheRoutines) {
  Rig r(0, {"ADC2", "ADC0"});
  const Strings lines = r.Write(5);
  EXPECT_EQ(r.words, 42);
  const auto at = [&](const std::string& s) {
    return std::find(lines.begin(), lines.end(), s) - lines.begin();
  };
  EXPECT_LT(at("READ_AN0"), at("SYS_ADC_LABEL_1"));
  EXPECT_LT(at("SYS_ADC_LABEL_1"), at("READ_AN2"));
  EXPECT_LT(at("READ_AN2"), at("SYS_ADC_LABEL_2"));
  EXPECT_LT(at("SYS_ADC_LABEL_2"), at("SYS_ADC_LABEL_3"));
  EXPECT_TRUE(r.Has(lines, "\tCLRF ADCON1"));
  // The channel number sits in bits 5..3 of ADCON0: CH0 B'11000001' OR (2 << 3) gives B'11010001'.
  EXPECT_TRUE(r.Has(lines, "\tMOVLW B'11010001'\t; CH2"));
}

// Each family's pin set-up, result and restore for one channel.
struct FamilyCase {
  int type;
  const char* adc;
  // An entry "" or "\t" requires a line that is empty or holds only a tab.
  Strings expected;  // lines that must appear
  Strings absent;    // lines that must not
};

class AnalogFamily : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(AnalogFamily, WritesItsOwnText) {
  const FamilyCase& c = GetParam();
  // A name longer than four characters, such as "ADC5_HI", is declared with its four-character
  // base "ADC5", so the high byte always has its low byte.
  Strings names{c.adc};
  if (std::string(c.adc).size() > 4) names = {std::string(c.adc).substr(0, 4), c.adc};
  Rig r(c.type, names);
  const Strings lines = r.Write(5);
  for (const std::string& l : c.expected) EXPECT_TRUE(r.Has(lines, l)) << l;
  for (const std::string& l : c.absent) EXPECT_FALSE(r.Has(lines, l)) << l;
}

INSTANTIATE_TEST_SUITE_P(
    Families, AnalogFamily,
    ::testing::Values(
        // B: PIC16C712 restores 7; channel 1 through MOVLW 4.
        FamilyCase{5,
                   "ADC1",
                   {"READ_AN1", "", "\tMOVLW 4", "\tMOVWF ADCON1", "\tBSF TRISA,1", "\tMOVLW 7"},
                   {"\tMOVLW 3"}},
        FamilyCase{6, "ADC3", {"\tCLRF ADCON1", "\tBSF TRISA,3", "\tMOVLW 3"}, {"\tMOVLW 7"}},
        // C: PIC16C72, AN4 on RA5, English comments without remarks on ADRES.
        FamilyCase{8,
                   "ADC4",
                   {"\tMOVLW B'010'", "\tBSF TRISA,5", "\tMOVLW B'11100001'\t; CH4",
                    "\tBSF ADCON0,GO\t; Start convert", "\tBTFSC ADCON0,GO\t; ready ?",
                    "\tMOVFW ADRES", "\tMOVWF ADC4", "\tMOVLW 6"},
                   {"\tMOVFW ADRES\t; Wert holen"}},
        // D: PIC16C74, AN6 on RE1, port E restored.
        FamilyCase{13,
                   "ADC6",
                   {"\tCLRF ADCON1", "\tBSF TRISE,1", "\tMOVLW B'00000101'", "\tMOVWF TRISE", "\t"},
                   {"\tMOVWF TRISA"}},
        // E: PIC16F873 channel 0, left-justified.
        FamilyCase{20,
                   "ADC0",
                   {"\tMOVLW B'100'", "\tBCF ADCON1,ADFM\t; Left-Justified",
                    "\tMOVFW ADRESH\t; Only the 8 most significant bits", "\tMOVWF ADC0"},
                   {"\tMOVFW ADRESL"}},
        // F: PIC16F877 AN5 with its high byte.
        FamilyCase{23,
                   "ADC5_HI",
                   {"\tCLRF ADCON1", "\tBSF TRISE,0", "\tBSF ADCON1,ADFM\t; Right-Justified",
                    "\tMOVFW ADRESL", "\tMOVWF ADC5", "\tMOVFW ADRESH", "\tMOVWF ADC5_HI",
                    "\tMOVWF TRISE", "\t"},
                   {"\tMOVWF TRISA"}},
        // G: PIC12C671, AN3 on GP4, TRISIO restored.
        FamilyCase{
            34, "ADC3", {"\tCLRF ADCON1", "\tBSF TRISIO,4", "\tMOVLW 7", "\tMOVWF TRISIO"}, {}},
        FamilyCase{35, "ADC2", {"\tBCF ADCON1,0", "\tBCF ADCON1,2", "\tBSF TRISIO,2"}, {}},
        // A ignores the high byte.
        FamilyCase{0, "ADC0_HI", {"\tMOVFW ADRES\t; Wert holen"}, {"\tMOVWF ADC0_HI"}}),
    [](const auto& info) {
      // This gives names like "Type23_ADC5_HI", made only of letters, digits and underscores.
      return "Type" + std::to_string(info.param.type) + "_" + info.param.adc;
    });

TEST(AnalogReads, FourBankTypesSelectBothBitsAndCountThem) {
  Rig c72(8, {"ADC0"});
  c72.Write(5);
  Rig c76(16, {"ADC0"});
  const Strings lines = c76.Write(5);
  // On type 16 the MOVLW is followed by a select that writes both RP0 and RP1. That is one more
  // word than type 8 spends on the same routine.
  const auto movlw = std::find(lines.begin(), lines.end(), "\tMOVLW B'100'");
  ASSERT_NE(movlw, lines.end());
  EXPECT_EQ(*(movlw + 1), "\tBSF STATUS,RP0\t; Bank 1");
  EXPECT_EQ(*(movlw + 2), "\tBCF STATUS,RP1\t; Bank 1");
  EXPECT_EQ(c76.words, c72.words + 1);
}

TEST(AnalogReads, AChannelWithoutAPinSelectsItsNumberAndIsReported) {
  Rig r(20, {"ADC5"});  // PIC16F873: AN0 to AN4 only
  const Strings lines = r.Write(5);
  // A channel without a pin still selects its number, here B'11000001' OR (5 << 3) = B'11101001'.
  // No TRIS bit is set for it, and one message 37 is shown.
  EXPECT_TRUE(r.Has(lines, "\tMOVLW B'11101001'\t; CH5"));
  EXPECT_TRUE(r.Has(lines, "\tBCF ADCON1,ADFM\t; Left-Justified"));
  EXPECT_FALSE(r.Has(lines, "\tBSF TRISE,0"));
  ASSERT_EQ(r.tw.sink.shown.size(), 1u);
  EXPECT_EQ(r.tw.sink.shown[0].text, "Error 37 : the pin doesn't exist -> ADC5 PIC16F873");

  // The source view's copy stays quiet.
  Rig quiet(20, {"ADC5"});
  Gen g(quiet.ws);
  // With TemporarySource set, the same routine is written without showing the message.
  g.TemporarySource = true;
  EmitAnalogReads(g, quiet.dirs, 5);
  EXPECT_TRUE(quiet.tw.sink.shown.empty());
}

TEST(AnalogReads, DevicesWithoutConverterGetNoRoutines) {
  // For these types the output is empty and the word count stays at 0.
  for (int type : {3, 18, 24, 30, 38, 44}) {
    Rig r(type, {"ADC0"});
    const Strings lines = r.Write(5);
    EXPECT_TRUE(lines.empty()) << type;
    EXPECT_EQ(r.words, 0);
  }
}

}  // namespace
}  // namespace vx
