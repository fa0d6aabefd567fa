// Fonts as the program's windows are drawn: a family at a height in pixels, as the design gives
// them, so that a text fills the same room on any screen.
#pragma once

#include <QFont>
#include <QString>

namespace platform {

QFont pixelfont(const QString& family, int pixels, bool bold = false);

}  // namespace platform
