#include "platform/printfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

namespace {

std::filesystem::path directoryof(const std::filesystem::path& target) {
    const std::filesystem::path dir = deck::files::parentof(target);
    return dir.empty() ? "." : dir;
}

// The owner's group where the system lets this process give it, and the permission bits.
bool giveowner(int fd, const std::optional<deck::files::Owner>& owner) {
    if (!owner) return true;
    if (fchown(fd, owner->uid, owner->gid) != 0) {
        [[maybe_unused]] const int ignored = fchown(fd, static_cast<uid_t>(-1), owner->gid);
    }
    return fchmod(fd, owner->mode) == 0;
}

}  // namespace

std::optional<PrintFile> PrintFile::begin(const std::filesystem::path& target,
                                          const std::optional<deck::files::Owner>& replaced,
                                          mode_t newmode, int& err) {
    const mode_t mode = replaced ? 0600 : newmode;
    // An unnamed file vanishes by itself with a job that dies.
    int fd = open(directoryof(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    std::string temp;
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            temp = deck::files::tempname(target);
            fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0 || errno != EEXIST) break;
        }
    }
    if (fd < 0 || !giveowner(fd, replaced)) {
        err = errno;
        if (fd >= 0) close(fd);
        if (!temp.empty()) unlink(temp.c_str());
        return std::nullopt;
    }
    if (temp.empty()) return PrintFile(target, fd, {});
    close(fd);  // the printer opens it by its name
    return PrintFile(target, -1, std::move(temp));
}

PrintFile::PrintFile(std::filesystem::path target, int fd, std::string temp)
    : target_(std::move(target)), fd_(fd), temp_(std::move(temp)) {
    writename_ = fd_ >= 0 ? "/proc/self/fd/" + std::to_string(fd_) : temp_;
}

PrintFile::PrintFile(PrintFile&& other) noexcept
    : target_(std::move(other.target_)),
      fd_(std::exchange(other.fd_, -1)),
      temp_(std::exchange(other.temp_, {})),
      writename_(std::move(other.writename_)) {}

PrintFile::~PrintFile() {
    if (fd_ >= 0) close(fd_);
    if (!temp_.empty()) unlink(temp_.c_str());
}

bool PrintFile::place(int& err) {
    // Not synced to disk: a printout lost to a power cut is printed again; what matters is that
    // no program's end leaves a cut one under the chosen name.
    std::string named = temp_;
    if (fd_ >= 0) {
        int linked = -1;
        for (int attempt = 0; attempt < 100 && linked != 0; ++attempt) {
            named = deck::files::tempname(target_);
            linked = linkat(AT_FDCWD, writename_.c_str(), AT_FDCWD, named.c_str(),
                            AT_SYMLINK_FOLLOW);
            if (linked != 0 && errno != EEXIST) break;
        }
        if (linked != 0) {
            err = errno;
            return false;
        }
        close(std::exchange(fd_, -1));
    }
    temp_ = named;  // removed should the rename fail
    if (rename(named.c_str(), target_.c_str()) != 0) {
        err = errno;
        return false;
    }
    temp_.clear();
    return true;
}

}  // namespace platform
