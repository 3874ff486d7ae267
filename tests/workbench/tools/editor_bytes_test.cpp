// The text editor keeps a file's bytes: opened and saved without an edit, a
// file is written back byte for byte, whatever its line ends, spaces or
// encoding; an edit keeps non-breaking spaces.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "WbTestSupport.h"
#include "blocks/Blocks.h"
#include "model/Workspace.h"
#include "workbench/frame/MainWindow.h"
#include "workbench/commands/SourceDialogs.h"
#include "workbench/frame/SourceWindows.h"
#include "workbench/tools/TextEditor.h"

using namespace vx;
using namespace vx::wb;
using vx::wbtest::ReadAll;
using vx::wbtest::ScriptedSink;
using vx::wbtest::TempHome;
using vx::wbtest::WriteAll;

namespace {}  // namespace

// Each slot gets a fresh TempHome from init, and cleanup drops it, so no settings or files carry
// over from one test to the next.
class EditorBytesTest : public QObject {
  Q_OBJECT
private slots:
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  // One editor and one main window serve every sample. Each file is loaded, must not count as
  // modified, is saved unchanged, and must read back with exactly the bytes that were written; at
  // the end the sink must hold no message.
  void openAndSaveWithoutAnEditKeepsEveryByte() {
    Workspace ws;
    RegisterBlockTypes(ws.factory);
    ScriptedSink sink;
    ws.seams.messages = &sink;
    WorkbenchSettings wb;
    MainWindow main(ws, wb, QStringList{}, DocumentSeams{});
    InstallSourceWindows(main);
    TextEditor* e = EditorWindowFor(main);
    QTemporaryDir dir;
    // The empty sample and the one with a NUL and no final line end check that a save neither
    // stops at the NUL nor adds a line end.
    const std::string samples[] = {
        "\tMOVLW 1\xA0; nbsp in Windows-1252\r\n\tNOP\r\n",
        "\tMOVLW 1\xC2\xA0; nbsp in UTF-8\n",
        "mixed\r\nline\nends\rhere\r\n\n",
        "\xEF\xBB\xBF\xE2\x80\xA8 line and \xE2\x80\xA9 paragraph separators\n",
        std::string("undefined Windows-1252 bytes \x81\x8D\x8F\x90\x9D and NUL ") + '\0' +
            " inside and a last line without end",
        "trailing blanks   \t\r\n\r\n\r\n",
        "",
    };
    int n = 0;
    for (const std::string& bytes : samples) {
      // Each sample gets its own name (F0.INC, F1.INC, ...), so a save cannot pass by leaving an
      // earlier file's bytes in place.
      const QString path = dir.filePath(QString("F%1.INC").arg(n++));
      WriteAll(path, bytes);
      QVERIFY(e->LoadFile(QFile::encodeName(path).toStdString()));
      QVERIFY(!e->Modified());
      QVERIFY(e->Speichern1Click());
      QCOMPARE(ReadAll(path), bytes);
    }
    QVERIFY(sink.shown.empty());

    // An edit keeps the non-breaking space and the file's line ends.
    const QString path = dir.filePath("EDIT.INC");
    WriteAll(path,
             "a\xA0"
             "b\r\nc\r\n");
    QVERIFY(e->LoadFile(QFile::encodeName(path).toStdString()));
    // The cursor appends "d" at the end of the document; that edit is what makes Modified() true,
    // and the expected bytes add "d" after the last CR LF with no new line end.
    QTextCursor c(e->RichEdit->document());
    c.movePosition(QTextCursor::End);
    c.insertText("d");
    QVERIFY(e->Modified());
    QVERIFY(e->Speichern1Click());
    QCOMPARE(ReadAll(path), std::string("a\xA0"
                                        "b\r\nc\r\nd"));
    // The change is dropped before closing, so the editor holds no unsaved text when it closes.
    e->SetModified(false);
    e->close();
  }

private:
  std::unique_ptr<TempHome> home_;
};

QTEST_MAIN(EditorBytesTest)
#include "editor_bytes_test.moc"
