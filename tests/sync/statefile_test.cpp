// The state file: what is written comes back, a damaged file is refused with where, and the
// file has the deck's permission bits and is replaced whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "deck/deckfile.h"
#include "sync/statefile.h"
#include "tests/support/scratchdir.h"

namespace {

// Builds the state that the tests write, damage and edit, with one tie for each situation: texts
// alike, a local text that differs from its base, and a card marked gone. The tests take it first
// through statebytes and parsestate in memory, then through savestate and loadstate in a scratch
// directory, and last through retext and dropped. The order of the ties matters, since the edit
// test reaches the differing one as ties[1].
cardsync::SyncState sample() {
    cardsync::SyncState s;
    s.book = "https://dav.example.org/alice/contacts/";
    s.token = "http://radicale.org/ns/sync/42";
    s.recheck = {"/alice/contacts/odd.vcf"};
    // Texts with every byte a card may hold, line feeds and a field name among them.
    s.ties.push_back({"u1", "/alice/contacts/u1.vcf", "\"e1\"", "Ann\r\nend 3\n\r\n",
                      "Ann\r\nend 3\n\r\n", false});
    s.ties.push_back(
        {"u2", "/alice/contacts/u2.vcf", "", "Bob\r\n", "Bobby\r\n\xE9\xFF\r\n", false});
    s.ties.push_back({"u3", "/alice/contacts/u3.vcf", "W/\"3\"", "Cy\r\n", "Cy\r\n", true});
    return s;
}

TEST(StateFile, WhatIsWrittenComesBack) {
    for (const cardsync::SyncState& s : {cardsync::SyncState{}, sample()}) {
        std::string problem;
        const auto back = cardsync::parsestate(cardsync::statebytes(s), problem);
        // An assertion that ends the test, because the next line dereferences the result.
        ASSERT_TRUE(back) << problem;
        EXPECT_EQ(*back, s);
    }
}

TEST(StateFile, DamagedFilesAreRefusedWithWhere) {
    const std::string good = cardsync::statebytes(sample());
    struct Case {
        std::string bytes;
        std::string says;
    };
    // Most cases break one rule of the layout, in which a field is a name, a length, a line feed,
    // that many bytes and a line feed. "book 99" promises 99 bytes where 4 are left. The cut
    // before the closing field uses rfind, since Ann's text contains "end 3" itself and find would
    // stop there.
    const std::vector<Case> cases = {
        {"", "not a synchronisation state file"},
        {"vellumar-sync 2\n", "not a synchronisation state file"},
        {good.substr(0, good.size() - 3), "byte"},
        {good.substr(0, good.rfind("end ")), "cut short"},
        {good.substr(0, good.size() / 2), "cut short"},
        {"vellumar-sync 1\nbook 99\nabc\n", "cut short"},
        {"vellumar-sync 1\nbook x\nabc\n", "no valid length"},
        {"vellumar-sync 1\nbook\n", "no length"},
        {"vellumar-sync 1\nuid 1\nx\nend 1\n0\n", "not known"},
        {"vellumar-sync 1\nend 1\n5\n", "does not match"},
        {good + "book 0\n\n", "does not match"},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_FALSE(cardsync::parsestate(c.bytes, problem)) << c.bytes;
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    }
}

TEST(StateFile, TakesTheDecksPermissionsAndReplacesTheOldFileWhole) {
    testsupport::ScratchDir dir;
    std::string reason;
    ASSERT_TRUE(cardsync::savestate(sample(), reason, dir.path())) << reason;
    struct stat st {};
    ASSERT_EQ(stat((dir / cardsync::statefilename).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "without a deck only its owner may read it";

    testsupport::writefile(dir / deck::deckfilename, testsupport::record("Ann\r\n"));
    // The mode is set outright, as the one a new file gets depends on the umask. The state file
    // already exists with 0600, so 0640 afterwards can only come from the deck.
    chmod((dir / deck::deckfilename).c_str(), 0640);
    ASSERT_TRUE(cardsync::savestate(cardsync::SyncState{}, reason, dir.path())) << reason;
    ASSERT_EQ(stat((dir / cardsync::statefilename).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    const cardsync::StateLoad load = cardsync::loadstate(dir.path());
    EXPECT_TRUE(load.present);
    // The empty state was saved over a longer one, so bytes left from the old file would show
    // here.
    EXPECT_EQ(load.state, cardsync::SyncState{});
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos);
}

TEST(StateFile, MissingIsEmptyAndDamagedIsTold) {
    testsupport::ScratchDir dir;
    cardsync::StateLoad load = cardsync::loadstate(dir.path());
    EXPECT_FALSE(load.present);
    EXPECT_TRUE(load.problem.empty());
    // The field promises 3 bytes and the file ends after 2.
    testsupport::writefile(dir / cardsync::statefilename, "vellumar-sync 1\nbook 3\nab");
    load = cardsync::loadstate(dir.path());
    EXPECT_FALSE(load.present);
    EXPECT_NE(load.problem.find("cut short"), std::string::npos);
}

TEST(StateFile, EditsFollowTheirTies) {
    cardsync::SyncState s = sample();
    EXPECT_TRUE(s.retext("Bobby\r\n\xE9\xFF\r\n", "Robert\r\n"));
    EXPECT_EQ(s.ties[1].local, "Robert\r\n");
    EXPECT_EQ(s.ties[1].base, "Bob\r\n") << "the text both sides agreed on stays";
    EXPECT_FALSE(s.retext("Nobody\r\n", "X\r\n")) << "a card never synchronised";
    EXPECT_FALSE(s.retext("Cy\r\n", "Cyril\r\n")) << "a deleted card's tie follows no text";
    // The tie is found by its new text, so this needs the retext above to have worked.
    EXPECT_TRUE(s.dropped("Robert\r\n"));
    EXPECT_TRUE(s.ties[1].gone);
    // The tie is gone by now, and a gone tie matches no text.
    EXPECT_FALSE(s.dropped("Robert\r\n"));
}

}  // namespace
