#include "workbench/pages/PageEditor.h"
#include "workbench/WbKit.h"

#include <algorithm>
#include <functional>
#include <string>

#include "model/Bauteil.h"
#include "model/Editing.h"
#include "model/Factory.h"
#include "model/Knoten.h"
#include "model/Messages.h"
#include "model/Seams.h"
#include "model/Variables.h"
#include "model/Workspace.h"

namespace vx::wb {

namespace {

constexpr Color kFeedbackColor = 0xFFFF00;
constexpr Color kToolBoxColor = 0xFF0000;
constexpr int kToolBoxSize = 51;
constexpr int kMaxObjectX = kSheetWidth - kGrid;
constexpr int kMaxObjectY = kSheetHeight - kGrid;

TKnoten* AsNode(TBauteil* obj) {
  return obj && obj->Kind == kKindKnoten ? dynamic_cast<TKnoten*>(obj) : nullptr;
}

Point SheetPosition(const TBauteil* obj) {
  int x = 0, y = 0;
  obj->AbsolutePosition(x, y);
  return {x, y};
}

// Where wires meet the object, in sheet units: a node's centre, the outer
// end of a connector's stub.
Point SheetAnchor(const TBauteil* obj) {
  const Point p = SheetPosition(obj);
  if (const auto* c = dynamic_cast<const TAnschluss*>(obj))
    return {c->Side == 0 ? p.x - 10 : p.x + 10, p.y};
  return {p.x + 5, p.y + 5};
}

bool Aligned(Point a, Point b) { return a.x == b.x || a.y == b.y; }

// A user's net name that a new part of the net takes over; automatic names
// (beginning with "S") are given anew by the net naming.
bool IsOwnNetName(const std::string& name) { return !name.empty() && name[0] != 'S'; }

}  // namespace

PageEditor::PageEditor(Workspace& ws, PageEditorHost& host, PageEditState& state)
    : ws_(ws), host_(host), st_(state) {}

// ------------------------------------------------------------------ helpers

TBauteil* PageEditor::listed(TBauteil* obj) const {
  if (!obj) return nullptr;
  const TBauteil* top = obj->Owner ? obj->Owner : obj;
  return ws_.doc.Bauteile.contains(top) ? obj : nullptr;
}

TKnoten* PageEditor::newNode(int sheetX, int sheetY) {
  return AsNode(CreateBauteil(ws_, kKindKnoten, sheetX, sheetY, host_.Page()));
}

Point PageEditor::toWindow(Point sheet) const {
  return {sheet.x - host_.ScrollX(), sheet.y - host_.ScrollY()};
}

Point PageEditor::anchorOf(const TBauteil* obj) const { return toWindow(SheetAnchor(obj)); }

Point PageEditor::WireStartPoint() const {
  // The start may have gone with a command run meanwhile (the Edit menu).
  return listed(wireStart_) ? anchorOf(wireStart_) : Point{st_.CursorX, st_.CursorY};
}

Point PageEditor::CornerPoint() const {
  const Point s = WireStartPoint();
  return st_.CornerFlip ? Point{s.x, st_.CursorY} : Point{st_.CursorX, s.y};
}

bool PageEditor::blocked() const { return DocumentLocked(ws_); }

void PageEditor::updateCursorPoint(int x, int y) {
  rawX_ = x;
  rawY_ = y;
  st_.CursorX = RoundToGrid(x);
  st_.CursorY = RoundToGrid(y);
}

void PageEditor::setCursor(CursorShape shape) {
  if (static_cast<int>(shape) == cursor_) return;
  cursor_ = static_cast<int>(shape);
  host_.SetCursorShape(shape);
}

void PageEditor::updateCursorShape(KeyMods mods) {
  CursorShape shape = CursorShape::Normal;
  if (TBauteil* obj = host_.BauteilFind(rawX_, rawY_)) {
    const bool wiringPoint = AsNode(obj) || obj->FindAnschluss(rawX_, rawY_);
    if (wiringPoint)
      shape = mods.ctrl ? CursorShape::Move : CursorShape::Connector;
    else
      shape = CursorShape::Move;
  }
  setCursor(shape);
}

void PageEditor::documentChanged(bool wiring) {
  if (wiring) NameSignals(ws_);
  ws_.seams.sourceViews().refreshSourceView();
  RecalculateProject(ws_, false);
  ws_.seams.documentViews().refreshAllPages();
  ws_.doc.ProjectSaved = false;
}

void PageEditor::CancelOperations() {
  st_.WireActive = st_.MoveActive = st_.BandActive = false;
  wireStart_ = nullptr;
  pressed_ = nullptr;
  host_.Repaint();
}

// ----------------------------------------------------------------- feedback

std::vector<PageEditor::Shape> PageEditor::feedback() const {
  std::vector<Shape> out;
  const Point cursor{st_.CursorX, st_.CursorY};
  if (st_.WireActive && listed(wireStart_)) {
    Shape line{Shape::Line, kFeedbackColor, {WireStartPoint()}};
    if (ws_.display.RightAngleWires) line.pts.push_back(CornerPoint());
    line.pts.push_back(cursor);
    out.push_back(line);
  }
  if (st_.MoveActive)
    out.push_back({Shape::Frame, kFeedbackColor, {{dragX1_, dragY1_}, {dragX2_, dragY2_}}});
  if (st_.BandActive)
    out.push_back({Shape::Frame, kFeedbackColor, {toWindow(bandAnchor_), cursor}});
  if (host_.CurrentTool() != 0 && pointerInside_ && !ws_.sim.SimulationRunning)
    out.push_back({Shape::Frame,
                   kToolBoxColor,
                   {cursor, {cursor.x + kToolBoxSize, cursor.y + kToolBoxSize}}});
  return out;
}

void PageEditor::drawShapes(Canvas& c, const std::vector<Shape>& shapes) {
  if (shapes.empty()) return;
  c.setPenMode(PenMode::Xor);
  c.setPenWidth(1);
  c.setBrushStyle(BrushStyle::Clear);
  for (const Shape& s : shapes) {
    c.setPenColor(s.color);
    if (s.kind == Shape::Frame) {
      c.rectangle(s.pts[0].x, s.pts[0].y, s.pts[1].x, s.pts[1].y);
      continue;
    }
    c.moveTo(s.pts[0].x, s.pts[0].y);
    for (std::size_t i = 1; i < s.pts.size(); ++i) c.lineTo(s.pts[i].x, s.pts[i].y);
  }
  c.setPenMode(PenMode::Copy);
  c.setBrushStyle(BrushStyle::Solid);
}

void PageEditor::PaintFeedback(Canvas& canvas) {
  drawn_ = feedback();
  drawShapes(canvas, drawn_);
  if (st_.WireActive || st_.BandActive) {
    st_.LastFeedbackX = st_.CursorX;
    st_.LastFeedbackY = st_.CursorY;
  }
}

void PageEditor::updateFeedback() {
  std::vector<Shape> now = feedback();
  if (now == drawn_) return;
  // Drawing the old shapes again erases them. A host that has to paint the
  // page first leaves drawn_ as that paint drew it.
  host_.DrawOnPage([this, now](Canvas& c) {
    drawShapes(c, drawn_);
    drawn_ = now;
    drawShapes(c, drawn_);
  });
  if (st_.WireActive || st_.BandActive) {
    st_.LastFeedbackX = st_.CursorX;
    st_.LastFeedbackY = st_.CursorY;
  }
}

// ------------------------------------------------------------------- mouse

void PageEditor::beginDrag(TBauteil* obj) {
  dragX1_ = obj->AbsX;
  dragY1_ = obj->AbsY;
  dragX2_ = obj->AbsX + obj->Width;
  dragY2_ = obj->AbsY + obj->Height;
  grab_ = {st_.CursorX - obj->AbsX, st_.CursorY - obj->AbsY};
  st_.MoveActive = true;
  st_.WireActive = false;
  wireStart_ = nullptr;
}

void PageEditor::followDrag() {
  if (!listed(pressed_)) return;
  pressed_->AbsX = st_.CursorX - grab_.x;
  pressed_->AbsY = st_.CursorY - grab_.y;
  dragX1_ = pressed_->AbsX;
  dragY1_ = pressed_->AbsY;
  dragX2_ = dragX1_ + pressed_->Width;
  dragY2_ = dragY1_ + pressed_->Height;
}

void PageEditor::MouseDown(MouseButton button, int x, int y, KeyMods mods) {
  host_.MakePageCurrent();
  updateCursorPoint(x, y);
  if (blocked()) return;
  const int sx = st_.CursorX + host_.ScrollX();
  const int sy = st_.CursorY + host_.ScrollY();

  if (button == MouseButton::Left && host_.CurrentTool() == 0) {
    pressed_ = host_.BauteilFind(x, y);
    if (!pressed_) {
      // A click on a wire puts a node into it, which then acts as clicked.
      TKnoten* inserted = SplitWireHorizontal(sx, sy);
      if (!inserted) inserted = SplitWireVertical(sx, sy);
      if (inserted) {
        pressed_ = inserted;
        documentChanged(true);
        host_.Repaint();
      }
    }
    if (pressed_) {
      if (mods.shiftOnly()) {
        pressed_->Selected = pressed_->Selected ? 0 : 1;
      } else if (ws_.display.SelectWithoutShift) {
        DeselectAll(ws_);
        pressed_->Selected = 1;
      }
      if (TKnoten* node = AsNode(pressed_)) {
        if (mods.ctrlOnly()) {
          beginDrag(node);
        } else if (node->HasFreeLink()) {
          wireStart_ = node;
          st_.WireActive = true;
        }
      } else if (TAnschluss* con = pressed_->FindAnschluss(x, y)) {
        if (!con->Partner) {
          wireStart_ = con;
          st_.WireActive = true;
        }
      } else {
        beginDrag(pressed_);
      }
    } else if (mods.shiftOnly() || ws_.display.SelectWithoutShift) {
      bandAnchor_ = {sx, sy};
      st_.BandActive = true;
    } else {
      DeselectAll(ws_);
    }
  } else if (button == MouseButton::Right) {
    if (host_.CurrentTool() != 0) {
      host_.ClearTool();
    } else if (st_.MoveActive || !host_.BauteilFind(x, y)) {
      host_.CenterViewAt(st_.CursorX, st_.CursorY);
    }
  }
  if (st_.WireActive) st_.CornerFlip = false;
  updateFeedback();
}

void PageEditor::MouseMove(int x, int y, KeyMods mods) {
  updateCursorPoint(x, y);
  pointerInside_ = true;
  if (ws_.sim.SimulationRunning) return;
  if (st_.MoveActive) followDrag();
  updateFeedback();
  updateCursorShape(mods);
}

void PageEditor::MouseLeave() {
  pointerInside_ = false;
  updateFeedback();
}

void PageEditor::MouseUp(MouseButton button, int x, int y, KeyMods mods) {
  host_.MakePageCurrent();
  updateCursorPoint(x, y);
  if (st_.ViewCentred) {
    st_.ViewCentred = false;
    return;
  }
  if (ws_.sim.SimulationRunning) return;
  if (ws_.doc.Translating) {
    // The document waits for the translation; what was begun is dropped.
    CancelOperations();
    return;
  }
  if (st_.MoveActive) followDrag();

  const int sx = st_.CursorX + host_.ScrollX();
  const int sy = st_.CursorY + host_.ScrollY();
  if (sx < 0 || sx > kSheetWidth || sy < 0 || sy > kSheetHeight) {
    st_.WireActive = false;
    wireStart_ = nullptr;
    host_.Repaint();
    return;
  }

  bool changed = false;
  bool wiring = false;
  if (button == MouseButton::Left && host_.CurrentTool() != 0) {
    // The tool stays chosen, so several elements can go down in a row.
    if (CreateBauteil(ws_, static_cast<std::uint8_t>(host_.CurrentTool()), sx, sy, host_.Page()))
      changed = true;
  }
  // Not while dragging: the dragged element lies under the pointer. The
  // point is taken as it is: rounded to the grid, a click on a small body
  // would mostly land on one of its connectors.
  if (button == MouseButton::Right && !st_.WireActive && !st_.BandActive && !st_.MoveActive) {
    if (TBauteil* obj = host_.BauteilFind(x, y)) {
      if (TAnschluss* con = obj->FindAnschluss(x, y))
        con->Edit();
      else
        obj->Edit();
      changed = wiring = true;
    }
  }
  if (st_.MoveActive && listed(pressed_)) {
    const int nx = dragX1_ + host_.ScrollX();
    const int ny = dragY1_ + host_.ScrollY();
    if (nx > 0 && nx < kSheetWidth && ny > 0 && ny < kSheetHeight &&
        (nx != pressed_->X || ny != pressed_->Y)) {
      if (pressed_->Selected) {
        changed = MoveSelected(nx - pressed_->X, ny - pressed_->Y) || changed;
      } else {
        pressed_->X = nx;
        pressed_->Y = ny;
        changed = true;
      }
    }
  }
  if (button == MouseButton::Left && st_.WireActive) {
    if (listed(wireStart_)) completeWire(x, y);
    st_.WireActive = false;
    wireStart_ = nullptr;
    changed = wiring = true;
  }
  if (button == MouseButton::Left && st_.BandActive) {
    if (bandAnchor_.x == sx && bandAnchor_.y == sy)
      DeselectAll(ws_);
    else
      SelectInRectangle(bandAnchor_.x, bandAnchor_.y, sx, sy);
  }
  if (button == MouseButton::Left) st_.BandActive = false;
  st_.MoveActive = false;
  if (!st_.WireActive && !st_.BandActive) pressed_ = nullptr;

  if (changed) documentChanged(wiring);
  RenumberBauteile(ws_);
  host_.Repaint();
  ws_.doc.ProjectSaved = false;
  updateCursorShape(mods);
}

// ------------------------------------------------------------------ wiring

namespace {

// What finishing a wire needs beside its ends: where it starts (window sheet
// units), whether it may run straight, and how its nodes are made.
struct WireJob {
  Point start;
  Point scroll;
  bool rightAngles = false;
  bool cornerFlip = false;
  std::function<TKnoten*(int sheetX, int sheetY)> newNode;

  bool Straight(Point end) const { return !rightAngles || Aligned(start, end); }
  // The corner turns at the end's column (or, with Shift, the start's); a
  // connector or node at the end gives its exact point, so both legs stay
  // straight wherever on it the button went up.
  TKnoten* Corner(Point end) const {
    const Point c = cornerFlip ? Point{start.x, end.y} : Point{end.x, start.y};
    return newNode(c.x + scroll.x, c.y + scroll.y);
  }
};

// Two nodes linked, through a corner node where the wire turns. Returns the
// corner node, null when straight or when none could be made.
TKnoten* LinkThrough(const WireJob& w, TKnoten& from, TKnoten& to, Point end) {
  if (w.Straight(end)) {
    LinkNodes(from, to);
    return nullptr;
  }
  TKnoten* c = w.Corner(end);
  if (c) {
    LinkNodes(*c, from);
    LinkNodes(*c, to);
  }
  return c;
}

// Two nodes: the net keeps a user's name either of them had.
void JoinNodes(const WireJob& w, TKnoten& start, TKnoten& end, Point at) {
  if (&end == &start || !start.HasFreeLink() || !end.HasFreeLink() || start.IsLinkedTo(&end))
    return;
  LinkThrough(w, start, end, at);
  const std::string s = start.Name;
  if (IsOwnNetName(s)) end.SetName(s);
  const std::string t = end.Name;
  if (IsOwnNetName(t)) start.SetName(t);
}

// A node and a free connector, through a corner node where the wire turns;
// `renamed` (one of the two) then takes `name`, the other's.
void JoinNodeAndConnector(const WireJob& w, TKnoten& node, TAnschluss& con, TBauteil& renamed,
                          const std::string& name, Point end) {
  if (w.Straight(end)) {
    node.Connect(&con);
  } else if (TKnoten* c = w.Corner(end)) {
    c->Connect(&node);
    c->Connect(&con);
    node.Connect(c);
    c->SetName(name);
  } else {
    return;
  }
  renamed.SetName(name);
}

// Two free connectors of different elements: a node midway joins them.
void JoinConnectors(const WireJob& w, TAnschluss& start, TAnschluss& end) {
  if (start.Partner || end.Partner || end.Owner == start.Owner) return;
  const Point a = SheetPosition(&start);
  const Point b = SheetPosition(&end);
  if (TKnoten* n = w.newNode(a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2)) {
    n->Connect(&start);
    n->Connect(&end);
    n->SetName(start.Name);
  }
}

// A wire from a node ending on free sheet: a new node there.
void EndAtNewNode(const WireJob& w, TKnoten& start, Point cursor) {
  if (!start.HasFreeLink()) return;
  const std::string name = start.Name;
  TKnoten* n = w.newNode(cursor.x + w.scroll.x, cursor.y + w.scroll.y);
  if (!n) return;
  if (TKnoten* c = LinkThrough(w, start, *n, cursor)) c->SetName(name);
  n->SetName(name);
}

// A wire from a free connector ending on free sheet: a new node there.
void EndAtNewNode(const WireJob& w, TAnschluss& start, Point cursor) {
  if (start.Partner) return;
  const std::string name = start.Name;
  TKnoten* n = w.newNode(cursor.x + w.scroll.x, cursor.y + w.scroll.y);
  if (!n) return;
  if (w.Straight(cursor)) {
    n->Connect(&start);
  } else if (TKnoten* c = w.Corner(cursor)) {
    c->Connect(&start);
    c->Connect(n);
    n->Connect(c);
    c->SetName(name);
  }
  n->SetName(name);
}

}  // namespace

void PageEditor::completeWire(int x, int y) {
  // A wire puts in at most two nodes (one into a wire it ends on, one at its
  // corner); refused as a whole rather than left half drawn.
  if (!RoomForNumbers(ws_, 2)) return;
  const Point scroll{host_.ScrollX(), host_.ScrollY()};
  const Point cursor{st_.CursorX, st_.CursorY};
  TBauteil* target = host_.BauteilFind(x, y);
  if (!target) {
    // A wire that ends on a wire ends at a node put into it.
    target = SplitWireHorizontal(cursor.x + scroll.x, cursor.y + scroll.y);
    if (!target) target = SplitWireVertical(cursor.x + scroll.x, cursor.y + scroll.y);
  }
  TKnoten* startNode = AsNode(wireStart_);
  auto* startCon = startNode ? nullptr : dynamic_cast<TAnschluss*>(wireStart_);
  TKnoten* endNode = AsNode(target);
  TAnschluss* endCon = target && !endNode ? target->FindAnschluss(x, y) : nullptr;
  const WireJob w{WireStartPoint(), scroll, ws_.display.RightAngleWires, st_.CornerFlip,
                  [this](int sheetX, int sheetY) { return newNode(sheetX, sheetY); }};

  if (startNode && endNode) {
    JoinNodes(w, *startNode, *endNode, anchorOf(endNode));
  } else if (startNode && endCon) {
    if (endCon->Partner || !startNode->HasFreeLink()) return;
    JoinNodeAndConnector(w, *startNode, *endCon, *endCon, startNode->Name, anchorOf(endCon));
  } else if (startCon && endNode) {
    if (startCon->Partner || !endNode->HasFreeLink()) return;
    JoinNodeAndConnector(w, *endNode, *startCon, *endNode, startCon->Name, anchorOf(endNode));
  } else if (startCon && endCon) {
    JoinConnectors(w, *startCon, *endCon);
  } else if (target) {
    return;  // an element's body, a full node: nothing to link
  } else if (startNode) {
    EndAtNewNode(w, *startNode, cursor);
  } else if (startCon) {
    EndAtNewNode(w, *startCon, cursor);
  }
}

TKnoten* PageEditor::SplitWireHorizontal(int x, int y) {
  const int page = host_.Page();
  TKnoten* right = nullptr;
  TKnoten* left = nullptr;
  for (TBauteil* obj : ws_.doc.Bauteile) {
    TKnoten* node = AsNode(obj);
    if (!node || node->Page != page) continue;
    const Point c = SheetAnchor(node);
    if (c.y != y) continue;
    if (c.x > x && (!right || c.x < SheetAnchor(right).x)) right = node;
    if (c.x < x && (!left || c.x > SheetAnchor(left).x)) left = node;
  }
  if (right && left && right->IsLinkedTo(left)) {
    TKnoten* n = newNode(x, y);
    if (!n) return nullptr;
    n->SetName(right->Name);
    right->Disconnect(left);
    LinkNodes(*n, *right);
    LinkNodes(*n, *left);
    return n;
  }
  // A wire between a node and a connector on the same row.
  auto splitToConnector = [&](TKnoten* node, bool connectorLeft) -> TKnoten* {
    for (TBauteil* l : node->Links()) {
      auto* con = dynamic_cast<TAnschluss*>(l);
      if (!con) continue;
      const Point p = SheetPosition(con);
      if (p.y != y || (connectorLeft ? p.x >= x : p.x <= x)) continue;
      TKnoten* n = newNode(x, y);
      if (!n) return nullptr;
      n->SetName(node->Name);
      n->Connect(node);
      n->Connect(con);  // the connector leaves the node for n
      node->Disconnect(con);
      node->Connect(n);
      return n;
    }
    return nullptr;
  };
  if (right)
    if (TKnoten* n = splitToConnector(right, true)) return n;
  if (left)
    if (TKnoten* n = splitToConnector(left, false)) return n;
  return nullptr;
}

TKnoten* PageEditor::SplitWireVertical(int x, int y) {
  const int page = host_.Page();
  TKnoten* below = nullptr;
  TKnoten* above = nullptr;
  for (TBauteil* obj : ws_.doc.Bauteile) {
    TKnoten* node = AsNode(obj);
    if (!node || node->Page != page) continue;
    const Point c = SheetAnchor(node);
    if (c.x != x) continue;
    if (c.y > y && (!below || c.y < SheetAnchor(below).y)) below = node;
    if (c.y < y && (!above || c.y > SheetAnchor(above).y)) above = node;
  }
  if (below && above && below->IsLinkedTo(above)) {
    TKnoten* n = newNode(x, y);
    if (!n) return nullptr;
    n->SetName(below->Name);
    below->Disconnect(above);
    LinkNodes(*n, *below);
    LinkNodes(*n, *above);
    return n;
  }
  // A wire from a node straight up or down to a connector's stub end.
  auto splitToConnector = [&](TKnoten* node, bool connectorAbove) -> TKnoten* {
    for (TBauteil* l : node->Links()) {
      auto* con = dynamic_cast<TAnschluss*>(l);
      if (!con) continue;
      const Point p = SheetAnchor(con);
      if (p.x != x || (connectorAbove ? p.y >= y : p.y <= y)) continue;
      TKnoten* n = newNode(x, y);
      if (!n) return nullptr;
      n->SetName(node->Name);
      n->Connect(node);
      n->Connect(con);
      node->Disconnect(con);
      node->Connect(n);
      return n;
    }
    return nullptr;
  };
  if (below)
    if (TKnoten* n = splitToConnector(below, true)) return n;
  if (above)
    if (TKnoten* n = splitToConnector(above, false)) return n;
  return nullptr;
}

// --------------------------------------------------------------- selection

void PageEditor::SelectInRectangle(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int page = host_.Page();
  for (TBauteil* obj : ws_.doc.Bauteile) {
    if (obj->Page != page) continue;
    if (obj->X >= x1 && obj->X < x2 && obj->Y >= y1 && obj->Y < y2) obj->Selected = 1;
  }
}

bool PageEditor::MoveSelected(int dx, int dy) {
  for (TBauteil* obj : ws_.doc.Bauteile) {
    if (!obj->Selected) continue;
    const int nx = obj->X + dx;
    const int ny = obj->Y + dy;
    if (nx < 0 || nx > kMaxObjectX || ny < 0 || ny > kMaxObjectY) {
      ShowError(ws_, msg::LeavesSheet, kMsgError);
      return false;
    }
  }
  for (TBauteil* obj : ws_.doc.Bauteile) {
    if (!obj->Selected) continue;
    obj->X += dx;
    obj->Y += dy;
  }
  return true;
}

// -------------------------------------------------------------------- keys

void PageEditor::KeyPress(char ch) {
  if (ch == 27) {
    if (host_.CurrentTool() != 0) host_.ClearTool();
    st_.MoveActive = false;
    st_.WireActive = false;
    wireStart_ = nullptr;
    host_.Repaint();
    return;
  }
  if (ch >= '1' && ch <= '9')
    host_.ShowPage(ch - '1');
  else if (ch == '0')
    host_.ShowPage(9);
}

void PageEditor::KeyDown(EditKey key, KeyMods mods) {
  switch (key) {
    case EditKey::End:
      host_.ScrollTo(kSheetWidth, kSheetHeight);
      host_.Repaint();
      break;
    case EditKey::Home:
      host_.ScrollTo(0, 0);
      host_.Repaint();
      break;
    case EditKey::PageUp:
    case EditKey::PageDown: {
      const int step = key == EditKey::PageUp ? -100 : 100;
      if (mods.shift)
        host_.ScrollTo(host_.HorizontalScroll() + step, host_.VerticalScroll());
      else
        host_.ScrollTo(host_.HorizontalScroll(), host_.VerticalScroll() + step);
      host_.Repaint();
      break;
    }
    default: break;
  }
  if (mods.ctrl && AsNode(host_.BauteilFind(rawX_, rawY_))) setCursor(CursorShape::Move);
  if (key == EditKey::Shift && st_.WireActive && !st_.CornerFlip) {
    st_.CornerFlip = true;
    host_.Repaint();
  }
}

void PageEditor::KeyUp(EditKey key, KeyMods mods) {
  if (!mods.ctrl && AsNode(host_.BauteilFind(rawX_, rawY_))) setCursor(CursorShape::Connector);
  if (st_.WireActive && !mods.shift && st_.CornerFlip) {
    st_.CornerFlip = false;
    host_.Repaint();
  }
}

}  // namespace vx::wb
