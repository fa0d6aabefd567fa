// A print job on the program's printer: started with a name for the print queue, drawn through
// its canvas, then ended, or aborted when something went wrong on the way.
#pragma once

#include <QPainter>
#include <QString>
#include <memory>
#include <stdexcept>

#include "print/canvas.h"

class QPrinter;

namespace platform {

// What the printing could not do, in words for the user.
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

class PainterCanvas;

class PrintJob {
public:
    // Starts a job on Printer(), its first page blank; an empty title names none. Throws
    // PrintError when there is no printer or the job cannot start.
    explicit PrintJob(const QString& title = {});
    ~PrintJob();  // aborts a job that was not ended
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    print::Canvas& canvas();
    QPainter& painter() { return painter_; }

    // Ends the last page and hands the job over. Throws PrintError when that fails.
    void end();
    // Drops the job: nothing more is drawn, and a file being written is removed.
    void abort();

private:
    QPrinter& printer_;
    QPainter painter_;
    std::unique_ptr<PainterCanvas> canvas_;
};

}  // namespace platform
