// What every function block shares: the element base with its connector
// bookkeeping and record, the property-dialog cycle, the assembler-writing
// helpers and the simulation bindings.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Bauteil.h"
#include "model/Messages.h"

namespace vx {

class BauteilList;
class Gen;
struct TrackedBank;

// Message numbers the element types share.
enum : int {
  kMsgUnresolvedBit = msg::NoBitName,
  kMsgPeriodVariable = msg::NumbersOnly,
  kMsgInvalidName = msg::InvalidName,
  kMsgUnknownOutput = msg::UnknownOutput,
  kMsgUnknownInput = msg::UnknownInput,
  kMsgNeedsWord = msg::NeedsWordVariable,
  kMsgValueRange = msg::ValueRange,
  kMsgValueInvalid = msg::InvalidValue,
};

// ------------------------------------------------------------- the element

// Base of the function blocks. A type builds its connectors as members and
// hands them to AddConnector in its numbering order (the project file's link
// keys); the record, Done, SimStop and the numbering then come from here.
class TElement : public TBauteil {
public:
  // Done of every embedded connector (each unhooks its wire), numbering order.
  TBauteil* Done() override;
  // The first connector of HitTestOrder() under the point, or none.
  TAnschluss* FindAnschluss(int x, int y) override;
  // Base record, settings, connector records, Page byte, the zero run.
  void Record(RecordIO& io) override;
  // Clears the logic state of every connector.
  void SimStop() override;
  // The element's name by its type's name rule, then every connector's.
  std::string NameFault() const override;

  int ConnectorCount() const override { return static_cast<int>(connectors_.size()); }
  TAnschluss* ConnectorAt(int i) override;
  std::span<TAnschluss* const> Connectors() override { return connectors_; }

  // Length of the reserved zero run at the end of the record.
  virtual int ZeroRunLength() const = 0;

protected:
  // Base constructor plus the type's code, size and default name.
  void InitElement(Workspace& ws, int x, int y, std::uint8_t kind, int width, int height,
                   const std::string& defaultName);
  // Appends a connector to the numbering order.
  void AddConnector(TAnschluss& c) { connectors_.push_back(&c); }

  // The type's settings, between the base record and the connector records.
  virtual void RecordSettings(RecordIO& io) {}
  // Connector records in record order; the numbering order unless overridden.
  virtual std::vector<TAnschluss*> RecordOrder() { return connectors_; }
  // The connectors FindAnschluss tests, in their order (only those in use).
  virtual std::vector<TAnschluss*> HitTestOrder() { return connectors_; }

  // ---- drawing ----
  // AbsX/AbsY := the offset plus the owner chain and the element's place.
  void PlaceForDraw(int dx, int dy);
  // The body outline: a 3D box or a plain rectangle in the border colour.
  void DrawBody(Canvas& c, int x1, int y1, int x2, int y2);
  // The element's name in the identifier colour on the sheet background.
  void DrawElementName(Canvas& c, int x, int y);
  // A text inside the body: shadowed in the 3D look, else plain.
  void DrawInnerText(Canvas& c, int x, int y, const std::string& text);
  // A text inside the body, plain in both looks.
  void DrawPlainInnerText(Canvas& c, int x, int y, const std::string& text);
  // The width mark ("8", "16") inside the body: shadowed in the 3D look but
  // never drawn active, the selection shows on the body.
  void DrawWidthMark(Canvas& c, int x, int y, const std::string& text);

  std::vector<TAnschluss*> connectors_;
};

// --------------------------------------------------------- generated code

// ";" and 51 "*".
const std::string& BannerStars();
// Star line, kind line (a fixed text ending in " -> ", then the name), star
// line, blank line.
void EmitBanner(Gen& g, const std::string& kindLine, const std::string& name);
// "LABEL_" + name + "_" + suffix.
std::string ElementLabel(const std::string& name, const std::string& suffix);

// The bit operand of a 1-bit connector ("PORTB,3"), cut to 32 characters;
// message 1 when the net name has no bit part. While translating, an input
// whose byte no output declares and no register carries (a wire from no
// output: its automatic name), or whose bit is a word the device's include
// file does not define, gives message 18, an output on a number 17 (see
// CheckNet).
std::string BitOperand(Gen& g, TBauteil& element, const TAnschluss& c);
// The byte operand of a byte connector and the high byte of a word net.
std::string ByteOperand(TAnschluss8& c);
std::string HighByteOperand(TAnschluss8& c);

// Tests and writes of a bit, with the connector's inversion applied: an
// inverted input swaps the skip instructions, an inverted output the writes.
// Each returns the mnemonic with its blank ("BTFSS ").
const char* SkipIfSet(bool inverted);    // BTFSS, inverted BTFSC
const char* SkipIfClear(bool inverted);  // BTFSC, inverted BTFSS
const char* SetBit(bool inverted);       // BSF, inverted BCF
const char* ClearBit(bool inverted);     // BCF, inverted BSF

// The tracked bank becomes unknown (after a label reached by a jump, after a
// CALL).
void ForgetBank(Gen& g);
// At a label reached by falling through and by a jump that left with
// `jumped`: the bank stays known only where both ways agree on it.
void JoinBank(Gen& g, const TrackedBank& jumped);
// Page select for a routine outside the element, then CALL it; the bank is
// unknown afterwards.
void EmitCallOut(Gen& g, const std::string& label);
// Page select, then GOTO a label outside the element.
void EmitGotoOut(Gen& g, const std::string& label);

// Routines that jump and call within themselves without page selects stay on
// one code page: pads with NOPs to the next page when `words` would not fit
// on this one. On the 12-bit core the first `entrySpan` words hold entries
// that a CALL must reach.
void KeepOnOnePage(Gen& g, int words, int entrySpan = 1);
// The words an emitter writes from an unknown bank, with some to spare: it
// runs on a copy of the generator that writes nothing.
int MeasureWords(Gen& g, const std::function<void(Gen&)>& emit);

// A name that the integer conversion takes as a whole is a number.
std::optional<std::int32_t> NumericName(const std::string& name);
// The literal for a numeric name: always its value in decimal, since the
// assembler reads "$0A" or "XA" as symbols, not numbers. Any other name is
// returned unchanged.
std::string NumericLiteral(const std::string& name);
// True when a numeric name's value fits an input of `bits` (8: 0 to 255,
// 16: 0 to 65535); true for names that are not numbers.
bool NumericFitsWidth(const std::string& name, int bits);
// While translating: message 20 with the element's name and the operand when
// a numeric operand does not fit `bits`; false then.
bool CheckNumericWidth(Gen& g, const TBauteil& element, const std::string& operand, int bits);
// W := a byte operand: "MOVLW n" for a numeric name, else select and
// "MOVF name,W".
void EmitLoadByte(Gen& g, const std::string& operand);
// W := the low or high byte of a word operand: "MOVLW LOW n" / "MOVLW HIGH n"
// for a numeric name, else select and MOVF of name or name_HI.
void EmitLoadLow(Gen& g, const std::string& operand);
void EmitLoadHigh(Gen& g, const std::string& operand);
// A message found while translating; none while the source view's temporary
// source is written (it is rewritten after every change).
void TranslationMessage(Gen& g, int message, const std::string& text1 = "",
                        const std::string& text2 = "");

// How an element's code uses a byte net.
enum class NetUse : std::uint8_t {
  Register,  // read as a register: a variable or a register of the device
  Value,     // loaded: a number, or a variable or a register
  Write,     // written: a name (its output declares it), never a number
};
// While translating: whether a byte net can stand where the code puts it.
// An unnamed net (an unwired connector), a number where a register is read
// or written, and a name that no output declares and no register carries (a
// wire from no output keeps its automatic name) are reported with the
// element's name and the net ("!" when unnamed): message 18 for a read, 17
// for a write, or `message` when given; once per element, message and net in
// a pass. False then. The connector form reads the operand as MultiBitName
// gives it; the name form is for a variable named in a setting.
bool CheckNet(Gen& g, const TBauteil& element, TAnschluss8& c, NetUse use, int message = 0);
bool CheckNetName(Gen& g, const TBauteil& element, const std::string& name, NetUse use,
                  int message = 0);
// The block of an element whose operands did not pass CheckNet: a comment
// in place of code that would not assemble or would read another register.
void EmitNotTranslated(Gen& g, const std::string& name);
// A fault of the element's own: `message` with the element's name and the
// text, once per element, message and text in a pass.
void ReportOnce(Gen& g, const TBauteil& element, int message, const std::string& text);

// The extent of a text in a font through the workbench's measure hook, or
// with fixed metrics (8 units a character at height 14, the font's height)
// when none is set.
TextSize MeasureText(const Workspace& ws, const FontSpec& font, const std::string& text);

// ------------------------------------------------------------ edit cycle

// The outcome of checking a dialog's entries: 0 when they are accepted, else
// the message to show and the entry to put back (the type's own numbering).
struct EditVerdict {
  int message = 0;
  int field = 0;
  std::string text1;
  std::string text2;
  // The entry named by text1 is empty: the message says so in the user's
  // language in place of text2.
  bool empty = false;
  bool accepted() const { return message == 0; }
  static EditVerdict Reject(int message, int field) { return {message, field, {}, {}}; }
  // A refused line or port, named with the entry ("E = RZ.1") or as empty.
  static EditVerdict Entry(int message, int field, const std::string& line,
                           const std::string& entry) {
    if (entry.empty()) return {message, field, line, {}, true};
    return {message, field, line + " = " + entry, {}};
  }
};

// Shows a refused entry's message.
void ShowVerdict(Workspace& ws, const EditVerdict& v);

// The name entry: upper-cased and cut to 32 characters; empty gives the
// default; otherwise a letter "A" to "Z" first, then letters, digits and "_"
// only, at most kNameStemLength of them (else 14).
// With `self` (an element whose name makes its labels and state bytes), a
// name another element of the plan already carries is refused too (14);
// types whose name refers to another element (a label, a display output)
// leave it out.
int CheckElementName(const std::string& entry, const std::string& defaultName,
                     std::string& accepted, const TBauteil* self = nullptr);
// True when an element other than `self` already carries `name` as its own
// (a data element, a lookup or a label only borrows the name it carries).
bool NameTakenByAnother(const TBauteil& self, const std::string& name);
// A text that converts as a whole to an integer from lo to hi.
std::optional<int> WholeNumberIn(const std::string& text, int lo, int hi);

// Shows the dialog until its entries pass `check` (true) or it is cancelled
// (false). A rejected entry shows its message as an error box, `putBack`
// resets the entry named by the verdict, and the dialog shows again. Nothing
// is stored here, so a Cancel after a rejection changes nothing.
bool RunEditCycle(Workspace& ws, DialogData& data, const std::function<EditVerdict()>& check,
                  const std::function<void(int field)>& putBack);

// ------------------------------------------------------------ simulation

// The value of the last ByteVarList entry with exactly that name, or null;
// null also for a port register's name (PORTB, GPIO), which is no variable.
std::int32_t* FindLastByteVar(Workspace& ws, const std::string& name);

// A simulated value an element reads or writes: a variable of the last
// analysis pass, or an own cell for a numeric name.
class SimBinding {
public:
  // Binds as SimStart does; when there is neither a variable nor a number,
  // shows `message` with the element's name and "!" and stays unbound.
  bool Bind(TBauteil& element, const std::string& name, int message);
  // Binds silently; false when nothing matched.
  bool TryBind(Workspace& ws, const std::string& name);
  bool bound() const { return target_ != nullptr; }
  bool ownCell() const { return own_ != nullptr; }
  std::int32_t* target() const { return target_; }
  std::int32_t get() const { return target_ ? *target_ : 0; }
  void set(std::int32_t v) {
    if (target_) *target_ = v;
  }
  // Binds to an own cell holding the value (an element's state that no
  // variable carries).
  void BindOwn(std::int32_t value);
  // Forgets the binding and frees an own cell (SimStop).
  void Release();

private:
  std::int32_t* target_ = nullptr;
  std::unique_ptr<std::int32_t> own_;
};

// An element met an unbound operand while stepping: the next tick stops the
// simulation with message 41.
void RaiseSimulationError(Workspace& ws);
// The time that passed in this step, in ms (0 in the second pass of a tick).
int StepElapsedMs(const Workspace& ws);

}  // namespace vx
