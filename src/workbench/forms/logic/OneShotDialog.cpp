/*
 * Builds and runs the one-shot's name form. The name box takes up to 30 characters and upper-cases
 * them. Its validator accepts only empty text or text starting with a letter or underscore.
 * ShowOneShotDialog loads the name, runs the form modally and on OK stores the box's text.
 */
#include "workbench/forms/logic/OneShotDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "blocks/OneShot.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/QtSeams.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

namespace {
constexpr int kNameBox = 30;
}

OneShotDialog::OneShotDialog(int language, QWidget* parent) : LanguageForm(language, parent) {
  InitForm(this, "TDialogOShot");
  Label1 = MakeLabel(this, "Label1");
  // The whole group is optional, so empty text matches. Otherwise the first character is A-Z, a-z
  // or _ and any characters may follow. For example, "_X1" and "A b" pass and "1X" is refused.
  Edit1 = MakeLimitedEntry(
      this, "Edit1", Label1, kNameBox, EntryWidth::Wide,
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("([A-Za-z_].*)?")), this));
  UpperCaseWhileTyping(Edit1);

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, OneShotDialogData::kHelpContext, this); });
  UseBitBtnNames(buttons);
  BitBtn1 = buttons.ok;
  BitBtn2 = buttons.cancel;
  BitBtn3 = buttons.help;
  LayOutForm(this, {{Label1, Edit1}}, {}, buttons.box);

  ApplyLanguage(language);
  Edit1->setFocus();
}

void OneShotDialog::SetName(const QString& name) { Edit1->setText(name); }

void OneShotDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "One-Shot Info", "One-Shot Info", "Gestione modulo One-Shot"));
  Label1->setText(Tr3(lang, "Name", "Name", "Nome"));
  ApplyButtonCaptions(BitBtn1, BitBtn2, BitBtn3, lang);
}

bool ShowOneShotDialog(OneShotDialogData& data, int language, QWidget* parent) {
  OneShotDialog form(language, parent);
  form.SetName(FromCp1252(data.name));
  if (form.exec() != QDialog::Accepted) return false;
  // An empty name passes the validator and is stored as is.
  data.name = ToCp1252(form.Edit1->text());
  return true;
}

}  // namespace vx::wb
