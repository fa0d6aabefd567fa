// A file system without hard links (FAT on a memory stick): the backup is made by a copy.
// This program's own link() stands in for such a file system, and its renameat2(), since such a
// file system cannot swap two names in one step either.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fcntl.h>
#include <stdio.h>
#include <cerrno>

#include "deck/deckfile.h"
#include "tests/support/scratchdir.h"

namespace {
bool hardlinks = true;
}

extern "C" int link(const char* from, const char* to) {
    if (!hardlinks) {
        errno = EPERM;
        return -1;
    }
    return static_cast<int>(syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}

extern "C" int renameat2(int fromdir, const char* from, int todir, const char* to, unsigned flags) {
    if (!hardlinks && (flags & RENAME_EXCHANGE)) {
        errno = EINVAL;
        return -1;
    }
    return static_cast<int>(syscall(SYS_renameat2, fromdir, from, todir, to, flags));
}

namespace {

using testsupport::readfile;

TEST(NoHardLinks, TheBackupIsACopy) {
    testsupport::ScratchDir dir;
    deck::CardTable t;
    std::string previous;
    for (const char* name : {"One\r\n", "Two\r\n", "Three\r\n"}) {
        t.cards[0] = std::string(name);
        t.insertcard();
        hardlinks = false;
        const deck::SaveReport report = deck::savecards(t, dir.path());
        hardlinks = true;
        ASSERT_TRUE(report.ok) << report.reason;
        if (!previous.empty()) {
            EXPECT_EQ(readfile(dir / "vellumar.bak"), previous);
        }
        previous = readfile(dir / "vellumar.db");
        EXPECT_EQ(previous, deck::deckbytes(t));
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 2u);
}

// The copy shows its cards to nobody the deck did not.
TEST(NoHardLinks, TheBackupKeepsTheDecksPermissions) {
    testsupport::ScratchDir dir;
    deck::CardTable t;
    t.cards[0] = std::string("One\r\n");
    t.insertcard();
    ASSERT_TRUE(deck::savecards(t, dir.path()).ok);
    chmod((dir / "vellumar.db").c_str(), 0600);
    const mode_t mask = umask(022);
    hardlinks = false;
    const deck::SaveReport report = deck::savecards(t, dir.path());
    hardlinks = true;
    umask(mask);
    ASSERT_TRUE(report.ok) << report.reason;
    struct stat st {};
    ASSERT_EQ(stat((dir / "vellumar.bak").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

}  // namespace
