// Every file the program writes from a deck shows its cards to nobody the deck does not: the new
// deck, a damaged deck's kept copy, the copy kept when the program had to end, all take the
// deck's owner and permission bits, whatever the umask.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "deck/deckfile.h"
#include "deck/keptcopies.h"
#include "tests/support/scratchdir.h"
#include "tests/support/unprivileged.h"

namespace {

using deck::CardTable;
using testsupport::record;
using testsupport::ScratchDir;
namespace fs = std::filesystem;

struct Mode {
    mode_t bits;
    uid_t uid;
    gid_t gid;
};

Mode modeof(const fs::path& file) {
    struct stat st {};
    stat(file.c_str(), &st);
    return {static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid};
}

// Ten cards and then a record that runs past the end: a deck that loads only in part.
std::string damaged() {
    std::string bytes;
    for (int i = 0; i < 10; ++i) bytes += record("Card " + std::to_string(i) + "\r\n");
    return bytes + "\xFF\x7F" + "cut";
}

class Umask {
public:
    explicit Umask(mode_t mask) : old_(umask(mask)) {}
    ~Umask() { umask(old_); }

private:
    mode_t old_;
};

// The deck's owner when this runs as root: someone else, whose files root writes for them.
constexpr uid_t nobody = 65534;

TEST(Permissions, FilesWrittenFromADeckTakeItsOwnerAndBits) {
    const Umask lax(022);
    for (const mode_t bits : {mode_t{0600}, mode_t{0640}}) {
        SCOPED_TRACE(bits);
        ScratchDir dir;
        testsupport::writefile(dir / "vellumar.db", damaged());
        chmod((dir / "vellumar.db").c_str(), bits);
        const bool root = geteuid() == 0;
        if (root) {
            ASSERT_EQ(chown((dir / "vellumar.db").c_str(), nobody, nobody), 0);
        }
        const Mode deckmode = modeof(dir / "vellumar.db");

        CardTable t;
        const deck::LoadReport loaded = deck::loadcards(t, dir.path());
        ASSERT_FALSE(loaded.kept.empty());
        const deck::UnsavedCopy unsaved = deck::keepunsaved(t, dir.path(), {});
        ASSERT_FALSE(unsaved.path.empty()) << unsaved.reason;
        t.cards[0] = std::string("New\r\n");
        t.insertcard();
        ASSERT_TRUE(deck::savecards(t, dir.path()).ok);

        for (const fs::path& file : {dir / loaded.kept, fs::path(unsaved.path), dir / "vellumar.db",
                                     dir / "vellumar.bak"}) {
            SCOPED_TRACE(file.string());
            const Mode m = modeof(file);
            EXPECT_EQ(m.bits, deckmode.bits);
            EXPECT_EQ(m.uid, deckmode.uid);
            EXPECT_EQ(m.gid, deckmode.gid);
        }
    }
}

// A deck of root's that others may not read: as anybody else, none of its copies can be read
// either.
TEST(Permissions, OthersReadNoneOfTheCopies) {
    if (geteuid() != 0) GTEST_SKIP() << "needs a second user: run as root";
    const Umask lax(022);
    ScratchDir dir;
    chmod(dir.path().c_str(), 0755);
    testsupport::writefile(dir / "vellumar.db", damaged());
    chmod((dir / "vellumar.db").c_str(), 0600);
    CardTable t;
    const deck::LoadReport loaded = deck::loadcards(t, dir.path());
    const deck::UnsavedCopy unsaved = deck::keepunsaved(t, dir.path(), {});
    std::vector<std::string> files = {(dir / "vellumar.db").string(), (dir / loaded.kept).string(),
                                      unsaved.path};
    const int readable = testsupport::unprivileged([&] {
        int n = 0;
        for (const std::string& f : files) {
            const int fd = open(f.c_str(), O_RDONLY);
            if (fd >= 0) {
                ++n;
                close(fd);
            }
        }
        return n;
    });
    EXPECT_EQ(readable, 0);
}

// Where the deck's directory takes no new file, the copy goes to the state folder, which only
// the user may open; where neither does, the reasons of both are told.
TEST(UnsavedCopy, BesideTheDeckElseInTheStateFolder) {
    ScratchDir dir, state;
    testsupport::writefile(dir / "vellumar.db", record("Ann\r\n"));
    CardTable t;
    deck::loadcards(t, dir.path());
    const std::string bytes = deck::deckbytes(t);

    const deck::UnsavedCopy beside = deck::keepunsaved(t, dir.path(), state / "vellumar");
    EXPECT_EQ(fs::path(beside.path).parent_path(), dir.path());
    EXPECT_TRUE(fs::path(beside.path).filename().string().starts_with("vellumar.db.unsaved-"));
    EXPECT_EQ(testsupport::readfile(beside.path), bytes);

    testsupport::giveaway(dir.path());
    testsupport::giveaway(state.path());
    chmod(dir.path().c_str(), 0500);
    const int status = testsupport::unprivileged([&] {
        const deck::UnsavedCopy there = deck::keepunsaved(t, dir.path(), state / "vellumar");
        if (fs::path(there.path).parent_path() != state / "vellumar") return 1;
        if (testsupport::readfile(there.path) != bytes) return 2;
        if (there.reason.find("Permission denied") == std::string::npos) return 3;
        chmod(state.path().c_str(), 0500);
        const deck::UnsavedCopy nowhere = deck::keepunsaved(t, dir.path(), state / "none");
        if (!nowhere.path.empty()) return 4;
        if (nowhere.reason.find((dir / "vellumar.db").string()) == std::string::npos ||
            nowhere.reason.find((state / "none").string()) == std::string::npos)
            return 5;
        return 0;
    });
    chmod(dir.path().c_str(), 0700);
    chmod(state.path().c_str(), 0700);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(modeof(state / "vellumar").bits, mode_t{0700});
}

}  // namespace
