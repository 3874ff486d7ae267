// The element property forms and those of connectors and junction nodes,
// registered with the dialog host by the type of their data.
#pragma once

namespace vx {
struct Workspace;
}

namespace vx::wb {

class QtDialogHost;

void RegisterElementDialogs(QtDialogHost& host, Workspace& ws);

}  // namespace vx::wb
