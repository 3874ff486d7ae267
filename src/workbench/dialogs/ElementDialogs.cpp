#include "workbench/dialogs/ElementDialogs.h"

#include "blocks/Gatter.h"
#include "blocks/Label.h"
#include "blocks/Mux.h"
#include "blocks/Limit.h"
#include "blocks/Mathe.h"
#include "blocks/LCDBase.h"
#include "blocks/LCDText.h"
#include "blocks/RSFF.h"
#include "blocks/Vergl.h"
#include "blocks/Table.h"
#include "blocks/TableCall.h"
#include "model/Workspace.h"
#include "workbench/QtSeams.h"
#include "workbench/dialogs/CallDialog.h"
#include "workbench/dialogs/GatterDialog.h"
#include "workbench/dialogs/LabelDialog.h"
#include "workbench/dialogs/MuxDialog.h"
#include "workbench/dialogs/LimitDialog.h"
#include "workbench/dialogs/MatheDialog.h"
#include "workbench/dialogs/LCDDialogs.h"
#include "workbench/dialogs/RSFFDialog.h"
#include "workbench/dialogs/VerglDialog.h"
#include "workbench/dialogs/TableDialog.h"
#include "workbench/dialogs/CounterDialog.h"
#include "workbench/dialogs/MonoFlopDialog.h"
#include "workbench/dialogs/OneShotDialog.h"
#include "workbench/dialogs/UpDownDialog.h"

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
  host.registerForm("Label", [w](DialogData& data, QWidget* parent) {
    return ShowLabelDialog(static_cast<LabelDialogData&>(data), w->Language, parent);
  });
  host.registerForm("Mux", [w](DialogData& data, QWidget* parent) {
    return ShowMuxDialog(static_cast<MuxDialogData&>(data), w->Language, parent);
  });
  host.registerForm("Tabelle", [w](DialogData& data, QWidget* parent) {
    return ShowTableDialog(static_cast<TableDialogData&>(data), *w, parent);
  });
  host.registerForm("Call", [w](DialogData& data, QWidget* parent) {
    return ShowCallDialog(static_cast<CallDialogData&>(data), w->Language, parent);
  });
  RegisterCounterDialog(host, ws);
  RegisterMonoFlopDialog(host, ws);
  RegisterUpDownDialog(host, ws);
  RegisterOneShotDialog(host, ws);
  host.registerForm("Mathe", [w](DialogData& data, QWidget* parent) {
    return ShowMatheDialog(static_cast<MatheDialogData&>(data), w->Language, parent);
  });
  host.registerForm("Limit", [w](DialogData& data, QWidget* parent) {
    return ShowLimitDialog(static_cast<LimitDialogData&>(data), w->Language, parent);
  });
  host.registerForm("LCDBase", [w](DialogData& data, QWidget* parent) {
    return ShowLCDBaseDialog(static_cast<LCDBaseDialogData&>(data), w->Language, parent);
  });
  host.registerForm("LCDText", [w](DialogData& data, QWidget* parent) {
    return ShowLCDTextDialog(static_cast<LCDTextDialogData&>(data), w->Language, parent);
  });
}

}  // namespace vx::wb
