// The main window's menu tree as a table: every menu and item by its object
// name, its captions in the three languages, its shortcut and its German
// status-line hint. The menus are built in this order and re-captioned from
// it, so one table keeps captions, order and keys together.
#pragma once

#include <QKeySequence>
#include <QString>
#include <span>
#include <string_view>

class QWidget;

namespace vx::wb {

struct MenuText {
  const char* item;    // object name of the QMenu or QAction
  const char* parent;  // object name of the menu it sits in; "" = menu bar
  const char16_t* de;
  const char16_t* en;
  const char16_t* it;
  const char* shortcut;  // QKeySequence text (portable form); "" = none
  const char16_t* hint;  // German status-line hint; nullptr = none
  bool separatorBefore;  // a separator stands in front of the item
};

// All rows, in menu order (a menu's row comes before its items).
std::span<const MenuText> MenuTexts();
// The row of an item, or null.
const MenuText* FindMenuText(std::string_view item);
// The caption of an item for a language (1 to 3; anything else: German).
// Empty for an unknown item.
QString MenuCaption(std::string_view item, int language);
QKeySequence MenuShortcut(std::string_view item);

// Sets the caption of every menu and action below `root` whose object name
// the table knows.
void ApplyMenuCaptions(QWidget* root, int language);

}  // namespace vx::wb
