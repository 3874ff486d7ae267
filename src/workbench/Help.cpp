/*
 * Keeps at most one help window, found again by its object name among all widgets rather than held
 * in a variable, so one closed and deleted on close is simply no longer found. ShowHelp finds or
 * creates it, moves it under the active modal dialog or the outermost window, loads the language's
 * page from the built-in resources and scrolls to the topic. HelpWindowPlace is pure geometry and
 * decides where a new window opens.
 */
#include "workbench/Help.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QScreen>
#include <QTextBrowser>
#include <algorithm>

#include "workbench/Resources.h"

namespace vx::wb {

namespace {
constexpr const char* kHelpWindowName = "VorlixHelp";

// Escape closes the help window, as it does a dialog.
class EscapeCloses : public QObject {
public:
  using QObject::QObject;

protected:
  // Only a plain Escape closes; returning true keeps the key from the browser.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
      static_cast<QWidget*>(watched)->close();
      return true;
    }
    return false;
  }
};

QTextBrowser* FindHelpWindow() {
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == QLatin1String(kHelpWindowName))
      if (auto* b = qobject_cast<QTextBrowser*>(w)) return b;
  return nullptr;
}
}  // namespace

// Size 520x440, owner right edge 1000 and top 100, screen 1920x1040: the start point is (740,
// 140); 1000 + 520 + 40 fits in 1919, so x becomes 1008, and both clamps leave (1008, 140).
QRect HelpWindowPlace(const QSize& size, const QRect& owner, const QRect& available) {
  // Beside the owner's right edge when there is room, else over it; always
  // wholly on the screen (the frame's title bar too).
  constexpr int kFrame = 40;
  // At most the screen less the frame allowance, but never below 200 by 150 even on a tiny screen.
  const int w = std::min(size.width(), std::max(200, available.width() - kFrame));
  const int h = std::min(size.height(), std::max(150, available.height() - kFrame));
  QPoint at = owner.isValid() ? QPoint(owner.right() - w / 2, owner.top() + 40)
                              : available.center() - QPoint(w / 2, h / 2);
  if (owner.isValid() && owner.right() + w + kFrame <= available.right())
    at.setX(owner.right() + 8);
  // The std::max keeps each clamp's upper bound from falling below its lower one.
  at.setX(
      std::clamp(at.x(), available.left(), std::max(available.left(), available.right() - w - 8)));
  at.setY(std::clamp(at.y(), available.top() + kFrame / 2,
                     std::max(available.top(), available.bottom() - h - kFrame)));
  return QRect(at, QSize(w, h));
}

namespace {
void PlaceHelpWindow(QWidget& view, QWidget* owner) {
  QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // A hidden owner's geometry is ignored, which centres the window on the screen.
  const QRect ownerRect = owner && owner->isVisible() ? owner->frameGeometry() : QRect();
  view.setGeometry(HelpWindowPlace(view.size(), ownerRect, screen->availableGeometry()));
}
}  // namespace

QString HelpPagePath(int language) {
  static const char* const kPages[] = {"de", "en", "it"};
  // Languages 1 to 3 map to the German, English and Italian pages; any other number gives no page.
  if (language < 1 || language > 3) return {};
  EnsureResources();
  const QString path = QStringLiteral(":/vorlix/help/help_%1.html").arg(kPages[language - 1]);
  return QFile::exists(path) ? path : QString();
}

bool ShowHelp(int language, int context, QWidget* near) {
  const QString page = HelpPagePath(language);
  if (page.isEmpty()) return false;
  QTextBrowser* view = FindHelpWindow();
  // Owned by the main window, so that it goes when the program ends; while a
  // modal dialog runs, by that dialog, or the dialog would block it.
  QWidget* owner = QApplication::activeModalWidget();
  if (!owner) {
    owner = near ? near->window() : nullptr;
    while (owner && owner->parentWidget()) owner = owner->parentWidget()->window();
  }
  if (view && owner && view->parentWidget() != owner) {
    // The geometry is kept around setParent so the window stays where it was.
    const QRect place = view->geometry();
    view->setParent(owner, Qt::Window);
    view->setGeometry(place);
  }
  if (!view) {
    view = new QTextBrowser(owner);
    view->setObjectName(kHelpWindowName);
    view->setWindowFlag(Qt::Window, true);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setOpenExternalLinks(false);
    // The filter is a child of the view and goes with it.
    view->installEventFilter(new EscapeCloses(view));
    view->resize(520, 440);
    PlaceHelpWindow(*view, owner);
  }
  // Prefixing "qrc" turns the resource path ":/..." into a "qrc:/..." URL.
  view->setSource(QUrl(QStringLiteral("qrc") + page));
  view->setWindowTitle(view->documentTitle());
  // The topic's anchor is the context number as text: context 12 scrolls to anchor "12".
  if (context > 0) view->scrollToAnchor(QString::number(context));
  view->show();
  view->raise();
  view->activateWindow();
  return true;
}

void CloseHelp() {
  if (QTextBrowser* view = FindHelpWindow()) view->close();
}

}  // namespace vx::wb
