// Enter in the program's own dialogs means OK, wherever the focus is.
#pragma once

namespace vx::wb {

// Watches the application: when one of the program's dialogs shows, its OK
// button is the only default button, and no other push button takes Enter
// for itself after it was used (Load..., Colour..., ">"). The toolkit's
// own dialogs and message boxes keep their rules. Installed once.
void InstallDialogKeys();

}  // namespace vx::wb
