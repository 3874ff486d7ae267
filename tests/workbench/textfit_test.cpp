// The main window measures texts with the screen's fonts, and after the
// settings dialogs that change the sheet's look every element sized by a
// text is measured again, before the pages repaint.
#include <QAction>
#include <QTest>
#include <algorithm>

#include "WbTestSupport.h"
#include "blocks/Blocks.h"
#include "blocks/Comment.h"
#include "blocks/Data8.h"
#include "model/Factory.h"
#include "model/Workspace.h"
#include "workbench/frame/MainWindow.h"
#include "workbench/pages/QtCanvas.h"
#include "workbench/settings/Settings.h"

using namespace vx;
using namespace vx::wb;
using vx::wbtest::ScriptedSink;
using vx::wbtest::TempHome;

namespace {

// The data element's width for its name in the drawing font, by Qt's metrics.
int DataWidth(const Workspace& ws, const std::string& name) {
  const int w = MeasureTextQt({ws.display.DrawFontName, ws.display.DrawFontHeight, 0}, name).cx +
                25;
  return w > TData8::kMinWidth ? w / 10 * 10 : TData8::kMinWidth;
}

}  // namespace

class TextFitTest : public QObject {
  Q_OBJECT
private slots:
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }
  void settingsDialogsMeasureTheElementsAgain();

private:
  std::unique_ptr<TempHome> home_;
};

void TextFitTest::settingsDialogsMeasureTheElementsAgain() {
  Workspace ws;
  WorkbenchSettings wb;
  ScriptedSink sink;
  RegisterBlockTypes(ws.factory);
  ws.messages = &sink;
  int fontHeight = 14;
  DocumentSeams seams;
  // Stand-ins for the environment and colour dialogs: they change the
  // drawing font as a dialog storing a new one would.
  seams.chooseLanguage = [&](Workspace& w) { w.display.DrawFontHeight = fontHeight; };
  auto main = std::make_unique<MainWindow>(ws, wb, QStringList{}, seams);
  CommandDialogs dialogs;
  dialogs.colours = [&] { ws.display.DrawFontHeight = fontHeight; };
  main->setCommandDialogs(dialogs);

  const std::string name = "A_RATHER_LONG_VARIABLE_NAME";
  auto* data = static_cast<TData8*>(CreateBauteil(ws, TData8::kKind, 100, 100));
  data->Apply({name, 0});
  auto* comment = static_cast<TText*>(CreateBauteil(ws, TText::kKind, 100, 300));
  const TextSize note = MeasureTextQt(comment->CommentFont, comment->CommentText);
  // Made under the window: measured with its fonts at once.
  QCOMPARE(data->Width, DataWidth(ws, name));
  QCOMPARE(comment->Width, std::max(10, note.cx));

  const int before = data->Width;
  fontHeight = 28;
  main->findChild<QAction*>("Standard1")->trigger();
  QCOMPARE(ws.display.DrawFontHeight, 28);
  QCOMPARE(data->Width, DataWidth(ws, name));
  QVERIFY(data->Width > before);
  QCOMPARE(data->Output.X, data->Width - 10);
  // The comment has a font of its own.
  QCOMPARE(comment->Width, std::max(10, note.cx));

  fontHeight = 10;
  main->findChild<QAction*>("Signale1")->trigger();
  QCOMPARE(data->Width, DataWidth(ws, name));
  QVERIFY(data->Width < before);

  main.reset();
  ws.doc.Bauteile.clear();
}

QTEST_MAIN(TextFitTest)
#include "textfit_test.moc"
