// The program's life: the language before any window, the main window, the
// event loop.
#pragma once

#include <QStringList>

#include "model/Seams.h"
#include "model/Workspace.h"
#include "workbench/QtSeams.h"
#include "workbench/settings/Settings.h"

namespace vx::wb {

// The objects one running program shares: the workspace with every element
// type registered, and the Qt seams wired into it.
struct ProgramContext {
  ProgramContext();
  ProgramContext(const ProgramContext&) = delete;
  ProgramContext& operator=(const ProgramContext&) = delete;

  Workspace ws;
  WorkbenchSettings wb;
  SystemClock clock;
  QtMessageSink messages;
  QtDialogHost dialogs;
};

// Reads "Lang" (default 0) and, when it is 0, lets the user choose with the
// language dialog. Returns the language then in force.
int SettleLanguage(Workspace& ws);

// The main routine after QApplication exists: language, title, main window,
// event loop. `params` are the command-line parameters.
int ProgramMain(const QStringList& params);

}  // namespace vx::wb
