#include "platform/printjob.h"

#include <QFile>
#include <QPrinter>
#include <filesystem>

#include "platform/paintercanvas.h"
#include "platform/printer.h"

namespace platform {

namespace {

bool tofile(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat;
}

// The PDF writer does not notice a write that fails (a full disk): a whole file ends with its
// end-of-file marker.
bool wholepdf(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16) return false;
    file.seek(std::max<qint64>(0, file.size() - 64));
    return file.readAll().contains("%%EOF");
}

// What a job left of a file it could not finish; never a device or what a link points to.
void removeunfinished(const QString& name) {
    std::error_code error;
    const std::filesystem::path path = name.toStdString();
    if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::regular)
        std::filesystem::remove(path, error);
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
    // The program makes its copies itself; whatever a print dialog left here, even one that was
    // cancelled, the printer is asked for one.
    printer_.setCopyCount(1);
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
    if (tofile(printer_) && (!ended || !wholepdf(printer_.outputFileName()))) {
        removeunfinished(printer_.outputFileName());
        throw PrintError(QString("The print job could not be finished: unable to write to %1.")
                             .arg(printer_.outputFileName()));
    }
    if (!ended || printer_.printerState() == QPrinter::Error)
        throw PrintError("The print job could not be finished.");
}

void PrintJob::abort() {
    printer_.abort();
    if (painter_.isActive()) painter_.end();
    if (tofile(printer_)) removeunfinished(printer_.outputFileName());
}

}  // namespace platform
