// The function plan being edited and what is saved with it, apart from the
// rest of the workspace: code that works on the plan alone includes this.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/Device.h"
#include "model/Values.h"

namespace vx {

class TBauteil;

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

struct ProjectSettings {
  std::uint8_t ProcessorType = kDefaultDeviceType;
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

// The function plan being edited and everything saved with it, followed by
// the bookkeeping that lives as long as the plan and is never saved.
struct Document {
  BauteilList Bauteile;  // BauteilList
  ProjectSettings Settings;
  std::uint16_t NextBauteilNumber = 1;
  bool ProjectSaved = true;
  std::string ProjectFileName = "NONAME.PIC";
  std::string AsmFileName = "NONAME.ASM";
  std::uint16_t LoadedFormatVersion = 0;

  // Set while a translation walks the list: commands that change the
  // document must wait (the translation lets window messages through).
  bool Translating = false;
  // Changes with every renaming of an object (SetName), so that what is
  // looked up by name can tell that it is out of date.
  std::uint64_t NamesRevision = 0;
};

}  // namespace vx
