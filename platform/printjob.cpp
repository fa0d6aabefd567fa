#include "platform/printjob.h"

#include <QFile>
#include <QPrinter>

#include "platform/paintercanvas.h"
#include "platform/printer.h"

namespace platform {

namespace {

bool tofile(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat;
}

QString nowhere() {
    return "There is no printer to print on. Choose a printer, or printing to a file, in Print "
           "Setup.";
}

}  // namespace

PrintJob::PrintJob(const QString& title) : printer_(Printer()) {
    // A PDF job without a file would leave the printer stuck as busy for the rest of the run.
    if (tofile(printer_) ? printer_.outputFileName().isEmpty() : printer_.printerName().isEmpty())
        throw PrintError(nowhere());
    printer_.setDocName(title);
    if (!painter_.begin(&printer_)) {
        if (tofile(printer_))
            throw PrintError(QString("The print job could not be started: unable to write to %1.")
                                 .arg(printer_.outputFileName()));
        throw PrintError(
            QString("The print job could not be started on %1.").arg(printer_.printerName()));
    }
    canvas_ = std::make_unique<PainterCanvas>(painter_, printer_);
}

PrintJob::~PrintJob() {
    if (painter_.isActive()) abort();
}

print::Canvas& PrintJob::canvas() {
    return *canvas_;
}

void PrintJob::end() {
    const bool ended = painter_.end();
    if (!ended || printer_.printerState() == QPrinter::Error)
        throw PrintError("The print job could not be finished.");
}

void PrintJob::abort() {
    printer_.abort();
    if (painter_.isActive()) painter_.end();
    if (tofile(printer_)) QFile::remove(printer_.outputFileName());
}

}  // namespace platform
