#include "modem/port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

namespace modem {
namespace {

bool iscomname(std::string_view name, unsigned& number) {
    if (name.size() < 4) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        if ((name[i] & ~0x20) != "COM"[i]) return false;
    }
    const std::string_view digits = name.substr(3);
    if (digits.front() == '0') return false;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return error == std::errc() && end == digits.data() + digits.size();
}

constexpr const char* notterminal = "not a terminal device";
constexpr const char* inuse = "in use by another program";

OpenedPort failed(std::string device, std::string failure) {
    return {Port(), std::move(device), std::move(failure)};
}

// "ttyACM12" as its kind and number; nothing for any other name.
std::optional<std::pair<std::string, unsigned>> usbserialname(std::string_view name) {
    for (std::string_view kind : {"ttyACM", "ttyUSB"}) {
        if (!name.starts_with(kind) || name.size() == kind.size()) continue;
        unsigned number = 0;
        const char* end = name.data() + name.size();
        const auto [at, error] = std::from_chars(name.data() + kind.size(), end, number);
        if (error == std::errc() && at == end) return std::pair(std::string(kind), number);
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> usbserialports(const std::string& devdir) {
    std::vector<std::pair<std::pair<std::string, unsigned>, std::string>> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(devdir, ec)) {
        std::string name = entry.path().filename().string();
        if (const auto key = usbserialname(name)) found.emplace_back(*key, std::move(name));
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& f : found) names.push_back(std::move(f.second));
    return names;
}

std::string devicepath(std::string_view name) {
    unsigned number = 0;
    if (iscomname(name, number)) return "/dev/ttyS" + std::to_string(number - 1);
    if (name.find('/') != std::string_view::npos) return std::string(name);
    return "/dev/" + std::string(name);
}

Port::~Port() {
    close();
}

Port::Port(Port&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), stuck_(std::exchange(other.stuck_, false)) {}

Port& Port::operator=(Port&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        stuck_ = std::exchange(other.stuck_, false);
    }
    return *this;
}

bool Port::purge() {
    return isopen() && tcflush(fd_, TCIOFLUSH) == 0;
}

namespace {

using clock = std::chrono::steady_clock;

// Waits up to the deadline for `ready` to hold, a look whenever the line takes more, or every
// few milliseconds, `waiting` between looks.
template <class Ready>
bool waitfor(int fd, clock::time_point deadline, const Waiting& waiting, Ready ready) {
    for (;;) {
        if (ready()) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 20)));
        if (waiting) waiting();
    }
}

}  // namespace

bool Port::write(std::string_view command, std::chrono::milliseconds limit,
                 const Waiting& waiting) {
    if (!isopen()) return false;
    bool failed = false;
    const bool whole = waitfor(fd_, clock::now() + limit, waiting, [&] {
        const ssize_t n = ::write(fd_, command.data(), command.size());
        if (n > 0) command.remove_prefix(static_cast<std::size_t>(n));
        failed = n < 0 && errno != EAGAIN && errno != EINTR;
        return command.empty() || failed;
    });
    stuck_ = !whole;
    return whole && !failed;
}

namespace {

// The line's hardware flow control holds back what is written: nothing written goes out.
bool ctsheld(int fd) {
    termios t{};
    int lines = 0;
    return tcgetattr(fd, &t) == 0 && (t.c_cflag & CRTSCTS) && ioctl(fd, TIOCMGET, &lines) == 0 &&
           !(lines & TIOCM_CTS);
}

}  // namespace

void Port::close() {
    if (!isopen()) return;
    // What a held line will never send would hold the close until the system gives up on it.
    if (stuck_ || ctsheld(fd_)) tcflush(fd_, TCOFLUSH);
    // Another process that had the line open before us keeps it; it must not find it barred.
    ioctl(fd_, TIOCNXCL);
    ::close(fd_);  // the lock goes with it
    fd_ = -1;
    stuck_ = false;
}

OpenedPort openport(std::string_view name) {
    std::string device = devicepath(name);
    // Looked at before opening, so that opening has no effect on a file or another kind of
    // device; the open descriptor is checked again below.
    struct stat st {};
    if (stat(device.c_str(), &st) != 0) return failed(std::move(device), std::strerror(errno));
    if (!S_ISCHR(st.st_mode)) return failed(std::move(device), notterminal);

    // Without O_NONBLOCK, opening a modem line waits for its carrier, which an idle modem never
    // raises. It stays: writes wait for the line themselves, for as long as a command may take.
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failed(std::move(device), errno == EBUSY ? inuse : std::strerror(errno));
    const char* failure = nullptr;
    int exclusive = 0;
    if (!isatty(fd)) {
        failure = notterminal;
    } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // TIOCEXCL keeps other users out but not root; the lock is honoured by every process
        // that asks for it, ours included.
        failure = errno == EWOULDBLOCK ? inuse : std::strerror(errno);
    } else if (ioctl(fd, TIOCGEXCL, &exclusive) != 0) {
        failure = std::strerror(errno);
    } else if (exclusive) {
        failure = inuse;  // taken by a program that does not lock; only root gets this far
    } else if (ioctl(fd, TIOCEXCL) != 0) {
        failure = std::strerror(errno);
    }
    if (failure) {
        ::close(fd);
        return failed(std::move(device), failure);
    }
    return {Port(fd), std::move(device), {}};
}

}  // namespace modem
