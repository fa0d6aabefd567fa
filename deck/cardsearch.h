// Finding a text in the stored cards: an exact run of bytes anywhere in a card, case and all.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "deck/cardtable.h"

namespace deck {

// The longest text a search looks for.
inline constexpr std::size_t maxsearchlength = 100;

struct Found {
    int card;            // 1..numcards
    std::size_t offset;  // of the first occurrence, in bytes from the start of the card
};

// The first card from `from` to numcards that holds `text`. An empty text, and a text longer
// than a card, is in no card.
std::optional<Found> findcard(const CardTable& table, std::string_view text, int from);

// Where a byte offset of a card falls in the editor, which shows each CR LF as one line break.
std::size_t editoroffset(std::string_view card, std::size_t byteoffset);

}  // namespace deck
