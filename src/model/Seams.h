// The core's only ways out to the user interface. The workbench fills them with
// Qt implementations; tests fill them with recording fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vx {

class LcdScreen;

// 0x00BBGGRR, as the settings file and the project store colours.
using Color = std::uint32_t;

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct TextSize {
  int cx = 0;
  int cy = 0;
};

enum class PenMode { Copy, Xor, NotXor };

// Font style bits, as the comment element stores them.
enum : std::uint8_t {
  kFontBold = 1,
  kFontItalic = 2,
  kFontUnderline = 4,
  kFontStrikeOut = 8,
  kFontStyleMask = 15,
};

// A font by face name, height in logical units and style bits. A face the
// system lacks is drawn with a substitute; the name is kept as given.
struct FontSpec {
  std::string name;
  int height = 14;
  std::uint8_t style = 0;
};
enum class BrushStyle { Solid, Clear };

// GDI-shaped drawing surface. Coordinates are logical page units.
// lineTo leaves out the end pixel; rectangle and ellipse leave out the right
// and bottom edge; textOut places the text by its top-left corner. Texts are
// Windows-1252 bytes.
class Canvas {
public:
  virtual ~Canvas() = default;

  virtual void setPenColor(Color c) = 0;
  virtual void setPenWidth(int w) = 0;
  virtual void setPenMode(PenMode m) = 0;
  virtual void setBrushColor(Color c) = 0;
  virtual void setBrushStyle(BrushStyle s) = 0;
  // Font height in logical units (a Windows font's Height, positive).
  virtual void setFont(const std::string& name, int height) = 0;
  // Font size in points (a Windows font's Size).
  virtual void setFontPoints(const std::string& name, int points) = 0;
  virtual void setFontColor(Color c) = 0;
  // Style bits of the font set next (and of the current one); 0 by default.
  virtual void setFontStyle(std::uint8_t style) {}

  virtual Color penColor() const = 0;
  virtual Color brushColor() const = 0;

  virtual void moveTo(int x, int y) = 0;
  virtual void lineTo(int x, int y) = 0;
  virtual Point penPos() const = 0;
  virtual void rectangle(int x1, int y1, int x2, int y2) = 0;
  virtual void fillRect(int x1, int y1, int x2, int y2) = 0;
  virtual void ellipse(int x1, int y1, int x2, int y2) = 0;
  virtual void polygon(const std::vector<Point>& pts) = 0;
  virtual void textOut(int x, int y, const std::string& text) = 0;
  virtual TextSize textExtent(const std::string& text) = 0;
  // Names the measuring of the current font: any canvas answering the same
  // nonzero key gives every text the same extent, so a caller may keep the
  // extents it measured under that key. 0: no such promise.
  virtual std::uint64_t extentKey() { return 0; }

  // Brackets drawing that belongs to no object's own picture (a simulation
  // value box): a window that repaints from the objects keeps it apart.
  virtual void beginOverlay() {}
  virtual void endOverlay() {}
  // False where only the overlays are kept: a picture without one need not
  // be drawn there.
  virtual bool keepsPictures() const { return true; }
};

// Message boxes. kind 0: error with OK (returns 0); kind 3: question with
// Yes/No/Cancel returning 6, 7 or 2.
class MessageSink {
public:
  virtual ~MessageSink() = default;
  virtual int showMessage(const std::string& caption, const std::string& text, int kind) = 0;
};

enum : int { kAnswerYes = 6, kAnswerNo = 7, kAnswerCancel = 2 };

// Data exchanged with one property dialog. Each dialog kind derives its own
// struct; the workbench maps the struct's type to a Qt form.
struct DialogData {
  virtual ~DialogData() = default;
};

// Shows a property dialog modally. Returns false for Cancel.
class DialogHost {
public:
  virtual ~DialogHost() = default;
  virtual bool showDialog(DialogData& data) = 0;
};

struct DateTime {
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const DateTime&) const = default;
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

// Every way out of the core in one place: a window or a test sets and swaps
// them together, and code that only talks to the user needs nothing else.
struct CoreSeams {
  MessageSink* messages = nullptr;
  DialogHost* dialogs = nullptr;
  const Clock* clock = nullptr;
  DocumentViews* views = nullptr;
  SourceViews* sources = nullptr;
  LcdWindowHost* lcd = nullptr;
  const TextMeasure* measure = nullptr;  // fixed metrics when null

  // The installed ones, or ones that do nothing.
  DocumentViews& documentViews() const {
    static DocumentViews none;
    return views ? *views : none;
  }
  SourceViews& sourceViews() const {
    static SourceViews none;
    return sources ? *sources : none;
  }
  LcdWindowHost& lcdWindows() const {
    static LcdWindowHost none;
    return lcd ? *lcd : none;
  }
};

}  // namespace vx
