// The pictures and pages built into the program (resources/vorlix.qrc).
#pragma once

namespace vx::wb {

// Registers the built-in resources; safe to call any number of times. The
// workbench is a static library, so nothing registers them on its own.
void EnsureResources();

}  // namespace vx::wb

#include <QIcon>

namespace vx::wb {

// The program's window icon: a small chip with a gate on it.
QIcon ProgramIcon();

}  // namespace vx::wb
