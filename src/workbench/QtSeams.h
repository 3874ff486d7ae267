// The Qt side of the core's seams: message boxes, property dialogs, and the
// wiring cursor.
#pragma once

#include <QCursor>
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <typeinfo>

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

// Shows the Qt form registered for the type of a DialogData; a dialog
// without one counts as Cancel.
class QtDialogHost : public DialogHost {
public:
  // Knows no form until one is registered (RegisterElementDialogs,
  // RegisterPasswordPrompt).
  explicit QtDialogHost(Workspace& ws) : ws_(ws) {}
  // The form that shows a Data; a later registration replaces it.
  template <class Data>
  void registerForm(std::function<bool(Data& data, QWidget* parent)> form) {
    forms_[std::type_index(typeid(Data))] = [form = std::move(form)](DialogData& data,
                                                                     QWidget* parent) {
      return form(static_cast<Data&>(data), parent);
    };
  }
  // The usual form, shown in the workspace's language at the time.
  template <class Data>
  void registerForm(bool (*show)(Data& data, int language, QWidget* parent)) {
    registerForm<Data>(
        [this, show](Data& data, QWidget* parent) { return show(data, language(), parent); });
  }
  bool hasForm(const std::type_info& data) const { return forms_.count(data) != 0; }
  template <class Data>
  bool hasForm() const {
    return hasForm(typeid(Data));
  }
  bool showDialog(DialogData& data) override;

private:
  int language() const;

  Workspace& ws_;
  std::map<std::type_index, std::function<bool(DialogData&, QWidget*)>> forms_;
};

// The cursor a page window shows over connectors and junction nodes.
QCursor ConnectorCursor();

// The window dialogs are shown over: the active window, else the main window.
QWidget* DialogParent();

}  // namespace vx::wb
