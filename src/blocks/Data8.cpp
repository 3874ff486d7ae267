/*
 * Implements the data element: checking its form, fitting its width to the name, recording,
 * drawing, declaring variables and simulating. Value holds the stored value across runs. SimStart
 * binds SimValue to the last byte variable with the element's name and seeds it with Value.
 * SimStep limits 8-bit values and shows them, and SimStop copies the simulated value back into
 * Value.
 */
#include "blocks/Data8.h"

#include "codegen/Gen.h"
#include "model/DrawKit.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

EditVerdict CheckData8Entries(const Data8DialogData& d, Data8Entries& accepted) {
  const std::string text = NormName(d.name);
  // A numeric name only has to lie between 0 and 65535, whatever the width; any other text must be
  // a variable name. Both rejections name field 1.
  if (const auto v = ParseNumericName(text)) {
    if (*v < 0 || *v > 0xFFFF) return EditVerdict::Reject(kMsgValueRange, 1);
  } else if (!IsVariableName(text)) {
    return EditVerdict::Reject(kMsgValueInvalid, 1);
  }
  accepted.name = text;
  // Any resolution other than 1 is stored as 8-bit.
  accepted.resolution = d.resolution == 1 ? 1 : 0;
  return {};
}

TData8::TData8(Workspace& ws, int x, int y) {
  // The default name is the number 100, so a new element is a constant.
  InitElement(ws, x, y, kKind, kMinWidth, 40, "100");
  Resolution = 0;
  Value = 0;
  Output.Init(this, Width - 10, Height / 2, 1, kKindOutput, "");
  // The output's net carries the element's own name and cannot be renamed on its own.
  Output.Name = Name;
  Output.NameEditable = 0;
  AddConnector(Output);
  FitWidth();
}

bool TData8::IsConstant() const { return IsNumericName(Output.Name); }

void TData8::SetName(const std::string& text) {
  TElement::SetName(text);
  FitWidth();
}

void TData8::FitWidth() {
  const DisplaySettings& d = ws().display;
  const int text = MeasureText(ws(), {d.DrawFontName, d.DrawFontHeight, 0}, Name).cx;
  Width = kMinWidth;
  // A name 58 wide gives 83, so the width becomes 80; one 40 wide gives 65 and keeps 70.
  if (text + 25 > kMinWidth) Width = (text + 25) / 10 * 10;
  Output.X = Width - 10;
}

void TData8::Apply(const Data8Entries& e) {
  Resolution = static_cast<std::uint8_t>(e.resolution);
  SetName(e.name);
  // The name is set, and the width refitted, before the wired net takes the new name.
  Output.RenameNet(e.name);
}

// ------------------------------------------------------------------ record

void TData8::Record(RecordIO& io) {
  BaseRecord(io);
  io.u8(Resolution);
  Output.Record(io);
  io.low16(Value);
  io.u8(Page);
  io.zeros(ZeroRunLength());
  // The width is not recorded, so it is measured again after loading.
  if (io.loading()) FitWidth();
}

bool TData8::RecordValid() const { return Resolution <= 1 && Output.Kind == kKindOutput; }

// ----------------------------------------------------------------- drawing

void TData8::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  const DisplaySettings& d = ws().display;
  DrawBody(c, x, y, x + Width - 10, y + Height);
  c.setFont(d.DrawFontName, d.DrawFontHeight);
  c.setFontColor(d.ObjectIdentifierColor);
  c.setBrushStyle(d.Draw3D ? BrushStyle::Clear : BrushStyle::Solid);
  c.setBrushColor(d.BackColor);
  c.textOut(x + 5, y + 24, Name);
  DrawInnerText(c, x + 5, y + 5, "Q=");
  if (Resolution == 1)
    DrawInnerText(c, x + Width - 28, y + 5, "16");
  else
    DrawInnerText(c, x + Width - 20, y + 5, "8");
  c.setBrushStyle(BrushStyle::Solid);
  Output.Draw(c, dx, dy);
}

// -------------------------------------------------------------------- edit

void TData8::Edit() {
  if (!ws().seams.dialogs) return;
  Data8DialogData d;
  d.name = Name;
  d.resolution = Resolution;
  Data8Entries accepted;
  // On a rejection, the name in the form goes back to the element's current name before the form
  // reopens.
  const bool ok = RunEditCycle(
      ws(), d, [&] { return CheckData8Entries(d, accepted); }, [&](int) { d.name = Name; });
  if (ok) Apply(accepted);
}

// --------------------------------------------------------------- variables

void TData8::RegisterBytes(const std::string& name) {
  // A constant declares no byte.
  if (!IsConstant()) Output.RegisterBytes(name);
  // The A/D read routines count their acquisition delay in SYS_TMP1.
  if (ws().doc.Resources.AnalogUsed) TBauteil::RegisterBytes("SYS_TMP1");
}

void TData8::RegisterBits(const std::string& name, std::uint8_t kind, std::uint8_t flag) {
  if (!IsConstant()) Output.RegisterBits(name, kind, flag);
  if (!ws().doc.Resources.AnalogUsed) return;
  for (int b = 0; b < 8; ++b) TBauteil::RegisterBits("SYS_TMP1." + std::to_string(b), kKind, 0);
}

// -------------------------------------------------------------- simulation

void TData8::SimStart() {
  // When no variable is found, SimValue stays null and SimStep shows nothing.
  SimValue = FindLastByteVar(ws(), Name);
  if (SimValue) *SimValue = Value;
}

void TData8::SimStep(Canvas& c, int dx, int dy) {
  if (!SimValue) return;
  // In 8-bit mode, values above 255 are limited, so 300 becomes 255.
  if (Resolution == 0 && *SimValue >= 256) *SimValue = 255;
  DrawLabelBox(c, ws(), AbsX + Width, AbsY + 25, std::to_string(*SimValue));
}

void TData8::SimStop() {
  // The last simulated value is kept, so it is recorded and seeds the next run.
  if (SimValue) Value = *SimValue;
  SimValue = nullptr;
  TElement::SimStop();
}

std::int32_t* TData8::SimValueCell(bool& wide) {
  wide = Resolution == 1;
  return SimValue;
}

}  // namespace vx
