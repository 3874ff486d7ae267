// Puts the settings dialogs, printing and the tools list behind the main
// window's commands (Settings, File > Print, Tools configuration).
#pragma once

namespace vx::wb {

class MainWindow;

void InstallSettingsDialogs(MainWindow& main);

}  // namespace vx::wb
