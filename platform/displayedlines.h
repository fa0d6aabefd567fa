// The lines of a text box as it shows them, the way the designed memo counts them: a text line
// that the box wraps at its width is two or more lines.
#pragma once

#include <QStringList>

class QPlainTextEdit;

namespace platform {

// Every layout line of every block, in order, each keeping the space it broke at. An empty box
// shows one empty line. Until the box has been shown it has no width, and each text line is one
// displayed line.
QStringList displayedlines(const QPlainTextEdit& edit);

}  // namespace platform
