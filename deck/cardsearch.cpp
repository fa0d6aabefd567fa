/*
 * Scans the cards in order for a run of bytes, and converts byte offsets such as a hit's into
 * editor positions.
 */
#include "deck/cardsearch.h"

#include <algorithm>

namespace deck {

std::optional<Found> findcard(const CardTable& table, std::string_view text, int from) {
    if (text.empty()) return std::nullopt;
    for (int k = std::max(from, 1); k <= table.numcards; ++k) {
        const std::size_t at = table.card(k).find(text);
        if (at != std::string_view::npos) return Found{k, at};
    }
    return std::nullopt;
}

std::size_t editoroffset(std::string_view card, std::size_t byteoffset) {
    byteoffset = std::min(byteoffset, card.size());
    std::size_t pairs = 0;
    // A pair counts once its LF is before the offset: in "a\r\nb", offset 3 gives 2.
    for (std::size_t i = 0; i + 1 < byteoffset; ++i) {
        if (card[i] == '\r' && card[i + 1] == '\n') ++pairs;
    }
    return byteoffset - pairs;
}

}  // namespace deck
