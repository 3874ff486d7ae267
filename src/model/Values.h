// Plain values the core shares with its drawing and its ways out: colours,
// points and sizes, fonts, dates, the plan's page count. Code that only needs one of them includes
// this, not the canvas or the seams.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

// A plan has this many pages; an element's Page is 0 to kPageCount - 1.
constexpr int kPageCount = 10;

// 0x00BBGGRR, as the settings file and the project store colours.
using Color = std::uint32_t;

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct TextSize {
  int cx = 0;
  int cy = 0;
};

// Font style bits, as the comment element stores them.
enum : std::uint8_t {
  kFontBold = 1,
  kFontItalic = 2,
  kFontUnderline = 4,
  kFontStrikeOut = 8,
  kFontStyleMask = 15,
};

// A font by face name, height in logical units and style bits. A face the
// system lacks is drawn with a substitute; the name is kept as given.
struct FontSpec {
  std::string name;
  int height = 14;
  std::uint8_t style = 0;
};

struct DateTime {
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const DateTime&) const = default;
};

}  // namespace vx
