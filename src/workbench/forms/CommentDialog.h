// The comment's form: the text, and its font and colour chosen in the font
// and colour dialogs. Nothing is checked; Cancel keeps the old text and font
// even after a font was chosen.
#pragma once

#include <QDialog>
#include <QFont>
#include <functional>

#include "model/Values.h"
#include "workbench/forms/LanguageForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {
struct CommentDialogData;
}

namespace vx::wb {

class CommentDialog : public LanguageForm {
  Q_OBJECT
public:
  explicit CommentDialog(int language, QWidget* parent = nullptr);

  void ApplyLanguage(int language) override;
  // The font dialog with the working font; a confirmed choice replaces it.
  void Button1Click();
  // The colour dialog with the working colour.
  void Button2Click();

  // The form's working font and colour.
  FontSpec font;
  Color color = 0;

  // The font and colour pickers (the system dialogs; tests replace them).
  std::function<bool(QFont&, QWidget*)> chooseFont;
  std::function<bool(Color&, QWidget*)> chooseColor;

  QLineEdit* IText = nullptr;
  QPushButton* Button1 = nullptr;  // font
  QPushButton* Button2 = nullptr;  // colour
  QLabel* Sample = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

protected:
  void AfterCaptions() override;

private:
  void ShowSample();
};

// A font spec as a QFont for the font dialog, and a dialog's font back as a
// spec (a character height is given negative, as the font dialog gives it).
QFont ToQFont(const FontSpec& f);
FontSpec FromQFont(const QFont& f);

bool ShowCommentDialog(CommentDialogData& data, int language, QWidget* parent);

}  // namespace vx::wb
