// What the workbench keeps for the running program alone: editing state that
// no document saves and the core never reads (placing and pasting are handed
// the page). The main window owns it.
#pragma once

namespace vx::wb {

struct Session {
  // The element kind the next click on a page places; 0: none (select,
  // drag, wire).
  int CurrentTool = 0;
  // The page (0 to 9) of the page window in front: new and pasted elements
  // go on it, Select all, the zoom buttons and printing the selection take it.
  int CurrentPage = 0;
};

}  // namespace vx::wb
