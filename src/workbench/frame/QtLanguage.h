// The toolkit's own texts (file, print and colour dialogs, their questions)
// in the program's language.
#pragma once

namespace vx::wb {

// Loads the toolkit's translation for `language` (1 German, 3 Italian) and
// drops the one loaded before; English, another language or a translation
// that is not installed leave the toolkit's English texts. False when no
// translation is in use afterwards.
bool ApplyQtLanguage(int language);

}  // namespace vx::wb
