// Junction nodes: the wiring of a function plan. A node links up to four
// connectors or other nodes, draws the wires from its centre and carries the
// name of its net.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/Bauteil.h"

namespace vx {

class BauteilList;

class TKnoten : public TBauteil {
public:
  static constexpr int kMaxLinks = 4;

  // (x, y) is the grid point where the node's centre is wanted; the node's
  // top-left corner lies 5 units up and left of it.
  void Init(Workspace& ws, int x, int y);

  TBauteil* Done() override;
  void Draw(Canvas& canvas, int dx, int dy) override;
  // Renames the node and, through the links, its whole net.
  void SetName(const std::string& text) override;
  void Edit() override;
  // Drops every link to `obj`. The other side forgets the link too: a
  // connector's partner is cleared when it is this node, a linked node drops
  // its link back to this one.
  void Disconnect(TBauteil* obj) override;
  // The node form's rule: a bit net, a byte net or unnamed.
  std::string NameFault() const override;
  void SetState(Canvas& canvas, int dx, int dy, std::uint8_t value) override;

  bool HasFreeLink() const { return count_ != kMaxLinks; }
  // Appends a link to a connector or a node; a connector's partner becomes
  // this node (a connector wired elsewhere leaves its old partner first).
  // Linking a node records only this side: whoever links two nodes connects
  // each to the other (LinkNodes). Ignored, returning false, when the node
  // is full, the object is already linked, is this node, or is neither a
  // connector nor a node.
  bool Connect(TBauteil* obj);
  int LinkCount() const { return count_; }
  // Packed at the front; entries from LinkCount() on are null.
  const std::array<TBauteil*, kMaxLinks>& Links() const { return links_; }
  bool IsLinkedTo(const TBauteil* obj) const;

private:
  std::uint8_t count_ = 0;
  std::array<TBauteil*, kMaxLinks> links_{};
  // The links that are connectors, else null: drawing and spreading ask
  // for every link on every change of level.
  std::array<TAnschluss*, kMaxLinks> connectors_{};
};

// Links two nodes both ways, or neither when one of them has no free link.
bool LinkNodes(TKnoten& a, TKnoten& b);

// Drops node-to-node links recorded on one side only (left by a damaged
// link list). Returns the number of links dropped.
int DropOneSidedNodeLinks(const BauteilList& list);

// The node dialog's check of its name entry: a name with a "." as a 1-bit
// connection's, any other as a byte connection's (Bauteil.h). Returns 14
// for a rejected entry, else 0 with the accepted text in `accepted`. An
// empty entry and "." are accepted (automatic byte and bit names).
int ValidateNodeName(const std::string& entry, std::string& accepted, int deviceType = kAnyDevice);

}  // namespace vx
