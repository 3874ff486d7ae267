// The core's only ways out to the user interface. The workbench fills them with
// Qt implementations; tests fill them with recording fakes. The workspace
// holds the installed ones (CoreSeams).
#pragma once

#include <string>

#include "model/DialogData.h"
#include "model/Values.h"

namespace vx {

class LcdScreen;

// Message boxes. kind 0: error with OK (returns 0); kind 3: question with
// Yes/No/Cancel returning 6, 7 or 2.
class MessageSink {
public:
  virtual ~MessageSink() = default;
  virtual int showMessage(const std::string& caption, const std::string& text, int kind) = 0;
};

enum : int { kAnswerYes = 6, kAnswerNo = 7, kAnswerCancel = 2 };

// Shows a property dialog modally. Returns false for Cancel.
class DialogHost {
public:
  virtual ~DialogHost() = default;
  virtual bool showDialog(DialogData& data) = 0;
};

class Clock {
public:
  virtual ~Clock() = default;
  virtual DateTime now() const = 0;
};

// The real wall clock (local time).
class SystemClock : public Clock {
public:
  DateTime now() const override;
};

// The document's views in the frame: status panels, pages, and the event
// loop a long pass lets run. The defaults do nothing.
class DocumentViews {
public:
  virtual ~DocumentViews() = default;
  virtual void updateStatusPanels() {}
  virtual void refreshAllPages() {}
  virtual void processPendingMessages() {}
};

// The generated source's view and the used-variables view.
class SourceViews {
public:
  virtual ~SourceViews() = default;
  virtual void refreshSourceView() {}
  virtual bool varViewOpen() const { return false; }
  virtual void refreshVarView() {}  // after a pass while it is open
};

// An LCD module's simulated display: show it without modality / close it
// (the window's last place goes back into the screen's Left and Top).
class LcdWindowHost {
public:
  virtual ~LcdWindowHost() = default;
  virtual void openLcdWindow(LcdScreen& screen) {}
  virtual void closeLcdWindow(LcdScreen& screen) {}
};

// The extent of a text in a font, as the page windows draw it; elements
// whose size follows a text measure through it.
class TextMeasure {
public:
  virtual ~TextMeasure() = default;
  virtual TextSize measureText(const FontSpec& font, const std::string& text) const = 0;
};

}  // namespace vx
