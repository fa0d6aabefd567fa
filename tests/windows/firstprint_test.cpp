// The first print of a run, on a system without a printer: Print Setup shows printing to a file
// from its first opening, and that is what a print does before the setup has ever been opened.
// A program of its own, so that the printer is made here for the first time.
#include <QComboBox>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QTest>
#include <cstdlib>

#include "platform/printer.h"
#include "platform/printsetupdialog.h"
#include "tests/support/pdftext.h"
#include "tests/windows/cardwindow.h"

class FirstPrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        home_ = std::make_unique<testsupport::ScratchDir>();
        setenv("HOME", home_->path().c_str(), 1);
    }
    void cleanupTestCase() { home_.reset(); }

    void printingbeforesetupdoeswhatsetupshows() {
        if (!QPrinterInfo::availablePrinterNames().isEmpty()) QSKIP("this system has a printer");
        CardWindow w;
        w.writedeck({card("Adams\r\n12 Long Street"), card("Baker")});
        w.writeini(lastcardsettings(1));
        w.open();
        QVERIFY(w.menucommand('P', 'C'));  // Print > Print Card
        QCOMPARE(w.boxtexts(), QStringList{});
        const std::filesystem::path pdf = home_->path() / "vellumar.pdf";
        QCOMPARE(testsupport::readpdf(pdf).pages.at(0).text(), "Adams 12 Long Street");

        QString printer, file;
        QVERIFY(w.inmodal<platform::PrintSetupDialog>('M', 'S', [&](platform::PrintSetupDialog& d) {
            printer = d.findChild<QComboBox*>("printer")->currentText();
            file = d.findChild<QLineEdit*>("file")->text();
            d.reject();
        }));
        QCOMPARE(printer, "Print to file (PDF)");
        QCOMPARE(file, QString::fromStdString(pdf.string()));
        QCOMPARE(openwindows(), QStringList{"Form1"});
    }

private:
    std::unique_ptr<testsupport::ScratchDir> home_;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstPrintTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "firstprint_test.moc"
