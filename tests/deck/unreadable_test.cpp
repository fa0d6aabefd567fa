// Only a deck that does not exist is missing. One that exists but cannot be read, or is not a
// file at all, must not pass for an empty deck: the first save would replace it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "deck/deckfile.h"
#include "tests/support/scratchdir.h"
#include "tests/support/unprivileged.h"

namespace {

using testsupport::record;
using testsupport::ScratchDir;
namespace fs = std::filesystem;

struct Case {
    const char* what;
    std::function<void(const ScratchDir&)> make;
    bool missing;
    std::string reason;
};

TEST(UnreadableDeck, IsToldApartFromAMissingOne) {
    const Case cases[] = {
        {"no file", [](const ScratchDir&) {}, true, "No such file or directory"},
        {"a link to nothing",
         [](const ScratchDir& d) { fs::create_symlink(d / "gone.db", d / "vellumar.db"); }, true,
         "No such file or directory"},
        {"a directory", [](const ScratchDir& d) { fs::create_directory(d / "vellumar.db"); }, false,
         "Is a directory"},
        // Opened the ordinary way, a pipe nobody writes to would hang the start for ever.
        {"a named pipe",
         [](const ScratchDir& d) { ASSERT_EQ(mkfifo((d / "vellumar.db").c_str(), 0600), 0); },
         false, "Is a named pipe, not a file"},
        {"a device",
         [](const ScratchDir& d) { fs::create_symlink("/dev/zero", d / "vellumar.db"); }, false,
         "Is a device, not a file"},
        {"a loop of links",
         [](const ScratchDir& d) {
             fs::create_symlink("vellumar.db", d / "other.db");
             fs::create_symlink("other.db", d / "vellumar.db");
         },
         false, "Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        c.make(dir);
        deck::CardTable t;
        const deck::LoadReport report = deck::loadcards(t, dir.path());
        EXPECT_FALSE(report.present);
        EXPECT_EQ(report.missing, c.missing);
        EXPECT_EQ(report.reason, c.reason);
        EXPECT_EQ(t.numcards, 0);
    }
}

// Mode 000: as an ordinary user the deck cannot be opened, and it is not taken for missing.
TEST(UnreadableDeck, WithoutReadPermission) {
    ScratchDir dir;
    testsupport::writefile(dir / "vellumar.db", record("Ann\r\n") + record("Bob\r\n"));
    chmod((dir / "vellumar.db").c_str(), 0);
    testsupport::giveaway(dir.path());
    const int status = testsupport::unprivileged([&] {
        deck::CardTable t;
        const deck::LoadReport report = deck::loadcards(t, dir.path());
        if (report.present || report.missing) return 1;
        if (report.reason != "Permission denied") return 2;
        return t.numcards == 0 ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
    chmod((dir / "vellumar.db").c_str(), 0600);
    EXPECT_EQ(testsupport::readfile(dir / "vellumar.db"), record("Ann\r\n") + record("Bob\r\n"));
}

}  // namespace
