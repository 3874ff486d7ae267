/*
 * Tests how a connector draws its stub, name and label by comparing the exact sequence of calls on
 * a recording canvas. A fixture builds one stub element at (100, 100) with one named and labelled
 * input and one output. The cases cover scroll offsets, inversion wedges, the 3D look and the
 * selection colour. Later cases check that measured text extents are kept under the canvas's key
 * and reused, and that hit testing works from the absolute position the last Draw stored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Bauteil.h"
#include "support/Fakes.h"
#include "support/Stubs.h"

namespace vx {
namespace {

using test::RecordingCanvas;
using test::StubElement;
using test::TestWorkspace;
using Calls = std::vector<std::string>;

// An element at (100, 100): input at (110, 120) on the left, output at
// (150, 120) on the right.
class AnschlussDrawTest : public ::testing::Test {
protected:
  // Each test gets a fresh fixture, so names, labels and flags set in one test never reach
  // another.
  AnschlussDrawTest() : e(t.ws, 100, 100, 3, 1, 1) {
    e.in(0).Name = "RB.0";
    e.in(0).Label = "IN";
    e.out(0).Name = "Q.1";
    e.out(0).Label = "OUT";
  }
  TestWorkspace t;
  StubElement e;
  RecordingCanvas c;
};

TEST_F(AnschlussDrawTest, InputStubNameAndLabel) {
  e.in(0).Draw(c, 0, 0);
  EXPECT_EQ(c.calls, (Calls{"penMode copy", "pen 0xFFFFFF", "brush 0xFFFFFF", "moveTo 110,120",
                            "lineTo 99,120", "font ARIAL 14", "brushStyle clear",
                            "fontColor 0x00FF00", "textOut 73,106 RB.0", "fontColor 0xFFFF00",
                            "textOut 114,113 IN", "brushStyle solid"}));
  // Draw stores the stub's end at the element's edge as the absolute position; with no offset that
  // is (110, 120).
  EXPECT_EQ(e.in(0).AbsX, 110);
  EXPECT_EQ(e.in(0).AbsY, 120);
}

TEST_F(AnschlussDrawTest, OutputStubNameAndLabel) {
  e.out(0).Draw(c, 0, 0);
  EXPECT_EQ(c.calls, (Calls{"penMode copy", "pen 0xFFFFFF", "brush 0xFFFFFF", "moveTo 150,120",
                            "lineTo 161,120", "font ARIAL 14", "brushStyle clear",
                            "fontColor 0x00FF00", "textOut 155,106 Q.1", "fontColor 0xFFFF00",
                            "textOut 122,113 OUT", "brushStyle solid"}));
}

TEST_F(AnschlussDrawTest, ScrollOffsetShiftsTheAbsolutePosition) {
  // The offset is added to the position: (110 - 100, 120 - 50) gives (10, 70), and the stub still
  // runs 11 pixels outward, ending at -1.
  e.in(0).Draw(c, -100, -50);
  EXPECT_EQ(e.in(0).AbsX, 10);
  EXPECT_EQ(e.in(0).AbsY, 70);
  EXPECT_EQ(c.calls[3], "moveTo 10,70");
  EXPECT_EQ(c.calls[4], "lineTo -1,70");
}

// The wedge is three pairs of lines at one, two and three pixels above and below the stub's centre
// line, 6, 5 and 4 pixels long. They point left for an input and right for an output.
TEST_F(AnschlussDrawTest, InvertedConnectorsDrawAWedgeAtTheEdge) {
  struct Case {
    bool output;
    Calls wedge;
  };
  const Case cases[] = {
      {false,
       {"moveTo 110,119", "lineTo 104,119", "moveTo 110,121", "lineTo 104,121", "moveTo 110,118",
        "lineTo 105,118", "moveTo 110,122", "lineTo 105,122", "moveTo 110,117", "lineTo 106,117",
        "moveTo 110,123", "lineTo 106,123"}},
      {true,
       {"moveTo 150,119", "lineTo 156,119", "moveTo 150,121", "lineTo 156,121", "moveTo 150,118",
        "lineTo 155,118", "moveTo 150,122", "lineTo 155,122", "moveTo 150,117", "lineTo 154,117",
        "moveTo 150,123", "lineTo 154,123"}},
  };
  for (const auto& cs : cases) {
    RecordingCanvas cv;
    TAnschluss& a = cs.output ? e.out(0) : e.in(0);
    a.Inverted = 1;
    a.Draw(cv, 0, 0);
    // The wedge's twelve calls follow the first five (pen mode, pen, brush, moveTo, lineTo), so
    // they are calls 5 to 16.
    const Calls got(cv.calls.begin() + 5, cv.calls.begin() + 17);
    EXPECT_EQ(got, cs.wedge) << cs.output;
  }
}

TEST_F(AnschlussDrawTest, ThreeDLookSilverStubGreyShadowShadowedLabel) {
  t.ws.display.Draw3D = true;
  e.in(0).Draw(c, 0, 0);
  // In 3D a grey line one pixel lower shadows the silver stub, and the label is drawn twice: grey
  // at (115, 114), then black at (114, 113).
  EXPECT_EQ(c.calls, (Calls{"penMode copy", "pen 0xC0C0C0", "brush 0xC0C0C0", "moveTo 110,120",
                            "lineTo 99,120", "pen 0x808080", "moveTo 110,121", "lineTo 99,121",
                            "pen 0xC0C0C0", "font ARIAL 14", "brushStyle clear",
                            "fontColor 0x00FF00", "textOut 73,106 RB.0", "brushStyle clear",
                            "fontColor 0x808080", "textOut 115,114 IN", "fontColor 0x000000",
                            "textOut 114,113 IN", "brushStyle solid"}));
}

TEST_F(AnschlussDrawTest, SelectedOrHighConnectorsUseTheSelectionColour) {
  for (bool threeD : {false, true}) {
    RecordingCanvas cv;
    t.ws.display.Draw3D = threeD;
    e.in(0).Selected = 1;
    e.in(0).Inverted = 1;
    e.in(0).Draw(cv, 0, 0);
    EXPECT_EQ(cv.calls[1], "pen 0x0000FF") << threeD;
    EXPECT_EQ(cv.calls[2], "brush 0x0000FF") << threeD;
    // The wedge follows the stub colour.
    auto wedge = std::find(cv.calls.begin(), cv.calls.end(), "lineTo 104,119");
    ASSERT_NE(wedge, cv.calls.end());
    // Every pen set before the wedge is either the selection colour or the 3D shadow grey.
    for (auto it = cv.calls.begin(); it != wedge; ++it)
      if (it->rfind("pen ", 0) == 0) {
        EXPECT_TRUE(*it == "pen 0x0000FF" || *it == "pen 0x808080");
      }
    if (threeD) {
      // The shadowed label is active (maroon).
      EXPECT_NE(std::find(cv.calls.begin(), cv.calls.end(), "fontColor 0x000080"), cv.calls.end());
    }
  }
}

// A canvas that promises its measuring under a key, with text widths that
// follow the key (so that extents kept under another key would show).
class KeyedCanvas : public RecordingCanvas {
public:
  // A nonzero key means measurements stay valid while the key is unchanged. Widths grow with the
  // key (7 pixels a character at key 1, 8 at key 2), so an extent reused under a different key
  // would show up as a different call.
  std::uint64_t extentKey() override { return key; }
  TextSize textExtent(const std::string& text) override {
    ++measured;
    return {static_cast<int>(text.size() * (6 + key)), 14};
  }
  std::uint64_t key = 1;
  int measured = 0;
};

// A connector keeps its extents under the canvas's key: drawn again it
// measures nothing and draws the same; a new name, label or key is measured.
TEST_F(AnschlussDrawTest, KeptExtentsDrawAsMeasuredOnes) {
  TAnschluss& in = e.in(0);
  const auto drawn = [&](KeyedCanvas& k) {
    k.calls.clear();
    in.Draw(k, 0, 0);
    return k.calls;
  };
  const auto fresh = [&](std::uint64_t key) {
    KeyedCanvas k;
    k.key = key;
    StubElement twin(t.ws, 100, 100, 3, 1, 1);
    twin.in(0).Name = in.Name;
    twin.in(0).Label = in.Label;
    twin.in(0).Draw(k, 0, 0);
    return k.calls;
  };
  KeyedCanvas k;
  const Calls first = drawn(k);
  // The first draw measures two texts, the name and the label; the second draw with the same key
  // measures neither.
  EXPECT_EQ(k.measured, 2);
  EXPECT_EQ(drawn(k), first);
  EXPECT_EQ(k.measured, 2);

  in.Name = "RB.1234";  // no SetName: the text itself is compared
  EXPECT_EQ(drawn(k), fresh(1));
  // A changed name is measured again along with the label, so the count rises by two each time.
  EXPECT_EQ(k.measured, 4);
  in.Label = "LONGER";
  EXPECT_EQ(drawn(k), fresh(1));
  EXPECT_EQ(k.measured, 6);
  k.key = 2;
  EXPECT_EQ(drawn(k), fresh(2));
  EXPECT_EQ(k.measured, 8);
  EXPECT_NE(fresh(2), fresh(1));

  // A canvas without a key is asked every time.
  RecordingCanvas plain;
  in.Draw(plain, 0, 0);
  in.Label.clear();
  k.key = 0;
  // Key 0 is measured on every draw. With the label cleared, each draw measures only the name, so
  // the count goes from 8 to 9 to 10.
  EXPECT_EQ(drawn(k), fresh(0));
  EXPECT_EQ(drawn(k), fresh(0));
  EXPECT_EQ(k.measured, 10);
}

TEST_F(AnschlussDrawTest, HitTestUsesThePositionOfTheLastDraw) {
  e.in(0).Draw(c, -100, -50);  // at (10, 70)
  struct Hit {
    int x, y;
    bool hit;
  };
  // The hit area runs 10 pixels either side of (10, 70) in x and 9 in y. The unscrolled spot (110,
  // 120) misses.
  const Hit hits[] = {{0, 70, true},   {20, 70, true},  {10, 61, true},
                      {10, 79, true},  {-1, 70, false}, {21, 70, false},
                      {10, 60, false}, {10, 80, false}, {110, 120, false}};
  for (const auto& h : hits)
    EXPECT_EQ(AnschlussHitTest(h.x, h.y, e.in(0)), h.hit) << h.x << "," << h.y;
  // (20, 79) lies in the corner of the hit area, so the element finds its input there.
  EXPECT_EQ(e.FindAnschluss(20, 79), &e.in(0));
}

}  // namespace
}  // namespace vx
