#include "workbench/tools/ErrorWindow.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTimer>

#include "model/Text.h"
#include "workbench/Cp1252.h"
#include "workbench/Frame.h"
#include "workbench/WbKit.h"
#include "workbench/WindowPlaces.h"
#include "workbench/tools/TextFile.h"

namespace vx::wb {

namespace {

// One list line per file line, whatever the text holds, so that a line of
// the list is the line of the file with the same index.
QString JoinForShowing(const std::vector<std::string>& lines) {
  QStringList shown;
  shown.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& l : lines) {
    QString s = DecodeFileText(l);
    for (QChar& c : s)
      if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == u'\r' || c == u'\f' ||
          c == u'\v')
        c = u' ';
    shown << s;
  }
  return shown.join(u'\n');
}

QPlainTextEdit* MakeReadOnlyText(QWidget* parent, const char* name) {
  auto* t = new QPlainTextEdit(parent);
  t->setObjectName(name);
  t->setReadOnly(true);
  t->setFrameShape(QFrame::NoFrame);
  t->setLineWrapMode(QPlainTextEdit::NoWrap);
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPixelSize(12);
  t->setFont(font);
  QPalette p = t->palette();
  p.setColor(QPalette::Text, Qt::black);
  t->setPalette(p);
  return t;
}

}  // namespace

QString DecodeFileText(const std::string& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (!utf8.hasError()) return text;
  return FromCp1252(bytes);
}

// ------------------------------------------------------------ file view

FileLineView::FileLineView(Frame& main) : main_(main) {
  setObjectName("FileLineView");
  setAttribute(Qt::WA_DeleteOnClose);
  text_ = MakeReadOnlyText(this, "Memo1");
  setWidget(text_);
  setWindowTitle("Vorlix - Editor");
}

bool FileLineView::Open(const std::string& file, int line) {
  fileName_ = file;
  setWindowTitle("Vorlix - Editor [" + FromFileName(file) + "]");
  text_->clear();
  std::string bytes;
  if (!ReadTextFile(main_.ws(), file, bytes)) return false;
  text_->setPlainText(JoinForShowing(SplitLines(bytes)));
  // The caret stays at the start; only the view moves.
  QTextCursor start(text_->document());
  text_->setTextCursor(start);
  QScrollBar* bar = text_->verticalScrollBar();
  bar->setValue(0);
  bar->setValue(std::max(line, 1) - 1);
  return true;
}

int FileLineView::FirstVisibleLine() const {
  return text_->cursorForPosition(QPoint(0, 0)).blockNumber() + 1;
}

void FileLineView::closeEvent(QCloseEvent* e) {
  QMdiSubWindow::closeEvent(e);
  if (!e->isAccepted()) return;
  // Closing gives the automatic layout back.
  if (main_.editorWindow == this) main_.editorWindow = nullptr;
  main_.SpezialClick();
  // The toolkit then activates the next window, perhaps a maximised page:
  // the error window this view was opened from comes back in front.
  QTimer::singleShot(0, main_.widget(), [main = &main_] {
    if (auto* errors = qobject_cast<QMdiSubWindow*>(main->errorWindow.data())) {
      main->mdiArea()->setActiveSubWindow(errors);
      errors->raise();
    }
  });
}

// ----------------------------------------------------------- error window

ErrorWindow::ErrorWindow(Frame& main) : main_(main) {
  setObjectName("TEWindow");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Error-Window");
  Memo1 = MakeReadOnlyText(this, "Memo1");
  Memo1->viewport()->installEventFilter(this);
  setWidget(Memo1);
}

void ErrorWindow::ShowErrorFile(const std::string& errorFile) {
  errorFile_ = errorFile;
  std::string bytes;
  ReadTextFile(main_.ws(), errorFile, bytes);
  lines_ = SplitLines(bytes);
  Memo1->setPlainText(JoinForShowing(lines_));
  setWindowTitle(QFileInfo(FromFileName(errorFile)).fileName());
}

std::optional<ErrorLocation> ErrorWindow::ParseErrorLine(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= lines_.size()) return std::nullopt;
  return vx::ParseErrorLine(lines_[static_cast<std::size_t>(index)]);
}

int ErrorWindow::CaretLine() const { return Memo1->textCursor().blockNumber(); }

void ErrorWindow::OpenLine(int index) {
  const std::optional<ErrorLocation> where = ParseErrorLine(index);
  if (!where) return;
  if (openAt)
    openAt(where->file, where->line);
  else
    openInView(where->file, where->line);
}

void ErrorWindow::openInView(const std::string& file, int line) {
  auto* view = qobject_cast<FileLineView*>(main_.editorWindow.data());
  if (!view) {
    view = new FileLineView(main_);
    // A real editor takes the request through openAt; should one be open
    // without that, it stays the editor window.
    if (!main_.editorWindow) main_.editorWindow = view;
    main_.mdiArea()->addSubWindow(view);
    view->resize(UsableWindowSize(main_.mdiArea()->viewport()->size()));
    view->showNormal();
  }
  main_.mdiArea()->setActiveSubWindow(view);
  view->raise();
  view->Open(file, line);
}

bool ErrorWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == Memo1->viewport() && e->type() == QEvent::MouseButtonDblClick) {
    const auto* me = static_cast<QMouseEvent*>(e);
    if (me->button() == Qt::LeftButton) {
      // The caret goes to the clicked line, which is then opened.
      QTextCursor c = Memo1->cursorForPosition(me->position().toPoint());
      c.movePosition(QTextCursor::StartOfBlock);
      Memo1->setTextCursor(c);
      OpenLine(c.blockNumber());
      return true;
    }
  }
  return QMdiSubWindow::eventFilter(watched, e);
}

void ErrorWindow::closeEvent(QCloseEvent* e) {
  QMdiSubWindow::closeEvent(e);
  if (!e->isAccepted()) return;
  // The layout waits while this window is open; closing restores it at once.
  if (main_.errorWindow == this) main_.errorWindow = nullptr;
  main_.SpezialClick();
}

}  // namespace vx::wb
