// The state the program shares between its parts, grouped by role. One
// Workspace per running program (and one per test); elements reach it through
// the object they belong to, never through a global.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devices/Device.h"
#include "model/Factory.h"
#include "model/Seams.h"

namespace vx {

class TBauteil;
class Gen;
struct VarListIndex;
struct ByteVarCellIndex;

// Owner of every top-level object (elements and junction nodes) in list
// order: numbering, saving, analysis, translation, simulation and painting.
class BauteilList {
public:
  BauteilList() = default;
  BauteilList(const BauteilList&) = delete;
  BauteilList& operator=(const BauteilList&) = delete;
  ~BauteilList();

  void append(std::unique_ptr<TBauteil> obj);
  // Runs Done on the object, takes it out of the list and frees it.
  void remove(TBauteil* obj);
  // Takes the object out without Done; the caller owns it.
  std::unique_ptr<TBauteil> release(TBauteil* obj);
  // Done and free for every object.
  void clear();
  // Done for every object `doomed` picks, then all of them out and freed in
  // one sweep (removing one at a time costs a walk of the list each).
  // Returns how many.
  std::size_t removeIf(const std::function<bool(TBauteil*)>& doomed);
  bool contains(const TBauteil* obj) const;
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  TBauteil* at(std::size_t i) const { return items_[i].get(); }
  // Moves the object to list position pos (element-order dialog).
  void moveTo(TBauteil* obj, std::size_t pos);
  // Changes with every insertion, removal and reordering, so a walk that
  // lets window messages through can tell that the list changed under it.
  std::uint64_t revision() const { return revision_; }

  class iterator {
  public:
    using Inner = std::vector<std::unique_ptr<TBauteil>>::const_iterator;
    explicit iterator(Inner it) : it_(it) {}
    TBauteil* operator*() const { return it_->get(); }
    iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator!=(const iterator& o) const { return it_ != o.it_; }
    bool operator==(const iterator& o) const { return it_ == o.it_; }

  private:
    Inner it_;
  };
  iterator begin() const { return iterator(items_.begin()); }
  iterator end() const { return iterator(items_.end()); }

private:
  std::vector<std::unique_ptr<TBauteil>> items_;
  std::uint64_t revision_ = 0;
};

// Cell of BitVarList and ByteVarList. Values live in std::list nodes, so the
// references that elements keep to Value during a simulation stay valid.
struct TVarEntry {
  std::string Name;
  std::uint8_t BitNo = 0;
  std::uint8_t Kind = 0;
  std::uint8_t Flag = 0;
  std::int32_t Value = 0;
};
using VarList = std::list<TVarEntry>;

struct ResourceFlags {
  bool TimeBaseUsed = false;
  bool AnalogUsed = false;
  bool RBChangeUsed = false;
  bool TMR0HighUsed = false;
  bool InterruptUsed = false;
  bool SysMul8Used = false;
  bool SysMul16Used = false;
  bool SysDiv8Used = false;
  bool SysDiv16Used = false;
  bool TableJumpUsed = false;
  std::array<bool, 4> PulseInUsed{};
  std::array<bool, 4> PulseInFalling{};
  std::array<bool, 8> AnalogChannelUsed{};
  std::array<bool, 8> AnalogChannelWide{};
};

struct ProjectSettings {
  std::uint8_t ProcessorType = 3;  // PIC16F84
  std::uint8_t OscillatorType = 2;
  bool WatchdogOn = false;
  bool PowerUpTimerOn = true;
  bool CodeProtectOn = false;
  bool PullUpsOn = true;
  bool BrownOutOn = false;
  std::uint8_t MclrMode = 0;
  bool IcdMode = false;
  std::uint8_t OscCalValue = 0;
  double ClockFrequency = 4000000.0;  // Hz
  std::string ProjectPassword;
  bool AutoIncrementBuild = true;
  std::uint8_t VersionMajor = 1;
  std::uint8_t VersionMinor = 0;
  std::uint8_t VersionBuild = 0;
  DateTime ProjectCreated;
  DateTime ProjectChanged;
};

// The function plan being edited and everything saved with it.
struct Document {
  BauteilList Bauteile;  // BauteilList
  ProjectSettings Settings;
  int CurrentPage = 0;
  int CurrentTool = 0;
  bool PasteMode = false;
  std::uint16_t NextBauteilNumber = 1;
  std::uint16_t ByteVarCount = 0;
  bool ProjectSaved = true;
  std::string ProjectFileName = "NONAME.PIC";
  std::string AsmFileName = "NONAME.ASM";
  std::uint16_t LoadedFormatVersion = 0;
  VarList BitVarList;
  VarList ByteVarList;
  // The names in both lists while an analysis pass fills them, else null.
  VarListIndex* VarIndex = nullptr;
  ResourceFlags Resources;
  // Set while a translation walks the list: commands that change the
  // document must wait (the translation lets window messages through).
  bool Translating = false;
  // InstructionCounter as the last translation left it (status bar).
  std::int32_t LastInstructionCount = 0;
  // Changes with every renaming of an object (SetName), so that what is
  // looked up by name can tell that it is out of date.
  std::uint64_t NamesRevision = 0;
};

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
  std::array<PageCanvas, 10> PageCanvases{};
};

struct Workspace {
  Workspace();
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  Document doc;
  DisplaySettings display;
  SimulationState sim;
  DeviceParams device;
  RegisterTable regs;
  BauteilFactory factory;

  std::uint8_t Language = 2;  // 1 German, 2 English, 3 Italian
  bool OptimizeBankSelect = true;
  std::string WindowsDir;  // folder of CUT.BIC and KILL.BIC

  // The translation being written, if any (generation state).
  Gen* gen = nullptr;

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
