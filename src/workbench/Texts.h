// Captions in the three interface languages.
#pragma once

#include <QString>

namespace vx::wb {

// The text for `language` (1 German, 2 English, 3 Italian). Any other value
// keeps the German text, the forms' design-time captions.
inline QString Tr3(int language, const QString& de, const QString& en, const QString& it) {
  switch (language) {
    case 2: return en;
    case 3: return it;
    default: return de;
  }
}

inline bool KnownLanguage(int language) { return language >= 1 && language <= 3; }

}  // namespace vx::wb
