// The main window's status bar: the hint line, the device with its fuse
// switches, and gauges for the data and program memory the project uses,
// refreshed at the end of every analysis pass.
#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>
#include <functional>
#include <string>

class QMainWindow;

namespace vx {
struct Workspace;
}

namespace vx::wb {

// A horizontal gauge: the used part in the foreground colour over the
// background colour, the percentage in the middle.
class Gauge : public QFrame {
  Q_OBJECT
public:
  Gauge(QColor background, QWidget* parent = nullptr);
  void setMaxValue(int max);
  void setProgress(int value);
  void setForeColor(QColor c);
  int maxValue() const { return max_; }
  int progress() const { return value_; }
  QColor foreColor() const { return fore_; }
  QColor backColor() const { return back_; }
  int percent() const;

protected:
  void paintEvent(QPaintEvent* e) override;

private:
  QColor back_;
  QColor fore_;
  int max_ = 100;
  int value_ = 0;
};

// A panel that reports clicks.
class ClickPanel : public QLabel {
  Q_OBJECT
public:
  using QLabel::QLabel;
signals:
  void clicked();

protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
};

class StatusPanels : public QWidget {
  Q_OBJECT
public:
  struct Seams {
    // The processor dialog (a click on the device panel); unset: nothing.
    std::function<void()> processorDialog;
    // True while the source view is open: the program-memory refresh then
    // leaves the view's temporary source in place.
    std::function<bool()> sourceViewOpen;
  };

  // Joins `main`'s status bar and takes its hint events (status tips).
  StatusPanels(QMainWindow& main, Workspace& ws);

  void ApplyLanguage(int language);
  // Device text and both gauges from the workspace.
  void UpdateStatusPanels();
  // Translates the plan once (no saved source) for the program-memory
  // figure.
  void Panel6Click();
  // The status line shows `hint`.
  void ApplicationHint(const QString& hint);

  QLabel* StatusLine = nullptr;
  ClickPanel* Panel5 = nullptr;
  Gauge* RAMbar = nullptr;
  Gauge* rombar = nullptr;
  ClickPanel* Panel6 = nullptr;

  Seams seams;

protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  Workspace& ws_;
};

}  // namespace vx::wb
