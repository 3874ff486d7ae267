/*
 * Shows a table of values through kTableRows text rows that scroll over a TableEditor, which holds
 * the values, length, display mode and width. The form keeps to a pull, change, push order.
 * PullRows copies into the editor only rows changed since the last PushRows. An editor call then
 * scrolls, reformats, loads or takes the rows. PushRows writes the visible rows and their indexes
 * back and records the texts in pushed_. syncing_ keeps scroll-bar changes made in code from
 * starting that cycle. OK, Store and file errors report through ws_.
 */
#include "workbench/forms/values/TableDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "model/Messages.h"
#include "model/Workspace.h"
#include "util/Files.h"
#include "workbench/Cp1252.h"
#include "workbench/WbKit.h"
#include "workbench/Help.h"
#include "workbench/Texts.h"
#include "workbench/forms/FormKit.h"

namespace vx::wb {

namespace {

// A table file holds at most 256 values, one a line.
constexpr std::uint64_t kTableFileLimit = 1 << 20;

// Each row box takes at most this many characters, whatever the display mode.
constexpr int kRowLength = 17;

}  // namespace

TableDialog::TableDialog(const TableDialogData& data, Workspace& ws, QWidget* parent)
    : LanguageForm(ws.Language, parent), ws_(ws) {
  InitForm(this, "TDialogTabelle");
  // The editor gets a callback rather than the workspace; each message it raises is shown as an
  // error through ws_.
  editor_ = std::make_unique<TableEditor>(data, [this](int message, const std::string& text) {
    ShowError(ws_, message, kMsgError, text);
  });

  Label1 = MakeLabel(this, "Label1");
  Edit17 = MakeNameEdit(this, Label1);
  Edit17->setObjectName("Edit17");
  LimitTyping(Edit17, 32);
  Label2 = MakeLabel(this, "Label2");
  Edit18 = MakeEntry(this, "Edit18", Label2, 3, EntryWidth::Narrow);
  // Only digits can be typed; an empty text still passes the validator, and OkClicked deals with
  // that case.
  Edit18->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), Edit18));
  // textEdited fires only on typing, not on setText, so the length set in code further down does
  // not re-enter LengthEdited.
  connect(Edit18, &QLineEdit::textEdited, this, &TableDialog::LengthEdited);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  // Each visible line pairs a disabled index box showing the table position with an editable row
  // box. The event filter on each row box handles the arrow keys, the page keys and the wheel.
  for (int r = 0; r < kTableRows; ++r) {
    auto* index = new QLineEdit(this);
    index->setObjectName(QStringLiteral("Edit%1").arg(r + 9));
    index->setEnabled(false);
    index->setMaximumWidth(44);
    index->setAlignment(Qt::AlignRight);
    auto* row = new QLineEdit(this);
    row->setObjectName(QStringLiteral("Edit%1").arg(r + 1));
    row->setMaxLength(kRowLength);
    row->setMinimumWidth(170);
    row->installEventFilter(this);
    grid->addWidget(index, r, 0);
    grid->addWidget(row, r, 1);
    Indexes[static_cast<std::size_t>(r)] = index;
    Rows[static_cast<std::size_t>(r)] = row;
  }
  ScrollBar1 = new QScrollBar(Qt::Vertical, this);
  ScrollBar1->setObjectName("ScrollBar1");
  ScrollBar1->setSingleStep(1);
  // A page step of kTableRows moves one screen, the same distance as PageUp and PageDown in
  // eventFilter.
  ScrollBar1->setPageStep(kTableRows);
  grid->addWidget(ScrollBar1, 0, 2, kTableRows, 1);
  connect(ScrollBar1, &QScrollBar::valueChanged, this, &TableDialog::Scrolled);

  RadioGroup1 = MakeRadioBox(this, "RadioGroup1", display_, DisplayItems);
  RadioGroup2 = MakeRadioBox(this, "RadioGroup2", type_, TypeItems);
  connect(display_, &QButtonGroup::idClicked, this, &TableDialog::DisplayChanged);
  connect(type_, &QButtonGroup::idClicked, this, &TableDialog::TypeChanged);
  Button1 = new QPushButton(this);
  Button1->setObjectName("Button1");
  Button2 = new QPushButton(this);
  Button2->setObjectName("Button2");
  connect(Button1, &QPushButton::clicked, this, &TableDialog::LoadClicked);
  connect(Button2, &QPushButton::clicked, this, &TableDialog::SaveClicked);

  const FormButtons buttons = MakeFormButtons(
      this, [this] { ShowHelp(language_, TableDialogData::kHelpContext, this); });
  UseBitBtnNames(buttons);
  BitBtn1 = buttons.ok;
  BitBtn2 = buttons.cancel;
  BitBtn3 = buttons.help;
  // OK takes the rows over first.
  disconnect(buttons.box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons.box, &QDialogButtonBox::accepted, this, &TableDialog::OkClicked);

  auto* fields = new QGridLayout;
  fields->addWidget(Label1, 0, 0);
  fields->addWidget(Edit17, 0, 1);
  fields->addWidget(Label2, 1, 0);
  fields->addWidget(Edit18, 1, 1, Qt::AlignLeft);
  auto* left = new QVBoxLayout;
  left->addLayout(fields);
  left->addLayout(grid);
  auto* right = new QVBoxLayout;
  right->addWidget(RadioGroup1);
  right->addWidget(RadioGroup2);
  right->addWidget(Button1);
  right->addWidget(Button2);
  right->addStretch(1);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  auto* root = new QVBoxLayout(this);
  root->addLayout(columns);
  root->addSpacing(6);
  root->addWidget(buttons.box);
  root->setSizeConstraint(QLayout::SetFixedSize);

  // The boxes are filled from the editor, which was built from data, so the length box shows the
  // editor's Length.
  Edit17->setText(FromCp1252(data.name));
  Edit18->setText(QString::number(editor_->Length));
  SetCheckedIndex(display_, editor_->Mode);
  SetCheckedIndex(type_, editor_->Wide);
  // The range is set before the rows, because UpdateScrollBar may move Top and PushRows must show
  // the rows from the final Top.
  UpdateScrollBar();
  PushRows();
  ApplyLanguage(language_);
  Edit17->setFocus();
}

TableDialog::~TableDialog() = default;

void TableDialog::ApplyLanguage(int lang) {
  language_ = lang;
  const QString ae = QStringLiteral(u"\u00E4");
  setWindowTitle(Tr3(lang, "Tabellen Info", "Table Info", "Gestione della tavola di conversione"));
  BitBtn1->setText(Tr3(lang, "&OK", "&Ok", "&Ok"));
  BitBtn2->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
  BitBtn3->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
  Button1->setText(Tr3(lang, "&Laden...", "&Load...", "&Apri"));
  Button2->setText(Tr3(lang, "&Speichern...", "&Save...", "&Salva...."));
  Label1->setText(Tr3(lang, "Name", "Name", "Nome"));
  Label2->setText(Tr3(lang, "L" + ae + "nge", "Length", "Dimensione"));
  RadioGroup1->setTitle(Tr3(lang, "Anzeige", "Display", "Definizione"));
  // Three parallel tables indexed like DisplayItems; each needs as many entries as DisplayItems
  // has buttons.
  const QString de[] = {" &Dezimal", " He&x", " &Bin" + ae + "r", " A&SCII"};
  const QString en[] = {"&Decimal", "He&x", "&Binary", "A&SCII"};
  const QString it[] = {"&Decimale", "He&x", "&Binario", "A&SCII"};
  for (std::size_t i = 0; i < DisplayItems.size(); ++i)
    DisplayItems[i]->setText(Tr3(lang, de[i], en[i], it[i]));
  RadioGroup2->setTitle(Tr3(lang, "Typ", "type", "Scrivi"));
  TypeItems[0]->setText(QStringLiteral(" 8-Bit"));
  TypeItems[1]->setText(QStringLiteral(" 16-Bit"));
}

QString TableDialog::FileFilter() const {
  return Tr3(language_, "Textdateien (*.txt);;Alle Dateien (*.*)",
             "text-files (*.txt);;all files (*.*)", "text-file (*.txt);;all files (*.*)");
}

void TableDialog::PullRows() {
  // Comparing with pushed_ sends only rows the user changed, so an untouched row's editor value is
  // not replaced by its displayed text.
  for (std::size_t r = 0; r < kTableRows; ++r)
    if (Rows[r]->text() != pushed_[r]) editor_->Rows[r] = ToCp1252(Rows[r]->text());
}

void TableDialog::PushRows() {
  for (int r = 0; r < kTableRows; ++r) {
    Rows[static_cast<std::size_t>(r)]->setText(
        FromCp1252(editor_->Rows[static_cast<std::size_t>(r)]));
    // setText truncates to kRowLength, so pushed_ holds the text as the box kept it. A later
    // PullRows therefore does not see a shortened row as changed.
    pushed_[static_cast<std::size_t>(r)] = Rows[static_cast<std::size_t>(r)]->text();
    // Row r shows position Top + r; for example Top 40 labels the first row 40.
    Indexes[static_cast<std::size_t>(r)]->setText(QString::number(editor_->Top + r));
  }
}

void TableDialog::UpdateScrollBar() {
  // setRange can clamp the current value and emit valueChanged; syncing_ makes Scrolled ignore
  // that signal.
  syncing_ = true;
  ScrollBar1->setRange(0, editor_->ScrollMax());
  ScrollBar1->setEnabled(editor_->ScrollEnabled());
  syncing_ = false;
  // A shorter table moves the rows up within it.
  if (editor_->Top > editor_->ScrollMax()) Scrolled(ScrollBar1->value());
}

void TableDialog::Scrolled(int position) {
  // Ignores value changes made in code while syncing_ is set.
  if (syncing_) return;
  PullRows();
  // The rows pulled before this belong to the old Top, and the rows pushed after it to the new
  // one.
  editor_->ScrollTo(position);
  PushRows();
}

void TableDialog::DisplayChanged(int mode) {
  PullRows();
  // Pulling first keeps edits typed in the old display mode; the rows are then pushed back in the
  // new mode.
  editor_->SetMode(mode);
  PushRows();
}

void TableDialog::TypeChanged(int wide) {
  PullRows();
  editor_->SetWide(wide);
  // A width change can change the length, so the length box, the scroll range and the rows are
  // refreshed in that order.
  Edit18->setText(QString::number(editor_->Length));
  UpdateScrollBar();
  PushRows();
}

void TableDialog::LengthEdited(const QString& text) {
  const std::string shown = editor_->LengthChanged(ToCp1252(text));
  // The box is rewritten only when the editor's text differs, so accepted typing keeps its cursor
  // position.
  if (FromCp1252(shown) != text) Edit18->setText(FromCp1252(shown));
  UpdateScrollBar();
}

bool TableDialog::LoadFile(const QString& path) {
  // Only a regular file, read without blocking: a FIFO or a device chosen
  // in the dialog would otherwise hang the form. Far more than 256 values
  // with any spacing fit in the limit.
  std::string bytes;
  // Each failure shows its message and returns before anything is pulled, so the table stays as it
  // was.
  switch (ReadWholeFile(ToFileName(path), bytes, kTableFileLimit)) {
    case ReadStatus::Ok: break;
    case ReadStatus::TooLarge:
    case ReadStatus::NoMemory:
      ShowError(ws_, msg::InvalidValue, kMsgError, ToCp1252(path));
      return false;
    case ReadStatus::CannotRead:
      ShowError(ws_, msg::CannotOpen, kMsgError, ToCp1252(path));
      return false;
  }
  // Edits not yet pulled reach the editor before LoadText works on it.
  PullRows();
  editor_->LoadText(bytes);
  Edit18->setText(QString::number(editor_->Length));
  // The bar goes back to the top without running Scrolled. Scrolled would pull the still-differing
  // old rows over the loaded ones.
  syncing_ = true;
  ScrollBar1->setValue(0);
  syncing_ = false;
  UpdateScrollBar();
  // The radio group follows the editor's display mode as it stands after LoadText.
  SetCheckedIndex(display_, editor_->Mode);
  PushRows();
  return true;
}

bool TableDialog::SaveFile(const QString& chosen) {
  PullRows();
  // SaveText works on the rows just pulled, and PushRows then shows them as the editor holds them.
  const std::string text = editor_->SaveText();
  PushRows();
  // Load lists "*.txt": a name typed without an extension gets it, so the
  // file just saved is there to load.
  QString path = chosen;
  // Example: "table" becomes "table.txt", while "table.dat" is kept as chosen.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".txt");
  // Through a temporary renamed over the old file: a full disk keeps the
  // old file whole, and a FIFO or device is refused instead of waited on.
  std::string error;
  if (!WriteFileAtomic(ToFileName(path), text, error)) {
    // The message carries both the path and WriteFileAtomic's error text.
    ShowError(ws_, msg::CannotSave, kMsgError, ToCp1252(path), error);
    return false;
  }
  return true;
}

void TableDialog::LoadClicked() {
  // The dialog title is the button caption without its shortcut marker, so "&Load..." gives
  // "Load...".
  const QString path = QFileDialog::getOpenFileName(this, Button1->text().remove('&'), QString(),
                                                    FileFilter());
  // An empty path means the dialog was cancelled; LoadFile reports its own failures.
  if (!path.isEmpty()) LoadFile(path);
}

void TableDialog::SaveClicked() {
  const QString path = QFileDialog::getSaveFileName(this, Button2->text().remove('&'), QString(),
                                                    FileFilter());
  if (!path.isEmpty()) SaveFile(path);
}

void TableDialog::Store(TableDialogData& data) {
  PullRows();
  // TakeRows commits the pulled rows before Store copies the editor into data; the name is taken
  // from Edit17 separately.
  editor_->TakeRows();
  PushRows();
  editor_->Store(data);
  data.name = ToCp1252(Edit17->text());
}

void TableDialog::OkClicked() {
  // The length is the one the box holds at OK, never one passed while it
  // was typed ("2" on the way from "20" to ""). Every number the box takes
  // is made a valid length at once, so only an empty box holds none: the
  // form stays open for it.
  if (Edit18->text().isEmpty()) {
    ShowError(ws_, msg::TableLength, kMsgError);
    Edit18->setFocus();
    return;
  }
  // Bad rows are reported while the form is still open.
  PullRows();
  editor_->TakeRows();
  PushRows();
  // accept comes only after the rows are taken, so exec returns Accepted with the editor up to
  // date.
  accept();
}

bool TableDialog::eventFilter(QObject* watched, QEvent* event) {
  // Only the row boxes are handled here; any other object goes on to QDialog::eventFilter.
  const auto it = std::find(Rows.begin(), Rows.end(), watched);
  if (it == Rows.end()) return QDialog::eventFilter(watched, event);
  const int row = static_cast<int>(it - Rows.begin());
  if (event->type() == QEvent::Wheel) {
    // One wheel notch is 120 in angleDelta, so a notch up gives 1 step and moves the table one row
    // up. Smaller deltas truncate to 0 steps.
    const int steps = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
    ScrollBar1->setValue(ScrollBar1->value() - steps);
    return true;
  }
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  switch (key) {
    case Qt::Key_Up:
      // At the top row the table scrolls by one and focus stays put; setValue clamps at the bar's
      // minimum.
      if (row > 0)
        Rows[static_cast<std::size_t>(row) - 1]->setFocus();
      else
        ScrollBar1->setValue(ScrollBar1->value() - 1);
      return true;
    case Qt::Key_Down:
      // At the last row the table scrolls down instead; setValue clamps at the bar's maximum.
      if (row + 1 < kTableRows)
        Rows[static_cast<std::size_t>(row) + 1]->setFocus();
      else
        ScrollBar1->setValue(ScrollBar1->value() + 1);
      return true;
    // The page keys move a whole window of rows, and the bar clamps the value at both ends.
    case Qt::Key_PageUp: ScrollBar1->setValue(ScrollBar1->value() - kTableRows); return true;
    case Qt::Key_PageDown: ScrollBar1->setValue(ScrollBar1->value() + kTableRows); return true;
    default: return QDialog::eventFilter(watched, event);
  }
}

bool ShowTableDialog(TableDialogData& data, Workspace& ws, QWidget* parent) {
  TableDialog form(data, ws, parent);
  // On Cancel, data is left untouched; Store runs only after an accepted exec.
  if (form.exec() != QDialog::Accepted) return false;
  form.Store(data);
  return true;
}

}  // namespace vx::wb
