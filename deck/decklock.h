// One running Vellumar per deck. The deck's directory is locked for as long as the lock object
// lives, and so is the directory of the file the deck really is when vellumar.db is a link to
// another one: two links to one file are one deck. The kernel drops the locks with the process
// however it ends, so a killed run leaves nothing behind that blocks the next start.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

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
    // What the user is told when the deck's directory could not be locked (unsupported),
    // with why; empty otherwise.
    std::string warning() const;

    // Before a save: the directories the deck is written to are found by their paths again. One
    // that was removed and made anew (or a link that now leads elsewhere) is locked afresh.
    // inuse when another program holds one of them now: the save must not go on.
    State renew();

private:
    struct Locked {
        std::filesystem::path dir;
        int fd = -1;
        dev_t device = 0;
        ino_t inode = 0;
    };
    std::vector<std::filesystem::path> directories() const;
    State lock(const std::filesystem::path& dir, Locked& into, std::string& why);
    void release();

    std::filesystem::path dir_;
    std::vector<Locked> locked_;
    State state_ = State::unsupported;
    std::string reason_;
};

}  // namespace deck
