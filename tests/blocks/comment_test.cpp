// The comment: defaults, its size from the measured text, the record with
// colour, height, face and style, the dialog's storing, and its drawing.
#include <gtest/gtest.h>

#include "blocks/BlockKit.h"
#include "blocks/Comment.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Place;
using test::RecordingCanvas;

class CommentTest : public ::testing::Test {
protected:
  CommentTest() {
    // The measure must be installed before placing, because a new comment sizes itself from its
    // text.
    t.ws.seams.measure = &measure;
    text = Place<TText>(t.ws, 100, 200);
  }
  std::vector<std::string> measured;
  test::MeasureBy measure{[this](const FontSpec& f, const std::string& text) {
    measured.push_back(f.name);
    return TextSize{6 * static_cast<int>(text.size()), f.height + 2};
  }};
  BlockWorkspace t;
  TText* text = nullptr;
};

TEST_F(CommentTest, NewCommentIsCyanArialSizedByItsText) {
  EXPECT_EQ(text->Kind, 11);
  EXPECT_EQ(text->Name, "U");
  EXPECT_EQ(text->CommentText, "Comment");
  EXPECT_EQ(text->FontColor, 0xFFFF00u);
  EXPECT_EQ(text->CommentFont.name, "ARIAL");
  EXPECT_EQ(text->CommentFont.height, 15);
  EXPECT_EQ(text->CommentFont.style, 0);
  // "Comment" has 7 characters, 7 x 6 = 42, and 15 + 2 = 17.
  EXPECT_EQ(text->Width, 42);
  EXPECT_EQ(text->Height, 17);
  EXPECT_EQ(text->ConnectorCount(), 0);
  // The first text in the user's language; German where none is known.
  for (const auto& [language, first] :
       {std::pair{1, "Kommentar"}, std::pair{3, "Commento"}, std::pair{0, "Kommentar"}}) {
    t.ws.Language = static_cast<std::uint8_t>(language);
    EXPECT_EQ(Place<TText>(t.ws, 300, 300)->CommentText, first) << language;
  }
  t.ws.Language = 2;
  // An empty text keeps a 10 x 10 area to pick it by.
  CommentDialogData d;
  d.font = text->CommentFont;
  // The empty text measures 0 wide and is raised to 10. Its height stays 17, already above 10.
  text->Apply(d);
  EXPECT_EQ(text->Width, 10);
  EXPECT_EQ(text->Height, 17);
}

TEST_F(CommentTest, RecordRoundTripsEveryFieldAndStopsAfterTheFiller) {
  const std::string longText(255, 'x');
  CommentDialogData d;
  d.text = longText;
  // The negative height checks that a height given as negative is stored positive.
  d.font = {"NO SUCH FONT", -22, kFontBold | kFontStrikeOut};
  d.color = 0x00123456;
  text->Apply(d);
  EXPECT_EQ(text->CommentFont.height, 22);  // a character height is stored positive
  text->Page = 5;
  ByteWriter w;
  text->SaveToFile(w);
  const std::size_t base = 1 + 10 + 2;
  // After the common part: a length byte and 255 text bytes, four colour bytes, two height bytes,
  // the face's length and its 12 letters, a style byte, then 1 + 254 more bytes.
  EXPECT_EQ(w.size(), base + 1 + 255 + 4 + 2 + 1 + 12 + 1 + 1 + 254);
  const std::string& b = w.data();
  // The colour is stored low byte first, and 22 is 0x16.
  EXPECT_EQ(b.substr(base + 256, 4), std::string("\x56\x34\x12\x00", 4));
  EXPECT_EQ(b.substr(base + 260, 2), std::string("\x16\x00", 2));
  EXPECT_EQ(static_cast<unsigned char>(b[base + 262]), 12);
  EXPECT_EQ(static_cast<unsigned char>(b[base + 275]), kFontBold | kFontStrikeOut);
  w.put(0x5A);
  BlockWorkspace other;
  other.ws.seams.measure = t.ws.seams.measure;
  TText copy(other.ws, 0, 0);
  ByteReader r(w.data());
  copy.LoadFromFile(r);
  EXPECT_EQ(r.get(), 0x5A);
  EXPECT_EQ(copy.CommentText, longText);
  EXPECT_EQ(copy.FontColor, 0x00123456u);
  EXPECT_EQ(copy.CommentFont.height, 22);
  // A face the system lacks is kept by name.
  EXPECT_EQ(copy.CommentFont.name, "NO SUCH FONT");
  EXPECT_EQ(copy.CommentFont.style, kFontBold | kFontStrikeOut);
  EXPECT_EQ(copy.Page, 5);
  ByteWriter again;
  copy.SaveToFile(again);
  // Saving the copy again gives the same bytes, without the extra byte.
  EXPECT_EQ(again.data() + '\x5A', w.data());
}

TEST_F(CommentTest, CancelKeepsTextAndFont) {
  t.dialogs.script = {[](DialogData& d) {
    auto& c = static_cast<CommentDialogData&>(d);
    c.text = "new";
    c.font.name = "COURIER";
    // Returning false cancels the dialog, so the edited values are dropped.
    return false;
  }};
  text->Edit();
  EXPECT_EQ(text->CommentText, "Comment");
  EXPECT_EQ(text->CommentFont.name, "ARIAL");
  t.dialogs.script = {[](DialogData& d) {
    auto& c = static_cast<CommentDialogData&>(d);
    // The dialog opens filled with the comment's current text.
    EXPECT_EQ(c.text, "Comment");
    c.text = "Motor";
    c.font.name = "COURIER";
    c.color = 0x00FF00;
    return true;
  }};
  text->Edit();
  EXPECT_EQ(text->CommentText, "Motor");
  EXPECT_EQ(text->CommentFont.name, "COURIER");
  EXPECT_EQ(text->FontColor, 0x00FF00u);
  // The size is measured again from the new text: "Motor" is 5 x 6 = 30.
  EXPECT_EQ(text->Width, 30);
}

TEST_F(CommentTest, DrawsTheTextInItsFontRedWhenSelectedWithoutABox) {
  text->CommentFont.style = kFontItalic;
  RecordingCanvas c;
  text->Draw(c, 0, 0);
  // The brush is cleared, so no background is filled behind the letters.
  EXPECT_NE(std::find(c.calls.begin(), c.calls.end(), "brushStyle clear"), c.calls.end());
  EXPECT_NE(std::find(c.calls.begin(), c.calls.end(), "font ARIAL 15"), c.calls.end());
  EXPECT_NE(std::find(c.calls.begin(), c.calls.end(), "fontColor 0xFFFF00"), c.calls.end());
  EXPECT_NE(std::find(c.calls.begin(), c.calls.end(), "textOut 100,200 Comment"), c.calls.end());
  text->Selected = 1;
  RecordingCanvas s;
  text->Draw(s, 0, 0);
  // While selected, the font colour switches to 0x0000FF in place of the stored one.
  EXPECT_NE(std::find(s.calls.begin(), s.calls.end(), "fontColor 0x0000FF"), s.calls.end());
  // Drawing does not resize it.
  EXPECT_EQ(text->Width, 42);
}

}  // namespace
}  // namespace vx
