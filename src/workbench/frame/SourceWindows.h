// Puts the source view, the used-variables view, the search and element
// order dialogs and the text editor behind the main window's commands.
#pragma once

namespace vx::wb {

class MainWindow;

void InstallSourceWindows(MainWindow& main);

}  // namespace vx::wb
