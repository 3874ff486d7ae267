#include "workbench/frame/Program.h"

#include <QApplication>

#include "blocks/Blocks.h"
#include "workbench/forms/ElementDialogs.h"
#include "workbench/frame/AboutBox.h"
#include "workbench/frame/LanguageDialog.h"
#include "workbench/frame/MainWindow.h"
#include "workbench/frame/QtLanguage.h"
#include "workbench/Resources.h"
#include "workbench/frame/SettingsDialogs.h"
#include "workbench/settings/ProjectDialog.h"
#include "workbench/frame/SourceWindows.h"

namespace vx::wb {

ProgramContext::ProgramContext() : messages(ws), dialogs(ws) {
  ws.seams.messages = &messages;
  ws.seams.dialogs = &dialogs;
  ws.seams.clock = &clock;
  RegisterElementDialogs(dialogs, ws);
  RegisterPasswordPrompt(dialogs, ws);
  RegisterBlockTypes(ws.factory);
  EnsureResources();
}

int SettleLanguage(Workspace& ws) {
  const IniFile ini(SettingsFilePath());
  ws.Language = static_cast<std::uint8_t>(ReadLanguage(ini, 0));
  if (ws.Language == 0) {
    LanguageDialog dlg(ws);
    dlg.exec();
  }
  return ws.Language;
}

int ProgramMain(const QStringList& params) {
  ProgramContext ctx;
  SettleLanguage(ctx.ws);
  ApplyQtLanguage(ctx.ws.Language);
  // The captions already name the program: a display name would be added to
  // every window title a second time.
  QApplication::setWindowIcon(ProgramIcon());

  auto* main = new MainWindow(ctx.ws, ctx.wb, params);
  main->setAttribute(Qt::WA_DeleteOnClose);
  InstallSettingsDialogs(*main);
  InstallSourceWindows(*main);
  // The simulation's value-entry window is created here once it exists.
  main->show();
  return QApplication::exec();
}

}  // namespace vx::wb
