#include "workbench/WindowPlaces.h"

#include <algorithm>

namespace vx::wb {

QRect FitIntoArea(const QRect& wanted, const QSize& area, const QSize& minimum) {
  const int areaW = std::max(area.width(), 1);
  const int areaH = std::max(area.height(), 1);
  const int w = std::clamp(wanted.width(), std::min(minimum.width(), areaW), areaW);
  const int h = std::clamp(wanted.height(), std::min(minimum.height(), areaH), areaH);
  const int x = std::clamp(wanted.x(), 0, areaW - w);
  const int y = std::clamp(wanted.y(), 0, areaH - h);
  return QRect(x, y, w, h);
}

QSize UsableWindowSize(const QSize& area) {
  const int w = std::min(std::max(area.width() * 2 / 3, 400), std::max(area.width(), 1));
  const int h = std::min(std::max(area.height() * 2 / 3, 300), std::max(area.height(), 1));
  return QSize(w, h);
}

}  // namespace vx::wb
