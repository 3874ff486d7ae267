/*
 * Holds one table of menu entries, each giving an item's object name, its parent menu, German,
 * English and Italian captions, a shortcut string, an optional hint and a final flag. Every lookup
 * scans that table by item name. MenuCaption and MenuShortcut turn one entry into a Qt caption or
 * key sequence. ApplyMenuCaptions walks a widget's child menus and actions and retitles those
 * whose object names appear in the table. The rows are grouped under their parent menus, but no
 * lookup here depends on that order.
 */
#include "workbench/frame/MenuTexts.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <array>

#include "workbench/Texts.h"

namespace vx::wb {

namespace {

// clang-format off
constexpr MenuText kMenu[] = {
  {"Datei", "", u"&Datei", u"&File", u"&File", "", nullptr, false},
  {"DateiNeu", "Datei", u"&Neu", u"&New", u"&Nuovo", "Ctrl+N", u"Neue Datei erzeugen", false},
  {"DateiOeffnen", "Datei", u"\u00D6&ffnen...", u"&Open...", u"&Apri...", "",
   u"Existierende Datei \u00F6ffnen", true},
  {"DateiSchliessen", "Datei", u"&Schlie\u00DFen", u"&Close", u"&Chiudi", "",
   u"Aktuelle Datei schlie\u00DFen", true},
  {"DateiSpeichern", "Datei", u"S&peichern", u"&Save", u"&Salva schema", "Ctrl+S",
   u"Aktuelle Datei speichern", false},
  {"DateiSpeichernUnter", "Datei", u"Sp&eichern unter...", u"Save as...",
   u"Salva schema con nome...", "", u"Aktuelle Datei speichern unter...", false},
  {"DateiQuelltextspeichern", "Datei", u"&Quelltext speichern", u"Save source", u"Salva ASM", "",
   nullptr, true},
  {"DateiQuelltextspeichernunter", "Datei", u"Q&uelltext speichern unter...",
   u"Save source as...", u"Salva ASM con nome...", "", nullptr, false},
  {"Build1", "Datei", u"&Build...", u"&Build...", u"&Build...", "F10", nullptr, false},
  {"Drucken", "Datei", u"&Drucken", u"&Print", u"Stam&pa", "", nullptr, true},
  {"DruckerEinrichten", "Datei", u"D&rucker einrichten...", u"Printer Set&up...",
   u"Imposta Stampa", "", nullptr, false},
  {"DateiBeenden", "Datei", u"Beenden", u"E&xit", u"E&sci", "Alt+F4", nullptr, true},

  {"Bearbeiten1", "", u"&Bearbeiten", u"&Edit", u"&Edita", "", nullptr, false},
  {"Wiederherstellen1", "Bearbeiten1", u"&R\u00FCckg\u00E4ngig l\u00F6schen", u"Undo delete",
   u"Annulla delete", "Alt+Backspace", nullptr, false},
  {"MarkAll", "Bearbeiten1", u"&Alles ausw\u00E4hlen", u"Select all", u"Seleziona Tutto",
   "Ctrl+A", nullptr, true},
  {"Kopieren1", "Bearbeiten1", u"&Kopieren", u"Copy", u"Copia", "Ctrl+C", nullptr, false},
  {"Einfgen1", "Bearbeiten1", u"&Einf\u00FCgen", u"Insert", u"Inserisci", "Ctrl+V", nullptr,
   false},
  {"Ausschneiden", "Bearbeiten1", u"A&usschneiden", u"&Cut", u"&Taglia", "Ctrl+X", nullptr,
   false},
  {"Lschen1", "Bearbeiten1", u"&L\u00F6schen", u"Delete", u"Cancella", "Del", nullptr, false},
  {"Suchen1", "Bearbeiten1", u"&Suchen...", u"Search...", u"&Cerca....", "Ctrl+F", nullptr,
   true},
  {"Objektreihenfolge1", "Bearbeiten1", u"&Objektreihenfolge", u"Object order...",
   u"Cambia l'ordine degli oggetti", "Ctrl+O", nullptr, false},

  {"Einstellungen1", "", u"&Einstellungen", u"&Settings", u"&Imposta", "", nullptr, false},
  {"Prozessor1", "Einstellungen1", u"&Microcontroller...", u"&Microcontroller...",
   u"&Microcontroller...", "", nullptr, false},
  {"Signale1", "Einstellungen1", u"&Umgebung...", u"&Environment...", u"Imposta", "", nullptr,
   false},
  {"Farben1", "Einstellungen1", u"&Farben", u"Colors", u"Colori", "", nullptr, false},
  {"Standard1", "Farben1", u"&Standard", u"Standard", u"Standard", "", nullptr, false},
  {"Simulation1", "Farben1", u"S&imulation", u"Simulation", u"Simulazione", "", nullptr, false},
  {"Tools2", "Einstellungen1", u"&Programme...", u"&Programs...", u"&Programmi....", "", nullptr,
   false},
  // The Italian caption ends in a no-break space where the word was cut.
  {"Projekt1", "Einstellungen1", u"P&rojekt", u"P&roject", u"P&ropriet\u00E0", "", nullptr,
   true},

  {"Tools1", "", u"&Tools", u"&Tools", u"&Tools", "", nullptr, false},
  {"Tools3", "Tools1", u"T&ools konfigurieren...", u"T&ools configuration...",
   u"&Configurare Tools...", "", nullptr, false},

  {"Fenster", "", u"&Fenster", u"&Window", u"&Window", "", nullptr, false},
  {"Funktionsplan", "Fenster", u"F&unktions-Plan...", u"Function Plan...", u"Seleziona Pagina",
   "", nullptr, false},
  {"Seite1", "Funktionsplan", u"Seite &1", u"Page &1", u"Pagina &1", "", nullptr, false},
  {"Seite2", "Funktionsplan", u"Seite &2", u"Page &2", u"Pagina &2", "", nullptr, false},
  {"Seite3", "Funktionsplan", u"Seite &3", u"Page &3", u"Pagina &3", "", nullptr, false},
  {"Seite4", "Funktionsplan", u"Seite &4", u"Page &4", u"Pagina &4", "", nullptr, false},
  {"Seite5", "Funktionsplan", u"Seite &5", u"Page &5", u"Pagina &5", "", nullptr, false},
  {"Seite6", "Funktionsplan", u"Seite &6", u"Page &6", u"Pagina &6", "", nullptr, false},
  {"Seite7", "Funktionsplan", u"Seite &7", u"Page &7", u"Pagina &7", "", nullptr, false},
  {"Seite8", "Funktionsplan", u"Seite &8", u"Page &8", u"Pagina &8", "", nullptr, false},
  {"Seite9", "Funktionsplan", u"Seite &9", u"Page &9", u"Pagina &9", "", nullptr, false},
  {"Seite10", "Funktionsplan", u"Seite 1&0", u"Page 1&0", u"Pagina 1&0", "", nullptr, false},
  {"FensterVariable", "Fenster", u"&Benutzte Variable", u"used variable", u"Verifica Variabile",
   "", nullptr, false},
  {"FensterQuelltext", "Fenster", u"&Quelltext", u"Source", u"Sorgente ASM", "", nullptr, false},
  {"Spezial1", "Fenster", u"&Spezial", u"Special", u"Ripristina schermo", "", nullptr, true},
  {"WindowCascadeItem", "Fenster", u"\u00DC&berlappend", u"&Cascade", u"C&ascade", "",
   u"Fenster \u00FCberlappend anordnen", false},
  {"WindowTileItem", "Fenster", u"&Nebeneinander", u"Arrange", u"Tile", "",
   u"Fenster nicht \u00FCberlappend anordnen", false},
  {"WindowArrangeItem", "Fenster", u"&Symbole anordnen", u"&Arrange symbols", u"&Ordina", "",
   u"Fenstersymbole am unteren Rand des Hauptfensters anordnen", false},
  {"WindowMinimizeItem", "Fenster", u"&Alle verkleinern", u"Minimize", u"&minimizza", "",
   u"Alle Fenster verkleinern", false},

  {"Hilfe", "", u"&Hilfe", u"&Help", u"&Guida", "", nullptr, false},
  {"Inhalt", "Hilfe", u"&Inhalt", u"Content", u"&Contenuto", "F1", nullptr, false},
  {"HilfeUeber", "Hilfe", u"I&nfo...", u"Inf&o...", u"Inf&o...", "", nullptr, true},
};
// clang-format on

QString Text(const char16_t* s) { return s ? QString::fromUtf16(s) : QString(); }

}  // namespace

// Exposes the table as a span, so callers can iterate every entry without copying it; its size is
// the number of rows in the table.
std::span<const MenuText> MenuTexts() { return kMenu; }

// A linear scan with exact, case-sensitive comparison of item names.
const MenuText* FindMenuText(std::string_view item) {
  // The first matching row wins, so a second row with the same item name would never be found.
  for (const MenuText& m : kMenu)
    if (item == m.item) return &m;
  // Unknown names, such as those of widgets that have no row, give null, and each caller below
  // treats that as nothing to apply.
  return nullptr;
}

QString MenuCaption(std::string_view item, int language) {
  // For example, "DateiNeu" finds its row, while "Bearbeiten" finds none, because that row's item
  // name is "Bearbeiten1".
  const MenuText* m = FindMenuText(item);
  // An unknown item yields an empty QString rather than the item's own name.
  if (!m) return {};
  // Text turns each UTF-16 caption into a QString and turns a null pointer into an empty string.
  // The three captions are then passed to Tr3 with the language.
  return Tr3(language, Text(m->de), Text(m->en), Text(m->it));
}

QKeySequence MenuShortcut(std::string_view item) {
  const MenuText* m = FindMenuText(item);
  // Unknown items and rows whose shortcut string is empty both give an empty QKeySequence, so the
  // action is left without a key.
  if (!m || !*m->shortcut) return {};
  // Shortcut strings are Latin-1 and parsed as portable text, the untranslated form the table
  // uses, such as "Ctrl+N" or "Alt+F4".
  return QKeySequence(QString::fromLatin1(m->shortcut), QKeySequence::PortableText);
}

// Does nothing for a null root or for a language that KnownLanguage rejects, so the current
// captions stay as they are. findChildren searches recursively, so nested menus such as Farben1
// inside Einstellungen1 are reached as well.
void ApplyMenuCaptions(QWidget* root, int language) {
  if (!root || !KnownLanguage(language)) return;
  for (QMenu* menu : root->findChildren<QMenu*>()) {
    // Object names are converted to Latin-1 because the table keys are narrow strings. The
    // QByteArray is kept in a local so that its constData pointer stays valid for both lookups.
    const QByteArray name = menu->objectName().toLatin1();
    // A menu with no matching row keeps its title. Each match scans the table twice, once here and
    // once inside MenuCaption.
    if (FindMenuText(name.constData())) menu->setTitle(MenuCaption(name.constData(), language));
  }
  // Plain actions such as DateiBeenden or Seite10 get their captions here, after all the menus
  // have been retitled.
  for (QAction* a : root->findChildren<QAction*>()) {
    if (a->menu()) continue;  // a menu's own action follows its title
    const QByteArray name = a->objectName().toLatin1();
    // Shortcuts and hints are not touched here, so a change of language only alters the visible
    // texts.
    if (FindMenuText(name.constData())) a->setText(MenuCaption(name.constData(), language));
  }
}

}  // namespace vx::wb
