#include "platform/phone.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace platform {

bool phoneapplicationexists() {
    QProcess query;
    query.start("xdg-mime", {"query", "default", "x-scheme-handler/tel"}, QIODevice::ReadOnly);
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
}

bool handtophone(const std::string& address) {
    // The address holds digits, "+", "-", "*" and "%23" alone: nothing in it can split or quote
    // the command line the toolkit starts the handler with.
    return QDesktopServices::openUrl(
        QUrl::fromEncoded(QByteArray::fromStdString(address), QUrl::StrictMode));
}

}  // namespace platform
