/*
 * The LCD output element: on an edge of its CF input it writes either a text or the number on its
 * VAL input, at a line and column, to the LCD module named in ModuleName. For translation,
 * EmitMain checks the names it reads, then emits the edge test, the positioning call, the value
 * load, one output routine chosen by DisplayKind, and the edge memory that every pass ends in.
 * EmitAfterMain adds the text's RETLW table on cores other than the 12-bit one. For simulation,
 * SimStart binds the value and position cells, and SimStep formats the same output and writes it
 * into the module's shared Display. The escape helpers at the top parse "#code,preview#"
 * sequences, so the chip gets the code and drawing or simulation shows the preview.
 */
#include "blocks/LCDText.h"

#include <algorithm>

#include "blocks/LCDBase.h"
#include "codegen/Gen.h"
#include "model/DeviceState.h"
#include "model/Messages.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

namespace {

// One "#...#" escape in an LCD text: the code sent to the chip, plus an optional character shown
// in its place on the drawing and in simulation.
struct Escape {
  std::string code;  // the code text as written
  // '#' when the code text is empty, otherwise NumericName's value, and 0 when the code text is no
  // number.
  int value = 0;     // its code
  bool hasPreview = false;
  char preview = 0;
};

// Walks one escape from just after its opening "#"; leaves `i` past the
// closing "#". A "," takes the character after it as preview, never reading
// past the end of the text.
Escape WalkEscape(const std::string& t, std::size_t& i) {
  Escape e;
  // Example: from "65,A#", the code becomes "65", the ',' takes 'A' as preview and jumps past it,
  // and the closing '#' ends the loop.
  while (i < t.size() && t[i] != '#') {
    if (t[i] == ',') {
      if (i + 1 < t.size()) {
        e.hasPreview = true;
        e.preview = t[i + 1];
      }
      // A trailing ',' at the end of the text leaves `i` at the size instead of running past it.
      i = std::min(i + 2, t.size());
    } else {
      e.code.push_back(t[i]);
      ++i;
    }
  }
  // An escape with no closing '#' takes up the rest of the text.
  if (i < t.size()) ++i;
  // "##" is how a literal '#' is written.
  if (e.code.empty())
    e.value = '#';
  else
    e.value = NumericName(e.code).value_or(0);
  return e;
}

}  // namespace

// Gives one code per plain character, as an unsigned byte 0-255, and one per escape. This is the
// sequence the chip receives.
std::vector<int> LcdTextCodes(const std::string& t) {
  std::vector<int> out;
  std::size_t i = 0;
  while (i < t.size()) {
    if (t[i] != '#') {
      out.push_back(static_cast<unsigned char>(t[i]));
      ++i;
      continue;
    }
    ++i;
    out.push_back(WalkEscape(t, i).value);
  }
  return out;
}

// Gives the text as it is drawn and simulated: each escape becomes its preview character, or '#'
// when it has none.
std::string LcdExpandText(const std::string& t) {
  std::string out;
  std::size_t i = 0;
  while (i < t.size()) {
    if (t[i] != '#') {
      out.push_back(t[i]);
      ++i;
      continue;
    }
    ++i;
    const Escape e = WalkEscape(t, i);
    out.push_back(e.hasPreview ? e.preview : '#');
  }
  return Cut(out, 255);
}

// Returns the first escape whose value lies outside 1-255, with both its '#' marks, as text for
// the message. An escape with a non-numeric code has value 0 and is returned too. Returns nullopt
// when every escape is in range.
std::optional<std::string> BadLcdEscape(const std::string& t) {
  std::size_t i = 0;
  while (i < t.size()) {
    if (t[i] != '#') {
      ++i;
      continue;
    }
    const std::size_t start = i;
    ++i;
    const Escape e = WalkEscape(t, i);
    if (e.value < 1 || e.value > 255) return t.substr(start, i - start);
  }
  return std::nullopt;
}

// Masks the code to 8 bits, so 256 is shown as "#0". Control codes and 127 appear as "#n", so that
// the assembler comment stays printable.
std::string LcdCommentChar(int code) {
  const int c = code & 0xFF;
  if (c < 32 || c == 127) return "#" + std::to_string(c);
  return std::string(1, static_cast<char>(c));
}

// Caps the digit count by kind and width: decimal 3 narrow or 5 wide, binary 8 or 16, any other
// kind 16, never below 1. Record and Edit clamp with wide=true, so a decimal count of 5 is kept; a
// narrow value clamps it to 3 when output.
int ClampLcdDigits(int kind, bool wide, int count) {
  int top = 16;
  if (kind == TLCDText::kDecimal) top = wide ? 5 : 3;
  if (kind == TLCDText::kBinary) top = wide ? 16 : 8;
  return std::clamp(count, 1, top);
}

// Correction offered for the digits entry in the form. An empty entry is kept, a non-number
// becomes "3", and zero or less becomes "1". The upper limits are 5 for decimal and 16 for binary,
// with no limit here for other kinds.
std::string CorrectLcdDigitsEntry(const std::string& entry, int kind) {
  if (entry.empty()) return entry;
  const auto v = NumericName(entry);
  if (!v) return "3";
  if (*v <= 0) return "1";
  if (kind == TLCDText::kDecimal && *v > 5) return "5";
  if (kind == TLCDText::kBinary && *v > 16) return "16";
  return entry;
}

// A 110 by 70 body, with the VAL and CF inputs at its left edge, 20 apart.
TLCDText::TLCDText(Workspace& ws, int x, int y) {
  InitElement(ws, x, y, kKind, 110, 70, TLCDText::kPrefix);
  VAL.Init(this, 10, 30, 0, kKindInput, "VAL");
  CF.Init(this, 10, 50, 0, kKindInput, "CF");
  AddConnector(VAL);
  AddConnector(CF);
}

TBauteil* TLCDText::Done() {
  VAL.Done();
  CF.Done();
  return this;
}

// The text kind has no value input, and Draw does not draw VAL for it either, so only CF is
// tested.
std::vector<TAnschluss*> TLCDText::HitTestOrder() {
  if (DisplayKind == kText) return {&CF};
  return {&CF, &VAL};
}

// ------------------------------------------------------------------ record

void TLCDText::Record(RecordIO& io) {
  // Loading and saving run through this same sequence, so the call order defines the record
  // layout.
  BaseRecord(io);
  VAL.Record(io);
  CF.Record(io);
  io.u8(Page);
  io.u8(YNumber);
  io.u8(XNumber);
  io.u8(LeadingZeros);
  io.u8(DisplayKind);
  io.name32(ModuleName);
  io.text(LcdText, 255);
  // Passed through a byte so that the one call can read or write it.
  std::uint8_t fixed = FixedLength ? 1 : 0;
  io.u8(fixed);
  io.u8(DigitCount);
  io.name32(YVariable);
  io.name32(XVariable);
  io.zeros(ZeroRunLength());
  if (io.loading()) {
    // Any nonzero byte read back is taken as 1.
    FixedLength = fixed != 0 ? 1 : 0;
    // A count beyond its kind would make the chip and the screen differ.
    DigitCount = static_cast<std::uint8_t>(ClampLcdDigits(DisplayKind, true, DigitCount));
  }
}

bool TLCDText::RecordValid() const {
  return DisplayKind <= kBinary && LeadingZeros <= 1 && VAL.Kind == kKindInput &&
         CF.Kind == kKindInput;
}

// Returns the first fault found, checking in order the element name, the module name, the two
// position variables, and finally control characters in the text.
std::string TLCDText::NameFault() const {
  if (std::string bad = TElement::NameFault(); !bad.empty()) return bad;
  if (std::string bad = NameFaultUnless(IsNameText(ModuleName), "module", ModuleName); !bad.empty())
    return bad;
  // Line and column variables; numbers are kept apart from them.
  for (const std::string* s : {&YVariable, &XVariable})
    if (!IsNameText(*s)) return NameFaultUnless(false, "position variable", *s);
  return NameFaultUnless(!HasControlChar(LcdText), "text", LcdText);
}

// The text kind takes the expanded text's extent, as drawn.
void TLCDText::FitToText() {
  // Uses the same rule as Draw: text narrower than 90 pixels including the margin keeps the width
  // of 110.
  Width = 110;
  if (DisplayKind != kText) return;
  const DisplaySettings& d = ws().display;
  const int w = MeasureText(ws(), {d.DrawFontName, d.DrawFontHeight, 0}, ExpandText()).cx + 20;
  if (w >= 90) Width = w;
}

// ----------------------------------------------------------------- drawing

void TLCDText::Draw(Canvas& c, int dx, int dy) {
  // Width is computed again on every draw from the canvas font, so it follows edits of the text.
  PlaceForDraw(dx, dy);
  const DisplaySettings& d = ws().display;
  c.setFont(d.DrawFontName, d.DrawFontHeight);
  c.setFontColor(d.ObjectIdentifierColor);
  const std::string shown = ExpandText();
  if (DisplayKind == kText) {
    const int w = c.textExtent(shown).cx + 20;
    Width = w < 90 ? 110 : w;
  } else {
    Width = 110;
  }
  const int x = AbsX;
  const int y = AbsY;
  DrawBody(c, x + 10, y, x + Width, y + Height);
  DrawElementName(c, x + 10, y - 16);
  DrawInnerText(c, x + 15, y + 3, "LCD-OUT = " + ModuleName);
  // Used only when the kind is not text and at most kBinary, so the index stays within the four
  // entries.
  static const char* const kKinds[] = {"", "DEZ", "HEX", "BIN"};
  if (DisplayKind == kText)
    DrawInnerText(c, x + 15, y + 20, shown);
  else if (DisplayKind <= kBinary)
    DrawInnerText(c, x + 50, y + 30, kKinds[DisplayKind]);
  CF.Draw(c, dx, dy);
  if (DisplayKind != kText) VAL.Draw(c, dx, dy);
}

// -------------------------------------------------------------------- edit

void TLCDText::Edit() {
  // Without a dialog seam nothing can be edited, and the element is left as it is.
  if (!ws().seams.dialogs) return;
  LCDTextDialogData d;
  // Each LCD module in the document is listed with its rows and characters per line, so the form
  // can offer the modules and their sizes.
  for (TBauteil* b : ws().doc.Bauteile)
    if (b->Kind == TLCDBase::kKind) {
      auto* m = static_cast<TLCDBase*>(b);
      d.modules.push_back(m->Name);
      d.moduleRows.push_back(m->Rows);
      d.moduleChars.push_back(m->CharsPerLine);
    }
  d.module = ModuleName;
  d.kind = DisplayKind;
  d.text = LcdText;
  // A variable takes precedence over the number in the entry; Edit keeps only one of the two in
  // use.
  d.column = XVariable.empty() ? std::to_string(XNumber) : XVariable;
  d.line = YVariable.empty() ? std::to_string(YNumber) : YVariable;
  d.leadingZeros = LeadingZeros;
  d.fixedLength = FixedLength != 0;
  d.digits = std::to_string(DigitCount);
  const bool ok = RunEditCycle(
      ws(), d,
      [this, &d]() -> EditVerdict {
        // Line and column: a number the record keeps or a variable, an
        // operand of the program.
        for (const std::string* entry : {&d.line, &d.column}) {
          // A numeric entry must lie within 0-kMaxPlace. Any other entry must be a name once it is
          // upper-cased and cut to 32, the form in which it is stored.
          if (const auto v = NumericName(*entry)) {
            if (*v < 0 || *v > kMaxPlace) return EditVerdict::Reject(msg::ValueRange, 1);
          } else if (!IsNameText(Cut(UpperAscii(*entry), 32))) {
            return EditVerdict::Reject(kMsgInvalidName, 1);
          }
        }
        // The message carries the element name and the offending escape, for example "#0#".
        if (const auto bad = BadLcdEscape(d.text)) {
          EditVerdict v = EditVerdict::Reject(msg::InvalidValue, 1);
          v.text1 = Name;
          v.text2 = *bad;
          return v;
        }
        return {};
      },
      [this, &d](int) { d.text = LcdText; });
  if (!ok) return;
  // Only reached after OK. Each value is normalised here to the range the record and RecordValid
  // expect.
  DisplayKind = static_cast<std::uint8_t>(std::clamp(d.kind, 0, 3));
  ModuleName = Cut(d.module, 32);
  LcdText = Cut(d.text, 255);
  LeadingZeros = d.leadingZeros == 1 ? 1 : 0;
  FixedLength = d.fixedLength ? 1 : 0;
  // A numeric entry sets the number and clears the variable; otherwise the variable is stored and
  // the number becomes 0. An empty variable therefore always means the number is in force.
  // Example: "3" gives number 3, while "col" gives the variable "COL".
  auto place = [](const std::string& entry, std::uint8_t& number, std::string& variable) {
    if (const auto v = NumericName(entry)) {
      number = static_cast<std::uint8_t>(*v);
      variable.clear();
    } else {
      variable = Cut(UpperAscii(entry), 32);
      number = 0;
    }
  };
  place(d.line, YNumber, YVariable);
  place(d.column, XNumber, XVariable);
  const auto digits = NumericName(d.digits);
  // A digits entry that is not a number becomes 1.
  DigitCount = static_cast<std::uint8_t>(ClampLcdDigits(DisplayKind, true, digits.value_or(1)));
}

// ----------------------------------------------------------- generated code

bool TLCDText::ValueIsWide(Gen& g) {
  // A literal counts as wide outside 0-255, for example 300 or -1. A variable counts as wide when
  // the generator knows it as a word variable.
  if (const auto n = NumericName(VAL.Name)) return *n > 255 || *n < 0;
  return g.IsWordVariable(Cut(VAL.Name, 32));
}

// A literal is loaded as MOVLW LOW or HIGH of its literal text. A variable's high byte is read
// from the register with "_HI" added to its name.
void TLCDText::LoadValue(Gen& g, bool high) {
  if (const auto n = NumericName(VAL.Name)) {
    const std::string lit = NumericLiteral(VAL.Name);
    g.Instr((high ? "MOVLW HIGH " : "MOVLW LOW ") + lit);
    return;
  }
  const std::string reg = Cut(VAL.Name, 32) + (high ? "_HI" : "");
  EmitOnRegister(g, "MOVFW ", reg);
}

// Puts the column in SYS_TMP1 and the line in SYS_TMP2 before calling the module's GOTOXY routine.
void TLCDText::EmitPosition(Gen& g) {
  g.Blank();
  g.Blank();
  auto store = [&](const std::string& tmp) { EmitOnRegister(g, "MOVWF ", tmp); };
  // YNumber and YVariable are not used here, and EmitMain does not check YVariable for a one-row
  // module.
  if (Rows == 1) {
    // Driven as two half lines: the column within the half, the half as
    // the line.
    int h = CharsPerLine / 2;
    // With 0 or 1 characters per line, h would be 0 and the % and / below would divide by zero.
    if (h < 1) {
      if (!g.TemporarySource)
        g.Error(msg::InvalidValue, Name, ModuleName + " " + std::to_string(CharsPerLine));
      h = 1;
    }
    if (XVariable.empty()) {
      g.Instr("MOVLW " + std::to_string(XNumber % h));
      store("SYS_TMP1");
      g.Instr("MOVLW " + std::to_string(XNumber / h));
      store("SYS_TMP2");
    } else {
      EmitOnRegister(g, "MOVFW ", XVariable);
      store("SYS_TMP1");
      EmitOnRegister(g, "CLRF ", "SYS_TMP2");
      g.Instr("MOVLW " + std::to_string(h));
      EmitOnRegister(g, "SUBWF ", "SYS_TMP1,W");
      g.Instr("BTFSS STATUS,CARRY");
      g.Instr("GOTO " + ElementLabel(Name, "LEFT"));
      g.Instr("MOVWF SYS_TMP1");
      EmitOnRegister(g, "INCF ", "SYS_TMP2,F");
      g.Label(ElementLabel(Name, "LEFT"));
      // The label is reached both from the GOTO and by falling through, so the bank is unknown.
      ForgetBank(g);
    }
  } else {
    if (XVariable.empty())
      g.Instr("MOVLW " + std::to_string(XNumber));
    else
      EmitOnRegister(g, "MOVFW ", XVariable);
    store("SYS_TMP1");
    if (YVariable.empty())
      g.Instr("MOVLW " + std::to_string(YNumber));
    else
      EmitOnRegister(g, "MOVFW ", YVariable);
    store("SYS_TMP2");
  }
  g.Blank();
  EmitCallOut(g, "LCD_" + ModuleName + "_GOTOXY");
  g.Blank();
  // The module's routine may have changed the bank.
  ForgetBank(g);
}

void TLCDText::EmitMain(Gen& g) {
  const std::string cf = BitOperand(g, *this, CF);
  const std::string fd = Name + "_FD";
  const std::string M = "LCD_" + ModuleName + "_";
  const std::string setfd = ElementLabel(Name, "SETFD");
  EmitBanner(g, "; LCD -> ", Name);
  // A value or a place variable the code cannot read: a number typed as a
  // place variable would be read as the register of that address.
  const bool number = DisplayKind != kText;
  // A text element with empty text only clears the screen, so no position is sent.
  const bool placed = DisplayKind != kText || !LcdText.empty();
  // Each check runs even after an earlier one fails, because `known` stands to the right of &&.
  // Every unreadable name is therefore reported.
  bool known = !number || CheckNetName(g, *this, VAL.Name, NetUse::Value);
  if (placed && !XVariable.empty())
    known = CheckNetName(g, *this, XVariable, NetUse::Register) && known;
  if (placed && Rows != 1 && !YVariable.empty())
    known = CheckNetName(g, *this, YVariable, NetUse::Register) && known;
  if (!known) {
    EmitNotTranslated(g, Name);
    return;
  }

  // The saved bank is the one that holds on the no-edge path, which joins at END.
  const TrackedBank noEdge = EmitEdgeTest(g, cf, fd, setfd);
  if (placed) EmitPosition(g);
  const bool wide = number && EmitValueLoad(g);
  // The count is clamped again with the real width. A narrow decimal value given 5 digits prints
  // 3.
  const int digits = ClampLcdDigits(DisplayKind, wide, DigitCount);
  switch (DisplayKind) {
    case kText: EmitTextOut(g, M); break;
    case kDecimal: EmitDecimalOut(g, M, wide, digits); break;
    case kBinary: EmitBinaryOut(g, M, fd, wide, digits); break;
    case kHex:
    default: EmitHexOut(g, M, wide); break;
  }
  EmitEdgeMemory(g, cf, fd, setfd, noEdge);
}

// fd bit 0 holds the level of CF from the last pass. If it already equals the edge's end level,
// the code goes to SETFD to refresh it. Otherwise, if CF is not at the end level, it goes to END.
// Only a change on CF falls through to the output. Inverted swaps both tests, giving a falling
// edge.
TrackedBank TLCDText::EmitEdgeTest(Gen& g, const std::string& cf, const std::string& fd,
                                   const std::string& setfd) {
  const bool inv = CF.Inverted != 0;
  g.Comment(inv ? "; test of negative edge" : "; test of positiv edge");
  g.Blank();
  EmitOnRegister(g, inv ? "BTFSS " : "BTFSC ", fd + ",0");
  g.Instr("GOTO " + setfd);
  EmitOnRegister(g, inv ? "BTFSC " : "BTFSS ", cf);
  // No edge on the level just read: the edge memory already holds it.
  // Reading the pin again further down could see an edge that arrived in
  // between and store it without output.
  const TrackedBank noEdge = SaveBank(g);
  g.Instr("GOTO " + ElementLabel(Name, "END"));
  return noEdge;
}

// The low byte goes to SYS_TMP4, and the high byte goes to SYS_TMP5 only for a wide value.
bool TLCDText::EmitValueLoad(Gen& g) {
  const auto n = NumericName(VAL.Name);
  // A literal outside 0-65535 cannot be held in the two bytes.
  if (n && !g.TemporarySource && (*n < 0 || *n > 65535)) g.Error(msg::ValueRange, Name, VAL.Name);
  const bool wide = ValueIsWide(g);
  LoadValue(g, false);
  EmitOnRegister(g, "MOVWF ", "SYS_TMP4");
  if (wide) {
    LoadValue(g, true);
    EmitOnRegister(g, "MOVWF ", "SYS_TMP5");
  } else if (DisplayKind == kDecimal) {
    // A narrow decimal value gets a zeroed high byte.
    EmitOnRegister(g, "CLRF ", "SYS_TMP5");
  }
  return wide;
}

void TLCDText::EmitTextOut(Gen& g, const std::string& M) {
  // Empty text clears the display instead of writing anything.
  if (LcdText.empty()) {
    EmitCallOut(g, M + "CLR");
    g.Blank();
    return;
  }
  // On the 12-bit core each code is loaded and passed to WRITECHAR, one call per character, with
  // no table.
  if (g.device().Core12Bit) {
    g.EmitPageSelect(0, M + "WRITECHAR");
    for (int c : LcdTextCodes(LcdText)) {
      g.Instr("MOVLW " + std::to_string(c & 0xFF), "; " + LcdCommentChar(c));
      g.Instr("CALL " + M + "WRITECHAR");
    }
    ForgetBank(g);
    return;
  }
  // Elsewhere the address of the TAB_<Name> table, written by EmitAfterMain, goes to SYS_TMP4 (low
  // byte) and SYS_TMP5 (high byte) for WRITESTR.
  g.Instr("MOVLW LOW TAB_" + Name);
  EmitOnRegister(g, "MOVWF ", "SYS_TMP4");
  g.EmitBankSelect("SYS_TMP5");
  g.Instr("MOVLW HIGH TAB_" + Name);
  g.Instr("MOVWF SYS_TMP5");
  g.Blank();
  g.EmitPageSelect(0, M + "WRITESTR");
  g.Blank();
  g.Instr("CALL " + M + "WRITESTR");
  ForgetBank(g);
  g.Blank();
}

void TLCDText::EmitDecimalOut(Gen& g, const std::string& M, bool wide, int digits) {
  // Digit, leading-zero test and the one-line address switch would nest
  // three calls: more than the 12-bit core's two-level stack.
  if (g.device().Core12Bit && Rows == 1 && !g.TemporarySource)
    g.Error(msg::InvalidValue, Name, ModuleName + " 1 x " + std::to_string(CharsPerLine));
  // Bit 0 of SYS_TMP10 carries the leading-zeros choice. With fixed length, SYS_TMP9 gets w minus
  // the digit count; for example, narrow with 2 digits gives 2. Otherwise it is cleared.
  const int w = wide ? 6 : 4;
  g.Blank();
  EmitOnRegister(g, LeadingZeros == 1 ? "BSF " : "BCF ", "SYS_TMP10,0");
  if (FixedLength) {
    g.EmitBankSelect("SYS_TMP9");
    g.Instr("MOVLW " + std::to_string(w - digits));
    g.Instr("MOVWF SYS_TMP9");
  } else {
    EmitOnRegister(g, "CLRF ", "SYS_TMP9");
  }
  EmitCallOut(g, M + (wide ? "DEZO10000" : "DEZO100"));
}

// Bits are rotated out of SYS_TMP4, and SYS_TMP5 when wide, with the highest first. When leading
// zeros are blanked, bit 1 of fd marks that a 1 has been seen. The last bit is written after the
// loop with no blanking, so a zero value still shows "0".
void TLCDText::EmitBinaryOut(Gen& g, const std::string& M, const std::string& fd, bool wide,
                             int digits) {
  const int bits = wide ? 16 : 8;
  const bool blanks = LeadingZeros == 0;
  const std::string top = wide ? "SYS_TMP5" : "SYS_TMP4";
  if (blanks) EmitOnRegister(g, "BCF ", fd + ",1");
  const int shift = FixedLength ? bits - digits : 0;
  if (shift > 0) EmitBinarySkip(g, fd, wide, blanks, shift);
  g.Blank();
  // Example: narrow, not fixed, with blanks: 7 bits pass through the loop. After those 7 rotations
  // the original bit 0 sits in bit 7 of `top`.
  const int n = (FixedLength ? digits : bits) - (blanks ? 1 : 0);
  if (n > 0) {
    const std::string loop = "LCD_" + Name + "_BIN1";
    g.Instr("MOVLW " + std::to_string(n));
    EmitOnRegister(g, "MOVWF ", "SYS_TMP6");
    g.Blank();
    g.Label(loop);
    ForgetBank(g);
    g.EmitPageSelect(0, M + "WRITECHAR");
    EmitOnRegister(g, "RLF ", "SYS_TMP4,F");
    if (wide) EmitOnRegister(g, "RLF ", "SYS_TMP5,F");
    EmitBinaryDigit(g, fd, blanks);
    g.Instr("CALL " + M + "WRITECHAR");
    g.Blank();
    ForgetBank(g);
    g.EmitPageSelect(0, loop);
    EmitOnRegister(g, "DECFSZ ", "SYS_TMP6,F");
    g.LoopBack(loop, n);
  }
  if (blanks) {
    g.EmitPageSelect(0, M + "WRITECHAR");
    g.Instr("MOVLW 48");
    EmitOnRegister(g, "BTFSC ", top + ",7");
    g.Instr("MOVLW 49");
    g.Instr("CALL " + M + "WRITECHAR");
    ForgetBank(g);
  }
}

// Each pass clears carry before rotating, so zeros move in at the bottom while the skipped bits
// leave.
void TLCDText::EmitBinarySkip(Gen& g, const std::string& fd, bool wide, bool blanks, int shift) {
  // Leading bits beyond the count leave first; a 1 among them ends the
  // blanks as it does on screen.
  g.EmitBankSelect("SYS_TMP6");
  g.Instr("MOVLW " + std::to_string(shift));
  g.Instr("MOVWF SYS_TMP6");
  // The place was set through a call to the module's page.
  g.EmitPageSelect(0, ElementLabel(Name, "FIXED"));
  g.Label(ElementLabel(Name, "FIXED"));
  g.Instr("BCF STATUS,CARRY");
  EmitOnRegister(g, "RLF ", "SYS_TMP4,F");
  if (wide) EmitOnRegister(g, "RLF ", "SYS_TMP5,F");
  if (blanks) {
    g.EmitBankSelect(fd);
    g.Instr("BTFSC STATUS,CARRY");
    g.Instr("BSF " + fd + ",1");
  }
  EmitOnRegister(g, "DECFSZ ", "SYS_TMP6,F");
  g.LoopBack(ElementLabel(Name, "FIXED"), shift);
}

// Leaves the character for the carry in W. Without blanking it is '0' or '1'. With blanking, a
// space stays until the first 1 sets fd bit 1, and after that the character is '0' or '1'.
void TLCDText::EmitBinaryDigit(Gen& g, const std::string& fd, bool blanks) {
  if (!blanks) {
    g.Instr("MOVLW 48");
    g.Instr("BTFSC STATUS,CARRY");
    g.Instr("MOVLW 49");
  } else if (!g.device().Core12Bit) {
    g.EmitBankSelect(fd);
    g.Instr("MOVLW 0");
    g.Instr("BTFSC STATUS,CARRY");
    g.Instr("MOVLW 1");
    g.Instr("BTFSC STATUS,CARRY");
    g.Instr("BSF " + fd + ",1");
    g.Instr("BTFSC " + fd + ",1");
    g.Instr("ADDLW 48");
    g.Instr("BTFSS " + fd + ",1");
    g.Instr("ADDLW 32");
  } else {
    // No ADDLW on this core: pick the character with skips.
    g.EmitBankSelect(fd);
    g.Instr("BTFSC STATUS,CARRY");
    g.Instr("BSF " + fd + ",1");
    g.Instr("MOVLW 32");
    g.Instr("BTFSC " + fd + ",1");
    g.Instr("MOVLW 48");
    g.Instr("BTFSC STATUS,CARRY");
    g.Instr("MOVLW 49");
  }
}

// For each byte the high nibble goes first, through SWAPF, then the low one. The high byte goes
// first when wide. This BIN1 label does not clash with the binary loop's, since only one output
// kind is emitted per element.
void TLCDText::EmitHexOut(Gen& g, const std::string& M, bool wide) {
  g.Blank();
  g.Label("LCD_" + Name + "_BIN1");
  g.EmitPageSelect(0, M + "CONVERTHEX");
  auto nibbles = [&](const std::string& tmp) {
    EmitOnRegister(g, "SWAPF ", tmp + ",W");
    g.Instr("CALL " + M + "CONVERTHEX");
    ForgetBank(g);
    EmitOnRegister(g, "MOVFW ", tmp);
    g.Instr("CALL " + M + "CONVERTHEX");
    ForgetBank(g);
  };
  if (wide) nibbles("SYS_TMP5");
  nibbles("SYS_TMP4");
  g.Blank();
}

// The output path falls through into SETFD, as does the GOTO from the edge test. Both store CF's
// current level in fd bit 0 for the next pass.
void TLCDText::EmitEdgeMemory(Gen& g, const std::string& cf, const std::string& fd,
                              const std::string& setfd, const TrackedBank& noEdge) {
  // Setting the page to 255 marks it unknown, so a page select is emitted at this label that two
  // paths reach.
  g.CurrentCodePage = 255;
  g.EmitPageSelect(g.InstructionCounter, "");
  g.Label(setfd);
  g.Blank();
  ForgetBank(g);
  EmitOnRegister(g, "BTFSS ", cf);
  g.Instr("GOTO " + ElementLabel(Name, "SETFD2"));
  EmitOnRegister(g, "BSF ", fd + ",0");
  g.Instr("GOTO " + ElementLabel(Name, "END"));
  g.Label(ElementLabel(Name, "SETFD2"));
  ForgetBank(g);
  EmitOnRegister(g, "BCF ", fd + ",0");
  g.Label(ElementLabel(Name, "END"));
  // Also reached from the edge test, in the bank of CF.
  JoinBank(g, noEdge);
  g.Blank();
}

void TLCDText::EmitAfterMain(Gen& g) {
  if (g.device().Core12Bit) return;
  g.Blank();
  // The table ends with RETLW 0, and this is why BadLcdEscape rejects the code 0 in a text.
  if (DisplayKind == kText && !LcdText.empty()) {
    g.Label("TAB_" + Name);
    for (int c : LcdTextCodes(LcdText))
      g.Instr("RETLW " + std::to_string(c & 0xFF), "; " + LcdCommentChar(c));
    g.Instr("RETLW 0", "; end");
  }
  g.Blank();
}

// --------------------------------------------------------------- variables

void TLCDText::RegisterBytes(const std::string& name) {
  // An empty name registers the scratch bytes SYS_TMP1-5 and this element's edge memory byte. Any
  // other name goes on to the base class.
  if (!name.empty()) return TBauteil::RegisterBytes(name);
  for (int i = 1; i <= 5; ++i) TBauteil::RegisterBytes("SYS_TMP" + std::to_string(i));
  TBauteil::RegisterBytes(Name + "_FD");
}

// Likewise for bits: every bit of SYS_TMP1-5, and bits 0 and 1 of the edge memory byte.
void TLCDText::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  if (!name.empty()) return TBauteil::RegisterBits(name, kind, flag);
  for (int i = 1; i <= 5; ++i)
    for (int b = 0; b < 8; ++b)
      TBauteil::RegisterBits("SYS_TMP" + std::to_string(i) + "." + std::to_string(b), 2, 0);
  TBauteil::RegisterBits(Name + "_FD.0", 2, 0);
  TBauteil::RegisterBits(Name + "_FD.1", 2, 0);
}

// -------------------------------------------------------------- simulation

std::string TLCDText::FormatValue(std::int32_t value, bool wide) const {
  // The simulated screen text. Decimal is padded to 3 or 5 places with zeros or spaces. Hex always
  // has 2 or 4 digits, and it returns before the fixed-length cut. Binary blanks its leading
  // zeros, keeping the last digit. Fixed length keeps the last `digits` characters. Example:
  // narrow decimal 7 without leading zeros, fixed at 2, gives "  7" and then " 7".
  const std::uint32_t v = static_cast<std::uint32_t>(value) & (wide ? 0xFFFFu : 0xFFu);
  const int digits = ClampLcdDigits(DisplayKind, wide, DigitCount);
  std::string out;
  if (DisplayKind == kDecimal) {
    const std::string s = std::to_string(v);
    const int places = wide ? 5 : 3;
    out = std::string(static_cast<std::size_t>(std::max(0, places - static_cast<int>(s.size()))),
                      LeadingZeros == 1 ? '0' : ' ') +
          s;
  } else if (DisplayKind == kHex) {
    static const char* const kHexDigits = "0123456789ABCDEF";
    for (int i = (wide ? 3 : 1); i >= 0; --i) out.push_back(kHexDigits[(v >> (4 * i)) & 15]);
    return out;
  } else if (DisplayKind == kBinary) {
    const int bits = wide ? 16 : 8;
    for (int i = bits - 1; i >= 0; --i) out.push_back((v >> i) & 1 ? '1' : '0');
    if (LeadingZeros == 0)
      for (std::size_t i = 0; i + 1 < out.size() && out[i] == '0'; ++i) out[i] = ' ';
  }
  if (FixedLength && static_cast<int>(out.size()) > digits)
    out = out.substr(out.size() - static_cast<std::size_t>(digits));
  return out;
}

void TLCDText::SimStart() {
  ValueCell.Release();
  ValueIsWord = 0;
  if (DisplayKind != kText) {
    const std::string name = Cut(VAL.Name, 32);
    // A word value is either a literal outside 0-255 or a variable that has a register named
    // "<name>_HI".
    if (ValueCell.Bind(*this, name, kMsgUnknownInput)) {
      if (const auto n = NumericName(name))
        ValueIsWord = (*n > 255 || *n < 0) ? 1 : 0;
      else
        ValueIsWord = FindRegisterAddress(ws(), name + "_HI") >= 0 ? 1 : 0;
    }
  }
  XCell.Release();
  YCell.Release();
  // The position cells are optional. When one is unbound, SimStep uses the stored number.
  if (!XVariable.empty()) XCell.TryBind(ws(), XVariable);
  if (!YVariable.empty()) YCell.TryBind(ws(), YVariable);
  // LastCF starts at CF.Inverted.
  LastCF = CF.Inverted;
}

// Writes only on a pass where CF reads nonzero after a zero. An unbound value cell writes an empty
// string at the position. Empty text also clears the screen first.
void TLCDText::SimStep(Canvas&, int, int) {
  if (!Display) return;
  const std::uint8_t level = CF.GetState();
  if (LastCF != 0 || level == 0) {
    LastCF = level;
    return;
  }
  LastCF = 1;
  std::string out;
  if (DisplayKind == kText) {
    out = ExpandText();
    if (LcdText.empty()) Display->ClearLCD();
  } else if (ValueCell.bound()) {
    out = FormatValue(ValueCell.get(), ValueIsWord != 0);
  }
  const int x = XCell.bound() ? XCell.get() : XNumber;
  const int y = YCell.bound() ? YCell.get() : YNumber;
  Display->WriteLCD(x, y, out);
}

void TLCDText::SimStop() {
  VAL.Selected = 0;
  CF.Selected = 0;
  Display.reset();
  ValueCell.Release();
  XCell.Release();
  YCell.Release();
}

}  // namespace vx
