/*
 * Registers every element's property form with the dialog host in one call. Most forms are handed
 * over as their Show function alone. The table form also needs the workspace, so it goes through a
 * lambda with its data type named. The include form has its own registration function, which takes
 * the workspace. Some forms serve two elements, as the comments below note.
 */
#include "workbench/dialogs/ElementDialogs.h"

#include "blocks/Comment.h"
#include "blocks/Counter.h"
#include "blocks/Data8.h"
#include "blocks/Distributor.h"
#include "blocks/EEPROM.h"
#include "blocks/Gatter.h"
#include "blocks/Gnd.h"
#include "blocks/Include.h"
#include "blocks/LCDBase.h"
#include "blocks/LCDText.h"
#include "blocks/Label.h"
#include "blocks/Limit.h"
#include "blocks/Mathe.h"
#include "blocks/MonoFlop.h"
#include "blocks/Mux.h"
#include "blocks/OneShot.h"
#include "blocks/PulsIn.h"
#include "blocks/PulsOut.h"
#include "blocks/RSFF.h"
#include "blocks/Sleep.h"
#include "blocks/Table.h"
#include "blocks/TableCall.h"
#include "blocks/Timer.h"
#include "blocks/UData.h"
#include "blocks/Uart.h"
#include "blocks/UpDownCounter.h"
#include "blocks/Vergl.h"
#include "workbench/QtSeams.h"
#include "workbench/dialogs/CallDialog.h"
#include "workbench/dialogs/CommentDialog.h"
#include "workbench/dialogs/CounterDialog.h"
#include "workbench/dialogs/Data8Dialog.h"
#include "workbench/dialogs/DistributorDialog.h"
#include "workbench/dialogs/EEDialog.h"
#include "workbench/dialogs/GatterDialog.h"
#include "workbench/dialogs/GndDialog.h"
#include "workbench/dialogs/IncludeDialog.h"
#include "workbench/dialogs/LCDDialogs.h"
#include "workbench/dialogs/LabelDialog.h"
#include "workbench/dialogs/LimitDialog.h"
#include "workbench/dialogs/MatheDialog.h"
#include "workbench/dialogs/MonoFlopDialog.h"
#include "workbench/dialogs/MuxDialog.h"
#include "workbench/dialogs/OneShotDialog.h"
#include "workbench/dialogs/PulsInDialog.h"
#include "workbench/dialogs/PulsOutDialog.h"
#include "workbench/dialogs/RSFFDialog.h"
#include "workbench/dialogs/SleepDialog.h"
#include "workbench/dialogs/TableDialog.h"
#include "workbench/dialogs/TimerDialog.h"
#include "workbench/dialogs/UDataDialog.h"
#include "workbench/dialogs/UartDialog.h"
#include "workbench/dialogs/UpDownDialog.h"
#include "workbench/dialogs/VerglDialog.h"

namespace vx::wb {

void RegisterElementDialogs(QtDialogHost& host, Workspace& ws) {
  host.registerForm(ShowGatterDialog);
  host.registerForm(ShowRSFFDialog);  // also the Schmitt trigger's
  host.registerForm(ShowTimerDialog);
  host.registerForm(ShowMonoFlopDialog);
  host.registerForm(ShowCounterDialog);  // also the shift register's
  host.registerForm(ShowUpDownDialog);
  host.registerForm(ShowOneShotDialog);
  host.registerForm(ShowVerglDialog);
  host.registerForm(ShowMatheDialog);
  host.registerForm(ShowLimitDialog);
  host.registerForm(ShowLabelDialog);
  host.registerForm(ShowMuxDialog);
  // The lambda's data type cannot be taken from a plain function signature, so it is named
  // explicitly. The workspace is captured by pointer and must outlive the host's use of this form.
  host.registerForm<TableDialogData>([w = &ws](TableDialogData& data, QWidget* parent) {
    return ShowTableDialog(data, *w, parent);
  });
  host.registerForm(ShowCallDialog);
  host.registerForm(ShowDistributorDialog);
  host.registerForm(ShowData8Dialog);
  host.registerForm(ShowGndDialog);
  host.registerForm(ShowCommentDialog);
  host.registerForm(ShowPulsInDialog);
  host.registerForm(ShowPulsOutDialog);
  host.registerForm(ShowSleepDialog);
  host.registerForm(ShowUartDialog);
  host.registerForm(ShowUDataDialog);
  host.registerForm(ShowEEDialog);
  // The include form registers itself and keeps the workspace for its openings.
  RegisterIncludeDialog(host, ws);
  host.registerForm(ShowLCDBaseDialog);
  host.registerForm(ShowLCDTextDialog);
}

}  // namespace vx::wb
