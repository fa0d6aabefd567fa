/*
 * Builds a font sized in pixels, whose pointSize() is then -1.
 */
#include "platform/fonts.h"

namespace platform {

QFont pixelfont(const QString& family, int pixels, bool bold) {
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

}  // namespace platform
