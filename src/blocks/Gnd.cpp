/*
 * Builds the constant-level element: one output connector, never inverted, tied to GND (0) or VCC
 * (1). Apply normalises the level and side, and ApplyGeometry derives the size, stub position,
 * label and fixed name from them. The record keeps the level, so the label is rebuilt on loading.
 * The generated code writes the level on every pass, RegisterBits hands it to the net as its flag,
 * and the simulation drives it.
 */
#include "blocks/Gnd.h"

#include "codegen/Gen.h"
#include "model/DrawKit.h"
#include "model/Workspace.h"

namespace vx {

TGnd::TGnd(Workspace& ws, int x, int y) {
  InitElement(ws, x, y, kKind, 20, 30, "GND");
  Level = kGnd;
  Output.Init(this, 10, 10, 1, kKindOutput, "");
  // No inversion can be chosen for this output.
  Output.InvertAllowed = 0;
  AddConnector(Output);
}

void TGnd::ApplyGeometry() {
  if (Level == kVcc) {
    Width = 30;
    Height = 20;
    // Side 1 puts the stub at X 20 (Width - 10); side 0 puts it at X 10.
    Output.X = Output.Side == 1 ? Width - 10 : 10;
    Output.Label = "+";
    Name = "VCC";
  } else {
    Width = 20;
    Height = 30;
    Output.X = 10;
    Output.Label.clear();
    Name = "GND";
  }
  Output.Y = 10;
}

void TGnd::Apply(int level, int side) {
  // Any level other than kVcc becomes kGnd, and any nonzero side becomes 1.
  Level = level == kVcc ? kVcc : kGnd;
  Output.Side = side == 0 ? 0 : 1;
  ApplyGeometry();
}

// ------------------------------------------------------------------ record

void TGnd::Record(RecordIO& io) {
  BaseRecord(io);
  io.u8(Level);
  Output.Record(io);
  io.u8(Page);
  io.zeros(ZeroRunLength());
  if (!io.loading()) return;
  // The label is not recorded, so it is rebuilt here from the level.
  Output.Label = Level == kVcc ? "+" : "";
  // The code never applies an inversion; a stored one would only make the
  // simulation drive the opposite level.
  Output.Inverted = 0;
}

bool TGnd::RecordValid() const { return Level <= kVcc && Output.Kind == kKindOutput; }

// ----------------------------------------------------------------- drawing

void TGnd::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  const int x = AbsX;
  const int y = AbsY;
  const DisplaySettings& d = ws().display;
  c.setPenMode(PenMode::Copy);
  c.setPenColor(Selected ? d.ObjectSelectedBorderColor : d.ObjectBorderColor);
  c.setBrushStyle(BrushStyle::Solid);
  c.setBrushColor(d.BackColor);
  if (Level == kVcc) {
    // The 14-pixel VCC circle starts 6 or 10 pixels in, depending on the side.
    const int left = Output.Side == 1 ? x + 6 : x + 10;
    if (d.Draw3D)
      Draw3DEllipse(c, left, y + 3, left + 14, y + 17, Selected != 0);
    else
      c.ellipse(left, y + 3, left + 14, y + 17);
  } else {
    // Each row is a segment from x0,y0 to x1,y1 relative to the element: the stem, then two
    // stacked horizontal lines.
    static constexpr int kLines[3][4] = {{10, 10, 10, 20}, {0, 20, 20, 20}, {0, 21, 20, 21}};
    for (const auto& l : kLines) {
      c.moveTo(x + l[0], y + l[1]);
      if (d.Draw3D)
        DrawWireLine(c, ws(), x + l[2], y + l[3], Selected != 0);
      else
        c.lineTo(x + l[2], y + l[3]);
    }
  }
  Output.Draw(c, dx, dy);
}

// -------------------------------------------------------------------- edit

void TGnd::Edit() {
  if (!ws().seams.dialogs) return;
  GndDialogData d;
  d.level = Level;
  // The dialog counts alignment 0 as right, while Side counts 1 as right, so 1 - x converts in
  // both directions.
  d.alignment = 1 - Output.Side;
  if (!ws().seams.dialogs->showDialog(d)) return;
  Apply(d.level, 1 - d.alignment);
}

// ----------------------------------------------------------- generated code

void TGnd::EmitMain(Gen& g) {
  const std::string q = BitOperand(g, *this, Output);
  g.Comment(BannerStars());
  g.Comment(Level == kVcc ? "; VCC" : "; GND");
  g.Comment(BannerStars());
  g.Blank();
  if (Level == kVcc)
    EmitOnRegister(g, "BSF ", q, "; immer High");
  else
    EmitOnRegister(g, "BCF ", q, "; immer Low");
  g.Blank();
}

// --------------------------------------------------------------- variables

void TGnd::RegisterBits(const std::string&, std::uint8_t, std::uint8_t) {
  // The parameters are ignored; the output's net gets Level as its flag.
  TBauteil::RegisterBits(Output.Name, kKindOutput, Level);
}

void TGnd::RegisterBytes(const std::string&) { Output.RegisterBytes(Output.Name); }

// -------------------------------------------------------------- simulation

void TGnd::SimStep(Canvas& c, int dx, int dy) { Output.SetState(c, dx, dy, Level != kGnd ? 1 : 0); }

}  // namespace vx
