/*
 * Shows the assembler source that the project translates to, in a scrollable subwindow. Refresh
 * runs the translation into a file in a private temporary folder and reads that file back as
 * lines. During the run it swaps the workspace's output name and message sink, and restores both
 * afterwards. SourcePane paints the lines chosen by the scroll bar's value, numbered and cut to a
 * fixed width. placeScrollBar keeps the bar's range in step with the pane's height and the line
 * count. Messages raised by the translation go to kept_ instead of a box.
 */
#include "workbench/SourceView.h"

#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>

#include "codegen/Translate.h"
#include "model/Workspace.h"
#include "util/Files.h"
#include "workbench/Cp1252.h"
#include "workbench/MainWindow.h"
#include "workbench/Texts.h"

namespace vx::wb {

namespace {

// The longest painted row in bytes, counting the number column and the separator.
constexpr int kMaxShownLine = 255;

// Keeps the messages of a translation instead of showing them.
class KeepingSink : public MessageSink {
public:
  explicit KeepingSink(std::vector<std::string>& kept) : kept_(kept) {}
  // Questions (kind 3) are answered with Cancel, so a translation never waits for a click.
  int showMessage(const std::string&, const std::string& text, int kind) override {
    kept_.push_back(text);
    return kind == 3 ? kAnswerCancel : 0;
  }

private:
  std::vector<std::string>& kept_;
};

// Splits on '\n' and drops one trailing '\r', so CRLF and LF files give the same lines. A final
// newline adds no empty line: "a\r\nb\n" gives "a" and "b". Empty input gives no lines.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    at = end + 1;
  }
  return lines;
}

QFont SourceFont() {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPixelSize(12);
  return f;
}

}  // namespace

// The maximum is the line count plus one page of rows, so the last line can reach the top. A
// 400-pixel client with 16-pixel rows and 100 lines gives 25 + 100 = 125. Negative inputs count as
// 0, and a row height of 0 counts as 1.
int SourceScrollMaximum(int clientHeight, int rowHeight, int lineCount) {
  return std::max(0, clientHeight) / std::max(1, rowHeight) + std::max(0, lineCount);
}

SourceRows VisibleSourceRows(int position, int lineCount, int clientHeight, int rowHeight) {
  SourceRows r;
  r.first = std::max(1, position);
  r.last = r.first - 1;
  int y = 0;
  for (int i = r.first; i <= lineCount; ++i) {
    r.last = i;
    y += std::max(1, rowHeight);
    if (y > clientHeight) break;
  }
  return r;
}

// Right-aligns the number in five columns, so 42 gives "   42 : " before the text. Numbers with
// more digits just widen the column. The whole row is then cut to kMaxShownLine bytes.
std::string NumberedSourceLine(int number, const std::string& line) {
  std::string n = std::to_string(number);
  if (n.size() < 5) n.insert(0, 5 - n.size(), ' ');
  std::string out = n + " : " + line;
  if (out.size() > kMaxShownLine) out.resize(kMaxShownLine);
  return out;
}

// The painted client area; the scroll bar sits on its right edge.
class SourcePane : public QWidget {
public:
  explicit SourcePane(SourceView& view) : QWidget(&view), view_(view) {
    setObjectName("SourcePane");
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(p);
    setFont(SourceFont());
    setCursor(Qt::ForbiddenCursor);
  }

protected:
  // Line i is painted at y = (i - first) * row with its baseline at the ascent. lines_ is indexed
  // with i - 1 because rows count from 1.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(font());
    p.setPen(Qt::black);
    const QFontMetrics fm(font());
    const int row = std::max(1, fm.height());
    const auto& lines = view_.lines_;
    const int n = static_cast<int>(lines.size());
    const SourceRows rows = VisibleSourceRows(view_.ScrollBar1->value(), n, height(), row);
    int y = 0;
    for (int i = rows.first; i <= rows.last; ++i, y += row)
      p.drawText(0, y + fm.ascent(),
                 FromCp1252(NumberedSourceLine(i, lines[static_cast<std::size_t>(i - 1)])));
  }
  void resizeEvent(QResizeEvent*) override { view_.placeScrollBar(); }

private:
  SourceView& view_;
};

SourceView::SourceView(MainWindow& main) : main_(main) {
  setObjectName("TQwindow");
  setAttribute(Qt::WA_DeleteOnClose);
  // The folder is ours alone (mode 0700), so nothing of the user's is ever
  // written over or deleted with it.
  if (dir_.isValid())
    tempFile_ = QFile::encodeName(dir_.filePath(kTemporarySourceName)).toStdString();
  // The pane is the scroll bar's parent, so placeScrollBar can set the bar on the pane's right
  // edge in pane coordinates.
  pane_ = new SourcePane(*this);
  ScrollBar1 = new QScrollBar(Qt::Vertical, pane_);
  ScrollBar1->setObjectName("ScrollBar1");
  ScrollBar1->setPageStep(40);
  // Every change of the scroll value repaints the pane, and the paint reads the value afresh.
  connect(ScrollBar1, &QScrollBar::valueChanged, pane_, [this] { pane_->update(); });
  setWidget(pane_);
  ApplyLanguage(main.ws().Language);
}

SourceView::~SourceView() = default;

void SourceView::ApplyLanguage(int lang) {
  // An unknown language leaves the title as it was, instead of falling back to German as Tr3
  // would.
  if (!KnownLanguage(lang)) return;
  setWindowTitle(Tr3(lang, "Quell-Text", "Source", "Sorgente ASM"));
  setToolTip(Tr3(lang, "Quell-Text", "Quell-Text", "Sorgente ASM"));
}

// The range depends on both the pane's height and the line count, so this runs on each resize, on
// show and after new lines arrive.
void SourceView::placeScrollBar() {
  const int w = ScrollBar1->sizeHint().width();
  ScrollBar1->setGeometry(pane_->width() - w, 0, w, pane_->height());
  const int row = std::max(1, QFontMetrics(pane_->font()).height());
  ScrollBar1->setRange(0, SourceScrollMaximum(pane_->height(), row,
                                              static_cast<int>(lines_.size())));
}

void SourceView::showEvent(QShowEvent* e) {
  QMdiSubWindow::showEvent(e);
  ApplyLanguage(main_.ws().Language);
  placeScrollBar();
}

// Does nothing when no temporary folder was made, or when a translation or a simulation is
// running. The project's file name and message sink are swapped only around TranslateProject and
// set back before anything else.
void SourceView::Refresh() {
  Workspace& ws = main_.ws();
  if (tempFile_.empty() || ws.doc.Translating || ws.sim.SimulationRunning) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // The QPointer becomes null if the view is deleted while the translation runs, and the check
  // after the run relies on that.
  QPointer<SourceView> alive(this);
  const std::string keptName = ws.doc.AsmFileName;
  MessageSink* keptSink = ws.messages;
  std::vector<std::string> messages;
  KeepingSink sink(messages);
  ws.messages = &sink;
  ws.doc.AsmFileName = tempFile_;
  TranslateOptions options;
  options.indent = std::string(kSourceIndentBlanks, ' ');
  options.temporarySource = true;
  TranslateProject(ws, options);
  ws.doc.AsmFileName = keptName;
  ws.messages = keptSink;
  QGuiApplication::restoreOverrideCursor();
  // The translation lets window messages through; the view may be gone.
  if (!alive) return;
  kept_ = std::move(messages);
  std::string bytes;
  // A file that cannot be read empties the view, rather than leaving the old lines on show.
  lines_ = ReadWholeFile(tempFile_, bytes) ? SplitLines(bytes) : std::vector<std::string>{};
  placeScrollBar();
  pane_->update();
}

// Only an accepted close clears the main window's pointer to this view and updates the menus. When
// automatic arrangement is on, it also rearranges the windows.
void SourceView::closeEvent(QCloseEvent* e) {
  QMdiSubWindow::closeEvent(e);
  if (!e->isAccepted()) return;
  if (main_.sourceView == this) main_.sourceView = nullptr;
  main_.UpdateMenuItems();
  if (main_.ws().display.AutoArrangeWindows) main_.SpezialClick();
}

}  // namespace vx::wb
