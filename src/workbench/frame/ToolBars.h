// The main window's two tool bars. Both carry the view buttons (bar switch,
// grid, connection points, simulation, zoom) at the same places; each carries
// half of the element buttons that choose what the next click on a sheet
// places (CurrentTool). Only one bar shows at a time.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QIcon;
class QMainWindow;
class QToolBar;

namespace vx {
struct ElementType;
struct Workspace;
}  // namespace vx

namespace vx::wb {

class PageView;

// Zoom extents of the zoom buttons: out adds 750 and jumps to the whole
// sheet beyond 6000; in takes 750 off, kept between 750 and 6000.
int ZoomOutExtent(int zoom);
int ZoomInExtent(int zoom);
constexpr int kZoomOneToOne = 3000;

// The glyph of an element type's button, drawn in code.
QIcon ElementGlyph(const ElementType& type);

class ToolBars : public QObject {
  Q_OBJECT
public:
  // What the buttons reach outside the workspace; unset entries do nothing.
  struct Seams {
    // The view of page CurrentPage when its window is open, else null.
    std::function<PageView*()> currentPageView;
    // Simulation on (true) or off; the buttons follow SimulationRunning
    // afterwards, so a switch that was refused leaves them up.
    std::function<void(bool on)> switchSimulation;
    // Repaints every page window.
    std::function<void()> refreshAllPages;
  };

  // Adds both bars to `main`, the first shown, the second hidden; the
  // element buttons are those of the types the factory describes.
  ToolBars(QMainWindow& main, Workspace& ws);

  void ApplyLanguage(int language);
  // Grid and node buttons from ShowGrid and ShowNodes (down when off).
  void syncDisplayButtons();
  // The simulation buttons from SimulationRunning.
  void syncSimulationButtons();
  // Raises every element button (CurrentTool went back to 0 elsewhere).
  void releaseElementButtons();

  // The handlers (each button of the second bar runs its twin's).
  void elementClicked(QAction* button, std::uint8_t code, bool down);
  void SpeedButton19Click();           // switch bars
  void SpeedButton9Click();            // grid
  void SpeedButton10Click();           // connection points
  void SpeedButton21Click(bool down);  // simulation
  void SpeedButton31Click();           // zoom out
  void SpeedButton32Click();           // 1:1
  void SpeedButton33Click();           // zoom in

  QToolBar* bar(int i) const { return bars_[static_cast<std::size_t>(i)]; }
  QToolBar* SpeedPanel() const { return bars_[0]; }
  QToolBar* Panel4() const { return bars_[1]; }
  // The button of an element type on bar i (null when that bar has none,
  // or the factory does not know the type).
  QAction* elementButton(std::uint8_t code) const;
  // The view buttons of a bar.
  QAction* switchButton(int i) const { return view_[i].sw; }
  QAction* gridButton(int i) const { return view_[i].grid; }
  QAction* nodeButton(int i) const { return view_[i].nodes; }
  QAction* simButton(int i) const { return view_[i].sim; }
  QAction* zoomOutButton(int i) const { return view_[i].zoomOut; }
  QAction* zoomOneButton(int i) const { return view_[i].zoomOne; }
  QAction* zoomInButton(int i) const { return view_[i].zoomIn; }

  Seams seams;

private:
  struct ViewButtons {
    QAction* sw = nullptr;
    QAction* grid = nullptr;
    QAction* nodes = nullptr;
    QAction* sim = nullptr;
    QAction* zoomOut = nullptr;
    QAction* zoomOne = nullptr;
    QAction* zoomIn = nullptr;
  };
  struct Element {
    QAction* action;
    std::uint8_t code;
    int bar;
    std::array<QString, 3> hint;  // German, English, Italian
  };

  QAction* addButton(QToolBar* bar, const char* name, const QIcon& icon, bool checkable);
  void addViewButtons(int i);
  void zoomTo(const std::function<int(int)>& next);

  Workspace& ws_;
  std::array<QToolBar*, 2> bars_{};
  ViewButtons view_[2];
  std::vector<Element> elements_;
};

}  // namespace vx::wb
