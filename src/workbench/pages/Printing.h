// File > Print: each used page of the plan as one print job, fitted into a
// frame with a title block in the lower right corner, in print colours for
// the time of printing. The job order, the geometry and the drawing are
// apart from the printer, so that a fake target can check them.
#pragma once

#include <QObject>
#include <QTransform>
#include <memory>
#include <string>
#include <vector>

#include "model/Canvas.h"

class QPrinter;

namespace vx {
struct Workspace;
struct DisplaySettings;
}  // namespace vx

namespace vx::wb {

class Frame;
class QtCanvas;

// The unit of the page layout: 1/300 inch.
constexpr int kPrintUnitsPerInch = 300;

struct PrintMetrics {
  int width = 0;  // printable page in device pixels
  int height = 0;
  int dpiX = 0;
  int dpiY = 0;
  bool landscape = false;
};

struct PrintMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
// Two centimetres on the binding side (left, or top in landscape), one on the
// others.
PrintMargins MarginsFor(const PrintMetrics& m);

struct TitleBlock {
  int x0 = 0;  // left
  int y0 = 0;  // top
  int right = 0;
  int bottom = 0;
  int rowHeight = 0;
};
// The block for texts at most `textWidth` wide (lines 1 to 4) and the height
// of "E".
TitleBlock TitleBlockGeometry(const PrintMetrics& m, const PrintMargins& margins, int textWidth,
                              int textHeight);

// Isotropic mapping: the window rectangle (origin and extent) onto the
// viewport's origin, one scale for both axes so that the whole window fits.
QTransform IsotropicMapping(int wx, int wy, int wext, int hext, int vx, int vy, int vwidth,
                            int vheight);

enum class PrintRange { All, Selection, Pages };
// The pages (1 to 10) in the order they are printed, copies included; empty
// pages are still in the list (they print nothing).
std::vector<int> PrintOrder(PrintRange range, int from, int to, int copies, int currentPage);

// Where the jobs go: a printer, a PDF file, or a test's recorder.
class PrintTarget {
public:
  virtual ~PrintTarget() = default;
  virtual PrintMetrics metrics() const = 0;
  // Starts one job; its canvas draws in device pixels until setMapping.
  // Null when the job could not start.
  virtual Canvas* beginJob(const std::string& title) = 0;
  virtual void setMapping(const QTransform& mapping) = 0;
  // False when the job failed.
  virtual bool endJob() = 0;
};

// The five lines of the title block for a page (1 to 10), as bytes.
std::vector<std::string> TitleLines(const Workspace& ws, int page);

// Prints page `page` (1 to 10) as one job. False when the page holds nothing
// or the job failed.
bool PrintPage(Workspace& ws, PrintTarget& target, int page);

// The print colours, from construction to destruction (also when printing
// fails on the way).
class PrintColours {
public:
  explicit PrintColours(Workspace& ws);
  ~PrintColours();
  PrintColours(const PrintColours&) = delete;
  PrintColours& operator=(const PrintColours&) = delete;

private:
  Workspace& ws_;
  std::unique_ptr<DisplaySettings> kept_;
};

// Prints the pages of `order` in print colours; the colours come back and
// the pages are repainted afterwards. The number of jobs printed.
int PrintPages(Workspace& ws, PrintTarget& target, const std::vector<int>& order);

// A QPrinter as print target. On a real printer every page is a job of its
// own; into a PDF file the jobs become the pages of one document, since each
// new job would overwrite the file.
class QPrinterTarget : public PrintTarget {
public:
  explicit QPrinterTarget(QPrinter& printer);
  ~QPrinterTarget() override;
  PrintMetrics metrics() const override;
  Canvas* beginJob(const std::string& title) override;
  void setMapping(const QTransform& mapping) override;
  bool endJob() override;
  // Ends the document of a PDF file.
  bool finish();

private:
  QPrinter& printer_;
  std::unique_ptr<QtCanvas> canvas_;
  bool pdf_ = false;
  bool ok_ = true;
};

// File > Print and File > Printer setup with one printer kept between them.
class PrintCommands : public QObject {
  Q_OBJECT
public:
  explicit PrintCommands(Frame& main);
  ~PrintCommands() override;
  void DruckenClick();
  void DruckerEinrichtenClick();
  QPrinter& printer();

private:
  Frame& main_;
  std::unique_ptr<QPrinter> printer_;
};

}  // namespace vx::wb
