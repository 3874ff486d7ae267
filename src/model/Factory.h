// The one place where objects are made from their type code (tool clicks,
// the project reader, paste), the document numbering that the project file's
// wire links rely on, and the automatic net names.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "model/ElementKind.h"

namespace vx {

class TBauteil;
struct Workspace;

constexpr std::int16_t kPasteFirstNumber = 30000;
// Object numbers are stored in 16 bits and 0 ends the file's link list, so a
// document's elements and connectors may take 65535 numbers at most (above
// 32767 the signed field holds them as negative values).
constexpr long kMaxObjectNumbers = 65535;

// Everything the program knows of an element type besides its constructor:
// one per type, registered with it (blocks/Blocks.cpp holds them all). The
// numbering reads the prefix, the tool bar its button and glyph, the
// workbench checks that every type has a form for its `form` and a help topic.
struct ElementType {
  // Default names: "LG" numbers LG1, LG2, ...; empty when names are not numbered.
  const char* prefix = "";
  // The topic of the type's form in the help pages (its anchor); 0 none.
  int helpContext = 0;
  // The type of the DialogData its Edit shows.
  const std::type_info* form = nullptr;
  // Its tool button; a type without a name gets none.
  struct Button {
    const char* name = nullptr;  // the object name, SpeedButton<n>
    int bar = 0;                 // 0 first bar, 1 second bar
    int place = 0;               // among the bar's element buttons, from the left
  } button;
  // The button's glyph: the letters on the block, the block's fill and a
  // figure drawn over it.
  struct Glyph {
    enum class Shape : std::uint8_t { None, SquareWave, Hysteresis, TextLines, Ground, Flag };
    const char* text = "";
    std::uint32_t fill = 0xFFFFFF;  // 0xRRGGBB
    Shape shape = Shape::None;
  } glyph;
  // The button's hint in German, English and Italian (Windows-1252).
  std::array<const char*, 3> hint{"", "", ""};

  // How a name read from a file is checked (beyond control characters).
  enum class NameRule : std::uint8_t {
    Unset,     // none given: the element table's test refuses it
    Variable,  // its labels and variables carry it: "A" to "Z" first, then name text
    Text,      // it reaches labels: letters, digits and "_"
    Symbol,    // a symbol of the source: a letter or "_" first, then name text
    Value,     // a variable it reads, or a number from 0 to 65535
    Free,      // borrowed and written nowhere: any text
  };
  // What the model, the code generator and the workbench know of a type
  // without knowing it.
  struct Facts {
    NameRule nameRule = NameRule::Unset;
    // Its name is not its own (a variable or number it reads, a table, a
    // net) or writes nothing: another element may carry it.
    bool nameBorrowed = false;
    // The time base counts its tick counter, and it declares its variables
    // after every other element.
    bool countsTicks = false;
    // On the 12-bit core the time base is polled behind its main-loop code;
    // false for types that write none.
    bool polledAfter = true;
    // Its code takes cycles nobody counts (the user's own include).
    bool untimed = false;
    // Written whole by its EmitAfterMain: the main loop leaves it out.
    bool afterMainOnly = false;
    // Its code calls the table jump routine.
    bool callsTableJump = false;
    // Its output's net carries its name.
    bool namesOutputNet = false;
    // It writes no main-loop code of its own: the element order dialog,
    // which orders the main loop, leaves it out.
    bool unordered = false;
    // Named "ADC..." it is an analogue channel's reading (ReadsAnalogChannel).
    bool analogByName = false;
  } facts;

  // Set by the registration.
  std::uint8_t kind = 0;
};

// The facts of an object's type in its workspace's factory; the defaults for
// a code nobody registered (a connector) and outside a workspace.
const ElementType::Facts& FactsOf(const TBauteil& obj);

// An element of such a type named "ADC..." stands for an analogue channel,
// read at the top of the main loop wherever the element stands: the element
// order leaves it out, and the simulation enters its value as the converter's
// count.
inline bool ReadsAnalogChannel(const ElementType::Facts& facts, const std::string& name) {
  return facts.analogByName && name.compare(0, 3, "ADC") == 0;
}

// Element constructors and descriptions by type code. Every workspace's
// factory knows the junction node (code 4); the function blocks register
// themselves, tests register stand-ins.
class BauteilFactory {
public:
  // Builds a new, initialised object placed at (x, y).
  using Creator = std::function<std::unique_ptr<TBauteil>(Workspace&, int x, int y)>;

  BauteilFactory();

  // `prefix` is the default-name prefix the numbering counts ("LG" for
  // LG1, LG2, ...); empty for types whose names are not numbered. Codes
  // outside kFirstElementKind to kLastElementKind are ignored. A later
  // registration replaces an earlier one.
  void registerType(std::uint8_t code, Creator create, std::string prefix = "");
  // The same with the whole description (its prefix is the one counted).
  void registerType(std::uint8_t code, Creator create, const ElementType& type);
  bool knows(std::uint8_t code) const;
  // The registered prefix, empty when none or the code is unknown.
  const std::string& prefix(std::uint8_t code) const;
  // The registered description, null when the code is unknown.
  const ElementType* type(std::uint8_t code) const;
  // The descriptions of every known type but the node, in code order.
  std::vector<const ElementType*> types() const;
  // A new object, or null for an unknown code. The top bit is ignored.
  std::unique_ptr<TBauteil> make(Workspace& ws, std::uint8_t kind, int x, int y) const;

private:
  struct Entry {
    Creator create;
    std::string prefix;
    ElementType type;
  };
  std::array<Entry, kLastElementKind + 1> entries_;
};

// Makes an object of type kind & 0x7F at (x, y) on `page`, appends it to the
// document's list and, outside paste mode, renumbers the document. Returns
// the object (owned by the list), or null for an unknown code, or, with
// message 40, when the document has no object numbers left for it (not
// checked in paste mode, where the caller numbers and checks the whole
// batch); then the list is unchanged.
TBauteil* CreateBauteil(Workspace& ws, std::uint8_t kind, int x, int y, int page = 0,
                        bool pasteMode = false);

// The numbers an object takes: an element its own and one per connector, a
// node one; connectors and other codes none of their own.
int NumbersOf(TBauteil& obj);
// The numbers the document's objects take together.
long NumbersInUse(const Workspace& ws);
// True when `more` numbers still fit; otherwise shows message 40 (the
// command is cancelled) and returns false.
bool RoomForNumbers(Workspace& ws, long more);
// Message 40 for a command that would need `needed` numbers in all.
void ShowNoNumbersLeft(Workspace& ws, long needed);
// A stored number as the file holds it, 0 to 65535 (labels in the generated
// source must not carry a minus sign).
inline int UnsignedNumber(std::int16_t number) { return static_cast<std::uint16_t>(number); }

// The wire ends of a set of objects by number, as FindAnschlussByNumber
// finds them (the first in adding order wins), for one read of a file:
// lookups take constant time instead of a walk of the whole list.
class AnschlussIndex {
public:
  // Enters a node by its own number, an element through its connectors.
  void add(TBauteil& obj);
  TBauteil* find(std::int16_t number) const;

private:
  void enter(std::int16_t number, TBauteil* obj);
  // Indexed by the number as stored (0 to 65535); grown as numbers come.
  std::vector<TBauteil*> byNumber_;
};

// Numbers every element and, after it, its connectors in the type's order,
// from 1 in list order; in paste mode (writing the clipboard) only the
// selected objects, from 30000 (after 65535 going on at 1, so a large
// selection never meets 0 or itself). Renumbers the default names (LG1,
// LG2, ...) and the labels' automatic names in the same pass.
void RenumberBauteile(Workspace& ws, bool pasteMode = false);

// The node with that number, or the connector of an element with that number;
// null when none carries it. Element numbers themselves never match.
TBauteil* FindAnschlussByNumber(Workspace& ws, std::int16_t number);

// Automatic net names (only with AutoSignalNames on): byte nets S<n>, bit
// nets S<n>.<b> eight to a byte; data elements name their output's net.
void NameSignals(Workspace& ws);

}  // namespace vx
