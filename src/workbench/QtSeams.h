// The Qt side of the core's seams: message boxes, property dialogs, and the
// wiring cursor.
#pragma once

#include <QCursor>
#include <functional>
#include <map>
#include <string>

#include "model/Seams.h"

class QWidget;

namespace vx {
struct Workspace;
}

namespace vx::wb {

// Numbered messages in a QMessageBox. Kind 0: OK only; kind 3: Yes, No and
// Cancel, answered as 6, 7 and 2 (closing the box counts as Cancel).
class QtMessageSink : public MessageSink {
public:
  explicit QtMessageSink(const Workspace& ws) : ws_(ws) {}
  int showMessage(const std::string& caption, const std::string& text, int kind) override;

private:
  const Workspace& ws_;
};

// Shows the Qt form registered for a DialogData's dialogId(); an unknown
// dialog counts as Cancel.
class QtDialogHost : public DialogHost {
public:
  using Form = std::function<bool(DialogData& data, QWidget* parent)>;

  // Registers the forms of the connection and node dialogs and the
  // element property forms.
  explicit QtDialogHost(Workspace& ws);
  void registerForm(const std::string& dialogId, Form form);
  bool hasForm(const std::string& dialogId) const { return forms_.count(dialogId) != 0; }
  bool showDialog(DialogData& data) override;

private:
  Workspace& ws_;
  std::map<std::string, Form> forms_;
};

// The cursor a page window shows over connectors and junction nodes.
QCursor ConnectorCursor();

// The window dialogs are shown over: the active window, else the main window.
QWidget* DialogParent();

}  // namespace vx::wb
