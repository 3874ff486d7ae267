/*
 * Switches the toolkit's translator: the one installed earlier is always removed first, then
 * German or Italian gets a new one loaded from the toolkit's translations folder.
 */
#include "workbench/frame/QtLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace vx::wb {

bool ApplyQtLanguage(int language) {
  // Lives across calls, so the translator stays alive while installed and the next call can remove
  // it.
  static std::unique_ptr<QTranslator> loaded;
  if (loaded) {
    QCoreApplication::removeTranslator(loaded.get());
    loaded.reset();
  }
  const char* code = language == 1 ? "de" : language == 3 ? "it" : nullptr;
  if (!code || !QCoreApplication::instance()) return false;
  auto translator = std::make_unique<QTranslator>();
  // The Debian package qt6-translations-l10n installs them; without it the
  // toolkit simply stays English.
  if (!translator->load(QStringLiteral("qtbase_%1").arg(QLatin1String(code)),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  QCoreApplication::installTranslator(translator.get());
  loaded = std::move(translator);
  return true;
}

}  // namespace vx::wb
