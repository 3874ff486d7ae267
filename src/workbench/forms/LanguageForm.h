// The base of the element property forms: a form shows the captions of its
// language each time it shows, whatever was set on it before.
#pragma once

#include <QDialog>

namespace vx::wb {

class LanguageForm : public QDialog {
  Q_OBJECT
public:
  LanguageForm(int language, QWidget* parent) : QDialog(parent), language_(language) {}

  // Every caption for `language` (1 German, 2 English, 3 Italian).
  virtual void ApplyLanguage(int language) = 0;
  int language() const { return language_; }

protected:
  void showEvent(QShowEvent* e) override;
  // At each showing, after the captions and before the form appears: the
  // parts a form sets from its own entries over what the captions put there.
  virtual void AfterCaptions() {}

  int language_;
};

}  // namespace vx::wb
