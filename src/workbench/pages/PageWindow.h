// A page of the function plan in an MDI child window: the 3000 by 2000 sheet
// with its grid and the page's objects, zoomed by an isotropic mapping and
// scrolled in pixel steps. Painting goes into a backing image, so elements can
// also draw outside paint events (the simulation does).
#pragma once

#include <QImage>
#include <QMdiSubWindow>
#include <QAbstractScrollArea>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/Canvas.h"
#include "workbench/pages/PageEditor.h"

class QTimer;

namespace vx {
struct Workspace;
class TBauteil;
}  // namespace vx

namespace vx::wb {

class PaintIndex;
struct Session;
struct TileMask;
class SimTickCanvas;

constexpr int kZoomStep = 750;
constexpr int kZoomWholeSheet = 12000;

// The editing state (cursor point, editing flags) is the PageEditState base.
class PageView : public QAbstractScrollArea, public PageEditState {
  Q_OBJECT
public:
  PageView(Workspace& ws, Session& session, int page, QWidget* parent = nullptr);
  ~PageView() override;

  Workspace& ws() const { return ws_; }
  int Page() const { return page_; }
  int Zoom() const { return zoom_; }
  int ScrollX() const { return scrollX_; }
  int ScrollY() const { return scrollY_; }

  // Window pixels to window sheet units and back, through the zoom.
  void DeviceToLogical(int& x, int& y) const;
  void LogicalToDevice(int& x, int& y) const;
  // The first object of this page, in list order, whose rectangle at the last
  // paint contains the point (edges included), or none.
  TBauteil* BauteilFind(int x, int y) const;
  // extent: 750 to 6000 in steps of 750, or 12000 for the whole sheet.
  void SetZoom(int extent);
  void CenterViewAt(int x, int y);

  // Marks the page for a full repaint.
  void invalidatePage();
  // Draws on the page now, through the page's mapping, and shows the result.
  void drawOnPage(const std::function<void(Canvas&)>& draw);
  // Repaints the backing image from the element list (the paint algorithm)
  // and returns it.
  const QImage& renderPage();
  const QImage& backingImage() const { return image_; }

  // The canvas a simulation tick draws this page on. It paints nothing of
  // the objects themselves; it keeps the value boxes the elements draw.
  Canvas& simCanvas();
  // After a tick or a click: repaints, from a clean sheet, the places of the
  // objects in `changed` that lie on this page and of the value boxes that
  // show something new, and updates only those parts of the window. A
  // hidden window only notes that it needs painting.
  void repaintChanged(const std::vector<TBauteil*>& changed);

  // The mouse and key handling of the page.
  PageEditor& editor() const { return *editor_; }

signals:
  // The tool went back to 0 (right click, Esc): the tool buttons come up.
  void toolCleared();

protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;

private:
  class EditorHost;
  void updateScrollRanges();
  // The sheet (background, frame, grid) within `area` (device pixels).
  void paintSheet(class QtCanvas& c, const QRect& area);
  // Paints the marked tiles again from the clean sheet up.
  void repaintTiles(TileMask& mask);

  Workspace& ws_;
  Session& session_;
  int page_;
  int zoom_ = 3000;
  int scrollX_ = 0;
  int scrollY_ = 0;
  QImage image_;
  bool needsRender_ = true;
  // The sheet alone, as the last full painting drew it.
  QImage sheet_;
  // Where each object of the page drew at the last full painting.
  std::unique_ptr<PaintIndex> index_;
  std::uint64_t indexRevision_ = 0;
  std::unique_ptr<SimTickCanvas> tick_;
  std::unique_ptr<PageEditorHost> host_;
  std::unique_ptr<PageEditor> editor_;
};

class PageWindow : public QMdiSubWindow {
  Q_OBJECT
public:
  // Shows the session's current page; its clicks place the session's tool.
  PageWindow(Workspace& ws, Session& session, QWidget* parent = nullptr);
  // Records the window as open, with its place, in the settings file.
  ~PageWindow() override;

  int Page() const { return view_->Page(); }
  PageView* view() const { return view_; }
  void ApplyLanguage(int language);
  // The simulation clock (the page-1 window's drives a simulation).
  QTimer* Timer1 = nullptr;

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  Workspace& ws_;
  PageView* view_;
};

// Caption of page `page` (0 to 9): "1 Function-Sheet" and so on.
QString PageCaption(int page, int language);

}  // namespace vx::wb
