// The element table: every type the blocks register has a form for the data
// its Edit shows, a tool button with a hint in each language, its help topic
// in each language's help page, and the facts the layers read.
#include <QFile>
#include <QMainWindow>
#include <QTest>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "WbTestSupport.h"
#include "blocks/Blocks.h"
#include "model/Bauteil.h"
#include "model/Factory.h"
#include "model/Workspace.h"
#include "workbench/Help.h"
#include "workbench/QtSeams.h"
#include "workbench/Session.h"
#include "workbench/commands/SourceDialogs.h"
#include "workbench/frame/ToolBars.h"
#include "workbench/forms/ElementDialogs.h"

using namespace vx;
using namespace vx::wb;
using vx::wbtest::ScriptedSink;
using vx::wbtest::TempHome;

namespace {

// Notes the type of every dialog shown and cancels it.
class RecordingDialogs : public DialogHost {
public:
  bool showDialog(DialogData& data) override {
    shown.emplace_back(typeid(data));
    return false;
  }
  std::vector<std::type_index> shown;
};

QByteArray HelpPage(int language) {
  QFile page(HelpPagePath(language));
  return page.open(QIODevice::ReadOnly) ? page.readAll() : QByteArray();
}

}  // namespace

class ElementTypesTest : public QObject {
  Q_OBJECT
private slots:
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void everyKindIsRegistered();
  void everyTypeHasItsFormButtonAndHelp();
  void buttonsAndPrefixesAreDistinct();
  void aNewElementIsNamedByItsPrefix();
  void everyTypeHasItsFacts();
  void theElementOrderLeavesOutWhatTheFactsSay();

private:
  std::unique_ptr<TempHome> home_;
};

void ElementTypesTest::everyKindIsRegistered() {
  BauteilFactory f;
  RegisterBlockTypes(f);
  std::vector<int> kinds;
  for (const ElementType* t : f.types()) kinds.push_back(t->kind);
  std::vector<int> want;
  for (int k = kFirstElementKind; k <= kLastElementKind; ++k)
    if (k != kKindKnoten) want.push_back(k);
  QCOMPARE(kinds, want);
}

void ElementTypesTest::everyTypeHasItsFormButtonAndHelp() {
  Workspace ws;
  ScriptedSink sink;
  ws.seams.messages = &sink;
  RegisterBlockTypes(ws.factory);
  QtDialogHost host(ws);
  RegisterElementDialogs(host, ws);
  Session session;
  QMainWindow main;
  ToolBars bars(main, ws, session);
  const QByteArray pages[3] = {HelpPage(1), HelpPage(2), HelpPage(3)};
  for (const QByteArray& page : pages) QVERIFY(!page.isEmpty());

  for (const ElementType* t : ws.factory.types()) {
    const QByteArray at = "kind " + QByteArray::number(t->kind);
    // The form: registered, and the one the element's Edit shows.
    QVERIFY2(t->form && host.hasForm(*t->form), at.constData());
    RecordingDialogs dialogs;
    ws.seams.dialogs = &dialogs;
    TBauteil* obj = CreateBauteil(ws, t->kind, 100, 100);
    QVERIFY2(obj, at.constData());
    obj->Edit();
    ws.seams.dialogs = nullptr;
    QVERIFY2(!dialogs.shown.empty() && dialogs.shown.front() == std::type_index(*t->form),
             at.constData());

    // The tool button with its hint in every language.
    QAction* button = bars.elementButton(t->kind);
    QVERIFY2(button, at.constData());
    QCOMPARE(button->objectName(), QString::fromLatin1(t->button.name));
    for (const char* hint : t->hint) QVERIFY2(hint && *hint, at.constData());

    // The help topic of its form in each language; only the comment's form
    // has no Help button.
    if (t->kind == kKindComment) {
      QCOMPARE(t->helpContext, 0);
      continue;
    }
    QVERIFY2(t->helpContext > 0, at.constData());
    for (int lang = 1; lang <= 3; ++lang)
      QVERIFY2(pages[lang - 1].contains("name=\"" + QByteArray::number(t->helpContext) + "\""),
               qPrintable(QStringLiteral("help %1 of kind %2 in language %3")
                              .arg(t->helpContext)
                              .arg(t->kind)
                              .arg(lang)));
  }
}

void ElementTypesTest::buttonsAndPrefixesAreDistinct() {
  BauteilFactory f;
  RegisterBlockTypes(f);
  std::set<std::string> names;
  std::set<std::pair<int, int>> places;
  std::set<std::string> prefixes;
  for (const ElementType* t : f.types()) {
    QVERIFY(t->button.bar == 0 || t->button.bar == 1);
    QVERIFY2(names.insert(t->button.name).second, t->button.name);
    QVERIFY2(places.insert({t->button.bar, t->button.place}).second, t->button.name);
    if (*t->prefix) QVERIFY2(prefixes.insert(t->prefix).second, t->prefix);
    QCOMPARE(f.prefix(t->kind), std::string(t->prefix));
  }
  // The places of each bar run from 0 without a gap.
  for (int bar = 0; bar < 2; ++bar) {
    int n = 0;
    for (const auto& p : places) n += p.first == bar;
    for (int i = 0; i < n; ++i) QVERIFY(places.count({bar, i}));
  }
}

void ElementTypesTest::aNewElementIsNamedByItsPrefix() {
  Workspace ws;
  ScriptedSink sink;
  ws.seams.messages = &sink;
  RegisterBlockTypes(ws.factory);
  for (const ElementType* t : ws.factory.types()) {
    if (!*t->prefix) continue;
    TBauteil* obj = CreateBauteil(ws, t->kind, 100, 100);
    QVERIFY(obj);
    QCOMPARE(obj->Name, std::string(t->prefix) + "1");
  }
}

// The facts the layers read instead of testing type codes: a name rule for
// every type, the flags as letters (B name borrowed, T counts ticks, P no poll
// behind it, U untimed code, A written after the main loop only, J calls the
// table jump, N names its output's net, O left out of the element order, C an
// "ADC" name reads an analogue channel), and the figure on its tool button.
void ElementTypesTest::everyTypeHasItsFacts() {
  using Rule = ElementType::NameRule;
  using Shape = ElementType::Glyph::Shape;
  struct Expected {
    int kind;
    Rule rule;
    const char* flags;
    Shape shape = Shape::None;
  };
  const Expected table[] = {
      {kKindGate, Rule::Variable, ""},
      {kKindTimer, Rule::Variable, "T", Shape::SquareWave},
      {kKindCounter, Rule::Variable, ""},
      {kKindMonoFlop, Rule::Variable, "T"},
      {kKindData, Rule::Value, "BPNC"},
      {kKindSchmittTrigger, Rule::Variable, "", Shape::Hysteresis},
      {kKindShiftRegister, Rule::Variable, ""},
      {kKindComment, Rule::Free, "BPO", Shape::TextLines},
      {kKindInclude, Rule::Free, "BU"},
      {kKindTable, Rule::Variable, "A"},
      {kKindRSFF, Rule::Variable, ""},
      {kKindCall, Rule::Free, "BJ"},
      {kKindMux, Rule::Variable, ""},
      {kKindPulseIn, Rule::Variable, "O"},
      {kKindPulseOut, Rule::Variable, ""},
      {kKindComparator, Rule::Text, ""},
      {kKindArithmetic, Rule::Text, ""},
      {kKindUpDownCounter, Rule::Variable, ""},
      {kKindLevel, Rule::Free, "BP", Shape::Ground},
      {kKindDistributor, Rule::Variable, ""},
      {kKindEEPROM, Rule::Text, ""},
      {kKindLabel, Rule::Free, "BPO", Shape::Flag},
      {kKindLimit, Rule::Variable, ""},
      {kKindLCDBase, Rule::Text, ""},
      {kKindLCDText, Rule::Text, ""},
      {kKindSleep, Rule::Text, ""},
      {kKindOneShot, Rule::Symbol, ""},
      {kKindUart, Rule::Variable, ""},
      {kKindUartData, Rule::Text, ""},
  };
  const auto flags = [](const ElementType::Facts& f) {
    std::string s;
    if (f.nameBorrowed) s += 'B';
    if (f.countsTicks) s += 'T';
    if (!f.polledAfter) s += 'P';
    if (f.untimed) s += 'U';
    if (f.afterMainOnly) s += 'A';
    if (f.callsTableJump) s += 'J';
    if (f.namesOutputNet) s += 'N';
    if (f.unordered) s += 'O';
    if (f.analogByName) s += 'C';
    return s;
  };
  BauteilFactory f;
  RegisterBlockTypes(f);
  const std::vector<const ElementType*> types = f.types();
  QCOMPARE(types.size(), std::size(table));
  for (const Expected& want : table) {
    const QByteArray at = "kind " + QByteArray::number(want.kind);
    const ElementType* t = f.type(static_cast<std::uint8_t>(want.kind));
    QVERIFY2(t, at.constData());
    QVERIFY2(t->facts.nameRule != Rule::Unset, at.constData());
    QVERIFY2(t->facts.nameRule == want.rule, at.constData());
    const std::string got = flags(t->facts);
    QVERIFY2(got == want.flags, (at + " has " + QByteArray::fromStdString(got)).constData());
    QVERIFY2(t->glyph.shape == want.shape, (at + " figure").constData());
  }
  // The junction node writes no code.
  QCOMPARE(flags(f.type(kKindKnoten)->facts), std::string("P"));
}

// One element of every type with a junction node after each, and data
// elements named for an analogue channel or not: the element order lists
// the others in list order.
void ElementTypesTest::theElementOrderLeavesOutWhatTheFactsSay() {
  Workspace ws;
  ScriptedSink sink;
  ws.seams.messages = &sink;
  RegisterBlockTypes(ws.factory);
  const std::set<int> unlisted = {kKindComment, kKindPulseIn, kKindLabel};
  std::vector<TBauteil*> want;
  for (const ElementType* t : ws.factory.types()) {
    TBauteil* obj = CreateBauteil(ws, t->kind, 100 + 10 * t->kind, 100);
    QVERIFY(obj);
    QVERIFY(CreateBauteil(ws, kKindKnoten, 100 + 10 * t->kind, 300));
    if (!unlisted.count(t->kind)) want.push_back(obj);
  }
  const struct {
    const char* name;
    bool listed;
  } data[] = {{"ADC0", false}, {"ADC", false}, {"XADC", true}, {"AD", true}, {"adc1", true}};
  for (const auto& d : data) {
    TBauteil* obj = CreateBauteil(ws, kKindData, 600, 600);
    QVERIFY(obj);
    obj->Name = d.name;
    if (d.listed) want.push_back(obj);
  }
  QCOMPARE(OrderedElements(ws), want);
}

QTEST_MAIN(ElementTypesTest)
#include "elementtypes_test.moc"
