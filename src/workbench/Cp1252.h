// Windows-1252 bytes (the core's texts) to and from QString. The conversion
// happens only where a text crosses into or out of a Qt widget.
#pragma once

#include <QString>
#include <string>

namespace vx::wb {

QString FromCp1252(const std::string& bytes);
// Characters without a Windows-1252 byte become '?'.
std::string ToCp1252(const QString& text);

}  // namespace vx::wb
