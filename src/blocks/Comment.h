// The comment: a line of free text on a page in a font of the user's choice.
// No connectors, no code, no variables, no simulation.
#pragma once

#include <cstdint>
#include <string>

#include "blocks/Element.h"

namespace vx {

// The comment's dialog: the text and the font, stored without checks.
struct CommentDialogData : DialogData {
  std::string text;  // IText
  FontSpec font;     // the form's working font
  Color color = 0;
};

class TText : public TElement {
public:
  static constexpr std::uint8_t kKind = kKindComment;
  static constexpr Color kSelectedColor = 0x0000FF;

  TText(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void Record(RecordIO& io) override;
  int ZeroRunLength() const override { return 254; }
  void FitToText() override { FitSize(); }

  // Text and font from accepted dialog entries: the text cut to 255
  // characters, a negative height made positive.
  void Apply(const CommentDialogData& d);
  // Width and height of the text in its font (at least 10 by 10, so that
  // an empty comment can still be picked).
  void FitSize();

  std::string CommentText = "Kommentar";
  FontSpec CommentFont{"ARIAL", 15, 0};
  Color FontColor = 0xFFFF00;
};

}  // namespace vx
