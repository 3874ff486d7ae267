// The page editor without a widget: mouse and key events in sheet units go
// in, the editing state and the document's wiring come out. The host paints
// through a canvas that draws nothing, which still places every object as a
// paint does, so the hit tests work as in the window.
#include <QTest>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "WbTestSupport.h"
#include "blocks/Blocks.h"
#include "blocks/Gate.h"
#include "blocks/RSFF.h"
#include "model/Editing.h"
#include "model/Factory.h"
#include "model/Invariants.h"
#include "model/Knoten.h"
#include "model/Workspace.h"
#include "workbench/pages/PageEditor.h"

using namespace vx;
using namespace vx::wb;
using vx::wbtest::ScriptedSink;

namespace {

// Draws nothing. It keeps pen and brush colours because the getters must return them, and the pen
// mode because only Xor-mode lines and rectangles are recorded. What is recorded is exactly the
// rubber-band feedback the editor draws.
class NullCanvas : public Canvas {
public:
  void setPenColor(Color c) override { pen_ = c; }
  void setPenWidth(int) override {}
  void setPenMode(PenMode m) override { mode_ = m; }
  void setBrushColor(Color c) override { brush_ = c; }
  void setBrushStyle(BrushStyle) override {}
  void setFont(const std::string&, int) override {}
  void setFontPoints(const std::string&, int) override {}
  void setFontColor(Color) override {}
  Color penColor() const override { return pen_; }
  Color brushColor() const override { return brush_; }
  void moveTo(int x, int y) override { pos_ = {x, y}; }
  // Records the line from the current pen position, then moves the pen to the end point like a
  // real canvas.
  void lineTo(int x, int y) override {
    if (mode_ == PenMode::Xor) xor_.push_back(Describe("L", pos_, {x, y}));
    pos_ = {x, y};
  }
  Point penPos() const override { return pos_; }
  void rectangle(int x1, int y1, int x2, int y2) override {
    if (mode_ == PenMode::Xor) xor_.push_back(Describe("R", {x1, y1}, {x2, y2}));
  }
  void fillRect(int, int, int, int) override {}
  void ellipse(int, int, int, int) override {}
  void polygon(const std::vector<Point>&) override {}
  void textOut(int, int, const std::string&) override {}
  // Text is given a fixed size of eight units per character and fourteen high, so any layout that
  // depends on text comes out the same each run.
  TextSize textExtent(const std::string& t) override {
    return {static_cast<int>(t.size()) * 8, 14};
  }

  // The exclusive-or drawings since the last take, as "L x,y-x,y" / "R ...".
  std::vector<std::string> takeXor() { return std::exchange(xor_, {}); }

private:
  static std::string Describe(const char* k, Point a, Point b) {
    std::ostringstream s;
    s << k << " " << a.x << "," << a.y << "-" << b.x << "," << b.y;
    return s.str();
  }
  Color pen_ = 0, brush_ = 0;
  PenMode mode_ = PenMode::Copy;
  Point pos_;
  std::vector<std::string> xor_;
};

// Stands in for the page window. It records what the editor asks for: centring, cursor shape,
// pages shown, tool drops and repaints. It also keeps the scroll state within a fixed window size.
class FakeHost : public PageEditorHost {
public:
  FakeHost(Workspace& ws, PageEditState& st) : ws_(ws), st_(st) {}
  int Page() const override { return page; }
  int ScrollX() const override { return scrollX; }
  int ScrollY() const override { return scrollY; }
  // The hit test returns the first object on this page, in document order, whose absolute box
  // contains the point. The edges count as inside. It relies on AbsX and AbsY being placed by the
  // last Draw.
  TBauteil* BauteilFind(int x, int y) const override {
    for (TBauteil* obj : ws_.doc.Bauteile) {
      if (obj->Page != page) continue;
      if (x >= obj->AbsX && x <= obj->AbsX + obj->Width && y >= obj->AbsY &&
          y <= obj->AbsY + obj->Height)
        return obj;
    }
    return nullptr;
  }
  // Repaint is what places objects for the hit tests, so a rig must repaint after it changes the
  // layout.
  void Repaint() override {
    ++repaints;
    // The scroll bars are in pixels; at the normal zoom one pixel is a unit.
    scrollX = (hScroll + 5) / 10 * 10;
    scrollY = (vScroll + 5) / 10 * 10;
    for (TBauteil* obj : ws_.doc.Bauteile)
      if (obj->Page == page) obj->Draw(canvas, -scrollX, -scrollY);
    // The Xor drawings made by the objects themselves are discarded, so only the editor's feedback
    // below stays recorded.
    canvas.takeXor();
    if (editor) editor->PaintFeedback(canvas);
  }
  void DrawOnPage(const std::function<void(Canvas&)>& draw) override { draw(canvas); }
  void CenterViewAt(int x, int y) override {
    centred.push_back({x, y});
    // ViewCentred is set only when RightClickCenters is on, matching a window that centres only
    // under that setting.
    if (ws_.display.RightClickCenters) st_.ViewCentred = true;
  }
  // Counts every call, so a caller can tell whether the shape was set again without changing.
  void SetCursorShape(CursorShape s) override {
    cursor = s;
    ++cursorSets;
  }
  int HorizontalScroll() const override { return hScroll; }
  int VerticalScroll() const override { return vScroll; }
  void ScrollTo(int h, int v) override {
    // A 600 by 400 pixel window at the normal zoom.
    hScroll = std::clamp(h, 0, 3000 - 600);
    vScroll = std::clamp(v, 0, 2000 - 400);
  }
  void ShowPage(int p) override { pagesShown.push_back(p); }
  void MakePageCurrent() override { currentPage = page; }
  int CurrentTool() const override { return tool; }
  void ClearTool() override {
    tool = 0;
    ++toolCleared;
  }

  PageEditor* editor = nullptr;
  NullCanvas canvas;
  int page = 0;
  int currentPage = 0;  // the session's
  int scrollX = 0, scrollY = 0;
  int hScroll = 0, vScroll = 0;
  int repaints = 0;
  std::vector<Point> centred;
  std::vector<int> pagesShown;
  int tool = 0;
  int toolCleared = 0;
  CursorShape cursor = CursorShape::Normal;
  int cursorSets = 0;

private:
  Workspace& ws_;
  PageEditState& st_;
};

// Records the dialogs opened and answers them with OK, optionally changing
// the entries first.
class FakeDialogs : public DialogHost {
public:
  // Names the dialog by the dynamic type of its data, then lets the optional edit hook change the
  // entries. Returning true answers OK.
  bool showDialog(DialogData& data) override {
    opened.push_back(typeid(data) == typeid(GatterDialogData)      ? "Gatter"
                     : typeid(data) == typeid(AnschlussDialogData) ? "Anschluss"
                                                                   : typeid(data).name());
    if (edit) edit(data);
    return true;
  }
  std::vector<std::string> opened;
  std::function<void(DialogData&)> edit;
};

constexpr KeyMods kNone{};
// The first flag is Shift and the second is Ctrl, as pressTable also builds them.
constexpr KeyMods kShift{true, false, false};
constexpr KeyMods kCtrl{false, true, false};

// A workspace with the real element types, a page editor on page 1 and two
// gates: LG1 at (100, 100) with its output wired to a node at (200, 120),
// LG2 at (300, 200); and a loose node at (250, 300).
struct Rig {
  // NameSignals runs after the wiring so every connector carries its net name. The repaint places
  // the objects for hit testing. ProjectSaved is set last, so any edit a test makes can be seen
  // clearing it, and the baseline holds the wires as built here.
  Rig() {
    RegisterBlockTypes(ws.factory);
    ws.seams.messages = &sink;
    ws.seams.dialogs = &dialogs;
    ws.display.RightAngleWires = true;
    ws.display.SelectWithoutShift = false;
    ws.display.AutoSignalNames = true;
    host.editor = &ed;
    a = static_cast<TGatter*>(CreateBauteil(ws, TGatter::kKind, 100, 100));
    b = static_cast<TGatter*>(CreateBauteil(ws, TGatter::kKind, 300, 200));
    n0 = Node(200, 120);
    n0->Connect(&a->Output);
    n1 = Node(250, 300);
    NameSignals(ws);
    host.Repaint();
    ws.doc.ProjectSaved = true;
    baseline = Edges();
  }

  // The node is created by its centre, so Node(200, 120) has its top-left corner at (195, 115).
  TKnoten* Node(int cx, int cy) {
    return static_cast<TKnoten*>(CreateBauteil(ws, kKindKnoten, cx, cy));
  }

  // Every event is followed by the invariants check.
  void down(MouseButton b, int x, int y, KeyMods m = kNone) {
    ed.MouseDown(b, x, y, m);
    check("down");
  }
  void move(int x, int y, KeyMods m = kNone) {
    ed.MouseMove(x, y, m);
    check("move");
  }
  void up(MouseButton b, int x, int y, KeyMods m = kNone) {
    ed.MouseUp(b, x, y, m);
    check("up");
  }
  void click(MouseButton b, int x, int y, KeyMods m = kNone) {
    down(b, x, y, m);
    up(b, x, y, m);
  }
  // The halfway move means the editor sees movement before the final point, as a real drag would
  // produce.
  void drag(QPoint from, QPoint to, KeyMods m = kNone) {
    down(MouseButton::Left, from.x(), from.y(), m);
    move((from.x() + to.x()) / 2, (from.y() + to.y()) / 2, m);
    move(to.x(), to.y(), m);
    up(MouseButton::Left, to.x(), to.y(), m);
  }
  // Failures build up under the name of the event, so a test checks them once at the end.
  void check(const char* what) {
    const std::string s = checkInvariants(ws);
    if (!s.empty()) violations += std::string(what) + ": " + s;
  }

  // A wire end: "LG1.Q", "LG2.I1", "RS1.S", or "N(x,y)" by the node's centre.
  static std::string End(const TBauteil* obj) {
    // A node is named by its centre, its top-left corner plus five.
    if (obj->Kind == kKindKnoten) {
      std::ostringstream s;
      s << "N(" << obj->X + 5 << "," << obj->Y + 5 << ")";
      return s.str();
    }
    const auto* c = static_cast<const TAnschluss*>(obj);
    std::string pin;
    if (!c->Label.empty())
      pin = c->Label;
    else if (c->Kind == kKindOutput)
      pin = "Q";
    else {
      // The unlabelled input's number is its 1-based index in the owner's connector list, so the
      // first entry is I1.
      for (int i = 0; i < c->Owner->ConnectorCount(); ++i)
        if (c->Owner->ConnectorAt(i) == c) pin = "I" + std::to_string(i + 1);
    }
    return c->Owner->Name + "." + pin;
  }
  // Only nodes are scanned. A node-to-connector link is therefore seen once, and a node-to-node
  // link twice with the same ordered ends, which the set merges.
  std::set<std::string> Edges() const {
    std::set<std::string> out;
    for (TBauteil* obj : ws.doc.Bauteile) {
      auto* node = dynamic_cast<TKnoten*>(obj);
      if (!node) continue;
      for (TBauteil* l : node->Links()) {
        if (!l) continue;
        std::string p = End(node), q = End(l);
        if (q < p) std::swap(p, q);
        out.insert(p + "-" + q);
      }
    }
    return out;
  }
  // The links made ("+") and dropped ("-") since the rig was set up.
  QString Changes() const {
    const std::set<std::string> now = Edges();
    QStringList out;
    // All additions come before all removals, each in set order. The expected strings in the
    // tables are written in that order.
    for (const std::string& e : now)
      if (!baseline.count(e)) out << QString::fromStdString("+" + e);
    for (const std::string& e : baseline)
      if (!now.count(e)) out << QString::fromStdString("-" + e);
    return out.join("; ");
  }
  int NodeCount() const {
    int n = 0;
    for (TBauteil* obj : ws.doc.Bauteile) n += obj->Kind == kKindKnoten;
    return n;
  }

  // host and ed take ws and st in their initialisers, so they must be declared after them.
  Workspace ws;
  ScriptedSink sink;
  FakeDialogs dialogs;
  PageEditState st;
  FakeHost host{ws, st};
  PageEditor ed{ws, host, st};
  TGatter* a = nullptr;
  TGatter* b = nullptr;
  TKnoten* n0 = nullptr;
  TKnoten* n1 = nullptr;
  std::set<std::string> baseline;
  std::string violations;
};

// Lists the active states joined by "+", or gives "idle" when none is active.
QString StateName(const PageEditState& st) {
  QStringList s;
  if (st.WireActive) s << "wire";
  if (st.MoveActive) s << "drag";
  if (st.BandActive) s << "band";
  return s.isEmpty() ? QStringLiteral("idle") : s.join("+");
}

}  // namespace

class PageEditorTest : public QObject {
  Q_OBJECT
private slots:
  void wiringTable_data();
  void wiringTable();
  void pressTable_data();
  void pressTable();
  void feedbackFollowsTheMouse();
  void shiftFlipsTheCornerWhileWiring();
  void clickOnAWireInsertsANodeAndStartsAWire();
  void splitWireVertically();
  void splitWireVerticallyToAConnector();
  void fullNodesAndWiredConnectorsLinkNothing();
  void userNetNamesTravelWithTheWire();
  void rubberBandSelects();
  void dragMovesTheElementAlone();
  void dragMovesTheWholeSelection();
  void moveBeyondTheSheetIsRefused();
  void dropAtTheSheetEdgeKeepsThePlace();
  void toolPlacesElementsUntilDropped();
  void escCancelsWireAndTool();
  void digitsShowPages();
  void scrollKeys();
  void rightClickOpensDialogs();
  void rightClickCentresTheView();
  void releaseOutsideTheSheetDropsTheWire();
  void scrolledPageUsesSheetUnits();
  void cursorShapes();
  void noEditingWhileTranslatingOrSimulating();
  void everyReleaseMarksTheProjectModified();
  void noObjectNumbersLeftRefusesToolsAndWires();
};

// ------------------------------------------------------------ wiring table

void PageEditorTest::wiringTable_data() {
  QTest::addColumn<bool>("rightAngles");
  QTest::addColumn<bool>("flip");
  QTest::addColumn<QPoint>("press");
  QTest::addColumn<QPoint>("release");
  QTest::addColumn<QString>("changes");
  // Pins: LG1.I1 stub end (100,110), LG1.I2 (100,130), LG1.Q (150,120)
  // wired to N(200,120); LG2.I1 stub end (300,210), LG2.Q (350,220);
  // loose node N(250,300).
  QTest::newRow("connector to sheet, straight")
      << false << false << QPoint(105, 110) << QPoint(30, 200) << "+LG1.I1-N(30,200)";
  // Right-angle wires turn on the start's row, so the corner is at (30, 110), between the stub end
  // (100, 110) and the point (30, 200).
  QTest::newRow("connector to sheet, corner")
      << true << false << QPoint(105, 110) << QPoint(30, 200)
      << "+LG1.I1-N(30,110); +N(30,110)-N(30,200)";
  // Flipped, the corner is on the start's column: (100, 200).
  QTest::newRow("connector to sheet, corner flipped")
      << true << true << QPoint(105, 110) << QPoint(30, 200)
      << "+LG1.I1-N(100,200); +N(100,200)-N(30,200)";
  // When the end is on the start's row, no corner node is needed.
  QTest::newRow("connector to sheet, aligned")
      << true << false << QPoint(105, 110) << QPoint(30, 110) << "+LG1.I1-N(30,110)";
  QTest::newRow("connector to connector: node in the middle")
      << true << false << QPoint(105, 130) << QPoint(345, 220)
      << "+LG1.I2-N(220,170); +LG2.Q-N(220,170)";
  // The rows up to the element body link nothing. They cover an end on the same element, on a
  // connector that is already wired, and on a body.
  QTest::newRow("connector to the same element")
      << true << false << QPoint(105, 110) << QPoint(105, 130) << "";
  QTest::newRow("connector to a wired connector")
      << true << false << QPoint(305, 210) << QPoint(145, 120) << "";
  QTest::newRow("connector to an element body")
      << true << false << QPoint(105, 110) << QPoint(325, 215) << "";
  QTest::newRow("connector to node, straight")
      << false << false << QPoint(305, 210) << QPoint(250, 300) << "+LG2.I1-N(250,300)";
  QTest::newRow("connector to node, corner")
      << true << false << QPoint(305, 210) << QPoint(252, 298)
      << "+LG2.I1-N(250,210); +N(250,210)-N(250,300)";
  QTest::newRow("node to sheet, aligned")
      << true << false << QPoint(200, 120) << QPoint(200, 300) << "+N(200,120)-N(200,300)";
  QTest::newRow("node to sheet, corner") << true << false << QPoint(200, 120) << QPoint(260, 300)
                                         << "+N(200,120)-N(260,120); +N(260,120)-N(260,300)";
  QTest::newRow("node to connector, straight")
      << false << false << QPoint(200, 120) << QPoint(305, 210) << "+LG2.I1-N(200,120)";
  // The end snaps to LG2.I1's stub end (300, 210), so the corner is at column 300, not at the
  // pointer's 308.
  QTest::newRow("node to connector, corner at the stub's column")
      << true << false << QPoint(200, 120) << QPoint(308, 212)
      << "+LG2.I1-N(300,120); +N(200,120)-N(300,120)";
  QTest::newRow("node to node, straight")
      << false << false << QPoint(250, 300) << QPoint(200, 120) << "+N(200,120)-N(250,300)";
  QTest::newRow("node to node, corner") << true << false << QPoint(250, 300) << QPoint(200, 120)
                                        << "+N(200,120)-N(200,300); +N(200,300)-N(250,300)";
  QTest::newRow("node to itself") << true << false << QPoint(250, 300) << QPoint(250, 300) << "";
  // The release falls on the wire from LG1.Q to N(200,120). That wire is split by a new node at
  // (180,120), and the node also takes the new wire from LG2.I1.
  QTest::newRow("connector onto a wire ends at a new node")
      << false << false << QPoint(305, 210) << QPoint(180, 120)
      << "+LG1.Q-N(180,120); +LG2.I1-N(180,120); +N(180,120)-N(200,120); -LG1.Q-N(200,120)";
}

// The press must start a wire. When the row is flipped, Shift goes down before the move, and the
// move and the release carry the same modifiers. Every row, even one that links nothing, expects
// the project to be marked unsaved.
void PageEditorTest::wiringTable() {
  QFETCH(bool, rightAngles);
  QFETCH(bool, flip);
  QFETCH(QPoint, press);
  QFETCH(QPoint, release);
  QFETCH(QString, changes);
  Rig r;
  r.ws.display.RightAngleWires = rightAngles;
  r.down(MouseButton::Left, press.x(), press.y());
  QCOMPARE(StateName(r.st), QString("wire"));
  if (flip) r.ed.KeyDown(EditKey::Shift, kShift);
  r.move(release.x(), release.y(), flip ? kShift : kNone);
  r.up(MouseButton::Left, release.x(), release.y(), flip ? kShift : kNone);
  QCOMPARE(StateName(r.st), QString("idle"));
  QCOMPARE(r.Changes(), changes);
  QCOMPARE(r.violations, std::string());
  QVERIFY(!r.ws.doc.ProjectSaved);
}

// ------------------------------------------------------------- press table

void PageEditorTest::pressTable_data() {
  QTest::addColumn<bool>("selectWithoutShift");
  QTest::addColumn<int>("mods");  // 0 none, 1 Shift, 2 Ctrl, 3 Shift+Ctrl
  QTest::addColumn<QPoint>("press");
  QTest::addColumn<QString>("state");
  QTest::addColumn<QString>("selected");  // after the press; LG2 starts selected
  // The points are LG1's body, open sheet, the loose node, LG1's free first input, and LG1's
  // output, which is already wired.
  const QPoint body(125, 118), sheet(600, 600), node(250, 300), freePin(105, 110),
      wiredPin(145, 120);
  // Without select-without-Shift, a plain press on a body starts a drag and leaves the selection
  // as it was. With it, the pressed element replaces the selection.
  QTest::newRow("body") << false << 0 << body << "drag"
                        << "LG2";
  QTest::newRow("body, select without Shift") << true << 0 << body << "drag"
                                              << "LG1";
  QTest::newRow("body, Shift toggles") << false << 1 << body << "drag"
                                       << "LG1 LG2";
  QTest::newRow("body, Shift+Ctrl") << false << 3 << body << "drag"
                                    << "LG2";
  // Pressing on open sheet with no modifier clears the selection and starts nothing. Shift, or
  // select-without-Shift, starts a band and keeps the selection instead.
  QTest::newRow("sheet deselects") << false << 0 << sheet << "idle"
                                   << "";
  QTest::newRow("sheet, select without Shift") << true << 0 << sheet << "band"
                                               << "LG2";
  QTest::newRow("sheet, Shift") << false << 1 << sheet << "band"
                                << "LG2";
  QTest::newRow("sheet, Ctrl deselects") << false << 2 << sheet << "idle"
                                         << "";
  QTest::newRow("node") << false << 0 << node << "wire"
                        << "LG2";
  QTest::newRow("node, select without Shift") << true << 0 << node << "wire"
                                              << "N(250,300)";
  QTest::newRow("node, Ctrl drags") << false << 2 << node << "drag"
                                    << "LG2";
  QTest::newRow("free connector") << false << 0 << freePin << "wire"
                                  << "LG2";
  // A wired connector starts no wire.
  QTest::newRow("wired connector") << false << 0 << wiredPin << "idle"
                                   << "LG2";
}

void PageEditorTest::pressTable() {
  QFETCH(bool, selectWithoutShift);
  QFETCH(int, mods);
  QFETCH(QPoint, press);
  QFETCH(QString, state);
  QFETCH(QString, selected);
  Rig r;
  r.ws.display.SelectWithoutShift = selectWithoutShift;
  r.b->Selected = 1;
  // Bit 0 of mods is Shift and bit 1 is Ctrl.
  const KeyMods m{(mods & 1) != 0, (mods & 2) != 0, false};
  r.down(MouseButton::Left, press.x(), press.y(), m);
  QCOMPARE(StateName(r.st), state);
  QStringList sel;
  for (TBauteil* obj : r.ws.doc.Bauteile)
    if (obj->Selected)
      sel << QString::fromStdString(obj->Kind == kKindKnoten ? Rig::End(obj) : obj->Name);
  QCOMPARE(sel.join(" "), selected);
  // A press alone must never change the wiring.
  QCOMPARE(r.Changes(), QString());
  QCOMPARE(r.violations, std::string());
}

// --------------------------------------------------------------- behaviour

void PageEditorTest::feedbackFollowsTheMouse() {
  Rig r;
  // Discards the feedback drawn while the rig was being set up.
  r.host.canvas.takeXor();
  r.down(MouseButton::Left, 105, 110);
  QCOMPARE(r.ed.WireStartPoint(), (Point{100, 110}));
  // From the start to the cursor point, through the corner.
  QCOMPARE(r.host.canvas.takeXor(),
           (std::vector<std::string>{"L 100,110-110,110", "L 110,110-110,110"}));
  r.move(33, 197);
  // The old line is drawn again (erased), then the new one.
  QCOMPARE(r.host.canvas.takeXor(),
           (std::vector<std::string>{"L 100,110-110,110", "L 110,110-110,110", "L 100,110-30,110",
                                     "L 30,110-30,200"}));
  r.move(63, 197);
  QCOMPARE(r.host.canvas.takeXor(),
           (std::vector<std::string>{"L 100,110-30,110", "L 30,110-30,200", "L 100,110-60,110",
                                     "L 60,110-60,200"}));
  // The last feedback point is the snapped 60, not the raw 63.
  QCOMPARE(r.st.LastFeedbackX, 60);
  r.up(MouseButton::Left, 63, 197);
  // A drag shows the element's frame where it would go.
  r.down(MouseButton::Left, 325, 215);
  r.host.canvas.takeXor();
  r.move(345, 235);
  QCOMPARE(r.host.canvas.takeXor(),
           (std::vector<std::string>{"R 300,200-350,240", "R 320,220-370,260"}));
  r.up(MouseButton::Left, 345, 235);
  // A chosen tool shows its placing box at the pointer.
  r.host.tool = TGatter::kKind;
  r.move(500, 500);
  QCOMPARE(r.host.canvas.takeXor(), (std::vector<std::string>{"R 500,500-551,551"}));
  r.ed.MouseLeave();
  // Leaving the window draws the box once more, which erases it with exclusive-or.
  QCOMPARE(r.host.canvas.takeXor(), (std::vector<std::string>{"R 500,500-551,551"}));
  QCOMPARE(r.violations, std::string());
}

void PageEditorTest::shiftFlipsTheCornerWhileWiring() {
  Rig r;
  r.down(MouseButton::Left, 105, 110);
  r.move(30, 200);
  QCOMPARE(r.ed.CornerPoint(), (Point{30, 110}));
  const int repaints = r.host.repaints;
  r.ed.KeyDown(EditKey::Shift, kShift);
  QVERIFY(r.st.CornerFlip);
  // The Shift key costs exactly one repaint, which redraws the feedback with the flipped corner.
  QCOMPARE(r.host.repaints, repaints + 1);
  QCOMPARE(r.ed.CornerPoint(), (Point{100, 200}));
  r.ed.KeyUp(EditKey::Shift, kNone);
  QVERIFY(!r.st.CornerFlip);
  QCOMPARE(r.ed.CornerPoint(), (Point{30, 110}));
  // A new wire starts unflipped.
  r.ed.KeyDown(EditKey::Shift, kShift);
  r.up(MouseButton::Left, 30, 200, kShift);
  // Shift is still held at this press, but the new wire starts with CornerFlip off.
  r.down(MouseButton::Left, 105, 130, kShift);
  QVERIFY(!r.st.CornerFlip);
}

void PageEditorTest::clickOnAWireInsertsANodeAndStartsAWire() {
  Rig r;
  r.ws.display.SelectWithoutShift = true;
  TKnoten* right = r.Node(400, 120);
  LinkNodes(*r.n0, *right);
  r.baseline = r.Edges();
  r.host.Repaint();
  // Pressing at (302, 122) snaps to (300, 120) on the wire from N(200,120) to N(400,120). The wire
  // is split there, and the new node becomes the wire's start.
  r.down(MouseButton::Left, 302, 122);
  QCOMPARE(StateName(r.st), QString("wire"));
  auto* inserted = dynamic_cast<TKnoten*>(r.ed.WireStart());
  QVERIFY(inserted);
  QCOMPARE(Rig::End(inserted), std::string("N(300,120)"));
  QVERIFY(inserted->Selected);
  // The inserted node takes the name of the net it joins.
  QCOMPARE(inserted->Name, r.n0->Name);
  QCOMPARE(r.Changes(), QString("+N(200,120)-N(300,120); +N(300,120)-N(400,120); "
                                "-N(200,120)-N(400,120)"));
  // The release is straight below the start, so the wire needs no corner node.
  r.up(MouseButton::Left, 300, 260);
  QCOMPARE(r.Changes(), QString("+N(200,120)-N(300,120); +N(300,120)-N(300,260); "
                                "+N(300,120)-N(400,120); -N(200,120)-N(400,120)"));
  QCOMPARE(r.violations, std::string());
}

void PageEditorTest::splitWireVertically() {
  Rig r;
  TKnoten* low = r.Node(200, 400);
  LinkNodes(*r.n0, *low);
  r.baseline = r.Edges();
  QCOMPARE(r.ed.SplitWireVertical(210, 300), nullptr);  // not on the wire's column
  // The new node splits the vertical wire from N(200,120) to N(200,400) at (200, 300) and takes
  // the net's name.
  TKnoten* n = r.ed.SplitWireVertical(200, 300);
  QVERIFY(n);
  QCOMPARE(n->Name, low->Name);
  QCOMPARE(r.Changes(), QString("+N(200,120)-N(200,300); +N(200,300)-N(200,400); "
                                "-N(200,120)-N(200,400)"));
  // Nodes on a row that are not linked to each other are not a wire.
  QCOMPARE(r.ed.SplitWireHorizontal(220, 300), nullptr);
  QCOMPARE(checkInvariants(r.ws), std::string());
}

void PageEditorTest::splitWireVerticallyToAConnector() {
  Rig r;
  // LG2.I1's stub ends at (300, 210); a node straight above it.
  TKnoten* above = r.Node(300, 150);
  above->Connect(&r.b->Inputs[0]);
  r.baseline = r.Edges();
  // The split also works on a wire that ends at a connector: the connector keeps its link through
  // the new node.
  TKnoten* n = r.ed.SplitWireVertical(300, 180);
  QVERIFY(n);
  QCOMPARE(r.Changes(), QString("+LG2.I1-N(300,180); +N(300,150)-N(300,180); -LG2.I1-N(300,150)"));
  // And horizontally: the output wire of LG1 on row 120.
  r.baseline = r.Edges();
  QVERIFY(r.ed.SplitWireHorizontal(170, 120));
  QCOMPARE(r.Changes(), QString("+LG1.Q-N(170,120); +N(170,120)-N(200,120); -LG1.Q-N(200,120)"));
  QCOMPARE(checkInvariants(r.ws), std::string());
}

void PageEditorTest::fullNodesAndWiredConnectorsLinkNothing() {
  Rig r;
  TKnoten* full = r.Node(500, 500);
  // Four links fill the node, as the comments below rely on.
  for (int i = 0; i < 4; ++i) LinkNodes(*full, *r.Node(500 + 50 * (i + 1), 600));
  r.baseline = r.Edges();
  r.host.Repaint();
  // No wire starts at a full node.
  r.down(MouseButton::Left, 500, 500);
  QCOMPARE(StateName(r.st), QString("idle"));
  r.up(MouseButton::Left, 500, 500);
  // A wire ending on it links nothing.
  r.down(MouseButton::Left, 105, 110);
  // The wire from LG1.I1 that ends on the full node is dropped, so nothing changes.
  r.up(MouseButton::Left, 500, 500);
  QCOMPARE(r.Changes(), QString());
  QCOMPARE(r.violations, std::string());
}

void PageEditorTest::userNetNamesTravelWithTheWire() {
  Rig r;
  r.n0->SetName("RB.0");
  r.host.Repaint();
  // The wire from N(200,120) to the open sheet creates a node that takes the user's name RB.0, and
  // LG1's output on the same net takes it too.
  r.down(MouseButton::Left, 200, 120);
  r.up(MouseButton::Left, 200, 300);
  for (TBauteil* obj : r.ws.doc.Bauteile)
    if (obj->Kind == kKindKnoten && obj != r.n1) QCOMPARE(obj->Name, std::string("RB.0"));
  QCOMPARE(r.a->Output.Name, std::string("RB.0"));
  // A node with an automatic name takes the user's name of the node it meets.
  r.down(MouseButton::Left, 250, 300);
  r.up(MouseButton::Left, 200, 300);
  QCOMPARE(r.n1->Name, std::string("RB.0"));
  QCOMPARE(r.violations, std::string());
}

void PageEditorTest::rubberBandSelects() {
  Rig r;
  // Shift on open sheet starts a band whose anchor is the press point.
  r.down(MouseButton::Left, 90, 90, kShift);
  QCOMPARE(StateName(r.st), QString("band"));
  QCOMPARE(r.ed.BandAnchor(), (Point{90, 90}));
  r.move(250, 200, kShift);
  r.move(402, 258, kShift);
  r.up(MouseButton::Left, 402, 258, kShift);
  // Top-left corners within [90, 400) x [90, 260): LG1 (100,100), LG2
  // (300,200), N(200,120) at (195,115); not N(250,300).
  QVERIFY(r.a->Selected && r.b->Selected && r.n0->Selected);
  QVERIFY(!r.n1->Selected);
  // Others keep their state; a band without extent deselects everything.
  r.ws.display.SelectWithoutShift = true;
  // With select-without-Shift, a plain click on open sheet is a band of no size, which clears
  // every selection.
  r.click(MouseButton::Left, 700, 700);
  for (TBauteil* obj : r.ws.doc.Bauteile) QVERIFY(!obj->Selected);
  // Drawn from bottom right to top left.
  r.drag(QPoint(402, 258), QPoint(240, 190));
  QVERIFY(r.b->Selected && !r.a->Selected);
  QCOMPARE(r.violations, std::string());
}

void PageEditorTest::dragMovesTheElementAlone() {
  Rig r;
  r.b->Selected = 1;
  // The press is on LG1, which is not selected. So only LG1 moves, by (100, 300), and the selected
  // LG2 stays.
  r.drag(QPoint(125, 118), QPoint(225, 418));
  QCOMPARE(r.a->X, 200);
  QCOMPARE(r.a->Y, 400);
  QCOMPARE(r.b->X, 300);  // selected, but the dragged one was not
  // The wire follows: LG1's output now ends at (250, 420) on the page.
  r.host.Repaint();
  // No wire is left on row 120 at column 230 after the move.
  QCOMPARE(r.ed.SplitWireHorizontal(230, 120), nullptr);
  QCOMPARE(r.Changes(), QString());
  QCOMPARE(r.violations, std::string());
  QVERIFY(!r.ws.doc.ProjectSaved);
}

void PageEditorTest::dragMovesTheWholeSelection() {
  Rig r;
  r.a->Selected = r.b->Selected = r.n1->Selected = 1;
  // The press is on the selected LG2, so every selected object moves by (30, -20). N(200,120) is
  // not selected and stays, though it is wired to LG1.
  r.drag(QPoint(325, 215), QPoint(355, 195));
  QCOMPARE(QPoint(r.a->X, r.a->Y), QPoint(130, 80));
  QCOMPARE(QPoint(r.b->X, r.b->Y), QPoint(330, 180));
  QCOMPARE(QPoint(r.n1->X, r.n1->Y), QPoint(275, 275));
  QCOMPARE(QPoint(r.n0->X, r.n0->Y), QPoint(195, 115));
  QCOMPARE(r.violations, std::string());
}

void PageEditorTest::moveBeyondTheSheetIsRefused() {
  Rig r;
  r.a->Selected = r.b->Selected = 1;
  // LG1 would go to x -20.
  r.drag(QPoint(325, 215), QPoint(205, 215));
  QCOMPARE(r.sink.shown.size(), std::size_t(1));
  QVERIFY(QString::fromStdString(r.sink.shown[0]).contains("40 :"));
  QCOMPARE(r.a->X, 100);
  QCOMPARE(r.b->X, 300);
  // MoveSelected reports whether the move was done. The accepted move puts LG2's corner at (2990,
  // 1990), and ten more units to the right is refused.
  QVERIFY(!r.ed.MoveSelected(0, 1800));
  QVERIFY(r.ed.MoveSelected(2690, 1790));
  QCOMPARE(QPoint(r.b->X, r.b->Y), QPoint(2990, 1990));
  QVERIFY(!r.ed.MoveSelected(10, 0));
}

void PageEditorTest::dropAtTheSheetEdgeKeepsThePlace() {
  Rig r;
  // The top-left corner would land on x 0: the element stays.
  r.drag(QPoint(125, 118), QPoint(25, 118));
  QCOMPARE(r.a->X, 100);
  // A move of (-90, -90) is accepted and lands at (10, 10).
  r.drag(QPoint(125, 118), QPoint(35, 28));
  QCOMPARE(QPoint(r.a->X, r.a->Y), QPoint(10, 10));
  QVERIFY(r.sink.shown.empty());
}

void PageEditorTest::toolPlacesElementsUntilDropped() {
  Rig r;
  r.host.tool = TRSFF::kKind;
  // A stale entry is planted so the check below can see the analysis lists rebuilt.
  r.ws.analysis.ByteVarList.push_back(TVarEntry{"STALE"});
  const std::size_t before = r.ws.doc.Bauteile.size();
  // The tool stays after each placement. The click (503, 407) places the first flip-flop at (500,
  // 410), and the names count up from RS1.
  r.click(MouseButton::Left, 503, 407);
  r.click(MouseButton::Left, 703, 407);
  QCOMPARE(r.ws.doc.Bauteile.size(), before + 2);
  TBauteil* first = r.ws.doc.Bauteile.at(before);
  QCOMPARE(first->Kind, TRSFF::kKind);
  QCOMPARE(QPoint(first->X, first->Y), QPoint(500, 410));
  QCOMPARE(first->Name, std::string("RS1"));
  QCOMPARE(r.ws.doc.Bauteile.at(before + 1)->Name, std::string("RS2"));
  QCOMPARE(r.host.tool, int(TRSFF::kKind));
  // The analysis pass ran after each (it rebuilds the lists from scratch).
  QVERIFY(std::none_of(r.ws.analysis.ByteVarList.begin(), r.ws.analysis.ByteVarList.end(),
                       [](const TVarEntry& e) { return e.Name == "STALE"; }));
  // A right click puts the tool away and opens nothing.
  r.click(MouseButton::Right, 900, 900);
  QCOMPARE(r.host.tool, 0);
  QCOMPARE(r.host.toolCleared, 1);
  QVERIFY(r.dialogs.opened.empty());
  // Once the tool is put away, the left click places nothing.
  r.click(MouseButton::Left, 903, 907);
  QCOMPARE(r.ws.doc.Bauteile.size(), before + 2);
  QCOMPARE(r.violations, std::string());
}

void PageEditorTest::escCancelsWireAndTool() {
  Rig r;
  r.down(MouseButton::Left, 105, 110);
  r.move(30, 200);
  // Key code 27 cancels the wire in progress, so the later release links nothing.
  r.ed.KeyPress(27);
  QCOMPARE(StateName(r.st), QString("idle"));
  r.up(MouseButton::Left, 30, 200);
  QCOMPARE(r.Changes(), QString());
  r.down(MouseButton::Left, 125, 118);
  r.move(225, 218);
  // During a drag it cancels the move, so the release leaves LG1 where it was.
  r.ed.KeyPress(27);
  r.up(MouseButton::Left, 225, 218);
  QCOMPARE(r.a->X, 100);
  // With a tool chosen and nothing in progress, the key drops the tool.
  r.host.tool = 3;
  r.ed.KeyPress(27);
  QCOMPARE(r.host.tool, 0);
  QCOMPARE(r.host.toolCleared, 1);
  QCOMPARE(r.violations, std::string());
}

void PageEditorTest::digitsShowPages() {
  Rig r;
  for (char c : std::string("1590x")) r.ed.KeyPress(c);
  // Digits show pages counted from one, with 0 as the tenth: 1, 5, 9, 0 give 0, 4, 8, 9. The
  // letter is ignored.
  QCOMPARE(r.host.pagesShown, (std::vector<int>{0, 4, 8, 9}));
}

void PageEditorTest::scrollKeys() {
  Rig r;
  r.ed.KeyDown(EditKey::End, kNone);
  // End scrolls to the far corner, and the host clamps it to (2400, 1600).
  QCOMPARE(QPoint(r.host.hScroll, r.host.vScroll), QPoint(2400, 1600));
  r.ed.KeyDown(EditKey::PageUp, kNone);
  // PageUp moves by 100 vertically, or horizontally with Shift. PageDown goes the other way.
  QCOMPARE(QPoint(r.host.hScroll, r.host.vScroll), QPoint(2400, 1500));
  r.ed.KeyDown(EditKey::PageUp, kShift);
  QCOMPARE(QPoint(r.host.hScroll, r.host.vScroll), QPoint(2300, 1500));
  r.ed.KeyDown(EditKey::Home, kNone);
  QCOMPARE(QPoint(r.host.hScroll, r.host.vScroll), QPoint(0, 0));
  r.ed.KeyDown(EditKey::PageDown, kNone);
  r.ed.KeyDown(EditKey::PageDown, kShift);
  QCOMPARE(QPoint(r.host.hScroll, r.host.vScroll), QPoint(100, 100));
  // The host's scrollX is updated only in Repaint, so the scroll keys must repaint.
  QCOMPARE(r.host.scrollX, 100);
}

void PageEditorTest::rightClickOpensDialogs() {
  Rig r;
  // The hook turns the gate form into three inputs and renames the connector and node entries to
  // RA.2.
  r.dialogs.edit = [](DialogData& d) {
    if (auto* g = dynamic_cast<GatterDialogData*>(&d)) {
      g->count = "3";
      g->kind = 1;
    }
    if (auto* a = dynamic_cast<AnschlussDialogData*>(&d)) a->name = "RA.2";
  };
  r.click(MouseButton::Right, 125, 118);
  r.click(MouseButton::Right, 305, 210);
  r.click(MouseButton::Right, 250, 300);
  QCOMPARE(r.dialogs.opened, (std::vector<std::string>{"Gatter", "Anschluss", "Anschluss"}));
  QCOMPARE(int(r.a->InputCount), 3);
  // Three inputs make LG1 60 high.
  QCOMPARE(r.a->Height, 60);
  QCOMPARE(r.b->Inputs[0].Name, std::string("RA.2"));
  // The node's dialog names its net; the net naming keeps a user's name.
  QCOMPARE(r.n1->Name, std::string("RA.2"));
  QVERIFY(!r.ws.doc.ProjectSaved);
  QCOMPARE(r.violations, std::string());
}

void PageEditorTest::rightClickCentresTheView() {
  Rig r;
  // With RightClickCenters on, a right click on open sheet centres there. The point (703, 408)
  // snaps to (700, 410).
  r.ws.display.RightClickCenters = true;
  r.click(MouseButton::Right, 703, 408);
  QCOMPARE(r.host.centred.size(), std::size_t(1));
  QCOMPARE(r.host.centred[0], (Point{700, 410}));
  QVERIFY(!r.st.ViewCentred);      // the release cleared it
  // A right release that only centred the view leaves the project saved.
  QVERIFY(r.ws.doc.ProjectSaved);  // and did nothing else
  // Over an object nothing is centred; during a drag always.
  r.click(MouseButton::Right, 125, 118);
  QCOMPARE(r.host.centred.size(), std::size_t(1));
  r.down(MouseButton::Left, 125, 118);
  // A right press during a drag centres even over an object, and the drag continues until the left
  // release.
  r.down(MouseButton::Right, 125, 118);
  QCOMPARE(r.host.centred.size(), std::size_t(2));
  r.up(MouseButton::Right, 125, 118);
  QCOMPARE(StateName(r.st), QString("drag"));
  r.up(MouseButton::Left, 125, 118);
  QCOMPARE(StateName(r.st), QString("idle"));
}

void PageEditorTest::releaseOutsideTheSheetDropsTheWire() {
  Rig r;
  r.down(MouseButton::Left, 105, 110);
  // A release at x -20, left of the sheet, drops the wire without linking, and the project stays
  // saved.
  r.up(MouseButton::Left, -20, 110);
  QCOMPARE(StateName(r.st), QString("idle"));
  QCOMPARE(r.Changes(), QString());
  QVERIFY(r.ws.doc.ProjectSaved);
  // A drag goes on.
  r.down(MouseButton::Left, 125, 118);
  // A release above the sheet during a drag keeps the drag going.
  r.up(MouseButton::Left, 125, -40);
  QCOMPARE(StateName(r.st), QString("drag"));
}

void PageEditorTest::scrolledPageUsesSheetUnits() {
  Rig r;
  // The scroll becomes (100, 50). The repaint keeps 50, since (50+5)/10*10 is 50, so sheet points
  // are window points plus (100, 50).
  r.host.ScrollTo(100, 50);
  r.host.Repaint();
  // LG1.I1's stub end (100, 110) is at window (0, 60).
  r.down(MouseButton::Left, 5, 60);
  // The start point is reported in window units, while the link below is made at sheet (100, 200).
  QCOMPARE(r.ed.WireStartPoint(), (Point{0, 60}));
  r.up(MouseButton::Left, 0, 150);
  QCOMPARE(r.Changes(), QString("+LG1.I1-N(100,200)"));
  r.host.tool = TGatter::kKind;
  r.click(MouseButton::Left, 400, 400);
  // The window click (400, 400) becomes sheet (500, 450), so the new gate's X is 500.
  QCOMPARE(r.ws.doc.Bauteile.at(r.ws.doc.Bauteile.size() - 1)->X, 500);
  QCOMPARE(r.violations, std::string());
}

void PageEditorTest::cursorShapes() {
  Rig r;
  r.move(105, 110);
  QCOMPARE(r.host.cursor, CursorShape::Connector);
  // Ctrl over a connector shows the move cursor.
  r.move(105, 110, kCtrl);
  QCOMPARE(r.host.cursor, CursorShape::Move);
  r.move(125, 118);
  QCOMPARE(r.host.cursor, CursorShape::Move);
  const int sets = r.host.cursorSets;
  r.move(126, 119);
  QCOMPARE(r.host.cursorSets, sets);  // set only when it changes
  r.move(250, 300);
  QCOMPARE(r.host.cursor, CursorShape::Connector);
  // Pressing or releasing Ctrl changes the cursor without any mouse move.
  r.ed.KeyDown(EditKey::Control, kCtrl);
  QCOMPARE(r.host.cursor, CursorShape::Move);
  r.ed.KeyUp(EditKey::Control, kNone);
  QCOMPARE(r.host.cursor, CursorShape::Connector);
  r.move(700, 700);
  QCOMPARE(r.host.cursor, CursorShape::Normal);
}

void PageEditorTest::noEditingWhileTranslatingOrSimulating() {
  Rig r;
  // While translating, neither the tool nor a wire nor a drag changes the document, and the
  // project stays saved.
  r.ws.doc.Translating = true;
  r.host.tool = TGatter::kKind;
  const std::size_t before = r.ws.doc.Bauteile.size();
  r.click(MouseButton::Left, 500, 500);
  r.host.tool = 0;
  r.drag(QPoint(105, 110), QPoint(30, 200));
  r.drag(QPoint(125, 118), QPoint(225, 218));
  QCOMPARE(r.ws.doc.Bauteile.size(), before);
  QCOMPARE(r.a->X, 100);
  QCOMPARE(r.Changes(), QString());
  QVERIFY(r.ws.doc.ProjectSaved);
  // A wire begun before the translation is dropped at the release.
  r.ws.doc.Translating = false;
  r.down(MouseButton::Left, 105, 110);
  r.ws.doc.Translating = true;
  r.up(MouseButton::Left, 30, 200);
  QCOMPARE(StateName(r.st), QString("idle"));
  QCOMPARE(r.Changes(), QString());
  r.ws.doc.Translating = false;

  // While the simulation runs, neither wiring nor right-click forms take effect.
  r.ws.sim.SimulationRunning = true;
  r.drag(QPoint(105, 110), QPoint(30, 200));
  r.click(MouseButton::Right, 125, 118);
  QCOMPARE(r.Changes(), QString());
  QVERIFY(r.dialogs.opened.empty());
  QVERIFY(r.ws.doc.ProjectSaved);
}

void PageEditorTest::everyReleaseMarksTheProjectModified() {
  Rig r;
  // The editor is shown on page index 3. A click on open sheet makes that page current and marks
  // the project modified.
  r.host.page = 3;
  QCOMPARE(r.host.currentPage, 0);
  r.click(MouseButton::Left, 700, 700);
  QCOMPARE(r.host.currentPage, 3);
  QVERIFY(!r.ws.doc.ProjectSaved);
  // Nothing of page 1 is hit from page 4.
  r.host.tool = TGatter::kKind;
  // LG1 is on page 0, so this point hits nothing here and the tool places a new gate on page 3.
  r.click(MouseButton::Left, 125, 118);
  QCOMPARE(int(r.ws.doc.Bauteile.at(r.ws.doc.Bauteile.size() - 1)->Page), 3);
}

void PageEditorTest::noObjectNumbersLeftRefusesToolsAndWires() {
  Rig r;
  // Gates and nodes on another page fill the numbers up to one left.
  for (int i = 0; i < 3638; ++i)
    CreateBauteil(r.ws, TGatter::kKind, 100, 100, 5, /*pasteMode=*/true);
  for (int i = 0; i < 12; ++i) CreateBauteil(r.ws, kKindKnoten, 100, 100, 5, /*pasteMode=*/true);
  RenumberBauteile(r.ws);
  QCOMPARE(NumbersInUse(r.ws), kMaxObjectNumbers - 1);
  const std::size_t before = r.ws.doc.Bauteile.size();

  r.host.tool = TRSFF::kKind;
  // The tool placement is refused, and nothing is added.
  r.click(MouseButton::Left, 503, 407);
  r.host.tool = 0;
  QCOMPARE(r.ws.doc.Bauteile.size(), before);
  // A wire that may need two nodes is not begun half.
  r.down(MouseButton::Left, 105, 110);
  r.move(30, 200);
  r.up(MouseButton::Left, 30, 200);
  QCOMPARE(r.Changes(), QString());
  QCOMPARE(r.ws.doc.Bauteile.size(), before);
  // One message comes from the refused tool and one from the refused wire, and each must begin
  // with the code the check names.
  QCOMPARE(int(r.sink.shown.size()), 2);
  for (const std::string& m : r.sink.shown) QVERIFY2(m.rfind("Error 40 :", 0) == 0, m.c_str());
  QCOMPARE(r.violations, std::string());
}

QTEST_MAIN(PageEditorTest)
#include "pageeditor_test.moc"
