/*
 * Turns signals into Qt signals through a pipe: wake() writes the number at one end, and a socket
 * notifier at the other has readpipe() emit it. The pipe and the saved handlers are global,
 * because a signal handler gets no object.
 */
#include "platform/endsignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

constexpr int endsignals[] = {SIGTERM, SIGHUP, SIGINT};
int wakefds[2] = {-1, -1};
struct sigaction previous[std::size(endsignals)];

void wake(int signo) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signo);
    [[maybe_unused]] const ssize_t n = write(wakefds[1], &byte, 1);  // a full pipe wakes anyway
    errno = saved;
}

}  // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
    // The pipe must exist before the handlers are installed. A second object alive at once ends
    // the program here.
    if (wakefds[0] >= 0 || pipe2(wakefds, O_CLOEXEC | O_NONBLOCK) != 0) std::abort();
    notifier_ = new QSocketNotifier(wakefds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::readpipe);
    struct sigaction action {};
    action.sa_handler = wake;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(endsignals); ++i)
        sigaction(endsignals[i], &action, &previous[i]);
}

EndSignals::~EndSignals() {
    // Handlers go back first, so that wake() cannot write to a closed descriptor.
    for (std::size_t i = 0; i < std::size(endsignals); ++i)
        sigaction(endsignals[i], &previous[i], nullptr);
    delete notifier_;
    close(wakefds[0]);
    close(wakefds[1]);
    wakefds[0] = wakefds[1] = -1;
}

void EndSignals::readpipe() {
    unsigned char bytes[16];
    ssize_t n;
    // Empties the pipe; being non-blocking, it then returns -1 and ends the loop.
    while ((n = read(wakefds[0], bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < n; ++i) emit received(bytes[i]);
}

}  // namespace platform
