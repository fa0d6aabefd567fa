// The pictures come from one sheet and its double-density twin, cut by an index: every piece
// the index names is there, not blank, and the same drawing in both sheets.
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include "platform/pictures.h"

class PicturesTest : public QObject {
    Q_OBJECT

    static QStringList indexednames() {
        platform::programicon();  // brings in the program's resources
        QFile index(":/icons/pictures.txt");
        if (!index.open(QIODevice::ReadOnly)) return {};
        QStringList names;
        for (const QByteArray& line : index.readAll().split('\n'))
            if (!line.trimmed().isEmpty()) names << QString::fromLatin1(line.split(' ').first());
        return names;
    }

    // How much of the picture is drawn: the share of pixels that are not transparent.
    static double drawn(const QImage& image) {
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 0;
        return double(opaque) / (image.width() * image.height());
    }

private slots:
    void everyindexedpictureisinbothsheets() {
        const QStringList names = indexednames();
        QVERIFY(names.contains("exit"));
        QVERIFY(names.contains("vellumar-48"));
        for (const QString& name : names) {
            if (name.startsWith("vellumar-")) continue;
            const QIcon single = platform::picture(name, 1);
            QCOMPARE(single.availableSizes(), (QList<QSize>{{18, 18}}));
            const QImage one = single.pixmap(QSize(18, 18), 1).toImage();
            QVERIFY2(drawn(one) > 0.05, qPrintable(name));

            const QIcon doubled = platform::picture(name, 2);
            QCOMPARE(doubled.availableSizes(), (QList<QSize>{{18, 18}, {36, 36}}));
            const QImage two = doubled.pixmap(QSize(18, 18), 2).toImage();
            QCOMPARE(two.size(), QSize(36, 36));
            // The same drawing: the double one, halved, covers the same pixels.
            const QImage halved =
                two.scaled(18, 18, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_ARGB32);
            const QImage single32 = one.convertToFormat(QImage::Format_ARGB32);
            int differ = 0;
            for (int y = 0; y < 18; ++y)
                for (int x = 0; x < 18; ++x)
                    differ +=
                        std::abs(qAlpha(halved.pixel(x, y)) - qAlpha(single32.pixel(x, y))) > 128;
            QVERIFY2(differ < 18 * 18 / 10, qPrintable(name));
        }
    }

    void theprogramspicture() {
        const QIcon icon = platform::programicon();
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
        for (const int size : {16, 32, 48})
            QVERIFY(drawn(icon.pixmap(QSize(size, size), 1).toImage()) > 0.2);
    }

    void anunknownnameistold() {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("hold no \"nonesuch\""));
        QVERIFY(platform::picture("nonesuch").isNull());
    }
};

QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
