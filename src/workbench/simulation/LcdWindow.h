// The simulated display of an LCD module: a small window without close box
// that stays on top while a simulation runs and shows the module's cells in
// a fixed font.
#pragma once

#include <QWidget>
#include <map>

#include "model/Seams.h"

namespace vx {
struct Workspace;
}  // namespace vx

namespace vx::wb {

class LcdWindow : public QWidget {
  Q_OBJECT
public:
  LcdWindow(LcdScreen& screen, QWidget* parent);
  // The window's client size for the screen's rows and columns.
  QSize cellArea() const;

protected:
  void paintEvent(QPaintEvent* e) override;

private:
  LcdScreen& screen_;
};

// Keeps the windows of the running simulation; the workspace's LCD windows
// while it lives.
class LcdWindows : public QObject, public LcdWindowHost {
  Q_OBJECT
public:
  LcdWindows(Workspace& ws, QWidget* parent);
  ~LcdWindows() override;
  void openLcdWindow(LcdScreen& screen) override { Open(screen); }
  void closeLcdWindow(LcdScreen& screen) override { Close(screen); }
  void Open(LcdScreen& screen);
  void Close(LcdScreen& screen);
  LcdWindow* windowOf(const LcdScreen& screen) const;

private:
  Workspace& ws_;
  QWidget* parent_;
  std::map<const LcdScreen*, LcdWindow*> windows_;
};

// Where a display never placed by the user opens: at the right edge of the
// page area (global coordinates), its title bar below `below` (the lowest
// frame edge of the displays already open there, 0 for none).
QPoint LcdPlaceBesidePage(QSize window, const QRect& page, int below);

// A window's top-left corner moved so that its frame lies on the screen.
QPoint ClampToScreen(QPoint topLeft, QSize size, const QRect& available);

}  // namespace vx::wb
