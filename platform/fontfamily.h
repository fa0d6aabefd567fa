// The family a font of the windows is drawn in, found the way the desktop finds it.
#pragma once

#include <QString>

namespace platform {

// `family` when it is installed. Otherwise the first installed family that the desktop's font
// configuration puts in its place (its metric aliases make Liberation Sans stand for Arial, with
// the same widths), which is where Qt's own search for a missing family ends too; that search
// goes through every installed font and costs a start-up more than the rest of its fonts. The
// family itself when nothing installed stands for it. Each family is looked up once.
QString installedfamily(const QString& family);

}  // namespace platform
