// A deck that loads only in part: the file as it was read is kept under a name of its own before
// anything overwrites it, so that the cards that were left out are never lost to later saves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "deck/deckfile.h"
#include "tests/support/scratchdir.h"
#include "tests/support/unprivileged.h"

namespace {

using deck::CardTable;
using testsupport::readfile;
using testsupport::record;
using testsupport::ScratchDir;
using testsupport::writefile;
namespace fs = std::filesystem;

// 1000 cards, the length of record 11 set to 0x7FFF: ten cards load, 990 are left out.
std::string runpastend() {
    std::string bytes;
    std::size_t at11 = 0;
    for (int i = 0; i < 1000; ++i) {
        if (i == 10) at11 = bytes.size();
        bytes += record("Card " + std::to_string(1000 + i) + "\r\n");
    }
    bytes[at11] = '\xFF';
    bytes[at11 + 1] = '\x7F';
    return bytes;
}

std::string toomany() {
    std::string bytes;
    for (int i = 0; i < 5003; ++i) bytes += record("Card " + std::to_string(10000 + i) + "\r\n");
    return bytes;
}

std::vector<std::string> keptfiles(const ScratchDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().starts_with("vellumar.db.damaged-"))
            names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

void editandsave(CardTable& t, const ScratchDir& dir, int times) {
    for (int i = 0; i < times; ++i) {
        t.removecard(1);  // an edit of the first card: a full deck stays full
        t.cards[0] = std::string("Edit ") + std::to_string(i) + "\r\n";
        t.insertcard();
        t.deckchanged = true;
        ASSERT_TRUE(deck::savecards(t, dir.path()).ok);
    }
}

TEST(DamagedDeck, IsKeptBeforeAnySaveAndNoSaveTouchesIt) {
    for (const std::string& bytes : {runpastend(), toomany()}) {
        ScratchDir dir;
        writefile(dir / "vellumar.db", bytes);
        CardTable t;
        const deck::LoadReport report = deck::loadcards(t, dir.path());
        ASSERT_TRUE(report.partial());
        EXPECT_TRUE(report.keepfailed.empty()) << report.keepfailed;
        EXPECT_TRUE(report.kept.starts_with("vellumar.db.damaged-")) << report.kept;
        EXPECT_EQ(keptfiles(dir), std::vector<std::string>{report.kept});
        editandsave(t, dir, 3);  // the backup has turned over twice since
        EXPECT_TRUE(readfile(dir / report.kept) == bytes);
        EXPECT_EQ(keptfiles(dir), std::vector<std::string>{report.kept});
    }
}

// The same damaged file found again is the copy kept already; another damaged file gets a copy
// of its own and leaves the first as it is.
TEST(DamagedDeck, EachDamagedFileIsKeptOnce) {
    ScratchDir dir;
    const std::string first = runpastend();
    writefile(dir / "vellumar.db", first);
    CardTable t;
    const std::string kept = deck::loadcards(t, dir.path()).kept;
    EXPECT_EQ(deck::loadcards(t, dir.path()).kept, kept);  // started again, nothing saved
    EXPECT_EQ(keptfiles(dir).size(), 1u);

    const std::string second = first + "\x05";  // different, and damaged the same way
    writefile(dir / "vellumar.db", second);
    const std::string other = deck::loadcards(t, dir.path()).kept;
    EXPECT_NE(other, kept);
    EXPECT_EQ(keptfiles(dir).size(), 2u);
    EXPECT_TRUE(readfile(dir / kept) == first);
    EXPECT_TRUE(readfile(dir / other) == second);
}

// Where the file cannot be kept at the load (a directory the user may not write to), no save
// may replace it until it has been kept.
TEST(DamagedDeck, NoSaveBeforeItIsKept) {
    ScratchDir dir;
    const std::string bytes = runpastend();
    writefile(dir / "vellumar.db", bytes);
    testsupport::giveaway(dir.path());
    chmod(dir.path().c_str(), 0500);
    const int status = testsupport::unprivileged([&] {
        CardTable t;
        const deck::LoadReport report = deck::loadcards(t, dir.path());
        if (report.keepfailed != "Permission denied" || t.tokeep != report.kept) return 1;
        t.cards[0] = std::string("New\r\n");
        t.insertcard();
        t.deckchanged = true;
        const deck::SaveReport refused = deck::savecards(t, dir.path());
        if (refused.ok || refused.file != (dir / report.kept).string()) return 2;
        if (!t.deckchanged) return 3;
        chmod(dir.path().c_str(), 0700);  // room made: the next save keeps the file, then saves
        if (!deck::savecards(t, dir.path()).ok || !t.tokeep.empty()) return 4;
        return readfile(dir / report.kept) == bytes ? 0 : 5;
    });
    chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(readfile(dir / "vellumar.bak") == bytes);
}

// A deck that loads whole is kept nowhere.
TEST(DamagedDeck, AWholeDeckIsNotKept) {
    ScratchDir dir;
    writefile(dir / "vellumar.db", record("Ann\r\n"));
    CardTable t;
    const deck::LoadReport report = deck::loadcards(t, dir.path());
    EXPECT_TRUE(report.kept.empty());
    EXPECT_TRUE(keptfiles(dir).empty());
}

}  // namespace
