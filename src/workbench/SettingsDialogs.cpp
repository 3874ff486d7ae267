/*
 * Fills the main window's command table with the settings, printing and tool dialogs, and sets its
 * language chooser.
 */
#include "workbench/SettingsDialogs.h"

#include "model/Workspace.h"
#include "workbench/MainWindow.h"
#include "workbench/BuildCommands.h"
#include "workbench/ColourDialogs.h"
#include "workbench/EnvironmentDialog.h"
#include "workbench/Printing.h"
#include "workbench/ProcessorDialog.h"
#include "workbench/ProgramsDialogs.h"
#include "workbench/ProjectDialog.h"

namespace vx::wb {

void InstallSettingsDialogs(MainWindow& main) {
  MainWindow* m = &main;
  // The table is copied out, changed and set back whole, so entries not assigned here keep what
  // commandDialogs already held. The lambdas capture the window pointer and call ws() and
  // settings() each time they run.
  CommandDialogs d = main.commandDialogs();
  d.processor = [m] { ShowProcessorDialog(m->ws(), m); };
  d.project = [m] { ShowProjectDialog(m->ws(), m); };
  d.colours = [m] { ShowColourDialog(m->ws(), ColourDialog::Kind::Sheet, m); };
  d.simColours = [m] { ShowColourDialog(m->ws(), ColourDialog::Kind::Simulation, m); };
  d.programs = [m] { ShowProgramsDialog(m->ws(), m->settings(), m); };
  // One PrintCommands object serves both print entries, which share it through the captured
  // pointer.
  auto* print = new PrintCommands(main);
  d.print = [print] { print->DruckenClick(); };
  d.printerSetup = [print] { print->DruckerEinrichtenClick(); };
  main.setCommandDialogs(std::move(d));
  main.seams().chooseLanguage = [m](Workspace& ws) { ShowEnvironmentDialog(ws, m); };
  main.buildCommands()->setConfigureTools([m] { ShowToolsDialog(m->ws(), m->settings(), m); });
}

}  // namespace vx::wb
