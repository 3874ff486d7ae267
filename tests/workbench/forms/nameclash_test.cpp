// Element names in the property forms: a name another element already
// carries is refused by every form whose element owns its name, the form
// comes back with the stored name and nothing is stored; the element's own
// name passes, and names that data elements, lookups and labels only borrow
// never block it.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "FormTestKit.h"
#include "blocks/Counter.h"
#include "blocks/Data8.h"
#include "blocks/Distributor.h"
#include "blocks/Gate.h"
#include "blocks/LCDBase.h"
#include "blocks/Label.h"
#include "blocks/Limit.h"
#include "blocks/MonoFlop.h"
#include "blocks/Mux.h"
#include "blocks/OneShot.h"
#include "blocks/PulseInput.h"
#include "blocks/PulseOutput.h"
#include "blocks/RSFF.h"
#include "blocks/SchmittTrigger.h"
#include "blocks/ShiftRegister.h"
#include "blocks/Table.h"
#include "blocks/TableCall.h"
#include "blocks/Timer.h"
#include "blocks/Uart.h"
#include "blocks/UpDownCounter.h"
#include "model/Factory.h"
#include "model/RecordIO.h"

using namespace vx;
using namespace vx::wbtest;

namespace {

std::string RecordBytes(TBauteil& e) {
  ByteWriter w;
  RecordIO io(w);
  e.Record(io);
  return w.data();
}

// OK on the element's form as it opens; false when the form came back (it is
// cancelled then).
bool EditAndAccept(TBauteil& e) {
  ModalScript script(
      {[](QWidget* w) { OkButton(w)->click(); }, [](QWidget* w) { CancelButton(w)->click(); }});
  e.Edit();
  return script.handled() == 1;
}

}  // namespace

class NameClashTest : public QObject {
  Q_OBJECT
private slots:
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void aNameAnotherElementCarriesIsRefused_data();
  void aNameAnotherElementCarriesIsRefused();
  void borrowedNamesDoNotBlock();

private:
  std::unique_ptr<TempHome> home_;
};

void NameClashTest::aNameAnotherElementCarriesIsRefused_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("nameBox");
  const struct {
    const char* type;
    std::uint8_t kind;
    const char* box;
  } rows[] = {
      {"gate", TGatter::kKind, "IName"},
      {"RS flip-flop", TRSFF::kKind, "IName"},
      {"timer", TTimerBauteil::kKind, "IName"},
      {"mono-flop", TPuls::kKind, "IName"},
      {"counter", TZaehler::kKind, "IName"},
      {"shift register", TSRegist::kKind, "IName"},
      {"Schmitt trigger", TSTrigg8::kKind, "IName"},
      {"up/down counter", TVRZaehl::kKind, "Edit1"},
      {"one-shot", TShot::kKind, "Edit1"},
      {"limiter", TLimit::kKind, "Edit1"},
      {"multiplexer", TMux::kKind, "IName"},
      {"distributor", TBV::kKind, "IName"},
      {"table", TTabelle::kKind, "Edit17"},
      {"pulse input", TPulsIn::kKind, "IName"},
      {"pulse output", TPulsOut::kKind, "Edit1"},
      {"UART", TUart::kKind, "Edit1"},
      {"LCD module", TLCDBase::kKind, "Edit1"},
  };
  for (const auto& r : rows) QTest::newRow(r.type) << int(r.kind) << QString(r.box);
}

void NameClashTest::aNameAnotherElementCarriesIsRefused() {
  QFETCH(int, kind);
  QFETCH(QString, nameBox);
  FormRig r;
  TBauteil* first = CreateBauteil(r.ws, static_cast<std::uint8_t>(kind), 100, 100);
  TBauteil* second = CreateBauteil(r.ws, static_cast<std::uint8_t>(kind), 300, 300);
  QVERIFY(first && second);
  first->SetName("TAKEN");
  second->SetName("MINE");
  const std::string before = RecordBytes(*second);

  QStringList shown;  // the name box each time the form came up
  auto box = [&](QWidget* w) { return w->findChild<QLineEdit*>(nameBox); };
  ModalScript refuse({
      [&](QWidget* w) {
        QVERIFY(box(w));
        shown << box(w)->text();
        SetText(box(w), "taken");
        OkButton(w)->click();
      },
      [&](QWidget* w) {
        QVERIFY(box(w));
        shown << box(w)->text();
        CancelButton(w)->click();
      },
  });
  second->Edit();
  QVERIFY(refuse.done());
  QCOMPARE(shown, (QStringList{"MINE", "MINE"}));
  QCOMPARE(r.sink.shown.size(), std::size_t(1));
  QVERIFY2(Msg(r.sink, 0).contains("14 :"), qPrintable(Msg(r.sink, 0)));
  QCOMPARE(second->Name, std::string("MINE"));
  QVERIFY(RecordBytes(*second) == before);

  // Its own name, unchanged, passes.
  QVERIFY(EditAndAccept(*second));
  QCOMPARE(r.sink.shown.size(), std::size_t(1));
  QCOMPARE(second->Name, std::string("MINE"));
}

// A data element reads the counter's byte by its name, a lookup reads the
// table of its name, a label joins nets under its name: none of them owns it.
void NameClashTest::borrowedNamesDoNotBlock() {
  FormRig r;
  auto* counter = CreateBauteil(r.ws, TZaehler::kKind, 100, 100);
  auto* table = CreateBauteil(r.ws, TTabelle::kKind, 300, 100);
  counter->SetName("SPEED");
  table->SetName("CURVE");
  CreateBauteil(r.ws, TData8::kKind, 100, 300)->SetName("SPEED");
  CreateBauteil(r.ws, TCall::kKind, 300, 300)->SetName("CURVE");
  CreateBauteil(r.ws, TSpl::kKind, 500, 300)->SetName("SPEED");
  for (TBauteil* e : {counter, table}) QVERIFY(EditAndAccept(*e));
  QCOMPARE(r.sink.shown.size(), std::size_t(0));
  QCOMPARE(counter->Name, std::string("SPEED"));
  QCOMPARE(table->Name, std::string("CURVE"));
}

QTEST_MAIN(NameClashTest)
#include "nameclash_test.moc"
