// The deck changes while a run works (the card window stays in use): what the user did stands,
// and the server's changes to the same cards come round at the next run.
#include <gtest/gtest.h>

#include "memorybook.h"

namespace {

using synctest::cardsof;
using synctest::MemoryBook;
using synctest::tableof;
using Cards = std::vector<std::string>;

struct Pending {
    cardsync::SyncState snapshot;
    cardsync::Plan plan;
    std::vector<cardsync::Outcome> outcomes;
};

// A run up to its operations, made from the deck and state as they are now.
Pending begin(const deck::CardTable& table, const cardsync::SyncState& state, MemoryBook& book) {
    Pending p;
    p.snapshot = state;
    const cardsync::Listing listing = book.listing(state.token);
    std::vector<std::string> deck;
    for (int k = 1; k <= table.numcards; ++k) deck.emplace_back(table.card(k));
    p.plan =
        cardsync::decide(state, deck, listing, book.fetch(cardsync::tofetch(state, listing)),
                         synctest::conversion(), MemoryBook::path, deck::maxcards - table.numcards);
    bool stopped = false;
    p.outcomes = book.execute(p.plan, -1, stopped);
    return p;
}

void edit(deck::CardTable& table, cardsync::SyncState& live, const std::string& from,
          const std::string& to) {
    for (int k = 1; k <= table.numcards; ++k)
        if (table.card(k) == from) {
            table.removecard(static_cast<std::int16_t>(k));
            break;
        }
    table.cards[0] = deck::CardText(to);
    table.insertcard();
    live.retext(from, to);
}

TEST(Settle, EditsMadeWhileARunWorksStand) {
    struct Case {
        const char* what;
        std::function<void(MemoryBook&, const std::string& href)> there;
        Cards after;      // the deck once the run has settled
        Cards converged;  // both sides after one more run
    };
    const std::vector<Case> cases = {
        {"changed there",
         [](MemoryBook& b, const std::string& h) { b.change(h, "Ann There\r\n"); },
         {"Ann Here\r\n", "Bob\r\n"},
         {"Ann Here\r\n", "Ann There (conflict copy)\r\n", "Bob\r\n"}},
        {"deleted there",
         [](MemoryBook& b, const std::string& h) { b.remove(h); },
         {"Ann Here\r\n", "Bob\r\n"},
         {"Ann Here\r\n", "Bob\r\n"}},
        {"unchanged there",
         [](MemoryBook&, const std::string&) {},
         {"Ann Here\r\n", "Bob\r\n"},
         {"Ann Here\r\n", "Bob\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryBook book;
        deck::CardTable table = tableof({"Ann\r\n", "Bob\r\n"});
        cardsync::SyncState state;
        synctest::run(table, state, book);
        c.there(book, state.ties[0].local == "Ann\r\n" ? state.ties[0].href : state.ties[1].href);

        Pending p = begin(table, state, book);
        cardsync::SyncState live = state;
        edit(table, live, "Ann\r\n", "Ann Here\r\n");  // typed while the run worked
        cardsync::Settled s = cardsync::settle(table, p.snapshot, live, p.plan, p.outcomes, true);
        EXPECT_EQ(cardsof(table), c.after);
        state = s.state;
        synctest::run(table, state, book);
        EXPECT_EQ(cardsof(table), c.converged);
        EXPECT_EQ(book.cards(), c.converged);
    }
}

TEST(Settle, ACardSentAndDeletedMeanwhileIsDeletedOnTheServerNextTime) {
    MemoryBook book;
    deck::CardTable table = tableof({"Ann\r\n", "Bob\r\n"});
    cardsync::SyncState state;
    Pending p = begin(table, state, book);
    table.removecard(1);  // Ann, deleted while she was being sent
    cardsync::Settled s = cardsync::settle(table, p.snapshot, state, p.plan, p.outcomes, true);
    EXPECT_EQ(book.size(), 2u);
    state = s.state;
    synctest::run(table, state, book);
    EXPECT_EQ(book.cards(), (Cards{"Bob\r\n"}));
    EXPECT_EQ(cardsof(table), (Cards{"Bob\r\n"}));
}

TEST(Settle, TheCurrentCardStaysCurrentAndAnEntryIsNotDisturbed) {
    MemoryBook book;
    deck::CardTable table = tableof({"Ann\r\n", "Bob\r\n", "Cy\r\n"});
    cardsync::SyncState state;
    synctest::run(table, state, book);
    book.add("Aaron\r\n");
    for (const cardsync::Tie& t : state.ties)
        if (t.local == "Bob\r\n") book.change(t.href, "Bobby\r\n");

    table.curcard = 2;  // Bob, whom the server changed
    Pending p = begin(table, state, book);
    cardsync::settle(table, p.snapshot, state, p.plan, p.outcomes, true);
    EXPECT_EQ(table.card(table.curcard), "Bobby\r\n");

    book.add("Abe\r\n");
    table.oldcard = table.curcard;
    table.curcard = 0;  // a new card being typed
    Pending q = begin(table, state, book);
    cardsync::settle(table, q.snapshot, state, q.plan, q.outcomes, true);
    EXPECT_EQ(table.curcard, 0);
    EXPECT_EQ(table.card(table.oldcard), "Bobby\r\n");
}

}  // namespace
