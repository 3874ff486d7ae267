#include "model/Knoten.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>
#include <vector>

#include "model/Colors.h"
#include "model/DrawKit.h"
#include "model/Messages.h"
#include "model/Seams.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

namespace {
constexpr int kNodeSize = 11;
constexpr int kArrowLength = 30;
constexpr int kArrowHeadLength = 20;
constexpr double kArrowHeadAngle = 15.0;

// Rounds half to even, as the drawing arithmetic always has.
int RoundInt(double v) { return static_cast<int>(std::nearbyint(v)); }

// A point at `length` from the centre along `deg` degrees, mirrored through
// the centre for wires that leave to the left.
Point Polar(int cx, int cy, double length, double deg, bool mirror) {
  const double rad = deg * std::numbers::pi / 180.0;
  int ox = RoundInt(length * std::cos(rad));
  int oy = RoundInt(length * std::sin(rad));
  if (mirror) {
    ox = -ox;
    oy = -oy;
  }
  return {cx + ox, cy + oy};
}
}  // namespace

void TKnoten::Init(Workspace& ws, int x, int y) {
  TBauteil::Init(ws, x, y);
  Kind = kKindKnoten;
  X -= 5;
  Y -= 5;
  Width = Height = kNodeSize;
  count_ = 0;
  links_.fill(nullptr);
  connectors_.fill(nullptr);
  Name = ws.display.AutoSignalNames ? "S0.0" : ".";
}

bool TKnoten::IsLinkedTo(const TBauteil* obj) const {
  return obj && std::find(links_.begin(), links_.end(), obj) != links_.end();
}

bool TKnoten::Connect(TBauteil* obj) {
  if (!obj || obj == this || count_ >= kMaxLinks || IsLinkedTo(obj)) return false;
  auto* conn = dynamic_cast<TAnschluss*>(obj);
  if (!conn && !dynamic_cast<TKnoten*>(obj)) return false;
  if (conn && conn->Partner && conn->Partner != this) {
    // A connector has one partner: the old one lets go first.
    TBauteil* old = conn->Partner;
    old->Disconnect(conn);
    conn->Partner = nullptr;
  }
  links_[count_] = obj;
  connectors_[count_] = conn;
  ++count_;
  if (conn) conn->Partner = this;
  return true;
}

void TKnoten::Disconnect(TBauteil* obj) {
  if (!obj || !IsLinkedTo(obj)) return;
  // Keep the links packed at the front, in their order.
  std::array<TBauteil*, kMaxLinks> kept{};
  std::array<TAnschluss*, kMaxLinks> keptConnectors{};
  std::uint8_t n = 0;
  for (std::size_t i = 0; i < links_.size(); ++i)
    if (links_[i] && links_[i] != obj) {
      keptConnectors[n] = connectors_[i];
      kept[n++] = links_[i];
    }
  links_ = kept;
  connectors_ = keptConnectors;
  count_ = n;

  if (auto* conn = dynamic_cast<TAnschluss*>(obj)) {
    if (conn->Partner == this) conn->Partner = nullptr;
  } else if (auto* node = dynamic_cast<TKnoten*>(obj)) {
    if (node->IsLinkedTo(this)) node->Disconnect(this);
  }
}

TBauteil* TKnoten::Done() {
  const auto linked = links_;
  for (TBauteil* l : linked)
    if (l) Disconnect(l);
  return this;
}

void TKnoten::SetName(const std::string& text) {
  TBauteil::SetName(text);
  // Objects that already carry the name are skipped; that ends the walk
  // through nets with loops. Compared with the stored (upper-cased, cut)
  // name so that a long or lower-case text cannot keep the walk going.
  for (int i = 0; i < count_; ++i) {
    TBauteil* l = links_[static_cast<std::size_t>(i)];
    if (l && l->Name != Name) l->SetName(Name);
  }
}

void TKnoten::Edit() {
  if (!ws().seams.dialogs) return;
  AnschlussDialogData data;
  data.bits = 8;
  data.forNode = true;
  data.invertEnabled = false;
  data.name = Name;
  for (;;) {
    if (!ws().seams.dialogs->showDialog(data)) return;
    std::string accepted;
    // A byte net's high byte adds "_HI" to its name.
    if (ValidateNodeName(data.name, accepted, ws().doc.Settings.ProcessorType) != 0 ||
        (accepted.find('.') == std::string::npos && accepted.size() > kNameStemLength)) {
      ShowError(ws(), msg::InvalidName, kMsgError);
      data.name = UpperAscii(data.name);  // shown again as entered
      continue;
    }
    SetName(accepted);
    return;
  }
}

void TKnoten::SetState(Canvas& c, int dx, int dy, std::uint8_t value) {
  if (value == Selected) return;  // ends the spreading in nets with loops
  Selected = value;
  const auto linked = links_;
  for (TBauteil* l : linked)
    if (l && l->Kind != kKindOutput) l->SetState(c, dx, dy, value);
  if (c.keepsPictures()) Draw(c, dx, dy);
}

void TKnoten::Draw(Canvas& c, int dx, int dy) {
  AbsX = dx;
  AbsY = dy;
  AbsolutePosition(AbsX, AbsY);
  const int cx = AbsX + 5;
  const int cy = AbsY + 5;
  const Workspace& w = ws();
  const DisplaySettings& d = w.display;
  const bool sel = Selected != 0;
  const Color pen = sel ? d.ObjectSelectedBorderColor : d.LineColor;

  c.setPenMode(PenMode::Copy);
  c.setPenColor(pen);
  c.setBrushColor(d.BackColor);
  c.setBrushStyle(BrushStyle::Clear);
  if (d.ShowNodes) {
    if (count_ < 3) c.rectangle(AbsX, AbsY, AbsX + Width - 1, AbsY + Height - 1);
    c.setFont(d.DrawFontName, d.DrawFontHeight);
    c.setFontColor(d.ObjectAnschlussTextColor);
    c.textOut(AbsX, AbsY - 15, Name);
  }
  if (count_ == 1) {
    // A loose wire end stays visible even with the nodes hidden.
    c.setPenColor(d.LooseEndColor);
    c.rectangle(AbsX, AbsY, AbsX + Width - 1, AbsY + Height - 1);
    c.setPenColor(pen);
  }

  // The pen and brush every wire starts from.
  auto wirePen = [&]() {
    c.setPenColor(pen);
    if (sel) {
      c.setBrushColor(d.ObjectSelectedBorderColor);
      c.setBrushStyle(BrushStyle::Clear);
    } else {
      c.setBrushColor(d.LineColor);
      c.setBrushStyle(BrushStyle::Solid);
    }
  };

  for (int i = 0; i < count_; ++i) {
    TBauteil* l = links_[static_cast<std::size_t>(i)];
    if (!l) break;
    wirePen();
    l->AbsX = dx;
    l->AbsY = dy;
    l->AbsolutePosition(l->AbsX, l->AbsY);
    int ex = l->AbsX + 5;
    int ey = l->AbsY + 5;
    if (const TAnschluss* conn = connectors_[static_cast<std::size_t>(i)]) {
      ex = conn->Side == 0 ? conn->AbsX - 10 : conn->AbsX + 10;
      ey = conn->AbsY;
    }
    const int ddx = ex - cx;
    const int ddy = ey - cy;

    if (d.WireArrows && ddx != 0 && ddy != 0) {
      // A sloped wire becomes a short named arrow leaving the node.
      const double a = std::atan(static_cast<double>(ddy) / ddx) * 180.0 / std::numbers::pi;
      const bool mirror = ddx < 0;
      const Point tip = Polar(cx, cy, kArrowLength, a, mirror);
      c.moveTo(cx, cy);
      if (d.Draw3D)
        DrawWireLine(c, w, tip.x, tip.y, sel);
      else
        c.lineTo(tip.x, tip.y);
      const Point p1 = Polar(cx, cy, kArrowHeadLength, a + kArrowHeadAngle, mirror);
      const Point p2 = Polar(cx, cy, kArrowHeadLength, a - kArrowHeadAngle, mirror);
      if (d.Draw3D) {
        c.setPenColor(kWhite);
        c.setBrushColor(kSilver);
      } else {
        c.setBrushColor(c.penColor());
      }
      c.setBrushStyle(BrushStyle::Solid);
      c.polygon({tip, p1, p2});

      int ox = 0;
      int oy = 0;
      if (ddx < 0) ox = -16;
      if (ddy < 0) oy = -16;
      c.setFont(d.DrawFontName, d.DrawFontHeight);
      c.setFontColor(d.ObjectAnschlussTextColor);
      c.setBrushColor(d.BackColor);
      c.setBrushStyle(BrushStyle::Solid);
      c.textOut(tip.x + ox, tip.y + oy, Name);
    } else {
      // The wire shows the level of its net during a simulation.
      const bool active = sel || l->Selected != 0;
      c.moveTo(cx, cy);
      if (d.Draw3D) {
        DrawWireLine(c, w, ex, ey, active);
      } else {
        c.setPenColor(active ? d.ObjectSelectedBorderColor : d.LineColor);
        c.lineTo(ex, ey);
      }
    }
  }

  c.setPenColor(pen);
  c.setBrushColor(pen);
  c.setBrushStyle(BrushStyle::Solid);
  if (count_ >= 3) {
    if (d.Draw3D)
      Draw3DBox(c, AbsX + 2, AbsY + 2, AbsX + Width - 2, AbsY + Height - 2, sel);
    else
      c.rectangle(AbsX + 2, AbsY + 2, AbsX + Width - 2, AbsY + Height - 2);
  }
}

bool LinkNodes(TKnoten& a, TKnoten& b) {
  if (&a == &b) return false;
  if (a.IsLinkedTo(&b) && b.IsLinkedTo(&a)) return true;
  const bool needA = !a.IsLinkedTo(&b);
  const bool needB = !b.IsLinkedTo(&a);
  if ((needA && !a.HasFreeLink()) || (needB && !b.HasFreeLink())) return false;
  if (needA) a.Connect(&b);
  if (needB) b.Connect(&a);
  return true;
}

int DropOneSidedNodeLinks(const BauteilList& list) {
  int dropped = 0;
  // Asked for every link of every node: a set of the listed nodes, not a
  // walk of the list. Only a listed node is looked at through a link.
  std::unordered_set<const TBauteil*> nodes;
  for (TBauteil* obj : list)
    if (obj->Kind == kKindKnoten && dynamic_cast<TKnoten*>(obj)) nodes.insert(obj);
  for (TBauteil* obj : list) {
    if (!nodes.count(obj)) continue;
    auto* node = static_cast<TKnoten*>(obj);
    TBauteil* oneSided[TKnoten::kMaxLinks] = {};
    int count = 0;
    for (TBauteil* l : node->Links()) {
      if (!l || !nodes.count(l)) continue;
      if (!static_cast<TKnoten*>(l)->IsLinkedTo(node)) oneSided[count++] = l;
    }
    for (int i = 0; i < count; ++i) {
      node->Disconnect(oneSided[i]);
      ++dropped;
    }
  }
  return dropped;
}

std::string TKnoten::NameFault() const {
  std::string accepted;
  return NameFaultUnless(ValidateNodeName(Name, accepted) == 0 && accepted == Name, "net", Name);
}

int ValidateNodeName(const std::string& entry, std::string& accepted, int deviceType) {
  // A bit net: the rule of a 1-bit connection; else that of a byte one.
  if (entry.find('.') != std::string::npos)
    return ValidateBitConnectionName(entry, accepted, deviceType);
  return ValidateByteConnectionName(entry, accepted, deviceType);
}

}  // namespace vx
