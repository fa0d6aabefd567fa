#include "platform/pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QRect>

#include <cstring>

static void loadpictures() {
    Q_INIT_RESOURCE(icons);
}

namespace platform {
namespace {

struct Sheets {
    QHash<QString, QRect> places;  // in the single sheet; twice that in the double one
    QImage single;
    QImage doubled;  // read when first needed
};

// A sheet is a Netpbm PAM file of 8-bit RGBA pixels: a few lines of header, then the pixels as
// they are, so that a start-up spends nothing on decoding them. One that is not such a file is
// told, and its pictures come out empty.
QImage readsheet(const QString& path) {
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    static const QByteArray endofheader = "ENDHDR\n";
    const qsizetype end = bytes.startsWith("P7\n") ? bytes.indexOf(endofheader) : -1;
    QHash<QByteArray, QByteArray> header;
    for (const QByteArray& line : bytes.left(end).split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0) header.insert(line.left(space), line.mid(space + 1));
    }
    const int width = header.value("WIDTH").toInt(), height = header.value("HEIGHT").toInt();
    const qsizetype start = end + endofheader.size();
    if (end < 0 || width <= 0 || height <= 0 || header.value("DEPTH") != "4" ||
        header.value("MAXVAL") != "255" || header.value("TUPLTYPE") != "RGB_ALPHA" ||
        bytes.size() - start != qsizetype(width) * height * 4) {
        qWarning("platform::picture: %s is not a sheet of pictures", qPrintable(path));
        return {};
    }
    QImage sheet(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y)
        memcpy(sheet.scanLine(y), bytes.constData() + start + qsizetype(y) * width * 4, width * 4);
    return sheet;
}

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
        loaded.single = readsheet(QStringLiteral(":/icons/pictures.pam"));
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
        if (s.doubled.isNull()) s.doubled = readsheet(QStringLiteral(":/icons/pictures@2x.pam"));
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
