#include "deck/deckfile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratchdir.h"

namespace {

using deck::CardTable;
using testsupport::readfile;
using testsupport::record;
using testsupport::ScratchDir;
using testsupport::writefile;
namespace fs = std::filesystem;

std::vector<std::string> contents(const CardTable& t) {
    std::vector<std::string> out;
    for (int k = 1; k <= t.numcards; ++k) out.emplace_back(t.card(k));
    return out;
}

void fill(CardTable& t, const std::vector<std::string>& texts) {
    for (const auto& s : texts) {
        t.cards[0] = s;
        t.insertcard();
    }
}

std::vector<std::string> files(const ScratchDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DeckFile, TwoCardsAreSixteenBytes) {
    ScratchDir dir;
    CardTable t;
    fill(t, {"Bob\r\n", "Ann\r\n"});
    t.deckchanged = true;
    const auto report = deck::savecards(t, dir.path());
    ASSERT_TRUE(report.ok) << report.reason;
    EXPECT_FALSE(t.deckchanged);
    const std::string expected(
        "\x06\x00"
        "Ann\r\n\x00"
        "\x06\x00"
        "Bob\r\n\x00",
        16);
    EXPECT_EQ(readfile(dir / "vellumar.db"), expected);
    EXPECT_EQ(files(dir), (std::vector<std::string>{"vellumar.db"}));  // no backup step yet
}

TEST(DeckFile, LoadsRecordsSortedAndSkipsEmptyLengths) {
    ScratchDir dir;
    // Out of order, with L = 0 and a negative L between records, and a record without its NUL
    // at the end of the file.
    writefile(dir / "vellumar.db", record("Zed\r\n") + std::string("\x00\x00", 2) +
                                       record("adams\r\n") + std::string("\xFF\xFF") +
                                       record("Miller\r\n") +
                                       std::string("\x03\x00"
                                                   "Pam",
                                                   5));
    CardTable t;
    const auto report = deck::loadcards(t, dir.path());
    EXPECT_TRUE(report.present);
    EXPECT_TRUE(report.damage.empty()) << report.damage;
    EXPECT_EQ(contents(t), (std::vector<std::string>{"adams\r\n", "Miller\r\n", "Pam", "Zed\r\n"}));
    EXPECT_FALSE(t.deckchanged);
}

TEST(DeckFile, TextEndsAtItsFirstNul) {
    ScratchDir dir;
    writefile(dir / "vellumar.db", std::string("\x06\x00"
                                               "Ab\x00"
                                               "zz\x00",
                                               8));
    CardTable t;
    deck::loadcards(t, dir.path());
    EXPECT_EQ(contents(t), (std::vector<std::string>{"Ab"}));
}

// Loaded cards point into the file's bytes: what follows a card there is not its NUL.
TEST(DeckFile, LoadedCardsWriteBackWithTheirOwnNul) {
    ScratchDir dir;
    writefile(dir / "vellumar.db", std::string("\x07\x00"
                                               "Ab\x00"
                                               "zzzz"
                                               "\x03\x00"
                                               "Pam",
                                               14));
    CardTable t;
    deck::loadcards(t, dir.path());
    EXPECT_EQ(deck::deckbytes(t), record("Ab") + record("Pam"));
}

// A save writes the long runs of a loaded deck's records from where they lie and gathers the
// rest; the file must be the same as every record written one by one, whatever was changed.
TEST(DeckFile, ASavedDeckIsItsRecordsWhereverItsCardsLie) {
    // 300 cards of about 500 bytes, in order, with a few records that a save does not write as
    // they are: one with bytes after its NUL, lengths of 0 and below between records, and a last
    // record without its NUL.
    const auto length = [](std::size_t n) {
        return std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
    };
    std::string file;
    for (int i = 0; i < 300; ++i) {
        const std::string text = "Card " + std::to_string(1000 + i) + "\r\n" +
                                 std::string(480 + i % 17, static_cast<char>('a' + i % 26));
        if (i == 150)
            file += length(text.size() + 5) + text + '\0' + "junk";
        else if (i == 299)
            file += length(text.size()) + text;
        else
            file += record(text);
        if (i == 40) file += length(0);
        if (i == 90) file += std::string("\xFF\xFF", 2);
    }
    struct Case {
        const char* what;
        std::vector<int> edited;  // cards given a new text in their place
        bool moved;               // and one card moved to another place in the order
    } cases[] = {
        {"nothing changed", {}, false},
        {"the first card", {1}, false},
        {"the last card", {300}, false},
        {"one in the middle", {150}, false},
        {"every tenth", {1, 11, 21, 31, 41, 51, 61, 71, 81, 91, 101, 201, 291}, false},
        {"a card moved", {}, true},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        writefile(dir / "vellumar.db", file);
        CardTable t;
        ASSERT_TRUE(deck::loadcards(t, dir.path()).damage.empty()) << c.what;
        for (const int k : c.edited) {
            t.curcard = static_cast<std::int16_t>(k);
            t.cards[0] = std::string(t.card(k)) + "edited";
            t.removecard(t.curcard);
            t.insertcard();
        }
        if (c.moved) {
            t.curcard = 100;
            t.cards[0] = std::string("Card 1250 moved\r\n");
            t.removecard(t.curcard);
            t.insertcard();
        }
        const std::vector<std::string> cards = contents(t);
        std::string expected;
        for (const std::string& card : cards) expected += record(card);
        t.deckchanged = true;
        ASSERT_TRUE(deck::savecards(t, dir.path()).ok) << c.what;
        EXPECT_EQ(readfile(dir / "vellumar.db"), expected) << c.what;
        CardTable again;
        deck::loadcards(again, dir.path());
        EXPECT_EQ(contents(again), cards) << c.what;
    }
}

// Many cards that lie apart are laid out together, and save to the same file as before; a deck
// a save writes mostly from where it lies is left alone.
TEST(DeckFile, ManyScatteredCardsArePackedAndSaveTheSame) {
    const auto text = [](int i) {
        return "Card " + std::to_string(1000 + i) + "\r\n" +
               std::string(480 + i % 17, static_cast<char>('a' + i % 26));
    };
    std::string loaded;
    for (int i = 0; i < 100; ++i) loaded += record(text(2 * i));
    struct Case {
        const char* what;
        bool load;       // the 100 cards of a deck file first
        int made;        // then so many new cards, each a string of its own
        bool empty;      // and an empty card and a one-letter one among them
        bool packed;
    } cases[] = {
        {"every card made", false, 300, false, true},
        {"with an empty card and a short one", false, 300, true, true},
        {"a loaded deck", true, 0, false, false},
        {"a loaded deck and one new card", true, 1, false, false},
        {"a loaded deck and more new cards among them", true, 150, false, true},
        {"no cards", false, 0, false, false},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        CardTable t;
        if (c.load) {
            writefile(dir / "vellumar.db", loaded);
            ASSERT_TRUE(deck::loadcards(t, dir.path()).damage.empty()) << c.what;
        }
        std::vector<deck::CardText> made;
        for (int i = 0; i < c.made; ++i) made.emplace_back(text(2 * i + 1));
        if (c.empty) {
            made.emplace_back(std::string());
            made.emplace_back(std::string("A"));
        }
        t.insertall(std::move(made));
        const std::vector<std::string> cards = contents(t);
        const std::string_view first = t.numcards ? t.card(1) : std::string_view();

        deck::packcards(t);
        EXPECT_EQ(contents(t), cards) << c.what;
        if (t.numcards) {
            EXPECT_EQ(t.card(1).data() != first.data(), c.packed) << c.what;
        }
        for (int k = 2; c.packed && k <= t.numcards; ++k)
            EXPECT_TRUE(t.cards[k].sameblock(t.cards[1])) << c.what << ", card " << k;

        std::string expected;
        for (const std::string& card : cards) expected += record(card);
        t.deckchanged = true;
        ASSERT_TRUE(deck::savecards(t, dir.path()).ok) << c.what;
        if (t.numcards) {
            EXPECT_EQ(readfile(dir / "vellumar.db"), expected) << c.what;
        }
    }
}

TEST(DeckFile, MissingAndEmptyFiles) {
    ScratchDir dir;
    CardTable t;
    auto report = deck::loadcards(t, dir.path());
    EXPECT_FALSE(report.present);
    EXPECT_TRUE(report.missing);
    EXPECT_EQ(t.numcards, 0);

    writefile(dir / "vellumar.db", "");
    report = deck::loadcards(t, dir.path());
    EXPECT_TRUE(report.present);
    EXPECT_TRUE(report.damage.empty());
    EXPECT_EQ(t.numcards, 0);
}

TEST(DeckFile, CutRecordsKeepTheWholeRecordsBefore) {
    const std::string two = record("Ann\r\n") + record("Bob\r\n");  // 16 bytes
    struct Case {
        std::string tail;
        std::string damage;
    } cases[] = {
        {"\x09", "the length of record 3 at byte 16 is cut short"},
        {std::string("\x09\x00"
                     "Cl",
                     4),
         "record 3 at byte 16 is cut short: 2 of its 9 bytes are there"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        writefile(dir / "vellumar.db", two + c.tail);
        CardTable t;
        const auto report = deck::loadcards(t, dir.path());
        EXPECT_EQ(report.damage, c.damage);
        EXPECT_EQ(contents(t), (std::vector<std::string>{"Ann\r\n", "Bob\r\n"}));
        EXPECT_FALSE(t.deckchanged);
    }
}

TEST(DeckFile, KeepsTheFirst5000RecordsAndCountsTheRest) {
    ScratchDir dir;
    std::string bytes;
    for (int i = 0; i < 5003; ++i) bytes += record("Card " + std::to_string(100000 + i));
    writefile(dir / "vellumar.db", bytes);
    CardTable t;
    const auto report = deck::loadcards(t, dir.path());
    EXPECT_EQ(t.numcards, 5000);
    EXPECT_EQ(report.leftout, 3);
    EXPECT_EQ(t.card(5000), "Card 104999");
    EXPECT_FALSE(t.deckchanged);
}

// Cards equal but for letter case come back in the opposite order after every load, since each
// record goes before the equal cards already loaded.
TEST(DeckFile, EqualCardsSwapAtEachLoadAndSave) {
    ScratchDir dir;
    CardTable t;
    fill(t, {"smith\r\n", "Adams\r\n"});
    fill(t, {"SMITH\r\n"});
    ASSERT_EQ(contents(t), (std::vector<std::string>{"Adams\r\n", "SMITH\r\n", "smith\r\n"}));
    for (const auto& expected : {std::vector<std::string>{"Adams\r\n", "smith\r\n", "SMITH\r\n"},
                                 std::vector<std::string>{"Adams\r\n", "SMITH\r\n", "smith\r\n"}}) {
        ASSERT_TRUE(deck::savecards(t, dir.path()).ok);
        CardTable loaded;
        deck::loadcards(loaded, dir.path());
        EXPECT_EQ(contents(loaded), expected);
        t = std::move(loaded);
    }
}

TEST(DeckFile, EachSaveLeavesExactlyOneBackup) {
    ScratchDir dir;
    CardTable t;
    fill(t, {"One\r\n"});
    ASSERT_TRUE(deck::savecards(t, dir.path()).ok);
    const std::string first = readfile(dir / "vellumar.db");
    fill(t, {"Two\r\n"});
    ASSERT_TRUE(deck::savecards(t, dir.path()).ok);
    const std::string second = readfile(dir / "vellumar.db");
    EXPECT_EQ(readfile(dir / "vellumar.bak"), first);
    fill(t, {"Three\r\n"});
    ASSERT_TRUE(deck::savecards(t, dir.path()).ok);
    EXPECT_EQ(readfile(dir / "vellumar.bak"), second);
    EXPECT_EQ(files(dir), (std::vector<std::string>{"vellumar.bak", "vellumar.db"}));
}

TEST(DeckFile, SavingAnEmptyDeckDeletesTheFileAndKeepsTheBackup) {
    ScratchDir dir;
    CardTable t;
    fill(t, {"One\r\n"});
    ASSERT_TRUE(deck::savecards(t, dir.path()).ok);
    fill(t, {"Two\r\n"});
    ASSERT_TRUE(deck::savecards(t, dir.path()).ok);
    const std::string backup = readfile(dir / "vellumar.bak");
    t.release();
    t.deckchanged = true;
    EXPECT_TRUE(deck::savecards(t, dir.path()).ok);
    EXPECT_TRUE(t.deckchanged);
    EXPECT_EQ(files(dir), (std::vector<std::string>{"vellumar.bak"}));
    EXPECT_EQ(readfile(dir / "vellumar.bak"), backup);
}

TEST(DeckFile, SaveKeepsTheDeckFilesPermissions) {
    ScratchDir dir;
    CardTable t;
    fill(t, {"One\r\n"});
    ASSERT_TRUE(deck::savecards(t, dir.path()).ok);
    fs::permissions(dir / "vellumar.db", fs::perms::owner_read | fs::perms::owner_write);
    fill(t, {"Two\r\n"});
    ASSERT_TRUE(deck::savecards(t, dir.path()).ok);
    EXPECT_EQ(fs::status(dir / "vellumar.db").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// A save that fails at any step leaves vellumar.db and vellumar.bak as they were, no temporary
// file behind, deckchanged set, and says which file and why.
class FailedSave : public ::testing::Test {
protected:
    void SetUp() override {
        fill(table, {"One\r\n"});
        ASSERT_TRUE(deck::savecards(table, dir.path()).ok);
        fill(table, {"Two\r\n"});
        ASSERT_TRUE(deck::savecards(table, dir.path()).ok);
        db = readfile(dir / "vellumar.db");
        bak = readfile(dir / "vellumar.bak");
        for (int i = 0; i < 200; ++i) fill(table, {std::string(400, 'x') + std::to_string(i)});
        table.deckchanged = true;
    }
    void expectUnchanged(const deck::SaveReport& report, const std::string& file) {
        EXPECT_FALSE(report.ok);
        EXPECT_EQ(report.file, (dir / file).string());
        EXPECT_FALSE(report.reason.empty());
        EXPECT_TRUE(table.deckchanged);
        EXPECT_EQ(readfile(dir / "vellumar.db"), db);
        EXPECT_EQ(files(dir), (std::vector<std::string>{"vellumar.bak", "vellumar.db"}));
    }
    ScratchDir dir;
    CardTable table;
    std::string db, bak;
};

TEST_F(FailedSave, FileSizeLimitMidWrite) {
    const auto oldhandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 4096;  // the new deck is about 80 kB
    setrlimit(RLIMIT_FSIZE, &small);
    const auto report = deck::savecards(table, dir.path());
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldhandler);
    expectUnchanged(report, "vellumar.db");
    EXPECT_EQ(report.reason, "File too large");
    EXPECT_EQ(readfile(dir / "vellumar.bak"), bak);
}

TEST_F(FailedSave, BackupCannotBeReplaced) {
    // A backup that is a non-empty directory refuses the rename at the last step, after the new
    // deck is already in place: the old deck must go back.
    fs::remove(dir / "vellumar.bak");
    fs::create_directory(dir / "vellumar.bak");
    writefile(dir / "vellumar.bak" / "keep", "x");
    const auto report = deck::savecards(table, dir.path());
    expectUnchanged(report, "vellumar.bak");
    EXPECT_EQ(readfile(dir / "vellumar.bak" / "keep"), "x");
}

// Something else in the deck's place: the message names the deck, not the backup.
TEST_F(FailedSave, DeckIsADirectory) {
    fs::remove(dir / "vellumar.db");
    fs::create_directory(dir / "vellumar.db");
    const auto report = deck::savecards(table, dir.path());
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(report.file, (dir / "vellumar.db").string());
    EXPECT_EQ(report.reason, "Is a directory");
    EXPECT_TRUE(table.deckchanged);
    EXPECT_EQ(readfile(dir / "vellumar.bak"), bak);
    EXPECT_EQ(files(dir), (std::vector<std::string>{"vellumar.bak", "vellumar.db"}));
}

TEST_F(FailedSave, ReadOnlyDirectory) {
    if (geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const auto report = deck::savecards(table, dir.path());
    fs::permissions(dir.path(), fs::perms::owner_all);
    expectUnchanged(report, "vellumar.db");
    EXPECT_EQ(readfile(dir / "vellumar.bak"), bak);
}

TEST_F(FailedSave, CardTooLongForARecord) {
    table.cards[1] = std::string(40000, 'A');
    const auto report = deck::savecards(table, dir.path());
    expectUnchanged(report, "vellumar.db");
    EXPECT_EQ(report.reason, "card 1 is longer than a deck record holds");
}

}  // namespace
