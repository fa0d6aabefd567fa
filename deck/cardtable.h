// The card table: the whole deck in memory, kept in card order.
//
// Slots 1 to numcards of `cards` hold the cards; slot 0 stages a text between a caller putting
// it there and insertcard() moving it to its sorted place. Indices are 1-based and 16-bit like
// the rest of the program's card numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace deck {

inline constexpr int maxcards = 5000;

// A card's bytes (no NUL inside). The cards of one deck file share the block they were read
// into; a card made later owns its own copy. Either way the bytes live as long as the card.
class CardText {
public:
    CardText() = default;
    CardText(std::string text);  // NOLINT: a text is a card
    // A slice of one contiguous block that `owner` keeps alive.
    CardText(std::shared_ptr<const void> owner, std::string_view slice)
        : block_(std::move(owner)), text_(slice) {}

    CardText(const CardText&) = default;
    CardText& operator=(const CardText&) = default;
    CardText(CardText&& other) noexcept
        : block_(std::move(other.block_)), text_(std::exchange(other.text_, {})) {}
    CardText& operator=(CardText&& other) noexcept {
        block_ = std::move(other.block_);
        text_ = std::exchange(other.text_, {});
        return *this;
    }

    std::string_view view() const { return text_; }
    operator std::string_view() const { return text_; }
    bool empty() const { return text_.empty(); }
    std::size_t size() const { return text_.size(); }
    // Whether both are slices of one block, so that the bytes between them are that block's.
    bool sameblock(const CardText& other) const { return block_ && block_ == other.block_; }

private:
    std::shared_ptr<const void> block_;
    std::string_view text_;
};

class CardTable {
public:
    CardTable();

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
