#include "deck/cardsearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using deck::CardTable;

CardTable tableof(const std::vector<std::string>& texts) {
    CardTable t;
    for (const std::string& s : texts) {
        t.cards[0] = s;
        t.insertcard();
    }
    return t;
}

const std::vector<std::string> threecards = {"Adams\r\n12 Elm Rd\r\n", "Baker\r\n3 Main St\r\n",
                                             "Clark\r\nSpringfield\r\n40 Main St\r\n"};

TEST(FindCard, ExactBytesFromTheGivenCard) {
    const CardTable t = tableof(threecards);
    struct Case {
        const char* text;
        int from;
        int card;  // 0: not found
        std::size_t offset;
    } cases[] = {
        {"Main St", 1, 2, 9},
        {"Main St", 3, 3, 23},
        {"Main St", 4, 0, 0},       // past the last card: no wrap
        {"main st", 1, 0, 0},       // case counts
        {"Adams", 0, 1, 0},         // before the first card means the first
        {"St\r\n4", 1, 0, 0},       // no card holds it across cards
        {"field\r\n40", 1, 3, 13},  // across a line break within a card
        {"", 1, 0, 0},
    };
    for (const Case& c : cases) {
        const auto hit = deck::findcard(t, c.text, c.from);
        SCOPED_TRACE(c.text);
        if (c.card == 0) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->card, c.card);
        EXPECT_EQ(hit->offset, c.offset);
    }
}

TEST(FindCard, TextLongerThanEveryCardIsNowhere) {
    const CardTable t = tableof({"Ab\r\n"});
    EXPECT_FALSE(deck::findcard(t, "Ab\r\nAb", 1));
    EXPECT_FALSE(deck::findcard(CardTable{}, "A", 1));
}

TEST(EditorOffset, EachCrLfIsOneBreak) {
    const std::string c = "Clark\r\nSpringfield\r\n40 Main St\r\n";
    EXPECT_EQ(deck::editoroffset(c, 0), 0u);
    EXPECT_EQ(deck::editoroffset(c, 5), 5u);    // before the first CR
    EXPECT_EQ(deck::editoroffset(c, 7), 6u);    // after it: one break
    EXPECT_EQ(deck::editoroffset(c, 23), 21u);  // "Main" on the third line
    EXPECT_EQ(deck::editoroffset(c, 1000), c.size() - 3);
    // A lone CR or LF is a break of its own, one character in the editor too.
    EXPECT_EQ(deck::editoroffset("a\rb\nc", 4), 4u);
}

}  // namespace
