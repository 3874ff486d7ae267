// The state the program shares between its parts, grouped by role. One
// Workspace per running program (and one per test); elements reach it through
// the object they belong to, never through a global.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "devices/Device.h"
#include "model/Analysis.h"
#include "model/Document.h"
#include "model/Factory.h"
#include "model/Values.h"

namespace vx {

class TBauteil;
struct ByteVarCellIndex;
class Canvas;
class MessageSink;
class DialogHost;
class Clock;
class DocumentViews;
class SourceViews;
class LcdWindowHost;
class TextMeasure;

// Sheet colours and drawing switches, loaded from the settings file.
struct DisplaySettings {
  Color BackColor = 0x000000;
  Color GridColor = 0xC0C0C0;
  Color LineColor = 0x00FFFF;
  Color ObjectBorderColor = 0xFFFFFF;
  Color ObjectSelectedBorderColor = 0x0000FF;
  Color ObjectIdentifierColor = 0x0000FF;
  Color ObjectAnschlussColor = 0xFFFFFF;
  Color ObjectAnschlussTextColor = 0x00FF00;
  Color ObjectInnerTextColor = 0xFFFF00;
  // The outline of a loose wire end (aqua on the screen; not a setting).
  Color LooseEndColor = 0xFFFF00;
  bool Draw3D = false;
  bool RightAngleWires = true;
  bool SelectWithoutShift = false;
  bool AutoArrangeWindows = true;
  bool WireArrows = false;
  bool AutoSignalNames = true;
  bool RightClickCenters = false;
  bool ShowNodes = true;
  bool ShowGrid = true;
  Color SimColorHigh = 0x0000FF;
  Color SimColorLow = 0xFF0000;
  std::string DrawFontName = "ARIAL";
  int DrawFontHeight = 14;
};

struct SimulationState {
  bool SimulationRunning = false;
  std::uint16_t SimRate = 100;  // tick interval in ms; 0 in the second pass
  bool SimulationError = false;
  bool SimulationHold = false;
  // The sheet colours that the level colours replace while it runs.
  Color KeptLineColor = 0;
  Color KeptSelectedBorderColor = 0;
  // A bit name (FLAG.1) is the bit on the chip: an output of that name
  // drives every input connector and junction node carrying it, wired or
  // not. Keyed by the bit as the chip knows it (RB.3 and PORTB.3 are one
  // pin). Built at switch-on, cleared at switch-off.
  std::map<std::string, std::vector<TBauteil*>> BitNameReaders;
  // When BitNameReaders was built: a change to the list, to a name or to the
  // device since makes it build again. Each output keeps its readers from
  // the build numbered `generation`, so it looks up its name once a build.
  struct BitNameBuild {
    bool built = false;
    std::uint64_t generation = 0;
    std::uint64_t listRevision = 0;
    std::uint64_t namesRevision = 0;
    int processorType = -1;
  };
  BitNameBuild BitNameReadersBuild;
  // While the switch-on binds the elements: the last byte variable of each
  // name (see FindLastByteVar), else null.
  const ByteVarCellIndex* ByteVarCells = nullptr;
  // The canvas and offsets of each page while a tick steps it; null outside
  // a tick and for pages without a window.
  struct PageCanvas {
    Canvas* canvas = nullptr;
    int dx = 0;
    int dy = 0;
  };
  std::array<PageCanvas, kPageCount> PageCanvases{};
  // While a tick steps: what shows the windows the tick so far, run before a
  // message an element shows; null outside a tick.
  const std::function<void()>* ShowTickSoFar = nullptr;
};

// Every way out of the core (model/Seams.h) in one place: a window or a test
// sets and swaps them together, and code that only talks to the user needs
// nothing else.
struct CoreSeams {
  MessageSink* messages = nullptr;
  DialogHost* dialogs = nullptr;
  const Clock* clock = nullptr;
  DocumentViews* views = nullptr;
  SourceViews* sources = nullptr;
  LcdWindowHost* lcd = nullptr;
  const TextMeasure* measure = nullptr;  // fixed metrics when null

  // The installed ones, or ones that do nothing.
  DocumentViews& documentViews() const;
  SourceViews& sourceViews() const;
  LcdWindowHost& lcdWindows() const;
};

struct Workspace {
  Workspace();
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  Document doc;
  // What the last analysis pass and translation found in doc.
  AnalysisResults analysis;
  DisplaySettings display;
  SimulationState sim;
  DeviceParams device;
  RegisterTable regs;
  BauteilFactory factory;

  std::uint8_t Language = 2;  // 1 German, 2 English, 3 Italian
  bool OptimizeBankSelect = true;
  std::string WindowsDir;  // folder of CUT.BIC and KILL.BIC

  CoreSeams seams;
};

// The clock's time, or the system's where no clock is set.
DateTime Now(const Workspace& ws);

// A translation walks the element list and lets window messages through, a
// simulation binds to the variables of the last pass: while either runs, no
// command may change the document (or the settings the translation reads).
inline bool DocumentLocked(const Workspace& ws) {
  return ws.sim.SimulationRunning || ws.doc.Translating;
}

}  // namespace vx
