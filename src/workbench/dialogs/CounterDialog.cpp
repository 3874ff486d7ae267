/*
 * Shows the form for the counter's name and number of outputs, with both values kept as text. The
 * Help context starts at 17 and is replaced by the one in CounterDialogData before the form runs.
 * RegisterCounterDialog also registers the form under "Zaehler", reading the workspace language at
 * each opening.
 */
#include "workbench/dialogs/CounterDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "blocks/Counter.h"
#include "model/Workspace.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/QtSeams.h"
#include "workbench/Texts.h"
#include "workbench/dialogs/FormKit.h"

namespace vx::wb {

CounterDialog::CounterDialog(int language, QWidget* parent)
    : QDialog(parent), language_(language) {
  setObjectName("TDialogZaehler");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  IName = MakeNameEdit(this, Label1);

  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  IAnzahl = new QLineEdit(this);
  IAnzahl->setObjectName("IAnzahl");
  // The count is free text up to 255 characters. Nothing here holds it to the 1 - 8 range the
  // label names.
  IAnzahl->setMaxLength(255);
  IAnzahl->setMaximumWidth(60);
  Label2->setBuddy(IAnzahl);

  const FormButtons buttons = MakeFormButtons(this);
  OKBtn = buttons.ok;
  CancelBtn = buttons.cancel;
  HelpBtn = buttons.help;
  connect(buttons.box, &QDialogButtonBox::helpRequested, this,
          [this] { ShowHelp(language_, helpContext_, this); });

  auto* fields = new QGridLayout;
  fields->addWidget(Label1, 0, 0);
  fields->addWidget(IName, 0, 1);
  fields->addWidget(Label2, 1, 0);
  fields->addWidget(IAnzahl, 1, 1, Qt::AlignLeft);
  auto* root = new QVBoxLayout(this);
  root->addLayout(fields);
  root->addSpacing(6);
  root->addWidget(buttons.box);
  root->setSizeConstraint(QLayout::SetFixedSize);

  ApplyLanguage(language);
  IName->setFocus();
}

void CounterDialog::ApplyLanguage(int lang) {
  language_ = lang;
  // The German captions take ä from its code point, spliced into the literals.
  const QString ae = QStringLiteral(u"\u00E4");
  setWindowTitle(Tr3(lang, "Z" + ae + "hler Info", "Counter Info", "Gestione contatori 8 Bit"));
  Label1->setText(Tr3(lang, "Name:", "Name", "Nome"));
  Label2->setText(Tr3(lang, "Anzahl der Ausg" + ae + "nge (1 - 8)", "number of outputs (1 - 8)",
                      "Numero uscite (1- 8)"));
  OKBtn->setText(QStringLiteral("&OK"));
  CancelBtn->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  // This caption is "Hilfe" in every language.
  HelpBtn->setText(QStringLiteral("Hilfe"));
}

void CounterDialog::showEvent(QShowEvent* e) {
  ApplyLanguage(language_);
  QDialog::showEvent(e);
}

bool ShowCounterDialog(CounterDialogData& data, int language, QWidget* parent) {
  CounterDialog form(language, parent);
  // Set before exec, because the Help button reads the context while the form is open.
  form.SetHelpContext(data.helpContext);
  form.IName->setText(FromCp1252(data.name));
  form.IAnzahl->setText(FromCp1252(data.count));
  if (form.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(form.IName->text());
  data.count = ToCp1252(form.IAnzahl->text());
  return true;
}

void RegisterCounterDialog(QtDialogHost& host, Workspace& ws) {
  Workspace* w = &ws;
  // Captures the workspace, not its language, so each opening uses w->Language as it is then. The
  // workspace must outlive this registration. The cast takes the data handed over for "Zaehler" to
  // be CounterDialogData.
  host.registerForm("Zaehler", [w](DialogData& data, QWidget* parent) {
    return ShowCounterDialog(static_cast<CounterDialogData&>(data), w->Language, parent);
  });
}

}  // namespace vx::wb
