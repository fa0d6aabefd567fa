#include "platform/printer.h"

#include <QDir>
#include <QFileInfo>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <utility>

#include "platform/accessibility.h"
#include "platform/dialogform.h"
#include "platform/printsetupdialog.h"
#include "platform/warningbox.h"

namespace platform {

namespace {

DialogRunner& runner() {
    static DialogRunner r;
    return r;
}

// The CUPS job options of a printer, as the print dialog passes them on: name, value, name, ...
const auto cupsoptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QString confirmedfile;

}  // namespace

QString takeconfirmedfile() {
    return std::exchange(confirmedfile, {});
}

QPrinter& Printer() {
    // Kept to the end of the process: a printer destroyed after the application object would
    // reach into print support that is gone by then.
    static QPrinter* const printer = [] {
        auto* p = new QPrinter(QPrinter::HighResolution);
        // Without a printer of the system's the run begins printing to a file, as Print Setup
        // shows it from its first opening.
        if (!QPrinterInfo::availablePrinterNames().contains(p->printerName()))
            printtofile(*p, defaultprintfile());
        return p;
    }();
    return *printer;
}

QString defaultprintfile() {
    return QDir::home().filePath("vellumar.pdf");
}

void printtofile(QPrinter& printer, const QString& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    // A file has no edge a printer cannot reach.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void setdialogrunner(DialogRunner r) {
    runner() = std::move(r);
}

bool rundialog(QDialog& dialog) {
    namefieldsbylabels(dialog);
    // A copy, in case the runner replaces itself.
    const DialogRunner r = runner();
    if (r) return r(dialog);
    return dialog.exec() == QDialog::Accepted;
}

bool runprintersetup(QWidget* parent) {
    PrintSetupDialog dialog(Printer(), parent);
    helpkey(&dialog, 14);  // printing
    if (!rundialog(dialog)) return false;
    dialog.apply();
    return true;
}

std::optional<PrintChoice> runprintdialog(QWidget* parent, int maxpage) {
    static PrintChoice last;
    QPrinter& printer = Printer();
    printer.setCopyCount(last.copies);
    printer.setCollateCopies(last.collate);
    printer.setPrintRange(last.all ? QPrinter::AllPages : QPrinter::PageRange);
    if (last.from > 0 && last.from <= last.to) printer.setFromTo(last.from, last.to);

    QPrintDialog dialog(&printer, parent);
    dialogframe(dialog);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(0, maxpage);
    confirmedfile.clear();
    if (!rundialog(dialog)) return std::nullopt;
    // The dialog, once its OK is taken, has asked itself before it prints over a file.
    if (dialog.result() == QDialog::Accepted && printer.outputFormat() == QPrinter::PdfFormat &&
        QFileInfo::exists(printer.outputFileName()))
        confirmedfile = printer.outputFileName();

    PrintChoice choice;
    choice.all = printer.printRange() != QPrinter::PageRange;
    if (!choice.all) {
        // One run of cards. Several ranges are none, and stay 0 to 0, which is refused.
        const QList<QPageRanges::Range> ranges = printer.pageRanges().toRangeList();
        if (ranges.size() == 1) {
            choice.from = ranges.front().from;
            choice.to = ranges.front().to;
        }
    }
    takeserverpageranges(printer, choice);
    choice.copies = std::max(printer.copyCount(), 1);
    choice.collate = printer.collateCopies();
    // A print of all the cards leaves the numbers of the last run in their boxes.
    const PrintChoice before = last;
    last = choice;
    if (choice.all) {
        last.from = before.from;
        last.to = before.to;
    }
    printer.setCopyCount(1);
    return choice;
}

void takeserverpageranges(QPrinter& printer, PrintChoice& choice) {
    QPrintEngine* engine = printer.printEngine();
    QStringList options = engine->property(cupsoptions).toStringList();
    const qsizetype at = options.indexOf("page-ranges");
    if (at < 0 || at % 2 != 0 || at + 1 >= options.size()) return;
    const QList<QPageRanges::Range> ranges = QPageRanges::fromString(options[at + 1]).toRangeList();
    options.remove(at, 2);
    engine->setProperty(cupsoptions, options);
    choice.all = false;
    choice.from = choice.to = 0;
    if (ranges.size() == 1) {
        choice.from = ranges.front().from;
        choice.to = ranges.front().to;
    }
}

}  // namespace platform
