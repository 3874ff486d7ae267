// The translation driver, the program header with its initialisation and the
// clear-RAM block, checked on the text they write (the gpasm tests assemble
// the same sources).
#include <gtest/gtest.h>

#include "support/NeedTool.h"
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "blocks/Blocks.h"
#include "codegen/ClearRam.h"
#include "model/DeviceState.h"
#include "codegen/Gen.h"
#include "codegen/Header.h"
#include "codegen/IncludeSymbols.h"
#include "codegen/Translate.h"
#include "model/Bauteil.h"
#include "support/Fakes.h"
#include "support/Filler.h"
#include "support/TextKit.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::AddFiller;
using test::FillerElement;
using test::TestWorkspace;

// A folder of its own per test process, so parallel runs do not meet.
fs::path TempDir(const std::string& name) {
  // The folder name ends in the process id; this helper only builds the path, so each caller
  // creates the folder and removes it again.
  return fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
}

using test::Lines;

// Index of the first line equal to `line` at or after `from`, -1 when none.
int Find(const std::vector<std::string>& lines, const std::string& line, int from = 0) {
  // A negative `from` is clamped to 0, so passing another Find result that was -1 searches from
  // the start instead of failing.
  for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i)
    if (lines[static_cast<std::size_t>(i)] == line) return i;
  return -1;
}

// Counts only lines that match in full, so an instruction that carries a trailing comment is a
// different line.
int Count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// The non-blank lines from the first equal to `first` up to (without) the
// first equal to `stop`.
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& first,
                                 const std::string& stop) {
  // An empty result means `first` was never found; if `stop` never follows, the section runs to
  // the end of the text.
  std::vector<std::string> out;
  const int from = Find(lines, first);
  if (from < 0) return out;
  for (std::size_t i = static_cast<std::size_t>(from); i < lines.size(); ++i) {
    // Skipping the stop test on the start line lets a section begin at a line that equals `stop`.
    // With `stop` empty, the section ends at the first blank line after the start.
    if (lines[i] == stop && i != static_cast<std::size_t>(from)) break;
    if (!lines[i].empty()) out.push_back(lines[i]);
  }
  return out;
}

// Address the writer counted for the instruction line `line` (0-based index).
std::int32_t AddressOf(const Translation& tr, int index) {
  // Instruction lines are recorded with 1-based line numbers, hence `index + 1`. The result is -1
  // for a line that holds no counted instruction, such as a label or a blank.
  for (const Gen::InstrLine& il : tr.instructionLines)
    if (il.line == index + 1) return il.address;
  return -1;
}

// An element whose behaviour each test fills in.
class Probe : public TBauteil {
public:
  // Kind selects the registered block type, so the probe takes that type's facts; "PROBE" is the
  // name that the 12-bit timing messages below report.
  Probe(Workspace& ws, std::uint8_t kind) {
    Init(ws, 0, 0);
    Kind = kind;
    Name = "PROBE";
  }
  void Draw(Canvas&, int, int) override {}
  void RegisterBytes(const std::string& name) override {
    // A call with a name is the base class's own work and is passed straight through. An empty
    // name stands for the element's own registration, which registers the test's list and then
    // runs `onRegister`, so a test can set analysis flags at that point.
    if (!name.empty()) return TBauteil::RegisterBytes(name);
    for (const std::string& b : bytes) TBauteil::RegisterBytes(b);
    if (onRegister) onRegister(ws());
  }
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override {
    // Same split as RegisterBytes: a named call goes to the base, and an empty name registers
    // every entry of `bits` with its kind and flag.
    if (!name.empty()) return TBauteil::RegisterBits(name, kind, flag);
    for (const Bit& b : bits) TBauteil::RegisterBits(b.name, b.kind, b.flag);
  }
  void EmitMain(Gen& g) override {
    // Counted once per pass, so a plan that takes several passes shows `mainCalls` above 1.
    ++mainCalls;
    if (onMain) onMain(g);
  }
  // Only counted; the tests check that it runs once per translation for every kind, table elements
  // included.
  void EmitAfterMain(Gen& g) override { ++afterMainCalls; }
  void EmitSubroutines(Gen& g) override {
    if (onSubroutines) onSubroutines(g);
  }
  bool PulseInputInfo(int& index, bool& falling) const override {
    // `pulsePin` -1 means the probe has no pulse input. Otherwise the index is reported with a
    // rising edge.
    if (pulsePin < 0) return false;
    index = pulsePin;
    falling = false;
    return true;
  }

  // One bit registration as the probe hands it to TBauteil::RegisterBits: a "PORT.BIT" or
  // "VAR.BIT" name plus the kind and flag that decide direction and initial level in the tests
  // below.
  struct Bit {
    std::string name;
    std::uint8_t kind;
    std::uint8_t flag;
  };
  // Byte names registered one by one through the base class, in list order.
  std::vector<std::string> bytes;
  std::vector<Bit> bits;
  // Runs after the probe's bytes are registered; tests use it to mark resources such as the time
  // base or interrupts as used.
  std::function<void(Workspace&)> onRegister;
  // Writes the probe's main-loop code in each pass; a null function writes nothing.
  std::function<void(Gen&)> onMain;
  // Writes routines after the main loop; tests use it to define labels like SLOW with or without a
  // cycle count.
  std::function<void(Gen&)> onSubroutines;
  int pulsePin = -1;
  // Counters read back after Generate to see how often each phase reached the element.
  int mainCalls = 0;
  int afterMainCalls = 0;
};

Probe* AddProbe(Workspace& ws, std::uint8_t kind = 3) {
  // The document list takes ownership. The raw pointer stays valid while the element is still in
  // that list, which a test that removes or clears elements must keep in mind.
  auto p = std::make_unique<Probe>(ws, kind);
  Probe* raw = p.get();
  ws.doc.Bauteile.append(std::move(p));
  return raw;
}

struct Fixture {
  // `type` is the processor type code. Block types are registered first, so every probe kind
  // resolves to its type's facts before any translation.
  explicit Fixture(int type) {
    // A probe of a block's type code has that type's facts (11 writes no
    // code, 12 is untimed, 13 is written after the loop only).
    RegisterBlockTypes(ws.factory);
    ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(type);
    ws.seams.views = &views;
    // Each status-panel refresh counts as one analysis pass; a whole translation is expected to
    // refresh twice, and a refusal before analysis not at all.
    views.onStatusPanels = [this] { ++analysisPasses; };
  }
  // Keeps the text split into lines so the checks can search and slice it by index.
  Translation Generate(const TranslateOptions& o = {}) {
    Translation tr = GenerateSource(ws, o);
    lines = Lines(tr.text);
    return tr;
  }
  std::vector<std::string> Messages() const { return tw.sink.Texts(); }
  test::RecordingViews views;
  TestWorkspace tw;
  // Bound to `tw.ws`, which works because `tw` is declared before it and so is built first.
  Workspace& ws = tw.ws;
  std::vector<std::string> lines;
  int analysisPasses = 0;
};

// ---------------------------------------------------------------- header comments

TEST(TranslateHeader, CommentBlockCarriesClockProjectAndVersion) {
  // The fake clock supplies the "at" stamp; dates print as day.month.year hours:minutes:seconds
  // with leading zeros.
  Fixture f(3);
  f.tw.clock.time = {2026, 3, 7, 8, 5, 9};
  f.ws.doc.ProjectFileName = "C:\\PLAENE\\ANLAGE.PIC";
  ProjectSettings& s = f.ws.doc.Settings;
  s.VersionMajor = 2;
  s.VersionMinor = 14;
  s.VersionBuild = 255;
  s.ProjectCreated = {2024, 12, 31, 23, 59, 58};
  s.ProjectChanged = {2025, 1, 2, 3, 4, 5};
  f.Generate();
  const std::vector<std::string> expected = {
      "; Source created with Vorlix Version 3.x",
      "",
      "; at              : 07.03.2026 08:05:09",
      "",
      "",
      "; Project File    : C:\\PLAENE\\ANLAGE.PIC",
      "",
      "; Project Version : 2.14.255",
      "",
      "; Created         : 31.12.2024 23:59:58",
      "",
      "; Last change     : 02.01.2025 03:04:05",
      "",
      "\tPROCESSOR 16F84",
  };
  // Guards the slice below, which would read past the end on a short text.
  ASSERT_GE(f.lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(f.lines.begin(), f.lines.begin() + 14), expected);
  // H'020E' matches major 2 and minor 14 (0x0E) written in hexadecimal; the build number does not
  // appear in the ID word.
  EXPECT_NE(Find(f.lines, "\t__IDLOCS H'020E'"), -1);
}

TEST(TranslateHeader, DirectivesAndEquatesOfType3) {
  Fixture f(3);
  // Blank lines count here, so the header's spacing is part of what is checked.
  f.Generate();
  const std::vector<std::string> expected = {"\tPROCESSOR 16F84",
                                             "",
                                             "\tINCLUDE P16F84.INC",
                                             "",
                                             "\tRADIX DEC",
                                             "",
                                             "",
                                             "\t__IDLOCS H'0100'",
                                             "",
                                             "\t__CONFIG _CP_OFF & _PWRTE_ON & _WDT_OFF & _XT_OSC",
                                             "",
                                             "; Diverses",
                                             "",
                                             "ZERO\tEQU Z\t; ZERO-Flag",
                                             "CARRY\t EQU C\t; CARRY-Flag",
                                             "",
                                             "",
                                             "; Variable",
                                             ""};
  // The 19 lines from PROCESSOR run up to the variables heading.
  const int at = Find(f.lines, "\tPROCESSOR 16F84");
  ASSERT_GE(at, 0);
  EXPECT_EQ(std::vector<std::string>(f.lines.begin() + at, f.lines.begin() + at + 19), expected);
  // The 14-bit core keeps its real RETURN; compare the 12-bit type 30, where RETURN is defined as
  // RETLW 0.
  EXPECT_EQ(Find(f.lines, "#DEFINE RETURN RETLW 0"), -1);
}

TEST(TranslateHeader, ProcessorAndIncludeNames) {
  struct Case {
    int type;
    const char* processor;
    const char* include;
  };
  // Several 16C5x types share P16C5X.INC while the PROCESSOR name stays device-specific, including
  // its letter case.
  for (const Case& c : {Case{24, "16C620a", "P16C620A.INC"}, Case{26, "16C622a", "P16C622A.INC"},
                        Case{33, "12CE519", "P12CE519.INC"}, Case{38, "16C54C", "P16C5X.INC"},
                        Case{42, "16C58B", "P16C5X.INC"}, Case{4, "16F84A", "P16F84A.INC"}}) {
    Fixture f(c.type);
    f.Generate();
    EXPECT_NE(Find(f.lines, std::string("\tPROCESSOR ") + c.processor), -1) << c.type;
    EXPECT_NE(Find(f.lines, std::string("\tINCLUDE ") + c.include), -1) << c.type;
  }
}

TEST(TranslateHeader, FifteenBlankIndentForTheSourceView) {
  Fixture f(3);
  TranslateOptions o;
  // The indent replaces the tab in both places: before the mnemonic and between operand and
  // comment.
  o.indent = std::string(15, ' ');
  f.Generate(o);
  const std::string ind(15, ' ');
  // The same 15 blanks also stand between CLRF STATUS and its comment.
  EXPECT_NE(Find(f.lines, ind + "CLRF STATUS" + ind + "; switch to RAM-Bank 0"), -1);
  EXPECT_NE(Find(f.lines, "ZERO" + ind + "EQU Z" + ind + "; ZERO-Flag"), -1);
  EXPECT_NE(Find(f.lines, ind + "GOTO MAIN"), -1);
}

// ---------------------------------------------------------------- configuration

struct ConfigCase {
  // One row: processor type, oscillator index, the four switches and the MCLR mode, with the exact
  // line the settings must produce.
  int type;
  int oscillator;
  bool watchdog, powerUp, codeProtect, brownOut;
  int mclr;
  const char* expected;
};

TEST(TranslateConfig, LineFollowsTheSettingsAndTheDevice) {
  // Oscillator index 0 gives the external RC symbol under the device's own name, 1 LP, 2 XT, 3 HS
  // and 4 the internal RC. Some devices write _CP_ALL for code protection, and some omit PWRTE,
  // BODEN or LVP entirely.
  const ConfigCase cases[] = {
      {3, 2, false, true, false, false, 0, "__CONFIG _CP_OFF & _PWRTE_ON & _WDT_OFF & _XT_OSC"},
      {3, 0, true, false, true, true, 0, "__CONFIG _CP_ON & _PWRTE_OFF & _WDT_ON & _RC_OSC"},
      {10, 3, false, true, true, true, 0, "__CONFIG _CP_ALL & _PWRTE_ON & _WDT_OFF & _HS_OSC"},
      {11, 1, false, true, false, true, 0,
       "__CONFIG _CP_OFF & _PWRTE_ON & _WDT_OFF & _BODEN_ON & _LP_OSC"},
      {6, 2, false, false, false, false, 0,
       "__CONFIG _CP_OFF & _PWRTE_OFF & _WDT_OFF & _BODEN_OFF & _XT_OSC & _MPEEN_OFF"},
      {18, 0, false, true, false, true, 0,
       "__CONFIG _CP_OFF & _PWRTE_ON & _WDT_OFF & _BODEN_ON & _ER_OSC_NOCLKOUT & _LVP_OFF "
       "& _MCLRE_ON"},
      {19, 4, true, true, true, true, 1,
       "__CONFIG _CP_ALL & _PWRTE_ON & _WDT_ON & _BODEN_ON & _INTRC_OSC_NOCLKOUT & _LVP_OFF "
       "& _MCLRE_OFF"},
      {23, 3, false, true, false, false, 0,
       "__CONFIG _CP_OFF & _PWRTE_ON & _WDT_OFF & _BODEN_OFF & _HS_OSC & _LVP_OFF & _CPD_OFF "
       "& _DEBUG_OFF"},
      {30, 4, false, true, true, false, 1, "__CONFIG _CP_ON & _WDT_OFF & _INTRC_OSC & _MCLRE_OFF"},
      {30, 0, false, true, false, false, 0, "__CONFIG _CP_OFF & _WDT_OFF & _EXTRC_OSC & _MCLRE_ON"},
      // The 12C67x headers name the external RC oscillator _EXTRC_OSC.
      {35, 0, false, true, false, false, 0,
       "__CONFIG _CP_OFF & _PWRTE_ON & _WDT_OFF & _EXTRC_OSC & _MCLRE_ON"},
      // P16C5X.INC has only _RC_OSC.
      {41, 0, true, true, true, false, 0, "__CONFIG _CP_ON & _WDT_ON & _RC_OSC"},
      {38, 3, false, true, false, false, 0, "__CONFIG _CP_OFF & _WDT_OFF & _HS_OSC"},
      // Above 4: no oscillator part.
      {3, 7, false, true, false, false, 0, "__CONFIG _CP_OFF & _PWRTE_ON & _WDT_OFF"},
  };
  for (const ConfigCase& c : cases) {
    // A fresh workspace per row, so no setting carries over from the previous case.
    TestWorkspace t;
    ProjectSettings& s = t.ws.doc.Settings;
    s.ProcessorType = static_cast<std::uint8_t>(c.type);
    s.OscillatorType = static_cast<std::uint8_t>(c.oscillator);
    s.WatchdogOn = c.watchdog;
    s.PowerUpTimerOn = c.powerUp;
    s.CodeProtectOn = c.codeProtect;
    s.BrownOutOn = c.brownOut;
    s.MclrMode = static_cast<std::uint8_t>(c.mclr);
    // Must run after ProcessorType is set, so that `t.ws.device` describes the type under test
    // when ConfigLine reads it.
    ResetDevice(t.ws);
    EXPECT_EQ(ConfigLine(t.ws.doc.Settings, t.ws.device), c.expected)
        << "type " << c.type << " oscillator " << c.oscillator;
  }
}

TEST(TranslateConfig, OscillatorsTheDeviceLacksAreRefused) {
  struct Case {
    int type;
    int oscillator;
    const char* texts;
  };
  // Each case pairs a device with an oscillator it lacks; the message text names both.
  for (const Case& c :
       {Case{3, 4, "Oscillator RC (int.) PIC16F84"}, Case{30, 3, "Oscillator HS PIC12C508A"},
        Case{33, 3, "Oscillator HS PIC12CE519"}, Case{41, 4, "Oscillator RC (int.) PIC16C57C"},
        Case{23, 4, "Oscillator RC (int.) PIC16F877"}}) {
    Fixture f(c.type);
    f.ws.doc.Settings.OscillatorType = static_cast<std::uint8_t>(c.oscillator);
    // A folder per type, with any earlier file removed, so the existence check below only sees
    // what this call wrote.
    const fs::path dir = TempDir("vx-refuse-" + std::to_string(c.type));
    fs::create_directories(dir);
    f.ws.doc.AsmFileName = (dir / "PLAN.ASM").string();
    fs::remove(f.ws.doc.AsmFileName);
    // A refusal comes before any file is opened, and the document's Translating flag is cleared
    // again afterwards.
    EXPECT_EQ(TranslateProject(f.ws), TranslateStatus::Refused) << c.type;
    EXPECT_FALSE(fs::exists(f.ws.doc.AsmFileName)) << "no source for a refused setting";
    ASSERT_EQ(f.Messages().size(), 1u) << c.type;
    EXPECT_EQ(f.Messages()[0], std::string("Error 21 : the value is invalid ! ") + c.texts);
    EXPECT_FALSE(f.ws.doc.Translating);
    fs::remove_all(dir);
  }
}

TEST(TranslateConfig, ATypeOutsideTheDeviceListIsRefused) {
  // Type 50 lies outside the device list. No status-panel refresh happens, which shows the refusal
  // comes before analysis.
  Fixture f(50);
  EXPECT_EQ(f.Generate().status, TranslateStatus::Refused);
  ASSERT_EQ(f.Messages().size(), 1u);
  EXPECT_EQ(f.Messages()[0], "Error 21 : the value is invalid ! PIC 50");
  EXPECT_EQ(f.analysisPasses, 0);
}

TEST(TranslateConfig, EveryDeviceHasLpXtAndAnExternalOscillator) {
  // Index 0 is non-empty on every device but may differ in name; LP and XT are the same symbol
  // everywhere.
  for (int type = 0; type < kDeviceTypeCount; ++type) {
    EXPECT_FALSE(OscillatorSymbol(type, 0).empty()) << type;
    EXPECT_EQ(OscillatorSymbol(type, 1), "_LP_OSC");
    EXPECT_EQ(OscillatorSymbol(type, 2), "_XT_OSC");
  }
  // An unknown type or an oscillator index above 4 yields an empty symbol rather than a guess.
  EXPECT_EQ(OscillatorSymbol(50, 2), "");
  EXPECT_EQ(OscillatorSymbol(3, 5), "");
}

// ---------------------------------------------------------------- reset vector

TEST(TranslateReset, Type3VectorPaddingAndLoneReturn) {
  // Words 0 to 4 are CLRF, GOTO, two NOPs and RETURN, so address 4 holds a lone RETURN whenever no
  // interrupt routine takes that word.
  Fixture f(3);
  const Translation tr = f.Generate();
  const int org = Find(f.lines, "\tORG 0");
  ASSERT_GE(org, 0);
  const std::vector<std::string> expected = {
      "\tORG 0", "",        "\tCLRF STATUS\t; switch to RAM-Bank 0", "\tGOTO SYS_INIT", "\tNOP",
      "\tNOP",   "\tRETURN"};
  EXPECT_EQ(std::vector<std::string>(f.lines.begin() + org, f.lines.begin() + org + 7), expected);
  // Line `org + 6` is the RETURN; the blank line after ORG has no address.
  EXPECT_EQ(AddressOf(tr, org + 6), 4);
  // Banner and blank lines before it.
  EXPECT_EQ(f.lines[static_cast<std::size_t>(org - 4)],
            ";****************************************");
  EXPECT_EQ(f.lines[static_cast<std::size_t>(org - 3)], ";Programmanfang");
  EXPECT_EQ(Find(f.lines, "\tERRORLEVEL -302\t; disable warning (Bankswitching)"), org - 7);
  EXPECT_EQ(Find(f.lines, "\tERRORLEVEL -306\t; disable warning (Pageswitching)"), org - 6);
}

TEST(TranslateReset, DebuggerOnFourPagesFillsTheVectorExactly) {
  // Type 22 with the debugger: NOP, MOVLW HIGH, MOVWF PCLATH and GOTO fill words 0 to 3, so no
  // padding NOP is needed and RETURN still lands on 4.
  Fixture f(22);
  f.ws.doc.Settings.IcdMode = true;
  const Translation tr = f.Generate();
  const int org = Find(f.lines, "\tORG 0");
  const std::vector<std::string> expected = {"\tNOP", "\tMOVLW HIGH SYS_INIT\t; set page",
                                             "\tMOVWF PCLATH", "\tGOTO SYS_INIT", "\tRETURN"};
  EXPECT_EQ(std::vector<std::string>(f.lines.begin() + org + 2, f.lines.begin() + org + 7),
            expected);
  EXPECT_EQ(AddressOf(tr, org + 6), 4);
}

TEST(TranslateReset, TwelveBitCalibratedPartLoadsOsccalWithoutPadding) {
  Fixture f(30);
  // 0x3C comes back below as the literal of the calibration word at the top of memory.
  f.ws.doc.Settings.OscCalValue = 0x3C;
  f.ws.doc.Settings.PullUpsOn = false;
  const Translation tr = f.Generate();
  const int org = Find(f.lines, "\tORG 0");
  const std::vector<std::string> expected = {"\tCLRF FSR", "\tMOVWF OSCCAL", "\tGOTO SYS_INIT", ""};
  EXPECT_EQ(std::vector<std::string>(f.lines.begin() + org + 2, f.lines.begin() + org + 6),
            expected);
  // The 12-bit core has no RETURN instruction, so the name is defined as RETLW 0 and no bare
  // RETURN line is written.
  EXPECT_NE(Find(f.lines, "#DEFINE RETURN RETLW 0"), -1);
  EXPECT_EQ(Find(f.lines, "\tRETURN"), -1);
  const int option = Find(f.lines, "\tMOVLW 79");
  ASSERT_GE(option, 0);
  EXPECT_EQ(f.lines[static_cast<std::size_t>(option + 1)], "\tOPTION");
  EXPECT_NE(Find(f.lines, "\tTRIS GPIO"), -1);
  // The calibration word at the top of memory.
  const std::vector<std::string> tail = {"\tORG 511", "",      "\tMOVLW H'3C'\t; OSCCAL",
                                         "",          "\tEND", ""};
  ASSERT_GE(f.lines.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(f.lines.end() - 6, f.lines.end()), tail);
  // `size - 4` is the MOVLW line, counted at address 511.
  EXPECT_EQ(AddressOf(tr, static_cast<int>(f.lines.size()) - 4), 511);
}

TEST(TranslateReset, TwelveBitPortPartsEndWithTheJumpToZero) {
  // A 12-bit part without a calibration value gets GOTO 0 at the top word instead.
  Fixture f(38);
  f.ws.doc.Settings.PullUpsOn = false;
  f.Generate();
  const std::vector<std::string> tail = {"\tORG 511", "", "\tGOTO 0", "", "\tEND", ""};
  EXPECT_EQ(std::vector<std::string>(f.lines.end() - 6, f.lines.end()), tail);
  EXPECT_NE(Find(f.lines, "\tMOVLW 79"), -1);
  EXPECT_NE(Find(f.lines, "\tTRIS PORTA"), -1);
  EXPECT_NE(Find(f.lines, "\tTRIS PORTB"), -1);
}

TEST(TranslateReset, EightPinFourteenBitPartCallsTheCalibrationWord) {
  // Type 34 calls word 1023 for the calibration value, which RETLW H'80' returns from OscCalValue
  // 0x80.
  Fixture f(34);
  f.ws.doc.Settings.OscCalValue = 0x80;
  f.Generate();
  // Section drops blank lines, so `expected` holds only the non-blank lines up to the port setup.
  const std::vector<std::string> init = Section(f.lines, "SYS_INIT",
                                                "; Set output before direction");
  const std::vector<std::string> expected = {
      "SYS_INIT",       "\tBSF STATUS,RP0\t; Bank 1", "\tCALL 1023",
      "\tMOVWF OSCCAL", "\tMOVLW B'00000000'",        "\tMOVWF INTCON"};
  EXPECT_EQ(init, expected);
  // The RETLW carries OscCalValue 0x80 as given above.
  EXPECT_NE(Find(f.lines, "\tRETLW H'80'\t; OSCCAL"), -1);
  EXPECT_NE(Find(f.lines, "\tMOVWF TRISIO"), -1);
  EXPECT_NE(Find(f.lines, "\tMOVLW 7\t; all digital"), -1);
}

// ---------------------------------------------------------------- initialisation

TEST(TranslateInit, Type3InitialisationInOrder) {
  // Pull-ups are off so the OPTION value is the one for that setting.
  Fixture f(3);
  f.ws.doc.Settings.PullUpsOn = false;
  f.Generate();
  // Stopping at "MAIN" keeps the Haupt-Programm banner that precedes it in the section.
  const std::vector<std::string> init = Section(f.lines, "SYS_INIT", "MAIN");
  const std::vector<std::string> expected = {"SYS_INIT",
                                             "\tMOVLW B'00000000'",
                                             "\tMOVWF INTCON",
                                             "; Set output before direction",
                                             "\tBCF STATUS,RP0\t; Bank 0",
                                             "\tMOVLW B'00000000'",
                                             "\tMOVWF PORTA",
                                             "\tMOVLW B'00000000'",
                                             "\tMOVWF PORTB",
                                             "\tMOVLW 143",
                                             "\tBSF STATUS,RP0\t; Bank 1",
                                             "\tMOVWF OPTION_REG",
                                             "; Richtung setzen",
                                             "\tMOVLW B'11111111'",
                                             "\tMOVWF TRISA",
                                             "\tMOVLW B'11111111'",
                                             "\tMOVWF TRISB",
                                             "; init vars",
                                             "; Clear RAM",
                                             "\tMOVLW 12",
                                             "\tMOVWF FSR",
                                             "CR1",
                                             "\tCLRF INDF",
                                             "\tINCF FSR,F",
                                             "\tMOVFW FSR",
                                             "\tSUBLW 80",
                                             "\tBTFSS STATUS,ZERO",
                                             "\tGOTO CR1",
                                             ";**********************************",
                                             ";******* Haupt-Programm ***********",
                                             ";**********************************"};
  EXPECT_EQ(init, expected);
}

// The polled 12-bit time base gives TMR0 the prescaler at 1:256 (one count a
// tick); taken from a running watchdog only after clearing it. Without the
// time base, and on the 14-bit core, the watchdog keeps it.
TEST(TranslateInit, TwelveBitTimeBaseTakesThePrescaler) {
  struct Case {
    int type;
    bool timeBase;
    bool pullUps;
    bool watchdog;
    std::vector<std::string> lines;
  };
  // Type 31 with time base writes 7 or 71 depending on the pull-ups, with CLRWDT first when the
  // watchdog runs. Without the time base it writes 15, and type 3 writes 15 through OPTION_REG
  // even with the time base.
  const Case cases[] = {
      {31, true, true, false, {"\tMOVLW 7", "\tOPTION"}},
      {31, true, false, false, {"\tMOVLW 71", "\tOPTION"}},
      {31, true, true, true, {"\tCLRWDT", "\tMOVLW 7", "\tOPTION"}},
      {31, false, true, true, {"\tMOVLW 15", "\tOPTION"}},
      {3, true, true, false, {"\tMOVLW 15", "\tBSF STATUS,RP0\t; Bank 1", "\tMOVWF OPTION_REG"}},
  };
  for (const Case& c : cases) {
    Fixture f(c.type);
    f.ws.doc.Settings.PullUpsOn = c.pullUps;
    f.ws.doc.Settings.WatchdogOn = c.watchdog;
    if (c.timeBase) {
      // Kind 11 writes no code; the probe exists only to mark the time base as used during
      // analysis.
      Probe* timer = AddProbe(f.ws, 11);
      timer->onRegister = [](Workspace& w) { w.analysis.Resources.TimeBaseUsed = true; };
    }
    f.Generate();
    // Searching from SYS_INIT keeps header lines from matching. If SYS_INIT is missing, the -1
    // clamps to a search from the start.
    const int at = Find(f.lines, c.lines.front(), Find(f.lines, "SYS_INIT"));
    ASSERT_GE(at, 0) << c.type << " " << c.lines.front();
    EXPECT_EQ(std::vector<std::string>(f.lines.begin() + at, f.lines.begin() + at + c.lines.size()),
              c.lines)
        << c.type << " time base " << c.timeBase << " watchdog " << c.watchdog;
  }
}

TEST(TranslateInit, PortsCDEDigitalPinsAndComparators) {
  {
    // Ports C to E get level and direction writes, and the A/D pins are set digital.
    Fixture f(23);  // 16F877: ports A to E, A/D pins made digital
    f.Generate();
    for (const char* line :
         {"\tMOVWF PORTC", "\tMOVWF PORTD", "\tMOVWF PORTE", "\tMOVWF TRISC", "\tMOVWF TRISD",
          "\tMOVWF TRISE", "\tMOVLW 6\t; all Digital", "\tMOVLW B'00000111'"})
      EXPECT_NE(Find(f.lines, line), -1) << line;
  }
  {
    Fixture f(41);  // 16C57C: ports A to C through TRIS
    f.Generate();
    EXPECT_NE(Find(f.lines, "\tMOVWF PORTC"), -1);
    EXPECT_NE(Find(f.lines, "\tTRIS PORTC"), -1);
    EXPECT_EQ(Find(f.lines, "\tMOVWF PORTD"), -1);
  }
  {
    // CMCON is written after TRISB, back in bank 0.
    Fixture f(18);  // 16F627: comparators off after the directions
    f.Generate();
    const int trisb = Find(f.lines, "\tMOVWF TRISB");
    const int cmcon = Find(f.lines, "\tMOVLW 7\t; Comparators off");
    ASSERT_GE(trisb, 0);
    EXPECT_GT(cmcon, trisb);
    EXPECT_EQ(f.lines[static_cast<std::size_t>(cmcon - 1)], "\tBCF STATUS,RP0\t; Bank 0");
    EXPECT_EQ(f.lines[static_cast<std::size_t>(cmcon + 1)], "\tMOVWF CMCON");
  }
}

TEST(TranslateInit, OutputNetSetsPortLevelAndDirection) {
  Fixture f(3);
  Probe* p = AddProbe(f.ws);
  // Per the expected bytes, the two kind-2 entries clear direction bits 3 and 5. Only RB.3, whose
  // flag is 1, sets its output bit. The kind-1 entry RB.6 changes neither byte.
  p->bits = {{"RB.3", 2, 1}, {"RB.5", 2, 0}, {"RB.6", 1, 1}};
  f.Generate();
  const int portb = Find(f.lines, "\tMOVWF PORTB");
  const int trisb = Find(f.lines, "\tMOVWF TRISB");
  ASSERT_GT(portb, 0);
  ASSERT_GT(trisb, 0);
  EXPECT_EQ(f.lines[static_cast<std::size_t>(portb - 1)], "\tMOVLW B'00001000'");
  EXPECT_EQ(f.lines[static_cast<std::size_t>(trisb - 1)], "\tMOVLW B'11010111'");
  EXPECT_TRUE(f.Messages().empty());
}

TEST(TranslateInit, PortTextsIgnoreEntriesThatCannotBePins) {
  TestWorkspace t;
  t.ws.doc.Settings.ProcessorType = 3;
  ResetDevice(t.ws);
  // The letter after "R" indexes the port table from A, so RA is index 0, RB index 1 and RP index
  // 15. RP keeps its bit 0 at index 15 even on a device without such a port. RB with bit 8 and the
  // longer name RBX leave port B all inputs.
  t.ws.analysis.BitVarList = {{"RZ", 1, 2, 1, 0},  {"RB", 8, 2, 1, 0}, {"RBX", 1, 2, 1, 0},
                              {"RP", 0, 2, 1, 0},  {"RA", 4, 2, 1, 0}, {"RB", 17, 2, 1, 0},
                              {"RB", 254, 2, 1, 0}};  // "RB.A", "RB."
  Gen g(t.ws);
  // Fills the per-port texts directly, without a translation around it.
  BuildPortTexts(g);
  EXPECT_EQ(g.PortOutputBits[0], "00010000");
  EXPECT_EQ(g.PortDirectionBits[0], "11101111");
  EXPECT_EQ(g.PortDirectionBits[1], "11111111");
  EXPECT_EQ(g.PortDirectionBits[15], "11111110");
  EXPECT_EQ(g.PortDirectionBits[4], "00000111");
}

// An output on GP3 (input only) gets message 36. A bit of GPIO the 12C508A
// lacks is no message here: a byte written to the whole port declares all
// eight, and an element naming GP.6 as a pin reports it with its name.
TEST(TranslateInit, GpPinsThatCannotBeUsedGetMessages) {
  // GP3 is only an input, so an output there gives message 36. GP.6 of kind 1 gives none.
  Fixture f(30);
  Probe* p = AddProbe(f.ws);
  p->bits = {{"GP.3", 2, 1}, {"GP.6", 1, 0}, {"GP.1", 2, 0}};
  f.Generate();
  const std::vector<std::string> expected = {
      "Error 36 : the pin GP3 can only be used as input !  "};
  EXPECT_EQ(f.Messages(), expected);
  const int gpio = Find(f.lines, "\tMOVWF GPIO");
  ASSERT_GT(gpio, 0);
  // The GP3 output is still written into both bytes despite the message: the output byte sets bit
  // 3, and the direction byte clears bits 1 and 3.
  EXPECT_EQ(f.lines[static_cast<std::size_t>(gpio - 1)], "\tMOVLW B'00001000'");
  const int tris = Find(f.lines, "\tTRIS GPIO");
  EXPECT_EQ(f.lines[static_cast<std::size_t>(tris - 1)], "\tMOVLW B'11110101'");
}

TEST(TranslateInit, EepromPartsMayUseGp6AndGp7) {
  Fixture f(32);  // 12CE518: GP6 and GP7 drive the internal EEPROM
  Probe* p = AddProbe(f.ws);
  p->bits = {{"GP.6", 2, 0}, {"GP.7", 2, 1}};
  f.Generate();
  EXPECT_TRUE(f.Messages().empty());
}

TEST(TranslateInit, VariablesAreListedWithTheirBanksAndInitialValues) {
  // Type 22 has four banks. A SYS_ slot shows all four banks, while user bytes state the bank they
  // sit in.
  Fixture f(22);
  Probe* p = AddProbe(f.ws);
  p->bytes = {"SYS_TMP1", "FLAGS", "COUNT"};
  // FLAGS bits 0 and 7 with flag 1 give B'10000001'; bit 3 with flag 0 adds nothing. COUNT has
  // only a kind-1 bit, so it is given no initial write.
  p->bits = {{"FLAGS.0", 2, 1}, {"FLAGS.7", 2, 1}, {"FLAGS.3", 2, 0}, {"COUNT.1", 1, 0}};
  f.Generate();
  EXPECT_NE(Find(f.lines, "SYS_TMP1\t= 115\t; located in Bank 0, 1, 2, 3"), -1);
  EXPECT_NE(Find(f.lines, "FLAGS\t= 32\t; located in Bank 0"), -1);
  // Unused system slots are not listed.
  EXPECT_EQ(Find(f.lines, "SYS_\t= 116\t; located in Bank 0, 1, 2, 3"), -1);
  // The stop string is empty, so the section is the non-blank block that starts at that MOVLW and
  // ends at the next blank line.
  const std::vector<std::string> vars = Section(f.lines, "\tMOVLW B'10000001'", "");
  ASSERT_GE(vars.size(), 3u);
  EXPECT_EQ(vars[1], "\tBCF STATUS,RP0\t; Bank 0");
  EXPECT_EQ(vars[3], "\tMOVWF FLAGS");
  EXPECT_EQ(Find(f.lines, "\tMOVWF COUNT"), -1);
}

TEST(TranslateInit, WatchdogIsClearedAtMain) {
  Fixture f(3);
  f.ws.doc.Settings.WatchdogOn = true;
  const Translation tr = f.Generate();
  const int main = Find(f.lines, "MAIN");
  EXPECT_EQ(f.lines[static_cast<std::size_t>(main + 2)], "\tCLRWDT");
  // The label MAIN stands for the CLRWDT's address, which is the loop's first word.
  EXPECT_EQ(AddressOf(tr, main + 2), tr.mainAddress);
}

// ---------------------------------------------------------------- features

TEST(TranslateFeatures, AnalogChannelsAreReadAfterMain) {
  Fixture f(0);  // 16C71
  Probe* p = AddProbe(f.ws);
  // Registered as ADC2 then ADC0, but the reads come in channel order: AN0 first, then AN2.
  p->bytes = {"ADC2", "ADC0"};
  f.Generate();
  const int main = Find(f.lines, "MAIN");
  EXPECT_EQ(Find(f.lines, "\tCALL READ_AN0"), main + 2);
  EXPECT_EQ(Find(f.lines, "\tCALL READ_AN2"), main + 3);
  EXPECT_TRUE(f.Messages().empty());
}

TEST(TranslateFeatures, AnalogNamesWithoutConverterGiveMessage38AndNoCalls) {
  Fixture f(3);
  Probe* p = AddProbe(f.ws);
  p->bytes = {"ADC1"};
  f.Generate();
  ASSERT_EQ(f.Messages().size(), 1u);
  EXPECT_EQ(f.Messages()[0],
            "Error 38 : the source is invalid. The used PIC has no A/D-convert !  ");
  EXPECT_EQ(Find(f.lines, "\tCALL READ_AN1"), -1);
}

TEST(TranslateFeatures, PulseInputsWithoutPortBInterruptAreLeftOutWithAMessage) {
  // These three types lack the port-B interrupt. Pin index 2 is reported as RB.6, and neither the
  // interrupt setup nor the TMR0 clear is written.
  for (int type : {30, 34, 38}) {
    Fixture f(type);
    Probe* p = AddProbe(f.ws);
    p->pulsePin = 2;
    f.Generate();
    ASSERT_EQ(f.Messages().size(), 1u) << type;
    EXPECT_EQ(f.Messages()[0], "Error 37 : the pin doesn't exist -> RB.6 " + DeviceName(type));
    EXPECT_EQ(Find(f.lines, "\tMOVLW B'00101000'"), -1);
    EXPECT_EQ(Find(f.lines, "\tCLRF TMR0"), -1);
  }
  // On type 3 the same probe gets the interrupt setup and no message.
  Fixture f(3);  // the 16F84 has them
  Probe* p = AddProbe(f.ws);
  p->pulsePin = 0;
  f.Generate();
  EXPECT_TRUE(f.Messages().empty());
  EXPECT_NE(Find(f.lines, "\tMOVLW B'00101000'"), -1);
  EXPECT_NE(Find(f.lines, "\tCLRF TMR0"), -1);
}

TEST(TranslateFeatures, InterruptUseOnTheTwelveBitCoreIsLeftOutWithAMessage) {
  // Type 41 is a 12-bit part; the interrupt flag gives message 21 and GIE is never set.
  Fixture f(41);
  Probe* p = AddProbe(f.ws);
  p->onRegister = [](Workspace& w) { w.analysis.Resources.InterruptUsed = true; };
  f.Generate();
  ASSERT_EQ(f.Messages().size(), 1u);
  EXPECT_EQ(f.Messages()[0], "Error 21 : the value is invalid ! Interrupt PIC16C57C");
  EXPECT_EQ(Find(f.lines, "\tBSF INTCON,GIE\t; Interrupt freigeben"), -1);

  Fixture g(3);
  AddProbe(g.ws)->onRegister = [](Workspace& w) { w.analysis.Resources.InterruptUsed = true; };
  g.Generate();
  EXPECT_TRUE(g.Messages().empty());
  EXPECT_NE(Find(g.lines, "\tBSF INTCON,GIE\t; Interrupt freigeben"), -1);
}

TEST(TranslateFeatures, TimeBaseStartsTimer0) {
  Fixture f(3);
  AddProbe(f.ws)->onRegister = [](Workspace& w) { w.analysis.Resources.TimeBaseUsed = true; };
  f.Generate();
  // Timer 0 is cleared, its flag reset, and only then are interrupts enabled, on three consecutive
  // lines.
  const int clrf = Find(f.lines, "\tCLRF TMR0");
  ASSERT_GT(clrf, 0);
  EXPECT_EQ(f.lines[static_cast<std::size_t>(clrf + 1)], "\tBCF INTCON,T0IF");
  EXPECT_EQ(f.lines[static_cast<std::size_t>(clrf + 2)], "\tBSF INTCON,GIE\t; Interrupt freigeben");
  EXPECT_NE(Find(f.lines, "\tMOVLW B'00100000'"), -1);
  EXPECT_EQ(Find(f.lines, "\tRETURN"), -1) << "the interrupt routine takes the vector";
}

TEST(TranslateFeatures, EepromDataBlockFollowsTheCode) {
  Fixture f(3);
  // The flag is set while subroutines are written, after the main loop, and still causes the data
  // block to be written.
  AddProbe(f.ws)->onSubroutines = [](Gen& g) { g.EepromDataUsed = true; };
  f.Generate();
  const int org = Find(f.lines, "\tORG H'2100'");
  ASSERT_GT(org, Find(f.lines, "\tGOTO MAIN"));
  // Four DE lines of sixteen zeros each, the first two lines after the ORG.
  EXPECT_EQ(Count(f.lines, "\tDE 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"), 4);
  EXPECT_EQ(f.lines[static_cast<std::size_t>(org + 2)], "\tDE 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
}

// ---------------------------------------------------------------- main loop

TEST(TranslateDriver, EmptyPlanMainLoopAndTwoAnalysisPasses) {
  Fixture f(3);
  const Translation tr = f.Generate();
  EXPECT_EQ(tr.status, TranslateStatus::Written);
  // `passes` counts code passes, one with no page break, while `analysisPasses` counts the two
  // status-panel refreshes.
  EXPECT_EQ(tr.passes, 1);
  const std::vector<std::string> loop = Section(f.lines, "MAIN", "\tEND");
  const std::vector<std::string> expected = {"MAIN", ";****************************************",
                                             "\tGOTO MAIN"};
  EXPECT_EQ(loop, expected);
  EXPECT_EQ(f.analysisPasses, 2);
  EXPECT_EQ(f.ws.analysis.LastInstructionCount, tr.instructionCounter);
  // The text ends with END and a line break, so splitting yields a final empty line.
  EXPECT_EQ(f.lines.back(), "");
  EXPECT_EQ(f.lines[f.lines.size() - 2], "\tEND");
}

TEST(TranslateDriver, ElementsInListOrderTablesOnlyAfterTheLoop) {
  Fixture f(3);
  std::vector<std::string> order;
  Probe* a = AddProbe(f.ws);
  // Kind 13 is written after the loop only: its EmitMain never runs and its NOP never appears.
  Probe* table = AddProbe(f.ws, 13);
  Probe* b = AddProbe(f.ws);
  a->onMain = [&](Gen& g) { g.Instr("NOP", "; A"); };
  table->onMain = [&](Gen& g) { g.Instr("NOP", "; TABLE"); };
  b->onMain = [&](Gen& g) { g.Instr("NOP", "; B"); };
  f.Generate();
  EXPECT_EQ(table->mainCalls, 0);
  EXPECT_EQ(table->afterMainCalls, 1);
  EXPECT_EQ(a->afterMainCalls, 1);
  // Elements keep list order, and all of them come before the loop's closing GOTO MAIN.
  EXPECT_LT(Find(f.lines, "\tNOP\t; A"), Find(f.lines, "\tNOP\t; B"));
  EXPECT_LT(Find(f.lines, "\tNOP\t; B"), Find(f.lines, "\tGOTO MAIN"));
}

TEST(TranslateDriver, PumpRunsOncePerElementWhileTheDocumentIsLocked) {
  Fixture f(3);
  // Three fillers plus the probe make four elements, hence four pumps.
  for (int i = 0; i < 3; ++i) AddFiller(f.ws, 5);
  Probe* p = AddProbe(f.ws);
  bool lockedInEmit = false;
  bool temporary = false;
  p->onMain = [&](Gen& g) {
    lockedInEmit = f.ws.doc.Translating;
    temporary = g.TemporarySource;
  };
  int pumps = 0;
  TranslateStatus nested = TranslateStatus::Written;
  f.views.onPendingMessages = [&] {
    ++pumps;
    EXPECT_TRUE(f.ws.doc.Translating);
    // A refresh of the source view arriving now must not translate again.
    nested = GenerateSource(f.ws).status;
  };
  TranslateOptions o;
  // The option reaches the generator as `Gen::TemporarySource`, as the probe records in
  // `temporary`.
  o.temporarySource = true;
  f.Generate(o);
  EXPECT_EQ(pumps, 4);
  EXPECT_EQ(nested, TranslateStatus::Busy);
  EXPECT_TRUE(lockedInEmit);
  EXPECT_TRUE(temporary);
  EXPECT_FALSE(f.ws.doc.Translating);
}

TEST(TranslateDriver, MarksAreClearedWhenATranslationStarts) {
  Fixture f(3);
  FillerElement* a = AddFiller(f.ws, 10);
  // Any mark left from an earlier run must not reach the new translation.
  a->Mark = 1;
  f.Generate();
  EXPECT_EQ(a->Mark, 0);
}

// ---------------------------------------------------------------- page breaks

TEST(TranslatePages, ElementCrossingAPageIsMovedToTheNextPage) {
  Fixture f(16);  // 16C76: four pages of 2048 words
  std::vector<FillerElement*> e;
  // Four fillers fit page 0. The fifth would cross word 2048, so it is marked, emitted again from
  // 2048 in a second pass, and counted twice in `emitCalls`.
  for (int i = 0; i < 6; ++i) e.push_back(AddFiller(f.ws, 450));
  const Translation tr = f.Generate();
  EXPECT_EQ(tr.passes, 2);
  EXPECT_EQ(e[4]->Mark, 1);
  EXPECT_EQ(e[4]->firstAddress, 2048);
  EXPECT_EQ(e[4]->emitCalls, 2);
  const int select = Find(f.lines, "\tBSF PCLATH,3\t; Page 1");
  ASSERT_GT(select, 0);
  EXPECT_EQ(f.lines[static_cast<std::size_t>(select + 1)], "\tGOTO 2048");
  // The GOTO sits at `gotoAt`; NOPs take words `gotoAt + 1` to 2047, which is `2047 - gotoAt`
  // lines. A blank line follows, and the next instruction line is counted at 2048.
  const std::int32_t gotoAt = AddressOf(tr, select + 1);
  // NOP lines fill the rest of page 0.
  for (int k = 1; k < 2048 - gotoAt; ++k)
    EXPECT_EQ(f.lines[static_cast<std::size_t>(select + 1 + k)], "\tNOP") << k;
  EXPECT_EQ(f.lines[static_cast<std::size_t>(select + 2048 - gotoAt + 1)], "");
  EXPECT_EQ(AddressOf(tr, select + 2048 - gotoAt + 2), 2048);
  // Back to MAIN's page.
  const int back = Find(f.lines, "\tGOTO MAIN");
  // The loop's jump back needs page 0 selected again, since the code before it ran on page 1.
  EXPECT_EQ(f.lines[static_cast<std::size_t>(back - 1)], "\tBCF PCLATH,3\t; Page 0");
}

TEST(TranslatePages, WordsLeftBeforeTheBoundaryDecideGotoAndNops) {
  // After the first filler the counter stands `left` words before 2048; the
  // page select takes one of them.
  struct Case {
    int left;
    bool jump;
    int nops;
  };
  for (const Case& c :
       {Case{1, false, 0}, Case{2, false, 1}, Case{3, true, 1}, Case{10, true, 8}}) {
    Fixture probe(20);
    // An empty plan of the same type gives MAIN's address, so the filler can be sized to end
    // exactly `left` words short of 2048.
    const std::int32_t main = probe.Generate().mainAddress;
    Fixture f(20);
    // Trace for left 10: the filler ends at 2037, the select takes 2038, GOTO 2039, and eight NOPs
    // fill 2040 to 2047. With left 1 only the select fits; with left 2 a NOP follows it and no
    // GOTO.
    FillerElement* a = AddFiller(f.ws, 2048 - c.left - main);
    FillerElement* b = AddFiller(f.ws, 50);
    const Translation tr = f.Generate();
    ASSERT_EQ(tr.status, TranslateStatus::Written) << c.left;
    EXPECT_EQ(tr.passes, 2);
    EXPECT_EQ(a->lastAddress, 2047 - c.left);
    EXPECT_EQ(b->firstAddress, 2048) << "left " << c.left;
    EXPECT_EQ(Find(f.lines, "\tGOTO 2048") != -1, c.jump) << c.left;
    const int select = Find(f.lines, "\tBSF PCLATH,3\t; Page 1");
    ASSERT_GT(select, 0);
    int nops = 0;
    // NOPs are counted from the select up to the next blank line.
    for (int i = select + 1; f.lines[static_cast<std::size_t>(i)] != ""; ++i)
      nops += f.lines[static_cast<std::size_t>(i)] == "\tNOP";
    EXPECT_EQ(nops, c.nops) << c.left;
  }
}

TEST(TranslatePages, SeveralBreaksTakeOnePassEach) {
  Fixture f(41);  // 16C57C: four pages of 512 words, 12-bit core
  std::vector<FillerElement*> e;
  // One filler per page: each of the last three crosses a boundary.
  for (int words : {300, 300, 300, 300}) e.push_back(AddFiller(f.ws, words));
  const Translation tr = f.Generate();
  EXPECT_EQ(tr.status, TranslateStatus::Written);
  EXPECT_EQ(tr.passes, 4);
  for (FillerElement* x : e)
    EXPECT_EQ(CodePageOf(f.ws.device, x->firstAddress), CodePageOf(f.ws.device, x->lastAddress));
  // The 12-bit core selects pages through STATUS,PA0 rather than PCLATH.
  EXPECT_NE(Find(f.lines, "\tBSF STATUS,PA0\t; Page 1"), -1);
  EXPECT_NE(Find(f.lines, "\tGOTO 512"), -1);
  EXPECT_NE(Find(f.lines, "\tGOTO 1024"), -1);
  EXPECT_NE(Find(f.lines, "\tGOTO 1536"), -1);
}

// A bit with no name gives "??????????" operands, which the assembler
// rejects: the message comes once, from the pass whose source is kept (and
// once though the element reports it twice there), naming the element and the
// connector, and the source is not fit for the assembler.
TEST(TranslateFaults, AnUnnamedBitIsReportedOnceAcrossPassesAndMarksTheSourceFaulty) {
  Fixture f(41);  // 16C57C: four pages, so the plan takes four passes
  for (int words : {300, 300, 300}) AddFiller(f.ws, words);
  Probe* p = AddProbe(f.ws);
  p->Name = "FF1";
  // Both instructions use an empty bit name, and the probe runs in every one of the four passes.
  // Only the kept pass reports, and it reports once.
  p->onMain = [p](Gen& g) {
    g.Instr("BSF " + BitNameOperand(g, *p, "", "S"));
    g.Instr("BCF " + BitNameOperand(g, *p, "", "S"));
  };
  AddFiller(f.ws, 300);
  const Translation tr = f.Generate();
  EXPECT_EQ(tr.passes, 4);
  EXPECT_GT(p->mainCalls, 1);
  EXPECT_EQ(tr.status, TranslateStatus::Faulty);
  EXPECT_EQ(f.Messages(), std::vector<std::string>{"Error 1 : no bit-name at object FF1 S"});

  // The file is still written, for the user to look at; callers do not
  // assemble it.
  const fs::path dir = TempDir("vx-translate-faulty");
  fs::remove_all(dir);
  fs::create_directories(dir);
  f.ws.doc.AsmFileName = (dir / "PLAN.ASM").string();
  // Clearing the sink makes the count below refer to TranslateProject alone.
  f.tw.sink.shown.clear();
  // A faulty source is still written and reported as Faulty, not as Written.
  EXPECT_EQ(TranslateProject(f.ws), TranslateStatus::Faulty);
  EXPECT_TRUE(fs::exists(dir / "PLAN.ASM"));
  EXPECT_EQ(f.Messages().size(), 1u);
  fs::remove_all(dir);

  // Named, the same plan is fine.
  p->onMain = [p](Gen& g) { g.Instr("BSF " + BitNameOperand(g, *p, "RB.1", "S")); };
  f.tw.sink.shown.clear();
  EXPECT_EQ(f.Generate().status, TranslateStatus::Written);
  EXPECT_TRUE(f.Messages().empty());
}

TEST(TranslateFaults, TwoElementsOfOneNameMarkTheSourceFaulty) {
  Fixture f(3);
  for (int i = 0; i < 2; ++i) {
    Probe* p = AddProbe(f.ws);
    p->Name = "COPY";
    // Both elements write the same label, and the message counts the copies as "(2x)".
    p->onMain = [](Gen& g) { g.Label("LABEL_COPY_A"); };
  }
  const Translation tr = f.Generate();
  EXPECT_EQ(tr.status, TranslateStatus::Faulty);
  EXPECT_EQ(f.Messages(), std::vector<std::string>{"Error 14 : invalid name ! COPY (2x)"});
}

TEST(TranslatePages, ElementLongerThanAPageEndsWithMessage39) {
  Fixture f(20);  // 16F873: two pages
  AddFiller(f.ws, 100);
  // 2100 words exceed a whole 2048-word page. The filler is moved once, emitted twice, and still
  // does not fit, so the filler after it is never emitted.
  FillerElement* huge = AddFiller(f.ws, 2100);
  FillerElement* after = AddFiller(f.ws, 10);
  const Translation tr = f.Generate();
  EXPECT_EQ(tr.status, TranslateStatus::OutOfMemory);
  EXPECT_EQ(tr.passes, 2);
  EXPECT_EQ(huge->emitCalls, 2);
  EXPECT_EQ(after->emitCalls, 0);
  ASSERT_EQ(f.Messages().size(), 1u);
  EXPECT_EQ(f.Messages()[0], "Error 39 : the used PIC is out of memory (ROM) !  ");
  // The text is still closed with END after the message.
  EXPECT_EQ(f.lines[f.lines.size() - 2], "\tEND");
}

TEST(TranslatePages, CrossingTheEndOfMemoryIsNoPageBreak) {
  Fixture f(20);  // 4096 words
  // Trace: the third filler crosses 2048 and is moved, giving the second pass. The fifth crosses
  // the end of memory at 4096, which ends with message 39 instead of a third pass.
  for (int i = 0; i < 5; ++i) AddFiller(f.ws, 1000);
  const Translation tr = f.Generate();
  EXPECT_EQ(tr.status, TranslateStatus::OutOfMemory);
  EXPECT_EQ(tr.passes, 2);
  ASSERT_EQ(f.Messages().size(), 1u);
}

TEST(TranslatePages, OnePageDeviceStopsAtTheEndAndShowsMessage39) {
  Fixture f(3);
  std::vector<FillerElement*> e;
  // Type 3 has one page, so no move is possible. The tenth filler is marked at the end, the
  // eleventh never written, and a single pass is made.
  for (int i = 0; i < 11; ++i) e.push_back(AddFiller(f.ws, 100));
  const Translation tr = f.Generate();
  EXPECT_EQ(tr.status, TranslateStatus::OutOfMemory);
  EXPECT_EQ(tr.passes, 1);
  EXPECT_EQ(e[9]->Mark, 1);
  EXPECT_EQ(e[10]->emitCalls, 0);
  EXPECT_EQ(Count(f.lines, "\tGOTO MAIN"), 1);
  EXPECT_EQ(f.lines[f.lines.size() - 2], "\tEND");
  ASSERT_EQ(f.Messages().size(), 1u);
  EXPECT_EQ(f.analysisPasses, 2);
}

TEST(TranslatePages, TopOfMemoryWordDoesNotCountAgainstTheCode) {
  // 12C508A: 511 words of code, the calibration word at 511.
  Fixture probe(30);
  // MAIN's address for type 30 from an empty plan, used to size the filler.
  const std::int32_t main = probe.Generate().mainAddress;
  for (int extra : {0, 1}) {
    Fixture f(30);
    // The filler fills MAIN to `509 + extra`, so GOTO MAIN lands on word 510, or on 511 with extra
    // 1. Word 511 belongs to the calibration word, so the count reads 512, or 513 and out of
    // memory.
    AddFiller(f.ws, 510 - main + extra);  // GOTO MAIN takes the last code word
    const Translation tr = f.Generate();
    EXPECT_EQ(tr.status, extra ? TranslateStatus::OutOfMemory : TranslateStatus::Written);
    EXPECT_EQ(f.ws.analysis.LastInstructionCount, 512 + extra);
  }
}

// The 12-bit time base loses ticks when more than 255 pass between two polls:
// each stretch of the main loop is bounded from its words and the counted
// routines it calls, or reported with the element's name.
TEST(TranslatePages, TwelveBitStretchesBetweenPollsAreBoundedOrReported) {
  struct Case {
    const char* what;
    std::uint8_t kind;
    std::function<void(Gen&)> main;
    const char* message;  // "" for none
  };
  // Builds an onSubroutines that defines SLOW with the given cycle count recorded in
  // RoutineCycles.
  const auto slow = [](std::int64_t cycles) {
    return [cycles](Gen& g) {
      g.Label("SLOW");
      g.Instr("RETURN");
      g.RoutineCycles["SLOW"] = cycles;
    };
  };
  // SLOW costs 40000 cycles: one call stays within the bound, and two (80000) pass it. A call to
  // an uncounted routine, a backward GOTO, or kind-12 code gives "cycles ?". A LoopBack with a
  // known count is multiplied out: 100 passes fit, 20000 do not.
  const Case cases[] = {
      {"straight code", 3,
       [](Gen& g) {
         for (int i = 0; i < 400; ++i) g.Instr("NOP");
       },
       ""},
      {"counted routine", 3, [](Gen& g) { g.Instr("CALL SLOW"); }, ""},
      {"table jump", 3, [](Gen& g) { g.Instr("CALL SYSTABJMP"); }, ""},
      {"two calls of it", 3,
       [](Gen& g) {
         g.Instr("CALL SLOW");
         g.Instr("CALL SLOW");
       },
       "PROBE TMR0 > 255 ticks"},
      {"routine without a count", 3, [](Gen& g) { g.Instr("CALL ELSEWHERE"); },
       "PROBE TMR0: cycles ?"},
      {"loop", 3,
       [](Gen& g) {
         g.Label("PROBE_LOOP");
         g.Instr("DECFSZ FSR,F");
         g.Instr("GOTO PROBE_LOOP");
       },
       "PROBE TMR0: cycles ?"},
      {"include code", 12, [](Gen& g) { g.Instr("NOP"); }, "PROBE TMR0: cycles ?"},
      {"loop of known passes", 3,
       [](Gen& g) {
         g.Label("PROBE_LOOP");
         g.Instr("CALL SYSTABJMP");
         g.Instr("DECFSZ FSR,F");
         g.LoopBack("PROBE_LOOP", 100);
       },
       ""},
      {"loop of known passes too long", 3,
       [](Gen& g) {
         g.Label("PROBE_LOOP");
         g.Instr("DECFSZ FSR,F");
         g.LoopBack("PROBE_LOOP", 20000);
       },
       "PROBE TMR0 > 255 ticks"},
      {"loop of known passes around a routine without a count", 3,
       [](Gen& g) {
         g.Label("PROBE_LOOP");
         g.Instr("CALL ELSEWHERE");
         g.Instr("DECFSZ FSR,F");
         g.LoopBack("PROBE_LOOP", 2);
       },
       "PROBE TMR0: cycles ?"},
  };
  for (const Case& c : cases) {
    Fixture f(31);
    // Kind 11 writes no code; it marks the time base and the table jump as used and defines SLOW
    // in its subroutines.
    Probe* timer = AddProbe(f.ws, 11);
    timer->onRegister = [](Workspace& w) {
      w.analysis.Resources.TimeBaseUsed = true;
      w.analysis.Resources.TableJumpUsed = true;
    };
    timer->onSubroutines = slow(40000);
    // Fillers on both sides place the probe between two polls.
    AddFiller(f.ws, 10);
    Probe* p = AddProbe(f.ws, c.kind);
    p->onMain = c.main;
    p->onSubroutines = [](Gen& g) {
      g.Label("ELSEWHERE");
      g.Instr("RETURN");
    };
    AddFiller(f.ws, 10);
    f.Generate();
    // An empty message marks a case with no expected report. The streamed `front()` is only
    // evaluated when the check fails, that is, when messages exist.
    if (*c.message == 0)
      EXPECT_TRUE(f.Messages().empty()) << c.what << ": " << f.Messages().front();
    else
      EXPECT_EQ(
          f.Messages(),
          std::vector<std::string>{std::string("Error 21 : the value is invalid ! ") + c.message})
          << c.what;
  }
}

// With TMR0 holding the prescaler the watchdog runs out after its bare
// period: the main-loop pass is bounded and the element where the sum passes
// 9 ms is named; without the watchdog, or with a loop already reported, no
// such message.
TEST(TranslatePages, TwelveBitWatchdogBoundsTheWholePass) {
  struct Case {
    const char* what;
    bool watchdog;
    double hz;
    std::vector<std::int64_t> calls;  // cycles of one counted call per element
    std::vector<std::string> messages;
  };
  const std::string wdt = "Error 21 : the value is invalid ! ";
  // At 4 MHz one instruction cycle takes 1 µs, so three calls of 3000 already reach 9 ms with the
  // loop's other words and P2 is named. At 20 MHz the same 12000 cycles take 2.4 ms. With an
  // unbounded P1 only that element is reported.
  const Case cases[] = {
      {"under 9 ms at 4 MHz", true, 4e6, {3000, 3000}, {}},
      {"over 9 ms at 4 MHz", true, 4e6, {3000, 3000, 3000, 3000}, {wdt + "P2 WDT > 9 ms"}},
      {"no watchdog", false, 4e6, {3000, 3000, 3000, 3000}, {}},
      {"fast enough at 20 MHz", true, 20e6, {3000, 3000, 3000, 3000}, {}},
      {"one unbounded element",
       true,
       4e6,
       {3000, -1, 3000, 3000, 3000},
       {wdt + "P1 TMR0: cycles ?"}},
  };
  for (const Case& c : cases) {
    Fixture f(31);
    f.ws.doc.Settings.WatchdogOn = c.watchdog;
    f.ws.doc.Settings.ClockFrequency = c.hz;
    Probe* timer = AddProbe(f.ws, 11);
    timer->onRegister = [](Workspace& w) { w.analysis.Resources.TimeBaseUsed = true; };
    timer->onSubroutines = [](Gen& g) {
      g.Label("SLOW");
      g.Instr("RETURN");
      g.RoutineCycles["SLOW"] = 3000;
    };
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
      Probe* p = AddProbe(f.ws, 3);
      p->Name = "P" + std::to_string(i);
      // A negative entry stands for an element that calls a routine without a cycle count.
      const bool counted = c.calls[i] >= 0;
      p->onMain = [counted](Gen& g) { g.Instr(counted ? "CALL SLOW" : "CALL UNKNOWN"); };
      if (!counted)
        p->onSubroutines = [](Gen& g) {
          g.Label("UNKNOWN");
          g.Instr("RETURN");
        };
    }
    f.Generate();
    EXPECT_EQ(f.Messages(), c.messages) << c.what;
  }
}

TEST(TranslatePages, TwelveBitTimeBaseIsPolledAfterCodeElements) {
  Fixture f(31);                      // 12C509A: two pages of 512 words
  Probe* timer = AddProbe(f.ws, 11);  // a comment-like element: no poll
  timer->onRegister = [](Workspace& w) { w.analysis.Resources.TimeBaseUsed = true; };
  AddFiller(f.ws, 300);
  // The filler's extra arguments make it a label element, which is not followed by a poll.
  AddFiller(f.ws, 20, "", 25);                   // label: no poll
  FillerElement* second = AddFiller(f.ws, 300);  // moved to page 1
  const Translation tr = f.Generate();
  EXPECT_EQ(tr.passes, 2);
  EXPECT_EQ(second->firstAddress, 512);
  // Polls come after the two code fillers only, not after the timer probe or the label.
  EXPECT_EQ(Count(f.lines, "\tCALL SYS_INTERRUPT"), 2);
  const int call = Find(f.lines, "\tCALL SYS_INTERRUPT");
  // The first poll is preceded by a banner line, two lines above the call.
  EXPECT_EQ(f.lines[static_cast<std::size_t>(call - 2)],
            ";***************************************************");
  // From page 1: page 0 for the call, page 1 again behind it.
  const int last = Find(f.lines, "\tCALL SYS_INTERRUPT", call + 1);
  EXPECT_EQ(f.lines[static_cast<std::size_t>(last - 1)], "\tBCF STATUS,PA0\t; Page 0");
  EXPECT_EQ(f.lines[static_cast<std::size_t>(last + 1)], "\tBSF STATUS,PA0\t; Page 1");
  // Every counted address follows the word order (the select behind the
  // call sits after the call's word).
  EXPECT_EQ(AddressOf(tr, last + 1), AddressOf(tr, last) + 1);
  for (std::size_t i = 1; i < tr.instructionLines.size(); ++i) {
    // Lines counted at RomSize are skipped; every other counted line, padding NOPs included, is
    // one word after the previous one.
    if (tr.instructionLines[i].address == f.ws.device.RomSize) continue;
    EXPECT_EQ(tr.instructionLines[i].address, tr.instructionLines[i - 1].address + 1);
  }
}

// ---------------------------------------------------------------- files

TEST(TranslateFile, WrittenOnceWithTheGeneratedText) {
  Fixture f(3);
  const fs::path dir = TempDir("vx-translate-file");
  fs::remove_all(dir);
  fs::create_directories(dir);
  f.ws.doc.AsmFileName = (dir / "PLAN.ASM").string();
  AddFiller(f.ws, 7);
  EXPECT_EQ(TranslateProject(f.ws), TranslateStatus::Written);
  const std::string got = test::ReadAll(f.ws.doc.AsmFileName);
  // Generating again gives the same text, so the file holds exactly one translation of the plan.
  const std::string expected = GenerateSource(f.ws).text;
  EXPECT_EQ(got, expected);
  // Only PLAN.ASM is left in the folder; no other file remains beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

// A command that slipped through the message pump and changed the plan
// (a new document, a paste, a reorder) must not leave a source of half the
// old plan behind, nor report one as written.
TEST(TranslateFile, APlanChangedDuringThePumpWritesNothing) {
  const fs::path dir = TempDir("vx-translate-changed");
  fs::remove_all(dir);
  fs::create_directories(dir);
  enum Change { kClear, kAppend, kRemove, kReorder };
  for (const Change change : {kClear, kAppend, kRemove, kReorder}) {
    Fixture f(3);
    f.ws.doc.AsmFileName = (dir / "PLAN.ASM").string();
    FillerElement* first = AddFiller(f.ws, 3);
    AddFiller(f.ws, 3);
    AddFiller(f.ws, 3);
    int pumps = 0;
    // The plan changes on the second pump, after the first element is written. The run must end
    // Interrupted, and no file may exist.
    f.views.onPendingMessages = [&] {
      if (++pumps != 2) return;
      switch (change) {
        case kClear: f.ws.doc.Bauteile.clear(); break;
        case kAppend: AddFiller(f.ws, 1); break;
        case kRemove: f.ws.doc.Bauteile.remove(first); break;
        case kReorder: f.ws.doc.Bauteile.moveTo(first, 2); break;
      }
    };
    EXPECT_EQ(TranslateProject(f.ws), TranslateStatus::Interrupted) << change;
    EXPECT_FALSE(fs::exists(f.ws.doc.AsmFileName)) << change;
    EXPECT_FALSE(f.ws.doc.Translating);
    // The next translation of the plan as it now stands goes through.
    f.views.onPendingMessages = nullptr;
    EXPECT_EQ(TranslateProject(f.ws), TranslateStatus::Written) << change;
    fs::remove(f.ws.doc.AsmFileName);
  }
  fs::remove_all(dir);
}

// Message 39 comes when the file is complete; the file stays as written.
TEST(TranslateFile, OutOfMemoryStillWritesTheWholeFileFirst) {
  struct FileCheckingSink : MessageSink {
    // At the moment message 39 is shown, the file already holds END with a CRLF line end. This
    // proves the message comes after the file is complete.
    int showMessage(const std::string&, const std::string& text, int) override {
      shown.push_back(text);
      fileComplete = test::ReadAll(path).find("\tEND\r\n") != std::string::npos;
      return 0;
    }
    std::string path;
    std::vector<std::string> shown;
    bool fileComplete = false;
  } sink;
  Fixture f(3);
  f.ws.seams.messages = &sink;
  const fs::path dir = TempDir("vx-translate-full");
  fs::remove_all(dir);
  fs::create_directories(dir);
  f.ws.doc.AsmFileName = sink.path = (dir / "FULL.ASM").string();
  // 1100 words overrun type 3's memory, which forces message 39.
  AddFiller(f.ws, 1100);
  EXPECT_EQ(TranslateProject(f.ws), TranslateStatus::OutOfMemory);
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0], "Error 39 : the used PIC is out of memory (ROM) !  ");
  EXPECT_TRUE(sink.fileComplete);
  EXPECT_EQ(f.analysisPasses, 2);
  fs::remove_all(dir);
}

TEST(TranslateFile, AFileThatCannotBeWrittenIsReported) {
  Fixture f(3);
  const fs::path dir = TempDir("vx-translate-missing");
  fs::remove_all(dir);
  // SUB is never created under the removed folder, so opening the file fails.
  f.ws.doc.AsmFileName = (dir / "SUB" / "PLAN.ASM").string();
  EXPECT_EQ(TranslateProject(f.ws), TranslateStatus::CannotWrite);
  ASSERT_EQ(f.Messages().size(), 1u);
  EXPECT_EQ(f.Messages()[0],
            "Error 5 : couldn't save file ! write protected ? " + f.ws.doc.AsmFileName + " ");
  EXPECT_FALSE(f.ws.doc.Translating);
}

// ---------------------------------------------------------------- clear RAM

struct ClearRamWords {
  // One row: processor type, debugger setting, and the number of words the clear-RAM block should
  // count.
  int type;
  bool icd;
  int words;
};

TEST(ClearRam, WordsPerShape) {
  // Word counts per device shape. The debugger adds words only on 16F87x types such as 21 and 23;
  // on types 3 and 16 it changes nothing.
  const ClearRamWords cases[] = {
      {3, false, 8},
      {43, false, 8},
      {5, false, 11},
      {46, false, 11},
      {10, false, 11},
      {47, false, 11},
      {16, false, 24},
      {49, false, 24},
      {18, false, 23},
      {20, false, 12},
      {21, true, 22},
      {22, false, 31},
      {23, true, 35},
      {24, false, 6},
      {28, false, 6},
      {26, false, 13},
      {37, false, 13},
      {30, false, 6},
      {32, false, 6},
      {31, false, 10},
      {38, false, 8},
      {40, false, 8},
      {41, false, 12},
      {42, false, 12},
      // The debugger setting means nothing outside the 16F87x.
      {3, true, 8},
      {16, true, 24},
  };
  for (const ClearRamWords& c : cases) {
    TestWorkspace t;
    t.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(c.type);
    t.ws.doc.Settings.IcdMode = c.icd;
    ResetDevice(t.ws);
    Gen g(t.ws);
    // A known bank beforehand shows the block sets CurrentBank to 255 whatever it was on entry.
    g.CurrentBank = 1;
    EmitClearRam(g);
    EXPECT_EQ(g.InstructionCounter, c.words) << "type " << c.type << (c.icd ? " ICD" : "");
    EXPECT_EQ(g.CurrentBank, 255);
    const std::vector<std::string> lines = Lines(g.text());
    // The block begins with a blank line, then its heading, and ends with a blank line.
    EXPECT_EQ(lines[1], "; Clear RAM");
    EXPECT_EQ(lines.back(), "");
  }
}

TEST(ClearRam, ShapeDetails) {
  auto block = [](int type, bool icd) {
    TestWorkspace t;
    t.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(type);
    t.ws.doc.Settings.IcdMode = icd;
    ResetDevice(t.ws);
    Gen g(t.ws);
    EmitClearRam(g);
    return Lines(g.text());
  };
  {
    const std::vector<std::string> l = block(3, false);
    // Eight instruction words, matching the table above: MOVLW, MOVWF, CLRF, INCF, MOVFW, SUBLW,
    // BTFSS and GOTO.
    const std::vector<std::string> expected = {"",
                                               "; Clear RAM",
                                               "",
                                               "\tMOVLW 12",
                                               "\tMOVWF FSR",
                                               "CR1",
                                               "\tCLRF INDF",
                                               "\tINCF FSR,F",
                                               "\tMOVFW FSR",
                                               "\tSUBLW 80",
                                               "\tBTFSS STATUS,ZERO",
                                               "\tGOTO CR1",
                                               ""};
    EXPECT_EQ(l, expected);
  }
  {
    const std::vector<std::string> l = block(20, false);
    const int incf = Find(l, "\tINCF FSR,F");
    // Type 20 leaves a bare tab line and ends its loop on FSR bit 7, instead of comparing with an
    // end address.
    EXPECT_EQ(l[static_cast<std::size_t>(incf + 1)], "\t");
    EXPECT_EQ(l[static_cast<std::size_t>(incf + 2)], "\tBTFSS FSR,7");
  }
  {
    // The debugger keeps 0x70 and the top of bank 3.
    const std::vector<std::string> l = block(23, true);
    EXPECT_NE(Find(l, "\tMOVLW H'70'"), -1);
    const int cr4 = Find(l, "CR4");
    // With the debugger, the bank-3 loop gets an end value of H'EB' three lines after CR4; without
    // it that value is absent.
    EXPECT_EQ(l[static_cast<std::size_t>(cr4 + 3)], "\tMOVLW H'EB'");
    EXPECT_EQ(Find(block(23, false), "\tMOVLW H'EB'"), -1);
  }
  {
    // Upper banks from 0x110 and 0x190: start 16 with IRP, then bit 4.
    const std::vector<std::string> l = block(16, false);
    const int irp = Find(l, "\tBSF STATUS,IRP");
    ASSERT_GT(irp, 0);
    // IRP is set before the upper-bank start of 16; bit 4 of FSR is set later in the same block.
    EXPECT_EQ(l[static_cast<std::size_t>(irp + 1)], "\tMOVLW 16");
    EXPECT_NE(Find(l, "\tBSF FSR,4", irp), -1);
  }
  // The start address of the clear differs between the 12-bit types 39 and 38.
  EXPECT_NE(Find(block(39, false), "\tMOVLW 8"), -1);
  EXPECT_NE(Find(block(38, false), "\tMOVLW 7"), -1);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// More byte variables than the device has RAM: the translation names the
// first one left without a register instead of writing an undefined symbol
// silently.
TEST(TranslateVariables, VariablesBeyondTheRamGetMessage22) {
  Fixture f(3);  // PIC16F84: 68 bytes
  Probe* p = AddProbe(f.ws);
  // 80 byte variables against 68 bytes of RAM. The message names the first variable left without a
  // register and, after "(+", how many more follow.
  for (int i = 0; i < 80; ++i) p->bytes.push_back("V" + std::to_string(i));
  f.Generate();
  const auto shown = f.Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("Error 22 : no free memory bank at V", 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find("(+"), std::string::npos);

  // Ten variables fit, so no message appears.
  Fixture fits(3);
  Probe* q = AddProbe(fits.ws);
  for (int i = 0; i < 10; ++i) q->bytes.push_back("V" + std::to_string(i));
  fits.Generate();
  EXPECT_TRUE(fits.Messages().empty());
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// W, F and Z are symbols of every include file: a variable of that name would
// make the assembler reject the whole source.
TEST(TranslateVariables, VariablesNamedLikeIncludeSymbolsGetMessage14) {
  // Skipped when the gputils header for the 16F84 cannot be read, since the check depends on its
  // symbols.
  if (IncludeSymbols("P16F84.INC").empty()) VORLIX_SKIP_WITHOUT_TOOL("no gputils headers here");
  Fixture f(3);
  Probe* p = AddProbe(f.ws);
  p->bytes = {"MOTOR", "F", "PORTB", "W"};
  f.Generate();
  // Only F and W are reported; MOTOR and PORTB draw no message here.
  const std::vector<std::string> expected = {"Error 14 : invalid name ! F INCLUDE",
                                             "Error 14 : invalid name ! W INCLUDE"};
  EXPECT_EQ(f.Messages(), expected);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// Directives, operators and mnemonics cannot be variable names either; they
// are reported with or without the assembler's header files at hand.
TEST(TranslateVariables, VariablesNamedLikeAssemblerWordsGetMessage14) {
  for (const int device : {3, 30}) {
    Fixture f(device);
    Probe* p = AddProbe(f.ws);
    // RES appears twice but is reported once. The messages follow the list's order, with MOTOR
    // left out.
    p->bytes = {"MOTOR", "RES", "DW", "LOW", "HIGH", "END", "MOVWF", "SKPZ", "ZERO", "RES"};
    f.Generate();
    const std::vector<std::string> expected = {
        "Error 14 : invalid name ! RES ASM",  "Error 14 : invalid name ! DW ASM",
        "Error 14 : invalid name ! LOW ASM",  "Error 14 : invalid name ! HIGH ASM",
        "Error 14 : invalid name ! END ASM",  "Error 14 : invalid name ! MOVWF ASM",
        "Error 14 : invalid name ! SKPZ ASM", "Error 14 : invalid name ! ZERO ASM"};
    EXPECT_EQ(f.Messages(), expected) << device;
  }
  // Words that merely begin with a reserved word, and single letters other than those reserved,
  // are not assembler words.
  for (const char* fine : {"MOTOR", "RESET", "DWELL", "LOWER", "ENDE", "A", "D", "LAMP"})
    EXPECT_FALSE(IsAssemblerWord(fine)) << fine;
}

}  // namespace
}  // namespace vx
