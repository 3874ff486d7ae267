// The editing logic of a page window: placing, selecting, dragging, wiring,
// inserting nodes into wires, the property dialogs on a right click, and the
// keys. It knows the window only through PageEditorHost, so every rule can be
// driven by events in sheet units without a widget (the tests do).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "model/Canvas.h"

namespace vx {
struct Workspace;
class TBauteil;
class TAnschluss;
class TKnoten;
}  // namespace vx

namespace vx::wb {

enum class CursorShape { Normal = 0, Connector = 1, Move = 2 };
enum class MouseButton { Left, Right, Middle };
// Keys the page window reacts to while they go down and up (characters such
// as Esc and the page digits come through PageEditor::KeyPress).
enum class EditKey { Other, End, Home, PageUp, PageDown, Shift, Control };

struct KeyMods {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool shiftOnly() const { return shift && !ctrl && !alt; }
  bool ctrlOnly() const { return ctrl && !shift && !alt; }
};

// The editing state a page window shows and other parts of the window read
// (the simulation uses the cursor point; a right-click centring sets
// ViewCentred).
struct PageEditState {
  // The last mouse point in window sheet units, on the grid.
  int CursorX = 0;
  int CursorY = 0;
  bool WireActive = false;
  bool MoveActive = false;
  bool BandActive = false;
  bool ViewCentred = false;
  // Shift is held while a wire is drawn: the corner goes to the start's column.
  bool CornerFlip = false;
  // Where the last rubber-band or wire feedback ended; -30000 = none.
  int LastFeedbackX = -30000;
  int LastFeedbackY = -30000;
};

// What the editor needs from its window. Points are window sheet units (the
// scroll offset not added) unless a name says otherwise.
class PageEditorHost {
public:
  virtual ~PageEditorHost() = default;
  virtual int Page() const = 0;
  // The scroll offset of the last paint, sheet units on the grid.
  virtual int ScrollX() const = 0;
  virtual int ScrollY() const = 0;
  // The first object of the page, in list order, under the point at the last paint.
  virtual TBauteil* BauteilFind(int x, int y) const = 0;
  // Paints the page at once from the element list, then PageEditor::PaintFeedback.
  virtual void Repaint() = 0;
  // Draws over the page as shown, without painting it anew.
  virtual void DrawOnPage(const std::function<void(Canvas&)>& draw) = 0;
  virtual void CenterViewAt(int x, int y) = 0;
  virtual void SetCursorShape(CursorShape shape) = 0;
  // Scroll-bar positions in pixels; setting them keeps them in range.
  virtual int HorizontalScroll() const = 0;
  virtual int VerticalScroll() const = 0;
  virtual void ScrollTo(int horizontal, int vertical) = 0;
  virtual void ShowPage(int page) = 0;
  // The window's page becomes the current page.
  virtual void MakePageCurrent() = 0;
  // The element kind a left click places; 0: none.
  virtual int CurrentTool() const = 0;
  // Sets the tool back to 0: the element tool buttons come up.
  virtual void ClearTool() = 0;
};

class PageEditor {
public:
  PageEditor(Workspace& ws, PageEditorHost& host, PageEditState& state);

  // x, y: the mouse point in window sheet units, not rounded.
  void MouseDown(MouseButton button, int x, int y, KeyMods mods);
  void MouseMove(int x, int y, KeyMods mods);
  void MouseUp(MouseButton button, int x, int y, KeyMods mods);
  // The pointer left the window: the tool's placing box goes.
  void MouseLeave();
  // Esc (27) and the page digits.
  void KeyPress(char ch);
  void KeyDown(EditKey key, KeyMods mods);
  void KeyUp(EditKey key, KeyMods mods);

  // Drops a wire, drag or rubber band in progress (the document is left as
  // it is).
  void CancelOperations();

  // Inserts a node into a wire running through (x, y), sheet units; returns
  // the node, or null when no wire runs there.
  TKnoten* SplitWireHorizontal(int x, int y);
  TKnoten* SplitWireVertical(int x, int y);
  // Selects the objects of the page whose top-left corner lies in the
  // rectangle (sheet units; right and bottom edges excluded).
  void SelectInRectangle(int x1, int y1, int x2, int y2);
  // Moves every selected object, or none (message 40) when one would leave
  // the sheet. True when moved.
  bool MoveSelected(int dx, int dy);

  // The feedback overlays (wire, drag frame, rubber band, the tool's placing
  // box) in exclusive-or mode; the host's paint calls this last.
  void PaintFeedback(Canvas& canvas);

  TBauteil* PressedBauteil() const { return pressed_; }
  TBauteil* WireStart() const { return wireStart_; }
  // The wire's start point and its corner, window sheet units.
  Point WireStartPoint() const;
  Point CornerPoint() const;
  // The band's fixed corner, sheet units.
  Point BandAnchor() const { return bandAnchor_; }
  CursorShape currentCursor() const { return static_cast<CursorShape>(cursor_); }

private:
  struct Shape {
    enum Kind { Line, Frame } kind = Line;
    Color color = 0;
    std::vector<Point> pts;  // a polyline, or the frame's two corners
    bool operator==(const Shape&) const = default;
  };

  void updateCursorPoint(int x, int y);
  void updateCursorShape(KeyMods mods);
  void setCursor(CursorShape shape);
  void beginDrag(TBauteil* obj);
  void followDrag();
  void endDrag();
  void completeWire(int x, int y);
  // Analysis pass and repaint after the document changed; `wiring`: the nets
  // are renamed first.
  void documentChanged(bool wiring);
  bool blocked() const;

  TBauteil* listed(TBauteil* obj) const;
  TKnoten* newNode(int sheetX, int sheetY);
  // Window sheet units of a node's centre or a connector's stub end.
  Point anchorOf(const TBauteil* obj) const;
  Point toWindow(Point sheet) const;

  std::vector<Shape> feedback() const;
  void updateFeedback();
  static void drawShapes(Canvas& c, const std::vector<Shape>& shapes);

  Workspace& ws_;
  PageEditorHost& host_;
  PageEditState& st_;

  TBauteil* pressed_ = nullptr;
  TBauteil* wireStart_ = nullptr;  // a node or a free connector
  Point bandAnchor_;               // sheet units
  Point grab_;                     // cursor point - the dragged object's top-left
  int dragX1_ = 0, dragY1_ = 0, dragX2_ = 0, dragY2_ = 0;  // window sheet units
  int rawX_ = 0, rawY_ = 0;                                // the last mouse point, not rounded
  bool pointerInside_ = false;
  int cursor_ = 10000;        // none set yet
  std::vector<Shape> drawn_;  // the overlays now on the page
};

}  // namespace vx::wb
