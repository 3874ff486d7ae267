// The multiplexer: routes 8- or 16-bit values by a selector. n to 1 copies
// the way chosen by SELECT to its output; 1 to n copies its input to the way
// chosen by SELECT. 2 to 8 ways.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Element.h"

namespace vx {

// The multiplexer's property dialog.
struct MuxDialogData : DialogData {
  std::string name;   // IName
  std::string count;  // IAnzahl, the number of ways as typed
  int demux = 0;      // RadioGroup1: 0 n to 1, 1 1 to n
  int wide = 0;       // RadioGroup2: 0 8-bit, 1 16-bit
  static constexpr int kHelpContext = 23;
};

struct MuxEntries {
  std::string name;
  int ways = 2;
  int demux = 0;
  int wide = 0;
};

enum MuxField : int { kMuxFieldName = 1, kMuxFieldCount = 2 };

// Name first (14), then the count (25 for n to 1, 26 for 1 to n).
// `self`: the element edited, so that a name another element carries is refused.
EditVerdict CheckMuxEntries(const MuxDialogData& d, MuxEntries& accepted,
                            const TBauteil* self = nullptr);

class TMux : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindMux;
  static constexpr const char* kPrefix = "MX";  // default names MX1, MX2, ...
  static constexpr int kMaxWays = 8;

  TMux(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitMain(Gen& g) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  void SimStep(Canvas& canvas, int dx, int dy) override;
  void SimStart() override;
  void SimStop() override;
  bool WorksWith16Bits() const override { return Resolution != 0; }
  bool RecordValid() const override;
  int ZeroRunLength() const override { return 253; }

  void Apply(const MuxEntries& e);
  // Sides, kinds and labels of the connectors from Demux; places in y stay.
  void SetupAnschluss();
  int UsedWays() const;

  std::uint8_t Ways = 2;
  TAnschluss16 Common;
  std::array<TAnschluss16, kMaxWays> W;
  TAnschluss8 Select;
  std::uint8_t Demux = 0;
  std::uint8_t Resolution = 0;

  std::array<SimBinding, kMaxWays> WayValues;
  SimBinding DataValue;
  SimBinding SelectValue;

protected:
  void Record(RecordIO& io) override;
  std::vector<TAnschluss*> HitTestOrder() override;

private:
  std::vector<TAnschluss*> Outputs();
  // Binds a connector's value for the simulation: an output's variable is
  // cleared, an input's never (its value belongs to whoever writes it).
  void BindValue(SimBinding& b, TAnschluss& c);
};

}  // namespace vx
