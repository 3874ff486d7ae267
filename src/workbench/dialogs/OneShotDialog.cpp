/*
 * Shows a dialog for naming a one-shot block and converts between the block's CP1252 strings and
 * Qt text. ShowOneShotDialog seeds the name edit, runs the dialog modally and stores the text only
 * on accept. RegisterOneShotDialog makes the dialog reachable from the dialog host under the key
 * "OShot". Captions are set in ApplyLanguage at construction and again on each show.
 */
#include "workbench/dialogs/OneShotDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "blocks/OneShot.h"
#include "model/Workspace.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/QtSeams.h"
#include "workbench/Texts.h"
#include "workbench/dialogs/FormKit.h"

namespace vx::wb {

namespace {
// Default maximum length of the name edit; SetName raises it for longer stored names.
constexpr int kNameBox = 30;
}

OneShotDialog::OneShotDialog(int language, QWidget* parent)
    : QDialog(parent), language_(language) {
  setObjectName("TDialogOShot");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setMaxLength(kNameBox);
  Edit1->setMinimumWidth(160);
  // The validator matches the whole text, so it accepts an empty name or one starting with a
  // letter or underscore: "_T1" and "A-2" pass, "1A" is refused.
  Edit1->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("([A-Za-z_].*)?")), Edit1));
  Label1->setBuddy(Edit1);
  UpperCaseWhileTyping(Edit1);

  const FormButtons buttons = MakeFormButtons(this);
  BitBtn1 = buttons.ok;
  BitBtn2 = buttons.cancel;
  BitBtn3 = buttons.help;
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2->setObjectName("BitBtn2");
  BitBtn3->setObjectName("BitBtn3");
  connect(buttons.box, &QDialogButtonBox::helpRequested, this,
          [this] { ShowHelp(language_, OneShotDialogData::kHelpContext, this); });

  auto* fields = new QGridLayout;
  fields->addWidget(Label1, 0, 0);
  fields->addWidget(Edit1, 0, 1);
  auto* root = new QVBoxLayout(this);
  root->addLayout(fields);
  root->addSpacing(6);
  root->addWidget(buttons.box);
  root->setSizeConstraint(QLayout::SetFixedSize);

  ApplyLanguage(language);
  Edit1->setFocus();
}

void OneShotDialog::SetName(const QString& name) {
  // setText cuts text to the max length, so the limit is raised first: a 40-character name sets it
  // to 40, while a 12-character one leaves it at 30.
  Edit1->setMaxLength(std::max(kNameBox, static_cast<int>(name.size())));
  Edit1->setText(name);
}

void OneShotDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "One-Shot Info", "One-Shot Info", "Gestione modulo One-Shot"));
  Label1->setText(Tr3(lang, "Name", "Name", "Nome"));
  BitBtn1->setText(QStringLiteral("&OK"));
  BitBtn2->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  BitBtn3->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
}

void OneShotDialog::showEvent(QShowEvent* e) {
  ApplyLanguage(language_);
  QDialog::showEvent(e);
}

bool ShowOneShotDialog(OneShotDialogData& data, int language, QWidget* parent) {
  OneShotDialog form(language, parent);
  form.SetName(FromCp1252(data.name));
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.Edit1->text());
  return true;
}

void RegisterOneShotDialog(QtDialogHost& host, Workspace& ws) {
  Workspace* w = &ws;
  // Language is read from the workspace on each call, not at registration. The workspace must
  // outlive this callback, and the host must pass a OneShotDialogData for this key, since
  // static_cast does not check.
  host.registerForm("OShot", [w](DialogData& data, QWidget* parent) {
    return ShowOneShotDialog(static_cast<OneShotDialogData&>(data), w->Language, parent);
  });
}

}  // namespace vx::wb
