// What a run decides for one card, for every pair of changes on the two sides since the last
// run, and for cards and contacts that no tie knows yet.
#include <gtest/gtest.h>

#include "memorybook.h"
#include "sync/merge.h"

namespace {

using synctest::cardsof;
using synctest::MemoryBook;
using synctest::run;
using synctest::tableof;
using Cards = std::vector<std::string>;

enum class Change { none, edit, remove };

// The deck and book lists leave out the card "Zed", which the test adds to both.
struct Case {
    Change here, there;
    Cards deck, book;  // both sides afterwards
    cardsync::Summary counts;
};

// Fields that are not named keep their defaults, so comparing whole summaries also catches a count
// that should not have moved.
cardsync::Summary counts(std::initializer_list<std::pair<int cardsync::Summary::*, int>> set) {
    cardsync::Summary s;
    for (const auto& [field, n] : set) s.*field = n;
    return s;
}

TEST(Merge, EachPairOfChangesOnOneCard) {
    using S = cardsync::Summary;
    const std::string ann = "Ann\r\n", mine = "Ann Mine\r\n", theirs = "Ann Theirs\r\n";
    const std::string copy = "Ann Theirs (conflict copy)\r\n";
    // All nine pairs of the three changes. When both sides edit, the deck's text takes over the
    // contact and the server's text becomes a second card on both sides. That counts as one
    // replaced and one conflict; the copy's own upload is not counted as sent.
    const std::vector<Case> cases = {
        {Change::none, Change::none, {ann}, {ann}, {}},
        {Change::edit, Change::none, {mine}, {mine}, counts({{&S::replaced, 1}})},
        {Change::remove, Change::none, {}, {}, counts({{&S::deletedthere, 1}})},
        {Change::none, Change::edit, {theirs}, {theirs}, counts({{&S::changedhere, 1}})},
        {Change::edit,
         Change::edit,
         {mine, copy},
         {mine, copy},
         counts({{&S::replaced, 1}, {&S::conflicts, 1}})},
        // Deleted on one side, changed on the other: kept with the change.
        {Change::remove, Change::edit, {theirs}, {theirs}, counts({{&S::received, 1}})},
        {Change::none, Change::remove, {}, {}, counts({{&S::deletedhere, 1}})},
        {Change::edit, Change::remove, {mine}, {mine}, counts({{&S::sent, 1}})},
        {Change::remove, Change::remove, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "here " << int(c.here) << ", there " << int(c.there));
        MemoryBook book;
        // Zed is never touched: it shows that a change to Ann leaves other cards alone.
        deck::CardTable table = tableof({ann, "Zed\r\n"});
        cardsync::SyncState state;
        // This first run ties both cards to contacts, which gives the second run something to
        // compare with.
        run(table, state, book);
        ASSERT_EQ(book.size(), 2u);
        // The order of the ties is not relied on, so Ann's is looked up by its text.
        const std::string href =
            state.ties[0].local == ann ? state.ties[0].href : state.ties[1].href;

        if (c.here == Change::edit) {
            // The state has to hear of the edit as well as the table. With the table alone, the
            // old text would look deleted and the new one added, and the case would test something
            // else.
            state.retext(ann, mine);
            table = tableof({mine, "Zed\r\n"});
        } else if (c.here == Change::remove) {
            state.dropped(ann);
            table = tableof({"Zed\r\n"});
        }
        if (c.there == Change::edit)
            book.change(href, theirs);
        else if (c.there == Change::remove)
            book.remove(href);

        const cardsync::Summary summary = run(table, state, book).summary;
        Cards deckwant = c.deck, bookwant = c.book;
        deckwant.push_back("Zed\r\n");
        bookwant.push_back("Zed\r\n");
        // cardsof() and cards() return sorted lists, so the expected ones are sorted too.
        std::sort(deckwant.begin(), deckwant.end());
        std::sort(bookwant.begin(), bookwant.end());
        EXPECT_EQ(cardsof(table), deckwant);
        EXPECT_EQ(book.cards(), bookwant);
        EXPECT_EQ(summary, c.counts);

        // And the next run has nothing left to do.
        EXPECT_EQ(run(table, state, book).summary, cardsync::Summary{});
        EXPECT_EQ(cardsof(table), deckwant);
        EXPECT_EQ(book.cards(), bookwant);
    }
}

TEST(Merge, FirstRunsBothWays) {
    MemoryBook book;
    deck::CardTable table = tableof({"Ann\r\n", "Bob\r\n", "Bob\r\n"});
    cardsync::SyncState state;
    EXPECT_EQ(run(table, state, book).summary.sent, 3);
    EXPECT_EQ(book.cards(), (Cards{"Ann\r\n", "Bob\r\n", "Bob\r\n"})) << "two cards, two contacts";

    // An empty deck with a state of its own, like a second computer meeting the same book: the two
    // Bobs must arrive as two cards with a tie each.
    deck::CardTable empty;
    cardsync::SyncState fresh;
    EXPECT_EQ(run(empty, fresh, book).summary.received, 3);
    EXPECT_EQ(cardsof(empty), book.cards());
    EXPECT_EQ(fresh.ties.size(), 3u);
}

TEST(Merge, TheSameTextOnBothSidesIsOneCard) {
    // A deck and a book that hold the same addresses already, never synchronised.
    MemoryBook book;
    book.add("Ann\r\n");
    book.add("Bob\r\n");
    deck::CardTable table = tableof({"Ann\r\n", "Cy\r\n"});
    cardsync::SyncState state;
    // Ann is on both sides and is matched by her text, so she counts neither as sent nor as
    // received. Only Cy goes out and only Bob comes in.
    const cardsync::Summary s = run(table, state, book).summary;
    EXPECT_EQ(s.sent, 1);
    EXPECT_EQ(s.received, 1);
    EXPECT_EQ(cardsof(table), (Cards{"Ann\r\n", "Bob\r\n", "Cy\r\n"}));
    EXPECT_EQ(book.cards(), cardsof(table));
}

TEST(Merge, UnreadableContactsAreLeftAsTheyAreAndNamed) {
    MemoryBook book;
    // putraw stores the text as it is, without the UID line that the conversion needs to read it.
    book.putraw("/book/bad.vcf", "BROKEN");
    book.add("Ann\r\n");
    deck::CardTable table;
    cardsync::SyncState state;
    cardsync::Summary s = run(table, state, book).summary;
    EXPECT_EQ(s.received, 1);
    EXPECT_EQ(s.unreadable, 1);
    EXPECT_NE(s.firstproblem.find("/book/bad.vcf"), std::string::npos);
    EXPECT_EQ(book.size(), 2u);
    // Looked at again next time, even though the token says nothing changed.
    EXPECT_EQ(run(table, state, book).summary.unreadable, 1);
    // The same href now holds a readable contact, which comes in as a new card because the broken
    // one never became one.
    book.putraw("/book/bad.vcf", synctest::vcard("Mended\r\n", "m"));
    EXPECT_EQ(run(table, state, book).summary.received, 1);
    EXPECT_EQ(cardsof(table), (Cards{"Ann\r\n", "Mended\r\n"}));
}

TEST(Merge, TheDeckTakesNoMoreThanItsLimit) {
    MemoryBook book;
    std::vector<std::string> cards;
    // The deck starts two cards short of its limit, so of the five contacts added later two fit
    // and three are left out.
    for (int i = 0; i < deck::maxcards - 2; ++i)
        cards.push_back("Card " + std::to_string(i) + "\r\n");
    deck::CardTable table = tableof(cards);
    cardsync::SyncState state;
    run(table, state, book);
    for (int i = 0; i < 5; ++i) book.add("New " + std::to_string(i) + "\r\n");
    cardsync::Summary s = run(table, state, book).summary;
    EXPECT_EQ(s.received, 2);
    EXPECT_EQ(s.leftout, 3);
    EXPECT_EQ(table.numcards, deck::maxcards);
    // The book holds maxcards - 2 contacts from the deck and the 5 new ones, which makes maxcards
    // + 3.
    EXPECT_EQ(book.size(), static_cast<std::size_t>(deck::maxcards + 3)) << "left on the server";
    EXPECT_EQ(run(table, state, book).summary.leftout, 3) << "and counted again";
    // Room made here lets them in.
    state.dropped(table.card(1));
    // Both texts are reported while the cards are still in the table. After the first removal the
    // second card moves up to position 1, hence the same index twice below.
    state.dropped(table.card(2));
    table.removecard(1);
    table.removecard(1);
    // Two places are free again, so two of the three waiting contacts come in and one stays out,
    // while the two dropped cards are deleted from the book.
    s = run(table, state, book).summary;
    EXPECT_EQ(s.deletedthere, 2);
    EXPECT_EQ(s.received, 2);
    EXPECT_EQ(s.leftout, 1);
}

// Cards taken in that hold less than their contacts (a picture left out) are counted, each time
// one comes into the deck or changes there.
TEST(Merge, CardsThatHoldLessThanTheirContactsAreCounted) {
    MemoryBook book;
    book.add("Ann (photo)\r\n");
    const std::string bob = book.add("Bob\r\n");
    deck::CardTable table = tableof({});
    cardsync::SyncState state;
    EXPECT_EQ(run(table, state, book).summary.partial, 1);
    EXPECT_EQ(run(table, state, book).summary.partial, 0);  // nothing came in
    book.change(bob, "Bob (photo)\r\n");
    EXPECT_EQ(run(table, state, book).summary.partial, 1);
}

// A book that holds no contact now, while cards are tied to some, would empty the deck: that is
// told, whether the listing gives the whole book or its changes only.
TEST(Merge, AnEmptiedBookIsTold) {
    cardsync::SyncState state;
    state.ties = {{"a", "/book/a.vcf", "1", "Ann\r\n", "Ann\r\n", false},
                  {"b", "/book/b.vcf", "2", "Bob\r\n", "Bob\r\n", false}};
    cardsync::SyncState deleted = state;  // both cards deleted here since
    for (cardsync::Tie& t : deleted.ties) t.gone = true;
    auto whole = [](std::map<std::string, std::string> present) {
        return cardsync::Listing{true, std::move(present), {}, {}};
    };
    auto changes = [](std::set<std::string> gone) {
        return cardsync::Listing{false, {}, std::move(gone), "token"};
    };
    const struct {
        const char* what;
        const cardsync::SyncState& state;
        cardsync::Listing listing;
        bool emptied;
    } cases[] = {
        {"a whole book of none", state, whole({}), true},
        {"a whole book of one", state, whole({{"/book/a.vcf", "1"}}), false},
        {"a whole book of another", state, whole({{"/book/c.vcf", "1"}}), false},
        {"every contact gone", state, changes({"/book/a.vcf", "/book/b.vcf"}), true},
        {"one contact gone", state, changes({"/book/a.vcf"}), false},
        {"the cards deleted here", deleted, whole({}), false},
        {"nothing tied", cardsync::SyncState{}, whole({}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cardsync::emptiedbook(c.state, c.listing), c.emptied) << c.what;
}

}  // namespace
