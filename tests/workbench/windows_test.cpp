// Where windows open and what their titles and keys do: page windows in the
// document area and the frame's title, the simulated display beside the
// page, the help window on the screen, Enter meaning OK in the forms, Escape
// closing help and the about box, panels and titles that show their text.
#include <QApplication>
#include <QCompleter>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "FormTestKit.h"
#include "WbTestSupport.h"
#include "blocks/Blocks.h"
#include "blocks/LcdScreen.h"
#include "devices/Device.h"
#include "model/Workspace.h"
#include "workbench/frame/AboutBox.h"
#include "workbench/settings/ColourDialogs.h"
#include "workbench/frame/DialogKeys.h"
#include "workbench/Help.h"
#include "workbench/simulation/LcdWindow.h"
#include "workbench/frame/MainWindow.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/commands/SourceDialogs.h"
#include "workbench/frame/QtLanguage.h"
#include "workbench/frame/StatusPanels.h"
#include "workbench/frame/ToolBars.h"
#include "workbench/WbKit.h"
#include "workbench/WindowPlaces.h"
#include "workbench/forms/values/CallDialog.h"
#include "workbench/forms/CommentDialog.h"
#include "workbench/forms/logic/CounterDialog.h"
#include "workbench/forms/logic/RSFFDialog.h"
#include "workbench/forms/peripherals/UDataDialog.h"

using namespace vx;
using namespace vx::wb;
using vx::wbtest::HelpWindow;
using vx::wbtest::ScriptedSink;
using vx::wbtest::TempHome;

namespace {

// Builds a shown main window over a fresh Workspace for one test: block types are registered,
// messages go to the scripted sink, saving a project only marks the document as saved, and the
// save-name prompt answers with saveAs. The constructor waits until the window reports itself
// shown, then closes every child named TInfoBox so that no such box is left standing over the
// pages.
struct Shell {
  Shell() {
    RegisterBlockTypes(ws.factory);
    ws.seams.messages = &sink;
    DocumentSeams seams;
    seams.writeProject = [](Workspace& w) {
      w.doc.ProjectSaved = true;
      return true;
    };
    seams.askSaveName = [this](const std::string&) -> std::optional<std::string> { return saveAs; };
    main = std::make_unique<MainWindow>(ws, wb, QStringList{}, seams);
    main->resize(900, 640);
    main->show();
    QTRY_VERIFY(main->shown());
    QTest::qWait(30);
    for (QWidget* w : main->findChildren<QWidget*>("TInfoBox")) w->close();
  }
  // main is reset before the part list is cleared, so the window is gone while ws and wb, which it
  // was built on, still exist.
  ~Shell() {
    main.reset();
    ws.doc.Bauteile.clear();
  }
  // The MDI viewport in its own coordinates, the same frame that subwindow geometry uses, so
  // area().contains(w->geometry()) checks that a page window is wholly visible.
  QRect area() const { return QRect(QPoint(0, 0), main->mdiArea()->viewport()->size()); }

  Workspace ws;
  WorkbenchSettings wb;
  ScriptedSink sink;
  std::string saveAs = "/tmp/G.pic";
  std::unique_ptr<MainWindow> main;
};

// Caption of a page in language 2, the language the frame titles below are compared in.
QString PageTitle(int page) { return PageCaption(page, 2); }

}  // namespace

class WindowsTest : public QObject {
  Q_OBJECT
private slots:
  // Each test gets its own TempHome, created here and dropped in cleanup, so a settings file
  // written in one test never reaches the next.
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void cascadePlaces();
  void newPagesCascadeInsideTheArea();
  void maximisedPagesStayMaximisedAndNameTheFront();
  void currentPageFollowsTheFront();
  void lcdWindowOpensBesideThePageWithItsTitle();
  void helpWindowOnTheScreenAndEscapeClosesIt();
  void escapeClosesTheAboutBox();
  void enterMeansOkInTheForms();
  void lookupCompletesInTheEntry();
  void processorPanelShowsEveryFlag();
  void smallDialogsShowTheirTitles();
  void qtDialogsSpeakTheLanguage();
  void sharedFormsNameTheirElement();

private:
  std::unique_ptr<TempHome> home_;
};

// Index 0 sits at the origin at the usable size, and each later index steps 24 pixels right and
// down, so index 1 lands at (24,24).
void WindowsTest::cascadePlaces() {
  const QSize area(900, 600);
  const QRect first = CascadePlace(0, area);
  QCOMPARE(first.topLeft(), QPoint(0, 0));
  QCOMPARE(first.size(), UsableWindowSize(area));
  QCOMPARE(CascadePlace(1, area).topLeft(), QPoint(24, 24));
  // Every place lies wholly inside the area, also for many windows.
  for (int n = 0; n < 30; ++n) QVERIFY(QRect(QPoint(0, 0), area).contains(CascadePlace(n, area)));
  // A 300x200 area is checked at index 5 as well, so the stepped place must still stay inside an
  // area this small.
  QVERIFY(QRect(QPoint(0, 0), QSize(300, 200)).contains(CascadePlace(5, QSize(300, 200))));
}

// With the windows in normal state, a page opened by the menu or a digit key
// comes inside the visible area, stepped from the others.
void WindowsTest::newPagesCascadeInsideTheArea() {
  Shell s;
  // Automatic arranging is switched off so that only the placement of new pages decides where
  // these windows go.
  s.ws.display.AutoArrangeWindows = false;
  PageWindow* one = s.main->ShowPage(0);
  // The Seite5 action opens page index 4, and pressing the digit 8 in that page's view opens index
  // 7; both paths must place the new window.
  s.main->findChild<QAction*>("Seite5")->trigger();
  PageWindow* five = s.main->pageWindow(4);
  QVERIFY(five);
  five->view()->setFocus();
  QTest::keyClick(five->view(), Qt::Key_8);
  PageWindow* eight = s.main->pageWindow(7);
  QVERIFY(eight);
  QSet<QPoint> corners;
  for (PageWindow* w : {one, five, eight}) {
    QVERIFY(!w->isMaximized());
    QVERIFY2(s.area().contains(w->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                              .arg(w->x())
                                                              .arg(w->y())
                                                              .arg(w->width())
                                                              .arg(w->height())));
    corners.insert(w->pos());
  }
  // Three different top-left corners show that each window was stepped away from the others rather
  // than stacked on the same spot.
  QCOMPARE(corners.size(), 3);
  QCOMPARE(s.main->mdiArea()->currentSubWindow(), eight);
  QCOMPARE(s.main->session().CurrentPage, 7);
}

// Among maximised windows a page opens maximised and the others stay so; the
// frame's title names the file and the page in front, also after Save as.
void WindowsTest::maximisedPagesStayMaximisedAndNameTheFront() {
  Shell s;
  PageWindow* one = s.main->ShowPage(0);
  QTRY_VERIFY(one->isMaximized());
  // With a maximised front page the title has three parts: program, file name (NONAME.PIC before
  // any save) and the caption of the page in front.
  QTRY_COMPARE(s.main->windowTitle(), "Vorlix - [NONAME.PIC] - [" + PageTitle(0) + "]");
  PageWindow* three = s.main->ShowPage(2);
  QVERIFY(three->isMaximized());
  QVERIFY(one->isMaximized());
  QTRY_COMPARE(s.main->windowTitle(), "Vorlix - [NONAME.PIC] - [" + PageTitle(2) + "]");
  s.main->ShowPage(0);
  QVERIFY(one->isMaximized());
  QVERIFY(three->isMaximized());
  QTRY_COMPARE(s.main->windowTitle(), "Vorlix - [NONAME.PIC] - [" + PageTitle(0) + "]");

  // Save as takes its name from the askSaveName seam, so the file part of the title becomes
  // /tmp/G.pic.
  QVERIFY(s.main->DateiSpeichernUnterClick());
  QTRY_COMPARE(s.main->windowTitle(), "Vorlix - [/tmp/G.pic] - [" + PageTitle(0) + "]");
  s.main->ShowPage(2);
  QTRY_COMPARE(s.main->windowTitle(), "Vorlix - [/tmp/G.pic] - [" + PageTitle(2) + "]");
  // Back to normal: the caption alone.
  three->showNormal();
  s.main->mdiArea()->setActiveSubWindow(three);
  QTRY_COMPARE(s.main->windowTitle(), QString("Vorlix - [/tmp/G.pic]"));
  // After a short wait the title is checked again, so a later update must not bring the page part
  // back.
  QTest::qWait(20);
  QCOMPARE(s.main->windowTitle(), QString("Vorlix - [/tmp/G.pic]"));
}

// The zoom buttons act on the window in front, whichever page was clicked
// last.
void WindowsTest::currentPageFollowsTheFront() {
  Shell s;
  s.ws.display.AutoArrangeWindows = false;
  PageWindow* one = s.main->ShowPage(0);
  PageWindow* two = s.main->ShowPage(1);
  QCOMPARE(s.main->session().CurrentPage, 1);
  s.main->mdiArea()->setActiveSubWindow(one);
  QCOMPARE(s.main->session().CurrentPage, 0);
  ToolBars* bars = s.main->findChild<ToolBars*>();
  bars->zoomInButton(0)->trigger();
  // One zoom-in step takes the front page from 3000 to 2250, and one zoom-out step takes the other
  // from 3000 to 3750; the page that is not in front keeps its value.
  QCOMPARE(one->view()->Zoom(), 2250);
  QCOMPARE(two->view()->Zoom(), 3000);
  s.main->mdiArea()->setActiveSubWindow(two);
  bars->zoomOutButton(0)->trigger();
  QCOMPARE(two->view()->Zoom(), 3750);
  QCOMPARE(one->view()->Zoom(), 2250);
}

void WindowsTest::lcdWindowOpensBesideThePageWithItsTitle() {
  // Expected places for a 200x60 window beside the area (100,80,800,500): x = 900 - 200 - 8 = 692,
  // and y is 120 with offset 0 and 340 with offset 300.
  QCOMPARE(LcdPlaceBesidePage(QSize(200, 60), QRect(100, 80, 800, 500), 0), QPoint(692, 120));
  QCOMPARE(LcdPlaceBesidePage(QSize(200, 60), QRect(100, 80, 800, 500), 300), QPoint(692, 340));
  // Wider than the area: its left edge stays in it.
  QCOMPARE(LcdPlaceBesidePage(QSize(900, 60), QRect(100, 80, 800, 500), 0).x(), 108);

  Shell s;
  s.main->ShowPage(0);
  auto* keeper = s.main->findChild<LcdWindows*>();
  QVERIFY(keeper);
  LcdScreen first;
  first.Caption = "LCD-Modul-LB1";
  first.Rows = 2;
  first.Columns = 16;
  LcdScreen second = first;
  second.Caption = "LCD-Modul-LB2";
  s.ws.seams.lcdWindows().openLcdWindow(first);
  s.ws.seams.lcdWindows().openLcdWindow(second);
  LcdWindow* a = keeper->windowOf(first);
  LcdWindow* b = keeper->windowOf(second);
  QVERIFY(a && b);
  const QWidget* viewport = s.main->mdiArea()->viewport();
  // LCD windows are top-level windows, so the viewport rectangle is mapped to global coordinates
  // before their geometry is compared with it.
  const QRect page(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
  for (LcdWindow* w : {a, b}) {
    QVERIFY(page.contains(w->geometry()));
    QVERIFY(w->width() >= WidthForTitle(w->windowTitle()));
    QVERIFY(w->width() >= w->cellArea().width());
    // The height must equal the cell area exactly, while the width may grow past the cells so that
    // the title fits.
    QCOMPARE(w->height(), w->cellArea().height());
  }
  // The second screen opened must lie wholly below the first.
  QVERIFY(b->geometry().top() > a->geometry().bottom());
  // A place the user chose is kept.
  a->move(a->x() - 40, a->y() + 10);
  const QPoint chosen = a->pos();
  // Closing and reopening the same screen must bring its window back at the position the user
  // moved it to, not at a newly computed place.
  s.ws.seams.lcdWindows().closeLcdWindow(first);
  s.ws.seams.lcdWindows().openLcdWindow(first);
  QCOMPARE(keeper->windowOf(first)->pos(), chosen);
  s.ws.seams.lcdWindows().closeLcdWindow(first);
  s.ws.seams.lcdWindows().closeLcdWindow(second);
}

void WindowsTest::helpWindowOnTheScreenAndEscapeClosesIt() {
  const QRect screen(0, 0, 1024, 768);
  // Beside the owner when there is room, else over it; always on the screen.
  QCOMPARE(HelpWindowPlace(QSize(520, 440), QRect(0, 0, 400, 300), screen).topLeft(),
           QPoint(407, 40));
  for (const QRect owner :
       {QRect(0, 0, 1024, 768), QRect(600, 500, 400, 260), QRect(-300, -200, 500, 400), QRect()}) {
    const QRect r = HelpWindowPlace(QSize(520, 440), owner, screen);
    QVERIFY(screen.contains(r));
    QVERIFY(r.top() >= 20);  // room for the title bar
  }
  // A window larger than the screen must still be placed inside it.
  QVERIFY(screen.contains(HelpWindowPlace(QSize(2000, 1500), QRect(), screen)));

  Shell s;
  QVERIFY(ShowHelp(2, 0, s.main.get()));
  QTextBrowser* help = HelpWindow();
  QVERIFY(help);
  const QRect avail = s.main->screen()->availableGeometry();
  QVERIFY(avail.contains(help->geometry()));
  QTest::keyClick(help, Qt::Key_Escape);
  QTRY_VERIFY(!HelpWindow());
}

void WindowsTest::escapeClosesTheAboutBox() {
  Workspace ws;
  bool pressed = false;
  // ShowAboutModal blocks in its own event loop, so Escape is pressed from a timer that fires 50
  // ms after the loop starts, on the visible TInfoBox.
  QTimer::singleShot(50, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "TInfoBox" && w->isVisible()) {
        QTest::keyClick(w, Qt::Key_Escape);
        pressed = true;
      }
  });
  // If Escape does not close the box, this timer closes it after 3 seconds so that the modal call
  // can return.
  QTimer failsafe;
  failsafe.setSingleShot(true);
  QObject::connect(&failsafe, &QTimer::timeout, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "TInfoBox") w->close();
  });
  failsafe.start(3000);
  ShowAboutModal(ws, nullptr);
  QVERIFY(pressed);
  // If the failsafe is still running, Escape closed the box before it fired.
  QVERIFY(failsafe.isActive());
}

// Enter after an inner button was used still means OK; only OK is a
// default button.
void WindowsTest::enterMeansOkInTheForms() {
  InstallDialogKeys();
  UDataDialog data(2);
  data.show();
  QVERIFY(QTest::qWaitForWindowExposed(&data));
  QSignalSpy moved(data.Button1, &QPushButton::clicked);
  data.Button1->setFocus();
  data.Button1->click();
  QCOMPARE(moved.count(), 1);
  // Return on the focused Button1 must not click it a second time (the spy stays at 1); instead it
  // accepts the dialog and hides it.
  QTest::keyClick(data.Button1, Qt::Key_Return);
  QCOMPARE(moved.count(), 1);
  QCOMPARE(data.result(), int(QDialog::Accepted));
  QVERIFY(!data.isVisible());

  CommentDialog comment(2);
  comment.show();
  Workspace ws;
  ColourDialog colours(ws, ColourDialog::Kind::Sheet);
  colours.show();
  // OK outside a button box, and not made the default by the form itself.
  ObjectOrderDialog order(ws);
  order.show();
  for (QDialog* d : std::initializer_list<QDialog*>{&comment, &colours, &order}) {
    int defaults = 0;
    // Exactly one button may be the default and its label must say OK. Every other button must not
    // be auto-default, because QDialog makes a focused auto-default button the default, and Enter
    // would then press that button.
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
      if (b->isDefault()) {
        ++defaults;
        QVERIFY(b->text().contains("OK", Qt::CaseInsensitive) ||
                b->text().contains("Ok", Qt::CaseInsensitive));
      } else {
        QVERIFY2(!b->autoDefault(), qPrintable(b->objectName()));
      }
    }
    QCOMPARE(defaults, 1);
  }
}

void WindowsTest::lookupCompletesInTheEntry() {
  InstallDialogKeys();
  CallDialog form(2);
  form.SetTableNames({"TABELLE", "SINUS"});
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QCOMPARE(form.ICall->completer()->completionMode(), QCompleter::InlineCompletion);
  form.ICall->clear();
  form.ICall->setFocus();
  // With inline completion, typing TAB fills in the rest of the matching name TABELLE; SINUS does
  // not start with those letters.
  QTest::keyClicks(form.ICall, "TAB");
  QCOMPARE(form.ICall->text(), QString("TABELLE"));
  // The first Enter closes the form with the completed name.
  QTest::keyClick(form.ICall, Qt::Key_Return);
  QCOMPARE(form.result(), int(QDialog::Accepted));
  QCOMPARE(form.ICall->text(), QString("TABELLE"));
}

void WindowsTest::processorPanelShowsEveryFlag() {
  Shell s;
  auto* panels = s.main->findChild<StatusPanels*>();
  ProjectSettings& p = s.ws.doc.Settings;
  // With all five flags on, the panel text is at its longest, and the code-protect flag comes last
  // as "-CP".
  p.WatchdogOn = p.PowerUpTimerOn = p.PullUpsOn = p.BrownOutOn = p.CodeProtectOn = true;
  // Every processor type from 0 to 49 is tried, so the longest type name together with all flags
  // must fit inside the panel's contents.
  for (int type = 0; type < 50; ++type) {
    p.ProcessorType = static_cast<std::uint8_t>(type);
    panels->UpdateStatusPanels();
    QLabel* panel = panels->Panel5;
    QVERIFY(panel->text().endsWith("-CP"));
    const int text = QFontMetrics(panel->font()).horizontalAdvance(panel->text());
    QVERIFY2(panel->contentsRect().width() >= text, qPrintable(panel->text()));
  }
}

void WindowsTest::smallDialogsShowTheirTitles() {
  Workspace ws;
  // The simulation colour dialog is opened in languages 1, 2 and 3, and in each one its width must
  // leave room for the whole title.
  for (std::uint8_t lang : {1, 2, 3}) {
    ws.Language = lang;
    ColourDialog sim(ws, ColourDialog::Kind::Simulation);
    sim.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sim));
    QVERIFY2(sim.width() >= WidthForTitle(sim.windowTitle()), qPrintable(sim.windowTitle()));
  }
}

void WindowsTest::qtDialogsSpeakTheLanguage() {
  // The test is skipped if language 1 cannot be loaded; language 3 must load, while language 2
  // returns false and leaves the untranslated text Cancel.
  if (!ApplyQtLanguage(1)) QSKIP("the toolkit's translations are not installed");
  QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Abbrechen"));
  QVERIFY(ApplyQtLanguage(3));
  QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Annulla"));
  QVERIFY(!ApplyQtLanguage(2));
  QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));

  // The main window takes the language of the settings file, and a change.
  home_->writeIni("[Language]\nLang=1\n");
  {
    Shell s;
    QCOMPARE(s.ws.Language, std::uint8_t(1));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Abbrechen"));
    // The chooseLanguage seam stands in for the language prompt; after Signale1Click sets language
    // 2, the toolkit strings return to English.
    s.main->seams().chooseLanguage = [](Workspace& w) { w.Language = 2; };
    s.main->Signale1Click();
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));
  }
}

void WindowsTest::sharedFormsNameTheirElement() {
  CounterDialog counter(2);
  counter.show();
  QCOMPARE(counter.windowTitle(), QString("Counter Info"));
  QCOMPARE(counter.HelpBtn->text(), QString("&Help"));
  CounterDialog shift(2);
  // Help context 18 turns the counter form into the shift register form, and ApplyLanguage(1) then
  // changes both its title and its help button text.
  shift.SetHelpContext(18);
  shift.show();
  QCOMPARE(shift.windowTitle(), QString("Shift register Info"));
  shift.ApplyLanguage(1);
  QCOMPARE(shift.windowTitle(), QString("Schieberegister Info"));
  QCOMPARE(shift.HelpBtn->text(), QString("Hilfe"));

  RSFFDialog flipFlop(2);
  flipFlop.show();
  QCOMPARE(flipFlop.windowTitle(), QString("Flip-Flop Info"));
  RSFFDialog schmitt(3);
  // Help context 19 turns the flip-flop form into the Schmitt trigger form. Built in language 3,
  // it shows the language-3 title, and switching to language 2 gives the English title.
  schmitt.SetHelpContext(19);
  schmitt.show();
  QCOMPARE(schmitt.windowTitle(), QString("Gestione Schmitt-Trigger"));
  schmitt.ApplyLanguage(2);
  QCOMPARE(schmitt.windowTitle(), QString("Schmitt trigger Info"));
}

QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
