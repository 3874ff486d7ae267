// The assembler-error window: the error file of the last Build cycle in a
// read-only list. A double click on a line opens the file that line names,
// scrolled so the reported line is the first one visible.
#pragma once

#include <QMdiSubWindow>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "codegen/Build.h"

class QPlainTextEdit;

namespace vx::wb {

class Frame;

// The file a double-clicked error line names, shown read-only in an MDI
// child with the editor's caption. It stands in for the text editor (and is
// registered as the main window's editor window) until that exists.
class FileLineView : public QMdiSubWindow {
  Q_OBJECT
public:
  explicit FileLineView(Frame& main);

  // Loads `file` and scrolls so that `line` (from 1) is the first visible
  // line; the caret stays at the start. False, after message 7, when the
  // file cannot be read: the view is then empty under the new caption.
  bool Open(const std::string& file, int line);

  QPlainTextEdit* text() const { return text_; }
  const std::string& FileName() const { return fileName_; }
  // The line (from 1) at the top of the view.
  int FirstVisibleLine() const;

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  Frame& main_;
  QPlainTextEdit* text_;
  std::string fileName_;
};

class ErrorWindow : public QMdiSubWindow {
  Q_OBJECT
public:
  // Opens a file at a line. The default shows it in the main window's
  // FileLineView, making one when needed.
  using OpenAt = std::function<void(const std::string& file, int line)>;

  explicit ErrorWindow(Frame& main);

  // Loads the error file (unreadable or too large: message 7 and an empty
  // list); the caption becomes its name without the folder.
  void ShowErrorFile(const std::string& errorFile);

  // Where list line `index` (from 0) points; nullopt for a line without a
  // file and number, or beyond the end.
  std::optional<ErrorLocation> ParseErrorLine(int index) const;
  // The double click's work for list line `index`: nothing for a line that
  // points nowhere.
  void OpenLine(int index);
  // The line holding the caret.
  int CaretLine() const;

  // The error file's lines as bytes, without line ends.
  const std::vector<std::string>& Lines() const { return lines_; }
  const std::string& ErrorFile() const { return errorFile_; }

  QPlainTextEdit* Memo1 = nullptr;
  OpenAt openAt;

protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  void openInView(const std::string& file, int line);

  Frame& main_;
  std::vector<std::string> lines_;
  std::string errorFile_;
};

// Text bytes of a file for showing: UTF-8 when they are valid UTF-8 (file
// names, gpasm's messages), else Windows-1252 (the generated source).
QString DecodeFileText(const std::string& bytes);

}  // namespace vx::wb
