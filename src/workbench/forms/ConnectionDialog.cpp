/*
 * Builds the connection form for a 1-, 8- or 16-bit connector and carries an AnschlussDialogData
 * through it. The constructor settles the width first and creates only that width's extra widgets:
 * the invert box for 1 bit, three caption lines for 8 bits, none for 16. ApplyLanguage then fills
 * the captions, testing those width-only pointers for null. ShowConnectionDialog copies the name
 * and invert state in, runs the form modally and writes back only when it is accepted.
 */
#include "workbench/forms/ConnectionDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/Bauteil.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

namespace {

constexpr int kHelpContext = 24;

}  // namespace

ConnectionDialog::ConnectionDialog(int bits, int language, QWidget* parent)
    : QDialog(parent), bits_(bits == 8 || bits == 16 ? bits : 1), language_(language) {
  setObjectName(bits_ == 1   ? "TDialogAnschluss"
                : bits_ == 8 ? "TDialogAnschluss8"
                             : "TDialogAnschluss16");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  IVerbindung = new QLineEdit(this);
  IVerbindung->setObjectName("IVerbindung");
  IVerbindung->setMaxLength(255);
  IVerbindung->setMinimumWidth(200);
  Label1->setBuddy(IVerbindung);
  // Only the ASCII letters a to z are raised as typed; other characters stay as entered.
  UpperCaseWhileTyping(IVerbindung);

  auto* fields = new QGridLayout;
  fields->addWidget(Label1, 0, 0);
  fields->addWidget(IVerbindung, 0, 1);

  // The 16-bit form adds nothing here, and IInvertierung stays null outside the 1-bit form;
  // ApplyLanguage and ShowConnectionDialog both rely on that null.
  if (bits_ == 1) {
    IInvertierung = new QCheckBox(this);
    IInvertierung->setObjectName("IInvertierung");
    fields->addWidget(IInvertierung, 1, 1);
  } else if (bits_ == 8) {
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label3 = new QLabel(this);
    Label3->setObjectName("Label3");
    Label4 = new QLabel(this);
    Label4->setObjectName("Label4");
    // A bold copy of the label's own font sets the heading line apart from the two hint lines
    // under it.
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    // Each hint line spans both grid columns, so long captions do not widen the name column.
    fields->addWidget(Label2, 1, 0, 1, 2);
    fields->addWidget(Label3, 2, 0, 1, 2);
    fields->addWidget(Label4, 3, 0, 1, 2);
  }

  auto* buttons = new QDialogButtonBox(Qt::Horizontal, this);
  // The OK caption is set only here; ApplyLanguage leaves it as it is in every language.
  OKBtn = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = buttons->addButton(QStringLiteral("&Abbruch"), QDialogButtonBox::RejectRole);
  CancelBtn->setObjectName("CancelBtn");
  HelpBtn = buttons->addButton(QStringLiteral("Hilfe"), QDialogButtonBox::HelpRole);
  HelpBtn->setObjectName("HelpBtn");
  // Enter keeps meaning OK after Cancel or Help had the focus.
  CancelBtn->setAutoDefault(false);
  HelpBtn->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this,
          [this] { ShowHelp(language_, kHelpContext, this); });

  auto* root = new QVBoxLayout(this);
  root->addLayout(fields);
  root->addSpacing(6);
  root->addWidget(buttons);
  // The form takes the size of its contents, so it grows or shrinks with the captions of the
  // chosen language.
  root->setSizeConstraint(QLayout::SetFixedSize);

  // Must run after every widget exists, because it dereferences CancelBtn, HelpBtn and Label1
  // unconditionally.
  ApplyLanguage(language);
  IVerbindung->setFocus();
}

void ConnectionDialog::ApplyLanguage(int lang) {
  // The raw value is kept for Help even when it is unknown; the captions then fall back to
  // language 1, the first of Tr3's three texts.
  language_ = lang;
  if (!KnownLanguage(lang)) lang = 1;
  const QString o = QStringLiteral(u"\u00DF");  // sharp s of "Anschluss"
  // The default branch is the 16-bit case, since the constructor leaves bits_ at only 1, 8 or 16.
  switch (bits_) {
    case 1:
      setWindowTitle(Tr3(lang, "Anschlu" + o + " Info", "Connection Info", "Connessione Info"));
      break;
    case 8:
      setWindowTitle(Tr3(lang, "Anschlu" + o + " Info 8-Bit", "Connection Info 8-Bit",
                         "Connessione 8-Bit  Info"));
      break;
    default:
      setWindowTitle(Tr3(lang, "Anschlu" + o + " Info 16-Bit", "Connection Info 16-Bit",
                         "Connessione 16-Bit"));
      break;
  }
  CancelBtn->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  HelpBtn->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
  Label1->setText(Tr3(lang, "Name", "Name", "Nome"));
  if (IInvertierung) IInvertierung->setText(Tr3(lang, "Invertiert", "Inverted", "Inverti"));
  if (Label2) {
    Label2->setText(Tr3(lang, "Automatik:", "Automatic", "Automatico"));
    Label3->setText(Tr3(lang, "BIT-Verbindung Punkt > . < eingeben",
                        "bit-connection - enter dot > . <",
                        "Bit-connection = inserisci un punto >.<"));
    Label4->setText(Tr3(lang, QStringLiteral(u"Byte-Verbindung \"Belegt\" l\u00F6schen"),
                        "byte-connection - clear name", "Byte-connection = inserisci un nome"));
  }
}

bool ShowConnectionDialog(AnschlussDialogData& data, int language, QWidget* parent) {
  // The node uses the 8-bit form with its hint lines.
  const int bits = data.forNode ? 8 : data.bits;
  ConnectionDialog dlg(bits, language, parent);
  // The name is held in CP1252 and is converted on the way in and again on the way out.
  dlg.IVerbindung->setText(FromCp1252(data.name));
  if (dlg.IInvertierung) {
    dlg.IInvertierung->setChecked(data.inverted);
    // A disabled box still shows the stored state, and that state is written back unchanged on OK.
    dlg.IInvertierung->setEnabled(data.invertEnabled);
  }
  // Cancel, Escape or the close box all leave `data` untouched.
  if (dlg.exec() != QDialog::Accepted) return false;
  data.name = ToCp1252(dlg.IVerbindung->text());
  if (dlg.IInvertierung) data.inverted = dlg.IInvertierung->isChecked();
  return true;
}

}  // namespace vx::wb
