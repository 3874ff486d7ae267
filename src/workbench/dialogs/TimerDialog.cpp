/*
 * Edits a timer block's name and period, both kept as text, and registers that dialog with the
 * dialog host under "Timer". ShowTimerDialog fills the two edits from TimerDialogData through
 * FromCp1252. It then runs the dialog modally and writes both values back with ToCp1252 only on
 * accept. Captions come from ApplyLanguage, called in the constructor and again on each show.
 */
#include "workbench/dialogs/TimerDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "blocks/Timer.h"
#include "model/Workspace.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/QtSeams.h"
#include "workbench/Texts.h"
#include "workbench/dialogs/FormKit.h"

namespace vx::wb {

TimerDialog::TimerDialog(int language, QWidget* parent) : QDialog(parent), language_(language) {
  setObjectName("TDialogTimer");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  IName = MakeNameEdit(this, Label2);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  // The period edit has no validator, so any text up to 255 characters, digits or not, reaches
  // data.period with only the CP1252 conversion applied.
  IPDauer = new QLineEdit(this);
  IPDauer->setObjectName("IPDauer");
  IPDauer->setMaxLength(255);
  IPDauer->setMinimumWidth(160);
  Label1->setBuddy(IPDauer);
  UpperCaseWhileTyping(IPDauer);

  const FormButtons buttons = MakeFormButtons(this);
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  connect(buttons.box, &QDialogButtonBox::helpRequested, this,
          [this] { ShowHelp(language_, TimerDialogData::kHelpContext, this); });

  auto* fields = new QGridLayout;
  fields->addWidget(Label2, 0, 0);
  fields->addWidget(IName, 0, 1);
  // Label2 captions the name in row 0 and Label1 the period in row 1; ApplyLanguage sets their
  // texts to match.
  fields->addWidget(Label1, 1, 0);
  fields->addWidget(IPDauer, 1, 1);
  auto* root = new QVBoxLayout(this);
  root->addLayout(fields);
  root->addSpacing(6);
  root->addWidget(buttons.box);
  root->setSizeConstraint(QLayout::SetFixedSize);

  ApplyLanguage(language);
  IName->setFocus();
}

void TimerDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "Timer - Info", "Timer - Info", "Generatore di clock"));
  Label1->setText(
      Tr3(lang, "Periodendauer (ms):", "Period-duration (ms):", "Durata periodo (ms)"));
  Label2->setText(Tr3(lang, "Name", "Name", "Nome"));
  OKBtn->setText(QStringLiteral("&OK"));
  CancelBtn->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  HelpBtn->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
}

void TimerDialog::showEvent(QShowEvent* e) {
  ApplyLanguage(language_);
  QDialog::showEvent(e);
}

bool ShowTimerDialog(TimerDialogData& data, int language, QWidget* parent) {
  TimerDialog form(language, parent);
  form.IName->setText(FromCp1252(data.name));
  form.IPDauer->setText(FromCp1252(data.period));
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.IName->text());
  data.period = ToCp1252(form.IPDauer->text());
  return true;
}

void RegisterTimerDialog(QtDialogHost& host, Workspace& ws) {
  Workspace* w = &ws;
  // Language is read from the workspace on each call, not at registration. The workspace must
  // outlive the host's use of this callback, and the data passed for "Timer" must be a
  // TimerDialogData, because static_cast does not check.
  host.registerForm("Timer", [w](DialogData& data, QWidget* parent) {
    return ShowTimerDialog(static_cast<TimerDialogData&>(data), w->Language, parent);
  });
}

}  // namespace vx::wb
