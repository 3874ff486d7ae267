/*
 * Keeps all labels of one name on one connection name. Renaming a label's connector spreads the
 * normalised name to every other label of that name, and renaming a source carries its
 * destinations along. Deleting a source, or turning it into a destination, detaches the
 * destinations left with no source by giving their wires an unconnected name. Drawing sizes the
 * arrow from the label's text. In simulation a source copies its pin state onto the other labels
 * of its name, while a destination drives its own wire.
 */
#include "blocks/Label.h"

#include <algorithm>

#include "model/Colors.h"
#include "model/Seams.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

namespace {

// The kind is checked before the cast, and a null object yields null.
TSpl* AsLabel(TBauteil* obj) {
  return obj && obj->Kind == TSpl::kKind ? dynamic_cast<TSpl*>(obj) : nullptr;
}

// The unconnected name of a net: "." for a bit net, empty for a byte net.
std::string Unconnected(const std::string& netName) {
  // Any name containing a dot counts as a bit net's name and gets "."; any other name gets the
  // empty name.
  return netName.find('.') != std::string::npos ? "." : "";
}

}  // namespace

std::vector<TSpl*> LabelsNamed(Workspace& ws, const std::string& name, const TSpl* except) {
  // Stored names may come from older files in lower case or longer than 32
  // characters: they join what they join once normalised.
  const std::string want = NormName(name);
  std::vector<TSpl*> out;
  for (TBauteil* obj : ws.doc.Bauteile) {
    TSpl* l = AsLabel(obj);
    // Labels are compared by normalised name, and `except` is skipped so a label does not find
    // itself.
    if (l && l != except && NormName(l->Name) == want) out.push_back(l);
  }
  return out;
}

// ------------------------------------------------------------ the connector

void TSplAnschluss::SetName(const std::string& text) {
  if (renaming_) return;
  renaming_ = true;
  Name = NormName(text);
  // The partner is renamed only when its name differs, so the two connectors settle after one
  // round.
  if (Partner && Partner->Name != Name) Partner->SetName(Name);
  // Other labels are matched on the owner's name, not on the new text, and only an owner that has
  // a workspace walks them.
  if (auto* own = dynamic_cast<TSpl*>(Owner); own && own->hasWorkspace()) {
    for (TSpl* other : LabelsNamed(own->ws(), own->Name, own))
      if (other->Pin.Name != Name) other->Pin.SetName(Name);
  }
  renaming_ = false;
}

void TSplAnschluss::SetState(Canvas& c, int dx, int dy, std::uint8_t level) {
  Selected = level;
  // The level check stops the state bouncing back and forth between the two partners.
  if (Partner && Partner->Selected != level) Partner->SetState(c, dx, dy, level);
  Draw(c, dx, dy);
}

// ---------------------------------------------------------------- the label

TSpl::TSpl(Workspace& ws, int x, int y) {
  InitElement(ws, x, y, kKind, 50, 20, "P:X");
  Spare = 0;
  IsSource = 1;
  // The pin starts at x 10 and mid height, which is the source side.
  Pin.Init(this, 10, Height / 2, 0, kKindInput, "P:X");
  AddConnector(Pin);
}

std::vector<std::string> TSpl::SourceNames(Workspace& ws) {
  std::vector<std::string> names;
  for (TBauteil* obj : ws.doc.Bauteile)
    if (TSpl* l = AsLabel(obj); l && l->IsSource) names.push_back(l->Name);
  // Several sources can share a name, so the sort followed by unique leaves each name once.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void TSpl::SetName(const std::string& text) {
  if (IsSource) {
    // This runs before the base rename, so `Name` is still the old name and the lookup finds the
    // destinations that used it.
    for (TSpl* d : LabelsNamed(ws(), Name, this)) {
      if (d->IsSource) continue;
      d->Name = NormName(text);
      d->Pin.Label = d->Name;
    }
  }
  TBauteil::SetName(text);
  Pin.Label = Name;
}

void TSpl::LeaveNet() { Pin.SetName(Unconnected(Pin.Name)); }

namespace {

// The destinations that lose their source when `source` stops being one
// (deleted, or made a destination): none while another source of the name
// is left.
std::vector<TSpl*> Orphans(TSpl& source) {
  std::vector<TSpl*> dest;
  for (TSpl* l : LabelsNamed(source.ws(), source.Name, &source)) {
    // Another source of the same name keeps every destination joined, so the result is empty at
    // once.
    if (l->IsSource) return {};
    dest.push_back(l);
  }
  return dest;
}

}  // namespace

TBauteil* TSpl::Done() {
  std::vector<TSpl*> orphans;
  // Orphans are collected before the rename to "NC", because afterwards their names no longer
  // match this label's.
  if (IsSource && hasWorkspace()) orphans = Orphans(*this);
  SetName("NC");
  // A destination without its source passes nothing, on the chip too.
  for (TSpl* d : orphans)
    if (d->Name == "NC") d->LeaveNet();
  Pin.Done();
  return this;
}

void TSpl::Apply(const LabelDialogData& d) {
  const bool wasSource = IsSource != 0;
  std::vector<TSpl*> orphans;
  // Only a switch from source to destination can orphan labels, and they are looked up under the
  // old name.
  if (wasSource && d.isSource == 0) orphans = Orphans(*this);
  IsSource = d.isSource ? 1 : 0;
  if (IsSource) {
    // An empty name falls back to ":X".
    SetName(d.name.empty() ? ":X" : d.name);
    Pin.Side = 0;
    Pin.X = 10;
    return;
  }
  for (TSpl* o : orphans) o->LeaveNet();
  SetName(d.joined);
  // Joined by the name the label now carries, so the chip joins what the
  // simulation joins.
  const std::vector<TSpl*> same = LabelsNamed(ws(), Name, this);
  // The connection name is taken from the first other label of the joined name; with none left,
  // the label leaves the net.
  if (!same.empty())
    Pin.SetName(same.front()->Pin.Name);
  else
    LeaveNet();
  // A destination's pin sits on the right side, 10 in from the end.
  Pin.Side = 1;
  Pin.X = Width - 10;
}

void TSpl::Edit() {
  // With no dialog seam, editing does nothing.
  if (!ws().seams.dialogs) return;
  LabelDialogData d;
  d.isSource = IsSource ? 1 : 0;
  d.name = Name;
  d.joined = Name;
  d.sources = SourceNames(ws());
  if (ws().seams.dialogs->showDialog(d)) Apply(d);
}

// ------------------------------------------------------------------ record

void TSpl::Record(RecordIO& io) {
  BaseRecord(io);
  io.u8(Page);
  Pin.Record(io);
  io.u8(Spare);
  io.u8(IsSource);
  // Pads the record with a fixed run of zeros (256 for this element).
  io.zeros(ZeroRunLength());
  if (!io.loading()) return;
  // After loading, the connector's caption follows the name, and a destination's connector name is
  // locked.
  Pin.Label = Name;
  if (IsSource == 0) Pin.NameEditable = 0;
}

bool TSpl::RecordValid() const { return IsSource <= 1 && Pin.Kind == kKindInput; }

// The arrow takes its label's extent, as drawn.
void TSpl::FitToText() {
  const DisplaySettings& d = ws().display;
  const int w = MeasureText(ws(), {d.DrawFontName, d.DrawFontHeight, 0}, Pin.Label).cx;
  // Rounds down to tens after adding 45: a text 62 wide gives (62 + 45) / 10 * 10 = 100, and an
  // empty text gives 40.
  Width = (w + 45) / 10 * 10;
  Pin.X = IsSource ? 10 : Width - 10;
}

// ----------------------------------------------------------------- drawing

void TSpl::Draw(Canvas& c, int dx, int dy) {
  const DisplaySettings& d = ws().display;
  c.setFontColor(d.ObjectAnschlussTextColor);
  c.setFont(d.DrawFontName, d.DrawFontHeight);
  const int w = c.textExtent(Pin.Label).cx;
  // Draw recomputes Width the same way, but measures with the canvas's current font.
  Width = (w + 45) / 10 * 10;
  PlaceForDraw(dx, dy);
  const int L = AbsX;
  const int T = AbsY;
  const int W = Width;
  const int H = Height;
  std::vector<Point> pts;
  // A source's arrow points right, with its tip at pts[2]; a destination's is mirrored to point
  // left, with its pin on the right.
  if (IsSource) {
    pts = {
        {L + 10, T + H}, {L + W - 20, T + H}, {L + W - 10, T + 10}, {L + W - 20, T}, {L + 10, T}};
    Pin.X = 10;
  } else {
    pts = {{L + W - 10, T + H}, {L + 20, T + H}, {L + 10, T + 10}, {L + 20, T}, {L + W - 10, T}};
    Pin.X = W - 10;
  }
  c.setPenMode(PenMode::Copy);
  c.setPenColor(Selected ? d.ObjectSelectedBorderColor : d.ObjectBorderColor);
  c.setBrushColor(d.BackColor);
  if (d.Draw3D) {
    c.setBrushStyle(BrushStyle::Solid);
    c.setBrushColor(Selected ? d.ObjectSelectedBorderColor : kSilver);
    c.polygon(pts);
    c.setPenColor(kGrey);
    // The grey line runs from the tip along the upper edge.
    c.moveTo(pts[2].x, pts[2].y);
    c.lineTo(pts[3].x, pts[3].y);
    c.lineTo(pts[4].x, pts[4].y);
  } else {
    c.setBrushStyle(BrushStyle::Clear);
    c.polygon(pts);
  }
  c.setBrushStyle(BrushStyle::Solid);
  Pin.Draw(c, dx, dy);
}

// -------------------------------------------------------------- simulation

void TSpl::SimStep(Canvas& c, int dx, int dy) {
  if (Pin.Selected != Selected) {
    Selected = Pin.Selected;
    Draw(c, dx, dy);
  }
  if (!IsSource) {
    // A destination re-drives its own state, which also passes it to its partner connector.
    Pin.SetState(c, dx, dy, Pin.Selected);
    return;
  }
  // A source writes its pin state into every other label of its name without drawing them.
  for (TSpl* other : LabelsNamed(ws(), Name, this)) other->Pin.Selected = Pin.Selected;
}

}  // namespace vx
