// The card table: the whole deck in memory, kept in card order.
//
// Slots 1 to numcards of `cards` hold the cards; slot 0 stages a text between a caller putting
// it there and insertcard() moving it to its sorted place. Indices are 1-based and 16-bit like
// the rest of the program's card numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "deck/cardtext.h"

namespace deck {

inline constexpr int maxcards = 5000;

class CardTable {
public:
    CardTable();
    ~CardTable() { release(); }
    CardTable(const CardTable&) = default;
    CardTable& operator=(const CardTable&) = default;
    CardTable(CardTable&&) = default;
    CardTable& operator=(CardTable&&) = default;

    std::vector<CardText> cards;  // maxcards + 1 slots; slot 0 is the staging slot
    std::int16_t numcards = 0;
    std::int16_t curcard = 1;  // 0 while a new card is being entered
    std::int16_t oldcard = 0;  // where an aborted entry returns to
    bool deckchanged = false;  // the deck file is behind the table
    // Set by a load that could not take every card from the deck file and could not keep the
    // file either: the name, beside the deck, under which the file as read must be kept before
    // any save may replace it. Empty when nothing waits.
    std::string tokeep;

    // Told the new count whenever insertcard() changes it; the window's card-count caption
    // follows the table through this.
    std::function<void(int)> countchanged;

    // Moves the text staged in slot 0 to its sorted place, before any card equal to it, and
    // makes it current. The caller keeps numcards below maxcards.
    void insertcard();

    // Releases card k (1..numcards) and closes the gap. curcard is the caller's business.
    void removecard(std::int16_t k);

    // The same table as inserting each text in turn through slot 0 would give (so equal texts
    // end up in reverse order), with curcard on the last one inserted, in O(n log n)
    // comparisons, and in one pass when the texts come in order already. The caller keeps
    // numcards + texts.size() within maxcards.
    void insertall(std::vector<CardText> texts);

    // Releases every card (shut-down).
    void release();

    std::string_view card(int k) const { return cards[static_cast<std::size_t>(k)].view(); }
    bool iscard(int k) const { return k >= 1 && k <= numcards; }

private:
    void tellcount();
};

}  // namespace deck
