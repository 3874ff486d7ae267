// The sleep element: SLEEP while its input is active. 14-bit cores wake up
// through the RB0/INT or the port change interrupt; 12-bit cores, where a
// wake-up restarts the program, test the power-down flag at the start of the
// initialisation and jump back behind the SLEEP.
#pragma once

#include <cstdint>
#include <string>

#include "blocks/Element.h"

namespace vx {

class BauteilList;

// The sleep element's property dialog (no name).
struct SleepDialogData : DialogData {
  bool rb0 = true;        // CheckBox1
  bool rbChange = false;  // CheckBox2
  bool eightPin = false;  // both fixed: GP0,1,3 only
  static constexpr int kHelpContext = 40;
};

class TSleep : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindSleep;
  static constexpr const char* kPrefix = "SL";  // default names SL1, SL2, ...

  TSleep(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitMain(Gen& g) override;
  void EmitInitFirst(Gen& g) override;
  void EmitInitLast(Gen& g) override;
  void EmitInterrupt(Gen& g) override;
  void Record(RecordIO& io) override;
  void RegisterBytes(const std::string& name) override;
  int ZeroRunLength() const override { return 256; }

  std::uint8_t WakeOnRB0 = 1;
  std::uint8_t WakeOnRBChange = 0;
  TAnschluss In;

protected:
  void RecordSettings(RecordIO& io) override {}

private:
  // The first sleep element in list order (optionally: with that wake-up
  // source) is the one that writes the shared parts.
  bool FirstSleep(const BauteilList& list, bool rb0Source, bool changeSource) const;
};

}  // namespace vx
