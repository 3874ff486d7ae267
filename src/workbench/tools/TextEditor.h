// The built-in text editor for the sources named in assembler error lines
// and for the include element's files. Files keep their encoding (UTF-8 or
// Windows-1252) and their line ends; unsaved changes are guarded by
// message 35.
#pragma once

#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <functional>
#include <optional>
#include <string>

#include "workbench/tools/TextFile.h"

class QAction;
class QMenu;
class QMenuBar;

namespace vx::wb {

class Frame;

// The editing control: keeps the editor's own shortcuts (and the clipboard
// keys) away from the main window's commands while it has the focus.
class EditorText : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit EditorText(QWidget* parent = nullptr);
  QList<QAction*> ownActions;

protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  QAction* actionFor(const QKeyEvent* e) const;
};

class TextEditor : public QMdiSubWindow {
  Q_OBJECT
public:
  struct Seams {
    // The open and save dialogs (the save dialog asks before replacing a
    // file); nothing for Cancel.
    std::function<std::optional<std::string>(const std::string& current)> askOpenName;
    std::function<std::optional<std::string>(const std::string& current)> askSaveName;
  };

  explicit TextEditor(Frame& main);

  void ApplyLanguage(int language);

  // Message 35 when the text is modified: Yes saves, No drops the mark,
  // Cancel keeps it. True when the text is no longer marked modified.
  bool StoreChanged();

  // Reads the whole file first: only then do text, name and caption change.
  // False, after message 7, when it cannot be read; the editor is as before.
  bool LoadFile(const std::string& path);
  // Writes the text in the file's format; false after message 5.
  bool SaveTo(const std::string& path);
  // The include element's way in: an empty text marked modified under that
  // name (for a file still to be written).
  void StartEmpty(const std::string& path);
  // LoadFile, then the line (from 1) scrolled to the top; the caret stays.
  bool OpenAt(const std::string& path, int line);

  void Neu1Click();
  bool ffnen1Click();
  bool Speichern1Click();
  bool Speichernunter1Click();
  void Build1Click();
  void Beenden1Click();

  bool Modified() const;
  void SetModified(bool modified);
  const std::string& FileName() const { return fileName_; }
  const TextFileFormat& Format() const { return format_; }
  int FirstVisibleLine() const;

  Seams seams;
  EditorText* RichEdit = nullptr;
  QMenuBar* menuBar = nullptr;
  QMenu* Datei1 = nullptr;
  QMenu* Bearbeiten1 = nullptr;
  QAction* Neu1 = nullptr;
  QAction* ffnen1 = nullptr;
  QAction* Speichern1 = nullptr;
  QAction* Speichernunter1 = nullptr;
  QAction* Build1 = nullptr;
  QAction* Beenden1 = nullptr;
  QAction* Rckgngig1 = nullptr;
  QAction* Ausschneiden1 = nullptr;
  QAction* Kopieren1 = nullptr;
  QAction* Einfgen1 = nullptr;

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  void setCaptionFor(const std::string& name);
  // The text as the file would be written from it.
  QString EditedText() const;

  Frame& main_;
  std::string fileName_;
  TextFileFormat format_;
  // The file last opened; none for a new text.
  std::optional<OpenedBytes> opened_;
  QString filter_;
};

}  // namespace vx::wb
