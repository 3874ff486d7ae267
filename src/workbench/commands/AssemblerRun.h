// The assembler run of Build without freezing the program: the window keeps
// painting, a dialog shows that the assembler runs and lets the user stop one
// that does not end.
#pragma once

#include <string>
#include <vector>

#include "codegen/Build.h"

class QWidget;

namespace vx::wb {

// Starts argv[0] with the other entries as its arguments (no shell) and waits
// for it, dispatching paint and timer events but no input. Past `quietMs` a
// modal dialog with a Cancel button appears; Cancel kills the assembler and
// the outcome says so.
ProcessOutcome RunAssemblerResponsive(const std::vector<std::string>& argv, QWidget* parent,
                                      int language, int quietMs = 400);

}  // namespace vx::wb
