// Help. The program's help is a short page per language, built into the
// program; for a language without a page nothing is shown.
#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace vx::wb {

// The resource path of the help page for `language`, empty when there is none.
QString HelpPagePath(int language);

// Shows the page (at the topic of `context` when the page has one) in the
// help window, creating it when needed. Returns false when nothing is shown.
bool ShowHelp(int language, int context, QWidget* near);

// Where a help window of `size` opens: beside the owner's frame when the
// screen has room, over it otherwise, inside the screen's `available` area.
QRect HelpWindowPlace(const QSize& size, const QRect& owner, const QRect& available);

// Closes the help window, if one is open.
void CloseHelp();

}  // namespace vx::wb
