// The program's pictures, drawn in resources/icons and bundled with it, since a desktop may have
// no icon theme, and looking names up in one that lacks them costs a start-up dearly. They come
// in one sheet (and one of twice the density), read once.
#pragma once

#include <QIcon>
#include <QString>

namespace platform {

// The button picture NAME at 18 pixels, with its 36-pixel form when the screens are that dense
// (`density`: the program's device pixel ratio unless given). One the sheet lacks is told as a
// warning and comes back empty.
QIcon picture(const QString& name);
QIcon picture(const QString& name, qreal density);

// The program's own picture, for its windows.
QIcon programicon();

}  // namespace platform
