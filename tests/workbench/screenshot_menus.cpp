// Pictures of the main window's menus, tool bars and status bar in each
// language: the window with a few elements placed by the tool buttons, and
// the File, Settings and Window menus opened over it; then the second tool
// bar. Run by tools/screenshot.sh under a virtual X server.
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

#include "model/Workspace.h"
#include "workbench/frame/MainWindow.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/frame/Program.h"
#include "workbench/Resources.h"
#include "workbench/frame/ToolBars.h"

using namespace vx;
using namespace vx::wb;

namespace {

// Grabs the given screen rectangle from the whole screen (window id 0), so popup menus outside the
// frame can be included, saves it to the file and logs the result; returns whether saving worked.
bool Grab(const QRect& r, const QString& file) {
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(),
                                                                    r.height());
  const bool ok = shot.save(file);
  qInfo("%s %s", ok ? "saved" : "could not save", qPrintable(file));
  return ok;
}

// Steps run one after another with a pause between them.
class Script {
public:
  void add(int pauseMs, std::function<void()> step) {
    steps_.push_back({pauseMs, std::move(step)});
  }
  // Takes the front step, waits its pause, runs it, then calls itself again, so the steps run in
  // the order they were added; once the queue is empty it quits the application, which ends exec.
  // The lambda keeps `this`, so the script must outlive the event loop.
  void run() {
    if (steps_.empty()) {
      QApplication::quit();
      return;
    }
    // The pair is moved out before pop_front destroys the front entry.
    auto [pause, step] = std::move(steps_.front());
    steps_.pop_front();
    QTimer::singleShot(pause, [this, step = std::move(step)] {
      step();
      run();
    });
  }

private:
  std::deque<std::pair<int, std::function<void()>>> steps_;
};

// Indexed by language number; entry 0 is never read because the loop runs over languages 1 to 3.
const char* kLang[] = {"", "de", "en", "it"};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  QDir().mkpath(outDir);

  ProgramContext ctx;
  WriteLanguageToFile(1);
  SettleLanguage(ctx.ws);
  QApplication::setWindowIcon(ProgramIcon());
  MainWindow main(ctx.ws, ctx.wb);
  main.move(20, 20);
  main.resize(940, 660);
  main.show();
  auto* bars = main.findChild<ToolBars*>();

  Script s;
  // The splash closes itself after three seconds.
  s.add(3600, [&] {
    PageWindow* w = main.ShowPage(0);
    QWidget* vp = w->view()->viewport();
    // Pairs of tool button element code and viewport point where that element is placed.
    const std::pair<int, QPoint> places[] = {
        {3, {80, 60}}, {3, {80, 200}}, {14, {300, 100}}, {5, {300, 260}}};
    for (const auto& [code, at] : places) {
      if (QAction* b = bars->elementButton(static_cast<std::uint8_t>(code))) {
        // Triggers only an unchecked button, since triggering a checked checkable action would
        // uncheck it.
        if (!b->isChecked()) b->trigger();
        QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, at);
      }
    }
    QTest::mouseClick(vp, Qt::RightButton, Qt::NoModifier, QPoint(600, 400));
  });
  // Adds two steps: opening the named menu below its menu bar entry (and, with sub, making that
  // submenu's action active 150 ms later), then grabbing the frame together with every visible
  // popup menu and closing them all.
  auto menuShot = [&](const char* name, const char* file, const char* sub = nullptr) {
    s.add(300, [&main, name, sub] {
      auto* m = main.findChild<QMenu*>(name);
      m->popup(main.mapToGlobal(main.menuBar()->actionGeometry(m->menuAction()).bottomLeft()));
      if (sub) {
        auto* child = main.findChild<QMenu*>(sub);
        QTimer::singleShot(150, [m, child] { m->setActiveAction(child->menuAction()); });
      }
    });
    // The union with each visible menu's frame keeps an opened submenu in the picture.
    s.add(600, [&main, name, file, outDir] {
      QRect r = main.frameGeometry();
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(w) && w->isVisible()) r = r.united(w->frameGeometry());
      Grab(r, outDir + "/" + file);
      main.findChild<QMenu*>(name)->close();
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) m->close();
    });
  };
  // Each language adds five steps: switch, main window picture and three menu pictures.
  for (int lang = 1; lang <= 3; ++lang) {
    const QString tag = kLang[lang];
    s.add(200, [&, lang] {
      ctx.ws.Language = static_cast<std::uint8_t>(lang);
      main.ApplyLanguage(lang);
      for (int p = 0; p < 10; ++p)
        if (PageWindow* w = main.pageWindow(p)) w->ApplyLanguage(lang);
      // A hint in the status line, as while the pointer rests on a button.
      QStatusTipEvent tip(bars->elementButton(3)->statusTip());
      QApplication::sendEvent(&main, &tip);
    });
    s.add(400, [&, tag] { Grab(main.frameGeometry(), outDir + "/menus-main-" + tag + ".png"); });
    // Static, because menuShot keeps only the raw constData pointers and the steps run after this
    // loop has ended; a local array would be gone by then.
    static QByteArray files[3][3];
    files[lang - 1][0] = ("menus-file-" + tag + ".png").toLatin1();
    files[lang - 1][1] = ("menus-settings-" + tag + ".png").toLatin1();
    files[lang - 1][2] = ("menus-window-" + tag + ".png").toLatin1();
    menuShot("Datei", files[lang - 1][0].constData());
    menuShot("Einstellungen1", files[lang - 1][1].constData(), "Farben1");
    menuShot("Fenster", files[lang - 1][2].constData(), "Funktionsplan");
  }
  s.add(200, [&] { bars->SpeedButton19Click(); });
  s.add(400, [&] { Grab(main.frameGeometry(), outDir + "/menus-toolbar2.png"); });
  // The same click runs again after the picture is taken.
  s.add(100, [&] { bars->SpeedButton19Click(); });
  s.run();
  const int rc = QApplication::exec();
  ctx.ws.doc.Bauteile.clear();
  return rc;
}
