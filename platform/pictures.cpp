#include "platform/pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QRect>

static void loadpictures() {
    Q_INIT_RESOURCE(icons);
}

namespace platform {
namespace {

struct Sheets {
    QHash<QString, QRect> places;  // in the single sheet; twice that in the double one
    QImage single;
    QImage doubled;  // decoded when first needed
};

Sheets& sheets() {
    static Sheets s = [] {
        loadpictures();
        Sheets loaded;
        QFile index(QStringLiteral(":/icons/pictures.txt"));
        if (index.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : index.readAll().split('\n')) {  // NAME X Y WIDTH HEIGHT
                const QList<QByteArray> f = line.simplified().split(' ');
                if (f.size() == 5)
                    loaded.places.insert(
                        QString::fromLatin1(f[0]),
                        QRect(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt()));
            }
        }
        loaded.single.load(QStringLiteral(":/icons/pictures.png"));
        return loaded;
    }();
    return s;
}

QPixmap cut(const QImage& sheet, const QRect& place) {
    return QPixmap::fromImage(sheet.copy(place));
}

// The piece NAME of the single sheet, or a null rectangle after a warning.
QRect placeof(const QString& name) {
    const QRect place = sheets().places.value(name);
    if (place.isNull())
        qWarning("platform::picture: the pictures hold no \"%s\"", qPrintable(name));
    return place;
}

}  // namespace

QIcon picture(const QString& name) {
    return picture(name, qApp->devicePixelRatio());
}

QIcon picture(const QString& name, qreal density) {
    const QRect place = placeof(name);
    QIcon icon;
    if (place.isNull()) return icon;
    Sheets& s = sheets();
    icon.addPixmap(cut(s.single, place));
    if (density > 1) {
        if (s.doubled.isNull()) s.doubled.load(QStringLiteral(":/icons/pictures@2x.png"));
        icon.addPixmap(cut(s.doubled, QRect(place.topLeft() * 2, place.size() * 2)));
    }
    return icon;
}

QIcon programicon() {
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        const QRect place = placeof(QStringLiteral("vellumar-%1").arg(size));
        if (!place.isNull()) icon.addPixmap(cut(sheets().single, place));
    }
    return icon;
}

}  // namespace platform
