// The table lookup: reads entry IN of the table of its own name and puts it
// on OUT. Its code computes the address of the wanted RETLW and calls
// SYSTABJMP, once for an 8-bit table and twice for a 16-bit one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "blocks/Element.h"

namespace vx {

class TTabelle;

// The lookup's property dialog.
struct CallDialogData : DialogData {
  std::string name;                 // ICall, the table's name
  int wide = 0;                     // RadioGroup1: 0 8-bit, 1 16-bit
  std::vector<std::string> tables;  // the plan's table names, offered while typing
  static constexpr int kHelpContext = 21;
};

// The name must be given and begin with "A" to "Z" (14); there is no default.
int CheckCallName(const std::string& entry, std::string& accepted);

class TCall : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindCall;

  TCall(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitMain(Gen& g) override;
  void Record(RecordIO& io) override;
  void RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) override;
  void RegisterBytes(const std::string& name) override;
  void SimStep(Canvas& canvas, int dx, int dy) override;
  void SimStart() override;
  void SimStop() override;
  bool WorksWith16Bits() const override { return Resolution != 0; }
  bool RecordValid() const override { return Resolution <= 1; }
  int ZeroRunLength() const override { return 254; }

  // The table among `elements` this lookup reads: same name and width, or
  // null.
  TTabelle* Table(const BauteilList& elements);

  TAnschluss8 In;
  TAnschluss16 Out;
  std::uint8_t Resolution = 0;

  std::int32_t* InValue = nullptr;
  std::int32_t* OutValue = nullptr;
  TTabelle* SimTable = nullptr;

protected:
  std::vector<TAnschluss*> HitTestOrder() override { return {&Out, &In}; }
};

}  // namespace vx
