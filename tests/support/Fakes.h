// Recording fakes for the core's seams.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/Canvas.h"
#include "model/Seams.h"
#include "model/Workspace.h"

namespace vx::test {

struct ShownMessage {
  std::string caption;
  std::string text;
  int kind;
};

class RecordingMessageSink : public MessageSink {
public:
  int showMessage(const std::string& caption, const std::string& text, int kind) override {
    shown.push_back({caption, text, kind});
    return kind == 3 ? answer : 0;
  }
  // The texts shown, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const ShownMessage& m : shown) out.push_back(m.text);
    return out;
  }
  std::vector<ShownMessage> shown;
  int answer = kAnswerYes;
};

class FakeClock : public Clock {
public:
  DateTime now() const override { return time; }
  DateTime time{2026, 12, 14, 9, 30, 0};
};

// Answers each dialog with a scripted function; returns false (Cancel) when
// the script is empty.
class ScriptedDialogHost : public DialogHost {
public:
  bool showDialog(DialogData& data) override {
    ++shows;
    if (script.empty()) return false;
    auto step = script.front();
    script.erase(script.begin());
    return step(data);
  }
  std::vector<std::function<bool(DialogData&)>> script;
  int shows = 0;
};

// Records every canvas call as a text line, e.g. "lineTo 10,20" or
// "pen 0x808080". Text extents: 8 units per character, 14 high (or the
// font's height).
class RecordingCanvas : public Canvas {
public:
  void setPenColor(Color c) override;
  void setPenWidth(int w) override;
  void setPenMode(PenMode m) override;
  void setBrushColor(Color c) override;
  void setBrushStyle(BrushStyle s) override;
  void setFont(const std::string& name, int height) override;
  void setFontPoints(const std::string& name, int points) override;
  void setFontColor(Color c) override;
  Color penColor() const override { return pen_; }
  Color brushColor() const override { return brush_; }
  void moveTo(int x, int y) override;
  void lineTo(int x, int y) override;
  Point penPos() const override { return pos_; }
  void rectangle(int x1, int y1, int x2, int y2) override;
  void fillRect(int x1, int y1, int x2, int y2) override;
  void ellipse(int x1, int y1, int x2, int y2) override;
  void polygon(const std::vector<Point>& pts) override;
  void textOut(int x, int y, const std::string& text) override;
  TextSize textExtent(const std::string& text) override;

  std::vector<std::string> calls;
  int charWidth = 8;
  int fontHeight = 14;

private:
  Color pen_ = 0;
  Color brush_ = 0;
  Point pos_;
};

// Counts what the core asks of the frame's document views; a test adds what
// the frame would do on top.
class RecordingViews : public DocumentViews {
public:
  void updateStatusPanels() override {
    ++statusUpdates;
    if (onStatusPanels) onStatusPanels();
  }
  void refreshAllPages() override { ++pageRefreshes; }
  void processPendingMessages() override {
    if (onPendingMessages) onPendingMessages();
  }
  int statusUpdates = 0;
  int pageRefreshes = 0;
  std::function<void()> onStatusPanels;
  std::function<void()> onPendingMessages;
};

// Counts the refreshes of the source and used-variables views.
class RecordingSourceViews : public SourceViews {
public:
  void refreshSourceView() override {
    ++sourceRefreshes;
    if (onSourceRefresh) onSourceRefresh();
  }
  bool varViewOpen() const override { return varOpen; }
  void refreshVarView() override { ++varRefreshes; }
  int sourceRefreshes = 0;
  int varRefreshes = 0;
  bool varOpen = false;
  std::function<void()> onSourceRefresh;
};

// Measures texts by a rule of the test's.
class MeasureBy : public TextMeasure {
public:
  using Rule = std::function<TextSize(const FontSpec& font, const std::string& text)>;
  explicit MeasureBy(Rule rule) : rule_(std::move(rule)) {}
  TextSize measureText(const FontSpec& font, const std::string& text) const override {
    return rule_(font, text);
  }

private:
  Rule rule_;
};

// A workspace wired to fresh fakes.
struct TestWorkspace {
  TestWorkspace() {
    ws.seams.messages = &sink;
    ws.seams.dialogs = &dialogs;
    ws.seams.clock = &clock;
  }
  RecordingMessageSink sink;
  ScriptedDialogHost dialogs;
  FakeClock clock;
  Workspace ws;
};

}  // namespace vx::test
