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

namespace deck {

inline constexpr int maxcards = 5000;

class CardTable {
public:
    CardTable();

    std::vector<std::string> cards;  // maxcards + 1 slots; slot 0 is the staging slot
    std::int16_t numcards = 0;
    std::int16_t curcard = 1;    // 0 while a new card is being entered
    std::int16_t oldcard = 0;    // where an aborted entry returns to
    bool deckchanged = false;    // the deck file is behind the table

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
    // comparisons. The caller keeps numcards + texts.size() within maxcards.
    void insertall(const std::vector<std::string_view>& texts);

    // Releases every card (shut-down).
    void release();

    std::string_view card(int k) const { return cards[static_cast<std::size_t>(k)]; }
    bool iscard(int k) const { return k >= 1 && k <= numcards; }

private:
    void tellcount();
};

}  // namespace deck
