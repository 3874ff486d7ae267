/*
 * TextEditor is an MDI child with its own menu bar above an EditorText control. Each menu action
 * that has a shortcut is registered with that control, which triggers the action itself while it
 * has the focus. LoadFile reads through ReadTextFile, decodes with DecodeTextFile and keeps the
 * format and the original bytes. SaveTo hands the text, format and those bytes to BytesToSave and
 * writes the result with WriteFileAtomic. StoreChanged runs before New, Open, Build and closing,
 * and the file dialogs are reached through seams so they can be replaced.
 */
#include "workbench/tools/TextEditor.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include "codegen/Build.h"
#include "model/Messages.h"
#include "model/Seams.h"
#include "model/Workspace.h"
#include "util/Files.h"
#include "workbench/Cp1252.h"
#include "workbench/Frame.h"
#include "workbench/Texts.h"

namespace vx::wb {

namespace {

QString FromFileName(const std::string& name) { return QFile::decodeName(name.c_str()); }
std::string ToFileName(const QString& name) { return QFile::encodeName(name).toStdString(); }

}  // namespace

// ------------------------------------------------------------ the control

EditorText::EditorText(QWidget* parent) : QPlainTextEdit(parent) {}

// Returns the first enabled action whose shortcut equals the pressed key combination; actions
// without a shortcut never match.
QAction* EditorText::actionFor(const QKeyEvent* e) const {
  const QKeySequence key(e->keyCombination());
  for (QAction* a : ownActions)
    if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == key) return a;
  return nullptr;
}

bool EditorText::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    // The editor's own keys (and Ctrl+C, Ctrl+V... which the control takes
    // itself) never reach the main window's Copy, Insert or Object order.
    if (actionFor(static_cast<QKeyEvent*>(e))) {
      // Accepting the override makes Qt deliver the key to this control as a key press instead of
      // firing a shortcut elsewhere; keyPressEvent then triggers the action.
      e->accept();
      return true;
    }
  }
  return QPlainTextEdit::event(e);
}

void EditorText::keyPressEvent(QKeyEvent* e) {
  if (QAction* a = actionFor(e)) {
    a->trigger();
    e->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
}

// ------------------------------------------------------------- the window

TextEditor::TextEditor(Frame& main) : main_(main) {
  setObjectName("TEditorWindow");
  setAttribute(Qt::WA_DeleteOnClose);
  auto* body = new QWidget(this);
  auto* lay = new QVBoxLayout(body);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  menuBar = new QMenuBar(body);
  // This keeps the menu bar inside the sub-window instead of moving it to a platform-wide menu
  // bar.
  menuBar->setNativeMenuBar(false);
  RichEdit = new EditorText(body);
  RichEdit->setObjectName("RichEdit");
  RichEdit->setFrameShape(QFrame::NoFrame);
  RichEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
  RichEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit->setTabChangesFocus(false);
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(9);
  RichEdit->setFont(font);
  RichEdit->setTabStopDistance(70);
  lay->addWidget(menuBar);
  lay->addWidget(RichEdit);
  setWidget(body);

  // Creates a menu entry; only entries given a key join ownActions, so Save as, which has none, is
  // reached from the menu alone.
  auto action = [this](QMenu* menu, const char* name, const QKeySequence& key) {
    QAction* a = menu->addAction(QString());
    a->setObjectName(name);
    if (!key.isEmpty()) {
      a->setShortcut(key);
      // The control triggers it (see EditorText); no window-wide shortcut
      // that would clash with the main window's.
      a->setShortcutContext(Qt::WidgetShortcut);
      RichEdit->ownActions << a;
    }
    return a;
  };
  Datei1 = menuBar->addMenu(QString());
  Neu1 = action(Datei1, "Neu1", QKeySequence(Qt::CTRL | Qt::Key_N));
  ffnen1 = action(Datei1, "ffnen1", QKeySequence(Qt::CTRL | Qt::Key_O));
  Speichern1 = action(Datei1, "Speichern1", QKeySequence(Qt::CTRL | Qt::Key_S));
  Speichernunter1 = action(Datei1, "Speichernunter1", {});
  Datei1->addSeparator();
  Build1 = action(Datei1, "Build1", QKeySequence(Qt::Key_F10));
  Datei1->addSeparator();
  Beenden1 = action(Datei1, "Beenden1", QKeySequence(Qt::CTRL | Qt::Key_F4));
  Bearbeiten1 = menuBar->addMenu(QString());
  Rckgngig1 = action(Bearbeiten1, "Rckgngig1", QKeySequence(Qt::CTRL | Qt::Key_Z));
  Bearbeiten1->addSeparator();
  Ausschneiden1 = action(Bearbeiten1, "Ausschneiden1", QKeySequence(Qt::CTRL | Qt::Key_X));
  Kopieren1 = action(Bearbeiten1, "Kopieren1", QKeySequence(Qt::CTRL | Qt::Key_C));
  Einfgen1 = action(Bearbeiten1, "Einfgen1", QKeySequence(Qt::CTRL | Qt::Key_V));

  connect(Neu1, &QAction::triggered, this, [this] { Neu1Click(); });
  connect(ffnen1, &QAction::triggered, this, [this] { ffnen1Click(); });
  connect(Speichern1, &QAction::triggered, this, [this] { Speichern1Click(); });
  connect(Speichernunter1, &QAction::triggered, this, [this] { Speichernunter1Click(); });
  connect(Build1, &QAction::triggered, this, [this] { Build1Click(); });
  connect(Beenden1, &QAction::triggered, this, [this] { Beenden1Click(); });
  // The edit entries call the control's own undo, cut, copy and paste.
  connect(Rckgngig1, &QAction::triggered, RichEdit, &QPlainTextEdit::undo);
  connect(Ausschneiden1, &QAction::triggered, RichEdit, &QPlainTextEdit::cut);
  connect(Kopieren1, &QAction::triggered, RichEdit, &QPlainTextEdit::copy);
  connect(Einfgen1, &QAction::triggered, RichEdit, &QPlainTextEdit::paste);

  // ffnen1Click calls this with an empty name; the dialog starts from that name and uses the
  // filter that ApplyLanguage set.
  seams.askOpenName = [this](const std::string& current) -> std::optional<std::string> {
    QFileDialog dlg(this, QStringLiteral(u"Datei \u00F6ffnen ..."), FromFileName(current), filter_);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return ToFileName(dlg.selectedFiles().front());
  };
  seams.askSaveName = [this](const std::string& current) -> std::optional<std::string> {
    // Replacing an existing file is asked first (the dialog's default).
    const QString name = QFileDialog::getSaveFileName(
        this, QStringLiteral("Datei speichern unter ..."), FromFileName(FileNameOf(current)),
        filter_, nullptr, QFileDialog::DontUseNativeDialog);
    if (name.isEmpty()) return std::nullopt;
    return ToFileName(name);
  };

  resize(648, 472);
  setWindowTitle("Vorlix - Editor [new file]");
  ApplyLanguage(main.ws().Language);
}

void TextEditor::ApplyLanguage(int lang) {
  // For an unknown language the texts and filter_ stay as they were, which leaves the filter empty
  // if no known language was ever applied.
  if (!KnownLanguage(lang)) return;
  Datei1->setTitle(Tr3(lang, "&Datei", "&File", "&File"));
  Neu1->setText(Tr3(lang, "&Neu", "&New", "&Nuovo"));
  ffnen1->setText(Tr3(lang, QStringLiteral(u"\u00D6&ffnen..."), "&Open", "&Apri"));
  Speichern1->setText(Tr3(lang, "&Speichern", "&Save", "&Salva"));
  Speichernunter1->setText(Tr3(lang, "Speichern &unter...", "S&ave as...", "Salva con nome"));
  Build1->setText(Tr3(lang, "Build...", "Build...", "Build..."));
  Beenden1->setText(Tr3(lang, QStringLiteral(u"Schlie\u00DFen"), "&Close", "&Chiudi"));
  Bearbeiten1->setTitle(Tr3(lang, "&Bearbeiten", "&Edit", "&Modifica"));
  Rckgngig1->setText(Tr3(lang, QStringLiteral(u"&R\u00FCckg\u00E4ngig"), "&Undo", "&Annulla"));
  Ausschneiden1->setText(Tr3(lang, "&Ausschneiden", "C&ut", "T&aglia"));
  Kopieren1->setText(Tr3(lang, "&Kopieren", "&Copy", "&Copia"));
  Einfgen1->setText(Tr3(lang, QStringLiteral(u"&Einf\u00FCgen"), "&Paste", "&Incolla"));
  filter_ = Tr3(lang, "Include (*.inc);;Assembler (*.asm);;alle Dateien (*)",
                "Include (*.inc);;Assembler (*.asm);;all files (*)",
                "Include (*.inc);;Assembler (*.asm);;tutti i dati (*)");
}

// The mark is the document's own: edits set it, and loads and saves clear it through SetModified.
bool TextEditor::Modified() const { return RichEdit->document()->isModified(); }
void TextEditor::SetModified(bool m) { RichEdit->document()->setModified(m); }

void TextEditor::setCaptionFor(const std::string& name) {
  setWindowTitle("Vorlix - Editor [" + FromFileName(name) + "]");
}

// Returns false for any answer other than Yes or No. It also returns false when Yes led to a
// failed save or a cancelled Save as dialog, because the text is then still marked.
bool TextEditor::StoreChanged() {
  if (!Modified()) return true;
  const int answer = ShowError(main_.ws(), msg::EditorChanged, kMsgQuestion, fileName_);
  if (answer == kAnswerYes) {
    if (fileName_.empty())
      Speichernunter1Click();
    else
      Speichern1Click();
  } else if (answer == kAnswerNo) {
    SetModified(false);
  }
  return !Modified();
}

QString TextEditor::EditedText() const {
  // The raw text keeps non-breaking spaces (the plain text turns them into
  // blanks); its blocks are joined by paragraph separators.
  QString t = RichEdit->document()->toRawText();
  // Example: two blocks "a" and "b" come back as "a\nb", the form BytesToSave compares and
  // EncodeTextFile writes.
  t.replace(QChar::ParagraphSeparator, u'\n');
  return t;
}

bool TextEditor::LoadFile(const std::string& path) {
  std::string bytes;
  if (!ReadTextFile(main_.ws(), path, bytes)) return false;
  DecodedText d = DecodeTextFile(bytes);
  // The opened_ record below takes its shown text after this call, so an unedited text compares
  // equal to it in BytesToSave.
  RichEdit->setPlainText(d.text);
  format_ = d.format;
  fileName_ = path;
  // What the control made of the file, and the file's own bytes: saved
  // without an edit, the file is written back byte for byte.
  opened_ = OpenedBytes{std::move(bytes), EditedText()};
  setCaptionFor(fileName_);
  SetModified(false);
  return true;
}

bool TextEditor::SaveTo(const std::string& path) {
  std::string error;
  const std::string bytes = BytesToSave(EditedText(), format_, opened_);
  // On failure, the reason WriteFileAtomic reported goes into the CannotSave message with the
  // path, and the mark stays.
  if (!WriteFileAtomic(path, bytes, error)) {
    ShowError(main_.ws(), msg::CannotSave, kMsgError, path, error);
    return false;
  }
  // SaveTo never changes fileName_; Speichernunter1Click takes over the new name only after this
  // returns true.
  SetModified(false);
  return true;
}

// The default format is Windows-1252 with LF line ends and no mark, and with no opened bytes the
// first save encodes the text.
void TextEditor::StartEmpty(const std::string& path) {
  RichEdit->clear();
  format_ = TextFileFormat{};
  opened_.reset();
  fileName_ = path;
  setCaptionFor(path);
  SetModified(true);
}

bool TextEditor::OpenAt(const std::string& path, int line) {
  if (!LoadFile(path)) return false;
  RichEdit->setTextCursor(QTextCursor(RichEdit->document()));
  QScrollBar* bar = RichEdit->verticalScrollBar();
  bar->setValue(0);
  bar->setValue(std::max(line, 1) - 1);
  return true;
}

int TextEditor::FirstVisibleLine() const {
  // The block under the viewport's top-left pixel, counted from 1.
  return RichEdit->cursorForPosition(QPoint(0, 0)).blockNumber() + 1;
}

// Unlike StartEmpty, a new text has no name and is not marked, so closing it unedited asks
// nothing.
void TextEditor::Neu1Click() {
  if (!StoreChanged()) return;
  fileName_.clear();
  format_ = TextFileFormat{};
  opened_.reset();
  setWindowTitle("Vorlix - Editor [new file]");
  RichEdit->clear();
  SetModified(false);
}

bool TextEditor::ffnen1Click() {
  // Returns false when changes were kept, no dialog is set, the dialog was cancelled or the file
  // could not be read.
  if (!StoreChanged() || !seams.askOpenName) return false;
  const std::optional<std::string> name = seams.askOpenName(std::string());
  if (!name || name->empty()) return false;
  return LoadFile(*name);
}

bool TextEditor::Speichern1Click() {
  if (fileName_.empty()) return Speichernunter1Click();
  return SaveTo(fileName_);
}

// The name and caption change only after a successful write, so a failed Save as leaves the editor
// on its former file.
bool TextEditor::Speichernunter1Click() {
  if (!seams.askSaveName) return false;
  const std::optional<std::string> name = seams.askSaveName(fileName_);
  if (!name || name->empty()) return false;
  if (!SaveTo(*name)) return false;
  fileName_ = *name;
  setCaptionFor(fileName_);
  return true;
}

void TextEditor::Build1Click() {
  // The build starts only once the text is no longer marked modified.
  if (!StoreChanged()) return;
  main_.Build1Click();
}

void TextEditor::Beenden1Click() { close(); }

void TextEditor::closeEvent(QCloseEvent* e) {
  // Ignoring the event keeps the window open when the changes were kept.
  if (!StoreChanged()) {
    e->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(e);
  if (!e->isAccepted()) return;
  // The main window's pointer is cleared only when it refers to this editor; SpezialClick follows
  // every accepted close.
  if (main_.editorWindow == this) main_.editorWindow = nullptr;
  main_.SpezialClick();
}

}  // namespace vx::wb
