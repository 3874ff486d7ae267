/*
 * Builds the two top tool bars, only one of which shows at a time. Each bar starts with the same
 * row of view buttons, then carries the element buttons of those registered types that name a
 * button. Button icons are painted here at one and two times resolution. View buttons change the
 * workspace's display flags and reach pages, the simulation and zoom through the seams callbacks.
 * Element buttons set the session's current tool and form one group per bar.
 */
#include "workbench/frame/ToolBars.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "model/Factory.h"
#include "model/Workspace.h"
#include "workbench/Cp1252.h"
#include "workbench/Session.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/Texts.h"

namespace vx::wb {

namespace {

// Fixed bar height and button size in pixels; kGlyph is the icon's logical edge, which the
// painting coordinates below assume.
constexpr int kBarHeight = 41;
constexpr int kButtonWidth = 31;
constexpr int kButtonHeight = 30;
constexpr int kGlyph = 24;

// clang-format off
// The view buttons' names and hints, first bar then second bar.
struct ViewHint {
  // Index 0 holds the first bar's text, index 1 the second bar's, so each view button has its own
  // object name on each bar.
  const char* name[2];
  const char16_t* de[2];
  const char16_t* en[2];
  const char16_t* it[2];
};
constexpr ViewHint kSwitch = {{"SpeedButton19", "SpeedButton18"},
  {u"Toolbar umschalten", u"Toolbar umschalten"}, {u"Switch Toolbar", u"Switch Toolbar"},
  {u"Seleziona toolbar", u"Seleziona toolbar"}};
constexpr ViewHint kGrid = {{"SpeedButton9", "SpeedButton20"},
  {u"Raster-anzeigen", u"Raster-anzeigen"}, {u"Show Grid", u"Show Grid"},
  {u"Inserisci Griglia", u"Inserisci Griglia"}};
constexpr ViewHint kNodes = {{"SpeedButton10", "SpeedButton23"},
  {u"Verbindungs-Punkte", u"Verbindungs-Punkte"}, {u"Connection Points", u"Connection Points"},
  {u"Mostra Colleg.", u"Mostra Colleg."}};
constexpr ViewHint kSim = {{"SpeedButton21", "SpeedButton22"},
  {u"Simulation Ein / Aus", u"Simulation Ein / Aus"},
  {u"Simulation On/Off", u"Simulation On / Off"},
  {u"Simulazione On/Off", u"Simulazione On/Off"}};
constexpr ViewHint kZoomOut = {{"SpeedButton31", "SpeedButton34"},
  {u"verkleinern", u"verkleinern"}, {u"Zoom out (-)", u"Zoom out (-)"},
  {u"Zoom out", u"Zoom out"}};
constexpr ViewHint kZoomOne = {{"SpeedButton32", "SpeedButton35"},
  {u"1:1 Darstellung", u"1:1 Darstellung"}, {u"1:1", u"1:1"},
  {u"Ripristina", u"1:1 Ripristina"}};
constexpr ViewHint kZoomIn = {{"SpeedButton33", "SpeedButton36"},
  {u"vergr\u00F6ssern", u"vergr\u00F6ssern"}, {u"Zoom in (+)", u"Zoom in (+)"},
  {u"Zoom in", u"Zoom in"}};
// clang-format on

QString Text(const char16_t* s) { return QString::fromUtf16(s); }

// ----------------------------------------------------------------- glyphs

using Paint = std::function<void(QPainter&)>;

// Paints on a 24 by 24 grid, at single and double resolution.
QPixmap Render(const Paint& paint, int scale) {
  // The pixmap has scale times the pixels, while the device pixel ratio keeps its logical size at
  // 24, so paint code draws in 24-unit coordinates at either scale.
  QPixmap pm(kGlyph * scale, kGlyph * scale);
  pm.setDevicePixelRatio(scale);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  paint(p);
  return pm;
}

// The Off pixmap shows when unchecked and the On pixmap when a checkable button is checked;
// without `on`, both states use the off drawing.
QIcon Glyph(const Paint& off, const Paint& on = {}) {
  QIcon icon;
  for (int scale : {1, 2}) {
    icon.addPixmap(Render(off, scale), QIcon::Normal, QIcon::Off);
    if (on) icon.addPixmap(Render(on, scale), QIcon::Normal, QIcon::On);
  }
  return icon;
}

void Label(QPainter& p, const QRectF& r, const QString& text, qreal px, QColor color) {
  QFont f(QStringLiteral("Arial"));
  // Pixel size, not point size, so the label fits the 24-unit grid whatever the screen's
  // resolution.
  f.setPixelSize(static_cast<int>(px));
  f.setBold(true);
  p.setFont(f);
  p.setPen(color);
  p.drawText(r, Qt::AlignCenter, text);
}

// The element look: a body with one input stub and one output stub.
void Block(QPainter& p, QColor fill) {
  // The stubs run from the glyph's edges to the body at x 3.5 and 20.5, centred on y 12.
  p.setPen(QPen(QColor(40, 40, 40), 1.2));
  p.drawLine(QPointF(0.5, 12), QPointF(3.5, 12));
  p.drawLine(QPointF(20.5, 12), QPointF(23.5, 12));
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 1.5, 1.5);
  p.setBrush(Qt::NoBrush);
}

// The figure over the block.
void Figure(QPainter& p, ElementType::Glyph::Shape shape) {
  using Shape = ElementType::Glyph::Shape;
  const QPen ink(QColor(20, 20, 120), 1.3);
  p.setPen(ink);
  switch (shape) {
    case Shape::SquareWave: {
      QPainterPath w;
      w.moveTo(6.5, 16);
      // Each pass draws one 5-unit period: a rise at x, a 2.5-unit top, a fall, then a low run
      // ending at x + 5 or at 17.5 at most. The passes start at 6.5, 11.5 and 16.5.
      for (qreal x = 6.5; x < 17; x += 5) {
        w.lineTo(x, 8);
        w.lineTo(x + 2.5, 8);
        w.lineTo(x + 2.5, 16);
        w.lineTo(std::min<qreal>(x + 5, 17.5), 16);
      }
      p.drawPath(w);
      break;
    }
    // A rise at x 13 from the lower line and a fall at x 11 back from the upper line, the two
    // joined along y 8.
    case Shape::Hysteresis: {
      QPainterPath h;
      h.moveTo(7, 16);
      h.lineTo(13, 16);
      h.lineTo(13, 8);
      h.lineTo(17, 8);
      h.moveTo(17, 8);
      h.lineTo(11, 8);
      h.lineTo(11, 16);
      p.drawPath(h);
      break;
    }
    case Shape::TextLines:
      // Three lines at y 8, 11.5 and 15; the last one ends at 13, shorter like a paragraph's last
      // line.
      for (qreal y : {8.0, 11.5, 15.0}) p.drawLine(QPointF(7, y), QPointF(y < 15 ? 17 : 13, y));
      break;
    case Shape::Ground:  // the earth symbol
      p.drawLine(QPointF(12, 6), QPointF(12, 12));
      p.drawLine(QPointF(8, 12), QPointF(16, 12));
      p.drawLine(QPointF(9.5, 14.5), QPointF(14.5, 14.5));
      p.drawLine(QPointF(11, 17), QPointF(13, 17));
      break;
    case Shape::Flag: {
      QPainterPath f;
      f.moveTo(8, 18);
      f.lineTo(8, 6);
      f.lineTo(16, 9);
      f.lineTo(8, 12);
      p.setBrush(QColor(20, 20, 120));
      p.drawPath(f);
      p.setBrush(Qt::NoBrush);
      break;
    }
    case Shape::None: break;
  }
}

// View buttons.
void BarsGlyph(QPainter& p) {
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(QColor(200, 210, 230));
  p.drawRect(QRectF(3.5, 4.5, 17, 5));
  p.setBrush(QColor(230, 230, 200));
  p.drawRect(QRectF(3.5, 14.5, 17, 5));
  p.setPen(QPen(QColor(0, 90, 0), 1.6));
  p.drawLine(QPointF(12, 8), QPointF(12, 16));
  p.drawLine(QPointF(9.5, 13.5), QPointF(12, 16));
  p.drawLine(QPointF(14.5, 13.5), QPointF(12, 16));
}

void GridGlyph(QPainter& p, bool off) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(50, 50, 50));
  // A 4 by 4 dot grid at 5, 9, 13 and 17; the loops stop before 21.
  for (int y = 5; y <= 19; y += 4)
    for (int x = 5; x <= 19; x += 4) p.drawEllipse(QPointF(x, y), 0.9, 0.9);
  // The crossed-out form is the checked state, meaning the grid is hidden.
  if (off) {
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawLine(QPointF(4, 20), QPointF(20, 4));
  }
}

void NodesGlyph(QPainter& p, bool off) {
  p.setPen(QPen(QColor(0, 0, 140), 1.5));
  p.drawLine(QPointF(3, 12), QPointF(21, 12));
  p.drawLine(QPointF(12, 12), QPointF(12, 21));
  p.drawLine(QPointF(12, 12), QPointF(12, 3));
  // Unchecked shows the junction dot; checked crosses the lines out instead.
  if (!off) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 140));
    p.drawEllipse(QPointF(12, 12), 3, 3);
  } else {
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawLine(QPointF(4, 20), QPointF(20, 4));
  }
}

void SimGlyph(QPainter& p, bool running) {
  // A level trace, then the switch: green start, red stop.
  p.setPen(QPen(QColor(60, 60, 60), 1.2));
  QPainterPath w;
  w.moveTo(2, 20);
  w.lineTo(6, 20);
  w.lineTo(6, 15);
  w.lineTo(10, 15);
  w.lineTo(10, 20);
  w.lineTo(13, 20);
  p.drawPath(w);
  p.setPen(QPen(QColor(30, 30, 30), 1));
  // Running shows the red stop square, otherwise the green start triangle; the button is checked
  // while running.
  if (running) {
    p.setBrush(QColor(210, 30, 30));
    p.drawRect(QRectF(12.5, 3.5, 9, 9));
  } else {
    p.setBrush(QColor(30, 170, 40));
    QPainterPath t;
    t.moveTo(11.5, 2.5);
    t.lineTo(21.5, 8);
    t.lineTo(11.5, 13.5);
    t.closeSubpath();
    p.drawPath(t);
  }
}

void LensGlyph(QPainter& p, const QString& sign) {
  p.setPen(QPen(QColor(70, 50, 20), 2.6));
  p.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
  p.setPen(QPen(QColor(40, 40, 40), 1.3));
  p.setBrush(QColor(225, 240, 255));
  p.drawEllipse(QPointF(10, 10), 7, 7);
  // A multi-character sign such as 1:1 gets 6 pixels to fit inside the lens; a single sign gets
  // 12.
  Label(p, QRectF(3, 2.5, 14, 14), sign, sign.size() > 1 ? 6 : 12, QColor(0, 0, 0));
}

}  // namespace

// ------------------------------------------------------------------ zoom

int ZoomOutExtent(int zoom) {
  // Past 6000 the zoom becomes the whole-sheet value instead of growing further.
  const int z = zoom + kZoomStep;
  return z > 6000 ? kZoomWholeSheet : z;
}

// Never below one step or above 6000, so repeated zooming in stops at kZoomStep.
int ZoomInExtent(int zoom) { return std::clamp(zoom - kZoomStep, kZoomStep, 6000); }

QIcon ElementGlyph(const ElementType& type) {
  // QRgb holds red in bits 16 to 23 and blue in the low byte; this QColor constructor ignores the
  // alpha byte.
  const QColor fill = QColor(QRgb(type.glyph.fill));
  const QString text = FromCp1252(type.glyph.text);
  const ElementType::Glyph::Shape shape = type.glyph.shape;
  return Glyph([=](QPainter& p) {
    Block(p, fill);
    if (!text.isEmpty()) {
      // Longer texts get smaller type: three or more characters 7 pixels, two characters 9, one
      // character 12.
      const qreal px = text.size() >= 3 ? 7 : text.size() == 2 ? 9 : 12;
      Label(p, QRectF(3, 3.5, 18, 17), text, px, QColor(20, 20, 120));
    }
    Figure(p, shape);
  });
}

// --------------------------------------------------------------- ToolBars

ToolBars::ToolBars(QMainWindow& main, Workspace& ws, Session& session)
    : QObject(&main), ws_(ws), session_(session) {
  setObjectName("ToolBars");
  // Bar 0 is SpeedPanel and bar 1 is Panel4; both start with the view buttons and a separator
  // before any element button.
  for (int i = 0; i < 2; ++i) {
    auto* bar = new QToolBar(&main);
    bar->setObjectName(i == 0 ? "SpeedPanel" : "Panel4");
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setFixedHeight(kBarHeight);
    bar->setIconSize(QSize(kGlyph, kGlyph));
    // No show/hide menu: the switch button is the way between the bars.
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Hiding the toggle action also keeps the bars out of the main window's own tool-bar menu.
    bar->toggleViewAction()->setVisible(false);
    main.addToolBar(Qt::TopToolBarArea, bar);
    bars_[static_cast<std::size_t>(i)] = bar;
    addViewButtons(i);
    bar->addSeparator();
  }
  std::vector<const ElementType*> types = ws_.factory.types();
  // Types without a button name get no button.
  std::erase_if(types, [](const ElementType* t) { return !t->button.name; });
  // Sorted by bar, then by place; the stable sort keeps factory order for equal pairs.
  std::stable_sort(types.begin(), types.end(), [](const ElementType* a, const ElementType* b) {
    return std::pair(a->button.bar, a->button.place) < std::pair(b->button.bar, b->button.place);
  });
  for (const ElementType* def : types) {
    // Any bar value except 1 goes to the first bar.
    const int barIndex = def->button.bar == 1 ? 1 : 0;
    QAction* a = addButton(bars_[static_cast<std::size_t>(barIndex)], def->button.name,
                           ElementGlyph(*def), true);
    const std::uint8_t code = def->kind;
    connect(a, &QAction::triggered, this,
            [this, a, code](bool down) { elementClicked(a, code, down); });
    elements_.push_back(
        {a,
         code,
         barIndex,
         {FromCp1252(def->hint[0]), FromCp1252(def->hint[1]), FromCp1252(def->hint[2])}});
  }
  // The second bar starts hidden; the switch button then swaps the two.
  bars_[1]->hide();
  // Checked states follow the workspace's grid and node flags from the start.
  syncDisplayButtons();
  ApplyLanguage(1);
}

QAction* ToolBars::addButton(QToolBar* bar, const char* name, const QIcon& icon, bool checkable) {
  QAction* a = bar->addAction(icon, QString());
  a->setObjectName(name);
  a->setCheckable(checkable);
  // Sizing and naming the tool button needs the widget the bar made for the action; if that widget
  // is null, only the action is set up.
  if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a))) {
    b->setObjectName(name);
    b->setFixedSize(kButtonWidth, kButtonHeight);
    b->setAutoRaise(true);
  }
  return a;
}

void ToolBars::addViewButtons(int i) {
  QToolBar* bar = bars_[static_cast<std::size_t>(i)];
  ViewButtons& v = view_[i];
  // Each bar gets its own set of actions, kept in view_[i], so the handlers update both bars.
  v.sw = addButton(bar, kSwitch.name[i], Glyph(BarsGlyph), false);
  v.grid = addButton(
      bar, kGrid.name[i],
      Glyph([](QPainter& p) { GridGlyph(p, false); }, [](QPainter& p) { GridGlyph(p, true); }),
      true);
  v.nodes = addButton(
      bar, kNodes.name[i],
      Glyph([](QPainter& p) { NodesGlyph(p, false); }, [](QPainter& p) { NodesGlyph(p, true); }),
      true);
  v.sim = addButton(
      bar, kSim.name[i],
      Glyph([](QPainter& p) { SimGlyph(p, false); }, [](QPainter& p) { SimGlyph(p, true); }), true);
  v.zoomOut = addButton(bar, kZoomOut.name[i], Glyph([](QPainter& p) { LensGlyph(p, "-"); }),
                        false);
  v.zoomOne = addButton(bar, kZoomOne.name[i], Glyph([](QPainter& p) { LensGlyph(p, "1:1"); }),
                        false);
  v.zoomIn = addButton(bar, kZoomIn.name[i], Glyph([](QPainter& p) { LensGlyph(p, "+"); }), false);

  connect(v.sw, &QAction::triggered, this, [this] { SpeedButton19Click(); });
  connect(v.grid, &QAction::triggered, this, [this] { SpeedButton9Click(); });
  connect(v.nodes, &QAction::triggered, this, [this] { SpeedButton10Click(); });
  connect(v.sim, &QAction::triggered, this, [this](bool down) { SpeedButton21Click(down); });
  connect(v.zoomOut, &QAction::triggered, this, [this] { SpeedButton31Click(); });
  connect(v.zoomOne, &QAction::triggered, this, [this] { SpeedButton32Click(); });
  connect(v.zoomIn, &QAction::triggered, this, [this] { SpeedButton33Click(); });
}

void ToolBars::ApplyLanguage(int lang) {
  // An unknown language leaves every tip as it was.
  if (!KnownLanguage(lang)) return;
  auto hint = [](QAction* a, const QString& text) {
    a->setToolTip(text);
    a->setStatusTip(text);
  };
  for (int i = 0; i < 2; ++i) {
    const ViewButtons& v = view_[i];
    // Picks the i-th bar's text, since the same button may carry a different text on each bar.
    auto tr = [&](const ViewHint& h) {
      return Tr3(lang, Text(h.de[i]), Text(h.en[i]), Text(h.it[i]));
    };
    hint(v.sw, tr(kSwitch));
    hint(v.grid, tr(kGrid));
    hint(v.nodes, tr(kNodes));
    hint(v.sim, tr(kSim));
    hint(v.zoomOut, tr(kZoomOut));
    hint(v.zoomOne, tr(kZoomOne));
    hint(v.zoomIn, tr(kZoomIn));
  }
  for (const Element& e : elements_) hint(e.action, Tr3(lang, e.hint[0], e.hint[1], e.hint[2]));
}

QAction* ToolBars::elementButton(std::uint8_t code) const {
  for (const Element& e : elements_)
    if (e.code == code) return e.action;
  return nullptr;
}

// ------------------------------------------------------------- handlers

void ToolBars::elementClicked(QAction* button, std::uint8_t code, bool down) {
  // One group per bar, all up allowed: the bar's other buttons come up;
  // the other bar keeps its own.
  const int bar = [&] {
    // Finds the clicked button's bar; an action not in the list counts as bar 0.
    for (const Element& e : elements_)
      if (e.action == button) return e.bar;
    return 0;
  }();
  for (const Element& e : elements_)
    if (e.bar == bar && e.action != button) e.action->setChecked(false);
  button->setChecked(down);
  // Example: pressing a first-bar button while another first-bar button is down releases that one,
  // leaves the second bar's buttons alone and sets CurrentTool to the new kind. Pressing the same
  // button again clears the tool to 0.
  session_.CurrentTool = down ? code : 0;
}

void ToolBars::releaseElementButtons() {
  // Only the buttons change; the session's tool is left to the caller.
  for (const Element& e : elements_) e.action->setChecked(false);
}

void ToolBars::SpeedButton19Click() {
  // One bar is hidden and the other shown, so flipping each one swaps them.
  for (QToolBar* bar : bars_) bar->setVisible(bar->isHidden());
}

void ToolBars::syncDisplayButtons() {
  for (const ViewButtons& v : view_) {
    // Checked means off, matching the crossed-out On glyph, hence the negation.
    v.grid->setChecked(!ws_.display.ShowGrid);
    v.nodes->setChecked(!ws_.display.ShowNodes);
  }
}

void ToolBars::SpeedButton9Click() {
  ws_.display.ShowGrid = !ws_.display.ShowGrid;
  syncDisplayButtons();
  // Pages repaint only when the frame has set the callback; the flag changes either way.
  if (seams.refreshAllPages) seams.refreshAllPages();
}

void ToolBars::SpeedButton10Click() {
  ws_.display.ShowNodes = !ws_.display.ShowNodes;
  syncDisplayButtons();
  if (seams.refreshAllPages) seams.refreshAllPages();
}

void ToolBars::syncSimulationButtons() {
  for (const ViewButtons& v : view_) v.sim->setChecked(ws_.sim.SimulationRunning);
  // A running simulation places nothing and clears the tool: no element
  // button may stay down pretending otherwise.
  if (ws_.sim.SimulationRunning) {
    session_.CurrentTool = 0;
    releaseElementButtons();
  }
}

void ToolBars::SpeedButton21Click(bool down) {
  for (const ViewButtons& v : view_) v.sim->setChecked(down);
  if (seams.switchSimulation) seams.switchSimulation(down);
  // Re-reading SimulationRunning afterwards sets the buttons to the real state, so if the switch
  // did not happen or there is no callback, they go back up.
  syncSimulationButtons();
}

void ToolBars::zoomTo(const std::function<int(int)>& next) {
  // With no page view open, or no callback set, every zoom button does nothing.
  PageView* view = seams.currentPageView ? seams.currentPageView() : nullptr;
  if (!view) return;
  view->SetZoom(next(view->Zoom()));
}

void ToolBars::SpeedButton31Click() { zoomTo(ZoomOutExtent); }
void ToolBars::SpeedButton32Click() {
  zoomTo([](int) { return kZoomOneToOne; });
}
void ToolBars::SpeedButton33Click() { zoomTo(ZoomInExtent); }

}  // namespace vx::wb
