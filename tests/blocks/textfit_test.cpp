// Elements sized by a text's extent measure it again when the drawing font
// or the measure itself changes, through the workspace's measure hook and
// without being painted.
#include <gtest/gtest.h>

#include "blocks/BlockKit.h"
#include "blocks/Comment.h"
#include "blocks/Data8.h"
#include "blocks/Include.h"
#include "blocks/LCDText.h"
#include "blocks/Label.h"
#include "model/Editing.h"

namespace vx {
namespace {

using test::BlockWorkspace;
using test::Place;

class TextFit : public ::testing::Test {
protected:
  TextFit() {
    // Half the font height a character; the hook counts its calls.
    t.ws.seams.measure = &measure;
    data = Place<TData8>(t.ws, 100, 100);
    data->Apply({"A_RATHER_LONG_NAME", 0});  // 18 characters
    comment = Place<TText>(t.ws, 100, 300);
    label = Place<TSpl>(t.ws, 300, 100);
    include = Place<TInc>(t.ws, 300, 300);
    lcd = Place<TLCDText>(t.ws, 500, 100);
    lcd->LcdText = std::string(30, 'X');
    label->SetName("NETWORK_NAME");  // 12 characters, its label too
  }
  int measured = 0;
  test::MeasureBy measure{[this](const FontSpec& f, const std::string& text) {
    ++measured;
    return TextSize{static_cast<int>(text.size()) * f.height / 2, f.height};
  }};
  BlockWorkspace t;
  TData8* data = nullptr;
  TText* comment = nullptr;
  TSpl* label = nullptr;
  TInc* include = nullptr;
  TLCDText* lcd = nullptr;
};

TEST_F(TextFit, ANewDrawingFontResizesEveryTextSizedElement) {
  struct Want {
    int height;
    int data, label, include, lcd;
  };
  // The comment keeps its own font: "Comment" at 15 is 7 * 15 / 2 wide.
  for (const Want& w :
       {Want{28, 270, 210, 162, 440}, Want{14, 150, 120, 85, 230}, Want{8, 90, 90, 52, 140}}) {
    SetDrawFont(t.ws, "ARIAL", w.height);
    EXPECT_EQ(data->Width, w.data) << w.height;
    EXPECT_EQ(data->Output.X, w.data - 10) << w.height;
    EXPECT_EQ(label->Width, w.label) << w.height;
    EXPECT_EQ(label->Pin.X, 10) << "a source label keeps its stub on the left";
    EXPECT_EQ(include->Width, w.include) << w.height;
    EXPECT_EQ(include->Height, 2 * w.height + 16) << w.height;
    EXPECT_EQ(lcd->Width, w.lcd) << w.height;
    EXPECT_EQ(comment->Width, 52);
    EXPECT_EQ(comment->Height, 15);
  }
  // The same font again measures nothing.
  const int before = measured;
  SetDrawFont(t.ws, "ARIAL", 8);
  EXPECT_EQ(measured, before);
  EXPECT_EQ(t.ws.display.DrawFontHeight, 8);
}

TEST_F(TextFit, ANewMeasureResizesThroughFitAllToText) {
  // Wider metrics, as a screen's own fonts may give.
  const test::MeasureBy wider([](const FontSpec& f, const std::string& text) {
    return TextSize{static_cast<int>(text.size()) * f.height, f.height + 2};
  });
  t.ws.seams.measure = &wider;
  FitAllToText(t.ws);
  EXPECT_EQ(data->Width, (18 * 14 + 25) / 10 * 10);
  EXPECT_EQ(comment->Width, 7 * 15);
  EXPECT_EQ(comment->Height, 17);
  EXPECT_EQ(label->Width, (12 * 14 + 45) / 10 * 10);
  EXPECT_EQ(include->Width, 11 * 14 + 8);
  EXPECT_EQ(include->Height, 2 * 16 + 16);
  EXPECT_EQ(lcd->Width, 30 * 14 + 20);
  // A destination label keeps its stub at the right edge.
  label->IsSource = 0;
  FitAllToText(t.ws);
  EXPECT_EQ(label->Pin.X, label->Width - 10);
  // The number kinds of the LCD output keep their fixed width; a short text
  // the least width.
  lcd->DisplayKind = TLCDText::kDecimal;
  FitAllToText(t.ws);
  EXPECT_EQ(lcd->Width, 110);
  lcd->DisplayKind = TLCDText::kText;
  lcd->LcdText = "AB";
  FitAllToText(t.ws);
  EXPECT_EQ(lcd->Width, 110);
}

}  // namespace
}  // namespace vx
