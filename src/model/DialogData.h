// The base of what a property dialog exchanges: elements declare their
// forms' data with it, without the dialog host that shows them.
#pragma once

namespace vx {

// Data exchanged with one property dialog. Each dialog kind derives its own
// struct; the workbench maps the struct's type to a Qt form.
struct DialogData {
  virtual ~DialogData() = default;
};

}  // namespace vx
