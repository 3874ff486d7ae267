/*
 * Makes objects from their type code through creators held in an array indexed by the code, with
 * the top bit masked off. It numbers the document's elements and their connectors in list order,
 * and renames default names and automatic label names in the same pass. Wire links are stored as
 * these numbers, so RenumberBauteile must run before links are written. When links are read back,
 * AnschlussIndex or FindAnschlussByNumber turns each number into a wire end again. NameSignals
 * gives nets their automatic names, and message 40 guards the total count of numbers.
 */
#include "model/Factory.h"

#include <algorithm>
#include <map>

#include "model/Bauteil.h"
#include "model/Knoten.h"
#include "model/Messages.h"
#include "model/Workspace.h"

namespace vx {

namespace {
// Example: a stored code 0x84 is looked up as 4, the node.
constexpr std::uint8_t kKindMask = 0x7F;

// A code passes only from 3 (gate) to 32 (UART data), so it can index entries_ safely.
bool IsElementKind(std::uint8_t code) {
  return code >= kFirstElementKind && code <= kLastElementKind;
}

bool IsKnoten(const TBauteil* obj) { return obj->Kind == kKindKnoten; }
}  // namespace

// ---------------------------------------------------------- BauteilFactory

BauteilFactory::BauteilFactory() {
  // The constructor registers the node, so every factory knows code 4 before any block registers.
  ElementType node;
  node.facts.polledAfter = false;  // writes no code
  registerType(
      kKindKnoten,
      [](Workspace& ws, int x, int y) -> std::unique_ptr<TBauteil> {
        auto node = std::make_unique<TKnoten>();
        node->Init(ws, x, y);
        return node;
      },
      node);
}

// The prefix string is kept in the Entry, not in the ElementType, so type(code)->prefix stays
// empty with this overload while prefix(code) returns the string.
void BauteilFactory::registerType(std::uint8_t code, Creator create, std::string prefix) {
  registerType(code, std::move(create), ElementType{});
  if (IsElementKind(code)) entries_[code].prefix = std::move(prefix);
}

// The kind is taken from the code, whatever type.kind held. A null prefix becomes an empty string.
void BauteilFactory::registerType(std::uint8_t code, Creator create, const ElementType& type) {
  if (!IsElementKind(code)) return;
  entries_[code] = Entry{std::move(create), type.prefix ? type.prefix : "", type};
  entries_[code].type.kind = code;
}

// An entry whose creator is empty counts as unknown, even for a code in range.
bool BauteilFactory::knows(std::uint8_t code) const {
  code &= kKindMask;
  return IsElementKind(code) && static_cast<bool>(entries_[code].create);
}

const std::string& BauteilFactory::prefix(std::uint8_t code) const {
  static const std::string kNone;
  code &= kKindMask;
  // For an in-range code that was never registered, the entry's default empty prefix is returned.
  return IsElementKind(code) ? entries_[code].prefix : kNone;
}

const ElementType* BauteilFactory::type(std::uint8_t code) const {
  return knows(code) ? &entries_[code & kKindMask].type : nullptr;
}

std::vector<const ElementType*> BauteilFactory::types() const {
  std::vector<const ElementType*> out;
  // The node (code 4) is left out, so the list holds the placeable types in code order.
  for (int code = kFirstElementKind; code <= kLastElementKind; ++code)
    if (code != kKindKnoten && knows(static_cast<std::uint8_t>(code)))
      out.push_back(&entries_[static_cast<std::size_t>(code)].type);
  return out;
}

std::unique_ptr<TBauteil> BauteilFactory::make(Workspace& ws, std::uint8_t kind, int x,
                                               int y) const {
  const std::uint8_t code = kind & kKindMask;
  if (!knows(code)) return nullptr;
  return entries_[code].create(ws, x, y);
}

const ElementType::Facts& FactsOf(const TBauteil& obj) {
  static const ElementType::Facts kUnknown;
  // An object outside a workspace, or of an unregistered code such as a connector, gets default
  // Facts.
  const ElementType* type = obj.hasWorkspace() ? obj.ws().factory.type(obj.Kind) : nullptr;
  return type ? type->facts : kUnknown;
}

// ------------------------------------------------------------ the document

TBauteil* CreateBauteil(Workspace& ws, std::uint8_t kind, int x, int y, int page, bool pasteMode) {
  std::unique_ptr<TBauteil> obj = ws.factory.make(ws, kind, x, y);
  if (!obj) return nullptr;
  // The page is set before the number check. If the check fails, the unique_ptr frees the object,
  // so the list is unchanged.
  obj->PutOnPage(page);
  // A document the file cannot number would save but never read back. In
  // paste mode objects come in bulk and their reader checks the total.
  if (!pasteMode && !RoomForNumbers(ws, NumbersOf(*obj))) return nullptr;
  TBauteil* raw = obj.get();
  ws.doc.Bauteile.append(std::move(obj));
  if (!pasteMode) RenumberBauteile(ws);
  return raw;
}

void RenumberBauteile(Workspace& ws, bool pasteMode) {
  Document& doc = ws.doc;
  // In paste mode the numbers are stored as int16. Example: 30000 fits; 32768 is stored as -32768;
  // after 65535 (-1) the counter wraps to 0 and is bumped to 1.
  doc.NextBauteilNumber = pasteMode ? static_cast<std::uint16_t>(kPasteFirstNumber) : 1;
  auto next = [&doc]() {
    const auto n = static_cast<std::int16_t>(doc.NextBauteilNumber);
    // 0 ends the link list: the clipboard's numbering goes on at 1.
    if (++doc.NextBauteilNumber == 0) doc.NextBauteilNumber = 1;
    return n;
  };
  std::map<std::uint8_t, int> nameCounter;  // per numbered type, from 1
  int labelCounter = 1;

  for (TBauteil* obj : doc.Bauteile) {
    // Unselected objects keep their document numbers here. CopySelection renumbers the whole
    // document again after writing.
    if (pasteMode && !obj->Selected) continue;
    if (!IsElementKind(obj->Kind)) continue;
    obj->Number = next();

    const std::string& prefix = ws.factory.prefix(obj->Kind);
    if (!prefix.empty()) {
      int& counter = nameCounter.try_emplace(obj->Kind, 1).first->second;
      // A default name (the prefix and anything) is renumbered; a user's own
      // name is kept but still counts.
      if (obj->Name.compare(0, prefix.size(), prefix) == 0)
        obj->SetName(prefix + std::to_string(counter));
      ++counter;
    }
    // One counter serves all pages. Example: a label source named "A:X9" on page 0 becomes P1:X1.
    if (obj->IsLabelSource()) {
      const auto colon = obj->Name.find(':');
      if (colon != std::string::npos && colon + 1 < obj->Name.size() &&
          obj->Name[colon + 1] == 'X') {
        obj->SetName("P" + std::to_string(obj->Page + 1) + ":X" + std::to_string(labelCounter));
        ++labelCounter;
      }
    }

    // Connectors follow their element directly. An element numbered 1 with two connectors gives
    // them 2 and 3, and the next element gets 4.
    const int n = obj->ConnectorCount();
    for (int i = 0; i < n; ++i)
      if (TAnschluss* c = obj->ConnectorAt(i)) c->Number = next();
  }
}

int NumbersOf(TBauteil& obj) {
  if (IsKnoten(&obj)) return 1;
  if (!IsElementKind(obj.Kind)) return 0;
  return 1 + obj.ConnectorCount();
}

long NumbersInUse(const Workspace& ws) {
  long n = 0;
  for (TBauteil* obj : ws.doc.Bauteile) n += NumbersOf(*obj);
  return n;
}

bool RoomForNumbers(Workspace& ws, long more) {
  const long needed = NumbersInUse(ws) + more;
  if (needed <= kMaxObjectNumbers) return true;
  ShowNoNumbersLeft(ws, needed);
  return false;
}

void ShowNoNumbersLeft(Workspace& ws, long needed) {
  // "objects will leave working-array - function canceled !": the nearest
  // message; the appended numbers say which limit.
  ShowError(ws, msg::LeavesSheet, kMsgError,
            std::to_string(needed) + " > " + std::to_string(kMaxObjectNumbers));
}

void AnschlussIndex::enter(std::int16_t number, TBauteil* obj) {
  const std::uint16_t at = static_cast<std::uint16_t>(number);
  // Negative numbers index above 32767: -1 lands at 65535. The index grows to at least the needed
  // size or double the old size.
  if (at >= byNumber_.size())
    byNumber_.resize(std::max<std::size_t>(at + 1u, byNumber_.size() * 2));
  // Only the first object with a number is kept, matching FindAnschlussByNumber's first match in
  // list order.
  if (!byNumber_[at]) byNumber_[at] = obj;
}

void AnschlussIndex::add(TBauteil& obj) {
  if (IsKnoten(&obj)) {
    enter(obj.Number, &obj);
    return;
  }
  if (!IsElementKind(obj.Kind)) return;
  const int n = obj.ConnectorCount();
  for (int i = 0; i < n; ++i)
    if (TAnschluss* c = obj.ConnectorAt(i)) enter(c->Number, c);
}

TBauteil* AnschlussIndex::find(std::int16_t number) const {
  const std::uint16_t at = static_cast<std::uint16_t>(number);
  return at < byNumber_.size() ? byNumber_[at] : nullptr;
}

TBauteil* FindAnschlussByNumber(Workspace& ws, std::int16_t number) {
  // This is a linear walk. Elements match only through their connectors, never through their own
  // number.
  for (TBauteil* obj : ws.doc.Bauteile) {
    if (IsKnoten(obj)) {
      if (obj->Number == number) return obj;
      continue;
    }
    if (!IsElementKind(obj->Kind)) continue;
    const int n = obj->ConnectorCount();
    for (int i = 0; i < n; ++i) {
      TAnschluss* c = obj->ConnectorAt(i);
      if (c && c->Number == number) return c;
    }
  }
  return nullptr;
}

void NameSignals(Workspace& ws) {
  if (!ws.display.AutoSignalNames) return;
  const BauteilList& list = ws.doc.Bauteile;

  // Automatic names (and user names that look like them) are given anew.
  for (TBauteil* obj : list) {
    // Nodes whose name starts with 'S' are reset: a name with a dot becomes "." (a bit net), any
    // other becomes empty (a byte net).
    if (!IsKnoten(obj) || obj->Name.empty() || obj->Name[0] != 'S') continue;
    obj->SetName(obj->Name.find('.') != std::string::npos ? "." : "");
  }

  // The first node reached names its whole net, so its other nodes no
  // longer match.
  int n = 0;
  for (TBauteil* obj : list) {
    if (!IsKnoten(obj) || !obj->Name.empty()) continue;
    obj->SetName("S" + std::to_string(n));
    ++n;
  }

  // Bit nets continue the byte-net count, eight bits to a number. Example with two byte nets and
  // ten bit nets: S0 and S1, then S2.0 to S2.7, S3.0 and S3.1.
  int bit = 0;
  for (TBauteil* obj : list) {
    if (!IsKnoten(obj) || obj->Name != ".") continue;
    obj->SetName("S" + std::to_string(n) + "." + std::to_string(bit));
    if (++bit > 7) {
      bit = 0;
      ++n;
    }
  }

  // This runs last, so an element's name overrides the S names given to the net of its first
  // connector.
  for (TBauteil* obj : list) {
    if (!FactsOf(*obj).namesOutputNet || obj->ConnectorCount() < 1) continue;
    // The output's name is fixed for the user, not for its element.
    if (TAnschluss* out = obj->ConnectorAt(0)) out->RenameNet(obj->Name);
  }
}

}  // namespace vx
