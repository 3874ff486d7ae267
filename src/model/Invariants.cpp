/*
 * Builds the set of live objects from the document list, then checks every node's link array and
 * every connector's partner against that set and against each other. Each problem found appends
 * one line to the report, so an empty result means nothing was found. Membership in the set is
 * tested before a link is followed, so a dangling pointer is reported and never dereferenced. The
 * collecting pass has to finish before the two checking passes, because `alive` reads the full
 * sets.
 */
#include "model/Invariants.h"

#include <set>
#include <sstream>

#include "model/Bauteil.h"
#include "model/Knoten.h"
#include "model/Workspace.h"

namespace vx {

namespace {
// One-line label of an object: its kind as a number, its number and name, and its owner's number
// when it has an owner, e.g. "kind 3 #12 'S0.0' of #4".
std::string Describe(const TBauteil* obj) {
  std::ostringstream s;
  s << "kind " << int(obj->Kind) << " #" << obj->Number << " '" << obj->Name << "'";
  if (obj->Owner) s << " of #" << obj->Owner->Number;
  return s.str();
}
}  // namespace

std::string checkInvariants(const Workspace& ws) {
  std::ostringstream out;
  const BauteilList& list = ws.doc.Bauteile;

  // Everything alive: the list members and the connectors their elements
  // expose. Links are compared against this set before being followed, so a
  // link to a freed object is reported without being touched.
  std::set<const TBauteil*> nodes;
  // Connectors count as alive only when a listed element exposes them through ConnectorAt.
  std::set<const TBauteil*> connectors;
  for (std::size_t i = 0; i < list.size(); ++i) {
    TBauteil* obj = list.at(i);
    if (!obj) {
      out << "list entry " << i << " holds no object\n";
      continue;
    }
    if (obj->Owner) out << Describe(obj) << ": top-level object with an owner\n";
    // A node is recorded and skipped: connectors are gathered only from the other elements.
    if (dynamic_cast<TKnoten*>(obj)) {
      nodes.insert(obj);
      continue;
    }
    const int n = obj->ConnectorCount();
    for (int k = 0; k < n; ++k) {
      TAnschluss* c = obj->ConnectorAt(k);
      if (!c) {
        out << Describe(obj) << ": connector " << k << " missing\n";
        continue;
      }
      if (c->Owner != obj) out << Describe(c) << ": owner is not its element\n";
      connectors.insert(c);
    }
  }
  // True only for objects gathered above, so anything else reached through a link is treated as
  // outside the document.
  auto alive = [&](const TBauteil* p) { return nodes.count(p) || connectors.count(p); };

  for (const TBauteil* obj : nodes) {
    const auto* node = static_cast<const TKnoten*>(obj);
    const int count = node->LinkCount();
    // The check goes on after a bad count: every slot is scanned, up to kMaxLinks, whatever the
    // count says.
    if (count < 0 || count > TKnoten::kMaxLinks)
      out << Describe(node) << ": " << count << " links\n";
    const auto& links = node->Links();
    int held = 0;
    for (int i = 0; i < TKnoten::kMaxLinks; ++i) {
      const TBauteil* l = links[static_cast<std::size_t>(i)];
      if (!l) continue;
      ++held;
      if (i >= count) out << Describe(node) << ": link " << i << " beyond the link count\n";
      // Compares only with earlier slots, so an object held three times gives two lines.
      for (int j = 0; j < i; ++j)
        if (links[static_cast<std::size_t>(j)] == l)
          out << Describe(node) << ": object linked twice\n";
      // A self-link skips the liveness and back-link checks below.
      if (l == node) {
        out << Describe(node) << ": linked to itself\n";
        continue;
      }
      if (!alive(l)) {
        out << Describe(node) << ": link " << i << " to an object not in the document\n";
        continue;
      }
      // A node on the other end must record the link back; any other live object is a connector
      // and must name this node as its partner.
      if (nodes.count(l)) {
        if (!static_cast<const TKnoten*>(l)->IsLinkedTo(node))
          out << Describe(node) << ": link to node " << Describe(l) << " not recorded there\n";
      } else if (static_cast<const TAnschluss*>(l)->Partner != node) {
        out << Describe(node) << ": connector " << Describe(l)
            << " does not name the node as its partner\n";
      }
    }
    // With count 2 and slots 0, 1 and 3 filled, this reports 3 held, after slot 3 was already
    // reported as beyond the count.
    if (held != count)
      out << Describe(node) << ": link count " << count << " but " << held << " links held\n";
    for (int i = 0; i < count && i < TKnoten::kMaxLinks; ++i)
      if (!links[static_cast<std::size_t>(i)])
        out << Describe(node) << ": gap at link " << i << "\n";
  }

  for (const TBauteil* obj : connectors) {
    const auto* c = static_cast<const TAnschluss*>(obj);
    const TBauteil* p = c->Partner;
    // A connector without a partner is unwired, which is not a fault.
    if (!p) continue;
    if (!alive(p)) {
      out << Describe(c) << ": partner not in the document\n";
    } else if (nodes.count(p)) {
      if (!static_cast<const TKnoten*>(p)->IsLinkedTo(c))
        out << Describe(c) << ": partner node " << Describe(p) << " does not link it\n";
    } else if (static_cast<const TAnschluss*>(p)->Partner != c) {
      out << Describe(c) << ": partner connector " << Describe(p) << " does not link back\n";
    }
  }
  return out.str();
}

}  // namespace vx
