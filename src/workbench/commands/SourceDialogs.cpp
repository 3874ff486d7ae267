/*
 * Holds the Search and Object order dialogs, the helpers they use on the workspace's element list,
 * and the lookup that brings up the text editor window. Search clears every selection, selects the
 * elements whose name matches the typed text, and scrolls each match's page so that the match is
 * centred. Object order lists the elements that take part in ordering, with their numbers in a
 * second column. Its buttons swap neighbouring lines and at once swap the two elements' places in
 * the document's list, finding them again by number. EditorWindowFor makes the editor on first use
 * and replaces any other window held in its place.
 */
#include "workbench/commands/SourceDialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QVBoxLayout>

#include "blocks/Include.h"
#include "model/Bauteil.h"
#include "model/Factory.h"
#include "model/Workspace.h"
#include "workbench/Cp1252.h"
#include "workbench/Help.h"
#include "workbench/Frame.h"
#include "workbench/pages/PageWindow.h"
#include "workbench/tools/TextEditor.h"
#include "workbench/Texts.h"

namespace vx::wb {

namespace {

// A linear search: the first element with that unsigned number wins, and the result is null when
// no element has it.
TBauteil* ElementNumbered(const Workspace& ws, int number) {
  for (TBauteil* obj : ws.doc.Bauteile)
    if (UnsignedNumber(obj->Number) == number) return obj;
  return nullptr;
}

}  // namespace

// ----------------------------------------------------------------- search

std::vector<TBauteil*> SelectByName(Workspace& ws, const std::string& text) {
  std::vector<TBauteil*> found;
  // Every element is deselected first, so with no match nothing stays selected.
  for (TBauteil* obj : ws.doc.Bauteile) obj->Selected = 0;
  std::string wanted = text;
  // A '*' makes the text, without that star, a prefix: "MOT*" matches "MOT" and "MOTOR". Only the
  // first '*' is removed.
  const std::size_t star = wanted.find('*');
  const bool prefix = star != std::string::npos;
  if (prefix) wanted.erase(star, 1);
  for (TBauteil* obj : ws.doc.Bauteile) {
    // The comparison is case-sensitive; the dialog's entry is upper case.
    const bool match = prefix ? obj->Name.compare(0, wanted.size(), wanted) == 0 &&
                                    obj->Name.size() >= wanted.size()
                              : obj->Name == wanted;
    if (!match) continue;
    obj->Selected = 1;
    found.push_back(obj);
  }
  return found;
}

SearchDialog::SearchDialog(Frame& main, QWidget* parent) : QDialog(parent), main_(main) {
  setObjectName("TDialogSuchen");
  Label1 = new QLabel(this);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  // Thirty characters at most.
  Edit1->setMaxLength(30);
  // Identifiers are upper case; the entry is too, as it is typed.
  connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& t) {
    const int at = Edit1->cursorPosition();
    Edit1->setText(t.toUpper());
    Edit1->setCursorPosition(at);
  });
  BitBtn1 = new QPushButton(this);
  BitBtn1->setObjectName("BitBtn1");
  // The default button, so Enter runs the search.
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(this);
  BitBtn2->setObjectName("BitBtn2");
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Label1);
  lay->addWidget(Edit1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  lay->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  // Only Cancel closes the dialog; Search leaves it open for another try.
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  ApplyLanguage(main.ws().Language);
}

void SearchDialog::ApplyLanguage(int lang) {
  if (!KnownLanguage(lang)) return;
  setWindowTitle(Tr3(lang, "Suchen...", "Search...", "Cerca...."));
  Label1->setText(Tr3(lang, "Name eingeben", "Enter name", "Specifica un nome"));
  BitBtn1->setText(Tr3(lang, "&Suchen...", "&Search...", "&Cerca"));
  BitBtn2->setText(Tr3(lang, "&Abbruch", "&Cancel", "&Annulla"));
}

std::vector<TBauteil*> SearchDialog::BitBtn1Click() {
  Workspace& ws = main_.ws();
  // The typed text goes through CP1252 so that it compares with the element names in that form.
  std::vector<TBauteil*> found = SelectByName(ws, ToCp1252(Edit1->text()));
  for (TBauteil* obj : found) {
    // A page that cannot be shown is skipped, and its matches stay selected.
    PageWindow* w = main_.ShowPage(obj->Page);
    if (!w) continue;
    PageView* v = w->view();
    int x = obj->X;
    int y = obj->Y;
    v->LogicalToDevice(x, y);
    const QSize client = v->viewport()->size();
    // With x at 900 device pixels and a viewport 600 wide, the bar is set to 600; QScrollBar
    // clamps values outside its range, so an element near an edge stays off-centre.
    v->horizontalScrollBar()->setValue(x - client.width() / 2);
    v->verticalScrollBar()->setValue(y - client.height() / 2);
    v->invalidatePage();
  }
  // Selections on pages not visited go away too.
  main_.RefreshAllPages();
  return found;
}

// ---------------------------------------------------------- element order

std::vector<TBauteil*> OrderedElements(const Workspace& ws) {
  std::vector<TBauteil*> out;
  // Junctions, types flagged unordered and elements that read an analog channel are left out; the
  // rest keep the document's order.
  for (TBauteil* obj : ws.doc.Bauteile) {
    if (obj->Kind == kKindKnoten) continue;  // a junction, no element
    const ElementType::Facts& facts = FactsOf(*obj);
    if (facts.unordered || ReadsAnalogChannel(facts, obj->Name)) continue;
    out.push_back(obj);
  }
  return out;
}

std::string OrderLineText(const TBauteil& obj) {
  // Include blocks are listed by their file name, all other elements by their name.
  if (const auto* inc = dynamic_cast<const TInc*>(&obj)) return inc->FileName;
  return obj.Name;
}

void SwapListPlaces(Workspace& ws, TBauteil* a, TBauteil* b) {
  BauteilList& list = ws.doc.Bauteile;
  // list.size() stands for "not found" for either element.
  std::size_t pa = list.size(), pb = list.size();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list.at(i) == a) pa = i;
    if (list.at(i) == b) pb = i;
  }
  // A missing element, or a swap of an element with itself, leaves the list unchanged.
  if (pa == list.size() || pb == list.size() || pa == pb) return;
  // Swapped so that a is the earlier one, which the two moves below depend on.
  if (pa > pb) {
    std::swap(pa, pb);
    std::swap(a, b);
  }
  // a before b: b takes a's place, then a goes where b was.
  list.moveTo(b, pa);
  list.moveTo(a, pb);
}

ObjectOrderDialog::ObjectOrderDialog(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
  setObjectName("TDialogObRf");
  Label1 = new QLabel(this);
  Label2 = new QLabel(this);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox2 = new QListWidget(this);
  ListBox2->setObjectName("ListBox2");
  // The number column follows the name column's selection and cannot be clicked itself.
  ListBox2->setEnabled(false);
  ListBox2->setMaximumWidth(90);
  Button1 = new QPushButton(this);
  Button1->setObjectName("Button1");
  Button2 = new QPushButton(this);
  Button2->setObjectName("Button2");
  BitBtn1 = new QPushButton(this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton(this);
  BitBtn2->setObjectName("BitBtn2");
  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(Label2, 0, 1);
  grid->addWidget(ListBox1, 1, 0);
  grid->addWidget(ListBox2, 1, 1);
  auto* side = new QVBoxLayout;
  side->addWidget(Button1);
  side->addWidget(Button2);
  side->addStretch();
  side->addWidget(BitBtn1);
  side->addWidget(BitBtn2);
  grid->addLayout(side, 1, 2);
  // Selecting a row among the names selects the same row among the numbers.
  connect(ListBox1, &QListWidget::currentRowChanged, ListBox2,
          [this](int row) { ListBox2->setCurrentRow(row); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  // The second button opens help. There is no Cancel, and swaps already made stay in the document.
  connect(BitBtn2, &QPushButton::clicked, this,
          [this] { ShowHelp(ws_.Language, kHelpContext, this); });
  ApplyLanguage(ws.Language);
  Fill();
}

void ObjectOrderDialog::ApplyLanguage(int lang) {
  if (!KnownLanguage(lang)) return;
  setWindowTitle(Tr3(lang, QStringLiteral(u"Objektreihenfolge \u00E4ndern"), "Change object order",
                     "Cambia la posizione dei moduli"));
  Label1->setText(Tr3(lang, "Name", "Name", "Nome"));
  Label2->setText(Tr3(lang, "interne #", "internal #", "disp. int."));
  Button1->setText(Tr3(lang, "nach vorne", "to the front", "avanti"));
  Button2->setText(Tr3(lang, "nach hinten", "to the back", "indietro"));
  BitBtn1->setText(Tr3(lang, "&OK", "&Ok", "&OK"));
  BitBtn2->setText(Tr3(lang, "Hilfe", "&Help", "Ai&uto"));
}

void ObjectOrderDialog::Fill() {
  ListBox1->clear();
  ListBox2->clear();
  for (TBauteil* obj : OrderedElements(ws_)) {
    ListBox1->addItem(FromCp1252(OrderLineText(*obj)));
    // swapLines maps a row back to its element by this number, not by the text.
    ListBox2->addItem(QString::number(UnsignedNumber(obj->Number)));
  }
}

bool ObjectOrderDialog::swapLines(int i, int j) {
  const int n = ListBox1->count();
  if (i < 0 || j < 0 || i >= n || j >= n) return false;
  // The number is parsed back from the list text and compared through UnsignedNumber.
  TBauteil* a = ElementNumbered(ws_, ListBox2->item(i)->text().toInt());
  TBauteil* b = ElementNumbered(ws_, ListBox2->item(j)->text().toInt());
  if (!a || !b) return false;
  // The document's list changes first; the two rows' texts are then swapped in both columns to
  // match it.
  SwapListPlaces(ws_, a, b);
  for (QListWidget* box : {ListBox1, ListBox2}) {
    const QString ti = box->item(i)->text();
    box->item(i)->setText(box->item(j)->text());
    box->item(j)->setText(ti);
  }
  // The selection follows the moved line, so repeated clicks keep moving the same element.
  ListBox1->setCurrentRow(j);
  return true;
}

bool ObjectOrderDialog::Button1Click() {
  const int i = ListBox1->currentRow();
  // Row 0 cannot move up, and -1 means no row is selected.
  if (i <= 0) return false;
  return swapLines(i, i - 1);
}

bool ObjectOrderDialog::Button2Click() {
  const int i = ListBox1->currentRow();
  // The last row cannot move down, and -1 means no row is selected.
  if (i < 0 || i + 1 >= ListBox1->count()) return false;
  return swapLines(i, i + 1);
}

// ---------------------------------------------------------- editor window

TextEditor* EditorWindowFor(Frame& main) {
  // Null when no window is held or when the held window is not an editor.
  auto* e = qobject_cast<TextEditor*>(main.editorWindow.data());
  if (!e) {
    // A read-only stand-in from before gives way to the editor.
    if (main.editorWindow) delete main.editorWindow.data();
    e = new TextEditor(main);
    main.mdiArea()->addSubWindow(e);
    main.editorWindow = e;
    e->showNormal();
  }
  // Whether it already existed or is new, the editor is activated and raised.
  main.mdiArea()->setActiveSubWindow(e);
  e->raise();
  return e;
}

}  // namespace vx::wb
