// The EEPROM storage element: keeps a list of RAM byte variables in the
// controller's data EEPROM (internal kind) or in a serial EEPROM on two port
// pins (external kind, a bit-banged two-wire bus). The program reads them back
// once at start-up and writes them all at every active edge of PRG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Element.h"
#include "devices/Device.h"

namespace vx {

struct ProjectSettings;

// The element's property dialog. The form shows the free-bytes figure from
// EEFreeBytes while it is open; the element checks the entries at OK.
struct EEDialogData : DialogData {
  std::vector<std::string> ram;     // ListBox1: byte variables not stored
  std::vector<std::string> stored;  // ListBox2: stored variables
  bool checksum = false;            // CheckBox1
  bool verify = false;              // CheckBox2
  bool external = false;            // RadioButton2 (RadioButton1 = internal)
  std::string size;                 // Edit1: the external EEPROM's size in bytes
  std::string busAddress;           // Edit4
  std::string sda;                  // ComboBox1
  std::string scl;                  // ComboBox2
  int deviceEepromSize = 0;         // the device's data EEPROM, for the internal kind
  int deviceType = kAnyDevice;      // whose ports the lines may name
  static constexpr int kHelpContext = 35;
};

// Accepted entries of the dialog.
struct EEEntries {
  bool checksum = false;
  bool verify = false;
  bool external = false;
  std::vector<std::string> names;  // in storage order
  std::uint16_t extSize = 0;
  std::uint8_t busAddress = 0;
  std::string sda;
  std::string scl;
};

enum EEField : int { kEEFieldSize = 1, kEEFieldBusAddress, kEEFieldSda, kEEFieldScl, kEEFieldList };

// Bytes left after the stored list and the checksum byte: the device's size
// for the internal kind, the number in the size box for the external one.
// Empty when the size box holds no number.
std::optional<int> EEFreeBytes(const EEDialogData& d);

// A bus line's name as typed or read: empty, or a 1-bit connection's name
// (ValidateBitConnectionName: a port pin of the device, a line of a built-in
// EEPROM such as EEINTF.1).
bool IsBusLineName(const std::string& name, int deviceType);

// The external kind's own lines; the internal kind keeps them unused.
std::vector<OwnLine> EEBusLines(const std::string& sda, const std::string& scl);

// Checks the entries in form order: the size box (12 no number, 21 not 1 to
// 65535), the bus address (12, 21 above 7), the two lines of the external
// kind (1 when empty or not IsBusLineName, SCL when on the pin of SDA), then
// the free bytes (21 below 0) and the number of names (21 above
// TEE::kMaxNames). Nothing is stored
// here; `order` gives the storage order (the address each name had in the
// last analysis pass, names without a register last).
EditVerdict CheckEEEntries(const EEDialogData& d, EEEntries& accepted,
                           const std::function<int(const std::string&)>& address);

class TEE : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindEEPROM;
  static constexpr const char* kPrefix = "EE";  // default names EE1, EE2, ...
  // One name per register of the largest device: a record claiming more is
  // damaged, so the form takes no more.
  static constexpr std::size_t kMaxNames = kRegisterCount;

  TEE(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitMain(Gen& g) override;
  void EmitSubroutines(Gen& g) override;
  void EmitInitLast(Gen& g) override;
  void Record(RecordIO& io) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override {}
  void PrepareVariables(const std::string& text) override;
  bool RecordValid() const override;
  std::string NameFault() const override;
  int ZeroRunLength() const override { return 1023; }

  void Apply(const EEEntries& e);
  // The EEPROM bytes the element takes: the names, plus the checksum byte.
  int BytesNeeded() const;

  // ---- settings ----
  std::uint8_t External = 0;
  std::uint8_t Checksum = 0;
  std::uint8_t Verify = 0;
  std::vector<std::string> VarNames;  // storage order
  std::string SdaName;
  std::string SclName;
  std::uint8_t BusAddress = 0;
  std::uint16_t ExtSize = 0;
  TAnschluss PRG;

  // A block of variables at consecutive data addresses, moved through FSR.
  struct Run {
    std::string first;
    int address = 0;
    int count = 0;
  };

  // ---- per translation pass ----
  std::int32_t WriteAddress = -1;  // WRITE_<NAME>, -1 when not written
  std::int32_t ReadAddress = -1;   // READ_<NAME>
  // The shared routines this element wrote (the first of its kind).
  std::int32_t SharedWriteAddress = -1;
  std::int32_t SharedReadAddress = -1;
  std::int32_t SharedWrite0Address = -1;
  bool loadedTooManyNames_ = false;

protected:
  std::vector<TAnschluss*> HitTestOrder() override { return {&PRG}; }

private:
  // The stored variables as blocks of consecutive addresses, in list order;
  // names without a register are reported and left out.
  std::vector<Run> Runs(Gen& g);
  void EmitInternal(Gen& g, const std::vector<Run>& runs, int total);
  void EmitInternalShared(Gen& g);
  void EmitInternalWrite(Gen& g, const std::vector<Run>& runs, int total, int start);
  void EmitInternalRead(Gen& g, const std::vector<Run>& runs, int total, int start);
  void EmitEmptyRoutines(Gen& g);
  void EmitExternal(Gen& g, const std::vector<Run>& runs, int total);
  // The bus routines on this element's pins; ok false when a pin is none.
  void EmitExternalShared(Gen& g, bool& ok);
};

// The RAM copy of a port's direction pattern that the external routines keep
// on the 12-bit core ("SYS_TRISB"), "" where the pin needs none.
std::string EEShadowName(const DeviceParams& device, const ProjectSettings& settings,
                         const std::string& pinName);

// An element's routine: banner, entry label (its address noted), on the
// page its callers select, bank unknown.
void EEBeginRoutine(Gen& g, const std::string& name, const std::string& label,
                    std::int32_t& address);

// CALL to a shared routine (at `address`, or by label when not yet written)
// on its page, then the caller's page again for its own jumps.
void EECallAt(Gen& g, std::int32_t address, const std::string& label);

// The checksum's start value: never 0 and never what n erased bytes (0xFF)
// sum to, so a fresh memory fails the test.
std::uint8_t EEChecksumSeed(int dataBytes);

}  // namespace vx
