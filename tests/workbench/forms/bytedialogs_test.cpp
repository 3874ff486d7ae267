// The forms of the data element, the distributor, the constant level and the
// comment: captions in the three languages, filling and returning entries,
// the edit cycles with their messages, typing limits that keep stored
// values, and the text measure the workbench gives the core.
#include <QFontDatabase>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "FormTestKit.h"
#include "blocks/Blocks.h"
#include "blocks/Comment.h"
#include "blocks/Data8.h"
#include "blocks/Distributor.h"
#include "blocks/Gnd.h"
#include "model/Factory.h"
#include "model/Workspace.h"
#include "workbench/pages/QtCanvas.h"
#include "workbench/QtSeams.h"
#include "workbench/forms/CommentDialog.h"
#include "workbench/forms/values/Data8Dialog.h"
#include "workbench/forms/values/DistributorDialog.h"
#include "workbench/forms/logic/GndDialog.h"
#include "workbench/forms/ElementDialogs.h"

using namespace vx;
using namespace vx::wb;
using namespace vx::wbtest;

class ByteDialogsTest : public QObject {
  Q_OBJECT
private slots:
  // QtTest runs init before every test function and cleanup after it, so each test gets a new
  // TempHome and drops it when it finishes.
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void captions_data();
  void captions();
  void formsAreRegistered();
  void dataEditCycle();
  void dataNameBoxLimitsTypingButKeepsAStoredName();
  void distributorEditCycleAndCountLabel();
  void gndFormReturnsLevelAndAlignment();
  void commentFormKeepsTheOldFontOnCancel();
  void measureMatchesTheCanvas();

private:
  // Held by pointer so cleanup can end its life with reset between test functions.
  std::unique_ptr<TempHome> home_;
};

// Each row gives a language and fifteen expected texts, and captions() fetches them by those
// names. The order of every list must match the got list built there: data form, distributor form,
// level form, then comment form.
void ByteDialogsTest::captions_data() {
  AddCaptionRows(
      QStringList{"Daten Info", "Name", "Typ", "&OK", "&Abbruch", "Hilfe", "Verteiler Info",
                  "Name:", "Funktion", "Bit -> Byte", "GND und Vcc", "Ausrichtung", "Links",
                  "Kommentar", "&Font..."},
      QStringList{"Data Info", "Name", "Type", "&Ok", "&Cancel", "&Help", "Dispatcher Info", "Name",
                  "Function", "Bit -> Byte", "GND and Vcc", "Alignment", "Left", "Comment",
                  "&Font..."},
      QStringList{"Blocco gestione costanti ed A/D converter", "Nome", "Risoluzione", "&Ok",
                  "&Annulla", "Ai&uto", "Imposta", "Nome", "Funzione", "Codifica", "Pull UP & Down",
                  "Allinea", "Orienta a sinistra", "Inserisci un commento", "&Font..."});
}

// The four forms are built in the fetched language and their texts are compared as one list, so a
// failure prints the whole row. The object names are expected to stay the same in every language.
void ByteDialogsTest::captions() {
  QFETCH(int, language);
  QFETCH(QStringList, texts);
  Data8Dialog d(language);
  DistributorDialog bv(language);
  GndDialog gnd(language);
  CommentDialog c(language);
  QCOMPARE(d.objectName(), QString("TDialogData8"));
  QCOMPARE(bv.objectName(), QString("TDialogBV"));
  QCOMPARE(gnd.objectName(), QString("TDialogGND"));
  QCOMPARE(c.objectName(), QString("TDialogKommentar"));
  const QStringList got{d.windowTitle(),           d.Label1->text(),    d.RadioGroup1->title(),
                        d.OKBtn->text(),           d.CancelBtn->text(), d.HelpBtn->text(),
                        bv.windowTitle(),          bv.Label1->text(),   bv.RadioGroup1->title(),
                        bv.Items[0]->text(),       gnd.windowTitle(),   gnd.RadioGroup2->title(),
                        gnd.AlignItems[1]->text(), c.windowTitle(),     c.Button1->text()};
  QCOMPARE(got, texts);
  // The second resolution item reads "16-Bit" in every language, so it is checked outside the row
  // lists.
  QCOMPARE(d.Items[1]->text(), QString("16-Bit"));
  // These controls are found by object name, so renaming one in a form breaks the test even if its
  // caption is right.
  for (const char* name : {"BitBtn1", "BitBtn2", "BitBtn3"})
    QVERIFY(gnd.findChild<QPushButton*>(name));
  for (const char* name : {"IText", "Button1", "OKBtn", "CancelBtn"})
    QVERIFY(c.findChild<QWidget*>(name));
}

// A fresh Workspace and host are enough; after RegisterElementDialogs each of the four data types
// must have a form.
void ByteDialogsTest::formsAreRegistered() {
  Workspace ws;
  QtDialogHost host(ws);
  RegisterElementDialogs(host, ws);
  QVERIFY(host.hasForm<Data8DialogData>());
  QVERIFY(host.hasForm<DistributorDialogData>());
  QVERIFY(host.hasForm<GndDialogData>());
  QVERIFY(host.hasForm<CommentDialogData>());
}

void ByteDialogsTest::dataEditCycle() {
  FormRig r;
  // CreateBauteil returns the base element placed at 100,100; the static_cast holds because the
  // kind passed is the data element's own.
  auto* d = static_cast<TData8*>(CreateBauteil(r.ws, TData8::kKind, 100, 100));
  QStringList shown;
  // The handlers run in order, one for each time the form opens modally; done() reports whether
  // every handler was used.
  ModalScript script({
      OnForm<Data8Dialog>([&](Data8Dialog* f) {
        shown << f->IName->text() + "|" + QString::number(f->ItemIndex());
        // "70000" is expected to be refused: one message containing "20 :", and the form opens
        // again.
        SetText(f->IName, "70000");
        f->Items[1]->setChecked(true);
        f->OKBtn->click();
      }),
      OnForm<Data8Dialog>([&](Data8Dialog* f) {
        shown << f->IName->text() + "|" + QString::number(f->ItemIndex());
        SetText(f->IName, "adc3");
        f->OKBtn->click();
      }),
  });
  // Edit returns only after the form has been accepted, so both handlers have run by the next
  // line.
  d->Edit();
  QVERIFY(script.done());
  // The second opening shows the name back at "100" but keeps resolution index 1, chosen before
  // the refused OK.
  QCOMPARE(shown, (QStringList{"100|0", "100|1"}));
  QCOMPARE(r.sink.shown.size(), std::size_t(1));
  QVERIFY(Msg(r.sink, 0).contains("20 :"));
  // The typed "adc3" is stored in upper case, on both the element and its output.
  QCOMPARE(d->Name, std::string("ADC3"));
  QCOMPARE(d->Output.Name, std::string("ADC3"));
  QCOMPARE(int(d->Resolution), 1);
}

void ByteDialogsTest::dataNameBoxLimitsTypingButKeepsAStoredName() {
  // SetName puts 32 characters into the box, two more than typing allows.
  Data8Dialog f(2);
  const QString stored = QString(32, 'A');
  f.SetName(stored);
  QCOMPARE(f.IName->text(), stored);
  f.IName->setFocus();
  // end(false) puts the cursor at the end without selecting, so the typed key would append rather
  // than replace.
  f.IName->end(false);
  QTest::keyClicks(f.IName, "B");
  QCOMPARE(f.IName->text(), stored);  // longer than 30: typing adds nothing
  // Deleting still works above the limit: one Backspace leaves 31 characters.
  QTest::keyClick(f.IName, Qt::Key_Backspace);
  QCOMPARE(f.IName->text().size(), 31);
  // SetText simulates typing, so 35 lowercase c's are cut to 30 and come out in upper case.
  SetText(f.IName, QString(35, 'c'));
  QCOMPARE(f.IName->text(), QString(30, 'C'));
}

void ByteDialogsTest::distributorEditCycleAndCountLabel() {
  FormRig r;
  // Language 1 makes the count label German, which the expected labels below depend on.
  r.ws.Language = 1;
  auto* bv = static_cast<TBV*>(CreateBauteil(r.ws, TBV::kKind, 100, 100));
  QStringList labels;
  ModalScript script({
      OnForm<DistributorDialog>([&](DistributorDialog* f) {
        labels << f->Label2->text();
        // Choosing the second function changes the label from inputs to outputs, with the same
        // range of 1 to 16.
        f->Items[1]->click();
        labels << f->Label2->text();
        // "17" is outside 1 to 16, so OK is expected to give one message containing "16 :" and to
        // open the form again.
        SetText(f->IAnzahl, "17");
        f->OKBtn->click();
      }),
      OnForm<DistributorDialog>([&](DistributorDialog* f) {
        // The refused count goes back to the stored "2", while the function choice made in the
        // refused attempt is kept.
        QCOMPARE(f->IAnzahl->text(), QString("2"));
        QCOMPARE(f->ItemIndex(), 1);
        labels << f->Label2->text();
        SetText(f->IAnzahl, "12");
        f->OKBtn->click();
      }),
  });
  bv->Edit();
  QVERIFY(script.done());
  // The umlaut is built from its code point so the comparison does not depend on how the source
  // file is encoded.
  const QString ae = QStringLiteral(u"\u00E4");
  QCOMPARE(labels, (QStringList{"Anzahl der Eing" + ae + "nge (1-16)",
                                "Anzahl der Ausg" + ae + "nge (1-16)",
                                "Anzahl der Ausg" + ae + "nge (1-16)"}));
  QCOMPARE(r.sink.shown.size(), std::size_t(1));
  QVERIFY(Msg(r.sink, 0).contains("16 :"));
  QCOMPARE(int(bv->BitCount), 12);
  QCOMPARE(int(bv->ByteToBit), 1);
  // The height follows the accepted count: 240 for 12.
  QCOMPARE(bv->Height, 240);
}

void ByteDialogsTest::gndFormReturnsLevelAndAlignment() {
  FormRig r;
  auto* g = static_cast<TGnd*>(CreateBauteil(r.ws, TGnd::kKind, 100, 100));
  // In this form BitBtn1 acts as OK. Both groups start at their first item.
  ModalScript script({OnForm<GndDialog>([](GndDialog* f) {
    QCOMPARE(f->LevelIndex(), 0);
    QCOMPARE(f->AlignmentIndex(), 0);
    f->LevelItems[1]->click();
    f->AlignItems[1]->click();
    f->BitBtn1->click();
  })});
  g->Edit();
  QVERIFY(script.done());
  // The second level item renames the element to "VCC", and the second alignment item puts its
  // output on side 0 at X 10.
  QCOMPARE(g->Name, std::string("VCC"));
  QCOMPARE(int(g->Output.Side), 0);
  QCOMPARE(g->Output.X, 10);
}

void ByteDialogsTest::commentFormKeepsTheOldFontOnCancel() {
  FormRig r;
  auto* t = static_cast<TText*>(CreateBauteil(r.ws, TText::kKind, 100, 100));
  // Replaces the form's font and colour pickers with lambdas that return fixed choices at once, so
  // no system dialog opens during the test.
  const auto pickCourier = [](CommentDialog* f) {
    f->chooseFont = [](QFont& font, QWidget*) {
      font = QFont("Courier");
      font.setPointSize(12);
      font.setItalic(true);
      return true;
    };
    f->chooseColor = [](Color& c, QWidget*) {
      c = 0x0000FF;
      return true;
    };
  };
  ModalScript cancel({OnForm<CommentDialog>([&](CommentDialog* f) {
    QCOMPARE(f->IText->text(), QString("Comment"));
    pickCourier(f);
    // Button1 runs the font picker. The Cancel that follows must leave the element's font at
    // "ARIAL".
    f->Button1->click();
    f->CancelBtn->click();
  })});
  t->Edit();
  QVERIFY(cancel.done());
  QCOMPARE(t->CommentFont.name, std::string("ARIAL"));
  ModalScript ok({OnForm<CommentDialog>([&](CommentDialog* f) {
    pickCourier(f);
    SetText(f->IText, "Pumpe");
    f->Button1->click();
    // Button2 is clicked before OK, and afterwards the element's colour is 0x0000FF as the colour
    // lambda returns.
    f->Button2->click();
    f->OKBtn->click();
  })});
  t->Edit();
  QVERIFY(ok.done());
  QCOMPARE(t->CommentText, std::string("Pumpe"));
  QCOMPARE(t->CommentFont.name, std::string("Courier"));
  QCOMPARE(t->CommentFont.height, 16);  // 12 points as a positive height
  QCOMPARE(int(t->CommentFont.style), int(kFontItalic));
  QCOMPARE(t->FontColor, Color(0x0000FF));
}

// The same text is measured through a QtCanvas on a 200 by 100 image and through MeasureTextQt.
// The widths and heights must match, even for a font name that does not exist, set in bold.
void ByteDialogsTest::measureMatchesTheCanvas() {
  QImage img(200, 100, QImage::Format_RGB32);
  QtCanvas c(&img);
  for (const FontSpec& f : {FontSpec{"ARIAL", 14, 0}, FontSpec{"NO SUCH FONT", 22, kFontBold}}) {
    c.setFontStyle(f.style);
    c.setFont(f.name, f.height);
    const TextSize a = c.textExtent("Kommentar 123");
    const TextSize b = MeasureTextQt(f, "Kommentar 123");
    QCOMPARE(a.cx, b.cx);
    QCOMPARE(a.cy, b.cy);
    // A positive width shows the unknown font still measures as real text and does not come out as
    // zero.
    QVERIFY(b.cx > 0);
  }
}

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ByteDialogsTest)
#include "bytedialogs_test.moc"
