#include "workbench/SettingsDialogs.h"

#include "model/Workspace.h"
#include "workbench/MainWindow.h"
#include "workbench/ProcessorDialog.h"
#include "workbench/ProjectDialog.h"

namespace vx::wb {

void InstallSettingsDialogs(MainWindow& main) {
  MainWindow* m = &main;
  CommandDialogs d = main.commandDialogs();
  d.processor = [m] { ShowProcessorDialog(m->ws(), m); };
  d.project = [m] { ShowProjectDialog(m->ws(), m); };
  main.setCommandDialogs(std::move(d));
}

}  // namespace vx::wb
