// The source view with its temporary source, the used-variables view, the
// search and element order dialogs and the text editor, driven through the
// main window's commands.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QWheelEvent>
#include <QTest>
#include <algorithm>

#include "WbTestSupport.h"
#include "blocks/Blocks.h"
#include "blocks/Gate.h"
#include "blocks/Include.h"
#include "blocks/Label.h"
#include "model/Editing.h"
#include "model/Factory.h"
#include "model/Invariants.h"
#include "model/Knoten.h"
#include "model/ProjectFile.h"
#include "model/Variables.h"
#include "model/Workspace.h"
#include "workbench/Cp1252.h"
#include "workbench/commands/BuildCommands.h"
#include "workbench/commands/EditCommands.h"
#include "workbench/frame/MainWindow.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/commands/SourceDialogs.h"
#include "workbench/frame/SourceWindows.h"
#include "workbench/tools/SourceView.h"
#include "workbench/tools/TextEditor.h"
#include "workbench/tools/VarView.h"
#include "workbench/forms/IncludeDialog.h"

using namespace vx;
using namespace vx::wb;
using vx::wbtest::ReadAll;
using vx::wbtest::ScriptedSink;
using vx::wbtest::TempHome;
using vx::wbtest::WriteAll;

namespace {

// Looser than a check for the title: it is true if "n : " appears anywhere in the text, so for n =
// 7 both "Error 7 : ..." and "Error 17 : ..." match.
bool IsMessage(const std::string& shown, int n) {
  return shown.find(std::to_string(n) + " : ") != std::string::npos;
}

// Builds a workspace with the block types and the scripted sink, and a main window whose project
// writer only sets ProjectSaved and reports success, so saving commands write no file. It installs
// the source windows, shows the window, waits briefly and brings page 0 to the front.
struct Shell {
  Shell() {
    RegisterBlockTypes(ws.factory);
    ws.seams.messages = &sink;
    DocumentSeams seams;
    seams.writeProject = [](Workspace& w) {
      w.doc.ProjectSaved = true;
      return true;
    };
    main = std::make_unique<MainWindow>(ws, wb, QStringList{}, seams);
    InstallSourceWindows(*main);
    main->show();
    QTRY_VERIFY(main->shown());
    QTest::qWait(30);
    main->ShowPage(0);
  }
  // The cast relies on the factory returning a TGatter for TGatter::kKind; page defaults to 0.
  TGatter* gate(int x, int y, const std::string& name, int page = 0) {
    auto* g = static_cast<TGatter*>(CreateBauteil(ws, TGatter::kKind, x, y, page));
    g->Name = name;
    return g;
  }

  Workspace ws;
  WorkbenchSettings wb;
  ScriptedSink sink;
  std::unique_ptr<MainWindow> main;
};

// Keeps the order of the given list, so it can be compared with an ordered list of expected names.
std::vector<std::string> Names(const std::vector<TBauteil*>& objs) {
  std::vector<std::string> out;
  for (const TBauteil* o : objs) out.push_back(o->Name);
  return out;
}

}  // namespace

class SourceWindowsTest : public QObject {
  Q_OBJECT
private slots:
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  // The number is right-aligned in five columns and followed by " : ", so 7 gives four blanks
  // before it. 123456 widens the field, and a 400-character line is cut to 255 characters in all.
  void numberedLines() {
    QCOMPARE(NumberedSourceLine(7, "\tNOP"), std::string("    7 : \tNOP"));
    QCOMPARE(NumberedSourceLine(123456, "X"), std::string("123456 : X"));
    QCOMPARE(NumberedSourceLine(1, std::string(400, 'A')).size(), std::size_t(255));
  }

  // A read-only text: the wheel and the keys scroll it, long lines get a
  // horizontal bar, and its text can be selected and copied.
  void sourceViewScrollsAndCopies() {
    // Twelve gates in two rows of six make a source longer than the 700×500 window, so the
    // vertical bar gets a maximum above 0.
    Shell s;
    s.main->resize(700, 500);
    for (int i = 0; i < 12; ++i)
      s.gate(100 + 150 * (i % 6), 100 + 200 * (i / 6), "LG" + std::to_string(i));
    s.main->FensterQuelltextClick();
    auto* view = qobject_cast<SourceView*>(s.main->sourceView.data());
    QVERIFY(view);
    QPlainTextEdit* text = view->text();
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->lineWrapMode(), QPlainTextEdit::NoWrap);
    QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    QCOMPARE(text->document()->blockCount(), int(view->Lines().size()));
    QCOMPARE(text->document()->firstBlock().text().toStdString(),
             NumberedSourceLine(1, view->Lines().front()));
    // QTRY because the bar's range is only set once the event loop has laid out the text.
    QTRY_VERIFY(view->ScrollBar1->maximum() > 0);

    // Keys and the wheel scroll.
    text->setFocus();
    QTest::keyClick(text, Qt::Key_PageDown);
    QVERIFY(view->ScrollBar1->value() > 0);
    QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(view->ScrollBar1->value(), 0);
    const QPoint mid = text->viewport()->rect().center();
    // A delta of -120 is one notch of the wheel turned toward the user, which scrolls down.
    QWheelEvent wheel(mid, text->viewport()->mapToGlobal(mid), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(text->viewport(), &wheel);
    QVERIFY(view->ScrollBar1->value() > 0);

    // A line wider than the window scrolls sideways.
    view->resize(200, 300);
    // Narrowed to 200 pixels, the numbered lines no longer fit, so a horizontal range appears.
    QTRY_VERIFY(text->horizontalScrollBar()->maximum() > 0);

    // Select all and copy: the source lines without their numbers, also
    // those wider than the view shows; a part of a selection from inside
    // the numbers starts at the line.
    s.gate(100, 700, "LG" + std::string(300, 'X'));
    s.ws.seams.sourceViews().refreshSourceView();
    QStringList lines;
    // Lines() holds Windows-1252 bytes; they are converted so they can be compared with the
    // clipboard's QString.
    for (const std::string& l : view->Lines()) lines << FromCp1252(l);
    // With the 300-X name, at least one source line is longer than 255 characters. The copy must
    // still hold it whole, although a numbered line is cut to that length.
    QVERIFY(
        std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.size() > 255; }));
    QApplication::clipboard()->clear();
    text->selectAll();
    text->copy();
    QCOMPARE(QApplication::clipboard()->text(), lines.join('\n'));
    QTextCursor part(text->document()->findBlockByNumber(1));
    part.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 2);
    part.setPosition(text->document()->findBlockByNumber(2).position() + 8 + 3,
                     QTextCursor::KeepAnchor);
    text->setTextCursor(part);
    text->copy();
    QCOMPARE(QApplication::clipboard()->text(), lines[1] + '\n' + lines[2].left(3));

    // A refresh keeps the place.
    view->ScrollBar1->setValue(5);
    s.ws.seams.sourceViews().refreshSourceView();
    QCOMPARE(view->ScrollBar1->value(), 5);
  }

  // File > Open and a language change reach an open source view.
  void sourceViewFollowsOpenAndLanguage() {
    // Two gates give a source with more lines than an empty document, which serves as the
    // reference count.
    Shell s;
    s.gate(100, 100, "LG1");
    s.gate(300, 100, "LG2");
    s.main->FensterQuelltextClick();
    auto* view = qobject_cast<SourceView*>(s.main->sourceView.data());
    QVERIFY(view);
    const std::size_t withGates = view->Lines().size();
    // The opened file holds nothing.
    s.main->seams().readProject = [](Workspace&, const std::string&) {};
    // OpenFileDirect with LastFile set lets DateiOeffnenClick open EMPTY.PIC without a file
    // dialog. ProjectSaved means no unsaved plan stands in the way.
    s.main->settings().OpenFileDirect = true;
    s.main->settings().LastFile = "EMPTY.PIC";
    s.ws.doc.ProjectSaved = true;
    s.main->DateiOeffnenClick();
    QVERIFY(s.ws.doc.Bauteile.empty());
    QVERIFY(view->Lines().size() < withGates);
    QCOMPARE(view->text()->document()->blockCount(), int(view->Lines().size()));

    QCOMPARE(view->windowTitle(), QString("Source"));
    // As checked here, language 1 gives "Quell-Text" and language 3 gives "Sorgente ASM";
    // Signale1Click applies the language the seam chooses.
    s.main->seams().chooseLanguage = [](Workspace& w) { w.Language = 1; };
    s.main->Signale1Click();
    QCOMPARE(view->windowTitle(), QString("Quell-Text"));
    s.main->seams().chooseLanguage = [](Workspace& w) { w.Language = 3; };
    s.main->Signale1Click();
    QCOMPARE(view->windowTitle(), QString("Sorgente ASM"));
    s.ws.Language = 2;
  }

  // A file named kTemporarySourceName already lies in the project folder, which is also the
  // current directory. The view's own temporary source must be elsewhere, and it must be gone
  // together with its folder after close, while the user's file keeps "mine\n".
  void temporarySourceLivesWithTheView() {
    Shell s;
    QTemporaryDir project;
    // The user's own file of that name in the project folder stays untouched.
    const QString own = project.filePath(kTemporarySourceName);
    WriteAll(own, "mine\n");
    QDir::setCurrent(project.path());
    s.ws.doc.ProjectFileName = QFile::encodeName(project.filePath("MOTOR.pic")).toStdString();
    s.gate(100, 100, "LG1")->Inputs[0].Name = "UNKNOWN_NAME";

    // InstallSourceWindows sets this hook; without it the menu command would have no view to open.
    QVERIFY(s.main->commandDialogs().openSourceView);
    s.main->FensterQuelltextClick();
    auto* view = qobject_cast<SourceView*>(s.main->sourceView.data());
    QVERIFY(view);
    const QString temp = QFile::decodeName(view->TemporaryFile().c_str());
    QVERIFY(QFileInfo::exists(temp));
    QVERIFY(!temp.startsWith(project.path()));
    // The view leaves the document's ASM name at NONAME.ASM and does not take MOTOR.pic's name.
    QCOMPARE(s.ws.doc.AsmFileName, std::string("NONAME.ASM"));
    // Fifteen blanks before each instruction, and the program frame is there.
    bool framed = false;
    for (const std::string& l : view->Lines())
      if (l.rfind(std::string(15, ' ') + "GOTO", 0) == 0) framed = true;
    QVERIFY(framed);
    QCOMPARE(view->text()->document()->blockCount(), int(view->Lines().size()));
    // The menu command stays disabled while a source view is open and is enabled again once it
    // closes.
    QVERIFY(!s.main->findChild<QAction*>("FensterQuelltext")->isEnabled());

    // Edits regenerate it without showing the translation's messages.
    const std::size_t lines = view->Lines().size();
    s.gate(200, 200, "LG2");
    // The refresh regenerates the source for the new gate, and the sink must stay empty although
    // the document holds the input name set above.
    s.ws.seams.sourceViews().refreshSourceView();
    QVERIFY(view->Lines().size() > lines);
    QVERIFY(s.sink.shown.empty());

    // The QPointer goes null only once the view is deleted, which happens later in the event loop,
    // hence QTRY_VERIFY.
    QPointer<SourceView> alive(view);
    view->close();
    QTRY_VERIFY(!alive);
    QVERIFY(!s.main->sourceView);
    QVERIFY(!QFileInfo::exists(temp));
    QVERIFY(!QFileInfo::exists(QFileInfo(temp).path()));
    QCOMPARE(ReadAll(own), std::string("mine\n"));
    QVERIFY(s.main->findChild<QAction*>("FensterQuelltext")->isEnabled());
    // The current directory leaves the project folder before the QTemporaryDir removes it at scope
    // end.
    QDir::setCurrent(QDir::tempPath());
  }

  // VarBitColours gives eight entries for a byte name, and bit b is used only where BitVarList has
  // that exact name with that bit. So PORTBX bit 3 leaves PORTB bit 3 unused, and FLAGS, which has
  // no bits listed, is unused throughout.
  void usedVariableColours() {
    Shell s;
    s.ws.analysis.ByteVarList.push_back({"PORTB", 8});
    s.ws.analysis.ByteVarList.push_back({"FLAGS", 8});
    s.ws.analysis.BitVarList.push_back({"PORTB", 0});
    s.ws.analysis.BitVarList.push_back({"PORTB", 7});
    s.ws.analysis.BitVarList.push_back({"PORTBX", 3});
    const auto portb = VarBitColours(s.ws, "PORTB");
    for (int b = 0; b < 8; ++b)
      QCOMPARE(portb[std::size_t(b)], (b == 0 || b == 7) ? kVarBitUsed : kVarBitUnused);
    for (Color c : VarBitColours(s.ws, "FLAGS")) QCOMPARE(c, kVarBitUnused);

    // Through the menu: the analysis pass registers bits while it is open.
    s.ws.analysis.ByteVarList.clear();
    s.ws.analysis.BitVarList.clear();
    TGatter* g = s.gate(100, 100, "LG1");
    g->Inputs[0].Name = "PORTB.0";
    g->Inputs[1].Name = "PORTB.1";
    g->Output.Name = "PORTB.7";
    s.main->FensterVariableClick();
    auto* view = qobject_cast<VarView*>(s.main->varView.data());
    QVERIFY(view);
    QVERIFY(!s.ws.analysis.BitVarList.empty());
    // grab() renders the view into a pixmap, which runs its paint code once.
    view->grab();  // paints without trouble
    view->close();
    QTRY_VERIFY(!s.main->varView);
  }

  // XTR is found by neither "TR*" nor "*TR", as the cases expect, and "XX" finds nothing. After
  // each search, exactly the found elements are selected, so earlier selections are cleared.
  void searchTable() {
    Shell s;
    s.gate(100, 100, "TR1");
    // TR22 lies on page 2; that page is the one the dialog must bring to the front.
    s.gate(300, 100, "TR22", 2);
    s.gate(500, 100, "XTR");
    CreateBauteil(s.ws, kKindKnoten, 250, 300);
    const std::size_t all = s.ws.doc.Bauteile.size();
    struct Case {
      const char* text;
      std::vector<std::string> found;
    };
    const Case cases[] = {
        {"TR*", {"TR1", "TR22"}},
        {"*TR", {"TR1", "TR22"}},
        {"TR1", {"TR1"}},
        {"XX", {}},
    };
    for (const Case& c : cases) {
      const auto found = SelectByName(s.ws, c.text);
      QCOMPARE(Names(found), c.found);
      std::size_t selected = 0;
      for (TBauteil* o : s.ws.doc.Bauteile) selected += o->Selected ? 1 : 0;
      QCOMPARE(selected, c.found.size());
    }
    // "*" matches every element, including the junction node created without a name.
    QCOMPARE(SelectByName(s.ws, "*").size(), all);  // junction nodes included

    // The dialog: matches on two pages leave the last one's page in front.
    SearchDialog dlg(*s.main);
    dlg.Edit1->setText("TR*");
    QCOMPARE(dlg.BitBtn1Click().size(), std::size_t(2));
    QCOMPARE(s.main->session().CurrentPage, 2);
    QVERIFY(s.main->pageWindow(2));
    QVERIFY(s.main->findChild<QAction*>("Suchen1")->isEnabled());
  }

  // A label sits between A and B; OrderedElements and the dialog leave it out. The order string
  // writes the label as "n", so it shows where the label stays while the gates move around it.
  void elementOrder() {
    Shell s;
    TGatter* a = s.gate(100, 100, "A");
    CreateBauteil(s.ws, TSpl::kKind, 250, 300);  // a label: not listed, keeps its place
    TGatter* b = s.gate(300, 100, "B");
    TGatter* c = s.gate(500, 100, "C");
    RenumberBauteile(s.ws);
    auto order = [&] {
      std::string o;
      for (TBauteil* x : s.ws.doc.Bauteile) o += x->Kind == TSpl::kKind ? "n" : x->Name;
      return o;
    };
    QCOMPARE(Names(OrderedElements(s.ws)), (std::vector<std::string>{"A", "B", "C"}));

    ObjectOrderDialog dlg(s.ws);
    QCOMPARE(dlg.ListBox1->count(), 3);
    struct Step {
      int row;
      bool later;
      bool moved;
      const char* list;
      int selected;
    };
    // Button2 moves an element later and Button1 earlier, and the selection follows it in both
    // list boxes. Tracing the steps: row 0 (A) later gives "BnAC" with row 1 selected, and row 1
    // (A) later gives "BnCA". The last row cannot move later and row 0 cannot move earlier, and
    // row 2 (A) earlier returns to "BnAC".
    const Step steps[] = {
        {0, true, true, "BnAC", 1},                                 // the node keeps its place
        {1, true, true, "BnCA", 2},   {2, true, false, "BnCA", 2},  // the last line goes no later
        {0, false, false, "BnCA", 0},                               // the first no earlier
        {2, false, true, "BnAC", 1},
    };
    for (const Step& st : steps) {
      dlg.ListBox1->setCurrentRow(st.row);
      QCOMPARE(st.later ? dlg.Button2Click() : dlg.Button1Click(), st.moved);
      QCOMPARE(QString::fromStdString(order()), QString(st.list));
      QCOMPARE(dlg.ListBox1->currentRow(), st.selected);
      QCOMPARE(dlg.ListBox2->currentRow(), st.selected);
    }
    QCOMPARE(dlg.ListBox1->item(0)->text(), QString("B"));
    // ListBox2 shows each element's Number beside its name in ListBox1.
    QCOMPARE(dlg.ListBox2->item(0)->text(), QString::number(b->Number));
    (void)a;
    (void)c;

    // Renumbered after the dialog; a save and reload keeps the order.
    RenumberBauteile(s.ws);
    QTemporaryDir dir;
    s.ws.doc.ProjectFileName = QFile::encodeName(dir.filePath("ORDER.pic")).toStdString();
    QVERIFY(WriteProjectFile(s.ws));
    Workspace back;
    RegisterBlockTypes(back.factory);
    ScriptedSink sink;
    back.seams.messages = &sink;
    ReadProjectFile(back, s.ws.doc.ProjectFileName);
    std::string o;
    for (TBauteil* x : back.doc.Bauteile) o += x->Kind == TSpl::kKind ? "n" : x->Name;
    QCOMPARE(QString::fromStdString(o), QString("BnAC"));
    QCOMPARE(checkInvariants(back), std::string());

    // An include element is listed by its file.
    TInc inc(s.ws, 0, 0);
    inc.FileName = "MOTOR.INC";
    QCOMPARE(OrderLineText(inc), std::string("MOTOR.INC"));
  }

  void textFormatsRoundTrip() {
    const std::string samples[] = {
        "\tNOP\n\tGOTO MAIN ; \xC3\xA4 \xE2\x82\xAC\n",  // UTF-8, LF
        "\tNOP\r\n; \xE4\xF6\xFC \x80\r\n",              // Windows-1252, CR LF
        "\xEF\xBB\xBF; bom\nlast line without end",      // UTF-8 with BOM
        "\xEF\xBB\xBF\xEF\xBB\xBF; two byte-order marks\n",
        "",
    };
    // Every sample must decode without any CR and encode back to the same bytes with the format
    // found. This includes two byte-order marks, a last line without an end and the empty file.
    for (const std::string& bytes : samples) {
      const DecodedText d = DecodeTextFile(bytes);
      QVERIFY(!d.text.contains(u'\r'));
      QCOMPARE(EncodeTextFile(d.text, d.format), bytes);
    }
    QVERIFY(DecodeTextFile(samples[0]).format.utf8);
    QVERIFY(!DecodeTextFile(samples[0]).format.crlf);
    QVERIFY(!DecodeTextFile(samples[1]).format.utf8);
    QVERIFY(DecodeTextFile(samples[1]).format.crlf);
    QCOMPARE(DecodeTextFile(samples[1]).text,
             QStringLiteral(u"\tNOP\n; \u00E4\u00F6\u00FC \u20AC\n"));
  }

  // The UTF-8 file loads as text, counts as unmodified and saves byte for byte. A failed open then
  // shows message 7 and changes neither the text, the name, the modified flag nor the title.
  void editorFileRoundTripAndFailedOpen() {
    Shell s;
    QTemporaryDir dir;
    const std::string utf8 = "; Grüße\n\tNOP\n\tRETURN\n";
    const QString path = dir.filePath("A.INC");
    WriteAll(path, utf8);
    TextEditor* e = EditorWindowFor(*s.main);
    QCOMPARE(s.main->editorWindow.data(), static_cast<QWidget*>(e));
    const std::string name = QFile::encodeName(path).toStdString();
    QVERIFY(e->LoadFile(name));
    QCOMPARE(e->RichEdit->toPlainText(), QStringLiteral(u"; Grüße\n\tNOP\n\tRETURN\n"));
    QVERIFY(!e->Modified());
    QVERIFY(e->Speichern1Click());
    QCOMPARE(ReadAll(path), utf8);  // byte for byte

    // A file that cannot be read keeps the text and the name it had.
    e->RichEdit->setPlainText("changed");
    e->SetModified(true);
    QVERIFY(!e->LoadFile(QFile::encodeName(dir.filePath("MISSING.INC")).toStdString()));
    QVERIFY(IsMessage(s.sink.shown.back(), 7));
    QCOMPARE(e->FileName(), name);
    QCOMPARE(e->RichEdit->toPlainText(), QString("changed"));
    QVERIFY(e->Modified());
    QVERIFY(e->windowTitle().contains("A.INC"));
    e->SetModified(false);
    e->close();
    // The main window's editor pointer is cleared once the closed editor is gone.
    QTRY_VERIFY(!s.main->editorWindow);
  }

  // Each row gives the answer to message 35 and the Save-as outcome, then the expected result,
  // whether the user was asked, the file written and the modified flag. For example, the fourth
  // row is a modified, unnamed editor with Yes answered but Save-as cancelled: it returns false,
  // writes nothing and stays modified. An unmodified editor returns true without asking.
  void storeChangedTable() {
    struct Case {
      bool modified;
      int answer;         // to message 35
      bool named;         // FileName set
      bool saveAsChosen;  // the Save-as dialog's outcome
      bool result;
      bool asked;
      bool written;
      bool stillModified;
    };
    const Case cases[] = {
        {false, kAnswerYes, true, true, true, false, false, false},
        {true, kAnswerYes, true, true, true, true, true, false},
        {true, kAnswerYes, false, true, true, true, true, false},
        {true, kAnswerYes, false, false, false, true, false, true},
        {true, kAnswerNo, true, true, true, true, false, false},
        {true, kAnswerCancel, true, true, false, true, false, true},
    };
    for (const Case& c : cases) {
      Shell s;
      QTemporaryDir dir;
      const std::string file = QFile::encodeName(dir.filePath("F.INC")).toStdString();
      const std::string other = QFile::encodeName(dir.filePath("G.INC")).toStdString();
      TextEditor* e = EditorWindowFor(*s.main);
      int saveDialogs = 0;
      // An unnamed editor is saved through this dialog to G.INC; returning nullopt acts as a
      // cancelled Save-as.
      e->seams.askSaveName = [&](const std::string&) -> std::optional<std::string> {
        ++saveDialogs;
        if (!c.saveAsChosen) return std::nullopt;
        return other;
      };
      if (c.named) e->StartEmpty(file);
      e->RichEdit->setPlainText("text");
      e->SetModified(c.modified);
      s.sink.answers = {c.answer};
      QCOMPARE(e->StoreChanged(), c.result);
      QCOMPARE(!s.sink.shown.empty(), c.asked);
      if (c.asked) QVERIFY(IsMessage(s.sink.shown.front(), 35));
      const bool written = QFileInfo::exists(QString::fromStdString(c.named ? file : other));
      QCOMPARE(written, c.written);
      // Only Yes on an editor without a name opens the Save-as dialog, and only once.
      QCOMPARE(saveDialogs, (c.asked && c.answer == kAnswerYes && !c.named) ? 1 : 0);
      QCOMPARE(e->Modified(), c.stillModified);
      if (c.written && !c.named) QCOMPARE(e->FileName(), other);
      e->SetModified(false);
    }
  }

  // The source path is placed in the temporary folder, and the assembler only counts its runs and
  // reports a started process with exit code 0. So the test sees whether the build reached the
  // assembler and how often message 35 was shown.
  void buildAsksTheEditorOnce() {
    Shell s;
    QTemporaryDir dir;
    const std::string file = QFile::encodeName(dir.filePath("F.INC")).toStdString();
    TextEditor* e = EditorWindowFor(*s.main);
    e->StartEmpty(file);
    e->RichEdit->setPlainText("\tNOP\n");
    e->SetModified(true);
    int runs = 0;
    s.main->buildCommands()->seams.askSourceName =
        [&](const std::string& f, const std::string&) -> std::optional<std::string> {
      return QFile::encodeName(dir.filePath(QString::fromStdString(f))).toStdString();
    };
    s.main->buildCommands()->seams.runAssembler = [&](const std::vector<std::string>&) {
      ++runs;
      ProcessOutcome o;
      o.started = true;
      o.exitCode = 0;
      return o;
    };
    // Cancel to message 35 stops the build before the assembler.
    s.sink.answers = {kAnswerCancel};
    // Cancel to message 35 about the modified editor stops the build, so runs stays 0.
    s.main->buildCommands()->Build1Click();
    QCOMPARE(runs, 0);
    // Build from the editor: asked once, saved, then the main Build goes on.
    s.sink.shown.clear();
    s.sink.answers = {kAnswerYes};
    // With Yes, the editor's Build saves F.INC and the main build then runs. Since the editor is
    // no longer modified, message 35 is shown only once in all.
    e->Build1Click();
    QCOMPARE(runs, 1);
    int asked = 0;
    for (const std::string& m : s.sink.shown) asked += IsMessage(m, 35) ? 1 : 0;
    QCOMPARE(asked, 1);
    QCOMPARE(ReadAll(QString::fromStdString(file)), std::string("\tNOP\n"));
  }

  // A selected gate gives the main window something of its own to copy. The other top-level
  // windows are closed so the main window can become active, and the keys must reach the editor's
  // actions and not the main window's.
  void editorKeysStayInTheEditor() {
    Shell s;
    TGatter* g = s.gate(100, 100, "LG1");
    g->Selected = 1;
    TextEditor* e = EditorWindowFor(*s.main);
    e->RichEdit->setPlainText("COPY ME");
    e->RichEdit->selectAll();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != s.main.get() && w->isVisible()) w->close();
    s.main->activateWindow();
    QTRY_VERIFY(s.main->isActiveWindow());
    e->RichEdit->setFocus();
    QTRY_VERIFY(e->RichEdit->hasFocus());
    QApplication::clipboard()->clear();
    QTest::keyClick(e->RichEdit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("COPY ME"));
    // Ctrl+O is the editor's Open here, not the main window's object order.
    int opens = 0;
    e->seams.askOpenName = [&](const std::string&) -> std::optional<std::string> {
      ++opens;
      return std::nullopt;
    };
    // With no unsaved change, Ctrl+O goes straight to the editor's open dialog, which is counted
    // and returns nullopt.
    e->SetModified(false);
    QTest::keyClick(e->RichEdit, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(opens, 1);
    e->close();
  }

  // The form works on IncludeDialogData, and editFile is called from Button1Click with the typed
  // name. Its return value decides whether the form closes accepted.
  void includeFormAndItsEditor() {
    Shell s;
    IncludeDialogData d;
    d.fileName = "A.INC";
    d.position = 3;
    d.codeLength = "12";
    int edits = 0;
    bool opens = false;
    d.editFile = [&](const std::string&) {
      ++edits;
      return opens;
    };
    {
      IncludeDialog dlg(d, 2);
      dlg.show();
      dlg.IDatei->setText("B.INC");
      dlg.Items[1]->setChecked(true);
      // Cancel leaves d as it was, even with a new name typed and an item checked.
      dlg.CancelBtn->click();
      QCOMPARE(dlg.result(), int(QDialog::Rejected));
      QCOMPARE(d.fileName, std::string("A.INC"));
      QCOMPARE(d.position, 3);
    }
    {
      IncludeDialog dlg(d, 2);
      dlg.show();
      dlg.IDatei->setText("B.INC");
      // editFile returns false the first time, so the form stays open and d keeps A.INC. The
      // second call returns true, so the form is accepted with B.INC; edits counts both calls.
      QVERIFY(!dlg.Button1Click());  // the editor did not open: the form stays
      QVERIFY(dlg.isVisible());
      QCOMPARE(d.fileName, std::string("A.INC"));
      opens = true;
      QVERIFY(dlg.Button1Click());
      QCOMPARE(edits, 2);
      QCOMPARE(dlg.result(), int(QDialog::Accepted));
      QCOMPARE(d.fileName, std::string("B.INC"));
    }
    {
      IncludeDialog dlg(d, 2);
      dlg.show();
      dlg.Edit1->setText("7");
      // Closing with the close box counts as accepted and stores the code length typed.
      dlg.close();  // the close box keeps the entries
      QCOMPARE(dlg.result(), int(QDialog::Accepted));
      QCOMPARE(d.codeLength, std::string("7"));
    }

    // The built-in editor: a missing file opens empty and modified, beside
    // the project; an existing one is loaded.
    QTemporaryDir dir;
    s.ws.doc.ProjectFileName = QFile::encodeName(dir.filePath("P.pic")).toStdString();
    // A relative name is resolved beside the project file P.pic. A file that does not exist opens
    // empty and counts as modified.
    QVERIFY(EditIncludeFile(s.ws, "NEW.INC"));
    auto* e = qobject_cast<TextEditor*>(s.main->editorWindow.data());
    QVERIFY(e);
    QCOMPARE(e->FileName(), QFile::encodeName(dir.filePath("NEW.INC")).toStdString());
    QVERIFY(e->Modified());
    QVERIFY(e->RichEdit->toPlainText().isEmpty());
    // Cancel to message 35 keeps it.
    WriteAll(dir.filePath("OLD.INC"), "\tNOP\n");
    // The editor still holds unsaved NEW.INC. Cancel to message 35 keeps it, and No discards it
    // and loads OLD.INC unmodified.
    s.sink.answers = {kAnswerCancel};
    QVERIFY(!EditIncludeFile(s.ws, "OLD.INC"));
    QCOMPARE(e->FileName(), QFile::encodeName(dir.filePath("NEW.INC")).toStdString());
    s.sink.answers = {kAnswerNo};
    QVERIFY(EditIncludeFile(s.ws, "OLD.INC"));
    QCOMPARE(e->RichEdit->toPlainText(), QString("\tNOP\n"));
    QVERIFY(!e->Modified());
    // An external editor that cannot be started: message 10.
    s.wb.EditorPath = "/nonexistent/editor";
    s.sink.shown.clear();
    QVERIFY(!EditIncludeFile(s.ws, "OLD.INC"));
    QCOMPARE(s.sink.shown.size(), std::size_t(1));
    QVERIFY(IsMessage(s.sink.shown[0], 10));
    e->close();
  }

private:
  std::unique_ptr<TempHome> home_;
};

QTEST_MAIN(SourceWindowsTest)
#include "source_windows_test.moc"
