/*
 * Checks the sorted card table and the comparison that gives its order. Slot 0 holds the staged
 * text; insertcard takes it from there to its sorted place among the cards counted from 1, makes
 * it the current card and leaves slot 0 empty. The bulk insertall is held against that one-by-one
 * path, which serves as its model.
 */
#include "deck/cardtable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deck/cardorder.h"

namespace {

using deck::CardTable;

std::vector<std::string> contents(const CardTable& t) {
    std::vector<std::string> out;
    for (int k = 1; k <= t.numcards; ++k) out.emplace_back(t.card(k));
    return out;
}

void stage(CardTable& t, std::string text) {
    t.cards[0] = std::move(text);
    t.insertcard();
}

TEST(CardOrder, ComparesFoldedBytes) {
    // Letters fold to upper case, and the choice shows: 'Z' is 0x5A and '_' is 0x5F, so Zeta comes
    // first, while a fold to lower case would make it 0x7A and put it last.
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"smith", "SMITH", 0},
        {"Ann\r\nBaker St", "Ann Baker", -1},  // CR sorts before the blank
        {"Ann", "Ann\r\n", -1},                // a prefix is the smaller
        {"", "A", -1},
        {"Zeta", "_note", -1},  // 0x5B..0x60 lie after the upper-case letters
        {"zeta", "[x]", -1},
        {"Zeta", "\xC9mile", -1},  // bytes from 0x80 up compare by their code, unfolded
        {"\xE9", "\xC9", 1},
        {"abc", "abd", -1},
        {"b", "A", 1},
    };
    for (const Case& c : cases) {
        // Only the sign is compared with the table, as the size of the result is no part of the
        // rule. Swapping the two cards must still give the exact negative.
        const int got = deck::comparecards(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(deck::comparecards(c.b, c.a), -got) << c.a << " vs " << c.b;
    }
}

TEST(CardOrder, PrefixKeyNeverContradictsTheOrder) {
    const std::vector<std::string> texts = {
        "",          "A",        "a",     "Ann", "ANN\r\n", "Ann Bak",  "Ann Baker",
        "Ann Bakes", "\xC9mile", "_note", "zz",  "Zz\r\nx", "12345678", "123456789"};
    for (const auto& a : texts) {
        for (const auto& b : texts) {
            // Only a strictly smaller key decides anything. Equal keys may stand for different
            // texts, so a sort by key still has to compare the whole cards on a tie.
            if (deck::cardprefixkey(a) < deck::cardprefixkey(b)) {
                EXPECT_LT(deck::comparecards(a, b), 0) << a << " vs " << b;
            }
        }
    }
}

TEST(CardTable, InsertsAtSortedPlaceAndTellsTheCount) {
    CardTable t;
    std::vector<int> told;
    // The callback gets the new count after each insertion, so the list also shows that it runs
    // once per card.
    t.countchanged = [&](int n) { told.push_back(n); };

    stage(t, "Miller");
    EXPECT_EQ(t.numcards, 1);
    EXPECT_EQ(t.curcard, 1);
    stage(t, "Adams");  // smaller than every card: slot 1
    EXPECT_EQ(t.curcard, 1);
    stage(t, "Young");  // greater than every card: appended
    EXPECT_EQ(t.curcard, 3);
    stage(t, "Baker");
    EXPECT_EQ(t.curcard, 2);

    EXPECT_EQ(contents(t), (std::vector<std::string>{"Adams", "Baker", "Miller", "Young"}));
    EXPECT_EQ(told, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(t.cards[0].empty());
    // Inserting a card does not by itself mark the deck as changed.
    EXPECT_FALSE(t.deckchanged);
}

TEST(CardTable, NewCardGoesBeforeItsEquals) {
    // The new card goes in front of the first card that is not smaller, so equal cards stand
    // newest first.
    CardTable t;
    stage(t, "smith");
    stage(t, "SMITH");
    EXPECT_EQ(contents(t), (std::vector<std::string>{"SMITH", "smith"}));
    stage(t, "Smith");
    EXPECT_EQ(t.curcard, 1);
    EXPECT_EQ(contents(t), (std::vector<std::string>{"Smith", "SMITH", "smith"}));
}

TEST(CardTable, RemoveClosesTheGapAndLeavesCurcard) {
    CardTable t;
    for (const char* s : {"A", "B", "C", "D"}) stage(t, s);
    // Staging D left card 4 current, so the number is set by hand. It stays 2 after the removal
    // but now means C, the card that followed the removed one.
    t.curcard = 2;
    t.removecard(2);
    EXPECT_EQ(contents(t), (std::vector<std::string>{"A", "C", "D"}));
    EXPECT_EQ(t.curcard, 2);
    // The slot behind the new last card must not keep a copy of D.
    EXPECT_TRUE(t.cards[4].empty());
    t.removecard(3);  // the last card: nothing moves
    EXPECT_EQ(contents(t), (std::vector<std::string>{"A", "C"}));
    t.removecard(1);
    t.removecard(1);
    EXPECT_EQ(t.numcards, 0);
}

// insertall must give exactly what inserting one by one gives, including the order of equal
// cards, the table's cards already there and the current card.
TEST(CardTable, InsertAllMatchesOneByOneInsertion) {
    // A stable sort in list order would fail the first deck, as one-by-one insertion turns equal
    // cards round: Smith, SMITH, smith. The last deck has texts that agree in their first eight
    // bytes and are told apart, if at all, only by what follows.
    const std::vector<std::vector<std::string>> decks = {
        {"smith", "SMITH", "Smith", "adams", "ADAMS"},
        {"Zed", "ann", "Bob", "ann", "Ann", "zed", "_x", "\xC9mile", "", "Ann\r\nB"},
        {"same", "same", "same"},
        {"12345678a", "12345678A", "12345678", "1234567"},
    };
    for (const auto& existing :
         {std::vector<std::string>{}, std::vector<std::string>{"Ann", "SAME", "zed"}}) {
        for (const auto& texts : decks) {
            CardTable one, all;
            for (const auto& s : existing) {
                stage(one, s);
                stage(all, s);
            }
            for (const auto& s : texts) stage(one, s);
            // Only the last count told is kept, so insertall may report as often as it likes; -1
            // remains if it never does.
            int told = -1;
            all.countchanged = [&](int n) { told = n; };
            all.insertall(std::vector<deck::CardText>(texts.begin(), texts.end()));
            EXPECT_EQ(contents(all), contents(one));
            EXPECT_EQ(all.curcard, one.curcard);
            EXPECT_EQ(told, one.numcards);
        }
    }
}

TEST(CardTable, ReleaseEmptiesTheTable) {
    CardTable t;
    stage(t, "A");
    stage(t, "B");
    t.release();
    EXPECT_EQ(t.numcards, 0);
    EXPECT_TRUE(t.cards[1].empty() && t.cards[2].empty());
}

}  // namespace
