/*
 * Implements the EEPROM element's dialog checks, saving, drawing and its share of code generation.
 * Edit fills an EEDialogData with the byte variables not yet stored, runs the dialog cycle with
 * CheckEEEntries as its check, and on acceptance Apply copies the EEEntries into the element's
 * settings. Record reads and writes those settings through the same calls in one fixed order, so
 * loading and saving match. Before generation, PrepareVariables and RegisterBits reserve the
 * stored names, the edge flag <Name>_FD and the SYS_TMP scratch bytes. EmitMain then writes the
 * edge test that calls WRITE_<Name>, and EmitInitLast writes the start-up call to READ_<Name>.
 */
#include "blocks/EEPROM.h"

#include <algorithm>

#include "codegen/Gen.h"
#include "model/DeviceState.h"
#include "model/DrawKit.h"
#include "model/Messages.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

namespace {

std::string Upper32(const std::string& s) { return Cut(UpperAscii(s), 32); }

}  // namespace

// ------------------------------------------------------------------ dialog

std::optional<int> EEFreeBytes(const EEDialogData& d) {
  int size = d.deviceEepromSize;
  if (d.external) {
    const auto v = ParseNumericName(d.size);
    if (!v) return std::nullopt;
    size = *v;
  }
  // Example: a 128-byte device with 5 stored names and the checksum leaves 128 - 5 - 1 = 122. A
  // negative result is what CheckEEEntries rejects.
  return size - static_cast<int>(d.stored.size()) - (d.checksum ? 1 : 0);
}

// Builds a fresh EEEntries and copies it to accepted only after every check passes, so a rejected
// form leaves accepted as it was. Each early return names the field in error.
EditVerdict CheckEEEntries(const EEDialogData& d, EEEntries& accepted,
                           const std::function<int(const std::string&)>& address) {
  EEEntries e;
  e.checksum = d.checksum;
  e.verify = d.verify;
  e.external = d.external;
  // The size box also holds the device's size in the internal kind; only the
  // external kind needs it to be a size.
  const auto size = ParseNumericName(d.size);
  if (d.external && !size) return EditVerdict::Reject(msg::NumbersOnly, kEEFieldSize);
  if (d.external && (*size < 1 || *size > 65535))
    return {msg::InvalidValue, kEEFieldSize, "EEPROM", d.size};
  // In the internal kind, a size box that is not a number or is out of range is no error; extSize
  // then becomes 0.
  e.extSize = size && *size >= 0 && *size <= 65535 ? static_cast<std::uint16_t>(*size) : 0;

  const auto bus = ParseNumericName(d.busAddress);
  if (d.external && !bus) return EditVerdict::Reject(msg::NumbersOnly, kEEFieldBusAddress);
  // Three chip-select bits: a larger address would change the device code.
  if (d.external && (*bus < 0 || *bus > 7))
    return {msg::InvalidValue, kEEFieldBusAddress, "Bus", d.busAddress};
  // As with the size, an unusable bus address in the internal kind just stores 0.
  e.busAddress = bus && *bus >= 0 && *bus <= 7 ? static_cast<std::uint8_t>(*bus) : 0;

  e.sda = Upper32(d.sda);
  e.scl = Upper32(d.scl);
  // Kept unused in the internal kind; the external kind drives them.
  auto line = [&](const std::string& s) {
    // External lines must be non-empty, valid 1-bit connection names for this device type. The
    // internal kind only checks the text form.
    return d.external ? !s.empty() && IsBusLineName(s, d.deviceType) : IsNetText(s);
  };
  if (!line(e.sda)) return EditVerdict::Entry(kMsgUnresolvedBit, kEEFieldSda, "SDA", e.sda);
  if (!line(e.scl)) return EditVerdict::Entry(kMsgUnresolvedBit, kEEFieldScl, "SCL", e.scl);
  const auto shared = FindSharedPin(EEBusLines(e.sda, e.scl), d.deviceType);
  // The shared-pin test runs for both kinds but rejects only the external kind, and it reports the
  // error on the SCL field.
  if (d.external && shared) return {kMsgUnresolvedBit, kEEFieldScl, shared->text, "!"};

  const auto free = EEFreeBytes(d);
  if (free && *free < 0) return {msg::InvalidValue, kEEFieldList, "EEPROM", std::to_string(*free)};

  // Storage order: by data address, so the routines move the names in as
  // few blocks as possible whatever they are called; names without a
  // register (reported when translating) last, alphabetically.
  e.names = d.stored;
  // Example: X at 0x21, Y with no register and Z at 0x20 sort as Z, X, Y. Names at the same
  // address fall back to alphabetical order.
  std::stable_sort(e.names.begin(), e.names.end(), [&](const std::string& a, const std::string& b) {
    const int aa = address(a);
    const int ab = address(b);
    if ((aa < 0) != (ab < 0)) return ab < 0;
    if (aa != ab) return aa < ab;
    return a < b;
  });
  // Equal names have equal addresses, so the sort places them side by side and unique removes
  // every duplicate.
  e.names.erase(std::unique(e.names.begin(), e.names.end()), e.names.end());
  // The limit is checked after duplicates are removed, so repeated names do not count against it.
  if (e.names.size() > TEE::kMaxNames)
    return {msg::InvalidValue, kEEFieldList, "EEPROM",
            std::to_string(e.names.size()) + " > " + std::to_string(TEE::kMaxNames)};
  accepted = e;
  return {};
}

std::vector<OwnLine> EEBusLines(const std::string& sda, const std::string& scl) {
  return {{"SDA", sda}, {"SCL", scl}};
}

// An empty name passes and "." fails. Otherwise the validator must return 0 and accept the name
// exactly as given, so any name it would rewrite is refused.
bool IsBusLineName(const std::string& name, int deviceType) {
  std::string accepted;
  return name.empty() ||
         (name != "." && ValidateBitConnectionName(name, accepted, deviceType) == 0 &&
          accepted == name);
}

// ----------------------------------------------------------------- element

TEE::TEE(Workspace& ws, int x, int y) {
  InitElement(ws, x, y, kKind, 60, 60, TEE::kPrefix);
  PRG.Init(this, 10, 20, 0, kKindInput, "PRG");
  AddConnector(PRG);
}

// Counts every stored name, including names later left out of the routines for lacking a register,
// so it can exceed the bytes the routines actually use.
int TEE::BytesNeeded() const { return static_cast<int>(VarNames.size()) + (Checksum ? 1 : 0); }

void TEE::Apply(const EEEntries& e) {
  Checksum = e.checksum ? 1 : 0;
  Verify = e.verify ? 1 : 0;
  External = e.external ? 1 : 0;
  VarNames = e.names;
  ExtSize = e.extSize;
  BusAddress = e.busAddress;
  SdaName = e.sda;
  SclName = e.scl;
}

// ------------------------------------------------------------------ record

void TEE::Record(RecordIO& io) {
  BaseRecord(io);
  PRG.Record(io);
  // The flags go through bool copies. On load the copies receive the read values and are written
  // back below; on save they carry the current ones.
  bool checksum = Checksum != 0;
  bool verify = Verify != 0;
  bool external = External != 0;
  io.flag(checksum);
  io.flag(verify);
  io.flag(external);
  // The count is clamped to fit the 16-bit field, and only that many names are written on save.
  std::uint16_t count = static_cast<std::uint16_t>(std::min<std::size_t>(VarNames.size(), 65535));
  io.u16(count);
  io.u16(ExtSize);
  io.u8(BusAddress);
  io.name32(SclName);
  io.name32(SdaName);
  if (io.loading()) {
    Checksum = checksum;
    Verify = verify;
    External = external;
    VarNames.clear();
    // This flag makes RecordValid fail. The early return also skips reading Page and the zero
    // padding.
    loadedTooManyNames_ = count > kMaxNames;
    // A damaged count is refused before thousands of names are read.
    if (loadedTooManyNames_) return;
    for (std::uint16_t i = 0; i < count; ++i) {
      std::string n;
      io.name32(n);
      VarNames.push_back(n);
    }
  } else {
    for (std::size_t i = 0; i < count; ++i) io.name32(VarNames[i]);
  }
  io.u8(Page);
  // Fixed padding of ZeroRunLength() zero bytes ends the record.
  io.zeros(ZeroRunLength());
}

// A loaded record is also refused when the PRG connector did not come back as an input.
bool TEE::RecordValid() const { return !loadedTooManyNames_ && PRG.Kind == kKindInput; }

// ----------------------------------------------------------------- drawing

void TEE::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  const DisplaySettings& d = ws().display;
  c.setPenMode(PenMode::Copy);
  c.setPenColor(Selected ? d.ObjectSelectedBorderColor : d.ObjectBorderColor);
  c.setBrushColor(d.BackColor);
  // An outline: the body and the name leave the sheet showing through.
  c.setBrushStyle(BrushStyle::Clear);
  // The body starts 10 pixels right of the element's origin, in both drawing styles.
  if (d.Draw3D)
    Draw3DBox(c, x + 10, y, x + Width, y + Height, Selected != 0);
  else
    c.rectangle(x + 10, y, x + Width, y + Height);
  c.setFont(d.DrawFontName, d.DrawFontHeight);
  c.setFontColor(d.ObjectIdentifierColor);
  c.setBrushStyle(BrushStyle::Clear);
  // The name is drawn 16 pixels above the body.
  c.textOut(x + 10, y - 16, Name);
  c.setBrushStyle(BrushStyle::Solid);
  PRG.Draw(c, dx, dy);
}

std::string TEE::NameFault() const {
  // The base element's name check runs first, and its fault wins.
  if (std::string bad = TElement::NameFault(); !bad.empty()) return bad;
  // The internal kind keeps the lines unused, as the form took them.
  for (const std::string* s : {&SclName, &SdaName})
    if (External ? !IsBusLineName(*s, kAnyDevice) : !IsNetText(*s))
      return NameFaultUnless(false, "pin", *s);
  for (const std::string& n : VarNames)
    if (!IsSymbolName(n)) return NameFaultUnless(false, "variable", n);
  return {};
}

// -------------------------------------------------------------------- edit

void TEE::Edit() {
  // Without a dialog seam, Edit does nothing.
  if (!ws().seams.dialogs) return;
  EEDialogData d;
  // The left list gets byte variables that are not SYS_ scratch bytes, not already stored and not
  // yet listed, so each name appears once.
  for (const TVarEntry& v : ws().analysis.ByteVarList)
    if (v.Name.compare(0, 4, "SYS_") != 0 &&
        std::find(VarNames.begin(), VarNames.end(), v.Name) == VarNames.end() &&
        std::find(d.ram.begin(), d.ram.end(), v.Name) == d.ram.end())
      d.ram.push_back(v.Name);
  std::sort(d.ram.begin(), d.ram.end());
  d.stored = VarNames;
  d.checksum = Checksum != 0;
  d.verify = Verify != 0;
  d.external = External != 0;
  d.deviceEepromSize = ws().device.EepromSize;
  d.deviceType = ws().doc.Settings.ProcessorType;
  // The size box shows the element's own size in the external kind and the device's EEPROM size
  // otherwise.
  d.size = std::to_string(External ? ExtSize : ws().device.EepromSize);
  d.busAddress = std::to_string(BusAddress);
  d.sda = SdaName;
  d.scl = SclName;
  Workspace& w = ws();
  // Looks a name up after the same 32-character cut that Runs applies; CheckEEEntries sorts the
  // list by the result.
  auto address = [&w](const std::string& n) { return FindRegisterAddress(w, Cut(n, 32)); };
  EEEntries accepted;
  const bool ok = RunEditCycle(
      w, d, [&] { return CheckEEEntries(d, accepted, address); },
      [&](int field) {
        // The reset callback restores a rejected field to the element's current setting. For the
        // size it checks the element's External, not the form's radio button.
        if (field == kEEFieldSize) d.size = std::to_string(External ? ExtSize : d.deviceEepromSize);
        if (field == kEEFieldBusAddress) d.busAddress = std::to_string(BusAddress);
        if (field == kEEFieldSda) d.sda = SdaName;
        if (field == kEEFieldScl) d.scl = SclName;
      });
  if (ok) Apply(accepted);
}

// --------------------------------------------------------------- variables

void TEE::PrepareVariables(const std::string&) {
  // The stored names first, in storage order, so they take consecutive
  // registers where the RAM allows.
  for (const std::string& n : VarNames) TBauteil::RegisterBytes(n);
  // Bit 0 of this byte remembers the PRG level, so WRITE_ runs once per edge.
  TBauteil::RegisterBytes(Name + "_FD");
  // TMP1 counts bytes, TMP2 holds the sum, and TMP3 counts verify retries in the internal
  // routines.
  TBauteil::RegisterBytes("SYS_TMP1");
  if (Checksum) TBauteil::RegisterBytes("SYS_TMP2");
  if (!External && Verify) TBauteil::RegisterBytes("SYS_TMP3");
  if (External) {
    // The external routines use TMP2 to TMP7 and TMP9 in every case, and TMP8 only with the
    // checksum.
    for (int i = 2; i <= 7; ++i) TBauteil::RegisterBytes("SYS_TMP" + std::to_string(i));
    if (Checksum) TBauteil::RegisterBytes("SYS_TMP8");
    TBauteil::RegisterBytes("SYS_TMP9");
    for (const std::string& pin : {SdaName, SclName}) {
      const std::string shadow = EEShadowName(ws().device, ws().doc.Settings, pin);
      if (!shadow.empty()) TBauteil::RegisterBytes(shadow);
    }
  }
}

void TEE::RegisterBits(const std::string&, std::uint8_t, std::uint8_t) {
  // Mirrors PrepareVariables: bit 0 of the flag byte and all eight bits of each scratch byte
  // reserved there.
  TBauteil::RegisterBits(Name + "_FD.0", 1, 0);
  auto bytes = [this](int n) {
    for (int b = 0; b <= 7; ++b)
      TBauteil::RegisterBits("SYS_TMP" + std::to_string(n) + "." + std::to_string(b), 1, 0);
  };
  bytes(1);
  if (Checksum) bytes(2);
  if (!External && Verify) bytes(3);
  if (External) {
    for (int i = 2; i <= 7; ++i) bytes(i);
    if (Checksum) bytes(8);
    bytes(9);
  }
}

// ----------------------------------------------------------- generated code

void TEE::EmitMain(Gen& g) {
  // Without stored names, neither the edge test nor the call is written.
  if (VarNames.empty()) return;
  const std::string prg = BitOperand(g, *this, PRG);
  const bool inv = PRG.Inverted != 0;
  const std::string setfd = ElementLabel(Name, "SETFD");
  const std::string exit = ElementLabel(Name, "EXIT");
  const std::string fd = Name + "_FD";
  EmitBanner(g, "; EE-Modul -> ", Name);
  g.Blank();
  g.Comment(inv ? "; Test of falling edge" : "; Test of rising edge");
  g.Blank();
  // Non-inverted trace: PRG high skips the first GOTO, a clear flag skips the second, and the flag
  // is set before the call. While PRG stays high, the set flag jumps past the call.
  EmitOnRegister(g, SkipIfSet(inv), prg);
  g.Instr("GOTO " + setfd);
  EmitOnRegister(g, SkipIfClear(inv), fd + ",0");
  g.Instr("GOTO " + setfd);
  g.Instr(SetBit(inv) + fd + ",0");
  g.Blank();
  const bool core12 = g.device().Core12Bit;
  // Written directly: the page of the next label is selected again right
  // after the call, so the tracked page stays as it is.
  if (g.device().PagingNeeded) {
    if (core12) {
      // On the 12-bit core the page bits are loaded through STATUS, hence the shift by 4; other
      // cores load PCLATH.
      g.Instr("MOVLW HIGH WRITE_" + Name + " << 4");
      g.Instr("MOVWF STATUS");
    } else {
      g.Instr("MOVLW HIGH WRITE_" + Name);
      g.Instr("MOVWF PCLATH");
    }
  }
  g.Blank();
  g.Instr("CALL WRITE_" + Name);
  ForgetBank(g);
  // WRITE_ may lie on another page, so the page of the following label is selected again.
  if (g.device().PagingNeeded) {
    if (core12) {
      g.Instr("MOVLW HIGH " + setfd + " << 4");
      g.Instr("MOVWF STATUS");
    } else {
      g.Instr("MOVLW HIGH " + setfd);
      g.Instr("MOVWF PCLATH");
    }
  }
  g.Blank();
  g.Label(setfd);
  g.Blank();
  // The bank is forgotten at the label because two paths reach it.
  ForgetBank(g);
  g.Comment("; test input");
  g.Blank();
  EmitOnRegister(g, SkipIfClear(inv), prg);
  g.Instr("GOTO " + exit);
  // The flag is cleared only once PRG returns to its idle level, which re-arms the edge test.
  EmitOnRegister(g, ClearBit(inv), fd + ",0");
  g.Blank();
  g.Label(exit);
  g.Blank();
  ForgetBank(g);
}

void TEE::EmitInitLast(Gen& g) {
  // Every external element, whatever its routines came to: one pin cannot
  // be both lines of the bus.
  if (External) CheckOwnLines(g, *this, EEBusLines(SdaName, SclName));
  // The direction copies start as the port set-up left the ports.
  if (External && SharedWriteAddress >= 0) {
    std::vector<std::string> done;
    for (const std::string& pin : {SdaName, SclName}) {
      const std::string shadow = EEShadowName(g.device(), g.settings(), pin);
      // Two pins on one port share a shadow, and it is set up only once.
      if (shadow.empty() || std::find(done.begin(), done.end(), shadow) != done.end()) continue;
      done.push_back(shadow);
      // The shadow name's last letter picks the port; for example, a name ending in B gives index
      // 1.
      const std::size_t port = static_cast<std::size_t>(shadow.back() - 'A');
      g.Instr("MOVLW B'" + g.PortDirectionBits[port] + "'");
      EmitOnRegister(g, "MOVWF ", shadow);
    }
  }
  if (VarNames.empty()) return;
  g.Blank();
  // The routine lies before the initialisation, on a page of its own when
  // the subroutines fill more than one.
  const bool select = ReadAddress >= 0 && g.device().PagingNeeded;
  // ReadAddress stays -1 when no routine was written, and then a plain CALL is used with no page
  // selection.
  if (select) g.EmitPageSelect(ReadAddress, "");
  g.Instr("CALL READ_" + Name,
          External ? "; read vars from external EE" : "; read vars from internal EE");
  ForgetBank(g);
  if (select) g.EmitPageSelect(g.InstructionCounter, "");
  g.Blank();
}

}  // namespace vx
