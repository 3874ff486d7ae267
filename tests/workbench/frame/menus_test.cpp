// The main window's menus, tool bars and status bar together: the menu tree
// with its captions, separators and keys in every language, the commands
// behind it on a small plan, the tool buttons placing elements on a page and
// the status bar following the analysis pass.
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <map>

#include "WbTestSupport.h"
#include "blocks/Blocks.h"
#include "model/Factory.h"
#include "model/Variables.h"
#include "model/Workspace.h"
#include "workbench/commands/BuildCommands.h"
#include "workbench/commands/EditCommands.h"
#include "workbench/frame/MainWindow.h"
#include "workbench/frame/MenuTexts.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/frame/StatusPanels.h"
#include "workbench/frame/ToolBars.h"

using namespace vx;
using namespace vx::wb;
using vx::wbtest::ScriptedSink;
using vx::wbtest::TempHome;

namespace {

class FixedClock : public Clock {
public:
  // A fixed moment, so anything the workbench stamps with the time comes out the same on every
  // run.
  DateTime now() const override { return {2026, 12, 14, 9, 30, 0}; }
};

// A main window over the real element types, with recording file seams.
struct Shell {
  // The seams go into the workspace before MainWindow is built. readProject only records the file
  // name. writeProject records the name, marks the project saved and reports success. askSaveName
  // answers every query with no name.
  Shell() {
    RegisterBlockTypes(ws.factory);
    ws.seams.messages = &sink;
    ws.seams.clock = &clock;
    DocumentSeams seams;
    seams.readProject = [this](Workspace&, const std::string& f) { opened.push_back(f); };
    seams.writeProject = [this](Workspace& w) {
      written.push_back(w.doc.ProjectFileName);
      w.doc.ProjectSaved = true;
      return true;
    };
    seams.askSaveName = [](const std::string&) -> std::optional<std::string> {
      return std::nullopt;
    };
    main = std::make_unique<MainWindow>(ws, wb, QStringList{}, seams);
    // The tool bars and status panels are looked up as children of the main window; either pointer
    // stays null if no such child exists.
    bars = main->findChild<ToolBars*>();
    panels = main->findChild<StatusPanels*>();
  }
  ~Shell() {
    // The window goes first, while the workspace's elements still exist; only then is the element
    // list emptied.
    main.reset();
    ws.doc.Bauteile.clear();
  }
  void show() {
    // A fixed size keeps the geometry checks of the window commands repeatable. The short wait
    // lets pending events run after the window has been shown.
    main->resize(900, 640);
    main->show();
    QTRY_VERIFY(main->shown());
    QTest::qWait(30);
    // The splash of the first showing goes at once.
    for (QWidget* w : main->findChildren<QWidget*>("TInfoBox")) w->close();
  }
  template <typename T = QAction>
  T* item(const char* name) const {
    return main->findChild<T*>(name);
  }
  // Pages are counted from 0, so page 0 is the one the Seite1 item shows.
  int countOnPage(int page) const {
    int n = 0;
    for (TBauteil* obj : ws.doc.Bauteile)
      if (obj->Page == page) ++n;
    return n;
  }

  Workspace ws;
  WorkbenchSettings wb;
  ScriptedSink sink;
  FixedClock clock;
  std::vector<std::string> opened;
  std::vector<std::string> written;
  std::unique_ptr<MainWindow> main;
  ToolBars* bars = nullptr;
  StatusPanels* panels = nullptr;
};

// One menu item: its object name, its caption in languages 1, 2 and 3 as UTF-16 literals, and its
// key in QKeySequence portable text, empty for none.
struct Caption {
  const char* item;
  const char16_t* de;
  const char16_t* en;
  const char16_t* it;
  const char* key;
};

// The menu tree's captions and keys.
const Caption kCaptions[] = {
    {"Datei", u"&Datei", u"&File", u"&File", ""},
    {"DateiNeu", u"&Neu", u"&New", u"&Nuovo", "Ctrl+N"},
    {"DateiOeffnen", u"Ö&ffnen...", u"&Open...", u"&Apri...", ""},
    {"DateiSchliessen", u"&Schließen", u"&Close", u"&Chiudi", ""},
    {"DateiSpeichern", u"S&peichern", u"&Save", u"&Salva schema", "Ctrl+S"},
    {"DateiSpeichernUnter", u"Sp&eichern unter...", u"Save as...", u"Salva schema con nome...", ""},
    {"DateiQuelltextspeichern", u"&Quelltext speichern", u"Save source", u"Salva ASM", ""},
    {"DateiQuelltextspeichernunter", u"Q&uelltext speichern unter...", u"Save source as...",
     u"Salva ASM con nome...", ""},
    {"Build1", u"&Build...", u"&Build...", u"&Build...", "F10"},
    {"Drucken", u"&Drucken", u"&Print", u"Stam&pa", ""},
    {"DruckerEinrichten", u"D&rucker einrichten...", u"Printer Set&up...", u"Imposta Stampa", ""},
    {"DateiBeenden", u"Beenden", u"E&xit", u"E&sci", "Alt+F4"},
    {"Bearbeiten1", u"&Bearbeiten", u"&Edit", u"&Edita", ""},
    {"Wiederherstellen1", u"&Rückgängig löschen", u"Undo delete", u"Annulla delete",
     "Alt+Backspace"},
    {"MarkAll", u"&Alles auswählen", u"Select all", u"Seleziona Tutto", "Ctrl+A"},
    {"Kopieren1", u"&Kopieren", u"Copy", u"Copia", "Ctrl+C"},
    {"Einfgen1", u"&Einfügen", u"Insert", u"Inserisci", "Ctrl+V"},
    {"Ausschneiden", u"A&usschneiden", u"&Cut", u"&Taglia", "Ctrl+X"},
    {"Lschen1", u"&Löschen", u"Delete", u"Cancella", "Del"},
    {"Suchen1", u"&Suchen...", u"Search...", u"&Cerca....", "Ctrl+F"},
    {"Objektreihenfolge1", u"&Objektreihenfolge", u"Object order...",
     u"Cambia l'ordine degli oggetti", "Ctrl+O"},
    {"Einstellungen1", u"&Einstellungen", u"&Settings", u"&Imposta", ""},
    {"Prozessor1", u"&Microcontroller...", u"&Microcontroller...", u"&Microcontroller...", ""},
    {"Signale1", u"&Umgebung...", u"&Environment...", u"Imposta", ""},
    {"Farben1", u"&Farben", u"Colors", u"Colori", ""},
    {"Standard1", u"&Standard", u"Standard", u"Standard", ""},
    {"Simulation1", u"S&imulation", u"Simulation", u"Simulazione", ""},
    {"Tools2", u"&Programme...", u"&Programs...", u"&Programmi....", ""},
    {"Projekt1", u"P&rojekt", u"P&roject", u"P&ropriet\u00E0", ""},
    {"Tools1", u"&Tools", u"&Tools", u"&Tools", ""},
    {"Tools3", u"T&ools konfigurieren...", u"T&ools configuration...", u"&Configurare Tools...",
     ""},
    {"Fenster", u"&Fenster", u"&Window", u"&Window", ""},
    {"Funktionsplan", u"F&unktions-Plan...", u"Function Plan...", u"Seleziona Pagina", ""},
    {"Seite1", u"Seite &1", u"Page &1", u"Pagina &1", ""},
    {"Seite2", u"Seite &2", u"Page &2", u"Pagina &2", ""},
    {"Seite3", u"Seite &3", u"Page &3", u"Pagina &3", ""},
    {"Seite4", u"Seite &4", u"Page &4", u"Pagina &4", ""},
    {"Seite5", u"Seite &5", u"Page &5", u"Pagina &5", ""},
    {"Seite6", u"Seite &6", u"Page &6", u"Pagina &6", ""},
    {"Seite7", u"Seite &7", u"Page &7", u"Pagina &7", ""},
    {"Seite8", u"Seite &8", u"Page &8", u"Pagina &8", ""},
    {"Seite9", u"Seite &9", u"Page &9", u"Pagina &9", ""},
    {"Seite10", u"Seite 1&0", u"Page 1&0", u"Pagina 1&0", ""},
    {"FensterVariable", u"&Benutzte Variable", u"used variable", u"Verifica Variabile", ""},
    {"FensterQuelltext", u"&Quelltext", u"Source", u"Sorgente ASM", ""},
    {"Spezial1", u"&Spezial", u"Special", u"Ripristina schermo", ""},
    {"WindowCascadeItem", u"Ü&berlappend", u"&Cascade", u"C&ascade", ""},
    {"WindowTileItem", u"&Nebeneinander", u"Arrange", u"Tile", ""},
    {"WindowArrangeItem", u"&Symbole anordnen", u"&Arrange symbols", u"&Ordina", ""},
    {"WindowMinimizeItem", u"&Alle verkleinern", u"Minimize", u"&minimizza", ""},
    {"Hilfe", u"&Hilfe", u"&Help", u"&Guida", ""},
    {"Inhalt", u"&Inhalt", u"Content", u"&Contenuto", "F1"},
    {"HilfeUeber", u"I&nfo...", u"Inf&o...", u"Inf&o...", ""},
};

QString U(const char16_t* s) { return QString::fromUtf16(s); }

// A menu's entries by object name, "-" for a separator, submenus in
// brackets.
QString Layout(QMenu* menu) {
  // Submenus are laid out recursively inside brackets, and actions without an object name are left
  // out of the string.
  QStringList parts;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator())
      parts << "-";
    else if (a->menu())
      parts << a->menu()->objectName() + "[" + Layout(a->menu()) + "]";
    else if (!a->objectName().isEmpty())
      parts << a->objectName();
  }
  return parts.join(' ');
}

// The actions a user can reach by key in the main window: everything but
// the MDI children's system menus, whose keys act only while that menu is
// open.
QList<QAction*> KeyedActions(MainWindow& main) {
  QList<QAction*> out;
  // An action counts as a system-menu entry only when its direct parent is the system menu of an
  // MDI sub-window found among its ancestors. Actions without any key are dropped as well.
  for (QAction* a : main.findChildren<QAction*>()) {
    bool system = false;
    for (QObject* p = a->parent(); p; p = p->parent())
      if (auto* sub = qobject_cast<QMdiSubWindow*>(p);
          sub && sub->systemMenu() && (a->parent() == sub->systemMenu()))
        system = true;
    if (!system && !a->shortcuts().isEmpty()) out << a;
  }
  return out;
}

}  // namespace

class MenusTest : public QObject {
  Q_OBJECT
private slots:
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void captionsInEveryLanguage();
  void treeOrderAndSeparators();
  void shortcutsAsGivenAndNeverShared();
  void shortcutKeysReachTheirCommands();
  void commandsOfMissingDialogsStayDisabled();
  void updateMenuItemsFollowsTheChildWindows();
  void newClearsASmallPlan();
  void pageItemsShowThePages();
  void selectAllTakesTheCurrentPage();
  void windowMenuListsTheChildren();
  void toolButtonsPlaceElementsOnThePage();
  void pageDroppingTheToolRaisesTheButtons();
  void gridAndNodeButtonsFollowTheSettings();
  void simulationButtonsSwitchTheRun();
  void statusPanelsOn16F84And16F877();
  void languageChangeRecaptionsBarsAndPanels();
  void laterDialogsEnableTheirCommands();
  void specialArrangesPageSourceAndVariables();
  void windowCommandsArrangeTheChildren();
  void zoomButtonsActOnTheCurrentPageWindow();

private:
  std::unique_ptr<TempHome> home_;
};

void MenusTest::captionsInEveryLanguage() {
  Shell s;
  // Menus are looked up first, since a menu's caption is its title while a plain item's caption is
  // its action text. A name found as neither fails at once.
  for (int lang = 1; lang <= 3; ++lang) {
    s.main->ApplyLanguage(lang);
    for (const Caption& c : kCaptions) {
      const QString want = U(lang == 1 ? c.de : lang == 2 ? c.en : c.it);
      QString got;
      if (auto* menu = s.item<QMenu>(c.item))
        got = menu->title();
      else if (QAction* a = s.item(c.item))
        got = a->text();
      else
        QFAIL(qPrintable(QString("no menu item ") + c.item));
      if (got != want)
        QFAIL(qPrintable(QString("%1 in language %2: \"%3\", expected \"%4\"")
                             .arg(c.item)
                             .arg(lang)
                             .arg(got, want)));
    }
  }
  // The table the menus are captioned from says the same.
  for (const Caption& c : kCaptions)
    for (int lang = 1; lang <= 3; ++lang)
      QCOMPARE(MenuCaption(c.item, lang), U(lang == 1 ? c.de : lang == 2 ? c.en : c.it));
}

void MenusTest::treeOrderAndSeparators() {
  Shell s;
  QStringList menus;
  // The menu bar's top-level order, taken from the object names of the menus behind its actions.
  for (QAction* a : s.main->menuBar()->actions()) menus << a->menu()->objectName();
  QCOMPARE(menus,
           (QStringList{"Datei", "Bearbeiten1", "Einstellungen1", "Tools1", "Fenster", "Hilfe"}));
  QCOMPARE(Layout(s.item<QMenu>("Datei")),
           QString("DateiNeu - DateiOeffnen - DateiSchliessen DateiSpeichern DateiSpeichernUnter - "
                   "DateiQuelltextspeichern DateiQuelltextspeichernunter Build1 - Drucken "
                   "DruckerEinrichten - DateiBeenden"));
  QCOMPARE(Layout(s.item<QMenu>("Bearbeiten1")),
           QString("Wiederherstellen1 - MarkAll Kopieren1 Einfgen1 Ausschneiden Lschen1 - Suchen1 "
                   "Objektreihenfolge1"));
  QCOMPARE(Layout(s.item<QMenu>("Einstellungen1")),
           QString("Prozessor1 Signale1 Farben1[Standard1 Simulation1] Tools2 - Projekt1"));
  // Only the head of the Tools menu is fixed; the user tools follow after the separator.
  QVERIFY(Layout(s.item<QMenu>("Tools1")).startsWith("Tools3 -"));
  QCOMPARE(Layout(s.item<QMenu>("Fenster")),
           QString("Funktionsplan[Seite1 Seite2 Seite3 Seite4 Seite5 Seite6 Seite7 Seite8 Seite9 "
                   "Seite10] FensterVariable FensterQuelltext - Spezial1 WindowCascadeItem "
                   "WindowTileItem WindowArrangeItem WindowMinimizeItem"));
  QCOMPARE(Layout(s.item<QMenu>("Hilfe")), QString("Inhalt - HilfeUeber"));
  // The German design-time hints of the file and window commands.
  QCOMPARE(s.item("DateiNeu")->statusTip(), QString("Neue Datei erzeugen"));
  QCOMPARE(s.item("DateiSchliessen")->statusTip(), QStringLiteral(u"Aktuelle Datei schließen"));
  QCOMPARE(s.item("WindowArrangeItem")->statusTip(),
           QString("Fenstersymbole am unteren Rand des Hauptfensters anordnen"));
}

void MenusTest::shortcutsAsGivenAndNeverShared() {
  Shell s;
  for (const Caption& c : kCaptions) {
    // Menus carry no key of their own and are skipped. An empty key string makes an empty
    // sequence, so items without a key in the table must have none.
    if (s.item<QMenu>(c.item)) continue;
    const QKeySequence want(QString::fromLatin1(c.key), QKeySequence::PortableText);
    QCOMPARE(s.item(c.item)->shortcut(), want);
  }
  // With page windows open, and two user tools on F11 and F12.
  s.wb.ToolList = {{"One", "/bin/true", "", ""}, {"Two", "/bin/true", "", ""}};
  s.main->buildCommands()->RebuildToolsMenu();
  s.show();
  s.main->ShowPage(0);
  s.main->ShowPage(3);
  std::map<QString, QStringList> owners;
  for (QAction* a : KeyedActions(*s.main))
    for (const QKeySequence& k : a->shortcuts())
      owners[k.toString(QKeySequence::PortableText)] << a->objectName() + "/" + a->text();
  for (const QShortcut* sc : s.main->findChildren<QShortcut*>())
    owners[sc->key().toString(QKeySequence::PortableText)] << "QShortcut " + sc->objectName();
  for (const auto& [key, list] : owners) {
    if (list.size() > 1) QFAIL(qPrintable(key + " is shared by " + list.join(", ")));
  }
  QVERIFY(owners.count("F11") && owners.count("F12"));
}

void MenusTest::shortcutKeysReachTheirCommands() {
  Shell s;
  s.show();
  // Key presses reach the window's shortcuts only while it is the active window, so activation is
  // awaited before any key is sent.
  s.main->activateWindow();
  QApplication::setActiveWindow(s.main.get());
  QVERIFY(QTest::qWaitForWindowActive(s.main.get()));
  CreateBauteil(s.ws, 3, 100, 100);
  CreateBauteil(s.ws, 3, 300, 100);
  // Ctrl+A: Select all, with the page in front.
  s.main->ShowPage(0);
  QTest::keyClick(s.main.get(), Qt::Key_A, Qt::ControlModifier);
  for (TBauteil* obj : s.ws.doc.Bauteile) QCOMPARE(int(obj->Selected), 1);
  // Ctrl+N: New (the document is unmodified, so nothing is asked).
  s.ws.doc.ProjectSaved = true;
  QTest::keyClick(s.main.get(), Qt::Key_N, Qt::ControlModifier);
  QVERIFY(s.ws.doc.Bauteile.empty());
  // New leaves the page 1 window open on the emptied plan.
  QVERIFY(s.main->pageWindow(0));
}

void MenusTest::commandsOfMissingDialogsStayDisabled() {
  Shell s;
  s.show();
  s.main->ShowPage(0);
  // Commands without a dialog behind them start disabled, even with a page window open.
  for (const char* name : {"Drucken", "DruckerEinrichten", "Prozessor1", "Standard1", "Simulation1",
                           "Tools2", "Projekt1", "Suchen1", "Objektreihenfolge1", "Tools3",
                           "FensterVariable", "FensterQuelltext"}) {
    QVERIFY2(s.item(name), name);
    QVERIFY2(!s.item(name)->isEnabled(), name);
  }
  // Undo delete starts disabled; the others are there to be used.
  QVERIFY(!s.item("Wiederherstellen1")->isEnabled());
  for (const char* name : {"DateiNeu", "DateiOeffnen", "DateiSpeichern", "Build1", "MarkAll",
                           "Kopieren1", "Einfgen1", "Ausschneiden", "Lschen1", "Signale1", "Seite1",
                           "Spezial1", "Inhalt", "HilfeUeber", "DateiBeenden"})
    QVERIFY2(s.item(name)->isEnabled(), name);
  // A click on the device panel with no processor dialog does nothing.
  QTest::mouseClick(s.panels->Panel5, Qt::LeftButton);
}

// The close, save and arrange items need a child window. Closing the page finishes later, so QTRY
// waits both for the window to go and for the items to follow.
void MenusTest::updateMenuItemsFollowsTheChildWindows() {
  Shell s;
  const char* windowItems[] = {"DateiSchliessen",   "DateiSpeichern", "DateiSpeichernUnter",
                               "WindowCascadeItem", "WindowTileItem", "WindowArrangeItem",
                               "WindowMinimizeItem"};
  for (const char* name : windowItems) QVERIFY2(!s.item(name)->isEnabled(), name);
  s.show();
  s.main->ShowPage(0);
  for (const char* name : windowItems) QVERIFY2(s.item(name)->isEnabled(), name);
  s.item("DateiSchliessen")->trigger();
  QTRY_VERIFY(!s.main->pageWindow(0));
  QTRY_VERIFY(!s.item("DateiSchliessen")->isEnabled());
  for (const char* name : windowItems) QVERIFY2(!s.item(name)->isEnabled(), name);
}

void MenusTest::newClearsASmallPlan() {
  Shell s;
  s.show();
  // Device and clock are set to values other than the defaults, so the checks below show that New
  // keeps them.
  s.ws.doc.Settings.ProcessorType = 23;
  s.ws.doc.Settings.ClockFrequency = 20000000.0;
  s.main->ShowPage(2);
  CreateBauteil(s.ws, 3, 100, 100);
  CreateBauteil(s.ws, 14, 300, 100);
  s.ws.doc.ProjectSaved = false;
  s.ws.doc.ProjectFileName = "/tmp/plan.pic";
  s.main->editCommands()->setUndoEnabled(true);
  // The plan is unsaved, so New asks one question. kAnswerNo discards the plan without saving.
  s.sink.answers = {kAnswerNo};
  s.item("DateiNeu")->trigger();
  QCOMPARE(s.sink.shown.size(), std::size_t(1));
  QVERIFY(s.ws.doc.Bauteile.empty());
  QCOMPARE(s.ws.doc.ProjectFileName, std::string("NONAME.PIC"));
  // After New the plan has the name NONAME.PIC, undo is off, and only the page 1 window is open,
  // now as the current page.
  QCOMPARE(s.main->caption(), QString("Vorlix - [NONAME.PIC]"));
  QVERIFY(!s.item("Wiederherstellen1")->isEnabled());
  QVERIFY(s.main->pageWindow(0));
  QVERIFY(!s.main->pageWindow(2));
  QCOMPARE(s.main->session().CurrentPage, 0);
  // Device and clock stay.
  QCOMPARE(int(s.ws.doc.Settings.ProcessorType), 23);
  QCOMPARE(s.ws.doc.Settings.ClockFrequency, 20000000.0);
  QCOMPARE(s.panels->Panel5->text(), QString(" PIC16F877-POT-PBPU"));
}

void MenusTest::pageItemsShowThePages() {
  Shell s;
  s.show();
  for (int page : {2, 9, 0}) {
    // The Seite items count from 1, so page p is shown by Seite(p+1). The order 2, 9, 0 also
    // reaches the last page, and each shown page becomes the active sub-window.
    s.item(qPrintable(QString("Seite%1").arg(page + 1)))->trigger();
    QCOMPARE(s.main->session().CurrentPage, page);
    PageWindow* w = s.main->pageWindow(page);
    QVERIFY(w);
    QCOMPARE(w->Page(), page);
    QCOMPARE(s.main->mdiArea()->activeSubWindow(), static_cast<QMdiSubWindow*>(w));
  }
  // An open page comes back in its normal state.
  PageWindow* third = s.main->pageWindow(2);
  third->showMinimized();
  s.item("Seite3")->trigger();
  QVERIFY(!third->isMinimized());
  QCOMPARE(s.main->pageWindow(2), third);
  QCOMPARE(s.main->session().CurrentPage, 2);
}

void MenusTest::selectAllTakesTheCurrentPage() {
  Shell s;
  s.show();
  s.main->ShowPage(1);
  // CreateBauteil is given the current page, so each gate lands on the page that was in front when
  // it was made.
  TBauteil* onTwo = CreateBauteil(s.ws, 3, 100, 100, s.main->session().CurrentPage);
  s.main->ShowPage(0);
  TBauteil* onOne = CreateBauteil(s.ws, 3, 100, 100, s.main->session().CurrentPage);
  QCOMPARE(int(onTwo->Page), 1);
  s.item("MarkAll")->trigger();
  QCOMPARE(int(onOne->Selected), 1);
  QCOMPARE(int(onTwo->Selected), 0);
}

void MenusTest::windowMenuListsTheChildren() {
  Shell s;
  s.show();
  s.main->ShowPage(0);
  s.main->ShowPage(4);
  QMenu* fenster = s.item<QMenu>("Fenster");
  // aboutToShow is emitted by hand, which builds the window list without opening the menu. Each
  // list entry carries the page index in its mdiChild property, in the order the pages were
  // opened.
  emit fenster->aboutToShow();
  QStringList titles;
  QAction* pageOne = nullptr;
  for (QAction* a : fenster->actions())
    if (a->property("mdiChild").isValid()) {
      titles << a->text();
      if (a->property("mdiChild").toInt() == 0) pageOne = a;
    }
  QCOMPARE(titles.size(), 2);
  QVERIFY(titles[0].contains(PageCaption(0, s.ws.Language)));
  QVERIFY(titles[1].contains(PageCaption(4, s.ws.Language)));
  QVERIFY(pageOne);
  pageOne->trigger();
  QCOMPARE(s.main->mdiArea()->activeSubWindow(),
           static_cast<QMdiSubWindow*>(s.main->pageWindow(0)));
  // Showing it again lists the windows afresh, not twice.
  emit fenster->aboutToShow();
  int entries = 0;
  for (QAction* a : fenster->actions()) entries += a->property("mdiChild").isValid();
  QCOMPARE(entries, 2);
  // The tree before the list is unchanged.
  QVERIFY(Layout(fenster).startsWith("Funktionsplan["));
}

void MenusTest::toolButtonsPlaceElementsOnThePage() {
  Shell s;
  s.show();
  PageWindow* w = s.main->ShowPage(0);
  QVERIFY(s.bars && s.panels);
  // Triggering an element button sets the current tool to that element kind. Each left click on
  // the viewport then places one element.
  QAction* gate = s.bars->elementButton(3);
  QVERIFY(gate);
  gate->trigger();
  QCOMPARE(s.main->session().CurrentTool, 3);
  QWidget* vp = w->view()->viewport();
  QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, QPoint(100, 250));
  QCOMPARE(s.countOnPage(0), 2);
  // The tool stays chosen for the next element.
  QCOMPARE(s.main->session().CurrentTool, 3);
  QVERIFY(gate->isChecked());
  // The analysis pass after placing refreshed the RAM gauge.
  QCOMPARE(s.panels->RAMbar->progress(), int(s.ws.analysis.ByteVarCount));
  QCOMPARE(s.panels->RAMbar->toolTip(), QString("RAM: %1 (68)").arg(s.ws.analysis.ByteVarCount));
}

void MenusTest::pageDroppingTheToolRaisesTheButtons() {
  Shell s;
  s.show();
  PageWindow* w = s.main->ShowPage(0);
  QAction* rs = s.bars->elementButton(14);
  rs->trigger();
  QVERIFY(rs->isChecked());
  // A right click on the page drops the tool.
  QTest::mouseClick(w->view()->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
  QCOMPARE(s.main->session().CurrentTool, 0);
  QVERIFY(!rs->isChecked());
  // So does Esc, also on a page opened later.
  PageWindow* other = s.main->ShowPage(5);
  rs->trigger();
  // The Escape key goes to the view of a page opened after the tool was chosen, so that page must
  // handle it too.
  QTest::keyClick(other->view(), Qt::Key_Escape);
  QCOMPARE(s.main->session().CurrentTool, 0);
  QVERIFY(!rs->isChecked());
}

void MenusTest::gridAndNodeButtonsFollowTheSettings() {
  // The settings are written before the Shell is built, because the constructor reads them.
  home_->writeIni("[Umgebung]\nGrid=0\nNodes=1\n");
  Shell s;
  QVERIFY(!s.ws.display.ShowGrid);
  QVERIFY(s.ws.display.ShowNodes);
  // Down exactly when off.
  QVERIFY(s.bars->gridButton(0)->isChecked());
  QVERIFY(s.bars->gridButton(1)->isChecked());
  QVERIFY(!s.bars->nodeButton(0)->isChecked());
  s.show();
  PageWindow* w = s.main->ShowPage(0);
  // renderPage returns the page image. The image from before the toggle is compared with a fresh
  // render.
  w->view()->renderPage();
  const QImage before = w->view()->backingImage();
  s.bars->gridButton(0)->trigger();
  QVERIFY(s.ws.display.ShowGrid);
  QVERIFY(!s.bars->gridButton(1)->isChecked());
  // The page was marked for repainting: it now shows the grid.
  QVERIFY(w->view()->renderPage() != before);
  s.bars->nodeButton(1)->trigger();
  QVERIFY(!s.ws.display.ShowNodes);
  QVERIFY(s.bars->nodeButton(0)->isChecked());
}

void MenusTest::simulationButtonsSwitchTheRun() {
  Shell s;
  s.show();
  // Without the page-1 window the switch is refused: the buttons stay up.
  s.main->ShowPage(3);
  s.bars->simButton(0)->trigger();
  QVERIFY(!s.ws.sim.SimulationRunning);
  QVERIFY(!s.bars->simButton(0)->isChecked());
  QVERIFY(!s.bars->simButton(1)->isChecked());

  s.main->ShowPage(0);
  CreateBauteil(s.ws, 3, 100, 100);
  // The analysis pass runs before the start, and both run buttons go down while the run lasts.
  RecalculateProject(s.ws, false);
  s.bars->simButton(1)->trigger();
  QVERIFY(s.ws.sim.SimulationRunning);
  QVERIFY(s.bars->simButton(0)->isChecked());
  QVERIFY(s.bars->simButton(1)->isChecked());
  // The keys of the disabled menus do nothing meanwhile.
  s.main->activateWindow();
  QApplication::setActiveWindow(s.main.get());
  QVERIFY(QTest::qWaitForWindowActive(s.main.get()));
  // Ctrl+N and Ctrl+A are ignored during the run: the one gate stays in place and unselected.
  QTest::keyClick(s.main.get(), Qt::Key_N, Qt::ControlModifier);
  QTest::keyClick(s.main.get(), Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(s.ws.doc.Bauteile.size(), std::size_t(1));
  QCOMPARE(int(s.ws.doc.Bauteile.at(0)->Selected), 0);
  // A menu counts as blocked if either its menu action or the menu itself is disabled. Stopping
  // the run enables all four menus again.
  for (const char* menu : {"Datei", "Bearbeiten1", "Einstellungen1", "Tools1"})
    QVERIFY2(!s.item<QMenu>(menu)->menuAction()->isEnabled() || !s.item<QMenu>(menu)->isEnabled(),
             menu);
  s.bars->simButton(0)->trigger();
  QVERIFY(!s.ws.sim.SimulationRunning);
  QVERIFY(!s.bars->simButton(1)->isChecked());
  for (const char* menu : {"Datei", "Bearbeiten1", "Einstellungen1", "Tools1"})
    QVERIFY2(s.item<QMenu>(menu)->isEnabled(), menu);
}

void MenusTest::statusPanelsOn16F84And16F877() {
  // Each row gives a device code, the device panel text, the RAM size in bytes and the program
  // memory size in words.
  const struct {
    int type;
    const char* text;
    int ram;
    int rom;
  } rows[] = {{3, " PIC16F84-POT-PBPU", 68, 1024}, {23, " PIC16F877-POT-PBPU", 368, 8192}};
  for (const auto& row : rows) {
    // A fresh Shell for each row, so the elements placed for one device do not carry over to the
    // next.
    Shell s;
    s.show();
    s.ws.doc.Settings.ProcessorType = static_cast<std::uint8_t>(row.type);
    PageWindow* w = s.main->ShowPage(0);
    QWidget* vp = w->view()->viewport();
    // One of each type the tool bar offers, placed with the mouse.
    int y = 40;
    // Kinds with no tool button are skipped. Each placed element goes 120 pixels below the last,
    // starting at y 40.
    for (int code = kFirstElementKind; code <= kLastElementKind; ++code) {
      QAction* button = s.bars->elementButton(static_cast<std::uint8_t>(code));
      if (!button) continue;
      button->trigger();
      QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, QPoint(80, y));
      y += 120;
    }
    QVERIFY(s.countOnPage(0) >= 3);
    QCOMPARE(s.panels->Panel5->text(), QString(row.text));
    const int vars = s.ws.analysis.ByteVarCount;
    QVERIFY(vars > 0);
    QCOMPARE(s.panels->RAMbar->maxValue(), row.ram);
    QCOMPARE(s.panels->RAMbar->progress(), vars);
    QCOMPARE(s.panels->RAMbar->toolTip(), QString("RAM: %1 (%2)").arg(vars).arg(row.ram));
    QCOMPARE(s.panels->rombar->maxValue(), row.rom);
    // The program-memory figure comes with a translation: the Refresh panel.
    QTemporaryDir dir;
    const QString kept = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QTest::mouseClick(s.panels->Panel6, Qt::LeftButton);
    QDir::setCurrent(kept);
    const int words = s.ws.analysis.LastInstructionCount;
    // The counted program size must lie above zero and below the device's program memory.
    QVERIFY(words > 0 && words < row.rom);
    QCOMPARE(s.panels->rombar->progress(), words);
    QCOMPARE(s.panels->rombar->toolTip(), QString("ROM: %1 (%2)").arg(words).arg(row.rom));
  }
}

void MenusTest::languageChangeRecaptionsBarsAndPanels() {
  Shell s;
  // Not every text changes with the language: the Refresh panel's tool tip is English in language
  // 1, the gate tool tip is English in language 3, and the File menu reads &File in both English
  // and Italian.
  s.main->ApplyLanguage(1);
  QCOMPARE(s.bars->elementButton(3)->toolTip(), QString("Und-Oder-Exor-Gatter"));
  QCOMPARE(s.panels->Panel6->toolTip(), QString("Click to update ROM-Status"));
  s.main->ApplyLanguage(3);
  QCOMPARE(s.bars->elementButton(3)->toolTip(), QString("AND, OR, EXOR Gates"));
  QCOMPARE(s.bars->zoomOneButton(1)->toolTip(), QString("1:1 Ripristina"));
  QCOMPARE(s.panels->Panel5->toolTip(), QString("Predisposizione attuale del microprocessore"));
  QCOMPARE(s.item<QMenu>("Datei")->title(), QString("&File"));
}

void MenusTest::laterDialogsEnableTheirCommands() {
  Shell s;
  s.show();
  s.main->ShowPage(0);
  CreateBauteil(s.ws, 3, 100, 100);
  RecalculateProject(s.ws, false);
  std::vector<std::string> opened;
  // Each callback set in CommandDialogs enables its command. Items left without one, such as
  // Tools2 and Drucken, stay disabled.
  CommandDialogs d;
  d.processor = [&] {
    opened.push_back("processor");
    s.ws.doc.Settings.ProcessorType = 23;
    s.ws.doc.Settings.WatchdogOn = true;
  };
  d.colours = [&] { opened.push_back("colours"); };
  d.project = [&] { opened.push_back("project"); };
  s.main->setCommandDialogs(d);
  QVERIFY(s.item("Prozessor1")->isEnabled());
  QVERIFY(s.item("Standard1")->isEnabled());
  QVERIFY(s.item("Projekt1")->isEnabled());
  QVERIFY(!s.item("Tools2")->isEnabled());
  QVERIFY(!s.item("Drucken")->isEnabled());

  QTemporaryDir dir;
  const QString kept = QDir::currentPath();
  // The working directory is switched to a temporary one while the processor command runs and
  // restored after it.
  QDir::setCurrent(dir.path());
  s.item("Prozessor1")->trigger();
  QDir::setCurrent(kept);
  // The device follows the dialog, and with the source view closed the
  // program-memory figure is counted afresh.
  QCOMPARE(int(s.ws.device.RamSize), 368);
  QCOMPARE(s.panels->Panel5->text(), QString(" PIC16F877-WDT-POT-PBPU"));
  QVERIFY(s.ws.analysis.LastInstructionCount > 0);
  QCOMPARE(s.panels->rombar->maxValue(), 8192);
  // The device panel opens the same dialog, but not while simulating.
  QTest::mouseClick(s.panels->Panel5, Qt::LeftButton);
  s.ws.sim.SimulationRunning = true;
  QTest::mouseClick(s.panels->Panel5, Qt::LeftButton);
  s.ws.sim.SimulationRunning = false;
  s.item("Standard1")->trigger();
  s.item("Projekt1")->trigger();
  QCOMPARE(opened, (std::vector<std::string>{"processor", "processor", "colours", "project"}));
}

void MenusTest::specialArrangesPageSourceAndVariables() {
  Shell s;
  s.show();
  PageWindow* page1 = s.main->ShowPage(0);
  // Alone, page 1 fills the area.
  s.item("Spezial1")->trigger();
  QVERIFY(page1->isMaximized());

  CommandDialogs d;
  // Both callbacks make plain sub-windows and store them in sourceView and varView, where Special
  // and the window items look for them.
  d.openSourceView = [&] {
    s.main->sourceView = s.main->mdiArea()->addSubWindow(new QWidget);
    s.main->sourceView->setObjectName("TQwindow");
    s.main->sourceView->show();
  };
  d.openVarView = [&] {
    s.main->varView = s.main->mdiArea()->addSubWindow(new QWidget);
    s.main->varView->show();
  };
  s.main->setCommandDialogs(d);
  QVERIFY(s.item("FensterQuelltext")->isEnabled());
  s.item("FensterQuelltext")->trigger();
  QVERIFY(s.main->sourceView);
  QVERIFY(!s.item("FensterQuelltext")->isEnabled());
  // With a client area W by H and h = H - 4, W 800 gives page 1 the rect (0, 0, 396, h). The
  // source view gets x and width (W - 4) / 2 - 2, also 396.
  const QSize client = s.main->mdiArea()->viewport()->size();
  const int h = client.height() - 4;
  // Page left, source right, sharing the width.
  QVERIFY(!page1->isMaximized());
  const int pageWidth = client.width() / 2 - 4;
  QCOMPARE(page1->geometry(), QRect(0, 0, pageWidth, h));
  const int sourceWidth = (client.width() - 4) / 2 - 2;
  QCOMPARE(s.main->sourceView->geometry(), QRect(sourceWidth, 0, sourceWidth, h));

  s.item("FensterVariable")->trigger();
  QVERIFY(s.main->varView);
  QVERIFY(!s.item("FensterVariable")->isEnabled());
  // The variable view takes 170 pixels at W - 174. Page 1 then shares the rest: with W 800 it is
  // (800 - 174) / 2 - 4 = 309 wide.
  QCOMPARE(s.main->varView->geometry(), QRect(client.width() - 174, 0, 170, h));
  QCOMPARE(page1->width(), (client.width() - 174) / 2 - 4);
  // Closing a view gives its item back.
  s.main->varView->close();
  QTRY_VERIFY(!s.main->varView);
  s.main->UpdateMenuItems();
  QVERIFY(s.item("FensterVariable")->isEnabled());
}

void MenusTest::windowCommandsArrangeTheChildren() {
  Shell s;
  s.show();
  // Auto-arrange is turned off, so only the window commands move the children.
  s.ws.display.AutoArrangeWindows = false;
  s.main->ShowPage(0);
  s.main->ShowPage(1);
  s.main->ShowPage(2);
  s.item("WindowMinimizeItem")->trigger();
  for (int p = 0; p < 3; ++p) QVERIFY(s.main->pageWindow(p)->isMinimized());
  s.item("WindowArrangeItem")->trigger();
  // The icons lie in a row along the bottom edge.
  const int bottom = s.main->mdiArea()->viewport()->height();
  QSet<int> lefts;
  for (int p = 0; p < 3; ++p) {
    // QRect's bottom is top + height - 1, so bottom + 1 equals the viewport height when an icon
    // lies on the bottom edge. Three distinct left edges mean the icons sit side by side.
    QCOMPARE(s.main->pageWindow(p)->geometry().bottom() + 1, bottom);
    lefts << s.main->pageWindow(p)->x();
  }
  QCOMPARE(lefts.size(), 3);
  for (int p = 0; p < 3; ++p) s.main->pageWindow(p)->showNormal();
  s.item("WindowTileItem")->trigger();
  // After Tile no two page windows overlap, and after Cascade the first two windows differ in
  // position.
  for (int p = 0; p < 3; ++p)
    for (int q = p + 1; q < 3; ++q)
      QVERIFY(!s.main->pageWindow(p)->geometry().intersects(s.main->pageWindow(q)->geometry()));
  s.item("WindowCascadeItem")->trigger();
  QVERIFY(s.main->pageWindow(0)->pos() != s.main->pageWindow(1)->pos());
}

void MenusTest::zoomButtonsActOnTheCurrentPageWindow() {
  Shell s;
  s.show();
  PageWindow* one = s.main->ShowPage(0);
  PageWindow* two = s.main->ShowPage(1);
  // Page 2 was shown last and is current, so zoom-in changes only its view, from 3000 to 2250.
  // Page 1 keeps 3000 until it is current and zoomed out to 3750.
  s.bars->zoomInButton(0)->trigger();
  QCOMPARE(two->view()->Zoom(), 2250);
  QCOMPARE(one->view()->Zoom(), 3000);
  s.main->ShowPage(0);
  s.bars->zoomOutButton(1)->trigger();
  QCOMPARE(one->view()->Zoom(), 3750);
  // No window for the current page: nothing.
  two->close();
  QTRY_VERIFY(!s.main->pageWindow(1));
  // With no window for the current page, the 1:1 button has nothing to act on, and page 1 keeps
  // 3750.
  s.main->session().CurrentPage = 1;
  s.bars->zoomOneButton(0)->trigger();
  QCOMPARE(one->view()->Zoom(), 3750);
}

QTEST_MAIN(MenusTest)
#include "menus_test.moc"
