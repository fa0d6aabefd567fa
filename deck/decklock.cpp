#include "deck/decklock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace deck {

DeckLock::DeckLock(const std::filesystem::path& dir) {
    // The directory itself carries the lock: no lock file to leave behind, and a directory the
    // user may not write to can still be locked.
    fd_ = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    int result;
    do {
        result = flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        state_ = State::held;
        return;
    }
    if (errno == EWOULDBLOCK) state_ = State::inuse;
    close(fd_);
    fd_ = -1;
}

DeckLock::~DeckLock() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace deck
