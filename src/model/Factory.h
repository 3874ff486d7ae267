// The one place where objects are made from their type code (tool clicks,
// the project reader, paste), the document numbering that the project file's
// wire links rely on, and the automatic net names.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vx {

class TBauteil;
struct Workspace;

constexpr std::uint8_t kFirstElementKind = 3;
constexpr std::uint8_t kLastElementKind = 32;
constexpr std::uint8_t kKindData = 8;
constexpr std::uint8_t kKindLabel = 25;
constexpr std::int16_t kPasteFirstNumber = 30000;

// Element constructors by type code. Every workspace's factory knows the
// junction node (code 4); the function blocks register themselves, tests
// register stand-ins.
class BauteilFactory {
public:
  // Builds a new, initialised object placed at (x, y).
  using Creator = std::function<std::unique_ptr<TBauteil>(Workspace&, int x, int y)>;

  BauteilFactory();

  // `prefix` is the default-name prefix the numbering counts ("LG" for
  // LG1, LG2, ...); empty for types whose names are not numbered. Codes
  // outside 3 to 32 are ignored. A later registration replaces an earlier one.
  void registerType(std::uint8_t code, Creator create, std::string prefix = "");
  bool knows(std::uint8_t code) const;
  // The registered prefix, empty when none or the code is unknown.
  const std::string& prefix(std::uint8_t code) const;
  // A new object, or null for an unknown code. The top bit is ignored.
  std::unique_ptr<TBauteil> make(Workspace& ws, std::uint8_t kind, int x, int y) const;

private:
  struct Entry {
    Creator create;
    std::string prefix;
  };
  std::array<Entry, kLastElementKind + 1> entries_;
};

// Makes an object of type kind & 0x7F at (x, y), appends it to the document's
// list and, outside paste mode, renumbers the document. Returns the object
// (owned by the list), or null for an unknown code; then the list is unchanged.
TBauteil* CreateBauteil(Workspace& ws, std::uint8_t kind, int x, int y);

// Numbers every element and, after it, its connectors in the type's order,
// from 1 in list order; in paste mode only the selected objects, from 30000.
// Renumbers the default names (LG1, LG2, ...) and the labels' automatic
// names in the same pass.
void RenumberBauteile(Workspace& ws);

// The node with that number, or the connector of an element with that number;
// null when none carries it. Element numbers themselves never match.
TBauteil* FindAnschlussByNumber(Workspace& ws, std::int16_t number);

// Automatic net names (only with AutoSignalNames on): byte nets S<n>, bit
// nets S<n>.<b> eight to a byte; data elements name their output's net.
void NameSignals(Workspace& ws);

}  // namespace vx
