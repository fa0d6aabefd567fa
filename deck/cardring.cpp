/*
 * Finds card numbers on the 1-based ring and reads captions and letters off card texts. The table
 * is only read, and setting curcard is left to the caller. lettertarget depends on the table's
 * sorted order and folds letters as that order does.
 */
#include "deck/cardring.h"

#include <algorithm>

#include "deck/cardorder.h"

namespace deck {

int tabcard(int curcard, int tab, int page, int numcards) {
    int b = curcard + tab - page;
    // With 10 cards and card 1 on tab 3, tab 1 gives -1 and wraps to card 9.
    if (b > numcards) b -= numcards;
    if (b < 1) b += numcards;  // one correction each way: page is never above numcards
    return b;
}

std::optional<int> movecard(int curcard, int numcards, Move move) {
    switch (move) {
        case Move::back:
            if (numcards <= 5) return std::nullopt;
            return curcard - 1 < 1 ? numcards : curcard - 1;
        case Move::forward:
            if (numcards <= 5) return std::nullopt;
            return curcard + 1 > numcards ? 1 : curcard + 1;
        case Move::pageback:
            if (numcards <= 4) return std::nullopt;
            // With five cards or more a single wrap is enough: from card 2 of 5, -2 becomes 3.
            return curcard - 4 < 1 ? curcard - 4 + numcards : curcard - 4;
        case Move::pageforward:
            if (numcards <= 4) return std::nullopt;
            return curcard + 4 > numcards ? curcard + 4 - numcards : curcard + 4;
    }
    return std::nullopt;
}

std::string firstline(const CardTable& table, int k, bool whole) {
    if (k > table.numcards) return {};
    std::string_view text = table.card(k);
    text = text.substr(0, std::min(text.find_first_of("\r\n"), std::size_t{51}));
    if (!whole) text = text.substr(0, 15);
    // Doubling follows the cut, so the limit counts card bytes: 51 ampersands return 102.
    std::string line;
    for (const char c : text) {
        line.push_back(c);
        if (c == '&') line.push_back('&');
    }
    return line;
}

std::optional<int> lettertab(unsigned char first) {
    const unsigned char c = foldletter(first);
    if (c < 'A') return 0;
    if (c <= 'Z') return c - 'A' + 1;
    return std::nullopt;
}

std::optional<int> initialtab(std::string_view text) {
    if (text.empty() || text[0] == '\r' || text[0] == '\n') return std::nullopt;
    return lettertab(static_cast<unsigned char>(text[0]));
}

int lettertarget(const CardTable& table, int tab) {
    if (tab == 0) return 1;
    const unsigned char letter = static_cast<unsigned char>('A' + tab - 1);
    for (int k = 1; k <= table.numcards; ++k) {
        // A card's letter is the first character of its index line; an empty line has none.
        const std::string_view text = table.card(k);
        // 0 is below every letter, so a card with an empty first line is passed over.
        const unsigned char first = text.empty() || text[0] == '\r' || text[0] == '\n'
                                        ? 0
                                        : foldletter(static_cast<unsigned char>(text[0]));
        // Bytes above Z match too: with no Z card, one starting with 0xC4 answers tab 26.
        if (first >= letter) return k;
    }
    return 1;
}

std::string committedcard(std::string text) {
    // An empty text becomes a bare CR LF.
    if (!text.ends_with("\r\n")) text += "\r\n";
    return text;
}

}  // namespace deck
