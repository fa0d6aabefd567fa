// Print jobs on the real printer, printing to a PDF file that is read back: where texts land,
// how a rectangle's text is broken, and what a job does when it cannot start.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFontMetricsF>
#include <QPrinter>
#include <QtTest>
#include <map>
#include <set>
#include <thread>

#include "platform/printer.h"
#include "platform/printjob.h"
#include "platform/warningbox.h"
#include "tests/support/pdfprinter.h"
#include "tests/support/pdftext.h"
#include "tests/support/scratchdir.h"

using testsupport::pointsperpixel;

namespace {

constexpr double tolerance = 1.0;  // points

bool near(double a, double b) {
    return std::abs(a - b) <= tolerance;
}

namespace fs = std::filesystem;

// Every file under a directory with what it holds, links as where they lead.
std::map<std::string, std::string> contents(const fs::path& top) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(top)) {
        const std::string name = fs::relative(e.path(), top);
        if (e.is_symlink())
            out[name] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_regular_file())
            out[name] = testsupport::readfile(e.path());
    }
    return out;
}

mode_t modeof(const fs::path& file) {
    struct stat st {};
    stat(file.c_str(), &st);
    return st.st_mode & 07777;
}

// A job of `pages` pages to the printer's file, for the deck in `deckdir`.
void printpages(const fs::path& deckdir, int pages) {
    platform::PrintJob job("pages", nullptr, deckdir);
    for (int p = 0; p < pages; ++p) {
        if (p > 0) job.canvas().newpage();
        job.canvas().textout(300, 300, "page " + std::to_string(p + 1));
    }
    job.end();
}

}  // namespace

class PrintJobTest : public QObject {
    Q_OBJECT

private slots:
    void textsLandWhereTheCanvasPutsThem() {
        testsupport::ScratchDir dir;
        testsupport::printtopdf(dir / "job.pdf");
        {
            platform::PrintJob job("Vellumar Print", nullptr, dir.path());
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
            platform::PrintJob job({}, nullptr, dir.path());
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
            platform::PrintJob job({}, nullptr, dir.path());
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

        printer.setOutputFileName("");
        try {
            platform::PrintJob job({}, nullptr, dir.path());
            QFAIL("a job started without a file to print to");
        } catch (const platform::PrintError& e) {
            QVERIFY(e.message().contains("Print Setup"));
        }

        printer.setOutputFileName(QString::fromStdString((dir / "missing" / "x.pdf").string()));
        try {
            platform::PrintJob job({}, nullptr, dir.path());
            QFAIL("a job started on a file that cannot be written");
        } catch (const platform::PrintError& e) {
            QVERIFY(e.message().contains("missing/x.pdf"));
        }

        // A full disk: the writer itself notices nothing, the finished file tells.
        printer.setOutputFileName("/dev/full");
        {
            platform::PrintJob job({}, nullptr, dir.path());
            job.canvas().textout(300, 300, "lost");
            QVERIFY_THROWS_EXCEPTION(platform::PrintError, job.end());
        }
        QVERIFY(std::filesystem::is_character_file("/dev/full"));  // left alone

        testsupport::printtopdf(dir / "after.pdf");
        {
            platform::PrintJob job("after", nullptr, dir.path());
            job.canvas().textout(300, 300, "works");
            job.end();
        }
        QCOMPARE(testsupport::readpdf(dir / "after.pdf").pages.at(0).text(), "works");
    }

    void aJobNotEndedLeavesNoFile() {
        testsupport::ScratchDir dir;
        testsupport::printtopdf(dir / "aborted.pdf");
        {
            platform::PrintJob job({}, nullptr, dir.path());
            job.canvas().textout(300, 300, "half");
        }
        QVERIFY(!std::filesystem::exists(dir / "aborted.pdf"));
        {
            platform::PrintJob job({}, nullptr, dir.path());
            job.canvas().textout(300, 300, "half");
            job.abort();
        }
        QVERIFY(!std::filesystem::exists(dir / "aborted.pdf"));
    }
};

// The deck in a directory of its own: vellumar.db a link to store/cards.db, with its backup,
// settings and a kept copy beside it.
struct LinkedDeck {
    testsupport::ScratchDir top;
    fs::path deck = top / "deck";
    fs::path store = top / "store";
    LinkedDeck() {
        fs::create_directory(deck);
        fs::create_directory(store);
        testsupport::writefile(store / "cards.db", testsupport::record("Ann\r\n"));
        fs::create_symlink("../store/cards.db", deck / "vellumar.db");
        testsupport::writefile(deck / "vellumar.bak", testsupport::record("Bob\r\n"));
        testsupport::writefile(deck / "vellumar.ini", "[Params]\nLastCard=1\n");
        testsupport::writefile(deck / "vellumar.db.damaged-20261220-120000", "x");
    }
};

class PrintFileTest : public QObject {
    Q_OBJECT

private slots:
    // No printout ever replaces a file the program keeps the deck in, whatever name it is
    // reached by, nor makes one where the program would look for it.
    void thedecksownfilesarerefused_data() {
        QTest::addColumn<QString>("file");  // in the LinkedDeck's top directory
        QTest::newRow("the deck") << "deck/vellumar.db";
        QTest::newRow("the file the deck links to") << "store/cards.db";
        QTest::newRow("the backup") << "deck/vellumar.bak";
        QTest::newRow("the settings") << "deck/vellumar.ini";
        QTest::newRow("a kept copy") << "deck/vellumar.db.damaged-20261220-120000";
        QTest::newRow("a copy kept at an end") << "deck/vellumar.db.unsaved-20261220-120000";
        QTest::newRow("a new version of the deck") << "store/cards.db.new-99-1";
        QTest::newRow("the deck through another path") << "store/../deck/./vellumar.db";
        QTest::newRow("a link to the backup") << "elsewhere/link.pdf";
        QTest::newRow("a hard link to the deck's file") << "elsewhere/hard.pdf";
        QTest::newRow("the deck's directory") << "deck";
    }

    void thedecksownfilesarerefused() {
        QFETCH(QString, file);
        LinkedDeck d;
        fs::create_directory(d.top / "elsewhere");
        fs::create_symlink(d.deck / "vellumar.bak", d.top / "elsewhere" / "link.pdf");
        fs::create_hard_link(d.store / "cards.db", d.top / "elsewhere" / "hard.pdf");
        const auto before = contents(d.top.path());
        testsupport::printtopdf(d.top / file.toStdString());
        platform::ScriptedAnswers answers;
        try {
            printpages(d.deck, 1);
            QFAIL("the job printed over a file of the deck");
        } catch (const platform::PrintError& e) {
            QVERIFY2(e.message().contains("Vellumar keeps your cards and settings"),
                     qPrintable(e.message()));
        }
        QVERIFY(answers.shown().empty());
        QCOMPARE(contents(d.top.path()), before);
    }

    // Where the deck has no file yet, its name is still the deck's, also as a bare name typed
    // in the program's directory.
    void thedecksnameisrefusedbeforethedeckexists() {
        testsupport::ScratchDir dir;
        const fs::path before = fs::current_path();
        fs::current_path(dir.path());
        for (const fs::path& name : {dir / "vellumar.db", fs::path("vellumar.db"),
                                     fs::path("vellumar.ini.new-1")}) {
            testsupport::printtopdf(name);
            QVERIFY_THROWS_EXCEPTION(platform::PrintError, printpages(dir.path(), 1));
        }
        fs::current_path(before);
        QVERIFY(fs::is_empty(dir.path()));
    }

    // A file that is there is replaced only when the user says so, asked once for the whole
    // job; until the job is whole, the file is what it was.
    void afileisreplacedonlywhentheusersays() {
        testsupport::ScratchDir dir;
        const fs::path out = dir / "out.pdf";
        testsupport::writefile(out, "the old printout");
        chmod(out.c_str(), 0640);
        testsupport::printtopdf(out);
        platform::ScriptedAnswers answers;

        answers.push(platform::Answer::no);
        QVERIFY_THROWS_EXCEPTION(platform::PrintCancelled, printpages(dir.path(), 3));
        QCOMPARE(testsupport::readfile(out), "the old printout");
        QCOMPARE(answers.shown().size(), 1u);
        QCOMPARE(answers.shown()[0].text,
                 QString::fromStdString(out.string()) +
                     " already exists.\n\nReplace it with this printout?");
        QCOMPARE(answers.shown()[0].buttons, platform::Buttons::yesno);
        answers.clear();

        answers.push(platform::Answer::yes);
        {
            platform::PrintJob job("pages", nullptr, dir.path());
            job.canvas().textout(300, 300, "page 1");
            job.canvas().newpage();
            job.canvas().textout(300, 300, "page 2");
            QCOMPARE(testsupport::readfile(out), "the old printout");
            QCOMPARE(contents(dir.path()).size(), 1u);  // nothing half-written beside it
            job.end();
        }
        QCOMPARE(answers.shown().size(), 1u);
        QCOMPARE(testsupport::readpdf(out).pages.size(), 2u);
        QCOMPARE(modeof(out), mode_t{0640});
        QCOMPARE(contents(dir.path()).size(), 1u);
        QCOMPARE(platform::Printer().outputFileName(), QString::fromStdString(out.string()));

        // A job that is dropped leaves the file as it was.
        answers.push(platform::Answer::yes);
        {
            platform::PrintJob job("dropped", nullptr, dir.path());
            job.canvas().textout(300, 300, "half");
        }
        QCOMPARE(testsupport::readpdf(out).pages.size(), 2u);
        QCOMPARE(contents(dir.path()).size(), 1u);
    }

    // A link is written through once the user has agreed, asked with the file it leads to; the
    // link stays a link.
    void alinkiswrittenthroughafterthequestion() {
        testsupport::ScratchDir dir;
        fs::create_directory(dir / "real");
        fs::create_symlink("real/target.pdf", dir / "link.pdf");
        testsupport::printtopdf(dir / "link.pdf");
        platform::ScriptedAnswers answers;
        answers.push(platform::Answer::yes);
        printpages(dir.path(), 1);
        QCOMPARE(answers.shown().size(), 1u);
        QCOMPARE(answers.shown()[0].text, QString::fromStdString((dir / "link.pdf").string()) +
                                              " is a link to " +
                                              QString::fromStdString((dir / "real/target.pdf").string()) +
                                              ".\n\nReplace " +
                                              QString::fromStdString((dir / "real/target.pdf").string()) +
                                              " with this printout?");
        QVERIFY(fs::is_symlink(dir / "link.pdf"));
        QCOMPARE(testsupport::readpdf(dir / "real/target.pdf").pages.at(0).text(), "page 1");
    }

    // A named pipe is written as it is while a program reads it, and a job with no reader says
    // so instead of waiting for one; a device takes the printout as it is.
    void apipeoradeviceiswrittenasitis() {
        testsupport::ScratchDir dir;
        const fs::path pipe = dir / "printer";
        QCOMPARE(mkfifo(pipe.c_str(), 0600), 0);
        testsupport::printtopdf(pipe);
        try {
            printpages(dir.path(), 1);
            QFAIL("a job began on a pipe that nobody reads");
        } catch (const platform::PrintError& e) {
            QVERIFY2(e.message().contains("no program reads from"), qPrintable(e.message()));
        }

        // The reader may see the pipe empty before the job opens it: it reads on until the
        // printout's end has come and the pipe is empty again.
        std::string got;
        std::thread reader([&] {
            const int fd = open(pipe.c_str(), O_RDONLY | O_CLOEXEC);
            char buffer[4096];
            for (int idle = 0; idle < 5000;) {
                const ssize_t n = read(fd, buffer, sizeof buffer);
                if (n > 0) {
                    got.append(buffer, static_cast<std::size_t>(n));
                    idle = 0;
                } else if (got.find("%%EOF") != std::string::npos) {
                    break;
                } else {
                    ++idle;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
            close(fd);
        });
        for (int probe = -1; probe < 0; std::this_thread::sleep_for(std::chrono::milliseconds(1)))
            if ((probe = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0) close(probe);
        printpages(dir.path(), 1);
        reader.join();
        QVERIFY(got.starts_with("%PDF-"));
        QVERIFY(got.find("%%EOF") != std::string::npos);

        testsupport::printtopdf("/dev/null");
        printpages(dir.path(), 1);
    }

    // A new printout of a deck that only its owner may read may be read by its owner only.
    void anewprintoutisnomoreopenthanthedeck() {
        testsupport::ScratchDir dir;
        testsupport::writefile(dir / "vellumar.db", testsupport::record("Ann\r\n"));
        for (const mode_t deck : {mode_t{0600}, mode_t{0644}}) {
            chmod((dir / "vellumar.db").c_str(), deck);
            fs::remove(dir / "out.pdf");
            testsupport::printtopdf(dir / "out.pdf");
            const mode_t mask = umask(022);
            printpages(dir.path(), 1);
            umask(mask);
            QCOMPARE(modeof(dir / "out.pdf"), deck);
        }
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    PrintJobTest jobs;
    PrintFileTest files;
    return QTest::qExec(&jobs, argc, argv) | QTest::qExec(&files, argc, argv);
}
#include "printjob_test.moc"
