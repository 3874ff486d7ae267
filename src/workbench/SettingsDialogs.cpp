#include "workbench/SettingsDialogs.h"

#include "model/Workspace.h"
#include "workbench/MainWindow.h"
#include "workbench/ProcessorDialog.h"

namespace vx::wb {

void InstallSettingsDialogs(MainWindow& main) {
  MainWindow* m = &main;
  CommandDialogs d = main.commandDialogs();
  d.processor = [m] { ShowProcessorDialog(m->ws(), m); };
  main.setCommandDialogs(std::move(d));
}

}  // namespace vx::wb
