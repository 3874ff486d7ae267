/*
 * Edits either the nine sheet colours or the two simulation level colours, chosen by Kind. The
 * constructor copies the workspace colours named by targets() into colours_ and builds one swatch
 * frame and one button per entry. A button calls pick, which asks picker for a colour and repaints
 * that swatch; defaults() refills every entry from the default tables. Only accept() writes
 * colours_ back through the same targets() pointers, so Cancel leaves the workspace as it was. The
 * order of targets(), the caption tables and the default functions' indices must agree.
 */
#include "workbench/settings/ColourDialogs.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/Workspace.h"
#include "workbench/Help.h"
#include "workbench/settings/SettingsRules.h"
#include "workbench/Texts.h"
#include "workbench/WbKit.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

namespace {

// One caption per language, in the order Tr3 takes them: German, English, Italian.
struct Caption {
  const char16_t* de;
  const char16_t* en;
  const char16_t* it;
};

// Indexed by swatch number, in the same order as the sheet pointers in targets().
constexpr Caption kSheetCaptions[kSheetColourCount] = {
    {u"Hintergrund", u"Background", u"Background"},
    {u"Gitter", u"Grid", u"Griglia"},
    {u"Verbindungen", u"Connections", u"Connessioni"},
    {u"Objekt-Rand", u"Object-border", u"Blocco funzioni - Bordo"},
    {u"Objekt-Rand Selekt.", u"Object-border selected", u"Blocco funzioni - Selezione"},
    {u"Objekt-Name", u"Object-name", u"Blocco funzioni - Nome"},
    {u"Objekt-Anschlu\u00DF", u"Object-pin", u"Blocco funzioni - Pin"},
    {u"Objekt-Anschlu\u00DF-Text", u"Object-pin-text", u"Blocco funzioni - Pin text"},
    {u"Objekt-Text", u"Object-text", u"Blocco funzioni - Testo"},
};

// Entry 0 labels SimColorHigh and entry 1 labels SimColorLow, matching targets() for
// Kind::Simulation.
constexpr Caption kSimCaptions[2] = {
    {u"High-Pegel", u"High-Level", u"Livello alto"},
    {u"Low-Pegel", u"Low-Level", u"Livello basso"},
};

// Converts the UTF-16 literals to QString and leaves the choice by language to Tr3.
QString Tr(int lang, const Caption& c) {
  return Tr3(lang, QString::fromUtf16(c.de), QString::fromUtf16(c.en), QString::fromUtf16(c.it));
}

}  // namespace

ColourDialog::ColourDialog(Workspace& ws, Kind kind, QWidget* parent)
    : QDialog(parent), ws_(ws), kind_(kind) {
  setObjectName(kind == Kind::Sheet ? "TDialogFarbenEinstellen" : "TDialogSimFarbenEinstellen");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // The default picker maps the invalid QColor that getColor returns on Cancel to nullopt. Because
  // picker is public, it can be replaced after construction.
  picker = [](const QColor& current, QWidget* parent) -> std::optional<QColor> {
    const QColor c = QColorDialog::getColor(current, parent);
    if (!c.isValid()) return std::nullopt;
    return c;
  };

  // colours_ must be filled first: count() is its size, so the loop below builds 9 rows for sheet
  // colours and 2 for simulation colours.
  for (Color* c : targets()) colours_.push_back(*c);
  auto* grid = new QGridLayout;
  for (int n = 0; n < count(); ++n) {
    auto* shape = new QFrame(this);
    shape->setObjectName(QStringLiteral("Shape%1").arg(n + 1));
    shape->setFrameShape(QFrame::Box);
    shape->setFixedSize(40, 22);
    // Without auto-fill, the Window colour that paintSwatch puts in the palette would not be
    // painted as the frame's background.
    shape->setAutoFillBackground(true);
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("Button%1").arg(n + 1));
    // n is captured by value, so each button opens the picker for its own row.
    connect(button, &QPushButton::clicked, this, [this, n] { pick(n); });
    shapes.push_back(shape);
    buttons.push_back(button);
    grid->addWidget(shape, n, 0);
    grid->addWidget(button, n, 1);
    paintSwatch(n);
  }
  // The defaults button goes in the row after the last swatch, in the button column: row 9 for
  // sheet colours, row 2 for simulation colours.
  Button11 = new QPushButton(this);
  Button11->setObjectName("Button11");
  connect(Button11, &QPushButton::clicked, this, [this] { defaults(); });
  grid->addWidget(Button11, count(), 1);

  const FormButtons b = MakeFormButtons(this);
  OKBtn = b.ok;
  CancelBtn = b.cancel;
  HelpBtn = b.help;
  if (kind_ == Kind::Simulation) HelpBtn->hide();
  connect(b.box, &QDialogButtonBox::helpRequested, this,
          [this] { ShowHelp(ws_.Language, 0, this); });
  auto* root = new QVBoxLayout(this);
  root->addLayout(grid);
  root->addWidget(b.box);
  root->setSizeConstraint(QLayout::SetFixedSize);
  // Texts are set here and again in showEvent, so a language changed between construction and
  // showing still appears.
  ApplyLanguage(ws_.Language);
}

std::vector<Color*> ColourDialog::targets() const {
  DisplaySettings& d = ws_.display;
  if (kind_ == Kind::Simulation) return {&d.SimColorHigh, &d.SimColorLow};
  return {&d.BackColor,
          &d.GridColor,
          &d.LineColor,
          &d.ObjectBorderColor,
          &d.ObjectSelectedBorderColor,
          &d.ObjectIdentifierColor,
          &d.ObjectAnschlussColor,
          &d.ObjectAnschlussTextColor,
          &d.ObjectInnerTextColor};
}

// count() equals the size of the chosen caption table, so n never runs past it.
void ColourDialog::ApplyLanguage(int lang) {
  for (int n = 0; n < count(); ++n)
    buttons[static_cast<std::size_t>(n)]->setText(
        Tr(lang, kind_ == Kind::Sheet ? kSheetCaptions[n] : kSimCaptions[n]));
  if (kind_ == Kind::Sheet) {
    setWindowTitle(
        Tr3(lang, QStringLiteral(u"Farben \u00E4ndern"), "Change colors", "Modifica colori"));
    OKBtn->setText(QStringLiteral("&OK"));
  } else {
    setWindowTitle(Tr3(lang, QStringLiteral(u"Simulations-Farben \u00E4ndern"),
                       "Change Simulation-colors", "Gestione dei  colori di simulazione"));
    OKBtn->setText(Tr3(lang, "&OK", "&Ok", "&Ok"));
  }
  // The dialog is small: it widens until its title shows whole.
  OKBtn->parentWidget()->setMinimumWidth(WidthForTitle(windowTitle()));
  Button11->setText(Tr3(lang, "&Standard", "&Default", "&Standard"));
  CancelBtn->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  HelpBtn->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
}

// Re-translates on every show, because ws_.Language may have changed since construction.
void ColourDialog::showEvent(QShowEvent* e) {
  ApplyLanguage(ws_.Language);
  QDialog::showEvent(e);
}

void ColourDialog::paintSwatch(int n) {
  QFrame* shape = shapes[static_cast<std::size_t>(n)];
  QPalette p = shape->palette();
  p.setColor(QPalette::Window, ToQColor(colours_[static_cast<std::size_t>(n)]));
  shape->setPalette(p);
  shape->update();
}

// An index outside 0..count()-1, an empty picker, a cancelled pick or an invalid colour each leave
// the swatch unchanged. For example, pick(9) on a sheet dialog returns at once.
void ColourDialog::pick(int n) {
  if (n < 0 || n >= count() || !picker) return;
  const std::optional<QColor> c = picker(ToQColor(colours_[static_cast<std::size_t>(n)]), this);
  if (!c || !c->isValid()) return;
  colours_[static_cast<std::size_t>(n)] = FromQColor(*c);
  paintSwatch(n);
}

// Changes only the dialog's copies; the workspace takes them only at OK.
void ColourDialog::defaults() {
  for (int n = 0; n < count(); ++n) {
    colours_[static_cast<std::size_t>(n)] = kind_ == Kind::Sheet ? DefaultSheetColour(n)
                                                                 : DefaultSimColour(n);
    paintSwatch(n);
  }
}

// targets() is rebuilt for the same kind_, so it has as many pointers as colours_ has entries, in
// the same order.
void ColourDialog::accept() {
  const std::vector<Color*> t = targets();
  for (std::size_t n = 0; n < t.size(); ++n) *t[n] = colours_[n];
  QDialog::accept();
}

// Runs the dialog modally; true only when the user pressed OK.
bool ShowColourDialog(Workspace& ws, ColourDialog::Kind kind, QWidget* parent) {
  ColourDialog dlg(ws, kind, parent);
  return dlg.exec() == QDialog::Accepted;
}

}  // namespace vx::wb
