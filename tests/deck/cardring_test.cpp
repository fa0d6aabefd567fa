/*
 * Checks the card arithmetic of a sorted deck seen as a ring: which card a tab shows, where a move
 * lands, the index line of a card and the card a letter leads to. Each test runs a table of cases
 * through free functions. Where card text matters, deckof builds the table and insertall sorts it,
 * so a case's card number is the sorted place, counted from 1, and not the place in the list.
 */
#include "deck/cardring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using deck::CardTable;
using deck::Move;

CardTable deckof(const std::vector<std::string>& texts) {
    CardTable t;
    t.insertall(std::vector<deck::CardText>(texts.begin(), texts.end()));
    return t;
}

TEST(CardRing, TabsShowTheRingAroundTheCurrentCard) {
    // The current card sits at tab `page` and the others count from it, wrapping at both ends.
    // Card 1 of 10 on page 3 gives tab 0 the card 1 - 3 = -2, which wraps to 8.
    struct Case {
        int curcard, page, numcards;
        std::vector<int> tabs;
    } cases[] = {
        {10, 1, 10, {9, 10, 1, 2}}, {1, 0, 10, {1, 2, 3, 4}},
        {1, 3, 10, {8, 9, 10, 1}},  {2, 2, 3, {3, 1, 2}},  // tab 3 is blank with three cards
        {3, 3, 4, {4, 1, 2, 3}},
    };
    for (const Case& c : cases)
        for (std::size_t tab = 0; tab < c.tabs.size(); ++tab)
            EXPECT_EQ(deck::tabcard(c.curcard, static_cast<int>(tab), c.page, c.numcards),
                      c.tabs[tab])
                << "card " << c.curcard << " on page " << c.page << " of " << c.numcards;
}

TEST(CardRing, ButtonsMoveThroughTheRing) {
    // A page is four cards: back from 2 of 10 is -2, wrapped to 8. Small decks refuse a move with
    // nullopt: five cards still allow a page move but no single step, and four do not allow the
    // page move either.
    struct Case {
        int curcard, numcards;
        Move move;
        std::optional<int> to;
    } cases[] = {
        {10, 10, Move::forward, 1},
        {1, 10, Move::back, 10},
        {2, 10, Move::pageback, 8},
        {9, 10, Move::pageforward, 3},
        {5, 10, Move::forward, 6},
        {5, 10, Move::pageback, 1},
        {3, 5, Move::pageforward, 2},
        {3, 5, Move::forward, std::nullopt},
        {3, 5, Move::back, std::nullopt},
        {1, 6, Move::back, 6},
        {2, 4, Move::pageforward, std::nullopt},
        {1, 0, Move::pageback, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(deck::movecard(c.curcard, c.numcards, c.move), c.to)
            << "from " << c.curcard << " of " << c.numcards << " move " << static_cast<int>(c.move);
}

TEST(CardRing, IndexLines) {
    const CardTable t = deckof({"Smith & Jones Attorneys\r\n12 Main St\r\n", std::string(60, 'x'),
                                "\r\nno index line", "Abbottsford & Finch Co."});
    // A line that is not whole is cut to 15 characters before each & is doubled, so "Abbottsford &
    // F" comes out 16 long. A whole line stops at 51, and a number past the last card gives an
    // empty line.
    struct Case {
        int k;
        bool whole;
        std::string line;
    } cases[] = {
        {1, true, ""},  // the card begins with a line break
        {2, false, "Abbottsford && F"},
        {2, true, "Abbottsford && Finch Co."},
        {3, false, "Smith && Jones A"},
        {3, true, "Smith && Jones Attorneys"},
        {4, true, std::string(51, 'x')},
        {4, false, std::string(15, 'x')},
        {5, true, ""},
    };
    ASSERT_EQ(t.card(1), "\r\nno index line");
    for (const Case& c : cases) EXPECT_EQ(deck::firstline(t, c.k, c.whole), c.line) << c.k;
}

TEST(CardRing, LetterTabOfAFirstCharacter) {
    // Both cases of a letter give 1 to 26. Other characters give 0 when they sort before 'A', as
    // '@' does, and no tab when they lie after 'Z'.
    struct Case {
        unsigned char first;
        std::optional<int> tab;
    } cases[] = {
        {'s', 19},
        {'S', 19},
        {'A', 1},
        {'z', 26},
        {'#', 0},
        {'1', 0},
        {' ', 0},
        {'@', 0},
        {'[', std::nullopt},
        {'_', std::nullopt},
        {0xC9, std::nullopt},
        {'~', std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(deck::lettertab(c.first), c.tab) << c.first;
}

TEST(CardRing, LetterTargets) {
    const CardTable t = deckof({"Adams\r\n", "Baker\r\n", "Davis\r\n", "\r\nblank first line"});
    ASSERT_EQ(t.card(1), "\r\nblank first line");
    // A letter without cards leads to the next card in order, so C finds Davis. When no card
    // follows, as for X, the answer is card 1.
    struct Case {
        char letter;
        int card;
    } cases[] = {{'A', 2}, {'C', 4}, {'D', 4}, {'X', 1}, {'#', 1}};
    for (const Case& c : cases)
        EXPECT_EQ(deck::lettertarget(t, c.letter == '#' ? 0 : c.letter - 'A' + 1), c.card)
            << c.letter;
    // The answer is 1 even for an empty table, so it does not prove that such a card exists.
    EXPECT_EQ(deck::lettertarget(CardTable(), 5), 1);
}

TEST(CardRing, CommittedCardsEndWithALineBreak) {
    EXPECT_EQ(deck::committedcard("Zed"), "Zed\r\n");
    EXPECT_EQ(deck::committedcard("Zed\r\n"), "Zed\r\n");
    // Line breaks beyond the first are kept, not trimmed.
    EXPECT_EQ(deck::committedcard("Zed\r\n\r\n"), "Zed\r\n\r\n");
}

}  // namespace
