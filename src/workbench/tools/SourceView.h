// The source view: the assembler source the plan translates into right now,
// with line numbers, as a read-only text that scrolls both ways and can be
// selected and copied (the lines without their numbers). Every change of the
// document writes a fresh copy into a private temporary folder that the view
// owns (gone with the view), indented with blanks so that the columns line up
// on the screen.
#pragma once

#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <string>
#include <vector>

class QPlainTextEdit;
class QScrollBar;

namespace vx::wb {

class Frame;

constexpr const char* kTemporarySourceName = "ZIZ1992_.ASM";
constexpr int kSourceIndentBlanks = 15;

// "    7 : " and the line, the whole cut to 255 characters.
std::string NumberedSourceLine(int number, const std::string& line);

class SourceView : public QMdiSubWindow {
  Q_OBJECT
public:
  explicit SourceView(Frame& main);
  ~SourceView() override;

  void ApplyLanguage(int language);
  // Writes the temporary source again and repaints (RefreshSourceView).
  // Messages of this translation are not shown: the saved source's
  // translation reports them.
  void Refresh();

  // The temporary source's path (in the view's own folder); empty when no
  // private folder could be made.
  const std::string& TemporaryFile() const { return tempFile_; }
  // The lines of the last translation as read back from the file.
  const std::vector<std::string>& Lines() const { return lines_; }
  // The messages the last translation raised, kept rather than shown.
  const std::vector<std::string>& KeptMessages() const { return kept_; }
  // The read-only text with the numbered lines, and its vertical bar.
  QPlainTextEdit* text() const { return text_; }
  QScrollBar* ScrollBar1 = nullptr;

protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;

private:
  void showLines();

  Frame& main_;
  QTemporaryDir dir_;
  std::string tempFile_;
  std::vector<std::string> lines_;
  std::vector<std::string> kept_;
  QPlainTextEdit* text_ = nullptr;
};

}  // namespace vx::wb
