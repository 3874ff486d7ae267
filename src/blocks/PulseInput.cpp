/*
 * Defines an element that measures a pulse on one of the pins RB4 to RB7; it only declares
 * variables and shows a value. Its output connector always carries the name RB<n>TIME, derived
 * from InputIndex. NameOutput applies that name again after an edit and before registration, so
 * the output follows the chosen pin. In the simulation the element binds the RB<n>TIME cell and
 * presets it from Length. It writes the cell back into Length when stopped, which the record then
 * keeps.
 */
#include "blocks/PulseInput.h"

#include "model/DrawKit.h"
#include "model/Messages.h"
#include "model/Text.h"

namespace vx {

EditVerdict CheckPulsInEntries(const PulsInDialogData& d, std::string& acceptedName,
                               const TBauteil* self) {
  if (CheckElementName(d.name, TPulsIn::kPrefix, acceptedName, self) != 0)
    return EditVerdict::Reject(kMsgInvalidName, kPulsInFieldName);
  return {};
}

TPulsIn::TPulsIn(Workspace& ws, int x, int y) {
  InitElement(ws, x, y, kKind, 60, 40, TPulsIn::kPrefix);
  InputIndex = 0;
  FallingEdge = 0;
  Length = 0;
  // Starts as RB4TIME to match InputIndex 0, and the name is locked against the user.
  Output.Init(this, Width - 10, 20, 1, kKindOutput, "");
  Output.NameEditable = 0;
  Output.Name = "RB4TIME";
  AddConnector(Output);
}

std::string TPulsIn::TimeName() const {
  // A damaged record is refused before this is asked; keep the name sane anyway.
  const int n = 4 + (InputIndex < 4 ? InputIndex : 0);
  return "RB" + std::to_string(n) + "TIME";
}

void TPulsIn::NameOutput() {
  // The user may not rename it; the element itself does.
  Output.NameEditable = 1;
  Output.SetName(TimeName());
  Output.NameEditable = 0;
}

bool TPulsIn::PulseInputInfo(int& index, bool& falling) const {
  // An index above 3 reports no pulse input at all rather than a clamped one.
  if (InputIndex > 3) return false;
  index = InputIndex;
  falling = FallingEdge != 0;
  return true;
}

// The index picks one of four pins; anything else is a damaged record.
bool TPulsIn::RecordValid() const { return InputIndex < 4 && Output.Kind == kKindOutput; }

void TPulsIn::Record(RecordIO& io) {
  BaseRecord(io);
  Output.Record(io);
  io.u8(InputIndex);
  // The falling flag is written as exactly 0 or 1 and normalized the same way on load.
  std::uint8_t falling = FallingEdge ? 1 : 0;
  io.u8(falling);
  if (io.loading()) FallingEdge = falling != 0 ? 1 : 0;
  // Only the low 16 bits of Length are recorded.
  io.low16(Length);
  io.u8(Page);
  io.zeros(ZeroRunLength());
  // The lock is not part of the record, so it is set again after loading.
  if (io.loading()) Output.NameEditable = 0;
}

// ----------------------------------------------------------------- drawing

void TPulsIn::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  const DisplaySettings& d = ws().display;
  DrawBody(c, x, y, x + Width - 10, y + Height);
  // A bar over the pin text marks FallingEdge: a wire line in 3D mode, a plain line otherwise.
  if (FallingEdge) {
    c.setPenMode(PenMode::Copy);
    if (d.Draw3D) {
      c.moveTo(x + 4, y + 18);
      DrawWireLine(c, ws(), x + 30, y + 18, Selected != 0);
    } else {
      c.setPenColor(d.ObjectInnerTextColor);
      c.moveTo(x + 4, y + 18);
      c.lineTo(x + 30, y + 18);
    }
  }
  // InputIndex & 3 keeps the shown pin within RB.4 to RB.7, even for a damaged index.
  DrawInnerText(c, x + 4, y + 20, "RB." + std::to_string(4 + (InputIndex & 3)));
  DrawElementName(c, x, y - 16);
  c.setPenMode(PenMode::Copy);
  c.setPenColor(d.ObjectIdentifierColor);
  c.moveTo(x + 15, y + 15);
  c.lineTo(x + 20, y + 15);
  c.lineTo(x + 20, y + 5);
  c.lineTo(x + 30, y + 5);
  c.lineTo(x + 30, y + 15);
  c.lineTo(x + 40, y + 15);
  c.moveTo(x + 5, y + 10);
  c.lineTo(x + 15, y + 10);
  c.lineTo(x + 10, y + 5);
  c.moveTo(x + 15, y + 10);
  c.lineTo(x + 10, y + 15);
  Output.Draw(c, dx, dy);
}

// -------------------------------------------------------------------- edit

void TPulsIn::Edit() {
  if (!ws().dialogs) return;
  PulsInDialogData d;
  d.name = Name;
  d.input = InputIndex & 3;
  d.falling = FallingEdge != 0;
  std::string accepted;
  const bool ok = RunEditCycle(
      ws(), d, [&] { return CheckPulsInEntries(d, accepted, this); }, [&](int) { d.name = Name; });
  if (!ok) return;
  // The index is clamped to 0..3; NameOutput comes after SetName so that the output takes the new
  // pin's name.
  InputIndex = static_cast<std::uint8_t>(d.input >= 0 && d.input < 4 ? d.input : 0);
  FallingEdge = d.falling ? 1 : 0;
  SetName(accepted);
  NameOutput();
}

// --------------------------------------------------------------- variables

std::vector<std::string> TPulsIn::OwnBytes() const {
  const std::string n = std::to_string(4 + (InputIndex & 3));
  std::vector<std::string> bytes = {"SYS_WSAV", "SYS_SSAV"};
  // SYS_PSAV is only declared for devices that need paging.
  if (ws().device.PagingNeeded) bytes.push_back("SYS_PSAV");
  for (const char* b : {"TMR0H", "RBSTATUS", "RBCHANGED", "RBTMP"}) bytes.push_back(b);
  // Example: InputIndex 1 adds RB5STARTTIME and RB5STARTTIME_HI.
  bytes.push_back("RB" + n + "STARTTIME");
  bytes.push_back("RB" + n + "STARTTIME_HI");
  return bytes;
}

void TPulsIn::RegisterBytes(const std::string& name) {
  // The output is renamed first, so it is registered under the present pin's name.
  NameOutput();
  for (const std::string& b : OwnBytes()) TBauteil::RegisterBytes(b);
  Output.RegisterBytes(name);
}

void TPulsIn::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  NameOutput();
  Output.RegisterBits(name, kind, flag);
  // Every bit of every own byte is declared with the element's kind.
  for (const std::string& b : OwnBytes())
    for (int bit = 0; bit < 8; ++bit)
      TBauteil::RegisterBits(b + "." + std::to_string(bit), kKind, 0);
}

// -------------------------------------------------------------- simulation

void TPulsIn::SimStart() {
  SimValue = FindLastByteVar(ws(), TimeName());
  // The cell is preset with the stored length masked to 16 bits; without a variable the pointer
  // stays null.
  if (SimValue) *SimValue = Length & 0xFFFF;
}

void TPulsIn::SimStep(Canvas& c, int, int) {
  // Without a variable (the analysis pass always declares it) there is
  // nothing to show.
  if (!SimValue) return;
  DrawLabelBox(c, ws(), AbsX + Width, AbsY + 35, std::to_string(*SimValue & 0xFFFF));
}

void TPulsIn::SimStop() {
  // The last simulated value is written back into Length before the pointer is dropped.
  if (SimValue) Length = *SimValue & 0xFFFF;
  SimValue = nullptr;
  TElement::SimStop();
}

std::int32_t* TPulsIn::SimValueCell(bool& wide) {
  // The value is always reported as 16 bits wide; the pointer is null when no variable was found.
  wide = true;
  return SimValue;
}

}  // namespace vx
