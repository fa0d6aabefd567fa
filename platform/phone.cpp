/*
 * Asks xdg-mime whether tel: addresses have a handler, and passes an address to xdg-open. The
 * query blocks its caller for a bounded time; the handing over runs on through signals. Neither
 * function calls the other, so the caller does the lookup first.
 */
#include "platform/phone.h"

#include <QCoreApplication>
#include <QProcess>

namespace platform {

bool phoneapplicationexists() {
    QProcess query;
    query.start("xdg-mime", {"query", "default", "x-scheme-handler/tel"}, QIODevice::ReadOnly);
    // Also false at once when xdg-mime cannot be started, so a desktop without it counts as having
    // no phone.
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    // A clean exit is not enough: with no default set the output is blank, and a lone newline
    // trims to nothing.
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
}

// The process belongs to the application, not to `context`, so closing a window does not end a
// call under way.
void handtophone(const std::string& address, QObject* context,
                 std::function<void(const QString& why)> failed) {
    // The address holds digits, "+", "-", "*" and "%23" alone, and goes as one argument: nothing
    // in it can split or quote a command line, nor be taken for an option.
    auto* open = new QProcess(QCoreApplication::instance());
    open->setProcessChannelMode(QProcess::SeparateChannels);
    open->setStandardInputFile(QProcess::nullDevice());
    open->setStandardOutputFile(QProcess::nullDevice());
    // A crash arrives here too, as an exit that is not normal. Status 3 with nothing on standard
    // error gives "xdg-open ended with status 3".
    QObject::connect(open, &QProcess::finished, context,
                     [open, failed](int code, QProcess::ExitStatus how) {
                         if (how == QProcess::NormalExit && code == 0) return;
                         const QString said =
                             QString::fromLocal8Bit(open->readAllStandardError()).trimmed();
                         failed(said.isEmpty() ? QString("xdg-open ended with status %1").arg(code)
                                               : said);
                     });
    // A process that never started emits no finished signal; other errors are passed over here, so
    // `failed` is not called twice for a crash.
    QObject::connect(open, &QProcess::errorOccurred, context,
                     [open, failed](QProcess::ProcessError e) {
                         if (e == QProcess::FailedToStart)
                             failed("xdg-open cannot be started: " + open->errorString());
                     });
    // Tied to the process itself, so it is freed even when `context` is gone.
    QObject::connect(open, &QProcess::finished, open, &QObject::deleteLater);
    QObject::connect(open, &QProcess::errorOccurred, open, [open](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) open->deleteLater();
    });
    open->start("xdg-open", {QString::fromStdString(address)});
}

}  // namespace platform
