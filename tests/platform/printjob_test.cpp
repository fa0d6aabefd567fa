// Print jobs on the real printer, printing to a PDF file that is read back: where texts land,
// how a rectangle's text is broken, and what a job does when it cannot start.
#include <QFontMetricsF>
#include <QPrinter>
#include <QtTest>
#include <set>

#include "platform/printer.h"
#include "platform/printjob.h"
#include "tests/support/pdfprinter.h"
#include "tests/support/pdftext.h"
#include "tests/support/scratchdir.h"

using testsupport::pointsperpixel;

namespace {

constexpr double tolerance = 1.0;  // points

bool near(double a, double b) {
    return std::abs(a - b) <= tolerance;
}

}  // namespace

class PrintJobTest : public QObject {
    Q_OBJECT

private slots:
    void textsLandWhereTheCanvasPutsThem() {
        testsupport::ScratchDir dir;
        testsupport::printtopdf(dir / "job.pdf");
        {
            platform::PrintJob job("Vellumar Print");
            print::Canvas& c = job.canvas();
            QCOMPARE(c.dpix(), 300);
            QCOMPARE(c.dpiy(), 300);
            QCOMPARE(c.pagewidth(), 2550);
            QCOMPARE(c.pageheight(), 3300);
            c.setfontname("Arial");
            c.setfontsize(16);
            c.textout(1950, 225, "A");
            c.setalign(print::Align::centertop);
            c.textout(1275, 112, "Vellumar File");
            c.setalign(print::Align::lefttop);
            c.setfontheight(50);
            const QFontMetricsF m(job.painter().font(), &platform::Printer());
            QVERIFY(std::abs(m.ascent() + m.descent() - 50) < 0.5);
            c.drawtext({225, 225, 1950, 425},
                       "Smith & Jones\r\n\tMain\r\nthree\n\rfour\r\nfive is below\r\n");
            c.newpage();
            c.textout(225, 225, "Second \xC9t\xE9");
            job.end();
        }
        const auto pdf = testsupport::readpdf(dir / "job.pdf");
        QCOMPARE(pdf.title, "Vellumar Print");
        QCOMPARE(pdf.pages.size(), 2u);
        const auto& p = pdf.pages[0];
        QCOMPARE(p.width, 612.0);
        QCOMPARE(p.height, 792.0);

        const auto* a = p.find("A");
        QVERIFY(a);
        QVERIFY(near(a->xmin, 1950 * pointsperpixel));
        QVERIFY(near(a->ymin, 225 * pointsperpixel));
        const auto* title = p.find("Vellumar");
        const auto* file = p.find("File");
        QVERIFY(title && file);
        QVERIFY(near((title->xmin + file->xmax) / 2, 1275 * pointsperpixel));
        QVERIFY(near(title->ymin, 112 * pointsperpixel));

        // One line a cell height below the other, the ampersand as it is, the tab one stop on.
        const auto* smith = p.find("Smith");
        QVERIFY(smith);
        QVERIFY(p.find("&"));
        QVERIFY(near(smith->xmin, 225 * pointsperpixel));
        QVERIFY(near(smith->ymin, 225 * pointsperpixel));
        QVERIFY(std::abs(smith->ymax - smith->ymin - 50 * pointsperpixel) < 1.5);
        const auto* main = p.find("Main");
        QVERIFY(main);
        // Eight average characters of Arial: in a cell of 50 pixels its em is 50 * 2048 / 2288
        // pixels and its average character 904 / 2048 of that, 20 pixels.
        QVERIFY(near(main->xmin, (225 + 8 * 20) * pointsperpixel));
        QVERIFY(near(main->ymin, 275 * pointsperpixel));
        QVERIFY(near(p.find("three")->ymin, 325 * pointsperpixel));
        QVERIFY(near(p.find("four")->ymin, 375 * pointsperpixel));  // LF CR is one break
        QVERIFY(!p.find("five"));                                   // below the rectangle
        QCOMPARE(pdf.pages[1].text(), "Second \u00C9t\u00E9");
    }

    void longLinesWrapAtWordsInsideTheRectangle() {
        testsupport::ScratchDir dir;
        testsupport::printtopdf(dir / "wrap.pdf");
        {
            platform::PrintJob job;
            job.canvas().setfontheight(50);
            // 600 pixels hold some words of each line; every line starts at the left edge.
            job.canvas().drawtext({300, 300, 900, 3000},
                                  "alpha beta gamma delta epsilon zeta eta theta iota kappa");
            job.end();
        }
        const auto p = testsupport::readpdf(dir / "wrap.pdf").pages.at(0);
        QCOMPARE(p.text(), "alpha beta gamma delta epsilon zeta eta theta iota kappa");
        std::set<long> lines;
        for (const auto& w : p.words) {
            QVERIFY(w.xmax <= 900 * pointsperpixel + tolerance);
            lines.insert(std::lround(w.ymin / (50 * pointsperpixel)));
        }
        QVERIFY(lines.size() >= 3);
        QVERIFY(near(p.find("alpha")->xmin, 300 * pointsperpixel));
    }

    void skippedLinesContinueAtTheTop() {
        testsupport::ScratchDir dir;
        testsupport::printtopdf(dir / "skip.pdf");
        {
            platform::PrintJob job;
            job.canvas().setfontheight(50);
            job.canvas().drawtext({300, 300, 2000, 500}, "one\r\ntwo\r\nthree\r\nfour\r\n", 2);
            job.end();
        }
        const auto p = testsupport::readpdf(dir / "skip.pdf").pages.at(0);
        QCOMPARE(p.text(), "three four");
        QVERIFY(near(p.find("three")->ymin, 300 * pointsperpixel));
    }

    void failuresAreReportedAndThePrinterStaysUsable() {
        testsupport::ScratchDir dir;
        testsupport::printtopdf(dir / "x.pdf");
        QPrinter& printer = platform::Printer();

        printer.setOutputFileName("");  // as the printer starts where the system has none
        try {
            platform::PrintJob job;
            QFAIL("a job started without a file to print to");
        } catch (const platform::PrintError& e) {
            QVERIFY(e.message().contains("Print Setup"));
        }

        printer.setOutputFileName(QString::fromStdString((dir / "missing" / "x.pdf").string()));
        try {
            platform::PrintJob job;
            QFAIL("a job started on a file that cannot be written");
        } catch (const platform::PrintError& e) {
            QVERIFY(e.message().contains("missing/x.pdf"));
        }

        // A full disk: the writer itself notices nothing, the finished file tells.
        printer.setOutputFileName("/dev/full");
        {
            platform::PrintJob job;
            job.canvas().textout(300, 300, "lost");
            QVERIFY_THROWS_EXCEPTION(platform::PrintError, job.end());
        }
        QVERIFY(std::filesystem::is_character_file("/dev/full"));  // left alone

        testsupport::printtopdf(dir / "after.pdf");
        {
            platform::PrintJob job("after");
            job.canvas().textout(300, 300, "works");
            job.end();
        }
        QCOMPARE(testsupport::readpdf(dir / "after.pdf").pages.at(0).text(), "works");
    }

    void aJobNotEndedLeavesNoFile() {
        testsupport::ScratchDir dir;
        testsupport::printtopdf(dir / "aborted.pdf");
        {
            platform::PrintJob job;
            job.canvas().textout(300, 300, "half");
        }
        QVERIFY(!std::filesystem::exists(dir / "aborted.pdf"));
        {
            platform::PrintJob job;
            job.canvas().textout(300, 300, "half");
            job.abort();
        }
        QVERIFY(!std::filesystem::exists(dir / "aborted.pdf"));
    }
};

QTEST_MAIN(PrintJobTest)
#include "printjob_test.moc"
