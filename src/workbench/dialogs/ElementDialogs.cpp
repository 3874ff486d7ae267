#include "workbench/dialogs/ElementDialogs.h"

#include "blocks/Comment.h"
#include "blocks/Data8.h"
#include "blocks/Distributor.h"
#include "blocks/Gatter.h"
#include "blocks/Gnd.h"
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
#include "blocks/Uart.h"
#include "blocks/UData.h"
#include "blocks/PulsIn.h"
#include "blocks/PulsOut.h"
#include "blocks/Sleep.h"
#include "model/Workspace.h"
#include "workbench/QtSeams.h"
#include "workbench/dialogs/CallDialog.h"
#include "workbench/dialogs/EEDialog.h"
#include "workbench/dialogs/GatterDialog.h"
#include "workbench/dialogs/IncludeDialog.h"
#include "workbench/dialogs/CommentDialog.h"
#include "workbench/dialogs/Data8Dialog.h"
#include "workbench/dialogs/DistributorDialog.h"
#include "workbench/dialogs/GatterDialog.h"
#include "workbench/dialogs/GndDialog.h"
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
#include "workbench/dialogs/UDataDialog.h"
#include "workbench/dialogs/UartDialog.h"
#include "workbench/dialogs/PulsInDialog.h"
#include "workbench/dialogs/PulsOutDialog.h"
#include "workbench/dialogs/SleepDialog.h"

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
  host.registerForm("PulsIn", [w](DialogData& data, QWidget* parent) {
    return ShowPulsInDialog(static_cast<PulsInDialogData&>(data), w->Language, parent);
  });
  host.registerForm("PulsOut", [w](DialogData& data, QWidget* parent) {
    return ShowPulsOutDialog(static_cast<PulsOutDialogData&>(data), w->Language, parent);
  });
  host.registerForm("Sleep", [w](DialogData& data, QWidget* parent) {
    return ShowSleepDialog(static_cast<SleepDialogData&>(data), w->Language, parent);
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
  host.registerForm("UART", [w](DialogData& data, QWidget* parent) {
    return ShowUartDialog(static_cast<UartDialogData&>(data), w->Language, parent);
  });
  host.registerForm("UData", [w](DialogData& data, QWidget* parent) {
    return ShowUDataDialog(static_cast<UDataDialogData&>(data), w->Language, parent);
  });
  RegisterEEDialog(host, ws);
  RegisterIncludeDialog(host, ws);
  host.registerForm("Data8", [w](DialogData& data, QWidget* parent) {
    return ShowData8Dialog(static_cast<Data8DialogData&>(data), w->Language, parent);
  });
  host.registerForm("Distributor", [w](DialogData& data, QWidget* parent) {
    return ShowDistributorDialog(static_cast<DistributorDialogData&>(data), w->Language, parent);
  });
  host.registerForm("Gnd", [w](DialogData& data, QWidget* parent) {
    return ShowGndDialog(static_cast<GndDialogData&>(data), w->Language, parent);
  });
  host.registerForm("Comment", [w](DialogData& data, QWidget* parent) {
    return ShowCommentDialog(static_cast<CommentDialogData&>(data), w->Language, parent);
  });
  host.registerForm("LCDBase", [w](DialogData& data, QWidget* parent) {
    return ShowLCDBaseDialog(static_cast<LCDBaseDialogData&>(data), w->Language, parent);
  });
  host.registerForm("LCDText", [w](DialogData& data, QWidget* parent) {
    return ShowLCDTextDialog(static_cast<LCDTextDialogData&>(data), w->Language, parent);
  });
}

}  // namespace vx::wb
