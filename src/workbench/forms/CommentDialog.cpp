/*
 * Edits a comment block's text, font and colour, and previews them in a sample label on a black
 * background. ToQFont and FromQFont convert between QFont and the block's FontSpec, which holds a
 * negative pixel height and style bits. Button1Click and Button2Click pick a font or colour
 * through the chooseFont and chooseColor members and redraw the sample; typing redraws it too.
 * ShowCommentDialog copies CommentDialogData into the form, runs it modally and on accept stores
 * the text, font and colour.
 */
#include "workbench/forms/CommentDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "blocks/Comment.h"
#include "workbench/Cp1252.h"
#include "workbench/WbKit.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

QFont ToQFont(const FontSpec& f) {
  QFont q(FromCp1252(f.name));
  // The sign of height is dropped and the size is kept at one pixel or more: -13 and 13 both give
  // 13 px, and 0 gives 1 px.
  q.setPixelSize(std::max(1, std::abs(f.height)));
  q.setBold((f.style & kFontBold) != 0);
  q.setItalic((f.style & kFontItalic) != 0);
  q.setUnderline((f.style & kFontUnderline) != 0);
  q.setStrikeOut((f.style & kFontStrikeOut) != 0);
  return q;
}

FontSpec FromQFont(const QFont& q) {
  FontSpec f;
  f.name = ToCp1252(q.family());
  // A font set by pixel size keeps that size, negated. A font sized in points is converted at 96
  // pixels per inch: 10 pt becomes 10 * 96 / 72 = 13.33, which rounds to 13 and is stored as -13.
  if (q.pixelSize() > 0)
    f.height = -q.pixelSize();
  else
    f.height = -static_cast<int>(std::lround(q.pointSizeF() * 96.0 / 72.0));
  f.style = static_cast<std::uint8_t>((q.bold() ? kFontBold : 0) | (q.italic() ? kFontItalic : 0) |
                                      (q.underline() ? kFontUnderline : 0) |
                                      (q.strikeOut() ? kFontStrikeOut : 0));
  return f;
}

CommentDialog::CommentDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogKommentar");
  // The buttons go through these members rather than calling the Qt dialogs directly, so assigning
  // other functions changes how a choice is made. Each returns false when nothing was chosen and
  // then leaves its argument unchanged.
  chooseFont = [](QFont& f, QWidget* near) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, f, near);
    if (ok) f = chosen;
    return ok;
  };
  chooseColor = [](Color& c, QWidget* near) {
    const QColor chosen = QColorDialog::getColor(ToQColor(c), near);
    // getColor returns an invalid colour when the user cancels.
    if (!chosen.isValid()) return false;
    c = FromQColor(chosen);
    return true;
  };

  IText = new QLineEdit(this);
  IText->setObjectName("IText");
  IText->setMaxLength(255);
  IText->setMinimumWidth(300);
  Button1 = new QPushButton(this);
  Button1->setObjectName("Button1");
  connect(Button1, &QPushButton::clicked, this, &CommentDialog::Button1Click);
  Button2 = new QPushButton(this);
  Button2->setObjectName("Button2");
  connect(Button2, &QPushButton::clicked, this, &CommentDialog::Button2Click);
  Sample = new QLabel(this);
  Sample->setObjectName("Sample");
  Sample->setMinimumHeight(40);

  auto* box = new QDialogButtonBox(Qt::Horizontal, this);
  OKBtn = box->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  // The German caption is only the initial text; ApplyLanguage replaces it below.
  CancelBtn = box->addButton(QStringLiteral("&Abbruch"), QDialogButtonBox::RejectRole);
  CancelBtn->setObjectName("CancelBtn");
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(IText, &QLineEdit::textChanged, this, [this] { ShowSample(); });

  auto* choose = new QHBoxLayout;
  choose->addWidget(Button1);
  choose->addWidget(Button2);
  choose->addStretch();
  auto* root = new QVBoxLayout(this);
  root->addWidget(IText);
  root->addLayout(choose);
  root->addWidget(Sample);
  root->addSpacing(6);
  root->addWidget(box);
  root->setSizeConstraint(QLayout::SetFixedSize);

  ApplyLanguage(language);
  IText->setFocus();
}

void CommentDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "Kommentar", "Comment", "Inserisci un commento"));
  Button1->setText(QStringLiteral("&Font..."));
  Button2->setText(Tr3(lang, "&Farbe...", "C&olour...", "&Colore..."));
  OKBtn->setText(QStringLiteral("&OK"));
  CancelBtn->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
}

void CommentDialog::Button1Click() {
  QFont f = ToQFont(font);
  if (!chooseFont(f, this)) return;
  font = FromQFont(f);
  ShowSample();
}

void CommentDialog::Button2Click() {
  if (!chooseColor(color, this)) return;
  ShowSample();
}

void CommentDialog::ShowSample() {
  Sample->setFont(ToQFont(font));
  Sample->setText(IText->text());
  // The colour is applied as a style-sheet colour name such as #ff0000, on a fixed black
  // background.
  Sample->setStyleSheet(
      QStringLiteral("color: %1; background: black;").arg(ToQColor(color).name()));
}

void CommentDialog::AfterCaptions() { ShowSample(); }

bool ShowCommentDialog(CommentDialogData& data, int language, QWidget* parent) {
  CommentDialog form(language, parent);
  form.IText->setText(FromCp1252(data.text));
  form.font = data.font;
  form.color = data.color;
  if (form.exec() != QDialog::Accepted) return false;
  data.text = ToCp1252(form.IText->text());
  data.font = form.font;
  data.color = form.color;
  return true;
}

}  // namespace vx::wb
