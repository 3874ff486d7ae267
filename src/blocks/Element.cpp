/*
 * Implements the shared base of the function blocks together with the helpers they use to write
 * assembler, run property dialogs and bind simulated values. A type registers its connectors in
 * numbering order, and that list then drives Done, hit testing, record writing, SimStop and name
 * checks. The drawing helpers choose the 3D or flat look from the workspace display settings. The
 * code-writing helpers build banners and labels, check bit and byte operands against register
 * addresses and include symbols, track the bank, pad to page boundaries and measure code size on a
 * probe generator whose messages are suppressed. The edit cycle shows a dialog again until a check
 * accepts its entries, and simulation bindings point at the last analysis variable of a name or at
 * an owned cell.
 */
#include "blocks/Element.h"

#include <algorithm>
#include <set>

#include "codegen/Gen.h"
#include "codegen/IncludeSymbols.h"
#include "devices/Device.h"
#include "model/DeviceState.h"
#include "model/DrawKit.h"
#include "model/Factory.h"
#include "model/Messages.h"
#include "model/Seams.h"
#include "model/Simulation.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

// ------------------------------------------------------------- the element

void TElement::InitElement(Workspace& ws, int x, int y, std::uint8_t kind, int width, int height,
                           const std::string& defaultName) {
  // The base Init runs first, so the type's size, kind and default name set afterwards are the
  // values the element keeps.
  Init(ws, x, y);
  Width = width;
  Height = height;
  Kind = kind;
  Name = defaultName;
}

TBauteil* TElement::Done() {
  // Every registered connector is released in numbering order; the element itself is handed back
  // to the caller.
  for (TAnschluss* c : connectors_) c->Done();
  return this;
}

TAnschluss* TElement::FindAnschluss(int x, int y) {
  // The first hit wins, so where connectors overlap, HitTestOrder decides which one is found; a
  // type can leave unused connectors out of that list.
  for (TAnschluss* c : HitTestOrder())
    if (AnschlussHitTest(x, y, *c)) return c;
  return nullptr;
}

void TElement::Record(RecordIO& io) {
  // The sequence below is the record's layout: base, type settings, connectors in RecordOrder, the
  // Page byte, then the reserved zeros. Reordering any step changes what is written.
  BaseRecord(io);
  RecordSettings(io);
  for (TAnschluss* c : RecordOrder()) c->Record(io);
  io.u8(Page);
  io.zeros(ZeroRunLength());
}

void TElement::SimStop() {
  // Only Selected is cleared here; wires and names stay untouched.
  for (TAnschluss* c : connectors_) c->Selected = 0;
}

TAnschluss* TElement::ConnectorAt(int i) {
  // Negative or too-large indices give null instead of indexing past the vector.
  if (i < 0 || i >= static_cast<int>(connectors_.size())) return nullptr;
  return connectors_[static_cast<std::size_t>(i)];
}

void TElement::PlaceForDraw(int dx, int dy) {
  // AbsX/AbsY start at the given offset, and AbsolutePosition then adds the element's own place to
  // them.
  AbsX = dx;
  AbsY = dy;
  AbsolutePosition(AbsX, AbsY);
}

void TElement::DrawBody(Canvas& c, int x1, int y1, int x2, int y2) {
  const DisplaySettings& d = ws().display;
  c.setPenMode(PenMode::Copy);
  // The border colour follows the selection, so a selected element stands out in both looks.
  c.setPenColor(Selected ? d.ObjectSelectedBorderColor : d.ObjectBorderColor);
  c.setBrushStyle(BrushStyle::Solid);
  c.setBrushColor(d.BackColor);
  if (d.Draw3D)
    Draw3DBox(c, x1, y1, x2, y2, Selected != 0);
  else
    c.rectangle(x1, y1, x2, y2);
}

void TElement::DrawElementName(Canvas& c, int x, int y) {
  const DisplaySettings& d = ws().display;
  c.setFont(d.DrawFontName, d.DrawFontHeight);
  c.setFontColor(d.ObjectIdentifierColor);
  c.setBrushStyle(BrushStyle::Solid);
  c.setBrushColor(d.BackColor);
  c.textOut(x, y, Name);
}

void TElement::DrawInnerText(Canvas& c, int x, int y, const std::string& text) {
  // In the 3D look the text is shadowed and drawn active when selected. The brush is set back to
  // Solid afterwards, so later fills are not left transparent.
  if (ws().display.Draw3D) {
    const DisplaySettings& d = ws().display;
    c.setFont(d.DrawFontName, d.DrawFontHeight);
    DrawShadowText(c, x, y, text, Selected != 0);
    c.setBrushStyle(BrushStyle::Solid);
    return;
  }
  DrawPlainInnerText(c, x, y, text);
}

void TElement::DrawPlainInnerText(Canvas& c, int x, int y, const std::string& text) {
  const DisplaySettings& d = ws().display;
  c.setFont(d.DrawFontName, d.DrawFontHeight);
  c.setFontColor(d.ObjectInnerTextColor);
  // Inside a 3D body the sheet background would show as a box.
  c.setBrushStyle(BrushStyle::Clear);
  c.textOut(x, y, text);
  // Restores the solid brush so the caller's next rectangle or text is filled again.
  c.setBrushStyle(BrushStyle::Solid);
}

void TElement::DrawWidthMark(Canvas& c, int x, int y, const std::string& text) {
  if (!ws().display.Draw3D) {
    DrawPlainInnerText(c, x, y, text);
    return;
  }
  const DisplaySettings& d = ws().display;
  c.setFont(d.DrawFontName, d.DrawFontHeight);
  // Passing false keeps the width mark unhighlighted even when the element is selected.
  DrawShadowText(c, x, y, text, false);
  c.setBrushStyle(BrushStyle::Solid);
}

TextSize MeasureText(const Workspace& ws, const FontSpec& font, const std::string& text) {
  // A measure hook, when present, overrides the fixed metrics entirely.
  if (ws.seams.measure) return ws.seams.measure->measureText(font, text);
  const int h = font.height < 0 ? -font.height : font.height;
  // Worked example: height 14 gives (56+3)/7 = 8 units per character, so "ABC" measures 24 by 14.
  // A negative height counts by its absolute value, and per-character width never drops below 1.
  const int perChar = std::max(1, (h * 4 + 3) / 7);
  return {static_cast<int>(text.size()) * perChar, h};
}

// --------------------------------------------------------- generated code

const std::string& BannerStars() {
  // Built once on first use and shared by every banner.
  static const std::string kStars = ";" + std::string(51, '*');
  return kStars;
}

void EmitBanner(Gen& g, const std::string& kindLine, const std::string& name) {
  g.Comment(BannerStars());
  g.Comment(kindLine + name);
  g.Comment(BannerStars());
  g.Blank();
}

std::string ElementLabel(const std::string& name, const std::string& suffix) {
  return "LABEL_" + name + "_" + suffix;
}

namespace {

// Which connector of the element it is, for a message: its label, or for an
// unlabelled one its place among the element's inputs or outputs, in the
// messages' language.
std::string ConnectorCaption(TBauteil& element, const TAnschluss& c, int lang) {
  // A label, when set, is used as it stands; otherwise the caption counts connectors of the same
  // kind up to and including this one, so the first input is "input 1". Language 1 selects German
  // words, 3 Italian, and any other value English.
  if (!c.Label.empty()) return c.Label;
  int n = 0;
  for (const TAnschluss* other : element.Connectors()) {
    if (other->Kind == c.Kind) ++n;
    if (other == &c) break;
  }
  const bool input = c.Kind == kKindInput;
  const char* word = lang == 1   ? (input ? "Eingang " : "Ausgang ")
                     : lang == 3 ? (input ? "ingresso " : "uscita ")
                                 : (input ? "input " : "output ");
  return word + std::to_string(n);
}

// Bit numbers and the words the include file or the header defines (Z, C,
// RP0, ZERO, CARRY); nothing can be said when the include file is missing.
bool KnownBit(int processorType, const std::string& bit) {
  if (bit.empty()) return false;
  // Pure digit strings are accepted as bit numbers without looking them up.
  if (std::all_of(bit.begin(), bit.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
    return true;
  if (bit == "ZERO" || bit == "CARRY") return true;
  const std::set<std::string>& symbols = IncludeSymbols(DeviceIncludeName(processorType));
  // An empty symbol set accepts every word, since nothing can be checked against it.
  return symbols.empty() || symbols.count(bit) != 0;
}

}  // namespace

std::string BitOperand(Gen& g, TBauteil& element, const TAnschluss& c) {
  // The caption is only for the message of a name that does not resolve.
  const BitNameResult resolved = element.ResolveBitName(element, c.Name);
  std::string operand = CutName(
      resolved.resolved
          ? resolved.operand
          : BitNameOperand(g, element, c.Name, ConnectorCaption(element, c, g.context().language)));
  // Without operand checking, the cut operand is returned as resolved, even when it is not a
  // byte,bit pair.
  if (!g.CheckOperands) return operand;
  const std::size_t comma = operand.find(',');
  if (comma == std::string::npos) return operand;  // message 1 was given
  // For "PORTB,3", byte is "PORTB" and the bit checked below is "3".
  const std::string byte = operand.substr(0, comma);
  const int message = c.Kind == kKindOutput ? kMsgUnknownOutput : kMsgUnknownInput;
  if (NumericName(byte)) {
    // A number would be the register of that address: the operand stays one
    // the assembler refuses, as an unresolved name's.
    ReportOnce(g, element, message, c.Name);
    return vx::ResolveBitName(".", false).operand;
  }
  // An output declares its variable; a port's name declares nothing, and
  // the device may lack that port.
  const bool port = PortAliasName(c.Name.substr(0, c.Name.find('.')));
  // An output that is not a port declares its own byte, so only inputs and port names need a known
  // register address and a known bit word.
  if ((c.Kind != kKindOutput || port) &&
      (g.RegisterAddress(byte) < 0 ||
       !KnownBit(g.settings().ProcessorType, operand.substr(comma + 1)))) {
    ReportOnce(g, element, message, c.Name);
    g.Faulty = true;  // the assembler would refuse the name
  } else {
    // A name that passed is recorded as a read or a write of its pin.
    CheckPinOfPort(g, element, c.Name, c.Kind == kKindOutput ? PinUse::Write : PinUse::Read);
  }
  return operand;
}

std::string ByteOperand(TAnschluss8& c) { return c.MultiBitName(); }

std::string HighByteOperand(TAnschluss8& c) { return c.MultiBitName() + "_HI"; }

const char* SkipIfSet(bool inverted) { return inverted ? "BTFSC " : "BTFSS "; }
const char* SkipIfClear(bool inverted) { return inverted ? "BTFSS " : "BTFSC "; }
const char* SetBit(bool inverted) { return inverted ? "BCF " : "BSF "; }
const char* ClearBit(bool inverted) { return inverted ? "BSF " : "BCF "; }

// 255 is the value this code uses for an unknown bank.
void ForgetBank(Gen& g) { g.SetBankState(255); }

void JoinBank(Gen& g, const TrackedBank& jumped) {
  // The bank stays known only if the bank at fall-through equals the bank the jump left with.
  if (!(SaveBank(g) == jumped)) ForgetBank(g);
}

void EmitCallOut(Gen& g, const std::string& label) {
  // The page is selected before the CALL so the target is reached from any page; the called
  // routine may switch banks, hence the forget.
  g.EmitPageSelect(0, label);
  g.Instr("CALL " + label);
  ForgetBank(g);
}

void EmitGotoOut(Gen& g, const std::string& label) {
  g.EmitPageSelect(0, label);
  g.Instr("GOTO " + label);
}

// Nothing falls into the subroutine section, so the padding never runs.
void KeepOnOnePage(Gen& g, int words, int entrySpan) {
  const DeviceParams& dev = g.device();
  if (!dev.PagingNeeded || dev.PageSize <= 0) return;
  // Worked example: with PageSize 2048 and counter 4000, used is 1952. With 200 words, 2152
  // exceeds the page, so next is 4096 and 96 NOPs are written, provided 4096 is below RomSize.
  const std::int32_t used = g.InstructionCounter % dev.PageSize;
  // The 12-bit CALL reaches only the first half of a page.
  const bool callable = !dev.Core12Bit || used + std::max(entrySpan, 1) <= 256;
  // A routine longer than a whole page can never fit on one, so it is not padded.
  if (callable && (used + words <= dev.PageSize || words > dev.PageSize)) return;
  const std::int32_t next = g.InstructionCounter - used + dev.PageSize;
  // No padding happens when the next page would lie beyond ROM.
  if (next >= dev.RomSize) return;
  while (g.InstructionCounter < next) g.Instr("NOP");
}

int MeasureWords(Gen& g, const std::function<void(Gen&)>& emit) {
  // The probe copies the fields that shape the emitted code but not the bank state.
  // TemporarySource keeps its messages quiet, and the four extra words are the spare margin.
  Gen probe(g.context());
  probe.AsmIndent = g.AsmIndent;
  probe.CheckOperands = g.CheckOperands;
  probe.InstructionCounter = g.InstructionCounter;
  probe.PortDirectionBits = g.PortDirectionBits;
  probe.PortOutputBits = g.PortOutputBits;
  probe.TemporarySource = true;
  emit(probe);
  return probe.InstructionCounter - g.InstructionCounter + 4;
}

std::optional<std::int32_t> NumericName(const std::string& name) { return ParseNumericName(name); }

std::string NumericLiteral(const std::string& name) {
  const auto v = ParseNumericName(name);
  return v ? std::to_string(*v) : name;
}

bool NumericFitsWidth(const std::string& name, int bits) {
  const auto v = ParseNumericName(name);
  if (!v) return true;
  // Any width below 16 is treated as a byte. For example, 300 fails at 8 bits and passes at 16,
  // and any negative value fails both.
  const std::int32_t top = bits >= 16 ? 0xFFFF : 0xFF;
  return *v >= 0 && *v <= top;
}

bool CheckNumericWidth(Gen& g, const TBauteil& element, const std::string& operand, int bits) {
  if (NumericFitsWidth(operand, bits)) return true;
  TranslationMessage(g, kMsgValueRange, element.Name, operand);
  return false;
}

void EmitLoadByte(Gen& g, const std::string& operand) {
  if (NumericName(operand)) {
    g.Instr("MOVLW " + NumericLiteral(operand));
    return;
  }
  // For a register, the bank select is left to EmitOnRegister ahead of the MOVF.
  EmitOnRegister(g, "MOVF ", operand + ",W");
}

void EmitLoadLow(Gen& g, const std::string& operand) {
  if (NumericName(operand)) {
    g.Instr("MOVLW LOW " + NumericLiteral(operand));
    return;
  }
  EmitOnRegister(g, "MOVF ", operand + ",W");
}

void EmitLoadHigh(Gen& g, const std::string& operand) {
  if (NumericName(operand)) {
    g.Instr("MOVLW HIGH " + NumericLiteral(operand));
    return;
  }
  EmitOnRegister(g, "MOVF ", operand + "_HI,W");
}

void TranslationMessage(Gen& g, int message, const std::string& text1, const std::string& text2) {
  // Probe and source-view passes would otherwise repeat every message after each edit.
  if (g.TemporarySource) return;
  g.Error(message, text1, text2);
}

void EmitNotTranslated(Gen& g, const std::string& name) {
  g.Comment("; " + name + " not translated: unknown variable");
  g.Blank();
}

void ReportOnce(Gen& g, const TBauteil& element, int message, const std::string& text) {
  // FirstReport is keyed on element, message and text, so each fault appears once per pass.
  if (g.FirstReport(&element, message, text)) TranslationMessage(g, message, element.Name, text);
}

namespace {

bool CheckNetOperand(Gen& g, const TBauteil& element, const std::string& net,
                     const std::string& operand, NetUse use, int message) {
  bool ok = false;
  // An empty operand always fails. A numeric net passes only as a loaded value. A write to a
  // non-port name passes without a register, and every other case needs the operand to have a
  // register address.
  if (operand.empty())
    ok = false;
  else if (NumericName(net))
    ok = use == NetUse::Value;
  else
    ok = (use == NetUse::Write && !PortAliasName(net)) || g.RegisterAddress(operand) >= 0;
  if (ok) return true;
  // A zero message picks the unknown-output or unknown-input number from the use.
  if (message == 0) message = use == NetUse::Write ? kMsgUnknownOutput : kMsgUnknownInput;
  ReportOnce(g, element, message, net.empty() ? "!" : net);
  return false;
}

}  // namespace

bool CheckNet(Gen& g, const TBauteil& element, TAnschluss8& c, NetUse use, int message) {
  // The operand is the connector's MultiBitName cut by CutName, while the report names the net
  // itself.
  return CheckNetOperand(g, element, c.Name, CutName(c.MultiBitName()), use, message);
}

bool CheckNetName(Gen& g, const TBauteil& element, const std::string& name, NetUse use,
                  int message) {
  return CheckNetOperand(g, element, name, CutName(name), use, message);
}

// ------------------------------------------------------------ edit cycle

int CheckElementName(const std::string& entry, const std::string& defaultName,
                     std::string& accepted, const TBauteil* self) {
  std::string name = NormName(entry);
  // An empty entry takes the default without the syntax and length checks; with `self`, it still
  // goes through the port and duplicate check below.
  if (name.empty())
    name = defaultName;
  else if (!IsVariableName(name) || name.size() > kNameStemLength)
    return kMsgInvalidName;
  if (self && (PortAliasName(name) || NameTakenByAnother(*self, name))) return kMsgInvalidName;
  accepted = name;
  return 0;
}

namespace {

bool FitsNameRule(ElementType::NameRule rule, const std::string& name) {
  using Rule = ElementType::NameRule;
  switch (rule) {
    case Rule::Variable: return IsVariableName(name);
    case Rule::Symbol:
      // Symbol names start with "_" or an upper-case letter, and the rest must pass IsNameText.
      return !name.empty() && (name[0] == '_' || (name[0] >= 'A' && name[0] <= 'Z')) &&
             IsNameText(name);
    case Rule::Value:
      // A numeric value must lie between 0 and 65535; any other entry must be a variable name.
      if (const auto v = ParseNumericName(name)) return *v >= 0 && *v <= 0xFFFF;
      return IsVariableName(name);
    case Rule::Free: return true;
    case Rule::Text:
    case Rule::Unset: break;
  }
  return IsNameText(name);
}

}  // namespace

std::string TElement::NameFault() const {
  // The checks run in order, and the first non-empty fault is returned: the base fault, then the
  // name rule, then the first faulty connector.
  if (std::string bad = TBauteil::NameFault(); !bad.empty()) return bad;
  if (!FitsNameRule(FactsOf(*this).nameRule, Name)) return NameFaultUnless(false, "name", Name);
  for (const TAnschluss* c : connectors_)
    if (std::string bad = c->NameFault(); !bad.empty()) return bad;
  return {};
}

bool NameTakenByAnother(const TBauteil& self, const std::string& name) {
  // Two elements of one name would write the same labels.
  for (const TBauteil* other : self.ws().doc.Bauteile) {
    // Self, elements with an Owner, elements of kind kKindKnoten and elements that only borrow
    // their name never count as taken.
    if (other == &self || other->Owner || other->Kind == kKindKnoten) continue;
    if (FactsOf(*other).nameBorrowed) continue;
    if (other->Name == name) return true;
  }
  return false;
}

std::optional<int> WholeNumberIn(const std::string& text, int lo, int hi) {
  const auto v = ParseNumericName(text);
  // Both bounds are inclusive; text that does not parse, or lies out of range, gives no value.
  if (!v || *v < lo || *v > hi) return std::nullopt;
  return *v;
}

void ShowVerdict(Workspace& ws, const EditVerdict& v) {
  // When the verdict marks the entry as empty, the language's empty-entry text replaces text2.
  ShowError(ws, v.message, kMsgError, v.text1, v.empty ? EmptyEntryText(ws.Language) : v.text2);
}

bool RunEditCycle(Workspace& ws, DialogData& data, const std::function<EditVerdict()>& check,
                  const std::function<void(int field)>& putBack) {
  // Without a dialog hook, the edit counts as cancelled.
  if (!ws.seams.dialogs) return false;
  for (;;) {
    if (!ws.seams.dialogs->showDialog(data)) return false;
    const EditVerdict v = check();
    if (v.accepted()) return true;
    ShowVerdict(ws, v);
    // Only the rejected field is reset before the dialog reappears; everything else keeps what the
    // user typed.
    putBack(v.field);
  }
}

// ------------------------------------------------------------ simulation

namespace {

// On the chip a port register is the pins themselves. The simulation keeps
// no byte for a port (RB or GP are never variables), so a port register's
// own name gets none either: a plain cell would show values the pins never
// have.
bool IsPortRegister(const Workspace& ws, const std::string& name) {
  static const char* const kPorts[] = {"PORTA", "PORTB", "PORTC", "PORTD", "PORTE", "GPIO"};
  // Only the listed names can qualify, and then only if the first matching register entry is
  // marked Reserved.
  if (std::none_of(std::begin(kPorts), std::end(kPorts), [&](const char* p) { return name == p; }))
    return false;
  for (const TRegisterEntry& e : ws.regs)
    if (e.Name == name) return e.Reserved != 0;
  return false;
}

}  // namespace

std::int32_t* FindLastByteVar(Workspace& ws, const std::string& name) {
  if (IsPortRegister(ws, name)) return nullptr;
  // The switch-on binds every element: one walk of the list for all of them.
  if (const ByteVarCellIndex* index = ws.sim.ByteVarCells) {
    const auto it = index->cells.find(name);
    return it == index->cells.end() ? nullptr : it->second;
  }
  std::int32_t* found = nullptr;
  for (TVarEntry& e : ws.analysis.ByteVarList)
    if (e.Name == name) found = &e.Value;
  return found;
}

bool SimBinding::TryBind(Workspace& ws, const std::string& name) {
  // Releasing first drops any earlier target and frees a previous own cell.
  Release();
  if (std::int32_t* v = FindLastByteVar(ws, name)) {
    target_ = v;
    return true;
  }
  // Variables are looked up before numbers; a numeric name gets a private cell holding its value.
  if (const auto n = NumericName(name)) {
    own_ = std::make_unique<std::int32_t>(*n);
    target_ = own_.get();
    return true;
  }
  return false;
}

bool SimBinding::Bind(TBauteil& element, const std::string& name, int message) {
  if (TryBind(element.ws(), name)) return true;
  // The error names the element, with "!" as its second text.
  ShowError(element.ws(), message, kMsgError, element.Name, "!");
  return false;
}

void SimBinding::BindOwn(std::int32_t value) {
  own_ = std::make_unique<std::int32_t>(value);
  target_ = own_.get();
}

void SimBinding::Release() {
  target_ = nullptr;
  own_.reset();
}

void RaiseSimulationError(Workspace& ws) { ws.sim.SimulationError = true; }
// The step's elapsed time is taken directly from SimRate.
int StepElapsedMs(const Workspace& ws) { return ws.sim.SimRate; }

}  // namespace vx
