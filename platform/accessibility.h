// How the windows read to a screen reader over the desktop's accessibility bus (AT-SPI), where
// what a control tells of itself is not enough.
#pragma once

#include <QAccessible>

class QFontDialog;
class QWidget;

namespace platform {

// Reads `group` as one text, its accessible name, in place of the widgets in it, which are not
// read apart: the count panel's "8 cards", "Card" and "1" are one statement. The caller keeps the
// name up to date. Before the group is first shown.
void readasone(QWidget* group);

// Reads `widget` with `role`: the help, a plain widget that is a window of its own, as a window
// (it would read as a pane), the panel of picture buttons as a tool bar. Before the widget is
// first shown.
void readas(QWidget* widget, QAccessible::Role role);

// Names each field of a dialog that the toolkit builds by the label that names it on the screen:
// the label's buddy, and the field that hands its focus on to the buddy. A field named already
// keeps its name.
void namefieldsbylabels(QWidget& dialog);

// The font dialog's fields, and the list of sizes under its size field, which no label names.
void namefontdialog(QFontDialog& dialog);

}  // namespace platform
