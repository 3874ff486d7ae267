// Entries through the real property forms of the counter, data element,
// pulse input and output, EEPROM, UART, UART data element, LCD module and text, label,
// limiter, mono-flop, multiplexer, one-shot, up/down counter and table: a stored text
// longer than its box's limit opens whole and comes back unchanged, typing stops at the
// limit, and the entries the element takes or refuses. For every count and
// length the project reader or the translation bounds, the largest the form
// takes saves and reopens, and one more is refused.
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include "FormTestKit.h"
#include "blocks/Counter.h"
#include "blocks/Data8.h"
#include "blocks/Distributor.h"
#include "blocks/EEPROM.h"
#include "blocks/Gate.h"
#include "blocks/Include.h"
#include "blocks/LCDBase.h"
#include "blocks/LCDText.h"
#include "blocks/Label.h"
#include "blocks/Limit.h"
#include "blocks/MonoFlop.h"
#include "blocks/Mux.h"
#include "blocks/OneShot.h"
#include "blocks/PulseInput.h"
#include "blocks/PulseOutput.h"
#include "blocks/Table.h"
#include "blocks/UData.h"
#include "blocks/Uart.h"
#include "blocks/UpDownCounter.h"
#include "model/Factory.h"
#include "model/ProjectFile.h"
#include "model/Text.h"
#include "workbench/forms/logic/CounterDialog.h"
#include "workbench/forms/values/Data8Dialog.h"
#include "workbench/forms/peripherals/EEDialog.h"
#include "workbench/forms/peripherals/LCDDialogs.h"
#include "workbench/forms/LabelDialog.h"
#include "workbench/forms/values/LimitDialog.h"
#include "workbench/forms/logic/MonoFlopDialog.h"
#include "workbench/forms/values/MuxDialog.h"
#include "workbench/forms/peripherals/PulsInDialog.h"
#include "workbench/forms/peripherals/PulsOutDialog.h"
#include "workbench/forms/values/TableDialog.h"
#include "workbench/forms/peripherals/UDataDialog.h"
#include "workbench/forms/peripherals/UartDialog.h"
#include "workbench/forms/logic/UpDownDialog.h"

using namespace vx;
using namespace vx::wb;
using namespace vx::wbtest;

namespace {

// Opens the form through `show` with `field` of `base` holding the stored
// text.
template <typename Data>
ShowWith Through(bool (*show)(Data&, int, QWidget*), std::string Data::*field, Data base = {}) {
  // Each call starts from a fresh copy of `base`, so the EEPROM and UART rows keep the boxes their
  // base data opens, and no row sees what an earlier row stored. The stored text goes into `field`
  // before the form is shown.
  return [show, field, base](const std::string& stored, std::string& back) {
    Data d = base;
    d.*field = stored;
    const bool ok = show(d, 2, nullptr);
    // The field is read back whether or not the form was accepted, so the check can compare it
    // with the text that was stored.
    back = d.*field;
    return ok;
  };
}

// The table's form takes the workspace too.
ShowWith TableName() {
  // A new FormRig is built on each call, so each showing of the table form gets its own workspace.
  return [](const std::string& stored, std::string& back) {
    FormRig rig;
    TableDialogData d;
    d.name = stored;
    const bool ok = ShowTableDialog(d, rig.ws, nullptr);
    back = d.name;
    return ok;
  };
}

// Base data for the EEPROM rows: the external kind, which the refusal test also picks through
// RadioButton2, and a device EEPROM size of 64.
EEDialogData ExternalEE() {
  EEDialogData d;
  d.external = true;
  d.deviceEepromSize = 64;
  return d;
}

// Base data for the UART rows: rs485 on, as the refusal rows tick CheckBox2 before they use the
// DIR box (Edit4), and ownRate on for the SPBRG row.
UartDialogData UartWithEveryBox() {
  UartDialogData d;
  d.rs485 = true;
  d.ownRate = true;
  return d;
}

// `n` characters, digits when the box takes only digits.
std::string LongText(int n, bool digits) {
  std::string s;
  // Digits cycle through 1 to 9, so they never include 0, and letters cycle through A to Z. For
  // example, n = 12 with digits gives "123456789123", and n = 28 without digits gives the alphabet
  // followed by "AB".
  for (int i = 0; i < n; ++i) s += digits ? char('1' + i % 9) : char('A' + i % 26);
  return s;
}

}  // namespace

// Each test function runs against its own TempHome, which init creates and cleanup destroys, so
// files written by one test are gone before the next.
class FormEntriesTest : public QObject {
  Q_OBJECT
private slots:
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void aLongStoredTextIsKeptWhole();
  void pulseInputEntries();
  void uartDataEntries();
  void aRefusedLineNamesItAndItsEntry();
  void theLargestCountTheFormTakesReopens();

private:
  std::unique_ptr<TempHome> home_;
};

// Each row names a form's field, the object name of its box and the most characters that box takes
// when typed. Stored texts 1 and 300 characters past that limit must open whole and come back
// unchanged.
void FormEntriesTest::aLongStoredTextIsKeptWhole() {
  // row labels the failure. show opens the form with a stored text. box is the widget's object
  // name. limit is the typing limit. digits picks a digit text for boxes that take only digits.
  const struct {
    const char* row;
    ShowWith show;
    const char* box;
    int limit;
    bool digits;
  } rows[] = {
      {"counter name", Through(ShowCounterDialog, &CounterDialogData::name), "IName", 255, false},
      {"counter outputs", Through(ShowCounterDialog, &CounterDialogData::count), "IAnzahl", 255,
       true},
      {"data name", Through(ShowData8Dialog, &Data8DialogData::name), "IName", 30, false},
      {"pulse input name", Through(ShowPulsInDialog, &PulsInDialogData::name), "IName", 255, false},
      {"pulse output name", Through(ShowPulsOutDialog, &PulsOutDialogData::name), "Edit1", 30,
       false},
      {"EEPROM size", Through(ShowEEDialog, &EEDialogData::size, ExternalEE()), "Edit1", 5, true},
      {"EEPROM bus address", Through(ShowEEDialog, &EEDialogData::busAddress, ExternalEE()),
       "Edit4", 2, true},
      {"EEPROM SDA", Through(ShowEEDialog, &EEDialogData::sda, ExternalEE()), "ComboBox1", 32,
       false},
      {"EEPROM SCL", Through(ShowEEDialog, &EEDialogData::scl, ExternalEE()), "ComboBox2", 32,
       false},
      {"UART name", Through(ShowUartDialog, &UartDialogData::name, UartWithEveryBox()), "Edit1", 30,
       false},
      {"UART Tx", Through(ShowUartDialog, &UartDialogData::txPin, UartWithEveryBox()), "Edit2", 30,
       false},
      {"UART Rx", Through(ShowUartDialog, &UartDialogData::rxPin, UartWithEveryBox()), "Edit3", 30,
       false},
      {"UART DIR", Through(ShowUartDialog, &UartDialogData::dirPin, UartWithEveryBox()), "Edit4",
       30, false},
      {"UART SPBRG", Through(ShowUartDialog, &UartDialogData::spbrg, UartWithEveryBox()), "Edit5",
       3, true},
      {"UART data interface", Through(ShowUDataDialog, &UDataDialogData::uartName), "ComboBox1", 32,
       false},
      {"LCD name", Through(ShowLCDBaseDialog, &LCDBaseDialogData::name), "Edit1", 30, false},
      {"LCD port", Through(ShowLCDBaseDialog, &LCDBaseDialogData::port), "Edit2", 32, false},
      {"LCD enable", Through(ShowLCDBaseDialog, &LCDBaseDialogData::enable), "Edit3", 5, false},
      {"LCD lines", Through(ShowLCDBaseDialog, &LCDBaseDialogData::rows), "Edit4", 1, true},
      {"LCD characters", Through(ShowLCDBaseDialog, &LCDBaseDialogData::chars), "Edit5", 2, true},
      {"LCD text", Through(ShowLCDTextDialog, &LCDTextDialogData::text), "Edit1", 255, false},
      {"LCD column", Through(ShowLCDTextDialog, &LCDTextDialogData::column), "Edit2", 30, false},
      {"LCD line", Through(ShowLCDTextDialog, &LCDTextDialogData::line), "Edit3", 30, false},
      {"label name", Through(ShowLabelDialog, &LabelDialogData::name), "Edit1", 30, false},
      {"limiter name", Through(ShowLimitDialog, &LimitDialogData::name), "Edit1", 30, false},
      {"limiter upper", Through(ShowLimitDialog, &LimitDialogData::upper), "Edit2", 30, false},
      {"limiter lower", Through(ShowLimitDialog, &LimitDialogData::lower), "Edit3", 30, false},
      {"mono-flop name", Through(ShowMonoFlopDialog, &MonoFlopDialogData::name), "IName", 30,
       false},
      {"multiplexer ways", Through(ShowMuxDialog, &MuxDialogData::count), "IAnzahl", 3, true},
      {"up/down name", Through(ShowUpDownDialog, &UpDownDialogData::name), "Edit1", 30, false},
      {"table name", TableName(), "Edit17", 32, false},
  };
  for (const auto& r : rows) {
    // For example, the LCD lines box has a limit of 1, so it gets "12" and then a 301-digit text.
    for (const int over : {1, 300}) {
      // An empty fault string means the text survived. Otherwise the failure names the row, how
      // far over the limit the text was, and what went wrong.
      const QString fault = CheckStoredTextKeptWhole(r.show, r.box, r.limit,
                                                     LongText(r.limit + over, r.digits));
      QVERIFY2(fault.isEmpty(),
               qPrintable(QStringLiteral("%1 (+%2): %3").arg(r.row).arg(over).arg(fault)));
    }
  }
}

// A pulse input stored as PI1 sits beside a second element named TAKEN. Each row types one name.
// Accepted names are stored in upper case, so "pi7" becomes PI7. A refused name leaves PI1 in
// place and gives one message containing "14 :".
void FormEntriesTest::pulseInputEntries() {
  // name is the element's name after the form closes, whether the entry was taken or refused.
  const struct {
    const char* typed;
    const char* message;  // null: taken
    std::string name;
  } rows[] = {
      {"pi7", nullptr, "PI7"},
      {"", nullptr, "PI"},
      {"speed", nullptr, "SPEED"},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "14 :", "PI1"},  // no room for "_HI"
      {"7pi", "14 :", "PI1"},
      {"_pi", "14 :", "PI1"},
      {"taken", "14 :", "PI1"},
  };
  for (const auto& row : rows) {
    // A new rig for each row, so names from an earlier row cannot collide with this one.
    FormRig r;
    TBauteil* other = CreateBauteil(r.ws, TPulsIn::kKind, 300, 300);
    auto* p = static_cast<TPulsIn*>(CreateBauteil(r.ws, TPulsIn::kKind, 100, 100));
    QVERIFY(other && p);
    // The "taken" row is refused even though it was typed in lower case, because it matches this
    // name.
    other->SetName("TAKEN");
    p->SetName("PI1");
    const EntryOutcome got = TypeEntries(r, *p, {{"IName", row.typed}});
    // An entry is taken exactly when the row expects no message.
    QVERIFY2(got.taken == !row.message, row.typed);
    QCOMPARE(got.messages.size(), row.message ? 1 : 0);
    if (row.message) QVERIFY2(got.messages[0].contains(row.message), qPrintable(got.messages[0]));
    QCOMPARE(p->Name, row.name);
  }
}

// A UART element exists, and the UART data element already points at UA1. Typing "ua1" is stored
// as UA1, and the listed byte variables move into the frame. An unknown name is still taken,
// upper-cased, with an empty frame. An empty name is refused with "37 :", leaving UA1 and no
// frame.
void FormEntriesTest::uartDataEntries() {
  const struct {
    const char* row;
    const char* typed;
    // frameNames is how many byte variables the form lists, and frame is how many the element
    // holds afterwards.
    int frameNames;       // byte variables moved into the frame
    const char* message;  // null: taken
    std::string uart;
    std::size_t frame;
  } rows[] = {
      {"the UART", "ua1", 2, nullptr, "UA1", 2},
      {"an unknown name", "other", 0, nullptr, "OTHER", 0},
      {"no UART", "", 1, "37 :", "UA1", 0},
  };
  for (const auto& row : rows) {
    FormRig r;
    QVERIFY(CreateBauteil(r.ws, TUart::kKind, 300, 300));
    auto* d = static_cast<TUData*>(CreateBauteil(r.ws, TUData::kKind, 100, 100));
    QVERIFY(d);
    d->UartName = "UA1";
    // The byte variables are named V1000, V1001 and so on. They go into the workspace's list,
    // which the form's ListBox1 shows.
    for (int i = 0; i < row.frameNames; ++i)
      r.ws.analysis.ByteVarList.push_back(TVarEntry{"V" + std::to_string(1000 + i)});
    // The callback works on the open form: it selects every listed variable and moves them into
    // the frame. For the refused row, the variable moved in the form is not kept, so the element's
    // frame stays at 0.
    const EntryOutcome got = TypeEntries(r, *d, {{"ComboBox1", row.typed}}, [](QWidget* w) {
      auto* f = qobject_cast<UDataDialog*>(w);
      QVERIFY(f);
      f->ListBox1->selectAll();
      f->MoveToFrame();
    });
    QVERIFY2(got.taken == !row.message, row.row);
    QCOMPARE(got.messages.size(), row.message ? 1 : 0);
    if (row.message) QVERIFY2(got.messages[0].contains(row.message), qPrintable(got.messages[0]));
    QCOMPARE(d->UartName, row.uart);
    QCOMPARE(d->VarList.size(), row.frame);
  }
}

// A pin or port the form refuses is named in the message with what was typed,
// or, left empty where the element needs it, as empty in the user's language.
void FormEntriesTest::aRefusedLineNamesItAndItsEntry() {
  // Ticks CheckBox2 on the UART form. The DIR rows need this so that the empty or bad DIR entry is
  // checked at all.
  const auto rs485 = [](QWidget* w) {
    auto* f = qobject_cast<UartDialog*>(w);
    QVERIFY(f);
    f->CheckBox2->setChecked(true);
  };
  // The external kind with its other entries valid and the bus lines as given.
  const auto external = [](QString sda, QString scl) {
    // Each row gets its own closure with its own bus lines. The form is set to the external kind,
    // with size 256 and bus address 0 as valid entries, so only SDA or SCL can cause the refusal.
    return [sda, scl](QWidget* w) {
      auto* f = qobject_cast<EEDialog*>(w);
      QVERIFY(f);
      f->RadioButton2->setChecked(true);
      f->Edit1->setText("256");
      f->Edit4->setText("0");
      f->ComboBox1->setEditText(sda);
      f->ComboBox2->setEditText(scl);
    };
  };
  // language selects the message language, with 2 for English, 1 for German and 3 for Italian as
  // the expected texts show. shown is the exact, complete message. An entered value is followed by
  // a trailing space, while "(empty)" has none.
  const struct {
    std::uint8_t kind;
    int language;
    Entries typed;
    std::function<void(QWidget*)> alsoDo;
    const char* shown;
  } rows[] = {
      {TUart::kKind, 2, {{"Edit4", ""}}, rs485, "Error 37 : the pin doesn't exist -> DIR (empty)"},
      {TUart::kKind,
       1,
       {{"Edit4", ""}},
       rs485,
       "Fehler 37 : diesen Pin gibt es nicht -> DIR (leer)"},
      {TUart::kKind, 2, {{"Edit4", "RB.8"}}, rs485, "Error 14 : invalid name ! DIR = RB.8 "},
      {TUart::kKind, 2, {{"Edit2", "RC.6"}}, {}, "Error 14 : invalid name ! TX = RC.6 "},
      {TUart::kKind, 2, {{"Edit3", "RZ.1"}}, {}, "Error 14 : invalid name ! RX = RZ.1 "},
      {TLCDBase::kKind, 2, {{"Edit3", ""}}, {}, "Error 14 : invalid name ! E (empty)"},
      {TLCDBase::kKind, 3, {{"Edit3", ""}}, {}, "Errore 14 : Il nome non \xE8 valido ! E (vuoto)"},
      {TLCDBase::kKind, 2, {{"Edit3", "RA.5"}}, {}, "Error 14 : invalid name ! E = RA.5 "},
      {TLCDBase::kKind, 2, {{"Edit2", ""}}, {}, "Error 14 : invalid name ! Port (empty)"},
      {TLCDBase::kKind, 2, {{"Edit2", "RC"}}, {}, "Error 14 : invalid name ! Port = RC "},
      {TEE::kKind, 2, {}, external("", "RA.1"), "Error 1 : no bit-name at object SDA (empty)"},
      {TEE::kKind, 2, {}, external("RA.0", ""), "Error 1 : no bit-name at object SCL (empty)"},
      {TEE::kKind, 2, {}, external("RA.0", "RB.9"), "Error 1 : no bit-name at object SCL = RB.9 "},
      {TUData::kKind,
       2,
       {{"ComboBox1", ""}},
       {},
       "Error 37 : the pin doesn't exist -> UART (empty)"},
  };
  for (const auto& row : rows) {
    FormRig r;
    // The language is set on the workspace before the element is created and its form is opened.
    r.ws.Language = static_cast<std::uint8_t>(row.language);
    TBauteil* e = CreateBauteil(r.ws, row.kind, 100, 100);
    QVERIFY(e);
    const EntryOutcome got = TypeEntries(r, *e, row.typed, row.alsoDo);
    // The expected text is read as Latin-1, so the byte escape in the Italian row becomes one
    // character.
    const QString shown = QString::fromLatin1(row.shown);
    QVERIFY2(!got.taken, qPrintable(shown));
    // Exactly one message, equal to the expected text down to the trailing space.
    QCOMPARE(got.messages, QStringList{shown});
  }
}

// For each bound, the test tries n = most and n = most + 1. At most, the entry is taken with no
// message and the element holds exactly most. One past the bound, the first message contains
// overMessage. If overMessage is null, typing stops at the limit and the form takes what is left.
// Either way, the element then holds at most the bound, and the project is saved and reopened with
// the same value.
void FormEntriesTest::theLargestCountTheFormTakesReopens() {
  // `n` byte variables the list forms offer.
  auto variables = [](FormRig& r, TBauteil&, int n) {
    // For the EEPROM row, n variables are all selected and stored. So at most + 1 there is one
    // name more than the bound.
    for (int i = 0; i < n; ++i)
      r.ws.analysis.ByteVarList.push_back(TVarEntry{"V" + std::to_string(1000 + i)});
  };
  auto number = [](const char* box) {
    // Gives a single entry: `box` holding n in decimal.
    return [box](int n) { return Entries{{box, QString::number(n)}}; };
  };
  // prepare fills the workspace before the form opens. typed gives the box entries for n. alsoDo
  // works on the open form. held reads the stored count back from an element.
  const struct {
    const char* row;
    std::uint8_t kind;
    int most;                 // the reader's or the translation's bound
    const char* overMessage;  // for one more; null: typing stops, no message
    std::function<void(FormRig&, TBauteil&, int n)> prepare;
    std::function<Entries(int n)> typed;
    std::function<void(QWidget*)> alsoDo;
    std::function<int(const TBauteil&)> held;
  } rows[] = {
      {"EEPROM names",
       TEE::kKind,
       int(TEE::kMaxNames),
       "21 :",
       variables,
       {},
       [](QWidget* w) {
         auto* f = qobject_cast<EEDialog*>(w);
         QVERIFY(f);
         f->RadioButton2->setChecked(true);
         // The external kind with valid size and bus lines, so that only the number of selected
         // names can cause a refusal.
         f->Edit1->setText("65535");
         f->ComboBox1->setEditText("RA.0");
         f->ComboBox2->setEditText("RA.1");
         f->ListBox1->selectAll();
         f->StoreSelected();
       },
       [](const TBauteil& e) { return int(static_cast<const TEE&>(e).VarNames.size()); }},
      {"UART data frame", TUData::kKind, TUData::kMaxVars, "43 :",
       [&](FormRig& r, TBauteil& e, int n) {
         QVERIFY(CreateBauteil(r.ws, TUart::kKind, 300, 300));
         static_cast<TUData&>(e).UartName = "UA1";
         variables(r, e, n);
       },
       [](int) {
         // The same name is typed for every n. Only the number of variables listed for the frame
         // changes.
         return Entries{{"ComboBox1", "ua1"}};
       },
       [](QWidget* w) {
         auto* f = qobject_cast<UDataDialog*>(w);
         QVERIFY(f);
         f->ListBox1->selectAll();
         f->MoveToFrame();
       },
       [](const TBauteil& e) { return int(static_cast<const TUData&>(e).VarList.size()); }},
      {"table length",
       TTabelle::kKind,
       TableMaxLength(false),
       "44 :",
       {},
       number("Edit18"),
       {},
       [](const TBauteil& e) { return int(static_cast<const TTabelle&>(e).Length); }},
      {"16-bit table length",
       TTabelle::kKind,
       TableMaxLength(true),
       "44 :",
       {},
       number("Edit18"),
       [](QWidget* w) {
         auto* f = qobject_cast<TableDialog*>(w);
         QVERIFY(f);
         // The second type button, used by the 16-bit row, whose bound is TableMaxLength(true).
         f->TypeItems[1]->click();
       },
       [](const TBauteil& e) { return int(static_cast<const TTabelle&>(e).Length); }},
      {"gate inputs",
       TGatter::kKind,
       TGatter::kMaxInputs,
       "15 :",
       {},
       number("IAnzahl"),
       {},
       [](const TBauteil& e) { return int(static_cast<const TGatter&>(e).InputCount); }},
      {"multiplexer ways",
       TMux::kKind,
       TMux::kMaxWays,
       "25 :",
       {},
       number("IAnzahl"),
       {},
       [](const TBauteil& e) { return int(static_cast<const TMux&>(e).Ways); }},
      {"distributor bits",
       TBV::kKind,
       TBV::kMaxBits,
       "15 :",
       {},
       number("IAnzahl"),
       {},
       [](const TBauteil& e) { return int(static_cast<const TBV&>(e).BitCount); }},
      {"counter outputs",
       TZaehler::kKind,
       TZaehler::kOutputs,
       "48 :",
       {},
       number("IAnzahl"),
       {},
       [](const TBauteil& e) { return int(static_cast<const TZaehler&>(e).OutputCount); }},
      {"up/down outputs",
       TVRZaehl::kKind,
       TVRZaehl::kOutputs,
       "50 :",
       {},
       number("Edit2"),
       [](QWidget* w) {
         auto* f = qobject_cast<UpDownDialog*>(w);
         QVERIFY(f);
         f->Items[1]->click();
       },
       [](const TBauteil& e) { return int(static_cast<const TVRZaehl&>(e).OutputCount); }},
      // The one-digit box takes 5 as the most lines.
      {"LCD lines",
       TLCDBase::kKind,
       TLCDBase::kMaxRows,
       nullptr,
       {},
       number("Edit4"),
       {},
       [](const TBauteil& e) { return int(static_cast<const TLCDBase&>(e).Rows); }},
      {"LCD column",
       TLCDText::kKind,
       TLCDText::kMaxPlace,
       "20 :",
       {},
       number("Edit2"),
       {},
       [](const TBauteil& e) { return int(static_cast<const TLCDText&>(e).XNumber); }},
      // The element's registers add "_FD" or "_HI" to its name.
      {"counter name",
       TZaehler::kKind,
       int(kNameStemLength),
       "14 :",
       {},
       [](int n) {
         // n copies of 'C'.
         return Entries{{"IName", QString(n, QLatin1Char('C'))}};
       },
       {},
       [](const TBauteil& e) { return int(e.Name.size()); }},
      {"one-shot name",
       TShot::kKind,
       int(kNameStemLength),
       "14 :",
       {},
       [](int n) {
         // n copies of 'S'.
         return Entries{{"Edit1", QString(n, QLatin1Char('S'))}};
       },
       {},
       [](const TBauteil& e) { return int(e.Name.size()); }},
      {"include file name",
       TInc::kKind,
       TInc::kMaxFileName,
       nullptr,
       {},
       [](int n) {
         // n - 4 letters followed by ".INC", so the whole name is n characters long. For example,
         // n = 12 gives "AAAAAAAA.INC".
         return Entries{{"IDatei", QString(n - 4, QLatin1Char('A')) + ".INC"}};
       },
       {},
       [](const TBauteil& e) { return int(static_cast<const TInc&>(e).FileName.size()); }},
  };
  for (const auto& row : rows) {
    for (const int n : {row.most, row.most + 1}) {
      const QString what = QStringLiteral("%1 %2").arg(row.row).arg(n);
      FormRig r;
      TBauteil* e = CreateBauteil(r.ws, row.kind, 100, 100);
      QVERIFY2(e, qPrintable(what));
      // prepare runs before the form opens, so the lists the form reads are already filled.
      if (row.prepare) row.prepare(r, *e, n);
      const EntryOutcome got = TypeEntries(r, *e, row.typed ? row.typed(n) : Entries{}, row.alsoDo);
      const bool over = n > row.most;
      // A bound with no overMessage counts as taken even one past it, because the box stops the
      // extra character instead of refusing the entry.
      if (!over || !row.overMessage) {
        QVERIFY2(got.taken, qPrintable(what));
        QVERIFY2(got.messages.isEmpty(), qPrintable(what + ": " + got.messages.join(" | ")));
      } else {
        QVERIFY2(!got.messages.isEmpty() && got.messages[0].contains(row.overMessage),
                 qPrintable(what + ": " + got.messages.join(" | ")));
      }
      // Taken whole up to the bound, never beyond it.
      QVERIFY2(over ? row.held(*e) <= row.most : row.held(*e) == row.most,
               qPrintable(what + QStringLiteral(": holds %1").arg(row.held(*e))));

      // What the form stored saves and reopens as it was.
      FormRig again;
      // The first rig's project is written out and read into a fresh rig, so the check covers both
      // the writer and the reader.
      const OpenResult opened = ParseProject(again.ws, SerializeProject(r.ws), "BOUND.PIC");
      QVERIFY2(opened == OpenResult::Ok, qPrintable(what + ": " + Msg(again.sink, 0)));
      const TBauteil* back = nullptr;
      // The last element of the row's kind is used. In the UART data row, the UART has a different
      // kind, so it is not matched.
      for (const TBauteil* b : again.ws.doc.Bauteile)
        if (b->Kind == row.kind) back = b;
      QVERIFY2(back, qPrintable(what));
      QCOMPARE(row.held(*back), row.held(*e));
    }
  }
}

QTEST_MAIN(FormEntriesTest)
#include "formentries_test.moc"
