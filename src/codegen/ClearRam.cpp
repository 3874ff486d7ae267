#include "codegen/ClearRam.h"

#include <string>

#include "devices/Device.h"
#include "codegen/Gen.h"

namespace vx {

namespace {

void Start(Gen& g, int first) {
  g.Instr("MOVLW " + std::to_string(first));
  g.Instr("MOVWF FSR");
}

void Loop(Gen& g, const char* label) {
  g.Label(label);
  g.Instr("CLRF INDF");
  g.Instr("INCF FSR,F");
}

// Z is set when FSR has reached the hexadecimal bound.
void Test(Gen& g, const char* hex) {
  g.Instr(std::string("MOVLW H'") + hex + "'");
  g.Instr("SUBWF FSR,W");
  g.Instr("BTFSS STATUS,ZERO");
}

// The debugger keeps 0x70 for itself.
void IcdSkip(Gen& g) {
  g.Instr("MOVLW H'70'");
  g.Instr("SUBWF FSR,W");
  g.Instr("BTFSC STATUS,ZERO");
  g.Instr("INCF FSR,F");
}

// Jumps to `label` unless FSR has reached the hexadecimal bound.
void GotoUnlessAt(Gen& g, const char* hex, const char* label) {
  Test(g, hex);
  g.Instr(std::string("GOTO ") + label);
}

// From `first` up to 0x7F.
void BankZeroLoop(Gen& g, int first) {
  Start(g, first);
  Loop(g, "CR1");
  g.Instr("BTFSS FSR,7");
  g.Instr("GOTO CR1");
}

// The same, leaving the debugger's 0x70 alone when it runs.
void BankZeroLoopBesideDebugger(Gen& g, int first, bool icd) {
  Start(g, first);
  Loop(g, "CR1");
  if (icd) IcdSkip(g);
  g.IndentOnly();
  g.Instr("BTFSS FSR,7");
  g.Instr("GOTO CR1");
}

// On at 0xA0: FSR stands at 0x80 after the bank-0 loop.
void BankOneLoop(Gen& g) {
  g.Instr("BSF FSR,5");
  Loop(g, "CR2");
}

// Loops over 0x20-0x7F and 0xA0-0xFF (or 0xA0-0xBF with the bit-6 end).
void TwoBankLoops(Gen& g, int first, const char* endTest) {
  BankZeroLoop(g, first);
  BankOneLoop(g);
  g.Instr(endTest);
  g.Instr("GOTO CR2");
}

// One bank of RAM, mirrored: up to the end address.
void ClearMirroredBank(Gen& g, int first, int ramSize) {
  Start(g, first);
  Loop(g, "CR1");
  g.Instr("MOVFW FSR");
  g.Instr("SUBLW " + std::to_string(first + ramSize));
  g.Instr("BTFSS STATUS,ZERO");
  g.Instr("GOTO CR1");
}

// Banks 0 and 1, then banks 2 and 3 through IRP. The upper banks' RAM
// begins at 0x110 and 0x190, so the second round starts at 0x10 and steps
// to 0x90.
void ClearFourBanks(Gen& g, int first) {
  g.Instr("BCF STATUS,IRP");
  TwoBankLoops(g, first, "BTFSC FSR,7");
  g.Instr("BSF STATUS,IRP");
  Start(g, 16);
  Loop(g, "CR3");
  g.Instr("BTFSS FSR,7");
  g.Instr("GOTO CR3");
  g.Instr("BSF FSR,4");
  Loop(g, "CR4");
  g.Instr("BTFSC FSR,7");
  g.Instr("GOTO CR4");
}

// F-0x7F, 0xA0-0xEF, 0x120-0x14F.
void ClearThreeBanks(Gen& g, int first) {
  g.Instr("BCF STATUS,IRP");
  BankZeroLoop(g, first);
  BankOneLoop(g);
  GotoUnlessAt(g, "F0", "CR2");
  g.Instr("BSF STATUS,IRP");
  Start(g, first);
  Loop(g, "CR3");
  GotoUnlessAt(g, "50", "CR3");
}

// F-0x7F, 0xA0-0xFF; the debugger's addresses left alone.
void ClearTwoBanksBesideDebugger(Gen& g, int first, bool icd) {
  g.Instr("BCF STATUS,IRP");
  BankZeroLoopBesideDebugger(g, first, icd);
  BankOneLoop(g);
  if (icd) {
    GotoUnlessAt(g, "EB", "CR2_2");
    g.Instr("MOVLW H'F1'");
    g.Instr("MOVWF FSR");
    g.Label("CR2_2");
  }
  g.Instr("BTFSC FSR,7");
  g.Instr("GOTO CR2");
}

// F-0x7F, 0xA0-0xEF, 0x110-0x16F, 0x190-0x1EF.
void ClearFourBanksBesideDebugger(Gen& g, int first, bool icd) {
  g.Instr("BCF STATUS,IRP");
  BankZeroLoopBesideDebugger(g, first, icd);
  BankOneLoop(g);
  GotoUnlessAt(g, "F0", "CR2");
  g.Instr("BSF STATUS,IRP");
  Start(g, 16);
  Loop(g, "CR3");
  GotoUnlessAt(g, "70", "CR3");
  Start(g, 144);
  Loop(g, "CR4");
  GotoUnlessAt(g, icd ? "EB" : "F0", "CR4");
}

// Back to CR1 unless FSR has reached the end of a 32-byte bank.
void GotoUnlessBankEnd(Gen& g) {
  g.Instr("MOVFW FSR");
  g.Instr("ANDLW H'1F'");
  g.Instr("BTFSS STATUS,ZERO");
  g.Instr("GOTO CR1");
}

// F-0x1F, then the upper halves from 0x10 of the further banks until the
// step to 0: 0x30-0x3F, or with `everyBank` 0x10-0x1F of banks 1 to 3.
void ClearSmallBanks(Gen& g, int first, bool everyBank) {
  Start(g, first);
  Loop(g, "CR1");
  g.Instr("BTFSC STATUS,ZERO");
  g.Instr("GOTO CR2");
  if (everyBank) {
    GotoUnlessBankEnd(g);
  } else {
    g.Instr("BTFSS FSR,5");
    g.Instr("GOTO CR1");
  }
  g.Instr("BSF FSR,4");
  g.Instr("GOTO CR1");
  g.Label("CR2");
}

// The loops of one RAM shape of the device list.
void ClearShape(Gen& g, int shape, int first, bool icd) {
  switch (shape) {
    case 1: ClearMirroredBank(g, first, g.device().RamSize); break;
    case 2: TwoBankLoops(g, first, "BTFSS FSR,6"); break;  // F-0x7F, 0xA0-0xBF
    case 3: TwoBankLoops(g, first, "BTFSC FSR,7"); break;  // F-0x7F, 0xA0-0xFF
    case 4: ClearFourBanks(g, first); break;
    case 5: ClearThreeBanks(g, first); break;
    case 6: ClearTwoBanksBesideDebugger(g, first, icd); break;
    case 7: ClearFourBanksBesideDebugger(g, first, icd); break;
    case 8: BankZeroLoop(g, first); break;  // F-0x7F
    case 9:                                 // F-0x7F, 0xA0-0xBF
      BankZeroLoop(g, first);
      BankOneLoop(g);
      GotoUnlessAt(g, "C0", "CR2");
      break;
    case 10:  // F-0x1F: FSR bits 5 to 7 read as one, the step after 0x1F gives 0
      Start(g, first);
      Loop(g, "CR1");
      g.Instr("BTFSS STATUS,ZERO");
      g.Instr("GOTO CR1");
      break;
    case 11: ClearSmallBanks(g, first, false); break;
    case 12:  // F-0x1F
      Start(g, first);
      Loop(g, "CR1");
      GotoUnlessBankEnd(g);
      break;
    case 13: ClearSmallBanks(g, first, true); break;
    default: break;
  }
}

}  // namespace

void EmitClearRam(Gen& g) {
  const int type = g.settings().ProcessorType;
  const DeviceInfo* info = DeviceInfoFor(type);
  const int first = g.device().FirstRamAddress;
  const bool icd = g.settings().IcdMode && info && info->IcdRomSize != 0;

  g.Blank();
  g.Comment("; Clear RAM");
  g.Blank();
  ClearShape(g, info ? info->ClearRamShape : 0, first, icd);
  g.Blank();
  g.CurrentBank = 255;
}

}  // namespace vx
