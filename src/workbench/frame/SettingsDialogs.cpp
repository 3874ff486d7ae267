#include "workbench/frame/SettingsDialogs.h"

#include "workbench/frame/MainWindow.h"
#include "workbench/commands/BuildCommands.h"
#include "workbench/settings/ColourDialogs.h"
#include "workbench/settings/EnvironmentDialog.h"
#include "workbench/pages/Printing.h"
#include "workbench/settings/ProcessorDialog.h"
#include "workbench/settings/ProgramsDialogs.h"
#include "workbench/settings/ProjectDialog.h"

namespace vx::wb {

void InstallSettingsDialogs(MainWindow& main) {
  MainWindow* m = &main;
  // What a dialog stored is in the settings file at once: a session that
  // does not end normally keeps it.
  auto store = [m] { StoreSettings(m->ws(), m->settings()); };
  CommandDialogs d = main.commandDialogs();
  d.processor = [m, store] {
    if (ShowProcessorDialog(m->ws(), m)) store();  // the bank-select switch
  };
  d.project = [m] { ShowProjectDialog(m->ws(), m); };
  d.colours = [m, store] {
    if (ShowColourDialog(m->ws(), ColourDialog::Kind::Sheet, m)) store();
  };
  d.simColours = [m, store] {
    if (ShowColourDialog(m->ws(), ColourDialog::Kind::Simulation, m)) store();
  };
  d.programs = [m, store] {
    if (ShowProgramsDialog(m->ws(), m->settings(), m)) store();
  };
  auto* print = new PrintCommands(main);
  d.print = [print] { print->DruckenClick(); };
  d.printerSetup = [print] { print->DruckerEinrichtenClick(); };
  main.setCommandDialogs(std::move(d));
  // A failed OK may have stored some of the switches before Cancel.
  main.seams().chooseLanguage = [m, store](Workspace& ws) {
    ShowEnvironmentDialog(ws, m);
    store();
  };
  main.buildCommands()->setConfigureTools([m] { ShowToolsDialog(m->ws(), m->settings(), m); });
}

}  // namespace vx::wb
