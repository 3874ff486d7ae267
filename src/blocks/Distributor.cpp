#include "model/Messages.h"
#include "blocks/Distributor.h"

#include "codegen/Gen.h"
#include "model/DrawKit.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

namespace {
constexpr int kRowHeight = 20;
}  // namespace

EditVerdict CheckDistributorEntries(const DistributorDialogData& d, DistributorEntries& accepted,
                                    const TBauteil* self) {
  if (CheckElementName(d.name, TBV::kPrefix, accepted.name, self) != 0)
    return EditVerdict::Reject(kMsgInvalidName, kDistributorFieldName);
  const int function = d.function == TBV::kByteToBit ? TBV::kByteToBit : TBV::kBitToByte;
  const auto count = WholeNumberIn(d.count, 1, TBV::kMaxBits);
  if (!count)
    return EditVerdict::Reject(function == TBV::kByteToBit ? msg::OutputCount : msg::InputCount,
                               kDistributorFieldCount);
  accepted.count = *count;
  accepted.function = function;
  return {};
}

TBV::TBV(Workspace& ws, int x, int y) {
  InitElement(ws, x, y, kKind, 100, 2 * kRowHeight, TBV::kPrefix);
  BitCount = 2;
  ByteToBit = kBitToByte;
  Byte.Init(this, Width - 10, 20, 1, kKindOutput, "OUT");
  for (int k = 0; k < kMaxBits; ++k)
    Bits[static_cast<std::size_t>(k)].Init(this, 10, 10 + kRowHeight * k, 0, kKindInput,
                                           "IN" + std::to_string(k));
  for (TAnschluss& b : Bits) AddConnector(b);
  AddConnector(Byte);
}

int TBV::UsedBits() const {
  if (BitCount < 1) return 1;
  if (BitCount > kMaxBits) return kMaxBits;
  return BitCount;
}

bool TBV::Connected(int k) const { return Bits[static_cast<std::size_t>(k)].Name != "."; }

void TBV::SetupAnschluss() {
  const bool toBits = ByteToBit == kByteToBit;
  Byte.X = toBits ? 10 : Width - 10;
  Byte.Side = toBits ? 0 : 1;
  Byte.Kind = toBits ? kKindInput : kKindOutput;
  Byte.Label = toBits ? "IN" : "OUT";
  for (int k = 0; k < kMaxBits; ++k) {
    TAnschluss& b = Bits[static_cast<std::size_t>(k)];
    b.X = toBits ? Width - 10 : 10;
    b.Side = toBits ? 1 : 0;
    b.Kind = toBits ? kKindOutput : kKindInput;
    b.Label = (toBits ? "OUT" : "IN") + std::to_string(k);
  }
}

void TBV::Apply(const DistributorEntries& e) {
  ByteToBit = static_cast<std::uint8_t>(e.function);
  SetupAnschluss();
  SetName(e.name);
  BitCount = static_cast<std::uint8_t>(e.count);
  Height = kRowHeight * e.count;
  Byte.Y = 10 * e.count;
}

// ------------------------------------------------------------------ record

void TBV::Record(RecordIO& io) {
  BaseRecord(io);
  io.u8(BitCount);
  for (TAnschluss& b : Bits) b.Record(io);
  Byte.Record(io);
  io.u8(ByteToBit);
  io.u8(Page);
  io.zeros(ZeroRunLength());
  if (io.loading()) SetupAnschluss();
}

// The count indexes the bit connectors.
bool TBV::RecordValid() const {
  return BitCount >= 1 && BitCount <= kMaxBits && ByteToBit <= kByteToBit;
}

std::vector<TAnschluss*> TBV::HitTestOrder() {
  std::vector<TAnschluss*> order{&Byte};
  for (int k = 0; k < UsedBits(); ++k) order.push_back(&Bits[static_cast<std::size_t>(k)]);
  return order;
}

// ----------------------------------------------------------------- drawing

void TBV::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  DrawBody(c, x + 10, y, x + Width - 10, y + Height);
  DrawElementName(c, x + 10, y - 16);
  c.setPenMode(PenMode::Copy);
  c.setPenColor(ws().display.ObjectIdentifierColor);
  const int m = y + Height / 2;
  for (int k = 0; k < UsedBits(); ++k) {
    const int row = y + 10 + kRowHeight * k;
    if (ByteToBit == kByteToBit) {
      c.moveTo(x + 25, m);
      c.lineTo(x + 50, row);
    } else {
      c.moveTo(x + 60, m);
      c.lineTo(x + 35, row);
    }
  }
  for (int k = 0; k < UsedBits(); ++k) Bits[static_cast<std::size_t>(k)].Draw(c, dx, dy);
  Byte.Draw(c, dx, dy);
}

// -------------------------------------------------------------------- edit

void TBV::Edit() {
  if (!ws().seams.dialogs) return;
  DistributorDialogData d;
  d.name = Name;
  d.count = std::to_string(BitCount);
  d.function = ByteToBit;
  DistributorEntries accepted;
  const bool ok = RunEditCycle(
      ws(), d, [&] { return CheckDistributorEntries(d, accepted, this); },
      [&](int field) {
        if (field == kDistributorFieldName) d.name = Name;
        if (field == kDistributorFieldCount) d.count = std::to_string(BitCount);
      });
  if (ok) Apply(accepted);
}

// ----------------------------------------------------------- generated code

void TBV::EmitMain(Gen& g) {
  EmitBanner(g, "; Verteiler -> ", Name);
  if (ByteToBit == kByteToBit)
    EmitByteToBit(g);
  else
    EmitBitToByte(g);
  g.Blank();
}

// W collects one mask per input at 1; the low byte is stored after bit 7.
void TBV::EmitBitToByte(Gen& g) {
  const std::string out = ByteOperand(Byte);
  // Without a variable there is nothing to store to; a number would be taken
  // for a file register address.
  if (!CheckNet(g, *this, Byte, NetUse::Write)) {
    EmitNotTranslated(g, Name);
    return;
  }
  const int n = UsedBits();
  // A byte without "_HI" (a port, an 8-bit variable) has no place for bits 8
  // and up, and a store there would not assemble.
  const bool highByte = n > 8 && g.IsWordVariable(out);
  if (n > 8 && !highByte) TranslationMessage(g, kMsgNeedsWord, Name, Byte.Name);
  g.Instr("MOVLW 0 ");
  int mask = 1;
  for (int k = 0; k < n; ++k) {
    if (k == 8) {
      EmitOnRegister(g, "MOVWF ", out, "; OUT");
      if (!highByte) return;
      g.Blank();
      g.Instr("MOVLW 0 ");
      mask = 1;
    }
    if (Connected(k)) {
      const TAnschluss& b = Bits[static_cast<std::size_t>(k)];
      EmitOnRegister(g, SkipIfClear(b.Inverted != 0), BitOperand(g, *this, b),
                     "; IN" + std::to_string(k));
      g.Instr("IORLW " + std::to_string(mask));
    }
    mask *= 2;
  }
  if (n <= 8)
    EmitOnRegister(g, "MOVWF ", out, "; OUT");
  else
    EmitOnRegister(g, "MOVWF ", out + "_HI", "; OUT High-Byte");
}

// Each connected output follows its bit of the byte (or of its "_HI").
void TBV::EmitByteToBit(Gen& g) {
  const std::string in = ByteOperand(Byte);
  if (!CheckNet(g, *this, Byte, NetUse::Value)) {
    EmitNotTranslated(g, Name);
    return;
  }
  const int n = UsedBits();
  // A number would be read as the file register of that address: its bits
  // are written as they are, as the simulation shows them.
  const auto number = NumericName(Byte.Name);
  if (number) CheckNumericWidth(g, *this, Byte.Name, n > 8 ? 16 : 8);
  // Looked up by the operand: a port's PORTx has no "_HI" even when the net
  // name's one was declared.
  const bool highByte = !number && g.IsWordVariable(in);
  if (!number && n > 8 && !highByte) TranslationMessage(g, kMsgNeedsWord, Name, Byte.Name);
  for (int k = 0; k < n; ++k) {
    if (!Connected(k)) continue;
    const TAnschluss& b = Bits[static_cast<std::size_t>(k)];
    const bool inv = b.Inverted != 0;
    const std::string q = BitOperand(g, *this, b);
    const std::string label = ElementLabel(Name, std::to_string(k));
    if (number) {
      EmitOnRegister(g, ((*number >> k) & 1) ? SetBit(inv) : ClearBit(inv), q);
    } else if (k >= 8 && !highByte) {
      // No high byte to read (and none that would assemble): these bits are
      // 0, as the simulation shows them.
      EmitOnRegister(g, ClearBit(inv), q);
    } else {
      if (k < 8)
        EmitOnRegister(g, "BTFSC ", in + "," + std::to_string(k));
      else
        EmitOnRegister(g, "BTFSC ", in + "_HI," + std::to_string(k - 8));
      // The jump reaches the label with the bank of the byte's test.
      const TrackedBank jumped = SaveBank(g);
      g.Instr("GOTO " + label);
      EmitOnRegister(g, ClearBit(inv), q);
      g.Instr("GOTO " + label + "_END");
      g.Label(label);
      RestoreBank(g, jumped);
      EmitOnRegister(g, SetBit(inv), q);
      g.Label(label + "_END");
    }
    g.Blank();
    g.Comment(";" + std::string(46, '*'));
    g.Blank();
  }
}

// --------------------------------------------------------------- variables

// A number on the byte output is no variable (its store is refused).
void TBV::RegisterBytes(const std::string& name) {
  if (ByteToBit == kBitToByte) {
    if (!IsNumericName(Byte.Name)) Byte.RegisterBytes(name);
    return;
  }
  for (int k = 0; k < UsedBits(); ++k) Bits[static_cast<std::size_t>(k)].RegisterBytes(name);
}

void TBV::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  if (ByteToBit == kBitToByte) {
    if (!IsNumericName(Byte.Name)) Byte.RegisterBits(name, kind, flag);
    return;
  }
  for (int k = 0; k < UsedBits(); ++k)
    Bits[static_cast<std::size_t>(k)].RegisterBits(name, kind, flag);
}

// -------------------------------------------------------------- simulation

void TBV::SimStart() {
  const bool toBits = ByteToBit == kByteToBit;
  if (ByteValue.Bind(*this, Byte.Name, toBits ? kMsgUnknownInput : kMsgUnknownOutput) && !toBits)
    ByteValue.set(0);
}

void TBV::SimStep(Canvas& c, int dx, int dy) {
  const int n = UsedBits();
  if (ByteToBit == kByteToBit) {
    if (!ByteValue.bound()) return;
    const std::int32_t v = ByteValue.get();
    for (int k = 0; k < n; ++k) Bits[static_cast<std::size_t>(k)].SetState(c, dx, dy, (v >> k) & 1);
    return;
  }
  std::int32_t v = 0;
  // Unconnected inputs stay 0, as in the generated code (an inverted one
  // would otherwise count as 1).
  for (int k = 0; k < n; ++k)
    if (Connected(k) && Bits[static_cast<std::size_t>(k)].GetState() == 1) v |= 1 << k;
  if (!ByteValue.bound()) return;
  ByteValue.set(v);
  DrawLabelBox(c, ws(), AbsX + Width, Byte.AbsY + 10, std::to_string(v));
}

void TBV::SimStop() {
  ByteValue.Release();
  TElement::SimStop();
}

}  // namespace vx
