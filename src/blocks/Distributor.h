// The distributor: packs 1 to 16 bit inputs into a byte or word (Bit ->
// Byte), or spreads a byte or word over 1 to 16 bit outputs (Byte -> Bit).
// Bits 8 to 15 live in the value's high byte "_HI".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Element.h"

namespace vx {

// The distributor's property dialog.
struct DistributorDialogData : DialogData {
  std::string name;   // IName
  std::string count;  // IAnzahl, as typed
  int function = 0;   // RadioGroup1: 0 Bit -> Byte, 1 Byte -> Bit
  static constexpr int kHelpContext = 36;
};

struct DistributorEntries {
  std::string name;
  int count = 2;
  int function = 0;
};

enum DistributorField : int { kDistributorFieldName = 1, kDistributorFieldCount = 2 };

// Name first (14), then the count 1 to 16 (15 for Bit -> Byte, 16 for
// Byte -> Bit).
// `self`: the element edited, so that a name another element carries is refused.
EditVerdict CheckDistributorEntries(const DistributorDialogData& d, DistributorEntries& accepted,
                                    const TBauteil* self = nullptr);

class TBV : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindDistributor;
  static constexpr const char* kPrefix = "BV";  // default names BV1, BV2, ...
  static constexpr int kMaxBits = 16;
  enum : std::uint8_t { kBitToByte = 0, kByteToBit = 1 };

  TBV(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitMain(Gen& g) override;
  void Record(RecordIO& io) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  void SimStart() override;
  void SimStep(Canvas& canvas, int dx, int dy) override;
  void SimStop() override;
  bool RecordValid() const override;
  bool WorksWith16Bits() const override { return BitCount > 8; }
  int ZeroRunLength() const override { return 254; }

  void Apply(const DistributorEntries& e);
  // Directions, sides, places and labels of the connectors for ByteToBit.
  void SetupAnschluss();
  // BitCount within 1 to 16.
  int UsedBits() const;

  std::uint8_t BitCount = 2;
  TAnschluss16 Byte;
  std::array<TAnschluss, kMaxBits> Bits;
  std::uint8_t ByteToBit = kBitToByte;
  SimBinding ByteValue;

protected:
  std::vector<TAnschluss*> HitTestOrder() override;

private:
  void EmitBitToByte(Gen& g);
  void EmitByteToBit(Gen& g);
  // A bit connector with a net.
  bool Connected(int k) const;
};

}  // namespace vx
