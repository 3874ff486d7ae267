#include "workbench/dialogs/ElementDialogs.h"

#include "blocks/Gatter.h"
#include "blocks/RSFF.h"
#include "blocks/Vergl.h"
#include "model/Workspace.h"
#include "workbench/QtSeams.h"
#include "workbench/dialogs/GatterDialog.h"
#include "workbench/dialogs/RSFFDialog.h"
#include "workbench/dialogs/VerglDialog.h"

namespace vx::wb {

void RegisterElementDialogs(QtDialogHost& host, Workspace& ws) {
  Workspace* w = &ws;
  host.registerForm("Gatter", [w](DialogData& data, QWidget* parent) {
    return ShowGatterDialog(static_cast<GatterDialogData&>(data), w->Language, parent);
  });
  host.registerForm("RSFF", [w](DialogData& data, QWidget* parent) {
    return ShowRSFFDialog(static_cast<RSFFDialogData&>(data), w->Language, parent);
  });
  host.registerForm("Vergleich", [w](DialogData& data, QWidget* parent) {
    return ShowVerglDialog(static_cast<VerglDialogData&>(data), w->Language, parent);
  });
}

}  // namespace vx::wb
