#include "model/Bauteil.h"

#include "devices/Device.h"

#include "model/Colors.h"
#include "model/DrawKit.h"
#include "model/Knoten.h"
#include "model/Messages.h"
#include "model/Seams.h"
#include "model/Simulation.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

namespace {

bool IsEightPinType(const Workspace& ws) { return EightPinType(ws.doc.Settings.ProcessorType); }

// Connectors live on their element's page.
int PageOf(const TBauteil& obj) {
  const TBauteil* top = &obj;
  while (top->Owner) top = top->Owner;
  return top->Page;
}

// The chip writes and reads a bit name as one bit, so the output's level
// reaches every input and node of that name, wired or not. Objects on
// another page are drawn on that page's canvas while a tick steps it; with
// no canvas at hand (a click, the switch-on) the level is set unseen and
// the pages are repainted.
void PassLevelByName(TAnschluss& out, Canvas& c, int dx, int dy) {
  if (!out.hasWorkspace()) return;
  Workspace& w = out.ws();
  const std::vector<TBauteil*>* readers = BitNameReadersOf(w, out);
  if (!readers) return;
  const int own = PageOf(out);
  const std::uint8_t level = out.Selected;
  bool unseen = false;
  for (TBauteil* reader : *readers) {
    if (reader->Selected == level) continue;  // also ends the walk over the output's own net
    const int page = PageOf(*reader);
    if (page == own) {
      reader->SetState(c, dx, dy, level);
      continue;
    }
    const SimulationState::PageCanvas* pc =
        page >= 0 && page < static_cast<int>(w.sim.PageCanvases.size())
            ? &w.sim.PageCanvases[static_cast<std::size_t>(page)]
            : nullptr;
    if (pc && pc->canvas) {
      reader->SetState(*pc->canvas, pc->dx, pc->dy, level);
    } else {
      NullCanvas none;
      reader->SetState(none, 0, 0, level);
      unseen = true;
    }
  }
  if (!unseen) return;
  // Within a tick a page without a canvas has no window to repaint.
  bool ticking = false;
  for (const auto& pc : w.sim.PageCanvases) ticking = ticking || pc.canvas;
  if (!ticking) w.seams.documentViews().refreshAllPages();
}
}  // namespace

// ---------------------------------------------------------------- TBauteil

void TBauteil::Init(Workspace& ws, int x, int y) {
  ws_ = &ws;
  X = x / kGrid * kGrid;
  Y = y / kGrid * kGrid;
  Width = 50;
  Height = 50;
  Number = 0;
  Name = "U";
  Kind = kKindBare;
  Owner = nullptr;
  Selected = 0;
  Mark = 0;
  Page = 0;
}

void TBauteil::AbsolutePosition(int& x, int& y) const {
  if (Owner) Owner->AbsolutePosition(x, y);
  x += X;
  y += Y;
}

TBauteil* TBauteil::Done() { return this; }

void TBauteil::SetName(const std::string& text) {
  Name = NormName(text);
  if (ws_) ++ws_->doc.NamesRevision;
}

BitNameResult ResolveBitName(const std::string& connectionName, bool eightPinDevice) {
  std::string s = CutName(connectionName);
  const auto dot = s.find('.');
  if (dot == std::string::npos || dot == 0) return {"??????????", false};
  s[dot] = ',';
  if (dot == 2 && s[0] == 'R') {
    s = "PORT" + s.substr(1);
  } else if (dot == 2 && eightPinDevice && s.compare(0, 2, "GP") == 0) {
    s = "GPIO" + s.substr(2);
  }
  return {CutName(s), true};
}

std::string PinOfBitName(const std::string& name, int type) {
  const auto dot = name.find('.');
  if (dot == std::string::npos) return {};
  const std::string byte = name.substr(0, dot);
  const std::string bit = name.substr(dot);
  const bool eightPin = EightPinType(type);
  if (PortAliasName(byte)) return name;
  if (eightPin && (byte == "GP" || byte == "GPIO")) return "GP" + bit;
  if (!eightPin && byte.size() == 5 && byte.compare(0, 4, "PORT") == 0 && byte[4] >= 'A' &&
      byte[4] <= 'E')
    return "R" + byte.substr(4) + bit;
  return {};
}

std::optional<SharedPin> FindSharedPin(const std::vector<OwnLine>& lines, int type) {
  auto pinOf = [type](const std::string& name) {
    std::string pin = PinOfBitName(name, type);
    return pin.empty() ? name : pin;
  };
  for (std::size_t later = 1; later < lines.size(); ++later) {
    if (lines[later].pin.empty()) continue;
    const std::string pin = pinOf(lines[later].pin);
    for (std::size_t earlier = 0; earlier < later; ++earlier)
      if (!lines[earlier].pin.empty() && pinOf(lines[earlier].pin) == pin)
        return SharedPin{
            earlier, later,
            lines[later].line + " = " + lines[earlier].line + " (" + lines[later].pin + ")"};
  }
  return std::nullopt;
}

BitNameResult TBauteil::ResolveBitName(const TBauteil& element, const std::string& connectionName) {
  return vx::ResolveBitName(connectionName, ws_ && IsEightPinType(*ws_));
}

void TBauteil::BaseRecord(RecordIO& io) {
  io.u8(Kind);
  io.low16(X);
  io.low16(Y);
  if (Kind == kKindKnoten) {
    // A node stores its page in the width field, twice.
    std::uint8_t page = Page;
    std::uint8_t again = Page;
    io.u8(page);
    io.u8(again);
    // Older files held the node width 11 here.
    if (io.loading()) Page = (page == 11) ? 0 : page;
  } else {
    io.low16(Width);
  }
  io.low16(Height);
  io.i16(Number);
  io.name32(Name);
}

void TBauteil::Record(RecordIO& io) { BaseRecord(io); }

std::string TBauteil::NameFault() const {
  return NameFaultUnless(!HasControlChar(Name), "name", Name);
}

std::string TAnschluss::NameFault() const {
  // A connection carries the name of the net it is wired to, which may be a
  // bit or a byte net whatever its own width (a label joins either): the
  // rule of the node form, which takes both. A value input may hold a number
  // its element's form took ("$10", "-5").
  std::string accepted;
  const bool net = ValidateNodeName(Name, accepted) == 0 && accepted == Name;
  return NameFaultUnless(net || IsNumericName(Name), "connection", Name);
}

std::string PrintableName(const std::string& name) {
  std::string out = Cut(name, kNameLength);
  for (char& ch : out) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b >= 0x7F) ch = '?';
  }
  return out;
}

std::string NameFaultUnless(bool ok, const char* what, const std::string& text) {
  if (ok) return {};
  return std::string(what) + " \"" + PrintableName(text) + "\"";
}

void TBauteil::SaveToFile(ByteWriter& f) {
  RecordIO io(f);
  Record(io);
}

void TBauteil::LoadFromFile(ByteReader& f) {
  RecordIO io(f);
  Record(io);
}

void TBauteil::PutOnPage(int page) {
  Page = static_cast<std::uint8_t>(page);
  for (int i = 0; i < ConnectorCount(); ++i)
    if (TAnschluss* c = ConnectorAt(i)) c->Page = Page;
}

void TBauteil::PasteAdjust() {
  Selected = 1;
  X += 50;
  Y += 50;
  if (X + 50 > kSheetWidth) X -= 100;
  if (Y + 50 > kSheetHeight) Y -= 100;
}

// -------------------------------------------------------------- TAnschluss

void TAnschluss::Init(TBauteil* owner, int x, int y, std::uint8_t side, std::uint8_t kind,
                      const std::string& label) {
  TBauteil::Init(owner->ws(), x, y);
  Owner = owner;
  X = x;
  Y = y;
  Width = Height = 10;
  Side = side;
  Inverted = 0;
  Kind = kind;
  NameEditable = 1;
  InvertAllowed = 1;
  Name = ".";
  Label = label;
  Partner = nullptr;
}

TBauteil* TAnschluss::Done() {
  if (Partner) Partner->Disconnect(this);
  Disconnect(Partner);
  return this;
}

void TAnschluss::SetName(const std::string& text) {
  if (!NameEditable) return;
  TBauteil::SetName(text);
  // A partner that already carries the name ends the walk (nets may loop).
  if (Partner && Partner->Name != Name) Partner->SetName(Name);
}

void TAnschluss::RenameNet(const std::string& text) {
  TBauteil::SetName(text);
  if (Partner && Partner->Name != Name) Partner->SetName(Name);
}

void TAnschluss::Draw(Canvas& c, int dx, int dy) {
  AbsX = dx;
  AbsY = dy;
  AbsolutePosition(AbsX, AbsY);
  const DisplaySettings& d = ws().display;

  Color color = d.Draw3D ? kSilver : d.ObjectAnschlussColor;
  if (Selected) color = d.ObjectSelectedBorderColor;
  c.setPenMode(PenMode::Copy);
  c.setPenColor(color);
  c.setBrushColor(color);

  const int dir = Side == 0 ? -1 : 1;
  c.moveTo(AbsX, AbsY);
  c.lineTo(AbsX + dir * 11, AbsY);
  if (d.Draw3D) {
    c.setPenColor(kGrey);
    c.moveTo(AbsX, AbsY + 1);
    c.lineTo(AbsX + dir * 11, AbsY + 1);
    c.setPenColor(color);
  }
  if (Inverted) {
    static constexpr int kLengths[] = {6, 5, 4};
    for (int k = 1; k <= 3; ++k) {
      const int len = kLengths[k - 1];
      c.moveTo(AbsX, AbsY - k);
      c.lineTo(AbsX + dir * len, AbsY - k);
      c.moveTo(AbsX, AbsY + k);
      c.lineTo(AbsX + dir * len, AbsY + k);
    }
  }

  c.setFont(d.DrawFontName, d.DrawFontHeight);
  c.setBrushStyle(BrushStyle::Clear);
  c.setFontColor(d.ObjectAnschlussTextColor);
  const std::uint64_t key = c.extentKey();
  if (!key || key != measured_.key || Name != measured_.name || Label != measured_.label) {
    measured_.nameSize = c.textExtent(Name);
    if (!Label.empty()) measured_.labelSize = c.textExtent(Label);
    measured_.key = key;
    if (key) {
      measured_.name = Name;
      measured_.label = Label;
    }
  }
  const TextSize nameSize = measured_.nameSize;
  if (Side == 0)
    c.textOut(AbsX - nameSize.cx - 5, AbsY - nameSize.cy, Name);
  else
    c.textOut(AbsX + 5, AbsY - nameSize.cy, Name);

  if (!Label.empty()) {
    const TextSize labelSize = measured_.labelSize;
    const int lx = Side == 0 ? AbsX + 4 : AbsX - labelSize.cx - 4;
    const int ly = AbsY - labelSize.cy / 2;
    if (d.Draw3D) {
      DrawShadowText(c, lx, ly, Label, Selected != 0);
    } else {
      c.setFontColor(d.ObjectInnerTextColor);
      c.textOut(lx, ly, Label);
    }
  }
  c.setBrushStyle(BrushStyle::Solid);
}

void TAnschluss::Edit() {
  if (!NameEditable) {
    ShowError(ws(), msg::FixedConnection, kMsgError);
    return;
  }
  if (!ws().seams.dialogs) return;
  AnschlussDialogData data;
  data.bits = Bits();
  data.name = Name;
  data.inverted = Inverted != 0;
  data.invertEnabled = InvertAllowed != 0;
  for (;;) {
    if (!ws().seams.dialogs->showDialog(data)) return;
    std::string accepted;
    if (ValidateBitConnectionName(data.name, accepted, ws().doc.Settings.ProcessorType) != 0) {
      ShowError(ws(), msg::InvalidName, kMsgError);
      data.name = UpperAscii(data.name);  // the rejected text stays in the box
      continue;
    }
    SetName(accepted);
    Inverted = data.inverted ? 1 : 0;
    return;
  }
}

void TAnschluss::Record(RecordIO& io) {
  BaseRecord(io);
  io.u8(Side);
  std::uint8_t inv = Inverted;
  io.u8(inv);
  if (io.loading()) Inverted = (inv == 1) ? 1 : 0;
}

void TAnschluss::RegisterBits(const std::string&, std::uint8_t, std::uint8_t) {
  if (Kind == kKindOutput) TBauteil::RegisterBits(Name, 2, Inverted);
}

void TAnschluss::RegisterBytes(const std::string&) {
  if (Kind == kKindOutput) TBauteil::RegisterBytes(Name);
}

void TAnschluss::SetState(Canvas& c, int dx, int dy, std::uint8_t value) {
  if (Kind == kKindOutput) {
    Selected = static_cast<std::uint8_t>(value ^ Inverted);
    if (Partner && Partner->Selected != Selected) Partner->SetState(c, dx, dy, Selected);
    if (Bits() == 1) PassLevelByName(*this, c, dx, dy);
  } else {
    Selected = value;
  }
  if (c.keepsPictures()) Draw(c, dx, dy);
}

std::uint8_t TAnschluss::GetState() { return static_cast<std::uint8_t>(Selected ^ Inverted); }

// ------------------------------------------------------------- TAnschluss8

void TAnschluss8::Init(TBauteil* owner, int x, int y, std::uint8_t side, std::uint8_t kind,
                       const std::string& label) {
  TAnschluss::Init(owner, x, y, side, kind, label);
  Name.clear();
}

void TAnschluss8::Edit() {
  if (!NameEditable) {
    ShowError(ws(), msg::FixedConnection, kMsgError);
    return;
  }
  if (!ws().seams.dialogs) return;
  AnschlussDialogData data;
  data.bits = Bits();
  data.name = Name;
  data.invertEnabled = false;
  for (;;) {
    if (!ws().seams.dialogs->showDialog(data)) return;
    std::string accepted;
    // A byte net's high byte adds "_HI" to its name.
    if (ValidateByteConnectionName(data.name, accepted, ws().doc.Settings.ProcessorType) != 0 ||
        accepted.size() > kNameStemLength) {
      ShowError(ws(), msg::InvalidName, kMsgError);
      data.name = Name;  // the old name goes back into the box
      continue;
    }
    SetName(accepted);
    return;
  }
}

namespace {
// The kind a byte output declares its bits with: 2 makes pins outputs, as a
// byte written to "RB" or "GP" does; written to the port by its register
// ("PORTB", "GPIO") it leaves the pins' directions as they are.
std::uint8_t ByteOutputBitKind(const std::string& name, int type) {
  const std::string first = name + ".0";
  const std::string pin = PinOfBitName(first, type);
  return pin.empty() || pin == first ? 2 : 1;
}
}  // namespace

void TAnschluss8::RegisterBits(const std::string&, std::uint8_t, std::uint8_t) {
  if (Kind != kKindOutput || Name.empty()) return;
  const std::uint8_t kind = ByteOutputBitKind(Name, ws().doc.Settings.ProcessorType);
  for (int b = 0; b < 8; ++b) RegisterBitName(Name + "." + std::to_string(b), kind, 0);
}

std::string TAnschluss8::MultiBitName() {
  std::string s = CutName(Name);
  if (s.size() == 2 && s[0] == 'R') return "PORT" + s.substr(1);
  if (s == "GP" && IsEightPinType(ws())) return "GPIO";
  return s;
}

// ------------------------------------------------------------ TAnschluss16

void TAnschluss16::Edit() { TAnschluss8::Edit(); }

void TAnschluss16::RegisterBits(const std::string&, std::uint8_t, std::uint8_t) {
  if (Kind != kKindOutput || Name.empty()) return;
  const std::uint8_t kind = ByteOutputBitKind(Name, ws().doc.Settings.ProcessorType);
  for (int b = 0; b < 8; ++b) RegisterBitName(Name + "." + std::to_string(b), kind, 0);
  for (int b = 0; b < 8; ++b) RegisterBitName(Name + "_HI." + std::to_string(b), 2, 0);
}

void TAnschluss16::RegisterBytes(const std::string&) {
  if (Kind != kKindOutput || Name.empty()) return;
  RegisterByteName(Name);
  if (Owner && Owner->WorksWith16Bits()) RegisterByteName(Name + "_HI");
}

// ----------------------------------------------------------------- helpers

bool AnschlussHitTest(int x, int y, const TAnschluss& c) {
  return x >= c.AbsX - 10 && x <= c.AbsX + 10 && y >= c.AbsY - 9 && y <= c.AbsY + 9;
}

// Names are kept to 32 characters; cutting a longer entry would leave a
// different, often invalid, bit name without a word.
constexpr std::size_t kMaxConnectionName = 32;

namespace {

// A port's name ("RB") only for a port of the device.
bool ByteNameOfDevice(const std::string& t, int deviceType) {
  return !PortAliasName(t) || IsDevicePort(t, deviceType);
}

// A bit of a port only for a pin that port has.
bool BitNameOfDevice(const std::string& t, int deviceType) {
  const std::string pin = PinOfBitName(t, deviceType);
  return pin.empty() || IsDevicePin(pin, deviceType);
}

}  // namespace

int ValidateBitConnectionName(const std::string& entry, std::string& accepted, int deviceType) {
  std::string t = UpperAscii(entry);
  if (t.size() > kMaxConnectionName) return msg::InvalidName;
  if (t.empty()) t = ".";
  if (t == ".") {
    accepted = t;
    return 0;
  }
  const auto dot = t.find('.');
  if (dot == std::string::npos) return msg::InvalidName;
  for (char ch : t)
    if (ch != '.' && !IsNameChar(ch)) return msg::InvalidName;
  // The bit part must be one bit number 0-7: later stages index port tables with it.
  const std::string bit = t.substr(dot + 1);
  if (bit.size() != 1 || bit[0] < '0' || bit[0] > '7') return msg::InvalidName;
  const std::string byte = t.substr(0, dot);
  if ((!byte.empty() && !IsSymbolName(byte)) || !BitNameOfDevice(t, deviceType))
    return msg::InvalidName;
  accepted = t;
  return 0;
}

int ValidateByteConnectionName(const std::string& entry, std::string& accepted, int deviceType) {
  const std::string t = UpperAscii(entry);
  // Every character, not only the first: "A;B" would reach the source as an
  // operand followed by a comment.
  if (t.size() > kMaxConnectionName || !IsNameText(t)) return msg::InvalidName;
  if (!t.empty() && !IsSymbolName(t) && !IsNumericName(t)) return msg::InvalidName;
  if (!ByteNameOfDevice(t, deviceType)) return msg::InvalidName;
  accepted = t;
  return 0;
}

}  // namespace vx
