// What the workbench keeps for the running program alone: editing state that
// no document saves and the core never reads. The main window owns it.
#pragma once

namespace vx::wb {

struct Session {
  // The element kind the next click on a page places; 0: none (select,
  // drag, wire).
  int CurrentTool = 0;
};

}  // namespace vx::wb
