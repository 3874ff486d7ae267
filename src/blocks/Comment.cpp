/*
 * A free line of text on a page, drawn in a chosen font and colour, whose size always follows the
 * measured text. FitSize runs after each change to the text or font: in the constructor, in Apply
 * after the dialog, and in Record after loading. Edit copies the state into the dialog data, and
 * Apply writes accepted entries back.
 */
#include "blocks/Comment.h"

#include <algorithm>

#include "model/Seams.h"
#include "model/Text.h"
#include "model/Workspace.h"

namespace vx {

TText::TText(Workspace& ws, int x, int y) {
  InitElement(ws, x, y, kKind, 10, 10, "U");
  // The first text in the user's language (German where none is known).
  if (ws.Language == 2) CommentText = "Comment";
  if (ws.Language == 3) CommentText = "Commento";
  FitSize();
}

void TText::FitSize() {
  const TextSize s = MeasureText(ws(), CommentFont, CommentText);
  Width = std::max(10, s.cx);
  Height = std::max(10, s.cy);
}

void TText::Apply(const CommentDialogData& d) {
  CommentText = Cut(d.text, 255);
  CommentFont = d.font;
  // A negative height is made positive (for example -12 becomes 12), then capped at 0xFFFF so that
  // Record's 16-bit field can hold it.
  if (CommentFont.height < 0) CommentFont.height = -CommentFont.height;
  CommentFont.height = std::min(CommentFont.height, 0xFFFF);
  CommentFont.style &= kFontStyleMask;
  FontColor = d.color;
  FitSize();
}

// ------------------------------------------------------------------ record

void TText::Record(RecordIO& io) {
  BaseRecord(io);
  io.text(CommentText, 255);
  std::uint8_t colour[4];
  // The colour is written as four bytes, lowest first. For example, 0xFFFF00 gives 00, FF, FF, 00;
  // when loading, io fills the array instead.
  for (int i = 0; i < 4; ++i) colour[i] = static_cast<std::uint8_t>(FontColor >> (8 * i));
  for (std::uint8_t& b : colour) io.u8(b);
  std::uint16_t height = static_cast<std::uint16_t>(std::clamp(CommentFont.height, 0, 0xFFFF));
  io.u16(height);
  io.text(CommentFont.name, 255);
  std::uint8_t style = CommentFont.style & kFontStyleMask;
  io.u8(style);
  io.u8(Page);
  io.zeros(ZeroRunLength());
  if (!io.loading()) return;
  // The top byte is cast to Color before the 24-bit shift, so a byte of 0x80 or more is not
  // shifted within int.
  FontColor = colour[0] | colour[1] << 8 | colour[2] << 16 | static_cast<Color>(colour[3]) << 24;
  CommentFont.height = height;
  CommentFont.style = style & kFontStyleMask;
  // The loaded text and font set the size again.
  FitSize();
}

// ----------------------------------------------------------------- drawing

void TText::Draw(Canvas& c, int dx, int dy) {
  PlaceForDraw(dx, dy);
  c.setBrushStyle(BrushStyle::Clear);
  c.setFontStyle(CommentFont.style);
  c.setFont(CommentFont.name, CommentFont.height);
  c.setFontColor(Selected ? kSelectedColor : FontColor);
  c.textOut(AbsX, AbsY, CommentText);
  c.setFontStyle(0);
  c.setBrushStyle(BrushStyle::Solid);
}

// -------------------------------------------------------------------- edit

void TText::Edit() {
  if (!ws().seams.dialogs) return;
  CommentDialogData d;
  d.text = CommentText;
  d.font = CommentFont;
  d.color = FontColor;
  // A cancelled dialog leaves the comment unchanged.
  if (!ws().seams.dialogs->showDialog(d)) return;
  Apply(d);
}

}  // namespace vx
