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

// Loops over 0x20-0x7F and 0xA0-0xFF (or 0xA0-0xBF with the bit-6 end).
void TwoBankLoops(Gen& g, int first, const char* endTest) {
  Start(g, first);
  Loop(g, "CR1");
  g.Instr("BTFSS FSR,7");
  g.Instr("GOTO CR1");
  g.Instr("BSF FSR,5");
  Loop(g, "CR2");
  g.Instr(endTest);
  g.Instr("GOTO CR2");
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

  switch (info ? info->ClearRamShape : 0) {
    case 1:  // one bank of RAM, mirrored: up to the end address
      Start(g, first);
      Loop(g, "CR1");
      g.Instr("MOVFW FSR");
      g.Instr("SUBLW " + std::to_string(first + g.device().RamSize));
      g.Instr("BTFSS STATUS,ZERO");
      g.Instr("GOTO CR1");
      break;
    case 2:  // F-0x7F, 0xA0-0xBF
      TwoBankLoops(g, first, "BTFSS FSR,6");
      break;
    case 3:  // F-0x7F, 0xA0-0xFF
      TwoBankLoops(g, first, "BTFSC FSR,7");
      break;
    case 4:
      // Banks 0 and 1, then banks 2 and 3 through IRP. The upper banks' RAM
      // begins at 0x110 and 0x190, so the second round starts at 0x10 and
      // steps to 0x90.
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
      break;
    case 5:  // F-0x7F, 0xA0-0xEF, 0x120-0x14F
      g.Instr("BCF STATUS,IRP");
      Start(g, first);
      Loop(g, "CR1");
      g.Instr("BTFSS FSR,7");
      g.Instr("GOTO CR1");
      g.Instr("BSF FSR,5");
      Loop(g, "CR2");
      Test(g, "F0");
      g.Instr("GOTO CR2");
      g.Instr("BSF STATUS,IRP");
      Start(g, first);
      Loop(g, "CR3");
      Test(g, "50");
      g.Instr("GOTO CR3");
      break;
    case 6:  // F-0x7F, 0xA0-0xFF; the debugger's addresses left alone
      g.Instr("BCF STATUS,IRP");
      Start(g, first);
      Loop(g, "CR1");
      if (icd) IcdSkip(g);
      g.IndentOnly();
      g.Instr("BTFSS FSR,7");
      g.Instr("GOTO CR1");
      g.Instr("BSF FSR,5");
      Loop(g, "CR2");
      if (icd) {
        Test(g, "EB");
        g.Instr("GOTO CR2_2");
        g.Instr("MOVLW H'F1'");
        g.Instr("MOVWF FSR");
        g.Label("CR2_2");
      }
      g.Instr("BTFSC FSR,7");
      g.Instr("GOTO CR2");
      break;
    case 7:  // F-0x7F, 0xA0-0xEF, 0x110-0x16F, 0x190-0x1EF
      g.Instr("BCF STATUS,IRP");
      Start(g, first);
      Loop(g, "CR1");
      if (icd) IcdSkip(g);
      g.IndentOnly();
      g.Instr("BTFSS FSR,7");
      g.Instr("GOTO CR1");
      g.Instr("BSF FSR,5");
      Loop(g, "CR2");
      Test(g, "F0");
      g.Instr("GOTO CR2");
      g.Instr("BSF STATUS,IRP");
      Start(g, 16);
      Loop(g, "CR3");
      Test(g, "70");
      g.Instr("GOTO CR3");
      Start(g, 144);
      Loop(g, "CR4");
      Test(g, icd ? "EB" : "F0");
      g.Instr("GOTO CR4");
      break;
    case 8:  // F-0x7F
      Start(g, first);
      Loop(g, "CR1");
      g.Instr("BTFSS FSR,7");
      g.Instr("GOTO CR1");
      break;
    case 9:  // F-0x7F, 0xA0-0xBF
      Start(g, first);
      Loop(g, "CR1");
      g.Instr("BTFSS FSR,7");
      g.Instr("GOTO CR1");
      g.Instr("BSF FSR,5");
      Loop(g, "CR2");
      Test(g, "C0");
      g.Instr("GOTO CR2");
      break;
    case 10:  // F-0x1F: FSR bits 5 to 7 read as one, the step after 0x1F gives 0
      Start(g, first);
      Loop(g, "CR1");
      g.Instr("BTFSS STATUS,ZERO");
      g.Instr("GOTO CR1");
      break;
    case 11:  // F-0x1F, 0x30-0x3F
      Start(g, first);
      Loop(g, "CR1");
      g.Instr("BTFSC STATUS,ZERO");
      g.Instr("GOTO CR2");
      g.Instr("BTFSS FSR,5");
      g.Instr("GOTO CR1");
      g.Instr("BSF FSR,4");
      g.Instr("GOTO CR1");
      g.Label("CR2");
      break;
    case 12:  // F-0x1F
      Start(g, first);
      Loop(g, "CR1");
      g.Instr("MOVFW FSR");
      g.Instr("ANDLW H'1F'");
      g.Instr("BTFSS STATUS,ZERO");
      g.Instr("GOTO CR1");
      break;
    case 13:  // F-0x1F, then 0x10-0x1F of banks 1 to 3
      Start(g, first);
      Loop(g, "CR1");
      g.Instr("BTFSC STATUS,ZERO");
      g.Instr("GOTO CR2");
      g.Instr("MOVFW FSR");
      g.Instr("ANDLW H'1F'");
      g.Instr("BTFSS STATUS,ZERO");
      g.Instr("GOTO CR1");
      g.Instr("BSF FSR,4");
      g.Instr("GOTO CR1");
      g.Label("CR2");
      break;
    default: break;
  }

  g.Blank();
  g.CurrentBank = 255;
}

}  // namespace vx
