#include "platform/pictures.h"

static void loadpictures() {
    Q_INIT_RESOURCE(icons);
}

namespace platform {

QIcon picture(const QString& name) {
    loadpictures();
    return QIcon(QStringLiteral(":/icons/%1.png").arg(name));  // finds the @2x file itself
}

QIcon programicon() {
    loadpictures();
    QIcon icon;
    for (const int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/icons/vellumar-%1.png").arg(size));
    return icon;
}

}  // namespace platform
