/*
 * Computes where document windows go inside the main window's area, in coordinates whose origin is
 * the area's top-left corner.
 */
#include "workbench/WindowPlaces.h"

#include <algorithm>

namespace vx::wb {

QRect FitIntoArea(const QRect& wanted, const QSize& area, const QSize& minimum) {
  const int areaW = std::max(area.width(), 1);
  const int areaH = std::max(area.height(), 1);
  // The minimum is lowered to the area's size when the area is smaller, so clamp's lower bound
  // never exceeds its upper one.
  const int w = std::clamp(wanted.width(), std::min(minimum.width(), areaW), areaW);
  const int h = std::clamp(wanted.height(), std::min(minimum.height(), areaH), areaH);
  const int x = std::clamp(wanted.x(), 0, areaW - w);
  const int y = std::clamp(wanted.y(), 0, areaH - h);
  return QRect(x, y, w, h);
}

QSize UsableWindowSize(const QSize& area) {
  // A 900 x 600 area gives 600 x 400, and a 500 x 350 area gives 400 x 300. An area only 300 wide
  // caps the width at 300.
  const int w = std::min(std::max(area.width() * 2 / 3, 400), std::max(area.width(), 1));
  const int h = std::min(std::max(area.height() * 2 / 3, 300), std::max(area.height(), 1));
  return QSize(w, h);
}

QRect CascadePlace(int others, const QSize& area) {
  constexpr int kStep = 24;
  const QSize size = UsableWindowSize(area);
  const int room = std::min(area.width() - size.width(), area.height() - size.height());
  // steps counts the offsets that still fit. With 300 pixels of room, 300 / 24 + 1 = 13 places, so
  // the 14th window starts at the corner again. No room at all gives one place, so every window
  // opens at 0,0.
  const int steps = std::max(1, room / kStep + 1);
  const int k = std::max(0, others) % steps;
  return FitIntoArea(QRect(QPoint(k * kStep, k * kStep), size), area);
}

}  // namespace vx::wb
