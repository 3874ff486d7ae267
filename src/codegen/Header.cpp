#include "codegen/Header.h"

#include <cstdio>
#include <unordered_map>

#include "codegen/ClearRam.h"
#include "model/DeviceState.h"
#include "codegen/Gen.h"
#include "codegen/IncludeSymbols.h"
#include "codegen/SystemRoutines.h"
#include "model/Bauteil.h"
#include "model/Messages.h"
#include "model/Variables.h"
#include "model/Workspace.h"

namespace vx {

namespace {

const char* const kStars40 = ";****************************************";
const char* const kStars34 = ";**********************************";

std::string Hex2(unsigned value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", value & 0xFFu);
  return buf;
}

std::string BankList(std::uint8_t mask) {
  std::string s;
  for (int k = 0; k < 8; ++k) {
    if (!(mask & (1u << k))) continue;
    if (!s.empty()) s += ", ";
    s += std::to_string(k);
  }
  return s;
}

using Findings = std::vector<PassAnalysis::Finding>;

// A feature the device cannot provide is left out with a message, so the
// source still assembles.
void DropMissingFeatures(Workspace& ws, const DeviceInfo& info, Findings& found) {
  ResourceFlags& r = ws.analysis.Resources;
  const int type = ws.doc.Settings.ProcessorType;
  const bool hasPortB = info.Ports != PortSet::Gpio;
  if (r.RBChangeUsed && (!ws.device.HasInterrupts || !hasPortB)) {
    std::string pins;
    for (int n = 0; n < 4; ++n) {
      if (!r.PulseInUsed[static_cast<std::size_t>(n)]) continue;
      if (!pins.empty()) pins += ' ';
      pins += "RB.";
      pins += static_cast<char>('4' + n);
    }
    found.push_back({msg::NoSuchPin, pins.empty() ? "RB" : pins, DeviceName(type)});
    r.RBChangeUsed = false;
    r.PulseInUsed = {};
    r.PulseInFalling = {};
  }
  if (r.InterruptUsed && !ws.device.HasInterrupts) {
    found.push_back({msg::InvalidValue, "Interrupt", DeviceName(type)});
    r.InterruptUsed = false;
  }
}

// A variable that found no register would leave an undefined symbol that only
// the assembler reports: name the first one and how many there are.
void ReportVariablesWithoutRegister(const Workspace& ws, Findings& found) {
  std::string first;
  int missing = 0;
  for (const TVarEntry& v : ws.analysis.ByteVarList) {
    if (FindRegisterAddress(ws, v.Name) >= 0) continue;
    if (missing++ == 0) first = v.Name;
  }
  if (missing == 0) return;
  found.push_back({msg::NoFreeRegister, first,
                   missing > 1 ? "(+" + std::to_string(missing - 1) + ")" : std::string()});
}

// A variable named like a symbol of the device's include file (W, F, Z, a
// configuration symbol ...) would be defined twice, one named like a word of
// the assembler (RES, DW, LOW, a mnemonic ...) would not even parse: either
// way the source would be rejected.
// True when one was reported.
bool ReportVariablesNamedLikeIncludeSymbols(const Workspace& ws, const DeviceInfo& info,
                                            Findings& found) {
  const std::set<std::string>& symbols = IncludeSymbols(DeviceIncludeName(info.Type));
  std::set<std::string> reported;
  bool any = false;
  for (const TVarEntry& v : ws.analysis.ByteVarList) {
    if (!reported.insert(v.Name).second) continue;
    const int address = FindRegisterAddress(ws, v.Name);
    if (address < 0 || ws.regs[static_cast<std::size_t>(address)].Reserved != 0) continue;
    const bool word = IsAssemblerWord(v.Name);
    if (!word && symbols.count(v.Name) == 0) continue;
    found.push_back({msg::InvalidName, v.Name, word ? "ASM" : "INCLUDE"});
    any = true;
  }
  return any;
}

// A register name cut where it is declared is undefined where the code names
// it whole. True when one was reported.
bool ReportOverlongNames(const Workspace& ws, Findings& found) {
  for (const OverlongName& n : ws.analysis.OverlongNames)
    found.push_back({msg::InvalidName, n.element, n.name});
  return !ws.analysis.OverlongNames.empty();
}

void WriteEquates(Gen& g) {
  const std::string& ind = g.AsmIndent;
  for (int a = 0; a < kRegisterCount; ++a) {
    const TRegisterEntry& e = g.regs()[static_cast<std::size_t>(a)];
    if (e.Reserved != 0 || e.Name.empty() || e.Name == "SYS_") continue;
    std::string line = e.Name + ind + "= " + std::to_string(a);
    line += ind + "; located in Bank " + BankList(e.BankMask);
    g.Line(line);
  }
  g.Blank();
}

void WriteResetVector(Gen& g, const DeviceInfo& info, bool icd) {
  if (g.device().Core12Bit) {
    g.Instr("CLRF FSR");
    // W holds the calibration value from the word at the top of memory.
    if (info.Calibration == OscCalibration::AtReset) g.Instr("MOVWF OSCCAL");
    g.EmitPageSelect(0, "SYS_INIT");
    g.Instr("GOTO SYS_INIT");
  } else if (EightPinType(info.Type)) {
    g.EmitPageSelect(0, "SYS_INIT");
    g.Instr("GOTO SYS_INIT");
  } else {
    if (icd)
      g.Instr("NOP");
    else
      g.Instr("CLRF STATUS", "; switch to RAM-Bank 0");
    g.EmitPageSelect(0, "SYS_INIT");
    g.Instr("GOTO SYS_INIT");
  }
  if (g.device().HasInterrupts)
    while (g.InstructionCounter < 4) g.Instr("NOP");
}

void WriteInterruptAndSubroutines(Gen& g) {
  const ResourceFlags& r = g.resources();
  if (r.RBChangeUsed && r.TimeBaseUsed) {
    EmitRBChangeTimerInterrupt(g);
  } else if (r.RBChangeUsed) {
    EmitRBChangeInterrupt(g);
  } else if (r.TimeBaseUsed || r.InterruptUsed) {
    EmitInterruptEntry(g);
    EmitTimeBaseTick(g);
    EmitInterruptExit(g);
  } else if (!g.device().Core12Bit) {
    g.Instr("RETURN");
  }
  EmitMathSubroutines(g);
  WriteSubroutineSection(g);
}

void WritePortLevels(Gen& g, const DeviceInfo& info) {
  g.Blank();
  g.Comment("; Set output before direction");
  g.Blank();
  if (EightPinType(info.Type)) {
    g.EmitBankSelect("GPIO");
    g.Instr("MOVLW B'" + g.PortOutputBits[0] + "'");
    g.Instr("MOVWF GPIO");
    g.Blank();
    return;
  }
  g.EmitBankSelect("PORTA");
  const int last = LastPortIndex(info);
  for (int p = 0; p <= last; ++p) {
    const char letter = static_cast<char>('A' + p);
    g.Instr("MOVLW B'" + g.PortOutputBits[static_cast<std::size_t>(p)] + "'");
    g.Instr(std::string("MOVWF PORT") + letter);
    g.Blank();
  }
}

void WriteOption(Gen& g) {
  const bool core12 = g.device().Core12Bit;
  int option = 15;  // prescaler to the watchdog, 1:128
  // The polled 12-bit time base reads its ticks from TMR0: with the
  // prescaler at 1:256 one count is one tick, so however long the main loop
  // runs between two polls (up to 255 ticks) no tick is lost.
  if (core12 && g.resources().TimeBaseUsed) {
    option = 7;
    // Taking the prescaler from a running watchdog: cleared first, so the
    // switch cannot time it out.
    if (g.settings().WatchdogOn) g.Instr("CLRWDT");
  }
  if (!g.settings().PullUpsOn) option += core12 ? 64 : 128;
  g.Instr("MOVLW " + std::to_string(option));
  if (core12) {
    g.Instr("OPTION");
  } else {
    EmitOnRegister(g, "MOVWF ", "OPTION_REG");
  }
  g.Blank();
}

void WriteDirections(Gen& g, const DeviceInfo& info) {
  const bool core12 = g.device().Core12Bit;
  g.Blank();
  g.Comment("; Richtung setzen");
  g.Blank();
  // The option register's select has left bank 1 selected for the TRIS
  // registers of the 14-bit parts.
  if (EightPinType(info.Type)) {
    g.Instr("MOVLW B'" + g.PortDirectionBits[0] + "'");
    if (core12) {
      g.Instr("TRIS GPIO");
    } else {
      EmitOnRegister(g, "MOVWF ", "TRISIO");
    }
    g.Blank();
  } else {
    const int last = LastPortIndex(info);
    for (int p = 0; p <= last; ++p) {
      const char letter = static_cast<char>('A' + p);
      g.Instr("MOVLW B'" + g.PortDirectionBits[static_cast<std::size_t>(p)] + "'");
      g.Instr(core12 ? std::string("TRIS PORT") + letter : std::string("MOVWF TRIS") + letter);
      g.Blank();
    }
  }
  if (info.HasComparators) {
    g.EmitBankSelect("CMCON");
    g.Instr("MOVLW 7", "; Comparators off");
    g.Instr("MOVWF CMCON");
  }
}

// Initial values: every byte variable whose bits carry a set flag in the bit
// list gets them loaded after the RAM is cleared.
void WriteInitialValues(Gen& g) {
  // The set bits of every byte, from one walk through the bit list.
  std::unordered_map<std::string, unsigned> setBits;
  for (const TVarEntry& bit : g.context().bitVars)
    if (bit.BitNo < 8 && bit.Flag != 0) setBits[bit.Name] |= 1u << bit.BitNo;
  for (const TVarEntry& byte : g.context().byteVars) {
    const auto found = setBits.find(byte.Name);
    if (found == setBits.end()) continue;
    std::string bits = "00000000";
    for (unsigned b = 0; b < 8; ++b)
      if (found->second & (1u << b)) bits[7u - b] = '1';
    g.Instr("MOVLW B'" + bits + "'");
    EmitOnRegister(g, "MOVWF ", byte.Name);
  }
  g.Blank();
}

void WriteTimeBaseStart(Gen& g) {
  const ResourceFlags& r = g.resources();
  if (r.TimeBaseUsed || r.RBChangeUsed) {
    EmitOnRegister(g, "CLRF ", "TMR0");
    if (g.device().HasInterrupts) {
      g.Instr("BCF INTCON,T0IF");
      g.Instr("BSF INTCON,GIE", "; Interrupt freigeben");
    }
  } else if (r.InterruptUsed) {
    g.Instr("BSF INTCON,GIE", "; Interrupt freigeben");
  }
}

}  // namespace

// ---------------------------------------------------------------- configuration

std::string OscillatorSymbol(int type, int oscillator) {
  const DeviceInfo* info = DeviceInfoFor(type);
  if (!info || oscillator < 0 || oscillator >= kOscillatorKinds) return {};
  return info->Oscillator.Symbols[static_cast<std::size_t>(oscillator)];
}

std::string OscillatorCaption(int oscillator) {
  static const char* const kCaptions[5] = {"RC (ext.)", "LP", "XT", "HS", "RC (int.)"};
  return oscillator >= 0 && oscillator < 5 ? kCaptions[oscillator] : "?";
}

bool CheckOscillator(Workspace& ws) {
  const ProjectSettings& s = ws.doc.Settings;
  if (s.OscillatorType > 4) return true;
  if (!OscillatorSymbol(s.ProcessorType, s.OscillatorType).empty()) return true;
  static const char* const kWord[4] = {"Oscillator", "Oszillator", "Oscillator", "Oscillatore"};
  const int lang = ws.Language <= 3 ? ws.Language : 2;
  ShowError(ws, msg::InvalidValue, kMsgError,
            std::string(kWord[lang]) + " " + OscillatorCaption(s.OscillatorType),
            DeviceName(s.ProcessorType));
  return false;
}

std::string ConfigLine(const ProjectSettings& s, const DeviceParams& dev) {
  const int type = s.ProcessorType;
  const DeviceInfo* info = DeviceInfoFor(type);
  std::string line = "__CONFIG ";
  line += s.CodeProtectOn ? (info ? info->CodeProtectOn : "_CP_ON") : "_CP_OFF";
  if (dev.HasPowerUpTimer) line += s.PowerUpTimerOn ? " & _PWRTE_ON" : " & _PWRTE_OFF";
  line += s.WatchdogOn ? " & _WDT_ON" : " & _WDT_OFF";
  if (dev.HasBrownOut) line += s.BrownOutOn ? " & _BODEN_ON" : " & _BODEN_OFF";
  const std::string osc = OscillatorSymbol(type, s.OscillatorType);
  if (!osc.empty()) line += " & " + osc;
  if (!info) return line;
  if (*info->ConfigOffTerms != '\0') line += std::string(" & ") + info->ConfigOffTerms;
  if (info->MclrPin != 0) line += s.MclrMode == 0 ? " & _MCLRE_ON" : " & _MCLRE_OFF";
  return line;
}

// ---------------------------------------------------------------- ports

void BuildPortTexts(Gen& g) {
  const ProjectSettings& s = g.settings();
  const int type = s.ProcessorType;
  for (std::size_t i = 0; i < 16; ++i) {
    g.PortDirectionBits[i] = i == 4 ? "00000111" : "11111111";
    g.PortOutputBits[i] = "00000000";
  }
  constexpr std::uint8_t kDeclaredByOutput = 2;
  for (const TVarEntry& e : g.context().bitVars) {
    if (e.Kind != kDeclaredByOutput || e.BitNo > 7) continue;
    // "PORTB.3" and "GPIO.1" are the pins "RB.3" and "GP.1".
    const std::string pin = PinOfBitName(e.Name + "." + std::to_string(e.BitNo), type);
    if (pin.empty() || (pin[0] == 'R') == EightPinType(type)) continue;
    // Only the letters of the sixteen port texts can be pins.
    if (pin[0] == 'R' && (pin[1] < 'A' || pin[1] > 'P')) continue;
    const std::size_t index = pin[0] == 'R' ? static_cast<std::size_t>(pin[1] - 'A') : 0;
    const std::size_t at = 7u - e.BitNo;
    char& direction = g.PortDirectionBits[index][at];
    // Once per pin, whichever of its names the outputs use.
    if (direction == '1' &&
        ConfiguredPinFit(pin, type, s.OscillatorType, s.MclrMode, true) == PinFit::InputOnly)
      g.Error(msg::InputOnlyPin, pin.substr(0, 2) + pin.substr(3));
    direction = '0';
    g.PortOutputBits[index][at] = e.Flag ? '1' : '0';
  }
}

// ---------------------------------------------------------------- analysis

namespace {

bool SameRegisters(const RegisterTable& a, const RegisterTable& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].BankMask != b[i].BankMask || a[i].Reserved != b[i].Reserved || a[i].Name != b[i].Name)
      return false;
  return true;
}

}  // namespace

bool PassAnalysis::Stands(const Workspace& ws) const {
  const Document& doc = ws.doc;
  return keep_ && kept_ && doc.Bauteile.revision() == revision_ &&
         doc.Settings.ProcessorType == type_ && doc.Settings.IcdMode == icd_ &&
         ws.analysis.ByteVarList.size() == bytes_ && ws.analysis.BitVarList.size() == bits_ &&
         SameRegisters(ws.regs, regs_);
}

bool PassAnalysis::Run(Workspace& ws) {
  Document& doc = ws.doc;
  if (Stands(ws)) {
    ws.device = device_;
    ws.analysis.Resources = resources_;
    ws.analysis.ByteVarCount = byteVarCount_;
  } else {
    // While a simulation runs the lists and the register table stay those
    // of the last pass.
    RecalculateProject(ws, true);
    findings_.clear();
    faulty_ = false;
    if (const DeviceInfo* info = DeviceInfoFor(doc.Settings.ProcessorType)) {
      DropMissingFeatures(ws, *info, findings_);
      ReportVariablesWithoutRegister(ws, findings_);
      faulty_ = ReportVariablesNamedLikeIncludeSymbols(ws, *info, findings_);
      if (ReportOverlongNames(ws, findings_)) faulty_ = true;
    }
    kept_ = true;
    revision_ = doc.Bauteile.revision();
    type_ = doc.Settings.ProcessorType;
    icd_ = doc.Settings.IcdMode;
    bytes_ = ws.analysis.ByteVarList.size();
    bits_ = ws.analysis.BitVarList.size();
    byteVarCount_ = ws.analysis.ByteVarCount;
    device_ = ws.device;
    regs_ = ws.regs;
    resources_ = ws.analysis.Resources;
  }
  for (const Finding& f : findings_) ShowError(ws, f.number, kMsgError, f.text1, f.text2);
  return faulty_;
}

// ---------------------------------------------------------------- header

namespace {

// The directives, the configuration word and the fixed equates, up to the
// variables' heading.
void WriteDirectives(Gen& g, const DeviceInfo& info) {
  const ProjectSettings& s = g.settings();
  const std::string& ind = g.AsmIndent;
  g.Line(ind + "PROCESSOR " + info.AsmName);
  g.Blank();
  g.Line(ind + "INCLUDE " + info.IncludeName);
  g.Blank();
  g.Line(ind + "RADIX DEC");
  g.Blank();
  g.Blank();
  g.Line(ind + "__IDLOCS H'" + Hex2(s.VersionMajor) + Hex2(s.VersionMinor) + "'");
  g.Blank();
  g.Line(ind + ConfigLine(s, g.device()));
  g.Blank();
  g.Comment("; Diverses");
  g.Blank();
  g.Line("ZERO" + ind + "EQU Z" + ind + "; ZERO-Flag");
  g.Line("CARRY" + ind + " EQU C" + ind + "; CARRY-Flag");
  if (g.device().Core12Bit) g.Line("#DEFINE RETURN RETLW 0");
  g.Blank();
  g.Blank();
  g.Comment("; Variable");
  g.Blank();
}

// The assembler warnings left out and the program's origin.
void WriteProgramStart(Gen& g) {
  const std::string& ind = g.AsmIndent;
  g.Line(ind + "ERRORLEVEL -302" + ind + "; disable warning (Bankswitching)");
  g.Line(ind + "ERRORLEVEL -306" + ind + "; disable warning (Pageswitching)");
  g.Blank();
  g.Comment(kStars40);
  g.Comment(";Programmanfang");
  g.Comment(kStars40);
  g.Blank();
  g.Line(ind + "ORG 0");
  g.Blank();
}

// Each element's part of one place in the program, in list order.
void EmitElementParts(Gen& g, void (TBauteil::*part)(Gen&)) {
  const BauteilList& elements = g.elements();
  for (std::size_t i = 0; i < elements.size(); ++i) (elements.at(i)->*part)(g);
}

// The initialisation's heading and SYS_INIT, on the next page when an
// earlier pass found it across a page boundary. Returns its address.
std::int32_t BeginInitialisation(Gen& g, bool paged) {
  const DeviceParams& dev = g.device();
  g.Blank();
  g.Comment(kStars40);
  g.Comment(";Initialisierung");
  g.Comment(kStars40);
  g.Blank();
  g.Blank();
  if (g.InitOnNewPage && paged) {
    const std::int32_t next = (g.InstructionCounter / dev.PageSize + 1) * dev.PageSize;
    if (next < dev.RomSize)
      while (g.InstructionCounter < next) g.Instr("NOP");
  }
  const std::int32_t initStart = g.InstructionCounter;
  g.Label("SYS_INIT");
  g.Blank();
  g.SetPageState(g.InstructionCounter);
  g.CurrentBank = 255;
  return initStart;
}

// INTCON: the interrupt sources the program uses.
void WriteInterruptSources(Gen& g) {
  if (!g.device().HasInterrupts) return;
  const ResourceFlags& r = g.resources();
  if (r.RBChangeUsed)
    g.Instr("MOVLW B'00101000'");
  else if (r.TimeBaseUsed)
    g.Instr("MOVLW B'00100000'");
  else
    g.Instr("MOVLW B'00000000'");
  g.Instr("MOVWF INTCON");
}

// ADCON1 on the parts whose port pins start as analogue inputs.
void WriteDigitalPins(Gen& g, const DeviceInfo& info) {
  if (info.Adcon1Digital == 0) return;
  g.EmitBankSelect("ADCON1");
  g.Instr("MOVLW " + std::to_string(info.Adcon1Digital), info.Adcon1Comment);
  g.Instr("MOVWF ADCON1");
}

// From SYS_INIT: the oscillator calibration, the elements' first parts, the
// hardware set-up, the variables, the elements' last parts, the time base.
void WriteInitialisation(Gen& g, const DeviceInfo& info) {
  const DeviceParams& dev = g.device();
  const bool paged = dev.PagingNeeded && dev.PageSize > 0;
  const std::int32_t initStart = BeginInitialisation(g, paged);
  if (info.Calibration == OscCalibration::Retlw) {
    // The RETLW at the top of memory returns the calibration value.
    g.EmitBankSelect("OSCCAL");
    g.Instr("CALL " + std::to_string(dev.RomSize));
    g.Instr("MOVWF OSCCAL");
  }
  EmitElementParts(g, &TBauteil::EmitInitFirst);
  g.CurrentBank = 255;
  WriteInterruptSources(g);
  WritePortLevels(g, info);
  WriteOption(g);
  WriteDigitalPins(g, info);
  WriteDirections(g, info);

  g.Comment("; init vars");
  g.Blank();
  EmitClearRam(g);
  WriteInitialValues(g);

  EmitElementParts(g, &TBauteil::EmitInitLast);
  WriteTimeBaseStart(g);

  if (paged && initStart / dev.PageSize != (g.InstructionCounter - 1) / dev.PageSize)
    g.InitCrossesPage = true;
}

// MAIN: the watchdog cleared and the analogue channels read on every pass,
// then the elements' parts there.
void WriteMainStart(Gen& g) {
  g.Blank();
  g.Comment(kStars34);
  g.Comment(";******* Haupt-Programm ***********");
  g.Comment(kStars34);
  g.Blank();
  g.Label("MAIN");
  g.MainAddress = g.InstructionCounter;
  g.ResetStretch();
  g.Blank();
  g.CurrentBank = 255;
  if (g.settings().WatchdogOn) {
    g.Instr("CLRWDT");
    g.Blank();
  }
  // Without a converter message 38 has been shown; calls to routines that
  // are not written would not assemble.
  if (g.device().HasADC) {
    const ResourceFlags& r = g.resources();
    for (int n = 0; n < 8; ++n) {
      if (!r.AnalogChannelUsed[static_cast<std::size_t>(n)]) continue;
      g.EmitPageSelect(0, "");
      g.Instr("CALL READ_AN" + std::to_string(n));
      g.SetBankState(2);  // the read routine returns in bank 1
    }
  }
  EmitElementParts(g, &TBauteil::EmitMainStart);
}

}  // namespace

void WriteProgramHeader(Gen& g) {
  const DeviceInfo* found = DeviceInfoFor(g.settings().ProcessorType);
  if (!found) return;
  const DeviceInfo& info = *found;
  const bool icd = g.settings().IcdMode && info.IcdRomSize != 0;

  WriteDirectives(g, info);
  // Variables of this pass.
  WriteEquates(g);

  BuildPortTexts(g);
  if (g.resources().AnalogUsed && !g.device().HasADC) g.Error(msg::NoAdc);

  g.InstructionCounter = 0;
  g.EepromNextAddress = 0;
  g.CurrentBank = 255;
  g.CurrentCodePage = 255;

  WriteProgramStart(g);
  WriteResetVector(g, info, icd);
  WriteInterruptAndSubroutines(g);
  WriteInitialisation(g, info);
  WriteMainStart(g);
}

void WriteWakeUpPortSetup(Gen& g) {
  const DeviceInfo* info = DeviceInfoFor(g.settings().ProcessorType);
  if (!info) return;
  WriteOption(g);
  WriteDirections(g, *info);
}

}  // namespace vx
