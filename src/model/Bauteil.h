// Every object on a function-plan page: elements, their embedded connectors,
// and junction nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devices/Device.h"
#include "model/ElementKind.h"
#include "model/RecordIO.h"
#include "model/Canvas.h"
#include "model/DialogData.h"

namespace vx {

class Gen;
class TAnschluss;
struct Workspace;

// Type codes of the connectors (the elements' and the node's are ElementKind).
enum : std::uint8_t { kKindBare = 0, kKindInput = 1, kKindOutput = 2 };

constexpr int kSheetWidth = 3000;
constexpr int kSheetHeight = 2000;
constexpr int kGrid = 10;

// A connection name as a bit operand: "RB.3" -> "PORTB,3", "GP.1" ->
// "GPIO,1" on eight-pin parts, "FLAG.7" -> "FLAG,7". A name without a bit
// number gives "??????????" and resolved false.
struct BitNameResult {
  std::string operand;
  bool resolved = false;
};
BitNameResult ResolveBitName(const std::string& connectionName, bool eightPinDevice);
// The pin a bit name names on a device type, as IsDevicePin reads it: "RB.3"
// and "PORTB.3" give "RB.3"; "GP.1" and "GPIO.1" give "GP.1" on the
// eight-pin parts. Empty for a bit of anything else.
std::string PinOfBitName(const std::string& name, int type);

// One of an element's own lines: what the element calls it and the pin its
// field names ("D7", "RB.3").
struct OwnLine {
  std::string line;
  std::string pin;
};
// Two of an element's own lines on one pin: `later` names the pin `earlier`
// names. The text says so as "E = D7 (RB.3)": the later line, the earlier
// one, the later one's pin as its field holds it.
struct SharedPin {
  std::size_t earlier = 0;
  std::size_t later = 0;
  std::string text;
};
// The first line of `lines` on a pin an earlier one names, on device `type`.
// Pins compare as the chip sees them (PinOfBitName: "RB.3" and "PORTB.3" are
// one pin), other names as their text; an empty pin is no line.
std::optional<SharedPin> FindSharedPin(const std::vector<OwnLine>& lines, int type);

class TBauteil {
public:
  TBauteil() = default;
  virtual ~TBauteil() = default;
  TBauteil(const TBauteil&) = delete;
  TBauteil& operator=(const TBauteil&) = delete;

  // Base constructor: grid-rounded place (toward zero), 50 x 50, name "U",
  // page 0 (CreateBauteil puts it on the page it is placed on).
  void Init(Workspace& ws, int x, int y);

  // Adds the positions of the owner chain (outermost first) and of the object.
  void AbsolutePosition(int& x, int& y) const;

  Workspace& ws() const { return *ws_; }
  bool hasWorkspace() const { return ws_ != nullptr; }

  // ---- the 26 virtual operations, in slot order ----
  virtual TBauteil* Done();
  virtual void Draw(Canvas& canvas, int dx, int dy) = 0;
  virtual void SetName(const std::string& text);
  // The bit operand of a connection name; no message (the emitting caller
  // reports an unresolved name).
  virtual BitNameResult ResolveBitName(const TBauteil& element, const std::string& connectionName);
  virtual void Edit() {}
  virtual TAnschluss* FindAnschluss(int x, int y) { return nullptr; }
  virtual void Disconnect(TBauteil* obj) {}
  virtual void EmitMain(Gen& g) {}
  virtual void EmitAfterMain(Gen& g) {}
  virtual void EmitSubroutines(Gen& g) {}
  virtual void EmitInitFirst(Gen& g) {}
  virtual void EmitInitLast(Gen& g) {}
  virtual void EmitMainStart(Gen& g) {}
  virtual void EmitInterrupt(Gen& g) {}
  virtual bool CheckBuild() { return true; }
  virtual void SaveToFile(ByteWriter& f);
  virtual void LoadFromFile(ByteReader& f);
  virtual void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag);
  virtual void RegisterBytes(const std::string& name);
  virtual void PrepareVariables(const std::string& text) {}
  virtual void FinishVariables(const std::string& text) {}
  virtual void SimStep(Canvas& canvas, int dx, int dy) {}
  virtual void SimStart() {}
  virtual void SimStop() {}
  virtual void SetState(Canvas& canvas, int dx, int dy, std::uint8_t value) { Selected = value; }
  virtual std::uint8_t GetState() { return Selected; }

  // The record shared by SaveToFile and LoadFromFile. The base writes the
  // base element record; types append their fields after calling it.
  virtual void Record(RecordIO& io);

  // Asked by a 16-bit output connector: does this owner work with 16 bits?
  virtual bool WorksWith16Bits() const { return false; }

  // False when a loaded record holds values the type cannot work with
  // (counts, indices out of range): the reader refuses such a file.
  virtual bool RecordValid() const { return true; }

  // After a record is read: empty when every name and text it holds is one
  // its form would accept, else a description of the first that is not. A
  // project file is shared between users, and a name reaches the source as
  // it stands: a line end, a ";" or a blank in it would change the program.
  // The base checks the name for control characters; connectors and nodes
  // apply their forms' rules, element types their own.
  virtual std::string NameFault() const;

  // A pulse-input element tells the analysis pass which of RB4-RB7 it
  // measures (0-3) and whether on the falling edge.
  virtual bool PulseInputInfo(int& index, bool& falling) const { return false; }

  // A timer or mono-flop whose length comes from a variable: the time base
  // then counts its tick counter in 8 bits unless NAME_HI is declared (a
  // timer always declares it).
  virtual bool CountsFromVariable() const { return false; }

  // The simulated value the value-entry window edits while the pointer rests
  // on this element (a data value, a pulse input's length), or null; `wide`
  // tells a 16-bit value from an 8-bit one.
  virtual std::int32_t* SimValueCell(bool& wide) { return nullptr; }

  // Connectors in the type's numbering order (the project file's link keys).
  virtual int ConnectorCount() const { return 0; }
  virtual TAnschluss* ConnectorAt(int i) { return nullptr; }
  // All of them at once where the type keeps them in a list (one call
  // where every connector is looked at); empty: ask ConnectorAt().
  virtual std::span<TAnschluss* const> Connectors() { return {}; }

  // A label element that is the source of its net (its automatic name is
  // numbered by RenumberBauteile).
  virtual bool IsLabelSource() const { return false; }

  // A type whose size follows a text's extent in a font measures it again
  // (through the workspace's measure hook): after a change of the drawing
  // font or of the hook, never as a side effect of painting.
  virtual void FitToText() {}

  // ---- fields, in declaration order ----
  std::uint8_t Kind = 0;
  std::int16_t Number = 0;
  std::int32_t AbsX = 0;
  std::int32_t AbsY = 0;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::string Name;
  std::uint8_t Selected = 0;
  TBauteil* Owner = nullptr;
  std::uint8_t Mark = 0;
  std::uint8_t Page = 0;

  // Puts a top-level object and its connectors on a page.
  void PutOnPage(int page);
  // Selects a pasted top-level object and moves it beside its original.
  void PasteAdjust();

protected:
  // The base record alone, without any type's fields.
  void BaseRecord(RecordIO& io);
  // The variable-list entry itself, what RegisterBits and RegisterBytes do by
  // default: an override reaches it past its parents' overrides.
  void RegisterBitName(const std::string& name, std::uint8_t kind, std::uint8_t flag);
  void RegisterByteName(const std::string& name);

  Workspace* ws_ = nullptr;
};

// A 1-bit pin of an element.
class TAnschluss : public TBauteil {
public:
  // Runs TBauteil::Init and sets the connector's own fields; the place is
  // kept exactly (relative to the owner).
  void Init(TBauteil* owner, int x, int y, std::uint8_t side, std::uint8_t kind,
            const std::string& label);

  TBauteil* Done() override;
  void Draw(Canvas& canvas, int dx, int dy) override;
  void SetName(const std::string& text) override;
  // The owner names a connection whose name the user cannot change, and its
  // net with it.
  void RenameNet(const std::string& text);
  void Edit() override;
  void Disconnect(TBauteil* obj) override { Partner = nullptr; }
  void Record(RecordIO& io) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  void SetState(Canvas& canvas, int dx, int dy, std::uint8_t value) override;
  std::uint8_t GetState() override;

  // Bit width: 1, 8 or 16.
  virtual int Bits() const { return 1; }
  // The rule of the forms that name a net.
  std::string NameFault() const override;

  std::uint8_t Inverted = 0;
  std::uint8_t Side = 0;
  TBauteil* Partner = nullptr;
  std::uint8_t NameEditable = 1;
  std::uint8_t InvertAllowed = 1;
  std::string Label;

  // The inputs and nodes its bit name reaches, from the simulation's build
  // numbered NameReadersGeneration (0: none yet).
  const std::vector<TBauteil*>* NameReaders = nullptr;
  std::uint64_t NameReadersGeneration = 0;

private:
  // Name and Label as last measured, under the canvas's extent key: a tick
  // draws every changed connector, and measuring is most of that.
  struct Measured {
    std::uint64_t key = 0;
    std::string name, label;
    TextSize nameSize, labelSize;
  };
  Measured measured_;
};

// An 8-bit pin.
class TAnschluss8 : public TAnschluss {
public:
  // As TAnschluss::Init, with an empty name.
  void Init(TBauteil* owner, int x, int y, std::uint8_t side, std::uint8_t kind,
            const std::string& label);
  void Edit() override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  int Bits() const override { return 8; }
  // The byte name for the assembler.
  virtual std::string MultiBitName();
};

// A 16-bit pin: a low byte under its name and a high byte under name + "_HI".
class TAnschluss16 : public TAnschluss8 {
public:
  void Edit() override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  int Bits() const override { return 16; }
};

// True when (x, y) lies within 10 units across and 9 units up or down of the
// connector's position at its last Draw.
bool AnschlussHitTest(int x, int y, const TAnschluss& c);

// A name as the file holds it, fit for a message: control characters and
// bytes beyond ASCII shown as "?".
std::string PrintableName(const std::string& name);
// "" when `text` passes: else "<what> <text>" for a message.
std::string NameFaultUnless(bool ok, const char* what, const std::string& text);

// Validation of the connection dialogs' name entry. Returns the message
// number to show (14) or 0, and the accepted text in `accepted`. A byte name
// (and a bit name's byte part) is a symbol the assembler reads: no digit
// first (a byte name may be a whole number, which a value input reads); a
// port's name ("RB") must name a port of the device (IsDevicePort; kAnyDevice
// when a file is read). A bit name ends in one bit number 0-7; on a port
// ("RB.3", "GP.1" on the eight-pin parts) a pin that port has (IsDevicePin).
int ValidateBitConnectionName(const std::string& entry, std::string& accepted,
                              int deviceType = kAnyDevice);
int ValidateByteConnectionName(const std::string& entry, std::string& accepted,
                               int deviceType = kAnyDevice);

// The data of the connection dialogs (also the junction node's dialog).
struct AnschlussDialogData : DialogData {
  int bits = 1;           // 1, 8 or 16
  std::string name;       // the edit box
  bool inverted = false;  // 1-bit only
  bool invertEnabled = true;
  bool forNode = false;  // the junction node's use of the 8-bit dialog
};

}  // namespace vx
