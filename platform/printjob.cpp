#include "platform/printjob.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QPrinter>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>

#include "deck/deckfile.h"
#include "deck/files.h"
#include "deck/ownfiles.h"
#include "platform/paintercanvas.h"
#include "platform/printer.h"
#include "platform/warningbox.h"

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

// The printout written to a device or a named pipe; why not, when it could not be. A pipe
// that no program reads from is told at once, instead of waiting for one.
std::optional<QString> writeout(const QString& printout, const std::filesystem::path& device) {
    const auto why = [](int err) { return QString::fromStdString(deck::files::errnotext(err)); };
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    if (!deck::files::readfile(QFile::encodeName(printout).toStdString(), bytes, size))
        return why(errno);
    const int fd = open(device.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENXIO ? QString("no program reads from it") : why(errno);
    if (const int flags = fcntl(fd, F_GETFL); flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    errno = 0;  // a write that takes nothing sets none
    if (!deck::files::writeall(fd, std::string_view(bytes.get(), size))) {
        const int err = errno != 0 ? errno : EIO;
        close(fd);
        return why(err);
    }
    if (close(fd) != 0 && errno != EINTR) return why(errno);
    return std::nullopt;
}

QString nowhere() {
    return "There is no printer to print on. Choose a printer, or printing to a file, in Print "
           "Setup.";
}

QString unwritable(const QString& file, const char* when) {
    return QString("The print job could not be %1: unable to write to %2.").arg(when, file);
}

QString display(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}

}  // namespace

PrintJob::PrintJob(const QString& title, QWidget* parent, const std::filesystem::path& deckdir)
    : printer_(Printer()) {
    // A PDF job without a file would leave the printer stuck as busy for the rest of the run.
    if (tofile(printer_) ? printer_.outputFileName().isEmpty() : printer_.printerName().isEmpty())
        throw PrintError(nowhere());
    if (tofile(printer_)) choosefile(parent, deckdir);
    printer_.setDocName(title);
    // The program makes its copies itself; whatever a print dialog left here, even one that was
    // cancelled, the printer is asked for one.
    printer_.setCopyCount(1);
    const bool begun = painter_.begin(&printer_);
    if (!begun) {
        abort();
        if (tofile(printer_)) throw PrintError(unwritable(chosen_, "started"));
        throw PrintError(
            QString("The print job could not be started on %1.").arg(printer_.printerName()));
    }
    canvas_ = std::make_unique<PainterCanvas>(
        painter_, printer_,
        tofile(printer_) ? unwritable(chosen_, "finished")
                         : QString("The printer %1 could not start a new page.")
                               .arg(printer_.printerName()));
}

// The file printed to: never one the program keeps its cards in, and one that is there is
// replaced only when the user says so. A new file shows its cards to nobody the deck does not.
void PrintJob::choosefile(QWidget* parent, const std::filesystem::path& deckdir) {
    chosen_ = printer_.outputFileName();
    const bool asked = takeconfirmedfile() == chosen_;  // by the print dialog, just now
    const std::filesystem::path chosen = QFile::encodeName(chosen_).toStdString();
    std::filesystem::path target;
    int err = 0;
    if (!deck::files::followlinks(chosen, target, err))
        throw PrintError(QString("The print job could not be started: %1: %2.")
                             .arg(chosen_, QString::fromStdString(deck::files::errnotext(err))));
    if (deck::isownfile(target, deckdir))
        throw PrintError(
            QString("%1 is one of the files in which Vellumar keeps your cards and settings; a "
                    "printout would replace it. Choose another file in Print Setup.")
                .arg(display(target)));

    struct stat st {};
    const bool there = stat(target.c_str(), &st) == 0;
    if (there && !S_ISREG(st.st_mode)) {  // a device or a pipe is written as it is, once whole
        spool_ = std::make_unique<QTemporaryFile>();
        if (!spool_->open()) throw PrintError(unwritable(spool_->fileName(), "started"));
        device_ = target;
        printer_.setOutputFileName(spool_->fileName());
        return;
    }
    const bool linked = target != chosen;
    if (linked || (there && !asked)) {
        const QString question =
            linked ? QString("%1 is a link to %2.\n\nReplace %2 with this printout?")
                         .arg(chosen_, display(target))
                   : QString("%1 already exists.\n\nReplace it with this printout?").arg(chosen_);
        if (warningbox(parent, question, Buttons::yesno, 0) != Answer::yes) throw PrintCancelled();
    }

    std::optional<deck::files::Owner> replaced;
    if (there) replaced = deck::files::ownerof(st);
    mode_t newmode = 0666;
    if (struct stat deck {}; stat((deckdir / deck::deckfilename).c_str(), &deck) == 0)
        newmode &= deck.st_mode;
    std::optional<PrintFile> file = PrintFile::begin(target, replaced, newmode, err);
    if (!file) throw PrintError(unwritable(chosen_, "started"));
    file_.emplace(std::move(*file));
    printer_.setOutputFileName(QFile::decodeName(file_->writename().c_str()));
}

PrintJob::~PrintJob() {
    if (painter_.isActive() || file_ || spool_) abort();
}

void PrintJob::dropspool() {
    spool_.reset();
    printer_.setOutputFileName(chosen_);
}

print::Canvas& PrintJob::canvas() {
    return *canvas_;
}

void PrintJob::end() {
    const bool ended = painter_.end();
    if (tofile(printer_)) {
        const QString written = printer_.outputFileName();
        int err = 0;
        const bool whole = ended && wholepdf(written);
        if (spool_) {
            const std::optional<QString> failed = whole ? writeout(written, device_) : std::nullopt;
            dropspool();
            if (!whole) throw PrintError(unwritable(chosen_, "finished"));
            if (failed)
                throw PrintError(QString("The print job could not be finished: %1: %2.")
                                     .arg(chosen_, *failed));
            return;
        }
        const bool placed = whole && (!file_ || file_->place(err));
        if (file_) {
            file_.reset();
            printer_.setOutputFileName(chosen_);
        }
        if (!placed) throw PrintError(unwritable(chosen_.isEmpty() ? written : chosen_, "finished"));
        return;
    }
    if (!ended || printer_.printerState() == QPrinter::Error)
        throw PrintError("The print job could not be finished.");
}

void PrintJob::abort() {
    printer_.abort();
    if (painter_.isActive()) painter_.end();
    if (spool_) dropspool();
    if (file_) {
        file_.reset();
        printer_.setOutputFileName(chosen_);
    }
}

}  // namespace platform
