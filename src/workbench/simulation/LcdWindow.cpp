/*
 * Shows each simulated LCD screen in its own top-level tool window, painting every character cell
 * as a bright green box on a dark green ground. LcdWindows registers itself as the workspace's LCD
 * host in ws.seams.lcd for its lifetime and keeps a map from screen to window. Open replaces any
 * earlier window for the screen, places the new one, and hooks the screen's Repaint callback to
 * it. Close writes the window's position back into the screen's Left and Top, unhooks Repaint and
 * deletes the window. The two free helpers compute the default spot beside the MDI page area and
 * keep a frame on a screen.
 */
#include "workbench/simulation/LcdWindow.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMdiArea>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "blocks/LcdScreen.h"
#include "model/Workspace.h"
#include "workbench/Cp1252.h"
#include "workbench/WbKit.h"

namespace vx::wb {

namespace {
QFont CellFont() {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPixelSize(12);
  return f;
}
}  // namespace

QPoint ClampToScreen(QPoint p, QSize size, const QRect& a) {
  // The inner std::max keeps the upper bound at or above the lower one when the window is wider
  // than the area, as std::clamp requires; e.g. area 0..1919 and width 200 give x in 0..1720, so
  // 1800 becomes 1720.
  const int x = std::clamp(p.x(), a.left(), std::max(a.left(), a.right() + 1 - size.width()));
  const int y = std::clamp(p.y(), a.top(), std::max(a.top(), a.bottom() + 1 - size.height()));
  return {x, y};
}

QPoint LcdPlaceBesidePage(QSize window, const QRect& page, int below) {
  constexpr int kGap = 8;
  constexpr int kTitleBar = 32;  // the frame's title bar above the client area
  // Right-aligned inside the page, but never left of its left edge plus the gap; e.g. page right
  // 899 and width 200 give 900-8-200 = 692.
  const int x = std::max(page.left() + kGap, page.right() + 1 - kGap - window.width());
  const int y = std::max(page.top() + kGap + kTitleBar, below + kGap + kTitleBar);
  return {x, y};
}

LcdWindow::LcdWindow(LcdScreen& screen, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint),
      screen_(screen) {
  setObjectName("TLCDDisplay");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFont(CellFont());
  setWindowTitle(FromCp1252(screen.Caption));
  // Wide enough for the whole title; the cells stay at the left.
  setFixedSize(std::max(cellArea().width(), WidthForTitle(windowTitle())), cellArea().height());
}

QSize LcdWindow::cellArea() const {
  const QFontMetrics fm(font());
  const int w = fm.horizontalAdvance(QLatin1Char('A'));
  const int h = fm.height();
  // Each cell takes the glyph plus 2 pixels, with a 2-pixel margin; negative counts count as 0;
  // e.g. w=7, h=14, 16 columns, 2 rows give 146 by 34.
  return {(w + 2) * std::max(0, screen_.Columns) + 2, (h + 2) * std::max(0, screen_.Rows) + 2};
}

void LcdWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The whole rect is filled first, which WA_OpaquePaintEvent relies on.
  p.fillRect(rect(), QColor(0, 128, 0));
  p.setFont(font());
  const QFontMetrics fm(font());
  const int w = fm.horizontalAdvance(QLatin1Char('A'));
  const int h = fm.height();
  // Capped at the screen's storage limits, so cells beyond kLines or kColumns stay background even
  // when cellArea counts them.
  const int rows = std::min(screen_.Rows, LcdScreen::kLines);
  const int cols = std::min(screen_.Columns, LcdScreen::kColumns);
  for (int l = 0; l < rows; ++l) {
    const std::string& line = screen_.text(l);
    const QString text = FromCp1252(line);
    // Cells past the end of the line's text are not drawn.
    for (int c = 0; c < cols && c < text.size(); ++c) {
      const QRect cell(2 + c * (w + 2), 2 + l * (h + 2), w, h);
      p.fillRect(cell, QColor(0, 255, 0));
      p.setPen(Qt::black);
      p.drawText(cell, Qt::AlignCenter, QString(text[c]));
    }
  }
}

LcdWindows::LcdWindows(Workspace& ws, QWidget* parent) : QObject(parent), ws_(ws), parent_(parent) {
  // Cleared again in the destructor, so the workspace never keeps a pointer to a destroyed keeper.
  ws_.seams.lcd = this;
}

LcdWindows::~LcdWindows() {
  ws_.seams.lcd = nullptr;
  for (auto& [screen, window] : windows_) {
    // Repaint holds the raw window pointer, so it is cleared before the window is deleted.
    const_cast<LcdScreen*>(screen)->Repaint = nullptr;
    delete window;
  }
}

void LcdWindows::Open(LcdScreen& screen) {
  // Closing first means a second Open neither leaves a window behind nor hooks Repaint twice.
  Close(screen);
  // Without parent: the windows go with this keeper, not the frame.
  auto* w = new LcdWindow(screen, nullptr);
  QPoint at(screen.Left, screen.Top);
  // A window never placed by the user opens beside the page, at the right
  // of the document area, below the displays already open there.
  auto* area = parent_ ? parent_->findChild<QMdiArea*>() : nullptr;
  // A position equal to that of a default-built LcdScreen counts as never placed.
  if (at == QPoint(LcdScreen().Left, LcdScreen().Top) && area && area->isVisible()) {
    const QRect page(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
    int below = 0;
    for (const auto& [other, window] : windows_)
      if (window->isVisible()) below = std::max(below, window->frameGeometry().bottom() + 1);
    at = LcdPlaceBesidePage(w->size(), page, below);
  }
  QScreen* display = QGuiApplication::screenAt(at);
  // With no screen at all, the point stays unclamped.
  if (!display) display = QGuiApplication::primaryScreen();
  if (display) at = ClampToScreen(at, w->frameGeometry().size(), display->availableGeometry());
  w->move(at);
  // Valid while the window is in the map; Close and the destructor reset it before deleting.
  screen.Repaint = [w] { w->repaint(); };
  windows_[&screen] = w;
  w->show();
}

void LcdWindows::Close(LcdScreen& screen) {
  const auto it = windows_.find(&screen);
  if (it == windows_.end()) return;
  // Saved so that the next Open reopens the window where the user left it.
  screen.Left = it->second->x();
  screen.Top = it->second->y();
  screen.Repaint = nullptr;
  delete it->second;
  windows_.erase(it);
}

LcdWindow* LcdWindows::windowOf(const LcdScreen& screen) const {
  const auto it = windows_.find(&screen);
  return it == windows_.end() ? nullptr : it->second;
}

}  // namespace vx::wb
