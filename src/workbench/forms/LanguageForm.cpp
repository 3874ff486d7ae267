/*
 * Reapplies the form's language, then AfterCaptions, on every showing.
 */
#include "workbench/forms/LanguageForm.h"

namespace vx::wb {

void LanguageForm::showEvent(QShowEvent* e) {
  ApplyLanguage(language_);
  AfterCaptions();
  QDialog::showEvent(e);
}

}  // namespace vx::wb
