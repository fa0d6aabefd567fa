// Runs that stop half-way, by a server that stops answering or a program that is killed, after
// every possible number of operations: the next run comes out as an uninterrupted one would,
// with nothing lost and nothing twice.
#include <gtest/gtest.h>

#include "memorybook.h"

namespace {

using synctest::cardsof;
using synctest::MemoryBook;
using synctest::run;
using synctest::tableof;
using Cards = std::vector<std::string>;

// Two sides synchronised once, then changed each in its own way: edits, deletions, additions,
// a card changed on both sides, a card deleted on one and changed on the other.
struct World {
    MemoryBook book;
    deck::CardTable table;
    cardsync::SyncState state;

    World() {
        table = tableof({"Ann\r\n", "Bob\r\n", "Cy\r\n", "Dee\r\n", "Eve\r\n", "Fay\r\n", "Gil\r\n",
                         "Gil\r\n"});
        book.add("Hal\r\n");
        run(table, state, book);
        auto href = [&](std::string_view text) {
            for (const cardsync::Tie& t : state.ties)
                if (t.local == text) return t.href;
            return std::string();
        };
        const std::string eve = href("Eve\r\n"), fay = href("Fay\r\n"), cy = href("Cy\r\n"),
                          dee = href("Dee\r\n");
        // Here: Ann edited, Bob deleted, Cy edited (and there), Dee deleted (changed there),
        // a new card; there: Eve edited, Fay deleted, Cy edited, Dee changed, a new contact.
        edit("Ann\r\n", "Ann Here\r\n");
        remove("Bob\r\n");
        edit("Cy\r\n", "Cy Here\r\n");
        remove("Dee\r\n");
        insert("Ivy Here\r\n");
        book.change(eve, "Eve There\r\n");
        book.remove(fay);
        book.change(cy, "Cy There\r\n");
        book.change(dee, "Dee There\r\n");
        book.add("Jo There\r\n");
    }
    void edit(const std::string& from, const std::string& to) {
        state.retext(from, to);
        Cards cards = cardsof(table);
        *std::find(cards.begin(), cards.end(), from) = to;
        table = tableof(cards);
    }
    void remove(const std::string& text) {
        state.dropped(text);
        Cards cards = cardsof(table);
        cards.erase(std::find(cards.begin(), cards.end(), text));
        table = tableof(cards);
    }
    void insert(const std::string& text) {
        Cards cards = cardsof(table);
        cards.push_back(text);
        table = tableof(cards);
    }
};

const Cards expected = {"Ann Here\r\n",  "Cy Here\r\n",   "Cy There (conflict copy)\r\n",
                        "Dee There\r\n", "Eve There\r\n", "Gil\r\n",
                        "Gil\r\n",       "Hal\r\n",       "Ivy Here\r\n",
                        "Jo There\r\n"};

TEST(Converge, AnUninterruptedRun) {
    World w;
    run(w.table, w.state, w.book);
    EXPECT_EQ(cardsof(w.table), expected);
    EXPECT_EQ(w.book.cards(), expected);
    EXPECT_EQ(run(w.table, w.state, w.book).summary, cardsync::Summary{});
}

TEST(Converge, AfterAStopOrAKillAtEveryOperation) {
    const int operations = [] {
        World w;
        return run(w.table, w.state, w.book).operations;
    }();
    ASSERT_EQ(operations, 5);  // Ann, Bob, Cy and its copy, Ivy
    for (bool killed : {false, true}) {
        for (int stop = 0; stop <= operations; ++stop) {
            SCOPED_TRACE(testing::Message()
                         << (killed ? "killed" : "stopped") << " after " << stop);
            World w;
            run(w.table, w.state, w.book, stop, killed);
            run(w.table, w.state, w.book);
            EXPECT_EQ(cardsof(w.table), expected);
            EXPECT_EQ(w.book.cards(), expected);
            EXPECT_EQ(run(w.table, w.state, w.book).summary, cardsync::Summary{}) << "settled";
        }
    }
}

TEST(Converge, AStateFileLostOrFromAnotherBookDuplicatesNothing) {
    World w;
    run(w.table, w.state, w.book);
    cardsync::SyncState lost;
    const cardsync::Summary s = run(w.table, lost, w.book).summary;
    EXPECT_EQ(s.sent + s.received, 0);
    EXPECT_EQ(cardsof(w.table), expected);
    EXPECT_EQ(w.book.cards(), expected);
}

TEST(Converge, ADeckRestoredFromABackup) {
    // The deck goes back to before the last run while Vellumar is not running: the cards that
    // vanished count as deleted here, those that came back as new.
    World w;
    const deck::CardTable before = w.table;
    run(w.table, w.state, w.book);
    w.table = before;
    run(w.table, w.state, w.book);
    EXPECT_EQ(cardsof(w.table), w.book.cards());
    const Cards there = w.book.cards();
    for (const char* card : {"Ann Here\r\n", "Ivy Here\r\n", "Cy Here\r\n"})
        EXPECT_NE(std::find(there.begin(), there.end(), card), there.end()) << card;
    EXPECT_EQ(run(w.table, w.state, w.book).summary, cardsync::Summary{});
}

}  // namespace
