// Print Setup and the print dialog on the program's printer, answered through the dialog seam
// the way the user would fill them in.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "platform/printer.h"
#include "tests/support/pdfprinter.h"
#include "tests/support/scratchdir.h"

namespace {

// Finds a descendant by object name and class. A widget of that name but another class counts as
// missing too, and qFatal then ends the whole run, so callers use the result without a null check.
template <class T>
T* child(QDialog& d, const char* name) {
    T* w = d.findChild<T*>(name);
    if (!w) qFatal("the dialog has no %s", name);
    return w;
}

// A printer whose engine keeps job options as a CUPS printer's does.
class CupsLikePrinter : public QPrinter {
public:
    // setEngines is protected in QPrinter, hence the subclass. engine_ is already constructed when
    // this body runs, and QPrinter does not take ownership of it. With a null paint engine this
    // printer can hold options but cannot be painted on.
    CupsLikePrinter() { setEngines(&engine_, nullptr); }
    // An unset QVariant converts to an empty list, so a printer that was given no options reads as
    // having none.
    QStringList options() const { return engine_.options.toStringList(); }
    void setoptions(const QStringList& o) { engine_.options = o; }

private:
    struct Engine : QPrintEngine {
        // The key is built from its number because it has to match the one the code under test
        // uses; setProperty and property both compare with it.
        static constexpr auto cupsoptions = PrintEnginePropertyKey(0xfe00);
        QVariant options;
        bool newPage() override { return true; }
        bool abort() override { return false; }
        int metric(QPaintDevice::PaintDeviceMetric) const override { return 1; }
        QPrinter::PrinterState printerState() const override { return QPrinter::Idle; }
        void setProperty(PrintEnginePropertyKey key, const QVariant& value) override {
            // Other properties are dropped and read back as an invalid QVariant, so tests on this
            // printer can rely on nothing but the options list.
            if (key == cupsoptions) options = value;
        }
        QVariant property(PrintEnginePropertyKey key) const override {
            return key == cupsoptions ? options : QVariant();
        }
    } engine_;
};

}  // namespace

class PrintDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // QVERIFY and QCOMPARE return from a void function and cannot stand in a lambda that returns
    // bool, so the callback copies what it sees into locals that are checked once the dialog has
    // closed.
    void setupTakesPrinterPaperAndOrientation() {
        testsupport::ScratchDir dir;
        testsupport::printtopdf(dir / "old.pdf");
        const QString file = QString::fromStdString((dir / "setup.pdf").string());
        QString shownpaper;
        // Starts as true so that the check below also fails if the callback never ran.
        bool okwithoutfile = true;
        testsupport::AnswerDialogs answer([&](QDialog& d) {
            shownpaper = child<QComboBox>(d, "paper")->currentText();
            auto* printers = child<QComboBox>(d, "printer");
            // findText gives -1 for an unknown entry, and index -1 would leave the box with no
            // selection, so the entry's wording matters here.
            printers->setCurrentIndex(printers->findText("Print to file (PDF)"));
            auto* name = child<QLineEdit>(d, "file");
            name->clear();
            // The order counts: Ok is read while the file name is empty, and the name is filled in
            // before Ok is clicked, since a click on a disabled button does nothing.
            auto* ok = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            okwithoutfile = ok->isEnabled();
            name->setText(file);
            auto* paper = child<QComboBox>(d, "paper");
            paper->setCurrentIndex(paper->findText(QPageSize(QPageSize::A5).name()));
            QTest::mouseClick(child<QRadioButton>(d, "landscape"), Qt::LeftButton);
            QTest::mouseClick(ok, Qt::LeftButton);
            // Takes the dialog's own result instead of a plain true, so a click on Ok that did not
            // accept the dialog fails the test.
            return d.result() == QDialog::Accepted;
        });
        QVERIFY(platform::runprintersetup(nullptr));
        QCOMPARE(shownpaper, QPageSize(QPageSize::Letter).name());
        QVERIFY(!okwithoutfile);
        const QPrinter& p = platform::Printer();
        QCOMPARE(p.outputFormat(), QPrinter::PdfFormat);
        QCOMPARE(p.outputFileName(), file);
        QCOMPARE(p.pageLayout().pageSize().id(), QPageSize::A5);
        QCOMPARE(p.pageLayout().orientation(), QPageLayout::Landscape);
    }

    // Edits the orientation and the file before rejecting; a cancel without edits would pass even
    // if the dialog wrote its changes straight to the printer.
    void setupCancelledChangesNothing() {
        testsupport::ScratchDir dir;
        testsupport::printtopdf(dir / "kept.pdf");
        testsupport::AnswerDialogs answer([&](QDialog& d) {
            QTest::mouseClick(child<QRadioButton>(d, "landscape"), Qt::LeftButton);
            child<QLineEdit>(d, "file")->setText("elsewhere.pdf");
            d.reject();
            return false;
        });
        QVERIFY(!platform::runprintersetup(nullptr));
        const QPrinter& p = platform::Printer();
        QCOMPARE(p.outputFileName(), QString::fromStdString((dir / "kept.pdf").string()));
        QCOMPARE(p.pageLayout().orientation(), QPageLayout::Portrait);
    }

    void printDialogKeepsItsValuesAndLeavesOneCopyToThePrinter() {
        testsupport::ScratchDir dir;
        testsupport::printtopdf(dir / "p.pdf");
        int maxpage = 0;
        testsupport::AnswerDialogs answer([&](QDialog& d) {
            auto* dialog = qobject_cast<QPrintDialog*>(&d);
            maxpage = dialog->maxPage();
            QPrinter* p = dialog->printer();
            // Fills in the printer behind the dialog instead of its widgets; runprintdialog has to
            // read the choice back from there.
            p->setPrintRange(QPrinter::PageRange);
            p->setFromTo(3, 5);
            p->setCopyCount(2);
            p->setCollateCopies(true);
            return true;
        });
        auto choice = platform::runprintdialog(nullptr, 10);
        QVERIFY(choice);
        QCOMPARE(maxpage, 10);
        QVERIFY(!choice->all);
        QCOMPARE(choice->from, 3);
        QCOMPARE(choice->to, 5);
        QCOMPARE(choice->copies, 2);
        QVERIFY(choice->collate);
        // The two copies are in choice->copies now. Were the printer still set to two as well, a
        // caller that prints the listing twice would get four.
        QCOMPARE(platform::Printer().copyCount(), 1);

        // The next time it opens as it was left, even after the printer was set to one copy.
        QPrinter::PrintRange range{};
        // These start at values other than the expected ones, so a second dialog that never opened
        // would be noticed.
        int from = 0, to = 0, copies = 0;
        bool collate = false;
        // Set up while the first answer is still in scope; the newer one has to answer the next
        // dialog. Returning false cancels it, and runprintdialog then gives no choice.
        testsupport::AnswerDialogs again([&](QDialog& d) {
            QPrinter* p = qobject_cast<QPrintDialog*>(&d)->printer();
            range = p->printRange();
            from = p->fromPage(), to = p->toPage(), copies = p->copyCount();
            collate = p->collateCopies();
            return false;
        });
        QVERIFY(!platform::runprintdialog(nullptr, 10));
        QCOMPARE(range, QPrinter::PageRange);
        QCOMPARE(from, 3);
        QCOMPARE(to, 5);
        QCOMPARE(copies, 2);
        QVERIFY(collate);
    }

    void aRangeLeftToThePrintServerIsTheRunOfCards() {
        struct Case {
            const char* ranges;
            int from, to;
        };
        // One range fills both ends, and a single page is both, so "7" gives 7 and 7. "1-2,5" is
        // no single run and gives 0 and 0, with all still cleared.
        for (Case c : {Case{"3-5", 3, 5}, Case{"7", 7, 7}, Case{"1-2,5", 0, 0}}) {
            CupsLikePrinter printer;
            // The options are a flat list of names and values in turn. page-ranges stands in the
            // middle so that removing its pair is seen to leave the neighbours on both sides
            // whole.
            printer.setoptions(
                {"sides", "two-sided-long-edge", "page-ranges", c.ranges, "page-set", "odd"});
            platform::PrintChoice choice;  // "all", as the dialog leaves it then
            platform::takeserverpageranges(printer, choice);
            QVERIFY(!choice.all);
            QCOMPARE(choice.from, c.from);
            QCOMPARE(choice.to, c.to);
            // The server prints every page of the listing; the other options stay.
            QCOMPARE(printer.options(),
                     (QStringList{"sides", "two-sided-long-edge", "page-set", "odd"}));
        }
        // Without page-ranges there is nothing to take over: the choice stays at all and the
        // options are untouched.
        CupsLikePrinter plain;
        plain.setoptions({"sides", "one-sided"});
        platform::PrintChoice choice;
        platform::takeserverpageranges(plain, choice);
        QVERIFY(choice.all);
        QCOMPARE(plain.options(), QStringList({"sides", "one-sided"}));
    }

    void severalRangesAreNoRunOfCards() {
        testsupport::ScratchDir dir;
        testsupport::printtopdf(dir / "p.pdf");
        testsupport::AnswerDialogs answer([&](QDialog& d) {
            QPrinter* p = qobject_cast<QPrintDialog*>(&d)->printer();
            p->setPrintRange(QPrinter::PageRange);
            QPageRanges ranges;
            ranges.addRange(1, 2);
            // Going by the first and last page would make this 1 to 6 and take in pages 3 and 4,
            // which were not asked for. The choice reports 0 and 0 instead.
            ranges.addRange(5, 6);
            p->setPageRanges(ranges);
            return true;
        });
        const auto choice = platform::runprintdialog(nullptr, 10);
        QVERIFY(choice);
        QCOMPARE(choice->from, 0);
        QCOMPARE(choice->to, 0);
    }
};

QTEST_MAIN(PrintDialogsTest)
#include "printdialogs_test.moc"
