// The family the windows' fonts are given is drawn exactly as the family they name would be:
// the same font, the same size and the same widths, whether the family is installed, stands in
// for one that is not, or is missing with nothing standing in for it.
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QtTest>

#include "platform/fontfamily.h"

class FontFamilyTest : public QObject {
    Q_OBJECT

private slots:
    void drawnAsTheFamilyNamed() {
        const char* const families[] = {"Arial", "Arial Narrow", "Times New Roman", "Courier New",
                                        "DejaVu Sans", "Liberation Sans", "No Such Family 21"};
        const QString sample = "Adams, Mary J. (555) 123-4567 WiWiW";
        for (const char* family : families) {
            const QString installed = platform::installedfamily(family);
            QCOMPARE(platform::installedfamily(family), installed);  // the same every time
            for (const int pixels : {8, 11, 13}) {
                for (const bool bold : {false, true}) {
                    QFont named(family), given(installed);
                    for (QFont* f : {&named, &given}) {
                        f->setPixelSize(pixels);
                        f->setBold(bold);
                    }
                    const QFontInfo a(named), b(given);
                    const QString what = QString("%1 as %2, %3 px%4")
                                             .arg(family, installed)
                                             .arg(pixels)
                                             .arg(bold ? ", bold" : "");
                    QVERIFY2(a.family() == b.family(), qPrintable(what + ": " + a.family()));
                    QVERIFY2(a.styleName() == b.styleName(), qPrintable(what));
                    QVERIFY2(a.pixelSize() == b.pixelSize(), qPrintable(what));
                    QVERIFY2(QFontMetricsF(named).horizontalAdvance(sample) ==
                                 QFontMetricsF(given).horizontalAdvance(sample),
                             qPrintable(what));
                }
            }
        }
        // What stands in is installed; a family that is stays itself.
        QVERIFY(QFontDatabase::hasFamily(platform::installedfamily("Arial")));
        QCOMPARE(platform::installedfamily("DejaVu Sans"), "DejaVu Sans");
    }
};

QTEST_MAIN(FontFamilyTest)
#include "fontfamily_test.moc"
