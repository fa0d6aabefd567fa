// One running program per deck: the lock refuses a second holder, and goes with its process.
// Once it holds the lock, a program may clear what killed saves left behind.
#include "deck/decklock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "deck/deckfile.h"
#include "tests/support/scratchdir.h"
#include "tests/support/unprivileged.h"

namespace {

using deck::DeckLock;
using testsupport::ScratchDir;
namespace fs = std::filesystem;

TEST(DeckLock, OneHolderAtATime) {
    ScratchDir dir, other;
    std::optional<DeckLock> first(std::in_place, dir.path());
    EXPECT_EQ(first->state(), DeckLock::State::held);
    EXPECT_EQ(DeckLock(dir.path()).state(), DeckLock::State::inuse);
    EXPECT_EQ(DeckLock(other.path()).state(), DeckLock::State::held);  // another deck
    first.reset();
    EXPECT_EQ(DeckLock(dir.path()).state(), DeckLock::State::held);
}

// Two directories whose decks are links to one file, or one the other's link: one deck, one
// holder. A link to a file in a directory of its own does not keep other decks out.
TEST(DeckLock, LinksToOneFileAreOneDeck) {
    ScratchDir top;
    for (const char* d : {"a", "b", "c", "store", "other"}) fs::create_directory(top / d);
    testsupport::writefile(top / "store" / "cards.db", "");
    testsupport::writefile(top / "other" / "more.db", "");
    fs::create_symlink("../store/cards.db", top / "a" / "vellumar.db");
    fs::create_symlink(top / "store" / "cards.db", top / "b" / "vellumar.db");
    fs::create_symlink("../b/vellumar.db", top / "c" / "vellumar.db");  // a link to the link
    {
        const DeckLock a(top / "a");
        ASSERT_EQ(a.state(), DeckLock::State::held);
        EXPECT_EQ(DeckLock(top / "b").state(), DeckLock::State::inuse);
        EXPECT_EQ(DeckLock(top / "c").state(), DeckLock::State::inuse);
        EXPECT_EQ(DeckLock(top / "other").state(), DeckLock::State::held);
    }
    // The file itself where it lies, the deck of a start there.
    fs::rename(top / "store" / "cards.db", top / "store" / "vellumar.db");
    fs::remove(top / "a" / "vellumar.db");
    fs::create_symlink("../store/vellumar.db", top / "a" / "vellumar.db");
    const DeckLock store(top / "store");
    ASSERT_EQ(store.state(), DeckLock::State::held);
    EXPECT_EQ(DeckLock(top / "a").state(), DeckLock::State::inuse);
}

// The deck's directory removed and made again under the program: the next save locks the new
// one, or finds another holder there and must not write.
TEST(DeckLock, ADirectoryMadeAgainIsLockedAgain) {
    ScratchDir top;
    const fs::path dir = top / "cards";
    fs::create_directory(dir);
    DeckLock lock(dir);
    ASSERT_EQ(lock.state(), DeckLock::State::held);
    EXPECT_EQ(lock.renew(), DeckLock::State::held);  // nothing changed
    fs::remove_all(dir);
    fs::create_directory(dir);
    EXPECT_EQ(DeckLock(dir).state(), DeckLock::State::held);  // the old lock holds nothing here
    EXPECT_EQ(lock.renew(), DeckLock::State::held);
    EXPECT_EQ(DeckLock(dir).state(), DeckLock::State::inuse);

    fs::remove_all(dir);
    fs::create_directory(dir);
    std::optional<DeckLock> other(std::in_place, dir);
    ASSERT_EQ(other->state(), DeckLock::State::held);
    EXPECT_EQ(lock.renew(), DeckLock::State::inuse);
    other.reset();
    EXPECT_EQ(lock.renew(), DeckLock::State::held);
    EXPECT_EQ(DeckLock(dir).state(), DeckLock::State::inuse);
}

// A directory that cannot be locked (here one its user may enter and write to but not read) is
// told, with why: nothing would keep a second program out of the deck.
TEST(DeckLock, ADirectoryThatCannotBeLockedIsTold) {
    ScratchDir top;
    const fs::path dir = top / "cards";
    fs::create_directory(dir);
    EXPECT_EQ(DeckLock(dir).warning(), "");
    testsupport::giveaway(top.path());
    chmod(dir.c_str(), 0333);
    const int status = testsupport::unprivileged([&] {
        const DeckLock lock(dir);
        if (lock.state() != DeckLock::State::unsupported) return 1;
        return lock.warning() == "The deck cannot be locked: the folder " + dir.string() +
                                     " cannot be opened: Permission denied. Nothing keeps "
                                     "another Vellumar from having this deck open at the same "
                                     "time, and the two would save over each other's changes."
                   ? 0
                   : 2;
    });
    chmod(dir.c_str(), 0700);
    EXPECT_EQ(status, 0);
}

// A holder killed outright leaves nothing that blocks the next one.
TEST(DeckLock, GoesWithAKilledProcess) {
    ScratchDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const DeckLock lock(dir.path());
        const char held = lock.state() == DeckLock::State::held ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    EXPECT_EQ(held, 'y');
    EXPECT_EQ(DeckLock(dir.path()).state(), DeckLock::State::inuse);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(DeckLock(dir.path()).state(), DeckLock::State::held);
}

TEST(Leftovers, OnlyTheTemporaryFilesOfSavesGo) {
    ScratchDir dir;
    for (const char* name :
         {"vellumar.db.new-4711-1", "vellumar.db.new-4711-2", "vellumar.bak.new-4711-3",
          "vellumar.db", "vellumar.bak", "vellumar.db.damaged-20261220-120000", "vellumar.ini",
          "vellumar.db.newer", "notes.db.new-1-1"})
        testsupport::writefile(dir / name, "x");
    fs::create_directory(dir / "vellumar.db.new-1-9");  // not ours to remove
    deck::removeleftovers(dir.path());
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"notes.db.new-1-1", "vellumar.bak", "vellumar.db",
                                              "vellumar.db.damaged-20261220-120000",
                                              "vellumar.db.new-1-9", "vellumar.db.newer",
                                              "vellumar.ini"}));
}

// A settings write killed half-way leaves its new version, named after the process, beside the
// settings file, or beside the target of a settings file that is a link.
TEST(Leftovers, KilledSettingsWritesGo) {
    ScratchDir dir;
    fs::create_directory(dir / "work");
    fs::create_directory(dir / "store");
    for (const char* name : {"vellumar.ini", "vellumar.ini.new-4711", "vellumar.ini.newer"})
        testsupport::writefile(dir / "work" / name, "x");
    for (const char* name : {"settings.ini", "settings.ini.new-4712", "other.ini.new-4713"})
        testsupport::writefile(dir / "store" / name, "x");
    fs::create_symlink("../store/settings.ini", dir / "work" / "linked");
    deck::removeleftovers(dir / "work");
    const auto names = [](const fs::path& d) {
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(d)) left.push_back(e.path().filename());
        std::sort(left.begin(), left.end());
        return left;
    };
    EXPECT_EQ(names(dir / "work"),
              (std::vector<std::string>{"linked", "vellumar.ini", "vellumar.ini.newer"}));
    fs::remove(dir / "work" / "vellumar.ini");
    fs::rename(dir / "work" / "linked", dir / "work" / "vellumar.ini");
    deck::removeleftovers(dir / "work");
    EXPECT_EQ(names(dir / "store"),
              (std::vector<std::string>{"other.ini.new-4713", "settings.ini"}));
}

// A linked deck's half-written versions lie beside its target.
TEST(Leftovers, BesideALinkedDecksTarget) {
    ScratchDir dir;
    fs::create_directory(dir / "work");
    fs::create_directory(dir / "store");
    testsupport::writefile(dir / "store" / "cards.db", "x");
    fs::create_symlink("../store/cards.db", dir / "work" / "vellumar.db");
    for (const char* name : {"cards.db.new-4711-1", "other.db.new-4711-2"})
        testsupport::writefile(dir / "store" / name, "x");
    deck::removeleftovers(dir / "work");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir / "store")) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"cards.db", "other.db.new-4711-2"}));
}

}  // namespace
