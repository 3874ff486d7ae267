// The Edit menu over a wired plan: copy, insert, cut, delete and undo delete
// through the menu's items, with the document's invariants holding after
// each; the text windows keeping the Edit keys for their text; and New and
// Open keeping work the user did not give up.
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocumentFragment>

#include "WbTestSupport.h"
#include "blocks/Blocks.h"
#include "blocks/Gate.h"
#include "blocks/RSFF.h"
#include "model/Editing.h"
#include "model/Factory.h"
#include "model/Invariants.h"
#include "model/Knoten.h"
#include "model/Variables.h"
#include "model/Workspace.h"
#include "workbench/Cp1252.h"
#include "workbench/commands/BuildCommands.h"
#include "workbench/commands/EditCommands.h"
#include "workbench/commands/SourceDialogs.h"
#include "workbench/Help.h"
#include "workbench/frame/MainWindow.h"
#include "workbench/frame/SourceWindows.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/tools/ErrorWindow.h"
#include "workbench/tools/SourceView.h"
#include "workbench/tools/TextEditor.h"
#include "workbench/tools/VarView.h"

using namespace vx;
using namespace vx::wb;
using vx::wbtest::ReadAll;
using vx::wbtest::ScriptedSink;
using vx::wbtest::TempHome;
using vx::wbtest::WriteAll;

namespace {

// Looks for the number framed as " n : ", so n = 5 finds " 5 : " but not " 15 : " or " 55 : ",
// since the framing space must come right before the digit.
bool IsMessage(const std::string& shown, int n) {
  return shown.find(" " + std::to_string(n) + " : ") != std::string::npos;
}

// A main window with the block types and a wired plan on page 1: an AND
// gate whose output reaches an inverter and a flip-flop through a node.
struct Shell {
  // Block types are registered before any CreateBauteil below, and messages go to the scripted
  // sink before the window exists, so every message the tests provoke lands in sink.shown.
  Shell() {
    RegisterBlockTypes(ws.factory);
    ws.seams.messages = &sink;
    DocumentSeams seams;
    // Counts every save attempt and marks the project saved only when writeSucceeds is set, so a
    // failing save leaves ProjectSaved false for the tests to see.
    seams.writeProject = [this](Workspace& w) {
      ++writes;
      if (writeSucceeds) w.doc.ProjectSaved = true;
      return writeSucceeds;
    };
    // Counts each time Open reaches its file dialog and always answers with no name, so no file is
    // ever loaded.
    seams.askOpenName = [this](const std::string&) -> std::optional<std::string> {
      ++openDialogs;
      return std::nullopt;
    };
    main = std::make_unique<MainWindow>(ws, wb, QStringList{}, seams);
    edit = main->editCommands();
    main->show();
    // Showing is asynchronous; QTRY_VERIFY polls until the window reports itself shown.
    QTRY_VERIFY(main->shown());
    QTest::qWait(30);  // the first showing's work
    // The plan below is built on page index 0, the page made current here.
    main->ShowPage(0);

    // The static_casts rely on CreateBauteil returning an object of the kind it was asked for.
    gate = static_cast<TGatter*>(CreateBauteil(ws, TGatter::kKind, 100, 100));
    gate->Inputs[0].Name = "RB.0";
    gate->Inputs[1].Name = "RB.1";
    inverter = static_cast<TGatter*>(CreateBauteil(ws, TGatter::kKind, 300, 60));
    // The inverter is a gate cut down to one input, which the node feeds.
    inverter->SetInputCount(1);
    inverter->Output.Name = "RB.5";
    ff = static_cast<TRSFF*>(CreateBauteil(ws, TRSFF::kKind, 300, 200));
    ff->R.Name = "RB.2";
    ff->Y.Name = "RB.7";
    // The node ends up with three links (gate output, inverter input, flip-flop S); the tests
    // count these, e.g. 3 at first and 2 once the inverter is deleted.
    node = static_cast<TKnoten*>(CreateBauteil(ws, kKindKnoten, 250, 120));
    node->Connect(&gate->Output);
    node->Connect(&inverter->Inputs[0]);
    node->Connect(&ff->S);
    // Signal names and the recalculation follow the wiring, so the plan is consistent before any
    // test checks invariants.
    NameSignals(ws);
    RecalculateProject(ws, false);
    // A file name and a saved state let tests see an edit clear ProjectSaved while the name and
    // caption stay.
    ws.doc.ProjectFileName = "/p/MOTOR.pic";
    ws.doc.ProjectSaved = true;
  }

  // Clears every selection first, so afterwards exactly the listed objects are selected.
  void select(std::initializer_list<TBauteil*> objs) {
    DeselectAll(ws);
    for (TBauteil* o : objs) o->Selected = 1;
  }
  // The top-level objects of a page, in list order.
  std::vector<TBauteil*> onPage(int page) const {
    std::vector<TBauteil*> out;
    for (TBauteil* o : ws.doc.Bauteile)
      if (o->Page == page) out.push_back(o);
    return out;
  }

  Workspace ws;
  WorkbenchSettings wb;
  ScriptedSink sink;
  std::unique_ptr<MainWindow> main;
  EditCommands* edit = nullptr;
  TGatter* gate = nullptr;
  TGatter* inverter = nullptr;
  TRSFF* ff = nullptr;
  TKnoten* node = nullptr;
  int writes = 0;
  bool writeSucceeds = false;
  int openDialogs = 0;
};

// checkInvariants yields an empty string when the document holds together; any other text fails
// the comparison and appears in the test output.
#define CHECK_DOCUMENT(ws) QCOMPARE(checkInvariants(ws), std::string())

// The splash goes, and the main window takes the keys.
void ActivateMain(MainWindow& main) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != &main && w->isVisible()) w->close();
  main.activateWindow();
  // Activation is asynchronous, so it is polled; until it succeeds, key clicks might not reach the
  // main window's shortcuts.
  QTRY_VERIFY(main.isActiveWindow());
}

}  // namespace

class EditCommandsTest : public QObject {
  Q_OBJECT
private slots:
  // Each test function gets its own TempHome, created before it runs and dropped after it.
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void editMenuHasItsItemsInEveryLanguage();
  void copyAndInsertPasteOnceOnTheCurrentPage();
  void deleteCutAndUndoDelete();
  void aClipboardThatCannotBeWrittenStopsTheCut();
  void aDamagedBackupKeepsTheDocument();
  void selectAllTakesTheCurrentPageOnly();
  void theShortcutsReachTheCommands();
  void textWindowsKeepTheEditKeys();
  void nothingChangesWhileSimulatingOrTranslating();
  void newAndOpenKeepWorkTheUserDidNotGiveUp();

private:
  std::unique_ptr<TempHome> home_;
};

void EditCommandsTest::editMenuHasItsItemsInEveryLanguage() {
  Shell s;
  EditCommands* e = s.edit;
  // The menu found by its object name must be the same object the commands hold.
  QCOMPARE(s.main->findChild<QMenu*>("Bearbeiten1"), e->Bearbeiten1);
  const QList<QAction*> items = e->Bearbeiten1->actions();
  // Undo delete, separator, five commands, separator, Search, Object order.
  QCOMPARE(items.size(), 10);
  QCOMPARE(items[0], e->Wiederherstellen1);
  QVERIFY(items[1]->isSeparator());
  QCOMPARE(items[2], e->MarkAll);
  QCOMPARE(items[6], e->Lschen1);
  QVERIFY(items[7]->isSeparator());
  QCOMPARE(items[9], e->Objektreihenfolge1);

  struct Shortcut {
    QAction* a;
    QKeySequence key;
  };
  // Ctrl+O belongs to Object order in this menu.
  const Shortcut keys[] = {{e->Wiederherstellen1, QKeySequence(Qt::ALT | Qt::Key_Backspace)},
                           {e->MarkAll, QKeySequence(Qt::CTRL | Qt::Key_A)},
                           {e->Kopieren1, QKeySequence(Qt::CTRL | Qt::Key_C)},
                           {e->Einfgen1, QKeySequence(Qt::CTRL | Qt::Key_V)},
                           {e->Ausschneiden, QKeySequence(Qt::CTRL | Qt::Key_X)},
                           {e->Lschen1, QKeySequence(Qt::Key_Delete)},
                           {e->Suchen1, QKeySequence(Qt::CTRL | Qt::Key_F)},
                           {e->Objektreihenfolge1, QKeySequence(Qt::CTRL | Qt::Key_O)}};
  for (const Shortcut& k : keys) QCOMPARE(k.a->shortcut(), k.key);

  struct Row {
    int lang;
    QString menu, undo, all, copy, insert, cut, del;
  };
  // Each row gives the menu title and item texts expected for one language number; the German
  // texts use Unicode escapes for their umlauts.
  const Row rows[] = {
      {1, "&Bearbeiten", QStringLiteral(u"&R\u00FCckg\u00E4ngig l\u00F6schen"),
       QStringLiteral(u"&Alles ausw\u00E4hlen"), "&Kopieren", QStringLiteral(u"&Einf\u00FCgen"),
       "A&usschneiden", QStringLiteral(u"&L\u00F6schen")},
      {2, "&Edit", "Undo delete", "Select all", "Copy", "Insert", "&Cut", "Delete"},
      {3, "&Edita", "Annulla delete", "Seleziona Tutto", "Copia", "Inserisci", "&Taglia",
       "Cancella"},
  };
  // Switching 1, 2, 3 in turn checks that every switch sets the texts again, not only the first
  // one.
  for (const Row& r : rows) {
    s.main->ApplyLanguage(r.lang);
    QCOMPARE(e->Bearbeiten1->title(), r.menu);
    QCOMPARE(e->Wiederherstellen1->text(), r.undo);
    QCOMPARE(e->MarkAll->text(), r.all);
    QCOMPARE(e->Kopieren1->text(), r.copy);
    QCOMPARE(e->Einfgen1->text(), r.insert);
    QCOMPARE(e->Ausschneiden->text(), r.cut);
    QCOMPARE(e->Lschen1->text(), r.del);
  }
  // Undo delete starts disabled; Search and Object order wait for their
  // dialogs.
  QVERIFY(!e->Wiederherstellen1->isEnabled());
  QVERIFY(!e->Suchen1->isEnabled());
  QVERIFY(!e->Objektreihenfolge1->isEnabled());
  int searches = 0;
  // The callback only counts calls, so the check shows that one trigger reached the installed
  // dialog exactly once.
  e->setSearchDialog([&] { ++searches; });
  e->Suchen1->trigger();
  QCOMPARE(searches, 1);
}

void EditCommandsTest::copyAndInsertPasteOnceOnTheCurrentPage() {
  Shell s;
  const std::size_t before = s.ws.doc.Bauteile.size();
  // The gate and its node, but not the inverter and flip-flop at the node's
  // other ends.
  s.select({s.gate, s.node});
  s.edit->Kopieren1->trigger();
  CHECK_DOCUMENT(s.ws);
  // The copy wrote a clipboard file of more than 9 bytes.
  QVERIFY(QFile(QString::fromStdString(ClipboardFilePath(s.ws))).size() > 9);
  QCOMPARE(int(s.gate->Number), 1);  // normal numbering again
  QVERIFY(s.ws.doc.ProjectSaved);    // a copy changes nothing

  // Insert places its objects on the session's current page, here page 2, which held nothing
  // before.
  s.main->session().CurrentPage = 2;
  s.edit->Einfgen1->trigger();
  CHECK_DOCUMENT(s.ws);
  QCOMPARE(s.ws.doc.Bauteile.size(), before + 2);
  QVERIFY(!s.ws.doc.ProjectSaved);
  const std::vector<TBauteil*> pasted = s.onPage(2);
  QCOMPARE(pasted.size(), std::size_t(2));
  QVERIFY(!s.gate->Selected && !s.node->Selected);
  // The pasted objects keep their copied order: the gate first, then the node.
  auto* gate2 = dynamic_cast<TGatter*>(pasted[0]);
  auto* node2 = dynamic_cast<TKnoten*>(pasted[1]);
  QVERIFY(gate2 && node2);
  QVERIFY(gate2->Selected && node2->Selected);
  // The pasted gate is offset by 50 in both X and Y from the original.
  QCOMPARE(gate2->X, s.gate->X + 50);
  QCOMPARE(gate2->Y, s.gate->Y + 50);
  // Only the wire between copied objects came along.
  QCOMPARE(node2->LinkCount(), 1);
  QVERIFY(node2->IsLinkedTo(&gate2->Output));
  // The original node keeps all three of its links.
  QCOMPARE(s.node->LinkCount(), 3);

  // The clipboard is pasted once.
  s.edit->Einfgen1->trigger();
  CHECK_DOCUMENT(s.ws);
  // A second Insert adds nothing, so the count stays at before + 2.
  QCOMPARE(s.ws.doc.Bauteile.size(), before + 2);
}

void EditCommandsTest::deleteCutAndUndoDelete() {
  Shell s;
  QVERIFY(!s.edit->Wiederherstellen1->isEnabled());

  // Deleting the inverter leaves the node, still linked to two ends.
  s.select({s.inverter});
  s.edit->Lschen1->trigger();
  CHECK_DOCUMENT(s.ws);
  QVERIFY(!s.ws.doc.Bauteile.contains(s.inverter));
  QVERIFY(s.ws.doc.Bauteile.contains(s.node));
  // The two remaining links are the gate's output and the flip-flop's S.
  QCOMPARE(s.node->LinkCount(), 2);
  QVERIFY(s.edit->Wiederherstellen1->isEnabled());
  QVERIFY(!s.ws.doc.ProjectSaved);

  // Deleting both other ends leaves the node without links: it goes too.
  s.select({s.gate, s.ff});
  s.edit->Lschen1->trigger();
  CHECK_DOCUMENT(s.ws);
  QVERIFY(s.ws.doc.Bauteile.empty());

  // Undo brings back the state before the last delete, with its wire.
  s.ws.doc.ProjectSaved = true;
  s.edit->Wiederherstellen1->trigger();
  CHECK_DOCUMENT(s.ws);
  // Three objects come back (gate, flip-flop and node), the state before the second delete, not
  // the first.
  QCOMPARE(s.ws.doc.Bauteile.size(), std::size_t(3));
  TKnoten* node = nullptr;
  // The node is looked up by kind here rather than through the Shell's pointers.
  for (TBauteil* o : s.ws.doc.Bauteile)
    if (o->Kind == kKindKnoten) node = static_cast<TKnoten*>(o);
  QVERIFY(node);
  QCOMPARE(node->LinkCount(), 2);
  // Mended: the restored plan is not what was saved.
  QVERIFY(!s.ws.doc.ProjectSaved);
  QCOMPARE(s.ws.doc.ProjectFileName, std::string("/p/MOTOR.pic"));
  QCOMPARE(s.main->caption(), QString("Vorlix - [/p/MOTOR.pic]"));
  // Undo delete is offered once: after one use it is disabled until the next delete or cut.
  QVERIFY(!s.edit->Wiederherstellen1->isEnabled());

  // Cut takes the gate away but leaves the node (still linked to the
  // flip-flop); Insert brings the gate back, selected, without the wire.
  TBauteil* gate = s.ws.doc.Bauteile.at(0);
  QCOMPARE(int(gate->Kind), int(TGatter::kKind));
  s.select({gate});
  s.edit->Ausschneiden->trigger();
  CHECK_DOCUMENT(s.ws);
  QCOMPARE(s.ws.doc.Bauteile.size(), std::size_t(2));
  // Only the node's link to the gate goes; the flip-flop link remains.
  QCOMPARE(node->LinkCount(), 1);
  QVERIFY(s.edit->Wiederherstellen1->isEnabled());
  s.edit->Einfgen1->trigger();
  CHECK_DOCUMENT(s.ws);
  QCOMPARE(s.ws.doc.Bauteile.size(), std::size_t(3));
  // The inserted gate is appended, so with three objects it sits at index 2.
  QVERIFY(s.ws.doc.Bauteile.at(2)->Selected);

  // And undo goes back to before the cut.
  s.edit->Wiederherstellen1->trigger();
  CHECK_DOCUMENT(s.ws);
  QCOMPARE(s.ws.doc.Bauteile.size(), std::size_t(3));
  for (TBauteil* o : s.ws.doc.Bauteile)
    if (o->Kind == kKindKnoten) QCOMPARE(static_cast<TKnoten*>(o)->LinkCount(), 2);
  QVERIFY(s.sink.shown.empty());

  // New forgets the backup's offer.
  s.select({s.ws.doc.Bauteile.at(0)});
  s.edit->Lschen1->trigger();
  QVERIFY(s.edit->Wiederherstellen1->isEnabled());
  // The scripted answer No declines saving, and New still goes on, so DateiNeuClick returns true.
  s.sink.answers = {kAnswerNo};
  QVERIFY(s.main->DateiNeuClick());
  QVERIFY(!s.edit->Wiederherstellen1->isEnabled());
}

void EditCommandsTest::aClipboardThatCannotBeWrittenStopsTheCut() {
  Shell s;
  // A folder where the clipboard file should be.
  QVERIFY(QDir().mkpath(QString::fromStdString(ClipboardFilePath(s.ws))));
  const std::size_t before = s.ws.doc.Bauteile.size();
  s.select({s.gate});
  s.edit->Ausschneiden->trigger();
  CHECK_DOCUMENT(s.ws);
  // The failed cut leaves the document whole: same count, the gate still there, still saved.
  QCOMPARE(s.ws.doc.Bauteile.size(), before);
  QVERIFY(s.ws.doc.Bauteile.contains(s.gate));
  QVERIFY(s.ws.doc.ProjectSaved);
  QCOMPARE(s.sink.shown.size(), std::size_t(1));
  // Exactly one message, number 5, reports the failure, and no undo is offered.
  QVERIFY(IsMessage(s.sink.shown[0], 5));
  QVERIFY(!s.edit->Wiederherstellen1->isEnabled());
  // Copy fails without a word; Insert finds nothing.
  s.edit->Kopieren1->trigger();
  s.edit->Einfgen1->trigger();
  // Neither the copy nor the insert adds a message or changes the document.
  QCOMPARE(s.sink.shown.size(), std::size_t(1));
  QCOMPARE(s.ws.doc.Bauteile.size(), before);
}

void EditCommandsTest::aDamagedBackupKeepsTheDocument() {
  Shell s;
  s.select({s.inverter});
  s.edit->Lschen1->trigger();
  const std::size_t after = s.ws.doc.Bauteile.size();
  // After the delete, the backup file is overwritten with text that is no project.
  QFile backup(QString::fromStdString(BackupFilePath(s.ws)));
  QVERIFY(backup.open(QIODevice::WriteOnly | QIODevice::Truncate));
  backup.write("not a project file at all");
  backup.close();
  s.edit->Wiederherstellen1->trigger();
  CHECK_DOCUMENT(s.ws);
  // The failed undo leaves the document as it was after the delete, gate included, and shows
  // message 8 once.
  QCOMPARE(s.ws.doc.Bauteile.size(), after);
  QVERIFY(s.ws.doc.Bauteile.contains(s.gate));
  QCOMPARE(s.sink.shown.size(), std::size_t(1));
  QVERIFY(IsMessage(s.sink.shown[0], 8));
}

void EditCommandsTest::selectAllTakesTheCurrentPageOnly() {
  Shell s;
  s.main->session().CurrentPage = 4;
  // The extra gate is created directly on page 4, the current page.
  TBauteil* other = CreateBauteil(s.ws, TGatter::kKind, 500, 500, 4);
  QCOMPARE(int(other->Page), 4);
  // Select all on page 4 marks only the new gate; nothing on page 0 is touched.
  s.edit->MarkAll->trigger();
  QVERIFY(other->Selected);
  QVERIFY(!s.gate->Selected && !s.node->Selected && !s.ff->Selected);
  s.main->session().CurrentPage = 0;
  s.edit->MarkAll->trigger();
  QVERIFY(s.gate->Selected && s.node->Selected && s.ff->Selected && s.inverter->Selected);
  // Selecting objects does not count as a change to the project.
  QVERIFY(s.ws.doc.ProjectSaved);
}

void EditCommandsTest::theShortcutsReachTheCommands() {
  Shell s;
  ActivateMain(*s.main);
  PageWindow* page = s.main->pageWindow(0);
  QVERIFY(page);
  s.select({s.inverter});
  // The keys go to the page window; the menu's shortcuts must reach the commands from there.
  QTest::keyClick(page, Qt::Key_Delete);
  CHECK_DOCUMENT(s.ws);
  QVERIFY(!s.ws.doc.Bauteile.contains(s.inverter));
  QTest::keyClick(page, Qt::Key_Backspace, Qt::AltModifier);
  CHECK_DOCUMENT(s.ws);
  // Alt+Backspace undoes the delete, bringing back the inverter: four objects again.
  QCOMPARE(s.ws.doc.Bauteile.size(), std::size_t(4));
  QTest::keyClick(page, Qt::Key_A, Qt::ControlModifier);
  for (TBauteil* o : s.ws.doc.Bauteile) QVERIFY(o->Selected);
  QTest::keyClick(page, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(page, Qt::Key_V, Qt::ControlModifier);
  CHECK_DOCUMENT(s.ws);
  // Copy and Insert of all four objects give 4 + 4 = 8.
  QCOMPARE(s.ws.doc.Bauteile.size(), std::size_t(8));
  // After the insert only the four pasted objects are selected, so the cut takes them and leaves 8
  // - 4 = 4.
  QTest::keyClick(page, Qt::Key_X, Qt::ControlModifier);
  CHECK_DOCUMENT(s.ws);
  QCOMPARE(s.ws.doc.Bauteile.size(), std::size_t(4));
}

void EditCommandsTest::textWindowsKeepTheEditKeys() {
  Shell s;
  InstallSourceWindows(*s.main);
  ActivateMain(*s.main);
  // With the page in front: a delete to undo, and the gate on the plan's
  // clipboard; the inverter is selected, so any copy would change it.
  s.select({s.ff});
  // The delete makes Undo delete available, one of the states the text windows must not disturb.
  QVERIFY(s.edit->Lschen1Click());
  s.select({s.gate});
  QVERIFY(s.edit->Kopieren1Click());
  s.select({s.inverter});
  // The clipboard file's bytes are kept to detect any copy or cut the text windows might trigger.
  const QString cutFile = QString::fromStdString(ClipboardFilePath(s.ws));
  const std::string clipboard = ReadAll(cutFile);
  QVERIFY(!clipboard.empty());
  // Starting from saved means any edit through the plan shows as ProjectSaved turning false.
  s.ws.doc.ProjectSaved = true;
  const std::vector<TBauteil*> plan = s.onPage(0);
  QCOMPARE(plan.size(), s.ws.doc.Bauteile.size());
  // The plan is unchanged when page 0 holds the same objects in the same order, no other page
  // holds any, the project is still saved, only the inverter is selected, the clipboard file is
  // byte-identical and Undo delete is still offered.
  auto planUnchanged = [&] {
    const std::vector<TBauteil*> now = s.onPage(0);
    if (now != plan || now.size() != s.ws.doc.Bauteile.size() || !s.ws.doc.ProjectSaved)
      return false;
    for (TBauteil* o : now)
      if (bool(o->Selected) != (o == s.inverter)) return false;
    return ReadAll(cutFile) == clipboard && s.edit->Wiederherstellen1->isEnabled();
  };

  QTemporaryDir dir;
  const QString errorFile = dir.filePath("MOTOR.ERR");
  // An error file with one line gives the error window a text to show.
  WriteAll(errorFile, "Error[113]   /p/MOTOR.ASM 12 : Symbol not previously defined (X)\n");

  // Each text window: how to open it, and the widget with the text.
  struct TextWindow {
    const char* name;
    std::function<QWidget*()> open;
    bool inFrame;  // an MDI child, reached by the Edit menu too
  };
  const TextWindow windows[] = {
      {"source view",
       [&]() -> QWidget* {
         s.main->FensterQuelltextClick();
         return qobject_cast<SourceView*>(s.main->sourceView.data())->text();
       },
       true},
      {"used-variables view",
       [&]() -> QWidget* {
         s.main->FensterVariableClick();
         return qobject_cast<VarView*>(s.main->varView.data())->area();
       },
       true},
      {"error window",
       [&]() -> QWidget* {
         // ShowErrorFile returns the error window; its Memo1 holds the text.
         return s.main->buildCommands()->ShowErrorFile(errorFile.toStdString())->Memo1;
       },
       true},
      {"editor",
       [&]() -> QWidget* {
         TextEditor* e = EditorWindowFor(*s.main);
         e->RichEdit->setPlainText("\tNOP\n\tRETURN");
         // The editor starts out counting as unmodified after its text is set.
         e->SetModified(false);
         return e->RichEdit;
       },
       true},
      {"help",
       [&]() -> QWidget* {
         // If help cannot be shown, the null return makes the QVERIFY2 below fail with the
         // window's name.
         if (!ShowHelp(2, 0, s.main.get())) return nullptr;
         return s.main->findChild<QTextBrowser*>("VorlixHelp");
       },
       false},
  };
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QAction* item;
  };
  // Select all comes before Copy, so Copy should take the whole text; the editing keys follow, and
  // Undo delete comes last.
  const Key keys[] = {{Qt::Key_A, Qt::ControlModifier, s.edit->MarkAll},
                      {Qt::Key_C, Qt::ControlModifier, s.edit->Kopieren1},
                      {Qt::Key_Delete, Qt::NoModifier, s.edit->Lschen1},
                      {Qt::Key_X, Qt::ControlModifier, s.edit->Ausschneiden},
                      {Qt::Key_V, Qt::ControlModifier, s.edit->Einfgen1},
                      {Qt::Key_Backspace, Qt::AltModifier, s.edit->Wiederherstellen1}};

  for (const TextWindow& tw : windows) {
    QWidget* text = tw.open();
    QVERIFY2(text, tw.name);
    // For a frame child this is the main window; help has its own top-level window.
    QWidget* window = text->window();
    window->activateWindow();
    QTRY_VERIFY2(window->isActiveWindow(), tw.name);
    QWidget* sub = text;
    while (sub && !qobject_cast<QMdiSubWindow*>(sub)) sub = sub->parentWidget();
    // Making the sub window active is what lets the Edit menu's items act on this window's text.
    if (tw.inFrame) s.main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(sub));
    text->setFocus();
    QTRY_VERIFY2(text->hasFocus(), tw.name);
    // What Select all and Copy should give: the whole text (the source
    // without its line numbers); nothing for the painted variable list.
    QString expected = "untouched";
    // The source view is found as the current sub window, and the expected text is built from its
    // Lines() decoded from Cp1252 and joined with newlines.
    if (auto* view = qobject_cast<SourceView*>(s.main->mdiArea()->currentSubWindow());
        view && view->text() == text) {
      QStringList lines;
      for (const std::string& l : view->Lines()) lines << FromCp1252(l);
      expected = lines.join('\n');
      QVERIFY(expected.contains("GOTO") && !expected.startsWith("    1 : "));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(text)) {
      expected = plain->toPlainText();
    } else if (auto* browser = qobject_cast<QTextBrowser*>(text)) {
      // For the browser, selecting the whole document gives the plain text a Copy after Select all
      // should produce.
      QTextCursor all(browser->document());
      all.select(QTextCursor::Document);
      expected = all.selection().toPlainText();
    }
    // The menu first: the keys may edit the editor's text.
    for (const bool menu : {true, false}) {
      // Help is not an MDI child and has no menu route, so it gets only the key pass.
      if (menu && !tw.inFrame) continue;
      const QByteArray where = QByteArray(tw.name) + (menu ? ", menu" : ", keys");
      // The system clipboard is reset each pass; for the painted variable list, where expected
      // stays "untouched", Copy must leave it alone.
      QApplication::clipboard()->setText("untouched");
      for (const Key& k : keys) {
        if (menu)
          k.item->trigger();
        else
          QTest::keyClick(text, k.key, k.mods);
        // The failure message names the window, the route and the item, e.g. "editor, keys"
        // followed by the item's object name.
        QVERIFY2(planUnchanged(), (where + " " + k.item->objectName().toLatin1()).constData());
        if (k.item == s.edit->Kopieren1)
          QVERIFY2(QApplication::clipboard()->text() == expected, where.constData());
      }
    }
    // The keys may have changed the editor's text, so it is marked unmodified again before it is
    // closed.
    if (auto* e = qobject_cast<TextEditor*>(s.main->editorWindow.data())) e->SetModified(false);
    if (tw.inFrame) {
      // The QPointer turns null once the sub window is destroyed, which QTRY_VERIFY waits for.
      QPointer<QWidget> gone(sub);
      sub->close();
      QTRY_VERIFY(!gone);
    } else {
      CloseHelp();
    }
  }
  // No window, by menu or keys, raised a message.
  QVERIFY(s.sink.shown.empty());
}

void EditCommandsTest::nothingChangesWhileSimulatingOrTranslating() {
  Shell s;
  s.select({s.gate});
  s.edit->Kopieren1->trigger();
  // Mode 0 sets SimulationRunning and mode 1 sets Translating; both flags are cleared at the end
  // of each pass.
  for (int mode = 0; mode < 2; ++mode) {
    if (mode == 0)
      s.ws.sim.SimulationRunning = true;
    else
      s.ws.doc.Translating = true;
    const std::size_t before = s.ws.doc.Bauteile.size();
    // Delete, cut and insert are all triggered while the flag is set; none may change the count or
    // the saved state.
    for (QAction* a : {s.edit->Lschen1, s.edit->Ausschneiden, s.edit->Einfgen1}) a->trigger();
    // The Click forms report with false that they did nothing.
    QVERIFY(!s.edit->Wiederherstellen1Click());
    QVERIFY(!s.edit->MarkAllClick());
    QCOMPARE(s.ws.doc.Bauteile.size(), before);
    QVERIFY(s.ws.doc.ProjectSaved);
    s.ws.sim.SimulationRunning = false;
    s.ws.doc.Translating = false;
  }
  // The clipboard is still there afterwards.
  s.edit->Einfgen1->trigger();
  CHECK_DOCUMENT(s.ws);
  QCOMPARE(s.ws.doc.Bauteile.size(), std::size_t(5));
}

void EditCommandsTest::newAndOpenKeepWorkTheUserDidNotGiveUp() {
  Shell s;
  // An unsaved project makes both New and Open ask about saving first.
  s.ws.doc.ProjectSaved = false;
  const std::size_t before = s.ws.doc.Bauteile.size();

  // Cancel to message 4: neither New nor Open goes on.
  s.sink.answers = {kAnswerCancel, kAnswerCancel};
  QVERIFY(!s.main->DateiNeuClick());
  // With the second Cancel, Open never reaches its dialog, so openDialogs stays 0.
  s.main->DateiOeffnenClick();
  QCOMPARE(s.openDialogs, 0);
  QCOMPARE(s.ws.doc.Bauteile.size(), before);
  QCOMPARE(s.ws.doc.ProjectFileName, std::string("/p/MOTOR.pic"));

  // Yes with a save that fails keeps the document too.
  s.sink.answers = {kAnswerYes};
  // Yes leads to one save attempt, which fails, so Open stops before its dialog and the project
  // stays unsaved.
  s.main->DateiOeffnenClick();
  QCOMPARE(s.writes, 1);
  QCOMPARE(s.openDialogs, 0);
  QCOMPARE(s.ws.doc.Bauteile.size(), before);
  QVERIFY(!s.ws.doc.ProjectSaved);

  // A save that works lets Open go on to its dialog.
  s.writeSucceeds = true;
  s.sink.answers = {kAnswerYes};
  // The second save succeeds, so Open reaches its dialog; after the dialog returns no name, the
  // document is empty.
  s.main->DateiOeffnenClick();
  QCOMPARE(s.writes, 2);
  QCOMPARE(s.openDialogs, 1);
  QVERIFY(s.ws.doc.Bauteile.empty());
  CHECK_DOCUMENT(s.ws);
}

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT test class is
// declared in this .cpp file.
QTEST_MAIN(EditCommandsTest)
#include "edit_commands_test.moc"
