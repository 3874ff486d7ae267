// The source writer: line layout, instruction counting and the tracked
// bank and page selects.
#include "codegen/Gen.h"

#include <algorithm>
#include <cstddef>

#include "model/Bauteil.h"
#include "model/DeviceState.h"
#include "model/Messages.h"
#include "model/Workspace.h"

namespace vx {

namespace {

// Marks a tracked bank, bank bit, page or page bit as unknown. It never equals a real bit value of
// 0 or 1, so the next select always writes that bit.
constexpr std::uint8_t kUnknown = 255;
// Operands and names are cut to this many characters before they are looked up in the register
// table.
constexpr std::size_t kNameMax = 32;

std::string cut(const std::string& s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// substr clamps to the string's length, so a string shorter than the prefix simply compares
// unequal.
bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Index of the lowest bank (0..3) in a bank mask, -1 when the mask holds none.
int lowestBank(std::uint8_t mask) {
  // For example, mask 0b0110 gives 1, and mask 0 gives -1.
  for (int k = 0; k < 4; ++k)
    if (mask & (1u << k)) return k;
  return -1;
}

// Indexed by the target bank or page number, 0 to 3, and attached as the comment of each select
// instruction.
const char* const kBankComment[4] = {"; Bank 0", "; Bank 1", "; Bank 2", "; Bank 3"};
const char* const kPageComment[4] = {"; Page 0", "; Page 1", "; Page 2", "; Page 3"};

}  // namespace

// Both Gen constructors go through here, so a Gen built from a workspace reads the same settings,
// tables and message hooks as one built from a ready context.
EmitContext EmitContextOf(Workspace& ws) {
  Document& doc = ws.doc;
  return {.device = ws.device,
          .settings = doc.Settings,
          .resources = ws.analysis.Resources,
          .bitVars = ws.analysis.BitVarList,
          .byteVars = ws.analysis.ByteVarList,
          .regs = ws.regs,
          .registerIndex = ws.analysis.VarIndex,
          .elements = doc.Bauteile,
          .optimizeBankSelect = ws.OptimizeBankSelect,
          .messages = ws.seams.messages,
          .language = ws.Language};
}

Gen::Gen(const EmitContext& context) : cx_(context) {}

Gen::Gen(Workspace& ws) : Gen(EmitContextOf(ws)) {}

int Gen::RegisterAddress(const std::string& name) const {
  return FindRegisterAddress(cx_.regs, cx_.registerIndex, name);
}

void Gen::Error(int number, const std::string& text1, const std::string& text2) const {
  ShowError(cx_.messages, cx_.language, number, kMsgError, text1, text2);
}

// True only the first time this element, message and text come together, so regenerating the same
// element does not repeat its message.
bool Gen::FirstReport(const void* element, int message, const std::string& text) {
  return reported_.emplace(element, message, text).second;
}

bool Gen::FirstTimeBaseReport(const void* element) {
  return FirstReport(element, msg::InvalidValue, "TMR0");
}

// ---------------------------------------------------------------- layout

void Gen::put(std::string_view last) {
  // Every line ends in CR LF. lineNo_ counts the lines written so far, so lineNo_ + 1 is the
  // number of the line about to be written.
  text_ += last;
  text_ += "\r\n";
  ++lineNo_;
}

// Reserves twice each estimate so that growing the text and tables rarely reallocates them.
void Gen::Reserve(const Room& room) {
  text_.reserve(2 * room.text);
  instrLines_.reserve(2 * room.instructions);
  labels_.reserve(2 * room.labels);
}

namespace {

// What an unresolved bit name gives (ResolveBitName): no assembler takes it.
bool HasUnresolvedOperand(const std::string& text) {
  return text.find("??????????") != std::string::npos;
}

}  // namespace

// Starts a new timing stretch. Labels written before stretchStart_ count as outside it, and the
// called-cycle sum and the unbounded marker begin empty.
void Gen::ResetStretch() {
  CalledCycles = 0;
  UnboundedBy.clear();
  stretchStart_ = InstructionCounter;
}

// The GOTO's own noteCall marks a backward jump as unbounded; restoring the saved UnboundedBy
// undoes that when the label lies inside the stretch. For example, a label at address 10 with 0
// called cycles, a jump emitted at 14 (counter now 15), before = 6 and passes = 3 give body = 2*5
// + 6 - 0 = 16 and CalledCycles = 6 + 2*16 = 38.
void Gen::LoopBack(const std::string& label, int passes) {
  const auto at = labels_.find(label);
  const std::int64_t before = CalledCycles;
  const std::string unbounded = UnboundedBy;
  Instr("GOTO " + label);
  // A label not yet written or before the stretch leaves the stretch
  // unbounded; otherwise a bound known before the jump stays.
  if (at == labels_.end() || at->second.address < stretchStart_) return;
  UnboundedBy = unbounded;
  const std::int64_t body = 2 * static_cast<std::int64_t>(InstructionCounter - at->second.address) +
                            before - at->second.called;
  CalledCycles = before + std::max(0, passes - 1) * body;
}

// -1 when the label has not been written yet.
std::int32_t Gen::LabelAddress(const std::string& label) const {
  const auto at = labels_.find(label);
  return at == labels_.end() ? -1 : at->second.address;
}

// The target is the text after "CALL " or "GOTO " up to a blank, tab or ';'. A call adds the
// routine's known cycles, or marks the stretch unbounded by the first unknown routine. A jump to
// $, $-n or a label already written inside the stretch is backward and marks it unbounded; forward
// jumps change nothing.
void Gen::noteCall(std::string_view text) {
  const bool call = startsWith(text, "CALL ");
  if (!call && !startsWith(text, "GOTO ")) return;
  std::string_view target = text.substr(5);
  target = target.substr(0, target.find_first_of(" \t;"));
  if (call) {
    const auto counted = RoutineCycles.find(std::string(target));
    if (counted != RoutineCycles.end())
      CalledCycles += counted->second;
    else if (UnboundedBy.empty())
      UnboundedBy = target;
    return;
  }
  const auto at = labels_.find(target);
  const bool back = target == "$" || startsWith(target, "$-") ||
                    (at != labels_.end() && at->second.address >= stretchStart_ &&
                     at->second.address < InstructionCounter);
  if (back && UnboundedBy.empty()) UnboundedBy = target;
}

void Gen::Instr(const std::string& text) {
  if (HasUnresolvedOperand(text)) Faulty = true;
  // Records which output line holds which instruction address before the line is written.
  instrLines_.push_back({lineNo_ + 1, InstructionCounter});
  text_ += AsmIndent;
  put(text);
  // The counter is raised before noteCall, so a label at the jump's own address still counts as
  // behind it.
  ++InstructionCounter;
  noteCall(text);
}

void Gen::Instr(const std::string& text, const std::string& comment) {
  if (HasUnresolvedOperand(text)) Faulty = true;
  instrLines_.push_back({lineNo_ + 1, InstructionCounter});
  text_ += AsmIndent;
  text_ += text;
  text_ += AsmIndent;
  put(comment);
  ++InstructionCounter;
  noteCall(text);
}

// A repeated label is listed in repeatedLabels_, and its note moves to the newest place, so later
// LoopBack and LabelAddress calls use the last definition.
void Gen::noteLabel(const std::string& label) {
  const auto [at, first] = labels_.try_emplace(label, LabelNote{InstructionCounter, CalledCycles});
  if (first) return;
  repeatedLabels_.push_back(label);
  at->second = {InstructionCounter, CalledCycles};
}

void Gen::Label(const std::string& label) {
  noteLabel(label);
  put(label);
}

void Gen::LabelInstr(const std::string& label, const std::string& text) {
  noteLabel(label);
  instrLines_.push_back({lineNo_ + 1, InstructionCounter});
  text_ += label;
  text_ += AsmIndent;
  put(text);
  ++InstructionCounter;
  noteCall(text);
}

void Gen::Comment(const std::string& comment) { put(comment); }

void Gen::Blank() { put({}); }

void Gen::IndentOnly() { put(AsmIndent); }

void Gen::Line(const std::string& line) {
  if (HasUnresolvedOperand(line)) Faulty = true;
  put(line);
}

// ---------------------------------------------------------------- banks

void Gen::EmitBankSelect(const std::string& operand) {
  const DeviceParams& dev = cx_.device;
  std::string name = cut(operand, kNameMax);
  if (dev.BankCount == 1) return;
  const std::size_t comma = name.find(',');
  // A bit operand such as "FLAGS,3" is looked up as "FLAGS".
  if (comma != std::string::npos) name.resize(comma);
  // Unused table entries have empty names; an empty operand must not find one.
  if (name.empty()) return;

  const int address = RegisterAddress(name);
  if (address < 0) return;
  const TRegisterEntry* entry = &cx_.regs[static_cast<std::size_t>(address)];
  // Plain variables need no select on devices whose variables are reachable from every bank;
  // reserved entries are still selected.
  if (!dev.VarsNeedBankSelect && entry->Reserved == 0) return;

  const std::uint8_t mask = entry->BankMask;
  const bool optimize = cx_.optimizeBankSelect;
  // Without optimization the tracked bank is forgotten, so every call writes its select bits.
  if (!optimize) CurrentBank = kUnknown;
  if (CurrentBank == kUnknown) {
    CurrentRP0 = kUnknown;
    CurrentRP1 = kUnknown;
  }

  const std::string reg = dev.Core12Bit ? "FSR," : "STATUS,";
  const std::string bit0 = dev.Core12Bit ? "5" : "RP0";
  const std::string bit1 = dev.Core12Bit ? "6" : "RP1";

  // CurrentBank holds a bank mask bit (1 << bank), not a bank number. From a known bank 1 (mask
  // 2), a register with mask 1 gets BCF of bit 0 and CurrentBank becomes 1; from an unknown bank a
  // register in both banks (mask 3) gets no select.
  if (dev.BankCount == 2) {
    if (optimize && mask == 3) return;
    int target = -1;
    if (CurrentBank == kUnknown) {
      if (mask == 1)
        target = 0;
      else if (mask == 2)
        target = 1;
    } else {
      if (CurrentBank & mask) return;
      target = (mask & 1) ? 0 : 1;
    }
    if (target < 0) return;
    Instr((target == 0 ? "BCF " : "BSF ") + reg + bit0, kBankComment[target]);
    CurrentBank = static_cast<std::uint8_t>(1u << target);
    return;
  }

  // Targets the lowest bank the register lives in. Mask 0b1100 gives bank 2, so rp0 = 0 and rp1 =
  // 1: from a known bank 3 only bit 0 is cleared, while from bank 1 both bits are written.
  if (dev.BankCount == 4) {
    if (optimize && mask == 15) return;
    const bool known = CurrentBank != kUnknown;
    if (known && mask == 15) return;
    const int target = lowestBank(mask);
    if (target < 0) return;
    const std::uint8_t rp0 = target & 1;
    const std::uint8_t rp1 = (target >> 1) & 1;
    // From an unknown bank both bits are written. From a known bank a bit is
    // left alone only when its state is known to be right already.
    if (!known || CurrentRP0 != rp0) {
      Instr((rp0 ? "BSF " : "BCF ") + reg + bit0, kBankComment[target]);
      CurrentRP0 = rp0;
    }
    if (!known || CurrentRP1 != rp1) {
      Instr((rp1 ? "BSF " : "BCF ") + reg + bit1, kBankComment[target]);
      CurrentRP1 = rp1;
    }
    CurrentBank = static_cast<std::uint8_t>(1u << target);
  }
}

// Any value other than the four single-bank masks, for example 255, sets CurrentBank but leaves
// the bit states; EmitBankSelect then resets them as unknown.
void Gen::SetBankState(std::uint8_t bank) {
  CurrentBank = bank;
  switch (bank) {
    case 1:
      CurrentRP0 = 0;
      CurrentRP1 = 0;
      break;
    case 2:
      CurrentRP0 = 1;
      CurrentRP1 = 0;
      break;
    case 4:
      CurrentRP0 = 0;
      CurrentRP1 = 1;
      break;
    case 8:
      CurrentRP0 = 1;
      CurrentRP1 = 1;
      break;
    default: break;
  }
}

void EmitOnRegister(Gen& g, const std::string& mnemonic, const std::string& operand,
                    const std::string& comment) {
  g.EmitBankSelect(operand);
  if (comment.empty())
    g.Instr(mnemonic + operand);
  else
    g.Instr(mnemonic + operand, comment);
}

// SaveBank and RestoreBank snapshot the three tracked values, so code on separate paths can start
// from the same assumed bank.
TrackedBank SaveBank(const Gen& g) { return {g.CurrentBank, g.CurrentRP0, g.CurrentRP1}; }

void RestoreBank(Gen& g, const TrackedBank& b) {
  g.CurrentBank = b.bank;
  g.CurrentRP0 = b.rp0;
  g.CurrentRP1 = b.rp1;
}

// ---------------------------------------------------------------- pages

namespace {

// Code page of an address. A device table without a page size has all its
// code in page 0.
std::int32_t pageOf(std::int32_t address, std::int32_t pageSize) {
  // For example, address 0x900 with page size 0x800 is page 1. A negative address gives -1, so no
  // select is written.
  if (pageSize <= 0) return 0;
  if (address < 0) return -1;
  return address / pageSize;
}

}  // namespace

void Gen::EmitPageSelect(std::int32_t address, const std::string& label) {
  const DeviceParams& dev = cx_.device;
  if (dev.PageCount == 1) return;

  // With a label, the page comes from its high byte at assembly time, so the tracked page becomes
  // unknown and the next address-based select writes every bit.
  if (!label.empty()) {
    if (dev.Core12Bit) {
      Instr("MOVLW HIGH " + label + " << 4");
      Instr("MOVWF STATUS", "; Page");
    } else {
      Instr("MOVLW HIGH " + label, "; set page");
      Instr("MOVWF PCLATH");
    }
    CurrentCodePage = kUnknown;
    return;
  }

  if (CurrentCodePage == kUnknown) {
    CurrentPA0 = kUnknown;
    CurrentPA1 = kUnknown;
  }
  const std::int32_t page = pageOf(address, dev.PageSize);
  const std::string reg = dev.Core12Bit ? "STATUS," : "PCLATH,";
  const std::string bit0 = dev.Core12Bit ? "PA0" : "3";
  const std::string bit1 = dev.Core12Bit ? "PA1" : "4";

  // A bit is written only when its tracked value differs, so from an unknown state both are
  // written. An out-of-range page writes nothing and keeps the old state.
  if (dev.PageCount == 2) {
    if (page < 0 || page > 1) return;
    const std::uint8_t pa0 = static_cast<std::uint8_t>(page);
    if (CurrentPA0 != pa0) Instr((pa0 ? "BSF " : "BCF ") + reg + bit0, kPageComment[page]);
    CurrentPA0 = pa0;
    CurrentCodePage = static_cast<std::uint8_t>(page);
    return;
  }

  if (dev.PageCount == 4) {
    if (page < 0 || page > 3) return;
    const std::uint8_t pa0 = page & 1;
    const std::uint8_t pa1 = (page >> 1) & 1;
    if (CurrentPA0 != pa0) Instr((pa0 ? "BSF " : "BCF ") + reg + bit0, kPageComment[page]);
    if (CurrentPA1 != pa1) Instr((pa1 ? "BSF " : "BCF ") + reg + bit1, kPageComment[page]);
    CurrentPA0 = pa0;
    CurrentPA1 = pa1;
    CurrentCodePage = static_cast<std::uint8_t>(page);
  }
}

// A page above 3 is tracked as a page number without touching the bits; a negative address makes
// the page unknown.
void Gen::SetPageState(std::int32_t address) {
  const std::int32_t page = pageOf(address, cx_.device.PageSize);
  if (page >= 0 && page <= 3) {
    CurrentPA0 = page & 1;
    CurrentPA1 = (page >> 1) & 1;
  }
  CurrentCodePage = (page >= 0 && page < kUnknown) ? static_cast<std::uint8_t>(page) : kUnknown;
}

// ---------------------------------------------------------------- names

bool Gen::IsWordVariable(const std::string& name) const {
  // For example, "COUNT" is a word variable when "COUNT_HI" exists. A name too long for the
  // indexed lookup is searched entry by entry.
  const std::string hi = cut(name, kNameMax) + "_HI";
  if (hi.size() <= kNameMax) return RegisterAddress(hi) >= 0;
  // Longer than any allocated name: only an entry written as such matches.
  for (const TRegisterEntry& e : cx_.regs)
    if (e.Name == hi) return true;
  return false;
}

// On 8-pin types "GP2" becomes "GPIO2"; elsewhere "RB.3" becomes "PORTB,3". On false, operand
// holds only the cut name.
bool Gen::PinToOperand(const std::string& name, std::string& operand) const {
  operand = cut(name, kNameMax);
  std::string result;
  if (EightPinType(cx_.settings.ProcessorType)) {
    if (!startsWith(operand, "GP")) return false;
    result = "GPIO" + operand.substr(2);
  } else {
    if (!startsWith(operand, "R")) return false;
    result = "PORT" + operand.substr(1);
  }
  result = cut(result, kNameMax);
  const std::size_t dot = result.find('.');
  if (dot != std::string::npos) result[dot] = ',';
  operand = result;
  return true;
}

std::string BitNameOperand(const Gen& g, TBauteil& element, const std::string& connectionName,
                           const std::string& connector) {
  // The operand is returned even when unresolved. Instr and Line then see its placeholder and mark
  // the source faulty.
  const BitNameResult r = element.ResolveBitName(element, connectionName);
  if (!r.resolved && !g.TemporarySource) {
    std::string where = connector.empty() ? connectionName : connector;
    // With connector "IN" and name "X", the message names "IN = X".
    if (!connector.empty() && !connectionName.empty()) where += " = " + connectionName;
    g.Error(msg::NoBitName, element.Name, where);
  }
  return r.operand;
}

namespace {
// Always marks the source faulty and returns false, so callers can return its result. The message
// appears once per element and text, and never for a temporary source.
bool ReportMissingPin(Gen& g, const TBauteil& element, const std::string& text) {
  g.Faulty = true;
  if (!g.TemporarySource && g.FirstReport(&element, msg::NoSuchPin, text))
    g.Error(msg::NoSuchPin, element.Name, text);
  return false;
}

bool PinServes(const ProjectSettings& s, const std::string& pin, PinUse use) {
  // The fit is asked for writing whenever the use is not a plain read.
  const PinFit fit = ConfiguredPinFit(pin, s.ProcessorType, s.OscillatorType, s.MclrMode,
                                      use != PinUse::Read);
  return fit == PinFit::Usable || (fit == PinFit::InputOnly && use == PinUse::Write);
}
}  // namespace

bool CheckDevicePin(Gen& g, const TBauteil& element, const std::string& text, PinUse use) {
  const ProjectSettings& s = g.settings();
  // A Port use checks the whole port name, not one pin.
  if (use == PinUse::Port ? IsDevicePort(text, s.ProcessorType) : PinServes(s, text, use))
    return true;
  return ReportMissingPin(g, element, text);
}

bool CheckPinOfPort(Gen& g, const TBauteil& element, const std::string& name, PinUse use) {
  const ProjectSettings& s = g.settings();
  const std::string pin = PinOfBitName(name, s.ProcessorType);
  // Names that map to no pin, or to a port the device lacks, pass; only a real port pin that does
  // not serve the use fails.
  if (pin.empty() || !IsDevicePort(pin.substr(0, 2), s.ProcessorType) || PinServes(s, pin, use))
    return true;
  return ReportMissingPin(g, element, name);
}

bool CheckOwnLines(Gen& g, const TBauteil& element, const std::vector<OwnLine>& lines) {
  const std::optional<SharedPin> shared = FindSharedPin(lines, g.settings().ProcessorType);
  // True when no pin is shared among the element's own lines; otherwise the shared pin's text is
  // reported.
  return !shared || ReportMissingPin(g, element, shared->text);
}

}  // namespace vx
