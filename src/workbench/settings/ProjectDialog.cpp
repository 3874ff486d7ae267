#include "workbench/settings/ProjectDialog.h"

#include <QCheckBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include "model/Messages.h"
#include "model/ProjectFile.h"
#include "model/Workspace.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/QtSeams.h"
#include "workbench/settings/SettingsRules.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

namespace {

constexpr int kPasswordLength = 8;

QLineEdit* ReadOnly(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setReadOnly(true);
  return e;
}

QLabel* Label(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  return l;
}

// Date in the system locale's short format, built from the stored year, month and day.
QString DateText(const DateTime& t) {
  return QLocale::system().toString(QDate(t.year, t.month, t.day), QLocale::ShortFormat);
}

// Hours and minutes in the user's format.
QString TimeText(const DateTime& t) {
  const QLocale locale = QLocale::system();
  QString format = locale.timeFormat(QLocale::ShortFormat);
  // Some locales keep the seconds even in the short format.
  for (const char* seconds : {":ss", ".ss", ":s", ".s"}) format.remove(QLatin1String(seconds));
  return locale.toString(QTime(t.hour, t.minute), format);
}

// Shows "*" for each character: what the user types is never readable.
void Mask(QLineEdit* edit) {
  edit->setEchoMode(QLineEdit::Password);
  edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

}  // namespace

ProjectDialog::ProjectDialog(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
  setObjectName("TDialogProjekt");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  const ProjectSettings& s = ws_.doc.Settings;

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  Label4 = Label(GroupBox1, "Label4");
  Label5 = Label(GroupBox1, "Label5");
  Edit4 = ReadOnly(GroupBox1, "Edit4");
  Edit5 = ReadOnly(GroupBox1, "Edit5");
  auto* g1 = new QGridLayout(GroupBox1);
  g1->addWidget(Label4, 0, 0);
  g1->addWidget(Edit4, 0, 1);
  g1->addWidget(Label5, 1, 0);
  g1->addWidget(Edit5, 1, 1);

  GroupBox2 = new QGroupBox(this);
  GroupBox2->setObjectName("GroupBox2");
  Label6 = Label(GroupBox2, "Label6");
  Label7 = Label(GroupBox2, "Label7");
  Edit6 = ReadOnly(GroupBox2, "Edit6");
  Edit7 = ReadOnly(GroupBox2, "Edit7");
  auto* g2 = new QGridLayout(GroupBox2);
  g2->addWidget(Label6, 0, 0);
  g2->addWidget(Edit6, 0, 1);
  g2->addWidget(Label7, 1, 0);
  g2->addWidget(Edit7, 1, 1);

  GroupBox3 = new QGroupBox(this);
  GroupBox3->setObjectName("GroupBox3");
  Label1 = Label(GroupBox3, "Label1");
  Label2 = Label(GroupBox3, "Label2");
  Label3 = Label(GroupBox3, "Label3");
  auto* g3 = new QGridLayout(GroupBox3);
  QLabel* labels[] = {Label1, Label2, Label3};
  // Three version edits of at most three characters each. Every edit passes itself to Edit1Change,
  // so the handler knows which number changed.
  for (int i = 0; i < 3; ++i) {
    auto* e = new QLineEdit(GroupBox3);
    e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    e->setMaxLength(3);
    e->setMaximumWidth(60);
    labels[i]->setBuddy(e);
    versions[static_cast<std::size_t>(i)] = e;
    g3->addWidget(labels[i], i, 0);
    g3->addWidget(e, i, 1);
    // textEdited fires only for user edits, not for setText. The texts set at load and by
    // Edit1Change therefore do not call the check again.
    connect(e, &QLineEdit::textEdited, this, [this, e] { Edit1Change(e); });
  }
  CheckBox1 = new QCheckBox(GroupBox3);
  CheckBox1->setObjectName("CheckBox1");
  g3->addWidget(CheckBox1, 3, 0, 1, 2);

  GroupBox4 = new QGroupBox(this);
  GroupBox4->setObjectName("GroupBox4");
  Edit8 = new QLineEdit(GroupBox4);
  Edit8->setObjectName("Edit8");
  Edit8->setMaxLength(kPasswordLength);
  Mask(Edit8);
  // A new password is typed twice: only its hash is kept, so a typo could
  // never be looked up.
  Label8 = Label(GroupBox4, "Label8");
  Edit9 = new QLineEdit(GroupBox4);
  Edit9->setObjectName("Edit9");
  Edit9->setMaxLength(kPasswordLength);
  Mask(Edit9);
  Label8->setBuddy(Edit9);
  auto* g4 = new QVBoxLayout(GroupBox4);
  g4->addWidget(Edit8);
  g4->addWidget(Label8);
  g4->addWidget(Edit9);

  auto* box = new QDialogButtonBox(Qt::Horizontal, this);
  BitBtn2 = box->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  BitBtn2->setObjectName("BitBtn2");
  BitBtn2->setDefault(true);
  BitBtn3 = box->addButton(QString(), QDialogButtonBox::RejectRole);
  BitBtn3->setObjectName("BitBtn3");
  BitBtn1 = box->addButton(QString(), QDialogButtonBox::HelpRole);
  BitBtn1->setObjectName("BitBtn1");
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(box, &QDialogButtonBox::helpRequested, this,
          [this] { ShowHelp(ws_.Language, kHelpContext, this); });

  auto* grid = new QGridLayout;
  grid->addWidget(GroupBox1, 0, 0);
  grid->addWidget(GroupBox2, 0, 1);
  grid->addWidget(GroupBox3, 1, 0);
  grid->addWidget(GroupBox4, 1, 1, Qt::AlignTop);
  auto* root = new QVBoxLayout(this);
  root->addLayout(grid);
  root->addWidget(box);
  root->setSizeConstraint(QLayout::SetFixedSize);

  Edit4->setText(DateText(s.ProjectCreated));
  Edit5->setText(TimeText(s.ProjectCreated));
  Edit6->setText(DateText(s.ProjectChanged));
  Edit7->setText(TimeText(s.ProjectChanged));
  for (int i = 0; i < 3; ++i)
    versions[static_cast<std::size_t>(i)]->setText(QString::number(storedVersion(i)));
  CheckBox1->setChecked(s.AutoIncrementBuild);
  // The project keeps only a hash: a password that is set shows as a row of
  // stars and stays as it is unless the field is edited.
  hadPassword_ = !s.ProjectPassword.empty();
  standIn_ = hadPassword_;
  if (hadPassword_) Edit8->setText(QString(kPasswordLength, u'*'));
  Edit8->setModified(false);
  // While the stars stand in there is nothing to repeat, so the second field stays disabled.
  Edit9->setEnabled(!standIn_);
  Edit8->installEventFilter(this);
  // Whatever edit reaches the stand-in another way (a paste from the
  // context menu, a drop) starts the new entry too, empty.
  connect(Edit8, &QLineEdit::textEdited, this, [this] {
    if (standIn_) StartNewPassword();
  });
  ApplyLanguage(ws_.Language);
}

// Clears both fields and opens the repeat field. From here on, accept() compares the two fields
// and hashes the entry, and the filter and the textEdited handler leave the field alone.
void ProjectDialog::StartNewPassword() {
  standIn_ = false;
  Edit8->clear();
  Edit9->clear();
  Edit9->setEnabled(true);
}

// The selection is deferred until control returns to the event loop, after the line edit has
// handled focus-in itself. The callback checks standIn_ again, since a key may have started a new
// entry first.
bool ProjectDialog::eventFilter(QObject* watched, QEvent* e) {
  if (watched == Edit8 && standIn_) {
    // The stand-in stars go as a whole: they show that a password is set.
    if (e->type() == QEvent::FocusIn)
      QTimer::singleShot(0, Edit8, [this] {
        if (standIn_) Edit8->selectAll();
      });
    // The first key that edits starts a new entry; the key then goes into
    // the empty field. The stars never become a password.
    if (e->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(e);
      // Backspace, Delete, paste, cut and any printable text count as edits. Arrows, Tab or a copy
      // leave the stars in place. The event is not consumed, so a typed "a" lands in the cleared
      // field as "a".
      const bool edits = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                         key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) ||
                         (!key->text().isEmpty() && key->text().at(0).isPrint());
      if (edits) StartNewPassword();
    }
  }
  return QDialog::eventFilter(watched, e);
}

// 0 is major and 1 is minor; any other index gives the build number.
std::uint8_t ProjectDialog::storedVersion(int i) const {
  const ProjectSettings& s = ws_.doc.Settings;
  return i == 0 ? s.VersionMajor : i == 1 ? s.VersionMinor : s.VersionBuild;
}

void ProjectDialog::ApplyLanguage(int lang) {
  setWindowTitle(Tr3(lang, "Projekt Einstellungen", "Project settings", "Imposta Progetto"));
  GroupBox1->setTitle(Tr3(lang, "Angelegt am", "Created at", "Impostato il"));
  GroupBox2->setTitle(
      Tr3(lang, QStringLiteral(u"letzte \u00C4nderung"), "last change", "ultima modifica"));
  for (QLabel* l : {Label4, Label6}) l->setText(Tr3(lang, "Datum", "Date", "Data"));
  for (QLabel* l : {Label5, Label7}) l->setText(Tr3(lang, "Uhrzeit", "Time", "Ora"));
  GroupBox3->setTitle(Tr3(lang, "Version", "Version", "Versione"));
  Label1->setText(Tr3(lang, "Hauptversion", "Major version", "Master"));
  Label2->setText(Tr3(lang, "Nebenversion", "Minor version", "Slave"));
  Label3->setText(QStringLiteral("Build"));
  CheckBox1->setText(Tr3(lang, QStringLiteral(u" A&utomatisch erh\u00F6hen"),
                         "increment automatically", "A&incrementa automaticamente"));
  GroupBox4->setTitle(Tr3(lang, "Passwort", "Password", "Password"));
  Label8->setText(Tr3(lang, "Wiederholen", "Repeat", "Ripeti"));
  BitBtn2->setText(QStringLiteral("&OK"));
  BitBtn3->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  BitBtn1->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
}

void ProjectDialog::showEvent(QShowEvent* e) {
  ApplyLanguage(ws_.Language);
  QDialog::showEvent(e);
}

// An edit that is not one of the three is ignored. The shown text is replaced only when the check
// returns a different text, and a rejected entry also shows NumbersOnly.
void ProjectDialog::Edit1Change(QLineEdit* edit) {
  int i = 0;
  while (i < 3 && versions[static_cast<std::size_t>(i)] != edit) ++i;
  if (i == 3) return;
  const VersionCheck c = CheckVersionEntry(edit->text(), storedVersion(i));
  if (c.text != edit->text()) edit->setText(c.text);
  if (c.rejected) ShowError(ws_, msg::NumbersOnly, kMsgError);
}

// All three numbers must parse before anything is stored. The first one that fails gets the focus,
// and the settings stay untouched.
void ProjectDialog::accept() {
  std::array<std::uint8_t, 3> v{};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::optional<std::uint8_t> n = ParseVersionEntry(versions[i]->text());
    if (!n) {
      ShowError(ws_, msg::NumbersOnly, kMsgError);
      versions[i]->setFocus();
      return;
    }
    v[i] = *n;
  }
  // A new entry (or the first password) must be the same twice.
  if (!standIn_ && Edit8->text() != Edit9->text()) {
    // The message takes the repeat label's text, in the current language, as its argument. Only
    // the repeat field is cleared; the first entry stays.
    ShowError(ws_, msg::WrongPassword, kMsgError, ToCp1252(Label8->text()));
    Edit9->clear();
    Edit9->setFocus();
    return;
  }
  ProjectSettings& s = ws_.doc.Settings;
  s.AutoIncrementBuild = CheckBox1->isChecked();
  s.VersionMajor = v[0];
  s.VersionMinor = v[1];
  s.VersionBuild = v[2];
  if (!standIn_) {
    const std::string typed = ToCp1252(Edit8->text());
    // Two empty fields remove the password. Otherwise only the hash is stored. While the stars
    // still stand in, the stored hash stays as it was.
    s.ProjectPassword = typed.empty() ? std::string() : HashProjectPassword(typed);
  }
  // Marked unsaved on every OK, even when no value changed.
  ws_.doc.ProjectSaved = false;
  QDialog::accept();
}

bool ShowProjectDialog(Workspace& ws, QWidget* parent) {
  ProjectDialog dlg(ws, parent);
  return dlg.exec() == QDialog::Accepted;
}

// ------------------------------------------------------------ password prompt

PasswordDialog::PasswordDialog(int language, QWidget* parent)
    : QDialog(parent), language_(language) {
  setObjectName("TDialogPasswort");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  Label1 = Label(this, "Label1");
  Label2 = Label(this, "Label2");
  Password = new QLineEdit(this);
  Password->setObjectName("Password");
  // The prompt allows longer text than a new project password can have.
  Password->setMaxLength(255);
  Mask(Password);
  auto* box = new QDialogButtonBox(Qt::Horizontal, this);
  OKBtn = box->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* root = new QVBoxLayout(this);
  root->addWidget(Label1);
  root->addWidget(Label2);
  root->addWidget(Password);
  root->addWidget(box);
  root->setSizeConstraint(QLayout::SetFixedSize);
  ApplyLanguage(language);
  // The typing cursor starts in the password field, so the user can type at once.
  Password->setFocus();
}

void PasswordDialog::ApplyLanguage(int lang) {
  language_ = lang;
  setWindowTitle(Tr3(lang, "Passwort ?", "Password ?", "Password?"));
  Label1->setText(Tr3(lang, QStringLiteral(u"Diese Datei ist Passwort gesch\u00FCtzt."),
                      "This file is password protected.", "Questi dati sono protetti : password?"));
  Label2->setText(Tr3(lang, "Bitte geben Sie das Passwort ein !", "Enter the password !",
                      "Inserisci password...."));
  OKBtn->setText(QStringLiteral("&OK"));
}

void PasswordDialog::showEvent(QShowEvent* e) {
  // Cleared at every showing, so a dialog shown again never shows an earlier entry.
  Password->clear();
  ApplyLanguage(language_);
  QDialog::showEvent(e);
}

// The form keeps a pointer to the workspace, so ws must outlive any use of the registered form.
// The language is read at each prompt, not at registration.
void RegisterPasswordPrompt(QtDialogHost& host, Workspace& ws) {
  Workspace* w = &ws;
  host.registerForm<PasswordDialogData>([w](PasswordDialogData& data, QWidget* parent) {
    PasswordDialog dlg(w->Language, parent);
    // However the prompt is closed, the reader compares what was typed.
    dlg.exec();
    // Converted to Windows-1252, as ProjectDialog does before hashing, so the reader compares
    // texts in the same encoding.
    data.typed = ToCp1252(dlg.Password->text());
    // Always true: the prompt has no Cancel, and closing it still hands over the text.
    return true;
  });
}

}  // namespace vx::wb
