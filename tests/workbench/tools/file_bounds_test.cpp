// The workbench's file readers against files of any size: the text editor
// (also as "Edit ..." of an include element opens it), the error window and
// its line view take a text up to the bound and refuse a larger one or a
// FIFO with message 7, keeping what they showed; opening a project larger
// than any plan, or one the free memory cannot hold, is message 8 and the
// workbench goes on. Sparse files and a lowered address space give the sizes
// and the shortage without using either.
#include <QFile>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <functional>
#include <optional>

#include "WbTestSupport.h"
#include "blocks/Blocks.h"
#include "blocks/Gate.h"
#include "codegen/Build.h"
#include "model/Factory.h"
#include "model/ProjectFile.h"
#include "model/Workspace.h"
#include "support/MemoryLimit.h"
#include "workbench/commands/SourceDialogs.h"
#include "workbench/forms/IncludeDialog.h"
#include "workbench/frame/MainWindow.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/tools/ErrorWindow.h"
#include "workbench/tools/TextEditor.h"

using namespace vx;
using namespace vx::wb;
using vx::test::MemoryLimit;
using vx::test::WriteSparseFile;
using vx::wbtest::ScriptedSink;
using vx::wbtest::TempHome;
using vx::wbtest::WriteAll;

namespace {

// The title ("Error", "Hint"), then the message's number.
bool IsMessage(const std::string& shown, int n) {
  const std::string number = std::to_string(n) + " : ";
  const auto blank = shown.find(' ');
  return blank != std::string::npos && shown.compare(blank + 1, number.size(), number) == 0;
}

std::string Local(const QTemporaryDir& dir, const char* name) {
  return QFile::encodeName(dir.filePath(name)).toStdString();
}

// Room left for everything but the file: far below the largest plan.
constexpr std::uint64_t kRoom = 256ull << 20;

struct Shell {
  // With `memoryShort` the project reader finds little free memory.
  explicit Shell(std::optional<std::string> open = {}, bool memoryShort = false)
      : openName(std::move(open)) {
    RegisterBlockTypes(ws.factory);
    ws.seams.messages = &sink;
    DocumentSeams seams;
    seams.askOpenName = [this](const std::string&) { return openName; };
    if (memoryShort)
      seams.readProject = [](Workspace& w, const std::string& file) {
        const MemoryLimit limit(kRoom);
        ReadProjectFile(w, file);
      };
    main = std::make_unique<MainWindow>(ws, wb, QStringList{}, seams);
    main->show();
    QTRY_VERIFY(main->shown());
  }
  Workspace ws;
  WorkbenchSettings wb;
  ScriptedSink sink;
  std::optional<std::string> openName;
  std::unique_ptr<MainWindow> main;
};

// What a text reader shows after a read: "" when it shows nothing.
struct TextReader {
  const char* what;
  // Reads `path` into the window; true when it was taken.
  std::function<bool(Shell&, const std::string& path)> read;
  std::function<QString(Shell&)> shown;
};

TextEditor* Editor(Shell& s) { return EditorWindowFor(*s.main); }

std::vector<TextReader> TextReaders() {
  return {
      {"editor open", [](Shell& s, const std::string& path) { return Editor(s)->LoadFile(path); },
       [](Shell& s) { return Editor(s)->RichEdit->toPlainText(); }},
      {"Edit ... of an include element",
       [](Shell& s, const std::string& path) { return EditIncludeFile(s.ws, path); },
       [](Shell& s) { return Editor(s)->RichEdit->toPlainText(); }},
      {"line view of an error line",
       [](Shell& s, const std::string& path) {
         auto* view = qobject_cast<FileLineView*>(s.main->editorWindow.data());
         if (!view) {
           view = new FileLineView(*s.main);
           s.main->mdiArea()->addSubWindow(view);
           s.main->editorWindow = view;
         }
         return view->Open(path, 1);
       },
       [](Shell& s) {
         return qobject_cast<FileLineView*>(s.main->editorWindow.data())->text()->toPlainText();
       }},
      {"error window",
       [](Shell& s, const std::string& path) {
         auto* errors = qobject_cast<ErrorWindow*>(s.main->errorWindow.data());
         if (!errors) {
           errors = new ErrorWindow(*s.main);
           s.main->mdiArea()->addSubWindow(errors);
           s.main->errorWindow = errors;
         }
         errors->ShowErrorFile(path);
         return !errors->Lines().empty();
       },
       [](Shell& s) {
         return qobject_cast<ErrorWindow*>(s.main->errorWindow.data())->Memo1->toPlainText();
       }},
  };
}

}  // namespace

class FileBoundsTest : public QObject {
  Q_OBJECT
private slots:
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  // A text just under the bound is shown; one just over it and a FIFO are
  // refused with message 7 and the reason, and the editor keeps its text.
  void textReadersTakeATextUpToTheBound() {
    QTemporaryDir dir;
    // Lines of real text, so the controls lay out what they would.
    const std::string line = "\tNOP ; " + std::string(57, 'x') + "\n";
    std::string text;
    text.reserve(kMaxAssemblerTextBytes);
    while (text.size() + line.size() <= kMaxAssemblerTextBytes) text += line;
    text += std::string(kMaxAssemblerTextBytes - text.size() - 1, 'y') + "\n";
    QCOMPARE(text.size(), std::size_t(kMaxAssemblerTextBytes));
    WriteAll(dir.filePath("UNDER.INC"), text);
    WriteSparseFile(Local(dir, "OVER.INC"), line, kMaxAssemblerTextBytes + 1);
    QCOMPARE(mkfifo(Local(dir, "FIFO.INC").c_str(), 0600), 0);

    for (const TextReader& r : TextReaders()) {
      Shell s;
      const std::string under = Local(dir, "UNDER.INC");
      QVERIFY2(r.read(s, under), r.what);
      // Every line (a view leaves out the last line end).
      const qsizetype whole = r.shown(s).size();
      QVERIFY2(whole >= qsizetype(text.size()) - 1, r.what);
      QVERIFY2(s.sink.shown.empty(), r.what);

      for (const char* refused : {"OVER.INC", "FIFO.INC"}) {
        s.sink.shown.clear();
        const bool over = std::string(refused) == "OVER.INC";
        QVERIFY2(!r.read(s, Local(dir, refused)), r.what);
        QCOMPARE(s.sink.shown.size(), std::size_t(1));
        QVERIFY2(IsMessage(s.sink.shown[0], 7), s.sink.shown[0].c_str());
        QCOMPARE(s.sink.shown[0].find("larger than 4 MB") != std::string::npos, over);
        // The editor keeps the text it had; a view shows nothing.
        const bool keeps = std::string(r.what).rfind("editor", 0) == 0 ||
                           std::string(r.what).rfind("Edit ", 0) == 0;
        QCOMPARE(r.shown(s).size(), keeps ? whole : qsizetype(0));
      }
      QVERIFY(s.main->isVisible());
    }
  }

  // Open with a modified plan: message 4 saves it, then the file larger
  // than any plan, or than the free memory, is message 8; the workbench
  // goes on with a new document and the saved plan reads back whole.
  void openingAProjectTooLargeIsMessage8() {
    QTemporaryDir dir;
    const std::string plan = Local(dir, "PLAN.PIC");
    const std::string big = Local(dir, "BIG.PIC");
    for (const bool memoryShort : {false, true}) {
      WriteSparseFile(big, ProjectSignature(),
                      memoryShort ? kMaxProjectFileBytes : kMaxProjectFileBytes + 1);
      Shell s(big, memoryShort);
      CreateBauteil(s.ws, TGatter::kKind, 200, 200);
      s.ws.doc.ProjectFileName = plan;
      s.ws.doc.ProjectSaved = false;
      s.sink.answers = {kAnswerYes};
      s.main->DateiOeffnenClick();
      QCOMPARE(s.sink.shown.size(), std::size_t(2));
      QVERIFY(IsMessage(s.sink.shown[0], 4));
      QVERIFY2(IsMessage(s.sink.shown[1], 8), s.sink.shown[1].c_str());
      const char* why = memoryShort ? "free memory" : "larger than";
      QVERIFY2(s.sink.shown[1].find(why) != std::string::npos, s.sink.shown[1].c_str());
      QVERIFY(s.main->isVisible());
      QVERIFY(s.ws.doc.Bauteile.empty());
      QCOMPARE(s.ws.doc.ProjectFileName, std::string("NONAME.PIC"));
      QCOMPARE(s.main->caption(), QString("Vorlix - [NONAME.PIC]"));
      QVERIFY(s.main->pageWindow(0));

      Shell back;
      QCOMPARE(ReadProjectFile(back.ws, plan), OpenResult::Ok);
      QCOMPARE(back.ws.doc.Bauteile.size(), std::size_t(1));
    }
  }

private:
  std::unique_ptr<TempHome> home_;
};

QTEST_MAIN(FileBoundsTest)
#include "file_bounds_test.moc"
