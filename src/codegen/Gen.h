// The generation context: one translation pass's source text, its line
// layout, the instruction counter and the tracked bank and page state.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "devices/Device.h"
#include "devices/Registers.h"
#include "model/Analysis.h"
#include "model/Document.h"

namespace vx {

class MessageSink;
class TBauteil;
struct OwnLine;
struct VarListIndex;
struct Workspace;

// What emission reads: the device, the project's settings, the results of
// the pass's analysis (resource flags, variable lists, register table), the
// element list, and where messages go. Each piece is the workspace's own,
// seen as it stands when read.
struct EmitContext {
  const DeviceParams& device;
  const ProjectSettings& settings;
  const ResourceFlags& resources;
  const VarList& bitVars;
  const VarList& byteVars;
  const RegisterTable& regs;
  // The register table's index while a translation keeps one, else null.
  VarListIndex* const& registerIndex;
  const BauteilList& elements;
  const bool& optimizeBankSelect;
  // The sink at the time of a message (a pass holds its messages back).
  MessageSink* const& messages;
  const std::uint8_t& language;
};

EmitContext EmitContextOf(Workspace& ws);

class Gen {
public:
  explicit Gen(const EmitContext& context);
  explicit Gen(Workspace& ws);

  // ---- what emission reads ----
  const EmitContext& context() const { return cx_; }
  const DeviceParams& device() const { return cx_.device; }
  const ProjectSettings& settings() const { return cx_.settings; }
  const ResourceFlags& resources() const { return cx_.resources; }
  const RegisterTable& regs() const { return cx_.regs; }
  const BauteilList& elements() const { return cx_.elements; }
  // Address of the register of that name, -1 if none.
  int RegisterAddress(const std::string& name) const;
  // Shows error message `number` with its two texts.
  void Error(int number, const std::string& text1 = "", const std::string& text2 = "") const;

  // ---- generation state ----
  std::string AsmIndent = "\t";
  std::int32_t InstructionCounter = 0;
  std::uint8_t CurrentBank = 255;
  std::uint8_t CurrentRP0 = 255;
  std::uint8_t CurrentRP1 = 255;
  std::uint8_t CurrentCodePage = 255;
  std::uint8_t CurrentPA0 = 255;
  std::uint8_t CurrentPA1 = 255;
  std::int32_t MainAddress = 0;
  std::int32_t EepromNextAddress = 0;
  // Port texts per port letter (0 = A or GPIO, 1 = B, ...): eight "0"/"1"
  // characters, bit 7 first. Direction "1" = input.
  std::array<std::string, 16> PortOutputBits;
  std::array<std::string, 16> PortDirectionBits;
  // True while the source view's temporary source is written: unresolved
  // bit names then give no message.
  bool TemporarySource = false;
  // The register table is this plan's (a translation pass after its
  // analysis): bit operands are checked against it.
  bool CheckOperands = false;
  // What the first element that needs it has written in this pass: the
  // shared internal and external EEPROM routines, a sleep element's wake-up
  // part of the interrupt routine, the EEPROM data block's reservation.
  bool EeIntRoutinesDone = false;
  bool EeExtRoutinesDone = false;
  bool SleepInterruptEmitted = false;
  bool EepromDataUsed = false;
  // Set by an element whose code could not run right on this chip (its
  // message says why): the translation then writes no source.
  bool Refused = false;
  // The initialisation starts on a page of its own (an earlier pass found
  // it across a page boundary, where its jumps would land on the page it
  // began on); set when this pass found it across one.
  bool InitOnNewPage = false;
  bool InitCrossesPage = false;
  // The source holds what the assembler would reject (an operand of a bit
  // without a name, set by Instr and Line; a variable named like an
  // assembler word): not for assembly.
  bool Faulty = false;
  // Entry addresses of the shared routines written so far in this pass
  // (SYSMUL8 ...): callers select their page and check that a 12-bit CALL
  // reaches them.
  std::map<std::string, std::int32_t> RoutineAddresses;
  // Worst-case instruction cycles of shared routines from their CALL to
  // their return, as their writers count them. The polled 12-bit time base
  // bounds the main loop's stretches between two polls with them.
  std::map<std::string, std::int64_t> RoutineCycles;
  // Since the last ResetStretch: the cycles of the counted routines called,
  // and what leaves the stretch without a bound: the first routine called
  // that has no count, or a jump back into the stretch (a loop).
  std::int64_t CalledCycles = 0;
  std::string UnboundedBy;
  void ResetStretch();
  // A loop whose jump back runs at most passes - 1 times: writes
  // "GOTO label" and counts the body from `label` to here `passes` times
  // for the stretch, the counted calls in it included.
  void LoopBack(const std::string& label, int passes);
  // The address a label was written at in this pass, -1 if none.
  std::int32_t LabelAddress(const std::string& label) const;
  // True the first time in this pass that `element` reports `message` with
  // `text`: a fault the code meets on every way through an element (a
  // common net read once per way) is shown once.
  bool FirstReport(const void* element, int message, const std::string& text);
  // True the first time in this pass that `element` is reported for keeping
  // the time base from counting (its own use of TMR0, a stretch the polled
  // time base cannot bound): one cause, one message.
  bool FirstTimeBaseReport(const void* element);

  // ---- line layout; every line ends with CR LF ----
  // An instruction: AsmIndent, text. Adds one word to InstructionCounter.
  void Instr(const std::string& text);
  // An instruction with comment: AsmIndent, text, AsmIndent, comment.
  void Instr(const std::string& text, const std::string& comment);
  // A label alone from column 0.
  void Label(const std::string& label);
  // A label from column 0, AsmIndent, an instruction (one word).
  void LabelInstr(const std::string& label, const std::string& text);
  // A comment from column 0 (it begins with ";").
  void Comment(const std::string& comment);
  void Blank();
  void IndentOnly();
  // A directive or any other line written as given; counts nothing.
  void Line(const std::string& line);

  // ---- selects ----
  void EmitBankSelect(const std::string& name);
  void SetBankState(std::uint8_t bank);
  void EmitPageSelect(std::int32_t address, const std::string& label);
  void SetPageState(std::int32_t address);
  bool IsWordVariable(const std::string& name) const;
  bool PinToOperand(const std::string& name, std::string& operand) const;

  // ---- the result ----
  const std::string& text() const { return text_; }
  // The text and the instruction lines, taken out of a finished pass.
  std::string TakeText() { return std::move(text_); }
  // For every instruction line written: its line number (from 1) and the
  // InstructionCounter value it was written at.
  struct InstrLine {
    int line;
    std::int32_t address;
  };
  const std::vector<InstrLine>& instructionLines() const { return instrLines_; }
  std::vector<InstrLine> TakeInstructionLines() { return std::move(instrLines_); }
  // What a pass used, and room for the next pass of a translation: a pass
  // ends at the page break it finds, the next one goes on about as far
  // again.
  struct Room {
    std::size_t text = 0;
    std::size_t instructions = 0;
    std::size_t labels = 0;
  };
  Room Used() const { return {text_.size(), instrLines_.size(), labels_.size()}; }
  void Reserve(const Room& room);
  int lineCount() const { return lineNo_; }
  // Whether a label was written through Label or LabelInstr, and the labels
  // written more than once (the assembler refuses the source then), in order.
  bool HasLabel(const std::string& label) const { return labels_.count(label) != 0; }
  const std::vector<std::string>& repeatedLabels() const { return repeatedLabels_; }

private:
  // Ends the line begun in text_ with `last`.
  void put(std::string_view last);
  void noteLabel(const std::string& label);
  // Counts a CALL or a jump back for the stretch (see UnboundedBy).
  void noteCall(std::string_view text);

  // Per label written: its address and CalledCycles then (for LoopBack).
  struct LabelNote {
    std::int32_t address;
    std::int64_t called;
  };
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  const EmitContext cx_;
  std::unordered_map<std::string, LabelNote, NameHash, std::equal_to<>> labels_;
  std::vector<std::string> repeatedLabels_;
  std::int32_t stretchStart_ = 0;
  std::set<std::tuple<const void*, int, std::string>> reported_;

  std::string text_;
  std::vector<InstrLine> instrLines_;
  int lineNo_ = 0;
};

// Bank select for the operand, then the instruction on it: mnemonic + operand
// ("MOVWF " and "SYS_TMP1", "BSF " and "ADCON0,GO").
void EmitOnRegister(Gen& g, const std::string& mnemonic, const std::string& operand,
                    const std::string& comment = "");

// The bank state a select leaves, to restore at a label reached by a jump
// from there.
struct TrackedBank {
  std::uint8_t bank = 255, rp0 = 255, rp1 = 255;
  bool operator==(const TrackedBank&) const = default;
};
TrackedBank SaveBank(const Gen& g);
void RestoreBank(Gen& g, const TrackedBank& b);

// The bit operand of a connection name for emitted code. An unresolved name
// gives message 1, except while the temporary source is written; it names the
// element and `connector` (which connector it is) or, without one, the name.
std::string BitNameOperand(const Gen& g, TBauteil& element, const std::string& connectionName,
                           const std::string& connector = "");

// How an element's field uses what it names: a whole port, a pin it reads, a
// pin its code writes (declared as an output), a pin its code drives through
// the direction register alone (the bus lines).
enum class PinUse : std::uint8_t { Port, Read, Write, Drive };

// A pin (or a port) that an element's field names, checked against the device
// translated for and the configuration word (the oscillator or the master
// clear may take the pin), which may have changed since the field was typed
// or read: else message 37 with the element's name and the text, and the
// source is not for assembly, reported once per element and text in a pass.
// A written pin that is an input only passes: the port set-up gives message
// 36 for it; a driven one does not. True when the pin serves.
bool CheckDevicePin(Gen& g, const TBauteil& element, const std::string& text, PinUse use);

// A bit name of a port of the device ("RB.3", "PORTB.3"; PinOfBitName)
// checked as CheckDevicePin checks a pin: the chip reads a pin its port lacks
// as 0 whatever the screen shows. Other names, and a port the device lacks
// (the caller's own report), pass.
bool CheckPinOfPort(Gen& g, const TBauteil& element, const std::string& name, PinUse use);

// An element's own lines of which two name one pin (FindSharedPin): the chip
// cannot drive both, so message 37 with the element's name and the text that
// names the two lines, and the source is not for assembly, reported as
// CheckDevicePin reports. True when each line has a pin of its own.
bool CheckOwnLines(Gen& g, const TBauteil& element, const std::vector<OwnLine>& lines);

}  // namespace vx
