// Small helpers the workbench windows share.
#pragma once

#include <QColor>
#include <QCursor>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QString>
#include <string>

#include "model/Seams.h"

namespace vx::wb {

// Colours are 0x00BBGGRR in the core, as the settings file and the project
// store them.
inline QColor ToQColor(Color c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}
inline Color FromQColor(const QColor& c) {
  return static_cast<Color>(c.red()) | (static_cast<Color>(c.green()) << 8) |
         (static_cast<Color>(c.blue()) << 16);
}

// File names are bytes in the core and QStrings in Qt, converted the way
// the file system encodes them.
inline QString FromFileName(const std::string& name) { return QFile::decodeName(name.c_str()); }
inline std::string ToFileName(const QString& name) { return QFile::encodeName(name).toStdString(); }

// A window point to the nearest multiple of the 10-unit grid, halves away
// from zero as (v + 5) div 10 * 10 gives for non-negative points.
inline int RoundToGrid(int v) { return v >= 0 ? (v + 5) / 10 * 10 : -((-v + 5) / 10 * 10); }

// A window width at which the title bar shows `title` whole: the text in a
// bold face, with room for the icon and the title bar's buttons.
inline int WidthForTitle(const QString& title) {
  QFont f = QGuiApplication::font();
  f.setBold(true);
  return QFontMetrics(f).horizontalAdvance(title) + 120;
}

// The hourglass for as long as it lives.
class BusyCursor {
public:
  BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace vx::wb
