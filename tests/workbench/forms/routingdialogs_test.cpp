// The label, multiplexer, table and table lookup forms: captions in the
// three languages, registration, filling and returning entries, the edit
// cycles with their messages, and the table editor's scrolling, display
// modes, type change and text files.
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "FormTestKit.h"
#include "blocks/Blocks.h"
#include "blocks/Label.h"
#include "blocks/Mux.h"
#include "blocks/Table.h"
#include "blocks/TableCall.h"
#include "model/Factory.h"
#include "model/Workspace.h"
#include "workbench/QtSeams.h"
#include "workbench/forms/values/CallDialog.h"
#include "workbench/forms/LabelDialog.h"
#include "workbench/forms/values/MuxDialog.h"
#include "workbench/forms/values/TableDialog.h"
#include "workbench/forms/ElementDialogs.h"

using namespace vx;
using namespace vx::wb;
using namespace vx::wbtest;

class RoutingDialogsTest : public QObject {
  Q_OBJECT
private slots:
  // A fresh TempHome for each test function, dropped by cleanup before the next one.
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void captions();
  void formsAreRegistered();
  void labelFormShowsTheRoleAndKeepsALongName();
  void muxEditCycleRejectsTheCountAndShowsAgain();
  void callFormRefusesTheUnnamedTable();
  void tableEditorScrollsAndTakesTypedRows();
  void tableEditorDisplayModesAndTypeChange();
  void tableEditorLoadsAndSavesTextFiles();
  void tableEditCycleStoresOnOkOnly();
  void tableLengthIsStoredOnlyAtAValidOk();

private:
  std::unique_ptr<TempHome> home_;
};

void RoutingDialogsTest::captions() {
  // The umlaut is built from its code point and joined into the expected German strings.
  const QString ae = QStringLiteral(u"\u00E4");
  struct Row {
    int lang;
    QStringList label, mux, call, table;
  };
  // One row per language: 1 German, 2 English, 3 Italian. Each list holds the texts in the order
  // the QStringList for that form is built below, so reordering either side breaks the match.
  const std::vector<Row> rows = {
      {1,
       {"Label Info", "Verbunden mit", "Name", "(leer = auto)", "Typ", " ist Ziel", " ist Quelle",
        "&OK", "&Abbruch", "Hilfe"},
       {"Multiplexer Info", "Name:", "Anzahl der Eing" + ae + "nge (2-8)", "Funktion", "n zu 1",
        "1 zu n", "Typ", "Cancel", "Hilfe"},
       {"Call Info", "Name des Unterprogrammes", "Typ", "&Abbruch", "Hilfe"},
       {"Tabellen Info", "&Laden...", "&Speichern...", "Name", "L" + ae + "nge", "Anzeige",
        " &Bin" + ae + "r", "Typ"}},
      {2,
       {"Label Info", "Connected to", "Name", "(empty = auto)", "Type", "is destination",
        "is source", "&Ok", "&Cancel", "&Help"},
       {"Multiplexer Info", "Name", "Number of inputs (2 - 8)", "Function", "n to 1", "1 to n",
        "Type", "Cancel", "&Help"},
       {"Call Info", "Name of subroutine", "Type", "&Cancel", "&Help"},
       {"Table Info", "&Load...", "&Save...", "Name", "Length", "Display", "&Binary", "type"}},
      {3,
       {"Gestione etichette schema ettrico", "Connetti a...", "Nome", "(vuoto = auto)", "Definisci",
        "destinazione", "sorgente", "&Ok", "&Annulla", "Ai&uto"},
       {"Gestione modulo multiplexer", "Nome", "Numero degli inputs (2...8)", "Funzione",
        "multiplexer", "demultiplexer", "Risoluzione", "Cancel", "Ai&uto"},
       {"Blocco gestione subroutine", "Nome della subroutine", "Risoluzione", "&Annulla", "Ai&uto"},
       {"Gestione della tavola di conversione", "&Apri", "&Salva....", "Nome", "Dimensione",
        "Definizione", "&Binario", "Scrivi"}},
  };
  for (const Row& r : rows) {
    LabelDialog l(r.lang);
    QCOMPARE(
        (QStringList{l.windowTitle(), l.GroupBox1->title(), l.GroupBox2->title(), l.Label1->text(),
                     l.RadioGroup1->title(), l.Items[0]->text(), l.Items[1]->text(),
                     l.BitBtn1->text(), l.BitBtn2->text(), l.BitBtn3->text()}),
        r.label);
    MuxDialog m(r.lang);
    QCOMPARE(
        (QStringList{m.windowTitle(), m.Label1->text(), m.Label2->text(), m.RadioGroup1->title(),
                     m.FunctionItems[0]->text(), m.FunctionItems[1]->text(), m.RadioGroup2->title(),
                     m.CancelBtn->text(), m.HelpBtn->text()}),
        r.mux);
    CallDialog c(r.lang);
    QCOMPARE((QStringList{c.windowTitle(), c.Label1->text(), c.RadioGroup1->title(),
                          c.CancelBtn->text(), c.HelpBtn->text()}),
             r.call);
    Workspace ws;
    ws.Language = static_cast<std::uint8_t>(r.lang);
    // The table form takes its language from the workspace, not from a constructor argument like
    // the other three forms.
    TableDialog t(TableDialogData{}, ws);
    QCOMPARE((QStringList{t.windowTitle(), t.Button1->text(), t.Button2->text(), t.Label1->text(),
                          t.Label2->text(), t.RadioGroup1->title(), t.DisplayItems[2]->text(),
                          t.RadioGroup2->title()}),
             r.table);
  }
  // The German count caption follows the function.
  MuxDialog m(1);
  // SetFunction(1) is the 1-to-n choice, and the German count caption then speaks of outputs
  // instead of inputs.
  m.SetFunction(1);
  QCOMPARE(m.Label2->text(), "Anzahl der Ausg" + ae + "nge (2-8)");
}

void RoutingDialogsTest::formsAreRegistered() {
  Workspace ws;
  QtDialogHost host(ws);
  // All four data types must be bound to a form by RegisterElementDialogs.
  RegisterElementDialogs(host, ws);
  QVERIFY(host.hasForm<LabelDialogData>());
  QVERIFY(host.hasForm<MuxDialogData>());
  QVERIFY(host.hasForm<TableDialogData>());
  QVERIFY(host.hasForm<CallDialogData>());
}

// A source label with a 32-character name. The form must show the name whole, list the two
// sources, and switch role and boxes when the destination choice is clicked.
void RoutingDialogsTest::labelFormShowsTheRoleAndKeepsALongName() {
  FormRig r;
  LabelDialogData d;
  d.isSource = 1;
  d.name = std::string(32, 'L');
  d.joined = d.name;
  d.sources = {"ALPHA", "BETA"};
  QString seenName;
  bool comboHidden = false;
  ModalScript script({OnForm<LabelDialog>([&](LabelDialog* f) {
    seenName = f->Edit1->text();
    // As a source, the form hides GroupBox1, the "Connected to" box, and shows GroupBox2, the
    // "Name" box. Clicking Items[0], "is destination", swaps the two boxes and sets isSource to 0.
    comboHidden = !f->GroupBox1->isVisible() && f->GroupBox2->isVisible();
    QCOMPARE(f->ComboBox1->count(), 2);
    f->Items[0]->click();
    QVERIFY(f->GroupBox1->isVisible());
    QVERIFY(!f->GroupBox2->isVisible());
    // The joined name is typed in lower case. It is compared upper-cased below, so the test holds
    // whatever case the form stores.
    f->ComboBox1->setEditText("beta");
    f->BitBtn1->click();
  })});
  QVERIFY(r.host.showDialog(d));
  QVERIFY(script.done());
  QCOMPARE(seenName.size(), 32);
  QVERIFY(comboHidden);
  QCOMPARE(d.isSource, 0);
  QCOMPARE(QString::fromStdString(d.joined).toUpper(), QString("BETA"));
}

// A count of 9 is outside the 2 to 8 the caption names. OK is refused with message 26, and the
// form comes back showing the stored 2, not the 9 typed. Demux still ends at 1, although only the
// refused pass clicked 1 to n.
void RoutingDialogsTest::muxEditCycleRejectsTheCountAndShowsAgain() {
  FormRig r;
  auto* mux = static_cast<TMux*>(CreateBauteil(r.ws, TMux::kKind, 100, 100));
  QStringList shown;
  ModalScript script({OnForm<MuxDialog>([&](MuxDialog* f) {
                        shown << f->IAnzahl->text();
                        SetText(f->IAnzahl, "9");
                        f->FunctionItems[1]->click();
                        f->OKBtn->click();
                      }),
                      OnForm<MuxDialog>([&](MuxDialog* f) {
                        shown << f->IAnzahl->text();
                        SetText(f->IAnzahl, "4");
                        f->TypeItems[1]->click();
                        f->OKBtn->click();
                      })});
  mux->Edit();
  QVERIFY(script.done());
  QCOMPARE(shown, (QStringList{"2", "2"}));
  QVERIFY(Mentions(r.sink, 0, "26"));
  QCOMPARE(int(mux->Ways), 4);
  QCOMPARE(int(mux->Demux), 1);
  QCOMPARE(int(mux->Resolution), 1);
  // The element's height follows its way count, and 120 is the value expected for four ways.
  QCOMPARE(mux->Height, 120);
}

void RoutingDialogsTest::callFormRefusesTheUnnamedTable() {
  FormRig r;
  CreateBauteil(r.ws, TTabelle::kKind, 100, 100);
  auto* call = static_cast<TCall*>(CreateBauteil(r.ws, TCall::kKind, 300, 100));
  ModalScript script({OnForm<CallDialog>([&](CallDialog* f) {
                        QCOMPARE(f->ICall->text(), QString("?????"));
                        QVERIFY(f->ICall->completer());
                        f->OKBtn->click();
                      }),
                      OnForm<CallDialog>([&](CallDialog* f) {
                        // The box upper-cases while typing, so "tab" reads TAB at once.
                        // TypeItems[1] sets Resolution to 1.
                        SetText(f->ICall, "tab");
                        QCOMPARE(f->ICall->text(), QString("TAB"));
                        f->TypeItems[1]->click();
                        f->OKBtn->click();
                      })});
  call->Edit();
  QVERIFY(script.done());
  QVERIFY(Mentions(r.sink, 0, "14"));
  QCOMPARE(call->Name, std::string("TAB"));
  QCOMPARE(int(call->Resolution), 1);
}

void RoutingDialogsTest::tableEditorScrollsAndTakesTypedRows() {
  Workspace ws;
  ScriptedSink sink;
  ws.seams.messages = &sink;
  TableDialogData d;
  // Forty rows, each holding its own index as value, in a form that shows eight rows at a time.
  d.length = 40;
  for (int i = 0; i < kTableEntries; ++i)
    d.entries[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
  TableDialog f(d, ws);
  f.show();
  QVERIFY(f.ScrollBar1->isEnabled());
  // The scroll range is the length minus the eight visible rows: 40 - 8 = 32.
  QCOMPARE(f.ScrollBar1->maximum(), 32);
  QCOMPARE(f.Indexes[0]->text(), QString("0"));
  // Three notations: $ for hex, % for binary, ' for a character. $1FF is 511, too large for an
  // 8-bit entry.
  SetText(f.Rows[0], "$1FF");
  SetText(f.Rows[1], "%101");
  SetText(f.Rows[2], "'A");
  // Scrolling takes in the visible rows before showing row 8 onward. The 511 is cut and reported
  // once with message 43, and Store below reads rows 1 and 2 as 5 and 65.
  f.ScrollBar1->setValue(8);
  QCOMPARE(f.Indexes[0]->text(), QString("8"));
  QCOMPARE(f.Rows[0]->text(), QString("8"));
  QVERIFY(Mentions(sink, 0, "43"));
  QCOMPARE(sink.shown.size(), std::size_t(1));
  // The arrow key past the last row scrolls by one; the wheel too.
  f.Rows[7]->setFocus();
  // Down on the last visible row moves the view one row (8 to 9), and PageDown moves it a page of
  // eight (9 to 17).
  QTest::keyClick(f.Rows[7], Qt::Key_Down);
  QCOMPARE(f.ScrollBar1->value(), 9);
  QTest::keyClick(f.Rows[7], Qt::Key_PageDown);
  QCOMPARE(f.ScrollBar1->value(), 17);
  // A shorter length moves the rows back into the table.
  SetText(f.Edit18, "12");  // passes the length 1 on the way
  // The new maximum is 12 - 8 = 4. The view stood at 17, past that maximum, so it starts again at
  // index 0.
  QCOMPARE(f.ScrollBar1->maximum(), 4);
  QCOMPARE(f.Indexes[0]->text(), QString("0"));
  SetText(f.Edit18, "300");
  // A length above 256 is set back to 256 in the box, and message 44 is shown.
  QCOMPARE(f.Edit18->text(), QString("256"));
  QVERIFY(Mentions(sink, 1, "44"));
  TableDialogData out;
  SetText(f.Rows[7], "77");  // typed, then OK without scrolling
  // Store also reads rows typed since the last scroll, so Rows[7] gives entries[7] = 77, and the
  // earlier 511 arrives as 255.
  f.Store(out);
  QCOMPARE(out.entries[0], std::uint16_t(255));
  QCOMPARE(out.entries[1], std::uint16_t(5));
  QCOMPARE(out.entries[2], std::uint16_t(65));
  QCOMPARE(out.entries[7], std::uint16_t(77));
  QCOMPARE(out.length, 256);
}

void RoutingDialogsTest::tableEditorDisplayModesAndTypeChange() {
  Workspace ws;
  ScriptedSink sink;
  ws.seams.messages = &sink;
  TableDialogData d;
  d.length = 200;
  d.entries[0] = 65;
  d.entries[1] = 200;
  TableDialog f(d, ws);
  f.show();
  // Display modes 0 to 3 are decimal, $ hex, % binary with eight digits, and ' character. 200 is
  // 0xC8 and shows as the character with that code.
  const QStringList want[] = {{"65", "200"},
                              {"$41", "$C8"},
                              {"%01000001", "%11001000"},
                              {"'A", QString("'") + QChar(0xC8)}};
  for (int mode = 0; mode < 4; ++mode) {
    f.DisplayItems[static_cast<std::size_t>(mode)]->click();
    QCOMPARE((QStringList{f.Rows[0]->text(), f.Rows[1]->text()}), want[mode]);
  }
  f.DisplayItems[1]->click();
  // In hex display, text without a prefix is still read as decimal: 1000 shows as $03E8 once the
  // type is 16 bits.
  SetText(f.Rows[0], "1000");
  f.TypeItems[1]->click();  // 16 bits: the length 200 is too long
  // A 16-bit table holds at most 128 entries here, so the length 200 falls to 128 with message 44.
  QCOMPARE(f.Edit18->text(), QString("128"));
  QVERIFY(Mentions(sink, 0, "44"));
  QCOMPARE(f.Rows[0]->text(), QString("$03E8"));
  f.TypeItems[0]->click();  // back to 8 bits: 1000 is cut and reported
  // Back at 8 bits, 0x3E8 keeps its low byte, $E8, and message 43 reports the cut.
  QCOMPARE(f.Rows[0]->text(), QString("$E8"));
  QVERIFY(Mentions(sink, 1, "43"));
}

void RoutingDialogsTest::tableEditorLoadsAndSavesTextFiles() {
  Workspace ws;
  ScriptedSink sink;
  ws.seams.messages = &sink;
  QTemporaryDir dir;
  const QString in = dir.filePath("in.txt");
  {
    QFile file(in);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Four CRLF lines: 5, $10, an empty line and 300.
    file.write("5\r\n$10\r\n\r\n300\r\n");
  }
  TableDialog f(TableDialogData{}, ws);
  f.show();
  f.DisplayItems[1]->click();
  QVERIFY(f.LoadFile(in));
  // The empty line is skipped, which gives length 3. Loading resets the display to decimal, and
  // 300 arrives as 44 (0x12C keeps 0x2C) with message 43.
  QCOMPARE(f.Edit18->text(), QString("3"));
  QVERIFY(f.DisplayItems[0]->isChecked());
  QCOMPARE((QStringList{f.Rows[0]->text(), f.Rows[1]->text(), f.Rows[2]->text()}),
           (QStringList{"5", "16", "44"}));
  QVERIFY(Mentions(sink, 0, "43"));
  // Three rows fit in the eight shown, so the scroll bar is disabled.
  QVERIFY(!f.ScrollBar1->isEnabled());
  SetText(f.Rows[1], "17");  // typed, saved without scrolling
  const QString out = dir.filePath("out.txt");
  QVERIFY(f.SaveFile(out));
  QFile saved(out);
  QVERIFY(saved.open(QIODevice::ReadOnly));
  // Save writes each entry up to the length in decimal, one per CRLF line. That includes the 17
  // typed without scrolling.
  QCOMPARE(saved.readAll(), QByteArray("5\r\n17\r\n44\r\n"));
  // Files that cannot be read or written: a message, nothing changed.
  QVERIFY(!f.LoadFile(dir.filePath("missing.txt")));
  // Message 7 is for a file that cannot be read and 5 for one that cannot be written. The length
  // stays 3 after both.
  QVERIFY(Mentions(sink, 1, "7"));
  QVERIFY(!f.SaveFile(dir.filePath("no/such/folder/t.txt")));
  QVERIFY(Mentions(sink, 2, "5"));
  QCOMPARE(f.Edit18->text(), QString("3"));
  // A name without an extension gets ".txt", so Load's filter shows it.
  QVERIFY(f.SaveFile(dir.filePath("segtab")));
  QVERIFY(QFileInfo::exists(dir.filePath("segtab.txt")));
  QVERIFY(!QFileInfo::exists(dir.filePath("segtab")));
  // A FIFO is refused at once, loading and saving, instead of waited on.
  const QString fifo = dir.filePath("pipe.txt");
  // mkfifo comes from sys/stat.h. The pipe has no other end open, so the form must refuse it
  // rather than block on it.
  QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QVERIFY(!f.LoadFile(fifo));
  QVERIFY(Mentions(sink, 3, "7"));
  QVERIFY(!f.SaveFile(fifo));
  QVERIFY(Mentions(sink, 4, "5"));
  // Five messages in all: the 43 from loading, the two for missing paths and the two for the pipe.
  QCOMPARE(sink.shown.size(), std::size_t(5));
}

void RoutingDialogsTest::tableLengthIsStoredOnlyAtAValidOk() {
  // Keys into the length box, as the user presses them.
  const auto press = [](TableDialog* f, std::initializer_list<Qt::Key> keys) {
    f->Edit18->setFocus();
    for (const Qt::Key k : keys) QTest::keyClick(f->Edit18, k);
  };
  struct Row {
    const char* what;
    std::function<void(TableDialog*)> edit;  // ends with OK or Cancel
    int length;                              // the table's afterwards
    std::size_t lengthMessages;              // message 44 shown
  };
  const Row rows[] = {
      {"emptied by End and three BackSpaces, OK refused, then Cancel",
       [&](TableDialog* f) {
         // From "20", End and two BackSpaces empty the box, and the third finds nothing left. OK
         // refuses an empty length with message 44 and puts the focus back in the box.
         press(f, {Qt::Key_End, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace});
         QCOMPARE(f->Edit18->text(), QString());
         f->BitBtn1->click();
         QVERIFY2(f->isVisible(), "an empty length keeps the form open");
         QVERIFY(f->Edit18->hasFocus());
         f->BitBtn2->click();
       },
       20, 1},
      {"emptied, OK refused, 20 typed again, OK",
       [&](TableDialog* f) {
         press(f, {Qt::Key_End, Qt::Key_Backspace, Qt::Key_Backspace});
         f->BitBtn1->click();
         QVERIFY(f->isVisible());
         QTest::keyClicks(f->Edit18, "20");
         f->BitBtn1->click();
       },
       20, 1},
      {"20 -> 2 -> 20 while typing, OK",
       [&](TableDialog* f) {
         // End, BackSpace and 0 pass through 2 on the way back to 20, and no message is shown for
         // the passing value.
         press(f, {Qt::Key_End, Qt::Key_Backspace, Qt::Key_0});
         f->BitBtn1->click();
       },
       20, 0},
      {"a shorter length, Cancel",
       [&](TableDialog* f) {
         SetText(f->Edit18, "5");
         f->BitBtn2->click();
       },
       20, 0},
      {"a shorter length, OK",
       [&](TableDialog* f) {
         // The only row that stores a new length.
         SetText(f->Edit18, "5");
         f->BitBtn1->click();
       },
       5, 0},
  };
  for (const Row& row : rows) {
    FormRig r;
    auto* table = static_cast<TTabelle*>(CreateBauteil(r.ws, TTabelle::kKind, 100, 100));
    table->Length = 20;
    for (int i = 0; i < kTableEntries; ++i)
      table->Entries[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(200 - i);
    // A copy that later shows entries beyond a shorter length survive. They were set to 200 - i,
    // so none of them is zero.
    const TableValues entries = table->Entries;
    // The table as every keystroke leaves it.
    std::vector<int> lengths;
    ModalScript script({OnForm<TableDialog>([&](TableDialog* f) {
      QCOMPARE(f->Edit18->text(), QString("20"));
      // With f as context, the connection is dropped when the form is destroyed, so the lambda
      // cannot outlive lengths or table.
      connect(f->Edit18, &QLineEdit::textChanged, f, [&] { lengths.push_back(table->Length); });
      row.edit(f);
    })});
    table->Edit();
    QVERIFY2(script.done(), row.what);
    // At least one keystroke must have changed the box, or the loop below would check nothing.
    QVERIFY2(!lengths.empty(), row.what);
    for (const int l : lengths) QVERIFY2(l == 20, row.what);
    QVERIFY2(table->Length == row.length, row.what);
    // Values beyond a shorter length are kept, typed away or stored.
    QVERIFY2(table->Entries == entries, row.what);
    // Only the rows that emptied the box show a message, and that message is 44.
    QVERIFY2(r.sink.shown.size() == row.lengthMessages, row.what);
    for (std::size_t i = 0; i < row.lengthMessages; ++i)
      QVERIFY2(Mentions(r.sink, i, "44"), row.what);
  }
}

// A fresh table is named TAB and holds 0 in entry 0. Cancel must leave both, and OK must store the
// typed 99 and the upper-cased name.
void RoutingDialogsTest::tableEditCycleStoresOnOkOnly() {
  FormRig r;
  auto* table = static_cast<TTabelle*>(CreateBauteil(r.ws, TTabelle::kKind, 100, 100));
  ModalScript cancel({OnForm<TableDialog>([&](TableDialog* f) {
    SetText(f->Rows[0], "99");
    SetText(f->Edit17, "OTHER");
    f->BitBtn2->click();
  })});
  table->Edit();
  QVERIFY(cancel.done());
  QCOMPARE(table->Entries[0], std::uint16_t(0));
  QCOMPARE(table->Name, std::string("TAB"));
  ModalScript ok({OnForm<TableDialog>([&](TableDialog* f) {
    SetText(f->Rows[0], "99");
    SetText(f->Edit17, "sine");
    f->BitBtn1->click();
  })});
  table->Edit();
  QVERIFY(ok.done());
  QCOMPARE(table->Entries[0], std::uint16_t(99));
  QCOMPARE(table->Name, std::string("SINE"));
}

QTEST_MAIN(RoutingDialogsTest)
#include "routingdialogs_test.moc"
