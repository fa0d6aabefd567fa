#include "deck/cardlength.h"

#include "deck/cardring.h"

namespace deck {

namespace {

// The bytes of the character or line break at `i`, and what the editor counts for it.
struct Piece {
    std::size_t bytes;
    std::size_t characters;
};

Piece pieceat(std::string_view text, std::size_t i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') return {2, 2};
    if (text[i] == '\r' || text[i] == '\n') return {1, 2};
    return {1, 1};
}

}  // namespace

std::size_t editorlength(std::string_view text) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Piece p = pieceat(text, i);
        length += p.characters;
        i += p.bytes;
    }
    return length;
}

std::size_t fittingbytes(std::string_view text, std::size_t room) {
    std::size_t i = 0;
    while (i < text.size()) {
        const Piece p = pieceat(text, i);
        if (p.characters > room) break;
        room -= p.characters;
        i += p.bytes;
    }
    return i;
}

std::string fittedcard(std::string_view text, bool& cut) {
    std::string_view held = text;
    if (held.ends_with("\r\n")) held.remove_suffix(2);
    const std::size_t kept = fittingbytes(held, maxcardlength);
    cut = kept < held.size();
    return committedcard(std::string(held.substr(0, kept)));
}

}  // namespace deck
