#include "workbench/Help.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTextBrowser>

#include "workbench/Resources.h"

namespace vx::wb {

namespace {
constexpr const char* kHelpWindowName = "VorlixHelp";

QTextBrowser* FindHelpWindow() {
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == QLatin1String(kHelpWindowName))
      if (auto* b = qobject_cast<QTextBrowser*>(w)) return b;
  return nullptr;
}
}  // namespace

QString HelpPagePath(int language) {
  static const char* const kPages[] = {"de", "en", "it"};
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
    view->resize(520, 440);
  }
  view->setSource(QUrl(QStringLiteral("qrc") + page));
  view->setWindowTitle(view->documentTitle());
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
