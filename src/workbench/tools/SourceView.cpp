/*
 * Refresh translates the workspace's project into a temporary assembler file in the view's private
 * folder, then reads that file back into lines_. During the translation the document's assembler
 * file name and the message sink are swapped out, and both are put back after it. showLines
 * renders lines_ numbered and cut into the read-only SourcePane. The pane holds a reference to the
 * same lines_, so copying and dragging return the full source text without the numbers.
 */
#include "workbench/tools/SourceView.h"

#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>

#include "codegen/Build.h"
#include "codegen/Translate.h"
#include "model/Text.h"
#include "model/Seams.h"
#include "model/Workspace.h"
#include "util/Files.h"
#include "workbench/Cp1252.h"
#include "workbench/Frame.h"
#include "workbench/Texts.h"

namespace vx::wb {

namespace {

// The cut applies to the whole numbered line, prefix included, so a source line shows at most 247
// characters after a number of up to five digits.
constexpr int kMaxShownLine = 255;

// Keeps the messages of a translation instead of showing them.
class KeepingSink : public MessageSink {
public:
  explicit KeepingSink(std::vector<std::string>& kept) : kept_(kept) {}
  // Each text is kept; kind 3 is answered with kAnswerCancel and every other kind with 0, so the
  // translation gets an answer without a dialog.
  int showMessage(const std::string&, const std::string& text, int kind) override {
    kept_.push_back(text);
    return kind == 3 ? kAnswerCancel : 0;
  }

private:
  std::vector<std::string>& kept_;
};

// Shows the numbered lines; copies and drags the selected part of the
// source lines themselves, without the numbers.
class SourcePane : public QPlainTextEdit {
public:
  SourcePane(const std::vector<std::string>& lines, QWidget* parent)
      : QPlainTextEdit(parent), lines_(lines) {}

protected:
  QMimeData* createMimeDataFromSelection() const override {
    const QTextCursor c = textCursor();
    // The loop walks from the block holding the selection's start to the one holding its end; each
    // block is one source line, and its blockNumber indexes lines_.
    QStringList parts;
    for (QTextBlock b = document()->findBlock(c.selectionStart());
         b.isValid() && b.position() <= c.selectionEnd(); b = b.next()) {
      const QString shown = b.text();
      const auto numbers = static_cast<int>(shown.indexOf(QLatin1String(" : ")) + 3);
      const auto i = static_cast<std::size_t>(b.blockNumber());
      // The whole line, also beyond the width the view cuts it to.
      const QString line = i < lines_.size() ? FromCp1252(lines_[i]) : shown.mid(numbers);
      // Offsets count from the text after the first " : ", and a start in the number column or in
      // an earlier block clamps to 0. Example: a block at position 100 with an 8-character prefix
      // and a selection from 110 gives from 2.
      const int from = std::max(0, c.selectionStart() - b.position() - numbers);
      // A selection reaching the shown block's end takes the rest of the full line, so text cut
      // off at 255 characters is still copied.
      const int to = c.selectionEnd() >= b.position() + shown.size()
                         ? int(line.size())
                         : std::max(0, c.selectionEnd() - b.position() - numbers);
      parts << line.mid(from, std::max(0, to - from));
    }
    auto* data = new QMimeData;
    data->setText(parts.join(QLatin1Char('\n')));
    return data;
  }

private:
  const std::vector<std::string>& lines_;
};

QFont SourceFont() {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPixelSize(12);
  return f;
}

}  // namespace

std::string NumberedSourceLine(int number, const std::string& line) {
  std::string n = std::to_string(number);
  // Only numbers shorter than five digits are padded on the left; 123456 gives "123456 : ", one
  // column wider, which SourcePane still handles because it looks for the first " : ".
  if (n.size() < 5) n.insert(0, 5 - n.size(), ' ');
  std::string out = n + " : " + line;
  if (out.size() > kMaxShownLine) out.resize(kMaxShownLine);
  return out;
}

SourceView::SourceView(Frame& main) : main_(main) {
  setObjectName("TQwindow");
  setAttribute(Qt::WA_DeleteOnClose);
  // The folder is ours alone (mode 0700), so nothing of the user's is ever
  // written over or deleted with it.
  if (dir_.isValid())
    tempFile_ = QFile::encodeName(dir_.filePath(kTemporarySourceName)).toStdString();
  // The pane reads lines_ by reference, so it always sees what the last Refresh stored.
  text_ = new SourcePane(lines_, this);
  text_->setObjectName("SourcePane");
  text_->setReadOnly(true);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setWordWrapMode(QTextOption::NoWrap);
  text_->setUndoRedoEnabled(false);
  text_->setFont(SourceFont());
  text_->setTabStopDistance(8 * QFontMetricsF(text_->font()).horizontalAdvance(QLatin1Char(' ')));
  QPalette p = text_->palette();
  p.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
  p.setColor(QPalette::Text, Qt::black);
  text_->setPalette(p);
  ScrollBar1 = text_->verticalScrollBar();
  ScrollBar1->setObjectName("ScrollBar1");
  setWidget(text_);
  ApplyLanguage(main.ws().Language);
}

SourceView::~SourceView() = default;

void SourceView::ApplyLanguage(int lang) {
  if (!KnownLanguage(lang)) return;
  setWindowTitle(Tr3(lang, "Quell-Text", "Source", "Sorgente ASM"));
  setToolTip(Tr3(lang, "Quell-Text", "Source text", "Sorgente ASM"));
}

void SourceView::showEvent(QShowEvent* e) {
  QMdiSubWindow::showEvent(e);
  ApplyLanguage(main_.ws().Language);
}

void SourceView::showLines() {
  // A new translation keeps the place the reader scrolled to.
  const int top = text_->verticalScrollBar()->value();
  const int left = text_->horizontalScrollBar()->value();
  QString all;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i) all += QLatin1Char('\n');
    all += FromCp1252(NumberedSourceLine(static_cast<int>(i + 1), lines_[i]));
  }
  // setPlainText resets both scroll bars, hence the saved values are put back after it.
  text_->setPlainText(all);
  text_->verticalScrollBar()->setValue(top);
  text_->horizontalScrollBar()->setValue(left);
}

void SourceView::Refresh() {
  Workspace& ws = main_.ws();
  // Nothing happens without a private folder, while a translation is already running or while the
  // simulation runs.
  if (tempFile_.empty() || ws.doc.Translating || ws.sim.SimulationRunning) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  QPointer<SourceView> alive(this);
  // The document's assembler file name and message sink belong to the workspace, not to this view,
  // so they are restored right after the translation, before the alive check.
  const std::string keptName = ws.doc.AsmFileName;
  MessageSink* keptSink = ws.seams.messages;
  std::vector<std::string> messages;
  KeepingSink sink(messages);
  ws.seams.messages = &sink;
  ws.doc.AsmFileName = tempFile_;
  TranslateOptions options;
  options.indent = std::string(kSourceIndentBlanks, ' ');
  options.temporarySource = true;
  TranslateProject(ws, options);
  ws.doc.AsmFileName = keptName;
  ws.seams.messages = keptSink;
  QGuiApplication::restoreOverrideCursor();
  // The translation lets window messages through; the view may be gone.
  if (!alive) return;
  kept_ = std::move(messages);
  std::string bytes;
  // The lines come from the file as written, read with the same size limit as other assembler
  // texts.
  ReadWholeFile(tempFile_, bytes, kMaxAssemblerTextBytes);
  lines_ = SplitLines(bytes);
  showLines();
}

void SourceView::closeEvent(QCloseEvent* e) {
  QMdiSubWindow::closeEvent(e);
  if (!e->isAccepted()) return;
  // The main window's pointer is cleared only when it refers to this view; SpezialClick runs only
  // with automatic arrangement on.
  if (main_.sourceView == this) main_.sourceView = nullptr;
  main_.UpdateMenuItems();
  if (main_.ws().display.AutoArrangeWindows) main_.SpezialClick();
}

}  // namespace vx::wb
