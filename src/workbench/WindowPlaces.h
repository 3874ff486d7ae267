// Places and sizes of the document windows inside the main window's area.
#pragma once

#include <QRect>
#include <QSize>

namespace vx::wb {

// `wanted` kept inside an area of `area` with its origin at 0,0: the size
// first (at most the area's, at least `minimum` where the area allows), then
// the position, so the whole window with its title bar stays reachable.
QRect FitIntoArea(const QRect& wanted, const QSize& area, const QSize& minimum = QSize(160, 120));

// The size a new or cascaded document window gets: two thirds of the area,
// at least 400 x 300 where that fits.
QSize UsableWindowSize(const QSize& area);

// The place of a new document window when `others` normal windows are open:
// usable size, stepped down and right from the top-left corner per window,
// starting again at the corner before it would leave the area.
QRect CascadePlace(int others, const QSize& area);

}  // namespace vx::wb
