// The fixed colours of the drawing (0x00BBGGRR), named as the toolkit names them.
#pragma once

#include "model/Values.h"

namespace vx {

inline constexpr Color kBlack = 0x000000;
inline constexpr Color kWhite = 0xFFFFFF;
inline constexpr Color kSilver = 0xC0C0C0;
inline constexpr Color kGrey = 0x808080;
inline constexpr Color kMaroon = 0x000080;
inline constexpr Color kNavy = 0x800000;
inline constexpr Color kRed = 0x0000FF;
inline constexpr Color kBlue = 0xFF0000;
inline constexpr Color kYellow = 0x00FFFF;
inline constexpr Color kAqua = 0xFFFF00;

}  // namespace vx
