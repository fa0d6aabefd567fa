// What the windows share in building themselves at their designed places and sizes.
#pragma once

#include <QFont>
#include <QString>

class QWidget;

// A dialog window of a fixed size: a title and a close box, nothing to minimise or maximise.
inline constexpr Qt::WindowFlags dialogflags = Qt::Dialog | Qt::CustomizeWindowHint |
                                               Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                               Qt::WindowCloseButtonHint;

// A font given, as the windows were designed, by its character height in pixels. "System" and
// "MS Sans Serif", the old desktop's own fonts, are this desktop's general font.
QFont windowfont(const QString& family, int pixels, bool bold = false);

// Puts a window in the middle of the screen it is on (the primary one before it is shown).
void centreonscreen(QWidget& window);
