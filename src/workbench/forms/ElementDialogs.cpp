/*
 * Registers the property forms of the elements, connectors and junction nodes with the dialog
 * host, which files each show function under the type of data it edits. Most show functions are
 * handed over as they are. The table form and the include form also need the workspace, so they
 * are bound to it here: the table form through a lambda that keeps a pointer to the workspace, the
 * include form through its own registration function. The workspace must therefore outlive the
 * host's registered forms.
 */
#include "workbench/forms/ElementDialogs.h"

#include "blocks/Arithmetic.h"
#include "blocks/Comment.h"
#include "blocks/Comparator.h"
#include "blocks/Counter.h"
#include "blocks/Data8.h"
#include "blocks/Distributor.h"
#include "blocks/EEPROM.h"
#include "blocks/Gate.h"
#include "blocks/Gnd.h"
#include "blocks/Include.h"
#include "blocks/LCDBase.h"
#include "blocks/LCDText.h"
#include "blocks/Label.h"
#include "blocks/Limit.h"
#include "blocks/MonoFlop.h"
#include "blocks/Mux.h"
#include "blocks/OneShot.h"
#include "blocks/PulseInput.h"
#include "blocks/PulseOutput.h"
#include "blocks/RSFF.h"
#include "blocks/Sleep.h"
#include "blocks/Table.h"
#include "blocks/TableCall.h"
#include "blocks/Timer.h"
#include "blocks/UData.h"
#include "blocks/Uart.h"
#include "blocks/UpDownCounter.h"
#include "workbench/QtSeams.h"
#include "workbench/forms/values/CallDialog.h"
#include "workbench/forms/CommentDialog.h"
#include "workbench/forms/ConnectionDialog.h"
#include "workbench/forms/logic/CounterDialog.h"
#include "workbench/forms/values/Data8Dialog.h"
#include "workbench/forms/values/DistributorDialog.h"
#include "workbench/forms/peripherals/EEDialog.h"
#include "workbench/forms/logic/GatterDialog.h"
#include "workbench/forms/logic/GndDialog.h"
#include "workbench/forms/IncludeDialog.h"
#include "workbench/forms/peripherals/LCDDialogs.h"
#include "workbench/forms/LabelDialog.h"
#include "workbench/forms/values/LimitDialog.h"
#include "workbench/forms/values/MatheDialog.h"
#include "workbench/forms/logic/MonoFlopDialog.h"
#include "workbench/forms/values/MuxDialog.h"
#include "workbench/forms/logic/OneShotDialog.h"
#include "workbench/forms/peripherals/PulsInDialog.h"
#include "workbench/forms/peripherals/PulsOutDialog.h"
#include "workbench/forms/logic/RSFFDialog.h"
#include "workbench/forms/logic/SleepDialog.h"
#include "workbench/forms/values/TableDialog.h"
#include "workbench/forms/logic/TimerDialog.h"
#include "workbench/forms/peripherals/UDataDialog.h"
#include "workbench/forms/peripherals/UartDialog.h"
#include "workbench/forms/logic/UpDownDialog.h"
#include "workbench/forms/values/VerglDialog.h"

namespace vx::wb {

void RegisterElementDialogs(QtDialogHost& host, Workspace& ws) {
  // The same show function serves both the connector forms and the junction node; it picks the
  // 8-bit layout itself when the data is for a node.
  host.registerForm(ShowConnectionDialog);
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
  // The table form takes the workspace where the others take the language, so a lambda adapts it;
  // the data type is named explicitly for the lambda, and the pointer it keeps requires `ws` to
  // stay alive as long as the host may show the form.
  host.registerForm<TableDialogData>([w = &ws](TableDialogData& data, QWidget* parent) {
    return ShowTableDialog(data, *w, parent);
  });
  host.registerForm(ShowCallDialog);
  host.registerForm(ShowDistributorDialog);
  host.registerForm(ShowData8Dialog);
  host.registerForm(ShowGndDialog);
  // The comment form edits the text together with its font and colour, and keeps the old values on
  // Cancel.
  host.registerForm(ShowCommentDialog);
  host.registerForm(ShowPulsInDialog);
  host.registerForm(ShowPulsOutDialog);
  host.registerForm(ShowSleepDialog);
  host.registerForm(ShowUartDialog);
  host.registerForm(ShowUDataDialog);
  host.registerForm(ShowEEDialog);
  // The include form registers itself because it fills in a default file editor that needs the
  // workspace and takes its language from the workspace.
  RegisterIncludeDialog(host, ws);
  host.registerForm(ShowLCDBaseDialog);
  host.registerForm(ShowLCDTextDialog);
}

}  // namespace vx::wb
