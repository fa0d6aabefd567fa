// One running Vellumar per deck. The deck's directory is locked for as long as the lock object
// lives; the kernel drops the lock with the process however it ends, so a killed run leaves
// nothing behind that blocks the next start.
#pragma once

#include <filesystem>
#include <string>

namespace deck {

class DeckLock {
public:
    enum class State {
        held,         // this program has the deck
        inuse,        // another running program has it
        unsupported,  // the directory cannot be locked here; the program runs without the lock
    };

    explicit DeckLock(const std::filesystem::path& dir);  // an empty dir is the current one
    ~DeckLock();
    DeckLock(const DeckLock&) = delete;
    DeckLock& operator=(const DeckLock&) = delete;

    State state() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::unsupported;
};

}  // namespace deck
