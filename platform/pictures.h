// The program's pictures, drawn in resources/icons and bundled with it, since a desktop may have
// no icon theme, and looking names up in one that lacks them costs a start-up dearly.
#pragma once

#include <QIcon>
#include <QString>

namespace platform {

// NAME.png, with NAME@2x.png for screens of twice the density.
QIcon picture(const QString& name);

// The program's own picture, for its windows.
QIcon programicon();

}  // namespace platform
