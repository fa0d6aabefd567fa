// A deck that is a symbolic link is written through it: the link stays, its target takes the
// new deck in one step, and vellumar.bak beside the link holds the previous deck.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "deck/deckfile.h"
#include "tests/support/scratchdir.h"

namespace {

using testsupport::readfile;
using testsupport::ScratchDir;
namespace fs = std::filesystem;

// A directory is listed in no fixed order, so the names are sorted before they are compared.
std::vector<std::string> names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(LinkedDeck, SavesGoToTheTarget) {
    struct Case {
        const char* what;
        bool relative;
    } cases[] = {{"absolute link", false}, {"relative link", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        fs::create_directory(dir / "work");
        fs::create_directory(dir / "store");
        const fs::path target = dir / "store" / "cards.db";
        deck::CardTable t;
        t.cards[0] = std::string("Ann\r\n");
        t.insertcard();
        ASSERT_TRUE(deck::savecards(t, dir / "store").ok);
        // The target gets another name than the link, so a save that merely put vellumar.db into
        // the target's directory would be noticed.
        fs::rename(dir / "store" / "vellumar.db", target);
        // A relative link is resolved from the directory that holds it, here work, not from the
        // one the test runs in.
        fs::create_symlink(c.relative ? fs::path("../store/cards.db") : target,
                           dir / "work" / "vellumar.db");

        deck::CardTable loaded;
        ASSERT_TRUE(deck::loadcards(loaded, dir / "work").present);
        ASSERT_EQ(loaded.numcards, 1);
        std::string previous = readfile(target);
        // Two saves, because the second finds a vellumar.bak already there and must replace it:
        // after Bob it holds the deck with Ann alone, after Cy the deck saved with Bob.
        for (const char* text : {"Bob\r\n", "Cy\r\n"}) {
            loaded.cards[0] = std::string(text);
            loaded.insertcard();
            const deck::SaveReport report = deck::savecards(loaded, dir / "work");
            ASSERT_TRUE(report.ok) << report.file << ": " << report.reason;
            // Renaming a new file over the link would leave an ordinary file here and the target
            // out of date.
            EXPECT_TRUE(fs::is_symlink(dir / "work" / "vellumar.db"));
            EXPECT_EQ(fs::canonical(dir / "work" / "vellumar.db"), fs::canonical(target));
            EXPECT_EQ(readfile(target), deck::deckbytes(loaded));
            // Had the link itself been moved to the backup name, it would lead to the new deck and
            // not the previous one.
            EXPECT_FALSE(fs::is_symlink(dir / "work" / "vellumar.bak"));
            EXPECT_EQ(readfile(dir / "work" / "vellumar.bak"), previous);
            previous = readfile(target);
        }
        // Exact listings: no temporary file stays in either directory, and the backup lies beside
        // the link, not beside the target.
        EXPECT_EQ(names(dir / "work"), (std::vector<std::string>{"vellumar.bak", "vellumar.db"}));
        EXPECT_EQ(names(dir / "store"), std::vector<std::string>{"cards.db"});
    }
}

// A link to a deck not made yet: the first save creates the target, and the link stays.
TEST(LinkedDeck, ALinkToNothingGetsItsTarget) {
    ScratchDir dir;
    fs::create_directory(dir / "store");
    // A link can be made before its target exists, but store has to be there already for the save
    // to create a file in it.
    fs::create_symlink(dir / "store" / "cards.db", dir / "vellumar.db");
    deck::CardTable t;
    // The link itself exists, yet the deck counts as missing, because what it leads to does not.
    EXPECT_TRUE(deck::loadcards(t, dir.path()).missing);
    t.cards[0] = std::string("Ann\r\n");
    t.insertcard();
    ASSERT_TRUE(deck::savecards(t, dir.path()).ok);
    EXPECT_TRUE(fs::is_symlink(dir / "vellumar.db"));
    EXPECT_EQ(readfile(dir / "store" / "cards.db"), deck::deckbytes(t));
}

}  // namespace
