/*
 * Registers the compiled-in resource bundle once, and paints the program icon at five sizes into
 * one QIcon.
 */
#include "workbench/Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterVorlixResources() { Q_INIT_RESOURCE(vorlix); }

namespace vx::wb {

void EnsureResources() {
  // The initializer of a function-local static runs only once, even when threads call at the same
  // time, so later calls register nothing again.
  static const bool registered = (RegisterVorlixResources(), true);
  (void)registered;
}

}  // namespace vx::wb

#include <QPainter>
#include <QPixmap>

namespace vx::wb {

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    // u scales a 16-unit design to the pixmap. At 48 pixels u is 3, so the body, which starts at
    // 1.5 units, starts at 4.5 pixels.
    const double u = size / 16.0;
    // Pins.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 194, 200));
    for (int i = 0; i < 3; ++i) {
      p.drawRect(QRectF((4 + i * 3) * u, 0.5 * u, 1.6 * u, 2 * u));
      p.drawRect(QRectF((4 + i * 3) * u, 13.5 * u, 1.6 * u, 2 * u));
    }
    // Body.
    p.setBrush(QColor(28, 72, 140));
    p.drawRoundedRect(QRectF(1.5 * u, 2.5 * u, 13 * u, 11 * u), 1.5 * u, 1.5 * u);
    // A gate with a lit output wire.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4 * u, 5 * u, 5 * u, 6 * u));
    p.setPen(QPen(QColor(255, 214, 64), 1.2 * u));
    p.drawLine(QPointF(9 * u, 8 * u), QPointF(13 * u, 8 * u));
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

}  // namespace vx::wb
