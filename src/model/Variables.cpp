/*
 * Collects the byte and bit variables that elements declare during an analysis pass into
 * ByteVarList and BitVarList. Duplicates are refused either through a VarListIndex, when one is
 * installed in AnalysisResults, or by scanning the list. Byte names also note overlong names and
 * analog channels and get a register allocated. RecalculateProject clears the results and resets
 * the device. It then runs every element through prepare, register, finish and the late
 * tick-counting registration in that order, installs the pass's index in place of any caller's
 * index, and refreshes the views. IndexScope and VarIndexScope put back the previous index on
 * every exit.
 */
#include "model/Variables.h"

#include <utility>

#include "model/DeviceState.h"
#include "model/Bauteil.h"
#include "model/Factory.h"
#include "model/Text.h"
#include "model/Seams.h"
#include "model/Workspace.h"

namespace vx {

namespace {
// A number (or its high byte) is never a variable: an equate of that name
// would stop the assembler; the element reading or writing it reports it.
bool NumberNamed(const std::string& byteName) {
  // "12_HI" yields the stem "12", which is numeric, so it is refused. "_HI" alone gives hi 0 and
  // is tested whole.
  const std::size_t hi = byteName.size() >= 3 ? byteName.size() - 3 : 0;
  if (hi > 0 && byteName.compare(hi, 3, "_HI") == 0) return IsNumericName(byteName.substr(0, hi));
  return IsNumericName(byteName);
}

// The first per element is noted; a connector's name is its element's to
// report.
void NoteOverlongName(AnalysisResults& found, const TBauteil& declaring, const std::string& name) {
  // The owner chain is walked up, so a connector's name is charged to its top element. Only that
  // element's first overlong name is kept, matched by element name.
  const TBauteil* element = &declaring;
  while (element->Owner) element = element->Owner;
  for (const OverlongName& n : found.OverlongNames)
    if (n.element == element->Name) return;
  found.OverlongNames.push_back({element->Name, name});
}
}  // namespace

void TBauteil::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  RegisterBitName(name, kind, flag);
}

void TBauteil::RegisterBytes(const std::string& name) { RegisterByteName(name); }

void TBauteil::RegisterBitName(const std::string& rawName, std::uint8_t kind, std::uint8_t flag) {
  // The name is cut to 32 before splitting. "FLAG.1" gives byte "FLAG" with bit 1, taken from the
  // last character. A name without a dot gets bit number 8, kept apart from 0 to 7. Any uint8_t
  // bit number fits the bitset<256>.
  const std::string name = CutName(rawName);
  if (name.empty() || name == ".") return;
  std::string byteName = name;
  std::uint8_t bitNo = 8;
  const auto dot = name.find('.');
  if (dot != std::string::npos) {
    byteName = name.substr(0, dot);
    bitNo = static_cast<std::uint8_t>(name.back() - '0');
  }
  if (NumberNamed(byteName)) return;
  VarList& list = ws().analysis.BitVarList;
  // Both branches refuse the same pair of name and bit number. The index makes the check a lookup
  // instead of a scan over the list.
  if (VarListIndex* index = ws().analysis.VarIndex) {
    std::bitset<256>& listed = index->bits[byteName];
    if (listed.test(bitNo)) return;
    listed.set(bitNo);
  } else {
    for (const TVarEntry& e : list)
      if (e.Name == byteName && e.BitNo == bitNo) return;
  }
  TVarEntry entry;
  entry.Name = byteName;
  entry.BitNo = bitNo;
  entry.Kind = kind;
  entry.Flag = flag;
  list.push_back(entry);
}

void TBauteil::RegisterByteName(const std::string& rawName) {
  // The overlong check uses the uncut text before the first dot, so the note carries the full
  // name. The stored name is then cut to 32 and stops at its dot, so "PORTB.3" is stored as
  // "PORTB".
  const std::string whole = rawName.substr(0, rawName.find('.'));
  if (whole.size() > kNameLength) NoteOverlongName(ws().analysis, *this, whole);
  std::string name = CutName(rawName);
  const auto dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  if (name.empty() || NumberNamed(name)) return;
  Workspace& w = ws();
  // The interrupt save registers are declared only on devices that have interrupts.
  if (!w.device.HasInterrupts && (name == "SYS_WSAV" || name == "SYS_SSAV" || name == "SYS_PSAV"))
    return;
  if (PortAliasName(name)) return;
  const int type = w.doc.Settings.ProcessorType;
  if (name == "GP" && EightPinType(type)) return;
  // "ADC3" marks channel 3 as used, and "ADC3_HI" also marks it wide. Both names still go on the
  // list.
  if (name.size() == 4 && name.compare(0, 3, "ADC") == 0 && name[3] >= '0' && name[3] <= '7') {
    w.analysis.Resources.AnalogUsed = true;
    w.analysis.Resources.AnalogChannelUsed[name[3] - '0'] = true;
  }
  if (name.size() == 7 && name.compare(0, 3, "ADC") == 0 && name[3] >= '0' && name[3] <= '7' &&
      name.compare(4, 3, "_HI") == 0) {
    w.analysis.Resources.AnalogUsed = true;
    w.analysis.Resources.AnalogChannelUsed[name[3] - '0'] = true;
    w.analysis.Resources.AnalogChannelWide[name[3] - '0'] = true;
  }
  VarList& list = w.analysis.ByteVarList;
  if (VarListIndex* index = w.analysis.VarIndex) {
    // insert returns false for a name already present, so a duplicate never reaches the list or
    // AllocateRegister.
    if (!index->bytes.insert(name).second) return;
  } else {
    for (const TVarEntry& e : list)
      if (e.Name == name) return;
  }
  TVarEntry entry;
  entry.Name = name;
  list.push_back(entry);
  AllocateRegister(w, name);
}

}  // namespace vx

namespace vx {

namespace {
// The lists' index for the time of one pass, whatever way it ends.
class IndexScope {
public:
  IndexScope(AnalysisResults& lists, VarListIndex& index)
      : lists_(lists), previous_(lists.VarIndex) {
    lists.VarIndex = &index;
  }
  ~IndexScope() { lists_.VarIndex = previous_; }
  IndexScope(const IndexScope&) = delete;
  IndexScope& operator=(const IndexScope&) = delete;

private:
  AnalysisResults& lists_;
  VarListIndex* previous_;
};

}  // namespace

// Seeding from the current lists lets later registrations refuse names those lists already hold.
VarListIndex::VarListIndex(const AnalysisResults& lists, const RegisterTable& table)
    : registers(table) {
  for (const TVarEntry& e : lists.ByteVarList) bytes.insert(e.Name);
  for (const TVarEntry& e : lists.BitVarList) bits[e.Name].set(e.BitNo);
}

VarIndexScope::VarIndexScope(Workspace& ws, bool withLists)
    : ws_(ws),
      index_(withLists ? VarListIndex(ws.analysis, ws.regs) : VarListIndex(ws.regs)),
      previous_(ws.analysis.VarIndex) {
  ws.analysis.VarIndex = &index_;
}

VarIndexScope::~VarIndexScope() { ws_.analysis.VarIndex = previous_; }

namespace {

// Every element declares its variables, the index of the lists at hand.
void RegisterAll(Workspace& ws, bool bits, VarListIndex& index) {
  Document& doc = ws.doc;
  ResourceFlags& used = ws.analysis.Resources;
  IndexScope scope(ws.analysis, index);
  // Every element prepares before any element registers, and every element finishes after all have
  // registered. Pulse inputs count only for pins 0 to 3.
  for (TBauteil* obj : doc.Bauteile) obj->PrepareVariables("");
  for (TBauteil* obj : doc.Bauteile) {
    obj->RegisterBytes("");
    if (bits) obj->RegisterBits("", 0, 0);
    int pin = 0;
    bool falling = false;
    if (obj->PulseInputInfo(pin, falling) && pin >= 0 && pin < 4) {
      used.RBChangeUsed = true;
      used.PulseInUsed[static_cast<std::size_t>(pin)] = true;
      used.PulseInFalling[static_cast<std::size_t>(pin)] = falling;
    }
  }
  for (TBauteil* obj : doc.Bauteile) obj->FinishVariables("");
  // Timers and mono-flops declare their time-base variables after all others.
  for (TBauteil* obj : doc.Bauteile) {
    if (!FactsOf(*obj).countsTicks) continue;
    obj->RegisterBytes("");
    if (bits) obj->RegisterBits("", 0, 0);
  }
}

}  // namespace

void RecalculateProject(Workspace& ws, bool withBits) {
  // While the simulation runs the lists stay as the switch-on bound them.
  if (ws.sim.SimulationRunning) return;
  AnalysisResults& found = ws.analysis;
  // A caller's index is replaced by this pass's at the end.
  VarListIndex* const kept = found.VarIndex;
  found.VarIndex = nullptr;
  found.ByteVarList.clear();
  found.BitVarList.clear();
  found.OverlongNames.clear();
  ResetDevice(ws);
  found.ByteVarCount = 0;
  found.Resources = ResourceFlags{};

  // An open variables view forces bit registration so that the view can list bits.
  const bool varViewOpen = ws.seams.sourceViews().varViewOpen();
  VarListIndex index(ws.regs);
  RegisterAll(ws, withBits || varViewOpen, index);
  if (kept) {
    *kept = std::move(index);
    found.VarIndex = kept;
  }
  // The count is taken before "RAM" is allocated, which does not go through the variable lists.
  found.ByteVarCount = static_cast<std::uint16_t>(found.ByteVarList.size());
  AllocateRegister(ws, "RAM");
  if (varViewOpen) ws.seams.sourceViews().refreshVarView();
  ws.seams.documentViews().updateStatusPanels();
}

}  // namespace vx
