#include "deck/decklock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "deck/deckfile.h"
#include "deck/files.h"

namespace deck {

DeckLock::DeckLock(const std::filesystem::path& dir) : dir_(dir) {
    state_ = renew();
}

DeckLock::~DeckLock() {
    release();
}

void DeckLock::release() {
    for (Locked& l : locked_) close(l.fd);
    locked_.clear();
}

// The deck's own directory, then the one its link leads into, if that is another.
std::vector<std::filesystem::path> DeckLock::directories() const {
    std::vector<std::filesystem::path> dirs{dir_.empty() ? "." : dir_};
    std::filesystem::path file;
    int err = 0;
    if (files::followlinks(dir_ / deckfilename, file, err)) {
        std::filesystem::path target = files::parentof(file);
        if (target.empty()) target = ".";
        std::error_code ec;
        if (!std::filesystem::equivalent(target, dirs.front(), ec) && !ec)
            dirs.push_back(target);
    }
    return dirs;
}

// The directory itself carries the lock: no lock file to leave behind, and a directory the user
// may not write to can still be locked.
DeckLock::State DeckLock::lock(const std::filesystem::path& dir, Locked& into,
                               std::string& why) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        why = "the folder " + dir.string() + " cannot be opened: " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return State::unsupported;
    }
    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const State state = errno == EWOULDBLOCK ? State::inuse : State::unsupported;
        why = "the folder " + dir.string() + " cannot be locked: " + std::strerror(errno);
        close(fd);
        return state;
    }
    into = {dir, fd, st.st_dev, st.st_ino};
    return State::held;
}

std::string DeckLock::warning() const {
    if (state_ != State::unsupported) return {};
    return "The deck cannot be locked: " + reason_ +
           ". Nothing keeps another Vellumar from having this deck open at the same time, and "
           "the two would save over each other's changes.";
}

DeckLock::State DeckLock::renew() {
    std::vector<Locked> kept, fresh;
    State state = State::unsupported;
    std::string why;
    bool first = true;
    for (const std::filesystem::path& dir : directories()) {
        struct stat st {};
        const bool there = stat(dir.c_str(), &st) == 0;
        // Held already: the same directory under its path.
        const auto same = std::find_if(locked_.begin(), locked_.end(), [&](const Locked& l) {
            return there && l.device == st.st_dev && l.inode == st.st_ino;
        });
        State got = State::held;
        if (same != locked_.end()) {
            kept.push_back(*same);
            locked_.erase(same);
        } else if (Locked l; (got = lock(dir, l, why)) == State::held) {
            fresh.push_back(l);
        } else if (got == State::inuse) {
            // Another program has the deck there now: everything stays as it was.
            locked_.insert(locked_.end(), kept.begin(), kept.end());
            for (Locked& f : fresh) close(f.fd);
            return State::inuse;
        }
        if (first) {
            state = got;
            reason_ = got == State::held ? std::string() : why;
        }
        first = false;
    }
    release();  // what is no longer where the deck is written
    locked_ = std::move(kept);
    locked_.insert(locked_.end(), fresh.begin(), fresh.end());
    return state;
}

}  // namespace deck
