// The select sequences of the source writer, assembled by gpasm on real
// device types (listing addresses must equal the writer's counter), run in
// gpsim where the simulator knows the part, and the two oracles themselves.
#include <gtest/gtest.h>

#include "support/NeedTool.h"

#include <string>
#include <vector>

#include "model/DeviceState.h"
#include "codegen/Gen.h"
#include "support/Fakes.h"
#include "support/GpasmOracle.h"
#include "support/GpsimRunner.h"

namespace vx {
namespace {

using test::AssembledCleanly;
using test::GpasmOracle;
using test::GpasmResult;
using test::GpsimPlan;
using test::GpsimResult;
using test::GpsimRunner;
using test::GpsimStep;

constexpr int kType16F84 = 3;
constexpr int kType16F877 = 23;
constexpr int kType16C57C = 41;
constexpr int kType16C58B = 42;

// A workspace set up for one device type with a writer that has written the
// test frame.
struct DeviceGen {
  // The processor type is stored before ResetDevice so the reset loads that part's tables, and
  // OptimizeBankSelect is set after the reset, so the value given here is the one the writer sees.
  // The frame start is then written with the part's assembler and include names.
  DeviceGen(int type, bool optimize) {
    ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(type);
    ResetDevice(ws);
    ws.OptimizeBankSelect = optimize;
    test::WriteFrameStart(g, DeviceAsmName(type), DeviceIncludeName(type));
  }
  // Names a general-purpose register and writes its equate.
  void var(int address, const std::string& name) {
    // ASSERT_EQ in a void function returns on failure, so an address whose entry is marked
    // reserved gets neither a name nor an equate and the test stops there instead of assembling a
    // program that uses a register as RAM.
    ASSERT_EQ(ws.regs[address].Reserved, 0) << name << " at " << address << " is no RAM";
    ws.regs[address].Name = name;
    // The name in ws.regs lets EmitBankSelect find the register's bank by name, and the EQU line
    // gives gpasm the same address, so the writer and the assembler agree on where the variable
    // lives.
    g.Line(name + g.AsmIndent + "EQU " + std::to_string(address));
  }
  // Bank select, then the instruction on the register.
  void access(const std::string& operand, const std::string& instr) {
    // The select comes first so the instruction runs with the bank bits it needs; the operand may
    // carry a bit number or destination, as in "PORTB,3" or "COUNT,F".
    g.EmitBankSelect(operand);
    g.Instr(instr);
  }
  // Continues the code at a new origin in the page of that address.
  void org(std::int32_t address) {
    // Line writes the ORG without counting it, so the counter is set by hand to the new origin;
    // otherwise every later listing address would differ from the counted one. SetPageState then
    // records the page of that origin so later page selects start from it.
    g.Blank();
    g.Line(g.AsmIndent + "ORG " + std::to_string(address));
    g.InstructionCounter = address;
    g.SetPageState(address);
  }
  // Members are built in declaration order: the workspace first, then the reference to it, then
  // the writer that keeps it, so moving g above tw would hand it an unbuilt workspace.
  test::TestWorkspace tw;
  Workspace& ws = tw.ws;
  Gen g{ws};
};

class GenGpasm : public ::testing::Test {
protected:
  void SetUp() override {
    // Without gpasm every test here would fail on the tool rather than on the writer, so the whole
    // fixture is skipped and the oracle's own reason is reported.
    if (!oracle.available()) VORLIX_SKIP_WITHOUT_TOOL(oracle.unavailableReason());
  }
  GpasmOracle oracle;
};

// ---------------------------------------------------------------- oracle

TEST_F(GenGpasm, UpperCaseIncludeResolvesWithoutCaseWarning) {
  const GpasmResult r = oracle.assemble(
      "\tPROCESSOR 16F84\r\n\tINCLUDE P16F84.INC\r\n\tORG 0\r\n\tNOP\r\n\tEND\r\n");
  EXPECT_TRUE(AssembledCleanly(r));
  EXPECT_FALSE(r.hexPath.empty());
  EXPECT_FALSE(r.codPath.empty());
  EXPECT_EQ(r.addressOfLine(4), 0);
}

TEST_F(GenGpasm, OracleReportsErrorsWithTheirSourceLines) {
  // Two faults at once, an undefined symbol and an unknown mnemonic; describe() must name the
  // offending source so a failing test shows where it broke.
  const GpasmResult r = oracle.assemble(
      "\tPROCESSOR 16F84\r\n\tINCLUDE P16F84.INC\r\n\tORG 0\r\n\tMOVWF NOSUCHREG\r\n"
      "\tFROB 3\r\n\tEND\r\n");
  EXPECT_FALSE(r.ok);
  ASSERT_FALSE(r.errors.empty());
  const std::string text = r.describe();
  EXPECT_NE(text.find("NOSUCHREG"), std::string::npos) << text;
  EXPECT_FALSE(AssembledCleanly(r));
}

TEST_F(GenGpasm, OracleFindsAnInstructionAtTheWrongAddress) {
  DeviceGen d(kType16F84, true);
  d.g.Instr("NOP");
  // Line writes a real instruction word but does not advance the counter, so CLRW is counted at 1
  // while gpasm lists it at 2. The first NOP matches at 0 and the uncounted line is never checked,
  // so exactly one mismatch is expected.
  d.g.Line(d.g.AsmIndent + "NOP");  // a word the counter does not know of
  d.g.Instr("CLRW");
  test::WriteFrameEnd(d.g);
  const GpasmResult r = oracle.assemble(d.g);
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(r.mismatches.size(), 1u);
  EXPECT_EQ(r.mismatches[0].counted, 1);
  EXPECT_EQ(r.mismatches[0].listed, 2);
  EXPECT_NE(r.describe().find("CLRW"), std::string::npos);
}

TEST_F(GenGpasm, OracleMatchesLongAndNonAsciiLines) {
  DeviceGen d(kType16F84, true);
  // A 300-character comment makes the listing cut the line, and the next comment holds non-ASCII
  // bytes; the oracle must still pair all three instruction lines with their listing entries, the
  // third at address 2.
  d.g.Instr("MOVLW 1", "; " + std::string(300, 'x'));  // the listing cuts it
  d.g.Instr("NOP",
            "; Z\xE4hler \xFC"
            "berlauf");
  d.g.Instr("CLRW");
  test::WriteFrameEnd(d.g);
  const GpasmResult r = oracle.assemble(d.g);
  EXPECT_TRUE(AssembledCleanly(r));
  EXPECT_EQ(r.checkedLines, 3);
  EXPECT_EQ(r.addressOfLine(d.g.instructionLines()[2].line), 2);
}

TEST_F(GenGpasm, OracleSeesWarningsAndCanAllowThem) {
  DeviceGen d(kType16F84, true);
  // TRIS assembles but raises one warning, code 224; ok stays true, yet AssembledCleanly fails
  // unless that code is passed as allowed.
  d.g.Instr("TRIS PORTB");  // not recommended on the 14-bit core
  test::WriteFrameEnd(d.g);
  const GpasmResult r = oracle.assemble(d.g);
  EXPECT_TRUE(r.ok);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0].code, 224);
  EXPECT_FALSE(AssembledCleanly(r));
  EXPECT_TRUE(AssembledCleanly(r, {224}));
}

// ---------------------------------------------------------------- 16F84

TEST_F(GenGpasm, TwoBanksOnePageSelectsAssembleAtTheirAddresses) {
  // Both settings must produce selects that gpasm places at exactly the counted addresses, since
  // the optimised run leaves out lines the plain run writes.
  for (bool optimize : {true, false}) {
    SCOPED_TRACE(optimize ? "optimised" : "not optimised");
    DeviceGen d(kType16F84, optimize);
    d.var(0x0C, "COUNT");
    d.g.Label("MAIN");
    // Bank 255 means unknown, so the first select must write its bits instead of assuming any
    // bank.
    d.g.SetBankState(255);
    d.access("TRISB", "MOVWF TRISB");
    d.access("OPTION_REG", "MOVWF OPTION_REG");
    d.access("PORTB,3", "BSF PORTB,3");
    d.access("STATUS", "MOVF STATUS,W");
    d.access("COUNT,F", "INCF COUNT,F");
    d.access("EECON1", "BSF EECON1,RD");
    d.access("EEDATA", "MOVF EEDATA,W");
    d.access("INTCON", "CLRF INTCON");
    // "123" is a literal, not a register name, so no select is written before the MOVLW.
    d.access("123", "MOVLW 123");
    // The 16F84 has one code page, so the select writes nothing; the later search for PCLATH
    // confirms no page line appeared anywhere.
    d.g.EmitPageSelect(0, "MAIN");  // one page: nothing
    d.g.Instr("GOTO MAIN");
    test::WriteFrameEnd(d.g);

    const GpasmResult r = oracle.assemble(d.g);
    EXPECT_TRUE(AssembledCleanly(r)) << d.g.text();
    // Every recorded instruction line was checked against the listing, so no instruction went
    // unchecked.
    EXPECT_EQ(r.checkedLines, static_cast<int>(d.g.instructionLines().size()));
    EXPECT_EQ(d.g.text().find("PCLATH"), std::string::npos);
  }
}

// ---------------------------------------------------------------- 16F877

// Bank and page selects over all four banks and pages; labels on pages 1 to
// 3 are reached by label select, the code page by address select.
void WriteFourBankFourPageProgram(DeviceGen& d) {
  // Two variables in each of the four banks plus one at 0x70; the B variants let a later access
  // meet a different bank state than the first one.
  d.var(0x20, "VAR0");
  d.var(0xA0, "VAR1");
  d.var(0x120, "VAR2");
  d.var(0x1A0, "VAR3");
  d.var(0x70, "SHARED");
  d.var(0xA1, "VAR1B");
  d.var(0x121, "VAR2B");
  d.var(0x1A1, "VAR3B");
  Gen& g = d.g;
  g.Line(g.AsmIndent + "__CONFIG _CP_OFF & _WDT_OFF & _XT_OSC & _LVP_OFF");
  // The program starts with the bank unknown, so the first select writes both bits.
  g.SetBankState(255);
  g.Instr("MOVLW H'11'");
  d.access("VAR0", "MOVWF VAR0");
  g.Instr("MOVLW H'22'");
  d.access("VAR1", "MOVWF VAR1");
  g.Instr("MOVLW H'33'");
  d.access("VAR2", "MOVWF VAR2");
  g.Instr("MOVLW H'44'");
  d.access("VAR3", "MOVWF VAR3");
  g.Instr("MOVLW H'55'");
  d.access("SHARED", "MOVWF SHARED");
  g.Instr("MOVLW H'66'");
  d.access("VAR1B", "MOVWF VAR1B");
  d.access("TRISB", "CLRF TRISB");
  d.access("EECON1", "BCF EECON1,EEPGD");
  d.access("EEDATA", "CLRF EEDATA");
  d.access("PORTB,3", "BSF PORTB,3");
  d.access("ADCON1", "CLRF ADCON1");
  d.access("VAR0,F", "INCF VAR0,F");
  // A routine on page 2 by label; it leaves an unknown bank.
  g.EmitPageSelect(0, "SUB2");
  g.Instr("CALL SUB2");
  // SUB2 switches banks before it returns, so the bank is marked unknown after the call.
  g.SetBankState(255);
  // Selecting the page of the current counter restores the PCLATH bits after the label select.
  // Because that select left the page unknown, both bits are written here.
  g.EmitPageSelect(g.InstructionCounter, "");
  // Page 1 by address.
  g.EmitPageSelect(2048, "");
  g.Instr("GOTO PAGE1");

  // Page 1 begins at 2048; the origin also records that page as current for the selects that
  // follow.
  d.org(2048);
  g.Label("PAGE1");
  // Code here is reached by a jump, so no bank from before the jump can be assumed.
  g.SetBankState(255);
  g.Instr("MOVLW H'77'");
  d.access("VAR2B", "MOVWF VAR2B");
  g.EmitPageSelect(0, "SUB3");
  g.Instr("CALL SUB3");
  g.SetBankState(255);
  g.EmitPageSelect(g.InstructionCounter, "");
  g.Label("DONE");
  // DONE jumps to itself, so the select is for the code's own page.
  g.EmitPageSelect(g.InstructionCounter, "");
  g.Instr("GOTO DONE");

  d.org(4096);
  g.Label("SUB2");
  g.SetBankState(255);
  g.Instr("MOVLW H'88'");
  d.access("VAR3B", "MOVWF VAR3B");
  g.Instr("RETURN");

  // SUB3 sits 100 words into page 3, so its label select carries a high byte that is not a page
  // boundary.
  d.org(6144 + 100);
  g.Label("SUB3");
  g.SetBankState(255);
  d.access("VAR1B,F", "INCF VAR1B,F");
  // The operands here carry no destination, yet they select like the bare names VAR2 and VAR0.
  d.access("VAR2", "INCF VAR2,F");
  d.access("VAR0", "DECF VAR0,F");
  g.Instr("RETURN");
  test::WriteFrameEnd(g);
}

TEST_F(GenGpasm, FourBanksFourPagesAssembleAtTheirAddresses) {
  for (bool optimize : {true, false}) {
    SCOPED_TRACE(optimize ? "optimised" : "not optimised");
    DeviceGen d(kType16F877, optimize);
    // The program's addresses assume four banks and four pages, so the device shape is checked
    // before it is written.
    ASSERT_EQ(d.ws.device.BankCount, 4);
    ASSERT_EQ(d.ws.device.PageCount, 4);
    WriteFourBankFourPageProgram(d);
    const GpasmResult r = oracle.assemble(d.g);
    EXPECT_TRUE(AssembledCleanly(r)) << d.g.text();
    // More than 40 checked lines shows the selects themselves were checked, not only the few plain
    // instructions.
    EXPECT_GT(r.checkedLines, 40);
  }
}

TEST_F(GenGpasm, FourBankSelectsReachTheRightRegistersInGpsim) {
  if (!GpsimRunner::available()) VORLIX_SKIP_WITHOUT_TOOL("gpsim is not installed");
  for (bool optimize : {true, false}) {
    SCOPED_TRACE(optimize ? "optimised" : "not optimised");
    DeviceGen d(kType16F877, optimize);
    WriteFourBankFourPageProgram(d);
    const GpasmResult r = oracle.assemble(d.g);
    ASSERT_TRUE(AssembledCleanly(r)) << d.g.text();

    GpsimPlan plan;
    GpsimStep step;
    // The expected values assume that 400 cycles are enough for the program to reach the DONE
    // loop.
    step.cycle = 400;
    step.readRam = {0x20, 0xA0, 0x120, 0x1A0, 0x70, 0xA1, 0x121, 0x1A1};
    plan.steps.push_back(step);
    const GpsimResult s = GpsimRunner().run(r.codPath, plan);
    ASSERT_TRUE(s.ok) << s.failure;
    // The first argument of ram() is the step index. Worked value: VAR0 gets 0x11, is incremented
    // to 0x12 in bank 0, then decremented back to 0x11 in SUB3 on page 3.
    EXPECT_EQ(s.ram(0, 0x20), 0x11);  // written, incremented, decremented in SUB3
    EXPECT_EQ(s.ram(0, 0xA0), 0x22);
    // VAR2 gets 0x33 and SUB3's INCF makes it 0x34, so the bank 2 select inside SUB3 reached the
    // right register.
    EXPECT_EQ(s.ram(0, 0x120), 0x34);  // incremented in SUB3
    EXPECT_EQ(s.ram(0, 0x1A0), 0x44);
    EXPECT_EQ(s.ram(0, 0x70), 0x55);
    EXPECT_EQ(s.ram(0, 0xA1), 0x67);   // incremented in SUB3
    EXPECT_EQ(s.ram(0, 0x121), 0x77);  // page 1 was reached
    EXPECT_EQ(s.ram(0, 0x1A1), 0x88);  // SUB2 on page 2 ran and returned
  }
}

// ---------------------------------------------------------------- 12-bit

struct TwelveBitCase {
  int type;
  bool optimize;
};

class GenGpasm12 : public GenGpasm, public ::testing::WithParamInterface<TwelveBitCase> {};

TEST_P(GenGpasm12, FsrBankAndStatusPageSelectsAssemble) {
  const TwelveBitCase& c = GetParam();
  DeviceGen d(c.type, c.optimize);
  ASSERT_TRUE(d.ws.device.Core12Bit);
  ASSERT_EQ(d.ws.device.BankCount, 4);
  ASSERT_EQ(d.ws.device.PageCount, 4);
  // One variable in each of the four banks at 0x10, 0x30, 0x50 and 0x70, and SHARED at 0x0A.
  d.var(0x10, "VAR0");
  d.var(0x30, "VAR1");
  d.var(0x50, "VAR2");
  d.var(0x70, "VAR3");
  d.var(0x0A, "SHARED");
  Gen& g = d.g;
  g.SetBankState(255);
  d.access("VAR2", "MOVWF VAR2");
  d.access("VAR3", "INCF VAR3,F");
  d.access("VAR1,F", "DECF VAR1,F");
  d.access("VAR0", "CLRF VAR0");
  d.access("SHARED", "MOVWF SHARED");
  d.access("PORTB,3", "BSF PORTB,3");
  d.access("FSR", "MOVF FSR,W");
  // On the 12-bit core the label select is MOVLW HIGH label << 4 followed by MOVWF STATUS. With
  // the GOTO that follows, the MOVLW is the third recorded line from the end, and that line's
  // source number is kept for the word check below.
  g.EmitPageSelect(0, "FAR1");
  g.Instr("GOTO FAR1");
  const int far1Select = g.instructionLines()[g.instructionLines().size() - 3].line;
  g.EmitPageSelect(0, "FAR3");
  g.Instr("GOTO FAR3");
  const int far3Select = g.instructionLines()[g.instructionLines().size() - 3].line;
  // With 512-word pages, address 1024 is page 2, where PAGE2 lies.
  g.EmitPageSelect(1024, "");
  g.Instr("CALL PAGE2");
  // After the call returns, the bits are set back to the page that holds HERE.
  g.EmitPageSelect(g.InstructionCounter, "");
  g.Label("HERE");
  g.Instr("GOTO HERE");

  // FAR1 sits 0x34 words into page 1, so HIGH FAR1 is 2 and not a bare page number.
  d.org(512 + 0x34);
  g.Label("FAR1");
  g.EmitPageSelect(1536, "");
  g.Instr("GOTO 1536");
  d.org(1024);
  g.Label("PAGE2");
  g.Instr("RETLW 0");
  // FAR3 sits 0x34 words into page 3; HIGH FAR3 is 6.
  d.org(1536 + 0x34);
  g.Label("FAR3");
  g.EmitPageSelect(0, "");
  g.Instr("GOTO 0");
  test::WriteFrameEnd(g);

  const GpasmResult r = oracle.assemble(g);
  ASSERT_TRUE(AssembledCleanly(r)) << g.text();
  EXPECT_NE(g.text().find("\tBSF FSR,6\t; Bank 2"), std::string::npos);
  EXPECT_NE(g.text().find("\tMOVLW HIGH FAR3 << 4"), std::string::npos);

  // The label select's literal carries the target page in STATUS bits 5 and 6.
  for (const auto& [line, page] : {std::pair{far1Select, 1}, std::pair{far3Select, 3}}) {
    // codeOfLine gives the assembled words of one source line. The checks expect MOVLW in the top
    // bits 0xC00 and the page in bits 5 and 6. Worked: FAR1 at 0x234 has HIGH 2, shifted left 4
    // gives 0x20, and (0x20 >> 5) & 3 is 1. FAR3 at 0x634 has HIGH 6, giving 0x60 and page 3; bit
    // 7 stays 0 in both.
    const std::vector<std::uint16_t> words = r.codeOfLine(line);
    ASSERT_EQ(words.size(), 1u) << "line " << line;
    EXPECT_EQ(words[0] & 0xF00, 0xC00) << "MOVLW expected";
    EXPECT_EQ((words[0] >> 5) & 3, page) << "line " << line;
    EXPECT_EQ(words[0] & 0x80, 0) << "PA2 must stay clear";
  }
}

// Two parts each with and without optimisation; the name callback gives each case a readable name.
INSTANTIATE_TEST_SUITE_P(Devices, GenGpasm12,
                         ::testing::Values(TwelveBitCase{kType16C57C, true},
                                           TwelveBitCase{kType16C57C, false},
                                           TwelveBitCase{kType16C58B, true},
                                           TwelveBitCase{kType16C58B, false}),
                         [](const auto& info) {
                           return std::string(info.param.type == kType16C57C ? "C57" : "C58") +
                                  (info.param.optimize ? "Optimised" : "Plain");
                         });

// ---------------------------------------------------------------- gpsim runner

class GpsimRunnerTest : public GenGpasm {
protected:
  void SetUp() override {
    // The base check runs first; if it already skipped, returning avoids a second skip call for
    // gpsim.
    GenGpasm::SetUp();
    if (IsSkipped()) return;
    if (!GpsimRunner::available()) VORLIX_SKIP_WITHOUT_TOOL("gpsim is not installed");
  }
  // A 16F84 program: RB0 to RB3 outputs starting at 0101, RB1 follows the
  // input RB4, and the port is copied to 0x20 on every loop.
  std::string assembleMirror() {
    DeviceGen d(kType16F84, true);
    Gen& g = d.g;
    d.var(0x20, "COPY");
    g.Line(g.AsmIndent + "__CONFIG _CP_OFF & _WDT_OFF & _XT_OSC");
    g.SetBankState(255);
    g.Instr("MOVLW B'11110000'");
    d.access("TRISB", "MOVWF TRISB");
    g.Instr("MOVLW B'00000101'");
    d.access("PORTB", "MOVWF PORTB");
    g.Label("LOOP");
    g.Instr("MOVF PORTB,W");
    g.Instr("MOVWF COPY");
    g.Instr("BTFSC PORTB,4");
    g.Instr("BSF PORTB,1");
    g.Instr("BTFSS PORTB,4");
    g.Instr("BCF PORTB,1");
    g.Instr("GOTO LOOP");
    test::WriteFrameEnd(g);
    const GpasmResult r = oracle.assemble(g);
    EXPECT_TRUE(AssembledCleanly(r));
    return r.codPath;
  }
};

TEST_F(GpsimRunnerTest, DrivesPinsPokesAndReadsBack) {
  const std::string cod = assembleMirror();
  ASSERT_FALSE(cod.empty());
  GpsimPlan plan;
  // The expected reads below fit RB4 starting low, rising at cycle 200 and falling at cycle 600.
  plan.drives.push_back({"RB.4", 0, {{200, 1}, {600, 0}}});
  GpsimStep s1;
  // At cycle 150 RB4 is still low, so RB1 stays clear and COPY holds the starting 0x05 (RB0 and
  // RB2 set).
  s1.cycle = 150;
  s1.readPins = {"RB.0", "RB.1", "RB.2", "RB.4"};
  s1.readRam = {0x20};
  s1.readRegisters = {"trisb"};
  GpsimStep s2;
  // At cycle 400 RB4 is high, so RB1 is set and the copied port reads 0x10 | 0x04 | 0x02 | 0x01 =
  // 0x17. The poke to 0x21 must read back in the same step.
  s2.cycle = 400;
  s2.pokes = {{"0x21", 0x5A}};
  // Pins are named here in other spellings than "RB.1"; the runner must resolve them to the same
  // pins.
  s2.readPins = {"RB.1", "RB4"};
  s2.readRam = {0x20, 0x21};
  GpsimStep s3;
  s3.cycle = 800;
  s3.readPins = {"portb1", "RB.4"};
  plan.steps = {s1, s2, s3};

  const GpsimResult r = GpsimRunner().run(cod, plan);
  ASSERT_TRUE(r.ok) << r.failure;
  // The recorded stop cycle may lie beyond the requested one, but never before it.
  EXPECT_GE(r.steps[0].cycle, 150u);
  EXPECT_EQ(r.pin(0, "RB.0"), 1);
  EXPECT_EQ(r.pin(0, "RB.1"), 0);
  EXPECT_EQ(r.pin(0, "RB.2"), 1);
  EXPECT_EQ(r.pin(0, "RB.4"), 0);
  EXPECT_EQ(r.ram(0, 0x20), 0x05);
  EXPECT_EQ(r.reg(0, "trisb"), 0xF0);
  EXPECT_EQ(r.pin(1, "RB.1"), 1);
  EXPECT_EQ(r.pin(1, "RB4"), 1);
  EXPECT_EQ(r.ram(1, 0x20), 0x17);
  EXPECT_EQ(r.ram(1, 0x21), 0x5A);
  EXPECT_EQ(r.pin(2, "portb1"), 0);
  EXPECT_EQ(r.pin(2, "RB.4"), 0);
}

TEST_F(GpsimRunnerTest, FailuresAreReportedNotHung) {
  const std::string cod = assembleMirror();
  ASSERT_FALSE(cod.empty());

  // Steps whose cycles run backwards must fail with a message instead of running.
  GpsimPlan backwards;
  backwards.steps.resize(2);
  backwards.steps[0].cycle = 100;
  backwards.steps[1].cycle = 50;
  GpsimResult r = GpsimRunner().run(cod, backwards);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.failure.find("before the previous step"), std::string::npos) << r.failure;

  // A missing .cod file must fail before the simulator is started.
  r = GpsimRunner().run(cod + ".missing", GpsimPlan{});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.failure.find("no .cod file"), std::string::npos) << r.failure;

  GpsimPlan unknown;
  unknown.steps.resize(1);
  unknown.steps[0].cycle = 10;
  unknown.steps[0].readRegisters = {"nosuchregister"};
  r = GpsimRunner().run(cod, unknown);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.failure.find("nosuchregister"), std::string::npos) << r.failure;

  GpsimPlan endless;
  // Four billion cycles cannot run in 300 ms, so the runner must stop the simulator and report the
  // timeout instead of hanging the test.
  endless.timeoutMs = 300;
  endless.steps.resize(1);
  endless.steps[0].cycle = 4000000000ull;
  r = GpsimRunner().run(cod, endless);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.failure.find("did not finish within 300 ms"), std::string::npos) << r.failure;
}

}  // namespace
}  // namespace vx
