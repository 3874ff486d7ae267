// File helpers without any knowledge of the program's data.
#pragma once

#include <string>

namespace vx {

// Writes bytes to path atomically (temporary file beside it, then rename).
bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string& error);
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace vx
