// The READ_AN<n> subroutines: one per analog channel the plan reads, in the
// text of the device's converter family.
#include <cmath>
#include <string>

#include "codegen/Gen.h"
#include "codegen/SystemRoutines.h"
#include "devices/Device.h"
#include "model/Messages.h"

namespace vx {

namespace {

const std::string& Stars51() {
  static const std::string kStars = ";" + std::string(51, '*');
  return kStars;
}

// What differs between the converter families.
struct AdcFamilyText {
  char family;
  int restore;  // ADCON1 after the reading: all pins digital again
  bool german;  // comments of the start and poll lines
  bool blankAfterLabel;
  bool highLow;  // ADRESH/ADRESL and the justification bit (E, F)
  bool portE;    // AN5 to AN7 on RE0 to RE2 (D, F)
  int channels;  // channels with a pin
};

const AdcFamilyText* FamilyText(char family) {
  static const AdcFamilyText kFamilies[] = {
      {'A', 3, true, false, false, false, 4}, {'B', 7, true, true, false, false, 4},
      {'C', 6, false, true, false, false, 5}, {'D', 6, false, true, false, true, 8},
      {'E', 6, false, true, true, false, 5},  {'F', 6, false, true, true, true, 8},
      {'G', 7, true, true, false, false, 4},
  };
  for (const AdcFamilyText& f : kFamilies)
    if (f.family == family) return &f;
  return nullptr;
}

// Families A, B and G switch their pins through ADCON1 bits, all in bank 1.
void PinSetupBitwise(Gen& g, char family, int n) {
  g.EmitBankSelect("ADCON1");
  const std::string ch = std::to_string(n);
  const bool gpio = family == 'G';
  const std::string tris = gpio ? "TRISIO" : "TRISA";
  // Pin of the channel: GP4 carries AN3 on the eight-pin parts.
  const std::string pin = gpio && n == 3 ? "4" : ch;
  switch (family) {
    case 'A':
      if (n > 3) return;
      if (n < 2)
        EmitOnRegister(g, "BCF ", "ADCON1,0");
      else
        EmitOnRegister(g, "CLRF ", "ADCON1");
      break;
    case 'B':
      if (n > 3) return;
      if (n == 2) {
        EmitOnRegister(g, "CLRF ", "ADCON1");
      } else {
        g.Instr("MOVLW 4");
        EmitOnRegister(g, "MOVWF ", "ADCON1");
      }
      break;
    case 'G':
      if (n > 3) return;
      if (n == 3) {
        EmitOnRegister(g, "CLRF ", "ADCON1");
      } else {
        EmitOnRegister(g, "BCF ", "ADCON1,0");
        if (n > 0) EmitOnRegister(g, "BCF ", "ADCON1," + ch);
      }
      break;
    default: return;
  }
  EmitOnRegister(g, "BSF ", tris + "," + pin);
}

// Families C to F load ADCON1 with the pin configuration first.
void PinSetupLoaded(Gen& g, const AdcFamilyText& f, int n) {
  if (n <= 4) {
    g.Instr(n < 2 ? "MOVLW B'100'" : "MOVLW B'010'");
    EmitOnRegister(g, "MOVWF ", "ADCON1");
    EmitOnRegister(g, "BSF ", "TRISA," + std::to_string(n == 4 ? 5 : n));
  } else if (f.portE) {
    EmitOnRegister(g, "CLRF ", "ADCON1");
    EmitOnRegister(g, "BSF ", "TRISE," + std::to_string(n - 5));
  }
}

std::string ChannelBits(int n) {
  std::string s;
  for (int b = 2; b >= 0; --b) s.push_back((n >> b) & 1 ? '1' : '0');
  return s;
}

void EmitRead(Gen& g, const AdcFamilyText& f, int n, bool wide,
              const std::array<std::string, 16>& directions, int delayCount, int& k) {
  const std::string ch = std::to_string(n);
  const bool german = f.german;
  g.Comment(Stars51());
  g.Comment("; Read  -> AN" + ch);
  g.Comment(Stars51());
  g.Blank();
  g.Label("READ_AN" + ch);
  g.SetBankState(255);
  if (f.blankAfterLabel) g.Blank();

  if (f.family == 'A' || f.family == 'B' || f.family == 'G')
    PinSetupBitwise(g, f.family, n);
  else
    PinSetupLoaded(g, f, n);
  if (f.highLow) {
    if (wide)
      EmitOnRegister(g, "BSF ", "ADCON1,ADFM", "; Right-Justified");
    else
      EmitOnRegister(g, "BCF ", "ADCON1,ADFM", "; Left-Justified");
  }
  if (f.family >= 'C' && f.family <= 'F') g.Blank();

  // A channel without a pin still selects its own number: an assembler
  // source with placeholder bits would not assemble at all.
  g.Instr("MOVLW B'11" + ChannelBits(n) + "001'", "; CH" + ch);
  EmitOnRegister(g, "MOVWF ", "ADCON0");

  if (delayCount > 0) {
    const std::string label = "SYS_ADC_LABEL_" + std::to_string(k++);
    g.Instr("MOVLW " + std::to_string(delayCount));
    EmitOnRegister(g, "MOVWF ", "SYS_TMP1");
    g.Blank();
    g.Label(label);
    g.Instr("DECFSZ SYS_TMP1,F");
    g.Instr("GOTO " + label);
  } else {
    g.Instr("NOP");
  }

  g.Blank();
  EmitOnRegister(g, "BSF ", "ADCON0,GO", german ? "; Wandlung starten" : "; Start convert");
  g.Blank();
  const std::string poll = "SYS_ADC_LABEL_" + std::to_string(k++);
  g.Label(poll);
  g.Blank();
  g.Instr("BTFSC ADCON0,GO", german ? "; Schon fertig ?" : "; ready ?");
  g.Instr("GOTO " + poll, german ? "; Sprung, wenn nicht" : "; no");
  g.Blank();

  const std::string adc = "ADC" + ch;
  if (!f.highLow) {
    if (german) {
      EmitOnRegister(g, "MOVFW ", "ADRES", "; Wert holen");
      EmitOnRegister(g, "MOVWF ", adc, "; und speichern");
    } else {
      EmitOnRegister(g, "MOVFW ", "ADRES");
      EmitOnRegister(g, "MOVWF ", adc);
    }
  } else if (!wide) {
    EmitOnRegister(g, "MOVFW ", "ADRESH", "; Only the 8 most significant bits");
    EmitOnRegister(g, "MOVWF ", adc);
  } else {
    EmitOnRegister(g, "MOVFW ", "ADRESL");
    EmitOnRegister(g, "MOVWF ", adc);
    EmitOnRegister(g, "MOVFW ", "ADRESH");
    EmitOnRegister(g, "MOVWF ", adc + "_HI");
  }
  g.Blank();
  if (f.portE) g.Blank();

  std::string tris = "TRISA";
  std::string dir = directions[0];
  if (f.family == 'G') {
    tris = "TRISIO";
  } else if (f.portE && n >= 5) {
    tris = "TRISE";
    dir = directions[4];
  }
  g.Instr("MOVLW " + std::to_string(f.restore));
  EmitOnRegister(g, "MOVWF ", "ADCON1");
  g.Instr("MOVLW B'" + dir + "'");
  EmitOnRegister(g, "MOVWF ", tris);
  if (f.portE) g.IndentOnly();
  g.Instr("RETURN");
  g.Blank();
}

}  // namespace

int AnalogDelayCount(double clockFrequency) {
  // 15 us in loops of three instruction cycles of 4 / f seconds: f / 800000.
  // The division is exact wherever the quotient ends in .5, so nearbyint's
  // half-to-even rule decides those (2 MHz gives 2, 400 kHz gives 0).
  if (!(clockFrequency > 0)) return 0;
  const double loops = std::nearbyint(clockFrequency / 800000.0);
  // MOVLW takes one byte.
  if (loops > 255) return 255;
  return static_cast<int>(loops);
}

void EmitAnalogReads(Gen& g, const std::array<std::string, 16>& directions, int delayCount) {
  const DeviceInfo* info = DeviceInfoFor(g.settings().ProcessorType);
  const AdcFamilyText* f = info ? FamilyText(info->AdcFamily) : nullptr;
  if (!f) return;
  const ResourceFlags& r = g.resources();
  int k = 0;
  for (int n = 0; n < 8; ++n) {
    if (!r.AnalogChannelUsed[static_cast<std::size_t>(n)]) continue;
    if (n >= f->channels && !g.TemporarySource)
      g.Error(msg::NoSuchPin, "ADC" + std::to_string(n), info->Name);
    const bool wide = f->highLow && r.AnalogChannelWide[static_cast<std::size_t>(n)];
    EmitRead(g, *f, n, wide, directions, delayCount, k);
  }
}

}  // namespace vx
