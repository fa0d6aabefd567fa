/*
 * Plays the modem on a pseudo-terminal: the code under test opens the slave by its path while the
 * test reads and writes the master. The object's own slave descriptor serves to set and inspect
 * the line settings and to see whether output is stopped. After hangup() there is no master, so
 * read() returns empty at once and pause() and resume() throw. Two free functions probe a path's
 * permissions and its lock.
 */
#include "tests/support/ptypeer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace testsupport {

PtyPeer::PtyPeer() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    slavepath_ = ptsname(master_);
    slave_ = open(slavepath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) throw std::runtime_error("cannot open " + slavepath_);
    termios t{};
    tcgetattr(slave_, &t);
    cfmakeraw(&t);
    cfsetspeed(&t, B2400);
    tcsetattr(slave_, TCSANOW, &t);
    fchmod(slave_, 0666);
}

PtyPeer::~PtyPeer() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
}

std::string PtyPeer::read(std::size_t bytes) {
    std::string got;
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::seconds(1);
    while (master_ >= 0) {
        // Past what was asked for, a short quiet spell ends the read.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
        // Until enough has come, poll waits for what is left of the second; from then on each new
        // chunk allows another 100 ms. With read(5) and 3 bytes after 200 ms, about 800 ms remain
        // for the other 2.
        const int wait =
            got.size() >= bytes ? 100 : static_cast<int>(std::max<long>(0, left.count()));
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, wait) <= 0 || !(p.revents & POLLIN)) break;
        char buffer[512];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

termios PtyPeer::linesettings() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
}

void PtyPeer::hangup() {
    close(master_);
    master_ = -1;
}

void PtyPeer::pause() {
    termios t{};
    tcgetattr(slave_, &t);
    // Raw mode has IXON off, and XOFF would then reach the program as an ordinary byte.
    t.c_iflag |= IXON;
    tcsetattr(slave_, TCSANOW, &t);
    const char xoff = t.c_cc[VSTOP];
    if (::write(master_, &xoff, 1) != 1) throw std::runtime_error("XOFF not sent");
    // The line discipline takes it in its own time: the slave takes no more output then.
    for (int i = 0; i < 1000; ++i) {
        pollfd p{slave_, POLLOUT, 0};
        if (poll(&p, 1, 0) == 0) return;
        usleep(1000);
    }
    throw std::runtime_error("the line did not stop");
}

void PtyPeer::resume() {
    termios t{};
    tcgetattr(slave_, &t);
    const char xon = t.c_cc[VSTART];
    if (::write(master_, &xon, 1) != 1) throw std::runtime_error("XON not sent");
}

bool openableasnobody(const std::string& path) {
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        // The path travels as the shell's $0, so blanks or quotes in it need no escaping.
        execlp("setpriv", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--", "sh",
               "-c", "exec 2>/dev/null; exec 3<>\"$0\"", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) throw std::runtime_error("no setpriv");
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool lockable(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // A flock lock belongs to the open, not to the process, so this conflicts with a lock held
    // elsewhere in the same process too. Closing the descriptor gives it up again.
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return locked;
}

}  // namespace testsupport
