// A print job on the program's printer: started with a name for the print queue, drawn through
// its canvas, then ended, or aborted when something went wrong on the way.
#pragma once

#include <QPainter>
#include <QTemporaryFile>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/printfile.h"
#include "print/canvas.h"

class QPrinter;
class QWidget;

namespace platform {

// What the printing could not do, in words for the user.
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The user chose not to replace the file printed to: nothing to tell.
class PrintCancelled : public PrintError {
public:
    PrintCancelled() : PrintError({}) {}
};

class PainterCanvas;

class PrintJob {
public:
    // Starts a job on Printer(), its first page blank; an empty title names none. Throws
    // PrintError when there is no printer or the job cannot start. A job printing to a file
    // refuses the files the program keeps for the deck in `deckdir`, and asks the user (in a
    // box over `parent`) before it replaces a file that is there, or writes through a link;
    // PrintCancelled when the user says no.
    PrintJob(const QString& title, QWidget* parent, const std::filesystem::path& deckdir);
    ~PrintJob();  // aborts a job that was not ended
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    print::Canvas& canvas();
    QPainter& painter() { return painter_; }

    // Ends the last page and hands the job over; a file printed to takes its name now. Throws
    // PrintError when that fails.
    void end();
    // Drops the job: nothing more is drawn, and the file printed to stays as it was.
    void abort();

private:
    void choosefile(QWidget* parent, const std::filesystem::path& deckdir);

    void dropspool();

    QPrinter& printer_;
    QString chosen_;                 // the file the user chose to print to, or empty
    std::optional<PrintFile> file_;  // where the printout goes until it is whole
    // A device or a named pipe printed to: the printout is made in a file of the job's own,
    // looked over, then written to it, every write checked.
    std::filesystem::path device_;
    std::unique_ptr<QTemporaryFile> spool_;
    QPainter painter_;
    std::unique_ptr<PainterCanvas> canvas_;
};

}  // namespace platform
