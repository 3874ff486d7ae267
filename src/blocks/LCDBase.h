// The LCD module: one HD44780-type character display driven in 4-bit mode
// from a port (D4-D7 on bits 0-3, RS on bit 4, E on a free pin). It writes
// the driver routines, calls their initialisation, and owns the simulated
// display that the LCD output elements naming it write into.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "blocks/Element.h"
#include "blocks/LcdScreen.h"
#include "devices/Registers.h"

namespace vx {

struct LCDBaseDialogData : DialogData {
  std::string name;
  std::string port;
  std::string enable;
  std::string rows;   // Edit4
  std::string chars;  // Edit5
  int delay = 0;      // RadioGroup1
  static constexpr int kHelpContext = 38;
};

// What OK stores from the module form's entries (no messages).
struct LCDBaseEntries {
  std::string name, port, enable;
  std::uint8_t rows = 4, chars = 20, delay = 0;
};
LCDBaseEntries AcceptLCDBaseEntries(const LCDBaseDialogData& d);

class TLCDBase : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindLCDBase;
  static constexpr const char* kPrefix = "LB";  // default names LB1, LB2, ...
  // The most lines a module has: a record with more is damaged.
  static constexpr std::uint8_t kMaxRows = 4;

  TLCDBase(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitSubroutines(Gen& g) override;
  void EmitInitLast(Gen& g) override;
  void Record(RecordIO& io) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  void SimStart() override;
  void SimStop() override;
  bool RecordValid() const override;
  std::string NameFault() const override;
  int ZeroRunLength() const override { return 251; }

  // Hands Rows and CharsPerLine to the output elements among `elements`
  // naming this module.
  void UpdateTextElements(const BauteilList& elements);
  // Bit number of the per-byte wait (2^K passes of three cycles) at `clock`.
  std::uint8_t LCDDelayCount(double clock) const;

  std::string EnablePin = "RB.5";
  std::string PortName = "RB";
  std::uint8_t Rows = 4;
  std::uint8_t CharsPerLine = 20;
  std::uint8_t DelayFactor = 0;
  std::shared_ptr<LcdScreen> Display;
  std::int32_t WindowLeft = 50;
  std::int32_t WindowTop = 50;

  // ---- per translation pass ----
  std::int32_t InitAddress = -1;  // LCD_<N>_INIT, -1 before the routines are written

private:
  // The routines; `lastEntry` := the offset of the last entry a CALL must
  // reach. Returns the first entry beyond a 12-bit CALL's reach, "" if none.
  std::string EmitRoutines(Gen& g, int& lastEntry);
  // The routines one by one, in their order in the source.
  class RoutineWriter;
  void EmitInit(RoutineWriter& r);
  void EmitClear(RoutineWriter& r) const;
  void EmitGotoXY(RoutineWriter& r) const;
  void EmitWriteString(RoutineWriter& r) const;
  void EmitDecimalOutput(RoutineWriter& r) const;
  void EmitConvertDecimal(RoutineWriter& r) const;
  void EmitConvertHex(RoutineWriter& r) const;
  void EmitWriteChar(RoutineWriter& r) const;
  void EmitNibbleOut(RoutineWriter& r) const;
  void EmitCheckNull(RoutineWriter& r) const;
  void CountRoutines(Gen& g, std::int32_t start) const;
  // The wait count after a byte with a delay factor (0 is 256 passes) at
  // `clock`.
  int ByteWaitCount(double clock) const;
};

// The module's port pins: the data nibble on bits 0-3 and RS on bit 4. The
// form takes a port of the device that has all five.
constexpr int kLcdPortPins = 5;
std::string LcdPortPin(const std::string& port, int bit);
bool LcdPortOfDevice(const std::string& port, int type);
// The module's own lines: D4-D7 and RS on the port, E on the enable pin.
std::vector<OwnLine> LcdLines(const std::string& port, const std::string& enable);

// The scratch bytes the routines share; the routines select no bank between
// some of them, so all must lie in one bank.
bool LcdScratchInOneBank(const RegisterTable& regs, int rows);

}  // namespace vx
